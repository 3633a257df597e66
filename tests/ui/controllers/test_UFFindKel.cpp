#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "comm/Tcp.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/support/KelsimProcess.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tools/kelservice/KelResponder.h"
#include "ui/controllers/UFFindKel.h"
#include "ui/controllers/UFKelPass.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/stand/UFKelSetup.h"

namespace {

// Answers the next input box with this text.
void TypeInNextModal(const QString &text)
{
    OnNextModal([text](QWidget *w) {
        if (auto *edit = w->findChild<QLineEdit *>(QStringLiteral("Edit1")))
            edit->setText(text);
        if (auto *ok = w->findChild<QAbstractButton *>(QStringLiteral("sBitBtn")))
            ok->click();
        else if (auto *ok2 = w->findChild<QAbstractButton *>(QStringLiteral("ButtonOK")))
            ok2->click();
    });
}

bool HasMessage(const TFormFindKel &f, const QString &text)
{
    return !f.ListBox1->findItems(text, Qt::MatchExactly).isEmpty();
}

QString Cell(const TFormFindKel &f, int row, int column)
{
    const QTableWidgetItem *item = f.StringGrid1->item(row - 1, column);
    return item ? item->text() : QString();
}

// Each test gets its own controller on its own loopback address, and a window on a fresh data folder.
// The search for everyone goes to a loopback address where nobody answers (the controller's + 100)
// unless a test says so.
class FindKel : public ::testing::Test {
protected:
    TempDataFolder data;
    QString address;
    std::unique_ptr<KelResponder> peer;
    std::unique_ptr<TFormFindKel> form;

    void TearDown() override { TFormFindKel::BroadcastAddress = QStringLiteral("255.255.255.255"); }
    void Start(const char *ip, uint8_t mac, const char *everyone = nullptr)
    {
        address = QString::fromLatin1(ip);
        TFormFindKel::BroadcastAddress =
            everyone ? QString::fromLatin1(everyone)
                     : QStringLiteral("127.0.9.%1").arg(address.section(QLatin1Char('.'), 3).toInt() + 100);
        SetLocalNetInterface(QStringLiteral("0.0.0.0"));
        peer = std::make_unique<KelResponder>(address, mac);
        ASSERT_TRUE(peer->Listening());
        form = std::make_unique<TFormFindKel>(nullptr);
    }
    void FindByIp(const QString &text)
    {
        TypeInNextModal(text);
        form->pmFindByIPClick();
    }
    bool WaitDevices(int n)
    {
        return WaitFor([&] { return form->DeviceCount() == n; }, 3000);
    }
    // The peer's answers are in our socket's queue.
    bool WaitWaiting(int bytes)
    {
        return WaitFor([&] { return form->Socket().Available() >= bytes; }, 3000);
    }
};

TEST_F(FindKel, SearchByAddressListsControllerOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start("127.0.9.10", 0x10));
    EXPECT_TRUE(HasMessage(*form, QStringLiteral("Локальный сетевой интерфейс: 0.0.0.0")));
    EXPECT_FALSE(form->ButtonOK->isEnabled());

    FindByIp(QStringLiteral("0.1.2.3"));   // first number 0: nothing happens
    EXPECT_FALSE(HasMessage(*form, QStringLiteral("Доступ к КЕЛ-500 по IP адресу: 0.1.2.3")));

    FindByIp(address);
    EXPECT_TRUE(HasMessage(*form, QStringLiteral("Доступ к КЕЛ-500 по IP адресу: 127.0.9.10")));
    EXPECT_TRUE(HasMessage(*form, QStringLiteral("Выполняется поиск...")));
    ASSERT_TRUE(WaitDevices(1));
    EXPECT_TRUE(HasMessage(*form, QStringLiteral("KEL-500: 00-1A-2B-3C-4D-10 добавлен в таблицу ...")));
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Найденo: 1"));
    EXPECT_EQ(Cell(*form, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(*form, 1, 1), QStringLiteral("KEL-500"));
    EXPECT_EQ(Cell(*form, 1, 2), QString());   // name never set
    EXPECT_EQ(Cell(*form, 1, 3), QStringLiteral("00-1A-2B-3C-4D-10"));
    EXPECT_EQ(Cell(*form, 1, 4), QStringLiteral("127.0.9.10"));
    EXPECT_EQ(form->EditMask->text(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(form->LabelVer->text(), QStringLiteral("2.7"));
    EXPECT_EQ(form->LabelVSerNum->text(), QStringLiteral("21-5-1234"));
    EXPECT_EQ(form->LabelLink->text(), QStringLiteral("Full Duplex 100 Mb"));
    EXPECT_TRUE(form->ButtonOK->isEnabled());
    EXPECT_FALSE(form->ButtonSaveNet->isEnabled());
    EXPECT_FALSE(form->ButtonWriteSetup->isEnabled());
    EXPECT_EQ(IpAdrToStr(form->SelectedAddress()), address);

    // Searching again keeps the row; the answer rewrites it.
    peer->Patch(104, QByteArray("\x7F\x00\x09\x63", 4));   // a new current address (DHCP)
    FindByIp(address);
    ASSERT_TRUE(
        WaitFor([&] { return HasMessage(*form, QStringLiteral("Повторный ответ от 00-1A-2B-3C-4D-10 ...")); }, 3000));
    EXPECT_EQ(form->DeviceCount(), 1);
    EXPECT_EQ(Cell(*form, 1, 4), QStringLiteral("127.0.9.99"));
    EXPECT_EQ(form->LabelCurIP->text(), QStringLiteral("127.0.9.99"));

    // A controller whose configured mask changed on its own answers as a new row; the old row stays.
    peer->Patch(18, QByteArray("\xFF\xFF\x00\x00", 4));
    FindByIp(address);
    ASSERT_TRUE(WaitDevices(2));
    EXPECT_EQ(Cell(*form, 1, 3), Cell(*form, 2, 3));

    // Listed rows are green, the MAC of a controller found by address yellow, the selected row blue.
    form->show();
    const QImage shot = form->StringGrid1->viewport()->grab().toImage();
    auto topOf = [&](int row, int column) {
        const QRect r = form->StringGrid1->visualRect(form->StringGrid1->model()->index(row - 1, column));
        return shot.pixelColor(r.center().x(), r.top()).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(topOf(1, 2), 0x00FF00u);
    EXPECT_EQ(topOf(1, 3), 0xFFFF00u);
    EXPECT_EQ(topOf(2, 2), 0x0000FFu);
    EXPECT_EQ(topOf(3, 2), 0xFFFFFFu);

    // The search ends after 100 ticks and closes the socket.
    form->Timer1->stop();
    for (int i = 0; i < 101; ++i)
        form->Timer1Timer();
    EXPECT_FALSE(form->Searching());
    EXPECT_FALSE(form->Socket().IsOpen());
    EXPECT_EQ(form->ListBox1->currentItem()->text(), QStringLiteral("Поиск завершен..."));
}

TEST_F(FindKel, OneDatagramPerTickAndStrangersReported)
{
    ASSERT_NO_FATAL_FAILURE(Start("127.0.9.11", 0x11));
    form->Timer1->stop();
    FindByIp(address);
    ASSERT_TRUE(WaitWaiting(130));
    QByteArray second = peer->Description();
    second[13] = 0x12;   // another MAC
    peer->SendToLast(second);
    peer->SendToLast(QByteArray(20, 'x'));
    peer->SendToLast(QByteArray(130, 'x'));
    ASSERT_TRUE(WaitWaiting(130 * 3 + 20));
    form->Timer1Timer();
    EXPECT_EQ(form->DeviceCount(), 1);
    form->Timer1Timer();
    EXPECT_EQ(form->DeviceCount(), 2);
    form->Timer1Timer();
    EXPECT_EQ(form->ListBox1->currentItem()->text(),
              QStringLiteral("Ответило неизвестное устройство ...Байтов=20 Ждали=130"));
    form->Timer1Timer();
    EXPECT_EQ(form->ListBox1->currentItem()->text(),
              QStringLiteral("Данные непонятного содержания ... (не КЕЛ-xxx) ..."));
    EXPECT_EQ(form->DeviceCount(), 2);
}

TEST_F(FindKel, TableGrowsPastItsRows)
{
    ASSERT_NO_FATAL_FAILURE(Start("127.0.9.12", 0x12));
    form->Timer1->stop();
    EXPECT_EQ(form->StringGrid1->rowCount(), 255);
    // Each search brings the peer's own answer and 90 more controllers; a tick takes one of them.
    for (int batch = 0; batch < 3; ++batch) {
        FindByIp(address);
        ASSERT_TRUE(WaitWaiting(130));
        for (int i = 0; i < 90; ++i) {
            QByteArray other = peer->Description();
            other[12] = char(batch + 1);
            other[13] = char(i);
            peer->SendToLast(other);
        }
        ASSERT_TRUE(WaitWaiting(130 * 91));
        for (int i = 0; i < 91; ++i)
            form->Timer1Timer();
    }
    ASSERT_EQ(form->DeviceCount(), 271);
    EXPECT_EQ(form->StringGrid1->rowCount(), 271);
    EXPECT_EQ(Cell(*form, 256, 0), QStringLiteral("256"));
    EXPECT_EQ(Cell(*form, 271, 1), QStringLiteral("KEL-500"));
}

TEST_F(FindKel, WritesAskForThePasswordOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start("127.0.9.13", 0x13));
    peer->SetPassword("pw1");
    FindByIp(address);
    ASSERT_TRUE(WaitDevices(1));

    form->EditMask->setText(QStringLiteral("255.0.0.0"));
    form->EditDNS->setText(QStringLiteral("no address"));   // written as 0.0.0.0
    EXPECT_TRUE(form->ButtonSaveNet->isEnabled());

    // A wrong or cancelled password writes nothing and says nothing.
    const int messages = form->ListBox1->count();
    TypeInNextModal(QStringLiteral("PW1"));
    form->ButtonSaveNet->click();
    ClickInNextModal(QStringLiteral("ButtonCancel"));
    form->ButtonSaveNet->click();
    EXPECT_EQ(peer->Received('W'), 0);
    EXPECT_EQ(form->ListBox1->count(), messages);

    // The dialog offers the last text typed; the right one unlocks the row for the rest of the window's life.
    OnNextModal([](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        EXPECT_EQ(edit->text(), QStringLiteral("PW1"));
        edit->setText(QStringLiteral("pw1"));
        w->findChild<QAbstractButton *>(QStringLiteral("ButtonOK"))->click();
    });
    form->ButtonSaveNet->click();
    ASSERT_EQ(peer->Received('W'), 1);
    EXPECT_EQ(peer->LastFrame().mid(9, 18), QByteArray::fromHex("7f00090d"
                                                                "ff000000"
                                                                "7f0009fe"
                                                                "00000000"
                                                                "0000"));
    EXPECT_EQ(form->EditMask->text(), QStringLiteral("255.0.0.0"));   // what the controller answered
    EXPECT_EQ(form->EditDNS->text(), QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(form->ButtonSaveNet->isEnabled());
    EXPECT_FALSE(form->Socket().IsOpen());

    // Typed, the addresses take digits only: no sign, no letters.
    for (QLineEdit *e : {form->EditGroupAdr, form->EditMBAdr})
        e->clear();
    QTest::keyClicks(form->EditGroupAdr, QStringLiteral("-300"));
    QTest::keyClicks(form->EditMBAdr, QStringLiteral("12a"));
    EXPECT_EQ(form->EditGroupAdr->text(), QStringLiteral("300"));
    EXPECT_EQ(form->EditMBAdr->text(), QStringLiteral("12"));
    form->EditName->setText(QStringLiteral("Стенд 4"));
    form->MemoComment->setPlainText(QString(40, QLatin1Char('a')) + QStringLiteral("\n") +
                                    QString(20, QLatin1Char('b')));
    EXPECT_EQ(form->MemoComment->toPlainText(),
              QString(40, QLatin1Char('a')) + QStringLiteral("\nbbbbbb"));   // 48 with CR LF
    form->MemoComment->setPlainText(QStringLiteral("цех 2\nлиния 3"));
    EXPECT_TRUE(form->ButtonWriteSetup->isEnabled());
    form->ButtonWriteSetup->click();   // no second question
    ASSERT_EQ(peer->Received('W'), 2);
    const QByteArray desc = peer->Description();
    EXPECT_EQ(uint8_t(desc[38]), 44);
    EXPECT_EQ(uint8_t(desc[39]), 12);
    EXPECT_EQ(desc.mid(40, 8), QByteArray("\xD1\xF2\xE5\xED\xE4 4\0", 8));
    EXPECT_EQ(desc.mid(56, 14), QByteArray("\xF6\xE5\xF5 2\r\n\xEB\xE8\xED\xE8\xFF 3"));
    EXPECT_EQ(Cell(*form, 1, 2), QStringLiteral("Стенд 4"));
    EXPECT_EQ(form->MemoComment->toPlainText(), QStringLiteral("цех 2\nлиния 3"));
    EXPECT_FALSE(form->ButtonWriteSetup->isEnabled());

    // No answer: the write is reported as failed.
    peer->SetSilent(true);
    form->EditGroupAdr->setText(QStringLiteral("5"));
    form->ButtonWriteSetup->click();
    EXPECT_TRUE(HasMessage(*form, QStringLiteral("Не удалось запиcать - не получен ответ от КЕЛ-ХХХ ...")));
    EXPECT_EQ(form->ListBox1->currentItem()->text(), QStringLiteral("Настройки НЕ ЗАПИСАНЫ! ..."));

    // The password never reaches the settings file.
    IniFile->UpdateFile();
    EXPECT_EQ(IniFile->ReadString(QStringLiteral("FormKelPass"), QStringLiteral("Pass"), QStringLiteral("none")),
              QStringLiteral("none"));
}

// The password box stops the search: what arrives while it is open adds no row, and the write reaches the
// chosen controller with what the operator typed. A row that changed meanwhile is not written.
TEST_F(FindKel, WriteGoesOnlyToTheControllerChosenBeforeThePasswordBox)
{
    ASSERT_NO_FATAL_FAILURE(Start("127.0.9.18", 0x18, "127.0.9.18"));
    ASSERT_TRUE(WaitDevices(1));
    // A new search and the controller's answer to it, rewriting its row.
    auto searchAgain = [&] {
        const QString repeated = QStringLiteral("Повторный ответ от 00-1A-2B-3C-4D-18 ...");
        const qsizetype before = form->ListBox1->findItems(repeated, Qt::MatchExactly).size();
        form->StartSearch();
        return WaitFor([&] { return form->ListBox1->findItems(repeated, Qt::MatchExactly).size() > before; }, 3000);
    };
    auto answerPassword = [](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("pw"));
        w->findChild<QAbstractButton *>(QStringLiteral("ButtonOK"))->click();
    };
    peer->SetPassword("pw");
    ASSERT_TRUE(searchAgain());

    // A search started while the box is open brings the controller's new current address.
    peer->Patch(104, QByteArray("\x7F\x00\x09\x1D", 4));
    form->EditIp->setText(QStringLiteral("127.0.9.28"));
    OnNextModal([&](QWidget *w) {
        EXPECT_TRUE(searchAgain());
        answerPassword(w);
    });
    form->ButtonSaveNet->click();
    EXPECT_EQ(peer->Received('W'), 0);
    EXPECT_EQ(form->ListBox1->currentItem()->text(),
              QStringLiteral("00-1A-2B-3C-4D-18: данные КЕЛ-500 изменились, запись отменена ..."));
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Запись отменена..."));

    // Other controllers answering a running search while the box is open.
    ASSERT_TRUE(searchAgain());
    form->EditIp->setText(QStringLiteral("127.0.9.28"));
    OnNextModal([&](QWidget *w) {
        for (int i = 0; i < 40; ++i) {
            QByteArray other = peer->Description();
            other[13] = char(0x40 + i);
            other.replace(104, 4, QByteArray("\x7F\x00\x09", 3) + char(0x40 + i));
            peer->SendToLast(other);
        }
        QTest::qWait(500);   // ten ticks of the search timer
        answerPassword(w);
    });
    form->ButtonSaveNet->click();
    EXPECT_EQ(form->DeviceCount(), 1);
    ASSERT_EQ(peer->Received('W'), 1);   // the responder counts only frames carrying its own MAC
    EXPECT_EQ(peer->LastFrame().mid(9, 4), QByteArray("\x7F\x00\x09\x1C", 4));
    EXPECT_EQ(Cell(*form, 1, 3), QStringLiteral("00-1A-2B-3C-4D-18"));
}

TEST_F(FindKel, RestartNeedsTheOneByteAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Start("127.0.9.14", 0x14));
    FindByIp(address);
    ASSERT_TRUE(WaitDevices(1));
    form->pmReset->trigger();
    EXPECT_EQ(form->ListBox1->currentItem()->text(), QStringLiteral("Выполнен перезапуск ..."));
    EXPECT_FALSE(form->Searching());
    peer->SetRestartReply("R!");
    form->pmReset->trigger();
    EXPECT_EQ(form->ListBox1->currentItem()->text(), QStringLiteral("Не удалось перезапустить КЕЛ-XXX ..."));
    EXPECT_EQ(peer->Received('R'), 2);
    EXPECT_FALSE(form->Socket().IsOpen());
}

TEST_F(FindKel, ClosingStoresTheSearchAddressAndReturnsOnlyWithOk)
{
    ASSERT_NO_FATAL_FAILURE(Start("127.0.9.15", 0x15));
    FindByIp(address);
    ASSERT_TRUE(WaitDevices(1));
    form->ButtonCancel->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(IniFile->ReadString(QStringLiteral("FormFindKel"), QStringLiteral("IP"), {}), address);

    TFormFindKel again(nullptr);   // starts with the stored search address offered
    OnNextModal([&](QWidget *w) {
        EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), address);
        w->findChild<QAbstractButton *>(QStringLiteral("sBitBtn"))->click();
    });
    again.pmFindByIPClick();
    ASSERT_TRUE(WaitFor([&] { return again.DeviceCount() == 1; }, 3000));
    again.ButtonOK->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
}

// The stand link dialog's "Поиск": a controller picked in the search fills the address, and the
// interface in use goes to the settings file.
TEST_F(FindKel, StandLinkDialogTakesTheFoundAddress)
{
    SetLocalNetInterface(QStringLiteral("0.0.0.0"));
    TFormFindKel::BroadcastAddress = QStringLiteral("127.0.9.116");
    KelResponder kel(QStringLiteral("127.0.9.16"), 0x16);
    TFormKelSetup dlg(nullptr);
    OnNextModal([](QWidget *w) {
        auto *find = qobject_cast<TFormFindKel *>(w);
        ASSERT_NE(find, nullptr);
        TypeInNextModal(QStringLiteral("127.0.9.16"));
        find->pmFindByIPClick();
        if (WaitFor([&] { return find->DeviceCount() == 1; }, 3000))
            find->ButtonOK->click();
        else
            find->ButtonCancel->click();
    });
    dlg.ButtonFind->click();
    EXPECT_EQ(dlg.EditAdr->text(), QStringLiteral("127.0.9.16"));
    EXPECT_EQ(IniFile->ReadString(QStringLiteral("SETUP"), QStringLiteral("LocalNetInterface"), {}),
              QStringLiteral("0.0.0.0"));
}

// A controller found by the search for everyone is addressed the same way afterwards.
TEST_F(FindKel, SearchForEveryoneAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start("127.0.9.17", 0x17, "127.0.9.17"));
    EXPECT_TRUE(HasMessage(*form, QStringLiteral("Выполняется поиск...")));
    ASSERT_TRUE(WaitDevices(1));
    EXPECT_EQ(Cell(*form, 1, 3), QStringLiteral("00-1A-2B-3C-4D-17"));
    form->pmReset->trigger();
    EXPECT_EQ(form->ListBox1->currentItem()->text(), QStringLiteral("Выполнен перезапуск ..."));
    EXPECT_FALSE(HasMessage(*form, QStringLiteral("Доступ к КЕЛ-500 по IP адресу: 127.0.9.17")));

    // Searching again keeps the row: the controller answers as a repeated answer.
    form->pmStartFind->trigger();
    ASSERT_TRUE(
        WaitFor([&] { return HasMessage(*form, QStringLiteral("Повторный ответ от 00-1A-2B-3C-4D-17 ...")); }, 3000));
    EXPECT_EQ(form->DeviceCount(), 1);
}

}   // namespace

TEST_F(FindKel, AddressColumnsStayWholeInANarrowWindow)
{
    Start("127.0.9.19", 0x19);
    form->resize(form->minimumWidth(), 300);
    form->show();
    QApplication::processEvents();
    const QFontMetrics fm(form->StringGrid1->font());
    EXPECT_GE(form->StringGrid1->columnWidth(3), fm.horizontalAdvance(QStringLiteral("00:00:00:00:00:00")));
    EXPECT_GE(form->StringGrid1->columnWidth(4), fm.horizontalAdvance(QStringLiteral("255.255.255.255")));
}

// The stand simulator, as the demo runs it, answers a search for everyone. Sent to the loopback's broadcast
// address, the search reaches it also on a machine without a network.
TEST(FindKelSimulator, AnswersTheSearchForEveryone)
{
    TempDataFolder data;
    TFormFindKel::BroadcastAddress = QStringLiteral("127.255.255.255");
    KelsimProcess sim({QStringLiteral("--addr"), QStringLiteral("127.0.9.40"), QStringLiteral("--count"),
                       QStringLiteral("2"), QStringLiteral("--service")});
    ASSERT_TRUE(sim.Ready());
    TFormFindKel form(nullptr);
    QStringList log;
    ASSERT_TRUE(WaitFor([&] { return form.DeviceCount() == 2; }, 5000)) << [&] {
        for (int i = 0; i < form.ListBox1->count(); ++i)
            log << form.ListBox1->item(i)->text();
        return log.join(QLatin1Char('\n')).toStdString();
    }();
    QStringList found{Cell(form, 1, 4), Cell(form, 2, 4)};
    found.sort();
    EXPECT_EQ(found, QStringList({QStringLiteral("127.0.9.40"), QStringLiteral("127.0.9.41")}));
    TFormFindKel::BroadcastAddress = QStringLiteral("255.255.255.255");
}
