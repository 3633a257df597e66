#pragma once
// One test on one stand with its result and curve, and its record file: sections "TEST",
// "PROFILE" and "CURDATA", the "TEST" keys in a fixed order that the archive's line readers use.

#include "data/Curdata.h"
#include "data/Envdata.h"
#include "data/TestState.h"
#include "data/Testprofile.h"

#include <QString>

class TFastIniFile;

class REF_TEST {
public:
    REF_TEST() { Clear(); }

    TTestProfile Profile;   // the test type used
    CURDATA_POINTS_LIST Curve;
    QString SerNum;
    QString Operator;
    double StartTime = 0;   // days since 30 December 1899, local time
    double EndTime = 0;
    int Time = 0;                         // duration, seconds
    int State = TestState::Preparation;   // a TestState, or any number a controller sent
    int Adr = 0;                          // stand number
    QString Ip;
    ENVIRONMENT_DATA Ambient;   // stored as "Temperature", "Pressure", "Humidity"
    int StartPressure = 0;      // Pa, signed
    bool Incomplete = false;    // archived without every point the controller stored

    // Starts afresh at now; Adr, Ip and StartPressure stay.
    void Clear();

    // Writes the record file anew with the checked write; false keeps the old file.
    bool SaveToFile(const QString& path) const;
    // False, with the record cleared, when the file does not exist.
    bool LoadFromFile(const QString& path);
    // The same without the curve: only the record's head (its "TEST" and "PROFILE") is read when it
    // holds both, else the whole file. False also when the file cannot be read.
    bool LoadHeadFromFile(const QString& path);
    // What a list of records shows: "SerNum", "Operator", "EndTime", "State" and the type's name, as
    // LoadHeadFromFile reads them; every other field as cleared, the start time 0. Skips the settings reader's parse.
    bool LoadHeadKeysFromFile(const QString& path);
    // The record in the sections CurrentSection + "_TEST", "_PROFILE", "_CURDATA" of a shared file.
    void SaveToSection(TFastIniFile& ini) const;
    bool LoadFromSection(TFastIniFile& ini);
    // The twelve "TEST" keys in CurrentSection, then "Incomplete" when set.
    void SaveInfo(TFastIniFile& ini) const;
    void LoadInfo(const TFastIniFile& ini);

    static QString StateToText(int state);
    QString StateText() const { return StateToText(State); }
    static QString VerdictText(int state);
    QString VerdictText() const { return VerdictText(State); }
    QString ShortVerdictText() const;
    static bool IsFinished(int state) { return state == TestState::Faulty || state == TestState::Sound; }
    bool IsFinished() const { return IsFinished(State); }

    QString TemperatureText() const { return Ambient.TemperatureText(); }
    QString PressureText() const { return Ambient.PressureText(); }
    QString HumidityText() const { return Ambient.HumidityText(); }
    double MaxPressure() const { return Curve.MaxPressure(); }
    double MinPressure() const { return Curve.MinPressure(); }

private:
    // prefix nullptr: the sections of a record file of its own.
    void SaveParts(TFastIniFile& ini, const QString* prefix) const;
    void LoadParts(TFastIniFile& ini, const QString* prefix);
    void LoadHeadParts(TFastIniFile& ini, const QString* prefix);          // "TEST" and "PROFILE"
    void LoadHeadFromBytes(const QString& path, const QByteArray& head);   // head as ReadRecordHead gave it
    void ClearAt(double now);
};
