#pragma once
// The operators, kept in the settings file's section "UserList" as "Name<n>", "Pass<n>", "Skin<n>"
// and "Admin<n>". Passwords are held and stored as salted hashes (see Password.h).

#include "data/Ownedlist.h"

#include <QString>
#include <QStringList>

class TFastIniFile;

struct USER {
    QString Name;
    QString Pass;   // the stored form: a hash, or a plain value from older settings until the next save
    QString Skin;
    bool Admin = false;

    void SetPassword(const QString& password);   // stores its hash
    bool CheckPassword(const QString& typed) const;
};

class USER_LIST : public TNamedList<USER> {
public:
    USER* Add() { return Append(); }
    int AdminCount() const;
    // By name in upper case; equal names keep their order.
    void SortByName();

    // Replaces every "UserList" section; a plain password from older settings is stored hashed
    // (and held hashed from then on).
    void Save(TFastIniFile& ini);
    bool Load(TFastIniFile& ini);   // false when the file holds no operator
};

// The supervisor word, "SupervisorWord" of "SETUP", stored hashed; the built-in word while unset.
bool SupervisorWordMatches(const TFastIniFile& ini, const QString& typed);
void SetSupervisorWord(TFastIniFile& ini, const QString& word);
