/*
 * Builds the archive window and runs its life: the constructor makes the menus, the three tab
 * pages (tree view, serial-number search, statistics), the record view, the status bar and the
 * hidden loading panel. On the first show, FormShow reads the saved settings and starts the tree
 * load. An accepted close saves them back and stops the background work. Because the window
 * deletes itself on close, both FormClose and the destructor clear FormArchive, but only while it
 * still points at this window; OpenFormArchive makes a new one when it is null.
 */
#include "archive/UFArchive.h"

#include "archive/ArchiveSearchPage.h"
#include "archive/ArchiveStatPage.h"
#include "archive/StatRows.h"
#include "archive/UExpDirThread.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/chart/UFChart.h"
#include "ui/chart/UFrChart.h"
#include "ui/common/BoxesOnTop.h"
#include "ui/common/FreeAway.h"
#include "ui/common/FuncUi.h"
#include "ui/common/Placement.h"
#include "ui/common/StatusPanels.h"
#include "ui/common/TextRows.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/skins/Alphacolors.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

// Null while no archive window exists.
TFormArchive* FormArchive = nullptr;

void OpenFormArchive(QWidget* owner, bool onTop)
{
    // An existing window is reused, so owner counts only for the call that creates it.
    if (!FormArchive)
        FormArchive = new TFormArchive(owner);
    if (onTop) {
        // The hint is only ever set here, never cleared, so a window once opened on top stays so
        // for later calls with onTop false.
        FormArchive->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        ShowInFront(FormArchive);
    } else {
        FormArchive->show();
    }
}

TFormArchive::TFormArchive(QWidget* owner) : QMainWindow(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FormArchive"));
    // An accepted close destroys the window, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Архив результатов проверок герметичности"));
    resize(1013, 609);
    CreateMenus();
    CreateLayout();
    CreateEditCommands();
    // Must follow CreateLayout, which creates Stats.
    connect(Stats, &TArchiveStatPage::OpenRecord, this, &TFormArchive::ShowStatRecord);
    // Esc stops a running search first (what was found stays listed); otherwise it closes the window.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        // SearchThread is non-null while a search is running.
        if (Search->SearchThread())
            Search->Stop();
        else
            close();
    });
    TWorkstation& station = Workstation();
    connect(&station, &TWorkstation::ChartColorsChanged, this, &TFormArchive::ApplyChartColors);
    connect(&station, &TWorkstation::ChartGradientChanged, FrameChart, &TFrameChart::LoadGradient);
    connect(&station, &TWorkstation::SkinChanged, this, &TFormArchive::ApplySkinColors);
    // The gradient is passed both ways: a change from the workstation is loaded into the chart,
    // and a change made in the chart goes out to the workstation.
    connect(FrameChart, &TFrameChart::GradientChanged, &station, &TWorkstation::ChartGradientChanged);
}

TFormArchive::~TFormArchive()
{
    CloseSync();
    // Non-null here only when FormClose never ran, since FormClose nulls it; Terminate alone is
    // enough because the loader frees itself.
    if (FTreeLoader)
        FTreeLoader->Terminate();   // destroyed by its owner without closing
    Stats->Stop();
    // The tree's nodes and the statistics rows, freed with their views in this thread, go in another, which
    // then gives the heap the window took back.
    FreeTreeAway(TreeView, true, std::make_shared<TStatBatches>(Stats->TakeRows()));
    // A newer window may already hold the global; only this window's own entry is cleared.
    if (FormArchive == this)
        FormArchive = nullptr;
}

QStringList TFormArchive::ArchiveRoots()
{
    // The main archive is always the first root, even with no settings file.
    QStringList roots{DataFolder + QStringLiteral("Archive")};
    // Reading stops at the first index with no ARCH_PATH key, so a gap in the numbering hides
    // every later entry.
    for (int n = 0; IniFile && Settings::ArchPath.ExistsAt(*IniFile, n); ++n) {
        const QString path = Settings::ArchPath.ReadAt(*IniFile, n);
        // Empty or unused entries are skipped without ending the loop.
        if (!path.isEmpty() && Settings::ArchPathUsed.ReadAt(*IniFile, n))
            roots.append(path);
    }
    return roots;
}

void TFormArchive::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    // Each action gets an object name equal to its member's name.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, bool enabled) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        return a;
    };
    mOpenDir = item(file, "mOpenDir", QStringLiteral("Открыть каталог архива..."), true);
    mExportZip = item(file, "mExportZip", QStringLiteral("Экспорт архива в ZIP файл..."), true);
    mImportZip = item(file, "mImportZip", QStringLiteral("Импорт архива из ZIP файла..."), true);
    file->addSeparator();
    mExit = item(file, "mExit", QStringLiteral("Выход"), true);
    // Goes through closeEvent, so the same close query applies as for the window's own close
    // button.
    connect(mExit, &QAction::triggered, this, &QWidget::close);
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Настройка"));
    mShowTypes = item(options, "mShowTypes", QStringLiteral("Показывать названия типов проверок"), true);
    mShowAdr = item(options, "mShowAdr", QStringLiteral("Показывать номер стенда"), true);
    // Their checked state is set from the settings in FormShow, not here.
    mShowTypes->setCheckable(true);
    mShowAdr->setCheckable(true);
    connect(mShowTypes, &QAction::triggered, this, &TFormArchive::mShowTypesClick);
    connect(mShowAdr, &QAction::triggered, this, &TFormArchive::mShowAdrClick);
}

void TFormArchive::CreateLayout()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sSplitter1 = new QSplitter(Qt::Horizontal, central);
    sSplitter1->setObjectName(QStringLiteral("sSplitter1"));
    layout->addWidget(sSplitter1, 1);

    PageControl1 = new QTabWidget(sSplitter1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every tab whole: the page list is at least as wide as its tabs in the current font.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);
    TabSheetView = new QWidget;
    TabSheetView->setObjectName(QStringLiteral("TabSheetView"));
    auto* viewLayout = new QVBoxLayout(TabSheetView);
    viewLayout->setContentsMargins(2, 2, 2, 2);
    TreeView = new QTreeWidget(TabSheetView);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    // Entries whole however long their names: the tree scrolls sideways instead of cutting them.
    TreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView->header()->setStretchLastSection(false);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pmExpandAll = new QAction(QStringLiteral("Развернуть всё"), TreeView);
    pmCollapse = new QAction(QStringLiteral("Свернуть всё"), TreeView);
    pmDelete = new QAction(QStringLiteral("Удалить"), TreeView);
    pmExplore = new QAction(QStringLiteral("Открыть в проводнике ..."), TreeView);
    connect(pmExpandAll, &QAction::triggered, this, &TFormArchive::pmExpandAllClick);
    connect(pmCollapse, &QAction::triggered, this, &TFormArchive::pmCollapseClick);
    connect(TreeView, &QTreeWidget::itemClicked, this, [this] { TreeViewClick(); });
    viewLayout->addWidget(TreeView);
    PageControl1->addTab(TabSheetView, QStringLiteral("  Просмотр  "));
    // The tab order fixes the indices ShowPage tests: 0 view, 1 search, 2 statistics.
    Search = CreateSearchPage();
    PageControl1->addTab(Search->Page, QStringLiteral(" Сер.номер "));
    Stats = new TArchiveStatPage(this);
    PageControl1->addTab(Stats->Page, QStringLiteral("  Статистика  "));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormArchive::ShowPage);

    auto* right = new QWidget(sSplitter1);
    auto* rightLayout = new QGridLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    PanelInfo = CreateRecordView();
    rightLayout->addWidget(PanelInfo, 0, 0);
    // The record view and the statistics panel share the same grid cell; ShowPage decides which
    // one lies on top.
    rightLayout->addWidget(Stats->Panel, 0, 0);
    PanelInfo->hide();
    Stats->Panel->hide();
    sSplitter1->setStretchFactor(1, 1);
    // A first split for the initial width of 1013; FormShow replaces it with the saved width.
    sSplitter1->setSizes({269, 1013 - 269});

    StatusBar1 = new TStatusPanels({200, 50}, central);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    PanelMsg = new QFrame(central);
    PanelMsg->setObjectName(QStringLiteral("PanelMsg"));
    PanelMsg->setFrameShape(QFrame::Panel);
    PanelMsg->setAutoFillBackground(true);
    auto* msgLayout = new QVBoxLayout(PanelMsg);
    auto* msgCaption = new QLabel(QStringLiteral("Выполняется чтение архива..."), PanelMsg);
    msgCaption->setAlignment(Qt::AlignCenter);
    msgLayout->addWidget(msgCaption, 1);
    LabelDir = new QLabel(PanelMsg);
    LabelDir->setObjectName(QStringLiteral("LabelDir"));
    LabelDir->setAlignment(Qt::AlignCenter);
    msgLayout->addWidget(LabelDir);
    ArcPreloader1 = new QProgressBar(PanelMsg);   // placed by hand, see ShowLoadingPanel
    ArcPreloader1->setObjectName(QStringLiteral("ArcPreloader1"));
    // A 0..0 range makes the bar an endless busy indicator instead of a percentage.
    ArcPreloader1->setRange(0, 0);
    ArcPreloader1->setTextVisible(false);
    ArcPreloader1->setFixedSize(120, 16);
    PanelMsg->hide();
    setCentralWidget(central);
}

void TFormArchive::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // FShown limits FormShow to the first show, so restoring a minimized window neither rereads
    // the settings nor reloads the tree.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TFormArchive::FormShow()
{
    FrameChart->ApplyUseTH();
    mShowTypes->setChecked(Settings::ArchiveShowTypes.Read(*IniFile));
    mShowAdr->setChecked(Settings::ArchiveShowAdr.Read(*IniFile));
    const bool rights = Workstation().HasRights();
    mOpenDir->setVisible(rights);
    mExportZip->setVisible(rights);
    mImportZip->setVisible(rights);
    RestoreFormPlacement(this);
    ReadGridColumns(*IniFile, objectName(), Stats->StringGrid1);
    const int pcWidth = Settings::ArchivePcWidth.Read(*IniFile);
    // std::max keeps the right side at least one pixel wide when the saved width exceeds the
    // window: width 800 and pcWidth 900 give {900, 1}.
    sSplitter1->setSizes({pcWidth, std::max(1, width() - pcWidth)});
    PageControl1->setCurrentIndex(Settings::ArchivePage.Read(*IniFile));
    // The table command is bound to the chart only for a user with rights.
    if (rights)
        FrameChart->BindTable([this] { pmTableClick(); });
    Stats->ShowPeriod(Settings::ArchivePeriod.Read(*IniFile));
    ApplySkinColors();
    ApplyChartColors();
    FPanelWidths = {Settings::ArchivePanelTypeWidth.Read(*IniFile), Settings::ArchivePanelNumWidth.Read(*IniFile),
                    Settings::ArchivePanelEnvWidth.Read(*IniFile)};
    // The three saved panel widths, with 200 for the fourth panel.
    PanelSplitter->setSizes(FPanelWidths + QList<int>{200});
    QStringList types;
    for (int i = 0; i < TestProfiles.Count(); ++i)
        types.append(TestProfiles.Get(i)->Name);
    Search->SetTypes(types);
    // Comes last, after the menu checks have been restored from the settings.
    ReloadTree();
}

void TFormArchive::ApplySkinColors()
{
    FrameChart->SetGradientStartColor(SkinMainColor());
    Stats->ApplySkinColors();
}

void TFormArchive::ApplyChartColors() { FrameChart->ApplyColors(); }

void TFormArchive::closeEvent(QCloseEvent* e)
{
    // A refused close leaves the window open; e->ignore keeps Qt from closing it.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

bool TFormArchive::FormCloseQuery()
{
    // Only a running statistics scan delays closing, and only when EndingUnasked is false; then
    // the window is minimized instead, and the scan goes on.
    if (!Stats->Running() || EndingUnasked)
        return true;
    ShowMessageInfo(this, QStringLiteral("Выполняется поиск в архиве...\nОкно будет свёрнуто... "),
                    QStringLiteral("Внимание"));
    showMinimized();
    return false;
}

void TFormArchive::FormClose()
{
    // The T curve setting is saved only while the record view, and so the chart, is shown.
    if (!PanelInfo->isHidden())
        Settings::ArchiveShowT.Write(*IniFile, FrameChart->pmShowItems[CurveT]->isChecked());
    if (FTreeLoader) {
        FTreeLoader->Terminate();   // it frees itself; its calls no longer reach this window
        FTreeLoader = nullptr;
    }
    Search->Stop();
    Stats->Stop();
    Settings::ArchiveShowTypes.Write(*IniFile, mShowTypes->isChecked());
    WriteGridColumns(*IniFile, objectName(), Stats->StringGrid1);
    // Read back as pcWidth in FormShow.
    Settings::ArchivePcWidth.Write(*IniFile, PageControl1->width());
    Settings::ArchivePage.Write(*IniFile, PageControl1->currentIndex());
    Settings::ArchivePeriod.Write(*IniFile, Stats->PeriodDays());
    // While FPanelWidths still holds the values read at show, those same values are written back
    // instead of sizes from panels that have not been laid out yet.
    const QList<int> panels = FPanelWidths.isEmpty() ? PanelSplitter->sizes() : FPanelWidths;
    Settings::ArchivePanelTypeWidth.Write(*IniFile, panels.value(0));
    Settings::ArchivePanelNumWidth.Write(*IniFile, panels.value(1));
    Settings::ArchivePanelEnvWidth.Write(*IniFile, panels.value(2));
    SaveFormPlacement(this);
    // The hit list is moved out, leaving Search with an empty one, and given to FreeAway.
    FreeAway(std::exchange(Search->HitPaths, {}));
    // The destructor repeats this check, because it also runs when the window is destroyed without
    // being closed.
    if (FormArchive == this)
        FormArchive = nullptr;
}

void TFormArchive::ShowPage(int index)
{
    // The statistics panel covers the record view only while its page is shown.
    Stats->Panel->setVisible(index == 2);
    // Raising puts the panel above the record view in their shared cell.
    if (index == 2)
        Stats->Panel->raise();
    // The search page puts the cursor straight into the serial-number field.
    if (index == 1)
        Search->EditSerNum->setFocus();
}
