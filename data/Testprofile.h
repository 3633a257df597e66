#pragma once
// A test type: the parameters a stand controller gets before a test, and the list of them kept in
// "Profiles.ini", one section per type named by its index.

#include "data/Ownedlist.h"
#include "data/Unread.h"

#include <QList>
#include <QString>
#include <QStringList>


class TFastIniFile;

// The name of the type made when there is none.
inline const QString DefaultProfileName = QStringLiteral("Стандарт");

class TTestProfile {
public:
    static constexpr int MaxNameLength = 127;

    // The ranges a type's values keep to reach a controller. Test records keep whatever they hold.
    struct TRange {
        int TTestProfile::*Field;
        int Min, Max;
    };
    static const TRange Ranges[4];   // Pressure (kPa), PressureDrop (Pa), Time (min), StabTime (s)

    TTestProfile() { Clear(); }

    QString Name;            // at most MaxNameLength characters
    int Pressure = 22;       // kPa
    int PressureDrop = 50;   // Pa
    int Time = 30;           // minutes
    int StabTime = 20;       // seconds
    bool TemperatureCorrection = true;

    void Clear();
    // Control characters and blanks at either end are dropped, then the text is cut to its limit.
    static QString CleanName(const QString& name);
    void SetName(const QString& name) { Name = CleanName(name); }
    const QString& GetName() const { return Name; }
    void Assign(const TTestProfile& other);

    // The six keys in the ini file's CurrentSection.
    void Save(TFastIniFile& ini) const;
    // False, changing nothing, when CurrentSection has no "Name"; missing keys keep the field's value.
    bool Load(const TFastIniFile& ini);

    // The value as the field may hold it: below its range gives the lower bound, above it the upper.
    static int Clamped(int TTestProfile::*field, int value);
    void ClampValues();
    bool InRange() const;
    // Load for a test type rather than a record: what the file holds is clamped into the ranges.
    bool LoadType(const TFastIniFile& ini);
};

class TTestProfile_LIST : public TNamedList<TTestProfile> {
public:
    TTestProfile_LIST();
    TTestProfile* Add() { return Append(); }
    TTestProfile* AddDefault();   // named "Стандарт"
    QString GetFirstName() const;
    // Case-insensitive, by the user's collation.
    void Sort();

    // An empty name means DataFolder + "Profiles.ini". Load clamps every type into the ranges. Save
    // writes the file anew with the checked write (an empty list removes it) and returns false,
    // keeping the old file, when that fails.
    bool Save(const QString& fileName = QString()) const;
    void Load(const QString& fileName = QString());

    // Types that the last Load found in the file but did not read (after a gap in the section numbers, or
    // under a header that a damaged file lost): Save writes them after the list. Empty when all was read,
    // else the message that tells the operator.
    QString UnreadNotice() const { return FUnread.Notice(); }

private:
    TUnreadItems FUnread;
};
