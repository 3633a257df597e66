#pragma once
// The stand-controller simulator (tools/kelsim) as a child process of a test. Started with plain
// fork and exec: QProcess's vfork-style start leaves ThreadSanitizer blind to the parent's locks.

#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

class KelsimProcess {
public:
    // Starts kelsim with args (plus --log) and waits until it listens.
    explicit KelsimProcess(const QStringList& args);
    ~KelsimProcess();
    bool Ready() const { return m_ready; }
    void Command(const QString& line);
    // Requests seen so far, "fn=F start=S count=N" (address left off).
    QStringList Requests();

private:
    void ReadOutput(int waitMs);

    pid_t m_pid = -1;
    int m_in = -1;    // its stdin
    int m_out = -1;   // its stdout
    bool m_ready = false;
    QByteArray m_output;
};
