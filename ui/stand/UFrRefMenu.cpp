// The stand frame's controller menu: link set-up, renumbering, firmware version, web page, update help.
#include "ui/stand/UFrRef.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

#include "comm/UMainThread.h"
#include "data/Func.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/stand/Reflist.h"
#include "ui/stand/UFKelSetup.h"

void TFrameRef::pmStendSetupClick()
{
    // The dialog opens filled with the current address, timeout and debug flag.
    TFormKelSetup dlg(this);
    dlg.EditAdr->setText(Ip());
    dlg.EditTimeout->setText(QString::number(TimeOut()));
    dlg.CheckBoxDebug->setChecked(Debug());
    if (dlg.exec() != QDialog::Accepted)
        return;
    const int timeOut = StrToIntSat(dlg.EditTimeout->text());
    // A timeout below 1 is reported and the old one is kept. Debug and address are still applied.
    if (timeOut < 1)
        ShowError(QStringLiteral("Неверный таймаут: ") + dlg.EditTimeout->text());
    else
        SetTimeOut(timeOut);
    SetDebug(dlg.CheckBoxDebug->isChecked());
    const QString adr = dlg.EditAdr->text();
    // An empty address or an unchanged one leaves the running thread alone.
    if (!adr.isEmpty() && adr != Ip()) {
        StopThread();   // the address changes only while no thread reads it
        SetIp(adr);
        StartThread();
    }
    // Any accepted dialog reports the stand as changed, even when nothing differs.
    FStands.StandChanged();
}

void TFrameRef::pmChangeNumberClick()
{
    // Offers the first free number, masked into 0..255.
    QString text = QString::number(FStands.Stands().FirstFreeNumber() & 0xff);
    if (!InputText(FStands.OwnerWindow(), QStringLiteral("Изменение номера"),
                   QStringLiteral("Введите новый номер стенда"), text))
        return;
    const int n = StrToIntSat(text);
    // Zero, negative and values above 255 are dropped without a message.
    if (n <= 0 || n > 255)
        return;
    // A number already taken is refused, and the stand keeps its own.
    if (FStands.Stands().NumberInUse(uint8_t(n))) {
        ShowMessageInfo(FStands.OwnerWindow(),
                        QStringLiteral("Стенд номер ") + QString::number(n) +
                            QStringLiteral(" уже имеется в списке..."),
                        QStringLiteral("Внимание"));
        return;
    }
    SetNumber(n);
    // The list is arranged again for the new number.
    FStands.Stands().Arrange();
    FStands.StandChanged();
}

void TFrameRef::pmVersionClick()
{
    uint16_t v;
    // With no thread, or when the version cannot be read, nothing is shown.
    if (!FThread || !FThread->FirmwareVersion(v))
        return;
    // High byte is the major part and low byte the minor: 0x0203 shows as 2.3.
    ShowMessageInfo(FStands.OwnerWindow(), QStringLiteral("Версия программы: %1.%2").arg(v >> 8).arg(v & 0xff),
                    QStringLiteral("Внимание"));
}

// Opens the controller's address as a plain http page in the system browser.
void TFrameRef::pmBrowserClick() { QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + Ip())); }

void TFrameRef::pmUpdatePoClick()
{
    const QChar q = QLatin1Char('"');
    const QStringList lines = {
        QStringLiteral("Обновление программы выполняется с клавиатуры контроллера КЕЛ-500:"),
        QStringLiteral("1. Обеспечить контроллеру доступ в сеть Internet"),
        QStringLiteral("2. Нажать кнопку ВПРАВО для входа в системное меню"),
        QStringLiteral("3. Выбрать в меню пункт ") + q + QStringLiteral("3.Настройки КЕЛ-500") + q,
        QStringLiteral("4. Выбрать в меню пункт ") + q + QStringLiteral("6.Параметры программы") + q,
        QStringLiteral("5. Выбрать в меню пункт ") + q + QStringLiteral("5.Обновление программы") + q,
        QStringLiteral("6. Если обнаружена новая версия нажать кнопку ВПРАВО"),
        QStringLiteral("Далее будет выполнено автоматическое обновление ..."),
    };
    ShowMessageInfo(FStands.OwnerWindow(), lines.join(QLatin1Char('\n')), QStringLiteral("Внимание"));
}
