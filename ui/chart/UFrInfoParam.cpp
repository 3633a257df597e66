/*
 * One 47 × 37 read-out cell: a bold header label in the top row and a value label in the bottom
 * row, over a box drawn in paintEvent. The constructor shows "PAR" and "22000" as placeholders
 * until Clear or the setters replace them. Colours are set through each label's palette, and the
 * value text comes from FormatParamValue.
 */
#include "ui/chart/UFrInfoParam.h"

#include "ui/chart/ParamValue.h"

#include <QLabel>
#include <QPainter>

namespace {
QLabel* CellLabel(QWidget* owner, const QRect& geometry, int pixelSize, bool bold)
{
    auto* label = new QLabel(owner);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

void SetTextColor(QLabel* label, const QColor& color)
{
    // The label's own palette is copied and changed, so only that label's text colour changes.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}
}

TFrameInfoParam::TFrameInfoParam(QWidget* owner) : QWidget(owner)
{
    setFixedSize(47, 37);
    LabelHdr = CellLabel(this, QRect(1, 1, 45, 17), 12, true);
    LabelHdr->setObjectName(QStringLiteral("LabelHdr"));
    LabelVal = CellLabel(this, QRect(1, 19, 45, 17), 13, false);
    LabelVal->setObjectName(QStringLiteral("LabelVal"));
    LabelHdr->setText(QStringLiteral("PAR"));
    SetHeaderColor(QColor(0xFF, 0x80, 0x00));
    LabelVal->setText(QStringLiteral("22000"));
}

void TFrameInfoParam::Clear()
{
    LabelHdr->clear();
    LabelVal->clear();
    SetHeaderColor(Qt::black);
    SetValueColor(Qt::black);
}

void TFrameInfoParam::SetHeader(const QString& text) { LabelHdr->setText(text); }
void TFrameInfoParam::SetHeaderColor(const QColor& color) { SetTextColor(LabelHdr, color); }
void TFrameInfoParam::SetValue(double value) { LabelVal->setText(FormatParamValue(value)); }
void TFrameInfoParam::SetValueColor(const QColor& color) { SetTextColor(LabelVal, color); }
// Only the value is cleared; the header text and both colours stay as they were.
void TFrameInfoParam::SetEmpty() { LabelVal->clear(); }

void TFrameInfoParam::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(QColor(0xFF, 0xFF, 0xBF));
    // Drawn as 46 × 36 so the one-pixel outline stays inside the 47 × 37 widget. The second
    // rectangle shades the value row and shares the top box's bottom edge.
    p.drawRect(0, 0, 46, 36);
    p.setBrush(QColor(0xE1, 0xFF, 0xF0));
    p.drawRect(0, 18, 46, 18);
}
