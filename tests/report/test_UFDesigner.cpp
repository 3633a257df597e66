// The template designer as its user drives it: a memo added, moved by the keyboard, given a variable,
// undone and redone, saved; the file read back and a report prepared from it; the question on closing.
#include "BuiltinReport.h"
#include "ModalAnswers.h"
#include "ReportRender.h"
#include "ReportXml.h"
#include "UFDesigner.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(FormDesigner, MemoMovedByKeysWithAVariableIsSavedAndFilledByTheReport)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Report.fr3"));
    TReportTemplate report = BuiltinReportTemplate();
    TFormDesigner designer(nullptr, report, file);
    designer.show();
    designer.AddObject(TReportKind::Memo);
    const QString name = designer.SelectedObject()->Name;
    const QRectF added = designer.SelectedObject()->Rect;
    designer.PageView->setFocus();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(designer.PageView, key);
    QTest::keyClick(designer.PageView, Qt::Key_Right, Qt::ShiftModifier);   // one millimetre wider
    designer.SetMemoText(QStringLiteral("[Оператор]"));
    auto memo = [&] { return static_cast<TReportMemo*>(designer.Report.Find(name, TReportKind::Memo)); };
    designer.Undo();
    EXPECT_EQ(memo()->Text, QString());
    designer.Undo();
    EXPECT_DOUBLE_EQ(memo()->Rect.width(), added.width());
    designer.Redo();
    designer.Redo();
    EXPECT_FALSE(designer.ActionRedo->isEnabled());
    EXPECT_EQ(memo()->Text, QStringLiteral("[Оператор]"));
    ASSERT_TRUE(designer.Save());
    designer.close();   // saved: no question
    EXPECT_FALSE(designer.isVisible());

    TReportTemplate loaded;
    ASSERT_TRUE(LoadReportTemplate(file, loaded));
    const auto* saved = loaded.Find<TReportMemo>(name);
    ASSERT_TRUE(saved);
    EXPECT_NEAR(saved->Rect.left() - added.left(), 3 * UnitsPerMm, 1e-6);
    EXPECT_NEAR(saved->Rect.top() - added.top(), 2 * UnitsPerMm, 1e-6);
    EXPECT_NEAR(saved->Rect.width() - added.width(), UnitsPerMm, 1e-6);
    const TPreparedReport prepared = PrepareReport(loaded, {[](const QString& v) {
        return v == u"Оператор" ? QStringLiteral("Иванов") : QString();
    }, {}});
    const auto* filled = static_cast<const TReportMemo*>(prepared.Pages[0].Objects.back().get());
    EXPECT_EQ(filled->Name, name);
    EXPECT_EQ(filled->Text, QStringLiteral("Иванов"));
}

TEST(FormDesigner, ClosingWithChangesAsksAndKeepsWhatWasLastSaved)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Barcode.fr3"));
    TReportTemplate label = BuiltinLabelTemplate();
    const size_t objects = label.Pages[0].Objects.size();
    {
        TFormDesigner designer(nullptr, label, file);
        designer.show();
        designer.AddObject(TReportKind::Line);
        ModalAnswers cancel({ModalAnswers::Button(QMessageBox::Cancel)});
        designer.reject();
        EXPECT_TRUE(designer.isVisible()) << "cancelled: the designer stays";
        ModalAnswers no({ModalAnswers::Button(QMessageBox::No)});
        designer.reject();
        EXPECT_FALSE(designer.isVisible());
        EXPECT_EQ(designer.Saved.Pages[0].Objects.size(), objects) << "not saved: the caller keeps its template";
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    TFormDesigner designer(nullptr, label, file);
    designer.show();
    designer.Select(0);
    designer.DeleteSelected();
    ModalAnswers yes({ModalAnswers::Button(QMessageBox::Yes)});
    designer.reject();
    EXPECT_FALSE(designer.isVisible());
    TReportTemplate loaded;
    ASSERT_TRUE(LoadReportTemplate(file, loaded));
    EXPECT_EQ(loaded.Pages[0].Objects.size(), objects - 1);
}

TEST(FormDesigner, LookPaperAndPicturesAreSavedAndABadPictureIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Report.fr3"));
    const QString logo = dir.filePath(QStringLiteral("logo.png")), notPicture = dir.filePath(QStringLiteral("logo.jpg"));
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(logo));
    QFile bad(notPicture);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly) && bad.write("not a picture") > 0);
    bad.close();

    TFormDesigner designer(nullptr, BuiltinLabelTemplate(), file);
    designer.SetPaper(QSizeF(50, 100), true, QMarginsF(2, 3, 4, 5));
    designer.AddObject(TReportKind::Memo);
    const QString memo = designer.SelectedObject()->Name;
    designer.SetMemoLook({QStringLiteral("Tahoma"), 20, true, true, Qt::red}, Qt::AlignRight | Qt::AlignVCenter, true);
    ASSERT_TRUE(designer.AddPicture(logo));
    const QString picture = designer.SelectedObject()->Name;
    {
        ModalAnswers answers({ModalAnswers::Done(QDialog::Accepted)});
        EXPECT_FALSE(designer.AddPicture(notPicture));
        EXPECT_EQ(answers.Titles.size(), 1);
    }
    ASSERT_TRUE(designer.Save());

    TReportTemplate loaded;
    ASSERT_TRUE(LoadReportTemplate(file, loaded));
    const TReportPage& page = loaded.Pages[0];
    EXPECT_EQ(page.SizeMm(), QSizeF(100, 50));
    EXPECT_EQ(page.PrintableUnits(), QRectF(QPointF(2, 3) * UnitsPerMm, QSizeF(94, 42) * UnitsPerMm));
    const auto* m = loaded.Find<TReportMemo>(memo);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Font.Family, QStringLiteral("Tahoma"));
    EXPECT_EQ(m->Font.Size, 20);
    EXPECT_TRUE(m->Font.Bold && m->Font.Italic && m->Frame);
    EXPECT_EQ(m->Font.Color, QColor(Qt::red));
    EXPECT_EQ(m->Align, Qt::AlignRight | Qt::AlignVCenter);
    const auto* p = loaded.Find<TReportPicture>(picture);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Picture.size(), QSize(200, 100));
    EXPECT_EQ(p->Picture.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(page.Objects.size(), 4u) << "the refused picture added nothing";
}
