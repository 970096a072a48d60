/*
 * Turns a text into an encrypted Base64 string and back, under a key that lies in a file of the
 * current user. Protecting loads that key or creates it; unprotecting only loads it, since a new
 * key could not open an old value. The key and the clear bytes travel in small structs that
 * overwrite them on every way out. A failure at any step ends in an empty string or nullopt,
 * without a reason.
 */
#include "database/secretstore.h"

#include "database/userstore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three sizes fix the stored layout: a text of 8 bytes becomes 12 + 8 + 16 = 36 bytes, or 48
// Base64 characters. After a change of any of them, existing values or key files can no longer be
// read.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Binds every ciphertext to its purpose, so that data of another kind never decrypts here.
constexpr char kAssociatedData[] = "Tallwerk secret v1";

// The key in memory, wiped when it goes out of scope.
struct SecretKey
{
    std::array<unsigned char, kKeySize> bytes{};
    ~SecretKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Clear bytes, wiped when they go out of scope.
struct ClearBytes
{
    QByteArray bytes;
    ~ClearBytes() { OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size())); }
};

// Closes the descriptor on every return path; the -1 of a failed open is left alone.
struct FdCloser
{
    int fd;
    ~FdCloser() { if (fd >= 0) ::close(fd); }
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Missing is kept apart from Unusable because only a missing key file may be created. An unusable
// one stays as it is and the operation fails.
enum class KeyState { Loaded, Missing, Unusable };

// Reads or writes all `size` bytes, going on after interruptions and partial transfers.
template <typename Transfer, typename Byte>
bool transferExactly(Transfer transfer, int fd, Byte* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too: for a read it means that the file ended before `size`
        // bytes had come.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool readExactly(int fd, unsigned char* data, size_t size)
{
    return transferExactly(::read, fd, data, size);
}

bool writeExactly(int fd, const unsigned char* data, size_t size)
{
    return transferExactly(::write, fd, data, size);
}

// Only a regular file of this user, closed to group and others, of exactly the key's size.
bool isTrustworthyKeyFile(int fd)
{
    // Asks the open descriptor, not the path, so the answer holds for the very file that is read
    // next. Of the modes, 0600 passes, while 0640 & 077 leaves 040 and fails.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0
        && info.st_size == kKeySize;
}

KeyState loadKey(SecretKey& key)
{
    const QByteArray path = QFile::encodeName(SecretKeyFilePath());
    // With O_NOFOLLOW a symbolic link under the key's name makes the open fail with an error other
    // than ENOENT, so it counts as Unusable and no key is created.
    const FdCloser file{::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (file.fd < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Unusable;
    if (!isTrustworthyKeyFile(file.fd) || !readExactly(file.fd, key.bytes.data(), key.bytes.size()))
        return KeyState::Unusable;
    return KeyState::Loaded;
}

// Writes a fresh key to a private temporary file (mkstemp creates it with mode 0600) and
// links it to the key file's name, which fails rather than replace a key that another
// process created meanwhile. Either way the key file exists afterwards unless an error
// occurred.
bool createKeyFile()
{
    if (!EnsureUserConfigFolder())
        return false;
    SecretKey key;
    if (RAND_bytes(key.bytes.data(), kKeySize) != 1)
        return false;
    const QByteArray target = QFile::encodeName(SecretKeyFilePath());
    QByteArray temporary = target + ".XXXXXX";
    const FdCloser file{::mkstemp(temporary.data())};
    if (file.fd < 0)
        return false;
    // The bytes are flushed before the link gives them their final name, so the key file's name
    // never stands for a half-written key.
    const bool written = ::fchmod(file.fd, S_IRUSR | S_IWUSR) == 0
        && writeExactly(file.fd, key.bytes.data(), key.bytes.size()) && ::fsync(file.fd) == 0;
    // EEXIST means that another process was first. That is a success as well: its key stays, and
    // this one is dropped with the temporary file.
    const bool linked = written && (::link(temporary.constData(), target.constData()) == 0 || errno == EEXIST);
    ::unlink(temporary.constData());
    return linked;
}

bool loadOrCreateKey(SecretKey& key)
{
    KeyState state = loadKey(key);
    // Reads the file back instead of using the key just generated, because the file may hold the
    // key of another process that won the race. Both then work with the same key.
    if (state == KeyState::Missing && createKeyFile())
        state = loadKey(key);
    return state == KeyState::Loaded;
}

const unsigned char* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// The non-const data() detaches a shared QByteArray, so writing through this pointer does not
// change another copy.
unsigned char* bytesOf(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

// The null output pointer tells OpenSSL to authenticate these bytes without encrypting them. Both
// directions must pass the same 18 bytes (the terminating zero is left out), after key and nonce
// are set and before the text.
bool addAssociatedData(EVP_CIPHER_CTX* ctx, bool encrypt)
{
    int len = 0;
    const auto* aad = reinterpret_cast<const unsigned char*>(kAssociatedData);
    const int aadSize = static_cast<int>(sizeof kAssociatedData - 1);
    return encrypt ? EVP_EncryptUpdate(ctx, nullptr, &len, aad, aadSize) == 1
                   : EVP_DecryptUpdate(ctx, nullptr, &len, aad, aadSize) == 1;
}

// nonce || ciphertext || tag, or empty on failure.
QByteArray encrypt(const SecretKey& key, const QByteArray& clear)
{
    QByteArray out(kNonceSize + clear.size() + kTagSize, '\0');
    unsigned char* nonce = bytesOf(out);
    unsigned char* cipher = nonce + kNonceSize;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    // The cipher is chosen first without a key, because the nonce length must be set before the
    // nonce itself is passed. GCM keeps the length of the text, so the tag goes to cipher +
    // clear.size(). The first step that fails skips the rest.
    const bool ok = ctx && RAND_bytes(nonce, kNonceSize) == 1
        && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), nonce) == 1
        && addAssociatedData(ctx.get(), true)
        && EVP_EncryptUpdate(ctx.get(), cipher, &len, bytesOf(clear), static_cast<int>(clear.size())) == 1
        && EVP_EncryptFinal_ex(ctx.get(), cipher + len, &len) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + clear.size()) == 1;
    return ok ? out : QByteArray();
}

// The clear bytes, or nullopt when the tag does not match.
std::optional<QByteArray> decrypt(const SecretKey& key, const QByteArray& sealed)
{
    // An encrypted empty text has 12 + 0 + 16 = 28 bytes; anything shorter is no value of ours and
    // would make cipherSize negative.
    if (sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const unsigned char* nonce = bytesOf(sealed);
    const unsigned char* cipher = nonce + kNonceSize;
    const int cipherSize = static_cast<int>(sealed.size()) - kNonceSize - kTagSize;
    QByteArray tag = sealed.right(kTagSize);
    QByteArray clear(cipherSize, '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    // The tag is compared in EVP_DecryptFinal_ex, so it has to be set before that call. What
    // EVP_DecryptUpdate has written until then is unverified, which is why a failure overwrites it
    // and returns nothing.
    const bool ok = ctx
        && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), nonce) == 1
        && addAssociatedData(ctx.get(), false)
        && EVP_DecryptUpdate(ctx.get(), bytesOf(clear), &len, cipher, cipherSize) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytesOf(tag)) == 1
        && EVP_DecryptFinal_ex(ctx.get(), bytesOf(clear) + len, &len) == 1;
    if (!ok) {
        OPENSSL_cleanse(clear.data(), static_cast<size_t>(clear.size()));
        return std::nullopt;
    }
    return clear;
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the result is converted to QString, so hasError() tells something
    // only after this line. Being stateless, the decoder also reports a sequence cut off at the
    // end.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString SecretKeyFilePath()
{
    return QDir(UserConfigFolder()).filePath(QStringLiteral("tallwerk.key"));
}

// An empty result always means failure: even an empty text gives 28 sealed bytes, which are 40
// Base64 characters.
QString ProtectSecret(const QString& clear)
{
    SecretKey key;
    if (!loadOrCreateKey(key))
        return {};
    const ClearBytes plain{clear.toUtf8()};
    const QByteArray sealed = encrypt(key, plain.bytes);
    return sealed.isEmpty() ? QString() : QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> UnprotectSecret(const QString& stored)
{
    // Surrounding blanks are tolerated, but a character outside the Base64 alphabet rejects the
    // whole value instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(stored.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    SecretKey key;
    if (loadKey(key) != KeyState::Loaded)
        return std::nullopt;
    std::optional<QByteArray> clear = decrypt(key, *decoded);
    if (!clear)
        return std::nullopt;
    // Moved, not copied, so that the decrypted bytes are overwritten when the function returns.
    const ClearBytes plain{std::move(*clear)};
    return strictUtf8(plain.bytes);
}
