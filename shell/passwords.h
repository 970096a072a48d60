#pragma once

#include <QString>
#include <optional>

// Stored form of a password (BENUTZER.KENNWORT):
//   empty                                   the user has no password;
//   "pbkdf2-sha256$<n>$<salt>$<key>"        PBKDF2 with HMAC-SHA-256, n iterations, salt and
//                                           derived key in Base64, over the password's
//                                           ISO 8859-1 bytes;
//   anything else                           a clear-text password of an old database.

// The hashed stored form of a password with a fresh random salt. nullopt when the password
// holds a character outside ISO 8859-1 or no random salt could be drawn; never the password.
std::optional<QString> StorePassword(const QString& password);

// Whether `typed` matches the stored form: an empty stored value matches only an empty
// password, a hashed one is compared in constant time (a damaged one matches nothing), a
// clear-text one matches exactly the same text (case-sensitive).
bool VerifyPassword(const QString& typed, const QString& stored);

// Whether the stored value is in the hashed form (whether or not it is intact).
bool IsHashedPassword(const QString& stored);
// Whether the stored value is an old clear-text password.
inline bool IsClearTextPassword(const QString& stored)
{
    return !stored.isEmpty() && !IsHashedPassword(stored);
}
