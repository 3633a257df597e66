#pragma once

#include <QLabel>

// A one-line value label that never asks its layout for the width of its whole text: a text longer than
// its room ends in "…" and shows whole as the tooltip. Long serial numbers, type names and operator
// names would otherwise widen the window they are shown in.
class TElidedLabel : public QLabel {
public:
    explicit TElidedLabel(const QString &text = {}, QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;
    bool Elided() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
};
