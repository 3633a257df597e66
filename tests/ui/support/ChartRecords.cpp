/*
 * Builds test records for chart tests. FillRecord clears the record, sets serial "123" and a type
 * of 22 kPa, 50 Pa and 30 min, then appends the given points in order. FillCurve starts from an
 * empty FillRecord and generates count smooth points.
 */
#include "tests/ui/support/ChartRecords.h"

#include <cmath>

void FillRecord(REF_TEST& test, std::initializer_list<PointRow> points)
{
    test.Clear();
    test.SerNum = QStringLiteral("123");
    test.Profile.Pressure = 22;
    test.Profile.PressureDrop = 50;
    test.Profile.Time = 30;
    for (const PointRow& s : points) {
        CURDATA_POINT* p = test.Curve.Add();
        p->M = s.M;
        p->E = s.E;
        p->P = s.P;
        p->T = s.T;
        p->V = s.V;
        p->H = s.H;
    }
}

void FillCurve(REF_TEST& test, int count, int step)
{
    FillRecord(test, {});
    test.StartPressure = 22100;
    for (int i = 0; i < count; ++i) {
        CURDATA_POINT* p = test.Curve.Add();
        // The offset in seconds becomes minutes, so with step 10 the point i = 30 lies at 5
        // minutes.
        const double minutes = i * step / 60.0;
        p->M = i * step;
        p->E = 0;
        // Pressure eases from 22.1 toward 22.06 with an 8-minute time constant, plus a ripple of
        // up to 0.002.
        p->P = 22.1 - 0.04 * (1 - std::exp(-minutes / 8)) + 0.002 * std::sin(i * 0.7);
        p->T = 21.3 + 0.4 * (1 - std::exp(-minutes / 5));
        p->V = 23.4 + 0.2 * std::sin(minutes / 6);
        p->H = 41 + 2 * std::cos(minutes / 9);
    }
}
