// The selected controller: its details, the writes behind its password, restart and link test.
#include "ui/controllers/UFFindKel.h"

#include "data/Codepage.h"
#include "data/Numtext.h"
#include "ui/controllers/UFKelEth.h"
#include "ui/controllers/UFKelPass.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>

#include <cstring>

namespace {

// A text that does not parse counts as 0.0.0.0.
IPADR EditAdr(const QLineEdit *edit)
{
    IPADR adr;
    ParseIpAdr(edit->text(), adr);
    return adr;
}

uint8_t EditByte(const QLineEdit *edit) { return uint8_t(StrToIntSat(edit->text()) & 0xFF); }

// The comment as the controller holds it: line breaks as CR LF.
QString MemoText(const QPlainTextEdit *memo)
{
    return memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}   // namespace

void TFormFindKel::StringGrid1Click()
{
    const NET_DEVICE_INFO *info = SelectedDevice();
    if (!info) {
        ClearDetails();
        return;
    }
    EditIp->setText(IpAdrToStr(info->Ip()));
    EditMask->setText(IpAdrToStr(info->Mask()));
    EditGateway->setText(IpAdrToStr(info->Gateway()));
    EditDNS->setText(IpAdrToStr(info->Dns()));
    CheckBoxDHCP->setChecked(info->Dhcp());
    LabelVer->setText(info->Version());
    LabelVSerNum->setText(info->SerialText());
    EditGroupAdr->setText(QString::number(info->GroupAdr()));
    EditMBAdr->setText(QString::number(info->MbAdr()));
    EditName->setText(info->Name());
    MemoComment->setPlainText(QString(info->Comment()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    LabelCurIP->setText(IpAdrToStr(info->CurIp()));
    LabelCurMask->setText(IpAdrToStr(info->CurMask()));
    LabelCurGateway->setText(IpAdrToStr(info->CurGateway()));
    LabelCurDns->setText(IpAdrToStr(info->CurDns()));
    LabelLink->setText(info->LinkText());
    EditGroupAdrChange();
    EditIpChange();
    FSelectedAddress = info->CurIp();
    ButtonOK->setEnabled(true);
}

void TFormFindKel::ClearDetails()
{
    ButtonSaveNet->setEnabled(false);
    for (QLineEdit *e : {EditIp, EditMask, EditGateway, EditDNS, EditGroupAdr, EditMBAdr, EditName})
        e->clear();
    MemoComment->clear();
    for (QLabel *l : {LabelVer, LabelVSerNum, LabelCurIP, LabelCurMask, LabelCurGateway, LabelCurDns, LabelLink})
        l->clear();
    CheckBoxDHCP->setChecked(false);
    ButtonOK->setEnabled(false);
}

void TFormFindKel::EditIpChange()
{
    ButtonSaveNet->setEnabled(false);
    const NET_DEVICE_INFO *info = SelectedDevice();
    if (!info)
        return;
    ButtonSaveNet->setEnabled(!(EditAdr(EditIp) == info->Ip()) || !(EditAdr(EditMask) == info->Mask()) ||
                              !(EditAdr(EditGateway) == info->Gateway()) || !(EditAdr(EditDNS) == info->Dns()) ||
                              CheckBoxDHCP->isChecked() != info->Dhcp());
}

void TFormFindKel::EditGroupAdrChange()
{
    ButtonWriteSetup->setEnabled(false);
    const NET_DEVICE_INFO *info = SelectedDevice();
    if (!info)
        return;
    ButtonWriteSetup->setEnabled(EditByte(EditGroupAdr) != info->GroupAdr() || EditByte(EditMBAdr) != info->MbAdr() ||
                                 EditName->text().left(16) != info->Name() ||
                                 MemoText(MemoComment).left(48) != info->Comment());
}

// The controller holds 48 characters of comment, a line break counting two.
void TFormFindKel::LimitComment()
{
    QString text = MemoText(MemoComment);
    if (text.size() <= 48)
        return;
    text.truncate(48);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    MemoComment->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    MemoComment->moveCursor(QTextCursor::End);
}

// The search stops first, so no answer adds, moves or rewrites a row while the box is open. After the
// box the row must still show the controller the operator chose, unchanged; otherwise nothing is
// written and he is told.
int TFormFindKel::CheckPassword()
{
    const int row = CurrentRow();
    if (!ValidRow(row))
        return 0;
    if (!FSearchStopped)
        StopSearch();
    const NET_DEVICE_INFO seen = FRows[row - 1].info;
    if (!FRows[row - 1].unlocked) {
        const QByteArray password = seen.Password();
        if (!password.isEmpty()) {
            TFormKelPass dlg(this);
            if (dlg.exec() != QDialog::Accepted || ToCp1251(dlg.Edit1->text()) != password)
                return 0;
        }
    }
    if (!ValidRow(row) || !(FRows[row - 1].info == seen)) {
        AddMessage(MacToStr(seen.Mac()) + QStringLiteral(": данные КЕЛ-500 изменились, запись отменена ..."));
        StatusPanel0->setText(QStringLiteral("Запись отменена..."));
        return 0;
    }
    FRows[row - 1].unlocked = true;
    return row;
}

// Both frames are made before the password box, from what the operator typed for the selected controller.
void TFormFindKel::ButtonSaveNetClick()
{
    const NET_DEVICE_INFO *info = SelectedDevice();
    if (!info)
        return;
    const QByteArray frame = KelNetFrame(info->Mac(), EditAdr(EditIp), EditAdr(EditMask), EditAdr(EditGateway),
                                         EditAdr(EditDNS), CheckBoxDHCP->isChecked());
    if (const int row = CheckPassword(); row && !SendCommand(row, frame))
        AddMessage(QStringLiteral("Сетевые настройки НЕ ЗАПИСАНЫ! ..."));
}

void TFormFindKel::ButtonWriteSetupClick()
{
    const NET_DEVICE_INFO *info = SelectedDevice();
    if (!info)
        return;
    const QByteArray frame =
        KelSetupFrame(*info, EditByte(EditGroupAdr), EditByte(EditMBAdr), EditName->text(), MemoText(MemoComment));
    if (const int row = CheckPassword(); row && !SendCommand(row, frame))
        AddMessage(QStringLiteral("Настройки НЕ ЗАПИСАНЫ! ..."));
}

bool TFormFindKel::OpenSocketForRow(int row)
{
    if (!ValidRow(row))
        return false;
    FSearchStopped = true;
    const Row &r = FRows[row - 1];
    return OpenSocketTo(r.byAddress ? r.info.Ip() : Everyone);
}

bool TFormFindKel::SendCommand(int row, const QByteArray &frame)
{
    if (!ValidRow(row))
        return false;
    if (!FSearchStopped)
        StopSearch();
    if (!OpenSocketForRow(row))
        return false;
    if (!FSocket.SendTo(frame.constData(), int(frame.size()), FSocket.remote)) {
        AddMessage(QStringLiteral("Не удалось послать данные для записи ..."));
        FSocket.Close();
        return false;
    }
    NET_DEVICE_INFO answer;
    if (!KelWaitDescription(FSocket, FRows[row - 1].info.Mac(), answer)) {
        AddMessage(QStringLiteral("Не удалось запиcать - не получен ответ от КЕЛ-ХХХ ..."));
        FSocket.Close();
        return false;
    }
    FRows[row - 1].info = answer;
    SetRowCells(row, 1);
    StringGrid1Click();
    FSocket.Close();
    return true;
}

void TFormFindKel::pmResetClick()
{
    if (SelectedDevice())
        RestartDevice(CurrentRow());
}

bool TFormFindKel::RestartDevice(int row)
{
    if (!ValidRow(row))
        return false;
    if (!FSearchStopped)
        StopSearch();
    if (!OpenSocketForRow(row))
        return false;
    const QByteArray frame = KelRestartFrame(FRows[row - 1].info.Mac());
    bool ok = FSocket.SendTo(frame.constData(), int(frame.size()), FSocket.remote);
    if (!ok)
        AddMessage(QStringLiteral("Не удалось перезапустить КЕЛ-ХХХ ..."));
    else if ((ok = KelWaitRestart(FSocket)))
        AddMessage(QStringLiteral("Выполнен перезапуск ..."));
    else
        AddMessage(QStringLiteral("Не удалось перезапустить КЕЛ-XXX ..."));
    FSocket.Close();
    return ok;
}

void TFormFindKel::mTestETHERNETClick()
{
    const NET_DEVICE_INFO *info = SelectedDevice();
    if (!info || !OpenSocketForRow(CurrentRow()))
        return;
    TFormKelEthTest dlg(this);
    dlg.Socket = &FSocket;
    std::memcpy(dlg.Mac, info->Mac(), 6);
    dlg.exec();
}

// Empties the computer's table of IP-to-MAC bindings; what comes of it is not examined.
void TFormFindKel::mARPdClick()
{
    QProcess::startDetached(QStringLiteral("ip"),
                            {QStringLiteral("neigh"), QStringLiteral("flush"), QStringLiteral("all")});
}
