/*
 * Helpers for the report tests. MakeReportRecord builds a finished test with a smooth synthetic
 * curve, writes it and loads it back into the caller's record. RunTool runs an outside program and
 * returns its standard output. InkOutside renders a page with only one object drawn and counts the
 * pixels it inks where it should not.
 */
#include "tests/report/support/ReportRecord.h"

#include "data/Clock.h"
#include "data/Mstruct.h"
#include "report/ReportRender.h"

#include <QImage>

#include <QProcess>
#include <algorithm>
#include <cmath>

void MakeReportRecord(REF_TEST& test, int points, const QString& file)
{
    // The record is built separately and passed only through the file, so `test` holds exactly
    // what saving and loading preserve.
    REF_TEST made;
    made.SerNum = QStringLiteral("SN-2026-0042");
    made.Operator = QStringLiteral("Петров П.П.");
    made.Profile.SetName(QStringLiteral("Радиатор 22 кПа"));
    made.Profile.Pressure = 22;
    made.Profile.PressureDrop = 50;
    made.Profile.Time = 10;
    made.Adr = 3;
    made.State = 5;
    made.StartPressure = 22015;
    // Times are counted in days, so the end lies `points` seconds later: 600 points give 600 /
    // 86400 ≈ 0.00694 days, which is 10 minutes.
    made.StartTime = DateTimeToDays(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    made.EndTime = made.StartTime + points / 86400.0;
    made.Time = points;
    made.Ambient.T = 23.4;
    made.Ambient.P = 752;
    made.Ambient.H = 41;
    for (int i = 0; i < points; ++i) {
        CURDATA_POINT* p = made.Curve.Add();
        // One point per second, indexed by minutes for the curves.
        const double minutes = i / 60.0;
        p->M = i;
        p->E = 0;
        // Pressure falls from 22.015 towards 21.985 with a time constant of 4 minutes. Temperature
        // rises from 21.3 towards 21.7 with one of 3 minutes. Ambient temperature swings ±0.2
        // around 23.4.
        p->P = 22.015 - 0.03 * (1 - std::exp(-minutes / 4));
        p->T = 21.3 + 0.4 * (1 - std::exp(-minutes / 3));
        p->SetEnvTemperature(23.4 + 0.2 * std::sin(minutes));
        p->SetHumidity(41);
    }
    made.SaveToFile(file);
    test.LoadFromFile(file);
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait is capped at 60 s. A tool that does not start or does not finish gives an empty
    // string.
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int InkOutside(const TReportPage& page, size_t index)
{
    // Object rectangles are relative to the printable area, so each is shifted by its top-left
    // corner. At 96 dpi one report unit is one pixel.
    const QPointF origin = page.PrintableUnits().topLeft();
    QList<QRect> others;
    for (size_t i = 0; i < page.Objects.size(); ++i)
        if (i != index && page.Objects[i]->Visible && page.Objects[i]->Kind() == TReportKind::Memo)
            others.append(page.Objects[i]->Rect.translated(origin).toRect().adjusted(1, 1, -1, -1));
    // The object's own area is grown by one pixel for the same reason, so anti-aliased edges are
    // not counted as outside.
    const QRect inside = page.Objects[index]->Rect.translated(origin).toAlignedRect().adjusted(-1, -1, 1, 1);
    // A copy of the page is changed. The object is moved to the end so it is drawn last, above the
    // blanked memos.
    TReportPage alone = page;
    std::unique_ptr<TReportObject> object = std::move(alone.Objects[index]);
    alone.Objects.erase(alone.Objects.begin() + qsizetype(index));
    for (auto& other : alone.Objects) {
        // Memos stay where they are, blank, for a text that keeps clear of them.
        other->Visible = other->Kind() == TReportKind::Memo;
        if (auto* memo = dynamic_cast<TReportMemo*>(other.get()))
            memo->Text.clear(), memo->Fill = QColor(), memo->Frame = false;
    }
    alone.Objects.push_back(std::move(object));
    // The objects list is back in its full size, with the tested object now last.
    const QImage image = RenderReportPage(alone, 96);
    int outside = 0;
    // A pixel counts if it is not pure white and lies outside the grown rectangle or inside any
    // shrunk memo rectangle.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255) &&
                (!inside.contains(x, y) ||
                 std::any_of(others.begin(), others.end(), [&](const QRect& r) { return r.contains(x, y); })))
                ++outside;
    return outside;
}
