#include "core/config/Secrets.h"

#include "core/config/Settings.h"
#include "platform/db/Database.h"
#include "platform/files/WorkFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QtDebug>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace secrets {

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QLatin1String kPrefix("enc1:");
const QLatin1String kKeyName("Dados.key");
// The database's key: its owner reads and writes it, the office's group (the desks' users) reads it.
constexpr mode_t kKeyMode = S_IRUSR | S_IWUSR | S_IRGRP;
// The key an earlier version kept beside one desk's configuration was its owner's alone.
constexpr mode_t kLegacyMode = S_IRUSR | S_IWUSR;

// Missing: no file of that name. Unreadable: there, but this desk may not read it (or the
// reading failed). Damaged: read, but no key: not a plain file, or not of a key's size.
enum class Read { Ok, Missing, Unreadable, Damaged };
struct KeyFile {
    Read state = Read::Missing;
    QByteArray key;
};

// Reads a key file. A file its owner let others read (or the group write) is narrowed to `mode`
// again when this desk owns it; another desk's file is read as it is.
KeyFile readKey(const QString& path, mode_t mode)
{
    if (path.isEmpty())
        return {};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {errno == ENOENT ? Read::Missing : Read::Unreadable, {}};
    KeyFile k{Read::Unreadable, {}};
    struct stat st { };
    if (::fstat(fd, &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_size != kKeySize) {
            k.state = Read::Damaged;
        } else {
            if ((st.st_mode & 0777) & ~mode)
                (void)::fchmod(fd, st.st_mode & mode);
            QByteArray key(kKeySize, '\0');
            if (::read(fd, key.data(), kKeySize) == kKeySize)
                k = {Read::Ok, key};
        }
    }
    ::close(fd);
    return k;
}

bool writeAll(int fd, const QByteArray& key)
{
    return ::fchmod(fd, kKeyMode) == 0 && ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
}

// The work files of the key file `path` beside it: ".Dados.key-", the work files' mark and six
// letters or digits.
QString keyWorkFile(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral("-XXXXXX"));
}

// Removes the work files of the key file `path` that makings of the key which did not end (killed,
// a power cut) left: they hold key material. The work file of a making still running stays.
void removeKeyWorkFiles(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    files::removeAbandoned(info.absolutePath(), QRegularExpression::escape(u'.' + info.fileName() + u'-')
                                                    + QLatin1String(files::kWorkFileEnding));
}

// The group of the database a key serves, which the desks' users share: a key made with its
// maker's own group could be read by no other user's desk. Where the system refuses it (the maker
// is not in that group) the key keeps the maker's group, and a desk that cannot read it says so
// at its start.
std::optional<gid_t> databaseGroup(const QString& databaseFile)
{
    // stat() reaches the file the links lead to, beside which the key lies.
    struct stat database { };
    if (::stat(QFile::encodeName(databaseFile).constData(), &database) != 0)
        return std::nullopt;
    return database.st_gid;
}

// Writes the key file of `databaseFile` whole under its name, never over one that is there
// (another desk may have made it a moment before): written under a work file, then named only
// where no file stands.
bool writeKey(const QString& databaseFile, const QByteArray& key, const std::function<void()>& written = {})
{
    const QString path = keyFileOf(databaseFile);
    if (path.isEmpty() || key.size() != kKeySize)
        return false;
    removeKeyWorkFiles(path);
    files::WorkFile work(keyWorkFile(path));
    // Narrowed to the key's permissions before the key goes in.
    if (!work.open() || ::chmod(QFile::encodeName(work.fileName()).constData(), kKeyMode) != 0)
        return false;
    if (const auto group = databaseGroup(databaseFile))
        (void)::lchown(QFile::encodeName(work.fileName()).constData(), uid_t(-1), *group);
    if (!work.write(key.constData(), key.size()) || !work.sync())
        return false;
    if (written)
        written();
    bool existed = false;
    if (work.publishNew(path, &existed))
        return true;
    if (existed)
        return false;
    // A shared folder without hard links: the key is created in place, only if absent.
    const QByteArray target = QFile::encodeName(path);
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kKeyMode);
    if (out < 0)
        return false;
    if (const auto group = databaseGroup(databaseFile))
        (void)::fchown(out, uid_t(-1), *group);
    const bool ok = writeAll(out, key);
    ::close(out);
    if (!ok)
        ::unlink(target.constData());
    return ok;
}

// What the start reports of a key file that gave no key.
KeyState withoutKey(Read state)
{
    switch (state) {
    case Read::Unreadable:
        return KeyState::Unreadable;
    case Read::Damaged:
        return KeyState::Damaged;
    default:
        return KeyState::Missing;
    }
}

QByteArray randomKey()
{
    QByteArray key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        return {};
    return key;
}

// Where earlier versions looked for the database's key: beside the name the desk gave the
// database, so that a desk whose Dados.mdb is a link to a file in another folder kept a key of its
// own beside the link. Empty when that is where the key lies now (no link, or a link within the
// folder, or only the folders on the way are links).
QString keyFileBesideName(const QString& databaseFile)
{
    if (databaseFile.isEmpty())
        return {};
    const QString there = QFileInfo(databaseFile).absoluteDir().filePath(kKeyName);
    return files::followLinks(there) == keyFileOf(databaseFile) ? QString() : there;
}

// The name the program opened its database by (empty when none is open).
QString openDatabaseName()
{
    return QSqlDatabase::contains() ? db::connection().databaseName() : QString();
}

// The file an earlier version kept the key in: the configuration file's name with ".key".
QString legacyKeyFile()
{
    if (settings::file().isEmpty())
        return {};
    const QFileInfo conf(settings::file());
    return conf.dir().filePath(conf.completeBaseName() + QStringLiteral(".key"));
}

QMutex g_mutex;
struct Cached {
    QString path;
    QByteArray key;
};
Cached g_database;
Cached g_besideName;
Cached g_legacy;

QByteArray cachedKey(Cached& cache, const QString& path, mode_t mode)
{
    if (path != cache.path || cache.key.isEmpty())
        cache = {path, readKey(path, mode).key};
    return cache.key;
}

QByteArray databaseKey()
{
    QMutexLocker lock(&g_mutex);
    return cachedKey(g_database, keyFile(), kKeyMode);
}

QByteArray keyBesideName()
{
    QMutexLocker lock(&g_mutex);
    return cachedKey(g_besideName, keyFileBesideName(openDatabaseName()), kKeyMode);
}

QByteArray legacyKey()
{
    QMutexLocker lock(&g_mutex);
    return cachedKey(g_legacy, legacyKeyFile(), kLegacyMode);
}

QString seal(const QByteArray& k, const QString& text)
{
    const QByteArray plain = text.toUtf8();
    QByteArray nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize) != 1)
        return {};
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

// The secret of a sealed value with one key; nullopt when that key does not open it.
std::optional<QString> unseal(const QByteArray& k, const QString& stored)
{
    const QByteArray blob = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (k.size() != kKeySize || blob.size() < kNonceSize + kTagSize)
        return std::nullopt;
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
        return std::nullopt;
    return QString::fromUtf8(plain);
}

std::optional<QString> openSealed(const QString& stored)
{
    if (!isEncrypted(stored))
        return stored;
    if (auto secret = unseal(databaseKey(), stored))
        return secret;
    // What this desk sealed before the key moved beside the file the name leads to, or before
    // it moved beside the database at all.
    if (auto secret = unseal(keyBesideName(), stored))
        return secret;
    return unseal(legacyKey(), stored);
}

} // namespace

QString keyFileOf(const QString& databaseFile)
{
    if (databaseFile.isEmpty())
        return {};
    const QString file = files::followLinks(databaseFile);
    return QFileInfo(file.isEmpty() ? databaseFile : file).absoluteDir().filePath(kKeyName);
}

QString keyFile()
{
    return keyFileOf(openDatabaseName());
}

bool isEncrypted(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString encrypt(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QByteArray k = databaseKey();
    if (k.size() != kKeySize) {
        qWarning("Secrets: key file %s cannot be used", qPrintable(keyFile()));
        return {};
    }
    return seal(k, text);
}

QString decrypt(const QString& stored)
{
    return openSealed(stored).value_or(QString());
}

bool opens(const QString& stored)
{
    return openSealed(stored).has_value();
}

bool createKey(const QString& databaseFile, const std::function<void()>& written)
{
    return writeKey(databaseFile, randomKey(), written);
}

void removeKeyLeftovers(const QString& databaseFile)
{
    removeKeyWorkFiles(keyFileOf(databaseFile));
}

KeyState prepareKey(const QStringList& storedSecrets)
{
    QMutexLocker lock(&g_mutex);
    g_database = {};
    g_besideName = {};
    g_legacy = {};
    const QString path = keyFile();
    // Key material a making of the key killed part-way left beside the database goes at start.
    removeKeyWorkFiles(path);
    const KeyFile there = readKey(path, kKeyMode);
    if (there.state == Read::Unreadable || there.state == Read::Damaged)
        return withoutKey(there.state);
    if (there.state == Read::Ok) {
        g_database = {path, there.key};
        return KeyState::Ready;
    }
    QStringList sealed;
    std::copy_if(storedSecrets.begin(), storedSecrets.end(), std::back_inserter(sealed), isEncrypted);
    // An earlier key of this desk becomes the database's only when it opens what the database
    // holds: a desk whose own key sealed none of it must not make the secrets of the others
    // unreadable. The one beside the name this desk gives the database first (an earlier version
    // kept it there when the name was a link), then the one beside its configuration.
    const KeyFile earlier[] = {readKey(keyFileBesideName(openDatabaseName()), kKeyMode), readKey(legacyKeyFile(), kLegacyMode)};
    const auto opensAll = [&](const KeyFile& k) {
        return k.state == Read::Ok
            && std::all_of(sealed.begin(), sealed.end(), [&](const QString& s) { return unseal(k.key, s).has_value(); });
    };
    bool made = false;
    KeyState madeAs = KeyState::Created;
    if (const auto* found = std::find_if(std::begin(earlier), std::end(earlier), opensAll); found != std::end(earlier)) {
        made = writeKey(openDatabaseName(), found->key);
        madeAs = KeyState::TakenOver;
    } else if (sealed.isEmpty()) {
        made = writeKey(openDatabaseName(), randomKey());
    }
    // Read back what is there now: another desk may have made the key at the same moment.
    const KeyFile now = readKey(path, kKeyMode);
    if (now.state == Read::Ok) {
        g_database = {path, now.key};
        return made ? madeAs : KeyState::Ready;
    }
    return withoutKey(now.state);
}

QString unopenedMessage(const QStringList& stored)
{
    if (std::all_of(stored.begin(), stored.end(), opens))
        return {};
    const QString path = keyFile();
    const QString shown = QDir::toNativeSeparators(path);
    switch (readKey(path, kKeyMode).state) {
    case Read::Missing:
        return QStringLiteral("O arquivo de chave %1 não foi encontrado. As senhas guardadas de e-mail, SMS e proxy ficam "
                              "em branco nesta estação até que o arquivo seja copiado para junto do banco de dados.")
            .arg(shown);
    case Read::Unreadable:
        return QStringLiteral("O arquivo de chave %1 não pode ser lido nesta estação (verifique as permissões: o grupo do "
                              "escritório precisa poder lê-lo). As senhas guardadas de e-mail, SMS e proxy ficam em branco "
                              "até que ele possa ser lido.")
            .arg(shown);
    case Read::Damaged:
        return QStringLiteral("O arquivo de chave %1 está danificado (não contém uma chave válida). Substitua-o pela cópia "
                              "de Dados.key que o escritório guarda à parte. Até lá, as senhas guardadas de e-mail, SMS e "
                              "proxy ficam em branco.")
            .arg(shown);
    case Read::Ok:
        break;
    }
    return QStringLiteral("As senhas guardadas não se abrem com o arquivo de chave %1 (ele foi trocado?). "
                          "Digite-as novamente.")
        .arg(shown);
}

QString keyProblem()
{
    const QString path = keyFile();
    const QString shown = QDir::toNativeSeparators(path);
    switch (readKey(path, kKeyMode).state) {
    case Read::Missing:
        return QStringLiteral("o arquivo de chave %1 não foi encontrado").arg(shown);
    case Read::Unreadable:
        return QStringLiteral("o arquivo de chave %1 não pode ser lido nesta estação (verifique as permissões: o grupo do "
                              "escritório precisa poder lê-lo)")
            .arg(shown);
    case Read::Damaged:
        return QStringLiteral("o arquivo de chave %1 está danificado (não contém uma chave válida); substitua-o pela cópia "
                              "de Dados.key que o escritório guarda à parte")
            .arg(shown);
    case Read::Ok:
        break;
    }
    return QStringLiteral("o arquivo de chave %1 não estava disponível quando o programa foi aberto; feche o programa e "
                          "abra-o novamente")
        .arg(shown);
}

} // namespace secrets
