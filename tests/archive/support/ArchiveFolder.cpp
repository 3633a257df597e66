/*
 * Test support that points the program's data folder at the temporary folder dir_ and opens the
 * settings file there. It writes test files into the archive's year/month/day folders, and closes
 * the archive window while waiting for its worker threads to end. The destructor closes the global
 * settings file.
 */
#include "tests/archive/support/ArchiveFolder.h"

#include "archive/SearchThread.h"
#include "archive/UExpDirThread.h"
#include "archive/UFArchive.h"
#include "data/Clock.h"
#include "data/Func.h"
#include "data/Reftest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

ArchiveFolder::ArchiveFolder()
{
    // The environment variable and DataFolder are both set before OpenGlobalIni, with the trailing
    // slash that other code joins file names onto.
    qputenv("TAMBEROLIN_DATA_DIR", dir_.path().toUtf8());
    DataFolder = dir_.path() + QLatin1Char('/');
    OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
}

ArchiveFolder::~ArchiveFolder() { CloseGlobalIni(); }

QString ArchiveFolder::Root() const { return DataFolder + QStringLiteral("Archive"); }

QString ArchiveFolder::Write(const QString &file, const TestRecord &record, const QString &root)
{
    const QDate d = record.Start.date();
    // The folder parts are zero-padded: four digits for the year, two each for the month and day.
    const QString folder =
        (root.isEmpty() ? Root() : root) + QString::asprintf("/%04d/%02d/%02d", d.year(), d.month(), d.day());
    QDir().mkpath(folder);
    REF_TEST test;
    test.SerNum = record.SerNum;
    test.Profile.Name = record.Type;
    test.State = record.State;
    test.Adr = record.Adr;
    test.Operator = QStringLiteral("Иванов");
    test.StartTime = DateTimeToDays(record.Start);
    // 3725 s is 1 h 2 min 5 s; EndTime adds it in days, as 3725 / 86400.
    test.Time = 3725;
    test.EndTime = test.StartTime + test.Time / 86400.0;
    // Points are 10 s apart and all valid, with pressure falling 0.001 per point: point 3 has M 30
    // and P 21.997.
    for (int i = 0; i < record.Points; ++i) {
        CURDATA_POINT *p = test.Curve.Add();
        p->M = i * 10;
        p->E = 0;
        p->P = 22 - i * 0.001;
        p->T = 20;
    }
    const QString path = folder + QLatin1Char('/') + file;
    test.SaveToFile(path);
    return path;
}

void ArchiveFolder::WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // When the file cannot be opened, nothing is written and no error is reported.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Returns false once more than ms milliseconds pass with pred still false, and true as soon as
// pred holds.
bool WaitUntil(const std::function<bool()> &pred, int ms)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick;   // wakes the wait below when no event comes
    tick.start(2);
    while (!pred()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool CloseArchiveWindow()
{
    if (FormArchive)
        FormArchive->close();
    const bool ended = WaitUntil([] { return TExpDirThread::Alive() == 0 && TSearchThread::Alive() == 0; });
    // Runs pending deferred deletions now rather than on a later event loop pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ended;
}
