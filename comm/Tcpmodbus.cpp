/*
 * Builds Modbus TCP request frames and checks replies against the request they answer. Every
 * builder writes the 8-byte header through BuildHeader, then its big-endian fields through PutBig,
 * and returns the frame's total length. A reply matches a request when its two transaction bytes
 * equal the request's, compared as raw bytes.
 */
#include "comm/Tcpmodbus.h"

namespace {
void PutBig(uint8_t* at, uint16_t v)
{
    at[0] = uint8_t(v >> 8);
    at[1] = uint8_t(v & 0xFF);
}
}   // namespace

namespace mbtcp {

void BuildHeader(uint8_t* frame, uint16_t transaction, uint16_t length, uint8_t unit, uint8_t function)
{
    frame[0] = uint8_t(transaction & 0xFF);
    frame[1] = uint8_t(transaction >> 8);
    // Bytes 2 and 3 are the protocol identifier, always 0, which MBAP_IsValid expects back.
    frame[2] = 0;
    frame[3] = 0;
    // The length counts the unit, the function and the data after them: for a read that is 1 + 1 +
    // 2 + 2 = 6.
    PutBig(frame + 4, length);
    frame[6] = unit;
    frame[7] = function;
}

int BuildRead(uint8_t* frame, uint16_t transaction, uint8_t unit, uint8_t function, uint16_t start, uint16_t count)
{
    BuildHeader(frame, transaction, 6, unit, function);
    PutBig(frame + 8, start);
    PutBig(frame + 10, count);
    return 12;
}

int BuildWriteSingle(uint8_t* frame, uint16_t transaction, uint8_t unit, uint16_t reg, uint16_t value)
{
    BuildHeader(frame, transaction, 6, unit, 6);
    PutBig(frame + 8, reg);
    PutBig(frame + 10, value);
    return 12;
}

static bool SameTransaction(const uint8_t* reply, const uint8_t* request)
{
    return reply[0] == request[0] && reply[1] == request[1];
}

bool ReadReplyOk(const uint8_t* reply, const uint8_t* request, uint8_t function, int count)
{
    // The byte count must be twice the register count, so a read of 10 registers expects 20 data
    // bytes.
    return MBAP_IsValid(reply) && SameTransaction(reply, request) && reply[7] == function &&
           reply[8] == uint8_t(2 * count);
}

bool WriteReplyOk(const uint8_t* reply, const uint8_t* request, uint8_t function)
{
    return MBAP_IsValid(reply) && SameTransaction(reply, request) && reply[7] == function;
}

}   // namespace mbtcp

bool MBAP_IsValid(const uint8_t* frame) { return frame[2] == 0 && frame[3] == 0 && frame[4] == 0; }

int MBAP_BuildWriteMultiple(uint8_t* frame, uint16_t transaction, uint8_t unit, uint16_t start, int n,
                            const uint16_t* words)
{
    // The length is the unit, the function, the start (2), the quantity (2) and the byte count
    // (1), plus 2n data bytes. With n = 3 that is 13, and the frame is 6 + 13 = 19 bytes, which is
    // what 13 + 2n returns.
    mbtcp::BuildHeader(frame, transaction, uint16_t(7 + 2 * n), unit, 16);
    PutBig(frame + 8, start);
    // The quantity's high byte stays 0 because n is at most 121.
    frame[10] = 0;
    frame[11] = uint8_t(n);
    frame[12] = uint8_t(2 * n);
    for (int i = 0; i < n; ++i)
        PutBig(frame + 13 + 2 * i, words[i]);
    return 13 + 2 * n;
}
