#pragma once
// One section of an ini file and its entries. Keys compare with ASCII case folding and the first
// match wins; an index of first entries keeps every lookup constant-time.

#include "data/Iniindex.h"

#include <QString>
#include <vector>

// Longest line a read takes as one line; no written line exceeds it.
inline constexpr int IniMaxLine = 1024;

class TIniParam {
public:
    // CR, LF and NUL become blanks, and a value that would make "key=value" longer than IniMaxLine
    // is cut, so a written text can never start a line of its own. A loaded file passes texts that
    // point into its own decoded content (QString::fromRawData) instead of copies.
    TIniParam(const QString& key, const QString& value);

    // Copies of their own, valid after the file object is gone.
    QString Key() const { return QString(key_.constData(), key_.size()); }
    QString Value() const { return QString(value_.constData(), value_.size()); }
    // Views, valid while the file object lives and the entry is unchanged.
    QStringView KeyView() const { return key_; }
    QStringView ValueView() const { return value_; }
    // The key stays as made: the section's index is built on it.
    void SetValue(const QString& value);

private:
    friend class TIniSection;
    struct Loaded {};
    // Texts read from a file are already clean and short enough.
    TIniParam(const QString& key, const QString& value, Loaded) : key_(key), value_(value) {}

    QString key_;
    QString value_;
};

class TIniSection {
public:
    // An empty name becomes "NONAMED"; CR, LF and NUL become blanks.
    explicit TIniSection(const QString& name);
    // Loaded entries point into their file object's content: a section never leaves it.
    TIniSection(const TIniSection&) = delete;
    TIniSection& operator=(const TIniSection&) = delete;

    const QString& Name() const { return name_; }
    int Count() const { return int(params_.size()); }
    TIniParam* GetParam(int index);   // nullptr when out of range
    const TIniParam* GetParam(int index) const;
    TIniParam* FindParam(const QString& key);   // first entry of that key; empty key: nullptr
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

    static QString NormalName(const QString& name);   // what a given name is held as
    static QString LookupName(const QString& name);   // the same for lookups, copied only when cut

private:
    friend class TFastIniFile;
    TIniParam* AddLoadedParam(const QString& key, const QString& value);
    void CatchUpIndex() const;

    auto KeyOf() const
    {
        return [this](int i) { return QStringView(params_[size_t(i)].key_); };
    }

    QString name_;
    std::vector<TIniParam> params_;
    // Built at the first lookup, sized for every entry then, and kept up as entries are added.
    mutable TIniIndex index_;
    mutable int indexed_ = 0;
};
