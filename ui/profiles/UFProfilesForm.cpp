/*
 * Edits the list of test types it is given by reference. A grid of numbered names sits on the
 * left, an editor of the selected type on the right, and a context menu offers copy, paste, export
 * and import. CurrentType points into that list, and every edit handler writes through it. Filling
 * is raised while ShowProfile loads the edits, so their change signals store nothing then.
 * FillGrid sorts the list and runs with the grid's signals blocked, so the selection is brought
 * back through SelectRow, which calls StringGridTypeClick itself. Closing saves the window
 * placement, emits TypesChanged and writes the list, unless the program is closing.
 */
#include "ui/profiles/UFProfilesForm.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Numtext.h"
#include "ui/common/Colors.h"
#include "ui/common/FuncUi.h"
#include "ui/common/Placement.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/skins/Alphacolors.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

TFormProfiles *FormProfiles = nullptr;

void SplitSeconds(int seconds, int &hours, int &minutes, int &secs)
{
    // For 3725 seconds: 3725 / 3600 gives 1 hour, and the 125 left over give 2 minutes and 5
    // seconds.
    hours = seconds / 3600;
    minutes = (seconds % 3600) / 60;
    secs = (seconds % 3600) % 60;
}

QString SecondsToHms(int seconds)
{
    int h, m, s;
    SplitSeconds(seconds, h, m, s);
    // Hours are not wrapped at 24: 90000 seconds give "25:00:00", and 100 hours or more print
    // three or more digits.
    return QString::asprintf("%02d:%02d:%02d", h, m, s);
}

namespace {

// LoseWarning starts with the question mark that closes each confirmation sentence it is appended
// to.
const QString LoseWarning = QStringLiteral("?\nВосстановление невозможно !...");
const QString Attention = QStringLiteral("Внимание");
const QString TypeFilter = QStringLiteral("Типы (*.type)");

QString Quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

void ShowWriteError(QWidget *owner, const QString &file)
{
    ShowMessageError(owner, QStringLiteral("Не удалось записать файл ") + Quoted(file), QStringLiteral("Ошибка"));
}

// The grid paints its cells itself, in the skin's colours.
class TTypeCellDelegate : public QStyledItemDelegate {
public:
    explicit TTypeCellDelegate(TFormProfiles *form) : QStyledItemDelegate(form), FForm(form) {}
    // Both columns are drawn entirely by the form's DrawTypeCell; the base class's painting is
    // never called.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        FForm->DrawTypeCell(painter, option, index);
    }

private:
    TFormProfiles *FForm;
};

QLineEdit *AddValueEdit(QFormLayout *form, QWidget *parent, const char *name, const QString &label)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    form->addRow(label, edit);
    return edit;
}

}   // namespace

// The grid starts with one row of two columns, number and name. The editor panel stays hidden and
// Delete stays disabled until a type is selected. The form deletes itself when closed, and the
// list it edits is referenced, not copied.
TFormProfiles::TFormProfiles(QWidget *owner, TTestProfile_LIST &types) : QWidget(owner, Qt::Window), FTypes(types)
{
    setObjectName(QStringLiteral("FormProfiles"));
    setWindowTitle(QStringLiteral("Типы проверок"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 360);

    PanelList = new QWidget(this);
    PanelList->setObjectName(QStringLiteral("PanelList"));
    auto *listLayout = new QVBoxLayout(PanelList);
    listLayout->addWidget(new QLabel(QStringLiteral("Типы проверок"), PanelList));
    StringGridType = new QTableWidget(1, 2, PanelList);
    StringGridType->setObjectName(QStringLiteral("StringGridType"));
    StringGridType->horizontalHeader()->hide();
    StringGridType->horizontalHeader()->setStretchLastSection(true);   // the name fills the rest
    StringGridType->verticalHeader()->hide();
    StringGridType->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridType->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridType->setShowGrid(false);
    StringGridType->setTabKeyNavigation(false);   // Tab goes on to the buttons and the editor's fields
    StringGridType->setItemDelegate(new TTypeCellDelegate(this));
    StringGridType->setContextMenuPolicy(Qt::CustomContextMenu);
    listLayout->addWidget(StringGridType, 1);
    auto *buttons = new QHBoxLayout;
    ButtonAdd = new QPushButton(QStringLiteral("Добавить"), PanelList);
    ButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
    ButtonDel = new QPushButton(QStringLiteral("Удалить"), PanelList);
    ButtonDel->setObjectName(QStringLiteral("ButtonDel"));
    ButtonDel->setEnabled(false);
    buttons->addWidget(ButtonAdd);
    buttons->addWidget(ButtonDel);
    listLayout->addLayout(buttons);

    PanelProfile = new QWidget(this);
    PanelProfile->setObjectName(QStringLiteral("PanelProfile"));
    auto *profileLayout = new QVBoxLayout(PanelProfile);
    profileLayout->addWidget(new QLabel(QStringLiteral("Редактор проверки"), PanelProfile));
    EditName = new QLineEdit(PanelProfile);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setMaxLength(NameTypedLength);
    profileLayout->addWidget(EditName);
    auto *values = new QFormLayout;
    EditP = AddValueEdit(values, PanelProfile, "EditP", QStringLiteral("Рабочее давление проверки [кПа]:"));
    EditPD = AddValueEdit(values, PanelProfile, "EditPD", QStringLiteral("Допустимое падение давления [Па]:"));
    EditMin = AddValueEdit(values, PanelProfile, "EditMin", QStringLiteral("Длительность проверки [минут]:"));
    EditStab = AddValueEdit(values, PanelProfile, "EditStab", QStringLiteral("Длительность стабилизации [секунд]:"));
    profileLayout->addLayout(values);
    // The flag travels with copy, paste and imports but is not the operator's to change here.
    CheckBoxTemperatureCorrection = new QCheckBox(QStringLiteral("Коррекция порога по температуре"), PanelProfile);
    CheckBoxTemperatureCorrection->setObjectName(QStringLiteral("CheckBoxTemperatureCorrection"));
    CheckBoxTemperatureCorrection->setVisible(false);
    profileLayout->addWidget(CheckBoxTemperatureCorrection);
    profileLayout->addStretch();
    PanelProfile->setVisible(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Five fixed-width labels fill the status bar; ShowProfile clears the first one each time a
    // type is shown or hidden.
    const int widths[5] = {150, 100, 150, 200, 50};
    for (int i = 0; i < 5; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(StatusPanels[i]);
    }

    auto *body = new QHBoxLayout;
    body->addWidget(PanelList, 1);
    body->addWidget(PanelProfile, 1);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(body, 1);
    top->addWidget(StatusBar1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Each context-menu action gets an object name and calls a member slot of this form.
    auto addItem = [this](const char *name, const QString &caption, void (TFormProfiles::*slot)()) {
        PopupMenu->addAction(caption, this, slot)->setObjectName(QLatin1String(name));
    };
    addItem("pmTypeCopy", QStringLiteral("Копировать данные типа"), &TFormProfiles::pmTypeCopyClick);
    addItem("pmTypePaste", QStringLiteral("Вставить данные типа"), &TFormProfiles::pmTypePasteClick);
    PopupMenu->addSeparator();
    addItem("pmExport", QStringLiteral("Экспорт типа в файл..."), &TFormProfiles::pmExportClick);
    addItem("pmImport", QStringLiteral("Импорт типа из файла..."), &TFormProfiles::pmImportClick);
    PopupMenu->addSeparator();
    addItem("pmProfiles", QStringLiteral("Импортировать набор типов..."), &TFormProfiles::pmProfilesClick);

    connect(StringGridType, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu->popup(StringGridType->viewport()->mapToGlobal(pos)); });
    // The cell coordinates that the signal carries are not used; StringGridTypeClick reads the
    // current row itself.
    connect(StringGridType, &QTableWidget::currentCellChanged, this, &TFormProfiles::StringGridTypeClick);
    // Only what the operator types renames a type; filling the edit from a type stores nothing.
    connect(EditName, &QLineEdit::textEdited, this, &TFormProfiles::EditNameChange);
    connect(EditName, &QLineEdit::editingFinished, this, &TFormProfiles::EditNameFinished);
    // textChanged also fires on setText, which is why each value handler returns while Filling is
    // raised.
    connect(EditP, &QLineEdit::textChanged, this, &TFormProfiles::EditPChange);
    connect(EditPD, &QLineEdit::textChanged, this, &TFormProfiles::EditPDChange);
    connect(EditMin, &QLineEdit::textChanged, this, &TFormProfiles::EditMinChange);
    connect(EditStab, &QLineEdit::textChanged, this, &TFormProfiles::EditStabChange);
    connect(CheckBoxTemperatureCorrection, &QCheckBox::toggled, this,
            &TFormProfiles::CheckBoxTemperatureCorrectionClick);
    connect(ButtonAdd, &QPushButton::clicked, this, &TFormProfiles::ButtonAddClick);
    connect(ButtonDel, &QPushButton::clicked, this, &TFormProfiles::ButtonDelClick);

    ApplySkinColors();
    FillGrid();
}

TFormProfiles::~TFormProfiles()
{
    if (FormProfiles == this)
        FormProfiles = nullptr;
}

int TFormProfiles::CurrentRow() const { return StringGridType->currentRow(); }

bool TFormProfiles::ValidRow() const
{
    const int row = CurrentRow();
    // When the list is empty, the grid still keeps one blank row, so row 0 counts as valid only
    // when a type exists.
    return row >= 0 && row < FTypes.Count();
}

void TFormProfiles::ClearRow(int row)
{
    // A row outside the grid is ignored; otherwise both cells get new empty items.
    if (row < 0 || row >= StringGridType->rowCount())
        return;
    for (int col = 0; col < 2; ++col)
        StringGridType->setItem(row, col, new QTableWidgetItem);
}

void TFormProfiles::FillGrid()
{
    // With signals blocked, the resizing and refilling fire no currentCellChanged midway. The grid
    // is cut to one blank row first, so an empty list leaves one empty row. Sorting happens here,
    // so after a fill row i always shows FTypes.Get(i), numbered from 1.
    const QSignalBlocker block(StringGridType);
    StringGridType->setRowCount(1);
    ClearRow(0);
    FTypes.Sort();
    for (int i = 0; i < FTypes.Count(); ++i) {
        if (StringGridType->rowCount() < i + 1)
            StringGridType->setRowCount(i + 1);
        StringGridType->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        StringGridType->setItem(i, 1, new QTableWidgetItem(FTypes.Get(i)->GetName()));
    }
}

void TFormProfiles::SelectRow(int row)
{
    {
        const QSignalBlocker block(StringGridType);
        // For row -1 the column is also -1, which leaves no current cell. The change signal is
        // blocked, so StringGridTypeClick runs exactly once, just below.
        StringGridType->setCurrentCell(row, row < 0 ? -1 : 0);
    }
    StringGridTypeClick();
}

void TFormProfiles::StringGridTypeClick()
{
    // An invalid row makes CurrentType null, which hides the editor and disables Delete.
    CurrentType = ValidRow() ? FTypes.Get(CurrentRow()) : nullptr;
    ButtonDel->setEnabled(CurrentType != nullptr);
    ShowProfile();
}

void TFormProfiles::ShowProfile()
{
    StatusPanels[0]->clear();
    PanelProfile->setVisible(CurrentType != nullptr);
    if (!CurrentType)
        return;
    // FNameBefore is the name a refused rename falls back to. FNameRefused is lowered so that a
    // refusal pending on the previous type cannot carry over.
    Filling = true;
    FNameRefused = false;
    FNameBefore = CurrentType->GetName();
    // Room for the whole name, so that editing one character never cuts a long one.
    EditName->setMaxLength(std::max<int>(NameTypedLength, CurrentType->GetName().size()));
    EditName->setText(CurrentType->GetName());
    EditName->setCursorPosition(0);   // a long name shows its beginning
    EditP->setText(QString::number(CurrentType->Pressure));
    EditPD->setText(QString::number(CurrentType->PressureDrop));
    EditMin->setText(QString::number(CurrentType->Time));
    EditStab->setText(QString::number(CurrentType->StabTime));
    CheckBoxTemperatureCorrection->setChecked(CurrentType->TemperatureCorrection);
    Filling = false;
}

void TFormProfiles::EditNameChange(const QString &text)
{
    // Besides the Filling guard, nothing is stored while no type is shown.
    if (Filling || !CurrentType)
        return;
    // Another type's name is refused when the editing ends; the type keeps the name it had so far.
    FNameRefused = NameTaken(TTestProfile::CleanName(text), CurrentType);
    if (FNameRefused)
        return;
    // Every accepted keystroke renames the type at once. The check used the cleaned text, but
    // SetName is given the text as typed.
    CurrentType->SetName(text);
    // The row keeps its place until the grid is filled (and sorted) again.
    if (QTableWidgetItem *cell = StringGridType->item(CurrentRow(), 1))
        cell->setText(CurrentType->GetName());
}

void TFormProfiles::EditNameFinished()
{
    if (!CurrentType)
        return;
    // A rename that passed becomes the new fallback name for this type.
    if (!FNameRefused) {
        FNameBefore = CurrentType->GetName();
        return;
    }
    // The refused name is read before RestoreName writes the old name back into the edit.
    const QString refused = TTestProfile::CleanName(EditName->text());
    RestoreName();
    ShowNameTaken(refused);
}

void TFormProfiles::RestoreName()
{
    // Lowered first, so that a later editingFinished takes the restored name as accepted rather
    // than refusing again.
    FNameRefused = false;
    CurrentType->SetName(FNameBefore);
    if (QTableWidgetItem *cell = StringGridType->item(CurrentRow(), 1))
        cell->setText(FNameBefore);
    const QSignalBlocker block(EditName);
    EditName->setText(FNameBefore);
}

bool TFormProfiles::NameTaken(const QString &name, const TTestProfile *except) const
{
    // A name held by except itself is not taken, so a type may keep or retype its own name; with
    // nullptr every type counts.
    const TTestProfile *holder = FTypes.FindByName(name);
    return holder && holder != except;
}

void TFormProfiles::ShowNameTaken(const QString &name)
{
    ShowMessageInfo(this, QStringLiteral("Проверка ") + Quoted(name) + QStringLiteral(" уже есть в списке..."),
                    Attention);
}

void TFormProfiles::StoreValue(const QString &text, int TTestProfile::*field)
{
    if (Filling || !CurrentType)
        return;
    // The member pointer picks which int field of the type is written. The text goes through
    // StrToIntSat and then Clamped for that field, while the edit keeps the text as typed.
    CurrentType->*field = TTestProfile::Clamped(field, StrToIntSat(text));
}

void TFormProfiles::EditPChange(const QString &text) { StoreValue(text, &TTestProfile::Pressure); }

void TFormProfiles::EditPDChange(const QString &text) { StoreValue(text, &TTestProfile::PressureDrop); }

void TFormProfiles::EditMinChange(const QString &text) { StoreValue(text, &TTestProfile::Time); }

void TFormProfiles::EditStabChange(const QString &text) { StoreValue(text, &TTestProfile::StabTime); }

void TFormProfiles::CheckBoxTemperatureCorrectionClick(bool checked)
{
    if (Filling || !CurrentType)
        return;
    CurrentType->TemperatureCorrection = checked;
}

QString TFormProfiles::ProposedName() const
{
    const QString base = QStringLiteral("Проверка");
    QString name = base;
    // Tries "Проверка", then "Проверка 1", "Проверка 2" and so on. When the first two are taken,
    // the loop stops at n = 2 and returns "Проверка 2".
    for (int n = 1; FTypes.FindByName(name); ++n)
        name = base + QLatin1Char(' ') + QString::number(n);
    return name;
}

void TFormProfiles::ButtonAddClick()
{
    QString name = ProposedName();
    // A cancel leaves the list untouched; a taken name is reported and nothing is added.
    if (!InputText(this, QStringLiteral("Новая проверка"), QStringLiteral("Задайте название проверки"), name))
        return;
    if (NameTaken(TTestProfile::CleanName(name), nullptr))
        return ShowNameTaken(TTestProfile::CleanName(name));
    // FillGrid sorts the new type into place, so its row is looked up afterwards by IndexOf.
    TTestProfile *added = FTypes.Add();
    added->SetName(name);
    FillGrid();
    SelectRow(FTypes.IndexOf(added));
}

void TFormProfiles::ButtonDelClick()
{
    if (!ValidRow())
        return;
    const int row = CurrentRow();
    const QString text =
        QStringLiteral("Действительно удалить проверку ") + Quoted(FTypes.Get(row)->GetName()) + LoseWarning;
    if (!AskYesNo(this, text, Attention))
        return;
    // CurrentType is dropped before the type leaves the list, so no handler can reach it
    // afterwards.
    CurrentType = nullptr;
    FTypes.Delete(row);
    FillGrid();
    // The selection moves up one row, and deleting the first row selects the last. With five
    // types, deleting row 2 selects row 1, and deleting row 0 selects row 3 of the four left.
    if (FTypes.Count() == 0)
        SelectRow(-1);
    else
        SelectRow(row > 0 ? row - 1 : FTypes.Count() - 1);
}

void TFormProfiles::pmTypeCopyClick()
{
    // The copy takes the whole type, its name included; that name is how paste knows the buffer
    // holds something.
    if (ValidRow() && CurrentType)
        CopyBuffer.Assign(*CurrentType);
}

void TFormProfiles::pmTypePasteClick()
{
    // An empty name in CopyBuffer means nothing has been copied yet.
    if (!CurrentType || !ValidRow() || CopyBuffer.GetName().isEmpty())
        return;
    const QString text = QStringLiteral("Действительно вставить скопированные данные в проверку ") +
                         Quoted(CurrentType->GetName()) + LoseWarning;
    if (AskYesNo(this, text, Attention))
        PutValues(CopyBuffer);
}

void TFormProfiles::PutValues(const TTestProfile &from)
{
    // The source's values replace the type's, but the type keeps its own name. The values are then
    // clamped, and ShowProfile reloads the edits under Filling so that no handler writes them
    // back.
    const QString own = CurrentType->GetName();
    CurrentType->Assign(from);
    CurrentType->SetName(own);
    CurrentType->ClampValues();
    ShowProfile();
}

bool TFormProfiles::ExportType(const QString &fileName)
{
    if (!CurrentType)
        return false;
    TFastIniFile ini(fileName, true);
    // The type is written under the "DATA" section, the same section ImportType reads. The result
    // of UpdateFile is returned so that a failed write can be reported.
    ini.CurrentSection = QStringLiteral("DATA");
    CurrentType->Save(ini);
    return ini.UpdateFile();
}

void TFormProfiles::pmExportClick()
{
    if (!CurrentType)
        return;
    const QString file =
        ChooseFile(this, "SaveDialog1", QString(), QFileDialog::AcceptSave, TypeFilter, QStringLiteral("type"));
    // The export is the operator's copy of the type: a failed write must not pass unnoticed.
    if (!file.isEmpty() && !ExportType(file))
        ShowWriteError(this, file);
}

void TFormProfiles::ImportType(const QString &fileName)
{
    if (!ValidRow() || !CurrentType)
        return;
    const QString text = QStringLiteral("Действительно вставить данные проверки\nиз файла ") +
                         Quoted(QFileInfo(fileName).fileName()) + QStringLiteral(" в тип ") +
                         Quoted(CurrentType->GetName()) + LoseWarning;
    if (!AskYesNo(this, text, Attention))
        return;
    TTestProfile read = *CurrentType;   // a value the file lacks stays as it is
    TFastIniFile ini(fileName);
    ini.CurrentSection = QStringLiteral("DATA");
    // When Load fails, nothing reaches the type.
    if (read.Load(ini))
        PutValues(read);
}

void TFormProfiles::pmImportClick()
{
    const QString file =
        ChooseFile(this, "OpenDialog1", QString(), QFileDialog::AcceptOpen, TypeFilter, QStringLiteral("type"));
    if (!file.isEmpty())
        ImportType(file);
}

void TFormProfiles::ImportSet(const QString &fileName)
{
    // The shown type is remembered by pointer, because the imported types are sorted in and its
    // row may change.
    const TTestProfile *selected = CurrentType;
    int count = 0;
    {
        TFastIniFile ini(fileName);
        // Sections are read as "0", "1", "2" and so on, and reading stops at the first missing
        // number.
        for (int n = 0; ini.SectionExists(QString::number(n)); ++n) {
            ini.CurrentSection = QString::number(n);
            // Compared as it will be stored; a suffix takes the place of a long name's last characters.
            const QString read = TTestProfile::CleanName(ini.ReadString(QStringLiteral("Name"), QString()));
            QString name = read;
            // When "Насос" is taken, "Насос_1" is tried, then "Насос_2", and so on. For a name
            // already at MaxNameLength, the two-character suffix replaces its last two characters.
            for (int k = 1; FTypes.FindByName(name); ++k) {
                const QString suffix = QLatin1Char('_') + QString::number(k);
                name = read.left(TTestProfile::MaxNameLength - suffix.size()) + suffix;
            }
            TTestProfile *added = FTypes.Add();
            added->LoadType(ini);
            // The name is set after LoadType, so the unique name replaces whatever the section
            // held.
            added->SetName(name);
            ++count;
        }
    }
    FillGrid();
    SelectRow(FTypes.IndexOf(selected));
    // The count includes every section read, renamed ones too.
    ShowMessageInfo(this, QStringLiteral("Импортировано ") + QString::number(count) + QStringLiteral(" проверок ..."),
                    Attention);
}

void TFormProfiles::TypesReloaded()
{
    // The shown type went with the old list; its grid row still names it.
    const QTableWidgetItem *cell = StringGridType->item(CurrentRow(), 1);
    // The type is found again by the name in its grid cell; with no type shown, the empty name
    // finds nothing.
    const QString shown = CurrentType && cell ? cell->text() : QString();
    CurrentType = nullptr;
    FillGrid();
    const int row = FTypes.IndexOf(FTypes.FindByName(shown));
    // When the name is gone, std::min(0, Count - 1) gives row 0 while there are types, and -1 for
    // an empty list, which hides the editor.
    SelectRow(row >= 0 ? row : std::min(0, FTypes.Count() - 1));
}

void TFormProfiles::pmProfilesClick()
{
    const QString file =
        ChooseFile(this, "OpenDialog2", QString(), QFileDialog::AcceptOpen, QStringLiteral("Набор типов (*.ini)"),
                   QStringLiteral("ini"), QStringLiteral("Profiles.ini"));
    if (!file.isEmpty())
        ImportSet(file);
}

void TFormProfiles::ApplySkinColors()
{
    // The grid's base and text colours come from the current skin; the viewport is repainted so
    // the delegate draws with them at once.
    QPalette pal = StringGridType->palette();
    pal.setColor(QPalette::Base, SkinMainColor());
    pal.setColor(QPalette::Text, SkinLabelTextColor());
    StringGridType->setPalette(pal);
    StringGridType->viewport()->update();
}

void TFormProfiles::DrawTypeCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const QString text = index.data().toString();
    painter->save();
    // The number column is drawn as a gradient in the skin's main colour with a contrasting text
    // colour. The name column turns blue with white text when selected, and otherwise uses the
    // skin's edit colours.
    if (index.column() == 0) {
        const QColor main = SkinMainColor();
        DrawGradient(*painter, r, main);
        painter->setPen(ContrastTextColor(main));
        painter->drawText(r.adjusted(1, 1, -1, -1), Qt::AlignCenter, text);
    } else {
        const bool selected = option.state & QStyle::State_Selected;
        DrawGradient(*painter, r, selected ? QColor(Qt::blue) : SkinEditBGColor());
        painter->setPen(selected ? QColor(Qt::white) : SkinEditTextColor());
        painter->drawText(r.adjusted(3, 1, 0, -1), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter->restore();
}

void TFormProfiles::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show restores the placement, sets the number column to the width of "  99  "
    // and selects a row. Later shows keep what the operator left.
    if (FShown)
        return;
    FShown = true;
    RestoreFormPlacement(this);
    const int numberWidth = StringGridType->fontMetrics().horizontalAdvance(QStringLiteral("  99  "));
    StringGridType->setColumnWidth(0, numberWidth);
    if (FTypes.Count() > 0)
        SelectRow(std::max(CurrentRow(), 0));
}

void TFormProfiles::closeEvent(QCloseEvent *e)
{
    // A refused rename still pending is undone first, so the refused name is never saved.
    if (FNameRefused && CurrentType)
        RestoreName();
    SaveFormPlacement(this);
    FormProfiles = nullptr;
    QWidget::closeEvent(e);
    // During program shutdown the list is neither announced nor written.
    if (ProgramClosing)
        return;
    emit TypesChanged();
    // The list is written on every close, whether or not anything changed; a failed write names
    // Profiles.ini under DataFolder.
    if (!FTypes.Save())
        ShowWriteError(this, DataFolder + QStringLiteral("Profiles.ini"));
}
