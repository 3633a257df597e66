#pragma once
// The program's theme layer: a skin is a named palette, with an optional Qt style sheet, read from a
// "*.asz" file of the skin folder, or the built-in skin. The active skin colours every window and the
// program's own drawing (palette getters in Alphacolors.h).

#include <QColor>
#include <QObject>
#include <array>

// Palette entries the program's drawing reads.
enum TSkinPaletteIndex { pcMainColor = 0, pcLabelText = 1, pcEditText = 4, pcEditBG = 5 };

class TsSkinManager : public QObject {
    Q_OBJECT
public:
    static const QString BuiltInSkin;
    static constexpr int PaletteSize = 6;
    using TSkinPalette = std::array<QColor, PaletteSize>;

    explicit TsSkinManager(QObject *parent = nullptr);
    ~TsSkinManager() override;

    // The manager the program's drawing takes its colours from: the newest one alive, else a built-in one.
    static TsSkinManager *Instance();

    QString SkinName() const { return FSkinName; }
    // Switches the skin; BeforeChange and AfterChange surround a real change only.
    void SetSkinName(const QString &name);
    QString SkinDirectory() const { return FSkinDirectory; }
    void SetSkinDirectory(const QString &dir) { FSkinDirectory = dir; }

    bool Active() const { return FActive; }
    void SetActive(bool on);
    // Effect and scaling switches: kept and stored, without visual effect of their own here.
    bool AeroBluring = true, AllowAnimation = true, AllowGlowing = true, AllowOuterEffects = true;
    bool AutoScale = true;

    QColor Palette(int index) const;

    // The list name of a skin file: the file name cut to 31 characters, then at its first ".".
    static QString SkinListName(const QString &fileName);
    // The file that holds the named skin in the folder, or "" when there is none.
    static QString SkinFile(const QString &dir, const QString &name);

signals:
    void BeforeChange();
    void AfterChange();

private:
    void Apply();
    bool LoadPalette(TSkinPalette &palette, QString &styleSheet) const;

    QString FSkinName;
    QString FSkinDirectory;
    bool FActive = true;
    TSkinPalette FPalette;
};
