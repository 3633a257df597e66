/*
 * Builds the Ethernet link test dialog and drives it from a timer. Each tick reads at most one
 * waiting datagram and counts it when it is a 67-byte echo of the previous request. It then
 * refreshes the counters and sends the next request through the caller's socket. The slider sets
 * the tick period between 20 and 500 ms, and the quality shown is answers divided by requests
 * sent, as a percentage.
 */
#include "ui/controllers/UFKelEth.h"

#include "comm/Kelnet.h"
#include "comm/Udp.h"
#include "data/Numtext.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TFormKelEthTest::TFormKelEthTest(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormKelEthTest"));
    setWindowTitle(QStringLiteral("Тест ETHERNET"));
    resize(379, 239);

    auto value = [this](const char *name) {
        auto *label = new QLabel(QStringLiteral("---"), this);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    LabelS = value("LabelS");
    LabelR = value("LabelR");
    LabelQ = value("LabelQ");
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The slider's range is 20 to 500 ms, and its start value matches the timer's 100 ms below;
    // TrackBar1Change keeps the tooltip in step with the period.
    TrackBar1->setRange(20, 500);
    TrackBar1->setValue(100);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(20);
    TrackBar1->setPageStep(10);
    TrackBar1->setToolTip(QStringLiteral("100 мс"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Послано пакетов:"), LabelS);
    form->addRow(QStringLiteral("Получено ответов:"), LabelR);
    form->addRow(QStringLiteral("Качество связи:"), LabelQ);
    form->addRow(QStringLiteral("Период:"), TrackBar1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ButtonOK, 0, Qt::AlignHCenter);
    layout->addWidget(StatusBar1);

    connect(TrackBar1, &QSlider::valueChanged, this, &TFormKelEthTest::TrackBar1Change);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFormKelEthTest::Timer1Timer);
    // Ticks are delivered only once an event loop runs, which for the caller means inside exec,
    // after Socket and Mac have been set.
    Timer1->start();
}

void TFormKelEthTest::Timer1Timer()
{
    // Without a socket every tick only reports the error, and nothing is counted or sent.
    if (!Socket) {
        StatusBar1->showMessage(QStringLiteral("Ошибка UDP ..."));
        return;
    }
    // On the first tick nothing has been sent yet, so reception and the percentage are skipped;
    // this also keeps the division below from dividing by zero.
    if (FSent > 0) {
        if (!Socket->IsOpen()) {
            StatusBar1->showMessage(QStringLiteral("UDP не открыт..."));
            return;
        }
        // One datagram per tick, in a buffer of its own length: a stray one takes the place of the answer.
        if (Socket->Available() > 0) {
            // The buffer is at least one byte long even when NextLength reports zero.
            const int n = std::max(Socket->NextLength(), 1);
            QByteArray buffer(n, '\0');
            Socket->ReceiveFrom(buffer.data(), n, nullptr, false);
            // An answer is compared with FRequest, the request from the previous tick. At a 100 ms
            // period, a reply taking 150 ms is therefore compared with a newer request. Each
            // accepted answer adds 64 to the byte total.
            if (Socket->lastLength == 67 && KelEchoMatches(buffer.left(67), FRequest)) {
                ++FAnswered;
                FBytesReceived += 64;
            }
        }
        // For example, 7 answers to 8 requests gives 87.5 before formatting.
        LabelQ->setText(FloatToText1(double(FAnswered) * 100.0 / double(FSent)) + QStringLiteral(" %"));
        LabelS->setText(QString::number(FSent));
        LabelR->setText(QString::number(FAnswered));
    }
    // The counter is raised before the frame is built, so the first request carries 1.
    ++FSent;
    FRequest = KelEchoFrame(Mac, FSent);
    if (Socket->SendTo(FRequest.constData(), int(FRequest.size()), Socket->remote))
        StatusBar1->showMessage(QStringLiteral("Получено данных: ") + QString::number(FBytesReceived));
    else
        StatusBar1->showMessage(QStringLiteral("Не удалось послать данные ..."));
}

// Only the operator's own moves change the period, not a value set by the program.
void TFormKelEthTest::TrackBar1Change()
{
    if (!TrackBar1->hasFocus())
        return;
    // The new period takes effect from the next tick.
    Timer1->setInterval(TrackBar1->value());
    TrackBar1->setToolTip(QString::number(Timer1->interval()) + QStringLiteral(" мс"));
}
