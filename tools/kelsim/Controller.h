#pragma once
// The simulated stand controller: its register map and a scripted test run on a settable clock.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct RunOptions {
    double speed = 1.0;        // simulated seconds per real second
    int interval = 1;          // seconds between stored points (input register 15); 0: fit the test into MaxPoints
    int testSeconds = -1;      // length of state 3; -1: holding register 2 minutes
    int stabSeconds = -1;      // length of state 2; -1: holding register 5
    int result = 0;            // 4 or 5 forces the end state; 0: by the simulated drop
    bool stopToIdle = false;   // register 1 during 2 and 3 goes to state 1 instead of 4
    uint16_t firmware = 0x0203;
    int32_t temperature = 2150;   // 0.01 °C
    uint16_t faultBits = 0;
};

// A fault applied to the requests it matches: `after` matching requests pass first, then `count`
// of them (0: all) get the fault.
struct Fault {
    enum Kind { None, Silent, WrongTid, Close, Exception, Late } kind = None;
    int count = 0;
    int reg = -1;   // only requests starting at this register; -1 any
    int after = 0;
    int lateMs = 2000;
};
bool ParseFault(const std::string& text, Fault& fault);   // "KIND[,count=N][,reg=R][,after=N][,ms=M]"

class Controller {
public:
    static constexpr int HoldingCount = 200;
    static constexpr int InputCount = 2416;   // 16 + 600 pressures + 600 temperatures, 2 words each
    static constexpr int MaxPoints = 600;

    explicit Controller(const RunOptions& options);

    // Modbus access; false for an address outside the map (an exception reply).
    bool ReadHolding(int start, int count, std::vector<uint16_t>& out);
    bool ReadInput(int start, int count, std::vector<uint16_t>& out);
    bool WriteHolding(int start, const std::vector<uint16_t>& words);

    void Start();
    void Stop();   // register 1
    void SetParams(const uint16_t params[5]);
    void SetFault(const Fault& fault);
    // The fault for this request (None when it passes).
    Fault TakeFault(int startRegister);

private:
    using Steady = std::chrono::steady_clock;
    void Update();   // advances the scripted run to now
    double SimSeconds() const;
    uint32_t PressureAt(double t) const;
    void StorePoints(double upTo);
    void SetInput32(int reg, uint32_t v);

    std::mutex m_mutex;
    RunOptions m_opt;
    uint16_t m_holding[HoldingCount] = {};
    uint16_t m_input[InputCount] = {};
    int m_state = 1;
    Steady::time_point m_start;
    double m_stab = 0, m_test = 0;
    int m_interval = 1;
    int m_endState = 5;
    Fault m_fault;
    int m_faultSeen = 0;
    int m_faultApplied = 0;
};
