#pragma once
#include <QWidget>

class QLabel;

// One read-out cell: a header above a value, in fixed colours that no skin changes.
class TFrameInfoParam : public QWidget {
    Q_OBJECT
public:
    explicit TFrameInfoParam(QWidget* owner = nullptr);

    void Clear();   // both texts empty and black
    void SetHeader(const QString& text);
    void SetHeaderColor(const QColor& color);
    void SetValue(double value);   // "0.0##" with the user's decimal separator
    void SetValueColor(const QColor& color);
    void SetEmpty();

    QLabel* LabelHdr;
    QLabel* LabelVal;

protected:
    void paintEvent(QPaintEvent*) override;
};
