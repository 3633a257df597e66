#pragma once
// Where a window opens: its placement in a settings section, "Left" and "Top" of its frame (title bar
// included) and "Width" and "Height" of its client area, with the keep-on-screen rule.

#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;
class TFastIniFile;

// Reading needs the section with "Left" in it; keys that are missing keep the window's values.
void ReadFormPlacement(const TFastIniFile &ini, const QString &section, QWidget *form);
void WriteFormPlacement(TFastIniFile &ini, const QString &section, const QWidget *form);
// WriteFormPlacement under the window's objectName.
TFastIniFile &operator<<(TFastIniFile &ini, const QWidget *form);

// Placement in the global settings file, in the section named after the window's objectName; a window with an
// owner is kept whole on its screen when restored (KeepFrameOnScreen).
void SaveFormPlacement(const QWidget *form);
void RestoreFormPlacement(QWidget *form);
// Restores the window's placement when it is first shown and stores it whenever it is hidden (closed by a
// button, Esc or the title-bar box alike).
void KeepPlacement(QWidget *form);

// Moves a window whose top-left corner lies outside all screens back to 0 on that axis.
void KeepFormOnScreen(QWidget *form);
QPoint OnScreenPosition(const QPoint &frameTopLeft, const QRect &desktop);
// The window manager's frame around the window's client area; until the window is framed, its owner's.
QMargins FrameMargins(const QWidget *form);
// Moves a window so that its whole frame lies on the free area of its screen, as far as it fits there (a box must
// show all of its text and buttons, the main window its read-outs and status bar). A window whose frame is not
// known yet, nor its owner's, is checked again once the window manager has framed it, and then also shrunk to
// the screen when it is larger.
void KeepFrameOnScreen(QWidget *form);
QRect GetDesktopRect();
