#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "Tcp.h"
#include "TempDataFolder.h"
#include "UFKelSetup.h"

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
    EXPECT_FALSE(dlg.Interfaces().contains(QStringLiteral("127.0.0.1")));
    // Each subnet text keeps the address's numbers where the mask has bits, "x" elsewhere.
    for (int i = 1; i < dlg.ComboBox1->count(); ++i) {
        const QStringList adr = dlg.Interfaces()[i].split(QLatin1Char('.'));
        const QStringList net = dlg.ComboBox1->itemText(i).split(QLatin1Char('.'));
        ASSERT_EQ(net.size(), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(net[k] == QStringLiteral("x") || net[k] == adr[k]);
    }
    if (dlg.ComboBox1->count() > 1) {
        SetLocalNetInterface(dlg.Interfaces()[1]);
        TFormKelSetup again(nullptr);
        EXPECT_EQ(again.ComboBox1->currentIndex(), 1);
    }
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
        EXPECT_EQ(dlg.ButtonOK->x(), half - dlg.ButtonOK->width() - 8);
        EXPECT_EQ(dlg.ButtonCancel->x(), half + 8);
    }
}

}  // namespace
