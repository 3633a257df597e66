/*
 * Tests the Ethernet link-test dialog by ticking its timer by hand against a loopback responder
 * that listens on its own address per test. Start wires the responder, a connected UDP socket and
 * the dialog together and must run before any tick. Each tick reads whatever datagram is waiting
 * before sending the next request. The sent/received labels, quality percentage and received-bytes
 * status are then checked against what the responder was told to do with each echo.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>

#include "comm/Kelnet.h"
#include "comm/Udp.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tools/kelservice/KelResponder.h"
#include "ui/controllers/UFKelEth.h"

namespace {

// Builds the quality text in the system locale, e.g. "100" gives "100,0 %" under a comma locale
// and "100.0 %" under a dot locale.
QString Percent(const char *whole)
{
    return QString::fromLatin1(whole) + QLocale::system().decimalPoint() + QStringLiteral("0 %");
}

// The link test ticked by hand against a controller on loopback; each test on its own address.
class KelEth : public ::testing::Test {
protected:
    std::unique_ptr<KelResponder> owned;
    TUDP socket;
    TFormKelEthTest dlg{nullptr};

    // Stopping Timer1 leaves ticks to the test alone, so each tick is one deterministic send/read
    // step; the dialog gets the responder's six-byte MAC.
    void Start(const char *ip)
    {
        owned = std::make_unique<KelResponder>(QString::fromLatin1(ip), 0x30);
        KelResponder &peer = *owned;
        ASSERT_TRUE(peer.Listening());
        ASSERT_TRUE(socket.OpenConnected(QStringLiteral("0.0.0.0"), 0, QString::fromLatin1(ip), KelUdpPort));
        dlg.Timer1->stop();
        dlg.Socket = &socket;
        std::memcpy(dlg.Mac, NET_DEVICE_INFO::From(peer.Description()).Mac(), 6);
    }
    // A tick after the answer to the request in flight had time to come back.
    void TickAnswered()
    {
        // The wait is capped at a second, and the tick runs even if nothing arrived.
        WaitFor([&] { return socket.Available() > 0; }, 1000);
        dlg.Timer1Timer();
    }
};

TEST_F(KelEth, AnsweredEchoesKeepFullQuality)
{
    Start("127.0.9.30");
    KelResponder &peer = *owned;
    dlg.Timer1Timer();   // the first tick only sends
    EXPECT_EQ(dlg.LabelS->text(), QStringLiteral("---"));
    EXPECT_EQ(dlg.StatusBar1->currentMessage(), QStringLiteral("Получено данных: 0"));
    // Each answered tick adds 64 received bytes, so after the third the status reads "Получено
    // данных: 192".
    for (int i = 1; i <= 3; ++i) {
        TickAnswered();
        EXPECT_EQ(dlg.LabelS->text(), QString::number(i));
        EXPECT_EQ(dlg.LabelR->text(), QString::number(i));
        EXPECT_EQ(dlg.LabelQ->text(), Percent("100"));
        EXPECT_EQ(dlg.StatusBar1->currentMessage(), QStringLiteral("Получено данных: ") + QString::number(64 * i));
    }
    // Four requests in all: the first send-only tick plus one from each of the three answered
    // ticks.
    EXPECT_TRUE(WaitFor([&] { return peer.Received('L') == 4; }, 1000));
}

TEST_F(KelEth, LateOrDisplacedAnswersCountAsLost)
{
    Start("127.0.9.31");
    KelResponder &peer = *owned;
    peer.SetEcho(KelResponder::Echo::Held);
    dlg.Timer1Timer();
    ASSERT_TRUE(WaitFor([&] { return peer.Received('L') == 1; }));
    peer.SendToLast(QByteArray("stray"));   // ahead of the answer, so looked at instead of it
    peer.SetEcho(KelResponder::Echo::Answered);
    // Waits until both the five-byte stray and the held answer sit unread on the socket, so the
    // next two ticks find them in that order.
    ASSERT_TRUE(WaitFor([&] { return socket.Available() >= 5 + 67; }));
    dlg.Timer1Timer();
    EXPECT_EQ(dlg.LabelR->text(), QStringLiteral("0"));
    dlg.Timer1Timer();   // the real answer, one request too late
    EXPECT_EQ(dlg.LabelR->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.LabelQ->text(), Percent("0"));

    // With echoes unanswered and the socket closed, then removed, the status shows the
    // closed-socket and the no-socket messages in turn.
    peer.SetEcho(KelResponder::Echo::Unanswered);
    socket.Close();
    dlg.Timer1Timer();
    EXPECT_EQ(dlg.StatusBar1->currentMessage(), QStringLiteral("UDP не открыт..."));
    dlg.Socket = nullptr;
    dlg.Timer1Timer();
    EXPECT_EQ(dlg.StatusBar1->currentMessage(), QStringLiteral("Ошибка UDP ..."));
}

TEST_F(KelEth, PeriodFollowsTheOperatorsSlider)
{
    Start("127.0.9.32");
    EXPECT_EQ(dlg.Timer1->interval(), 100);
    // Only a change made while the slider has focus counts as the operator's, so this one leaves
    // the 100 ms period alone.
    dlg.TrackBar1->setValue(200);   // set by the program: no change
    EXPECT_EQ(dlg.Timer1->interval(), 100);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.TrackBar1->setFocus();
    ASSERT_TRUE(WaitFor([&] { return dlg.TrackBar1->hasFocus(); }, 1000));
    dlg.TrackBar1->setValue(40);
    EXPECT_EQ(dlg.Timer1->interval(), 40);
    EXPECT_EQ(dlg.TrackBar1->toolTip(), QStringLiteral("40 мс"));
    QTest::keyClick(&dlg, Qt::Key_Escape);   // closes with OK
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

}   // namespace
