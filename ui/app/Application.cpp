/*
 * Builds the application object. At construction Qt's own texts are switched to Russian. Every
 * event delivery goes through DeliverGuarded, so an exception thrown by a handler ends in an error
 * box instead of leaving notify.
 */
#include "ui/app/Application.h"

#include "ui/dialogs/UFMessage.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

bool UseRussianForQt(QCoreApplication *app)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    // Parented to app so it lives as long as the application; a failed load deletes it at once.
    auto *qt = new QTranslator(app);
    if (!qt->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

void ShowHandlerError(const std::exception_ptr &error)
{
    QString message;
    try {
        // Rethrowing is the only way to see what an exception_ptr holds; a std::exception gives
        // its what() text.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // not a standard exception: shown with an empty message
    }
    ShowMessageError(nullptr, message, QApplication::applicationName());
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) { UseRussianForQt(this); }

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}
