#pragma once
// The controllers' service protocol over UDP port 1030: the search message, the 130-byte device
// description, the command frames with their checksum, and the waits for command answers.

#include "comm/Ipadr.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

class TUDP;

constexpr uint16_t KelUdpPort = 1030;
inline constexpr char KelSearchMessage[] = "KEL-500_FIND";   // sent without the terminator

// One controller's description, the answer to a search and to both writes.
struct NET_DEVICE_INFO {
    static constexpr int Size = 130;
    uint8_t b[Size] = {};

    // A datagram is a description when it is exactly 130 bytes long and begins with "KEL".
    static bool IsDescription(QByteArrayView datagram);
    static NET_DEVICE_INFO From(QByteArrayView datagram);

    QString Model() const;
    const uint8_t *Mac() const { return b + 8; }
    IPADR Ip() const { return AdrAt(14); }
    IPADR Mask() const { return AdrAt(18); }
    IPADR Gateway() const { return AdrAt(22); }
    IPADR Dns() const { return AdrAt(26); }
    bool Dhcp() const { return Word(30) != 0; }
    QString Version() const;
    QString SerialText() const;
    uint8_t GroupAdr() const { return b[38]; }
    uint8_t MbAdr() const { return b[39]; }
    // A name never set (0xFF first) is empty in the table and shown as it is in the detail page.
    QString Name() const;
    QString TableName() const;
    QString Comment() const;
    IPADR CurIp() const { return AdrAt(104); }
    IPADR CurMask() const { return AdrAt(108); }
    IPADR CurGateway() const { return AdrAt(112); }
    IPADR CurDns() const { return AdrAt(116); }
    QString LinkText() const;
    // The unmasked access password; empty when the controller has none.
    QByteArray Password() const;

    // Same controller: MAC, configured IP address, gateway and mask.
    bool IsSameDevice(const NET_DEVICE_INFO &other) const;
    bool operator==(const NET_DEVICE_INFO &other) const = default;

private:
    IPADR AdrAt(int offset) const;
    uint16_t Word(int offset) const { return uint16_t(b[offset] | b[offset + 1] << 8); }
    QString Text(int offset, int width) const;
};

// Fixed by the controller family; the controller masks its password with it.
extern const uint8_t KelPasswordMask[9];

// The two's complement of the byte sum, so that a whole frame adds up to 0.
uint8_t KelChecksum(QByteArrayView bytes);
QByteArray KelCommand(char letter, const uint8_t mac[6], QByteArrayView data);
QByteArray KelRestartFrame(const uint8_t mac[6]);
QByteArray KelNetFrame(const uint8_t mac[6], const IPADR &ip, const IPADR &mask, const IPADR &gateway, const IPADR &dns,
                       bool dhcp);
// Firmware and serial number go back as the description has them; name and comment are cut to
// 16 and 48 bytes of the wire code page.
QByteArray KelSetupFrame(const NET_DEVICE_INFO &info, uint8_t groupAdr, uint8_t mbAdr, const QString &name,
                         const QString &comment);
// The n-th echo request: data byte i is (i + n) modulo 256.
QByteArray KelEchoFrame(const uint8_t mac[6], uint64_t n);
bool KelEchoMatches(QByteArrayView answer, QByteArrayView request);

// Command waits: up to 200 steps of 10 ms in the calling thread.
constexpr int KelWaitSteps = 200;
constexpr int KelWaitStepMs = 10;
// A one-byte datagram "R"; a longer one is lost and the wait goes on.
bool KelWaitRestart(TUDP &socket);
// The 130-byte description of the controller with this MAC; anything else is dropped, so another
// controller's description (a late search answer, a stray peer) never passes for the write's answer.
bool KelWaitDescription(TUDP &socket, const uint8_t mac[6], NET_DEVICE_INFO &answer);
