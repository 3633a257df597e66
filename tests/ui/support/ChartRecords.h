#pragma once
// Test records for the chart, the point table and their windows.
#include "data/Mstruct.h"

#include <initializer_list>

struct PointRow {
    int M;
    unsigned E;
    double P, T, V, H;
};

// Type 22 kPa, 50 Pa, 30 min; serial "123"; the given points in order.
void FillRecord(REF_TEST& test, std::initializer_list<PointRow> points);
// A smooth pressure decay with temperature and ambient values, one point every `step` seconds.
void FillCurve(REF_TEST& test, int count, int step);
