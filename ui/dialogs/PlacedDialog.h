#pragma once
#include <QDialog>

class QLabel;

// A dialog that restores its position and size from the settings section named after its objectName when
// first shown, and stores them whenever it closes (by a button, Esc or the title-bar box alike).
class TPlacedDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPlacedDialog(QWidget *owner, const QString &name);

protected:
    // The centred, word-wrapped text that fills a message or question box, in Tahoma of that pixel size. The
    // box opens wide enough for each of its lines to stay whole up to two thirds of the screen's width, longer
    // ones wrap, and the whole box is on the screen.
    QLabel *AddTextPanel(const QString &name, int pixelSize);
    void showEvent(QShowEvent *e) override;

private:
    void FitTextPanel();

    QLabel *FTextPanel = nullptr;
};
