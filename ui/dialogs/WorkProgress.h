#pragma once
// The progress of a long piece of work done on the GUI thread (ZIP files, report pages): the wait cursor,
// a modal progress window once the work takes a while, and the event loop served between steps so that
// the windows stay drawn and the stands keep their displays.
#include <QElapsedTimer>
#include <QString>
#include <functional>

class QProgressDialog;
class QWidget;

class TWorkProgress {
public:
    // `name` is the window's object name.
    TWorkProgress(QWidget *owner, const char *name, const QString &text);
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress &) = delete;
    TWorkProgress &operator=(const TWorkProgress &) = delete;

    void Step(qint64 done, qint64 total);
    std::function<void(qint64 done, qint64 total)> Callback()
    {
        return [this](qint64 done, qint64 total) { Step(done, total); };
    }

private:
    QProgressDialog *FDialog;
    QElapsedTimer FServed;
};
