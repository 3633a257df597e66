#pragma once
// The ambient sensor thread: reads the sensor once a second over Modbus RTU on a serial port or
// through a serial-to-TCP server, and probes for it when no known address answers.

#include "comm/Dorvand.h"
#include "comm/Modbus.h"
#include "comm/Serial.h"
#include "comm/Thread.h"

#include <QString>

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>

class SERIAL_LOG;
class TSensorCalls;
class TTCPClient;

class ThreadDorvanD : public TThread {
public:
    static constexpr int MaxAddress = 247;

    // TCP mode when the trimmed server address is not empty and the TCP port is not 0; otherwise
    // the serial port "ComPort" number (below 1 counts as 1), or comDevice when it names one.
    ThreadDorvanD(TSensorCalls* receiver, uint16_t tcpPort, const QString& serverAddress, int replyTimeoutMs,
                  uint8_t knownAddress, int comPortNumber, const QString& comDevice = QString());
    ~ThreadDorvanD() override;

    // Set before Resume. The log belongs to the owner and must outlive the thread.
    void SetLog(SERIAL_LOG* log) { master->SetLog(log); }
    void SetTries(int n) { tries = n; }
    // The poll period; tests shorten it.
    void SetCyclePeriod(int ms) { cyclePeriodMs = ms; }

    // The sensor trace switch ("DorvanDebug"); the GUI may flip it while the thread runs.
    void SetDebug(bool on) { debug.store(on); }

protected:
    void Execute() override;

private:
    bool OpenLink();
    void CloseLink();
    void PollAddress(int address);
    void Probe();
    bool ReadRegisters(uint16_t start, int n, uint16_t* words, int attempts);
    void Status(const QString& text);
    void Message(const QString& text);

    TSensorCalls* receiver;
    COM port;
    int comPortNumber;
    std::unique_ptr<TTCPClient> socket;
    uint16_t tcpPort;
    QString serverAddress;
    std::unique_ptr<COM_MODBUS> master;
    int replyTimeout;
    int tries = 5;
    int cyclePeriodMs = 1000;
    uint8_t knownAddress;
    std::bitset<256> present;
    int answersThisCycle = 0;
    int answersTotal = 0;
    int failures = 0;
    DORVAND_DATA data;
    std::atomic<bool> debug{false};
};
