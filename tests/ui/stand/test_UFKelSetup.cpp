/*
 * Tests the stand link dialog: its defaults, the list of local interfaces and which one is
 * preselected from the stored setting, the subnet text built from an address and a mask, keeping a
 * stored interface that is no longer present, and OK and Cancel staying centred as the dialog is
 * resized. The tests that change the stored interface save it first and restore it at the end,
 * inside a temporary data folder.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "comm/Tcp.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/controllers/UFFindKel.h"
#include "ui/stand/UFKelSetup.h"

namespace {

TEST(KelSetup, SubnetsAndDefaults)
{
    TempDataFolder data;
    const QString saved = LocalNetInterface();
    SetLocalNetInterface(QStringLiteral("0.0.0.0"));
    TFormKelSetup dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Настройка подключения к стенду"));
    EXPECT_EQ(dlg.EditAdr->text(), QStringLiteral("192.168.1.100"));
    EXPECT_EQ(dlg.EditTimeout->text(), QStringLiteral("500"));
    ASSERT_EQ(dlg.Interfaces().size(), dlg.ComboBox1->count());
    EXPECT_EQ(dlg.ComboBox1->itemText(0), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(dlg.ComboBox1->currentIndex(), 0);
    // The loopback address is left out of the interface list.
    EXPECT_FALSE(dlg.Interfaces().contains(QStringLiteral("127.0.0.1")));
    // A machine with a single interface has no second entry whose preselection could be checked.
    if (dlg.ComboBox1->count() > 1) {
        SetLocalNetInterface(dlg.Interfaces()[1]);
        TFormKelSetup again(nullptr);
        EXPECT_EQ(again.ComboBox1->currentIndex(), 1);
    }
    SetLocalNetInterface(saved);
}

TEST(KelSetup, SubnetKeepsTheNumbersUnderTheMask)
{
    const struct {
        const char *adr, *mask, *text;
    } rows[] = {
        {"192.168.1.5", "255.255.255.0", "192.168.1.x"}, {"10.20.30.40", "255.0.0.0", "10.x.x.x"},
        {"172.16.5.9", "255.255.0.0", "172.16.x.x"},     {"192.168.1.5", "255.255.255.255", "192.168.1.5"},
        {"192.168.1.5", "0.0.0.0", "x.x.x.x"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(
            TFormKelSetup::SubnetText(StrToIpAdr(QString::fromLatin1(r.adr)), StrToIpAdr(QString::fromLatin1(r.mask))),
            QString::fromLatin1(r.text))
            << r.adr << " " << r.mask;
}

// An interface stored but missing now is shown and survives "Поиск" followed by "Отмена".
TEST(KelSetup, StoredInterfaceNotPresentIsKept)
{
    TempDataFolder data;
    const QString saved = LocalNetInterface();
    const QString absent = QStringLiteral("10.99.0.1");
    SetLocalNetInterface(absent);
    // The search goes to a loopback address, so no stand answers and the search box stays open
    // until it is cancelled.
    TFormFindKel::BroadcastAddress = QStringLiteral("127.0.9.250");   // where nobody answers
    TFormKelSetup dlg(nullptr);
    EXPECT_EQ(dlg.ComboBox1->currentText(), absent);
    EXPECT_EQ(dlg.Interfaces().value(dlg.ComboBox1->currentIndex()), absent);
    // The answer is queued before the click because the search box is modal and click() returns
    // only once it has closed.
    ClickInNextModal(QStringLiteral("ButtonCancel"));
    dlg.ButtonFind->click();
    EXPECT_EQ(LocalNetInterface(), absent);
    dlg.ButtonCancel->click();
    EXPECT_EQ(LocalNetInterface(), absent);
    // BroadcastAddress is a static shared by every later search, so it is set back to the
    // broadcast address.
    TFormFindKel::BroadcastAddress = QStringLiteral("255.255.255.255");
    SetLocalNetInterface(saved);
}

TEST(KelSetup, ButtonsStayCentred)
{
    TempDataFolder data;
    TFormKelSetup dlg(nullptr);
    dlg.show();
    for (int w : {443, 700}) {
        dlg.resize(w, 218);
        QCoreApplication::processEvents();
        const int half = dlg.ButtonOK->parentWidget()->width() / 2;
        // Each button sits 8 px from the middle of their common parent, OK to the left and Cancel
        // to the right, at both widths.
        EXPECT_EQ(dlg.ButtonOK->x(), half - dlg.ButtonOK->width() - 8);
        EXPECT_EQ(dlg.ButtonCancel->x(), half + 8);
    }
}

}   // namespace
