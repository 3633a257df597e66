#include "archive/UFArchive.h"
#include "archive/UFEnv.h"
#include "data/Func.h"
#include "data/Heap.h"
#include "data/Safewrite.h"
#include "report/UFBarCode.h"
#include "report/UFDesigner.h"
#include "report/UFReport.h"
#include "ui/app/Application.h"
#include "ui/app/DisplayCheck.h"
#include "ui/app/EndSignals.h"
#include "ui/app/Instance.h"
#include "ui/app/UFMain.h"
#include "ui/app/UFSplash.h"
#include "ui/common/ReportOpener.h"
#include "ui/dialogs/UFMessage.h"

#include <exception>
#include <memory>

// The workstation: one instance per data folder, the splash while the main window is built, then the
// message loop. A start while another instance runs only brings that one forward.
int main(int argc, char *argv[])
{
    UseSteadyHeap();
    SetPrivateRuntimeFolder();
    TStartupMessages startup;
    TApplication app(argc, argv);
    startup.Release();
    QApplication::setApplicationName(QStringLiteral("Тест герметичности"));

    const QString dataFolder = GetDataFolder(QStringLiteral("Tamberolin"));
    TInstanceGuard guard(dataFolder);
    if (int exitCode = 0; !guard.Start(exitCode))
        return exitCode;
    RemoveInterruptedWrites(dataFolder);   // only now: another instance on this folder would be writing
    ArchiveOpener = OpenFormArchive;
    AmbientOpener = OpenFormEnv;
    ReportOpener = OpenFormReport;
    LabelOpener = OpenFormBarcode;
    TFormReport::Designer = RunDesigner;
    try {
        auto splash = std::make_unique<TFormSplash>();
        splash->show();
        QApplication::processEvents();
        TFormTamberolin window;
        guard.Listen(&window);
        // A system shutdown or a closed session ends it as "Выход" does, storing what an exit stores.
        TEndSignals endSignals;
        QObject::connect(&endSignals, &TEndSignals::Received, &window, &TFormTamberolin::CloseUnasked);
        splash.reset();
        window.show();
        return app.exec();
    } catch (const std::exception &e) {
        ShowMessageError(nullptr, QString::fromUtf8(e.what()), QApplication::applicationName());
    } catch (...) {
        ShowMessageError(nullptr, QString(), QApplication::applicationName());
    }
    return 1;   // a fatal error must not look like a clean end
}
