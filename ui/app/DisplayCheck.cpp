/*
 * Prepares start-up before the application object exists. It sets a private XDG_RUNTIME_DIR under
 * the temp folder when none is set, and installs a handler that holds Qt's messages back. A fatal
 * message meanwhile prints one line naming the display and exits with code 1. Release restores the
 * previous handler and replays the held messages through it in arrival order. The held list and
 * the previous handler are file-scope state.
 */
#include "ui/app/DisplayCheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

void SetPrivateRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // With temp path "/tmp" and uid 1000 this is "/tmp/tamberolin-runtime-1000".
    const QByteArray dir = QFile::encodeName(QDir::tempPath()) + "/tamberolin-runtime-" + QByteArray::number(getuid());
    ::mkdir(dir.constData(), 0700);
    struct stat st {};
    // Only a real folder of ours that nobody else may enter; otherwise Qt picks one and says so.
    if (::lstat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 0777) == 0700)
        qputenv("XDG_RUNTIME_DIR", dir);
}

namespace {

struct THeld {
    QtMsgType type;
    QString text;
};

QtMessageHandler PreviousHandler = nullptr;
QList<THeld> Held;

QString DisplayName()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Any platform other than xcb is named by itself; for xcb or no setting, the X display
    // variable is named.
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        return QStringLiteral("QT_QPA_PLATFORM=") + platform;
    const QString display = qEnvironmentVariable("DISPLAY");
    return display.isEmpty() ? QStringLiteral("DISPLAY не задан") : QStringLiteral("DISPLAY=") + display;
}

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QByteArray line =
            QStringLiteral("Тест герметичности: нет экрана для окон программы (%1)\n").arg(DisplayName()).toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        // _Exit ends the process at once, without destructors or atexit handlers, so Qt's abort
        // never follows.
        std::_Exit(1);
    }
    // Default-category messages keep their bare text; others get a "category: " prefix.
    const QString category = QString::fromLatin1(context.category ? context.category : "default");
    Held.append({type, category == QLatin1String("default") ? text : category + QStringLiteral(": ") + text});
}

}   // namespace

TStartupMessages::TStartupMessages() { PreviousHandler = qInstallMessageHandler(HoldMessage); }

TStartupMessages::~TStartupMessages() { Release(); }

void TStartupMessages::Release()
{
    // Release runs again from the destructor; the flag makes every call after the first do
    // nothing.
    if (FReleased)
        return;
    FReleased = true;
    qInstallMessageHandler(PreviousHandler);
    const QMessageLogContext context;
    // exchange empties Held before the replay, and the restored handler is already in place, so
    // the replayed messages are not held again.
    for (const THeld &m : std::exchange(Held, {}))
        qt_message_output(m.type, context, m.text);
}
