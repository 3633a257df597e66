#pragma once
// A settings or data file held wholly in memory, Windows-1251 on disk, written back whole with the
// checked write. Lookups ignore ASCII letter case and take the first match; duplicates stay.

#include "data/File.h"
#include "data/Iniparam.h"

#include <QByteArrayView>
#include <QString>
#include <cstring>
#include <memory>
#include <vector>

// The lines of a settings text as the reader takes them: a read of at most IniMaxLine bytes makes a
// line, a NUL ends its text, blanks lead and trail. A section line gives its name to onSection, an
// entry its key and value to onEntry (a value of blanks keeps one); any other line is passed over.
template <class OnSection, class OnEntry>
void ForEachIniLine(QByteArrayView bytes, OnSection onSection, OnEntry onEntry)
{
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    const char* data = bytes.data();
    const int size = int(bytes.size());
    for (int pos = 0; pos < size;) {
        const int length = LineLength(data + pos, std::min(IniMaxLine, size - pos));
        const char* line = data + pos;
        int end = int(strnlen(line, size_t(LineTextLength(line, length))));
        pos += length;
        while (end > 0 && isLineEnd(line[end - 1]))
            --end;
        int begin = 0;
        while (begin < end && line[begin] == ' ')
            ++begin;
        if (begin == end)
            continue;
        if (line[begin] == '[') {
            const char* close = static_cast<const char*>(memchr(line + begin + 1, ']', size_t(end - begin - 1)));
            if (close && close != line + begin + 1)
                onSection(QByteArrayView(line + begin + 1, close));
            continue;
        }
        const char* eq = static_cast<const char*>(memchr(line + begin, '=', size_t(end - begin)));
        if (!eq || eq == line + begin)
            continue;
        const char* keyEnd = eq;
        while (keyEnd > line + begin && keyEnd[-1] == ' ')
            --keyEnd;
        const char* value = eq + 1;
        const char* valueEnd = line + end;
        while (valueEnd - value > 1 && valueEnd[-1] == ' ')
            --valueEnd;
        onEntry(QByteArrayView(line + begin, keyEnd), QByteArrayView(value, valueEnd));
    }
}

// An entry handed over as read, pointing into the file's held text.
struct TIniLine {
    QStringView key, value;
};

class TFastIniFile {
public:
    // Loads the file unless skipLoad; a missing file is created empty. Callers pass full paths.
    explicit TFastIniFile(const QString& fileName, bool skipLoad = false);
    // Loads the file, but the entries of the first section named `listSection` go to `lines` instead
    // (the section stays, empty): a long list is read without an entry kept per line. The lines
    // point into this object's text. A missing file is not made: it reads as empty, with Error().
    TFastIniFile(const QString& fileName, const QString& listSection, std::vector<TIniLine>& lines);
    // Holds content already read (a file's bytes, or the part of them wanted) as if loaded from fileName;
    // with a list section as the list constructor above.
    TFastIniFile(const QString& fileName, const QByteArray& content);
    TFastIniFile(const QString& fileName, const QByteArray& content, const QString& listSection,
                 std::vector<TIniLine>& lines);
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
    TIniSection* GetSection(int index) const;   // nullptr when out of range
    TIniSection* FindSection(const QString& name) const;
    TIniSection* AddSection(const QString& name);   // appends, even when the name exists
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
    void Load(const QString* listSection = nullptr, std::vector<TIniLine>* lines = nullptr);
    void Parse(const QByteArray& bytes, const QString* listSection = nullptr, std::vector<TIniLine>* lines = nullptr);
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
