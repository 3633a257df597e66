/*
 * Runs the kelsim simulator as a child process for a test, connected by two pipes: commands go to
 * its stdin and its logged stdout is collected in m_output. The constructor forks and execs, then
 * reads output for up to 5 s until a "ready" line shows; Ready reports whether it came. Command
 * writes one line at a time. Requests drains the pipe and returns the request lines. The
 * destructor kills the child, reaps it and closes the pipe ends.
 */
#include "tests/support/KelsimProcess.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

KelsimProcess::KelsimProcess(const QStringList& args)
{
    // argv holds pointers into argBytes, so argBytes must stay alive until execv; both live to the
    // end of the constructor.
    std::vector<QByteArray> argBytes{QByteArrayLiteral(TAMBEROLIN_TOOLS "/kelsim"), "--log"};
    for (const QString& a : args)
        argBytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    // O_CLOEXEC keeps the pipe ends from leaking into the exec'd program. dup2 gives the new stdin
    // and stdout descriptors no close-on-exec flag, so only those survive.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);   // a test that aborts takes its simulator with it
        dup2(in[0], 0);
        dup2(out[1], 1);
        execv(argv[0], argv.data());
        // If execv fails, the child exits at once with 127 and does not run the test's code.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    QElapsedTimer t;
    t.start();
    // The loop stops on "ready\n", after 5000 ms, or when fork failed and m_pid is not positive.
    while (!m_output.contains("ready\n") && t.elapsed() < 5000 && m_pid > 0)
        ReadOutput(50);
    m_ready = m_output.contains("ready\n");
}

KelsimProcess::~KelsimProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_in >= 0)
        close(m_in);
    if (m_out >= 0)
        close(m_out);
}

void KelsimProcess::ReadOutput(int waitMs)
{
    pollfd p{m_out, POLLIN, 0};
    // Only the first poll waits waitMs. After the first read, the wait drops to zero, so the loop
    // drains what is already there and returns without blocking.
    while (m_out >= 0 && poll(&p, 1, waitMs) > 0) {
        char buf[4096];
        const ssize_t n = read(m_out, buf, sizeof buf);
        if (n <= 0)
            break;
        m_output.append(buf, int(n));
        waitMs = 0;
    }
}

void KelsimProcess::Command(const QString& line)
{
    const QByteArray bytes = (line + "\n").toUtf8();
    // The write result is discarded; a short or failed write goes unnoticed.
    if (m_in >= 0)
        (void)!write(m_in, bytes.constData(), size_t(bytes.size()));
}

QStringList KelsimProcess::Requests()
{
    ReadOutput(0);
    QStringList requests;
    for (const QString& l : QString::fromUtf8(m_output).split('\n', Qt::SkipEmptyParts))
        if (l.contains(" fn="))
            requests.append(l.section(' ', 1));
    return requests;
}
