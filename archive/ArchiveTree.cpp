// The archive window's tree: its background rebuild, the loader's node operations and the loading panel.
#include "archive/UFArchive.h"

#include "archive/ArchiveNode.h"
#include "archive/ArchiveSearchPage.h"
#include "archive/UExpDirThread.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/common/FreeAway.h"
#include "ui/common/StatusPanels.h"
#include "ui/common/WaitCursor.h"

#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The first child of node with exactly that text, expanded one level.
QTreeWidgetItem* ExpandChild(QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->text(0) == text) {
            node->child(i)->setExpanded(true);
            return node->child(i);
        }
    }
    return nullptr;
}

// The node and every node below it expanded, the view laid out once rather than once per node.
void ExpandFully(QTreeWidget* tree, QTreeWidgetItem* node)
{
    QList<int> rows;
    for (QTreeWidgetItem* n = node; n; n = n->parent())
        rows.prepend(n->parent() ? n->parent()->indexOfChild(n) : tree->indexOfTopLevelItem(n));
    QModelIndex index;
    for (int row : rows)
        index = tree->model()->index(row, 0, index);
    tree->expandRecursively(index);
}

}   // namespace

QString TFormArchive::NodePath(const QTreeWidgetItem* node)
{
    return node ? node->data(0, TArchiveNode::PathRole).toString() : QString();
}

int TFormArchive::NodeImage(const QTreeWidgetItem* node)
{
    return node ? node->data(0, TArchiveNode::ImageRole).toInt() : -1;
}

void TFormArchive::ReloadTree()
{
    if (FTreeLoader)
        return;
    Search->Stop();   // its lines follow the options being changed, and the archive may have changed
    TWaitCursor wait;
    ClearTree();
    TreeView->setEnabled(false);
    PageControl1->setEnabled(false);
    ShowLoadingPanel();
    FUnreadFolders.clear();
    FTreeLoader = new TExpDirThread(SyncHub(), *this);
    FTreeLoader->ShowTypes = mShowTypes->isChecked();
    FTreeLoader->ShowStand = mShowAdr->isChecked();
    for (const QString& root : ArchiveRoots())
        FTreeLoader->Roots.append(OwnCopy(root));
    FTreeLoader->Resume();
}

void TFormArchive::LoaderGone(const TExpDirThread* loader)
{
    if (FTreeLoader == loader)
        FTreeLoader = nullptr;
}

void TFormArchive::ClearTree() { FreeTreeAway(TreeView); }

QList<QTreeWidgetItem*> TFormArchive::AddTreeNodes(const TExpDirThread* loader, QTreeWidgetItem* parent,
                                                   const QString& folder, const QList<TArchiveNodeData>& nodes)
{
    QList<QTreeWidgetItem*> made;
    if (loader != FTreeLoader)
        return made;
    LabelDir->setText(OwnCopy(folder));
    // Nodes and texts made here keep all of the tree in the GUI thread's heap: left in the loader's,
    // a reload's loader could draw on another heap while the first one's stayed held.
    made.reserve(nodes.size());
    for (const TArchiveNodeData& n : nodes)
        made.append(new TArchiveNode(OwnCopy(n.Text), OwnCopy(n.Path), n.Image, n.SelectedImage));
    // All at once: the view takes a folder's nodes in one insertion.
    if (parent)
        parent->addChildren(made);
    else
        TreeView->addTopLevelItems(made);
    return made;
}

void TFormArchive::FolderUnreadable(const TExpDirThread* loader, QTreeWidgetItem* node, const QString& folder)
{
    if (loader != FTreeLoader)
        return;
    FUnreadFolders.append(OwnCopy(folder));
    if (node)
        node->setText(0, node->text(0) + QStringLiteral(" (нет доступа)"));
}

void TFormArchive::TreeLoaded(const TExpDirThread* loader, int count)
{
    if (loader != FTreeLoader)
        return;
    RecordCount = count;
    TreeView->setEnabled(true);
    PageControl1->setEnabled(true);
    ExpandToday();
    StatusBar1->SetPanelText(0, QStringLiteral("Записей в архиве: ") + QString::number(count));
    // The count leaves out what could not be read: the folder is named, in place of the shown record's path
    // until the next load.
    StatusBar1->SetPanelText(1, FUnreadFolders.isEmpty()
                                    ? ShownPath
                                    : QStringLiteral("Нет доступа к папке ") + FUnreadFolders.first() +
                                          (FUnreadFolders.size() > 1
                                               ? QStringLiteral(" и ещё к %1").arg(FUnreadFolders.size() - 1)
                                               : QString()));
    HideLoadingPanel();
    FTreeLoader = nullptr;
}

void TFormArchive::ExpandToday()
{
    const QDate today = Clock::Now().date();
    QTreeWidgetItem* year = nullptr;
    for (int i = 0; i < TreeView->topLevelItemCount() && !year; ++i)
        if (TreeView->topLevelItem(i)->text(0) == QString::number(today.year()))
            year = TreeView->topLevelItem(i);
    if (!year)
        return;
    year->setExpanded(true);
    if (QTreeWidgetItem* month = ExpandChild(year, QString::asprintf("%02d", today.month())))
        if (QTreeWidgetItem* day = ExpandChild(month, QString::asprintf("%02d", today.day())))
            ExpandFully(TreeView, day);
}

void TFormArchive::ShowLoadingPanel()
{
    const QWidget* area = centralWidget();
    const int w = area->width() * 3 / 5;
    const int h = area->height() * 3 / 5;
    PanelMsg->setGeometry(std::max(0, (area->width() - w) / 2), std::max(0, (area->height() - h) / 2), w, h);
    PanelMsg->show();
    PanelMsg->raise();
    LabelDir->clear();
    ArcPreloader1->move((w - ArcPreloader1->width()) / 2, (h / 2 - ArcPreloader1->height()) / 2);
}

void TFormArchive::HideLoadingPanel() { PanelMsg->hide(); }

void TFormArchive::mShowTypesClick()
{
    Settings::ArchiveShowTypes.Write(*IniFile, mShowTypes->isChecked());
    ShowRecord(QString());
    ReloadTree();
}

void TFormArchive::mShowAdrClick()
{
    Settings::ArchiveShowAdr.Write(*IniFile, mShowAdr->isChecked());
    ShowRecord(QString());
    ReloadTree();
}

void TFormArchive::pmExpandAllClick() { TreeView->expandAll(); }

void TFormArchive::pmCollapseClick() { TreeView->collapseAll(); }
