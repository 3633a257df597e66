#pragma once
// One section of an ini file and its entries. Keys compare with ASCII case folding and the first
// match wins; an index from folded key to first entry keeps every lookup constant-time.

#include <QHash>
#include <QString>
#include <vector>

// Longest line a read takes as one line; no written line exceeds it.
inline constexpr int IniMaxLine = 1024;

// ASCII case folding for section and key lookups; other letters stay as they are.
QString IniFoldCase(const QString& text);

class TIniParam {
public:
    // CR, LF and NUL become blanks, and a value that would make "key=value" longer than IniMaxLine
    // is cut, so a written text can never start a line of its own.
    TIniParam(const QString& key, const QString& value);

    const QString& Key() const { return key_; }
    const QString& Value() const { return value_; }
    // The key stays as made: the section's index is built on it.
    void SetValue(const QString& value);

private:
    void Clip();
    QString key_;
    QString value_;
};

class TIniSection {
public:
    // An empty name becomes "NONAMED"; CR, LF and NUL become blanks.
    explicit TIniSection(const QString& name);

    const QString& Name() const { return name_; }
    int Count() const { return int(params_.size()); }
    TIniParam* GetParam(int index);              // nullptr when out of range
    const TIniParam* GetParam(int index) const;
    TIniParam* FindParam(const QString& key);    // first entry of that key; empty key: nullptr
    const TIniParam* FindParam(const QString& key) const;
    // Appends an entry even when the key is present (loading keeps duplicates).
    TIniParam* AddParam(const QString& key, const QString& value);

    bool ValueExists(const QString& key) const;
    QString ReadString(const QString& key, const QString& def) const;
    int ReadInteger(const QString& key, int def) const;
    bool ReadBool(const QString& key, bool def) const;
    double ReadFloat(const QString& key, double def) const;

    // Sets the first entry of the key, or appends a new entry.
    void WriteString(const QString& key, const QString& value);
    void WriteInteger(const QString& key, int value);
    void WriteBool(const QString& key, bool value);
    void WriteFloat(const QString& key, double value);

    static QString NormalName(const QString& name);   // what a given name is held and looked up as

private:
    QString name_;
    std::vector<TIniParam> params_;
    QHash<QString, int> index_;   // folded key -> first entry + 1
};
