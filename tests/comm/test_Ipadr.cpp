/*
 * Tests the IPv4 address helpers: the lenient StrToIpAdr that always yields an address, the strict
 * ParseIpAdr that rejects anything but four in-range decimal parts, the text forms of addresses
 * and MAC addresses, and MibII's listing of the host's interface addresses and masks.
 */
#include "comm/Ipadr.h"
#include "comm/MibII.h"

#include <gtest/gtest.h>

namespace {

IPADR Adr(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return IPADR{{a, b, c, d}}; }

}   // namespace

TEST(Ipadr, LenientParseNeverFails)
{
    const struct {
        const char *text;
        IPADR expected;
    } rows[] = {
        {"192.168.1", Adr(192, 168, 1, 0)},
        {"10.0.0.300", Adr(10, 0, 0, 44)},
        {" 1.2.3.4.5", Adr(1, 2, 3, 4)},
        {"-1.x..7", Adr(255, 0, 0, 7)},
        {"", Adr(0, 0, 0, 0)},
    };
    for (const auto &row : rows)
        EXPECT_EQ(StrToIpAdr(QString::fromLatin1(row.text)), row.expected) << row.text;
}

TEST(Ipadr, StrictParse)
{
    for (const char *bad :
         {"192.168.1", "192.168.1.1.1", "1..2.3", "256.1.1.1", " 1.2.3.4", "", "1.2.3.4x", "+1.2.3.4"}) {
        // The address starts non-zero so the check below proves that a failed parse resets it to
        // zeros.
        IPADR adr = Adr(9, 9, 9, 9);
        EXPECT_FALSE(ParseIpAdr(QString::fromLatin1(bad), adr)) << bad;
        EXPECT_EQ(adr, IPADR()) << bad;
    }
    IPADR adr;
    // Leading zeros are read as decimal: "010" gives 10.
    ASSERT_TRUE(ParseIpAdr(QStringLiteral("010.000.001.001"), adr));
    EXPECT_EQ(adr, Adr(10, 0, 1, 1));
    ASSERT_TRUE(ParseIpAdr(QStringLiteral("255.255.255.255"), adr));
    EXPECT_EQ(adr, Adr(255, 255, 255, 255));
}

TEST(Ipadr, Texts)
{
    EXPECT_EQ(IpAdrToStr(Adr(192, 168, 1, 100)), QStringLiteral("192.168.1.100"));
    EXPECT_EQ(IpAdrToStr(IPADR()), QStringLiteral("0.0.0.0"));
    const uint8_t mac[6] = {0, 26, 43, 60, 77, 94};
    const uint8_t other[6] = {0, 26, 43, 60, 77, 95};
    // Each MAC byte becomes two uppercase hex digits joined by dashes, so 26 becomes 1A.
    EXPECT_EQ(MacToStr(mac), QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_TRUE(IsSameMac(mac, mac));
    EXPECT_FALSE(IsSameMac(mac, other));
}

TEST(MibII, ListsLoopbackWithMaskInStableOrder)
{
    MibII mib;
    ASSERT_TRUE(mib.Init());
    IPADR addresses[20], masks[20];
    // n and m go in as the array capacity and come back as the number of rows filled.
    int n = 20, m = 20;
    ASSERT_TRUE(mib.GetIPAddressTable(addresses, n));
    ASSERT_TRUE(mib.GetIPMaskTable(masks, m));
    ASSERT_EQ(n, m);
    bool loopback = false;
    for (int i = 0; i < n; ++i)
        if (addresses[i] == Adr(127, 0, 0, 1)) {
            loopback = true;
            EXPECT_EQ(masks[i], Adr(255, 0, 0, 0));
        }
    EXPECT_TRUE(loopback);

    // A second listing gives the same rows; a small capacity takes the first ones.
    MibII again;
    ASSERT_TRUE(again.Init());
    IPADR second[20];
    int k = 20;
    again.GetIPAddressTable(second, k);
    ASSERT_EQ(k, n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(second[i], addresses[i]);
    // With a capacity of 1, only the first row of the same order is returned.
    int one = 1;
    again.GetIPAddressTable(second, one);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(second[0], addresses[0]);
}
