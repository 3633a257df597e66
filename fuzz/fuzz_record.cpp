// Test records and ambient files: whatever a damaged file holds, what is read is written back the same
// way every time (a second rewrite changes nothing), and the points read straight from the file's
// lines are those the settings reader's entries give.
#include "data/Envdata.h"
#include "data/Fastini.h"
#include "data/Reftest.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString in =
        WriteScratch(QStringLiteral("record.ini"), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    {
        REF_TEST first;
        first.Clear();
        first.LoadFromFile(in);
        TFastIniFile ini(in);
        ini.CurrentSection = QStringLiteral("CURDATA");
        CURDATA_POINTS_LIST entries;
        entries.Load(ini);
        FUZZ_CHECK(entries.Count() == first.Curve.Count());
        for (int i = 0; i < entries.Count(); ++i)
            FUZZ_CHECK(entries.Get(i)->ToString() == first.Curve.Get(i)->ToString());
        const QString once = Scratch(QStringLiteral("record1.ini")), twice = Scratch(QStringLiteral("record2.ini"));
        FUZZ_CHECK(first.SaveToFile(once));
        REF_TEST second;
        second.Clear();
        FUZZ_CHECK(second.LoadFromFile(once));
        FUZZ_CHECK(second.SaveToFile(twice));
        FUZZ_CHECK(ReadWhole(once) == ReadWhole(twice));
    }
    {
        ENVIRONMENT_POINTS_LIST first;
        first.LoadFromFile(in);
        TFastIniFile ini(in);
        ini.CurrentSection = QStringLiteral("ENV");
        ENVIRONMENT_POINTS_LIST entries;
        entries.Load(ini);
        FUZZ_CHECK(entries.Count() == first.Count());
        const QString once = Scratch(QStringLiteral("env1.ini")), twice = Scratch(QStringLiteral("env2.ini"));
        const QString viaEntries = Scratch(QStringLiteral("env0.ini"));
        FUZZ_CHECK(entries.SaveToFile(viaEntries));
        FUZZ_CHECK(first.SaveToFile(once));
        FUZZ_CHECK(ReadWhole(viaEntries) == ReadWhole(once));
        ENVIRONMENT_POINTS_LIST second;
        second.LoadFromFile(once);
        FUZZ_CHECK(second.Count() == first.Count());
        FUZZ_CHECK(second.SaveToFile(twice));
        FUZZ_CHECK(ReadWhole(once) == ReadWhole(twice));
    }
    return 0;
}
