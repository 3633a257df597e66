/*
 * Prepares templates into printable pages and paints pages and their objects onto any QPainter.
 * PrepareReport copies each page, lets BeforePrint fill its objects, splits cross tables too long
 * for the page onto continuation pages, and only then expands the bracketed variables of memos,
 * once the page count is known. DrawReportPage maps a page onto a target rectangle in report units
 * and dispatches each visible object; RenderReportPage builds on it. Text is measured on a fixed
 * 96 dpi device so that fonts and line breaks come out the same at every output resolution.
 */
#include "report/ReportRender.h"

#include "report/ReportBarCode.h"
#include "report/ReportChartView.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A device of 96 dots per inch, on which a font's metrics come out in report units.
const QPaintDevice* UnitDevice()
{
    // Built once: a 1-pixel image set to 96 dpi, so metrics measured on it are in report units
    // whatever the screen is.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(96 / 0.0254));
        image.setDotsPerMeterY(qRound(96 / 0.0254));
        return image;
    }();
    return &device;
}

}   // namespace

// Rows follow the map's key order, so they come out sorted and unique. With columns false only the
// rows and the row height are filled, which is all paging needs. Each column's width is its widest
// text plus padding, rounded up.
TCrossLayout CrossLayout(const TReportCross& cross, bool columns)
{
    TCrossLayout l;
    const QFontMetricsF fm(ReportFont(cross.Font, 96), UnitDevice());
    l.rowHeight = std::ceil(fm.height() + 2 * CrossCellPadding);
    for (const auto& [key, text] : cross.Cells) {
        // Keys are ordered by row, then column, so a new row shows as a change from the last one.
        if (l.rows.isEmpty() || l.rows.last() != key.first)
            l.rows.append(key.first);
        if (!columns)
            continue;
        // Column keys stay sorted by inserting each at its lower bound, and the widths move with
        // them.
        auto c = std::lower_bound(l.columns.begin(), l.columns.end(), key.second);
        const qsizetype ci = c - l.columns.begin();
        if (c == l.columns.end() || *c != key.second) {
            l.columns.insert(ci, key.second);
            l.widths.insert(ci, 0.0);
        }
        l.widths[ci] = std::max(l.widths[ci], std::ceil(fm.horizontalAdvance(text) + 2 * CrossCellPadding));
    }
    return l;
}

namespace {

using TCells = std::map<std::pair<int, int>, QString>;

// The cells of rows [from, to) of the layout, with the header row 0, on a copy of `shape` (a cross view
// without cells). Found by key, so that each page costs its own rows only.
TReportCross CrossSlice(const TReportCross& shape, const TCells& cells, const TCrossLayout& l, qsizetype from,
                        qsizetype to)
{
    // Maps a row index of the layout to its first cell in the map; an index past the last row
    // gives end, so a slice running off the table takes the rest.
    const auto rowStart = [&](qsizetype r) {
        return r < l.rows.size() ? cells.lower_bound({l.rows[r], INT_MIN}) : cells.end();
    };
    TReportCross slice = shape;
    // Header row 0 is always copied, so each slice repeats it; when from is 0 its cells are
    // inserted again, which map insert ignores.
    slice.Cells.insert(cells.lower_bound({0, INT_MIN}), cells.lower_bound({1, INT_MIN}));
    slice.Cells.insert(rowStart(from), rowStart(to));
    return slice;
}

// The page with its cross views stretched to their rows, and the pages that continue them.
std::vector<TReportPage> PageCross(TReportPage page)
{
    std::vector<TReportPage> continued;
    // The objects are moved out for the copy, since copying a page clones them all.
    auto objects = std::move(page.Objects);
    page.Objects.clear();
    const TReportPage paper = page;   // what a continuation page copies: the paper without the objects
    page.Objects = std::move(objects);
    const double height = page.PrintableUnits().height();
    for (auto& object : page.Objects) {
        if (object->Kind() != TReportKind::Cross || !object->Visible)
            continue;
        auto& cross = static_cast<TReportCross&>(*object);
        const TCrossLayout l = CrossLayout(cross, false);
        // The header counts only when the first row key is 0; rows starting elsewhere have nothing
        // to repeat.
        const qsizetype header = !l.rows.isEmpty() && l.rows.first() == 0 ? 1 : 0;
        // Rows that fit below the view's top on this page, and at least the header plus one row: a
        // height of 1046.9, top 200 and rows of 20 give 42.
        qsizetype fit = std::max<qsizetype>(header + 1, qsizetype((height - cross.Rect.top()) / l.rowHeight));
        const TCells cells = std::move(cross.Cells);
        cross.Cells.clear();
        cross = CrossSlice(cross, cells, l, 0, fit);
        // The height covers only the rows kept, so a short table does not stretch.
        cross.Rect.setHeight(std::min(fit, l.rows.size()) * l.rowHeight);
        // Continuation pages hold the header plus perPage rows from the top of the printable area:
        // 1046.9 / 20 gives 52 rows, less one header row gives 51.
        const qsizetype perPage = std::max<qsizetype>(1, qsizetype(height / l.rowHeight) - header);
        TReportCross shape = cross;
        shape.Cells.clear();
        for (qsizetype from = fit; from < l.rows.size(); from += perPage) {
            TReportPage next = paper;
            auto rest = std::make_unique<TReportCross>(CrossSlice(shape, cells, l, from, from + perPage));
            const qsizetype rows = std::min(perPage, l.rows.size() - from) + header;
            // Same left edge and width as the original, at the top of the printable area.
            rest->Rect = QRectF(cross.Rect.left(), 0, cross.Rect.width(), rows * l.rowHeight);
            next.Objects.push_back(std::move(rest));
            continued.push_back(std::move(next));
        }
    }
    // The original page comes first and its continuation pages after it, in order.
    continued.insert(continued.begin(), std::move(page));
    return continued;
}

// The text fitted into the box, in the font's colour.
void DrawFittedText(QPainter& p, const QRectF& box, const QString& text, const TReportFont& font, Qt::Alignment align,
                    bool wrap, double dpi)
{
    const TFittedText fit = FitReportText(text, font, box.size(), align, wrap, dpi);
    p.setFont(fit.Font);
    p.setPen(font.Color);
    p.drawText(box, fit.Flags, text);
}

void DrawMemo(QPainter& p, const TReportMemo& m, double dpi)
{
    if (m.Fill.isValid())
        p.fillRect(m.Rect, m.Fill);
    if (m.Frame) {
        p.setPen(QPen(m.FrameColor, m.FrameWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m.Rect);
    }
    // The clip keeps text shrunk to the minimum size inside the memo; the caller's save and
    // restore undo it.
    p.setClipRect(m.Rect, Qt::IntersectClip);
    DrawFittedText(p, MemoTextBox(m), m.Text, m.Font, m.Align, m.WordWrap, dpi);
}

void DrawPicture(QPainter& p, const TReportPicture& pic)
{
    if (pic.Picture.isNull())
        return;
    QRectF target = pic.Rect;
    if (pic.KeepAspect) {
        // A 400×200 picture in a 100×100 rectangle scales to 100×50 and is centred, 25 units from
        // the top and the bottom.
        const QSizeF size = QSizeF(pic.Picture.size()).scaled(pic.Rect.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), size);
        target.moveCenter(pic.Rect.center());
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, pic.Picture);
}

// Dots per inch of the device for report units under the painter's transformation.
double DeviceDpi(const QPainter& p)
{
    const QTransform& t = p.deviceTransform();
    // This is the length of the transformed x unit vector, so rotation does not change it; a scale
    // of 3.125 gives 300 dpi.
    return std::hypot(t.m11(), t.m12()) * 96;
}

// The part of an object's rectangle that no memo lying across its whole width covers (the built-in
// label's name band lies over the top of the bars): where a text in its place stays readable.
QRectF UncoveredRect(const TReportPage& page, const TReportObject& object)
{
    // Only memos that span the object's full width and overlap it count: one in the upper half
    // cuts the top, any other cuts the bottom.
    QRectF room = object.Rect;
    for (const auto& other : page.Objects) {
        const QRectF r = other->Rect;
        if (other.get() == &object || !other->Visible || other->Kind() != TReportKind::Memo || r.left() > room.left() ||
            r.right() < room.right() || !r.intersects(room))
            continue;
        if (r.center().y() < room.center().y())
            room.setTop(r.bottom());
        else
            room.setBottom(r.top());
    }
    // When memos cover all of it, the whole rectangle is used instead.
    return room.height() > 0 ? room : object.Rect;
}

void DrawBarCode(QPainter& p, const TReportBarCode& b, const QRectF& textRoom, double dpi)
{
    p.setClipRect(b.Rect, Qt::IntersectClip);
    const double deviceDpi = DeviceDpi(p);
    // A printer lays the bars on its own dots; a coarser screen or picture shows them as a label printer would.
    const bool printer = dynamic_cast<const QPagedPaintDevice*>(p.device()) != nullptr;
    TBarLayout bars;
    // A printer lays out at its own resolution; anything else uses at least 300 dpi, so a 96 dpi
    // screen shows the bars a label printer would print.
    if (!LayoutBarCode(b, printer ? deviceDpi : std::max(deviceDpi, BarReferenceDpi), bars)) {
        // What cannot be printed readably is shown as text, so the page still says what it should hold.
        TReportFont font = b.Font;
        font.Color = Qt::red;
        // Printed in red, centred and wrapped in the part of the object no memo covers.
        DrawFittedText(p, textRoom, b.Text, font, Qt::AlignCenter, true, dpi);
        return;
    }
    // The text height comes from 96 dpi metrics, in units; the bars get the rest, but at least 1
    // unit.
    const double textHeight = b.ShowText ? QFontMetricsF(ReportFont(b.Font, 96), UnitDevice()).height() : 0;
    const double barHeight = std::max(1.0, b.Rect.height() - textHeight);
    double left = b.Centered ? b.Rect.center().x() - bars.Width / 2 : b.Rect.left();
    // The symbol starts on a dot of its grid, so that every bar keeps its width in dots.
    const double grid = deviceDpi / bars.Dpi;   // device pixels per dot of the grid
    const double x = p.deviceTransform().map(QPointF(left, b.Rect.top())).x();
    // Left moves by at most half a grid dot, converted from device pixels back to units: on a 600
    // dpi device with a 300 dpi grid, grid is 2, x = 101 rounds to 102, and left moves by 96/600 =
    // 0.16 units.
    left += (std::round(x / grid) * grid - x) * 96 / deviceDpi;
    // Antialiasing is on only when a grid dot is smaller than a device pixel; otherwise bar edges
    // fall on whole pixels and stay sharp.
    p.setRenderHint(QPainter::Antialiasing, grid < 1);
    for (const TBarRun& bar : bars.Bars)
        p.fillRect(QRectF(left + bar.x, b.Rect.top(), bar.width, barHeight), Qt::black);
    if (b.ShowText)
        DrawFittedText(p, QRectF(left, b.Rect.top() + barHeight, bars.Width, textHeight), b.Text, b.Font,
                       Qt::AlignCenter, false, dpi);
}

void DrawCross(QPainter& p, const TReportCross& cross, double dpi)
{
    // The full layout with columns is computed again each time the view is drawn.
    const TCrossLayout l = CrossLayout(cross);
    p.setFont(ReportFont(cross.Font, dpi));
    p.setBrush(Qt::NoBrush);
    for (qsizetype r = 0; r < l.rows.size(); ++r) {
        double x = cross.Rect.left();
        const double y = cross.Rect.top() + r * l.rowHeight;
        for (qsizetype c = 0; c < l.columns.size(); ++c) {
            const QRectF cell(x, y, l.widths[c], l.rowHeight);
            // Every cell gets a gray frame, empty ones included.
            p.setPen(QPen(Qt::gray, 0.5));
            p.drawRect(cell);
            const auto it = cross.Cells.find({l.rows[r], l.columns[c]});
            if (it != cross.Cells.end()) {
                p.setPen(cross.Font.Color);
                p.drawText(cell.adjusted(CrossCellPadding, 0, -CrossCellPadding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           it->second);
            }
            x += l.widths[c];
        }
    }
}

}   // namespace

QFont ReportFont(const TReportFont& font, double deviceDpi)
{
    // The substitutions are registered once, on the first call, before any font is built, so Arial
    // and Tahoma fall back to the named families where the originals are absent.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
        return true;
    }();
    Q_UNUSED(substituted);
    QFont f(font.Family);
    // The painter maps units to pixels, so the size is given as it measures on a 96 dpi device.
    f.setPointSizeF(std::max(1.0, font.Size) * 96 / deviceDpi);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setHintingPreference(QFont::PreferNoHinting);   // the same line breaks at every resolution
    return f;
}

QRectF MemoTextBox(const TReportMemo& memo) { return memo.Rect.adjusted(2, 1, -2, -1); }

TFittedText FitReportText(const QString& text, const TReportFont& font, const QSizeF& box, Qt::Alignment align,
                          bool wrap, double deviceDpi)
{
    constexpr double MinPoints = 4;   // smaller is not read on paper any more
    constexpr double Slack = 0.01;
    // Starts at the font's size clamped to 1..1000 points; the flags carry the alignment and, when
    // asked, word wrap.
    TFittedText fit{{}, std::min(std::max(1.0, font.Size), 1000.0), int(align) | (wrap ? Qt::TextWordWrap : 0)};
    for (;;) {
        TReportFont sized = font;
        sized.Size = fit.Points;
        const QFontMetricsF fm(ReportFont(sized, 96), UnitDevice());
        // Measured at 96 dpi in units, the same as the box.
        QRectF needed = fm.boundingRect(QRectF(QPointF(), box), fit.Flags, text);
        if (wrap && needed.width() > box.width() + Slack) {
            // A word longer than the line is broken where it must be.
            fit.Flags |= Qt::TextWrapAnywhere;
            needed = fm.boundingRect(QRectF(QPointF(), box), fit.Flags, text);
        }
        // Stops when the text fits or the size has reached 4 points; at the minimum the text is
        // returned even if it overflows.
        if ((needed.width() <= box.width() + Slack && needed.height() <= box.height() + Slack) ||
            fit.Points <= MinPoints) {
            fit.Font = ReportFont(sized, deviceDpi);
            return fit;
        }
        // Shrinks by 10% a step: 10 pt tries 9, 8.1, 7.29 and so on down to 4.
        fit.Points = std::max(MinPoints, fit.Points * 0.9);
    }
}

// Replaces [name] where resolve accepts the name; a bracket it rejects is kept, and scanning
// resumes right after the '['. On page 2, "[[Page#]]" keeps the first '[' because "[Page#" holds a
// '[', then turns "[Page#]" into 2, giving "[2]".
QString ExpandReportText(const QString& text, const std::function<bool(const QString&, QString&)>& resolve)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        // After an unclosed bracket the rest of the text is copied as it is.
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        const QString name = text.mid(open + 1, close - open - 1);
        QString value;
        if (!name.contains(QLatin1Char('[')) && resolve(name, value)) {
            out += QStringView(text).mid(pos, open - pos);
            out += value;
            pos = close + 1;
        } else {
            out += QStringView(text).mid(pos, open + 1 - pos);
            pos = open + 1;
        }
    }
    out += QStringView(text).mid(pos);
    return out;
}

TPreparedReport PrepareReport(const TReportTemplate& report, const TReportCallbacks& callbacks)
{
    TPreparedReport prepared;
    // Each page is taken by value, so callbacks change the copy, not the template.
    for (TReportPage page : report.Pages) {
        if (callbacks.BeforePrint)
            for (auto& object : page.Objects)
                callbacks.BeforePrint(*object);
        for (TReportPage& part : PageCross(std::move(page)))
            prepared.Pages.push_back(std::move(part));
    }
    const int total = int(prepared.Pages.size());
    for (int i = 0; i < total; ++i) {
        const auto resolve = [&](const QString& name, QString& value) {
            // Page numbers count continuation pages, since names are resolved after paging.
            if (name == u"Page#")
                value = QString::number(i + 1);
            else if (name == u"TotalPages#")
                value = QString::number(total);
            else if (report.HasVariable(name))
                value = callbacks.GetValue ? callbacks.GetValue(name) : QString();
            else
                return false;
            return true;
        };
        // Only memos are expanded, so bar code text stays as BeforePrint left it.
        for (auto& object : prepared.Pages[size_t(i)].Objects)
            if (object->Kind() == TReportKind::Memo) {
                auto& memo = static_cast<TReportMemo&>(*object);
                memo.Text = ExpandReportText(memo.Text, resolve);
            }
    }
    return prepared;
}

void DrawReportPage(QPainter& p, const TReportPage& page, const QRectF& target)
{
    const QSizeF size = page.SizeUnits();
    p.save();
    p.fillRect(target, Qt::white);
    p.setClipRect(target);
    p.translate(target.topLeft());
    // Each axis is scaled on its own, so a target of other proportions stretches the page.
    p.scale(target.width() / size.width(), target.height() / size.height());
    // Objects are placed from the corner of the printable area.
    p.translate(page.PrintableUnits().topLeft());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Font sizes use the device's logical Y dpi, while bar codes measure the transformation
    // instead.
    const double dpi = p.device()->logicalDpiY();
    for (const auto& object : page.Objects)
        if (object->Visible)
            DrawReportObject(p, page, *object, dpi);
    p.restore();
}

void DrawReportObject(QPainter& p, const TReportPage& page, const TReportObject& object, double dpi)
{
    // Saving and restoring around each object undoes its clip, pen and render hints.
    p.save();
    switch (object.Kind()) {
    case TReportKind::Memo: DrawMemo(p, static_cast<const TReportMemo&>(object), dpi); break;
    case TReportKind::Line: {
        const auto& line = static_cast<const TReportLine&>(object);
        p.setPen(QPen(line.Color, line.Width));
        p.drawLine(line.Rect.topLeft(), line.Rect.bottomRight());
        break;
    }
    case TReportKind::Picture: DrawPicture(p, static_cast<const TReportPicture&>(object)); break;
    case TReportKind::BarCode:
        DrawBarCode(p, static_cast<const TReportBarCode&>(object), UncoveredRect(page, object), dpi);
        break;
    case TReportKind::Chart: DrawReportChart(p, static_cast<const TReportChart&>(object)); break;
    case TReportKind::Cross: DrawCross(p, static_cast<const TReportCross&>(object), dpi); break;
    }
    p.restore();
}

QImage RenderReportPage(const TReportPage& page, double dpi)
{
    const QSizeF size = page.SizeUnits() * (dpi / 96);
    // A4 at 150 dpi is 1240×1754 pixels.
    QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_RGB32);
    // The resolution is stored in the image so that logicalDpiY reports it to font sizing.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawReportPage(painter, page, QRectF(QPointF(), QSizeF(image.size())));
    return image;
}
