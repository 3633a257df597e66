#pragma once
// The application object: an exception thrown inside any event handler is shown in an error box and
// the program goes on.

#include <QApplication>
#include <functional>

// Runs deliver; an exception it throws is shown in an error box titled with the program's title.
bool DeliverGuarded(const std::function<bool()> &deliver);

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
