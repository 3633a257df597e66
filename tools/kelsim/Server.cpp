/*
 * Serves Modbus TCP for one Controller on a single thread. Run polls the listening socket and
 * every client, Serve buffers each client's bytes and cuts frames by the header's length field,
 * and Answer replies to functions 3, 4, 6 and 16. Before answering, TakeFault decides whether the
 * reply is dropped, the link closed, the reply delayed, turned into an exception or sent with a
 * wrong transaction id. A false return from Serve or Answer closes that client.
 */
#include "tools/kelsim/Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace {
// Big-endian: high byte first.
uint16_t Be(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

void PutBe(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
}   // namespace

Server::Server(const std::string& address, uint16_t port, Controller& controller, bool log)
    : m_address(address), m_controller(controller), m_log(log)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 16) != 0) {
        ::close(m_listen);
        m_listen = -1;
    }
}

Server::~Server()
{
    for (auto& c : m_clients)
        ::close(c.fd);
    if (m_listen >= 0)
        ::close(m_listen);
}

void Server::Run()
{
    while (!m_quit) {
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
        for (auto& c : m_clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        // Clients are walked from the back so that erasing one does not shift those not yet
        // served; entry i belongs to client i-1.
        for (size_t i = fds.size() - 1; i >= 1; --i) {
            if (!fds[i].revents)
                continue;
            Client& c = m_clients[i - 1];
            if (!Serve(c)) {
                ::close(c.fd);
                m_clients.erase(m_clients.begin() + long(i - 1));
            }
        }
        // Accepted after serving, so a new client is absent from this round's fds.
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                m_clients.push_back({fd, {}});
        }
    }
}

bool Server::Serve(Client& c)
{
    uint8_t buf[4096];
    const ssize_t got = ::recv(c.fd, buf, sizeof buf, 0);
    if (got <= 0)
        return false;
    c.in.insert(c.in.end(), buf, buf + got);
    while (c.in.size() >= 6) {
        // Bytes 4..5 count the unit id and PDU, so a frame is 6 + length bytes; a read request
        // with length 6 takes 12.
        const int length = Be(&c.in[4]);
        if (length < 2 || length > 254)
            return false;   // not Modbus TCP: drop the link
        if (int(c.in.size()) < 6 + length)
            break;
        // Complete frames are answered in order; a partial one waits in c.in for the next recv.
        const std::vector<uint8_t> frame(c.in.begin(), c.in.begin() + 6 + length);
        c.in.erase(c.in.begin(), c.in.begin() + 6 + length);
        if (!Answer(c, frame.data(), int(frame.size())))
            return false;
    }
    return true;
}

bool Server::Answer(Client& c, const uint8_t* frame, int length)
{
    const uint8_t function = frame[7];
    // Start is -1 for frames too short to hold it, which never matches a fault tied to a register.
    const int start = length >= 10 ? Be(frame + 8) : -1;
    const int count = length >= 12 ? Be(frame + 10) : 0;
    if (m_log) {
        std::printf("%s fn=%d start=%d count=%d\n", m_address.c_str(), function, start, count);
        std::fflush(stdout);
    }
    const Fault fault = m_controller.TakeFault(start);
    if (fault.kind == Fault::Silent)
        return true;
    if (fault.kind == Fault::Close)
        return false;
    // The sleep blocks this whole loop, so every client of this server waits.
    if (fault.kind == Fault::Late)
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.lateMs));

    std::vector<uint8_t> pdu{function};
    std::vector<uint16_t> words;
    bool ok = length >= 12;
    if (ok && (function == 3 || function == 4)) {
        ok = count >= 1 && count <= 125 &&
             (function == 3 ? m_controller.ReadHolding(start, count, words)
                            : m_controller.ReadInput(start, count, words));
        // Two bytes per register; a failed read replaces this PDU below.
        pdu.push_back(uint8_t(2 * count));
        for (uint16_t w : words)
            PutBe(pdu, w);
    } else if (ok && function == 6) {
        // For function 6 bytes 10..11 hold the value, and the reply echoes address and value.
        ok = m_controller.WriteHolding(start, {uint16_t(count)});
        pdu.insert(pdu.end(), frame + 8, frame + 12);
    } else if (ok && function == 16) {
        // Two registers, for example, need byte count 4 and a frame of 13 + 4 = 17 bytes.
        ok = length >= 13 && count >= 1 && count <= 123 && frame[12] == 2 * count && length == 13 + 2 * count;
        for (int i = 0; ok && i < count; ++i)
            words.push_back(Be(frame + 13 + 2 * i));
        ok = ok && m_controller.WriteHolding(start, words);
        pdu.insert(pdu.end(), frame + 8, frame + 12);
    } else {
        ok = false;
    }
    // An invalid request gets exception code 2; a valid one under an Exception fault gets 4.
    if (!ok || fault.kind == Fault::Exception)
        pdu = {uint8_t(function | 0x80), uint8_t(ok ? 4 : 2)};

    // Transaction and unit ids are kept, protocol is 0, and the length counts the PDU plus the
    // unit id.
    std::vector<uint8_t> reply{frame[0], frame[1], 0, 0};
    PutBe(reply, uint16_t(pdu.size() + 1));
    reply.push_back(frame[6]);
    reply.insert(reply.end(), pdu.begin(), pdu.end());
    if (fault.kind == Fault::WrongTid) {
        // Swapping turns 0x0102 into 0x0201; equal bytes such as 0x0505 would not change, so the
        // second is inverted to give 0x05FA.
        std::swap(reply[0], reply[1]);
        if (reply[0] == reply[1])
            reply[1] ^= 0xFF;
    }
    // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE; a short send
    // also closes the client.
    return ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL) == ssize_t(reply.size());
}
