#pragma once
#include <QByteArray>
#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;
class QSlider;
class QStatusBar;
class QTimer;
class TUDP;

// The Ethernet link test: one echo request to the controller per period, and how many came back in time.
class TFormKelEthTest : public QDialog {
    Q_OBJECT
public:
    explicit TFormKelEthTest(QWidget *owner);

    // Set by the caller before showing: the search window's open socket (not owned) and the controller.
    TUDP *Socket = nullptr;
    uint8_t Mac[6] = {};

    QLabel *LabelS;
    QLabel *LabelR;
    QLabel *LabelQ;
    QSlider *TrackBar1;
    QStatusBar *StatusBar1;
    QPushButton *ButtonOK;
    QTimer *Timer1;

    void Timer1Timer();
    // Esc closes like OK: the one button is both default and cancel button.
    void reject() override { accept(); }

private:
    void TrackBar1Change();

    // The test has no time limit: 64-bit counts never wrap.
    uint64_t FSent = 0;
    uint64_t FAnswered = 0;
    QByteArray FRequest;
    int64_t FBytesReceived = 0;
};
