#pragma once
// Ambient values (room temperature, atmospheric pressure, humidity), the samples of today's ambient
// history, and its daily roll-over into Env/<year>/<month>/<day>.ini under the data folder.

#include "data/Clock.h"
#include "data/Indexedlines.h"

#include <QString>
#include <QStringView>

// Ambient values of one moment; the "none" values mark a missing reading.
struct ENVIRONMENT_DATA {
    static constexpr double NoTemperature = -100;
    static constexpr double NoPressure = -1;
    static constexpr double NoHumidity = -1;

    double T = NoTemperature;   // °C
    double P = NoPressure;      // mm Hg
    double H = NoHumidity;      // %

    // Display texts with the user's decimal separator; empty for a missing or impossible value.
    QString TemperatureText() const;
    QString PressureText() const;
    QString HumidityText() const;
};

// One ambient sample; stored as "DA=dd/mm/yyyy,TM=hh:nn:ss:zzzz,T=..,P=..,H=..".
struct ENVIRONMENT_POINT : ENVIRONMENT_DATA {
    double Time = 0;   // days since 30 December 1899, local time; 0 means none

    bool IsValid() const;   // taken after 1 January 2016
    QString ToString() const;
    // A date or time of day that does not exist leaves the sample without a time (not valid).
    void FromString(QStringView line);
    // The same within a run over many samples.
    QString ToString(TLocalTimeRun& run) const;
    void FromString(QStringView line, TLocalTimeRun& run);
    void Save(TFastIniFile& ini, int n) const { SaveLine(*this, ini, n); }   // key n of CurrentSection
    bool Load(const TFastIniFile& ini, int n) { return LoadLine(*this, ini, n); }
    void Assign(const ENVIRONMENT_POINT& other) { *this = other; }
    QString DateText() const;   // "Сегодня" for today
    QString TimeText() const;
    // The same within a run.
    QString DateText(TLocalTimeRun& run) const;
    QString TimeText(TLocalTimeRun& run) const;
};

class ENVIRONMENT_POINTS_LIST : public TIndexedLines<ENVIRONMENT_POINT, 50000> {
public:
    void Clear();   // also forgets the last-sample time
    double LastSampleTime() const { return lastSampleTime_; }

    // Takes a sample at most once a minute. At the first sample of a new day the list is first
    // written to the day file of its last sample and emptied. Returns false when that day file
    // could not be written: the samples stay, nothing is deleted, and the next call tries again.
    bool AddSample(const ENVIRONMENT_DATA& values);
    void AssignValid(const ENVIRONMENT_POINTS_LIST& other);
    void RemoveInvalid();   // the samples AssignValid would leave out

    // Keys "0", "1", ... of CurrentSection; false when there is no key "0". The last-sample time
    // becomes that of the last sample read.
    bool Load(const TFastIniFile& ini);
    bool Load(const std::vector<TIniLine>& lines);   // the same over the section's lines
    // An empty name means DataFolder + "EnvData.ini". SaveToFile writes anew with the checked
    // write (an empty list removes the file); false keeps the old file.
    bool SaveToFile(const QString& fileName = QString()) const;
    int LoadFromFile(const QString& fileName = QString());
    // The day file of that date; its folders are made when missing.
    static QString DayFileName(double dateTime);

    // Within the run of the last load, whose day's zone offsets are known by then.
    QString FirstTimeText() const;
    QString LastTimeText() const;
    QString LastDateText() const;

private:
    bool Loaded(bool read);   // takes the last sample's time when lines were read
    // A day file as the sampler writes it, read straight from its bytes; false (and empty) for any
    // other text, which is read as settings entries.
    bool LoadWritten(const QByteArray& bytes);
    double lastSampleTime_ = 0;
    // Of the samples' days since the last Clear(): the texts ask the zone nothing more.
    mutable TLocalTimeRun run_;
};
