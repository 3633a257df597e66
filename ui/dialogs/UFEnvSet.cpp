/*
 * Builds the ambient limits dialog, fills it from AmbientRanges and, on confirmation, writes each
 * edited value both into AmbientRanges and to IniFile. EditAmbientRanges keeps the form on its
 * stack and exposes it through FormEnvSetup only while it runs. OK gives 1 and Esc gives 2, and a
 * title-bar close goes through reject and gives 0. Any result other than 1 discards the edits.
 */
#include "ui/dialogs/UFEnvSet.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Numtext.h"
#include "data/SettingKeys.h"
#include "ui/common/AmbientStatus.h"
#include "ui/common/Workstation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormEnvSetup *FormEnvSetup = nullptr;

TFormEnvSetup::TFormEnvSetup(QWidget *owner) : TPlacedDialog(owner, QStringLiteral("FormEnvSetup"))
{
    setWindowTitle(QStringLiteral("Нормальные условия окружающей среды"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    // Makes one titled box per quantity and stores the two edits it creates in the member pointers
    // passed by reference.
    auto group = [&](const QString &title, const char *minName, const char *maxName, QLineEdit *&min, QLineEdit *&max) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        min = new QLineEdit(box);
        min->setObjectName(QLatin1String(minName));
        max = new QLineEdit(box);
        max->setObjectName(QLatin1String(maxName));
        grid->addWidget(new QLabel(QStringLiteral("Мин:"), box), 0, 0);
        grid->addWidget(min, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Макс:"), box), 0, 2);
        grid->addWidget(max, 0, 3);
        layout->addWidget(box);
    };
    group(QStringLiteral("Температура, °C"), "EditTMin", "EditTMax", EditTMin, EditTMax);
    group(QStringLiteral("Влажность, %"), "EditHMin", "EditHMax", EditHMin, EditHMax);
    group(QStringLiteral("Атмосферное давление, мм.рт.ст"), "EditPMin", "EditPMax", EditPMin, EditPMax);

    auto *buttons = new QHBoxLayout;
    SpeedButtonDef = new QPushButton(QStringLiteral("Стандарт"), this);
    SpeedButtonDef->setObjectName(QStringLiteral("SpeedButtonDef"));
    // It is not auto-default, so Enter in an edit reaches OK rather than overwriting the fields
    // with the standard values.
    SpeedButtonDef->setAutoDefault(false);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    buttons->addWidget(SpeedButtonDef);
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    layout->addLayout(buttons);
    connect(SpeedButtonDef, &QPushButton::clicked, this, &TFormEnvSetup::SpeedButtonDefClick);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(1); });
}

void TFormEnvSetup::FormCreate(const TAmbientRanges &ranges)
{
    // Each limit is shown through FloatToText1, and the same texts are read back with
    // StrToFloatDot on confirmation.
    EditTMin->setText(FloatToText1(ranges.TenvMin));
    EditTMax->setText(FloatToText1(ranges.TenvMax));
    EditHMin->setText(FloatToText1(ranges.HMin));
    EditHMax->setText(FloatToText1(ranges.HMax));
    EditPMin->setText(FloatToText1(ranges.PMin));
    EditPMax->setText(FloatToText1(ranges.PMax));
}

void TFormEnvSetup::SpeedButtonDefClick()
{
    // Written with a comma whatever the locale: StrToFloatDot reads either separator.
    EditTMin->setText(QStringLiteral("15,0"));
    EditTMax->setText(QStringLiteral("25,0"));
    EditHMin->setText(QStringLiteral("0,0"));
    EditHMax->setText(QStringLiteral("60,0"));
    EditPMin->setText(QStringLiteral("630,0"));
    EditPMax->setText(QStringLiteral("800,0"));
}

void TFormEnvSetup::keyPressEvent(QKeyEvent *e)
{
    // Esc ends with 2 instead of going through the base class's reject.
    if (e->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    TPlacedDialog::keyPressEvent(e);
}

bool EditAmbientRanges(QWidget *owner)
{
    TFormEnvSetup form(owner);
    // The global pointer is valid only while exec runs and is cleared before the values are read.
    FormEnvSetup = &form;
    form.FormCreate(AmbientRanges);
    const bool ok = form.exec() == 1;
    FormEnvSetup = nullptr;
    if (!ok)
        return false;
    // Each edit is paired with its limit and its setting key, so one loop handles all six fields.
    const struct {
        QLineEdit *edit;
        double *limit;
        const TFloatSetting &key;
    } fields[] = {{form.EditTMin, &AmbientRanges.TenvMin, Settings::TenvMin},
                  {form.EditTMax, &AmbientRanges.TenvMax, Settings::TenvMax},
                  {form.EditHMin, &AmbientRanges.HMin, Settings::HMin},
                  {form.EditHMax, &AmbientRanges.HMax, Settings::HMax},
                  {form.EditPMin, &AmbientRanges.PMin, Settings::PMin},
                  {form.EditPMax, &AmbientRanges.PMax, Settings::PMax}};
    for (const auto &f : fields) {
        *f.limit = StrToFloatDot(f.edit->text());
        f.key.Write(*IniFile, *f.limit);
    }
    return true;
}
