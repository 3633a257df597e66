/*
 * Turns a test record into the texts of a test report: memo texts by memo name, variable values by
 * variable name, and the rows of the point table. A curve point's pressure counts only when its
 * error bits allow it. Drops are given in whole pascals below the start pressure, and the start
 * falls back to the first valid point's pressure when none was recorded.
 */
#include "report/ReportTexts.h"

#include "data/Mstruct.h"
#include "data/Numtext.h"
#include "report/ReportModel.h"
#include "ui/common/TimeText.h"

#include <cmath>

namespace {

// A point's pressure counts only when none of PressureInvalidBits is set in E.
bool PressureValid(const CURDATA_POINT& p) { return !(p.E & PressureInvalidBits); }

// Scans from the start, or from the end with fromEnd, for the first point with a valid pressure.
// It returns nullptr for an empty curve or one with no valid point.
const CURDATA_POINT* FirstValidPressure(const CURDATA_POINTS_LIST& curve, bool fromEnd)
{
    const int n = curve.Count();
    for (int k = 0; k < n; ++k) {
        const CURDATA_POINT* p = curve.Get(fromEnd ? n - 1 - k : k);
        if (PressureValid(*p))
            return p;
    }
    return nullptr;
}

// Whole pascals toward zero, kept in doubles: an absurd pressure of a damaged record shows as its number.
double Pa(double kPa) { return std::trunc(kPa * 1000); }
// Adding 0.0 turns a negative zero into plain zero, so "-0" never shows. With a start of 101325
// and 101.2009 kPa, Pa gives 101200 and the text is "125".
QString DropText(double startPa, double kPa) { return QString::number(startPa - Pa(kPa) + 0.0, 'g', 15); }

// The start pressure in pascals, or the first valid point's when none was taken; 0 without either.
double StartPa(const REF_TEST& test)
{
    const CURDATA_POINT* first = FirstValidPressure(test.Curve, false);
    // StartPressure is already in pascals; only the fallback point is converted from kPa.
    return test.StartPressure != 0 ? test.StartPressure : first ? Pa(first->P) : 0;
}

QString Duration(const REF_TEST& test) { return HourMinuteText(test.EndTime - test.StartTime); }

}

bool HasValidPressure(const CURDATA_POINTS_LIST& curve) { return FirstValidPressure(curve, false) != nullptr; }

QList<std::pair<QString, QString>> ReportMemoTexts(const REF_TEST& test, const TReportTextContext& context)
{
    const CURDATA_POINTS_LIST& curve = test.Curve;
    QList<std::pair<QString, QString>> texts;
    const auto add = [&](const char* name, const QString& text) { texts.append({QLatin1String(name), text}); };
    // Pairs are appended in this order and are not sorted afterwards.
    add("_MemoTestTime", SecondsToText(test.Time));
    add("_MemoTestTimeReal", Duration(test));
    add("_MemoPorog", IntToText(test.Profile.PressureDrop) + QStringLiteral(" Па"));
    // Without a valid pressure there is no drop to state.
    add("_MemoPD",
        HasValidPressure(curve) ? DropText(StartPa(test), test.MinPressure()) + QStringLiteral(" Па") : QString());
    // A recorded start pressure is shown in kPa with three decimals, so 101325 Pa becomes 101.325.
    // Without one, the type's nominal pressure is shown.
    add("_MemoP", test.StartPressure != 0 ? DisplayFixed(test.StartPressure * 0.001, 3) + QStringLiteral(" кПа")
                                          : IntToText(test.Profile.Pressure) + QStringLiteral(" кПа"));
    // With an empty curve, no _MemoPReal pair is added at all.
    if (curve.Count() > 0)
        add("_MemoPReal", curve.Get(0)->PressureText() + QStringLiteral(" кПа"));
    // The four serial-number memos all get the same text.
    for (const char* name : {"_MemoSerNum", "_MemoSerNum1", "_MemoSerNum2", "_MemoSerNum3"})
        add(name, test.SerNum);
    add("_MemoType", test.Profile.GetName());
    add("_MemoAdr", IntToText(test.Adr));
    add("_MemoDate", DayText(test.EndTime));
    add("_MemoTime", HourMinuteText(test.EndTime));
    add("_MemoStartDate", DayText(test.StartTime));
    add("_MemoStartTime", HourMinuteText(test.StartTime));
    // The type's test time is kept in minutes: shown as hours and minutes.
    add("_MemoFullTime", QString::asprintf("%02d:%02d", test.Profile.Time / 60, test.Profile.Time % 60));
    add("_MemoState", test.StateText());
    add("_MemoOperator", test.Operator);
    add("_MemoResult", test.VerdictText());
    add("_MemoResultShort", test.ShortVerdictText());
    // Only the Sound state gives "OK"; every other state gives "ERROR".
    add("_MemoResultOK", test.State == TestState::Sound ? QStringLiteral("OK") : QStringLiteral("ERROR"));
    add("_MemoTemperature", test.TemperatureText());
    add("_MemoHumidity", test.HumidityText());
    add("_MemoPressure", test.PressureText());
    add("_MemoDateNow", DayText(context.Now));
    add("_MemoTimeNow", HourMinuteText(context.Now));
    add("_MemoResultCustom", context.CustomResult);
    return texts;
}

QString ReportVariableText(const REF_TEST* test, const QString& name, const TReportTextContext& context)
{
    // Without a test, every name gives an empty text.
    if (!test)
        return QString();
    const CURDATA_POINTS_LIST& curve = test->Curve;
    const CURDATA_POINT* last = curve.Get(curve.Count() - 1);
    // Names are compared exactly with their UTF-8 spellings, in the order below. A name that
    // matches none gives an empty text.
    const auto is = [&](const char* n) { return name == QString::fromUtf8(n); };
    if (is("Оператор"))
        return test->Operator;
    if (is("Серийный номер"))
        return test->SerNum;
    if (is("Тип"))
        return test->Profile.GetName();
    if (is("Номер стенда"))
        return IntToText(test->Adr);
    if (is("Температура ОС"))
        return test->TemperatureText();
    if (is("Влажность"))
        return test->HumidityText();
    if (is("Давление"))
        return test->PressureText();
    if (is("Дата"))
        return DayText(test->StartTime);
    if (is("Начало"))
        return HourMinuteText(test->StartTime);
    if (is("Окончание"))
        return HourMinuteText(test->EndTime);
    if (is("Длительность"))
        return Duration(*test);
    if (is("Рабочее давление"))
        return last ? last->PressureText() + QStringLiteral(" кПа") : QString();
    if (is("Давление Min"))
        return DisplayFixed(test->Profile.Pressure, 1) + QStringLiteral(" кПа");
    if (is("Снижение давления")) {
        // Between the first and the last point that carry a pressure at all.
        const CURDATA_POINT* first = FirstValidPressure(curve, false);
        // Once a valid point is found from the start, the search from the end finds one too (at
        // worst the same point), so it is never null. The difference stays in kPa as the points
        // hold it.
        return first ? FloatToText(first->P - FirstValidPressure(curve, true)->P) : QString();
    }
    if (is("Температура"))
        return last ? last->TemperatureText() + QStringLiteral(" °C") : QString();
    if (is("Допустимое снижение"))
        return IntToText(test->Profile.PressureDrop) + QStringLiteral(" Па");
    if (is("Результат"))
        return test->StateText();
    if (is("Заключение"))
        return test->VerdictText();
    if (is("Заключение коротко"))
        return test->ShortVerdictText();
    if (is("Заключение пользователя"))
        return context.CustomResult;
    if (is("Сегодня дата"))
        return DayText(context.Now);
    if (is("Сегодня время"))
        return HourMinuteText(context.Now);
    return QString();
}

void FillReportCross(TReportCross& cross, const REF_TEST& test)
{
    // Row 0 is the header; point rows are numbered from 1.
    const char* const header[] = {"№", "Время", "P, кПа", "PD, Па"};
    for (int c = 0; c < 4; ++c)
        cross.AddValue(0, c, QString::fromUtf8(header[c]));
    // The start is computed once and used for every row's drop.
    const double start = StartPa(test);
    for (int i = 0; i < test.Curve.Count(); ++i) {
        const CURDATA_POINT* p = test.Curve.Get(i);
        const int n = i + 1;
        cross.AddValue(n, 0, IntToText(n));
        cross.AddValue(n, 1, QString::asprintf(" %02u:%02u:%02u ", p->GetHours(), p->GetMinutes(), p->GetSeconds()));
        cross.AddValue(n, 2, p->PressureText());
        // A point without a valid pressure leaves its drop cell empty.
        cross.AddValue(n, 3, PressureValid(*p) ? DropText(start, p->P) : QString());
    }
}
