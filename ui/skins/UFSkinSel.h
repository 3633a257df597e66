#pragma once
#include "ui/dialogs/PlacedDialog.h"

#include <QMetaObject>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class TsSkinManager;

// The skin choice with live preview: a click shows the skin at once; "Отмена" or closing the window
// brings back the skin that was active before.
class TFormSkinSelect : public TPlacedDialog {
    Q_OBJECT
public:
    // Skins outside the skin folder are searched here when the folder is missing.
    static const QString FallbackSkinDir;

    explicit TFormSkinSelect(QWidget *owner, TsSkinManager *manager = nullptr);
    ~TFormSkinSelect() override;

    // The skin active when the dialog was built; after "ОК" the chosen one.
    QString SkinName() const { return FSkinName; }
    bool Ready() const { return FReady; }
    // The skin change has ended: the list is usable again.
    void SkinApplied();

    QListWidget *ListBoxSkins;
    QLabel *PanelMsg;
    QPushButton *ButtonCancel;
    QPushButton *ButtonOk;
    QTimer *Timer1;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormCreate();
    void ListBoxSkinsClick();
    void ButtonOkClick();
    void Notice();
    void Timer1Timer();

    TsSkinManager *FManager;
    bool FReady = false;
    bool FChanged = false;
    quint32 FNoticeTime = 0;
    QString FSkinName;
    QMetaObject::Connection FNoticeHook;
};

extern TFormSkinSelect *FormSkinSelect;
