#pragma once
class QWidget;

// A child that fills its own background is opaque to Qt: a change of it repaints the child alone, not every
// ancestor under it. The pixels stay the same only where what lies beneath is a plain fill of the child's
// own brush: the nearest ancestor that fills (or the window) uses that brush, no ancestor on the way has a
// background of a style sheet or reaches over its parent's frame lines, and nothing shown overlaps the child
// or those ancestors.
bool OnPlainFill(const QWidget *w);

// Fills w's background where it lies on such a plain fill, and leaves it see-through elsewhere. Called again
// when the style, the palette or the geometry may have changed that.
void FillOwnBackground(QWidget *w);
