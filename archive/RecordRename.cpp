/*
 * Sets a record's serial number by editing its raw bytes and moves the record to a new archive
 * name. WithSerNum walks the bytes line by line with the helpers below and changes or adds only
 * the "SerNum" value of the first "TEST" section. RenameRecord first loads the file with the ini
 * reader to check the section and take its "EndTime" for the new name. It then writes the new file
 * and removes the old one only after that write succeeds.
 */
#include "archive/RecordRename.h"

#include "data/Archive.h"
#include "data/Codepage.h"
#include "data/Fastini.h"
#include "data/Safewrite.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {

const QString TestSection = QStringLiteral("TEST");
const QString SerNumKey = QStringLiteral("SerNum");

// One line of the file: [begin, textEnd) its text, [textEnd, end) its line end.
struct Line {
    qsizetype begin, textEnd, end;
};

// The line runs through its '\n', or to the end of the bytes when none follows; textEnd backs over
// any trailing '\r' and '\n'. Example: "ab\r\n" from 0 gives {0, 2, 4}.
Line LineAt(const QByteArray& bytes, qsizetype pos)
{
    qsizetype end = bytes.indexOf('\n', pos);
    end = end < 0 ? bytes.size() : end + 1;
    qsizetype textEnd = end;
    while (textEnd > pos && (bytes[textEnd - 1] == '\n' || bytes[textEnd - 1] == '\r'))
        --textEnd;
    return {pos, textEnd, end};
}

// The line's text without leading blanks, as the ini reader takes it.
QByteArrayView Text(const QByteArray& bytes, const Line& line)
{
    // Only spaces are skipped; a tab stays part of the text.
    qsizetype b = line.begin;
    while (b < line.textEnd && bytes[b] == ' ')
        ++b;
    return QByteArrayView(bytes.constData() + b, line.textEnd - b);
}

// A header needs '[' first and a ']' after at least one name byte, so "[]" and an unclosed "[" are
// not headers; anything after ']' is ignored.
bool IsSectionHeader(QByteArrayView text, QByteArrayView* name)
{
    if (!text.startsWith('['))
        return false;
    const qsizetype close = text.indexOf(']');
    if (close <= 1)
        return false;
    *name = text.sliced(1, close - 1);
    return true;
}

// Names compare after Windows-1251 decoding, ignoring case, so "[test]" and "serNum" match too.
bool SameName(QByteArrayView a, const QString& b) { return FromCp1251(a).compare(b, Qt::CaseInsensitive) == 0; }

}   // namespace

std::optional<QByteArray> WithSerNum(const QByteArray& bytes, const QString& serNum)
{
    // A line break or NUL in the serial would split or cut the value line, so each one becomes a
    // space.
    QString clean = serNum;
    for (QChar& c : clean)
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    const QByteArray value = ToCp1251(clean);

    bool inTest = false;
    std::optional<Line> header;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const Line line = LineAt(bytes, pos);
        pos = line.end;
        const QByteArrayView text = Text(bytes, line);
        QByteArrayView name;
        if (IsSectionHeader(text, &name)) {
            if (inTest)
                break;   // the first "TEST" section ends without the key
            inTest = SameName(name, TestSection);
            if (inTest)
                header = line;
            continue;
        }
        if (!inTest)
            continue;
        const qsizetype eq = text.indexOf('=');
        // eq <= 0 skips lines with no '=' or nothing before it; the key is trimmed first, so
        // "SerNum =x" matches.
        if (eq <= 0 || !SameName(text.first(eq).trimmed(), SerNumKey))
            continue;
        // text ends at textEnd, so the value starts at textEnd minus the bytes after '='. Example:
        // "SerNum=12" starting at 10 gives textEnd 19, eq 6, valueBegin 19 - 2 = 17.
        const qsizetype valueBegin = line.textEnd - (text.size() - eq - 1);
        QByteArray result = bytes;
        result.replace(valueBegin, line.textEnd - valueBegin, value);
        return result;
    }
    if (!header)
        return std::nullopt;
    // The new line reuses the header's own line end. A header at the very end of the file has
    // none, so it gets CRLF, and a line end is put before the key so the key starts its own line.
    QByteArray lineEnd = bytes.mid(header->textEnd, header->end - header->textEnd);
    if (lineEnd.isEmpty())
        lineEnd = "\r\n";
    QByteArray result = bytes;
    result.insert(header->end, (header->end == header->textEnd ? lineEnd : QByteArray()) + SerNumKey.toLatin1() + '=' +
                                   value + lineEnd);
    return result;
}

QString RenameRecord(const QString& oldPath, const QString& serNum, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    QFile in(oldPath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Файл записи не прочитан:\n") + oldPath);
    const QByteArray bytes = in.readAll();
    in.close();
    double endTime = 0;
    {
        TFastIniFile ini(oldPath);   // the reader the archive window uses: it decides what loaded
        if (ini.Error() || !ini.SectionExists(TestSection))
            return fail(QStringLiteral("Запись повреждена: раздел [TEST] не прочитан.\n") + oldPath);
        endTime = ini.ReadFloat(TestSection, QStringLiteral("EndTime"), 0);
    }
    const std::optional<QByteArray> renamed = WithSerNum(bytes, serNum);
    if (!renamed)
        return fail(QStringLiteral("Запись повреждена: раздел [TEST] не прочитан.\n") + oldPath);

    QString path;
    // n counts up from 0 until ArchiveFileName gives a path that no file holds.
    for (int n = 0;; ++n) {
        path = ArchiveFileName(serNum, endTime, n);
        if (!QFileInfo::exists(path))
            break;
    }
    int code = 0;
    if (!WriteFileChecked(path, *renamed, &code))
        return fail(QStringLiteral("Не удалось записать файл записи:\n") + path + QStringLiteral("\n") +
                    QString::fromLocal8Bit(strerror(code)));
    // A failed delete still returns the new path; *error then carries only a warning.
    if (!QFile::remove(oldPath) && error)
        *error = QStringLiteral("Старый файл записи не удалён:\n") + oldPath;
    return path;
}
