#pragma once
// The registers of a stand controller that the stand link reads and writes. A 32-bit value spans two
// registers, the lower-numbered one holding the low 16 bits.

#include <cstdint>

// Input registers, read with function 4.
namespace InputReg {

enum : uint16_t {
    Firmware = 0,         // high byte major, low byte minor
    State = 1,            // a TestState
    Faults = 2,           // bit 0 temperature invalid, bit 1 or 2 pressure invalid
    Pressure = 3,         // 3-4: unsigned, Pa
    Temperature = 5,      // 5-6: signed, 0.01 °C
    StartPressure = 7,    // 7-8: signed, Pa
    StartHour = 10,       // the time of day the controller started the test: hour,
    StartMinute = 11,     // minute
    StartSecond = 12,     // and second
    Elapsed = 13,         // seconds of the test
    StoredPoints = 14,    // curve points the controller stored
    PointInterval = 15,   // seconds between stored points
    Count = 16,           // a poll reads input registers 0-15
};

// Stored point n (from 0): pressure, unsigned, Pa; temperature, signed, 0.01 °C. The pressure block
// 16-1215 holds MaxPoints; the numbers are computed in 16 bits.
constexpr int MaxPoints = 600;
constexpr uint16_t PointPressure(int n) { return uint16_t(16 + 2 * n); }
constexpr uint16_t PointTemperature(int n) { return uint16_t(1216 + 2 * n); }

}   // namespace InputReg

// Holding registers, read with function 3, written with functions 6 and 16.
namespace HoldingReg {

enum : uint16_t {
    Start = 0,                   // 1 starts a test with the type in Time..TemperatureCorrection
    StopAck = 1,                 // 1 stops a running test, or acknowledges an ended one
    Time = 2,                    // test time, minutes
    Pressure = 3,                // test pressure, kPa
    PressureDrop = 4,            // allowed pressure drop, Pa
    StabTime = 5,                // stabilisation time, seconds
    TemperatureCorrection = 6,   // 0 off, 1 on
    Count = 7,                   // a poll reads holding registers 0-6
};

}   // namespace HoldingReg

// A 32-bit value from its two registers.
constexpr uint32_t Join32(uint16_t low, uint16_t high) { return uint32_t(low) | uint32_t(high) << 16; }
