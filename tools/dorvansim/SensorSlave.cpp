/*
 * Answers Modbus RTU requests from a 13-register block. Feed buffers incoming bytes, finds 8-byte
 * frames whose CRC matches, and passes each to Answer. Answer builds a read reply or an exception
 * frame. The setters scale physical values into registers 3, 4 and 6.
 */
#include "tools/dorvansim/SensorSlave.h"

#include "comm/Modbus.h"

#include <cmath>

namespace {

// Fixed request length lets Feed find frames without reading any length field.
constexpr int RequestLength = 8;   // every request of functions 1 to 6

// Adds two bytes of room and lets rtu::AppendCrc fill them from the first n bytes.
std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame)
{
    const int n = int(frame.size());
    frame.resize(n + 2);
    rtu::AppendCrc(frame.data(), n);
    return frame;
}

uint16_t Word(double value) { return uint16_t(std::lround(value)); }

}   // namespace

SensorSlave::SensorSlave()
{
    // The remaining registers hold their own index, so a read shows which word came from where.
    for (int i = 0; i < RegisterCount; ++i)
        regs[i] = uint16_t(i);
    SetTemperature(21.5);
    SetPressure(1013.3);
    SetHumidity(45.0);
}

// 21.5 °C is stored as 344.
void SensorSlave::SetTemperature(double celsius) { regs[3] = Word(celsius * 16.0); }

// 1013.3 hPa is stored as 10133.
void SensorSlave::SetPressure(double hPa) { regs[4] = Word(hPa * 10.0); }

// 45 % gives 7372.8, which rounds to 7373.
void SensorSlave::SetHumidity(double percent) { regs[6] = Word(percent * 16384.0 / 100.0); }

std::vector<uint8_t> SensorSlave::Feed(const uint8_t *bytes, int n)
{
    pending.insert(pending.end(), bytes, bytes + n);
    std::vector<uint8_t> out;
    size_t pos = 0;
    // Steps one byte past any 8 bytes whose CRC fails. A valid frame for another address is
    // consumed but gets no reply.
    while (pending.size() - pos >= RequestLength) {
        const uint8_t *frame = pending.data() + pos;
        if (!rtu::CrcMatches(frame, RequestLength)) {
            ++pos;
            continue;
        }
        const std::vector<uint8_t> answer = Answer(frame);
        out.insert(out.end(), answer.begin(), answer.end());
        pos += RequestLength;
    }
    // Only the tail, always shorter than one frame, is kept for the next call.
    pending.erase(pending.begin(), pending.begin() + long(pos));
    return out;
}

std::vector<uint8_t> SensorSlave::Answer(const uint8_t *frame)
{
    if (silent || frame[0] != address)
        return {};
    const uint8_t function = frame[1];
    // Any function other than 3 gets exception 1, with the function's high bit set.
    if (function != 3)
        return WithCrc({address, uint8_t(function | 0x80), 1});
    const int start = frame[2] << 8 | frame[3];
    const int count = frame[4] << 8 | frame[5];
    // Exception 2 for a count of 0, a count over 125, or a range past register 12; for example,
    // start 10 with count 4 reaches 14, which is over 13.
    if (count < 1 || count > 125 || start + count > RegisterCount)
        return WithCrc({address, 0x83, 2});
    // The byte count comes first, then each register high byte first.
    std::vector<uint8_t> reply{address, 3, uint8_t(2 * count)};
    for (int i = start; i < start + count; ++i) {
        reply.push_back(uint8_t(regs[i] >> 8));
        reply.push_back(uint8_t(regs[i]));
    }
    return WithCrc(reply);
}
