#pragma once
// A pty pair for serial tests: the code under test opens the slave path, the test plays the
// device on the master side.

#include <QString>

#include <cstdint>
#include <vector>

class PtyLine {
public:
    PtyLine();
    ~PtyLine();
    PtyLine(const PtyLine &) = delete;
    PtyLine &operator=(const PtyLine &) = delete;

    QString SlavePath() const { return slavePath; }
    int MasterFd() const { return master; }

    // Reads up to n bytes, waiting at most ms for them all.
    std::vector<uint8_t> Read(int n, int ms);
    void Write(const std::vector<uint8_t> &bytes);
    // Closes the device side, as an unplugged adapter leaves the line.
    void HangUp();

private:
    int master = -1;
    int slave = -1;
    QString slavePath;
};
