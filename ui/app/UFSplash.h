#pragma once
#include <QWidget>

class QLabel;

// Shown while the main window is being created: the program picture and its version in the caption.
class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *owner = nullptr);
    ~TFormSplash() override;

    QLabel *Image1;
};

// The splash caption for a version: "v" with major.minor.release; without one the design caption.
QString SplashCaption(const QString &versionText);

extern TFormSplash *FormSplash;
