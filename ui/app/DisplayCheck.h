#pragma once
// What the program settles before its application object exists: a private runtime folder when the session
// gives none, and one plain line with exit code 1 instead of Qt's abort when no display can be opened.

// Sets XDG_RUNTIME_DIR to a folder of this user's own (mode 0700) when it is not set.
void SetPrivateRuntimeFolder();

// While it lives, Qt's messages are held back; a fatal one (no display, no platform plugin) prints one line
// naming the display and ends the program with exit code 1. Release() hands the held messages on.
class TStartupMessages {
public:
    TStartupMessages();
    ~TStartupMessages();
    void Release();

private:
    bool FReleased = false;
};
