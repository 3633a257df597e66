#pragma once
// A status bar of fixed-width text panels, left to right, as the main window's two bars have them.
#include <QFrame>
#include <QList>

class QLabel;

class TStatusPanels : public QFrame {
    Q_OBJECT
public:
    TStatusPanels(const QList<int> &widths, QWidget *parent = nullptr);

    int PanelCount() const { return int(FPanels.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString &text);
    QLabel *Panel(int index) const { return FPanels.value(index); }

signals:
    // Any mouse button pressed at x within the bar.
    void MouseDown(int x);

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    QList<QLabel *> FPanels;
};
