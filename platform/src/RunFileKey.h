#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#define RUNFILEKEY_EXPORT __attribute__((visibility("default")))

namespace platform {

// Keys of encrypted run files. A file's key is derived from the password and the salt that opens
// the file (its first 16 bytes), by the derivation of the database library; deriving takes tens of
// milliseconds, so each key is derived once per process and kept in memory, by password and salt.
// Keys are handed to the database library as raw-key texts ("x'...'"), never written anywhere.
namespace runfilekey {

inline constexpr int SaltSize = 16;

// The salt of an existing file: its first 16 bytes; nullopt when it is shorter or unreadable.
RUNFILEKEY_EXPORT std::optional<QByteArray> saltOf(const QString& path);
// A new random salt for a file about to be created.
RUNFILEKEY_EXPORT QByteArray newSalt();

// The raw-key text that opens a file of this salt with this password. With `withSalt` the salt
// follows the key, as a new file needs it; otherwise the library reads it from the file.
RUNFILEKEY_EXPORT QByteArray rawKey(const QString& password, const QByteArray& salt, bool withSalt);

// How the rounds of SHA-1 run: with the processor's SHA instructions where it has them, else
// through the library's block function (Fastest); or through the library on every processor.
enum class Sha1Rounds { Fastest, Library };

// The key of `size` bytes that PBKDF2 with HMAC-SHA1 derives from `password` and `salt` in
// `iterations` rounds, as the database library derives a file's key from its passphrase. Both
// ways of running the rounds give the same key.
RUNFILEKEY_EXPORT QByteArray deriveKey(const QByteArray& password, const QByteArray& salt, int iterations, int size,
                                       Sha1Rounds rounds = Sha1Rounds::Fastest);

// Overwrites a key text before it is released.
RUNFILEKEY_EXPORT void wipe(QByteArray& key);

}  // namespace runfilekey
}  // namespace platform
