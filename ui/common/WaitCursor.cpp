#include "ui/common/WaitCursor.h"

#include <QApplication>

// The application's override stack remembers the cursor that was current, so nested guards unwind
// in order.
TWaitCursor::TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TWaitCursor::~TWaitCursor() { QApplication::restoreOverrideCursor(); }
