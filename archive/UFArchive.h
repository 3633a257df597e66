#pragma once
// The archive browser: the dated tree of record files (loaded in the background), the search by
// serial number and the record view with its chart. At most one exists; FormArchive holds it.

#include "archive/ArchiveTreeCalls.h"
#include "comm/Sync.h"
#include "data/Reftest.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QStringList>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TArchiveSearchPage;
class TArchiveStatPage;
class TExpDirThread;
class TFrameChart;
class TStatusPanels;

class TFormArchive : public QMainWindow, public TSyncReceiver, public TArchiveTreeCalls {
    Q_OBJECT
public:
    explicit TFormArchive(QWidget* owner = nullptr);
    ~TFormArchive() override;

    // The main archive, then the used "ARCH_PATH" folders in key order.
    static QStringList ArchiveRoots();

    void ReloadTree();
    void ShowLoadingPanel();
    void HideLoadingPanel();
    void ShowRecord(const QString& path);
    void ApplySkinColors();
    void ApplyChartColors();

    // Calls of the tree loader; a loader other than TreeLoader() is ignored.
    QList<QTreeWidgetItem*> AddTreeNodes(const TExpDirThread* loader, QTreeWidgetItem* parent, const QString& folder,
                                         const QList<TArchiveNodeData>& nodes) override;
    void FolderUnreadable(const TExpDirThread* loader, QTreeWidgetItem* node, const QString& folder) override;
    void TreeLoaded(const TExpDirThread* loader, int count) override;
    void LoaderGone(const TExpDirThread* loader) override;
    TExpDirThread* TreeLoader() const { return FTreeLoader; }

    // Record path of a node; empty for a folder node.
    static QString NodePath(const QTreeWidgetItem* node);
    static int NodeImage(const QTreeWidgetItem* node);

    // Handlers, public so that the main window and tests drive them as a user would.
    void TreeViewClick();
    void mShowTypesClick();
    void mShowAdrClick();
    void pmExpandAllClick();
    void pmCollapseClick();
    void FrameChart1pmShowGraphClick();
    void BitBtnBarCodeClick();
    void BitBtnReportClick();

    // Editing, export and import of the archive (ArchiveEdit.cpp).
    void mOpenDirClick();
    void mExportZipClick();
    void mImportZipClick();
    void pmCopyClick();
    void pmChangeSerNumClick();
    void LabelResultClick();
    void pmDelClick();
    void pmOpenWinClick();
    void PopupMenuSerNumPopup();
    void PopupMenu1Popup();

    QTabWidget* PageControl1;
    QWidget* TabSheetView;
    TArchiveSearchPage* Search;   // the search by serial number and its hit list
    TArchiveStatPage* Stats;      // the statistics page and its grid
    QTreeWidget* TreeView;
    QSplitter* sSplitter1;
    TStatusPanels* StatusBar1;
    QFrame* PanelMsg;
    QLabel* LabelDir;
    QProgressBar* ArcPreloader1;
    QAction* mOpenDir;
    QAction* mExportZip;
    QAction* mImportZip;
    QAction* mExit;
    QAction* mShowTypes;
    QAction* mShowAdr;
    QAction* pmExpandAll;
    QAction* pmCollapse;
    QAction* pmDelete;
    QAction* pmExplore;
    QMenu* PopupMenu1;
    QMenu* PopupMenuSerNum;
    QMenu* PopupMenuRes;
    QAction* pmCopy;
    QAction* pmChangeSerNum;
    QAction* pmCopyRes;

    QFrame* PanelInfo;
    QSplitter* PanelSplitter;
    QFrame* PanelType;
    QFrame* PanelNum;
    QFrame* PanelEnv;
    QLabel* LabelSerNum;
    QLabel* LabelResult;
    QLabel* LabelType;
    QLabel* LabelAdr;
    QLabel* LabelOperator;
    QLabel* LabelStartTime;
    QLabel* LabelEndTime;
    QLabel* LabelTime;
    QLabel* LabelTemperature;
    QLabel* LabelHumidity;
    QLabel* LabelPressure;
    QLabel* LabelPrab;
    QLabel* LabelPdrop;
    TFrameChart* FrameChart;
    QPushButton* BitBtnBarCode;
    QPushButton* BitBtnReport;

    int RecordCount = 0;
    REF_TEST ShownRecord;
    QString ShownPath;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CreateLayout();
    TArchiveSearchPage* CreateSearchPage();
    QFrame* CreateRecordView();
    void CreateMenus();
    void CreateEditCommands();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void ExpandToday();
    void ClearTree();
    void ShowPage(int index);
    void pmTableClick();
    // A statistics row's record: shown, and listed alone on the search page.
    void ShowStatRecord(const QString& path, const QString& serNum);

    TExpDirThread* FTreeLoader = nullptr;
    QStringList FUnreadFolders;   // of the last tree load
    QList<int> FPanelWidths;      // as read at show, until the record view is shown and lays its panels out
    bool FShown = false;
};

extern TFormArchive* FormArchive;

// The main window's "Архив...": creates the window when there is none and shows it, modeless;
// onTop keeps it above the other windows (the archive shown at start).
void OpenFormArchive(QWidget* owner, bool onTop);
