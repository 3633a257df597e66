/*
 * Converts between the integer colours of the settings files and QColor. It also derives HSL
 * lightness, which decides whether white or black text goes on a colour.
 */
#include "ui/common/Colors.h"

#include <algorithm>

// 0xFF gives pure red, and 0xFF0000 gives pure blue; bits above 23 are ignored.
QColor ColorFromTColor(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

int TColorFromColor(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

void ColorToHSL(const QColor &c, double *hue, double *saturation, double *lightness)
{
    const double r = c.red() / 255.0, g = c.green() / 255.0, b = c.blue() / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // For (255,0,0): mx 1, mn 0, l 0.5, d 1, s 1/(1+0) = 1, h 0. Greys leave h and s at 0.
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (r == mx)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (g == mx)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    if (hue)
        *hue = h;
    if (saturation)
        *saturation = s;
    if (lightness)
        *lightness = l;
}

bool IsDarkColor(const QColor &c)
{
    double l = 0;
    ColorToHSL(c, nullptr, nullptr, &l);
    // The threshold is high, so mid-tones count as dark: yellow (255,255,0) has l 0.5 and gets
    // white text.
    return l < 0.75;
}

QColor ContrastTextColor(const QColor &c) { return IsDarkColor(c) ? QColor(Qt::white) : QColor(Qt::black); }
