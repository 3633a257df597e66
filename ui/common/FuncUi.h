#pragma once
// The window-bound shared functions: placement with the keep-on-screen rule, grid column widths, fonts,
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

// "Left", "Top", "Width", "Height" of the window; reading needs the section with "Left" in it.
void ReadFormPlacement(const TFastIniFile &ini, const QString &section, QWidget *form);
void WriteFormPlacement(TFastIniFile &ini, const QString &section, const QWidget *form);
// WriteFormPlacement under the window's objectName.
TFastIniFile &operator<<(TFastIniFile &ini, const QWidget *form);

// One integer key "<grid name>_col<k>" per column, k from 1.
void ReadGridColumns(const TFastIniFile &ini, const QString &section, QTableView *grid);
void WriteGridColumns(TFastIniFile &ini, const QString &section, const QTableView *grid);

// Placement in the global settings file, in the section named after the window's objectName.
void SaveFormPlacement(const QWidget *form);
void RestoreFormPlacement(QWidget *form);
// Moves a window whose top-left corner lies outside all screens back to 0 on that axis.
void KeepFormOnScreen(QWidget *form);
QRect GetDesktopRect();

// Font keys in the global settings file; the colour is the text colour that goes with the font.
void SaveFont(const QFont &font, const QColor &color, const QString &section);
void LoadFont(QFont &font, QColor &color, const QString &section, int defaultSize);

bool CopyTextToClipboard(const QString &text);

// A band shaded downwards: each pixel row 3 steps darker in red, green and blue than the one above.
void DrawGradient(QPainter &painter, const QRect &rect, const QColor &color);

// The top-level window that holds the object, or nullptr.
QWidget *FindOwnerForm(QObject *component);
