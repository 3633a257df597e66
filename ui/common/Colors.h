#pragma once
#include <QColor>

// Colour values in the settings files keep red in the low byte, then green, then blue.
QColor ColorFromTColor(int value);
int TColorFromColor(const QColor &c);

// Hue, saturation and lightness in 0..1; any output may be null.
void ColorToHSL(const QColor &c, double *hue, double *saturation, double *lightness);
bool IsDarkColor(const QColor &c);
// White text on a dark colour, black otherwise.
QColor ContrastTextColor(const QColor &c);
