#pragma once

#include <cstdint>

// Modbus TCP frames of the stand link as pure functions over byte buffers. The transaction
// identifier is laid out as the 16-bit counter lies in memory (low byte first): the controller only
// echoes it, and replies are matched by those two bytes.
namespace mbtcp {
constexpr int HeaderLength = 8;   // 7-byte header and the function code
constexpr int BufferSize = 256;
constexpr int MaxReadRegisters = 125;   // above: refused before anything is built
constexpr int MaxWriteRegisters = 121;

// Header and function; length is the header's length field (bytes after it).
void BuildHeader(uint8_t* frame, uint16_t transaction, uint16_t length, uint8_t unit, uint8_t function);
// Function 3 or 4; 12 bytes.
int BuildRead(uint8_t* frame, uint16_t transaction, uint8_t unit, uint8_t function, uint16_t start, uint16_t count);
// Function 6; 12 bytes.
int BuildWriteSingle(uint8_t* frame, uint16_t transaction, uint8_t unit, uint16_t reg, uint16_t value);

// Reply checks. Not compared: the low byte of the length, the unit identifier, echoed addresses.
bool ReadReplyOk(const uint8_t* reply, const uint8_t* request, uint8_t function, int count);
bool WriteReplyOk(const uint8_t* reply, const uint8_t* request, uint8_t function);
}   // namespace mbtcp

// Protocol identifier 0 and the high byte of the length 0.
bool MBAP_IsValid(const uint8_t* frame);
// Function 16 into a 256-byte buffer; 13 + 2n bytes. n must be 1 to 121.
int MBAP_BuildWriteMultiple(uint8_t* frame, uint16_t transaction, uint8_t unit, uint16_t start, int n,
                            const uint16_t* words);
