// ZIP export and import of an archive of 20,000 record files of 100 points each (about a year of two
// busy stands), through the calls the archive window's menu commands make. The reference is copying
// the same files one by one, measured in the same run.
#include "data/Clock.h"
#include "data/Reftest.h"
#include "ui/common/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Both CopyFiles and ImportZip check their file count against this number.
constexpr int Records = 20000;

// Points to the QTemporaryDir made in main. The archive, the ZIP and the copies all live under it.
// It is set before MakeArchive or any benchmark uses it.
QTemporaryDir* Scratch;

QString ArchiveRoot() { return Scratch->path() + QStringLiteral("/Archive"); }
QString ZipPath() { return Scratch->path() + QStringLiteral("/archive.zip"); }

// Saves one 100-point record once and copies it Records times. Month is i / 2000 + 1 and day is i
// % 28 + 1: for example, i = 4321 lands in "/2026/03/10/SN04321 10-00.ini".
void MakeArchive()
{
    REF_TEST test;
    test.Profile.Name = QStringLiteral("Стандарт");
    test.State = TestState::Sound;
    test.StartTime = DateTimeToDays(QDateTime(QDate(2026, 1, 10), QTime(10, 0)));
    test.EndTime = test.StartTime + 0.01;
    for (int i = 0; i < 100; ++i) {
        CURDATA_POINT* p = test.Curve.Add();
        p->M = i;
        p->P = 22 + (i % 97) * 0.001;
        p->T = 21.5;
    }
    const QString sample = Scratch->path() + QStringLiteral("/sample.ini");
    test.SaveToFile(sample);
    for (int i = 0; i < Records; ++i) {
        const QString folder = ArchiveRoot() + QString::asprintf("/2026/%02d/%02d", i / 2000 + 1, i % 28 + 1);
        QDir().mkpath(folder);
        QFile::copy(sample, folder + QString::asprintf("/SN%05d 10-00.ini", i));
    }
}

void CopyFiles(benchmark::State& state)
{
    const QString target = Scratch->path() + QStringLiteral("/Copy");
    for (auto _ : state) {
        // Emptied inside the timed loop, so each iteration copies into a fresh tree and also pays
        // for the removal.
        QDir(target).removeRecursively();
        QDirIterator it(ArchiveRoot(), {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
        int n = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            // Keeps the path below the archive root, so the copy has the same folders.
            const QString to = target + path.mid(ArchiveRoot().size());
            QDir().mkpath(to.left(to.lastIndexOf(QLatin1Char('/'))));
            // Adds 1 for each copy that succeeded and 0 for each that failed.
            n += QFile::copy(path, to);
        }
        if (n != Records)
            state.SkipWithError("not every file was copied");
    }
    QDir(target).removeRecursively();
}
// Wall time, since the work is file I/O rather than CPU.
BENCHMARK(CopyFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void ExportZip(benchmark::State& state)
{
    for (auto _ : state) {
        QString error;
        if (!ZipCreate(ZipPath(), ArchiveRoot(), {QStringLiteral("*.ini")}, &error))
            state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(ExportZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void ImportZip(benchmark::State& state)
{
    // Reads the file that ExportZip wrote, so ExportZip must run before this one in the same run.
    const QString target = Scratch->path() + QStringLiteral("/Imported");
    for (auto _ : state) {
        QDir(target).removeRecursively();
        QString error;
        int extracted = 0;
        // Any shortfall in extracted files counts as a failure, just as a false return does.
        if (!ZipExtract(ZipPath(), target, QStringLiteral("*.ini"), &error, &extracted) || extracted != Records)
            state.SkipWithError("the import failed");
    }
    QDir(target).removeRecursively();
}
BENCHMARK(ImportZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    Scratch = &scratch;
    // Built before the benchmarks start, so making the archive is not timed.
    MakeArchive();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
