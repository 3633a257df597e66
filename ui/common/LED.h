#pragma once
#include <QColor>
#include <QWidget>

// A filled rectangle with a black outline whose fill shows the on or the off colour.
class TLED : public QWidget {
    Q_OBJECT
public:
    explicit TLED(QWidget *owner = nullptr);

    bool State() const { return FState; }
    QColor OnColor() const { return FOnColor; }
    QColor OffColor() const { return FOffColor; }
    QColor FillColor() const { return FState ? FOnColor : FOffColor; }

    void SetState(bool on);
    void SetOnColor(const QColor &c);
    void SetOffColor(const QColor &c);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool FState = false;
    QColor FOnColor{0, 255, 0};
    QColor FOffColor{255, 0, 0};
};
