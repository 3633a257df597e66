#pragma once
// The application object: an exception thrown inside any event handler is shown in an error box and
// the program goes on.

#include <QApplication>
#include <functional>

// Qt's own dialogs, calendars and texts in Russian: the Russian locale as the default and Qt's translations
// from the system's translation folder. False when the translations are not installed.
bool UseRussianForQt(QCoreApplication *app);

// Runs deliver; an exception it throws is shown in an error box titled with the program's title.
bool DeliverGuarded(const std::function<bool()> &deliver);

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
