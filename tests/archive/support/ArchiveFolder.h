#pragma once
// A fresh data folder with the global settings file open and an archive of record files written
// as the stand frames write them; removed again at the end of the test.
#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <functional>

struct TestRecord {
    QString SerNum = QStringLiteral("A123");
    QString Type = QStringLiteral("Стандарт");
    int State = 5;
    int Adr = 3;
    QDateTime Start = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
    int Points = 3;
};

class ArchiveFolder {
public:
    ArchiveFolder();
    ~ArchiveFolder();
    QString Root() const;   // the main archive, without a trailing "/"
    QString Path(const QString &name) const { return dir_.path() + QLatin1Char('/') + name; }
    // Writes the record into root/<yyyy>/<mm>/<dd>/<file>; root defaults to the main archive.
    QString Write(const QString &file, const TestRecord &record = {}, const QString &root = QString());
    // Any bytes, for files that are no records of ours; folders made as needed.
    static void WriteBytes(const QString &path, const QByteArray &bytes);

private:
    QTemporaryDir dir_;
};

// Runs the event loop until pred holds or ms pass; pred's last answer.
bool WaitUntil(const std::function<bool()> &pred, int ms = 10000);

// Closes the archive window if one is open, waits until its loaders have ended and freed themselves,
// and delivers the deferred deletions; false when a loader is still alive after the wait.
bool CloseArchiveWindow();
