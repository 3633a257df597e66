// The main window's stand commands: adding, deleting and arranging stands.
#include "ui/app/UFMain.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "ui/app/UFMainStands.h"
#include "ui/common/StatusPanels.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/stand/Reflist.h"
#include "ui/stand/UFKelSetup.h"
#include "ui/stand/UFrRef.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

constexpr int MaxStandNumber = 255;

// A typed stand number: its leading digits, or -1 outside 1..255.
int ReadStandNumber(const QString &text)
{
    const int n = StrToIntSat(text);
    return n >= 1 && n <= MaxStandNumber ? n : -1;
}

}   // namespace

int TFormTamberolin::FirstFreeStandNumber() const { return Stands->List.FirstFreeNumber(); }

void TFormTamberolin::ShowStandCount()
{
    StatusBar1->SetPanelText(0, QStringLiteral("Стендов: ") + QString::number(Stands->List.Count()));
}

void TFormTamberolin::mAddStendClick()
{
    // All 255 numbers in use: the proposal wraps to "0", which no stand may carry.
    QString text = QString::number(uint8_t(FirstFreeStandNumber()));
    if (!InputText(this, QStringLiteral("Новый стенд"), QStringLiteral("Введите номер стенда"), text))
        return;
    const int number = ReadStandNumber(text);
    if (number < 0)
        return;
    if (Stands->List.NumberInUse(uint8_t(number))) {
        ShowMessageInfo(this,
                        QStringLiteral("Стенд номер ") + QString::number(number) + QStringLiteral(" уже в списке..."),
                        QStringLiteral("Внимание"));
        return;
    }
    AddStand(number);
    ShowStandCount();
}

TFrameRef *TFormTamberolin::AddStand(int number)
{
    if (number <= 0 || number > MaxStandNumber || Stands->List.NumberInUse(uint8_t(number)))
        return nullptr;
    LayoutLoading = true;
    QString address;
    int timeOut = 0;
    bool trace = false;
    {
        TFormKelSetup dialog(this);
        if (dialog.exec() == QDialog::Accepted) {
            address = dialog.EditAdr->text();
            timeOut = StrToIntSat(dialog.EditTimeout->text());
            trace = dialog.CheckBoxDebug->isChecked();
        }
    }
    TFrameRef *frame = timeOut >= 1 ? Stands->List.AddNumber(number) : nullptr;
    if (!frame) {
        LayoutLoading = false;
        return nullptr;
    }
    frame->RefreshTypes();
    frame->SetState(TestState::Undetermined);
    frame->SetCompact(false);
    frame->SetIp(address);
    frame->SetDebug(trace);
    frame->SetTimeOut(timeOut);
    frame->ReAlignPanels();
    frame->LoadPanelWidths();
    LayoutLoading = false;
    Stands->List.ApplyUseTH();
    Stands->List.Arrange();
    frame->StartThread();
    Stands->Save();
    return frame;
}

void TFormTamberolin::mDelStendClick()
{
    if (Stands->List.Count() == 0)
        return;
    QString text = QString::number(Stands->List.Get(0)->Number());
    if (!InputText(this, QStringLiteral("Удалить стенд"), QStringLiteral("Введите номер стенда"), text))
        return;
    const int number = ReadStandNumber(text);
    if (number < 0)
        return;
    DeleteStand(number);
    ShowStandCount();
}

void TFormTamberolin::DeleteStand(int number)
{
    const TFrameRef *frame = Stands->List.FindNumber(uint8_t(number));
    if (!frame)
        return;
    // Its controller goes on with the test, or keeps the ended test until "OK": a stand added again on it would
    // file the test again, without its unit. A controller out of reach holds nothing back, so that its stand
    // can always go.
    const TRefLogic &logic = frame->Logic;
    if (logic.Testing() || (logic.Online() && logic.HoldsTest())) {
        const QString why = logic.Testing() ? QStringLiteral("проверка не завершена.\nУдалить стенд можно, когда "
                                                             "проверка закончится\nи будет записана в архив.")
                                            : QStringLiteral("проверка не подтверждена.\nУдалить стенд можно "
                                                             "после подтверждения\nкнопкой \"OK\".");
        ShowMessageInfo(this, QStringLiteral("Стенд %1: ").arg(frame->StandName()) + why, QStringLiteral("Внимание"));
        return;
    }
    Stands->List.DeleteNumber(number);   // stops the stand's polling thread before the frame goes
    Stands->List.Arrange();
    Stands->Save();
}

void TFormTamberolin::mReorderStendClick() { Stands->List.Arrange(); }

void TFormTamberolin::RefreshTestTypes() { Stands->List.RefreshTypes(); }
