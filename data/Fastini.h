#pragma once
// A settings or data file held wholly in memory, Windows-1251 on disk, written back whole with the
// checked write. Lookups ignore ASCII letter case and take the first match; duplicates stay.

#include "Iniparam.h"

#include <QString>
#include <memory>
#include <vector>

class TFastIniFile {
public:
    // Loads the file unless skipLoad; a missing file is created empty. Callers pass full paths.
    explicit TFastIniFile(const QString& fileName, bool skipLoad = false);
    // Holds content already read (a file's bytes, or the part of them wanted) as if loaded from fileName.
    TFastIniFile(const QString& fileName, const QByteArray& content);
    // Writes back when modified.
    ~TFastIniFile();
    TFastIniFile(const TFastIniFile&) = delete;
    TFastIniFile& operator=(const TFastIniFile&) = delete;

    // Writes the whole file; false keeps the old file, the content and `modified`.
    bool UpdateFile();

    const QString& FileName() const { return fileName_; }
    bool Modified() const { return modified_; }
    bool Error() const { return error_; }   // the file could not be read or written; never cleared
    // Forget unsaved changes so that destruction writes nothing (the settings file reopened after a restore).
    void DiscardChanges() { modified_ = false; }

    int SectionCount() const { return int(sections_.size()); }
    TIniSection* GetSection(int index) const;          // nullptr when out of range
    TIniSection* FindSection(const QString& name) const;
    TIniSection* AddSection(const QString& name);      // appends, even when the name exists
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Removes the first section of that name; true (and modified) only when one was removed.
    bool EraseSection(const QString& section);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    double ReadFloat(const QString& section, const QString& key, double def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);

    // The same on the section named by CurrentSection.
    QString CurrentSection;
    bool ValueExists(const QString& key) const { return ValueExists(CurrentSection, key); }
    QString ReadString(const QString& key, const QString& def) const { return ReadString(CurrentSection, key, def); }
    int ReadInteger(const QString& key, int def) const { return ReadInteger(CurrentSection, key, def); }
    bool ReadBool(const QString& key, bool def) const { return ReadBool(CurrentSection, key, def); }
    double ReadFloat(const QString& key, double def) const { return ReadFloat(CurrentSection, key, def); }
    void WriteString(const QString& key, const QString& value) { WriteString(CurrentSection, key, value); }
    void WriteInteger(const QString& key, int value) { WriteInteger(CurrentSection, key, value); }
    void WriteBool(const QString& key, bool value) { WriteBool(CurrentSection, key, value); }
    void WriteFloat(const QString& key, double value) { WriteFloat(CurrentSection, key, value); }

    // The file as UpdateFile writes it (Windows-1251, CR LF).
    QByteArray Serialize() const;

private:
    void Load();
    void Parse(const QByteArray& bytes);
    TIniSection* SectionForWrite(const QString& section);
    void RebuildIndex();
    int FirstIndex(const QString& name) const;   // the first section of that name, -1 when none
    auto NameOf() const
    {
        return [this](int i) { return QStringView(sections_[size_t(i)]->Name()); };
    }

    QString fileName_;
    QString content_;   // the loaded file, decoded; loaded entries point into it
    bool modified_ = false;
    bool error_ = false;
    std::vector<std::unique_ptr<TIniSection>> sections_;
    TIniIndex index_;
    mutable int lastFound_ = -1;   // the section found last: a first match until sections are erased
};
