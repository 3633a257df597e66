/*
 * Writes a prepared report as RTF text. Each page becomes a section of the page's own size with
 * zero margins, and each visible object becomes a shape placed against the paper. Memos and cross
 * views become text boxes whose fonts and colours are registered in one TTables as they are met.
 * Other objects are painted alone into PNG pictures through DrawReportObject. The tables fill up
 * while the body is built, so ReportRtf builds the body first and puts the font and colour tables
 * in front of it afterwards.
 */
#include "report/ReportRtf.h"

#include "report/ReportBarCode.h"
#include "report/ReportExport.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace {

// A report unit is 1/96 inch, since PictureShape scales pixels by dpi / 96. With 1440 twips and
// 914400 EMU to the inch, one unit is 15 twips and 9525 EMU.
constexpr double TwipsPerUnit = 1440 / 96.0;
constexpr double EmuPerUnit = 914400 / 96.0;

// Twips and sizes; what a damaged template makes absurd comes out as 0.
QByteArray Number(double value) { return QByteArray::number(std::abs(value) < 1e12 ? qRound64(value) : 0); }

// Text in RTF: the characters outside ASCII as Unicode escapes with "?" for old readers.
QByteArray Escaped(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            out += '\\', out += char(u);
        else if (u == '\n')
            out += "\\line ";
        else if (u == '\t')
            out += "\\tab ";
        else if (u >= 0x20 && u < 0x80)
            out += char(u);
        else if (u >= 0x80)
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return out;
}

// One shape property, written as a name and value group inside the shape's instructions.
QByteArray Property(const char* name, const QByteArray& value)
{
    return "{\\sp{\\sn " + QByteArray(name) + "}{\\sv " + value + "}}";
}

// Packs a colour into one number with red in the low byte: (255,0,0) gives 255 and (0,0,255) gives
// 16711680. Alpha is dropped.
QByteArray ShapeColor(const QColor& c) { return QByteArray::number(c.red() + c.green() * 256 + c.blue() * 65536); }

// The fonts and colours of the memos, numbered as the document's tables list them.
struct TTables {
    QStringList Fonts;
    QList<QColor> Colors;
    // Looks the family up and appends it on first use, so a family keeps one number for the whole
    // document. The numbering is zero-based, matching the \fN entries that Header writes.
    int Font(const QString& family)
    {
        if (!Fonts.contains(family))
            Fonts.append(family);
        return int(Fonts.indexOf(family));
    }
    // Colours are compared after toRgb, so the same colour given in another colour spec shares one
    // entry.
    int Color(const QColor& color)
    {
        const QColor rgb = color.toRgb();
        if (!Colors.contains(rgb))
            Colors.append(rgb);
        return int(Colors.indexOf(rgb)) + 1;   // 0 is the reader's automatic colour
    }
    QByteArray Header() const
    {
        // Header lists only what Font and Color registered before the call, so it must come after
        // every shape of the document has been built.
        QByteArray out = "{\\fonttbl";
        for (qsizetype i = 0; i < Fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 " + Escaped(Fonts[i]) + ";}";
        out += "}\n{\\colortbl;";
        for (const QColor& c : Colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        return out + "}\n";
    }
};

// A shape at the object's place on the page, in front of the (empty) text of the page.
QByteArray Shape(const QRectF& rect, int z, const QByteArray& body)
{
    // Writes twips of the normalized rectangle relative to the page, so a rectangle with a
    // negative width still gives left below right. z is the stacking number that ReportRtf counts
    // along the page's objects.
    const QRectF r = rect.normalized();
    return "{\\shp{\\*\\shpinst\\shpleft" + Number(r.left() * TwipsPerUnit) + "\\shptop" +
           Number(r.top() * TwipsPerUnit) + "\\shpright" + Number(r.right() * TwipsPerUnit) + "\\shpbottom" +
           Number(r.bottom() * TwipsPerUnit) +
           "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz" +
           QByteArray::number(z) + '\n' + body + "}}\n";
}

QByteArray MemoShape(const TReportMemo& m, const QPointF& origin, int z, TTables& tables)
{
    // The text box's insets are the distances between the memo's rectangle and MemoTextBox, in
    // EMU. For example, a padding of 2 units on a side gives an inset of 19050.
    const QRectF box = MemoTextBox(m);
    // Fitting at 96 dpi gives the point size the memo draws with, so the text box gets the
    // shrunken size while the reader does its own wrapping. \fs counts half-points, so 7.5 points
    // gives 15.
    const TFittedText fit = FitReportText(m.Text, m.Font, box.size(), m.Align, m.WordWrap, 96);
    const Qt::Alignment h = m.Align & Qt::AlignHorizontal_Mask, v = m.Align & Qt::AlignVertical_Mask;
    QByteArray body = Property("shapeType", "202") + Property("fFilled", m.Fill.isValid() ? "1" : "0") +
                      Property("fLine", m.Frame ? "1" : "0") +
                      Property("anchorText", v == Qt::AlignBottom    ? "2"
                                             : v == Qt::AlignVCenter ? "1"
                                                                     : "0") +
                      Property("dxTextLeft", Number((box.left() - m.Rect.left()) * EmuPerUnit)) +
                      Property("dxTextRight", Number((m.Rect.right() - box.right()) * EmuPerUnit)) +
                      Property("dyTextTop", Number((box.top() - m.Rect.top()) * EmuPerUnit)) +
                      Property("dyTextBottom", Number((m.Rect.bottom() - box.bottom()) * EmuPerUnit));
    if (m.Fill.isValid())
        body += Property("fillColor", ShapeColor(m.Fill));
    if (m.Frame)
        body +=
            Property("lineColor", ShapeColor(m.FrameColor)) + Property("lineWidth", Number(m.FrameWidth * EmuPerUnit));
    // Any other horizontal alignment, including none, becomes left-aligned.
    const QByteArray align = h == Qt::AlignRight     ? "\\qr"
                             : h == Qt::AlignHCenter ? "\\qc"
                             : h == Qt::AlignJustify ? "\\qj"
                                                     : "\\ql";
    // Looking up the font and colour here is what enters them into the document tables. The memo's
    // text is written as it stands.
    body += "{\\shptxt\\pard\\plain" + align + "\\sb0\\sa0\\f" + QByteArray::number(tables.Font(m.Font.Family)) +
            "\\fs" + Number(fit.Points * 2) + (m.Font.Bold ? "\\b" : "") + (m.Font.Italic ? "\\i" : "") + "\\cf" +
            QByteArray::number(tables.Color(m.Font.Color)) + ' ' + Escaped(m.Text) + "\\par}";
    // Memo rectangles are relative to the printable area, and origin moves them onto the page.
    return Shape(m.Rect.translated(origin), z, body);
}

// A cross view as a table in a text box, one row of cells per row of the view.
QByteArray CrossShape(const TReportCross& cross, const QPointF& origin, int z, TTables& tables)
{
    // CrossLayout with columns measured gives each column's width. The box is as wide as their sum
    // and as tall as the rows times rowHeight.
    const TCrossLayout l = CrossLayout(cross);
    double width = 0;
    for (double w : l.widths)
        width += w;
    QByteArray cells;
    double right = 0;
    const QByteArray border = "\\brdrs\\brdrw8\\brdrcf" + QByteArray::number(tables.Color(Qt::gray));
    // \cellx takes each cell's right edge, so the widths accumulate: widths of 40 and 60 units
    // give edges at 600 and 1500 twips. Each cell gets a thin gray border on all four sides.
    for (qsizetype c = 0; c < l.columns.size(); ++c) {
        right += l.widths[c];
        cells += "\\clbrdrt" + border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border +
                 "\\clvertalc\\cellx" + Number(right * TwipsPerUnit);
    }
    // The cross view's own font size is used unfitted, unlike a memo's.
    const QByteArray font = "\\f" + QByteArray::number(tables.Font(cross.Font.Family)) + "\\fs" +
                            Number(cross.Font.Size * 2) + (cross.Font.Bold ? "\\b" : "") +
                            (cross.Font.Italic ? "\\i" : "") + "\\cf" +
                            QByteArray::number(tables.Color(cross.Font.Color)) + ' ';
    QByteArray table;
    // The minus sign on \trrh makes each row exactly rowHeight tall instead of at least that tall.
    for (int row : l.rows) {
        // Half the padding as the gap, so that a reader's own font metrics do not wrap a cell's text.
        table += "\\trowd\\trgaph" + Number(CrossCellPadding / 2 * TwipsPerUnit) + "\\trleft0\\trrh-" +
                 Number(l.rowHeight * TwipsPerUnit) + cells + '\n';
        for (int column : l.columns) {
            const auto it = cross.Cells.find({row, column});
            // A key with no cell still writes an empty \cell, so each row has as many cells as the
            // \cellx list defines.
            table += "\\pard\\plain\\intbl" + font + (it == cross.Cells.end() ? QByteArray() : Escaped(it->second)) +
                     "\\cell";
        }
        table += "\\row\n";
    }
    const QRectF rect(cross.Rect.topLeft() + origin, QSizeF(width, l.rows.size() * l.rowHeight));
    // A closing paragraph follows the last \row inside the text box.
    return Shape(rect, z,
                 Property("shapeType", "202") + Property("fFilled", "0") + Property("fLine", "0") +
                     Property("dxTextLeft", "0") + Property("dxTextRight", "0") + Property("dyTextTop", "0") +
                     Property("dyTextBottom", "0") + "{\\shptxt " + table + "\\pard\\plain\\par}");
}

// The object drawn alone into a picture of its own area (a line's pen included), transparent around it.
QByteArray PictureShape(const TReportPage& page, const TReportObject& object, int z)
{
    // A line's rectangle may have no height or width, so the picture grows by the pen, at least 1
    // unit, on every side. A 2-unit line from (0,0) to (100,0) gives the area (-2,-2) to (102,2).
    const double pen =
        object.Kind() == TReportKind::Line ? std::max(1.0, static_cast<const TReportLine&>(object).Width) : 0;
    const QRectF area = object.Rect.normalized().adjusted(-pen, -pen, pen, pen);
    const double dpi = object.Kind() == TReportKind::BarCode ? BarReferenceDpi : ReportPictureDpi;
    // The image is at least 1×1 pixel. An object whose picture would pass 20000 pixels on a side
    // yields no shape at all.
    const QSize size = (area.size() * dpi / 96).toSize().expandedTo(QSize(1, 1));
    if (size.width() > 20000 || size.height() > 20000)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The PNG records its resolution in dots per metre: 300 dpi becomes 11811.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        // Scaling and then translating maps the area's top-left corner to pixel (0,0) and its size
        // onto the whole image.
        p.scale(size.width() / area.width(), size.height() / area.height());
        p.translate(-area.topLeft());
        DrawReportObject(p, page, object, dpi);
    }
    // The painter's scope has ended by this point, so the drawing is complete before the image is
    // encoded.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // \picw and \pich give the pixel size, and the goals give the size on paper in twips, so the
    // reader scales the picture back to the object's area.
    QByteArray pict = "{\\pict\\pngblip\\picw" + QByteArray::number(size.width()) + "\\pich" +
                      QByteArray::number(size.height()) + "\\picwgoal" + Number(area.width() * TwipsPerUnit) +
                      "\\pichgoal" + Number(area.height() * TwipsPerUnit) + '\n';
    const QByteArray hex = png.toHex();
    // The PNG is written as hexadecimal, 128 digits to a line.
    for (qsizetype at = 0; at < hex.size(); at += 128)
        pict += hex.mid(at, 128) + '\n';
    pict += '}';
    // The area is relative to the printable area like the memo shapes, so it is translated onto
    // the page.
    return Shape(area.translated(page.PrintableUnits().topLeft()), z,
                 Property("shapeType", "75") + Property("fFilled", "0") + Property("fLine", "0") +
                     Property("pib", pict));
}

}   // namespace

QByteArray ReportRtf(const TPreparedReport& report, const TReportProgress& progress)
{
    // One TTables serves the whole document, so a font or colour has the same number on every
    // page.
    TTables tables;
    QByteArray body;
    for (size_t i = 0; i < report.Pages.size(); ++i) {
        const TReportPage& page = report.Pages[i];
        const QSizeF twips = page.SizeUnits() * TwipsPerUnit;
        // Each section after the first opens with \sect. Each \sectd sets that page's size with
        // zero margins, so shape coordinates count from the paper's edge.
        body += i == 0 ? "" : "\\sect";
        body += "\\sectd\\sbkpage\\pgwsxn" + Number(twips.width()) + "\\pghsxn" + Number(twips.height()) +
                "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0" + (page.Landscape ? "\\lndscpsxn" : "") +
                "\n\\pard\\plain ";
        const QPointF origin = page.PrintableUnits().topLeft();
        // z restarts on each page and counts only visible objects, in list order.
        int z = 0;
        for (const auto& object : page.Objects) {
            if (!object->Visible)
                continue;
            if (object->Kind() == TReportKind::Memo)
                body += MemoShape(static_cast<const TReportMemo&>(*object), origin, z++, tables);
            else if (object->Kind() == TReportKind::Cross)
                body += CrossShape(static_cast<const TReportCross&>(*object), origin, z++, tables);
            else
                body += PictureShape(page, *object, z++);
        }
        // This paragraph is the section's text, which the page's shapes stand in front of.
        body += "\\par\n";
        if (progress)
            progress(qint64(i) + 1, qint64(report.Pages.size()));
    }
    // The header goes ahead of the body but is computed after it, once every font and colour has
    // been registered.
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n" + tables.Header() + body + "}\n";
}
