#include "Clock.h"
#include "Codepage.h"
#include "Fastini.h"
#include "Func.h"
#include "ProgramState.h"
#include "SettingsBackup.h"
#include "Tcp.h"
#include "Testprofile.h"
#include "UFMain.h"
#include "UFMessage.h"
#include "UFOkDialog.h"
#include "Users.h"
#include "Zip.h"

#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

const QString SetupSection = QStringLiteral("SETUP");

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QList<QByteArray> EntryNames(const QString &zipFile)
{
    QList<QByteArray> names;
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code);
    if (!z)
        return {"<not a zip>"};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    zip_discard(z);
    return names;
}

// Runs action once on the first visible top-level window of type T that is not the skipped one.
template <class T>
void OnWindow(std::function<void(T *)> action, QWidget *skipped = nullptr)
{
    const QPointer<QWidget> skip(skipped);   // a later dialog may take the address of a gone one
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<T *>(top); w && w != skip && w->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(w);
                return;
            }
    });
    timer->start(10);
}

// Picks file in the next file dialog, then runs then on the dialog that follows it.
template <class Next = QDialog>
void ChooseFile(const QString &file, QString *proposed = nullptr, std::function<void(Next *)> then = {})
{
    OnWindow<QFileDialog>([=](QFileDialog *dialog) {
        if (proposed)
            *proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        dialog->setDirectory(QFileInfo(file).path());
        // Typed as the operator would: selectFile may leave the selection empty while the folder loads.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
        if (then)
            OnWindow<Next>(then, dialog);
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);   // no own checks or questions
    });
}

class SettingsBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
        ResetProgramState();
    }
    void TearDown() override { Clock::Reset(); }
    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
};

TEST_F(SettingsBackup, BackupHoldsTheExistingConfigurationFilesInTheirOrder)
{
    TFormTamberolin w;
    WriteAll(Path(QStringLiteral("Barcode.fr3")), "label");
    WriteAll(Path(QStringLiteral("Stends.ini")), "[STEND1]\r\n");
    WriteAll(Path(QStringLiteral("Archive/2024/05/31/1 10-15.ini")), "[TEST]\r\n");
    ASSERT_TRUE(TestProfiles.Save(Path(QStringLiteral("Profiles.ini"))));
    IniFile->UpdateFile();
    Clock::SetFixed(QDateTime(QDate(2026, 5, 3), QTime(12, 0)));
    const QString zipFile = Path(QStringLiteral("backup.zip"));
    WriteAll(zipFile, QByteArray(2048, 'x'));   // replaced, not appended to
    QString proposed;
    ChooseFile(zipFile, &proposed);
    BackupSettings(&w);
    EXPECT_EQ(proposed, QStringLiteral("Tamberolin_backup 03_05_2026.zip"));
    EXPECT_EQ(EntryNames(zipFile),
              (QList<QByteArray>{"Tamberolin.ini", "Profiles.ini", "Stends.ini", "Barcode.fr3"}));
    UpdateStarted = true;
    w.close();
}

TEST_F(SettingsBackup, RestorePutsTheFilesBackAndReloadsAtOnce)
{
    TFormTamberolin w;
    WriteAll(Path(QStringLiteral("Report.fr3")), "own report");
    const QString zipFile = Path(QStringLiteral("backup.zip"));
    {
        QTemporaryDir source;
        TFastIniFile ini(source.path() + QStringLiteral("/Tamberolin.ini"), true);
        ini.WriteString(SetupSection, QStringLiteral("LocalNetInterface"), QStringLiteral("127.0.3.10"));
        USER_LIST operators;
        operators.Add()->Name = QStringLiteral("Петров");
        operators.Save(ini);
        ASSERT_TRUE(ini.UpdateFile());
        TTestProfile_LIST types;
        types.Add()->SetName(QStringLiteral("Быстрый"));
        ASSERT_TRUE(types.Save(source.path() + QStringLiteral("/Profiles.ini")));
        WriteAll(source.path() + QStringLiteral("/Barcode.fr3"), "restored label");
        WriteAll(source.path() + QStringLiteral("/notes.txt"), "not restored");
        QString error;
        ASSERT_TRUE(ZipCreateFiles(zipFile, source.path(),
                                   {QStringLiteral("Tamberolin.ini"), QStringLiteral("Profiles.ini"),
                                    QStringLiteral("Barcode.fr3"), QStringLiteral("notes.txt")},
                                   &error))
            << error.toStdString();
    }
    const QByteArray before = ReadAll(Path(QStringLiteral("Tamberolin.ini")));

    ChooseFile<TFOkDialog>(zipFile, nullptr, [](TFOkDialog *box) { box->sBitBtnCancel->click(); });
    EXPECT_FALSE(RestoreSettings(&w));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Tamberolin.ini"))), before);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Barcode.fr3"))));

    QString question;
    ChooseFile<TFOkDialog>(zipFile, nullptr, [&](TFOkDialog *box) {
        question = box->sPanel1->text();
        box->sBitBtnOk->click();
    });
    EXPECT_TRUE(RestoreSettings(&w));
    EXPECT_EQ(question, QStringLiteral("Действительно импортировать\nрезервную копию ?..."));
    EXPECT_EQ(LocalNetInterface(), QStringLiteral("127.0.3.10"));
    EXPECT_EQ(TestProfiles.GetFirstName(), QStringLiteral("Быстрый"));
    ASSERT_EQ(Users.Count(), 1);
    EXPECT_EQ(Users.Get(0)->Name, QStringLiteral("Петров"));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Barcode.fr3"))), "restored label");
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Report.fr3"))), "own report");
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("notes.txt"))));
    SetLocalNetInterface(QStringLiteral("0.0.0.0"));
    UpdateStarted = true;
    w.close();
}

TEST_F(SettingsBackup, RestoreRefusesAnArchiveWithoutFiles)
{
    TFormTamberolin w;
    const QString zipFile = Path(QStringLiteral("empty.zip"));
    WriteAll(zipFile, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    QString text;
    ChooseFile<TMessageForm>(zipFile, nullptr, [&](TMessageForm *box) {
        text = box->Panel1->text();
        box->close();
    });
    EXPECT_FALSE(RestoreSettings(&w));
    EXPECT_EQ(text, QStringLiteral("Zip архив \"") + zipFile + QStringLiteral("\" не содержит файлы..."));
    UpdateStarted = true;
    w.close();
}

} // namespace
