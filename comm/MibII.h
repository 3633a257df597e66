#pragma once
// The computer's own IPv4 addresses and their masks, for picking the local interface.

#include "comm/Ipadr.h"

#include <QList>

class MibII {
public:
    // Takes one snapshot of the interface table, so that addresses and masks always pair by row.
    bool Init();

    // Fill up to count entries (count in: capacity, out: entries stored), in the same row order.
    bool GetIPAddressTable(IPADR *addresses, int &count) const;
    bool GetIPMaskTable(IPADR *masks, int &count) const;

private:
    struct Row {
        unsigned interfaceIndex;
        IPADR address;
        IPADR mask;
    };
    bool Column(IPADR Row::*field, IPADR *out, int &count) const;
    QList<Row> rows;
};
