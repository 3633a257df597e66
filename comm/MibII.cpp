/*
 * Takes one listing of the IPv4 interfaces and stores it as rows of index, address and mask,
 * sorted the same way every time. The two Get calls then return matching columns of that one
 * snapshot. Calling Init again replaces the rows.
 */
#include "comm/MibII.h"

#include <algorithm>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

IPADR FromSockaddr(const sockaddr *sa)
{
    IPADR adr;
    if (sa && sa->sa_family == AF_INET)
        std::memcpy(adr.b, &reinterpret_cast<const sockaddr_in *>(sa)->sin_addr, 4);
    return adr;
}

}   // namespace

bool MibII::Init()
{
    rows.clear();
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    // Entries with no address or of another family, such as IPv6, are skipped. An interface with
    // several IPv4 addresses gives one row for each.
    for (ifaddrs *i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        rows.append({if_nametoindex(i->ifa_name), FromSockaddr(i->ifa_addr), FromSockaddr(i->ifa_netmask)});
    }
    freeifaddrs(list);
    // Interface index, then address: the same order on every listing, whatever the kernel hands out.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.interfaceIndex != b.interfaceIndex)
            return a.interfaceIndex < b.interfaceIndex;
        return std::memcmp(a.address.b, b.address.b, 4) < 0;
    });
    return true;
}

bool MibII::Column(IPADR Row::*field, IPADR *out, int &count) const
{
    // At most count rows are copied, and a negative capacity counts as zero; with 3 rows and count
    // 2, two are stored and count stays 2.
    const int n = std::clamp(int(rows.size()), 0, std::max(count, 0));
    for (int i = 0; i < n; ++i)
        out[i] = rows[i].*field;
    count = n;
    return true;
}

bool MibII::GetIPAddressTable(IPADR *addresses, int &count) const { return Column(&Row::address, addresses, count); }

bool MibII::GetIPMaskTable(IPADR *masks, int &count) const { return Column(&Row::mask, masks, count); }
