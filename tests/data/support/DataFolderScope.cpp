/*
 * Points the global DataFolder at a fresh temporary folder for one scope, then restores it and
 * resets the clock. FileSizeLimit lowers the soft file-size limit and ignores SIGXFSZ, restoring
 * both in its destructor.
 */
#include "tests/data/support/DataFolderScope.h"

#include "data/Clock.h"
#include "data/Func.h"

#include <csignal>

// The trailing slash lets Path, and the code under test, append a relative name directly.
DataFolderScope::DataFolderScope() : previous_(DataFolder) { DataFolder = dir_.path() + QLatin1Char('/'); }

DataFolderScope::~DataFolderScope()
{
    DataFolder = previous_;
    Clock::Reset();
}

QString DataFolderScope::Path(const QString& relative) const { return DataFolder + relative; }

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Ignoring SIGXFSZ makes an oversized write fail with EFBIG instead of ending the test
    // process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Only the soft limit changes, so the hard limit copied from previous_ still allows restoring
    // it later.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}
