// Stand-controller simulator: Modbus TCP on port 502 of one or more loopback addresses, each
// address a separate controller with the controller's register map and a scripted test run.
#include "tools/kelservice/KelResponder.h"
#include "tools/kelsim/Controller.h"
#include "tools/kelsim/Server.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Help text, printed on stdout for --help and on stderr after any argument error.
const char* const Usage = R"(Usage: kelsim [options]
Simulates stand controllers: Modbus TCP, unit 1, holding registers 0-6 (start, stop/acknowledge,
test parameters), input registers 0-15 (firmware, state, faults, pressure, temperature, start
pressure, start time, elapsed seconds, stored point count and interval) and the stored curve points
(pressure at 16+2n, temperature at 1216+2n, 600 points).

A test runs state 2 (stabilisation) and 3 (testing), storing a point every interval, then ends in
state 4 (faulty) or 5 (sound). Writing registers 2-6 and then 1 to register 0 starts it; writing 1
to register 1 stops it during states 2 and 3 (to state 4, or 1 with --stop-to-idle) and
acknowledges a finished test (to state 1).

Options:
  --addr A            serve controller on address A (repeatable; default 127.0.0.2)
  --count N           serve N consecutive addresses starting at each --addr
  --port P            TCP port (default 502)
  --speed F           simulated seconds per real second (default 1)
  --interval S|auto   seconds between stored points, input register 15 (default 1); auto: the
                      fewest whole seconds that fit the whole test into the 600 points
  --stab-seconds S    length of state 2 (default: holding register 5)
  --test-seconds S    length of state 3 (default: holding register 2, minutes)
  --result sound|faulty   end state of a test (default sound)
  --stop-to-idle      stopping a running test goes to state 1
  --params T,P,D,S,C  holding registers 2-6 (default 30,22,50,20,1)
  --firmware V        input register 0, e.g. 0x0203 (default)
  --temperature T     temperature in 0.01 degrees C, may be negative (default 2150)
  --fault-bits B      input register 2 (default 0)
  --start             start a test at once
  --fault FAULT       fault on requests: KIND[,count=N][,reg=R][,after=N][,ms=M]
                      KIND: none, silent (no answer), wrong-tid (identifier bytes swapped),
                      close (drop the link), exception (exception reply), late (answer after M ms,
                      default 2000); reg=R only requests starting at register R; after=N lets N
                      matching requests pass first; count=N faults N of them (default all)
  --service           answer the controllers' UDP service protocol on port 1030 of each address too
                      (search, also by broadcast, network and settings writes,
                      restart, echo); controller k has the MAC 00-1A-2B-3C-4D-k
  --log               print every request (address, function, start, count) on stdout
  --help              this text

Commands on standard input, each optionally followed by an address (default: every controller):
  start | stop | fault FAULT | quit
"ready" is printed once every address listens.
)";

// Fills out with the first five comma-separated items, each converted by std::stoi and cut to 16
// bits, and ignores anything after the fifth. It returns false when fewer than five items exist,
// and earlier slots may already be overwritten by then. A non-numeric item makes std::stoi throw,
// which main's catch turns into the usage message. Example: "30,22" fills out[0] and out[1], then
// the third getline fails and the call returns false.
bool ParseParams(const char* text, uint16_t out[5])
{
    std::stringstream in(text);
    std::string item;
    for (int i = 0; i < 5; ++i) {
        if (!std::getline(in, item, ','))
            return false;
        // The cast wraps out-of-range numbers, so -1 is stored as 65535 and 65536 as 0.
        out[i] = uint16_t(std::stoi(item));
    }
    return true;
}

std::string NextAddress(const std::string& address, int k)
{
    in_addr a{};
    inet_pton(AF_INET, address.c_str(), &a);
    // The value is converted to host order before adding and back to network order after, because
    // adding to the network-order word would change the wrong octet.
    a.s_addr = htonl(ntohl(a.s_addr) + uint32_t(k));
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

}   // namespace

// Parses the options and builds one Controller and one Server for each address, and a UDP
// responder too with --service. It runs every server on its own thread, then reads commands from
// standard input until quit or end of input. Exit codes: 2 for bad arguments, 1 when an address
// cannot be bound, 0 otherwise.
int main(int argc, char** argv)
{
    RunOptions run;
    std::vector<std::string> bases;
    int count = 1;
    uint16_t port = 502;
    bool startNow = false, log = false, service = false;
    uint16_t params[5] = {30, 22, 50, 20, 1};
    Fault fault;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // Consumes the next argv entry as this option's value. It advances i, so the loop does
            // not read that value again as an option, and it throws when the option is the last
            // argument.
            auto value = [&]() -> const char* {
                if (i + 1 >= argc)
                    throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            if (a == "--help") {
                std::fputs(Usage, stdout);
                return 0;
            } else if (a == "--addr")
                bases.push_back(value());
            else if (a == "--count")
                count = std::stoi(value());
            else if (a == "--port")
                port = uint16_t(std::stoi(value()));
            else if (a == "--speed")
                run.speed = std::stod(value());
            else if (a == "--interval") {
                const std::string v = value();
                // "auto" is passed on as interval 0; any other text must parse as an integer, or
                // std::stoi throws.
                run.interval = v == "auto" ? 0 : std::stoi(v);
            } else if (a == "--stab-seconds")
                run.stabSeconds = std::stoi(value());
            else if (a == "--test-seconds")
                run.testSeconds = std::stoi(value());
            else if (a == "--result") {
                const std::string r = value();
                if (r != "sound" && r != "faulty")
                    throw std::invalid_argument("--result is sound or faulty");
                // The stored value is the end state of the test: 4 for faulty, 5 for sound.
                run.result = r == "faulty" ? 4 : 5;
            } else if (a == "--stop-to-idle")
                run.stopToIdle = true;
            else if (a == "--params") {
                if (!ParseParams(value(), params))
                    throw std::invalid_argument("--params needs five numbers");
            } else if (a == "--firmware")
                run.firmware = uint16_t(std::stoi(value(), nullptr, 0));
            else if (a == "--temperature")
                run.temperature = std::stoi(value());
            else if (a == "--fault-bits")
                run.faultBits = uint16_t(std::stoi(value(), nullptr, 0));
            else if (a == "--start")
                startNow = true;
            else if (a == "--fault") {
                // Each later --fault replaces the earlier one, because fault is one shared value.
                if (!ParseFault(value(), fault))
                    throw std::invalid_argument("bad --fault");
            } else if (a == "--log")
                log = true;
            else if (a == "--service")
                service = true;
            else
                throw std::invalid_argument("unknown option " + a);
        }
    } catch (const std::exception& e) {
        // Every parse failure ends here, including std::stoi's invalid_argument and out_of_range:
        // the message, then the usage text, then exit code 2.
        std::fprintf(stderr, "kelsim: %s\n%s", e.what(), Usage);
        return 2;
    }
    if (bases.empty())
        bases.push_back("127.0.0.2");

    // controllers[i] and servers[i] belong together, and the command loop below depends on that.
    // Each Server gets a reference to its Controller. That reference stays valid while the vector
    // grows, because only the unique_ptr moves and the Controller it owns does not.
    std::vector<std::unique_ptr<Controller>> controllers;
    std::vector<std::unique_ptr<Server>> servers;
    for (const auto& base : bases)
        for (int k = 0; k < count; ++k) {
            controllers.push_back(std::make_unique<Controller>(run));
            // Every controller starts with the same holding-register parameters and the same
            // request fault.
            controllers.back()->SetParams(params);
            controllers.back()->SetFault(fault);
            servers.push_back(std::make_unique<Server>(NextAddress(base, k), port, *controllers.back(), log));
            // errno is read right after the failed listen, before any other library call can
            // change it.
            if (!servers.back()->Listening()) {
                std::fprintf(stderr, "kelsim: cannot listen on %s:%d: %s\n", servers.back()->Address().c_str(), port,
                             std::strerror(errno));
                return 1;
            }
            // With --start, a test starts only once its server is listening.
            if (startNow)
                controllers.back()->Start();
        }
    std::vector<std::unique_ptr<KelResponder>> responders;
    // Responders are built only after every server listens, one for each server, on the same
    // address text. Each gets k + 1 cut to 8 bits, so numbering starts at 1 in server order.
    for (size_t k = 0; service && k < servers.size(); ++k) {
        const QString address = QString::fromStdString(servers[k]->Address());
        responders.push_back(std::make_unique<KelResponder>(address, uint8_t(k + 1), true));
        if (!responders.back()->Listening()) {
            std::fprintf(stderr, "kelsim: cannot listen on %s:1030 (UDP): %s\n", qPrintable(address),
                         std::strerror(errno));
            return 1;
        }
    }
    // Each thread captures a reference to its element of servers. No server is added after this
    // point, so those references stay valid until the joins.
    std::vector<std::thread> threads;
    for (auto& s : servers)
        threads.emplace_back([&s] { s->Run(); });
    // "ready" comes only after every TCP listener, and every UDP responder with --service, is
    // bound. The flush sends it at once to a script reading through a pipe.
    std::printf("ready\n");
    std::fflush(stdout);

    std::string line;
    bool quit = false;
    while (!quit && std::getline(std::cin, line)) {
        std::stringstream in(line);
        std::string command, arg, address;
        in >> command;
        if (command == "fault")
            in >> arg;
        in >> address;
        // quit leaves before any controller is touched and makes the code below skip the blocking
        // join.
        if (command == "quit") {
            quit = true;
            break;
        }
        Fault f;
        // A fault text that does not parse is reported on stderr, gets no "ok" reply, and changes
        // no controller.
        if (command == "fault" && !ParseFault(arg, f)) {
            std::fprintf(stderr, "kelsim: bad fault %s\n", arg.c_str());
            continue;
        }
        for (size_t i = 0; i < servers.size(); ++i) {
            // An empty address selects every controller; otherwise the text must equal the
            // server's address string exactly. Any other command word, or an address that matches
            // no server, changes nothing but still gets the "ok" reply.
            if (!address.empty() && servers[i]->Address() != address)
                continue;
            if (command == "start")
                controllers[i]->Start();
            else if (command == "stop")
                controllers[i]->Stop();
            else if (command == "fault")
                controllers[i]->SetFault(f);
        }
        std::printf("ok %s\n", command.c_str());
        std::fflush(stdout);
    }
    if (!quit)   // stdin closed (run in the background): serve until killed
        for (auto& t : threads)
            t.join();
    // Each server is told to quit and then joined. The joinable check skips threads already joined
    // on the end-of-input path.
    for (auto& s : servers)
        s->Quit();
    for (auto& t : threads)
        if (t.joinable())
            t.join();
    return 0;
}
