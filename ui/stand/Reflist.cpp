/*
 * TFrameRef_LIST keeps the stand frames in a list and in the box's vertical layout, creates and
 * deletes them by stand number, saves and loads them as numbered ini sections, and drives their
 * shared LED blink. A new frame is placed just before the closing stretch, and Arrange then sorts
 * the list by number and reinserts each frame followed by its splitter. FUnread takes what a load
 * leaves behind: Save appends it after the frames' sections, and its Number values count as taken.
 * A view watcher tracks which frames are visible, so BlinkTick touches only those unless an
 * assistive technology is active.
 */
#include "ui/stand/Reflist.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <algorithm>

#include "data/Fastini.h"
#include "data/Numtext.h"
#include "ui/common/Workstation.h"
#include "ui/stand/FramesInView.h"
#include "ui/stand/SplitBar.h"
#include "ui/stand/UFrRef.h"

TFrameRef_LIST::TFrameRef_LIST(QWidget *box, TStandOwner &owner)
    : FBox(box),
      FOwner(owner),
      FUnread({QStringLiteral("Number"),
               {QStringLiteral("_TEST"), QStringLiteral("_PROFILE"), QStringLiteral("_CURDATA")},
               QStringLiteral("стенды"),
               [](const TUnreadItems::TEntries &stand) {
                   // A kept stand is shown by its number and serial, e.g. "3 (A123)".
                   return QStringLiteral("%1 (%2)").arg(TUnreadItems::Value(stand, QStringLiteral("Number")),
                                                        TUnreadItems::Value(stand, QStringLiteral("SerNum")));
               }})
{
    FLayout = qobject_cast<QVBoxLayout *>(box->layout());
    if (!FLayout)
        FLayout = new QVBoxLayout(box);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FLayout->addStretch(1);   // the stands stack from the top; every frame goes before this
    // Called whenever a frame's visible part changes; an empty part means the frame has left the
    // view.
    new TFramesInView(box, [this](QWidget *w, const QRect &part) {
        auto *frame = qobject_cast<TFrameRef *>(w);
        if (!frame)
            return;
        frame->Blink(FBlinkTicks);   // out of view it took no ticks: in step with the others before it shows
        if (part.isEmpty()) {
            FInView.remove(frame);
        } else {
            FInView.insert(frame);
            // A blinking LED coming into view asks for the blink again, since BlinkTick stops it
            // once no visited frame blinks.
            if (frame->Logic.LedBlinks())
                BlinkWanted();
        }
        frame->SetShownPart(part);
    });
}

TFrameRef_LIST::~TFrameRef_LIST() { Clear(); }

TFrameRef *TFrameRef_LIST::Get(int index) const
{
    // Out of range, including the -1 of a number not found, gives nullptr.
    return index >= 0 && index < FFrames.size() ? FFrames[index] : nullptr;
}

int TFrameRef_LIST::IndexOf(const TFrameRef *frame) const { return int(FFrames.indexOf(frame)); }

int TFrameRef_LIST::IndexOfNumber(uint8_t number) const
{
    for (int i = 0; i < FFrames.size(); ++i)
        if (FFrames[i]->Number() == number)
            return i;
    return -1;
}

TFrameRef *TFrameRef_LIST::FindNumber(uint8_t number) const { return Get(IndexOfNumber(number)); }

bool TFrameRef_LIST::NumberInUse(uint8_t number) const
{
    const QStringList kept = FUnread.Values(QStringLiteral("Number"));
    return FindNumber(number) || std::any_of(kept.begin(), kept.end(), [&](const QString &n) {
               return uint8_t(StrToIntDef0(n)) == number;   // as the load reads it
           });
}

int TFrameRef_LIST::FirstFreeNumber() const
{
    // With stands 1, 2 and 4 listed this returns 3; if all of 1..255 are taken it returns 256,
    // which is not a valid number.
    int n = 1;
    while (n <= 255 && NumberInUse(uint8_t(n)))
        ++n;
    return n;
}

TFrameRef *TFrameRef_LIST::AddNumber(int number)
{
    // The number is cut to 8 bits, so 257 finds or creates stand 1.
    if (TFrameRef *f = FindNumber(uint8_t(number)))
        return f;
    auto *frame = new TFrameRef(FBox, number & 0xff, FOwner);
    // The counter only grows, so names stay unique even after deletions.
    frame->setObjectName(QStringLiteral("FrameRef") + QString::number(++FNameCounter));
    FFrames << frame;
    frame->Splitter = new TSplitBar(Qt::Horizontal, FBox);
    frame->Splitter->SetTarget(frame);
    // Placed last; Arrange puts it among the others by number.
    FLayout->insertWidget(FLayout->count() - 1, frame);
    FLayout->insertWidget(FLayout->count() - 1, frame->Splitter);
    return frame;
}

void TFrameRef_LIST::Delete(int index)
{
    TFrameRef *frame = Get(index);
    if (!frame)
        return;
    frame->StopThread();   // still listed meanwhile, so the thread's last calls reach it
    FFrames.removeAt(index);
    FInView.remove(frame);
    // The splitter is a child of the box, not of the frame, so it must be deleted on its own.
    delete frame->Splitter;
    delete frame;
}

void TFrameRef_LIST::DeleteNumber(int number) { Delete(IndexOfNumber(uint8_t(number))); }

void TFrameRef_LIST::Clear()
{
    while (!FFrames.isEmpty())
        Delete(0);
}

void TFrameRef_LIST::SortByNumber()
{
    // Stable: equal numbers keep their order.
    std::stable_sort(FFrames.begin(), FFrames.end(),
                     [](const TFrameRef *a, const TFrameRef *b) { return a->Number() < b->Number(); });
}

void TFrameRef_LIST::Arrange()
{
    SortByNumber();
    for (TFrameRef *f : FFrames) {
        // Removing every widget first lets the reinsertion number positions from 0 without meeting
        // old entries; the stretch stays last.
        FLayout->removeWidget(f);
        FLayout->removeWidget(f->Splitter);
    }
    int at = 0;
    for (TFrameRef *f : FFrames) {
        FLayout->insertWidget(at++, f);
        FLayout->insertWidget(at++, f->Splitter);
    }
}

bool TFrameRef_LIST::Save(const QString &fileName) const
{
    // Written whole into a fresh object: sections renumbered 0..n-1 in list order.
    TFastIniFile ini(fileName, true);
    for (int k = 0; k < FFrames.size(); ++k) {
        ini.CurrentSection = QString::number(k);
        FFrames[k]->SaveToIni(ini);
    }
    // Kept stands follow as sections n, n+1, and so on.
    FUnread.AppendTo(ini, int(FFrames.size()));
    // The result is whether the file could be written.
    return ini.UpdateFile();
}

bool TFrameRef_LIST::Load(const QString &fileName)
{
    Clear();
    {
        TFastIniFile ini(fileName);
        int k = 0;
        // Reading stops at the first missing section number, so anything after a gap is not loaded
        // as a frame.
        for (; ini.SectionExists(QString::number(k)); ++k) {
            ini.CurrentSection = QString::number(k);
            // Read as 8 bits: 256 becomes 0 and, like 0 itself and a number already loaded, is
            // skipped.
            const uint8_t number = uint8_t(ini.ReadInteger(QStringLiteral("Number"), 0));
            if (number == 0 || FindNumber(number))
                continue;
            TFrameRef *frame = AddNumber(number);
            frame->RefreshTypes();
            frame->LoadFromIni(ini);
        }
        // Reading must not write the file back.
        ini.DiscardChanges();
        // k is the first missing section, which tells FUnread where the frames' sections end.
        FUnread.Collect(fileName, k);
    }
    Arrange();
    return true;
}

// Twice a second the frames in view take the tick, and no others: with many stands, touching each frame
// cost more than the blink's drawing. An assistive technology may read any frame at any time.
void TFrameRef_LIST::BlinkTick()
{
    if (ProgramClosing)
        return;
    ++FBlinkTicks;
    bool blinks = false;
    // While an assistive technology is active, every frame is kept in step, not just the visible
    // ones.
    for (TFrameRef *f : QAccessible::isActive() ? QSet<TFrameRef *>(FFrames.begin(), FFrames.end()) : FInView) {
        f->Blink(FBlinkTicks);
        blinks = blinks || f->Logic.LedBlinks();
    }
    // The timer stops once no visited frame blinks; a blinking frame coming into view asks for it
    // again.
    if (!blinks)
        FBlink.Stop();
}

QStringList TFrameRef_LIST::TestingStands() const
{
    QStringList stands;
    for (const TFrameRef *f : FFrames)
        if (f->Logic.HoldsTest())
            stands << f->StandName();
    return stands;
}

void TFrameRef_LIST::RefreshTypes()
{
    for (TFrameRef *f : FFrames)
        f->RefreshTypes();
}

void TFrameRef_LIST::ApplyUseTH()
{
    for (TFrameRef *f : FFrames)
        f->ApplyUseTH();
}

void TFrameRef_LIST::StopThreads()
{
    for (TFrameRef *f : FFrames)
        f->StopThread();
}

void TFrameRef_LIST::ApplyColors()
{
    for (TFrameRef *f : FFrames)
        f->ApplyColors();
}

void TFrameRef_LIST::ApplyRights()
{
    for (TFrameRef *f : FFrames)
        f->ApplyRights();
}

void TFrameRef_LIST::ApplyGradientColor()
{
    for (TFrameRef *f : FFrames)
        f->ApplyGradientColor();
}

void TFrameRef_LIST::LoadGradient()
{
    for (TFrameRef *f : FFrames)
        f->LoadGradient();
}
