// The archive window's commands that change the archive or hand it on: new serial number, deletion,
// ZIP export and import, the file manager and the clipboard.
#include "archive/UFArchive.h"

#include "archive/RecordRename.h"
#include "data/Archive.h"
#include "data/Func.h"
#include "ui/common/FuncUi.h"
#include "ui/common/Workstation.h"
#include "ui/common/Zip.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/dialogs/ZipDialog.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// Captions shared by the error boxes and the yes/no questions below.
const QString ErrorCaption = QStringLiteral("Ошибка");
const QString WarningCaption = QStringLiteral("Внимание");

// Asked each time a menu opens, so a change of rights shows at the next popup.
bool Rights() { return Workstation().HasRights(); }

// A label has no clicked signal of its own.
class ClickFilter : public QObject {
public:
    // Made with the label as parent, so it is freed with the label.
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), FOnClick(std::move(onClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            FOnClick();
        // The event is passed on rather than consumed, so the label still handles the click
        // itself.
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> FOnClick;
};

// Makes a context menu owned by the widget. beforePopup runs just before each showing, so items
// reflect the current state. The menu is the connection's context, so the handler goes when the
// menu does.
QMenu* PopupOn(QWidget* widget, const char* name, std::function<void()> beforePopup)
{
    auto* menu = new QMenu(widget);
    menu->setObjectName(QLatin1String(name));
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu, [widget, menu, beforePopup](const QPoint& at) {
        beforePopup();
        // The request's point is in widget coordinates; popup needs screen coordinates.
        menu->popup(widget->mapToGlobal(at));
    });
    return menu;
}

}   // namespace

// Uses the actions and widgets built before it (TreeView, the two labels, the tree and file menu
// actions); only the serial number and result items are created here.
void TFormArchive::CreateEditCommands()
{
    connect(mOpenDir, &QAction::triggered, this, &TFormArchive::mOpenDirClick);
    connect(mExportZip, &QAction::triggered, this, &TFormArchive::mExportZipClick);
    connect(mImportZip, &QAction::triggered, this, &TFormArchive::mImportZipClick);

    PopupMenu1 = PopupOn(TreeView, "PopupMenu1", [this] { PopupMenu1Popup(); });
    PopupMenu1->addActions({pmExpandAll, pmCollapse, pmDelete, pmExplore});
    connect(pmDelete, &QAction::triggered, this, &TFormArchive::pmDelClick);
    connect(pmExplore, &QAction::triggered, this, &TFormArchive::pmOpenWinClick);

    PopupMenuSerNum = PopupOn(LabelSerNum, "PopupMenuSerNum", [this] { PopupMenuSerNumPopup(); });
    pmCopy = PopupMenuSerNum->addAction(QStringLiteral("Копировать серийный номер"));
    pmCopy->setObjectName(QStringLiteral("pmCopy"));
    PopupMenuSerNum->addSeparator();
    pmChangeSerNum = PopupMenuSerNum->addAction(QStringLiteral("Изменить серийный номер..."));
    pmChangeSerNum->setObjectName(QStringLiteral("pmChangeSerNum"));
    connect(pmCopy, &QAction::triggered, this, &TFormArchive::pmCopyClick);
    connect(pmChangeSerNum, &QAction::triggered, this, &TFormArchive::pmChangeSerNumClick);

    // The result menu has nothing that depends on rights, so nothing is adjusted before it opens.
    PopupMenuRes = PopupOn(LabelResult, "PopupMenuRes", [] {});
    pmCopyRes = PopupMenuRes->addAction(QStringLiteral("Копировать результат"));
    pmCopyRes->setObjectName(QStringLiteral("pmCopyRes"));
    // The item says "result", so it copies the result.
    connect(pmCopyRes, &QAction::triggered, this, &TFormArchive::LabelResultClick);
    // A left click on the result label copies it as the menu item does.
    LabelResult->installEventFilter(new ClickFilter(LabelResult, [this] { LabelResultClick(); }));
}

// Without rights the change item is hidden, while the delete item below is only disabled.
void TFormArchive::PopupMenuSerNumPopup() { pmChangeSerNum->setVisible(Rights()); }

void TFormArchive::PopupMenu1Popup() { pmDelete->setEnabled(Rights()); }

void TFormArchive::pmCopyClick() { CopyTextToClipboard(LabelSerNum->text()); }

void TFormArchive::LabelResultClick() { CopyTextToClipboard(LabelResult->text()); }

// Prefilled with the shown serial. Cancelling the input, a trimmed text that is empty or
// unchanged, or no shown record ends here silently. A non-empty text from SerNumRefusal is shown
// as the reason and stops the rename.
void TFormArchive::pmChangeSerNumClick()
{
    QString text = ShownRecord.SerNum;
    if (!InputText(this, QStringLiteral("Серийный номер"), QStringLiteral("Введите новый серийный номер установки"),
                   text))
        return;
    const QString serNum = TrimSerNum(text);
    if (serNum.isEmpty() || serNum == ShownRecord.SerNum || ShownPath.isEmpty())
        return;
    if (const QString refusal = SerNumRefusal(serNum); !refusal.isEmpty()) {
        ShowMessageError(this, refusal, ErrorCaption);
        return;
    }
    QString error;
    // The returned path and the error are used separately: an error is shown even when a path
    // comes back, and only an empty path skips the reload.
    const QString path = RenameRecord(ShownPath, serNum, &error);
    if (!error.isEmpty())
        ShowMessageError(this, error, ErrorCaption);
    if (path.isEmpty())
        return;
    // The tree is reloaded first, so it already holds the renamed record when it is shown.
    ReloadTree();
    ShowRecord(path);
}

void TFormArchive::pmDelClick()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    // An empty path (no current item, or a node without a record) means there is nothing to
    // delete.
    const QString path = NodePath(node);
    if (path.isEmpty())
        return;
    // Two confirmations: the first names the tree entry, the second the file and that it cannot be
    // restored.
    if (!AskYesNo(this, QStringLiteral("Удалить запись ") + node->text(0) + QStringLiteral(" в архиве ?"),
                  WarningCaption))
        return;
    if (!AskYesNo(this,
                  QStringLiteral("Будет удален файл:\n") + path + QStringLiteral("\nВосстановление будет невозможно !"),
                  WarningCaption))
        return;
    QFile::remove(path);
    // The path was taken before this; deleting a QTreeWidgetItem takes it out of its tree.
    delete node;
    // An empty path clears the record view, since the deleted record may have been the one shown.
    ShowRecord(QString());
}

void TFormArchive::pmOpenWinClick()
{
    const QString path = NodePath(TreeView->currentItem());
    if (!path.isEmpty())
        OpenWithAssociatedProgram(this, QFileInfo(path).absolutePath());
}

// The first of ArchiveRoots is the one opened here and the one export and import work on.
void TFormArchive::mOpenDirClick() { OpenOrExplain(this, ArchiveRoots().constFirst()); }

void TFormArchive::mExportZipClick()
{
    // An empty result means the dialog was cancelled.
    const QString zipFile =
        ChooseZipToSave(this, QStringLiteral("Экспорт архива"), QStringLiteral("Tamberolin_archive "));
    if (zipFile.isEmpty())
        return;
    ExportZipFiles(this, zipFile, ArchiveRoots().constFirst());
}

void TFormArchive::mImportZipClick()
{
    const QString zipFile = ChooseZipToOpen(this, QStringLiteral("Импорт архива"), QStringLiteral("Archive.zip"));
    if (zipFile.isEmpty())
        return;
    QString error;
    // A negative count is a failure described in error; zero means a readable zip with no files.
    // Both are reported before any question is asked.
    const int count = ZipFileCount(zipFile, &error);
    if (count < 0) {
        ShowMessageError(this, error, ErrorCaption);
        return;
    }
    if (count == 0) {
        ShowMessageError(this, QStringLiteral("Zip архив \"") + zipFile + QStringLiteral("\" не содержит файлы..."),
                         ErrorCaption);
        return;
    }
    if (!AskYesNo(this,
                  QStringLiteral("Действительно импортировать архив ?...\nКоличество файлов: ") +
                      QString::number(count) + QStringLiteral(" ..."),
                  WarningCaption))
        return;
    ImportZipFiles(this, zipFile, ArchiveRoots().constFirst());
    // The tree is reloaded so that imported records appear.
    ReloadTree();
}
