/*
 * Ready-made bindings for check boxes, line edits, spin boxes and button groups, each turned into
 * a fill and a read-back pair for the generic Bind; Fill and Store then run every binding in the
 * order the page bound them.
 */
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
    // The step below the range stands for the stored value until the operator steps away from it.
    const int minimum = box->minimum();
    Bind<int>(
        key,
        [box, minimum](int value) {
            // The normal minimum is restored when the value fits, since an earlier fill may have
            // lowered it. With a range of 1 to 10 and a stored 25, the minimum becomes 0 and shows
            // "25 (вне пределов)". Left alone, the box reads back 0, which equals the untouched
            // value, so Store writes 25 again.
            const bool outside = value < minimum || value > box->maximum();
            box->setMinimum(outside ? minimum - 1 : minimum);
            box->setSpecialValueText(outside ? QStringLiteral("%1 (вне пределов)").arg(value) : QString());
            box->setValue(outside ? minimum - 1 : value);
        },
        [box] { return box->value(); }, write);
}

void TSettingsBinder::Bind(QButtonGroup *group, const TIntSetting &key, TWrite write)
{
    Bind<int>(
        key,
        [group](int id) {
            // Button ids come from the group, so a stored id with no button falls through to
            // unchecking them all. checkedId then gives -1, which Store treats as untouched and so
            // keeps the stored value.
            if (QAbstractButton *b = group->button(id)) {
                b->setChecked(true);
                return;
            }
            // An exclusive group unchecks its last button only while it is not exclusive.
            group->setExclusive(false);
            for (QAbstractButton *b : group->buttons())
                b->setChecked(false);
            group->setExclusive(true);
        },
        [group] { return group->checkedId(); }, write);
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
