/*
 * Seals item lists into versioned Base64 text and opens them again through OpenSSL's EVP
 * interface. Both directions take their key from keyFor, which stretches a password only when the
 * cached entry does not fit, and then run matching GCM steps: choose the cipher, set key and
 * nonce, feed the version as associated data, process the text and handle the tag. Encrypting and
 * decrypting both change the key cache, which holds one salt and key per password. A failure
 * leaves through raiseItemListError, so a caller never gets a partial text.
 */
#include "ItemsCipher.h"

#include "Raise.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace objectmodel {

namespace {

// It stands before the Base64 and is also authenticated, so changing it makes texts already stored
// unreadable.
const QString kVersion = QStringLiteral("v1:");
const QString kPlainItems = QStringLiteral("<itm =");

// These sizes fix where the parts lie in the decoded bytes: salt at 0, nonce at 16, ciphertext at
// 28 and tag in the last 16. Changing one breaks the reading of stored texts.
constexpr int kSaltSize = 16;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr int kKeySize = 32;
// The password is a program setting shipped with the program, not a user's secret, so stretching
// adds no strength; a short one keeps the format standard while every model of a history has a
// password of its own and a history of a thousand models loads in a fraction of a second.
constexpr int kIterations = 256;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    // The unique_ptr frees the context on each way out, also when a step after this one raises.
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        raiseItemListError(QStringLiteral("The encryption could not be prepared."));
    return context;
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // RAND_bytes reports success only with 1; going on after a failure would use the zero-filled
    // buffer as salt or nonce.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), size) != 1)
        raiseItemListError(QStringLiteral("No random numbers for the encryption."));
    return bytes;
}

QByteArray stretch(const QString& password, const QByteArray& salt)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeySize, '\0');
    // The same password and salt give the same key, which is why a text needs to carry only its
    // salt for decrypt to find the key again.
    if (PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          kIterations, EVP_sha256(), kKeySize, reinterpret_cast<unsigned char*>(key.data())) != 1)
        raiseItemListError(QStringLiteral("The key of the item list could not be made."));
    return key;
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}
// The overload for output buffers; data() detaches a shared QByteArray first, so OpenSSL writes
// into this array's own memory.
unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

// One message serves both causes because a failed GCM tag check cannot tell damaged data from a
// wrong key.
[[noreturn]] void raiseUnreadable()
{
    raiseItemListError(
        QStringLiteral("The item list cannot be decrypted: it is damaged or was encrypted with another password."));
}

}  // namespace

ItemsCipher::~ItemsCipher()
{
    // OPENSSL_cleanse is used since a plain memset on memory about to be freed may be optimised
    // away.
    for (DerivedKey& derived : keys_)
        OPENSSL_cleanse(derived.key.data(), static_cast<size_t>(derived.key.size()));
}

const ItemsCipher::DerivedKey& ItemsCipher::keyFor(const QString& pPassword)
{
    // Whatever salt is cached will do here, including one that came from a text decrypted earlier.
    const auto found = keys_.constFind(pPassword);
    if (found != keys_.constEnd())
        return *found;
    return keyFor(pPassword, randomBytes(kSaltSize));
}

const ItemsCipher::DerivedKey& ItemsCipher::keyFor(const QString& pPassword, const QByteArray& pSalt)
{
    const auto found = keys_.constFind(pPassword);
    if (found != keys_.constEnd() && found->salt == pSalt)
        return *found;
    // insert replaces the password's earlier entry, so texts under one password with alternating
    // salts are stretched each time. The returned reference holds only until keys_ changes again.
    return *keys_.insert(pPassword, DerivedKey{pSalt, stretch(pPassword, pSalt)});
}

QString ItemsCipher::encrypt(const QString& pText, const QString& pPassword)
{
    if (pText.isEmpty())
        return {};
    const DerivedKey& derived = keyFor(pPassword);
    // The key is reused for many texts, and GCM loses its protection when a nonce repeats under
    // one key, so each text draws a new one.
    const QByteArray nonce = randomBytes(kNonceSize);
    const QByteArray plain = pText.toUtf8();
    const QByteArray version = kVersion.toLatin1();

    CipherContext context = newContext();
    // GCM does not pad, so the ciphertext is as long as the UTF-8 text.
    QByteArray sealed(plain.size(), '\0');
    int written = 0;
    int last = 0;
    QByteArray tag(kTagSize, '\0');
    // The order matters: the nonce length must be set before the nonce itself, and the version
    // must go in before the text. The update with a null output only authenticates the version;
    // the next update overwrites written, so the final step starts at the end of the ciphertext.
    // The tag exists only after that step.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(derived.key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &written, bytes(version), static_cast<int>(version.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), bytes(sealed), &written, bytes(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytes(sealed) + written, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
        raiseItemListError(QStringLiteral("The item list could not be encrypted."));
    sealed.truncate(written + last);
    // A text of 100 bytes becomes 16 + 12 + 100 + 16 = 144 bytes, which is 192 Base64 characters,
    // or 195 with the version in front.
    return kVersion + QString::fromLatin1((derived.salt + nonce + sealed + tag).toBase64());
}

QString ItemsCipher::decrypt(const QString& pText, const QString& pPassword)
{
    if (pText.isEmpty())
        return {};
    // Lists stored unencrypted are passed through without looking at the password.
    if (pText.startsWith(kPlainItems))
        return pText;
    if (!pText.startsWith(kVersion))
        raiseUnreadable();
    // toLatin1 turns characters outside Latin-1 into question marks, which are not in the Base64
    // alphabet, so decoding stops on them.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(pText.mid(kVersion.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // At least 44 bytes are needed for salt, nonce and tag; the check keeps the slices below
    // within the data.
    if (!decoded || decoded.decoded.size() < kSaltSize + kNonceSize + kTagSize)
        raiseUnreadable();
    const QByteArray& data = decoded.decoded;
    const QByteArray salt = data.first(kSaltSize);
    const QByteArray nonce = data.sliced(kSaltSize, kNonceSize);
    // Of 144 decoded bytes this takes the 100 that start at 28.
    const QByteArray sealed = data.sliced(kSaltSize + kNonceSize, data.size() - kSaltSize - kNonceSize - kTagSize);
    QByteArray tag = data.last(kTagSize);
    const QByteArray version = kVersion.toLatin1();
    // The text's own salt decides the key; a cached key with another salt is replaced.
    const DerivedKey& derived = keyFor(pPassword, salt);

    CipherContext context = newContext();
    QByteArray plain(sealed.size(), '\0');
    int written = 0;
    int last = 0;
    // The steps mirror encrypt, with the same version as associated data. The tag must be set
    // before the final step, because that step compares it; until it succeeds, plain holds
    // unverified bytes and must not be used.
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(derived.key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &written, bytes(version), static_cast<int>(version.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), bytes(plain), &written, bytes(sealed), static_cast<int>(sealed.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(plain) + written, &last) != 1)
        raiseUnreadable();
    plain.truncate(written + last);
    return QString::fromUtf8(plain);
}

}  // namespace objectmodel
