/*
 * Simulates a stand controller behind a Modbus register map, with holding registers for commands
 * and test parameters and input registers for state, pressure, temperature and stored points.
 * Writing 1 to holding register 0 calls Start, which fixes the run's durations and clears the
 * results. ReadInput, Start and Stop then call Update, which derives state and points from the
 * steady clock scaled by the speed option, so the run advances only when polled. One mutex guards
 * the registers and fault counters, and TakeFault picks which requests get the fault set by
 * ParseFault or SetFault.
 */
#include "tools/kelsim/Controller.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sstream>

bool ParseFault(const std::string& text, Fault& fault)
{
    std::stringstream in(text);
    std::string item;
    // The first comma-separated item names the kind; an unknown kind fails.
    if (!std::getline(in, item, ','))
        return false;
    static const std::pair<const char*, Fault::Kind> kinds[] = {
        {"none", Fault::None},   {"silent", Fault::Silent},       {"wrong-tid", Fault::WrongTid},
        {"close", Fault::Close}, {"exception", Fault::Exception}, {"late", Fault::Late}};
    Fault f;
    bool known = false;
    for (const auto& [name, kind] : kinds)
        if (item == name) {
            f.kind = kind;
            known = true;
        }
    if (!known)
        return false;
    // Each further item must be key=value with an integer, as in "late,ms=500,count=2"; an unknown
    // key or a value stoi rejects fails the parse and leaves fault unchanged.
    while (std::getline(in, item, ',')) {
        const auto eq = item.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string key = item.substr(0, eq);
        int value = 0;
        try {
            value = std::stoi(item.substr(eq + 1));
        } catch (...) {
            return false;
        }
        if (key == "count")
            f.count = value;
        else if (key == "reg")
            f.reg = value;
        else if (key == "after")
            f.after = value;
        else if (key == "ms")
            f.lateMs = value;
        else
            return false;
    }
    fault = f;
    return true;
}

// The interval is at least 1 so that StorePoints never divides by zero; a 0 option is resolved in
// Start.
Controller::Controller(const RunOptions& options) : m_opt(options), m_interval(std::max(options.interval, 1))
{
    // Holding register 2 gets the test minutes, 3 the start pressure in thousands of pascals, 4
    // the allowed drop and 5 the length of state 2 in seconds.
    const uint16_t defaults[5] = {30, 22, 50, 20, 1};
    SetParams(defaults);
}

void Controller::SetParams(const uint16_t params[5])
{
    std::lock_guard lock(m_mutex);
    std::copy(params, params + 5, m_holding + 2);
}

void Controller::SetFault(const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    m_fault = fault;
    m_faultSeen = m_faultApplied = 0;
}

Fault Controller::TakeFault(int startRegister)
{
    std::lock_guard lock(m_mutex);
    // m_faultSeen counts only requests that match the kind and register filter.
    if (m_fault.kind == Fault::None || (m_fault.reg >= 0 && m_fault.reg != startRegister))
        return {};
    // With after=2 and count=1 the first two matches pass, the third gets the fault and later ones
    // pass again; count 0 faults every match after that.
    if (m_faultSeen++ < m_fault.after)
        return {};
    if (m_fault.count && m_faultApplied >= m_fault.count)
        return {};
    ++m_faultApplied;
    return m_fault;
}

double Controller::SimSeconds() const
{
    return std::chrono::duration<double>(Steady::now() - m_start).count() * m_opt.speed;
}

uint32_t Controller::PressureAt(double t) const
{
    const double startPa = m_holding[3] * 1000.0;
    const double allowed = m_holding[4];
    // End state 4 gets twice the allowed drop, any other half of it. With the defaults and end
    // state 5: 22000 Pa minus 25, so 21975 at the end, held for later times.
    const double drop = m_endState == 4 ? allowed * 2 : allowed / 2;
    const double total = std::max(m_stab + m_test, 1.0);
    return uint32_t(std::lround(std::max(0.0, startPa - drop * std::min(t, total) / total)));
}

void Controller::SetInput32(int reg, uint32_t v)
{
    // Low word first.
    m_input[reg] = uint16_t(v & 0xFFFF);
    m_input[reg + 1] = uint16_t(v >> 16);
}

void Controller::StorePoints(double upTo)
{
    // Points already counted in input 14 are kept. Point n is the pressure at n*interval, so
    // interval 1 and upTo 5.5 give points 0..5; pressures sit at 16+2n, temperatures at 1216+2n,
    // and 600 points reach word 2415.
    const int count = std::min(MaxPoints, int(upTo / m_interval) + 1);
    for (int n = m_input[14]; n < count; ++n) {
        SetInput32(16 + 2 * n, PressureAt(double(n) * m_interval));
        SetInput32(1216 + 2 * n, uint32_t(m_opt.temperature + (n % 3)));
    }
    m_input[14] = uint16_t(std::max<int>(m_input[14], count));
}

void Controller::Update()
{
    m_input[0] = m_opt.firmware;
    m_input[2] = m_opt.faultBits;
    m_input[15] = uint16_t(m_interval);
    if (m_state == 2 || m_state == 3) {
        const double t = SimSeconds();
        const double end = m_stab + m_test;
        StorePoints(std::min(t, end));
        m_input[13] = uint16_t(std::min(t, end));
        // State 2 lasts m_stab seconds, then 3 until both lengths have passed, then the end state;
        // the elapsed time in input 13 stops at the end.
        m_state = t < m_stab ? 2 : t < end ? 3 : m_endState;
        SetInput32(3, PressureAt(t));
    }
    m_input[1] = uint16_t(m_state);
    SetInput32(5, uint32_t(m_opt.temperature));
}

void Controller::Start()
{
    std::lock_guard lock(m_mutex);
    // A Start during a run is ignored, so the clock is not restarted.
    if (m_state == 2 || m_state == 3)
        return;
    m_start = Steady::now();
    m_stab = m_opt.stabSeconds >= 0 ? m_opt.stabSeconds : m_holding[5];
    m_test = m_opt.testSeconds >= 0 ? m_opt.testSeconds : m_holding[2] * 60.0;
    // With an interval option of 0 the defaults give 1820 seconds over 599 steps, 3.04, rounded up
    // to 4.
    m_endState = m_opt.result ? m_opt.result : 5;
    // Points 0 .. MaxPoints-1 cover 0 .. (MaxPoints-1) * interval seconds.
    if (m_opt.interval <= 0)
        m_interval = std::max(1, int(std::ceil((m_stab + m_test) / (MaxPoints - 1))));
    // Clears the start pressure, clock time, elapsed time, point count and all points.
    std::fill(m_input + 7, m_input + InputCount, 0);
    SetInput32(7, PressureAt(0));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_input[10] = uint16_t(local.tm_hour);
    m_input[11] = uint16_t(local.tm_min);
    m_input[12] = uint16_t(local.tm_sec);
    m_state = 2;
    Update();
}

void Controller::Stop()
{
    std::lock_guard lock(m_mutex);
    // Update runs first so the elapsed time and points reach the moment of stopping before the
    // state freezes.
    Update();
    if (m_state == 2 || m_state == 3)
        m_state = m_opt.stopToIdle ? 1 : 4;   // elapsed time and points stay as they were
    else if (m_state >= 4)
        m_state = 1;   // acknowledged
    m_input[1] = uint16_t(m_state);
}

bool Controller::ReadHolding(int start, int count, std::vector<uint16_t>& out)
{
    std::lock_guard lock(m_mutex);
    if (start < 0 || count < 1 || start + count > HoldingCount)
        return false;
    // Holding reads do not call Update; only input reads advance the run.
    out.assign(m_holding + start, m_holding + start + count);
    return true;
}

bool Controller::ReadInput(int start, int count, std::vector<uint16_t>& out)
{
    std::lock_guard lock(m_mutex);
    if (start < 0 || count < 1 || start + count > InputCount)
        return false;
    Update();
    out.assign(m_input + start, m_input + start + count);
    return true;
}

bool Controller::WriteHolding(int start, const std::vector<uint16_t>& words)
{
    bool start1 = false, stop1 = false;
    {
        std::lock_guard lock(m_mutex);
        if (start < 0 || words.empty() || start + int(words.size()) > HoldingCount)
            return false;
        for (size_t i = 0; i < words.size(); ++i) {
            const int reg = start + int(i);
            // Registers 0 and 1 are commands: only the value 1 acts, and neither is stored.
            if (reg == 0)
                start1 = words[i] == 1;
            else if (reg == 1)
                stop1 = words[i] == 1;
            else
                m_holding[reg] = words[i];
        }
    }
    // Start and Stop take m_mutex themselves, so they run after it is released; a write setting
    // both stops first, then starts.
    if (stop1)
        Stop();
    if (start1)
        Start();
    return true;
}
