#pragma once
// The simulated sensor's register block and its Modbus RTU answering, free of any transport.

#include <cstdint>
#include <vector>

class SensorSlave {
public:
    static constexpr int RegisterCount = 13;

    uint8_t address = 1;
    uint16_t regs[RegisterCount] = {};
    bool silent = false;

    SensorSlave();
    void SetTemperature(double celsius);
    void SetPressure(double hPa);
    void SetHumidity(double percent);

    // Feeds received bytes; answers the bytes to send back (empty when nothing is due).
    // Bytes that do not start a valid frame are skipped one at a time, as a slave resynchronises.
    std::vector<uint8_t> Feed(const uint8_t *bytes, int n);
    // A pause on the line ends any half frame.
    void Reset() { pending.clear(); }

private:
    std::vector<uint8_t> Answer(const uint8_t *frame);
    std::vector<uint8_t> pending;
};
