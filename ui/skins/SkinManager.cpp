/*
 * Keeps a registry of live skin managers, newest last, and lets only the newest one change the
 * application's palette and style sheet. Setting a skin name or the active switch reloads the
 * palette from the skin file, or takes the built-in colours, and applies it again. A name change
 * is wrapped in BeforeChange and AfterChange. Instance serves the program's colour getters from
 * the newest manager and creates a lasting fallback when none exists.
 */
#include "ui/skins/SkinManager.h"

#include "data/Fastini.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <vector>

const QString TsSkinManager::BuiltInSkin = QStringLiteral("Fluent White (внутренний)");

namespace {

// A function-local static, so the registry exists before any manager registers, whatever the order
// of static construction.
std::vector<TsSkinManager *> &Managers()
{
    static std::vector<TsSkinManager *> list;
    return list;
}

const TsSkinManager::TSkinPalette BuiltInPalette = {
    QColor(243, 243, 243), QColor(27, 27, 27), QColor(27, 27, 27),
    QColor(27, 27, 27),    QColor(0, 0, 0),    QColor(255, 255, 255),
};

// Keys of the [Palette] section of a skin file, in palette order.
const char *const PaletteKeys[TsSkinManager::PaletteSize] = {"MainColor", "LabelText", "Text2",
                                                             "Text3",     "EditText",  "EditBG"};

}   // namespace

TsSkinManager::TsSkinManager(QObject *parent) : QObject(parent), FSkinName(BuiltInSkin), FPalette(BuiltInPalette)
{
    setObjectName(QStringLiteral("sSkinManager1"));
    Managers().push_back(this);
}

TsSkinManager::~TsSkinManager() { std::erase(Managers(), this); }

TsSkinManager *TsSkinManager::Instance()
{
    if (!Managers().empty())
        return Managers().back();
    // Created once; its constructor pushes it into the registry, so later calls reach it through
    // the branch above unless a newer manager appears.
    static TsSkinManager *fallback = new TsSkinManager;   // registers itself; lives to the end
    return fallback;
}

QString TsSkinManager::SkinListName(const QString &fileName)
{
    // Example: "Fluent Dark.v2.asz" gives "Fluent Dark", and a dotless name of 40 characters gives
    // its first 31.
    const QString cut = fileName.left(31);
    const int dot = cut.indexOf(QLatin1Char('.'));
    return dot < 0 ? cut : cut.left(dot);
}

QString TsSkinManager::SkinFile(const QString &dir, const QString &name)
{
    // An empty folder or name finds nothing.
    if (dir.isEmpty() || name.isEmpty())
        return {};
    const QDir folder(dir);
    const QString direct = folder.filePath(name + QStringLiteral(".asz"));
    if (QFileInfo(direct).isFile())
        return direct;
    // The exact "name.asz" wins. Otherwise the files are scanned in name order and the first whose
    // list name matches is taken, so of two files that cut to the same list name the
    // alphabetically first is used.
    const QStringList files = folder.entryList({QStringLiteral("*.asz")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        if (SkinListName(f) == name)
            return folder.filePath(f);
    return {};
}

void TsSkinManager::SetSkinName(const QString &name)
{
    // An unchanged name emits nothing and reloads nothing.
    if (name == FSkinName)
        return;
    // Emitted before the name changes, so listeners still see the old skin and can react before
    // the reload.
    emit BeforeChange();
    FSkinName = name;
    Apply();
    emit AfterChange();
}

void TsSkinManager::SetActive(bool on)
{
    if (on == FActive)
        return;
    // Unlike a name change, switching on or off emits no signals.
    FActive = on;
    Apply();
}

QColor TsSkinManager::Palette(int index) const
{
    // An out-of-range index falls back to the main colour: Palette(7) returns the same as
    // Palette(pcMainColor).
    return index >= 0 && index < PaletteSize ? FPalette[index] : FPalette[pcMainColor];
}

// A skin file is an ini file: [Palette] with "#rrggbb" colours, and [Style] "StyleSheet" naming a
// style sheet file beside it. Entries that are missing or do not parse keep the built-in colours.
bool TsSkinManager::LoadPalette(TSkinPalette &palette, QString &styleSheet) const
{
    // Filled before any return, so a missing skin file still leaves the built-in colours, and
    // false only tells that no file was found.
    palette = BuiltInPalette;
    styleSheet.clear();
    if (FSkinName == BuiltInSkin)
        return true;
    const QString file = SkinFile(FSkinDirectory, FSkinName);
    if (file.isEmpty())
        return false;
    const TFastIniFile ini(file, false);
    for (int i = 0; i < PaletteSize; ++i) {
        const QColor c =
            QColor::fromString(ini.ReadString(QStringLiteral("Palette"), QLatin1String(PaletteKeys[i]), {}));
        if (c.isValid())
            palette[i] = c;
    }
    const QString sheet = ini.ReadString(QStringLiteral("Style"), QStringLiteral("StyleSheet"), {});
    // Only a bare file name is followed, read from the skin file's own folder. A name with '/' or
    // a file that cannot be opened leaves no style sheet.
    if (!sheet.isEmpty() && !sheet.contains(QLatin1Char('/'))) {
        QFile f(QFileInfo(file).dir().filePath(sheet));
        if (f.open(QIODevice::ReadOnly))
            styleSheet = QString::fromUtf8(f.readAll());
    }
    return true;
}

void TsSkinManager::Apply()
{
    QString styleSheet;
    // Reloaded even by a manager that will not apply it, so its Palette() always matches its skin.
    // The result is not needed, since a failed load already left the built-in colours.
    LoadPalette(FPalette, styleSheet);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Only the newest registered manager touches the application, and only in a widget
    // application.
    if (!app || Managers().empty() || Managers().back() != this)
        return;
    if (!FActive) {
        // Switched off: the style's own palette and no style sheet, whatever skin was loaded.
        QApplication::setPalette(QApplication::style()->standardPalette());
        app->setStyleSheet({});
        return;
    }
    QPalette pal = QApplication::style()->standardPalette();
    const auto set = [&pal](QPalette::ColorRole role, const QColor &c, const QColor &greyed) {
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
        pal.setColor(QPalette::Disabled, role, greyed);
    };
    // Greyed texts sit halfway to their background, so that disabled controls read as such on light and
    // dark skins alike.
    const auto greyed = [](const QColor &text, const QColor &back) {
        // Example: the built-in label colour 27,27,27 on main 243,243,243 gives 135,135,135, and
        // integer division drops any half.
        return QColor((text.red() + back.red()) / 2, (text.green() + back.green()) / 2,
                      (text.blue() + back.blue()) / 2);
    };
    const QColor main = FPalette[pcMainColor], label = FPalette[pcLabelText];
    // Disabled edit fields take the window colour instead of their own background, so they blend
    // into the window.
    const QColor editBG = FPalette[pcEditBG], editText = FPalette[pcEditText];
    set(QPalette::Window, main, main);
    set(QPalette::Button, main, main);
    set(QPalette::WindowText, label, greyed(label, main));
    set(QPalette::ButtonText, label, greyed(label, main));
    set(QPalette::Base, editBG, main);
    set(QPalette::Text, editText, greyed(editText, editBG));
    QApplication::setPalette(pal);
    app->setStyleSheet(styleSheet);
}
