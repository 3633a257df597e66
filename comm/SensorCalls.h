#pragma once

#include "comm/Dorvand.h"
#include "comm/Sync.h"

#include <QString>

#include <cstdint>

// The receiver of the ambient sensor thread's synchronous calls: the main window. Each call runs in
// the GUI thread while the sensor thread waits, and is skipped once the receiver is gone.
class TSensorCalls : public TSyncReceiver {
public:
    // Link state (open phase; only while the sensor trace switch is on).
    virtual void ShowSensorStatus(const QString& text) = 0;
    // Diagnostic text after every poll of an address; empty after an answer.
    virtual void ShowSensorMessage(const QString& text) = 0;
    // One answer: the 13 data words, with the answers counted since the link opened.
    virtual void SensorData(uint8_t address, const DORVAND_DATA& data, int answersTotal) = 0;
    // A probe found the sensor at this address; the receiver stores it as "DorvanAdr".
    virtual void SensorAddressFound(uint8_t address) = 0;

protected:
    TSensorCalls() = default;
    ~TSensorCalls() = default;
};
