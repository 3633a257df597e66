/*
 * Shows one Windows colour number as the button's background, and a click lets the operator
 * replace it through the standard colour dialog.
 */
#include "ui/settings/ColorSelect.h"

#include "ui/common/Colors.h"

#include <QColorDialog>

TColorSelect::TColorSelect(const QString &caption, QWidget *owner) : QPushButton(caption, owner)
{
    setMinimumWidth(90);
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(ColorFromTColor(FValue), this);
        // A cancelled dialog returns an invalid colour and keeps the value; a chosen one is packed
        // red-low, so pure red stores 0x0000FF.
        if (c.isValid())
            SetColorValue(c.red() | c.green() << 8 | c.blue() << 16);
    });
}

void TColorSelect::SetColorValue(int value)
{
    FValue = value;
    const QColor c = ColorFromTColor(value);
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                      .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}
