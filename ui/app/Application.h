#pragma once
// The application object: an exception thrown inside any event handler is shown in an error box and
// the program goes on.

#include <QApplication>
#include <exception>

// Qt's own dialogs, calendars and texts in Russian: the Russian locale as the default and Qt's translations
// from the system's translation folder. False when the translations are not installed.
bool UseRussianForQt(QCoreApplication *app);

// Shows what an event handler threw in an error box titled with the program's title.
void ShowHandlerError(const std::exception_ptr &error);

// Runs deliver; an exception it throws is shown. A template rather than a std::function: it wraps every
// event the program handles.
template <class Deliver>
bool DeliverGuarded(Deliver &&deliver)
{
    std::exception_ptr error;
    try {
        return deliver();
    } catch (...) {
        error = std::current_exception();
    }
    ShowHandlerError(error);
    return false;
}

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
