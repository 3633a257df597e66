/*
 * Builds the skin page, whose controls act on the skin manager at once rather than on OK. The
 * select button opens the skin dialog and hands an accepted name to the manager. Each check box is
 * only shown by the binder; on a click it writes its key and applies the value. With no skin
 * manager the button is disabled, and clicks only write the keys.
 */
#include "ui/settings/SetupSkinsPage.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "ui/skins/SkinManager.h"
#include "ui/skins/UFSkinSel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSetupSkinsPage::TSetupSkinsPage(TsSkinManager *skins, QWidget *owner) : TSettingsPage(owner), FSkins(skins)
{
    auto *lay = new QVBoxLayout(this);
    auto *note =
        new QLabel(QStringLiteral("Внимание! Настройки данной вкладки применяются сразу (до нажатия кнопки ОК)"), this);
    note->setWordWrap(true);
    lay->addWidget(note);
    ButtonSkinSelect = new QPushButton(QStringLiteral("Выбрать тему оформления..."), this);
    ButtonSkinSelect->setAutoDefault(false);
    ButtonSkinSelect->setEnabled(FSkins != nullptr);
    lay->addWidget(ButtonSkinSelect, 0, Qt::AlignLeft);
    connect(ButtonSkinSelect, &QPushButton::clicked, this, [this] {
        TFormSkinSelect dialog(this, FSkins);
        // exec returns 1 for an accepted dialog; any other result leaves the skin as it was.
        if (dialog.exec() == 1)
            FSkins->SetSkinName(dialog.SkinName());
    });
    CheckBoxSkinsActive = new QCheckBox(QStringLiteral("Использовать темы оформления"), this);
    lay->addWidget(CheckBoxSkinsActive);
    auto *box = new QGroupBox(QStringLiteral("Видеоэффекты тем оформления"), this);
    auto *boxLay = new QVBoxLayout(box);
    CheckBoxAeroBluring = new QCheckBox(QStringLiteral("Размытие"), box);
    CheckBoxAllowAnimation = new QCheckBox(QStringLiteral("Анимация"), box);
    CheckBoxAllowGlowing = new QCheckBox(QStringLiteral("Пламя"), box);
    CheckBoxAllowOuterEffects = new QCheckBox(QStringLiteral("Краевые эффекты"), box);
    for (QCheckBox *c : {CheckBoxAeroBluring, CheckBoxAllowAnimation, CheckBoxAllowGlowing, CheckBoxAllowOuterEffects})
        boxLay->addWidget(c);
    lay->addWidget(box);
    CheckBoxScale = new QCheckBox(QStringLiteral("Изменение размеров всех элементов окон"), this);
    lay->addWidget(CheckBoxScale);
    lay->addStretch();

    // A click (never the filling of the page) stores the switch and hands it to the skin manager at once;
    // "OK" stores nothing of this page.
    auto bind = [this](QCheckBox *box, const TBoolSetting &key, auto apply) {
        FBinder.Bind(box, key, TSettingsBinder::ShowOnly);
        // clicked, unlike toggled, is not emitted by setChecked, so the binder's filling of the
        // box never reaches this handler.
        connect(box, &QCheckBox::clicked, this, [this, k = &key, apply](bool on) {
            k->Write(*IniFile, on);
            if (FSkins)
                apply(*FSkins, on);
        });
    };
    // SkinsActive goes through SetActive; the effect switches and the scaling are set as plain
    // fields of the manager.
    bind(CheckBoxSkinsActive, Settings::SkinsActive, [](TsSkinManager &m, bool on) { m.SetActive(on); });
    bind(CheckBoxAeroBluring, Settings::AeroBluring, [](TsSkinManager &m, bool on) { m.AeroBluring = on; });
    bind(CheckBoxAllowAnimation, Settings::AllowAnimation, [](TsSkinManager &m, bool on) { m.AllowAnimation = on; });
    bind(CheckBoxAllowGlowing, Settings::AllowGlowing, [](TsSkinManager &m, bool on) { m.AllowGlowing = on; });
    bind(CheckBoxAllowOuterEffects, Settings::AllowOuterEffects,
         [](TsSkinManager &m, bool on) { m.AllowOuterEffects = on; });
    bind(CheckBoxScale, Settings::AutoScale, [](TsSkinManager &m, bool on) { m.AutoScale = on; });
}
