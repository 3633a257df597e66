/*
 * Drives the archive window's record editing commands (serial number change, deletion, copying,
 * ZIP export and ZIP import) through their dialogs, then checks the files on disk, the tree and
 * the record view. Before each command, OnBoxes is given one Step per box, in the order the
 * command opens them; each Step finds the box's widgets by object name and answers it. The fixture
 * files two records on one day, opens the window and waits for its tree loader before any test
 * selects a node. TearDown closes the window and checks that no loader outlives it. WithSerNum is
 * tested alone on raw record bytes, and the rights test builds its own main window and user.
 */
#include "archive/RecordRename.h"
#include "archive/UExpDirThread.h"
#include "archive/UFArchive.h"
#include "data/Codepage.h"
#include "data/Reftest.h"
#include "data/Users.h"
#include "tests/archive/support/ArchiveFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/app/UFMain.h"
#include "ui/dialogs/UFMessage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

using Step = std::function<void(QWidget *)>;

// Answers the boxes a command opens, one after the other; the ZIP progress window shows only when the work is long.
void OnBoxes(QList<Step> steps) { OnModals(std::move(steps), {QStringLiteral("ZipProgress")}); }

// Clicks the box's OK button for yes and its Cancel button otherwise; when text is given, the
// question in the sPanel1 label is copied out first, before the click ends the box.
Step Answer(bool yes, QString *text = nullptr)
{
    return [yes, text](QWidget *w) {
        if (text)
            *text = w->findChild<QLabel *>(QStringLiteral("sPanel1"))->text();
        w->findChild<QPushButton *>(yes ? QStringLiteral("sBitBtnOk") : QStringLiteral("sBitBtnCancel"))->click();
    };
}

// Fills the box's Edit1 line and presses its sBitBtn button, as the serial number prompt is
// answered; the text goes in unchanged, so blanks around it reach the command.
Step Type(const QString &text)
{
    return [text](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(text);
        w->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
    };
}

// Answers a QFileDialog with a full path; proposed receives the name the dialog suggested before
// anything was typed, so a test can check the default export name.
Step ChooseFile(const QString &file, QString *proposed = nullptr)
{
    return [file, proposed](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        // ASSERT_TRUE inside the lambda returns only from the lambda, so a box of another kind is
        // left unanswered while the failure is recorded.
        ASSERT_TRUE(dialog);
        if (proposed)
            *proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        // The folder is set first and only the bare file name is typed, so the dialog resolves the
        // name against that folder.
        dialog->setDirectory(QFileInfo(file).path());
        // Typed as the operator would: selectFile may leave the selection empty while the folder loads.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);   // no own checks or questions
    };
}

// Reads the text of a TMessageForm and closes it; used where a command reports an error or a
// notice rather than asking.
Step CloseMessage(QString *text)
{
    return [text](QWidget *w) {
        auto *box = qobject_cast<TMessageForm *>(w);
        ASSERT_TRUE(box);
        *text = box->Panel1->text();
        w->close();
    };
}

// Lists every file below folder, hidden and system ones included, as sorted relative paths, so a
// whole tree compares with one list; folders are not listed, so an empty day folder leaves no
// entry.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A ZIP file holding the entries as given (raw name bytes, no UTF-8 flag); a name ending in "@" is stored as
// a symbolic link to "/etc".
void WriteZip(const QString &file, const QList<QByteArray> &names)
{
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the file already exists.
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_TRUE(z);
    static const char body[] = "[TEST]\r\nSerNum=Z\r\n";
    // Each name is taken by value so the trailing "@" can be chopped from the copy without
    // touching the caller's list.
    for (QByteArray name : names) {
        const bool link = name.endsWith('@');
        if (link)
            name.chop(1);
        const char *data = link ? "/etc" : body;
        // With the last argument 0 libzip does not free the buffer; body is static and the link
        // target a literal, so both outlive zip_close, where the data is read.
        zip_source_t *src = zip_source_buffer(z, data, strlen(data), 0);
        // ZIP_FL_ENC_CP437 stores the name bytes as given with no UTF-8 flag, so the importer sees
        // raw code-page names such as the CP866 ones used below.
        const zip_int64_t i = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_CP437);
        ASSERT_GE(i, 0) << name.constData();
        if (link)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    // Nothing is on disk before zip_close; a non-zero result means the archive was not written.
    ASSERT_EQ(zip_close(z), 0);
}

struct SerNumCase {
    const char *name;
    QByteArray before;
    QByteArray after;   // empty: refused
};

// Each case passes record bytes and the serial "Щ-9" to WithSerNum and compares with the expected
// bytes, in which the serial is converted to CP1251 as records store it; a nullopt result compares
// as an empty array, which is how "refused" is written.
TEST(WithSerNum, ChangesOnlyTheValueOfTheTestSectionsKey)
{
    const QByteArray n = ToCp1251(u"Щ-9");
    // Line ends stay as found, CRLF or bare LF, and an open last line stays open. Header and key
    // match regardless of case and blanks; the indent before the key is kept and everything after
    // "=" is replaced. Only the key of [TEST] changes, never one in another section. A missing key
    // goes straight after the header, and a header without a line end gets CRLF. "[TES" with no
    // closing bracket is no section at all.
    const SerNumCase cases[] = {
        {"crlf_kept", "[TEST]\r\nSerNum=1\r\nAdr=3\r\n", "[TEST]\r\nSerNum=" + n + "\r\nAdr=3\r\n"},
        {"lf_only_last_line_open", "[TEST]\nAdr=3\nSerNum=1", "[TEST]\nAdr=3\nSerNum=" + n},
        {"key_case_and_blanks", "  [test]\r\n  sernum = 1 \r\n", "  [test]\r\n  sernum =" + n + "\r\n"},
        {"other_section_first", "[PROFILE]\r\nSerNum=1\r\n[TEST]\r\nSerNum=2\r\n",
         "[PROFILE]\r\nSerNum=1\r\n[TEST]\r\nSerNum=" + n + "\r\n"},
        {"key_missing", "[TEST]\r\nAdr=3\r\n[X]\r\nSerNum=1\r\n",
         "[TEST]\r\nSerNum=" + n + "\r\nAdr=3\r\n[X]\r\nSerNum=1\r\n"},
        {"header_without_line_end", "[TEST]", "[TEST]\r\nSerNum=" + n + "\r\n"},
        {"no_test_section", "[TES\r\nSerNum=1\r\n", ""},
    };
    for (const SerNumCase &c : cases) {
        const auto result = WithSerNum(c.before, QStringLiteral("Щ-9"));
        EXPECT_EQ(result.value_or(QByteArray()), c.after) << c.name;
    }
    // A serial with a line break is kept on one line: CR and LF each become a space, so "a\r\nb"
    // is stored as "a  b" with two blanks.
    EXPECT_EQ(WithSerNum("[TEST]\r\nSerNum=1\r\n", QStringLiteral("a\r\nb")).value(), "[TEST]\r\nSerNum=a  b\r\n");
}

class ArchiveEdit : public ::testing::Test {
protected:
    // Both records end at the same minute of the same day, so their file names differ only in the
    // serial; 456's file is the one a change to "456" collides with.
    void SetUp() override
    {
        TestRecord rec;   // ends 31 May 2024 10:15:05
        rec.SerNum = QStringLiteral("123");
        rec.Start = QDateTime(QDate(2024, 5, 31), QTime(9, 13));
        old = folder.Write(QStringLiteral("123 10-15.ini"), rec);
        rec.SerNum = QStringLiteral("456");
        taken = folder.Write(QStringLiteral("456 10-15.ini"), rec);
        OpenFormArchive(nullptr, false);
        w = FormArchive;
        // The tree is filled asynchronously; its nodes can be looked up only once TreeLoader() is
        // null again.
        ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    }
    void TearDown() override { EXPECT_TRUE(CloseArchiveWindow()); }
    // Returns the first node at any level whose text starts with text; prefix matching lets "123"
    // find the node of "123 10-15.ini".
    QTreeWidgetItem *Node(const QString &text)
    {
        const auto items = w->TreeView->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    void Select(const QString &text)
    {
        QTreeWidgetItem *node = Node(text);
        ASSERT_TRUE(node) << text.toStdString();
        w->TreeView->setCurrentItem(node);
        // TreeViewClick is called as a click would call it, which shows the record and sets
        // ShownPath.
        w->TreeViewClick();
    }
    // The fixture's day folder with a trailing slash, so a file name can be appended directly.
    QString Day() const { return folder.Root() + QStringLiteral("/2024/05/31/"); }

    ArchiveFolder folder;
    QString old;
    QString taken;
    TFormArchive *w = nullptr;
};

TEST_F(ArchiveEdit, NewSerialNumberTakesTheFirstFreeNameAndDropsTheOldFile)
{
    Select(QStringLiteral("123"));
    // The colliding file's bytes are saved first, to prove afterwards that the change left it
    // untouched.
    const QByteArray takenBytes = [&] {
        QFile f(taken);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The blanks around "456" are trimmed; "456 10-15.ini" is taken, so the record moves to the
    // first free name, with " (1)" before the extension.
    OnBoxes({Type(QStringLiteral("  456 "))});
    w->pmChangeSerNumClick();
    const QString moved = Day() + QStringLiteral("456 10-15 (1).ini");
    EXPECT_EQ(w->ShownPath, moved);
    EXPECT_FALSE(QFile::exists(old));
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), takenBytes);
    // The moved file reads back as a record with the new serial and the three curve points of the
    // TestRecord default.
    REF_TEST stored;
    ASSERT_TRUE(stored.LoadFromFile(moved));
    EXPECT_EQ(stored.SerNum, QStringLiteral("456"));
    EXPECT_EQ(stored.Curve.Count(), 3);
    EXPECT_EQ(w->LabelSerNum->text(), QStringLiteral("456"));
    // The rename rebuilds the tree, so the new node and the old one's absence are checked only
    // after the loader ends.
    ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    EXPECT_TRUE(Node(QStringLiteral("456 10-15 (1)")));
    EXPECT_FALSE(Node(QStringLiteral("123")));
}

TEST_F(ArchiveEdit, SameOrBlankSerialNumberChangesNothing)
{
    Select(QStringLiteral("123"));
    // Once with the serial the record already has and once with blanks only; neither may rename,
    // and the archive must still hold exactly the two fixture files.
    for (const QString &text : {QStringLiteral("123"), QStringLiteral(" \t ")}) {
        OnBoxes({Type(text)});
        w->pmChangeSerNumClick();
        EXPECT_EQ(w->ShownPath, old);
        EXPECT_EQ(FilesUnder(folder.Root()), (QStringList{QStringLiteral("2024/05/31/123 10-15.ini"),
                                                          QStringLiteral("2024/05/31/456 10-15.ini")}));
    }
}

// A name the file system refuses, and a serial the record's code page cannot hold (the record
// would read "?" where its file name keeps the real character).
TEST_F(ArchiveEdit, UnwritableNameKeepsTheOldFileAndSerial)
{
    const QString tooLong(300, QLatin1Char('9'));   // longer than a file name may be
    // Each pair is the serial typed and the text the error must contain; for "Ω12" the message
    // names the character in guillemets, since CP1251 has no Ω.
    for (const auto &[serNum, told] :
         {std::pair{tooLong, tooLong}, std::pair{QStringLiteral("Ω12"), QStringLiteral("«Ω»")}}) {
        // Selected again on each pass; a refused change must leave the view on the old file.
        Select(QStringLiteral("123"));
        QString error;
        // The second box is the error message, whose text is captured.
        OnBoxes({Type(serNum), CloseMessage(&error)});
        w->pmChangeSerNumClick();
        EXPECT_TRUE(error.contains(told)) << error.toStdString();
        EXPECT_TRUE(QFile::exists(old));
        EXPECT_EQ(w->ShownPath, old);
        // The shown record keeps the old serial as well as the old path.
        EXPECT_EQ(w->ShownRecord.SerNum, QStringLiteral("123"));
        EXPECT_EQ(FilesUnder(folder.Root()), (QStringList{QStringLiteral("2024/05/31/123 10-15.ini"),
                                                          QStringLiteral("2024/05/31/456 10-15.ini")}));
    }
}

TEST_F(ArchiveEdit, NewSerialNumberKeepsEveryOtherByteAndTheVerdict)
{
    // Keys and sections the record model does not hold, a verdict placed before "Adr=" and a gap in the curve.
    const QByteArray before = "[TEST]\r\nSerNum=ОТК/5\r\nComment=проверено\r\nOperator=Иванов\r\nStartTime=45443.4\r\n"
                              "EndTime=45443.4275\r\nTime=60\r\nState=5\r\nUserResult=0\r\nAdr=3\r\n"
                              "[PROFILE]\r\nName=Стандарт\r\n[CURDATA]\r\n0=M=0,P=22\r\n1=M=10,P=21.9\r\n"
                              "5=M=50,P=21.5\r\n[EXTRA]\r\nNote=x\r\n";
    const QString path = Day() + QStringLiteral("ОТК_5 10-15.ini");
    // The record is written in CP1251 from the UTF-8 literal, as records are stored; the file name
    // has "_" where the serial has "/".
    ArchiveFolder::WriteBytes(path, ToCp1251(QString::fromUtf8(before)));
    // A file written behind the window's back appears only after ReloadTree and the loader
    // finishing.
    w->ReloadTree();
    ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    // The node's image stands for the verdict; it is saved to check that the renamed node shows
    // the same one.
    const int verdict = TFormArchive::NodeImage(Node(QStringLiteral("ОТК_5")));
    Select(QStringLiteral("ОТК_5"));
    // ":" is not kept in the file name either: the new file is "ОТК_6 10-15.ini", while the record
    // holds "ОТК:6".
    OnBoxes({Type(QStringLiteral("ОТК:6"))});
    w->pmChangeSerNumClick();

    const QString moved = Day() + QStringLiteral("ОТК_6 10-15.ini");
    ASSERT_EQ(w->ShownPath, moved);
    EXPECT_FALSE(QFile::exists(path));
    QFile f(moved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file must equal the old one with only the serial replaced, so the unknown keys,
    // the verdict's place before "Adr=", the [EXTRA] section and the gap in the curve all survive
    // byte for byte.
    EXPECT_EQ(FromCp1251(f.readAll()),
              QString::fromUtf8(before).replace(QStringLiteral("ОТК/5"), QStringLiteral("ОТК:6")));
    EXPECT_EQ(w->LabelSerNum->text(), QStringLiteral("ОТК:6"));
    ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    EXPECT_EQ(TFormArchive::NodeImage(Node(QStringLiteral("ОТК_6"))), verdict);
}

TEST_F(ArchiveEdit, RecordWithoutItsTestSectionIsRefusedAndKept)
{
    // The header lacks its closing bracket, so no [TEST] section is found and the rename must be
    // refused.
    const QByteArray damaged = "[TES\r\nSerNum=D1\r\nEndTime=45443.427\r\n[CURDATA]\r\n0=M=0,P=22\r\n";
    const QString path = Day() + QStringLiteral("D1 10-15.ini");
    ArchiveFolder::WriteBytes(path, damaged);
    w->ReloadTree();
    ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    Select(QStringLiteral("D1"));
    ASSERT_EQ(w->ShownPath, path);
    QString error;
    OnBoxes({Type(QStringLiteral("D2")), CloseMessage(&error)});
    w->pmChangeSerNumClick();
    // The error names the missing section.
    EXPECT_TRUE(error.contains(QStringLiteral("[TEST]")));
    EXPECT_EQ(w->ShownPath, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
    // No folder for 1899 may appear; day zero of the end-time count lies in that year, so a record
    // read without its end time must not be filed there.
    EXPECT_FALSE(QDir(folder.Root() + QStringLiteral("/1899")).exists());
    // The day folder still holds exactly three files: the two fixture records and D1.
    EXPECT_EQ(FilesUnder(Day()).size(), 3);
}

TEST_F(ArchiveEdit, RecordOfAnExtraFolderMovesIntoTheMainArchive)
{
    const QString extra = folder.Path(QStringLiteral("extra"));
    TestRecord rec;
    rec.SerNum = QStringLiteral("77");
    rec.Start = QDateTime(QDate(2024, 5, 31), QTime(9, 13));
    // Written under a folder beside the main archive, where records of an extra folder lie.
    const QString path = folder.Write(QStringLiteral("77 10-15.ini"), rec, extra);
    QString error;
    // RenameRecord is called directly: it returns the new path inside the main archive's day
    // folder, reports no error and removes the old file.
    EXPECT_EQ(RenameRecord(path, QStringLiteral("78"), &error), Day() + QStringLiteral("78 10-15.ini"));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ArchiveEdit, DeletionKeepsTheFileUnlessBothQuestionsAreAnsweredYes)
{
    Select(QStringLiteral("123"));
    QString first;
    // Answering no to the first question ends the command; its text names the node as the tree
    // shows it.
    OnBoxes({Answer(false, &first)});
    w->pmDelClick();
    EXPECT_EQ(first,
              QStringLiteral("Удалить запись ") + Node(QStringLiteral("123"))->text(0) + QStringLiteral(" в архиве ?"));
    // Yes to the first question and no to the second still keeps both the file and its node.
    OnBoxes({Answer(true), Answer(false)});
    w->pmDelClick();
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_TRUE(Node(QStringLiteral("123")));
}

TEST_F(ArchiveEdit, DeletionRemovesFileNodeAndRecordView)
{
    Select(QStringLiteral("123"));
    QString second;
    OnBoxes({Answer(true), Answer(true, &second)});
    w->pmDelClick();
    // The second question gives the full path of the file that will go.
    EXPECT_EQ(second,
              QStringLiteral("Будет удален файл:\n") + old + QStringLiteral("\nВосстановление будет невозможно !"));
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_FALSE(Node(QStringLiteral("123")));
    EXPECT_TRUE(QDir(Day()).exists());   // the empty day folder stays
    EXPECT_TRUE(w->ShownPath.isEmpty());
    // The record view panel is hidden once nothing is shown.
    EXPECT_FALSE(w->PanelInfo->isVisibleTo(w));
}

TEST_F(ArchiveEdit, CopyCommandsPutTheLabelTexts)
{
    Select(QStringLiteral("123"));
    // pmCopy puts the serial label's text, here "123", and pmCopyRes the result label's text; that
    // label must not be empty, or the second check would prove nothing.
    w->pmCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("123"));
    w->pmCopyRes->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), w->LabelResult->text());
    EXPECT_FALSE(w->LabelResult->text().isEmpty());
}

TEST_F(ArchiveEdit, ExportWritesEveryRecordUnderItsPathWithCp866Names)
{
    TestRecord rec;
    rec.SerNum = QStringLiteral("Щит");
    // A second day and a Cyrillic name, whose entry must be stored in CP866.
    folder.Write(QStringLiteral("Щит 10-00.ini"), rec);
    // A non-record file in the archive root, which must not be exported.
    ArchiveFolder::WriteBytes(folder.Root() + QStringLiteral("/notes.txt"), "not a record");
    const QString zipFile = folder.Path(QStringLiteral("out.zip"));
    ArchiveFolder::WriteBytes(zipFile, QByteArray(4096, 'x'));   // replaced, not appended to
    QString proposed;
    OnBoxes({ChooseFile(zipFile, &proposed)});
    w->mExportZipClick();

    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code);
    ASSERT_TRUE(z) << code;
    QList<QByteArray> names;
    // Names are read raw, with no conversion, so the stored bytes themselves are compared.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const QByteArray raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        names << raw;
        // A name without the UTF-8 flag comes back converted under the strict reading.
        if (raw.startsWith("2024/03")) {
            EXPECT_NE(QByteArray(zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_STRICT)), raw);
        }
    }
    zip_discard(z);
    std::sort(names.begin(), names.end());
    // Only the three .ini records are exported, each under its yyyy/mm/dd path relative to the
    // archive root; notes.txt is left out.
    EXPECT_EQ(names, (QList<QByteArray>{ToCp866(u"2024/03/15/Щит 10-00.ini"), "2024/05/31/123 10-15.ini",
                                        "2024/05/31/456 10-15.ini"}));
    // The dialog proposes a name with the program's archive prefix and the .zip extension.
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Tamberolin_archive ")));
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".zip")));
}

TEST_F(ArchiveEdit, ImportTakesOnlyIniEntriesInsideTheArchive)
{
    const QString zipFile = folder.Path(QStringLiteral("in.zip"));
    const QByteArray outside = QFile::encodeName(folder.Path(QStringLiteral("abs.ini")));
    // The entries are one climbing out with "..", one climbing out after a folder, an absolute
    // path, a link, a name at the top, a non-.ini file and a CP866 name. Only top.ini and the Щит
    // record may land, the latter with its name decoded from CP866.
    WriteZip(zipFile, {"../evil.ini", "2024/../../evil2.ini", outside, "2024/06/01/link.ini@", "top.ini", "readme.txt",
                       ToCp866(u"2024/06/01/Щит 11-00.ini")});
    QString question;
    OnBoxes({ChooseFile(zipFile), Answer(true, &question)});
    w->mImportZipClick();
    // The question counts all seven entries, the skipped ones included.
    EXPECT_EQ(question, QStringLiteral("Действительно импортировать архив ?...\nКоличество файлов: 7 ..."));
    const QString link = folder.Root() + QStringLiteral("/2024/06/01/link.ini");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    QFile::remove(link);   // whether a link entry lands as a plain file is the ZIP layer's own choice
    // The whole data folder is listed, so nothing may be written outside Archive: no evil files
    // beside or above it, no abs.ini and no readme.txt. Tamberolin.ini is the settings file and
    // in.zip the input.
    EXPECT_EQ(FilesUnder(folder.Path(QString())),
              (QStringList{QStringLiteral("Archive/2024/05/31/123 10-15.ini"),
                           QStringLiteral("Archive/2024/05/31/456 10-15.ini"),
                           QStringLiteral("Archive/2024/06/01/Щит 11-00.ini"), QStringLiteral("Archive/top.ini"),
                           QStringLiteral("Tamberolin.ini"), QStringLiteral("in.zip")}));
    // The import rebuilds the tree; both new records show once the loader ends.
    ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    EXPECT_TRUE(Node(QStringLiteral("top")));
    EXPECT_TRUE(Node(QStringLiteral("Щит")));
}

TEST_F(ArchiveEdit, ExportOfAnEmptyArchiveSaysSoAndKeepsTheOldZip)
{
    // Both fixture records are removed, leaving the archive without files.
    QFile::remove(old);
    QFile::remove(taken);
    const QString zipFile = folder.Path(QStringLiteral("out.zip"));
    ArchiveFolder::WriteBytes(zipFile, "an older export");
    QString text;
    OnBoxes({ChooseFile(zipFile), CloseMessage(&text)});
    w->mExportZipClick();
    // The export reports that there are no files and leaves the earlier ZIP as it was.
    EXPECT_TRUE(text.contains(QStringLiteral("Нет файлов"))) << text.toStdString();
    QFile f(zipFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "an older export");
}

TEST_F(ArchiveEdit, ImportSkipsAnOversizedEntryAndNamesIt)
{
    const QString zipFile = folder.Path(QStringLiteral("big.zip"));
    // One byte more than 16 MiB.
    const QByteArray huge(16 * 1024 * 1024 + 1, ' ');
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_TRUE(z);
    ASSERT_GE(zip_file_add(z, "2024/06/01/huge 10-00.ini",
                           zip_source_buffer(z, huge.constData(), zip_uint64_t(huge.size()), 0), 0),
              0);
    ASSERT_GE(zip_file_add(z, "2024/06/01/ok 10-00.ini", zip_source_buffer(z, "[TEST]\r\n", 8, 0), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    QString text;
    // After the confirmation, a message names the skipped entry; the small entry beside it is
    // still imported.
    OnBoxes({ChooseFile(zipFile), Answer(true), CloseMessage(&text)});
    w->mImportZipClick();
    EXPECT_TRUE(text.contains(QStringLiteral("2024/06/01/huge 10-00.ini"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(folder.Root() + QStringLiteral("/2024/06/01/huge 10-00.ini")));
    EXPECT_TRUE(QFile::exists(folder.Root() + QStringLiteral("/2024/06/01/ok 10-00.ini")));
}

TEST_F(ArchiveEdit, ImportRefusesEmptyOrDamagedZipAndAnsweredNo)
{
    const QString empty = folder.Path(QStringLiteral("empty.zip"));
    // Written as empty.zip: bytes the import must report as holding no files.
    ArchiveFolder::WriteBytes(empty, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    const QString damaged = folder.Path(QStringLiteral("damaged.zip"));
    ArchiveFolder::WriteBytes(damaged, "no zip at all");
    const QString one = folder.Path(QStringLiteral("one.zip"));
    WriteZip(one, {"new.ini"});

    QString text;
    OnBoxes({ChooseFile(empty), CloseMessage(&text)});
    w->mImportZipClick();
    EXPECT_EQ(text, QStringLiteral("Zip архив \"") + empty + QStringLiteral("\" не содержит файлы..."));
    EXPECT_FALSE(w->TreeLoader());   // no rebuild

    text.clear();
    OnBoxes({ChooseFile(damaged), CloseMessage(&text)});
    w->mImportZipClick();
    // A file that is no ZIP at all gives an error message with some text.
    EXPECT_FALSE(text.isEmpty());

    // A valid one-entry ZIP answered no at the question writes nothing.
    OnBoxes({ChooseFile(one), Answer(false)});
    w->mImportZipClick();
    EXPECT_FALSE(QFile::exists(folder.Root() + QStringLiteral("/new.ini")));
}

}   // namespace

namespace {

// An operator without the administrator flag gets the archive-changing commands hidden or
// disabled, while copy and explore stay usable.
TEST(ArchiveEditRights, WithoutRightsChangingCommandsAreHiddenOrGreyed)
{
    ArchiveFolder folder;
    TFormTamberolin main;
    Users.Add()->Name = QStringLiteral("Сидоров");   // no administrator flag
    main.Session.Operator = QStringLiteral("Сидоров");
    OpenFormArchive(&main, false);
    TFormArchive *w = FormArchive;
    ASSERT_TRUE(WaitUntil([w] { return !w->TreeLoader(); }));
    // The popup handlers of both menus run before the checks, as they do when the menus open.
    w->PopupMenu1Popup();
    w->PopupMenuSerNumPopup();
    EXPECT_FALSE(w->mOpenDir->isVisible());
    EXPECT_FALSE(w->mExportZip->isVisible());
    EXPECT_FALSE(w->mImportZip->isVisible());
    EXPECT_FALSE(w->pmChangeSerNum->isVisible());
    EXPECT_FALSE(w->pmDelete->isEnabled());
    EXPECT_TRUE(w->pmCopy->isVisible());
    EXPECT_TRUE(w->pmExplore->isEnabled());

    // With no operator and no users, the changing commands come back.
    main.Session.Operator.clear();
    Users.Clear();
    w->PopupMenu1Popup();
    w->PopupMenuSerNumPopup();
    EXPECT_TRUE(w->pmChangeSerNum->isVisible());
    EXPECT_TRUE(w->pmDelete->isEnabled());
    w->close();
    // The window's directory loaders must end before the main window goes.
    EXPECT_TRUE(WaitUntil([] { return TExpDirThread::Alive() == 0; }));
    UpdateStarted = true;   // close without the exit question
    main.close();
    UpdateStarted = false;
}

}   // namespace
