/*
 * Puts the program-wide flags and lists back to their start values so one test's state cannot
 * carry into the next.
 */
#include "tests/support/widgets/ProgramState.h"

#include "ui/common/Workstation.h"

void ResetProgramState()
{
    ProgramClosing = false;
    LayoutLoading = false;
    UpdateStarted = false;
    EndingUnasked = false;
    DorvanDebug = false;
    TestProfiles.Clear();
    Users.Clear();
    EnvPoints.Clear();
    AmbientRanges = {};
    ChartColors = {};
}
