#include "Password.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString Marker = QStringLiteral("$pbkdf2-sha256$");
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// A stored count above this is damaged: the sign-in checks at every keystroke, so one check must stay cheap.
constexpr int MaxIterations = 10 * PasswordHashIterations;

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Strict base64: the text must be exactly the encoding of what it decodes to.
bool DecodeBase64(const QString &text, QByteArray &out)
{
    const QByteArray bytes = text.toLatin1();
    if (text.isEmpty() || QString::fromLatin1(bytes) != text)
        return false;
    auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != bytes)
        return false;
    out = decoded.decoded;
    return true;
}

bool ParseHash(const QString &stored, ParsedHash &out)
{
    if (!stored.startsWith(Marker))
        return false;
    const QStringList parts = stored.mid(Marker.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    const QString &count = parts[0];
    if (count.isEmpty() || count.size() > 8)
        return false;
    for (QChar c : count)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    out.iterations = count.toInt();
    if (out.iterations < 1 || out.iterations > MaxIterations)
        return false;
    return DecodeBase64(parts[1], out.salt) && DecodeBase64(parts[2], out.hash)
        && out.hash.size() == HashBytes;
}

bool ConstantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Older settings hold the password as read from the ini file, where trailing blanks (but
// never the first character) were cut; the typed password is cut the same way.
QString CutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 1 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; out.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(length);
}

QString HashPassword(const QString &password, int iterations)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    const QByteArray hash = Pbkdf2Sha256(password.toUtf8(), salt, iterations, HashBytes);
    return Marker + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
        + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool IsPasswordHash(const QString &stored)
{
    ParsedHash parsed;
    return ParseHash(stored, parsed);
}

bool IsPlainPassword(const QString &stored) { return !stored.startsWith(Marker); }

bool PasswordMatches(const QString &stored, const QString &typed)
{
    ParsedHash parsed;
    if (ParseHash(stored, parsed))
        return ConstantTimeEqual(
            Pbkdf2Sha256(typed.toUtf8(), parsed.salt, parsed.iterations, HashBytes), parsed.hash);
    if (!IsPlainPassword(stored))
        return false;   // a damaged hash opens nothing
    return stored == typed || stored == CutTrailingBlanks(typed);
}
