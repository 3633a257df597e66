#pragma once
// The stand-controller simulator (tools/kelsim) as a child process of a test.

#include <QProcess>
#include <QStringList>

class KelsimProcess
{
public:
    // Starts kelsim with args (plus --log) and waits until it listens.
    explicit KelsimProcess(const QStringList& args);
    ~KelsimProcess();
    bool Ready() const { return m_ready; }
    void Command(const QString& line);
    // Requests seen so far, "fn=F start=S count=N" (address left off).
    QStringList Requests();

private:
    QProcess m_process;
    bool m_ready = false;
    QStringList m_lines;
};
