/*
 * Runs the sensor polling loop on its own thread: Execute opens the link with OpenLink, then each
 * cycle reads every address marked in present with PollAddress and, when none answered, sweeps the
 * rest with Probe. Poll and probe share one Modbus master, so each sets the slave address and
 * reply time-out before reading. Results and texts reach the receiver only through Synchronize.
 * Over TCP, a link the master reports lost ends the inner loop and the outer loop reopens it.
 */
#include "comm/DorvanDThd.h"

#include "comm/SensorCalls.h"
#include "comm/Serlog.h"
#include "comm/Tcp.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DataRegisters = DORVAND_DATA::Count;

}   // namespace

// The base thread gets the receiver's SyncHub, or none when receiver is null.
ThreadDorvanD::ThreadDorvanD(TSensorCalls* receiver, uint16_t tcpPort, const QString& serverAddress, int replyTimeoutMs,
                             uint8_t knownAddress, int comPortNumber, const QString& comDevice)
    : TThread(receiver ? receiver->SyncHub() : nullptr),
      receiver(receiver),
      comPortNumber(comPortNumber),
      tcpPort(tcpPort),
      serverAddress(serverAddress.trimmed()),
      replyTimeout(replyTimeoutMs),
      knownAddress(knownAddress)
{
    // A TCP client exists only in TCP mode; serial mode keeps the number at 1 or more because
    // OpenLink passes comPortNumber - 1 to the port.
    if (!this->serverAddress.isEmpty() && tcpPort != 0)
        socket = std::make_unique<TTCPClient>();
    else if (this->comPortNumber < 1)
        this->comPortNumber = 1;
    port.SetDevice(comDevice.trimmed());
    // The master talks through the serial port only when there is no socket, so just one of its
    // two links is set.
    master = std::make_unique<COM_MODBUS>(0, replyTimeout, socket ? nullptr : &port, socket.get());
    // A stop must not sit out a reply time-out on a half frame.
    master->SetAbort([this] { return Terminated(); }, StopFd());
}

ThreadDorvanD::~ThreadDorvanD() { Stop(); }

void ThreadDorvanD::Status(const QString& text)
{
    Synchronize([&] { receiver->ShowSensorStatus(text); });
}

void ThreadDorvanD::Message(const QString& text)
{
    Synchronize([&] { receiver->ShowSensorMessage(text); });
}

void ThreadDorvanD::CloseLink()
{
    if (socket)
        socket->Close();
    port.Close();
}

bool ThreadDorvanD::OpenLink()
{
    // Closing first makes a reopen after a lost link start from a fresh connection.
    CloseLink();
    if (debug)
        Status(QStringLiteral("Откывание порта..."));
    for (;;) {
        if (Terminated())
            return false;
        bool open = false;
        if (socket) {
            if (debug)
                Status(QStringLiteral("Откывание TCP:") + serverAddress);
            if (socket->Connect(LocalNetInterface(), 0, serverAddress, tcpPort)) {
                // Up to 300 waits of 10 ms, about 3 s, with a stop check between them.
                for (int i = 0; i < 300 && !open; ++i) {
                    if (Terminated())
                        return false;
                    open = socket->WaitConnected(10);
                }
            }
        } else {
            port.SetPort(comPortNumber - 1);
            port.baudIndex = 7;   // 19200
            port.parity = 0;
            port.stopBits = 0;   // one stop bit
            open = port.Open();
            if (!open && debug) {
                const QString text = QStringLiteral("COM: Ошибка...");
                Status(text);
                if (master->Log())
                    master->Log()->Write(text);
            }
        }
        if (open)
            break;
        // Half a second between failed attempts; a false Pause gives up the open.
        if (!Pause(500))
            return false;
    }
    if (debug) {
        const QString text = QStringLiteral("Порт: OK...");
        Status(text);
        if (master->Log())
            master->Log()->Write(text);
    }
    // A fresh link restarts both counters; present is not cleared, so addresses found before stay
    // polled, and a non-zero known address is added.
    answersTotal = 0;
    failures = 0;
    if (knownAddress != 0)
        present.set(knownAddress);
    return true;
}

void ThreadDorvanD::Execute()
{
    while (!Terminated() && OpenLink()) {
        while (!Terminated()) {
            const auto cycleStart = Clock::now();
            answersThisCycle = 0;
            for (int address = 0; address <= MaxAddress && !Terminated(); ++address)
                if (present.test(size_t(address)))
                    PollAddress(address);
            if (answersThisCycle == 0 && !Terminated())
                Probe();
            const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - cycleStart);
            // The rest of the period, at least 1 ms: with a 1000 ms period, a 300 ms cycle pauses
            // 700 ms and a 1200 ms one pauses 1 ms.
            Pause(int(std::max<long long>(cyclePeriodMs - passed.count(), 1)));
            // Only a TCP link is reopened; a serial link stays open for the thread's whole run.
            if (socket && master->linkLost) {
                master->linkLost = false;
                break;   // reopen
            }
        }
    }
    CloseLink();
}

bool ThreadDorvanD::ReadRegisters(uint16_t start, int n, uint16_t* words, int attempts)
{
    if (attempts < 1 || attempts > 50)
        attempts = 5;
    // Retries over a lost TCP link only fail faster; the cycle's end reopens it.
    for (int i = 0; i < attempts && !Terminated() && !master->linkLost; ++i)
        if (master->ReadHoldingRegisters(start, n, words))
            return true;
    return false;
}

void ThreadDorvanD::PollAddress(int address)
{
    // Probe changes the shared master's slave address, so each poll sets it again.
    master->slaveAddress = uint8_t(address);
    master->replyTimeout = replyTimeout;
    const bool ok = ReadRegisters(0, DataRegisters, data.regs, tries);
    if (Terminated())
        return;   // an exchange cut short by the stop says nothing about the sensor
    if (ok) {
        // The cleared message and the answer share one hand-over.
        const uint8_t dataAddress = uint8_t(address);
        Synchronize([&] {
            receiver->ShowSensorMessage(QString());
            // answersTotal goes out before it is counted, so the first answer on a link reports 0.
            receiver->SensorData(dataAddress, data, answersTotal);
        });
        ++answersThisCycle;
        ++answersTotal;
        return;
    }
    // A lost link is silence, not a foreign device answering.
    if (master->resultCode != MB_NO_ANSWER && !master->linkLost)
        Message(QStringLiteral("Конфликт адреса: %1").arg(address));
    ++failures;
    if (debug)
        Message(QStringLiteral("Опрос А=%1 Err: %2").arg(address).arg(failures));
}

void ThreadDorvanD::Probe()
{
    uint16_t word = 0;
    // Address 0 is never probed; each untried address gets a single one-register read, so a full
    // sweep can take about 247 reply time-outs.
    for (int address = 1; address <= MaxAddress; ++address) {
        if (Terminated() || master->linkLost)
            return;
        if (present.test(size_t(address)))
            continue;
        master->slaveAddress = uint8_t(address);
        master->replyTimeout = replyTimeout;
        if (!ReadRegisters(0, 1, &word, 1))
            continue;
        const uint8_t found = uint8_t(address);
        Synchronize([&] { receiver->SensorAddressFound(found); });
        // The first answering address becomes the only one polled.
        present.reset();
        present.set(size_t(address));
        // A reopened link polls the found address, not the one the thread started with.
        knownAddress = found;
        return;
    }
}
