#include "ui/settings/SetupLinkPage.h"

#include "comm/Ipadr.h"
#include "comm/MibII.h"
#include "comm/Tcp.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

TSetupLinkPage::TSetupLinkPage(QWidget *owner) : TSettingsPage(owner)
{
    auto *lay = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Сетевой интерфейс стендов"), this);
    auto *boxLay = new QVBoxLayout(box);
    LocalNetInterfaceCB = new QComboBox(box);
    LocalNetInterfaceCB->setObjectName(QStringLiteral("LocalNetInterfaceCB"));
    LocalNetInterfaceCB->setEditable(true);
    boxLay->addWidget(LocalNetInterfaceCB);
    lay->addWidget(box);
    lay->addStretch();
    // The page shows the address in use, which the controller search may have switched without storing it;
    // only an address the operator changes here is stored.
    FBinder.Bind<const char *>(
        Settings::LocalNetInterface, [this](const QString &current) { FillInterfaces(current); },
        [this] {
            const QString text = LocalNetInterfaceCB->currentText().trimmed();
            return text.isEmpty() ? QStringLiteral("0.0.0.0") : text;
        },
        TSettingsBinder::WhenChanged, [] { return LocalNetInterface(); });
}

void TSetupLinkPage::FillInterfaces(const QString &current)
{
    LocalNetInterfaceCB->clear();
    LocalNetInterfaceCB->addItem(QStringLiteral("0.0.0.0"));
    MibII mib;
    IPADR adr[20];
    int count = 20;
    if (mib.Init() && mib.GetIPAddressTable(adr, count))
        for (int i = 0; i < count; ++i) {
            const QString text = IpAdrToStr(adr[i]);
            // Loopback and the any-address are left out, and an address met twice is listed once.
            if (text != QLatin1String("0.0.0.0") && text != QLatin1String("127.0.0.1") &&
                LocalNetInterfaceCB->findText(text) < 0)
                LocalNetInterfaceCB->addItem(text);
        }
    // The given text is set last, so it shows even when it is not among the listed addresses.
    LocalNetInterfaceCB->setEditText(current);
}

QString TSetupLinkPage::Refusal(QWidget *&focus) const
{
    focus = LocalNetInterfaceCB;
    const QString iface = LocalNetInterfaceCB->currentText().trimmed();
    IPADR adr;
    // An empty field passes, since it is stored as 0.0.0.0.
    if (!iface.isEmpty() && !ParseIpAdr(iface, adr))
        return QStringLiteral("Сетевой интерфейс стендов должен быть IPv4-адресом, например 192.168.1.10");
    return {};
}
