#include "ui/settings/SettingsBinder.h"

#include "data/Numtext.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

void TSettingsBinder::Bind(QCheckBox *box, const TBoolSetting &key, TWrite write)
{
    Bind<bool>(
        key, [box](bool on) { box->setChecked(on); }, [box] { return box->isChecked(); }, write);
}

void TSettingsBinder::Bind(QLineEdit *edit, const TTextSetting &key, TWrite write)
{
    Bind<const char *>(
        key, [edit](const QString &text) { edit->setText(text); }, [edit] { return edit->text(); }, write);
}

void TSettingsBinder::Bind(QLineEdit *edit, const TIntSetting &key, TWrite write)
{
    Bind<int>(
        key, [edit](int value) { edit->setText(QString::number(value)); },
        [edit] { return StrToIntDef0(edit->text()); }, write);
}

void TSettingsBinder::Bind(QSpinBox *box, const TIntSetting &key, TWrite write)
{
    Bind<int>(
        key, [box](int value) { box->setValue(value); }, [box] { return box->value(); }, write);
}

void TSettingsBinder::Bind(QButtonGroup *group, const TIntSetting &key, TWrite write)
{
    Bind<int>(
        key,
        [group](int id) {
            if (QAbstractButton *b = group->button(id))
                b->setChecked(true);
        },
        [group] { return qMax(0, group->checkedId()); }, write);
}

void TSettingsBinder::Fill(const TFastIniFile &ini) const
{
    for (const TBinding &b : FBindings)
        b.Fill(ini);
}

void TSettingsBinder::Store(TFastIniFile &ini, TChangedKeys &changed) const
{
    for (const TBinding &b : FBindings)
        b.Store(ini, changed);
}
