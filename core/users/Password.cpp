/*
 * Hashes and checks user passwords with PBKDF2-HMAC-SHA256 from OpenSSL, and compares two strings
 * in constant time. hash draws a random salt and stores prefix, iteration count, salt and key as
 * one '$'-separated string. verify splits such a string, rejects any malformed part, derives the
 * key again with the stored salt and count, and compares the two keys in constant time. Failures
 * of OpenSSL's random or derivation calls are thrown as std::runtime_error.
 */
#include "core/users/Password.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace password {

namespace {
constexpr int kIterations = 120000;
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kPrefix = QStringLiteral("pbkdf2-sha256");

// Derives a 32-byte key from the password's UTF-8 bytes.
QByteArray derive(const QString& plain, const QByteArray& salt, int iterations)
{
    const QByteArray utf8 = plain.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

QByteArray sha256(const QByteArray& data)
{
    QByteArray out(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()),
           reinterpret_cast<unsigned char*>(out.data()));
    return out;
}
} // namespace

QString hash(const QString& plain)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("RAND_bytes failed");
    const QByteArray key = derive(plain, salt, kIterations);
    // The result reads "pbkdf2-sha256$120000$", then 24 base64 characters of salt, "$" and 44 of
    // key, since 16 bytes encode to 24 characters and 32 bytes to 44.
    return kPrefix + u'$' + QString::number(kIterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
        + QString::fromLatin1(key.toBase64());
}

bool verify(const QString& plain, const QString& stored)
{
    // An empty stored value matches only an empty typed password.
    if (stored.isEmpty())
        return plain.isEmpty();
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != kPrefix)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // A count outside what any hash of ours uses never matches: an absurd one would hold
    // the login for hours.
    if (!ok || iterations < kMinIterations || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    // fromBase64 reports no errors here, so a bad part shows up as an empty salt or a key that is
    // not 32 bytes long.
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = derive(plain, salt, iterations);
    // CRYPTO_memcmp examines all 32 bytes wherever they first differ.
    return CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(kHashBytes)) == 0;
}

bool constantTimeEquals(const QString& a, const QString& b)
{
    // Digests of equal length, so neither the length nor the first difference shows in the time.
    const QByteArray da = sha256(a.toUtf8());
    const QByteArray dbytes = sha256(b.toUtf8());
    return CRYPTO_memcmp(da.constData(), dbytes.constData(), size_t(da.size())) == 0;
}

} // namespace password
