#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "data/Fastini.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/EventCounter.h"
#include "tests/ui/support/FakeStandOwner.h"
#include "ui/chart/UFrChart.h"
#include "ui/common/ColorLine.h"
#include "ui/stand/SplitBar.h"
#include "ui/stand/UFrRef.h"

namespace {

class ReflistTest : public ::testing::Test {
protected:
    void Write(const QByteArray &text)
    {
        QFile f(data.Path(QStringLiteral("Stends.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QList<int> Numbers() const
    {
        QList<int> out;
        for (int i = 0; i < owner.List->Count(); ++i)
            out << owner.List->Get(i)->Number();
        return out;
    }
    // Frames and splitters as the box shows them from the top: "F<number>" and "S".
    QStringList Stack() const
    {
        QStringList out;
        QLayout *l = owner.Box->layout();
        for (int i = 0; i < l->count(); ++i) {
            QWidget *w = l->itemAt(i)->widget();
            if (auto *f = qobject_cast<TFrameRef *>(w))
                out << QStringLiteral("F%1").arg(f->Number());
            else if (qobject_cast<TSplitBar *>(w))
                out << QStringLiteral("S");
        }
        return out;
    }

    TempDataFolder data;
    FakeStandOwner owner;
};

// Frames 1..n in a scroll area as the main window shows them, 900x600.
struct ScrolledList {
    ScrolledList(FakeStandOwner &owner, int n) : owner(owner), box(Boxed(area)), list(box, owner)
    {
        owner.Calls = &list;
        for (int i = 1; i <= n; ++i)
            list.AddNumber(i);
        area.resize(900, 600);
        area.show();
        QApplication::processEvents();
    }
    ~ScrolledList() { owner.Calls = nullptr; }
    static QWidget *Boxed(QScrollArea &area)
    {
        area.setWidgetResizable(true);
        area.setWidget(new QWidget);
        return area.widget();
    }

    FakeStandOwner &owner;
    QScrollArea area;
    QWidget *box;
    TFrameRef_LIST list;
};

TEST_F(ReflistTest, LoadTakesSectionsUpToTheFirstGapAndSkipsBadNumbers)
{
    const struct {
        const char *name;
        QByteArray file;
        QList<int> numbers;
    } rows[] = {
        {"gap ends the list", "[0]\r\nNumber=2\r\n[1]\r\nNumber=1\r\n[3]\r\nNumber=3\r\n", {1, 2}},
        {"257 is stand 1, 256 and 0 skipped", "[0]\r\nNumber=257\r\n[1]\r\nNumber=256\r\n[2]\r\nNumber=0\r\n", {1}},
        {"first of two equal numbers wins",
         "[0]\r\nNumber=4\r\nIp=127.0.4.2\r\n[1]\r\nNumber=4\r\nIp=127.0.4.3\r\n",
         {4}},
        {"missing file", "", {}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Write(r.file);
        EXPECT_TRUE(owner.List->Load(data.Path(QStringLiteral("Stends.ini"))));
        EXPECT_EQ(Numbers(), r.numbers);
    }
    Write("[0]\r\nNumber=4\r\nIp=127.0.4.2\r\n[1]\r\nNumber=4\r\nIp=127.0.4.3\r\n");
    owner.List->Load(data.Path(QStringLiteral("Stends.ini")));
    EXPECT_EQ(owner.List->Get(0)->Ip(), QStringLiteral("127.0.4.2"));
}

TEST_F(ReflistTest, SaveAndLoadKeepEveryStandAndItsRecord)
{
    TTestProfile *t = owner.Types.Add();
    t->SetName(QStringLiteral("Быстрый"));
    for (int n : {5, 2}) {
        TFrameRef *f = owner.List->AddNumber(n);
        f->RefreshTypes();
        f->SetSerNum(QStringLiteral("SN-%1").arg(n));
        f->SelectType(QStringLiteral("Быстрый"));
        f->SetIp(QStringLiteral("127.0.4.%1").arg(n));
        f->SetTimeOut(700 + n);
        f->SetDebug(n == 5);
        f->SetState(5);
        f->SetCompact(n == 2);
        f->Test().Curve.Add()->M = 10 * n;
        f->Logic.Restored(true, n == 5 ? 5 : 0);   // stand 5's record still waits for its points
    }
    owner.List->Arrange();
    const QString name = data.Path(QStringLiteral("Stends.ini"));
    ASSERT_TRUE(owner.List->Save(name));

    {
        const TFastIniFile ini(name);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("0"), QStringLiteral("Number"), 0), 2);   // renumbered in order
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("1"), QStringLiteral("Number"), 0), 5);
        EXPECT_TRUE(ini.SectionExists(QStringLiteral("1_CURDATA")));
    }
    owner.List->Clear();
    owner.List->Load(name);
    ASSERT_EQ(Numbers(), (QList<int>{2, 5}));
    for (int i = 0; i < 2; ++i) {
        TFrameRef *f = owner.List->Get(i);
        const int n = f->Number();
        EXPECT_EQ(f->GetSerNum(), QStringLiteral("SN-%1").arg(n));
        EXPECT_EQ(f->GetTypeName(), QStringLiteral("Быстрый"));
        EXPECT_EQ(f->Ip(), QStringLiteral("127.0.4.%1").arg(n));
        EXPECT_EQ(f->TimeOut(), 700 + n);
        EXPECT_EQ(f->Debug(), n == 5);
        EXPECT_EQ(f->Logic.State(), 5u);
        EXPECT_EQ(f->Logic.PendingEnd(), n == 5 ? 5u : 0u);
        EXPECT_EQ(f->IsCompact(), n == 2);
        EXPECT_FALSE(f->Logic.Online());
        ASSERT_EQ(f->Test().Curve.Count(), 1);
        EXPECT_EQ(f->Test().Curve.Get(0)->M, 10 * n);
    }

    owner.List->Clear();   // an empty list leaves an empty file, not the old stands
    ASSERT_TRUE(owner.List->Save(name));
    owner.List->Load(name);
    EXPECT_EQ(owner.List->Count(), 0);
}

// A stand after a gap in the section numbers is not loaded, but it is named, and every save keeps it with its
// record, numbered on, so that the next load has it.
TEST_F(ReflistTest, AStandAfterAGapIsKeptAndNamed)
{
    const QString name = data.Path(QStringLiteral("Stends.ini"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAMBEROLIN_FIXTURES "/stands_with_a_gap.ini"), name));
    owner.List->Load(name);
    EXPECT_EQ(Numbers(), (QList<int>{1, 2}));
    const QString notice = owner.List->UnreadNotice();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Файл «Stends.ini»")) &&
                notice.contains(QStringLiteral("стенды:\n«3 (S-3)».")))
        << notice.toStdString();

    owner.List->Get(0)->SetSerNum(QStringLiteral("NEW-1"));
    ASSERT_TRUE(owner.List->Save(name));
    ASSERT_TRUE(owner.List->Save(name));   // a second save keeps it too
    owner.List->Load(name);
    ASSERT_EQ(Numbers(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(owner.List->UnreadNotice(), QString());
    EXPECT_EQ(owner.List->Get(0)->GetSerNum(), QStringLiteral("NEW-1"));
    TFrameRef *three = owner.List->Get(2);
    EXPECT_EQ(three->GetSerNum(), QStringLiteral("S-3"));
    EXPECT_EQ(three->Ip(), QStringLiteral("127.0.21.33"));
    EXPECT_EQ(three->TimeOut(), 700);
    EXPECT_EQ(three->Logic.State(), 5u);
    EXPECT_EQ(three->Test().Time, 62);
    EXPECT_EQ(three->Test().Profile.GetName(), QStringLiteral("Fast"));
    EXPECT_EQ(three->Test().Curve.Count(), 2);
}

TEST_F(ReflistTest, DeleteArrangeAndComponentNames)
{
    for (int n : {3, 1, 2})
        owner.List->AddNumber(n);
    EXPECT_EQ(owner.List->AddNumber(2), owner.List->Get(2));   // an existing number creates nothing
    owner.List->Arrange();
    EXPECT_EQ(Stack(), (QStringList{"F1", "S", "F2", "S", "F3", "S"}));

    owner.List->DeleteNumber(2);
    owner.List->DeleteNumber(9);
    EXPECT_EQ(Stack(), (QStringList{"F1", "S", "F3", "S"}));
    EXPECT_EQ(owner.Box->findChildren<TSplitBar *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    EXPECT_EQ(owner.List->IndexOfNumber(3), 1);
    EXPECT_EQ(owner.List->Get(2), nullptr);
    EXPECT_EQ(owner.List->Get(-1), nullptr);
    EXPECT_EQ(owner.List->FirstFreeNumber(), 2);

    EXPECT_EQ(owner.List->AddNumber(7)->objectName(), QStringLiteral("FrameRef4"));
}

// Frames scrolled out of view take no repaints of what their polls change; scrolled in, they show it.
TEST_F(ReflistTest, OnlyFramesInViewRepaint)
{
    ScrolledList scrolled(owner, 6);   // frames 1-3 in view, at least in part
    QScrollArea &area = scrolled.area;
    QWidget *box = scrolled.box;
    TFrameRef_LIST &list = scrolled.list;
    const auto updating = [&] {
        QList<bool> out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.Get(i)->LabelP->updatesEnabled();
        return out;
    };
    EXPECT_EQ(updating(), (QList<bool>{true, true, true, false, false, false}));

    TFrameRef *last = list.Get(5);
    EventCounter paints(QEvent::Paint);
    last->LabelP->installEventFilter(&paints);
    last->Logic.TextP = QStringLiteral("21.999 кПа");
    last->Logic.SetOnline(true);    // renders the frame
    last->Logic.SetState(3);        // a test, its LED yellow before the first blink
    last->Logic.UpdateProgress();   // shows the chart's now-line
    last->SetStatusText(2, QStringLiteral("Опросов: 7"));
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(updating(), (QList<bool>{false, false, false, true, true, true}));
    EXPECT_GE(paints.count, 1);
    // Scrolled in, the frame shows what came while it was out of view.
    EXPECT_EQ(last->LabelP->text(), QStringLiteral("21.999 кПа"));
    EXPECT_EQ(last->StatusPanels[2]->text(), QStringLiteral("Опросов: 7"));
    EXPECT_EQ(last->ImageLed->pixmap().cacheKey(), TFrameRef::LedImage(3).cacheKey());
    EXPECT_FALSE(last->FrameChart->NowLine->isHidden());

    // A frame made compact moves the others up: those then in view take updates again.
    list.Get(4)->SetCompact(true);
    QApplication::processEvents();
    QList<bool> inView;
    for (int i = 0; i < list.Count(); ++i)
        inView << list.Get(i)->geometry().translated(box->pos()).intersects(area.viewport()->rect());
    EXPECT_EQ(updating(), inView);
    EXPECT_TRUE(inView[2]);
}

// The frame at the bottom of the view shows its top at once; its status bar's texts wait for the status bar
// to come into view.
TEST_F(ReflistTest, AStatusBarBelowTheViewShowsItsTextsAsItComesIn)
{
    ScrolledList scrolled(owner, 4);
    QScrollArea &area = scrolled.area;
    TFrameRef *third = scrolled.list.Get(2);
    const auto bottom = [&] { return third->StatusBar1->mapTo(area.viewport(), QPoint(0, 0)).y(); };
    ASSERT_LT(third->mapTo(area.viewport(), QPoint(0, 0)).y(), area.viewport()->height());
    ASSERT_GT(bottom(), area.viewport()->height());

    third->Logic.TextP = QStringLiteral("21.999 кПа");
    third->Logic.SetOnline(true);
    third->SetPollCount(7);
    QApplication::processEvents();
    EXPECT_EQ(third->LabelP->text(), QStringLiteral("21.999 кПа"));
    EXPECT_EQ(third->StatusPanels[2]->text(), QString());

    area.verticalScrollBar()->setValue(bottom() - area.viewport()->height() + 5);
    QApplication::processEvents();
    EXPECT_EQ(third->StatusPanels[2]->text(), QStringLiteral("Опросов: 7"));
    third->SetPollCount(8);
    EXPECT_EQ(third->StatusPanels[2]->text(), QStringLiteral("Опросов: 8"));

    // Compact, the frame shows no status bar; made whole again, it shows what came meanwhile, in order.
    for (const bool reconnected : {false, true}) {
        third->SetCompact(true);
        QApplication::processEvents();
        third->SetPollCount(9);
        if (reconnected)
            third->SetStatusText(2, QString());
        third->SetCompact(false);
        QApplication::processEvents();
        EXPECT_EQ(third->StatusPanels[2]->text(), reconnected ? QString() : QStringLiteral("Опросов: 9"));
    }
}

// An assistive technology may read any label at any time: once one listens, a frame out of view shows what its
// polls brought, and sets it at once from then on.
TEST_F(ReflistTest, AFrameOutOfViewIsCurrentWhileAnAssistiveTechnologyListens)
{
    ScrolledList scrolled(owner, 6);
    TFrameRef *last = scrolled.list.Get(5);
    last->Logic.TextP = QStringLiteral("21.999 кПа");
    last->Logic.SetOnline(true);
    last->SetStatusText(2, QStringLiteral("Опросов: 7"));
    EXPECT_NE(last->LabelP->text(), QStringLiteral("21.999 кПа"));

    QAccessible::setActive(true);
    EXPECT_EQ(last->LabelP->text(), QStringLiteral("21.999 кПа"));
    EXPECT_EQ(last->StatusPanels[2]->text(), QStringLiteral("Опросов: 7"));
    last->SetStatusText(2, QStringLiteral("Опросов: 8"));
    EXPECT_EQ(last->StatusPanels[2]->text(), QStringLiteral("Опросов: 8"));

    QAccessible::setActive(false);
    last->SetStatusText(2, QStringLiteral("Опросов: 9"));
    EXPECT_EQ(last->StatusPanels[2]->text(), QStringLiteral("Опросов: 8"));
}

// The blink ticks the frames in view; one scrolled into view blinks in step with them.
TEST_F(ReflistTest, AFrameScrolledIntoViewBlinksInStep)
{
    ScrolledList scrolled(owner, 6);
    for (int i = 0; i < 6; ++i) {
        scrolled.list.Get(i)->Logic.SetOnline(true);
        scrolled.list.Get(i)->Logic.SetState(3);   // testing: a blinking LED, yellow before the first tick
    }
    TFrameRef *first = scrolled.list.Get(0), *last = scrolled.list.Get(5);
    const qint64 green = TFrameRef::LedImage(1).cacheKey(), yellow = TFrameRef::LedImage(3).cacheKey();
    scrolled.list.BlinkTick();
    EXPECT_EQ(first->ImageLed->pixmap().cacheKey(), green);
    EXPECT_EQ(last->Logic.Led, 3);

    scrolled.area.verticalScrollBar()->setValue(scrolled.area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(last->ImageLed->pixmap().cacheKey(), green);
    scrolled.list.BlinkTick();
    EXPECT_EQ(last->ImageLed->pixmap().cacheKey(), yellow);
    EXPECT_EQ(first->Logic.Led, 1);   // now out of view
}

// The blink runs while an LED in view blinks: an idle program is not woken twice a second for nothing.
TEST_F(ReflistTest, TheBlinkRunsWhileALedInViewBlinks)
{
    ScrolledList scrolled(owner, 6);
    TFrameRef *first = scrolled.list.Get(0), *last = scrolled.list.Get(5);
    for (TFrameRef *f : {first, last})
        f->Logic.SetOnline(true);
    EXPECT_FALSE(scrolled.list.Blinking());
    last->Logic.SetState(3);   // out of view
    EXPECT_FALSE(scrolled.list.Blinking());
    first->Logic.SetState(3);
    EXPECT_TRUE(scrolled.list.Blinking());

    first->Logic.SetState(5);
    scrolled.list.BlinkTick();
    EXPECT_FALSE(scrolled.list.Blinking());
    scrolled.area.verticalScrollBar()->setValue(scrolled.area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(scrolled.list.Blinking());
    last->Logic.SetOnline(false);
    scrolled.list.BlinkTick();
    EXPECT_FALSE(scrolled.list.Blinking());
}

}   // namespace
