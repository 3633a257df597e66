#pragma once

#include <QByteArray>
#include <QString>

// Salted PBKDF2-SHA256 hashes for operator passwords and the supervisor word.
// Stored form: "$pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".

// Derives length bytes from password and salt (RFC 8018, HMAC-SHA256).
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

// Iterations of a new hash; chosen so that one check takes about 10 ms.
constexpr int PasswordHashIterations = 5000;

// A new stored form for the password, with a fresh random salt.
QString HashPassword(const QString &password, int iterations = PasswordHashIterations);

// True only for a value that parses whole as the stored form above.
bool IsPasswordHash(const QString &stored);

// True for an older plain stored value: anything that does not start as the stored form does.
// A value that starts so but does not parse whole is a damaged hash and matches no password.
bool IsPlainPassword(const QString &stored);

// Checks a typed password against a stored hash or, for older settings, a plain stored value.
bool PasswordMatches(const QString &stored, const QString &typed);
