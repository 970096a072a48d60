/*
 * Builds the stored form of a password and checks typed passwords against it. StorePassword draws
 * a salt, derives a key and joins scheme, iterations, salt and key with '$'; VerifyPassword splits
 * such a value, derives a key from the typed text with the same salt and count, and compares the
 * keys. Count and key length are read from the value, so changing kIterations or kKeyBytes leaves
 * existing values valid within the limits below.
 */
#include "shell/passwords.h"

#include "database/latin1.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Bounds for values read from the database, so that a damaged value cannot stall a login.
constexpr int kMaxIterations = 10000000;
constexpr int kMaxKeyBytes = 64;

// Overwrites the bytes of a secret before the buffer is freed.
struct Wiped
{
    QByteArray bytes;
    ~Wiped()
    {
        // A plain memset on a buffer about to be freed may be optimised away. The array must not
        // be shared, as data() would then detach and wipe only a copy.
        if (!bytes.isEmpty())
            OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    }
};

bool isLatin1(const QString& text)
{
    return db::firstNonLatin1(text).isNull();
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int keyBytes)
{
    Wiped bytes{password.toLatin1()};
    QByteArray key(keyBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(bytes.bytes.constData(), static_cast<int>(bytes.bytes.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(), keyBytes,
                                     reinterpret_cast<unsigned char*>(key.data()));
    // An empty array means failure, so the zero-filled key is never taken for a derived one.
    return ok == 1 ? key : QByteArray();
}

bool equalBytes(const QByteArray& a, const QByteArray& b)
{
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both arrays.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

std::optional<QByteArray> decodeBase64(const QString& text)
{
    // Without the abort option the decoder skips invalid characters, and a damaged value would
    // yield other bytes instead of an error.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    return result.decoded;
}

struct HashedForm
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<HashedForm> parseHashed(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 has no '$', so an intact value gives exactly four parts.
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    const auto salt = decodeBase64(parts[2]);
    const auto key = decodeBase64(parts[3]);
    if (!ok || iterations < 1 || iterations > kMaxIterations || !salt || !key || key->size() > kMaxKeyBytes)
        return std::nullopt;
    return HashedForm{iterations, *salt, *key};
}

} // namespace

bool IsHashedPassword(const QString& stored)
{
    return stored.startsWith(kScheme + QLatin1Char('$'));
}

std::optional<QString> StorePassword(const QString& password)
{
    if (!isLatin1(password))
        return std::nullopt;
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        return std::nullopt;
    const QByteArray key = derive(password, salt, kIterations, kKeyBytes);
    if (key.isEmpty())
        return std::nullopt;
    // With 16 salt and 32 key bytes this is 13 + 1 + 6 + 1 + 24 + 1 + 44 = 90 characters, which
    // the column has to hold.
    return kScheme + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool VerifyPassword(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    // toLatin1 cannot keep such a character, so the converted text could equal a different
    // password.
    if (!isLatin1(typed))
        return false;
    if (!IsHashedPassword(stored)) {
        Wiped a{typed.toLatin1()};
        Wiped b{stored.toLatin1()};
        return equalBytes(a.bytes, b.bytes);
    }
    const auto form = parseHashed(stored);
    if (!form)
        return false;
    const QByteArray key = derive(typed, form->salt, form->iterations, static_cast<int>(form->key.size()));
    return !key.isEmpty() && equalBytes(key, form->key);
}
