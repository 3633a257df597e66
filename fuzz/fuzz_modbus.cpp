// Replies from a stand controller (Modbus TCP) and frames from the ambient sensor (Modbus RTU) with
// the words they carry: a reply is taken only when its header answers the request; a frame only
// when its CRC holds, and any single changed bit breaks it; every sensor word gives a finite value or
// a fault text, never both.
#include "comm/Dorvand.h"
#include "comm/Modbus.h"
#include "comm/Tcpmodbus.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t reply[mbtcp::BufferSize] = {};
    std::memcpy(reply, data, std::min(size, sizeof reply));
    const uint8_t function = size > 0 && data[0] & 1 ? 4 : 3;
    const int count = size > 1 ? 1 + data[1] % mbtcp::MaxReadRegisters : 1;
    uint8_t request[12];
    FUZZ_CHECK(mbtcp::BuildRead(request, uint16_t(size), reply[6], function, 0, uint16_t(count)) == 12);
    const bool answers = reply[0] == request[0] && reply[1] == request[1] && reply[2] == 0 && reply[3] == 0 &&
                         reply[4] == 0 && reply[7] == function && reply[8] == 2 * count;
    FUZZ_CHECK(mbtcp::ReadReplyOk(reply, request, function, count) == answers);
    FUZZ_CHECK(mbtcp::WriteReplyOk(reply, request, function) ==
               (reply[0] == request[0] && reply[1] == request[1] && MBAP_IsValid(reply) && reply[7] == function));

    uint8_t frame[COM_MODBUS::ReplyBufferSize + 2];
    const int n = int(std::min(size, sizeof frame - 2));
    std::memcpy(frame, data, size_t(n));
    const int length = rtu::AppendCrc(frame, n);
    FUZZ_CHECK(length == n + 2 && rtu::CrcMatches(frame, length) == (n > 0));   // a frame has at least one byte
    const int bit = size > 2 ? (data[0] | data[1] << 8) % (length * 8) : 0;
    frame[bit / 8] ^= uint8_t(1 << bit % 8);
    FUZZ_CHECK(!rtu::CrcMatches(frame, length));

    DORVAND_DATA sensor;
    std::memcpy(sensor.regs, data, std::min(size, sizeof sensor.regs));
    FUZZ_CHECK(sensor.TemperatureIsError() != sensor.TemperatureErrorText().isEmpty());
    FUZZ_CHECK(sensor.PressureIsError() != sensor.PressureErrorText().isEmpty());
    FUZZ_CHECK(sensor.HumidityIsError() != sensor.HumidityErrorText().isEmpty());
    FUZZ_CHECK(std::isfinite(sensor.GetTemperature()) && std::isfinite(sensor.GetPressureMmHg()) &&
               std::isfinite(sensor.GetHumidity()));
    return 0;
}
