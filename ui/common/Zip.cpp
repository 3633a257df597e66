#include "ui/common/Zip.h"

#include "data/Codepage.h"
#include "data/Func.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// The library's own texts are English; the operator reads these instead.
QString CodeText(int code)
{
    switch (code) {
    case ZIP_ER_OK: return QStringLiteral("Нет ошибки");
    case ZIP_ER_MULTIDISK: return QStringLiteral("Многотомные ZIP файлы не поддерживаются");
    case ZIP_ER_RENAME: return QStringLiteral("Не удалось переименовать временный файл");
    case ZIP_ER_CLOSE: return QStringLiteral("Не удалось закрыть ZIP файл");
    case ZIP_ER_SEEK: return QStringLiteral("Ошибка позиционирования в файле");
    case ZIP_ER_READ: return QStringLiteral("Ошибка чтения");
    case ZIP_ER_WRITE: return QStringLiteral("Ошибка записи");
    case ZIP_ER_CRC: return QStringLiteral("Ошибка контрольной суммы (CRC): данные повреждены");
    case ZIP_ER_ZIPCLOSED: return QStringLiteral("ZIP файл уже закрыт");
    case ZIP_ER_NOENT: return QStringLiteral("Файл не найден");
    case ZIP_ER_EXISTS: return QStringLiteral("Файл уже существует");
    case ZIP_ER_OPEN: return QStringLiteral("Не удалось открыть файл");
    case ZIP_ER_TMPOPEN: return QStringLiteral("Не удалось создать временный файл");
    case ZIP_ER_ZLIB: return QStringLiteral("Ошибка распаковки");
    case ZIP_ER_MEMORY: return QStringLiteral("Недостаточно памяти");
    case ZIP_ER_CHANGED: return QStringLiteral("Элемент ZIP файла изменён");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("Метод сжатия не поддерживается");
    case ZIP_ER_EOF: return QStringLiteral("Файл неожиданно закончился");
    case ZIP_ER_INVAL: return QStringLiteral("Недопустимый параметр");
    case ZIP_ER_NOZIP: return QStringLiteral("Файл не является ZIP архивом");
    case ZIP_ER_INTERNAL: return QStringLiteral("Внутренняя ошибка");
    case ZIP_ER_INCONS: return QStringLiteral("ZIP файл повреждён: его данные противоречат друг другу");
    case ZIP_ER_REMOVE: return QStringLiteral("Не удалось удалить файл");
    case ZIP_ER_DELETED: return QStringLiteral("Элемент ZIP файла удалён");
    case ZIP_ER_ENCRNOTSUPP: return QStringLiteral("Метод шифрования не поддерживается");
    case ZIP_ER_RDONLY: return QStringLiteral("ZIP файл открыт только для чтения");
    case ZIP_ER_NOPASSWD: return QStringLiteral("Не задан пароль");
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("Неверный пароль");
    case ZIP_ER_OPNOTSUPP: return QStringLiteral("Операция не поддерживается");
    case ZIP_ER_INUSE: return QStringLiteral("Ресурс ещё занят");
    case ZIP_ER_TELL: return QStringLiteral("Ошибка определения позиции в файле");
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("Сжатые данные повреждены");
    case ZIP_ER_CANCELLED: return QStringLiteral("Операция прервана");
    default: return QStringLiteral("Ошибка ZIP (код %1)").arg(code);
    }
}

QString ZipErrorText(const zip_error_t* e)
{
    const int code = zip_error_code_zip(e);
    const int sys = zip_error_code_system(e);
    if (zip_error_system_type(e) == ZIP_ET_SYS && sys != 0) {
        const QString why = SystemErrorText(sys);
        return CodeText(code) + QStringLiteral(": ") + (why.isEmpty() ? QString::number(sys) : why);
    }
    if (zip_error_system_type(e) == ZIP_ET_ZLIB)
        return CodeText(code) + QStringLiteral(" (zlib %1)").arg(sys);
    return CodeText(code);
}

QString ZipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = ZipErrorText(&e);
    zip_error_fini(&e);
    return text;
}

QString ArchiveErrorText(zip_t* z) { return ZipErrorText(zip_get_error(z)); }

// As zip_open, but a failure keeps the system's reason (zip_open gives only the library's code).
ZipPtr OpenArchive(const QString& zipFile, int flags, QString* error)
{
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = zip_source_file_create(QFile::encodeName(zipFile).constData(), 0, -1, &e);
    zip_t* z = source ? zip_open_from_source(source, flags, &e) : nullptr;
    if (!z) {
        zip_source_free(source);
        if (error)
            *error = zipFile + QStringLiteral(": ") + ZipErrorText(&e);
    }
    zip_error_fini(&e);
    return ZipPtr(z);
}

// The index of the first mask the name matches; -1 when none does.
int MaskIndex(const QString& name, const QList<QRegularExpression>& masks)
{
    for (int i = 0; i < masks.size(); ++i)
        if (masks[i].match(name).hasMatch())
            return i;
    return -1;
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

bool IsFolderEntry(const QString& name) { return name.isEmpty() || name.endsWith(u'/') || name.endsWith(u'\\'); }

// The target path of an entry, or empty when the entry is a folder or would leave the base folder.
QString TargetPath(const QDir& base, const QString& name)
{
    if (IsFolderEntry(name))
        return QString();
    QString relative = name;
    relative.replace(u'\\', u'/');
    if (relative.startsWith(u'/') || QDir::isAbsolutePath(relative))
        return QString();
    const QString path = QDir::cleanPath(base.absoluteFilePath(relative));
    const QString root = QDir::cleanPath(base.absolutePath()) + u'/';
    return path.startsWith(root) ? path : QString();
}

const QString FolderFailed = QStringLiteral("Не удалось создать папку");
const QString WriteFailed = QStringLiteral("Ошибка записи: ");   // followed by the system's reason

enum class TCopy { Done, TooLarge, Failed };

// Copies an entry into out (opened here) in pieces, reading it to its end so that the library checks its
// CRC. One larger than ZipMaxEntrySize, by the directory or by what it unpacks to, is not copied whole.
// *why tells a read failure; after a write failure it stays empty and out's error string tells it.
TCopy CopyEntry(zip_t* z, zip_uint64_t index, QSaveFile& out, QString* why)
{
    zip_stat_t st;
    if (zip_stat_index(z, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(ZipMaxEntrySize))
        return TCopy::TooLarge;
    zip_file_t* entry = zip_fopen_index(z, index, 0);
    if (!entry) {
        *why = ArchiveErrorText(z);
        return TCopy::Failed;
    }
    bool written = out.open(QIODevice::WriteOnly);
    qint64 size = 0;
    char buffer[65536];
    zip_int64_t n = 0;
    while (written && size <= ZipMaxEntrySize && (n = zip_fread(entry, buffer, sizeof buffer)) > 0) {
        size += n;
        written = out.write(buffer, n) == n;
    }
    if (n < 0)
        *why = ZipErrorText(zip_file_get_error(entry));
    zip_fclose(entry);
    if (size > ZipMaxEntrySize) {   // the size in the directory was wrong
        out.cancelWriting();
        return TCopy::TooLarge;
    }
    return written && why->isEmpty() ? TCopy::Done : TCopy::Failed;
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
        if (MaskIndex(it.fileName(), expressions) >= 0)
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
            *error = QStringLiteral("Нет файлов для записи в ZIP файл в папке \"") +
                     QDir::toNativeSeparators(baseFolder) + QStringLiteral("\".\nZIP файл не записан.");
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
        if (!IsFolderEntry(name))
            ++count;
    }
    return count;
}

bool ZipExtract(const QString& zipFile, const QString& baseFolder, const QString& mask, QString* error, int* extracted,
                QStringList* tooLarge, const ZipProgress& progress)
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
        if (target.isEmpty() || MaskIndex(QFileInfo(target).fileName(), expressions) < 0)
            continue;
        // Written beside the target and renamed over it, so a failed write leaves the old file whole.
        QSaveFile out(target);
        QString why;
        TCopy copied = TCopy::Failed;
        if (QDir().mkpath(QFileInfo(target).absolutePath()))
            copied = CopyEntry(z.get(), zip_uint64_t(i), out, &why);
        else
            why = FolderFailed;
        if (copied == TCopy::TooLarge) {
            if (tooLarge)
                *tooLarge << name;
            continue;
        }
        if (copied == TCopy::Failed || !out.commit()) {
            if (error)
                *error = name + QStringLiteral(": ") + (why.isEmpty() ? WriteFailed + out.errorString() : why);
            return false;
        }
        if (extracted)
            ++*extracted;
    }
    if (progress)
        progress(entries, entries);
    return true;
}

struct TZipExtraction::TPending {
    QString Name;
    int Order;   // the index in names
    std::unique_ptr<QSaveFile> File;
};

TZipExtraction::TZipExtraction() = default;

TZipExtraction::~TZipExtraction() { Discard(); }

void TZipExtraction::Discard()
{
    FPending.clear();   // an uncommitted QSaveFile removes its temporary file
    // Deepest first; a folder that holds anything by now stays.
    for (auto it = FCreatedFolders.crbegin(); it != FCreatedFolders.crend(); ++it)
        QDir().rmdir(*it);
    FCreatedFolders.clear();
    Ready.clear();
}

bool TZipExtraction::MakeFolder(const QString& folder)
{
    QStringList missing;
    for (QString f = folder; !QFileInfo::exists(f); f = QFileInfo(f).path())
        missing.prepend(f);
    if (!QDir().mkpath(folder))
        return false;
    FCreatedFolders << missing;
    return true;
}

bool TZipExtraction::Prepare(const QString& zipFile, const QString& baseFolder, const QStringList& names,
                             QString* error)
{
    Discard();
    Replaced.clear(), TooLarge.clear(), Outside.clear(), Unmatched.clear();
    ZipPtr z = OpenArchive(zipFile, ZIP_RDONLY, error);
    if (!z)
        return false;
    const QDir base(baseFolder);
    const zip_int64_t entries = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const QString name = EntryName(z.get(), zip_uint64_t(i));
        if (IsFolderEntry(name))
            continue;
        const QString target = TargetPath(base, name);
        if (target.isEmpty()) {
            Outside << name;
            continue;
        }
        const int order = names.indexOf(base.relativeFilePath(target));
        if (order < 0) {
            Unmatched << name;
            continue;
        }
        auto out = std::make_unique<QSaveFile>(target);
        QString why;
        TCopy copied = TCopy::Failed;
        if (MakeFolder(QFileInfo(target).absolutePath()))
            copied = CopyEntry(z.get(), zip_uint64_t(i), *out, &why);
        else
            why = FolderFailed;
        if (copied == TCopy::TooLarge) {
            TooLarge << name;
            continue;
        }
        if (copied == TCopy::Failed || !out->flush()) {
            if (error)
                *error = name + QStringLiteral(": ") + (why.isEmpty() ? WriteFailed + out->errorString() : why);
            Discard();
            return false;
        }
        // Of two entries for one file the later one stands, as a plain extraction would leave it.
        std::erase_if(FPending, [&](const TPending& p) { return p.File->fileName() == target; });
        FPending.push_back({name, order, std::move(out)});
    }
    std::stable_sort(FPending.begin(), FPending.end(),
                     [](const TPending& a, const TPending& b) { return a.Order < b.Order; });
    for (const TPending& p : FPending)
        Ready << p.Name;
    return true;
}

bool TZipExtraction::Commit(QString* error)
{
    Replaced.clear();
    for (TPending& p : FPending) {
        if (!p.File->commit()) {
            if (error)
                *error = p.Name + QStringLiteral(": Не удалось заменить файл: ") + p.File->errorString();
            Discard();
            return false;
        }
        Replaced << p.Name;
    }
    FPending.clear();
    FCreatedFolders.clear();   // they hold the new files now
    Ready.clear();
    return true;
}
