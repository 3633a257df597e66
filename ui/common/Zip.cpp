#include "Zip.h"

#include "Codepage.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <zip.h>

#include <memory>

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

QString ZipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

QString ArchiveErrorText(zip_t* z) { return QString::fromLocal8Bit(zip_error_strerror(zip_get_error(z))); }

ZipPtr OpenArchive(const QString& zipFile, int flags, QString* error)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), flags, &code);
    if (!z && error)
        *error = zipFile + QStringLiteral(": ") + ZipErrorText(code);
    return ZipPtr(z);
}

bool MatchesAny(const QString& name, const QList<QRegularExpression>& masks)
{
    for (const auto& re : masks)
        if (re.match(name).hasMatch())
            return true;
    return false;
}

QList<QRegularExpression> MaskExpressions(const QStringList& masks)
{
    QList<QRegularExpression> result;
    for (const QString& mask : masks)
        result << QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    return result;
}

QString EntryName(zip_t* z, zip_uint64_t index)
{
    const char* raw = zip_get_name(z, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return QString();
    // Strict reading converts a name without the UTF-8 flag from CP437, so it differs from the raw bytes
    // exactly when the flag is missing and the name is not plain ASCII; such a name is code page 866.
    const char* strict = zip_get_name(z, index, ZIP_FL_ENC_STRICT);
    if (strict && QByteArrayView(strict) == QByteArrayView(raw))
        return QString::fromUtf8(raw);
    return FromCp866(QByteArrayView(raw));
}

// Adds the entry under its code page 866 name without the flag, as the Windows program's files have them.
// libzip refuses such bytes when they happen to be valid UTF-8, and code page 866 lacks some characters:
// those names go as UTF-8 with the flag, which every current reader (and ours) honours.
zip_int64_t AddEntry(zip_t* z, const QString& name, zip_source_t* source)
{
    const QByteArray cp866 = ToCp866(name);
    if (FromCp866(cp866) == name) {
        const zip_int64_t index = zip_file_add(z, cp866.constData(), source, ZIP_FL_ENC_CP437);
        if (index >= 0)
            return index;
        zip_error_clear(z);
    }
    return zip_file_add(z, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
}

// The target path of an entry, or empty when the entry is a folder or would leave the base folder.
QString TargetPath(const QDir& base, const QString& name)
{
    if (name.isEmpty() || name.endsWith(u'/') || name.endsWith(u'\\'))
        return QString();
    QString relative = name;
    relative.replace(u'\\', u'/');
    if (relative.startsWith(u'/') || QDir::isAbsolutePath(relative))
        return QString();
    const QString path = QDir::cleanPath(base.absoluteFilePath(relative));
    const QString root = QDir::cleanPath(base.absolutePath()) + u'/';
    return path.startsWith(root) ? path : QString();
}

constexpr qint64 ProgressSteps = 1000;

void CloseProgress(zip_t*, double done, void* state)
{
    (*static_cast<const ZipProgress*>(state))(qint64(done * ProgressSteps), ProgressSteps);
}

}   // namespace

bool ZipCreate(const QString& zipFile, const QString& baseFolder, const QStringList& masks, QString* error,
               const ZipProgress& progress)
{
    const QDir base(baseFolder);
    const auto expressions = MaskExpressions(masks);
    QStringList files;
    QDirIterator it(baseFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (MatchesAny(it.fileName(), expressions))
            files << base.relativeFilePath(path);
    }
    files.sort();
    return ZipCreateFiles(zipFile, baseFolder, files, error, progress);
}

bool ZipCreateFiles(const QString& zipFile, const QString& baseFolder, const QStringList& files, QString* error,
                    const ZipProgress& progress)
{
    if (files.isEmpty()) {
        if (error)
            *error = QStringLiteral("Нет файлов для записи в ZIP файл в папке \"") + QDir::toNativeSeparators(baseFolder)
                + QStringLiteral("\".\nZIP файл не записан.");
        return false;
    }
    // libzip writes a temporary file beside zipFile and renames it over the old one when closing.
    ZipPtr z = OpenArchive(zipFile, ZIP_CREATE | ZIP_TRUNCATE, error);
    if (!z)
        return false;
    const QDir base(baseFolder);
    for (const QString& file : files) {
        const QString path = base.filePath(file);
        // libzip opens the files only when closing, where a failure no longer names the file.
        if (!QFileInfo(path).isFile()) {
            if (error)
                *error = path + QStringLiteral(": ") + ZipErrorText(ZIP_ER_NOENT);
            return false;
        }
        zip_source_t* source = zip_source_file(z.get(), QFile::encodeName(path).constData(), 0, -1);
        // Names are unique by construction: no lookup among the earlier entries.
        const zip_int64_t index = source ? AddEntry(z.get(), file, source) : -1;
        if (index < 0) {
            zip_source_free(source);
            if (error)
                *error = path + QStringLiteral(": ") + ArchiveErrorText(z.get());
            return false;
        }
        zip_set_file_compression(z.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (progress)
        zip_register_progress_callback_with_state(z.get(), 0.001, CloseProgress, nullptr,
                                                  const_cast<ZipProgress*>(&progress));
    if (zip_close(z.get()) != 0) {
        if (error)
            *error = zipFile + QStringLiteral(": ") + ArchiveErrorText(z.get());
        return false;
    }
    z.release();
    return true;
}

int ZipFileCount(const QString& zipFile, QString* error)
{
    ZipPtr z = OpenArchive(zipFile, ZIP_RDONLY, error);
    if (!z)
        return -1;
    int count = 0;
    const zip_int64_t entries = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const QString name = EntryName(z.get(), zip_uint64_t(i));
        if (!name.isEmpty() && !name.endsWith(u'/'))
            ++count;
    }
    return count;
}

bool ZipExtract(const QString& zipFile, const QString& baseFolder, const QString& mask, QString* error,
                int* extracted, QStringList* tooLarge, const ZipProgress& progress)
{
    if (extracted)
        *extracted = 0;
    ZipPtr z = OpenArchive(zipFile, ZIP_RDONLY, error);
    if (!z)
        return false;
    const QDir base(baseFolder);
    const auto expressions = MaskExpressions({mask});
    const zip_int64_t entries = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        if (progress)
            progress(i, entries);
        const QString name = EntryName(z.get(), zip_uint64_t(i));
        const QString target = TargetPath(base, name);
        if (target.isEmpty() || !MatchesAny(QFileInfo(target).fileName(), expressions))
            continue;
        auto fail = [&](const QString& why) {
            if (error)
                *error = name + QStringLiteral(": ") + why;
            return false;
        };
        zip_stat_t st;
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
            && st.size > zip_uint64_t(ZipMaxEntrySize)) {
            if (tooLarge)
                *tooLarge << name;
            continue;
        }
        zip_file_t* entry = zip_fopen_index(z.get(), zip_uint64_t(i), 0);
        if (!entry)
            return fail(ArchiveErrorText(z.get()));
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            zip_fclose(entry);
            return fail(QStringLiteral("cannot create the folder"));
        }
        // Written beside the target and renamed over it, so a failed write leaves the old file whole.
        QSaveFile out(target);
        bool written = out.open(QIODevice::WriteOnly);
        qint64 size = 0;
        char buffer[65536];
        zip_int64_t n = 0;
        while (written && size <= ZipMaxEntrySize && (n = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            size += n;
            written = out.write(buffer, n) == n;
        }
        const QString readError = n < 0 ? QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(entry))) : QString();
        zip_fclose(entry);
        if (size > ZipMaxEntrySize) {   // the size in the directory was wrong
            out.cancelWriting();
            if (tooLarge)
                *tooLarge << name;
            continue;
        }
        if (!readError.isEmpty())
            return fail(readError);
        if (!written || !out.commit())
            return fail(out.errorString());
        if (extracted)
            ++*extracted;
    }
    if (progress)
        progress(entries, entries);
    return true;
}
