#pragma once
// The chart window: a large modeless copy of a test's chart that frees itself when closed. Its opener
// keeps it in a QPointer, which forgets the window by itself; the window keeps its stand frame guarded
// the same way, so a stand deleted meanwhile is never touched.

#include <QPointer>
#include <QWidget>

class TFrameChart;

class TFormChart : public QWidget {
    Q_OBJECT
public:
    explicit TFormChart(QWidget* owner = nullptr);

    // The stand frame the window belongs to; none for a window of the archive browser.
    void SetStandFrame(QWidget* frame) { FStandFrame = frame; }
    QWidget* StandFrame() const { return FStandFrame; }

    TFrameChart* FrameChart;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<QWidget> FStandFrame;
};
