#pragma once
// A status bar of text panels, left to right, as the main window's two bars have them. The given widths are
// the least a panel takes; a text wider than its panel widens it (and moves the panels after it), so that
// no text is cut whatever the font. The last panel reaches the bar's right edge.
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
    // Puts a small widget (a LED) at the right end of the panel, beside its text, never over it.
    void SetIndicator(int index, QWidget *indicator);

signals:
    // Any mouse button pressed at x within the bar.
    void MouseDown(int x);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int NeededWidth(qsizetype index) const;
    void LayOut();

    QList<QLabel *> FPanels;
    QList<int> FWidths;
    QList<QWidget *> FIndicators;
};
