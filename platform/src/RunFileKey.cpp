#include "RunFileKey.h"

#include <QCryptographicHash>
#include <QFile>

// The block function of SHA-1 is deprecated as an interface, not as a digest: the derivation below
// needs it to keep each iteration to two blocks.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace platform::runfilekey {

namespace {

constexpr int KeySize = 32;
// More keys than any session needs; past it the cache starts over.
constexpr size_t MaxCachedKeys = 4096;

// The iteration count that the database library derives keys with, asked of it once.
int derivationIterations()
{
    static const int iterations = [] {
        int count = 0;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_default_kdf_iter", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                count = sqlite3_column_int(stmt, 0);
            sqlite3_finalize(stmt);
        }
        sqlite3_close_v2(db);
        return count > 0 ? count : 64000;
    }();
    return iterations;
}

constexpr int Sha1Block = 64;
constexpr int Sha1Size = SHA_DIGEST_LENGTH;

// The state words of a SHA-1 context as the big-endian digest bytes.
void digestOf(const SHA_CTX& context, unsigned char* digest)
{
    const SHA_LONG words[] = {context.h0, context.h1, context.h2, context.h3, context.h4};
    for (int i = 0; i < 5; ++i) {
        digest[4 * i] = static_cast<unsigned char>(words[i] >> 24);
        digest[4 * i + 1] = static_cast<unsigned char>(words[i] >> 16);
        digest[4 * i + 2] = static_cast<unsigned char>(words[i] >> 8);
        digest[4 * i + 3] = static_cast<unsigned char>(words[i]);
    }
}

// HMAC-SHA1 with the key's inner and outer blocks hashed once, as contexts to start each digest from.
class HmacSha1 {
public:
    explicit HmacSha1(const QByteArray& key)
    {
        std::array<unsigned char, Sha1Block> block{};
        if (key.size() > Sha1Block)
            SHA1(reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()), block.data());
        else
            std::memcpy(block.data(), key.constData(), static_cast<size_t>(key.size()));
        std::array<unsigned char, Sha1Block> pad{};
        for (const auto& [context, mask] : {std::pair{&inner_, 0x36}, std::pair{&outer_, 0x5c}}) {
            for (int i = 0; i < Sha1Block; ++i)
                pad[i] = static_cast<unsigned char>(block[i] ^ mask);
            SHA1_Init(context);
            SHA1_Update(context, pad.data(), pad.size());
        }
        OPENSSL_cleanse(block.data(), block.size());
        OPENSSL_cleanse(pad.data(), pad.size());
        // A message of one digest after the key's block: the digest, then its padding and length.
        constexpr unsigned bits = (Sha1Block + Sha1Size) * 8;
        short_[Sha1Size] = 0x80;
        short_[Sha1Block - 2] = static_cast<unsigned char>(bits >> 8);
        short_[Sha1Block - 1] = static_cast<unsigned char>(bits & 0xFF);
    }
    ~HmacSha1()
    {
        OPENSSL_cleanse(&inner_, sizeof inner_);
        OPENSSL_cleanse(&outer_, sizeof outer_);
        OPENSSL_cleanse(&work_, sizeof work_);
        OPENSSL_cleanse(short_.data(), short_.size());
    }
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    // The code of any message.
    void code(const unsigned char* message, size_t size, const unsigned char* suffix, size_t suffixSize,
              unsigned char* result) const
    {
        SHA_CTX context = inner_;
        SHA1_Update(&context, message, size);
        SHA1_Update(&context, suffix, suffixSize);
        SHA1_Final(result, &context);
        context = outer_;
        SHA1_Update(&context, result, Sha1Size);
        SHA1_Final(result, &context);
        OPENSSL_cleanse(&context, sizeof context);
    }

    // The code of a message of one digest, in place: two blocks of SHA-1.
    void codeOfDigest(unsigned char* digest)
    {
        std::memcpy(short_.data(), digest, Sha1Size);
        work_ = inner_;
        SHA1_Transform(&work_, short_.data());
        digestOf(work_, short_.data());
        work_ = outer_;
        SHA1_Transform(&work_, short_.data());
        digestOf(work_, digest);
    }

private:
    SHA_CTX inner_{};
    SHA_CTX outer_{};
    SHA_CTX work_{};
    std::array<unsigned char, Sha1Block> short_{};
};

}  // namespace

QByteArray deriveKey(const QByteArray& password, const QByteArray& salt, int iterations, int size)
{
    if (iterations < 1 || size < 0)
        throw std::invalid_argument("A key needs at least one iteration and a size.");
    HmacSha1 hmac(password);
    QByteArray key(size, '\0');
    unsigned char u[Sha1Size];
    unsigned char t[Sha1Size];
    for (int done = 0, block = 1; done < size; ++block) {
        const unsigned char index[] = {static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
                                       static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
        hmac.code(reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<size_t>(salt.size()), index,
                  sizeof index, u);
        std::memcpy(t, u, Sha1Size);
        for (int i = 1; i < iterations; ++i) {
            hmac.codeOfDigest(u);
            for (int j = 0; j < Sha1Size; ++j)
                t[j] ^= u[j];
        }
        const int n = std::min(Sha1Size, size - done);
        std::memcpy(key.data() + done, t, static_cast<size_t>(n));
        done += n;
    }
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    return key;
}

namespace {

QByteArray derive(const QByteArray& password, const QByteArray& salt)
{
    return deriveKey(password, salt, derivationIterations(), KeySize);
}

class KeyCache {
public:
    QByteArray key(const QString& password, const QByteArray& salt)
    {
        QByteArray secret = password.toUtf8();
        // The cache keeps a digest of the password, not the password.
        std::pair<QByteArray, QByteArray> id{QCryptographicHash::hash(secret, QCryptographicHash::Sha256), salt};
        std::lock_guard lock(mutex_);
        if (const auto found = keys_.find(id); found != keys_.end()) {
            wipe(secret);
            return found->second;
        }
        QByteArray key = derive(secret, salt);
        wipe(secret);
        if (keys_.size() >= MaxCachedKeys) {
            for (auto& entry : keys_)
                wipe(entry.second);
            keys_.clear();
        }
        keys_.emplace(std::move(id), key);
        return key;
    }

private:
    std::mutex mutex_;
    std::map<std::pair<QByteArray, QByteArray>, QByteArray> keys_;
};

KeyCache& cache()
{
    static KeyCache keys;
    return keys;
}

}  // namespace

std::optional<QByteArray> saltOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray salt = file.read(SaltSize);
    if (salt.size() != SaltSize)
        return std::nullopt;
    return salt;
}

QByteArray newSalt()
{
    QByteArray salt(SaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltSize) != 1)
        throw std::runtime_error("No random salt for a new run file.");
    return salt;
}

QByteArray rawKey(const QString& password, const QByteArray& salt, bool withSalt)
{
    QByteArray key = cache().key(password, salt);
    if (withSalt)
        key += salt;
    QByteArray hex = key.toHex();
    wipe(key);
    QByteArray text = "x'" + hex + "'";
    wipe(hex);
    return text;
}

void wipe(QByteArray& key)
{
    if (!key.isEmpty())
        OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size()));
    key.clear();
}

}  // namespace platform::runfilekey
