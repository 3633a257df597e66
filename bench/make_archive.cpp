// Writes a large, realistic archive for the benchmarks, by hand (not in CI):
//   make_archive <data folder> [years=5] [tests a day=110] [points=600] [jobs=8]
// Records go to <data folder>/Archive/<year>/<month>/<day>, saved by the workstation's own record
// writer (Windows-1251, CR LF), 365 days a year from 1 January 2021 on; the same arguments give the same files.
#include "data/Archive.h"
#include "data/Clock.h"
#include "data/Func.h"
#include "data/Reftest.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace {

// Within the ranges a test type may hold (kPa, Pa, minutes).
struct TypeSample {
    const char* name;
    int pressure, drop, minutes;
};

const TypeSample kTypes[] = {
    {"Стандарт", 22, 50, 30}, {"Радиатор алюм. 500", 60, 20, 15}, {"Теплообменник ТО-12", 40, 10, 20},
    {"Бак 40 л", 15, 30, 10}, {"Коллектор К-3", 35, 15, 25},      {"Клапан ДУ-25", 65, 12, 5},
};
const char* const kOperators[] = {"Иванов И.И.", "Петрова А.С.", "Сидоренко В.", "Ковалёв Д.Н.", "admin"};

REF_TEST MakeTest(const QDate& day, int index, int perDay, int points, std::mt19937& random)
{
    REF_TEST test;
    const TypeSample& type = kTypes[random() % std::size(kTypes)];
    test.Profile.Name = QString::fromUtf8(type.name);
    test.Profile.Pressure = type.pressure;
    test.Profile.PressureDrop = type.drop;
    test.Profile.Time = type.minutes;
    test.SerNum = QString::asprintf("%02d%02d%02d-%04d", day.year() % 100, day.month(), day.day(), index + 1);
    if (random() % 4 == 0)
        test.SerNum = QStringLiteral("РК/") + test.SerNum;   // a few serials that a file name cannot hold
    test.Operator = QString::fromUtf8(kOperators[random() % std::size(kOperators)]);
    test.Adr = int(random() % 8) + 1;
    test.Ip = QStringLiteral("192.168.10.%1").arg(10 + test.Adr);
    test.State = random() % 9 == 0 ? TestState::Faulty : TestState::Sound;
    test.Time = type.minutes * 60 + int(random() % 60);
    // Tests spread over two shifts, 06:00 to 22:00.
    const double shiftStart = DateTimeToDays(QDateTime(day, QTime(6, 0)));
    test.StartTime = shiftStart + (16.0 / 24.0) * index / perDay + (random() % 300) / 86400.0;
    test.EndTime = test.StartTime + test.Time / 86400.0;
    test.StartPressure = type.pressure * 1000 + int(random() % 2000) - 1000;   // Pa, near the test pressure
    test.Ambient.T = 18 + (random() % 80) / 10.0;
    test.Ambient.P = 740 + (random() % 250) / 10.0;
    test.Ambient.H = 35 + (random() % 300) / 10.0;
    const double leak = test.State == TestState::Sound ? 0.2 : 3.0;
    for (int i = 0; i < points; ++i) {
        CURDATA_POINT* p = test.Curve.Add();
        p->M = int(qint64(test.Time) * i / points);
        p->P = type.pressure - leak * type.drop / 1000.0 * i / points + (int(random() % 21) - 10) / 1000.0;
        p->T = 21 + (random() % 40) / 100.0;
        p->E = 0;   // both readings valid, as a working controller reports them
    }
    return test;
}

// Answers how many of the day's records could not be written.
int WriteDay(const QDate& day, int perDay, int points)
{
    int failed = 0;
    std::mt19937 random(uint32_t(QDate(2000, 1, 1).daysTo(day)));
    for (int i = 0; i < perDay; ++i) {
        const REF_TEST test = MakeTest(day, i, perDay, points, random);
        QString path;
        for (int n = 0; QFile::exists(path = ArchiveFileName(test.SerNum, test.EndTime, n)); ++n) {
        }
        if (!test.SaveToFile(path) && failed++ == 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    return failed;
}

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make_archive <data folder> [years=5] [tests a day=110] [points=600] [jobs=8]\n");
        return 2;
    }
    DataFolder = args[1] + QLatin1Char('/');
    // The record writer makes the archive's own folders, not the data folder they go in.
    if (!QDir().mkpath(DataFolder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(DataFolder));
        return 1;
    }
    const int years = args.value(2, QStringLiteral("5")).toInt();
    const int perDay = args.value(3, QStringLiteral("110")).toInt();
    const int points = args.value(4, QStringLiteral("600")).toInt();
    const int jobs = std::max(1, args.value(5, QStringLiteral("8")).toInt());
    const QDate first(2021, 1, 1);
    const int days = 365 * years;
    std::atomic<int> next{0}, failed{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            for (int d; (d = next++) < days;)
                failed += WriteDay(first.addDays(d), perDay, points);
        });
    for (std::thread& worker : workers)
        worker.join();
    if (failed > 0) {
        std::fprintf(stderr, "%d of %d records not written\n", failed.load(), days * perDay);
        return 1;
    }
    std::printf("%d records in %d day folders under %sArchive\n", days * perDay, days, qPrintable(DataFolder));
    return 0;
}
