#pragma once
// Code 39 bars through libzint. A bar code is drawn whole and readable or not at all: its narrow
// element shrinks from the template's zoom to fit its object, in whole dots of the device, but never
// below what a scanner resolves.
#include <QList>
#include <QString>

class TReportBarCode;

struct TBarRun {
    double x;   // from the symbol's left edge
    double width;
};

// Digits, capital Latin letters, blank and "-.$/+%": what plain Code 39 holds (not empty).
bool Code39CanCarry(const QString& text);

// Thermal and laser printers lose a bar of one dot, and handheld scanners resolve about 6 mil.
inline constexpr int MinNarrowDots = 2;
inline constexpr double MinNarrowMm = 0.15;
// Screens and pictures coarser than a label printer are laid out as such a printer would print them.
inline constexpr double BarReferenceDpi = 300;

struct TBarLayout {
    QList<TBarRun> Bars;   // report units
    double Width = 0;      // the symbol's, in report units
    double Dpi = 0;        // the grid of dots the bars are laid on
};

// The bar code's bars on a grid of `dpi` dots per inch (report units at that resolution): the narrow
// element at the template's zoom, or narrower to fit the object's width, a whole number of dots and
// at least the readable minimum. False when the text cannot be encoded or does not fit readably.
bool LayoutBarCode(const TReportBarCode& bar, double dpi, TBarLayout& layout);
