// Ambient sensor simulator: answers Modbus RTU function 3 on a pty, a serial device or a TCP port.

#include "tools/dorvansim/SensorSlave.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Printed for --help to standard output, and to standard error after a bad or unknown option or a
// wrong choice of transport.
const char Usage[] = "usage: dorvansim (--pty [--link PATH] | --device PATH | --tcp ADDRESS:PORT) [options]\n"
                     "\n"
                     "Simulates the ambient sensor: Modbus RTU function 3, 13 holding registers from 0.\n"
                     "  --pty              create a pty and serve its master side; prints \"PTY <slave path>\"\n"
                     "  --link PATH        with --pty: also make PATH a symbolic link to the slave\n"
                     "  --device PATH      serve an existing serial device (e.g. one end of a socat pair)\n"
                     "  --tcp ADDR:PORT    serve RTU frames over TCP, as a serial-to-TCP server does\n"
                     "  --address N        slave address, 1..247 (default 1)\n"
                     "  --temperature C    register 3 in 1/16 degC (default 21.5)\n"
                     "  --pressure HPA     register 4 in 0.1 hPa (default 1013.3)\n"
                     "  --humidity PCT     register 6 in 100/16384 % (default 45)\n"
                     "  --word REG=VALUE   set a raw register, e.g. --word 3=0xA000 for a temperature fault\n"
                     "Prints \"READY\" once it serves. Commands on standard input, one a line:\n"
                     "  temperature C | pressure HPA | humidity PCT | word REG VALUE | address N\n"
                     "  silent on|off      stop or resume answering\n"
                     "  drop               close the current TCP connection\n"
                     "  quit\n";

// Set only by the handler. The main loop tests it before each poll, which waits at most 50 ms, so
// a signal ends the loop within one pass.
volatile sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

// Base 0 accepts decimal, 0x and leading-0 forms. The index must lie in 0 to 12. The value keeps
// only its low 16 bits, so 0x1A000 is stored as 0xA000.
bool SetRegister(SensorSlave &slave, const char *reg, const char *value)
{
    const long index = std::strtol(reg, nullptr, 0);
    if (index < 0 || index >= SensorSlave::RegisterCount)
        return false;
    slave.regs[index] = uint16_t(std::strtoul(value, nullptr, 0));
    return true;
}

// One command line from standard input; false asks to quit.
bool Command(SensorSlave &slave, const std::string &line, int &client)
{
    // The field widths keep each word inside its buffer, and n counts the fields read, so each
    // command checks that its values are present before using them.
    char name[32] = {}, a[64] = {}, b[64] = {};
    const int n = std::sscanf(line.c_str(), "%31s %63s %63s", name, a, b);
    // A blank line is ignored without any reply.
    if (n < 1)
        return true;
    const std::string cmd = name;
    bool ok = true;
    if (cmd == "quit")
        return false;
    // drop replies OK even when no TCP client is connected.
    if (cmd == "drop") {
        if (client >= 0) {
            ::close(client);
            client = -1;
        }
    } else if (cmd == "temperature" && n >= 2) {
        slave.SetTemperature(std::atof(a));
    } else if (cmd == "pressure" && n >= 2) {
        slave.SetPressure(std::atof(a));
    } else if (cmd == "humidity" && n >= 2) {
        slave.SetHumidity(std::atof(a));
    } else if (cmd == "word" && n >= 3) {
        ok = SetRegister(slave, a, b);
    } else if (cmd == "address" && n >= 2) {
        slave.address = uint8_t(std::atoi(a));
    } else if (cmd == "silent" && n >= 2) {
        slave.silent = std::strcmp(a, "on") == 0;
    } else {
        ok = false;
    }
    // Every command except quit and a blank line gets a reply that echoes the line. The flush lets
    // a driving process read the reply at once.
    std::printf(ok ? "OK\n" : "ERROR %s\n", line.c_str());
    std::fflush(stdout);
    return true;
}

// Raw mode turns off echo, line editing and byte translation, so Modbus bytes pass through
// unchanged. A descriptor whose attributes cannot be read is left as it is.
void MakeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
}

int Listen(const std::string &where)
{
    const size_t colon = where.rfind(':');
    if (colon == std::string::npos)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(std::atoi(where.c_str() + colon + 1)));
    if (inet_pton(AF_INET, where.substr(0, colon).c_str(), &addr.sin_addr) != 1)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // SO_REUSEADDR lets a restarted simulator bind the same port while older connections still
    // linger.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

}   // namespace

int main(int argc, char **argv)
{
    SensorSlave slave;
    std::string ptyLink, device, tcp;
    bool usePty = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // value looks ahead at the next argument; take consumes it only for options that need one,
        // and exits with status 2 when it is missing.
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto take = [&]() {
            if (!value) {
                std::fprintf(stderr, "dorvansim: %s needs a value\n%s", arg.c_str(), Usage);
                std::exit(2);
            }
            ++i;
            return value;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (arg == "--pty") {
            usePty = true;
        } else if (arg == "--link") {
            ptyLink = take();
        } else if (arg == "--device") {
            device = take();
        } else if (arg == "--tcp") {
            tcp = take();
        } else if (arg == "--address") {
            slave.address = uint8_t(std::atoi(take()));
        } else if (arg == "--temperature") {
            slave.SetTemperature(std::atof(take()));
        } else if (arg == "--pressure") {
            slave.SetPressure(std::atof(take()));
        } else if (arg == "--humidity") {
            slave.SetHumidity(std::atof(take()));
        } else if (arg == "--word") {
            const std::string w = take();
            const size_t eq = w.find('=');
            if (eq == std::string::npos || !SetRegister(slave, w.substr(0, eq).c_str(), w.c_str() + eq + 1)) {
                std::fprintf(stderr, "dorvansim: bad --word %s\n", w.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "dorvansim: unknown option %s\n%s", arg.c_str(), Usage);
            return 2;
        }
    }
    // Exactly one of --pty, --device and --tcp must be given.
    if (int(usePty) + int(!device.empty()) + int(!tcp.empty()) != 1) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // With SIGPIPE ignored, writing to a closed TCP client returns an error, which the write below
    // handles, instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    int line = -1;       // serial side: pty master or device
    int listener = -1;   // TCP side
    int client = -1;
    int keepSlave = -1;   // holds the pty open while no client has it
    if (usePty) {
        char name[256] = {};
        if (openpty(&line, &keepSlave, name, nullptr, nullptr) != 0) {
            std::perror("dorvansim: openpty");
            return 1;
        }
        // The slave end is set raw, so the line discipline passes the client's bytes to the master
        // unchanged.
        MakeRaw(keepSlave);
        if (!ptyLink.empty()) {
            ::unlink(ptyLink.c_str());
            if (::symlink(name, ptyLink.c_str()) != 0) {
                std::perror("dorvansim: link");
                return 1;
            }
        }
        std::printf("PTY %s\n", name);
    } else if (!device.empty()) {
        line = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (line < 0) {
            std::perror("dorvansim: device");
            return 1;
        }
        MakeRaw(line);
    } else {
        listener = Listen(tcp);
        if (listener < 0) {
            std::fprintf(stderr, "dorvansim: cannot listen on %s: %s\n", tcp.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // Printed only after the transport is open, so a driver that waits for READY can connect at
    // once.
    std::printf("READY\n");
    std::fflush(stdout);

    std::string input;
    bool stdinOpen = true;
    while (!stopRequested) {
        pollfd fds[3];
        int count = 0;
        // The serial side is served when it exists; otherwise the current TCP client is, or
        // nothing until one connects.
        const int link = line >= 0 ? line : client;
        if (stdinOpen)
            fds[count++] = {0, POLLIN, 0};
        if (link >= 0)
            fds[count++] = {link, POLLIN, 0};
        if (listener >= 0)
            fds[count++] = {listener, POLLIN, 0};
        // A quiet spell ends a half frame, as the RTU inter-frame gap does.
        const int r = ::poll(fds, nfds_t(count), 50);
        if (r < 0 && errno != EINTR)
            break;
        // No event on any descriptor for 50 ms: the buffered half frame is dropped.
        if (r == 0)
            slave.Reset();
        // The r > 0 guard skips the scan after an interrupted poll, whose revents are not filled
        // in.
        for (int i = 0; i < count && r > 0; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (fds[i].fd == 0) {
                char buf[256];
                const ssize_t got = ::read(0, buf, sizeof buf);
                // End of input stops polling stdin but leaves the simulator serving; only quit or
                // a signal ends the loop.
                if (got <= 0) {
                    stdinOpen = false;
                    continue;
                }
                input.append(buf, size_t(got));
                // Runs each complete line and keeps any partial line for the next read.
                for (size_t nl; (nl = input.find('\n')) != std::string::npos; input.erase(0, nl + 1))
                    if (!Command(slave, input.substr(0, nl), client))
                        stopRequested = 1;
            } else if (fds[i].fd == listener) {
                const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (accepted >= 0) {
                    if (client >= 0)
                        ::close(client);   // a serial server serves one link at a time
                    client = accepted;
                    // Bytes buffered from the previous connection are dropped, so they cannot join
                    // the new client's first frame.
                    slave.Reset();
                }
            } else {
                uint8_t buf[512];
                const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
                if (got <= 0) {
                    // A lost TCP client is closed and cleared. The serial descriptor stays open,
                    // and the short sleep keeps a repeated hangup from spinning the loop.
                    if (fds[i].fd == client) {
                        ::close(client);
                        client = -1;
                    } else {
                        ::usleep(10000);   // no reader on the line yet
                    }
                    continue;
                }
                const std::vector<uint8_t> answer = slave.Feed(buf, int(got));
                // A failed write drops only a TCP client; a write error on the serial side is
                // ignored.
                if (!answer.empty() && ::write(fds[i].fd, answer.data(), answer.size()) < 0 && fds[i].fd == client) {
                    ::close(client);
                    client = -1;
                }
            }
        }
    }
    // Removes the link created at start, so a later run finds no stale link.
    if (!ptyLink.empty())
        ::unlink(ptyLink.c_str());
    for (int fd : {line, listener, client, keepSlave})
        if (fd >= 0)
            ::close(fd);
    return 0;
}
