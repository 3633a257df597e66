#include <QApplication>
#include <QMainWindow>

// Start-up of the workstation; the main window grows with the operator-workstation subsystem.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Тест герметичности"));
    QMainWindow window;
    window.setObjectName(QStringLiteral("FormTamberolin"));
    window.setWindowTitle(QApplication::applicationName());
    window.show();
    return app.exec();
}
