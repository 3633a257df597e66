#pragma once
#include <QList>
#include <QPointF>
#include <QWidget>
#include <array>

class QLabel;
class TFrameInfoParam;

// The cursor read-out box of the test chart: the time of the chosen point and one cell per curve.
class TFrameGraphInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellCount = 9;

    explicit TFrameGraphInfo(QWidget* owner = nullptr);

    // Red when the value is a date and time (above 100 days) rather than a time since a test start.
    void SetTime(double days);
    // The cell shows the y of the first point whose x equals t exactly, or nothing; rows outside 0..8
    // are ignored.
    void SetRow(int row, const QString& header, const QColor& headerColor, double t, const QList<QPointF>* series);
    // Only the first n cells (1..9) stay inside the box.
    void SetRowCount(int n);

    QLabel* LabelTime;
    std::array<TFrameInfoParam*, CellCount> FrameInfoParam;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Nearest point to x in x values ascending: the first point after x or the one before it, whichever is
// closer, a tie going to the later one. Not found when no point lies after x (x at or after the last).
bool FindNearestPoint(const QList<QPointF>& series, double x, int& index);
