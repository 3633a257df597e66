#pragma once
// One page of the settings window: its controls, the keys they are bound to, and its refusals of "OK".

#include "ui/settings/SettingsBinder.h"

#include <QWidget>

class QButtonGroup;
class QVBoxLayout;
class TFastIniFile;

class TSettingsPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows the stored settings; run again after a restore.
    virtual void Fill(const TFastIniFile &ini) { FBinder.Fill(ini); }
    // Stores what the page shows and adds the keys that changed.
    virtual void Store(TFastIniFile &ini, TChangedKeys &changed) { FBinder.Store(ini, changed); }
    // Why "OK" must wait, with the control to correct; an empty text when nothing on the page stops it.
    virtual QString Refusal(QWidget *&focus) const
    {
        focus = nullptr;
        return {};
    }

protected:
    // A titled group of radio buttons, numbered from 0, added to the layout.
    QButtonGroup *AddRadioGroup(const QString &title, const QStringList &items, QVBoxLayout *into);
    // Whole numbers only; no sign, no blanks inside.
    static bool WholeNumber(const QString &text, int &value);

    TSettingsBinder FBinder;
};

// Captions of the pages' questions and error boxes.
inline const QString SetupAttention = QStringLiteral("Внимание");
inline const QString SetupErrorCaption = QStringLiteral("Ошибка");
