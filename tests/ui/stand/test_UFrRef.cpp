/*
 * Tests the stand frame TFrameRef inside a FakeStandOwner. The areas covered are compact toggling
 * by mouse, serial entry, the controller menu under rights, the link dialog and its thread,
 * renumbering, choosing a type, the chart window, label sizes, LED blinking and the report and
 * label openers. The last tests check that polls trigger no relayout and that labels filling their
 * background look as if they were see-through. A modal box blocks the call that opens it, so its
 * answer is queued first through OnNextModal. Each FrameTest gets a fresh data folder and owner,
 * with stand 1 added and the window shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "comm/UMainThread.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/EventCounter.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/ui/support/FakeStandOwner.h"
#include "ui/chart/UFChart.h"
#include "ui/common/ReportOpener.h"
#include "ui/stand/UFKelSetup.h"
#include "ui/stand/UFrRef.h"

namespace {

// Types text into the next modal text input and confirms it; the box's text is kept for the test.
void AnswerInput(const QString &text)
{
    // The lambda keeps its own copy of the text, because it runs later, from a timer, after this
    // function has returned.
    OnNextModal([text](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(text);
        w->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
    });
}

// Closes the next message box and records its text.
void CloseMessage(QString *text)
{
    OnNextModal([text](QWidget *w) {
        *text = w->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
        w->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
    });
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame belongs to the owner's list; the fixture keeps only a pointer to it.
        frame = owner.List->AddNumber(1);
        owner.Window.show();
    }

    // Members are built in declaration order, so the data folder and its settings file exist
    // before the owner creates the list, and they are destroyed after it.
    TempDataFolder data;
    FakeStandOwner owner;
    TFrameRef *frame = nullptr;
};

TEST_F(FrameTest, MouseOnTheTopBarTogglesTheCompactView)
{
    // Clicks on each of the three widgets of the top bar must reach the same toggle.
    for (QWidget *w : {static_cast<QWidget *>(frame->PanelTop), static_cast<QWidget *>(frame->LabelInfo),
                       static_cast<QWidget *>(frame->ProgressBar1)}) {
        QTest::mouseClick(w, Qt::RightButton);
        EXPECT_TRUE(frame->IsCompact());
        // The compact view is 41 px high and the full view 270 px.
        EXPECT_EQ(frame->height(), 41);
        EXPECT_TRUE(frame->StatusBar1->isHidden());
        EXPECT_TRUE(frame->PanelMain->isHidden()) << "its panels would lie over the top bar";
        QTest::mouseClick(w, Qt::LeftButton);
        EXPECT_FALSE(frame->IsCompact());
        EXPECT_EQ(frame->height(), 270);
        EXPECT_FALSE(frame->PanelMain->isHidden());
    }
}

TEST_F(FrameTest, SerialNumberInput)
{
    // This is 70 characters, longer than the 64 a serial keeps.
    const QString long70(70, QLatin1Char('7'));
    const struct {
        QString typed, result, record;
    } rows[] = {
        {"   ", "--------", ""},
        {" \t A-17\x01 ", "A-17", "A-17"},
        {"A-17", "A-17", "A-17"},
        {long70, long70.left(64), long70.left(64)},
    };
    // Rows run in order: blanks show "--------" and leave the record empty, surrounding whitespace
    // and the \x01 control character are trimmed, and 70 characters are cut to 64.
    for (const auto &r : rows) {
        AnswerInput(r.typed);
        QTest::mouseClick(frame->PanelSerNum, Qt::LeftButton);
        EXPECT_EQ(frame->GetSerNum(), r.result);
        EXPECT_EQ(frame->PanelSerNum->text(), r.result);
        EXPECT_EQ(frame->Test().SerNum, r.record);
    }

    // A character the record's code page lacks is refused with a message, so that the record and its
    // file name never disagree; the serial stays.
    QString message;
    // Two boxes open in turn: the input box, then the message that refuses the character.
    OnModals({[](QWidget *w) {
                  w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Ω-17"));
                  w->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
              },
              [&message](QWidget *w) {
                  message = w->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
                  w->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
              }});
    QTest::mouseClick(frame->PanelSerNum, Qt::LeftButton);
    EXPECT_TRUE(message.contains(QStringLiteral("«Ω»"))) << message.toStdString();
    // The 64-character serial from the last row is still in place.
    EXPECT_EQ(frame->GetSerNum(), long70.left(64));
    EXPECT_EQ(frame->Test().SerNum, long70.left(64));
}

TEST_F(FrameTest, ControllerMenuOnlyWithRights)
{
    EXPECT_EQ(frame->PanelStart->contextMenuPolicy(), Qt::CustomContextMenu);
    // Rights apply to frames created afterwards, so only stand 2 loses the menu.
    owner.Rights = false;
    TFrameRef *other = owner.List->AddNumber(2);
    EXPECT_EQ(other->PanelStart->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST_F(FrameTest, LinkDialogRestartsTheThreadOnlyForANewAddress)
{
    frame->SetIp(QStringLiteral("127.0.4.20"));
    frame->StartThread();
    TThreadMB *first = frame->Thread();

    auto answer = [](const QString &adr, const QString &timeOut, bool debug) {
        OnNextModal([=](QWidget *w) {
            auto *dlg = qobject_cast<TFormKelSetup *>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->EditAdr->setText(adr);
            dlg->EditTimeout->setText(timeOut);
            dlg->CheckBoxDebug->setChecked(debug);
            dlg->ButtonOK->click();
        });
    };
    // Same address: the thread object stays the same, "250ms" is read as 250 and the debug flag is
    // taken.
    answer(QStringLiteral("127.0.4.20"), QStringLiteral("250ms"), true);
    frame->pmStendSetupClick();
    EXPECT_EQ(frame->Thread(), first);
    EXPECT_EQ(frame->TimeOut(), 250);
    EXPECT_TRUE(frame->Debug());

    // An empty address keeps the old address and thread, while the timeout of 300 and the cleared
    // debug flag are still applied.
    answer(QString(), QStringLiteral("300"), false);
    frame->pmStendSetupClick();
    EXPECT_EQ(frame->Thread(), first);
    EXPECT_EQ(frame->Ip(), QStringLiteral("127.0.4.20"));
    EXPECT_FALSE(frame->Debug());

    QString message;
    // Both "abc" and "0" are refused with a "Неверный таймаут" message, and the timeout stays 300.
    for (const char *bad : {"abc", "0"}) {
        answer(QStringLiteral("127.0.4.20"), QString::fromLatin1(bad), false);
        CloseMessage(&message);
        frame->pmStendSetupClick();
        EXPECT_EQ(frame->TimeOut(), 300);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Неверный таймаут")));
    }

    // A new address replaces the thread with one polling that address.
    answer(QStringLiteral("127.0.4.21"), QStringLiteral("300"), false);
    frame->pmStendSetupClick();
    EXPECT_EQ(frame->Ip(), QStringLiteral("127.0.4.21"));
    ASSERT_NE(frame->Thread(), nullptr);
    EXPECT_EQ(frame->Thread()->GetAddress(), QStringLiteral("127.0.4.21"));
    // The thread is stopped before the fixture tears the frame down.
    frame->StopThread();
}

TEST_F(FrameTest, Renumbering)
{
    // Stand 3 exists, so renumbering stand 1 to 3 is refused with a message.
    owner.List->AddNumber(3);
    const struct {
        QString typed;
        int number;
        bool message;
    } rows[] = {{"3", 1, true}, {"0", 1, false}, {"256", 1, false}, {"x", 1, false}, {"5", 5, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed.toStdString());
        QString message;
        AnswerInput(r.typed);
        if (r.message)
            CloseMessage(&message);
        frame->pmChangeNumberClick();
        EXPECT_EQ(frame->Number(), r.number);
        EXPECT_EQ(message, r.message ? QStringLiteral("Стенд номер 3 уже имеется в списке...") : QString());
    }
    EXPECT_EQ(frame->LabelNumber->text(), QStringLiteral("5"));
    // The list is ordered by number, so after 3 the renumbered stand 5 sits at index 1.
    EXPECT_EQ(owner.List->Get(1), frame);   // re-arranged after stand 3
}

TEST_F(FrameTest, ChoosingATypeClearsTheCurveAndKeepsSerialAndStartPressure)
{
    TTestProfile *t = owner.Types.Add();
    t->SetName(QStringLiteral("Второй"));
    t->Time = 9;
    frame->RefreshTypes();
    frame->SetSerNum(QStringLiteral("Z9"));
    frame->Test().StartPressure = 24000;
    frame->Test().Curve.Add();
    frame->ComboBoxTypes->setCurrentIndex(frame->ComboBoxTypes->findText(QStringLiteral("Второй")));
    // Choosing a type clears the curve and takes the type's profile (Time 9), keeps the serial and
    // start pressure, and takes the operator from the owner.
    frame->ComboBoxTypesChange();
    EXPECT_EQ(frame->Test().Curve.Count(), 0);
    EXPECT_EQ(frame->Test().Profile.Time, 9);
    EXPECT_EQ(frame->Test().SerNum, QStringLiteral("Z9"));
    EXPECT_EQ(frame->Test().StartPressure, 24000);
    EXPECT_EQ(frame->Test().Operator, QStringLiteral("Сидоров"));
    EXPECT_EQ(frame->LabelType->text().isEmpty(), false);
}

// The type's name is cut to its label's width, and fitted again as the width changes, with no poll.
TEST_F(FrameTest, TheTypeNameFollowsItsLabelsWidth)
{
    const QString name = QStringLiteral("Длинное название типа проверки");
    owner.Types.Add()->SetName(name);
    frame->RefreshTypes();
    frame->SelectType(name);
    frame->ComboBoxTypesChange();
    frame->SetState(3);   // the test panel shows the type
    // At 60 px the long name cannot fit and must end in "...".
    frame->LabelType->setFixedWidth(60);
    QApplication::processEvents();
    EXPECT_TRUE(frame->LabelType->text().endsWith(QStringLiteral("...")));
    EXPECT_LE(frame->LabelType->fontMetrics().horizontalAdvance(frame->LabelType->text()), 60);

    // Widening the label alone, with no further call on the frame, brings the whole name back.
    frame->LabelType->setFixedWidth(600);
    QApplication::processEvents();
    EXPECT_EQ(frame->LabelType->text(), name);
}

TEST_F(FrameTest, ChartWindowFollowsTheSerialAndClosesWithItsStand)
{
    // The first click creates the chart window and the second only shows it again.
    frame->FrameChartpmShowGraphClick();
    QPointer<TFormChart> window = frame->ChartWindow;
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" S/N: --------")));
    frame->FrameChartpmShowGraphClick();   // shown again, not a second window
    EXPECT_EQ(frame->ChartWindow, window);

    // A new serial must reach the title of the window that is already open.
    AnswerInput(QStringLiteral("B-2"));
    frame->PanelSerNumClick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("График тестирования S/N:B-2"));

    // Deleting stand 1 destroys its chart window, and the QPointer becomes null.
    owner.List->DeleteNumber(1);
    EXPECT_TRUE(window.isNull());
}

}   // namespace

// Each readout's widest value must fit in its label, and the label must end within the frame.
TEST_F(FrameTest, LongestReadoutsFitTheirLabels)
{
    const struct {
        QLabel *label;
        QString text;
    } rows[] = {
        {frame->LabelP, QStringLiteral("999.999 кПа")},
        {frame->LabelT, QStringLiteral("-99.99  °C")},
        {frame->LabelTime, QStringLiteral("999:59")},
    };
    for (const auto &r : rows) {
        r.label->setText(r.text);
        QApplication::processEvents();
        EXPECT_GE(r.label->contentsRect().width(), r.label->fontMetrics().horizontalAdvance(r.text))
            << r.text.toStdString();
        EXPECT_LE(r.label->mapTo(frame, QPoint(r.label->width(), 0)).x(), frame->width()) << r.text.toStdString();
    }
}

TEST_F(FrameTest, StatusPanelsShowTheirLongestTextsWithoutMoving)
{
    // These are the longest texts each status panel is expected to hold.
    const QString texts[] = {QStringLiteral("Подключение..."), QStringLiteral("255.255.255.255:502"),
                             QStringLiteral("Опросов: 2147483647")};
    QList<QRect> places;
    // The geometry with empty text is recorded so that each panel can be checked for not moving
    // once its text is set.
    for (int panel = 0; panel < 3; ++panel) {
        frame->SetStatusText(panel, QString());
        QApplication::processEvents();
        places << frame->StatusPanels[panel]->geometry();
    }
    for (int panel = 0; panel < 3; ++panel) {
        SCOPED_TRACE(panel);
        frame->SetStatusText(panel, texts[panel]);
        QApplication::processEvents();
        QLabel *l = frame->StatusPanels[panel];
        const QRect needed = l->fontMetrics().boundingRect(texts[panel]);
        EXPECT_GE(l->contentsRect().width(), needed.width());
        EXPECT_GE(l->contentsRect().height(), l->fontMetrics().height());
        EXPECT_EQ(l->geometry(), places[panel]);
    }
}

TEST_F(FrameTest, BlinksTurnTheLedImageWhileTesting)
{
    // Online and in state 3 the LED blinks, so the image changes on each blink.
    frame->Logic.SetOnline(true);
    frame->Logic.SetState(3);
    QList<qint64> shown;
    for (int i = 0; i < 4; ++i) {
        frame->Blink(i + 1);
        shown << frame->ImageLed->pixmap().cacheKey();
    }
    // Odd blinks show LedImage(1) and even blinks show LedImage(3), compared by pixmap cache key.
    const qint64 green = TFrameRef::LedImage(1).cacheKey(), yellow = TFrameRef::LedImage(3).cacheKey();
    EXPECT_EQ(shown, (QList<qint64>{green, yellow, green, yellow}));
}

TEST_F(FrameTest, ReportAndLabelButtonsHandTheFramesTestToTheirWindows)
{
    // Stand 1 was created with no openers set, so its buttons are disabled.
    EXPECT_FALSE(frame->BitBtnReport->isEnabled()) << "no report window in this program";
    EXPECT_FALSE(frame->BitBtnBarCode->isEnabled()) << "no label window in this program";
    // Statics let the capture-less lambdas below record what they were handed.
    static REF_TEST *reported = nullptr;
    static QString labelled;
    ReportOpener = [](QWidget *, REF_TEST *test) { reported = test; };
    LabelOpener = [](QWidget *, const QString &serNum, const QString &type, bool) { labelled = serNum + u'|' + type; };
    // Stand 2 is created after the openers are set, so its buttons are enabled.
    TFrameRef *second = owner.List->AddNumber(2);
    EXPECT_TRUE(second->BitBtnReport->isEnabled());
    EXPECT_TRUE(second->BitBtnBarCode->isEnabled());
    second->BitBtnReport->click();
    second->SetSerNum(QStringLiteral("SN-7"));
    second->BitBtnBarCode->click();
    // The openers are cleared so that frames created later find none.
    ReportOpener = nullptr;
    LabelOpener = nullptr;
    EXPECT_EQ(reported, &second->Test());
    EXPECT_EQ(labelled, QStringLiteral("SN-7|") + second->ComboBoxTypes->currentText());
}

// What changes at each poll repaints its labels and relays out neither the frame, nor the stand list, nor the
// percentage's panel.
TEST_F(FrameTest, PollsRelayNothingOut)
{
    // Counts the LayoutRequest events reaching the widgets it filters.
    EventCounter requests(QEvent::LayoutRequest);
    frame->Logic.SetOnline(true);
    // The percentage label sits 2 px inside its 250 px panel, so it is 246 px wide.
    frame->SetProcentWidth(250);   // the percentage's label follows its panel
    for (int i = 0; i < 5; ++i)    // a layout pass may post the next one
        QApplication::processEvents();
    EXPECT_EQ(frame->LabelProcent->geometry(), QRect(2, 2, 246, 22));
    // The filters go in only after layout has settled, so that the setup passes are not counted.
    for (QWidget *w :
         {static_cast<QWidget *>(frame), frame->parentWidget(), static_cast<QWidget *>(frame->PanelProcent)})
        w->installEventFilter(&requests);
    // Short values, then the widest, then placeholders, so any change in width would show as a
    // layout request.
    const QString polls[][4] = {{"1.000 кПа", "20.50 °C", "00:01", "1%"},
                                {"-999.999 кПа", "-99.99  °C", "01:02:03", "100%"},
                                {"-", "-", "-", "0%"}};
    for (const auto &p : polls) {
        frame->Logic.TextP = p[0];
        frame->Logic.TextT = frame->Logic.TextTenv = frame->Logic.TextH = p[1];
        frame->Logic.TextTime = p[2];
        frame->Logic.ProcentText = p[3];
        frame->Logic.SetOnline(true);   // renders the frame
        QApplication::processEvents();
        EXPECT_EQ(frame->LabelP->text(), p[0]);
        EXPECT_EQ(frame->LabelProcent->text(), p[3]);
    }
    EXPECT_EQ(requests.count, 0);
}

// The labels a poll rewrites fill their own background, so that a new value repaints them alone; the frame
// looks the same as with them see-through, also where panels lie over each other (compact) or a style sheet
// gives a panel its own background.
TEST_F(FrameTest, LabelsThatFillTheirBackgroundLookAsSeeThrough)
{
    // These are the labels a poll rewrites, together with the status panels added below.
    QList<QWidget *> labels{frame->ImageLed, frame->LabelInfo, frame->LabelProcent, frame->ProgressBar1, frame->LabelP,
                            frame->LabelT,   frame->LabelTenv, frame->LabelH,       frame->LabelTime};
    for (QLabel *l : frame->StatusPanels)
        labels << l;
    frame->SetState(TestState::Testing);
    frame->Logic.TextP = QStringLiteral("21.999 кПа");
    frame->Logic.ProcentText = QStringLiteral("42%");
    frame->Logic.Progress = 42;
    frame->SetStatusText(1, QStringLiteral("Опросов: 17"));
    frame->SetOnline(true);
    const struct {
        const char *view;
        bool compact;
        QString styleSheet;
        bool filled;
    } views[] = {{"plain", false, {}, true},
                 {"compact", true, {}, false},
                 {"styled panel", false, QStringLiteral("QFrame#PanelTop { background: #2a4d69; }"), false}};
    for (const auto &v : views) {
        SCOPED_TRACE(v.view);
        qApp->setStyleSheet(v.styleSheet);
        frame->SetCompact(v.compact);
        for (int i = 0; i < 5; ++i)   // the fill is settled once the frame has its style and its place
            QApplication::processEvents();
        EXPECT_EQ(frame->LabelInfo->autoFillBackground(), v.filled);
        EXPECT_EQ(frame->ProgressBar1->autoFillBackground(), v.filled);
        // The frame as shown is grabbed, then every fill is turned off and the two images must
        // match pixel for pixel.
        const QImage shown = frame->grab().toImage();
        QList<bool> fills;
        for (QWidget *l : labels) {
            fills << l->autoFillBackground();
            l->setAutoFillBackground(false);
        }
        EXPECT_TRUE(frame->grab().toImage() == shown) << "the filled labels change the frame's pixels";
        // The fills are restored so that the next view starts from the frame's own choice.
        for (int i = 0; i < labels.size(); ++i)
            labels[i]->setAutoFillBackground(fills[i]);
    }
    // The style sheet applies to the whole application, so it is cleared for later tests.
    qApp->setStyleSheet({});
}
