#pragma once
// Program-wide lists and flags outlive a window; each test starts from a clean slate.
void ResetProgramState();
