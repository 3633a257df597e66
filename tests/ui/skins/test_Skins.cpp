/*
 * Checks skin loading and the skin selection dialog against a temporary folder of three skin
 * files, then checks each skin shipped in the source tree. The fixture points a TsSkinManager at
 * that folder and forwards the manager's AfterChange signal to FormSkinSelect->SkinApplied when
 * that pointer is set, so a dialog's notice ends once a change completes. Tests switch skins by
 * name and compare palette colours, the application style sheet, the dialog's list and what each
 * way of closing leaves active. Most tests set BuiltInSkin again at the end, since the palette and
 * style sheet they change belong to the whole application.
 */
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/skins/Alphacolors.h"
#include "ui/skins/SkinManager.h"
#include "ui/skins/UFSkinSel.h"

#include "tests/ui/support/QtPrint.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A skin folder with three skins, one of them with dots in its file name.
class SkinFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Skins folder is made before Write runs, because QFile cannot create the folder it
        // opens a file in.
        dir = data.Path(QStringLiteral("Skins"));
        QDir().mkpath(dir);
        // The list shows this file as "Night", as the selection below and the list test both rely
        // on, so the dots within the base name do not survive into the list name.
        Write(QStringLiteral("Night.Blue.asz"), "[Palette]\r\nMainColor=#102040\r\nLabelText=#f0f0f0\r\n");
        // Besides a palette, this skin names a style sheet file, written next to it, that must end
        // up in the application style sheet.
        Write(QStringLiteral("Графит.asz"),
              "[Palette]\r\nMainColor=#404040\r\nEditBG=#202020\r\n[Style]\r\nStyleSheet=graphite.qss\r\n");
        Write(QStringLiteral("graphite.qss"), "QPushButton { font-weight: bold; }");
        // A MainColor that does not parse as a colour; the first test expects the built-in colour
        // to stay in its place.
        Write(QStringLiteral("Aqua.asz"), "[Palette]\r\nMainColor=not a colour\r\n");
        manager.SetSkinDirectory(dir);
        // The lambda captures nothing and reads FormSkinSelect at each call, so it reaches
        // whichever dialog is open at that moment. NoticeBlocksClicksUntilTheChangeEnds cuts this
        // link so that no change ever reports its end.
        QObject::connect(&manager, &TsSkinManager::AfterChange, [] {
            if (FormSkinSelect)
                FormSkinSelect->SkinApplied();
        });
    }

    void Write(const QString &name, const QByteArray &text)
    {
        QFile f(QDir(dir).filePath(name));
        // An ASSERT in a void helper returns from Write only; SetUp goes on to the next file. The
        // file is closed when f leaves scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QListWidgetItem *Item(TFormSkinSelect &dlg, const QString &name)
    {
        // The match is exact on the shown text. Null means the name is not listed, and callers
        // assert on that.
        const auto found = dlg.ListBoxSkins->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // setCurrentItem alone does not emit itemClicked, so Click also emits it to reach the dialog's
    // click handler as a user's click would.
    void Click(TFormSkinSelect &dlg, const QString &name)
    {
        QListWidgetItem *item = Item(dlg, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        dlg.ListBoxSkins->setCurrentItem(item);
        emit dlg.ListBoxSkins->itemClicked(item);
    }

    TempDataFolder data;
    QString dir;
    TsSkinManager manager;
};

}   // namespace

TEST_F(SkinFolder, PaletteFromSkinFileAndBuiltIn)
{
    // A new manager starts on the built-in skin. Its main colour is kept so the test can check,
    // after Aqua, that a bad colour leaves it unchanged.
    EXPECT_EQ(manager.SkinName(), TsSkinManager::BuiltInSkin);
    const QColor builtInMain = SkinMainColor();
    manager.SetSkinName(QStringLiteral("Night"));   // found through its list name
    EXPECT_EQ(SkinMainColor(), QColor(0x10, 0x20, 0x40));
    EXPECT_EQ(SkinLabelTextColor(), QColor(0xf0, 0xf0, 0xf0));
    // The skin colour must also reach the Window role of the application palette, not only
    // SkinMainColor.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x20, 0x40));

    manager.SetSkinName(QStringLiteral("Графит"));
    EXPECT_EQ(SkinEditBGColor(), QColor(0x20, 0x20, 0x20));
    // The style sheet that Графит.asz names is read from graphite.qss and applied to the whole
    // application.
    EXPECT_TRUE(qApp->styleSheet().contains(QLatin1String("font-weight")));

    manager.SetSkinName(QStringLiteral("Aqua"));   // a colour that does not parse keeps the built-in one
    EXPECT_EQ(SkinMainColor(), builtInMain);
    // Aqua has no [Style] section, so the Графит style sheet set just before must be cleared, not
    // kept.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    manager.SetSkinName(TsSkinManager::BuiltInSkin);
}

TEST_F(SkinFolder, ListsFilesByShortNameWithCurrentSelected)
{
    manager.SetSkinName(QStringLiteral("Графит"));
    TFormSkinSelect dlg(nullptr, &manager);
    // Ready is true once the folder has been read; for a missing folder it is false, as
    // MissingFolderGivesEmptyListAndEmptyName shows.
    ASSERT_TRUE(dlg.Ready());
    QStringList names;
    for (int i = 0; i < dlg.ListBoxSkins->count(); ++i)
        names << dlg.ListBoxSkins->item(i)->text();
    // Sorted as the user's language sorts: where Cyrillic falls among Latin names depends on it.
    QStringList expected{"Графит", "Night", "Aqua"};
    // The expected order comes from localeAwareCompare, the same order the dialog is expected to
    // use, so the test holds under any system locale.
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(names, expected);
    ASSERT_NE(dlg.ListBoxSkins->currentItem(), nullptr);
    EXPECT_EQ(dlg.ListBoxSkins->currentItem()->text(), QStringLiteral("Графит"));
    // Only the first 31 characters of a long name are kept: the 34-character base name here loses
    // its last three digits.
    EXPECT_EQ(TsSkinManager::SkinListName(QStringLiteral("A123456789012345678901234567890123.asz")),
              QStringLiteral("A123456789012345678901234567890"));
    manager.SetSkinName(TsSkinManager::BuiltInSkin);
}

TEST_F(SkinFolder, PreviewThenEveryWayOfClosing)
{
    // Each row closes the dialog in its own way. previewed rows click Night first, and active is
    // the skin expected after exec returns. Only OK keeps the preview; every other close restores
    // Aqua.
    const struct {
        const char *name;
        std::function<void(TFormSkinSelect &)> close;
        bool previewed;
        QString active;
    } rows[] = {
        {"ok_keeps_preview", [](TFormSkinSelect &d) { d.ButtonOk->click(); }, true, "Night"},
        {"cancel_restores", [](TFormSkinSelect &d) { d.ButtonCancel->click(); }, true, "Aqua"},
        {"title_bar_close_restores", [](TFormSkinSelect &d) { d.close(); }, true, "Aqua"},
        {"esc_restores", [](TFormSkinSelect &d) { QTest::keyClick(&d, Qt::Key_Escape); }, true, "Aqua"},
        {"cancel_without_preview", [](TFormSkinSelect &d) { d.ButtonCancel->click(); }, false, "Aqua"},
    };
    for (const auto &r : rows) {
        // Every row starts from Aqua so that a restore can be told apart from a kept preview.
        manager.SetSkinName(QStringLiteral("Aqua"));
        TFormSkinSelect dlg(nullptr, &manager);
        bool noticeShown = false;
        // exec blocks in its own event loop, so the clicks and the close run inside this callback
        // once the dialog is shown.
        OnNextModal([&](QWidget *) {
            if (r.previewed) {
                Click(dlg, QStringLiteral("Night"));
                // The notice is read at once after the click, while the change it announces is
                // under way.
                noticeShown = dlg.PanelMsg->text() == QStringLiteral("Тема Night применяется...");
                EXPECT_EQ(manager.SkinName(), QStringLiteral("Night")) << r.name;
                // The list is enabled again only after SkinApplied has run, so this proves that
                // AfterChange reached the dialog during the click.
                EXPECT_TRUE(dlg.ListBoxSkins->isEnabled()) << r.name;   // the change reported its end
            }
            r.close(dlg);
        });
        const int result = dlg.exec();
        EXPECT_EQ(manager.SkinName(), r.active) << r.name;
        if (r.previewed) {
            EXPECT_TRUE(noticeShown) << r.name;
        }
        // Only the OK row checks the result code and the chosen name; the other rows check only
        // which skin is active.
        if (QString(r.name) == "ok_keeps_preview") {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(dlg.SkinName(), QStringLiteral("Night"));
        }
    }
    manager.SetSkinName(TsSkinManager::BuiltInSkin);
}

TEST_F(SkinFolder, NoticeBlocksClicksUntilTheChangeEnds)
{
    // Every slot connected to AfterChange is cut, so SkinApplied never runs and the notice stays
    // up for the rest of the test.
    QObject::disconnect(&manager, &TsSkinManager::AfterChange, nullptr, nullptr);
    TFormSkinSelect dlg(nullptr, &manager);
    dlg.show();
    Click(dlg, QStringLiteral("Night"));
    EXPECT_TRUE(dlg.PanelMsg->isVisible());
    EXPECT_FALSE(dlg.ListBoxSkins->isEnabled());
    // While the notice shows, the list is disabled and the click is dropped, so Night stays
    // active.
    Click(dlg, QStringLiteral("Aqua"));   // ignored while the notice shows
    EXPECT_EQ(manager.SkinName(), QStringLiteral("Night"));
    // done(1) ends a dialog that was shown with show, not exec, before the manager is reset.
    dlg.done(1);
    manager.SetSkinName(TsSkinManager::BuiltInSkin);
}

TEST(SkinSelect, MissingFolderGivesEmptyListAndEmptyName)
{
    TempDataFolder data;
    TsSkinManager manager;
    // The folder does not exist, so the dialog is not Ready, lists nothing, and OK still returns 1
    // with an empty name.
    manager.SetSkinDirectory(data.Path(QStringLiteral("no such folder")));
    TFormSkinSelect dlg(nullptr, &manager);
    EXPECT_FALSE(dlg.Ready());
    EXPECT_EQ(dlg.ListBoxSkins->count(), 0);
    OnNextModal([&](QWidget *) { dlg.ButtonOk->click(); });
    EXPECT_EQ(dlg.exec(), 1);
    EXPECT_EQ(dlg.SkinName(), QString());
}

// The built-in skin and every sample skin shipped with the program, the manager pointed at their folder.
static QStringList SampleSkins(TsSkinManager &manager)
{
    // The folder is set on the manager so that SetSkinName can find these files by their list
    // names.
    const QString dir = QStringLiteral(TAMBEROLIN_SOURCE "/resources/skins");
    manager.SetSkinDirectory(dir);
    // The built-in skin comes first, followed by one list name for each .asz file in the folder.
    QStringList skins{TsSkinManager::BuiltInSkin};
    for (const QString &f : QDir(dir).entryList({QStringLiteral("*.asz")}))
        skins << TsSkinManager::SkinListName(f);
    return skins;
}

// Under each of them, a greyed button or menu item is drawn unlike an enabled one.
TEST(SampleSkins, GreyedControlsLookGreyed)
{
    TempDataFolder data;
    TsSkinManager manager;
    const QStringList skins = SampleSkins(manager);
    // At least three skins: the built-in one and two or more shipped files.
    ASSERT_GE(skins.size(), 3);
    // The widget is polished after the state change so the skin's style sheet applies before grab
    // draws it.
    const auto picture = [](QWidget &w, bool enabled) {
        w.setEnabled(enabled);
        w.ensurePolished();
        return w.grab().toImage();
    };
    for (const QString &skin : skins) {
        manager.SetSkinName(skin);
        QPushButton button(QStringLiteral("Отчёт"));
        button.resize(120, 40);
        EXPECT_NE(picture(button, true), picture(button, false)) << skin.toStdString();
        QMenu menu;
        QAction *item = menu.addAction(QStringLiteral("Этикетка..."));
        // adjustSize gives the menu a size, so grab has something to draw for the item.
        menu.adjustSize();
        const QImage enabled = menu.grab().toImage();
        // Only the action changes state here; the same menu is grabbed again and the image must
        // differ from the enabled one.
        item->setEnabled(false);
        EXPECT_NE(enabled, menu.grab().toImage()) << skin.toStdString();
    }
    manager.SetSkinName(TsSkinManager::BuiltInSkin);
}

// Under each of them, what is typed into the small input box (serial number, new stand) stands out from the
// box's background.
TEST(SampleSkins, TypedTextStandsOutInTheInputBox)
{
    TempDataFolder data;
    TsSkinManager manager;
    for (const QString &skin : SampleSkins(manager)) {
        manager.SetSkinName(skin);
        // A new box is made for each skin so its palette is built under that skin.
        TFormInpText box(nullptr);
        const QPalette pal = box.Edit1->palette();
        // Lightness runs from 0 to 1, so the text and the background of the box must lie more than
        // half that range apart.
        EXPECT_GT(std::abs(pal.color(QPalette::Text).lightnessF() - pal.color(QPalette::Base).lightnessF()), 0.5)
            << skin.toStdString();
    }
    manager.SetSkinName(TsSkinManager::BuiltInSkin);
}
