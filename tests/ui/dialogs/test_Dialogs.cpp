/*
 * Tests the message boxes, the yes/no question, the text-input dialog and the print form. Each
 * modal is driven by a callback registered with OnNextModal before the call that opens it.
 * TempDataFolder gives each test a fresh data folder whose IniFile holds the stored dialog
 * placement. The global form pointers such as MessageForm and FOkDialog are read inside the
 * callbacks while a box is open and are checked to be null again once it has closed.
 */
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/dialogs/UFPrint.h"

#include "tests/ui/support/QtPrint.h"
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Registers a single key press on whichever modal opens next; the call that opens it must follow.
void PressKeyInNextModal(Qt::Key key)
{
    OnNextModal([key](QWidget *w) { QTest::keyClick(w, key); });
}

void CloseNextModal()
{
    OnNextModal([](QWidget *w) { w->close(); });
}

}   // namespace

TEST(MessageBox, ButtonTextsAndOwnership)
{
    TempDataFolder data;
    QWidget owner;
    QString info, error;
    // Each flag starts opposite to the value expected, so a callback that never runs makes the
    // test fail.
    bool ownedInfo = false, ownedError = true;
    OnNextModal([&](QWidget *w) {
        info = MessageForm->sBitBtn->text();
        ownedInfo = w->parentWidget() != nullptr;
        EXPECT_EQ(MessageForm->Panel1->text(), QStringLiteral("строка 1\nстрока 2"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Сообщение"));
        MessageForm->sBitBtn->click();
    });
    ShowMessageInfo(&owner, QStringLiteral("строка 1\nстрока 2"), QStringLiteral("Сообщение"));
    OnNextModal([&](QWidget *w) {
        error = MessageForm->sBitBtn->text();
        ownedError = w->parentWidget() != nullptr;
        MessageForm->sBitBtn->click();
    });
    ShowMessageError(nullptr, QStringLiteral("x"), QStringLiteral("Ошибка"));
    // The box was destroyed on closing, so the global pointer is back to null.
    EXPECT_EQ(MessageForm, nullptr);

    EXPECT_EQ(info, QString::fromUtf8("  \xD0\x9E"
                                      "K"));   // Cyrillic О, Latin K
    EXPECT_EQ(error, QStringLiteral("  Закрыть"));
    EXPECT_TRUE(ownedInfo);
    EXPECT_FALSE(ownedError);   // no owner: a top-level window with its own task-bar button
}

TEST(MessageBox, TextsAreShownAsTheyAreNeverAsMarkup)
{
    TempDataFolder data;
    const QString text = QStringLiteral("Удалить проверку \"<b>Альфа</b>\"?\nВосстановление невозможно !...");
    const struct {
        const char *box;
        std::function<void()> show;
        std::function<QLabel *()> panel;
    } rows[] = {
        {"information", [&] { ShowMessageInfo(nullptr, text, QStringLiteral("Внимание")); },
         [] { return MessageForm->Panel1; }},
        {"error", [&] { ShowMessageError(nullptr, text, QStringLiteral("Ошибка")); },
         [] { return MessageForm->Panel1; }},
        {"question", [&] { AskYesNo(nullptr, text, QStringLiteral("Внимание")); }, [] { return FOkDialog->sPanel1; }},
    };
    // Each row opens one kind of box with the same text and measures the label that shows it.
    for (const auto &r : rows) {
        int lines = 0, width = 0;
        OnNextModal([&](QWidget *w) {
            QLabel *panel = r.panel();
            const QFontMetrics fm(panel->font());
            // Drawn as plain text the markup shows as typed and the line break starts a second line.
            width =
                panel->sizeHint().width() - fm.horizontalAdvance(QStringLiteral("Удалить проверку \"<b>Альфа</b>\"?"));
            // At twice the whole text's width no line needs to wrap, so two lines can only come
            // from the '\n'.
            lines = panel->heightForWidth(fm.horizontalAdvance(text) * 2) / fm.lineSpacing();
            w->close();
        });
        r.show();
        EXPECT_GE(width, 0) << r.box;
        EXPECT_EQ(lines, 2) << r.box;
    }
}

TEST(MessageBox, EnterAndEscBothClose)
{
    TempDataFolder data;
    // Both keys must close the box and clear MessageForm.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        PressKeyInNextModal(key);
        ShowMessageInfo(nullptr, QStringLiteral("t"), QStringLiteral("c"));
        EXPECT_EQ(MessageForm, nullptr) << key;
    }
}

TEST(AskYesNo, OnlyYesAnswersTrue)
{
    TempDataFolder data;
    // Only the Ok button yields true; Cancel, Esc and closing the window all answer false.
    ClickInNextModal(QStringLiteral("sBitBtnOk"));
    EXPECT_TRUE(AskYesNo(nullptr, QStringLiteral("Вопрос ?"), QStringLiteral("Внимание")));
    ClickInNextModal(QStringLiteral("sBitBtnCancel"));
    EXPECT_FALSE(AskYesNo(nullptr, QStringLiteral("Вопрос ?"), QStringLiteral("Внимание")));
    PressKeyInNextModal(Qt::Key_Escape);
    EXPECT_FALSE(AskYesNo(nullptr, QStringLiteral("Вопрос ?"), QStringLiteral("Внимание")));
    CloseNextModal();
    EXPECT_FALSE(AskYesNo(nullptr, QStringLiteral("Вопрос ?"), QStringLiteral("Внимание")));
    EXPECT_EQ(FOkDialog, nullptr);
}

TEST(AskYesNo, EnterAnswersTheFocusedButtonEscNo)
{
    TempDataFolder data;
    const struct {
        std::vector<Qt::Key> keys;
        bool answer;
    } rows[] = {
        {{Qt::Key_Return}, true},
        {{Qt::Key_Enter}, true},
        {{Qt::Key_Tab, Qt::Key_Return}, false},
        {{Qt::Key_Escape}, false},
    };
    // Return and Enter answer the initially focused Yes button, Tab first moves focus to No, and
    // Esc answers No.
    for (const auto &r : rows) {
        bool noPressed = false;
        OnNextModal([&](QWidget *w) {
            QObject::connect(FOkDialog->sBitBtnCancel, &QPushButton::clicked, [&] { noPressed = true; });
            // The box's own focus, which holds before the window system makes the box active.
            for (Qt::Key k : r.keys)
                QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k);
        });
        EXPECT_EQ(AskYesNo(nullptr, QStringLiteral("Вопрос ?"), QStringLiteral("Внимание")), r.answer) << r.keys.size();
        EXPECT_EQ(noPressed, !r.answer) << "Esc and the second button answer through \"Нет\"";
    }
}

TEST(AskYesNo, EachLineOfTheQuestionStaysWhole)
{
    TempDataFolder data;
    // Stores a 200-pixel-wide box at the left so that the question must fit a narrow label.
    IniFile->WriteInteger(QStringLiteral("FOkDialog"), QStringLiteral("Left"), 10);   // a narrow stored box
    IniFile->WriteInteger(QStringLiteral("FOkDialog"), QStringLiteral("Width"), 200);
    const QString question = QStringLiteral("Действительно завершить программу ?");
    int room = 0, needed = 0;
    OnNextModal([&](QWidget *) {
        // The label's inner width must hold the whole question on one line.
        room = FOkDialog->sPanel1->contentsRect().width();
        needed = FOkDialog->sPanel1->fontMetrics().horizontalAdvance(question);
        FOkDialog->sBitBtnCancel->click();
    });
    AskYesNo(nullptr, question, QStringLiteral("Внимание"));
    EXPECT_GE(room, needed) << "the \"?\" must not wrap onto a line of its own";
}

// A line longer than the box may grow wraps, and the whole box lies on its screen whatever was stored: a
// place at the right edge, a width beyond the screen's.
TEST(MessageBox, LongLinesWrapAndTheWholeBoxIsOnItsScreen)
{
    TempDataFolder data;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString line =
        QStringLiteral("Серийный номер \"ab_1\" нельзя напечатать штрих-кодом Code 39: допустимы цифры, "
                       "заглавные латинские буквы, пробел и знаки - . $ / + %.");
    const struct {
        const char *name;
        QString section;
        std::function<void(const QString &)> open;
        int storedWidth;
    } rows[] = {
        {"message", QStringLiteral("MessageForm"), [](const QString &t) { ShowMessageError(nullptr, t, QString()); },
         420},
        {"question", QStringLiteral("FOkDialog"), [](const QString &t) { AskYesNo(nullptr, t, QString()); }, 440},
        {"stored too wide", QStringLiteral("MessageForm"),
         [](const QString &t) { ShowMessageInfo(nullptr, t, QString()); }, area.width() * 3},
    };
    // Each row is tried with the sentence once and three times over, the stored place always 50
    // pixels inside the bottom-right corner of the available area.
    for (const auto &r : rows) {
        for (const QString &text : {line, line + QLatin1Char(' ') + line + QLatin1Char(' ') + line}) {
            IniFile->WriteInteger(r.section, QStringLiteral("Left"), area.right() - 50);
            IniFile->WriteInteger(r.section, QStringLiteral("Top"), area.bottom() - 50);
            IniFile->WriteInteger(r.section, QStringLiteral("Width"), r.storedWidth);
            IniFile->WriteInteger(r.section, QStringLiteral("Height"), 200);
            QRect frame;
            int width = 0, shown = 0, needed = 0;
            OnNextModal([&](QWidget *w) {
                frame = w->frameGeometry();
                width = w->width();
                const QLabel *panel = w->findChild<QLabel *>();
                shown = panel->height();
                needed = panel->heightForWidth(panel->width());
                w->close();
            });
            r.open(text);
            EXPECT_TRUE(area.contains(frame)) << r.name << " " << frame.x() << "," << frame.y() << " " << frame.width();
            // On a 1920-pixel-wide area the bound for the two first rows is 1280; for the
            // stored-too-wide row it is three screen widths, so there only the containment check
            // holds it.
            EXPECT_LE(width, std::max(area.width() * 2 / 3, r.storedWidth)) << r.name;
            // The label must be at least as tall as the wrapped text needs at its actual width.
            EXPECT_GE(shown, needed) << r.name << ": the wrapped text is shown whole";
        }
    }
}

TEST(AskYesNo, YesKeepsHalfTheWidthWhenResized)
{
    TempDataFolder data;
    TFOkDialog dlg(nullptr);
    dlg.show();
    // Odd and even widths: at 301 the Yes button is 150 wide and No ends at pixel 300, the
    // geometry's right edge being one less than the width.
    for (int w : {301, 640, 999}) {
        dlg.resize(w, 200);
        QApplication::processEvents();
        EXPECT_EQ(dlg.sBitBtnOk->width(), w / 2) << w;
        EXPECT_EQ(dlg.sBitBtnCancel->geometry().right(), w - 1) << w;
    }
}

TEST(InputText, ConfirmReplacesCancelKeeps)
{
    TempDataFolder data;
    QString text = QStringLiteral("исходный");
    OnNextModal([](QWidget *) {
        FormInpText->Edit1->setText(QStringLiteral("changed"));
        QTest::keyClick(FormInpText, Qt::Key_Escape);
    });
    // Esc answers false and leaves the caller's text as it was, though the field was edited.
    EXPECT_FALSE(InputText(nullptr, QStringLiteral("Тип"), QStringLiteral("Введите"), text));
    EXPECT_EQ(text, QStringLiteral("исходный"));

    OnNextModal([](QWidget *) {
        FormInpText->Edit1->clear();
        QTest::keyClick(FormInpText->Edit1, Qt::Key_Return);
    });
    // An emptied field confirmed with Return still answers true and empties the text.
    EXPECT_TRUE(InputText(nullptr, QStringLiteral("Тип"), QStringLiteral("Введите"), text));
    EXPECT_EQ(text, QString());

    OnNextModal([](QWidget *) {
        FormInpText->Edit1->setText(QStringLiteral("  as typed "));
        FormInpText->sBitBtn->click();
    });
    EXPECT_TRUE(InputText(nullptr, QStringLiteral("Тип"), QStringLiteral("Введите"), text));
    // The text comes back as typed, leading and trailing spaces kept.
    EXPECT_EQ(text, QStringLiteral("  as typed "));
    EXPECT_EQ(FormInpText, nullptr);
}

TEST(InputText, PasswordCharacterMasks)
{
    TempDataFolder data;
    QString text;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    OnNextModal([&](QWidget *w) {
        mode = FormInpText->Edit1->echoMode();
        w->close();
    });
    // Any password character passed in switches the field to masked echo.
    InputText(nullptr, QStringLiteral("c"), QStringLiteral("p"), text, QLatin1Char('*'));
    EXPECT_EQ(mode, QLineEdit::Password);
}

TEST(DialogPlacement, StoredOnCloseAndRestoredWhenShown)
{
    TempDataFolder data;
    OnNextModal([](QWidget *w) {
        // Geometry set while open is written to the ini file on close and used as the size the
        // next time the dialog is shown.
        w->setGeometry(120, 130, 333, 222);
        FormInpText->sBitBtn->click();
    });
    QString text;
    InputText(nullptr, QStringLiteral("c"), QStringLiteral("p"), text);
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormInpText"), QStringLiteral("Width"), 0), 333);
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormInpText"), QStringLiteral("Height"), 0), 222);

    QSize shown;
    OnNextModal([&](QWidget *w) {
        shown = w->size();
        w->close();
    });
    InputText(nullptr, QStringLiteral("c"), QStringLiteral("p"), text);
    EXPECT_EQ(shown, QSize(333, 222));
}

TEST(FormPrint, ButtonsAndModalResults)
{
    // Constructing the form sets the global FormPrint to it; each button ends exec with its own
    // result, 1 for Print and 2 for BitBtn1.
    TFormPrint form(nullptr);
    EXPECT_EQ(FormPrint, &form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Печать"));
    form.Edit1->setText(QStringLiteral("Заголовок"));
    OnNextModal([](QWidget *) { FormPrint->BitBtnPrint->click(); });
    EXPECT_EQ(form.exec(), 1);
    OnNextModal([](QWidget *) { FormPrint->BitBtn1->click(); });
    EXPECT_EQ(form.exec(), 2);
}
