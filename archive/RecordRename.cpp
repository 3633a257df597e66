#include "RecordRename.h"

#include "Archive.h"
#include "Reftest.h"

#include <QFile>
#include <QFileInfo>

QString TrimSerNum(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

QString RenameRecord(REF_TEST& record, const QString& oldPath, const QString& serNum)
{
    QString path;
    for (int n = 0;; ++n) {
        path = ArchiveFileName(serNum, record.EndTime, n);
        if (!QFileInfo::exists(path))
            break;
    }
    const QString oldSerNum = record.SerNum;
    record.SerNum = serNum;
    if (!record.SaveToFile(path) || !QFileInfo(path).isFile()) {
        record.SerNum = oldSerNum;
        return QString();
    }
    QFile::remove(oldPath);
    return path;
}
