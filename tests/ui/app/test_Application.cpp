#include "ui/app/Application.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

// Qt's own dialogs and calendars speak Russian once the program has set itself up, whatever the session's
// language is.
TEST(Application, QtsOwnDialogsAndCalendarsInRussian)
{
    ASSERT_TRUE(UseRussianForQt(QCoreApplication::instance())) << "Qt's translations (qt6-translations-l10n) missing";
    EXPECT_EQ(QLocale().standaloneMonthName(1), QStringLiteral("январь"));
    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().language(), QLocale::Russian);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto *box = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
}
