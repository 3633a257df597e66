#pragma once
// What the benchmark programs share: the program's heap settings, their data folder, waiting in the
// event loop, and the floor a loader of number texts cannot go under.

#include "data/Func.h"
#include "data/Heap.h"
#include "data/Reftest.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>
#include <charconv>
#include <functional>
#include <string_view>

// Makes `path` the data folder, as the program takes it, with its settings file open.
inline void UseDataFolder(const QString& path)
{
    qputenv("TAMBEROLIN_DATA_DIR", path.toUtf8());
    DataFolder = path + QLatin1Char('/');
    OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
}

// A curve of `points` points with varying pressures and temperatures and the ambient values set, as the
// benchmarks' records have it.
inline void AddBenchCurve(REF_TEST& test, int points)
{
    for (int i = 0; i < points; ++i) {
        CURDATA_POINT* p = test.Curve.Add();
        p->M = i;
        p->E = 0;
        p->P = 22 + (i % 997) * 0.001;
        p->T = 21 + (i % 311) * 0.01;
        p->SetEnvTemperature(23.4);
        p->SetHumidity(41);
    }
}

// Serves the event loop until `done` holds, looking at least every 2 ms.
inline void WaitUntil(const std::function<bool()>& done)
{
    QTimer tick;
    tick.start(2);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The sum of every number that follows one of `marks` in the text: reading a file's numbers with
// nothing else done, the reference the loaders are measured against.
inline double SumNumbersAfter(const QByteArray& bytes, std::string_view marks)
{
    bool isMark[256] = {};
    for (char c : marks)
        isMark[static_cast<unsigned char>(c)] = true;
    double sum = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        const char* end = line.constData() + line.size();
        for (const char* p = line.constData(); p < end; ++p) {
            if (!isMark[static_cast<unsigned char>(*p)])
                continue;
            double v = 0;
            const auto r = std::from_chars(p + 1, end, v);
            sum += v;
            if (r.ptr > p + 1)
                p = r.ptr - 1;
        }
    }
    return sum;
}
