#pragma once
// A window kept on top (the archive when it opens at start) would cover the boxes that the other windows
// open, their buttons out of reach behind it: while such a window is on screen, every modal box is kept on
// top as well, and so comes above it.

class QObject;
class QWidget;

// For the owner's life.
void KeepBoxesAboveTopWindows(QObject *owner);
// Shows a window, raises it and gives it the focus. One that was not mapped yet is mapped without the focus and
// activated once it is mapped, or once the modal boxes that opened meanwhile are closed: the window manager
// would stack a box that opens while another window has the focus under that window, and the window it
// activates above the box.
void ShowInFront(QWidget *window);
