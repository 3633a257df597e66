/*
 * Starts the kelsim tool from the TAMBEROLIN_TOOLS folder with "--log" added. It sends command
 * lines to the tool's input and collects the request lines it prints. The constructor records
 * whether a "ready" line came within five seconds, and the destructor kills the process.
 */
#include "KelsimProcess.h"

#include <QElapsedTimer>

KelsimProcess::KelsimProcess(const QStringList& args)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(TAMBEROLIN_TOOLS "/kelsim", args + QStringList{"--log"});
    QElapsedTimer t;
    t.start();
    QByteArray out;
    // Stops at "ready", after 5 seconds, or when 100 ms pass with no new output.
    while (!out.contains("ready\n") && t.elapsed() < 5000 && m_process.waitForReadyRead(100))
        out += m_process.readAllStandardOutput();
    m_ready = out.contains("ready\n");
}

KelsimProcess::~KelsimProcess()
{
    m_process.kill();
    m_process.waitForFinished(2000);
}

void KelsimProcess::Command(const QString& line)
{
    m_process.write((line + "\n").toUtf8());
    m_process.waitForBytesWritten(1000);
}

QStringList KelsimProcess::Requests()
{
    // A zero wait reads pending output without blocking. The lines build up over calls, so each
    // call returns every request so far, without the text before the first blank.
    m_process.waitForReadyRead(0);
    const QStringList lines = QString::fromUtf8(m_process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& l : lines)
        if (l.contains(" fn="))
            m_lines.append(l.section(' ', 1));
    return m_lines;
}
