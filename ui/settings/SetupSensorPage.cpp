/*
 * Chooses how the ambient sensor is reached: the first tab picks a serial port from the system's
 * list or by a device path, the second names a TCP server, and the current tab decides which one
 * is used. FillPorts builds the port list from the stored number and the device field, and
 * SelectedComPort turns the selection back into a number. The link keys are bound with WhenChanged
 * and the trace switch is not. Refusal holds back a TCP port outside 1..65535.
 */
#include "ui/settings/SetupSensorPage.h"

#include "comm/Serial.h"
#include "ui/dialogs/UFEnvSet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each list line carries the port number and the device path it stands for; a number of 0 marks a
// line that is reached only by its path.
constexpr int PortNumberRole = Qt::UserRole;
constexpr int PortDeviceRole = Qt::UserRole + 1;

}   // namespace

TSetupSensorPage::TSetupSensorPage(QWidget *owner) : TSettingsPage(owner)
{
    auto *lay = new QVBoxLayout(this);
    PageControl2 = new QTabWidget(this);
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
        EditComDevice->setText(item->data(PortNumberRole).toInt() > 0 ? QString()
                                                                      : item->data(PortDeviceRole).toString());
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
    auto *adrBox = new QGroupBox(QStringLiteral("Адрес датчика"), this);
    auto *adrLay = new QHBoxLayout(adrBox);
    EditDorvanAdr = new QSpinBox(adrBox);
    EditDorvanAdr->setRange(0, 255);
    adrLay->addWidget(EditDorvanAdr);
    row->addWidget(adrBox);
    CheckBoxDorvanDebug = new QCheckBox(QStringLiteral(" Отладочная информация"), this);
    row->addWidget(CheckBoxDorvanDebug);
    ButtonNU = new QPushButton(QStringLiteral("Нормальные условия"), this);
    ButtonNU->setAutoDefault(false);
    row->addWidget(ButtonNU);
    lay->addLayout(row);
    connect(ButtonNU, &QPushButton::clicked, this, [this] { EditAmbientRanges(this); });

    // The link keys are written only when the operator changed them: an untouched one stays as stored (or
    // keeps following its default), and the sensor restarts only for a changed one. The device comes first:
    // the port list selects its line by the device when one is stored.
    constexpr auto link = TSettingsBinder::WhenChanged;
    FBinder.Bind<const char *>(
        Settings::ComDevice, [this](const QString &device) { EditComDevice->setText(device); },
        [this] { return EditComDevice->text().trimmed(); }, link);
    FBinder.Bind<int>(
        Settings::ComPort, [this](int port) { FillPorts(port); }, [this] { return SelectedComPort(); }, link);
    FBinder.Bind(EditTcpAdr, Settings::TcpAdr, link);
    FBinder.Bind(EditTcpPort, Settings::TcpPort, link);
    // Tab index 1 is the TCP server tab, so UseTcp is true exactly when that tab is current.
    FBinder.Bind<bool>(
        Settings::UseTcp, [this](bool tcp) { PageControl2->setCurrentIndex(tcp ? 1 : 0); },
        [this] { return PageControl2->currentIndex() == 1; }, link);
    FBinder.Bind(EditDorvanAdr, Settings::DorvanAdr, link);
    FBinder.Bind(CheckBoxDorvanDebug, Settings::DorvanDebug);
}

void TSetupSensorPage::FillPorts(int comPort)
{
    // The stored number is kept so SelectedComPort can return it for a line with no number.
    FStoredComPort = comPort;
    ListBoxCom->clear();
    QList<ComPortEntry> ports;
    EnumComPorts(ports);
    const QString comDevice = EditComDevice->text();
    const auto add = [this](const QString &text, int number, const QString &device, int row) {
        auto *item = new QListWidgetItem(text);
        item->setData(PortNumberRole, number);
        item->setData(PortDeviceRole, device);
        ListBoxCom->insertItem(row, item);
        return item;
    };
    for (const ComPortEntry &port : ports) {
        QListWidgetItem *item =
            add(port.name + QStringLiteral("  (") + port.device + u')', port.number, port.device, ListBoxCom->count());
        // With a device stored, a line is matched by its path; otherwise it is matched by its
        // number. Only the first match is selected.
        if (!ListBoxCom->currentItem() && (comDevice.isEmpty() ? port.number == comPort : port.device == comDevice))
            ListBoxCom->setCurrentItem(item);
    }
    // A stored port that the system does not list now is shown as missing, not replaced by another.
    const QString missing = QStringLiteral("  (нет в системе)");
    // Example: COM3 is stored with no device, and the system lists only COM1. A line "COM3  (нет в
    // системе)" with number 3 goes on top and is selected, so OK stores 3 again. A missing device
    // gets a line with number 0 and its path.
    if (!ListBoxCom->currentItem())
        ListBoxCom->setCurrentItem(comDevice.isEmpty()
                                       ? add(QStringLiteral("COM%1").arg(comPort) + missing, comPort, QString(), 0)
                                       : add(comDevice + missing, 0, comDevice, 0));
}

int TSetupSensorPage::SelectedComPort() const
{
    const QListWidgetItem *item = ListBoxCom->currentItem();
    // No selection reads as 0, so the stored number is returned then as well.
    const int number = item ? item->data(PortNumberRole).toInt() : 0;
    // An adapter has no number of its own: the stored one stays.
    return number > 0 ? number : FStoredComPort;
}

QString TSetupSensorPage::Refusal(QWidget *&focus) const
{
    focus = EditTcpPort;
    int value = 0;
    // The TCP port is checked whichever tab is current. Text that WholeNumber does not accept, 0,
    // or a value above 65535 is refused, with focus on the field.
    if (!WholeNumber(EditTcpPort->text(), value) || value < 1 || value > 65535)
        return QStringLiteral("Порт TCP сервера должен быть числом от 1 до 65535");
    return {};
}
