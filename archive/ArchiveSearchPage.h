#pragma once
// The archive window's search by serial number: the page with the text, the type filter and the hit
// list. It owns its search, which runs in its own thread and fills the list as it goes, and receives
// its calls; the window builds it, stops it on closing, shows the busy notice while it runs and the
// record that a hit asks for.

#include "archive/ArchiveSearchCalls.h"
#include "comm/Sync.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;
class QListView;
class QToolButton;
class QWidget;
class TSearchThread;
class TTextRows;
class TUniformRows;

class TArchiveSearchPage : public QObject, public TSyncReceiver, public TArchiveSearchCalls {
    Q_OBJECT
public:
    // What a search covers and how its lines read, asked of the window at each search.
    struct TScope {
        QStringList Roots;
        bool ShowTypes = true;
        bool ShowStand = true;
    };
    TArchiveSearchPage(QObject* owner, std::function<TScope()> scope);
    ~TArchiveSearchPage() override;

    // The type filter's choices, an empty one first.
    void SetTypes(const QStringList& names);
    // Ends a running search; the hits found so far stay listed.
    void Stop();
    // The list holds this record alone, its serial number in the search text.
    void ShowOnly(const QString& path, const QString& serNum);

    // Handlers, public so that tests drive them as a user would.
    void ButtonFindClick();
    void ListBox1Click();

    // Calls of the search; a search other than SearchThread() is ignored.
    void AddSearchHits(const TSearchThread* search, QStringList lines, QStringList paths) override;
    void SearchDone(const TSearchThread* search) override;
    void SearchThreadGone(const TSearchThread* search) override;
    TSearchThread* SearchThread() const { return FSearch; }

    QWidget* Page;
    QLineEdit* EditSerNum;
    QComboBox* ComboBoxTypes;
    QToolButton* ButtonFind;
    QListView* ListBox1;
    TTextRows* HitTexts;     // the hit list's lines
    QStringList HitPaths;    // their records
    TUniformRows* HitRows;   // the hit list's rows, all of the widest hit's size

signals:
    // The list was emptied for a new search: the record shown is none of its hits.
    void ListCleared();
    // A search runs (true) or has ended, done or stopped (false).
    void Busy(bool running);
    // A hit chosen (click, arrow keys): its record; empty for none.
    void RecordAsked(const QString& path);

private:
    void ClearHits();

    std::function<TScope()> FScope;
    TSearchThread* FSearch = nullptr;
};
