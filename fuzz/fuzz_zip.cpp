// ZIP import: whatever the archive holds, nothing is written outside the target folder, and memory
// stays bounded (the runner sets -rss_limit_mb; entries may unpack to far more than that). An
// all-or-nothing extraction that is not committed leaves the folder as it was.
#include "fuzz/FuzzSupport.h"
#include "ui/common/Zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString zip =
        WriteScratch(QStringLiteral("in.zip"), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QDir(Scratch(QStringLiteral("out"))).removeRecursively();
    QDir().mkpath(Scratch(QStringLiteral("out/target")));
    QString error;
    int extracted = 0;
    const bool ok = ZipExtract(zip, Scratch(QStringLiteral("out/target")), QStringLiteral("*"), &error, &extracted);
    FUZZ_CHECK(ok || !error.isEmpty());
    int files = 0;
    const QString target = Scratch(QStringLiteral("out/target"));
    for (QDirIterator it(Scratch(QStringLiteral("out")),
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo f(it.next());
        FUZZ_CHECK(f.filePath() == target || f.filePath().startsWith(target + QLatin1Char('/')));
        FUZZ_CHECK(!f.isSymLink());
        files += f.isFile();
    }
    FUZZ_CHECK(files <= extracted);   // an entry written twice counts twice

    const QString folder = Scratch(QStringLiteral("out/whole"));
    QDir().mkpath(folder);
    {
        TZipExtraction restore;
        // The names of the seed's entries and of a settings backup's.
        const QStringList names{QStringLiteral("Tamberolin.ini"), QStringLiteral("sub/a.ini"), QStringLiteral("b.txt")};
        FUZZ_CHECK(restore.Prepare(zip, folder, names, &error) || !error.isEmpty());
    }
    FUZZ_CHECK(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    return 0;
}
