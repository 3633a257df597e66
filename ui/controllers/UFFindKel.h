#pragma once
#include "comm/Ipadr.h"
#include "comm/Kelnet.h"
#include "comm/Udp.h"

#include <QDialog>

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

// Finds the stand controllers on the local network, shows the selected one's description, writes its
// network settings and its settings behind its access password, restarts it and runs the link test.
// Closing with OK hands back the selected controller's current address. Everything runs in the GUI
// thread; a command's answer is awaited there for up to 2 s.
class TFormFindKel : public QDialog {
    Q_OBJECT
public:
    explicit TFormFindKel(QWidget *owner);

    // Where a search for every controller goes; tests point it at a loopback address of their own.
    static inline QString BroadcastAddress = QStringLiteral("255.255.255.255");
    ~TFormFindKel() override;
    void done(int result) override;

    QTableWidget *StringGrid1;
    QTabWidget *PageControl1;
    QLineEdit *EditIp, *EditMask, *EditGateway, *EditDNS;
    QCheckBox *CheckBoxDHCP;
    QPushButton *ButtonSaveNet;
    QLabel *LabelCurIP, *LabelCurMask, *LabelCurGateway, *LabelCurDns, *LabelLink;
    QLineEdit *EditGroupAdr, *EditMBAdr, *EditName;
    QPlainTextEdit *MemoComment;
    QPushButton *ButtonWriteSetup;
    QLabel *LabelVer, *LabelVSerNum;
    QListWidget *ListBox1;
    QComboBox *ComboBox1;
    QPushButton *ButtonOK, *ButtonCancel;
    QLabel *StatusPanel0, *StatusPanel1;
    QTimer *Timer1;
    QAction *mLog, *mTestETHERNET, *pmStartFind, *pmFindByIP, *pmReset, *mARPd;

    int DeviceCount() const { return int(FRows.size()); }
    bool Searching() const { return !FSearchStopped; }
    IPADR SelectedAddress() const { return FSelectedAddress; }
    TUDP &Socket() { return FSocket; }
    // The description of the current row, or nullptr.
    const NET_DEVICE_INFO *SelectedDevice() const;

    void AddMessage(const QString &text);
    void StartSearch();
    void StopSearch();
    void Timer1Timer();
    void StringGrid1Click();
    void ComboBox1Change();
    void pmFindByIPClick();
    void ButtonSaveNetClick();
    void ButtonWriteSetupClick();
    void pmResetClick();
    void mTestETHERNETClick();
    bool OpenSocketTo(const IPADR &target);
    bool OpenSocketForRow(int row);
    bool SendCommand(int row, const QByteArray &frame);
    bool RestartDevice(int row);
    // Before either write: the row to write to, 0 when refused.
    int CheckPassword();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    static constexpr IPADR Everyone{{255, 255, 255, 255}};   // the target of a search for every controller

    struct Row {
        NET_DEVICE_INFO info;
        bool byAddress = false;
        bool unlocked = false;
    };

    QWidget *BuildNetPage();
    QWidget *BuildSetupPage();
    void BuildMenus(class QMenuBar *bar);
    void FormCreate();
    void SetRowCells(int row, int firstColumn);
    void ClearDetails();
    void EditIpChange();
    void EditGroupAdrChange();
    void LimitComment();
    void mLogClick();
    void mARPdClick();
    bool SendSearchMessage();
    int CurrentRow() const;
    bool ValidRow(int row) const { return row >= 1 && row <= DeviceCount(); }

    TUDP FSocket;
    bool FLoading = false;
    std::vector<Row> FRows;   // data row r is FRows[r - 1]
    bool FSearchStopped = false;
    int FTicks = 0;
    IPADR FSearchAddress;
    bool FFoundByAddress = false;
    IPADR FSelectedAddress;
};
