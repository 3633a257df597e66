#pragma once
// A window kept on top (the archive when it opens at start) would cover the boxes that the other windows
// open, their buttons out of reach behind it: while such a window is on screen, every modal box is kept on
// top as well, and so comes above it.

class QObject;

// For the owner's life.
void KeepBoxesAboveTopWindows(QObject *owner);
