#pragma once
#include <QWidget>

class QLabel;

// The ambient read-out box of the ambient history chart: date, time, temperature, humidity and pressure
// of one sample, as a two-row table in fixed colours.
class TFrameEnvInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFrameEnvInfo(QWidget* owner = nullptr);

    // "dd/mm/yyyy" and "hh:mm" with these literal separators, whatever the locale.
    void ShowDateTime(double days);

    QLabel* LabelDate;
    QLabel* LabelTime;
    QLabel* LabelT;   // the values and their colours are written by the ambient history window
    QLabel* LabelH;
    QLabel* LabelP;
    QLabel* HeaderT;   // the column headers take the series colours of the ambient history window
    QLabel* HeaderH;
    QLabel* HeaderP;
};
