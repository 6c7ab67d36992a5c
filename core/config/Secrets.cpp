#include "core/config/Secrets.h"

#include "core/config/Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QtDebug>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace secrets {

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QLatin1String kPrefix("enc1:");

QMutex g_mutex;
QString g_keyPath;
QByteArray g_key;

QByteArray readOrCreateKey(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        QByteArray key(kKeySize, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
            return {};
        QDir().mkpath(QFileInfo(path).absolutePath());
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            // Another instance may have just written it.
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return {};
        } else {
            const bool written = ::write(fd, key.constData(), kKeySize) == kKeySize;
            ::fsync(fd);
            ::close(fd);
            return written ? key : QByteArray();
        }
    }
    // Keep the file private even if someone widened its permissions.
    struct stat st { };
    if (::fstat(fd, &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    QByteArray key(kKeySize, '\0');
    const bool complete = ::read(fd, key.data(), kKeySize) == kKeySize;
    ::close(fd);
    return complete ? key : QByteArray();
}

QByteArray key()
{
    QMutexLocker lock(&g_mutex);
    const QString path = keyFile();
    if (path != g_keyPath || g_key.isEmpty()) {
        g_key = readOrCreateKey(path);
        g_keyPath = path;
    }
    return g_key;
}

} // namespace

QString keyFile()
{
    const QFileInfo conf(settings::file());
    return conf.dir().filePath(conf.completeBaseName() + QStringLiteral(".key"));
}

bool isEncrypted(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString encrypt(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QByteArray k = key();
    if (k.size() != kKeySize) {
        qWarning("Secrets: key file %s cannot be used", qPrintable(keyFile()));
        return {};
    }
    const QByteArray plain = text.toUtf8();
    QByteArray nonce(kNonceSize, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize);
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(kTagSize, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData()))
            == 1
        && EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                             reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()))
            == 1
        && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + len, &len) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    return kPrefix + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QString decrypt(const QString& stored)
{
    if (!isEncrypted(stored))
        return stored;
    const QByteArray blob = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (blob.size() < kNonceSize + kTagSize)
        return {};
    const QByteArray k = key();
    if (k.size() != kKeySize)
        return {};
    const QByteArray nonce = blob.left(kNonceSize);
    const QByteArray tag = blob.right(kTagSize);
    const QByteArray cipher = blob.mid(kNonceSize, blob.size() - kNonceSize - kTagSize);
    QByteArray plain(cipher.size(), '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData()))
            == 1
        && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                             reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size()))
            == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, const_cast<char*>(tag.constData())) == 1
        && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace secrets
