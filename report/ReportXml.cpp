/*
 * Writes a report template as XML and reads it back. Writer walks the template page by page and
 * object by object: it writes each kind's attributes and children, then the attributes and
 * elements the reader could not place, so those pass through a save unchanged. Reader parses with
 * QXmlStreamReader and hands each attribute and child element to a callback that claims what it
 * knows; the rest is kept in the TUnknownXml of the report, page or object. Reader limits nesting
 * depth and clamps numbers into ranges. ReportTemplateFromXml screens the raw bytes first and
 * replaces the caller's template only after a successful read.
 */
#include "report/ReportXml.h"

#include "data/Func.h"
#include "data/Safewrite.h"
#include "report/TemplateBytes.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// As few digits as read back to the same number.
QString Num(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
// Opaque colours are written as #rrggbb, and others as #aarrggbb so that their alpha survives.
QString ColorName(const QColor& c) { return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb); }

// Sizes beyond any paper (about 5 m) are cut back, so that a hostile file cannot make a picture or a
// chart the size of the address space.
constexpr double MaxUnits = 20000;
constexpr double MaxMm = 5000;
// The reader does not treat every flag alike: some fields take anything but "0" as true, others
// only "1".
QString Bool(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// In each table, the first entry is the fallback in both directions.
const std::pair<Qt::PenStyle, const char*> PenStyles[] = {{Qt::SolidLine, "solid"},
                                                          {Qt::DashLine, "dash"},
                                                          {Qt::DotLine, "dot"},
                                                          {Qt::DashDotLine, "dashdot"},
                                                          {Qt::DashDotDotLine, "dashdotdot"}};
const std::pair<Qt::Alignment, const char*> HAligns[] = {
    {Qt::AlignLeft, "left"}, {Qt::AlignHCenter, "center"}, {Qt::AlignRight, "right"}, {Qt::AlignJustify, "justify"}};
const std::pair<Qt::Alignment, const char*> VAligns[] = {
    {Qt::AlignTop, "top"}, {Qt::AlignVCenter, "center"}, {Qt::AlignBottom, "bottom"}};

// A value not in the table gives the first name, so an alignment without horizontal bits is
// written as "left".
template <class T, size_t N>
QString NameOf(const std::pair<T, const char*> (&table)[N], T value)
{
    for (const auto& [v, name] : table)
        if (v == value)
            return QLatin1String(name);
    return QLatin1String(table[0].second);
}

// A name not in the table gives the first value, so an unknown pen style reads as a solid line.
template <class T, size_t N>
T ValueOf(const std::pair<T, const char*> (&table)[N], const QString& name)
{
    for (const auto& [v, n] : table)
        if (name == QLatin1String(n))
            return v;
    return table[0].first;
}

// The return after the switch covers an out-of-range kind, which is written as a memo.
const char* KindTag(TReportKind kind)
{
    switch (kind) {
    case TReportKind::Memo: return "memo";
    case TReportKind::Line: return "line";
    case TReportKind::Picture: return "picture";
    case TReportKind::BarCode: return "barcode";
    case TReportKind::Chart: return "chart";
    case TReportKind::Cross: return "cross";
    }
    return "memo";
}

// Any other tag gives nullptr, which Page treats as an element to keep unread.
std::unique_ptr<TReportObject> MakeObject(QStringView tag)
{
    if (tag == u"memo")
        return std::make_unique<TReportMemo>();
    if (tag == u"line")
        return std::make_unique<TReportLine>();
    if (tag == u"picture")
        return std::make_unique<TReportPicture>();
    if (tag == u"barcode")
        return std::make_unique<TReportBarCode>();
    if (tag == u"chart")
        return std::make_unique<TReportChart>();
    if (tag == u"cross")
        return std::make_unique<TReportCross>();
    return nullptr;
}

// ---- writing ----

class Writer {
public:
    // The buffer writes into the caller's array, with an indent of one space a level.
    explicit Writer(QByteArray* out) : FBuffer(out)
    {
        FBuffer.open(QIODevice::WriteOnly);
        FXml.setDevice(&FBuffer);
        FXml.setAutoFormatting(true);
        FXml.setAutoFormattingIndent(1);
    }

    void Write(const TReportTemplate& report)
    {
        // Attributes must come before the first child element. So the unknown root attributes
        // follow version and printer right away, and the unknown elements come only after the
        // pages.
        FXml.writeStartDocument();
        FXml.writeStartElement(QStringLiteral("report"));
        FXml.writeAttribute(QStringLiteral("version"), QString::number(ReportFormatVersion));
        if (!report.PrinterName.isEmpty())
            FXml.writeAttribute(QStringLiteral("printer"), report.PrinterName);
        Attributes(report.Unknown);
        // The variables element is written even when there are no variables.
        FXml.writeStartElement(QStringLiteral("variables"));
        for (const TReportVariable& v : report.Variables) {
            FXml.writeEmptyElement(QStringLiteral("variable"));
            FXml.writeAttribute(QStringLiteral("category"), v.Category);
            FXml.writeAttribute(QStringLiteral("name"), v.Name);
            FXml.writeAttribute(QStringLiteral("value"), v.Value);
        }
        FXml.writeEndElement();
        for (const TReportPage& page : report.Pages)
            Page(page);
        Elements(report.Unknown);
        FXml.writeEndElement();
        FXml.writeEndDocument();
    }

private:
    void Attr(const char* name, const QString& value) { FXml.writeAttribute(QLatin1String(name), value); }

    // A carriage return goes as a reference: the reader would take it raw for a line end.
    void Characters(const QString& text)
    {
        // For example, "a\r\nb" is written as "a", then a &#13; reference, then "\nb".
        qsizetype from = 0;
        for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; from = cr + 1, cr = text.indexOf(u'\r', from)) {
            FXml.writeCharacters(text.mid(from, cr - from));
            FXml.writeEntityReference(QStringLiteral("#13"));
        }
        FXml.writeCharacters(text.mid(from));
    }

    void Attributes(const TUnknownXml& unknown)
    {
        for (const auto& [name, value] : unknown.Attributes)
            FXml.writeAttribute(name, value);
    }

    // An unknown element's children go without indentation: a blank per level would make a deeply nested
    // one grow with the square of its depth. The reader keeps the depth within MaxTemplateNesting, which
    // bounds the recursion.
    void Node(const TXmlNode& node)
    {
        // The attributes go out while formatting is still on. The caller's setting is restored
        // before the end tag, so a nested call leaves formatting off for its parent's remaining
        // children.
        const bool formatted = FXml.autoFormatting();
        FXml.writeStartElement(node.Name);
        for (const auto& [name, value] : node.Attributes)
            FXml.writeAttribute(name, value);
        FXml.setAutoFormatting(false);
        if (!node.Text.isEmpty())
            Characters(node.Text);
        for (const TXmlNode& child : node.Children)
            Node(child);
        FXml.setAutoFormatting(formatted);
        FXml.writeEndElement();
    }

    void Elements(const TUnknownXml& unknown)
    {
        for (const TXmlNode& node : unknown.Elements)
            Node(node);
    }

    // These are the font attributes shared by memos, bar codes and cross views; FontAttr reads
    // them back.
    void Font(const TReportFont& f)
    {
        Attr("font", f.Family);
        Attr("size", Num(f.Size));
        Attr("bold", Bool(f.Bold));
        Attr("italic", Bool(f.Italic));
        Attr("color", ColorName(f.Color));
    }

    void Page(const TReportPage& page)
    {
        FXml.writeStartElement(QStringLiteral("page"));
        Attr("name", page.Name);
        // Both the paper number and its size in millimetres are written.
        Attr("paper", QString::number(page.PaperSize));
        Attr("width", Num(page.PaperMm.width()));
        Attr("height", Num(page.PaperMm.height()));
        Attr("orientation", page.Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        Attr("left", Num(page.LeftMargin));
        Attr("top", Num(page.TopMargin));
        Attr("right", Num(page.RightMargin));
        Attr("bottom", Num(page.BottomMargin));
        Attributes(page.Unknown);
        for (const auto& object : page.Objects)
            Object(*object);
        Elements(page.Unknown);
        FXml.writeEndElement();
    }

    void Object(const TReportObject& o)
    {
        FXml.writeStartElement(QLatin1String(KindTag(o.Kind())));
        Attr("name", o.Name);
        Attr("x", Num(o.Rect.x()));
        Attr("y", Num(o.Rect.y()));
        Attr("width", Num(o.Rect.width()));
        Attr("height", Num(o.Rect.height()));
        Attr("visible", Bool(o.Visible));
        // Each kind writes its own attributes, then the unknown ones, and only then its child
        // elements, which the attribute-first rule of XML requires.
        switch (o.Kind()) {
        case TReportKind::Memo: {
            const auto& m = static_cast<const TReportMemo&>(o);
            Font(m.Font);
            Attr("halign", NameOf(HAligns, m.Align & Qt::AlignHorizontal_Mask));
            Attr("valign", NameOf(VAligns, m.Align & Qt::AlignVertical_Mask));
            Attr("wrap", Bool(m.WordWrap));
            Attr("frame", Bool(m.Frame));
            Attr("framewidth", Num(m.FrameWidth));
            Attr("framecolor", ColorName(m.FrameColor));
            if (m.Fill.isValid())
                Attr("fill", ColorName(m.Fill));
            Attributes(o.Unknown);
            // All of a memo's characters are its text: no indentation inside it.
            FXml.setAutoFormatting(false);
            // Formatting stays off until after this object's end tag, so nothing comes between the
            // text and the closing tag.
            Characters(m.Text);
            break;
        }
        case TReportKind::Line: {
            const auto& l = static_cast<const TReportLine&>(o);
            Attr("color", ColorName(l.Color));
            Attr("linewidth", Num(l.Width));
            Attributes(o.Unknown);
            break;
        }
        case TReportKind::Picture: {
            const auto& p = static_cast<const TReportPicture&>(o);
            Attr("keepaspect", Bool(p.KeepAspect));
            Attributes(o.Unknown);
            // A null picture writes no png element. Otherwise the picture is stored as base64 of
            // its PNG bytes.
            if (!p.Picture.isNull()) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                p.Picture.save(&buffer, "PNG");
                FXml.writeTextElement(QStringLiteral("png"), QString::fromLatin1(png.toBase64()));
            }
            break;
        }
        case TReportKind::BarCode: {
            const auto& b = static_cast<const TReportBarCode&>(o);
            Attr("type", b.Type);
            Attr("text", b.Text);
            Attr("ratio", Num(b.Ratio));
            Attr("zoom", Num(b.Zoom));
            Attr("showtext", Bool(b.ShowText));
            // The centered attribute is written only when true.
            if (b.Centered)
                Attr("centered", Bool(true));
            Font(b.Font);
            Attributes(o.Unknown);
            break;
        }
        case TReportKind::Chart: {
            const auto& c = static_cast<const TReportChart&>(o);
            Attr("leftauto", Bool(c.LeftAuto));
            Attr("leftmin", Num(c.LeftMin));
            Attr("leftmax", Num(c.LeftMax));
            Attributes(o.Unknown);
            for (const TReportChartSeries& s : c.Series) {
                FXml.writeEmptyElement(QStringLiteral("series"));
                Attr("title", s.Title);
                Attr("color", ColorName(s.Color));
                Attr("width", QString::number(s.Width));
                Attr("style", NameOf(PenStyles, s.Style));
                Attr("axis", s.TopAxis ? QStringLiteral("top") : QStringLiteral("bottom"));
            }
            for (const TReportSeriesData& d : c.Data) {
                FXml.writeEmptyElement(QStringLiteral("data"));
                Attr("type", d.DataType);
                Attr("xtype", d.XType);
                Attr("x", d.XSource);
                Attr("y", d.YSource);
            }
            break;
        }
        case TReportKind::Cross: {
            const auto& c = static_cast<const TReportCross&>(o);
            Font(c.Font);
            Attributes(o.Unknown);
            // Cells go out in the map's key order, each with its text as the element's characters.
            for (const auto& [key, text] : c.Cells) {
                FXml.writeStartElement(QStringLiteral("cell"));
                Attr("row", QString::number(key.first));
                Attr("column", QString::number(key.second));
                Characters(text);
                FXml.writeEndElement();
            }
            break;
        }
        }
        // The unknown child elements come last, after the kind's own children.
        Elements(o.Unknown);
        FXml.writeEndElement();
        // Formatting is turned back on for the next object, after a memo switched it off.
        FXml.setAutoFormatting(true);
    }

    QBuffer FBuffer;
    QXmlStreamWriter FXml;
};

// ---- reading ----

class Reader {
public:
    // Without namespace processing a prefix stays part of its name and a declaration is kept as an
    // attribute, so that both are written back.
    explicit Reader(const QByteArray& xml) : FXml(xml) { FXml.setNamespaceProcessing(false); }

    bool Read(TReportTemplate& report, QString* error)
    {
        // The first start element must be the root. A document without one leaves Pages empty,
        // which is reported below unless the reader already has an error.
        if (FXml.readNextStartElement()) {
            if (FXml.name() != u"report")
                FXml.raiseError(QStringLiteral("это не шаблон отчёта (корневой элемент <%1>)").arg(FXml.name()));
            else
                Report(report);
        }
        if (!FXml.hasError() && report.Pages.empty())
            FXml.raiseError(QStringLiteral("в шаблоне нет ни одной страницы"));
        if (FXml.hasError()) {
            // The message carries the line where the reader stopped.
            if (error)
                *error = QStringLiteral("строка %1: %2").arg(FXml.lineNumber()).arg(FXml.errorString());
            return false;
        }
        return true;
    }

private:
    using Known = std::function<bool(QStringView name, const QString& value)>;

    // Known attributes go to `known`; the rest are kept.
    void Attributes(TUnknownXml& unknown, const Known& known)
    {
        // Names are qualified, so a prefix is kept. Unclaimed attributes keep their value for the
        // Writer.
        for (const QXmlStreamAttribute& a : FXml.attributes())
            if (!known(a.qualifiedName(), a.value().toString()))
                unknown.Attributes.append({a.qualifiedName().toString(), a.value().toString()});
    }

    // Entering a child element; false, with the error raised, past the nesting a template may have.
    bool Deeper()
    {
        // Every caller follows this with --FDepth whether it succeeded or not, so the count stays
        // at the current element's depth. Once raised, the error makes readNext return Invalid and
        // ends every loop.
        if (++FDepth <= MaxTemplateNesting)
            return true;
        FXml.raiseError(QStringLiteral("элементы вложены глубже %1 уровней").arg(MaxTemplateNesting));
        return false;
    }

    TXmlNode Node()
    {
        // Stores a whole unclaimed element, with its attributes, text and children, for the Writer
        // to repeat.
        TXmlNode node;
        node.Name = FXml.qualifiedName().toString();
        for (const QXmlStreamAttribute& a : FXml.attributes())
            node.Attributes.append({a.qualifiedName().toString(), a.value().toString()});
        while (FXml.readNext() != QXmlStreamReader::Invalid) {
            if (FXml.isStartElement()) {
                if (Deeper())
                    node.Children.append(Node());
                --FDepth;
            } else if (FXml.isCharacters() && !FXml.isWhitespace()) {
                // Whitespace-only runs are dropped, which discards indentation. Text on both sides
                // of children is joined into one string.
                node.Text += FXml.text();
            } else if (FXml.isEndElement()) {
                // The end tag met here is this element's own, since each child's end tag is
                // consumed by its recursive call.
                break;
            }
        }
        return node;
    }

    // Runs `child` for each child element it knows (true) and keeps the others; `text` gets the
    // element's own characters.
    void Children(TUnknownXml& unknown, const std::function<bool()>& child, QString* text = nullptr)
    {
        // child() must read its element through its end tag (by skipCurrentElement,
        // readElementText or a nested Children); otherwise that end tag would end this loop early.
        // When Deeper fails, child() is not called and the raised error ends the loop.
        while (FXml.readNext() != QXmlStreamReader::Invalid) {
            if (FXml.isStartElement()) {
                if (Deeper() && !child())
                    unknown.Elements.append(Node());
                --FDepth;
            } else if (FXml.isCharacters()) {
                // All characters are kept, whitespace included, so a memo's spaces and line ends
                // survive. A &#13; reference arrives here as a carriage return.
                if (text)
                    *text += FXml.text();
            } else if (FXml.isEndElement()) {
                break;
            }
        }
    }

    // Returns def for text that is not a number or is not finite; otherwise the value is clamped.
    // "1e300" gives max, and "-5" with min 0 gives 0.
    static double Dbl(const QString& v, double def, double min = -MaxUnits, double max = MaxUnits)
    {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok && std::isfinite(d) ? std::clamp(d, min, max) : def;
    }
    static QColor Color(const QString& v, const QColor& def)
    {
        const QColor c = QColor::fromString(v);
        return c.isValid() ? QColor::fromRgba(c.rgba()) : def;   // 8 bits a channel, as written
    }

    static bool FontAttr(TReportFont& f, QStringView n, const QString& v)
    {
        if (n == u"font")
            f.Family = v;
        else if (n == u"size")
            f.Size = Dbl(v, f.Size, 1, 500);
        else if (n == u"bold")
            f.Bold = v == u"1";
        else if (n == u"italic")
            f.Italic = v == u"1";
        else if (n == u"color")
            f.Color = Color(v, f.Color);
        else
            return false;
        return true;
    }

    void Report(TReportTemplate& report)
    {
        // version is claimed so that it is not kept, because the Writer writes the current one.
        Attributes(report.Unknown, [&](QStringView n, const QString& v) {
            if (n == u"printer")
                report.PrinterName = v;
            return n == u"version" || n == u"printer";
        });
        Children(report.Unknown, [&] {
            if (FXml.name() == u"variables") {
                // Children of variables other than variable are dropped rather than kept, and so
                // are a variable's other attributes.
                TUnknownXml ignored;
                Children(ignored, [&] {
                    if (FXml.name() != u"variable")
                        return false;
                    TReportVariable v;
                    for (const QXmlStreamAttribute& a : FXml.attributes()) {
                        if (a.name() == u"category")
                            v.Category = a.value().toString();
                        else if (a.name() == u"name")
                            v.Name = a.value().toString();
                        else if (a.name() == u"value")
                            v.Value = a.value().toString();
                    }
                    report.Variables.append(v);
                    // Moves to the variable's end tag, as Children requires.
                    FXml.skipCurrentElement();
                    return true;
                });
                return true;
            }
            if (FXml.name() == u"page") {
                // The page joins the list before it is read; a damaged page leaves Read failing,
                // and the whole template is then discarded.
                report.Pages.emplace_back();
                Page(report.Pages.back());
                return true;
            }
            return false;
        });
    }

    void Page(TReportPage& page)
    {
        Attributes(page.Unknown, [&](QStringView n, const QString& v) {
            // Width and height are clamped to 10 through MaxMm, and margins to 0 through MaxMm. A
            // paper number that is not a number reads as 0, and any orientation but "landscape" is
            // portrait.
            if (n == u"name")
                page.Name = v;
            else if (n == u"paper")
                page.PaperSize = v.toInt();
            else if (n == u"width")
                page.PaperMm.setWidth(Dbl(v, page.PaperMm.width(), 10, MaxMm));
            else if (n == u"height")
                page.PaperMm.setHeight(Dbl(v, page.PaperMm.height(), 10, MaxMm));
            else if (n == u"orientation")
                page.Landscape = v == u"landscape";
            else if (n == u"left")
                page.LeftMargin = Dbl(v, page.LeftMargin, 0, MaxMm);
            else if (n == u"top")
                page.TopMargin = Dbl(v, page.TopMargin, 0, MaxMm);
            else if (n == u"right")
                page.RightMargin = Dbl(v, page.RightMargin, 0, MaxMm);
            else if (n == u"bottom")
                page.BottomMargin = Dbl(v, page.BottomMargin, 0, MaxMm);
            else
                return false;
            return true;
        });
        Children(page.Unknown, [&] {
            std::unique_ptr<TReportObject> object = MakeObject(FXml.name());
            if (!object)
                return false;
            Object(*object);
            page.Objects.push_back(std::move(object));
            return true;
        });
    }

    void Object(TReportObject& o)
    {
        Attributes(o.Unknown, [&](QStringView n, const QString& v) {
            // x and y fall back to 0, not to the current value, and width and height cannot be
            // negative. moveLeft keeps the width and setWidth keeps the left edge, so the order of
            // the attributes does not change the rectangle.
            if (n == u"name")
                o.Name = v;
            else if (n == u"x")
                o.Rect.moveLeft(Dbl(v, 0));
            else if (n == u"y")
                o.Rect.moveTop(Dbl(v, 0));
            else if (n == u"width")
                o.Rect.setWidth(Dbl(v, 0, 0));
            else if (n == u"height")
                o.Rect.setHeight(Dbl(v, 0, 0));
            else if (n == u"visible")
                o.Visible = v != u"0";
            else
                return KindAttr(o, n, v);
            return true;
        });
        // The object's own characters. Only a memo keeps them, as its text, assigned once all
        // children have been read.
        QString text;
        Children(
            o.Unknown, [&] { return KindChild(o); }, &text);
        if (o.Kind() == TReportKind::Memo)
            static_cast<TReportMemo&>(o).Text = text;
    }

    static bool KindAttr(TReportObject& o, QStringView n, const QString& v)
    {
        switch (o.Kind()) {
        case TReportKind::Memo: {
            // An unreadable fill gives an invalid colour, which the Writer and the RTF export both
            // treat as no fill.
            auto& m = static_cast<TReportMemo&>(o);
            if (FontAttr(m.Font, n, v))
                return true;
            // halign and valign each replace only their own bits. wrap is on unless "0", and frame
            // is on only for "1".
            if (n == u"halign")
                m.Align = (m.Align & Qt::AlignVertical_Mask) | ValueOf(HAligns, v);
            else if (n == u"valign")
                m.Align = (m.Align & Qt::AlignHorizontal_Mask) | ValueOf(VAligns, v);
            else if (n == u"wrap")
                m.WordWrap = v != u"0";
            else if (n == u"frame")
                m.Frame = v == u"1";
            else if (n == u"framewidth")
                m.FrameWidth = Dbl(v, m.FrameWidth, 0, 100);
            else if (n == u"framecolor")
                m.FrameColor = Color(v, m.FrameColor);
            else if (n == u"fill")
                m.Fill = Color(v, QColor());
            else
                return false;
            return true;
        }
        case TReportKind::Line: {
            auto& l = static_cast<TReportLine&>(o);
            if (n == u"color")
                l.Color = Color(v, l.Color);
            else if (n == u"linewidth")
                l.Width = Dbl(v, l.Width, 0, 100);
            else
                return false;
            return true;
        }
        case TReportKind::Picture:
            if (n != u"keepaspect")
                return false;
            static_cast<TReportPicture&>(o).KeepAspect = v != u"0";
            return true;
        case TReportKind::BarCode: {
            auto& b = static_cast<TReportBarCode&>(o);
            if (FontAttr(b.Font, n, v))
                return true;
            // ratio is clamped to 1 through 5 and zoom to 0.1 through 100.
            if (n == u"type")
                b.Type = v;
            else if (n == u"text")
                b.Text = v;
            else if (n == u"ratio")
                b.Ratio = Dbl(v, b.Ratio, 1, 5);
            else if (n == u"zoom")
                b.Zoom = Dbl(v, b.Zoom, 0.1, 100);
            else if (n == u"showtext")
                b.ShowText = v != u"0";
            else if (n == u"centered")
                b.Centered = v != u"0";
            else
                return false;
            return true;
        }
        case TReportKind::Chart: {
            auto& c = static_cast<TReportChart&>(o);
            // leftmin and leftmax fall back to 0 rather than to the previous value.
            if (n == u"leftauto")
                c.LeftAuto = v != u"0";
            else if (n == u"leftmin")
                c.LeftMin = Dbl(v, 0);
            else if (n == u"leftmax")
                c.LeftMax = Dbl(v, 0);
            else
                return false;
            return true;
        }
        // A cross view claims only the font attributes.
        case TReportKind::Cross: return FontAttr(static_cast<TReportCross&>(o).Font, n, v);
        }
        return false;
    }

    // A child element the object's kind knows; false leaves it to be kept as unknown.
    bool KindChild(TReportObject& o)
    {
        // A missing attribute gives an empty string.
        const auto attr = [&](const char* name) { return FXml.attributes().value(QLatin1String(name)).toString(); };
        if (o.Kind() == TReportKind::Picture && FXml.name() == u"png") {
            // readElementText consumes the element through its end tag, as Children requires.
            const QByteArray png = QByteArray::fromBase64(FXml.readElementText().toLatin1());
            static_cast<TReportPicture&>(o).Picture.loadFromData(png, "PNG");
            return true;
        }
        if (o.Kind() == TReportKind::Chart && FXml.name() == u"series") {
            TReportChartSeries s;
            s.Title = attr("title");
            s.Color = Color(attr("color"), s.Color);
            // A missing or non-numeric width gives 0 and is clamped to 0 through 100. An unknown
            // style reads as solid, and any axis other than "top" is the bottom one.
            s.Width = std::clamp(attr("width").toInt(), 0, 100);
            s.Style = ValueOf(PenStyles, attr("style"));
            s.TopAxis = attr("axis") == u"top";
            static_cast<TReportChart&>(o).Series.append(s);
            FXml.skipCurrentElement();
            return true;
        }
        if (o.Kind() == TReportKind::Chart && FXml.name() == u"data") {
            TReportSeriesData d;
            d.DataType = attr("type");
            d.XType = attr("xtype");
            d.XSource = attr("x");
            d.YSource = attr("y");
            static_cast<TReportChart&>(o).Data.append(d);
            FXml.skipCurrentElement();
            return true;
        }
        if (o.Kind() == TReportKind::Cross && FXml.name() == u"cell") {
            // A non-numeric row or column reads as 0. readElementText raises an error if the cell
            // holds child elements.
            const int row = attr("row").toInt(), column = attr("column").toInt();
            static_cast<TReportCross&>(o).AddValue(row, column, FXml.readElementText());
            return true;
        }
        return false;
    }

    QXmlStreamReader FXml;
    int FDepth = 1;   // of the element being read; the root is 1
};

}

QByteArray ReportTemplateToXml(const TReportTemplate& report)
{
    QByteArray out;
    // The temporary Writer completes the document into out within this statement.
    Writer(&out).Write(report);
    return out;
}

bool ReportTemplateFromXml(const QByteArray& xml, TReportTemplate& report, QString* error)
{
    qsizetype at = 0;
    // The bytes are screened before any parsing. at stays negative when the refusal has no
    // position.
    const QString refusal = TemplateBytesRefusal(xml, &at);
    if (!refusal.isEmpty()) {
        if (error)
            *error = at < 0 ? refusal : QStringLiteral("строка %1: %2").arg(xml.left(at).count('\n') + 1).arg(refusal);
        return false;
    }
    // The template is parsed into a fresh object, so the caller's report is left unchanged on
    // failure.
    TReportTemplate read;
    if (!Reader(xml).Read(read, error))
        return false;
    report = std::move(read);
    return true;
}

bool SaveReportTemplate(const QString& fileName, const TReportTemplate& report, QString* error)
{
    int code = 0;
    // code carries the system error used in the message.
    if (WriteFileChecked(fileName, ReportTemplateToXml(report), &code))
        return true;
    if (error)
        *error = QStringLiteral("Шаблон отчёта не записан: %1\n%2").arg(fileName, SystemErrorText(code));
    return false;
}

bool LoadReportTemplate(const QString& fileName, TReportTemplate& report, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Шаблон отчёта не открывается: %1\n%2").arg(fileName, file.errorString());
        return false;
    }
    // Reading one byte past the limit is what tells an oversized file apart from one exactly at
    // the limit.
    QString why;
    // A file above the limit is refused on what was read of it, never read whole.
    if (ReportTemplateFromXml(file.read(MaxTemplateBytes + 1), report, &why))
        return true;
    if (error)
        *error = QStringLiteral("Шаблон отчёта повреждён: %1\n%2").arg(fileName, why);
    return false;
}
