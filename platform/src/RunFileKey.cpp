/*
 * Turns a password and a salt into the raw key text for SQLCipher. The salt is read from the start
 * of an existing file or drawn at random for a new one; rawKey() then asks one cache shared by the
 * whole process, which runs the slow derivation on a miss.
 */
#include "RunFileKey.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <sqlcipher/sqlite3.h>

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
        // A failed open can still hand back a connection, so it is closed on either path.
        sqlite3_close_v2(db);
        // Stands in when the library gives no positive count.
        return count > 0 ? count : 64000;
    }();
    return iterations;
}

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
        // Held through the derivation, so threads that ask for the same key derive it once;
        // requests for other keys wait meanwhile.
        std::lock_guard lock(mutex_);
        if (const auto found = keys_.find(id); found != keys_.end()) {
            wipe(secret);
            return found->second;
        }
        QByteArray key = derive(secret, salt);
        wipe(secret);
        // With 4096 keys held, the next miss wipes them all and leaves just the new one.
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
    // A file too short to hold a salt, an empty one included, counts as having none.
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
    // QByteArray copies on write, so appending the salt and wiping below leave the cached key
    // intact.
    QByteArray key = cache().key(password, salt);
    if (withSalt)
        key += salt;
    QByteArray hex = key.toHex();
    wipe(key);
    // The 32-byte key gives 64 hex digits between the quotes, and the salt adds two per byte. The
    // text still holds the key, so wiping it falls to the caller.
    QByteArray text = "x'" + hex + "'";
    wipe(hex);
    return text;
}

void wipe(QByteArray& key)
{
    // Unlike a plain memset, this is not optimised away; it must come before clear() lets go of
    // the bytes.
    if (!key.isEmpty())
        OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size()));
    key.clear();
}

}  // namespace platform::runfilekey
