#include "ui/stand/RefLogic.h"

#include <QFileInfo>
#include <bit>
#include <cmath>

#include "comm/Mbtask.h"
#include "data/Archive.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Numtext.h"
#include "data/SettingKeys.h"
#include "ui/common/TimeText.h"

namespace {

// Mean of the value taken at the start and the one at the end; a missing side leaves the other.
template <class InRange>
void Average(double &stored, double now, InRange ok)
{
    if (ok(now))
        stored = ok(stored) ? (stored + now) / 2 : now;
}

double Now() { return DateTimeToDays(Clock::Now()); }

constexpr double kSecond = 1.0 / 86400;

// A read-out's text is made anew only when what it shows changed: every stand formats its read-outs at
// every poll, and most of them stay as they were.
template <class Format>
void Reformat(QString &text, std::optional<int64_t> &madeOf, int64_t value, Format format)
{
    if (madeOf == value)
        return;
    madeOf = value;
    text = format();
}

int64_t Bits(double v) { return std::bit_cast<int64_t>(v); }

constexpr int64_t kFaulty = int64_t(1) << 40;   // outside the 32-bit readings

}   // namespace

TRefLogic::TRefLogic(TRefHost &host, const TTestProfile_LIST &types) : FHost(host), FTypes(types) { Test.Clear(); }

const TTestProfile *TRefLogic::SelectedProfile() const
{
    // By name: the shared list may be re-sorted while the stand shows it.
    return FTypeName.isEmpty() ? nullptr : FTypes.FindByName(FTypeName);
}

void TRefLogic::SetSerNum(const QString &s)
{
    FSerNum = s;
    Test.SerNum = s;
    Changed();
}

bool TRefLogic::StartEnabled() const
{
    return FOnline && (FState == TestState::Undetermined || FState == TestState::Preparation) && !FTypeName.isEmpty() &&
           !FFinalPending;
}

void TRefLogic::OnPoll(const TStandPoll &poll)
{
    if (!FPort)
        return;
    // A poll may change the display several times over; it is drawn once, at the end.
    FInPoll = true;
    FChangedInPoll = false;
    TakePoll(poll);
    FInPoll = false;
    if (FChangedInPoll)
        FHost.Changed();
}

void TRefLogic::Changed()
{
    if (FInPoll)
        FChangedInPoll = true;
    else
        FHost.Changed();
}

void TRefLogic::TakePoll(const TStandPoll &poll)
{
    FPoll = poll;
    if (!poll.inputValid) {
        TextP = TextT = TextTenv = TextH = TextTime = QStringLiteral("-");
        FTextOf = {};
        FStuckSince = -1;   // time without a link does not count against the final download
        SetOnline(false);
        return;
    }
    SetOnline(true);

    const uint16_t faults = poll.input[InputReg::Faults];
    const int32_t t = int32_t(poll.Input32(InputReg::Temperature));
    Reformat(TextT, FTextOf.T, (faults & 1) ? kFaulty : t,
             [&] { return (faults & 1) ? QStringLiteral("-") : DisplayFixed(t * 0.01, 2) + QStringLiteral("  °C"); });
    const uint32_t p = poll.Input32(InputReg::Pressure);
    Reformat(TextP, FTextOf.P, (faults & 6) ? kFaulty : p,
             [&] { return (faults & 6) ? QStringLiteral("-") : DisplayFixed(p * 0.001, 3) + QStringLiteral(" кПа"); });
    const ENVIRONMENT_DATA env = FHost.Ambient();
    Reformat(TextTenv, FTextOf.Tenv, Bits(env.T),
             [&] { return env.T > -100 ? env.TemperatureText() : QStringLiteral("-"); });
    Reformat(TextH, FTextOf.H, Bits(env.H),
             [&] { return (env.H >= 0 && env.H <= 100) ? env.HumidityText() : QStringLiteral("-"); });
    const int elapsed = poll.input[InputReg::Elapsed];
    Reformat(TextTime, FTextOf.Time, elapsed, [&] { return SecondsToText(elapsed); });
    if (!FFinalPending)   // a record waiting for its points keeps the values of its end
        Test.Time = elapsed;

    const uint32_t s = poll.input[InputReg::State];
    const bool same = SameTest();
    if (s >= TestState::Preparation && s <= TestState::Ended) {
        // After "OK" the controller may report the acknowledged end state until it has taken the write.
        if (FAckedState && s == FAckedState && same) {
            Changed();
            return;
        }
        FAckedState = 0;
        if (!TestState::IsRunning(s))
            FStopHold = false;
    }

    if (s == TestState::Preparation) {
        SetState(TestState::Preparation);
    } else if (TestState::IsRunning(s)) {
        if (FStopHold && same) {   // the stopped test is not restarted by a late report of the old one
            Changed();
            return;
        }
        FStopHold = false;
        if (!TestState::IsRunning(FState) || !same)
            BeginNewTest();
        SetState(s);
        if (s == TestState::Starting) {
            Test.Curve.Clear();
            FPort->RewindPoints();
        } else {
            UpdateProgress();
        }
    } else if (TestState::IsEnd(s)) {
        // From preparation, only the test the record already holds is not a new one.
        const bool holds = FFinalPending || (FState >= TestState::Starting && FState <= TestState::Ended);
        const bool newTest = holds ? !same : !(same && FTestStart >= 0 && ControllerStart() >= 0);
        if (newTest)
            BeginNewTest();
        if (newTest || FFinalPending || (holds && s != FState)) {
            SetState(s);
            FEndState = s;
            if (!FFinalPending) {
                FFinalPending = true;
                FStoredAtEnd = FFetchedBefore = 0;
                FStuckSince = -1;
                TakeEndValues();
                UpdateProgress();   // by the end's values while the points still come
            }
        }
    }
    if (FFinalPending && (s == TestState::Preparation || TestState::IsEnd(s))) {
        FStoredAtEnd = std::max(FStoredAtEnd, poll.StoredPoints());
        if (!FDownloadQueued) {
            FDownloadQueued = true;
            FPort->Tasks().AddReadPoints();
        }
    }
    Changed();
}

void TRefLogic::OnPoint(int, int seconds, int rawPressure, int rawTemperature, int bits)
{
    if (Test.Curve.FindByTime(seconds))
        return;
    if (Test.Curve.Count() == 0 && FPort && FPoll.inputValid) {
        Test.StartPressure = int32_t(FPoll.Input32(InputReg::StartPressure));
        FHost.ChartStartPressure(Test.StartPressure);
    }
    CURDATA_POINT *pt = Test.Curve.Add();
    if (!pt)
        return;
    pt->SetFromRaw(seconds, uint32_t(rawPressure), rawTemperature, bits);
    const ENVIRONMENT_DATA env = FHost.Ambient();
    pt->SetEnvTemperature(env.T);
    pt->SetHumidity(env.H);
    const int n = Test.Curve.Count();
    if (n > 1 && unsigned(Test.Curve.Get(n - 2)->M) > unsigned(seconds)) {
        // A late point takes its place in time; the chart draws the curve anew.
        Test.Curve.SortByTime();
        FHost.ChartReload();
        return;
    }
    FHost.ChartAddPoint(*pt);
}

// The controller's start as the second of the day; -1 when its registers are out of range.
int TRefLogic::ControllerStart() const
{
    const int h = FPoll.input[InputReg::StartHour], m = FPoll.input[InputReg::StartMinute],
              sec = FPoll.input[InputReg::StartSecond];
    if (h > 23 || m > 59 || sec > 59)
        return -1;
    return h * 3600 + m * 60 + sec;
}

// A test is known by the moment the controller started it; an unknown side is taken for the same test.
bool TRefLogic::SameTest() const
{
    const int start = ControllerStart();
    return start < 0 || FTestStart < 0 || start == FTestStart;
}

// The controller reports only the time of day at which it started; the day is the one that puts that
// moment nearest to now minus the elapsed time, so a test across midnight keeps its true dates.
bool TRefLogic::StartFromController(double now, int elapsed, double &start) const
{
    const int second = ControllerStart();
    if (second < 0)
        return false;
    const double expected = now - elapsed / 86400.0;
    start = std::floor(expected) + second / 86400.0;
    if (start - expected > 0.5)
        start -= 1;
    else if (expected - start > 0.5)
        start += 1;
    return true;
}

// The end as the controller reports it: elapsed time, start and the type values it ran with.
void TRefLogic::TakeEndValues()
{
    Test.EndTime = Now();
    Test.Time = FPoll.input[InputReg::Elapsed];
    double start;
    if (StartFromController(Test.EndTime, Test.Time, start)) {
        Test.StartTime = start;
        Test.EndTime = start + Test.Time / 86400.0;
        FTestStart = ControllerStart();
    }
    if (FPoll.holdingValid) {
        TTestProfile &t = Test.Profile;
        t.Time = FPoll.holding[HoldingReg::Time];
        t.Pressure = FPoll.holding[HoldingReg::Pressure];
        t.PressureDrop = FPoll.holding[HoldingReg::PressureDrop];
        t.StabTime = FPoll.holding[HoldingReg::StabTime];
        t.TemperatureCorrection = FPoll.holding[HoldingReg::TemperatureCorrection] != 0;
    }
}

bool TRefLogic::Erroneous() const { return FStopped || Test.State == TestState::Ended; }

void TRefLogic::OnTestEnd()
{
    FDownloadQueued = false;
    if (!FFinalPending || !FPort)   // a download of a record already completed
        return;
    const int fetched = FPort->NextPoint();
    if (fetched >= FStoredAtEnd)
        return CompleteRecord(false);
    const double now = Now();
    if (FStuckSince < 0 || fetched > FFetchedBefore)
        FStuckSince = now;
    FFetchedBefore = fetched;
    if ((now - FStuckSince) * 86400 >= GiveUpSeconds)
        CompleteRecord(true);
    // Otherwise the next poll fetches the rest.
}

// The record of the ended test is final: archived, with its missing points told when it is incomplete.
void TRefLogic::CompleteRecord(bool incomplete)
{
    FFinalPending = false;
    FHost.ChartNowLine(false, 0);
    const ENVIRONMENT_DATA env = FHost.Ambient();
    Average(Test.Ambient.T, env.T, [](double v) { return v > -100; });
    Average(Test.Ambient.H, env.H, [](double v) { return v >= 0 && v <= 100; });
    Average(Test.Ambient.P, env.P, [](double v) { return v >= 0 && v <= 820; });
    Test.State = int(FEndState);   // the verdict reached, also when the controller was acknowledged first
    Test.Incomplete = incomplete;
    if (incomplete) {
        FMissing = QStringLiteral("точек: %1 из %2").arg(Test.Curve.Count()).arg(FStoredAtEnd);
        FMissingOfPrevious = false;
    }
    UpdateNotice();
    UpdateProgress();
    Changed();

    if (Settings::NoErrorInArchive.Read(*IniFile) != 0 && Erroneous())
        return;
    if (uint32_t(Test.Time) >= uint32_t(Settings::MinTestLen.Read(*IniFile)))
        SaveToArchive();
}

void TRefLogic::Restored(bool hasRecord, uint32_t pendingEnd)
{
    const double frac = Test.StartTime - std::floor(Test.StartTime);
    FTestStart = hasRecord ? int(std::llround(frac * 86400)) % 86400 : -1;
    if (hasRecord && TestState::IsEnd(pendingEnd)) {
        FFinalPending = true;
        FEndState = pendingEnd;
        FStoredAtEnd = FFetchedBefore = 0;
        FStuckSince = -1;
    }
    Changed();
}

bool TRefLogic::SaveToArchive()
{
    QString name;
    for (int n = 0;; ++n) {
        name = ArchiveFileName(FSerNum, Test.EndTime, n);
        if (!QFileInfo::exists(name))
            break;
        // Killed after filing but before the stand list was written, the program meets its test again.
        if (IsSameTest(name))
            return true;
    }
    Test.SerNum = FSerNum;
    if (Test.SaveToFile(name))
        return true;
    FHost.PostError(QStringLiteral("Не удалось создать файл:\n") + name);
    return false;
}

bool TRefLogic::IsSameTest(const QString &archived) const
{
    REF_TEST stored;
    return stored.LoadFromFile(archived) && stored.SerNum == FSerNum && stored.Adr == Test.Adr &&
           stored.Ip == Test.Ip && stored.Time == Test.Time && std::fabs(stored.StartTime - Test.StartTime) < kSecond;
}

void TRefLogic::ShowWriteResult(bool ok, const MB_TASK &task)
{
    if (ok)
        return;
    // An acknowledgement that did not reach the controller: its end state stays, "OK" may be tried again.
    if (task.start == HoldingReg::StopAck && FAckedState) {
        SetState(FAckedState);
        FAckedState = 0;
    }
    FHost.PostError(QStringLiteral("Ошибка"));
}

void TRefLogic::SetState(uint32_t n)
{
    if (n == FState)
        return;
    FState = n;
    Test.State = int(n);
    InfoText = REF_TEST::StateToText(int(n));
    switch (n) {
    case TestState::Preparation: Panel = StartPanel; break;
    case TestState::Starting:
    case TestState::Testing: Panel = TestPanel; break;
    case TestState::Faulty:
    case TestState::Sound: Panel = EndPanel; break;
    default: break;
    }
    UpdateLed();
}

void TRefLogic::UpdateNotice()
{
    Notice = FMissing.isEmpty() ? QString()
                                : (FMissingOfPrevious ? QStringLiteral("Предыдущая запись неполная, ")
                                                      : QStringLiteral("Запись неполная, ")) +
                                      FMissing;
}

void TRefLogic::SetOnline(bool on)
{
    FOnline = on;
    UpdateLed();
}

void TRefLogic::Blink(uint32_t ticks)
{
    FBlink = ticks;
    // The tick changes only a blinking LED, and nothing else: 64 stands drawn anew twice a second
    // cost more than their polls.
    const int led = LedNow();
    if (led == Led)
        return;
    Led = led;
    FHost.LedChanged();
}

void TRefLogic::UpdateLed()
{
    Led = LedNow();
    Changed();
}

bool TRefLogic::LedBlinks() const { return FOnline && FState == TestState::Testing; }

int TRefLogic::LedNow() const
{
    if (!FOnline)
        return 0;
    if (LedBlinks())
        return (FBlink & 1) ? 1 : 3;
    switch (FState) {
    case TestState::Preparation: return 3;
    case TestState::Starting: return 5;
    case TestState::Faulty: return 2;
    case TestState::Sound: return 1;
    default: return Led;
    }
}

void TRefLogic::BeginNewTest()
{
    if (FFinalPending)   // the controller no longer holds the points of the ended test
        CompleteRecord(true);
    FMissingOfPrevious = !FMissing.isEmpty();
    FreshRecord();
    if (FPort) {
        FPort->RewindPoints();
        double start;
        if (FPoll.inputValid && StartFromController(Test.StartTime, FPoll.input[InputReg::Elapsed], start))
            Test.StartTime = start;
        FTestStart = FPoll.inputValid ? ControllerStart() : -1;
    }
    Test.SerNum = FSerNum;
    Test.StartPressure = 0;
    Test.Ambient = FHost.Ambient();
    FEndState = 0;
    FStopped = false;
    UpdateNotice();
    FHost.ChartReload();
    FHost.ChartNowLine(true, 0);
    ProcentText = QStringLiteral("0%");
    Progress = 0;
    Changed();
}

void TRefLogic::UpdateProgress()
{
    FHost.ChartNowLine(FState != TestState::Preparation, Test.Time / 86400.0);
    const int planned = Test.Profile.Time * 60;
    if (planned == 0)
        return;
    const int percent = Test.Time * 100 / planned;
    Progress = percent;
    switch (FHost.ShowProcentMode()) {
    case 1: ProcentText = SecondsToText(std::max(0, planned - Test.Time)); break;
    case 2: ProcentText = SecondsToText(Test.Time); break;
    default: ProcentText = QString::number(percent) + QLatin1Char('%'); break;
    }
    Changed();
}

void TRefLogic::StartClick()
{
    if (FFinalPending)
        return;
    FMissing.clear();
    UpdateNotice();
    if (FTypeName.isEmpty())
        return FHost.ShowError(QStringLiteral("Не выбран тип проверки..."));
    const TTestProfile *t = SelectedProfile();
    if (!t)
        return FHost.ShowError(QStringLiteral("Ошибка выбора типа проверки..."));
    if (t->Time == 0)
        return FHost.ShowError(QStringLiteral("Слишком маленькая длительность\nв выбранной проверке..."));
    if (t->Pressure == 0)
        return FHost.ShowError(QStringLiteral("Слишком маленькое давление\nв выбранной проверке..."));
    if (t->PressureDrop < 10)
        return FHost.ShowError(QStringLiteral("Слишком маленькое падение давления\nв выбранной проверке..."));
    // Only a type within the editor's ranges reaches the controller; its registers would cut the rest to 16 bits.
    if (!t->InRange())
        return FHost.ShowError(QStringLiteral("Параметры выбранной проверки\nвне допустимых пределов..."));

    Test.Clear();
    Test.SerNum = FSerNum;
    Test.Adr = Number;
    Test.Profile.Assign(*t);
    Changed();
    if (!FPort)
        return;
    const uint16_t words[5] = {uint16_t(t->Time), uint16_t(t->Pressure), uint16_t(t->PressureDrop),
                               uint16_t(t->StabTime), uint16_t(t->TemperatureCorrection ? 1 : 0)};
    FPort->Tasks().AddWriteRegisters(HoldingReg::Time, std::size(words), words);
    const uint16_t one = 1;
    FPort->Tasks().AddWriteRegisters(HoldingReg::Start, 1, &one);
}

void TRefLogic::StopClick()
{
    if (!FPort)
        return;
    if (!FHost.AskYesNo(QStringLiteral("Действительно прервать проверку установки S/N: ") + FSerNum +
                            QStringLiteral(" ?..."),
                        QStringLiteral("Внимание")))
        return;
    // Polls went on while the question was open: the stand may have been stopped, the test may have ended.
    if (!FPort || !TestState::IsRunning(FState) || FFinalPending)
        return;
    Test.EndTime = Now();
    SetState(TestState::Faulty);
    FStopHold = FStopped = true;
    const uint16_t one = 1;
    FPort->Tasks().AddWriteRegisters(HoldingReg::StopAck, 1, &one);
}

void TRefLogic::OkClick()
{
    if (!FPort || FFinalPending)
        return;
    const uint16_t one = 1;
    FPort->Tasks().AddWriteRegisters(HoldingReg::StopAck, 1, &one);
    if (TestState::IsEnd(FState))
        FAckedState = FState;
    FMissing.clear();   // seen
    UpdateNotice();
    SetState(TestState::Preparation);
}

// The record starts afresh at now with the chosen type, by the signed-in operator on this stand.
void TRefLogic::FreshRecord()
{
    if (const TTestProfile *t = SelectedProfile())
        Test.Profile.Assign(*t);
    Test.Time = 0;
    Test.StartTime = Test.EndTime = Now();
    Test.Curve.Clear();
    Test.Incomplete = false;
    Test.Operator = FHost.OperatorName();
    Test.Adr = Number;
}

void TRefLogic::TypeChosen()
{
    if (FFinalPending)   // the ended test's record waits for its points
        return;
    FreshRecord();
    FHost.ChartReload();
    FHost.ChartNowLine(false, 0);
    Changed();
}
