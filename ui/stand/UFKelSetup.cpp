/*
 * Builds the link dialog of a stand and fills its subnet list from the machine's IP address and
 * mask tables. FInterfaces is kept in step with ComboBox1: every item added to one is added to the
 * other, starting with 0.0.0.0. Find makes the picked interface current before the search opens.
 * It writes that interface to the settings file only when a controller is accepted. An event
 * filter keeps OK and Cancel centred in the bottom panel.
 */
#include "ui/stand/UFKelSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "comm/MibII.h"
#include "comm/Tcp.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/controllers/UFFindKel.h"

TFormKelSetup::TFormKelSetup(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormKelSetup"));
    setWindowTitle(QStringLiteral("Настройка подключения к стенду"));
    resize(443, 218);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setToolTip(QStringLiteral("Подсеть, в которой будет выполнен поиск контроллера КЕЛ-500"));
    ButtonFind = new QPushButton(QStringLiteral("Поиск"), this);
    ButtonFind->setObjectName(QStringLiteral("ButtonFind"));
    EditAdr = new QLineEdit(QStringLiteral("192.168.1.100"), this);
    EditAdr->setObjectName(QStringLiteral("EditAdr"));
    EditAdr->setToolTip(QStringLiteral("Задайте IP адрес КЕЛ-500 или выполните поиск ..."));
    EditTimeout = new QLineEdit(QStringLiteral("500"), this);
    EditTimeout->setObjectName(QStringLiteral("EditTimeout"));
    EditTimeout->setToolTip(QStringLiteral("Таймаут обмена с контроллером КЕЛ-500 в миллисекундах"));
    CheckBoxDebug = new QCheckBox(QStringLiteral("Протокол"), this);
    CheckBoxDebug->setObjectName(QStringLiteral("CheckBoxDebug"));

    auto *subnet = new QHBoxLayout;
    subnet->addWidget(ComboBox1, 1);
    subnet->addWidget(ButtonFind);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Подсеть"), subnet);
    form->addRow(QStringLiteral("Адрес"), EditAdr);
    form->addRow(QStringLiteral("Таймаут"), EditTimeout);
    form->addRow(QString(), CheckBoxDebug);

    FPanelButtons = new QWidget(this);
    FPanelButtons->setMinimumHeight(40);
    // The panel has no layout. The buttons are placed by hand in eventFilter on each resize of the
    // panel.
    FPanelButtons->installEventFilter(this);
    ButtonOK = new QPushButton(QStringLiteral("OK"), FPanelButtons);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), FPanelButtons);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonOK->setFixedSize(90, 28);
    ButtonCancel->setFixedSize(90, 28);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonFind, &QPushButton::clicked, this, &TFormKelSetup::ButtonFindClick);

    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addStretch(1);
    main->addWidget(FPanelButtons);

    // Runs last because it fills ComboBox1, which must exist by then.
    FormCreate();
}

QString TFormKelSetup::SubnetText(const IPADR &adr, const IPADR &mask)
{
    QStringList parts;
    // A mask byte only counts as zero or nonzero. A partial byte such as 128 still shows the
    // address's number rather than "x".
    for (int k = 0; k < 4; ++k)
        parts << (mask.b[k] ? QString::number(adr.b[k]) : QStringLiteral("x"));
    return parts.join(QLatin1Char('.'));
}

void TFormKelSetup::FormCreate()
{
    const QString current = LocalNetInterface();
    ComboBox1->addItem(QStringLiteral("0.0.0.0"));
    FInterfaces << QStringLiteral("0.0.0.0");

    MibII mib;
    IPADR adr[20], mask[20];
    // These go in as the capacity of the two arrays. The loop below pairs addresses and masks by
    // index and stops at the shorter count.
    int na = 20, nm = 20;
    if (mib.Init() && mib.GetIPAddressTable(adr, na) && mib.GetIPMaskTable(mask, nm)) {
        for (int i = 0; i < na && i < nm; ++i) {
            const QString text = IpAdrToStr(adr[i]);
            // The unset address is already the first item, and loopback is no subnet to search.
            if (text == QLatin1String("0.0.0.0") || text == QLatin1String("127.0.0.1"))
                continue;
            FInterfaces << text;
            ComboBox1->addItem(SubnetText(adr[i], mask[i]));
        }
    }
    // An interface stored but not present now (another network, an adapter unplugged) is offered as it
    // is, so that "Поиск" keeps it rather than the first item the list happens to select.
    if (!current.isEmpty() && !FInterfaces.contains(current)) {
        FInterfaces << current;
        ComboBox1->addItem(current);
    }
    // When the stored interface is empty, it is found nowhere and the combo stays on the item it
    // already shows.
    const int item = FInterfaces.indexOf(current);
    if (item >= 0)
        ComboBox1->setCurrentIndex(item);
}

// The interface picked here is used at once; the settings file keeps it only once a controller was chosen.
void TFormKelSetup::ButtonFindClick()
{
    const int item = ComboBox1->currentIndex();
    // Guards the -1 index of an empty combo and keeps reads within FInterfaces.
    if (item >= 0 && item < FInterfaces.size())
        SetLocalNetInterface(FInterfaces[item]);
    TFormFindKel find(this);
    if (find.exec() == QDialog::Accepted) {
        EditAdr->setText(IpAdrToStr(find.SelectedAddress()));
        // Cancelling the search leaves the file as it was, even though the interface set above
        // stays in use.
        Settings::LocalNetInterface.Write(*IniFile, LocalNetInterface());
    }
}

// The two buttons stay centred in the bottom panel.
bool TFormKelSetup::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != FPanelButtons || e->type() != QEvent::Resize)
        return QDialog::eventFilter(watched, e);
    // Example: a panel 300 wide and 40 high with 90×28 buttons places OK at x 52 and Cancel at x
    // 158, both at y 6, with a 16 px gap centred on 150.
    const int half = FPanelButtons->width() / 2;
    const int y = (FPanelButtons->height() - ButtonOK->height()) / 2;
    ButtonOK->move(half - ButtonOK->width() - 8, y);
    ButtonCancel->move(half + 8, y);
    // Returning false lets the panel still handle its own resize.
    return false;
}
