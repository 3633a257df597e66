#pragma once
// A report template: pages of named objects placed in report units (96 to the inch, one unit is one
// pixel at 96 dots per inch), and the report variables under their categories. The model knows
// nothing of drawing or of files, so that the renderer, the file format and a designer each build on it.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

inline constexpr double UnitsPerMm = 96 / 25.4;

enum class TReportKind { Memo, Line, Picture, BarCode, Chart, Cross };

// An element of a template file that this program does not know, kept whole so that a template
// written by a newer program survives being opened and saved here.
struct TXmlNode {
    QString Name;
    QList<std::pair<QString, QString>> Attributes;
    QString Text;
    QList<TXmlNode> Children;
};

struct TUnknownXml {
    QList<std::pair<QString, QString>> Attributes;
    QList<TXmlNode> Elements;
};

struct TReportFont {
    QString Family = QStringLiteral("Arial");
    double Size = 10;   // points
    bool Bold = false;
    bool Italic = false;
    QColor Color = Qt::black;
};

class TReportObject {
public:
    virtual ~TReportObject() = default;
    virtual TReportKind Kind() const = 0;
    virtual std::unique_ptr<TReportObject> Clone() const = 0;

    QString Name;
    QRectF Rect;   // report units, from the top left corner of the page's printable area
    bool Visible = true;
    TUnknownXml Unknown;
};

template <class T, TReportKind K>
class TReportObjectOf : public TReportObject {
public:
    static constexpr TReportKind KindOf = K;
    TReportKind Kind() const override { return K; }
    std::unique_ptr<TReportObject> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

// Text with variables in square brackets ("[Оператор]", "[Page#]"), filled when the report is prepared.
class TReportMemo : public TReportObjectOf<TReportMemo, TReportKind::Memo> {
public:
    QString Text;
    TReportFont Font;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    bool WordWrap = true;
    bool Frame = false;
    double FrameWidth = 1;
    QColor FrameColor = Qt::black;
    QColor Fill;   // invalid: transparent
};

// From the top left to the bottom right corner of its rectangle (a height of 0 draws it level).
class TReportLine : public TReportObjectOf<TReportLine, TReportKind::Line> {
public:
    QColor Color = Qt::black;
    double Width = 1;
};

class TReportPicture : public TReportObjectOf<TReportPicture, TReportKind::Picture> {
public:
    QImage Picture;
    bool KeepAspect = true;   // scaled to fit whole and centred
};

// Code 39 only; Ratio is the width of a wide element to a narrow one, Zoom the narrow width in units.
class TReportBarCode : public TReportObjectOf<TReportBarCode, TReportKind::BarCode> {
public:
    QString Text;
    QString Type = QStringLiteral("Code39");
    double Ratio = 2;
    double Zoom = 1;
    bool ShowText = true;
    bool Centered = false;   // across its rectangle; otherwise from the left edge
    TReportFont Font;
};

struct TReportChartSeries {
    QString Title;
    QColor Color = Qt::black;
    int Width = 2;
    Qt::PenStyle Style = Qt::SolidLine;
    bool TopAxis = false;   // on the top horizontal axis instead of the bottom one
};

// The data of the n-th series: values each closed by ";", X as times of day "hh:mm:ss".
struct TReportSeriesData {
    QString DataType = QStringLiteral("fixed");
    QString XType = QStringLiteral("date");
    QString XSource;
    QString YSource;
};

class TReportChart : public TReportObjectOf<TReportChart, TReportKind::Chart> {
public:
    bool LeftAuto = true;
    double LeftMin = 0;
    double LeftMax = 0;
    QList<TReportChartSeries> Series;
    QList<TReportSeriesData> Data;
};

// A table filled by row and column keys; row 0 is the header, repeated on every page it spans.
class TReportCross : public TReportObjectOf<TReportCross, TReportKind::Cross> {
public:
    TReportFont Font;
    std::map<std::pair<int, int>, QString> Cells;   // (row, column) -> text
    void AddValue(int row, int column, const QString& value) { Cells[{row, column}] = value; }
};

class TReportPage {
public:
    TReportPage() = default;
    TReportPage(const TReportPage& other);
    TReportPage& operator=(const TReportPage& other);
    TReportPage(TReportPage&&) = default;
    TReportPage& operator=(TReportPage&&) = default;

    QString Name;
    int PaperSize = 9;                   // paper code; 9 is A4
    QSizeF PaperMm = QSizeF(210, 297);   // upright
    bool Landscape = false;
    double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;   // mm
    std::vector<std::unique_ptr<TReportObject>> Objects;
    TUnknownXml Unknown;

    QSizeF SizeMm() const { return Landscape ? PaperMm.transposed() : PaperMm; }
    QSizeF SizeUnits() const { return SizeMm() * UnitsPerMm; }
    // The printable area in units, from the paper's top left corner.
    QRectF PrintableUnits() const;

    template <class T>
    T* Add(const QString& name, const QRectF& rect)
    {
        auto object = std::make_unique<T>();
        object->Name = name;
        object->Rect = rect;
        T* result = object.get();
        Objects.push_back(std::move(object));
        return result;
    }
};

struct TReportVariable {
    QString Category;
    QString Name;
    QString Value;
};

class TReportTemplate {
public:
    std::vector<TReportPage> Pages;
    QList<TReportVariable> Variables;
    QString PrinterName;   // the printer to print on when the system has it; empty: the user's choice
    TUnknownXml Unknown;

    // By exact name and kind over all pages, in page order; nullptr when none fits.
    TReportObject* Find(const QString& name, TReportKind kind) const;
    template <class T>
    T* Find(const QString& name) const
    {
        return static_cast<T*>(Find(name, T::KindOf));
    }
    bool HasVariable(const QString& name) const;
};
