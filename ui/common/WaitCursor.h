#pragma once
// Shows the hourglass for the lifetime of the guard and puts the previous cursor back at its end.

class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
