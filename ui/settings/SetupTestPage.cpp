/*
 * Builds the test display page: six chart colour pickers in a grid beside two preset buttons, then
 * the choice of progress text and the ambient-curves switch. Each picker and switch is bound to
 * its settings key through the page's binder. The colour keys are bound through read and write
 * lambdas on the picker, and the other three through the binder's widget overloads. The preset
 * buttons overwrite all six pickers at once through SetColors.
 */
#include "ui/settings/SetupTestPage.h"

#include "ui/settings/ColorSelect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Chart colour sets: P, Pпорог, T, Tокр, Hокр, Pокр.
constexpr int ColorSet1[6] = {0, 6076672, 255, 5878528, 16711680, 16711935};
constexpr int ColorSet2[6] = {255, 33023, 16711680, 0, 32768, 32896};

}   // namespace

TSetupTestPage::TSetupTestPage(QWidget *owner) : TSettingsPage(owner)
{
    auto *lay = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Цвета графиков"), this);
    auto *grid = new QGridLayout(box);
    ColorSelectPP = new TColorSelect(QStringLiteral("P"), box);
    ColorSelectT = new TColorSelect(QStringLiteral("T"), box);
    ColorSelectTenv = new TColorSelect(QStringLiteral("Tокр"), box);
    ColorSelectH = new TColorSelect(QStringLiteral("Hокр"), box);
    ColorSelectPenv = new TColorSelect(QStringLiteral("Pокр"), box);
    ColorSelectPLowHigh = new TColorSelect(QStringLiteral("Pпорог"), box);
    TColorSelect *order[] = {ColorSelectPP, ColorSelectT,    ColorSelectTenv,
                             ColorSelectH,  ColorSelectPenv, ColorSelectPLowHigh};
    // Three pickers to a row: i / 3 is the row and i % 3 the column, so the fifth picker, Pокр (i
    // = 4), lands in row 1, column 1, and column 3 is left for the preset buttons.
    for (int i = 0; i < 6; ++i)
        grid->addWidget(order[i], i / 3, i % 3);
    ButtonColor1 = new QPushButton(QStringLiteral("Набор 1"), box);
    ButtonColor2 = new QPushButton(QStringLiteral("Набор 2"), box);
    // Without auto-default, a focused preset button does not take Enter, which stays with the
    // dialog's default button.
    ButtonColor1->setAutoDefault(false);
    ButtonColor2->setAutoDefault(false);
    grid->addWidget(ButtonColor1, 0, 3);
    grid->addWidget(ButtonColor2, 1, 3);
    CheckBoxPanelColors = new QCheckBox(QStringLiteral("Панель цветов графиков"), box);
    CheckBoxPanelColors->setObjectName(QStringLiteral("CheckBoxPanelColors"));
    // Spans row 2 across all four columns, below the pickers and the preset buttons.
    grid->addWidget(CheckBoxPanelColors, 2, 0, 1, 4);
    lay->addWidget(box);
    // Each lambda hands over its whole six-value array, and SetColors spreads it over the pickers.
    connect(ButtonColor1, &QPushButton::clicked, this, [this] { SetColors(ColorSet1); });
    connect(ButtonColor2, &QPushButton::clicked, this, [this] { SetColors(ColorSet2); });
    RadioGroupShowProcent = AddRadioGroup(
        QStringLiteral("Показывать "),
        {QStringLiteral("Процент выполнения"), QStringLiteral("Остаток времени"), QStringLiteral("Прошло времени")},
        lay);
    CheckBoxUseTH = new QCheckBox(QStringLiteral("Показывать на графиках параметры окружающей среды"), this);
    lay->addWidget(CheckBoxUseTH);
    lay->addStretch();

    // The colours come from the file like every other key: the program's colour set is read from the same
    // keys at start and after a restore and written with them on "OK", so the two never differ.
    const std::pair<TColorSelect *, const TIntSetting *> colors[] = {
        {ColorSelectPP, &Settings::ColorPP}, {ColorSelectPLowHigh, &Settings::ColorPLH},
        {ColorSelectT, &Settings::ColorT},   {ColorSelectTenv, &Settings::ColorTenv},
        {ColorSelectH, &Settings::ColorH},   {ColorSelectPenv, &Settings::ColorPenv}};
    // Each pair gets its own binding, and the lambdas capture the picker pointer by value, so
    // every binding writes and reads only its own picker.
    for (const auto &color : colors) {
        TColorSelect *select = color.first;
        FBinder.Bind<int>(
            *color.second, [select](int value) { select->SetColorValue(value); },
            [select] { return select->ColorValue(); });
    }
    FBinder.Bind(CheckBoxPanelColors, Settings::PanelColors, TSettingsBinder::ShowOnly);
    FBinder.Bind(RadioGroupShowProcent, Settings::ShowProcent);
    FBinder.Bind(CheckBoxUseTH, Settings::UseTH);
}

// Spreads a preset over the pickers by position. The order here follows the preset arrays (P,
// Pпорог, T, Tокр, Hокр, Pокр), not the grid order of the constructor, so values[1] goes to the
// Pпорог picker although that picker sits last in the grid. A new preset array must keep this
// order.
void TSetupTestPage::SetColors(const int (&values)[6])
{
    TColorSelect *order[] = {ColorSelectPP,   ColorSelectPLowHigh, ColorSelectT,
                             ColorSelectTenv, ColorSelectH,        ColorSelectPenv};
    for (int i = 0; i < 6; ++i)
        order[i]->SetColorValue(values[i]);
}
