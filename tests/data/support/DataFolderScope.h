#pragma once
// Test scopes for the data model: a fresh data folder, and file writes that fail on purpose.

#include <QString>
#include <QTemporaryDir>
#include <sys/resource.h>

// DataFolder points into a new temporary folder for the scope's life; the clock is reset after it.
class DataFolderScope {
public:
    DataFolderScope();
    ~DataFolderScope();
    QString Path(const QString& relative) const;   // DataFolder + relative

private:
    QTemporaryDir dir_;
    QString previous_;
};

// While it lives, every write past the given size fails with EFBIG, also for root (who passes
// every permission check), so a checked write can be made to fail on a real file system.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
