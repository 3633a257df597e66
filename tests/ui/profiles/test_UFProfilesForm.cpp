/*
 * Tests the type editor TFormProfiles over a TTestProfile_LIST, and also the SecondsToHms and
 * SplitSeconds helpers. The Editor fixture fills the list, builds the form on it and publishes the
 * form in the FormProfiles global. The edits write to the selected type at each keystroke, so
 * tests type through key events and then read the list directly. Dialogs the form opens (name
 * input, questions, messages) are answered by callbacks registered with OnNextModal or
 * ClickInNextModal before the action that shows them. Closing the form saves the list into
 * Profiles.ini in the temporary data folder.
 */
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/profiles/UFProfilesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An editor over its own list in a fresh data folder.
class Editor : public ::testing::Test {
protected:
    // Names are added before the form is built because the form takes the list at construction.
    // FormProfiles is set too, and closing the form clears it.
    void Open(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            types.Add()->SetName(QString::fromUtf8(name));
        form = new TFormProfiles(nullptr, types);
        FormProfiles = form;
        form->show();
    }
    // Deletes through FormProfiles, not form: a test that closed the window has already left the
    // global null, and form would then point at a deleted window.
    void TearDown() override
    {
        if (FormProfiles)
            delete FormProfiles;
    }
    // Column 1 holds the type name; a row without an item reads as an empty string.
    QString Cell(int row) const
    {
        const QTableWidgetItem *item = form->StringGridType->item(row, 1);
        return item ? item->text() : QString();
    }
    void Select(const char *name) { form->SelectRow(types.IndexOf(types.FindByName(QString::fromUtf8(name)))); }
    // Clears the edit with select-all and Delete, then sends each character as its own key press.
    // Every keystroke reaches the form, so each partial text is stored along the way.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : text)   // keyClicks takes Latin-1 only
            Insert(edit, c);
    }
    // One key press that types `text`.
    static void Insert(QLineEdit *edit, const QString &text)
    {
        // Key code 0 with text makes QLineEdit insert the event's text, which lets letters outside
        // Latin-1 be typed.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
    }

    TempDataFolder data;
    TTestProfile_LIST types;
    TFormProfiles *form = nullptr;
};

// Hours do not wrap at 24: 360000 seconds gives 100:00:00. 7325 splits as 2·3600 + 2·60 + 5.
TEST(TimeTexts, SplitAndFormat)
{
    struct Row {
        int seconds;
        const char *text;
    } rows[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {86399, "23:59:59"}, {360000, "100:00:00"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(SecondsToHms(r.seconds), QLatin1String(r.text)) << r.seconds;
    int h, m, s;
    SplitSeconds(7325, h, m, s);
    EXPECT_EQ((std::array{h, m, s}), (std::array{2, 2, 5}));
}

// The rows share one type and run in order; the member pointer names the field each edit feeds.
// Stored values are clamped: pressure 1 to 65, pressure drop 10 to 999, time 1 to 60 here. Numbers
// past the int range saturate, leading digits are taken ("45мин" gives 45), text with no digits
// gives the minimum, and an empty stabilisation time gives 5.
TEST_F(Editor, ValueEditsClampWhatIsTyped)
{
    Open({"Проверка"});
    struct Row {
        QLineEdit *edit;
        const char *typed;
        int TTestProfile::*field;
        int stored;
    } rows[] = {
        {form->EditP, "3000000000", &TTestProfile::Pressure, 65},   // saturates, never wraps to a small number
        {form->EditMin, "4294967297", &TTestProfile::Time, 60},
        {form->EditPD, "-3000000000", &TTestProfile::PressureDrop, 10},
        {form->EditP, "100", &TTestProfile::Pressure, 65},
        {form->EditP, "0", &TTestProfile::Pressure, 1},
        {form->EditP, "-5", &TTestProfile::Pressure, 1},
        {form->EditPD, "3", &TTestProfile::PressureDrop, 10},
        {form->EditPD, "1000", &TTestProfile::PressureDrop, 999},
        {form->EditMin, "45мин", &TTestProfile::Time, 45},
        {form->EditMin, "abc", &TTestProfile::Time, 1},
        {form->EditStab, "", &TTestProfile::StabTime, 5},
        {form->EditStab, "120", &TTestProfile::StabTime, 120},
    };
    TTestProfile *type = types.Get(0);
    for (const Row &r : rows) {
        Type(r.edit, QString::fromUtf8(r.typed));
        EXPECT_EQ(type->*r.field, r.stored) << r.edit->objectName().toStdString() << " " << r.typed;
        EXPECT_EQ(r.edit->text(), QString::fromUtf8(r.typed));   // the edit keeps what was typed
    }
    // Selecting the row again shows the stored values, not the typed ones: EditP now reads 1, the
    // clamped "-5".
    form->SelectRow(0);
    EXPECT_EQ(form->EditStab->text(), QStringLiteral("120"));
    EXPECT_EQ(form->EditP->text(), QStringLiteral("1"));
}

// Filling the edits for a selected type must not write back: the out-of-range 500 is shown and
// stays in the type, and the temperature correction box stays hidden.
TEST_F(Editor, ShowingATypeStoresNothing)
{
    Open({"А", "Б"});
    types.Get(1)->Pressure = 500;   // out of range, as a hand-edited file may hold
    types.Get(1)->TemperatureCorrection = false;
    form->SelectRow(1);
    EXPECT_EQ(form->EditP->text(), QStringLiteral("500"));
    EXPECT_EQ(types.Get(1)->Pressure, 500);
    EXPECT_FALSE(types.Get(1)->TemperatureCorrection);
    EXPECT_FALSE(form->CheckBoxTemperatureCorrection->isVisible());
}

// Types added straight to the list need FillGrid before Select can find their rows. Typing is
// capped at 32 characters, yet a longer stored name is shown whole and may be shortened. "Тип"
// followed by 40 typed x's stores 3 + 29 = 32 characters.
TEST_F(Editor, ALongNameIsNeverCutByEditing)
{
    const QString longName(100, QChar(u'Ж')), otherLongName(100, QChar(u'Ё'));
    Open({"Тип"});
    types.Add()->SetName(longName);
    types.Add()->SetName(otherLongName);
    form->FillGrid();
    const struct {
        const char *name;
        QString typeName;
        QList<Qt::Key> keys;
        QString typed;
        QString stored;
    } rows[] = {
        {"long name, last character removed", longName, {Qt::Key_End, Qt::Key_Backspace}, {}, QString(99, QChar(u'Ж'))},
        {"long name, a letter added is refused", otherLongName, {Qt::Key_Home}, QStringLiteral("Я"), otherLongName},
        {"short name, typing stops at 32",
         QStringLiteral("Тип"),
         {Qt::Key_End},
         QString(40, QChar(u'x')),
         QStringLiteral("Тип") + QString(29, QChar(u'x'))},
    };
    for (const auto &r : rows) {
        Select(r.typeName.toUtf8().constData());
        ASSERT_NE(form->CurrentType, nullptr) << r.name;
        TTestProfile *type = form->CurrentType;
        EXPECT_EQ(form->EditName->text(), r.typeName) << r.name;   // shown whole
        form->EditName->setFocus();
        for (Qt::Key key : r.keys)
            QTest::keyClick(form->EditName, key);
        for (const QChar c : r.typed)
            Insert(form->EditName, c);
        EXPECT_EQ(type->GetName(), r.stored) << r.name;
    }
}

// Typing renames the selected type keystroke by keystroke. A text equal to another type's name
// after trimming spaces is not taken; Return then reports it and puts the old name back in the
// type, the edit and the grid. The comparison is case-sensitive, so "бета" is accepted.
TEST_F(Editor, ANameAnotherTypeCarriesIsRefused)
{
    Open({"Альфа", "Бета"});
    TTestProfile *alpha = types.FindByName(QStringLiteral("Альфа"));
    const struct {
        const char *typed;
        bool refused;
    } rows[] = {{"Бета", true}, {"  Бета ", true}, {"бета", false}};   // stands pick a type by its exact name
    for (const auto &r : rows) {
        form->SelectRow(types.IndexOf(alpha));
        Type(form->EditName, QString::fromUtf8(r.typed));   // renamed at each keystroke up to "Бет"
        QString box;
        if (r.refused) {
            // While the duplicate text is in the edit, the type found under the name Бета is still
            // the other one.
            EXPECT_NE(types.FindByName(QStringLiteral("Бета")), alpha) << r.typed;
            OnNextModal([&](QWidget *) {
                box = MessageForm->Panel1->text();
                MessageForm->sBitBtn->click();
            });
        }
        QTest::keyClick(form->EditName, Qt::Key_Return);
        EXPECT_EQ(box, r.refused ? QStringLiteral("Проверка \"Бета\" уже есть в списке...") : QString()) << r.typed;
        EXPECT_EQ(alpha->GetName(), r.refused ? QStringLiteral("Альфа") : QStringLiteral("бета")) << r.typed;
        EXPECT_EQ(form->EditName->text(), alpha->GetName()) << r.typed;
        EXPECT_EQ(Cell(types.IndexOf(alpha)), alpha->GetName()) << r.typed;
    }

    // The input dialog's callback registers the answer for the message that follows its OK, so
    // both modals are handled in turn and the count stays at 2.
    OnNextModal([](QWidget *) {   // a new type may not take a name in use either
        FormInpText->Edit1->setText(QStringLiteral("Бета"));
        OnNextModal([](QWidget *) { MessageForm->sBitBtn->click(); });
        FormInpText->sBitBtn->click();
    });
    form->ButtonAdd->click();
    EXPECT_EQ(types.Count(), 2);
}

// Leading and trailing spaces are trimmed on rename. The grid row keeps its place, and only
// FillGrid re-sorts the rows by name.
TEST_F(Editor, RenameKeepsTheRowUntilRefilled)
{
    Open({"Альфа", "Бета"});
    form->SelectRow(0);
    Type(form->EditName, QStringLiteral("  Яблоко "));
    EXPECT_EQ(types.Get(0)->GetName(), QStringLiteral("Яблоко"));
    EXPECT_EQ(Cell(0), QStringLiteral("Яблоко"));
    EXPECT_EQ(Cell(1), QStringLiteral("Бета"));
    form->FillGrid();
    EXPECT_EQ(Cell(0), QStringLiteral("Бета"));
    EXPECT_EQ(Cell(1), QStringLiteral("Яблоко"));
}

// With "Проверка" and "Проверка 1" taken, the proposal is "Проверка 2". The new type gets the
// defaults (pressure 22), becomes current and lands at row 2 of the sorted grid. Closing the input
// dialog without OK adds nothing.
TEST_F(Editor, AddProposesTheFirstFreeNameAndSelectsTheNewType)
{
    Open({"Проверка", "Проверка 1", "Стандарт"});
    QString proposed;
    OnNextModal([&](QWidget *w) {
        proposed = w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
        w->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
    });
    form->ButtonAdd->click();
    EXPECT_EQ(proposed, QStringLiteral("Проверка 2"));
    ASSERT_EQ(types.Count(), 4);
    ASSERT_NE(form->CurrentType, nullptr);
    EXPECT_EQ(form->CurrentType->GetName(), QStringLiteral("Проверка 2"));
    EXPECT_EQ(form->CurrentType->Pressure, 22);
    EXPECT_EQ(form->EditName->text(), QStringLiteral("Проверка 2"));
    EXPECT_EQ(Cell(2), QStringLiteral("Проверка 2"));   // sorted in before "Стандарт"

    OnNextModal([](QWidget *w) { w->close(); });
    form->ButtonAdd->click();
    EXPECT_EQ(types.Count(), 4);
}

// Deleting row 0 of А, Б, В leaves Б, В and selects the last row, В. Deleting В then selects the
// row above it, Б. Removing the last type clears CurrentType, hides the panel and disables Delete.
// ClickInNextModal answers each confirmation by the button's object name.
TEST_F(Editor, DeleteSelectsTheRowAboveOrTheLastOne)
{
    Open({"А", "Б", "В"});
    form->SelectRow(0);
    ClickInNextModal(QStringLiteral("sBitBtnOk"));
    form->ButtonDel->click();
    ASSERT_EQ(types.Count(), 2);
    EXPECT_EQ(form->StringGridType->currentRow(), 1);
    EXPECT_EQ(form->CurrentType->GetName(), QStringLiteral("В"));

    ClickInNextModal(QStringLiteral("sBitBtnCancel"));   // "Нет" keeps the type
    form->ButtonDel->click();
    EXPECT_EQ(types.Count(), 2);

    ClickInNextModal(QStringLiteral("sBitBtnOk"));
    form->ButtonDel->click();
    EXPECT_EQ(form->CurrentType->GetName(), QStringLiteral("Б"));   // the row above
    ClickInNextModal(QStringLiteral("sBitBtnOk"));
    form->ButtonDel->click();
    EXPECT_EQ(types.Count(), 0);
    EXPECT_EQ(form->CurrentType, nullptr);
    EXPECT_FALSE(form->PanelProfile->isVisible());
    EXPECT_FALSE(form->ButtonDel->isEnabled());
}

// Paste before any copy asks nothing and changes nothing. After a copy, the confirmed paste takes
// every value, temperature correction included, but keeps the target's name, so the target is
// still found as Цель and the edits are refilled.
TEST_F(Editor, PasteNeedsACopyAndKeepsTheTargetName)
{
    Open({"Источник", "Цель"});
    Select("Цель");
    form->pmTypePasteClick();   // nothing copied yet: no question, no change
    EXPECT_EQ(types.FindByName(QStringLiteral("Цель"))->Pressure, 22);

    TTestProfile *source = types.FindByName(QStringLiteral("Источник"));
    *source = TTestProfile();
    source->SetName(QStringLiteral("Источник"));
    source->Pressure = 40, source->PressureDrop = 100, source->Time = 5, source->StabTime = 60;
    source->TemperatureCorrection = false;
    Select("Источник");
    form->pmTypeCopyClick();
    Select("Цель");
    ClickInNextModal(QStringLiteral("sBitBtnOk"));
    form->pmTypePasteClick();
    const TTestProfile *target = types.FindByName(QStringLiteral("Цель"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ((std::array{target->Pressure, target->PressureDrop, target->Time, target->StabTime}),
              (std::array{40, 100, 5, 60}));
    EXPECT_FALSE(target->TemperatureCorrection);
    EXPECT_EQ(form->EditP->text(), QStringLiteral("40"));
}

// The exported bytes are compared whole, which fixes the key order, the CRLF line ends and the
// encoding of the name. Importing into another type asks a question naming the file and the
// target, then takes the values but not the name.
TEST_F(Editor, ExportThenImportIntoAnotherTypeKeepsItsName)
{
    Open({"Образец", "Приёмник"});
    TTestProfile *source = types.FindByName(QStringLiteral("Образец"));
    source->Pressure = 33, source->PressureDrop = 77, source->Time = 12, source->StabTime = 45;
    source->TemperatureCorrection = false;
    Select("Образец");
    const QString file = data.Path(QStringLiteral("образец.type"));
    ASSERT_TRUE(form->ExportType(file));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[DATA]\r\nName=\xCE\xE1\xF0\xE0\xE7\xE5\xF6\r\nTime=12\r\nPressure=33\r\n"
                                      "PressureDrop=77\r\nStabTime=45\r\nTemperatureCorrection=0\r\n"));

    Select("Приёмник");
    QString question;
    OnNextModal([&](QWidget *w) {
        question = w->findChild<QLabel *>(QStringLiteral("sPanel1"))->text();
        w->findChild<QPushButton *>(QStringLiteral("sBitBtnOk"))->click();
    });
    form->ImportType(file);
    EXPECT_EQ(question, QStringLiteral("Действительно вставить данные проверки\nиз файла \"образец.type\" в тип "
                                       "\"Приёмник\"?\nВосстановление невозможно !..."));
    const TTestProfile *target = types.FindByName(QStringLiteral("Приёмник"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ((std::array{target->Pressure, target->PressureDrop, target->Time, target->StabTime}),
              (std::array{33, 77, 12, 45}));
    EXPECT_FALSE(target->TemperatureCorrection);
}

// Without a Name key the file is not taken as type data, so the target keeps its default pressure
// 22 and its name even though an answer for a dialog was registered.
TEST_F(Editor, ImportOfAFileWithoutTypeDataChangesNothing)
{
    Open({"Цель"});
    const QString file = data.Path(QStringLiteral("пустой.type"));
    {
        TFastIniFile ini(file, true);
        ini.WriteInteger(QStringLiteral("DATA"), QStringLiteral("Pressure"), 60);   // no "Name"
    }
    ClickInNextModal(QStringLiteral("sBitBtnOk"));
    form->ImportType(file);
    EXPECT_EQ(types.Get(0)->Pressure, 22);
    EXPECT_EQ(types.Get(0)->GetName(), QStringLiteral("Цель"));
}

// Sections 0, 1 and 2 are read but section 4 is not, because section 3 is missing, so the report
// counts 3. Clashing names get the first free _N suffix: both imported Стандарт become Стандарт_2
// and Стандарт_3 because Стандарт_1 exists, and Быстрая becomes Быстрая_1. The third section's
// pressure 12 lands in Стандарт_3.
TEST_F(Editor, SetImportRenamesDuplicatesAndReportsTheCount)
{
    Open({"Стандарт", "Стандарт_1", "Быстрая"});
    Select("Быстрая");
    const QString file = data.Path(QStringLiteral("набор.ini"));
    {
        TFastIniFile ini(file, true);
        const char *names[] = {"Стандарт", "Быстрая", "Стандарт"};
        for (int n = 0; n < 3; ++n) {
            // The two-argument writes below go to CurrentSection.
            ini.CurrentSection = QString::number(n);
            ini.WriteString(QStringLiteral("Name"), QString::fromUtf8(names[n]));
            ini.WriteInteger(QStringLiteral("Pressure"), 10 + n);
        }
        ini.WriteString(QStringLiteral("4"), QStringLiteral("Name"), QStringLiteral("после пропуска"));
    }
    QString report;
    OnNextModal([&](QWidget *) {
        report = MessageForm->Panel1->text();
        MessageForm->sBitBtn->click();
    });
    form->ImportSet(file);
    EXPECT_EQ(report, QStringLiteral("Импортировано 3 проверок ..."));
    QStringList names;
    types.GetNames(names);
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Быстрая"), QStringLiteral("Быстрая_1"), QStringLiteral("Стандарт"),
                           QStringLiteral("Стандарт_1"), QStringLiteral("Стандарт_2"), QStringLiteral("Стандарт_3")}));
    EXPECT_EQ(types.FindByName(QStringLiteral("Стандарт_3"))->Pressure, 12);
    EXPECT_EQ(form->CurrentType->GetName(), QStringLiteral("Быстрая"));   // the selection stays
}

// The same out-of-range values, with pressure written as text, must be clamped to 65, 999, 1 and 5
// by every path. The rows run in order: the set import adds Цель_1 because Цель already exists,
// and the paste then overwrites Цель again.
TEST_F(Editor, ImportsAndPasteClampTheValues)
{
    Open({"Цель", "Источник"});
    const QString typeFile = data.Path(QStringLiteral("вне пределов.type"));
    const QString setFile = data.Path(QStringLiteral("вне пределов.ini"));
    for (const auto &[file, section] :
         {std::pair{typeFile, QStringLiteral("DATA")}, std::pair{setFile, QStringLiteral("0")}}) {
        TFastIniFile ini(file, true);
        ini.CurrentSection = section;
        ini.WriteString(QStringLiteral("Name"), QStringLiteral("Цель"));
        ini.WriteString(QStringLiteral("Pressure"), QStringLiteral("65536"));
        ini.WriteInteger(QStringLiteral("PressureDrop"), 70000);
        ini.WriteInteger(QStringLiteral("Time"), -1);
        ini.WriteInteger(QStringLiteral("StabTime"), 4);
    }
    const struct {
        const char *path;
        std::function<void()> act;
        const char *type;
    } rows[] = {
        {"type file",
         [&] {
             Select("Цель");
             ClickInNextModal(QStringLiteral("sBitBtnOk"));
             form->ImportType(typeFile);
         },
         "Цель"},
        {"set of types",
         [&] {
             ClickInNextModal(QStringLiteral("sBitBtn"));
             form->ImportSet(setFile);
         },
         "Цель_1"},
        {"paste",
         [&] {
             TTestProfile *source = types.FindByName(QStringLiteral("Источник"));
             source->Pressure = 65536, source->PressureDrop = 70000, source->Time = -1, source->StabTime = 4;
             Select("Источник");
             form->pmTypeCopyClick();
             Select("Цель");
             ClickInNextModal(QStringLiteral("sBitBtnOk"));
             form->pmTypePasteClick();
         },
         "Цель"},
    };
    for (const auto &r : rows) {
        r.act();
        const TTestProfile *t = types.FindByName(QString::fromUtf8(r.type));
        ASSERT_NE(t, nullptr) << r.path;
        EXPECT_EQ((std::array{t->Pressure, t->PressureDrop, t->Time, t->StabTime}), (std::array{65, 999, 1, 5}))
            << r.path;
    }
}

// Closing writes the list to Profiles.ini in the data folder and clears FormProfiles, which also
// keeps TearDown from deleting the form a second time.
TEST_F(Editor, ClosingSavesTheTypes)
{
    Open({"Проверка"});
    form->SelectRow(0);
    Type(form->EditP, QStringLiteral("44"));
    form->close();
    EXPECT_EQ(FormProfiles, nullptr);
    TTestProfile_LIST stored;
    stored.Load(data.Path(QStringLiteral("Profiles.ini")));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->Pressure, 44);
}

}   // namespace
