#include "data/Password.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>
#include <initializer_list>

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
    return DecodeBase64(parts[1], out.salt) && DecodeBase64(parts[2], out.hash) && out.hash.size() == HashBytes;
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

}   // namespace

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    // HMAC-SHA256 by hand over fixed buffers: a round allocates nothing, which keeps a check of a
    // large stored count cheap in memory as well (sanitizer builds quarantine every freed block).
    constexpr int Block = 64, Digest = 32;
    std::array<char, Block> inner{}, outer{};
    const QByteArray key =
        password.size() > Block ? QCryptographicHash::hash(password, QCryptographicHash::Sha256) : password;
    std::copy(key.cbegin(), key.cend(), inner.begin());
    outer = inner;
    for (int i = 0; i < Block; ++i) {
        inner[size_t(i)] = char(inner[size_t(i)] ^ 0x36);
        outer[size_t(i)] = char(outer[size_t(i)] ^ 0x5c);
    }
    QCryptographicHash hInner(QCryptographicHash::Sha256), hOuter(QCryptographicHash::Sha256);
    std::array<char, Digest> u{}, t{};
    // u := HMAC(password, message parts); the parts are hashed in turn.
    const auto mac = [&](std::initializer_list<QByteArrayView> parts) {
        hInner.reset();
        hInner.addData(QByteArrayView(inner.data(), Block));
        for (QByteArrayView part : parts)
            hInner.addData(part);
        hOuter.reset();
        hOuter.addData(QByteArrayView(outer.data(), Block));
        hOuter.addData(hInner.resultView());
        const QByteArrayView r = hOuter.resultView();
        std::copy(r.begin(), r.end(), u.begin());
    };
    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac({salt, QByteArrayView(index, 4)});
        t = u;
        for (int i = 1; i < iterations; ++i) {
            mac({QByteArrayView(u.data(), Digest)});
            for (size_t k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out.append(t.data(), Digest);
    }
    return out.left(length);
}

QString HashPassword(const QString &password, int iterations)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    const QByteArray hash = Pbkdf2Sha256(password.toUtf8(), salt, iterations, HashBytes);
    return Marker + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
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
        return ConstantTimeEqual(Pbkdf2Sha256(typed.toUtf8(), parsed.salt, parsed.iterations, HashBytes), parsed.hash);
    if (!IsPlainPassword(stored))
        return false;   // a damaged hash opens nothing
    return stored == typed || stored == CutTrailingBlanks(typed);
}
