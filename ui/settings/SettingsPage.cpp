/*
 * Helpers shared by every settings page: building a numbered radio group and checking whole-number
 * input.
 */
#include "ui/settings/SettingsPage.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

QButtonGroup *TSettingsPage::AddRadioGroup(const QString &title, const QStringList &items, QVBoxLayout *into)
{
    auto *box = new QGroupBox(title, this);
    auto *lay = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        // The id is the button's position, so items[i] stands for the stored value i in the
        // button-group binding.
        group->addButton(radio, i);
        lay->addWidget(radio);
    }
    into->addWidget(box);
    return group;
}

bool TSettingsPage::WholeNumber(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    // Blanks around the number are trimmed: " 12 " passes as 12. toInt accepts a leading plus, so
    // it is refused here: "+5" fails.
    return ok && !text.trimmed().startsWith(QLatin1Char('+'));
}
