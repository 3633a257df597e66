/*
 * Converts IPv4 addresses between IPADR and dotted text, one way lenient and one strict, and
 * formats and compares MAC addresses.
 */
#include "comm/Ipadr.h"

#include <QStringList>
#include <cstdlib>
#include <cstring>

IPADR StrToIpAdr(const QString &text)
{
    IPADR adr;
    const QByteArray bytes = text.toLatin1();
    const char *p = bytes.constData();
    for (int i = 0; i < 4 && p; ++i) {
        adr.b[i] = uint8_t(std::atol(p));
        p = std::strchr(p, '.');
        if (p)
            ++p;
    }
    return adr;
}

bool ParseIpAdr(const QString &text, IPADR &adr)
{
    // On any failure adr is left all zero.
    adr = IPADR();
    const QString s = text.left(63);
    const QStringList parts = s.split(QLatin1Char('.'));
    if (s.isEmpty() || parts.size() != 4)
        return false;
    IPADR parsed;
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        if (part.isEmpty())
            return false;
        int value = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
            // Checking after each digit rejects long numbers early; leading zeros pass, so "010"
            // reads as 10.
            if (value > 255)
                return false;
        }
        parsed.b[i] = uint8_t(value);
    }
    adr = parsed;
    return true;
}

QString IpAdrToStr(const IPADR &adr)
{
    return QStringLiteral("%1.%2.%3.%4").arg(adr.b[0]).arg(adr.b[1]).arg(adr.b[2]).arg(adr.b[3]);
}

QString MacToStr(const uint8_t mac[6])
{
    QStringList parts;
    for (int i = 0; i < 6; ++i)
        parts << QStringLiteral("%1").arg(mac[i], 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char('-'));
}

bool IsSameMac(const uint8_t a[6], const uint8_t b[6]) { return std::memcmp(a, b, 6) == 0; }
