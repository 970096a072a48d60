#pragma once

#include <QString>
#include <optional>

// Protection of secrets kept in settings files (the database password): AES-256-GCM with a
// random 32-byte key of the current user, kept in <UserConfigFolder()>/tallwerk.key with
// mode 0600. The key file is created on the first protection; an existing key file that is
// not a regular file of the user with 32 bytes, or that others may read, is never used.

// Path of the per-user key file.
QString SecretKeyFilePath();

// Base64 text of nonce (12 bytes) || ciphertext || tag (16 bytes), with a fresh nonce on
// every call. Empty when no usable key exists or can be created.
QString ProtectSecret(const QString& clear);

// The clear text of a value made by ProtectSecret; nullopt for damaged text, for a value
// protected with another key, and when the key file is missing or unusable.
std::optional<QString> UnprotectSecret(const QString& stored);
