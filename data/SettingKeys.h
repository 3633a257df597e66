#pragma once
// The keys of the settings file ("Tamberolin.ini") with their sections and defaults, in one table, so
// that every reader and writer of a key agrees on its name, its type and its default.

#include <QString>

#include <type_traits>

class TFastIniFile;

template <typename T>
struct TSetting {
    // Texts are read and written as QString; their defaults are literals.
    using Value = std::conditional_t<std::is_same_v<T, const char*>, QString, T>;

    const char* Section;
    const char* Key;   // in a numbered list ("Path%1") "%1" stands for the number
    T Default;

    // The default when the key is missing or, for a null file, when no settings file is open.
    Value Read(const TFastIniFile& ini) const;
    Value Read(const TFastIniFile* ini) const { return ini ? Read(*ini) : DefaultValue(); }
    // For a key whose default is what is shown now (a panel's width, the skin in use).
    Value ReadOr(const TFastIniFile& ini, const Value& def) const;
    void Write(TFastIniFile& ini, const Value& value) const;

    // Entry n of a numbered list.
    bool ExistsAt(const TFastIniFile& ini, int n) const;
    Value ReadAt(const TFastIniFile& ini, int n) const;
    void WriteAt(TFastIniFile& ini, int n, const Value& value) const;

    Value DefaultValue() const;
};

using TBoolSetting = TSetting<bool>;
using TIntSetting = TSetting<int>;
using TFloatSetting = TSetting<double>;
using TTextSetting = TSetting<const char*>;

// A font and the colour of its text, five keys of one section.
struct TFontSetting {
    TTextSetting Name;
    TIntSetting Size;
    TBoolSetting Bold;
    TBoolSetting Italic;
    TIntSetting Color;   // read with the colour in use
};

namespace Settings {

// "SETUP": the program.
inline constexpr TIntSetting ShowProcent{"SETUP", "ShowProcent", 1};
inline constexpr TTextSetting LocalNetInterface{"SETUP", "LocalNetInterface", "0.0.0.0"};
inline constexpr TTextSetting Operator{"SETUP", "Operator", ""};
inline constexpr TBoolSetting AuthOnStart{"SETUP", "AuthOnStart", false};
inline constexpr TBoolSetting ShowArchiveOnStart{"SETUP", "ShowArchiveOnStart", false};
inline constexpr TTextSetting LessonsUrl{"SETUP", "LessonsUrl", ""};
inline constexpr TTextSetting UpdateNotesUrl{"SETUP", "UpdateNotesUrl", ""};   // the release notes
inline constexpr TTextSetting UpdateFileUrl{"SETUP", "UpdateFileUrl", ""};     // the installer
inline constexpr TTextSetting SupervisorWord{"SETUP", "SupervisorWord", ""};   // hashed; empty: the built-in word
// The maker's contacts in the about box; each line is left out while its key is empty.
inline constexpr TTextSetting MakerPhone{"SETUP", "MakerPhone", ""};
inline constexpr TTextSetting MakerMail{"SETUP", "MakerMail", ""};
inline constexpr TTextSetting MakerPage{"SETUP", "MakerPage", ""};   // opened by a click on the logo

// "SETUP": the ambient sensor and its normal ranges.
inline constexpr TIntSetting ComPort{"SETUP", "ComPort", 1};
inline constexpr TTextSetting ComDevice{"SETUP", "ComDevice", ""};
inline constexpr TBoolSetting UseTcp{"SETUP", "UseTcp", false};
inline constexpr TTextSetting TcpAdr{"SETUP", "TcpAdr", "192.168.1.200"};
inline constexpr TIntSetting TcpPort{"SETUP", "TcpPort", 4001};
inline constexpr TIntSetting DorvanAdr{"SETUP", "DorvanAdr", 1};
inline constexpr TBoolSetting DorvanDebug{"SETUP", "DorvanDebug", false};
inline constexpr TFloatSetting TenvMin{"SETUP", "TenvMin", 15};
inline constexpr TFloatSetting TenvMax{"SETUP", "TenvMax", 25};
inline constexpr TFloatSetting HMin{"SETUP", "HMin", 0};
inline constexpr TFloatSetting HMax{"SETUP", "HMax", 60};
inline constexpr TFloatSetting PMin{"SETUP", "PMin", 630};
inline constexpr TFloatSetting PMax{"SETUP", "PMax", 800};

// "SETUP": the stand frames and their tests.
inline constexpr TBoolSetting UseTH{"SETUP", "UseTH", false};
inline constexpr TIntSetting PanelSN{"SETUP", "PanelSN", 0};             // read with the frame's width
inline constexpr TIntSetting PanelProcent{"SETUP", "PanelProcent", 0};   // read with the frame's width
inline constexpr TIntSetting NoErrorInArchive{"SETUP", "NoErrorInArchive", 0};
inline constexpr TIntSetting MinTestLen{"SETUP", "MinTestLen", 30};

// "SETUP": reports and labels.
inline constexpr TIntSetting ChartQ{"SETUP", "ChartQ", 0};   // chart pictures: 0 for viewing, 1 for print
inline constexpr TTextSetting CustomOk{"SETUP", "CustomOk", "OK"};
inline constexpr TTextSetting CustomError{"SETUP", "CustomError", "ERROR"};
inline constexpr TBoolSetting SelReport{"SETUP", "SelReport", false};
inline constexpr TTextSetting BarType{"SETUP", "BarType", ""};   // empty: the first test type
inline constexpr TTextSetting BarSerNum{"SETUP", "BarSerNum", "123456789"};

// "FormReport": the report window.
inline constexpr TBoolSetting ReportUseTenv{"FormReport", "UseTenv", false};

// "SETUP": the skin engine.
inline constexpr TBoolSetting SkinsActive{"SETUP", "SkinsActive", true};
inline constexpr TBoolSetting AeroBluring{"SETUP", "AeroBluring", true};
inline constexpr TBoolSetting AllowAnimation{"SETUP", "AllowAnimation", true};
inline constexpr TBoolSetting AllowGlowing{"SETUP", "AllowGlowing", true};
inline constexpr TBoolSetting AllowOuterEffects{"SETUP", "AllowOuterEffects", true};
inline constexpr TBoolSetting AutoScale{"SETUP", "AutoScale", true};

// "COLOR": the chart series, as Windows colour numbers (0x00BBGGRR).
inline constexpr TIntSetting ColorPP{"COLOR", "PP", 0};
inline constexpr TIntSetting ColorPLH{"COLOR", "PLH", 6076672};
inline constexpr TIntSetting ColorT{"COLOR", "T", 255};
inline constexpr TIntSetting ColorTenv{"COLOR", "Tenv", 5878528};
inline constexpr TIntSetting ColorH{"COLOR", "H", 16711680};
inline constexpr TIntSetting ColorPenv{"COLOR", "Penv", 16711935};
inline constexpr TBoolSetting PanelColors{"SETUP", "PanelColors", false};   // shown in the colour group only

// "CHART": every chart.
inline constexpr TBoolSetting Gradient{"CHART", "Gradient", true};

// "Skin": the skin chosen last (read with the skin in use).
inline constexpr TTextSetting SkinName{"Skin", "SkinName", ""};
inline constexpr TTextSetting SkinDir{"Skin", "SkinDir", ""};

// "Archive": the archive window as it was left.
inline constexpr TBoolSetting ArchiveShowTypes{"Archive", "ShowTypes", true};
inline constexpr TBoolSetting ArchiveShowAdr{"Archive", "ShowAdr", true};
inline constexpr TBoolSetting ArchiveShowT{"Archive", "ShowT", false};   // a record's temperature curve
inline constexpr TIntSetting ArchivePage{"Archive", "API", 0};
inline constexpr TIntSetting ArchivePcWidth{"Archive", "PcWidth", 269};   // the pages beside the record
inline constexpr TIntSetting ArchivePanelTypeWidth{"Archive", "PanelTypeWidth", 216};
inline constexpr TIntSetting ArchivePanelNumWidth{"Archive", "PanelNumWidth", 230};
inline constexpr TIntSetting ArchivePanelEnvWidth{"Archive", "PanelEnvWidth", 116};
inline constexpr TIntSetting ArchivePeriod{"Archive", "Period", 30};   // of the statistics, in days

// "ENV": the ambient history.
inline constexpr TBoolSetting EnvShowPoints{"ENV", "Points", false};

// "FormFindKel": the controller search.
inline constexpr TTextSetting FindKelAddress{"FormFindKel", "IP", "192.168.1.210"};
inline constexpr TBoolSetting FindKelLog{"FormFindKel", "Log", false};

// "Printer": printed grids.
inline constexpr TTextSetting PrintHeader{"Printer", "Disp", "Лаборатория контроля герметичности"};
inline constexpr TBoolSetting PrintLandscape{"Printer", "Orientation", true};
inline constexpr TFontSetting PrintFont{{"Printer", "FontName", "Arial"},
                                        {"Printer", "FontSize", 9},
                                        {"Printer", "FontBold", false},
                                        {"Printer", "FontItalic", false},
                                        {"Printer", "FontColor", 0}};

// "ARCH_PATH": further archive folders, numbered from 0 while "Path<n>" exists.
inline constexpr TTextSetting ArchPath{"ARCH_PATH", "Path%1", ""};
inline constexpr TBoolSetting ArchPathUsed{"ARCH_PATH", "Use%1", true};

}   // namespace Settings
