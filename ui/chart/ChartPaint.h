#pragma once
// What a chart draws at every paint much as it drew it the last time: the labels laid out once and the
// dotted grid lines stroked once, then drawn again with the very pixels of QPainter's own drawText and
// drawLine. Shaping a label costs three times drawing it, and a dotted line walked pixel by pixel ten
// times laying its picture.

#include <QFont>
#include <QImage>
#include <QLine>
#include <QPen>
#include <QRectF>
#include <QString>
#include <memory>
#include <unordered_map>

class QPainter;

class TChartPaint {
public:
    TChartPaint();
    ~TChartPaint();

    // Whether p lays an image's pixels one to one on its device's: the raster engine at a whole-pixel
    // translation, opaque, without antialiasing.
    static bool WholePixels(const QPainter& p);

    // Brackets one paint: a font, resolution or direction other than the last paint's lays every text
    // out anew, and a text not drawn in this paint is let go at End.
    void Begin(const QPainter& p);
    void End();

    // As p.drawText(box, flags, text), flags being an alignment; tabs and line breaks take drawText itself.
    void Text(QPainter& p, const QRectF& box, int flags, const QString& text);
    // As p.setPen(pen); p.drawLine(line) for a one-pixel pen, and p.drawRect(rect) for the frame.
    void Line(QPainter& p, QLine line, const QPen& pen);
    void Frame(QPainter& p, const QRect& rect, const QPen& pen);

    int TextCount() const { return int(FTexts.size()); }

private:
    struct TLaid;
    const TLaid& Laid(const QPainter& p, const QString& text);
    const QImage& Stamp(QLine line, const QPen& pen);

    std::unordered_map<QString, std::unique_ptr<TLaid>> FTexts;
    unsigned FPaint = 0;   // counts the paints, so that End knows the texts this one drew
    QFont FFont;
    int FDpi = 0;
    Qt::LayoutDirection FDirection = Qt::LeftToRight;
    bool FWholePixels = false;

    struct TStamp {
        QImage image;   // the line from (1, 1), transparent around it
        QPoint delta;
        QPen pen;
    };
    TStamp FStamps[2];   // a horizontal and a vertical dotted line
};
