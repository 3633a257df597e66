/*
 * Checks the Modbus TCP frame builders byte for byte and the two reply checks against requests
 * built by the same builders. Hex prints each frame as upper-case, comma-separated hex bytes, so
 * an expected frame reads as the bytes on the wire.
 */
#include "comm/Tcpmodbus.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

QByteArray Hex(const uint8_t* bytes, int n)
{
    return QByteArray(reinterpret_cast<const char*>(bytes), n).toHex(',').toUpper();
}

TEST(ModbusTcpFrames, RequestLayouts)
{
    uint8_t f[256];
    // Arguments are transaction, unit, register and value. The length field 6 counts unit,
    // function and the four bytes of register and value.
    int n = mbtcp::BuildWriteSingle(f, 1, 1, 1, 1);
    EXPECT_EQ(Hex(f, n), "01,00,00,00,00,06,01,06,00,01,00,01");
    // Transaction 300 is 0x012C and comes out as 2C,01, while the register 0x0510 and the count
    // stay high byte first.
    n = mbtcp::BuildRead(f, 300, 1, 4, 0x0510, 2);   // identifier low byte first
    EXPECT_EQ(Hex(f, n), "2C,01,00,00,00,06,01,04,05,10,00,02");
    n = mbtcp::BuildRead(f, 0xFFFF, 1, 3, 0, 7);
    EXPECT_EQ(Hex(f, n), "FF,FF,00,00,00,06,01,03,00,00,00,07");
    const uint16_t words[] = {30, 0x1234, 50};
    // Length 0x0D = 13: unit, function, start (2), count (2), byte count (1) and 3 words of 2
    // bytes; 30 becomes 00,1E.
    n = MBAP_BuildWriteMultiple(f, 2, 1, 2, 3, words);
    EXPECT_EQ(Hex(f, n), "02,00,00,00,00,0D,01,10,00,02,00,03,06,00,1E,12,34,00,32");
}

TEST(ModbusTcpFrames, WriteOf121RegistersFillsTheBuffer)
{
    uint16_t words[121];
    for (int i = 0; i < 121; ++i)
        words[i] = uint16_t(0x0100 + i);
    uint8_t f[256];
    // 121 words give 7 header bytes + function + start + count + byte count 242 = 255 bytes. The
    // length byte f[5] is 249 and the last word 0x0178 ends at f[254].
    EXPECT_EQ(MBAP_BuildWriteMultiple(f, 7, 1, 0, 121, words), 255);
    EXPECT_EQ(f[5], 7 + 242);
    EXPECT_EQ(f[12], 242);
    EXPECT_EQ(f[253], 0x01);
    EXPECT_EQ(f[254], 120);
}

// A reply to "read 2 input registers" with transaction 0x012C, altered one field per row.
TEST(ModbusTcpFrames, ReplyChecks)
{
    uint8_t request[12];
    mbtcp::BuildRead(request, 0x012C, 1, 4, 16, 2);
    // Length 7 is unit, function, byte count and four data bytes, answering the two registers
    // asked for.
    const uint8_t good[] = {0x2C, 0x01, 0, 0, 0, 7, 1, 4, 4, 0x12, 0x34, 0x56, 0x78};
    const struct {
        const char* name;
        int at;
        uint8_t value;
        bool accepted;
    } rows[] = {
        {"as sent", 0, 0x2C, true},
        {"identifier bytes swapped", 0, 0x01, false},
        {"protocol identifier 1", 3, 1, false},
        {"length high byte set", 4, 1, false},
        {"other function", 7, 3, false},
        {"exception function", 7, 0x84, false},
        {"byte count not 2n", 8, 6, false},
        {"other unit identifier", 6, 9, true},
        {"length low byte wrong", 5, 99, true},
    };
    for (const auto& r : rows) {
        uint8_t reply[256] = {};
        std::copy(std::begin(good), std::end(good), reply);
        reply[r.at] = r.value;
        // Writing 0x01 at byte 0 and 0x2C at byte 1 leaves the transaction bytes in the reverse
        // order.
        if (std::string(r.name) == "identifier bytes swapped")
            reply[1] = 0x2C;
        EXPECT_EQ(mbtcp::ReadReplyOk(reply, request, 4, 2), r.accepted) << r.name;
    }
}

TEST(ModbusTcpFrames, WriteReplyIgnoresTheEcho)
{
    uint8_t request[12];
    mbtcp::BuildWriteSingle(request, 5, 1, 1, 1);
    uint8_t reply[12];
    mbtcp::BuildWriteSingle(reply, 5, 7, 9, 0xBEEF);   // other unit, register and value
    // With function 6 the echoed unit, register and value are not compared, while a function-16
    // expectation or a nonzero protocol byte rejects the same reply.
    EXPECT_TRUE(mbtcp::WriteReplyOk(reply, request, 6));
    EXPECT_FALSE(mbtcp::WriteReplyOk(reply, request, 16));
    reply[2] = 1;
    EXPECT_FALSE(mbtcp::WriteReplyOk(reply, request, 6));
}

}   // namespace
