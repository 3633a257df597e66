#pragma once
// IPv4 and MAC address values with their text forms.

#include <QString>
#include <cstdint>

// Byte 0 is the first number of the dotted text (network order).
struct IPADR {
    uint8_t b[4] = {0, 0, 0, 0};

    bool operator==(const IPADR &other) const = default;
};

using MACADR = uint8_t[6];

// Lenient: never fails; missing parts are 0, each number is cut to its low 8 bits.
IPADR StrToIpAdr(const QString &text);
// Strict: four decimal parts below 256 separated by three dots, nothing else.
bool ParseIpAdr(const QString &text, IPADR &adr);
QString IpAdrToStr(const IPADR &adr);

QString MacToStr(const uint8_t mac[6]);
bool IsSameMac(const uint8_t a[6], const uint8_t b[6]);
