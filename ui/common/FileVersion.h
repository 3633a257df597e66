#pragma once
#include <QString>

// The four numbers of a program version: major, minor, release, build.
struct TFileVersion {
    quint16 Major = 0, Minor = 0, Release = 0, Build = 0;
};

// "a.b.c.d" with four numbers of 0..65535; false for anything else.
bool ParseFileVersion(const QString &text, TFileVersion &version);
// The version of a program file: this program carries the project version; other files carry none.
bool GetFileVersion(const QString &fileName, quint16 &major, quint16 &minor, quint16 &release, quint16 &build);
// "major.minor.release": what the splash and the about box show.
QString VersionText(const TFileVersion &version);
// "major.minor.release" of this program, or "" when it cannot be read.
QString ProgramVersionText();
