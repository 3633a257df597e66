#pragma once
// Code 39 bars through libzint, with the wide elements drawn at the template's ratio to the narrow.
#include <QList>
#include <QString>

struct TBarRun {
    double x;       // from the left edge, in narrow widths
    double width;   // in narrow widths
};

// Digits, capital Latin letters, blank and "-.$/+%": what plain Code 39 holds (not empty).
bool Code39CanCarry(const QString& text);

// The bars of the text (start and stop characters added); false, leaving bars empty, when Code 39
// cannot encode the text. totalWidth receives the symbol's width in narrow widths.
bool Code39Bars(const QString& text, double ratio, QList<TBarRun>& bars, double& totalWidth);
