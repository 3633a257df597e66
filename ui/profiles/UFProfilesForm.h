#pragma once
// The test-type editor: a grid of the shared test types and an in-place editor of the selected one.
// Every edit changes the shared list at once; "Profiles.ini" is written when the window closes.

#include "data/Testprofile.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPainter;
class QPushButton;
class QStatusBar;
class QStyleOptionViewItem;
class QTableWidget;

class TFormProfiles : public QWidget {
    Q_OBJECT
public:
    // Edits `types` in place; the owner is the main window, yet the editor keeps its own task-bar button.
    TFormProfiles(QWidget *owner, TTestProfile_LIST &types);
    ~TFormProfiles() override;

    // What the name edit lets the operator type; a longer name from elsewhere is shown and kept whole.
    static constexpr int NameTypedLength = 32;

    TTestProfile *CurrentType = nullptr;
    TTestProfile CopyBuffer;
    bool Filling = false;

    QWidget *PanelList;
    QTableWidget *StringGridType;
    QPushButton *ButtonAdd;
    QPushButton *ButtonDel;
    QWidget *PanelProfile;
    QLineEdit *EditName;
    QLineEdit *EditP;
    QLineEdit *EditPD;
    QLineEdit *EditMin;
    QLineEdit *EditStab;
    QCheckBox *CheckBoxTemperatureCorrection;
    QStatusBar *StatusBar1;
    QLabel *StatusPanels[5];
    QMenu *PopupMenu;

    void FillGrid();
    void ShowProfile();
    void ClearRow(int row);
    void ApplySkinColors();
    void DrawTypeCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // Makes a grid row current and acts as a click on it.
    void SelectRow(int row);
    // "Проверка", else "Проверка 1", "Проверка 2", ...: the first name no type carries.
    QString ProposedName() const;

    // The shared list was read anew and the old types freed: the grid is filled again and the type of
    // the same name shown (the first when it is gone).
    void TypesReloaded();

    // The file parts of the menu commands, once the file is chosen.
    bool ExportType(const QString &fileName);
    void ImportType(const QString &fileName);
    void ImportSet(const QString &fileName);

public slots:
    void StringGridTypeClick();
    void EditNameChange(const QString &text);
    void EditPChange(const QString &text);
    void EditPDChange(const QString &text);
    void EditMinChange(const QString &text);
    void EditStabChange(const QString &text);
    void CheckBoxTemperatureCorrectionClick(bool checked);
    void ButtonAddClick();
    void ButtonDelClick();
    void pmTypeCopyClick();
    void pmTypePasteClick();
    void pmExportClick();
    void pmImportClick();
    void pmProfilesClick();

signals:
    // The editor closed while the program runs on: whoever shows the types refreshes them.
    void TypesChanged();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    int CurrentRow() const;
    bool ValidRow() const;
    void StoreValue(const QString &text, int TTestProfile::*field);
    // The five values of `from` into the current type, which keeps its name.
    void PutValues(const TTestProfile &from);
    // Another type than `except` carries the name: stands pick types by name, so it cannot be given twice.
    bool NameTaken(const QString &name, const TTestProfile *except) const;
    void ShowNameTaken(const QString &name);
    void EditNameFinished();
    // Gives the current type back the name it had when the refused editing began.
    void RestoreName();

    TTestProfile_LIST &FTypes;
    bool FShown = false;
    bool FNameRefused = false;   // the name edit holds another type's name
    QString FNameBefore;         // the current type's name when its editing began
};

// The one open editor, or nullptr.
extern TFormProfiles *FormProfiles;

// Whole hours, minutes and seconds of a count of seconds (integer division).
void SplitSeconds(int seconds, int &hours, int &minutes, int &secs);
// "hh:mm:ss"; the hours do not wrap at 24.
QString SecondsToHms(int seconds);
