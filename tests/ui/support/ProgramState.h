#pragma once
// The main window keeps program-wide lists and flags; each test's window starts from a clean slate.
void ResetProgramState();
