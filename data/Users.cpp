/*
 * Stores the operator list as numbered keys of one settings section, and checks or sets the
 * supervisor word. Save erases that section until none is left, then writes keys 0 .. Count-1 and
 * hashes any password still held plain. Load reads from index 0 until the first missing Name key.
 * Passwords and the supervisor word go through HashPassword and PasswordMatches.
 */
#include "data/Users.h"

#include "data/Fastini.h"
#include "data/Numtext.h"
#include "data/Password.h"
#include "data/SettingKeys.h"

#include <algorithm>

namespace {

const QString UserSection = QStringLiteral("UserList");
// The word that opens the supervisor path until the setting is made.
const QString DefaultSupervisorWord = QStringLiteral("kolbix");

// Builds keys such as "Name0" or "Pass3": the field name followed by the index as text.
QString Key(const char* field, int n) { return QLatin1String(field) + IntToText(n); }

}   // namespace

void USER::SetPassword(const QString& password) { Pass = HashPassword(password); }

bool USER::CheckPassword(const QString& typed) const { return PasswordMatches(Pass, typed); }

int USER_LIST::AdminCount() const
{
    return int(std::count_if(items_.begin(), items_.end(), [](const auto& user) { return user->Admin; }));
}

void USER_LIST::SortByName()
{
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return a->Name.toUpper() < b->Name.toUpper(); });
}

void USER_LIST::Save(TFastIniFile& ini)
{
    ini.CurrentSection = UserSection;
    // Erasing repeats while a section is found, so duplicate "UserList" sections go too, and keys
    // of removed operators are not kept: after the list shrinks from six to five, Name5 is gone.
    while (ini.EraseSection(UserSection)) {
    }
    for (int n = 0; n < Count(); ++n) {
        USER& user = *items_[n];
        // The stored item itself takes the hash here, so it stays hashed after Save.
        if (IsPlainPassword(user.Pass))
            user.SetPassword(user.Pass);
        ini.WriteString(Key("Name", n), user.Name);
        ini.WriteString(Key("Pass", n), user.Pass);
        ini.WriteString(Key("Skin", n), user.Skin);
        ini.WriteBool(Key("Admin", n), user.Admin);
    }
}

bool USER_LIST::Load(TFastIniFile& ini)
{
    ini.CurrentSection = UserSection;
    Clear();
    // Without Name0 the list stays empty and false reports that no operator is stored.
    if (!ini.ValueExists(Key("Name", 0)))
        return false;
    // Reading stops at the first missing Name key: with Name0, Name1 and Name3, only two operators
    // load.
    for (int n = 0; ini.ValueExists(Key("Name", n)); ++n) {
        USER* user = Add();
        user->Name = ini.ReadString(Key("Name", n), QString());
        user->Pass = ini.ReadString(Key("Pass", n), QString());
        user->Skin = ini.ReadString(Key("Skin", n), QString());
        user->Admin = ini.ReadBool(Key("Admin", n), false);
    }
    return true;
}

bool SupervisorWordMatches(const TFastIniFile& ini, const QString& typed)
{
    const QString stored = Settings::SupervisorWord.Read(ini);
    // An empty value counts as unset, so it can never open the supervisor path with an empty word.
    return stored.isEmpty() ? typed == DefaultSupervisorWord : PasswordMatches(stored, typed);
}

void SetSupervisorWord(TFastIniFile& ini, const QString& word)
{
    // A new word is kept only as its hash, which SupervisorWordMatches then checks with
    // PasswordMatches.
    Settings::SupervisorWord.Write(ini, HashPassword(word));
}
