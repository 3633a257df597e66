/*
 * Tests USER_LIST and the supervisor word. Operators are loaded from settings that keep plain
 * passwords in two sections, and sign-in is checked against them. Save writes one UserList section
 * with hashed passwords and removes the other operator sections. Deleting, lookup and stable
 * sorting by name are also tested. The supervisor word falls back to a built-in word until a hash
 * of a new word is stored.
 */
#include "data/Fastini.h"
#include "data/Password.h"
#include "data/Users.h"
#include "tests/data/support/DataFolderScope.h"
#include "tests/data/support/FileBytes.h"

#include <gtest/gtest.h>

namespace {

// Lists section names in file order, so the test can see which sections Save kept, removed or
// appended.
QStringList SectionNames(const TFastIniFile& ini)
{
    QStringList names;
    for (int i = 0; i < ini.SectionCount(); ++i)
        names << ini.GetSection(i)->Name();
    return names;
}

TEST(USER_LIST, PlainPasswordsFromOlderSettingsSignInAndAreStoredHashed)
{
    DataFolderScope folder;
    const QString file = folder.Path("Tamberolin.ini");
    // The fixture keeps its operators in two sections with plain-text passwords.
    WriteBytes(file, ReadBytes(FixturePath("userlist_plain_passwords_two_sections.ini")));
    USER_LIST users;
    {
        TFastIniFile ini(file);
        ASSERT_TRUE(users.Load(ini));
        ASSERT_EQ(users.Count(), 3);
        EXPECT_EQ(users.Get(0)->Name, "Иванов");
        EXPECT_EQ(users.Get(0)->Skin, "Office");
        EXPECT_TRUE(users.Get(0)->Admin);    // "2" counts as set
        EXPECT_FALSE(users.Get(1)->Admin);   // missing key
        EXPECT_EQ(users.AdminCount(), 1);

        // Case counts: the capitalised word is rejected. A plain stored password also matches when
        // blanks are typed after it, but not when a character is missing. User 2's password is
        // empty, so only an empty entry matches, and a single blank is rejected.
        const struct {
            int user;
            QString typed;
            bool ok;
        } checks[] = {
            {0, "секрет", true}, {0, "Секрет", false}, {1, "abc", true}, {1, "abc   ", true},
            {1, "ab", false},    {2, "", true},        {2, " ", false},
        };
        for (const auto& c : checks)
            EXPECT_EQ(users.Get(c.user)->CheckPassword(c.typed), c.ok) << c.user << c.typed.toStdString();

        // Save only changes the ini object in memory; UpdateFile then writes it to disk.
        users.Save(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }

    // Every operators' section went, the one written anew comes last; the rest stays.
    TFastIniFile ini(file);
    // SETUP and Other stay where they were, and the rewritten UserList is appended last.
    EXPECT_EQ(SectionNames(ini), QStringList({"SETUP", "Other", "UserList"}));
    const TIniSection* section = ini.FindSection("UserList");
    QStringList keys;
    for (int i = 0; i < section->Count(); ++i)
        keys << section->GetParam(i)->Key();
    // Keys are grouped per operator in the order Name, Pass, Skin, Admin, each with the operator's
    // index as a suffix.
    EXPECT_EQ(keys, QStringList({"Name0", "Pass0", "Skin0", "Admin0", "Name1", "Pass1", "Skin1", "Admin1", "Name2",
                                 "Pass2", "Skin2", "Admin2"}));
    // Each password, including user 2's empty one, is now stored as a hash.
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(IsPasswordHash(ini.ReadString("UserList", QStringLiteral("Pass%1").arg(n), ""))) << n;

    USER_LIST back;
    ASSERT_TRUE(back.Load(ini));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_TRUE(back.Get(0)->CheckPassword("секрет"));
    EXPECT_TRUE(back.Get(1)->CheckPassword("abc"));
    EXPECT_TRUE(back.Get(2)->CheckPassword(""));
    EXPECT_FALSE(back.Get(2)->CheckPassword("x"));
    EXPECT_EQ(back.FindByName("Ghost"), nullptr);
}

TEST(USER_LIST, PasswordWithBlanksVerifiesAfterReload)
{
    DataFolderScope folder;
    const QString file = folder.Path("Tamberolin.ini");
    {
        USER_LIST users;
        USER* user = users.Add();
        user->Name = "Оператор";
        // Leading and trailing blanks are part of a hashed password: after the reload, dropping
        // either blank fails, unlike the trailing blanks accepted for the plain password above.
        user->SetPassword("  pw  ");
        EXPECT_TRUE(IsPasswordHash(user->Pass));
        TFastIniFile ini(file, true);
        users.Save(ini);
    }
    TFastIniFile ini(file);
    USER_LIST users;
    ASSERT_TRUE(users.Load(ini));
    EXPECT_TRUE(users.Get(0)->CheckPassword("  pw  "));
    EXPECT_FALSE(users.Get(0)->CheckPassword("  pw"));
    EXPECT_FALSE(users.Get(0)->CheckPassword("pw  "));
}

TEST(USER_LIST, SavingAfterADeletionLeavesExactlyTheRemainingOperators)
{
    DataFolderScope folder;
    TFastIniFile ini(folder.Path("Tamberolin.ini"), true);
    USER_LIST users;
    for (const char* name : {"a", "b", "c"}) {
        USER* user = users.Add();
        user->Name = name;
        user->SetPassword(name);
    }
    users.Save(ini);
    const QString hashOfC = users.Get(2)->Pass;
    users.Delete(1);
    // After the deletion, operator c moves to index 1 and the second save rewrites the section
    // with two operators.
    users.Save(ini);
    EXPECT_EQ(users.Get(1)->Pass, hashOfC);   // a stored hash is not made anew

    USER_LIST back;
    ASSERT_TRUE(back.Load(ini));
    QStringList names;
    EXPECT_EQ(back.GetNames(names), 2);
    EXPECT_EQ(names, QStringList({"a", "c"}));
    EXPECT_TRUE(back.Get(1)->CheckPassword("c"));

    // Saving an empty list removes the UserList section. Loading then reports false and leaves the
    // list empty.
    users.Clear();
    users.Save(ini);
    EXPECT_FALSE(ini.SectionExists("UserList"));
    EXPECT_FALSE(back.Load(ini));
    EXPECT_EQ(back.Count(), 0);
}

TEST(USER_LIST, LookupAndSortByName)
{
    USER_LIST users;
    // There are two identical names, names in two scripts, and one name in lower case.
    const char* names[] = {"Пётр", "Борис", "анна", "Ivanov", "Пётр"};
    for (const char* name : names)
        users.Add()->Name = name;
    USER* firstPyotr = users.Get(0);
    // Lookup compares letter case exactly.
    EXPECT_EQ(users.FindByName("ivanov"), nullptr);
    EXPECT_EQ(users.FindByName("Ivanov"), users.Get(3));
    EXPECT_EQ(users.IndexOf(firstPyotr), 0);
    EXPECT_EQ(users.Get(5), nullptr);

    // The expected order puts the Latin name first and sorts the Cyrillic names regardless of
    // case. The sort is stable, so the two equal names keep their order.
    users.SortByName();
    QStringList sorted;
    users.GetNames(sorted);
    EXPECT_EQ(sorted, QStringList({"Ivanov", "анна", "Борис", "Пётр", "Пётр"}));
    EXPECT_EQ(users.Get(3), firstPyotr);   // equal names keep their order
}

TEST(SupervisorWord, BuiltInWordUntilSetThenOnlyTheStoredHash)
{
    DataFolderScope folder;
    TFastIniFile ini(folder.Path("Tamberolin.ini"), true);
    // With no word stored, the built-in word is accepted and an empty word is not.
    EXPECT_TRUE(SupervisorWordMatches(ini, "kolbix"));
    EXPECT_FALSE(SupervisorWordMatches(ini, ""));
    // A stored empty value counts as no word set, so the built-in word still applies.
    ini.WriteString("SETUP", "SupervisorWord", "");
    EXPECT_TRUE(SupervisorWordMatches(ini, "kolbix"));
    EXPECT_FALSE(SupervisorWordMatches(ini, ""));

    // SetSupervisorWord stores only a hash: the stored text contains no part of the word.
    SetSupervisorWord(ini, "новое слово");
    const QString stored = ini.ReadString("SETUP", "SupervisorWord", "");
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains("слово"));
    EXPECT_TRUE(SupervisorWordMatches(ini, "новое слово"));
    // Once a word is stored, the built-in word no longer matches.
    EXPECT_FALSE(SupervisorWordMatches(ini, "kolbix"));
}

}   // namespace
