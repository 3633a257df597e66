/*
 * Checks Pbkdf2Sha256 against fixed reference outputs, and the stored-password scheme built on it.
 * HashPassword gives a '$'-separated text of marker, iteration count, salt and hash.
 * IsPasswordHash accepts only a text that parses whole, with a positive count no more than ten
 * times PasswordHashIterations. PasswordMatches checks such hashes, compares a plain stored value
 * with the typed one, and matches a damaged hash to nothing.
 */
#include "data/Password.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One reference case: its inputs, and the expected output as the lowercase hex that toHex gives.
struct Vector {
    const char *name;
    QByteArray password, salt;
    int iterations, length;
    const char *hex;
};

// Reference outputs of PBKDF2-HMAC-SHA256 (RFC 7914 and a second, independent implementation).
TEST(Pbkdf2Sha256, MatchesReferenceVectors)
{
    // "two_blocks" asks for 64 bytes, which is two 32-byte SHA-256 outputs joined.
    const Vector vectors[] = {
        {"one_iteration", "password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"two_iterations", "password", "salt", 2, 32,
         "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"4096_iterations", "password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"two_blocks", "passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"utf8_with_trailing_blanks", QString::fromUtf8("пароль  ").toUtf8(), "0123456789abcdef", 3, 32,
         "56c5bc2f43cf03ce2fc7830fe8045d461f1ef124b835f75b9c5d0d95fec111b3"},
        // keys of one block, and longer ones, which HMAC hashes first
        {"key_of_64_bytes", QByteArray(64, 'x'), "salt", 2, 32,
         "dd8fa7b308feaa9333ea55e991da1d5c56a362ad7223189930e314c831c53427"},
        {"key_over_64_bytes", QByteArray(65, 'p') + "long", "salt", 2, 32,
         "5802bcc82986a0046dd0b7a5ac30e75d232f45bd2b01fcf0384c0cf86a9c8671"},
    };
    for (const Vector &v : vectors)
        EXPECT_EQ(Pbkdf2Sha256(v.password, v.salt, v.iterations, v.length).toHex(), QByteArray(v.hex)) << v.name;
}

// Each hash gets its own salt, so hashing the same password twice gives different texts. The
// hashed password is compared exactly, so dropping its trailing blank fails, unlike with plain
// stored values. An empty password can be hashed and matched.
TEST(PasswordHash, VerifiesOnlyTheSamePasswordAndSaltsEachHash)
{
    const QString password = QString::fromUtf8("Секрет 1 ");
    const QString stored = HashPassword(password, 50);
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Секрет")));
    EXPECT_TRUE(PasswordMatches(stored, password));
    EXPECT_FALSE(PasswordMatches(stored, QString::fromUtf8("Секрет 1")));
    EXPECT_FALSE(PasswordMatches(stored, QString()));
    EXPECT_NE(HashPassword(password, 50), stored);
    EXPECT_TRUE(PasswordMatches(HashPassword(QString(), 50), QString()));
}

TEST(PasswordHash, ValueCountsAsHashOnlyWhenItParsesWhole)
{
    const QString good = HashPassword(QStringLiteral("x"), 7);
    const QStringList parts = good.split(QLatin1Char('$'));   // "", marker, count, salt, hash
    ASSERT_EQ(parts.size(), 5);
    const QString prefix = QStringLiteral("$pbkdf2-sha256$");
    // Each row takes the good hash apart and changes one thing: a field, a blank, the count's form
    // or size, the hash length, or the salt.
    const struct {
        const char *name;
        QString value;
    } notHashes[] = {
        {"plain", QStringLiteral("secret")},
        {"marker_only", prefix},
        {"missing_hash", prefix + parts[2] + "$" + parts[3]},
        {"extra_field", good + "$"},
        {"trailing_blank", good + " "},
        {"zero_iterations", prefix + "0$" + parts[3] + "$" + parts[4]},
        {"signed_count", prefix + "+7$" + parts[3] + "$" + parts[4]},
        {"huge_count", prefix + "99999999$" + parts[3] + "$" + parts[4]},
        {"count_above_ten_times_ours",
         prefix + QString::number(10 * PasswordHashIterations + 1) + "$" + parts[3] + "$" + parts[4]},
        {"bad_base64", prefix + parts[2] + "$" + parts[3] + "$!!!!"},
        {"short_hash", prefix + parts[2] + "$" + parts[3] + "$QUJD"},
        {"empty_salt", prefix + parts[2] + "$$" + parts[4]},
    };
    for (const auto &c : notHashes) {
        EXPECT_FALSE(IsPasswordHash(c.value)) << c.name;
        // A plain value is an older password that matches itself only; a damaged hash matches nothing.
        const bool plain = !c.value.startsWith(prefix);
        EXPECT_EQ(IsPlainPassword(c.value), plain) << c.name;
        // An older plain value matches itself. A text that starts with the prefix but does not
        // parse matches nothing, not even itself.
        EXPECT_EQ(PasswordMatches(c.value, c.value), plain) << c.name;
        EXPECT_FALSE(PasswordMatches(c.value, QStringLiteral("x"))) << c.name;
    }
    // Up to ten times the count written today is still checked.
    const QString slow = HashPassword(QStringLiteral("x"), 10 * PasswordHashIterations);
    EXPECT_TRUE(PasswordMatches(slow, QStringLiteral("x")));
}

// For a plain stored value, trailing blanks are cut from the typed text and leading ones kept. A
// run of blanks only keeps one, so "   " matches " ". Letter case counts.
TEST(PasswordHash, PlainStoredValueMatchesTheTypedPasswordCutAsTheIniReadCutsIt)
{
    const struct {
        const char *name;
        QString stored, typed;
        bool matches;
    } cases[] = {
        {"same", "abc", "abc", true},
        {"typed_trailing_blanks", "abc", "abc  ", true},
        {"leading_blanks_count", "abc", "  abc", false},
        {"only_blanks_keep_one", " ", "   ", true},
        {"letter_case_counts", "abc", "ABC", false},
        {"empty", "", "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PasswordMatches(c.stored, c.typed), c.matches) << c.name;
}

}   // namespace
