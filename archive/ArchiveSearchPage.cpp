/*
 * Builds the search-by-serial page and runs one search at a time. A click on the find button (or
 * Enter in the edit) stops any running search and empties the list. It then trims the text and, if
 * any text is left, starts a TSearchThread filled with the text, the type filter and the window's
 * scope. The search's calls add hits only while FSearch still points at that search, and each
 * hit's line and path are appended together, so row N of the list is HitPaths[N]. Choosing a row
 * emits RecordAsked with that path.
 */
#include "archive/ArchiveSearchPage.h"

#include "archive/SearchThread.h"
#include "archive/UExpDirThread.h"
#include "data/Archive.h"
#include "data/Func.h"
#include "ui/common/FreeAway.h"
#include "ui/common/TextRows.h"
#include "ui/common/UniformRows.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QToolButton>
#include <utility>

TArchiveSearchPage::TArchiveSearchPage(QObject* owner, std::function<TScope()> scope)
    : QObject(owner), FScope(std::move(scope))
{
    Page = new QWidget;
    Page->setObjectName(QStringLiteral("TabSheetSerNum"));
    auto* layout = new QVBoxLayout(Page);
    layout->addWidget(new QLabel(QStringLiteral("Поиск по серийному номеру"), Page));
    EditSerNum = new QLineEdit(Page);
    EditSerNum->setObjectName(QStringLiteral("EditSerNum"));
    layout->addWidget(EditSerNum);
    layout->addWidget(new QLabel(QStringLiteral("Тип"), Page));
    auto* row = new QHBoxLayout;
    ComboBoxTypes = new QComboBox(Page);
    ComboBoxTypes->setObjectName(QStringLiteral("ComboBoxTypes"));
    ComboBoxTypes->setEditable(true);
    row->addWidget(ComboBoxTypes, 1);
    ButtonFind = new QToolButton(Page);
    ButtonFind->setObjectName(QStringLiteral("ButtonFind"));
    ButtonFind->setIcon(Page->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    row->addWidget(ButtonFind);
    layout->addLayout(row);
    ListBox1 = new QListView(Page);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Both helpers are children of the list view, so they are freed with it.
    HitTexts = new TTextRows(ListBox1);
    ListBox1->setModel(HitTexts);
    HitRows = new TUniformRows(ListBox1);
    layout->addWidget(ListBox1, 1);
    connect(ButtonFind, &QToolButton::clicked, this, &TArchiveSearchPage::ButtonFindClick);
    connect(EditSerNum, &QLineEdit::returnPressed, this, &TArchiveSearchPage::ButtonFindClick);
    connect(ListBox1, &QListView::clicked, this, [this] { ListBox1Click(); });
    // Arrow keys in the list choose a record as a click does; a refill of the list does not.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (ListBox1->hasFocus())
            ListBox1Click();
    });
}

TArchiveSearchPage::~TArchiveSearchPage()
{
    CloseSync();
    // No signal here: the window may be half destroyed already.
    if (FSearch)
        FSearch->Terminate();   // it frees itself; its calls no longer reach this page
    FreeAway(std::exchange(HitPaths, {}));
}

// clear() also drops any typed filter, leaving the empty first choice current.
void TArchiveSearchPage::SetTypes(const QStringList& names)
{
    ComboBoxTypes->clear();
    ComboBoxTypes->addItem(QString());
    ComboBoxTypes->addItems(names);
}

void TArchiveSearchPage::ClearHits()
{
    HitTexts->Clear();
    HitRows->Clear();
    FreeAway(std::exchange(HitPaths, {}));
}

// The order matters: the old search is let go before the list is cleared, so none of its hits can
// land in the new list. Empty text ends here after ListCleared, without Busy(true), so no
// Busy(false) is owed.
void TArchiveSearchPage::ButtonFindClick()
{
    Stop();
    ClearHits();
    emit ListCleared();
    // Blanks and control characters at either end: what Trim() removes, everything up to a blank.
    QString text = EditSerNum->text();
    // Example: "  A12\t" keeps 2..5, giving "A12"; a text made only of blanks becomes empty.
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= ' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ')
        --last;
    text = text.mid(first, last - first);
    EditSerNum->setText(text);
    if (text.isEmpty())
        return;
    emit Busy(true);
    const TScope scope = FScope();
    // FSearch is set, and every field filled, before Resume, so the thread's first call already
    // matches FSearch.
    FSearch = new TSearchThread(SyncHub(), *this);
    // A serial's file name has the characters a file name cannot hold replaced; the text gets the same.
    FSearch->Text = OwnCopy(ArchiveNameChars(text));
    FSearch->Filter = OwnCopy(ComboBoxTypes->currentText());
    FSearch->ShowTypes = scope.ShowTypes;
    FSearch->ShowStand = scope.ShowStand;
    for (const QString& root : scope.Roots)
        FSearch->Roots.append(OwnCopy(root));
    FSearch->Resume();
}

// Does nothing and emits nothing when no search runs, so Busy(false) is never sent twice.
void TArchiveSearchPage::Stop()
{
    if (!FSearch)
        return;
    FSearch->Terminate();   // it frees itself; its calls no longer reach this page
    FSearch = nullptr;
    emit Busy(false);
}

// Stops any search, then lists one line, the record's base file name, and makes HitPaths hold that
// path alone, keeping row 0 matched to it.
void TArchiveSearchPage::ShowOnly(const QString& path, const QString& serNum)
{
    Stop();
    EditSerNum->setText(serNum);
    HitTexts->Clear();
    HitRows->Clear();
    const QStringList line{RecordBaseName(QFileInfo(path).fileName())};
    HitRows->Include(line);
    HitTexts->Append(line);
    FreeAway(std::exchange(HitPaths, {path}));
}

// Calls from a search that is no longer held are dropped. Paths are appended in the same order as
// the lines, which keeps each row's index equal to its path's index.
void TArchiveSearchPage::AddSearchHits(const TSearchThread* search, QStringList lines, QStringList paths)
{
    if (search != FSearch)
        return;
    HitPaths += std::move(paths);
    // The rows are measured before the lines are appended, so new lines appear at the widest hit's
    // size.
    HitRows->Include(lines);
    HitTexts->Append(std::move(lines));
}

void TArchiveSearchPage::SearchDone(const TSearchThread* search)
{
    if (search != FSearch)
        return;
    // Once done, the search is no longer held: a later Stop does nothing and its Gone call finds
    // nothing to clear.
    FSearch = nullptr;
    emit Busy(false);
}

// Only clears the pointer, without Busy(false): Stop or SearchDone has already sent it.
void TArchiveSearchPage::SearchThreadGone(const TSearchThread* search)
{
    if (FSearch == search)
        FSearch = nullptr;
}

void TArchiveSearchPage::ListBox1Click()
{
    const int row = ListBox1->currentIndex().row();
    // With no current row, row() is -1 and an empty path is sent; a row beyond HitPaths also gives
    // empty, through value().
    emit RecordAsked(row >= 0 ? HitPaths.value(row) : QString());
}
