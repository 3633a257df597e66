#include "Application.h"

#include "UFMessage.h"

#include <exception>

bool DeliverGuarded(const std::function<bool()> &deliver)
{
    QString message;
    try {
        return deliver();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // not a standard exception: shown with an empty message
    }
    ShowMessageError(nullptr, message, QApplication::applicationName());
    return false;
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}
