#pragma once
// The test states a stand controller reports in its input register 1. Records, the stand list and the
// controllers all carry the number itself, so these values never change; a controller may send others.

namespace TestState {

enum Value : int {
    Undetermined = 0,
    Preparation = 1,
    Starting = 2,
    Testing = 3,
    Faulty = 4,   // the unit failed the test
    Sound = 5,    // the unit passed
    Ended = 6,    // ended without a verdict of its own
};

// Starting or testing: the controller runs a test.
constexpr bool IsRunning(int state) { return state == Starting || state == Testing; }
// Faulty, sound or ended: the controller ended a test.
constexpr bool IsEnd(int state) { return state >= Faulty && state <= Ended; }

}   // namespace TestState
