// Report and label templates (a damaged or hostile "*.fr3"): what reads is written and read again as the
// same model, nested no deeper than the limit, with no element of more attributes than the limit, and
// written in a size linear in the file's.
#include "fuzz/FuzzSupport.h"
#include "report/ReportXml.h"
#include "report/TemplateBytes.h"

namespace {

int Depth(const TXmlNode &node)
{
    int deepest = 0;
    for (const TXmlNode &child : node.Children)
        deepest = std::max(deepest, Depth(child));
    return deepest + 1;
}

bool Same(const TXmlNode &a, const TXmlNode &b)
{
    if (a.Name != b.Name || a.Attributes != b.Attributes || a.Text != b.Text || a.Children.size() != b.Children.size())
        return false;
    for (qsizetype i = 0; i < a.Children.size(); ++i)
        if (!Same(a.Children[i], b.Children[i]))
            return false;
    return true;
}

bool Same(const TUnknownXml &a, const TUnknownXml &b, int levels)
{
    FUZZ_CHECK(a.Attributes.size() <= MaxTemplateAttributes);
    if (a.Attributes != b.Attributes || a.Elements.size() != b.Elements.size())
        return false;
    for (qsizetype i = 0; i < a.Elements.size(); ++i) {
        FUZZ_CHECK(levels + Depth(a.Elements[i]) <= MaxTemplateNesting);
        if (!Same(a.Elements[i], b.Elements[i]))
            return false;
    }
    return true;
}

bool Same(const TReportFont &a, const TReportFont &b)
{
    return a.Family == b.Family && a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic && a.Color == b.Color;
}

bool Same(const TReportObject &a, const TReportObject &b)
{
    if (a.Kind() != b.Kind() || a.Name != b.Name || a.Rect != b.Rect || a.Visible != b.Visible ||
        !Same(a.Unknown, b.Unknown, 3))
        return false;
    switch (a.Kind()) {
    case TReportKind::Memo: {
        const auto &x = static_cast<const TReportMemo &>(a), &y = static_cast<const TReportMemo &>(b);
        return x.Text == y.Text && Same(x.Font, y.Font) && x.Align == y.Align && x.WordWrap == y.WordWrap &&
               x.Frame == y.Frame && x.FrameWidth == y.FrameWidth && x.FrameColor == y.FrameColor && x.Fill == y.Fill;
    }
    case TReportKind::Line: {
        const auto &x = static_cast<const TReportLine &>(a), &y = static_cast<const TReportLine &>(b);
        return x.Color == y.Color && x.Width == y.Width;
    }
    case TReportKind::Picture: {
        const auto &x = static_cast<const TReportPicture &>(a), &y = static_cast<const TReportPicture &>(b);
        return x.KeepAspect == y.KeepAspect &&
               x.Picture.convertToFormat(QImage::Format_ARGB32) == y.Picture.convertToFormat(QImage::Format_ARGB32);
    }
    case TReportKind::BarCode: {
        const auto &x = static_cast<const TReportBarCode &>(a), &y = static_cast<const TReportBarCode &>(b);
        return x.Text == y.Text && x.Type == y.Type && x.Ratio == y.Ratio && x.Zoom == y.Zoom &&
               x.ShowText == y.ShowText && x.Centered == y.Centered && Same(x.Font, y.Font);
    }
    case TReportKind::Chart: {
        const auto &x = static_cast<const TReportChart &>(a), &y = static_cast<const TReportChart &>(b);
        if (x.LeftAuto != y.LeftAuto || x.LeftMin != y.LeftMin || x.LeftMax != y.LeftMax ||
            x.Series.size() != y.Series.size() || x.Data.size() != y.Data.size())
            return false;
        for (qsizetype i = 0; i < x.Series.size(); ++i) {
            const TReportChartSeries &s = x.Series[i], &t = y.Series[i];
            if (s.Title != t.Title || s.Color != t.Color || s.Width != t.Width || s.Style != t.Style ||
                s.TopAxis != t.TopAxis)
                return false;
        }
        for (qsizetype i = 0; i < x.Data.size(); ++i) {
            const TReportSeriesData &s = x.Data[i], &t = y.Data[i];
            if (s.DataType != t.DataType || s.XType != t.XType || s.XSource != t.XSource || s.YSource != t.YSource)
                return false;
        }
        return true;
    }
    case TReportKind::Cross: {
        const auto &x = static_cast<const TReportCross &>(a), &y = static_cast<const TReportCross &>(b);
        return Same(x.Font, y.Font) && x.Cells == y.Cells;
    }
    }
    return false;
}

bool Same(const TReportTemplate &a, const TReportTemplate &b)
{
    if (a.Pages.size() != b.Pages.size() || a.Variables.size() != b.Variables.size() ||
        a.PrinterName != b.PrinterName || !Same(a.Unknown, b.Unknown, 1))
        return false;
    for (qsizetype i = 0; i < a.Variables.size(); ++i) {
        const TReportVariable &v = a.Variables[i], &w = b.Variables[i];
        if (v.Category != w.Category || v.Name != w.Name || v.Value != w.Value)
            return false;
    }
    for (size_t i = 0; i < a.Pages.size(); ++i) {
        const TReportPage &p = a.Pages[i], &q = b.Pages[i];
        if (p.Name != q.Name || p.PaperSize != q.PaperSize || p.PaperMm != q.PaperMm || p.Landscape != q.Landscape ||
            p.LeftMargin != q.LeftMargin || p.TopMargin != q.TopMargin || p.RightMargin != q.RightMargin ||
            p.BottomMargin != q.BottomMargin || !Same(p.Unknown, q.Unknown, 2) || p.Objects.size() != q.Objects.size())
            return false;
        for (size_t k = 0; k < p.Objects.size(); ++k)
            if (!Same(*p.Objects[k], *q.Objects[k]))
                return false;
    }
    return true;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    TReportTemplate first;
    QString error;
    if (!ReportTemplateFromXml(file, first, &error)) {
        FUZZ_CHECK(error.startsWith(QStringLiteral("строка ")));
        return 0;
    }
    const QByteArray written = ReportTemplateToXml(first);
    // Every object's attributes are written out, and a picture anew as PNG; nothing grows by its depth.
    FUZZ_CHECK(written.size() <= 100 * file.size() + 4096);
    TReportTemplate second;
    QString rereadError;
    const bool reread = ReportTemplateFromXml(written, second, &rereadError);
    if (!reread)
        std::fprintf(stderr, "the written template does not read: %s\n", qPrintable(rereadError));
    FUZZ_CHECK(reread);
    FUZZ_CHECK(Same(first, second));
    FUZZ_CHECK(ReportTemplateToXml(second) == written);
    return 0;
}
