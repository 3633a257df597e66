#pragma once
// ZIP files of data-folder files: entry names in code page 866 without the UTF-8 flag, paths relative
// to a base folder with "/" between folders; a name that cannot go that way is stored as UTF-8 with the
// flag. Reading takes a name as UTF-8 only when its entry says so.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSaveFile;

// Told how far the work is (done of total steps) now and then; the callee may serve the event loop.
using ZipProgress = std::function<void(qint64 done, qint64 total)>;

// The largest entry an import writes: far above any record or settings file this program writes.
constexpr qint64 ZipMaxEntrySize = 16 * 1024 * 1024;

// Writes zipFile from every file under baseFolder, sub-folders included, whose name matches one of the
// wildcard masks (case-insensitive). An old file of that name is replaced only once the new one is
// whole; with no file to store it stays as it was. False with *error set on failure.
bool ZipCreate(const QString& zipFile, const QString& baseFolder, const QStringList& masks, QString* error,
               const ZipProgress& progress = {});
// The same from the given files, paths relative to baseFolder, stored in the order given.
bool ZipCreateFiles(const QString& zipFile, const QString& baseFolder, const QStringList& files, QString* error,
                    const ZipProgress& progress = {});

// The number of files (not folders) in zipFile; -1 with *error set when it cannot be read.
int ZipFileCount(const QString& zipFile, QString* error);

// Extracts every file entry whose name matches mask into baseFolder with its stored relative path, making
// folders and replacing files; each file is copied in pieces and replaces the old one only when whole.
// An entry whose path would leave baseFolder is skipped; one larger than ZipMaxEntrySize too, its name
// added to *tooLarge. False with *error set when the archive or a file cannot be read or written; files
// extracted before that stay.
bool ZipExtract(const QString& zipFile, const QString& baseFolder, const QString& mask, QString* error,
                int* extracted = nullptr, QStringList* tooLarge = nullptr, const ZipProgress& progress = {});

// An extraction that changes nothing until every entry is known good. Prepare reads each file entry whose
// path in baseFolder is one of names (exactly, letter case counting) whole into a temporary file beside its
// target, which checks its size and CRC; Commit then renames those files over their targets. Meant for a few files: each keeps a descriptor
// until Commit. Whatever is not committed is removed with the object, with the folders Prepare made.
class TZipExtraction {
public:
    TZipExtraction();
    ~TZipExtraction();
    TZipExtraction(const TZipExtraction&) = delete;
    TZipExtraction& operator=(const TZipExtraction&) = delete;

    // False with *error set when the archive or an entry cannot be read or a temporary file cannot be
    // written; then nothing is left behind.
    bool Prepare(const QString& zipFile, const QString& baseFolder, const QStringList& names, QString* error);
    // False with *error set when a file cannot be renamed over its target; those in Replaced were.
    bool Commit(QString* error);

    QStringList Ready;      // entry names that Commit puts in place, in the order of names
    QStringList Replaced;   // ... that Commit did put in place
    // Entries left out: larger than ZipMaxEntrySize, with a path leaving the base folder, not one of names.
    QStringList TooLarge, Outside, Unmatched;

private:
    struct TPending;
    void Discard();
    bool MakeFolder(const QString& folder);

    std::vector<TPending> FPending;
    QStringList FCreatedFolders;   // outermost first
};
