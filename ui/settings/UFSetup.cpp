#include "UFSetup.h"

#include "Colors.h"
#include "Fastini.h"
#include "Func.h"
#include "FuncRun.h"
#include "Ipadr.h"
#include "MibII.h"
#include "Numtext.h"
#include "ReportOpener.h"
#include "Serial.h"
#include "Tcp.h"
#include "SettingKeys.h"
#include "SettingsBackup.h"
#include "SkinManager.h"
#include "UFEnvSet.h"
#include "UFMessage.h"
#include "UFOkDialog.h"
#include "UFSkinSel.h"
#include "Workstation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Attention = QStringLiteral("Внимание");
const QString ErrorCaption = QStringLiteral("Ошибка");
constexpr int PortNumberRole = Qt::UserRole;
constexpr int PortDeviceRole = Qt::UserRole + 1;

// Chart colour sets: P, Pпорог, T, Tокр, Hокр, Pокр.
constexpr int ColorSet1[6] = {0, 6076672, 255, 5878528, 16711680, 16711935};
constexpr int ColorSet2[6] = {255, 33023, 16711680, 0, 32768, 32896};

QButtonGroup *RadioGroup(QWidget *owner, const QString &title, const QStringList &items, QVBoxLayout *into)
{
    auto *box = new QGroupBox(title, owner);
    auto *lay = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        lay->addWidget(radio);
    }
    into->addWidget(box);
    return group;
}

void SelectRadio(QButtonGroup *group, int id)
{
    if (QAbstractButton *b = group->button(id))
        b->setChecked(true);
}

// Whole numbers only; no sign, no blanks inside.
bool WholeNumber(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok && !text.trimmed().startsWith(QLatin1Char('+'));
}

QString FolderKey(const QString &path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

// Only a listed administrator may open the settings once operators exist, whether sign-in at start is on
// or not: a list without one locks everybody out.
bool LocksOut(int operators, int admins) { return operators > 0 && admins == 0; }

} // namespace

TColorSelect::TColorSelect(const QString &caption, QWidget *owner) : QPushButton(caption, owner)
{
    setMinimumWidth(90);
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(ColorFromTColor(FValue), this);
        if (c.isValid())
            SetColorValue(c.red() | c.green() << 8 | c.blue() << 16);
    });
}

void TColorSelect::SetColorValue(int value)
{
    FValue = value;
    const QColor c = ColorFromTColor(value);
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                      .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}

TFormSetup::TFormSetup(QWidget *owner, TsSkinManager *skins) : TPlacedDialog(owner, QStringLiteral("FormSetup")), FSkins(skins)
{
    setWindowTitle(QStringLiteral("Настройки программы"));
    auto *main = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);   // the window is as wide as all page captions
    PageControl1->addTab(CreateUsersPage(), QStringLiteral(" Операторы "));
    PageControl1->addTab(CreateLinkPage(), QStringLiteral(" Подключение "));
    PageControl1->addTab(CreateSensorPage(), QStringLiteral(" Датчик Дорван-СТ "));
    PageControl1->addTab(CreateTestPage(), QStringLiteral(" Проверка "));
    PageControl1->addTab(CreateReportPage(), QStringLiteral(" Отчёт "));
    PageControl1->addTab(CreateArchivePage(), QStringLiteral(" Архив "));
    PageControl1->addTab(CreateBackupPage(), QStringLiteral(" Резервирование "));
    PageControl1->addTab(CreateSkinsPage(), QStringLiteral(" Оформление "));
    main->addWidget(PageControl1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    sButton2 = new QPushButton(QStringLiteral("Отмена"), this);
    sButton2->setObjectName(QStringLiteral("sButton2"));
    bottom->addWidget(ButtonOk);
    bottom->addWidget(sButton2);
    main->addLayout(bottom);
    connect(ButtonOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(sButton2, &QPushButton::clicked, this, [this] { done(2); });
    FormCreate();
}

QWidget *TFormSetup::CreateUsersPage()
{
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    CheckBoxAuthOnStart = new QCheckBox(QStringLiteral("Выполнять авторизацию при запуске программы"), page);
    lay->addWidget(CheckBoxAuthOnStart);
    auto *row = new QHBoxLayout;
    ListBoxUsers = new QListWidget(page);
    ListBoxUsers->setObjectName(QStringLiteral("ListBoxUsers"));
    row->addWidget(ListBoxUsers, 1);
    auto *right = new QFormLayout;
    EditUser = new QLineEdit(page);
    EditUser->setMaxLength(63);
    EditPassword = new QLineEdit(page);
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->setPlaceholderText(QStringLiteral("не изменять"));
    right->addRow(QStringLiteral("Имя"), EditUser);
    right->addRow(QStringLiteral("Пароль"), EditPassword);
    CheckBoxShowPass = new QCheckBox(QStringLiteral("Показать"), page);
    right->addRow(QString(), CheckBoxShowPass);
    CheckBoxAdmin = new QCheckBox(QStringLiteral("  Администратор"), page);
    right->addRow(QString(), CheckBoxAdmin);
    LabelSkinName = new QLabel(QStringLiteral("Оформление:"), page);
    right->addRow(LabelSkinName);
    auto *buttons = new QHBoxLayout;
    sButton3 = new QPushButton(QStringLiteral("Изменить"), page);
    ButtonAdd = new QPushButton(QStringLiteral("Добавить"), page);
    sButton5 = new QPushButton(QStringLiteral("Удалить"), page);
    for (QPushButton *b : {sButton3, ButtonAdd, sButton5}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addRow(buttons);
    row->addLayout(right, 1);
    lay->addLayout(row);
    connect(ListBoxUsers, &QListWidget::itemClicked, this, &TFormSetup::ListBoxUsersClick);
    connect(ListBoxUsers, &QListWidget::currentRowChanged, this, &TFormSetup::ListBoxUsersClick);
    connect(ButtonAdd, &QPushButton::clicked, this, &TFormSetup::ButtonAddClick);
    connect(sButton3, &QPushButton::clicked, this, &TFormSetup::sButton3Click);
    connect(sButton5, &QPushButton::clicked, this, &TFormSetup::sButton5Click);
    // Only what is being typed can be shown: stored passwords are hashes and never reach the page.
    connect(CheckBoxShowPass, &QCheckBox::toggled, this, [this](bool on) {
        EditPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    return page;
}

QWidget *TFormSetup::CreateLinkPage()
{
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral("Сетевой интерфейс стендов"), page);
    auto *boxLay = new QVBoxLayout(box);
    LocalNetInterfaceCB = new QComboBox(box);
    LocalNetInterfaceCB->setObjectName(QStringLiteral("LocalNetInterfaceCB"));
    LocalNetInterfaceCB->setEditable(true);
    boxLay->addWidget(LocalNetInterfaceCB);
    lay->addWidget(box);
    lay->addStretch();
    return page;
}

QWidget *TFormSetup::CreateSensorPage()
{
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    PageControl2 = new QTabWidget(page);
    auto *com = new QWidget;
    auto *comLay = new QVBoxLayout(com);
    ListBoxCom = new QListWidget(com);
    ListBoxCom->setObjectName(QStringLiteral("ListBoxCom"));
    comLay->addWidget(ListBoxCom);
    auto *devRow = new QFormLayout;
    EditComDevice = new QLineEdit(com);
    EditComDevice->setObjectName(QStringLiteral("EditComDevice"));
    EditComDevice->setPlaceholderText(QStringLiteral("по номеру порта"));
    devRow->addRow(QStringLiteral("Устройство:"), EditComDevice);
    comLay->addLayout(devRow);
    // A line of the list names the device it opens; an adapter is reached only through its path.
    connect(ListBoxCom, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        EditComDevice->setText(item->data(PortNumberRole).toInt() > 0 ? QString() : item->data(PortDeviceRole).toString());
    });
    PageControl2->addTab(com, QStringLiteral(" Последовательный порт "));
    auto *tcp = new QWidget;
    auto *tcpLay = new QFormLayout(tcp);
    EditTcpAdr = new QLineEdit(tcp);
    EditTcpPort = new QLineEdit(tcp);
    tcpLay->addRow(QStringLiteral("Адрес:"), EditTcpAdr);
    tcpLay->addRow(QStringLiteral("Порт:"), EditTcpPort);
    PageControl2->addTab(tcp, QStringLiteral(" TCP сервер "));
    lay->addWidget(PageControl2);

    auto *row = new QHBoxLayout;
    auto *adrBox = new QGroupBox(QStringLiteral("Адрес датчика"), page);
    auto *adrLay = new QHBoxLayout(adrBox);
    EditDorvanAdr = new QSpinBox(adrBox);
    EditDorvanAdr->setRange(0, 255);
    adrLay->addWidget(EditDorvanAdr);
    row->addWidget(adrBox);
    CheckBoxDorvanDebug = new QCheckBox(QStringLiteral(" Отладочная информация"), page);
    row->addWidget(CheckBoxDorvanDebug);
    ButtonNU = new QPushButton(QStringLiteral("Нормальные условия"), page);
    ButtonNU->setAutoDefault(false);
    row->addWidget(ButtonNU);
    lay->addLayout(row);
    connect(ButtonNU, &QPushButton::clicked, this, [this] { EditAmbientRanges(this); });
    return page;
}

QWidget *TFormSetup::CreateTestPage()
{
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral("Цвета графиков"), page);
    auto *grid = new QGridLayout(box);
    ColorSelectPP = new TColorSelect(QStringLiteral("P"), box);
    ColorSelectT = new TColorSelect(QStringLiteral("T"), box);
    ColorSelectTenv = new TColorSelect(QStringLiteral("Tокр"), box);
    ColorSelectH = new TColorSelect(QStringLiteral("Hокр"), box);
    ColorSelectPenv = new TColorSelect(QStringLiteral("Pокр"), box);
    ColorSelectPLowHigh = new TColorSelect(QStringLiteral("Pпорог"), box);
    const TColorSelect *order[] = {ColorSelectPP, ColorSelectT, ColorSelectTenv,
                                   ColorSelectH, ColorSelectPenv, ColorSelectPLowHigh};
    for (int i = 0; i < 6; ++i)
        grid->addWidget(const_cast<TColorSelect *>(order[i]), i / 3, i % 3);
    ButtonColor1 = new QPushButton(QStringLiteral("Набор 1"), box);
    ButtonColor2 = new QPushButton(QStringLiteral("Набор 2"), box);
    ButtonColor1->setAutoDefault(false);
    ButtonColor2->setAutoDefault(false);
    grid->addWidget(ButtonColor1, 0, 3);
    grid->addWidget(ButtonColor2, 1, 3);
    CheckBoxPanelColors = new QCheckBox(QStringLiteral("Панель цветов графиков"), box);
    CheckBoxPanelColors->setObjectName(QStringLiteral("CheckBoxPanelColors"));
    grid->addWidget(CheckBoxPanelColors, 2, 0, 1, 4);
    lay->addWidget(box);
    connect(ButtonColor1, &QPushButton::clicked, this, [this] { SetColors(ColorSet1); });
    connect(ButtonColor2, &QPushButton::clicked, this, [this] { SetColors(ColorSet2); });
    RadioGroupShowProcent = RadioGroup(page, QStringLiteral("Показывать "),
                                       {QStringLiteral("Процент выполнения"), QStringLiteral("Остаток времени"),
                                        QStringLiteral("Прошло времени")},
                                       lay);
    CheckBoxUseTH = new QCheckBox(QStringLiteral("Показывать на графиках параметры окружающей среды"), page);
    lay->addWidget(CheckBoxUseTH);
    lay->addStretch();
    return page;
}

QWidget *TFormSetup::CreateReportPage()
{
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    auto templateBox = [&](const QString &title, QPushButton *&edit, const QString &editText, QPushButton *&restore,
                           const QString &restoreText) {
        auto *box = new QGroupBox(title, page);
        auto *row = new QHBoxLayout(box);
        edit = new QPushButton(editText, box);
        restore = new QPushButton(restoreText, box);
        for (QPushButton *b : {edit, restore}) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        lay->addWidget(box);
    };
    templateBox(QStringLiteral("Шаблон отчёта"), ButtonEditReport, QStringLiteral("Редактировать шаблон отчёта"),
                ButtonRestore, QStringLiteral("Восстановить шаблон отчёта"));
    templateBox(QStringLiteral("Шаблон этикетки штрих-кода"), ButtonEditBar,
                QStringLiteral("Редактировать шаблон штрих-кода"), ButtonBarRestore,
                QStringLiteral("Восстановить шаблон штрих-кода"));
    // The report windows sit in a library above this one; without their hooks the buttons stay disabled.
    ButtonEditReport->setEnabled(ReportOpener != nullptr);
    ButtonEditBar->setEnabled(LabelOpener != nullptr);
    connect(ButtonEditReport, &QPushButton::clicked, this, [this] { ReportOpener(this, nullptr); });
    connect(ButtonEditBar, &QPushButton::clicked, this, [this] { OpenLabelDesigner(this); });
    connect(ButtonRestore, &QPushButton::clicked, this, [this] {
        RestoreTemplate(QStringLiteral("Действительно восстановить отчёт\nк исходному состоянию ?..."),
                        QStringLiteral("Report.fr3"));
    });
    connect(ButtonBarRestore, &QPushButton::clicked, this, [this] {
        RestoreTemplate(QStringLiteral("Действительно восстановить этикетку\nштрих-кода к исходному состоянию ?..."),
                        QStringLiteral("Barcode.fr3"));
    });

    auto *custom = new QGroupBox(QStringLiteral("_MemoResultCustom"), page);
    auto *form = new QFormLayout(custom);
    EditCustomOk = new QLineEdit(custom);
    EditCustomError = new QLineEdit(custom);
    form->addRow(QStringLiteral("OK:"), EditCustomOk);
    form->addRow(QStringLiteral("ERROR:"), EditCustomError);
    lay->addWidget(custom);
    RadioGroupChartQ = RadioGroup(page, QStringLiteral("Качество графиков"),
                                  {QStringLiteral("Для просмотра"), QStringLiteral("Для печати")}, lay);
    CheckBoxSelReport = new QCheckBox(QStringLiteral("Диалог выбора отчёта"), page);
    lay->addWidget(CheckBoxSelReport);
    lay->addStretch();
    return page;
}

QWidget *TFormSetup::CreateArchivePage()
{
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    ButtonOpenArchFolder = new QPushButton(QStringLiteral("Открыть основную папку архива"), page);
    ButtonOpenArchFolder->setAutoDefault(false);
    lay->addWidget(ButtonOpenArchFolder, 0, Qt::AlignLeft);
    connect(ButtonOpenArchFolder, &QPushButton::clicked, this,
            [this] { OpenWithAssociatedProgram(this, DataFolder + QStringLiteral("Archive")); });
    lay->addWidget(new QLabel(QStringLiteral("Дополнительные папки архивов"), page));
    CheckListBoxArch = new QListWidget(page);
    CheckListBoxArch->setObjectName(QStringLiteral("CheckListBoxArch"));
    CheckListBoxArch->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(CheckListBoxArch);
    connect(CheckListBoxArch, &QListWidget::itemChanged, this, [this] { ArchListChanged = true; });
    connect(CheckListBoxArch, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Добавить...")), &QAction::triggered, this, [this] {
            QFileDialog dialog(this, QStringLiteral("Дополнительная папка архива"), QDir::homePath());
            dialog.setObjectName(QStringLiteral("FolderDialogArch"));
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                AddArchiveFolder(dialog.selectedFiles().constFirst());
        });
        QAction *del = menu.addAction(QStringLiteral("Удалить..."));
        connect(del, &QAction::triggered, this, &TFormSetup::pmArchiveDelClick);
        menu.addSeparator();
        QAction *open = menu.addAction(QStringLiteral("Открыть папку..."));
        connect(open, &QAction::triggered, this, [this] {
            if (QListWidgetItem *item = CheckListBoxArch->currentItem())
                OpenWithAssociatedProgram(this, item->text());
        });
        del->setEnabled(CheckListBoxArch->currentItem() != nullptr);
        open->setEnabled(CheckListBoxArch->currentItem() != nullptr);
        menu.exec(CheckListBoxArch->viewport()->mapToGlobal(pos));
    });
    CheckBoxShowArchiveOnStart =
        new QCheckBox(QStringLiteral("Показывать окно \"Архив\" при запуске программы"), page);
    CheckBoxNoErrorInArchive = new QCheckBox(QStringLiteral("Не помещать в архив ошибочные проверки"), page);
    lay->addWidget(CheckBoxShowArchiveOnStart);
    lay->addWidget(CheckBoxNoErrorInArchive);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Не помещать в архив проверки длительностью менее"), page));
    EditMinTestLen = new QLineEdit(page);
    EditMinTestLen->setMaximumWidth(70);
    row->addWidget(EditMinTestLen);
    row->addWidget(new QLabel(QStringLiteral("сек"), page));
    row->addStretch();
    lay->addLayout(row);
    return page;
}

QWidget *TFormSetup::CreateBackupPage()
{
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    ButtonOpenDir = new QPushButton(QStringLiteral("Открыть папку программы"), page);
    ButtonExport = new QPushButton(QStringLiteral("Выполнить резервирование"), page);
    ButtonImport = new QPushButton(QStringLiteral("Восстановить из резервного файла"), page);
    for (QPushButton *b : {ButtonOpenDir, ButtonExport, ButtonImport}) {
        b->setAutoDefault(false);
        lay->addWidget(b);
    }
    lay->addStretch();
    connect(ButtonOpenDir, &QPushButton::clicked, this, [this] { OpenWithAssociatedProgram(this, DataFolder); });
    connect(ButtonExport, &QPushButton::clicked, this, [this] { BackupSettings(this); });
    connect(ButtonImport, &QPushButton::clicked, this, [this] {
        if (RestoreSettings(this))
            FormCreate();
    });
    return page;
}

QWidget *TFormSetup::CreateSkinsPage()
{
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    auto *note = new QLabel(QStringLiteral("Внимание! Настройки данной вкладки применяются сразу (до нажатия кнопки ОК)"), page);
    note->setWordWrap(true);
    lay->addWidget(note);
    ButtonSkinSelect = new QPushButton(QStringLiteral("Выбрать тему оформления..."), page);
    ButtonSkinSelect->setAutoDefault(false);
    ButtonSkinSelect->setEnabled(FSkins != nullptr);
    lay->addWidget(ButtonSkinSelect, 0, Qt::AlignLeft);
    connect(ButtonSkinSelect, &QPushButton::clicked, this, [this] {
        TFormSkinSelect dialog(this, FSkins);
        if (dialog.exec() == 1)
            FSkins->SetSkinName(dialog.SkinName());
    });
    CheckBoxSkinsActive = new QCheckBox(QStringLiteral("Использовать темы оформления"), page);
    lay->addWidget(CheckBoxSkinsActive);
    auto *box = new QGroupBox(QStringLiteral("Видеоэффекты тем оформления"), page);
    auto *boxLay = new QVBoxLayout(box);
    CheckBoxAeroBluring = new QCheckBox(QStringLiteral("Размытие"), box);
    CheckBoxAllowAnimation = new QCheckBox(QStringLiteral("Анимация"), box);
    CheckBoxAllowGlowing = new QCheckBox(QStringLiteral("Пламя"), box);
    CheckBoxAllowOuterEffects = new QCheckBox(QStringLiteral("Краевые эффекты"), box);
    for (QCheckBox *c : {CheckBoxAeroBluring, CheckBoxAllowAnimation, CheckBoxAllowGlowing, CheckBoxAllowOuterEffects})
        boxLay->addWidget(c);
    lay->addWidget(box);
    CheckBoxScale = new QCheckBox(QStringLiteral("Изменение размеров всех элементов окон"), page);
    lay->addWidget(CheckBoxScale);
    lay->addStretch();

    // A click (never the filling of the window) stores the switch and hands it to the skin manager at once.
    auto bind = [this](QCheckBox *box, const TBoolSetting &key, auto apply) {
        connect(box, &QCheckBox::clicked, this, [this, k = &key, apply](bool on) {
            k->Write(*IniFile, on);
            if (FSkins)
                apply(*FSkins, on);
        });
    };
    bind(CheckBoxSkinsActive, Settings::SkinsActive, [](TsSkinManager &m, bool on) { m.SetActive(on); });
    bind(CheckBoxAeroBluring, Settings::AeroBluring, [](TsSkinManager &m, bool on) { m.AeroBluring = on; });
    bind(CheckBoxAllowAnimation, Settings::AllowAnimation, [](TsSkinManager &m, bool on) { m.AllowAnimation = on; });
    bind(CheckBoxAllowGlowing, Settings::AllowGlowing, [](TsSkinManager &m, bool on) { m.AllowGlowing = on; });
    bind(CheckBoxAllowOuterEffects, Settings::AllowOuterEffects,
         [](TsSkinManager &m, bool on) { m.AllowOuterEffects = on; });
    bind(CheckBoxScale, Settings::AutoScale, [](TsSkinManager &m, bool on) { m.AutoScale = on; });
    return page;
}

void TFormSetup::FormCreate()
{
    const TFastIniFile &ini = *IniFile;
    LocalNetInterfaceCB->clear();
    LocalNetInterfaceCB->addItem(QStringLiteral("0.0.0.0"));
    MibII mib;
    IPADR adr[20];
    int count = 20;
    if (mib.Init() && mib.GetIPAddressTable(adr, count))
        for (int i = 0; i < count; ++i) {
            const QString text = IpAdrToStr(adr[i]);
            if (text != QLatin1String("0.0.0.0") && text != QLatin1String("127.0.0.1")
                && LocalNetInterfaceCB->findText(text) < 0)
                LocalNetInterfaceCB->addItem(text);
        }
    LocalNetInterfaceCB->setEditText(LocalNetInterface());

    CheckBoxAuthOnStart->setChecked(Settings::AuthOnStart.Read(ini));
    PageControl1->setCurrentIndex(0);
    FillUsers(-1);

    ListBoxCom->clear();
    QList<ComPortEntry> ports;
    EnumComPorts(ports);
    const int comPort = Settings::ComPort.Read(ini);
    const QString comDevice = Settings::ComDevice.Read(ini);
    EditComDevice->setText(comDevice);
    for (const ComPortEntry &port : ports) {
        auto *item = new QListWidgetItem(port.name + QStringLiteral("  (") + port.device + QLatin1Char(')'), ListBoxCom);
        item->setData(PortNumberRole, port.number);
        item->setData(PortDeviceRole, port.device);
        if (!ListBoxCom->currentItem()
            && (comDevice.isEmpty() ? port.number == comPort : port.device == comDevice))
            ListBoxCom->setCurrentItem(item);
    }

    EditTcpAdr->setText(Settings::TcpAdr.Read(ini));
    EditTcpPort->setText(QString::number(Settings::TcpPort.Read(ini)));
    PageControl2->setCurrentIndex(Settings::UseTcp.Read(ini) ? 1 : 0);
    EditDorvanAdr->setValue(Settings::DorvanAdr.Read(ini));
    CheckBoxDorvanDebug->setChecked(Settings::DorvanDebug.Read(ini));

    ColorSelectPP->SetColorValue(ChartColors.PP);
    ColorSelectT->SetColorValue(ChartColors.T);
    ColorSelectTenv->SetColorValue(ChartColors.Tenv);
    ColorSelectH->SetColorValue(ChartColors.H);
    ColorSelectPenv->SetColorValue(ChartColors.Penv);
    ColorSelectPLowHigh->SetColorValue(ChartColors.PLH);

    SelectRadio(RadioGroupShowProcent, Settings::ShowProcent.Read(ini));
    SelectRadio(RadioGroupChartQ, Settings::ChartQ.Read(ini));
    EditCustomOk->setText(Settings::CustomOk.Read(ini));
    EditCustomError->setText(Settings::CustomError.Read(ini));

    LoadArchiveFolders();

    CheckBoxSkinsActive->setChecked(Settings::SkinsActive.Read(ini));
    CheckBoxAeroBluring->setChecked(Settings::AeroBluring.Read(ini));
    CheckBoxAllowAnimation->setChecked(Settings::AllowAnimation.Read(ini));
    CheckBoxAllowGlowing->setChecked(Settings::AllowGlowing.Read(ini));
    CheckBoxAllowOuterEffects->setChecked(Settings::AllowOuterEffects.Read(ini));
    CheckBoxScale->setChecked(Settings::AutoScale.Read(ini));
    CheckBoxUseTH->setChecked(Settings::UseTH.Read(ini));
    CheckBoxPanelColors->setChecked(Settings::PanelColors.Read(ini));
    CheckBoxShowArchiveOnStart->setChecked(Settings::ShowArchiveOnStart.Read(ini));
    CheckBoxNoErrorInArchive->setChecked(Settings::NoErrorInArchive.Read(ini) != 0);
    EditMinTestLen->setText(QString::number(Settings::MinTestLen.Read(ini)));
    CheckBoxSelReport->setChecked(Settings::SelReport.Read(ini));
}

void TFormSetup::LoadArchiveFolders()
{
    const QSignalBlocker block(CheckListBoxArch);
    CheckListBoxArch->clear();
    const TFastIniFile &ini = *IniFile;
    for (int n = 0; Settings::ArchPath.ExistsAt(ini, n); ++n) {
        const QString path = Settings::ArchPath.ReadAt(ini, n);
        if (path.isEmpty())
            continue;
        auto *item = new QListWidgetItem(path, CheckListBoxArch);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Settings::ArchPathUsed.ReadAt(ini, n) ? Qt::Checked : Qt::Unchecked);
    }
    ArchListChanged = false;
}

int TFormSetup::SelectedComPort() const
{
    const QListWidgetItem *item = ListBoxCom->currentItem();
    const int number = item ? item->data(PortNumberRole).toInt() : 0;
    // An adapter has no number of its own: the stored one stays.
    if (item && number == 0)
        return Settings::ComPort.Read(*IniFile);
    return number > 0 ? number : 1;
}

QString TFormSetup::SelectedComDevice() const { return EditComDevice->text().trimmed(); }

bool TFormSetup::IsTcpSelected() const { return PageControl2->currentIndex() == 1; }

bool TFormSetup::FormCloseQuery()
{
    auto refuse = [this](int page, QWidget *focus, const QString &text) {
        PageControl1->setCurrentIndex(page);
        focus->setFocus();
        ShowMessageError(this, text, ErrorCaption);
        return false;
    };
    if (CheckBoxAuthOnStart->isChecked() && Users.AdminCount() == 0)
        return refuse(0, CheckBoxAuthOnStart,
                      QStringLiteral("Для входа в настройки программы следует создать пользователя-администратора !"));
    const QString iface = LocalNetInterfaceCB->currentText().trimmed();
    IPADR adr;
    if (!iface.isEmpty() && !ParseIpAdr(iface, adr))
        return refuse(1, LocalNetInterfaceCB,
                      QStringLiteral("Сетевой интерфейс стендов должен быть IPv4-адресом, например 192.168.1.10"));
    int value = 0;
    if (!WholeNumber(EditTcpPort->text(), value) || value < 1 || value > 65535)
        return refuse(2, EditTcpPort, QStringLiteral("Порт TCP сервера должен быть числом от 1 до 65535"));
    if (!WholeNumber(EditMinTestLen->text(), value) || value < 0)
        return refuse(5, EditMinTestLen,
                      QStringLiteral("Наименьшая длительность проверки должна быть целым числом секунд, не меньше 0"));
    return true;
}

void TFormSetup::done(int result)
{
    if (result == 1 && !FormCloseQuery())
        return;
    TPlacedDialog::done(result);
}

void TFormSetup::FillUsers(int selected)
{
    const QSignalBlocker block(ListBoxUsers);
    ListBoxUsers->clear();
    for (int i = 0; i < Users.Count(); ++i)
        ListBoxUsers->addItem(Users.Get(i)->Name);
    ListBoxUsers->setCurrentRow(selected);
    if (selected < 0)
        ListBoxUsers->clearSelection();
    ListBoxUsersClick();
}

void TFormSetup::ListBoxUsersClick()
{
    const USER *user = Users.Get(ListBoxUsers->currentRow());
    EditUser->setText(user ? user->Name : QString());
    EditPassword->clear();
    CheckBoxAdmin->setChecked(user && user->Admin);
    LabelSkinName->setText(QStringLiteral("Оформление: ") + (user ? user->Skin : QString()));
}

void TFormSetup::ButtonAddClick()
{
    const QString name = EditUser->text().trimmed();
    EditUser->setText(name);
    if (name.isEmpty() || Users.FindByName(name) ||
        RefusedLockout(Users.Count() + 1, Users.AdminCount() + CheckBoxAdmin->isChecked()))
        return;
    USER *user = Users.Add();
    if (!user)
        return;
    user->Name = name;
    user->SetPassword(EditPassword->text());
    user->Admin = CheckBoxAdmin->isChecked();
    Users.SortByName();
    FillUsers(Users.IndexOf(user));
}

bool TFormSetup::RefusedLockout(int operators, int admins)
{
    // A list loaded without an administrator may still be edited; no edit takes the last one away.
    if (!LocksOut(operators, admins) || LocksOut(Users.Count(), Users.AdminCount()))
        return false;
    ShowMessageError(this,
                     QStringLiteral("Нужен хотя бы один администратор:\nбез него войти в настройки программы "
                                    "будет нельзя"),
                     ErrorCaption);
    return true;
}

void TFormSetup::sButton3Click()
{
    const int row = ListBoxUsers->currentRow();
    USER *user = Users.Get(row);
    if (!user)
        return;
    const QString name = EditUser->text();
    if (name.trimmed().isEmpty())
        return;
    const USER *other = Users.FindByName(name);
    if (other && other != user) {
        ShowMessageError(this, QStringLiteral("Оператор с именем \"") + name + QStringLiteral("\" уже есть"), ErrorCaption);
        return;
    }
    if (RefusedLockout(Users.Count(), Users.AdminCount() - user->Admin + CheckBoxAdmin->isChecked()))
        return;
    user->Name = name;
    // An empty field keeps the password: the stored one is never shown, so it cannot be "typed again".
    if (!EditPassword->text().isEmpty())
        user->SetPassword(EditPassword->text());
    user->Admin = CheckBoxAdmin->isChecked();
    FillUsers(row);
}

void TFormSetup::sButton5Click()
{
    const int row = ListBoxUsers->currentRow();
    const USER *user = Users.Get(row);
    if (!user || RefusedLockout(Users.Count() - 1, Users.AdminCount() - user->Admin))
        return;
    Users.Delete(row);
    FillUsers(row - 1);
}

void TFormSetup::AddArchiveFolder(const QString &path)
{
    if (!path.contains(QStringLiteral("Archive"))
        && !AskYesNo(this, QStringLiteral("Папка: ") + path + QStringLiteral("\nНе является архивом... Добавить ?..."),
                     Attention))
        return;
    if (!AskYesNo(this, QStringLiteral("Действительно добавить папку:\n") + path + QStringLiteral(" ?..."), Attention))
        return;
    for (int i = 0; i < CheckListBoxArch->count(); ++i)
        if (FolderKey(CheckListBoxArch->item(i)->text()) == FolderKey(path))
            return;
    auto *item = new QListWidgetItem(path);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    {
        const QSignalBlocker block(CheckListBoxArch);
        CheckListBoxArch->addItem(item);
    }
    ArchListChanged = true;
}

void TFormSetup::pmArchiveDelClick()
{
    QListWidgetItem *item = CheckListBoxArch->currentItem();
    if (!item
        || !AskYesNo(this, QStringLiteral("Действительно удалить папку из списка:\n") + item->text() + QStringLiteral(" ?..."),
                     Attention))
        return;
    delete item;
    ArchListChanged = true;
}

void TFormSetup::SetColors(const int (&values)[6])
{
    TColorSelect *order[] = {ColorSelectPP, ColorSelectPLowHigh, ColorSelectT, ColorSelectTenv, ColorSelectH, ColorSelectPenv};
    for (int i = 0; i < 6; ++i)
        order[i]->SetColorValue(values[i]);
}

void TFormSetup::RestoreTemplate(const QString &question, const QString &file)
{
    if (AskYesNo(this, question, Attention))
        QFile::remove(DataFolder + file);
}
