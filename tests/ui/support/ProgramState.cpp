/*
 * Sets the program-wide flags back to false and empties the shared lists and settings, so each
 * test's window starts alike.
 */
#include "ProgramState.h"

#include "Workstation.h"

void ResetProgramState()
{
    ProgramClosing = false;
    LayoutLoading = false;
    UpdateStarted = false;
    DorvanDebug = false;
    TestProfiles.Clear();
    Users.Clear();
    EnvPoints.Clear();
    AmbientRanges = {};
    ChartColors = {};
}
