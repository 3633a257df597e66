// Settings and data files: any bytes load; what is loaded is written back and reads the same;
// a written value (names, serial numbers and comments come from users) reads back as written.
#include "data/Codepage.h"
#include "data/Fastini.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>

namespace {

// A value as the file keeps it: no trailing blanks, but a value of blanks keeps one.
QString Kept(const QString &value)
{
    qsizetype end = value.size();
    while (end > 1 && value[end - 1] == QLatin1Char(' '))
        --end;
    return value.left(end);
}

void SameEntries(const TFastIniFile &a, const TFastIniFile &b)
{
    FUZZ_CHECK(a.SectionCount() == b.SectionCount());
    for (int s = 0; s < a.SectionCount(); ++s) {
        const TIniSection *sa = a.GetSection(s), *sb = b.GetSection(s);
        FUZZ_CHECK(sa->Name() == sb->Name() && sa->Count() == sb->Count());
        for (int p = 0; p < sa->Count(); ++p) {
            FUZZ_CHECK(sa->GetParam(p)->Key() == sb->GetParam(p)->Key());
            FUZZ_CHECK(Kept(sa->GetParam(p)->Value()) == sb->GetParam(p)->Value());
            FUZZ_CHECK(Kept(a.ReadString(sa->Name(), sa->GetParam(p)->Key(), {})) ==
                       b.ReadString(sa->Name(), sa->GetParam(p)->Key(), {}));
        }
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        const TFastIniFile loaded(WriteScratch(QStringLiteral("in.ini"), bytes));
        const QByteArray written = loaded.Serialize();
        const TFastIniFile again(WriteScratch(QStringLiteral("again.ini"), written));
        SameEntries(loaded, again);
        FUZZ_CHECK(again.Serialize() == written);
    }
    {
        // The input as values of fixed keys, in the file's code page.
        const QString path = Scratch(QStringLiteral("written.ini"));
        QFile::remove(path);
        const QStringList values = FromCp1251(bytes).split(QChar(0x7F));
        TFastIniFile out(path, true);
        for (int i = 0; i < values.size(); ++i)
            out.WriteString(QStringLiteral("Section%1").arg(i % 3), QStringLiteral("Key%1").arg(i), values[i]);
        FUZZ_CHECK(out.UpdateFile());
        const TFastIniFile back(path);
        SameEntries(out, back);
    }
    return 0;
}
