/*
 * A dialog that finds controllers over UDP and lists them in a table. FormCreate fills the
 * interface list from the MIB-II address table and starts a broadcast search. From then on, Timer1
 * reads at most one datagram every 50 ms. A reply of the exact description size that starts with
 * "KEL" either becomes a new entry in FRows and a new table row, or refreshes the entry of the
 * same device. SendSearchMessage, Timer1Timer and StopSearch share FSearchStopped and FTicks, and
 * a search ends after SearchTicks quiet or busy ticks. done stores the search address and the log
 * choice on every close.
 */
#include "ui/controllers/UFFindKel.h"

#include "comm/MibII.h"
#include "comm/Tcp.h"
#include "comm/Wsaerror.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/common/FuncUi.h"
#include "ui/common/Placement.h"
#include "ui/controllers/FindKelGrid.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/skins/Alphacolors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

const QString Section = QStringLiteral("FormFindKel");
// Counted in 50 ms timer ticks: 100 ticks is about 5 s after the last search message was sent.
constexpr int SearchTicks = 100;

QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(QStringLiteral("---"), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}   // namespace

// The order of steps matters here. The pages and menus create the buttons and mLog before the
// connects and FormCreate use them. FormCreate comes last because its search writes to ListBox1,
// StatusPanel0 and the table.
TFormFindKel::TFormFindKel(QWidget *owner) : QDialog(owner, Qt::Window)
{
    setObjectName(Section);
    KeepPlacement(this);
    setWindowTitle(QStringLiteral("Поиск КЕЛ-500"));
    resize(670, 470);
    setMinimumWidth(300);

    StringGrid1 = new QTableWidget(255, 5, this);   // with its header: 256 rows
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("N"), QStringLiteral("Тип"), QStringLiteral("Текст"),
                                            QStringLiteral("MAC"), QStringLiteral("IP")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(22);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The callbacks get the 0-based table row r, which is FRows[r]. The DeviceCount check keeps
    // empty rows white and stops FRows being indexed past its end.
    StringGrid1->setItemDelegate(new TFindKelCells(
        StringGrid1, [this](int r) { return r < DeviceCount(); },
        [this](int r) { return r < DeviceCount() && FRows[r].byAddress; }));
    QPalette pal = StringGrid1->palette();
    pal.setColor(QPalette::Base, SkinMainColor());
    pal.setColor(QPalette::Text, SkinLabelTextColor());
    StringGrid1->setPalette(pal);
    // Every row is numbered up front, empty rows included. Timer1Timer numbers only the rows it
    // adds beyond these 255.
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        StringGrid1->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildNetPage(), QStringLiteral(" Сеть "));
    PageControl1->addTab(BuildSetupPage(), QStringLiteral(" Настройки "));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    PageControl1->addTab(ListBox1, QStringLiteral(" Сообщения "));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setToolTip(QStringLiteral("Выберите сетевой интерфейс для начала поиска..."));
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonOK->setEnabled(false);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto *iface = new QGroupBox(QStringLiteral("Интерфейс поиска"), this);
    (new QHBoxLayout(iface))->addWidget(ComboBox1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(iface, 1);
    bottom->addWidget(ButtonOK);
    bottom->addWidget(ButtonCancel);

    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(200);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setFixedWidth(50);
    auto *status = new QHBoxLayout;
    status->addWidget(StatusPanel0);
    status->addWidget(StatusPanel1);
    status->addStretch(1);

    auto *menuBar = new QMenuBar(this);
    BuildMenus(menuBar);
    auto *middle = new QHBoxLayout;
    middle->addWidget(StringGrid1, 1);
    middle->addWidget(PageControl1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    layout->addLayout(status);

    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { StringGrid1Click(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // These buttons exist only because BuildNetPage and BuildSetupPage ran above.
    connect(ButtonSaveNet, &QPushButton::clicked, this, &TFormFindKel::ButtonSaveNetClick);
    connect(ButtonWriteSetup, &QPushButton::clicked, this, &TFormFindKel::ButtonWriteSetupClick);

    // The timer runs for the dialog's whole life. Timer1Timer returns at once while no search is
    // running.
    Timer1 = new QTimer(this);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TFormFindKel::Timer1Timer);
    Timer1->start();

    FormCreate();
}

TFormFindKel::~TFormFindKel() = default;

QWidget *TFormFindKel::BuildNetPage()
{
    auto *page = new QWidget(this);
    EditIp = Edit(page, "EditIp");
    EditMask = Edit(page, "EditMask");
    EditGateway = Edit(page, "EditGateway");
    EditDNS = Edit(page, "EditDNS");
    CheckBoxDHCP = new QCheckBox(QStringLiteral("Использовать DHCP"), page);
    CheckBoxDHCP->setObjectName(QStringLiteral("CheckBoxDHCP"));
    ButtonSaveNet = new QPushButton(QStringLiteral("Записать"), page);
    ButtonSaveNet->setObjectName(QStringLiteral("ButtonSaveNet"));
    LabelCurIP = ValueLabel(page, "LabelCurIP");
    LabelCurMask = ValueLabel(page, "LabelCurMask");
    LabelCurGateway = ValueLabel(page, "LabelCurGateway");
    LabelCurDns = ValueLabel(page, "LabelCurDns");
    LabelLink = ValueLabel(page, "LabelLink");
    auto *form = new QFormLayout(page);
    form->addRow(new QLabel(QStringLiteral("Cетевые настройки"), page));
    form->addRow(QStringLiteral("IP адрес:"), EditIp);
    form->addRow(QStringLiteral("Маска:"), EditMask);
    form->addRow(QStringLiteral("Шлюз:"), EditGateway);
    form->addRow(QStringLiteral("DNS сервер:"), EditDNS);
    form->addRow(CheckBoxDHCP);
    form->addRow(ButtonSaveNet);
    form->addRow(new QLabel(QStringLiteral("Текущие сетевые настройки"), page));
    form->addRow(QStringLiteral("Ip адрес:"), LabelCurIP);
    form->addRow(QStringLiteral("Маска:"), LabelCurMask);
    form->addRow(QStringLiteral("Шлюз:"), LabelCurGateway);
    form->addRow(QStringLiteral("DNS сервер:"), LabelCurDns);
    form->addRow(QStringLiteral("Подключено:"), LabelLink);
    // Every network edit and the DHCP box feed the same handler.
    for (QLineEdit *e : {EditIp, EditMask, EditGateway, EditDNS})
        connect(e, &QLineEdit::textChanged, this, &TFormFindKel::EditIpChange);
    connect(CheckBoxDHCP, &QCheckBox::toggled, this, &TFormFindKel::EditIpChange);
    return page;
}

QWidget *TFormFindKel::BuildSetupPage()
{
    auto *page = new QWidget(this);
    EditGroupAdr = Edit(page, "EditGroupAdr");
    EditMBAdr = Edit(page, "EditMBAdr");
    // Addresses are bytes: digits only, so a sign or a letter never turns into another address.
    for (QLineEdit *e : {EditGroupAdr, EditMBAdr})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), e));
    EditName = Edit(page, "EditName");
    // The name is limited to 16 characters at input.
    EditName->setMaxLength(16);
    MemoComment = new QPlainTextEdit(page);
    MemoComment->setObjectName(QStringLiteral("MemoComment"));
    ButtonWriteSetup = new QPushButton(QStringLiteral("Записать"), page);
    ButtonWriteSetup->setObjectName(QStringLiteral("ButtonWriteSetup"));
    LabelVer = ValueLabel(page, "LabelVer");
    LabelVSerNum = ValueLabel(page, "LabelVSerNum");
    auto *comment = new QGroupBox(QStringLiteral("Комментарий"), page);
    (new QVBoxLayout(comment))->addWidget(MemoComment);
    auto *form = new QFormLayout(page);
    form->addRow(new QLabel(QStringLiteral("Настройки"), page));
    form->addRow(QStringLiteral("Груп. адрес:"), EditGroupAdr);
    form->addRow(QStringLiteral("Адрес MB:"), EditMBAdr);
    form->addRow(QStringLiteral("Имя:"), EditName);
    form->addRow(comment);
    form->addRow(ButtonWriteSetup);
    form->addRow(new QLabel(QStringLiteral("Информация"), page));
    form->addRow(QStringLiteral("Версия ПО:"), LabelVer);
    form->addRow(QStringLiteral("S/N:"), LabelVSerNum);
    for (QLineEdit *e : {EditGroupAdr, EditMBAdr, EditName})
        connect(e, &QLineEdit::textChanged, this, &TFormFindKel::EditGroupAdrChange);
    // Qt calls slots in the order they were connected, so LimitComment runs before
    // EditGroupAdrChange sees the text.
    connect(MemoComment, &QPlainTextEdit::textChanged, this, &TFormFindKel::LimitComment);
    connect(MemoComment, &QPlainTextEdit::textChanged, this, &TFormFindKel::EditGroupAdrChange);
    return page;
}

void TFormFindKel::BuildMenus(QMenuBar *bar)
{
    // The slot may be a lambda or a member pointer. The dialog owns each action.
    auto action = [this](const QString &text, const char *name, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = bar->addMenu(QStringLiteral("Файл"));
    // Exit goes through reject, so done still stores the settings.
    file->addAction(action(QStringLiteral("Выход"), "mClose", [this] { reject(); }));
    mLog = action(QStringLiteral("Сообщения"), "mLog", [this] { mLogClick(); });
    mLog->setCheckable(true);
    bar->addMenu(QStringLiteral("Вид"))->addAction(mLog);
    pmStartFind = action(QStringLiteral("Выполнить поиск"), "pmStartFind", [this] { StartSearch(); });
    mTestETHERNET = action(QStringLiteral("Тест ETHERNET"), "mTestETHERNET", [this] { mTestETHERNETClick(); });
    QMenu *act = bar->addMenu(QStringLiteral("Действие"));
    act->addAction(pmStartFind);
    act->addAction(mTestETHERNET);

    pmFindByIP = action(QStringLiteral("Выполнить поиск по IP"), "pmFindByIP", [this] { pmFindByIPClick(); });
    pmReset = action(QStringLiteral("Выполнить перезапуск"), "pmReset", [this] { pmResetClick(); });
    mARPd = action(QStringLiteral("Очистка таблицы MAC-адресов (ARP -D)"), "mARPd", [this] { mARPdClick(); });
    mARPd->setShortcut(Qt::Key_F6);
    mARPd->setShortcutContext(Qt::WindowShortcut);
    // Added to the dialog as well, so F6 works anywhere in the window and not only from the
    // table's menu.
    addAction(mARPd);
    // With ActionsContextMenu, these four actions form the table's right-click menu.
    StringGrid1->addActions({pmStartFind, pmFindByIP, pmReset, mARPd});
}

void TFormFindKel::FormCreate()
{
    FSearchAddress = StrToIpAdr(Settings::FindKelAddress.Read(*IniFile));
    mLog->setChecked(Settings::FindKelLog.Read(*IniFile));
    PageControl1->setTabVisible(2, mLog->isChecked());

    // FLoading mutes ComboBox1Change while the list fills. Without it, the first addItem changes
    // the current index, which would overwrite the stored interface and start an extra search
    // before the real one.
    FLoading = true;
    const QString current = LocalNetInterface();
    ComboBox1->addItem(QStringLiteral("0.0.0.0"));
    MibII mib;
    IPADR adr[20];
    // n starts as the capacity of adr.
    int n = 20;
    if (mib.Init() && mib.GetIPAddressTable(adr, n)) {
        for (int i = 0; i < n; ++i) {
            const QString text = IpAdrToStr(adr[i]);
            if (text != QLatin1String("0.0.0.0") && text != QLatin1String("127.0.0.1"))
                ComboBox1->addItem(text);
        }
    }
    // The stored interface is chosen only if it is still among the addresses. Otherwise the list
    // stays on 0.0.0.0.
    const int selected = ComboBox1->findText(current);
    if (selected >= 0)
        ComboBox1->setCurrentIndex(selected);
    FLoading = false;

    StartSearch();
}

void TFormFindKel::done(int result)
{
    // Runs for OK, Cancel, Exit and closing the window alike. The socket is closed before the
    // dialog goes.
    Settings::FindKelAddress.Write(*IniFile, IpAdrToStr(FSearchAddress));
    FSocket.Close();
    Settings::FindKelLog.Write(*IniFile, mLog->isChecked());
    QDialog::done(result);
}

void TFormFindKel::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    const QFontMetrics fm(StringGrid1->font());
    const int w0 = fm.horizontalAdvance(QStringLiteral("099990"));
    const int w1 = fm.horizontalAdvance(QStringLiteral("    KEL-500    "));
    const int w2 = fm.horizontalAdvance(QStringLiteral("      TEXT      "));
    // The width left after the first three columns, split evenly between MAC and IP. With a 500 px
    // viewport and 233 px taken, rest = (500 - 233 - 7) / 2 = 130.
    const int rest = (StringGrid1->viewport()->width() - w0 - w1 - w2 - 7) / 2;
    // A full MAC or IP address stays whole; a narrow window scrolls instead of cutting it.
    const int mac = std::max(rest, fm.horizontalAdvance(QStringLiteral("00:00:00:00:00:00")) + 12);
    const int ip = std::max(rest, fm.horizontalAdvance(QStringLiteral("255.255.255.255")) + 12);
    for (int c : {0, 1, 2, 3, 4})
        StringGrid1->setColumnWidth(c, c == 0 ? w0 : c == 1 ? w1 : c == 2 ? w2 : c == 3 ? mac : ip);
}

void TFormFindKel::AddMessage(const QString &text)
{
    ListBox1->addItem(text);
    // Each new message becomes the current row, so the list scrolls to the latest one.
    ListBox1->setCurrentRow(ListBox1->count() - 1);
}

// The result is a 1-based data row. With no current row, currentRow is -1 and the result is 0,
// which ValidRow refuses.
int TFormFindKel::CurrentRow() const { return StringGrid1->currentRow() + 1; }

const NET_DEVICE_INFO *TFormFindKel::SelectedDevice() const
{
    const int row = CurrentRow();
    // nullptr also for a current row below the last found controller.
    return ValidRow(row) ? &FRows[row - 1].info : nullptr;
}

bool TFormFindKel::SendSearchMessage()
{
    if (!FSocket.SendTo(KelSearchMessage, int(std::strlen(KelSearchMessage)), FSocket.remote)) {
        AddMessage(QStringLiteral("Не удалось послать данные..."));
        // A failed send leaves FSearchStopped and FTicks as they were, so a search that had
        // stopped stays stopped.
        return false;
    }
    AddMessage(QStringLiteral("Выполняется поиск..."));
    FSearchStopped = false;
    // Restarting the count gives each sent message the full SearchTicks window.
    FTicks = 0;
    return true;
}

void TFormFindKel::StartSearch()
{
    // Rows added by a broadcast search are not marked as found by address.
    FFoundByAddress = false;
    if (OpenSocketTo(Everyone))
        SendSearchMessage();
}

void TFormFindKel::pmFindByIPClick()
{
    QString text = IpAdrToStr(FSearchAddress);
    if (!InputText(this, QStringLiteral("Поиск по IP"), QStringLiteral("Введите IP адрес блока..."), text))
        return;
    FSearchAddress = StrToIpAdr(text);
    if (FSearchAddress.b[0] == 0)
        return;
    // Set before sending, so every reply to this search gets the yellow MAC cell. It stays set
    // until the next StartSearch.
    FFoundByAddress = true;
    if (OpenSocketTo(FSearchAddress))
        SendSearchMessage();
}

void TFormFindKel::ComboBox1Change()
{
    if (FLoading)
        return;
    // The chosen interface is stored before the new search starts on it.
    SetLocalNetInterface(ComboBox1->currentText());
    StartSearch();
}

bool TFormFindKel::OpenSocketTo(const IPADR &target)
{
    // Any open socket is dropped first, so replies still on their way to an earlier search or
    // command are lost.
    FSocket.Close();
    QString local = ComboBox1->currentText();
    // An empty combo text falls back to any interface.
    if (local.isEmpty())
        local = QStringLiteral("0.0.0.0");
    AddMessage(QStringLiteral("Локальный сетевой интерфейс: ") + local);
    if (target == Everyone) {
        if (!FSocket.OpenBroadcast(local, 0, BroadcastAddress, KelUdpPort)) {
            AddMessage(QStringLiteral("Не удалось начать поиск...") + QStringLiteral(" (") +
                       SystemErrorText(ErrnoFromWsaError(int(FSocket.ErrorCode))) + QStringLiteral(")"));
            return false;
        }
        // Failing to enable broadcast is only logged. The call still returns true, so the search
        // message is sent anyway.
        if (!FSocket.SetBroadcast(true))
            AddMessage(QStringLiteral("Не удалось включить режим Broadcast..."));
        return true;
    }
    const QString address = IpAdrToStr(target);
    // A search by address uses a unicast socket aimed at that controller's port.
    if (!FSocket.OpenConnected(local, 0, address, KelUdpPort)) {
        AddMessage(QStringLiteral("Не удалось открыть UDP порт 1030 (") + address + QStringLiteral(")..."));
        StatusPanel0->setText(QStringLiteral("Не удалось открыть UDP порт 1030..."));
        return false;
    }
    AddMessage(QStringLiteral("Доступ к КЕЛ-500 по IP адресу: ") + address);
    return true;
}

void TFormFindKel::StopSearch()
{
    // The timer keeps running; Timer1Timer returns at once from now on.
    FSearchStopped = true;
    FSocket.Close();
}

void TFormFindKel::Timer1Timer()
{
    if (FSearchStopped)
        return;
    // Ticks count only while a search runs. Tick 101 ends it even if replies are still queued.
    if (++FTicks > SearchTicks) {
        AddMessage(QStringLiteral("Поиск завершен..."));
        StopSearch();
        return;
    }
    // A tick with nothing queued is used up without reading.
    if (!FSocket.IsOpen() || FSocket.Available() <= 0)
        return;
    // One datagram per tick, in a buffer of its own length.
    const int n = std::max(FSocket.NextLength(), 1);
    // n is at least 1, so the buffer has room even when the next length is reported as 0 or less.
    QByteArray buffer(n, '\0');
    FSocket.ReceiveFrom(buffer.data(), n, nullptr, false);
    // The received length comes from the socket, not from n, and must equal the size of a
    // description exactly.
    const int length = FSocket.lastLength;
    if (length != NET_DEVICE_INFO::Size) {
        AddMessage(QStringLiteral("Ответило неизвестное устройство ...Байтов=%1 Ждали=%2")
                       .arg(length)
                       .arg(NET_DEVICE_INFO::Size));
        return;
    }
    // A reply of the right size whose first three bytes are not "KEL" is dropped.
    if (!buffer.startsWith("KEL")) {
        AddMessage(QStringLiteral("Данные непонятного содержания ... (не КЕЛ-xxx) ..."));
        return;
    }
    const NET_DEVICE_INFO info = NET_DEVICE_INFO::From(buffer);
    for (int r = 1; r <= DeviceCount(); ++r) {
        // A repeat reply from the same device replaces its stored description. Only columns 2 to 4
        // are refreshed, and the byAddress mark from its first reply stays.
        if (FRows[r - 1].info.IsSameDevice(info)) {
            AddMessage(QStringLiteral("Повторный ответ от ") + MacToStr(info.Mac()) + QStringLiteral(" ..."));
            FRows[r - 1].info = info;
            SetRowCells(r, 2);
            StringGrid1Click();
            return;
        }
    }
    AddMessage(info.Model() + QStringLiteral(": ") + MacToStr(info.Mac()) + QStringLiteral(" добавлен в таблицу ..."));
    // A new row takes the current search's by-address mark and starts locked.
    FRows.push_back({info, FFoundByAddress, false});
    const int count = DeviceCount();
    StatusPanel0->setText(QStringLiteral("Найденo: ") + QString::number(count));
    // The table grows one row at a time once the devices outnumber its rows. For example, the
    // 256th device against 255 rows inserts a row numbered 256.
    if (count >= StringGrid1->rowCount() + 1) {   // the header is the grid's row 0
        StringGrid1->insertRow(StringGrid1->rowCount());
        StringGrid1->setItem(StringGrid1->rowCount() - 1, 0,
                             new QTableWidgetItem(QString::number(StringGrid1->rowCount())));
    }
    // Column 0 already holds the number, so filling starts at column 1.
    SetRowCells(count, 1);
    // The new device becomes the current row, keeping the current column, or column 1 when there
    // is none.
    StringGrid1->setCurrentCell(count - 1, StringGrid1->currentColumn() < 0 ? 1 : StringGrid1->currentColumn());
    StringGrid1Click();
}

// Columns from firstColumn to 4 of a data row, from its description.
void TFormFindKel::SetRowCells(int row, int firstColumn)
{
    // row is a 1-based data row and must pass ValidRow; the table row is row - 1.
    const NET_DEVICE_INFO &info = FRows[row - 1].info;
    const QString texts[5] = {QString::number(row), info.Model(), info.TableName(), MacToStr(info.Mac()),
                              IpAdrToStr(info.CurIp())};
    for (int c = firstColumn; c < 5; ++c)
        StringGrid1->setItem(row - 1, c, new QTableWidgetItem(texts[c]));
}

// Hiding the messages tab does not stop AddMessage from filling the list.
void TFormFindKel::mLogClick() { PageControl1->setTabVisible(2, mLog->isChecked()); }
