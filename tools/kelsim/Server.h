#pragma once
// Modbus TCP server of one simulated controller, on its own address and thread. Written apart from
// the workstation's client framing on purpose: a shared mistake would hide in both.

#include "tools/kelsim/Controller.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class Server {
public:
    Server(const std::string& address, uint16_t port, Controller& controller, bool log);
    ~Server();
    bool Listening() const { return m_listen >= 0; }
    const std::string& Address() const { return m_address; }
    void Run();   // serves until Quit
    void Quit() { m_quit = true; }

private:
    struct Client {
        int fd;
        std::vector<uint8_t> in;
    };
    // false: close this client
    bool Serve(Client& c);
    bool Answer(Client& c, const uint8_t* frame, int length);

    std::string m_address;
    Controller& m_controller;
    bool m_log;
    int m_listen = -1;
    std::vector<Client> m_clients;
    std::atomic<bool> m_quit{false};
};
