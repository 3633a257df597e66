#pragma once
// The window-bound shared functions: grid column widths, fonts,
// clipboard text, the shaded band of owner-drawn grids and the owner form of a widget.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QObject;
class QPainter;
class QTableView;
class QWidget;
class TFastIniFile;
struct TFontSetting;

// One integer key "<grid name>_col<k>" per column, k from 1.
void ReadGridColumns(const TFastIniFile &ini, const QString &section, QTableView *grid);
void WriteGridColumns(TFastIniFile &ini, const QString &section, const QTableView *grid);

// A font in the global settings file with the colour of its text.
void SaveFont(const QFont &font, const QColor &color, const TFontSetting &keys);
void LoadFont(QFont &font, QColor &color, const TFontSetting &keys);

bool CopyTextToClipboard(const QString &text);

// A band shaded downwards: each pixel row 3 steps darker in red, green and blue than the one above.
void DrawGradient(QPainter &painter, const QRect &rect, const QColor &color);
// The same band from a kept pixmap, so that drawing it costs the same whatever its height (grid cells).
void DrawGradientCached(QPainter &painter, const QRect &rect, const QColor &color);

// The top-level window that holds the object, or nullptr.
QWidget *FindOwnerForm(QObject *component);
