#pragma once
// The program settings window: operators, the stand network interface, the ambient sensor link, chart
// colours, report, archive and skin options, and the settings backup. What it stores on "OK" is the main
// window's business (RunSettings); operator edits, skin switches, ambient limits and template resets act
// at once.

#include "PlacedDialog.h"

#include <QPushButton>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class TsSkinManager;

// A button that shows and picks one chart colour, held as a Windows colour number (0x00BBGGRR).
class TColorSelect : public QPushButton {
    Q_OBJECT
public:
    TColorSelect(const QString &caption, QWidget *owner);
    int ColorValue() const { return FValue; }
    void SetColorValue(int value);

private:
    int FValue = 0;
};

class TFormSetup : public TPlacedDialog {
    Q_OBJECT
public:
    TFormSetup(QWidget *owner, TsSkinManager *skins);

    // Fills every control from the settings; run again after a restore.
    void FormCreate();
    void LoadArchiveFolders();
    int SelectedComPort() const;      // 1 when no port is selected
    QString SelectedComDevice() const; // the device the selected line opens
    bool IsTcpSelected() const;
    // Refusals of "OK": a message has been shown and the window stays open.
    bool FormCloseQuery();
    void done(int result) override;

    // Operators page.
    void ListBoxUsersClick();
    void ButtonAddClick();
    void sButton3Click();   // "Изменить"
    void sButton5Click();   // "Удалить"
    // Archive page: the folder as chosen in the folder dialog, after the questions.
    void AddArchiveFolder(const QString &path);
    void pmArchiveDelClick();
    bool ArchListChanged = false;

    QTabWidget *PageControl1;
    // " Операторы "
    QCheckBox *CheckBoxAuthOnStart;
    QListWidget *ListBoxUsers;
    QLineEdit *EditUser, *EditPassword;
    QCheckBox *CheckBoxShowPass, *CheckBoxAdmin;
    QLabel *LabelSkinName;
    QPushButton *sButton3, *ButtonAdd, *sButton5;
    // " Подключение "
    QComboBox *LocalNetInterfaceCB;
    // " Датчик "
    QTabWidget *PageControl2;
    QListWidget *ListBoxCom;
    QLineEdit *EditComDevice;
    QLineEdit *EditTcpAdr, *EditTcpPort;
    QSpinBox *EditDorvanAdr;
    QCheckBox *CheckBoxDorvanDebug;
    QPushButton *ButtonNU;
    // " Проверка "
    TColorSelect *ColorSelectPP, *ColorSelectT, *ColorSelectTenv, *ColorSelectH, *ColorSelectPenv,
        *ColorSelectPLowHigh;
    QPushButton *ButtonColor1, *ButtonColor2;
    QCheckBox *CheckBoxPanelColors;
    QButtonGroup *RadioGroupShowProcent;
    QCheckBox *CheckBoxUseTH;
    // " Отчёт "
    QPushButton *ButtonEditReport, *ButtonRestore, *ButtonEditBar, *ButtonBarRestore;
    QLineEdit *EditCustomOk, *EditCustomError;
    QButtonGroup *RadioGroupChartQ;
    QCheckBox *CheckBoxSelReport;
    // " Архив "
    QPushButton *ButtonOpenArchFolder;
    QListWidget *CheckListBoxArch;
    QCheckBox *CheckBoxShowArchiveOnStart, *CheckBoxNoErrorInArchive;
    QLineEdit *EditMinTestLen;
    // " Резервирование "
    QPushButton *ButtonOpenDir, *ButtonExport, *ButtonImport;
    // " Оформление "
    QPushButton *ButtonSkinSelect;
    QCheckBox *CheckBoxSkinsActive, *CheckBoxAeroBluring, *CheckBoxAllowAnimation, *CheckBoxAllowGlowing,
        *CheckBoxAllowOuterEffects, *CheckBoxScale;

    QPushButton *ButtonOk, *sButton2;

private:
    QWidget *CreateUsersPage();
    QWidget *CreateLinkPage();
    QWidget *CreateSensorPage();
    QWidget *CreateTestPage();
    QWidget *CreateReportPage();
    QWidget *CreateArchivePage();
    QWidget *CreateBackupPage();
    QWidget *CreateSkinsPage();
    void FillUsers(int selected);
    // True, with a message shown, when an operator list of that many operators and administrators would
    // leave nobody who may open the settings.
    bool RefusedLockout(int operators, int admins);
    void SetColors(const int (&values)[6]);
    void RestoreTemplate(const QString &question, const QString &file);

    TsSkinManager *FSkins;
};
