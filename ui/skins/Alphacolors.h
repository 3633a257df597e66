#pragma once
// Colours of the active skin for the program's own drawing (grids, chart gradients, labels).
#include <QColor>

QColor SkinPaletteColor(int index);
QColor SkinMainColor();
QColor SkinLabelTextColor();
QColor SkinEditTextColor();
QColor SkinEditBGColor();
