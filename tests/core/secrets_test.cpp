// The secret store: AES-256-GCM with the database's key file beside the database.
#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "platform/db/Database.h"
#include "support/FilePermissions.h"
#include "support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::TempDatabase;

namespace {

struct SecretStore : ::testing::Test {
    QTemporaryDir configuration;
    TempDatabase database;
    void SetUp() override { settings::setFile(QDir(configuration.path()).filePath(QStringLiteral("Vorso.conf"))); }
    void TearDown() override { settings::setFile({}); }
    QString keyPath() const { return QDir(database.folder()).filePath(QStringLiteral("Dados.key")); }
    // The mode bits of a file, as chmod shows them.
    static int mode(const QString& path)
    {
        const QFile::Permissions p = QFileInfo(path).permissions();
        int m = 0;
        const std::pair<QFile::Permission, int> bits[] = {
            {QFile::ReadOwner, 0400}, {QFile::WriteOwner, 0200}, {QFile::ExeOwner, 0100},
            {QFile::ReadGroup, 040},  {QFile::WriteGroup, 020},  {QFile::ExeGroup, 010},
            {QFile::ReadOther, 04},   {QFile::WriteOther, 02},   {QFile::ExeOther, 01}};
        for (const auto& [bit, value] : bits)
            if (p & bit)
                m |= value;
        return m;
    }
};

TEST_F(SecretStore, SecretsComeBackAndAreNeverStoredInTheClear)
{
    for (const QString& secret : {QStringLiteral("k7a3m9e2r8o4"), QStringLiteral("sênha com acentuação e espaços "),
                                  QStringLiteral("x"), QString(300, u'ç')}) {
        const QString stored = secrets::encrypt(secret);
        EXPECT_TRUE(secrets::isEncrypted(stored));
        if (secret.size() > 3) { // a single letter turns up in any base64 text
            EXPECT_FALSE(stored.contains(secret));
        }
        EXPECT_NE(stored, secrets::encrypt(secret)); // a fresh nonce each time
        EXPECT_EQ(secrets::decrypt(stored), secret);
        EXPECT_TRUE(secrets::opens(stored));
    }
    EXPECT_EQ(secrets::encrypt(QString()), QString());
}

TEST_F(SecretStore, KeyFileSitsBesideTheDatabaseReadableByItsOwnerAndGroup)
{
    EXPECT_EQ(secrets::keyFile(), keyPath());
    EXPECT_EQ(secrets::keyFileOf(database.file()), keyPath());
    const QFileInfo key(keyPath());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(mode(keyPath()), 0640);
    // Nothing beside the configuration.
    EXPECT_EQ(QDir(configuration.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // No temporary file is left beside the database either.
    EXPECT_EQ(QDir(database.folder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Dados.key"), QStringLiteral("Dados.mdb")}));
    // A second key is never made over the first.
    QFile f(keyPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    EXPECT_FALSE(secrets::createKey(database.file()));
    f.seek(0);
    EXPECT_EQ(f.readAll(), before);
}

// The office's database belongs to its group, which the desks' users share, and the desk that
// makes its key has another group of its own: the key takes the database's group, so that the
// others' desks may read it, also where Dados.mdb is a link to the file in another folder.
TEST_F(SecretStore, ANewKeyTakesTheGroupOfItsDatabase)
{
    const std::optional<gid_t> office = testing_support::givableGroup();
    if (!office)
        GTEST_SKIP() << "this user has no group but its own to give a file";
    const auto groupOf = [](const QString& file) {
        struct stat st = {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
    };
    QTemporaryDir server;
    const QString real = QDir(server.path()).filePath(QStringLiteral("Base.mdb"));
    const struct {
        const char* what;
        bool link;
        std::function<secrets::KeyState()> make;
        secrets::KeyState made;
    } cases[] = {
        {"made at the start", false, [] { return secrets::prepareKey({}); }, secrets::KeyState::Created},
        {"made with a new database", false,
         [&] { return secrets::createKey(database.file()) ? secrets::KeyState::Created : secrets::KeyState::Missing; },
         secrets::KeyState::Created},
        // The key the earlier cases left beside the link's name is taken over.
        {"made at the start through a link", true, [] { return secrets::prepareKey({}); }, secrets::KeyState::TakenOver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.link && !QFileInfo(database.file()).isSymLink()) {
            ASSERT_TRUE(QFile::rename(database.file(), real));
            ASSERT_TRUE(QFile::link(real, database.file()));
        }
        const QString file = c.link ? real : database.file();
        const QString key = secrets::keyFileOf(database.file());
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), uid_t(-1), *office), 0);
        ASSERT_TRUE(!QFile::exists(key) || QFile::remove(key));
        EXPECT_EQ(c.make(), c.made);
        EXPECT_EQ(groupOf(key), *office);
        EXPECT_EQ(mode(key), 0640);
        EXPECT_EQ(QFileInfo(key).absolutePath(), QFileInfo(file).absolutePath());
    }
}

TEST_F(SecretStore, AKeyOthersMayReadIsNarrowedToOwnerAndGroupAgain)
{
    const QString stored = secrets::encrypt(QStringLiteral("a"));
    ASSERT_TRUE(QFile::setPermissions(
        keyPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther));
    EXPECT_EQ(secrets::prepareKey({stored}), secrets::KeyState::Ready); // the next start reads it again
    EXPECT_EQ(secrets::decrypt(stored), QStringLiteral("a"));
    EXPECT_EQ(mode(keyPath()), 0640);
}

// A key file that holds no key (not a key's size, or a folder in its place) is damaged, not
// unreadable: the start says so, makes no key over it (the office's copy goes back there) and
// opens nothing with it. A file of a key's size is a key.
TEST_F(SecretStore, AKeyFileOfTheWrongSizeIsDamagedAndLeftAsItIs)
{
    const QString stored = secrets::encrypt(QStringLiteral("segredo"));
    QFile sound(keyPath());
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    const QByteArray key = sound.readAll();
    sound.close();
    struct Case {
        const char* what;
        QByteArray bytes; // empty with folder: a folder of that name
        bool folder;
        secrets::KeyState state;
    } cases[] = {
        {"cut short", key.left(31), false, secrets::KeyState::Damaged},
        {"a line end added", key + "\n", false, secrets::KeyState::Damaged},
        {"empty", QByteArray(), false, secrets::KeyState::Damaged},
        {"a folder in its place", QByteArray(), true, secrets::KeyState::Damaged},
        {"another key of the right size", QByteArray(32, 'k'), false, secrets::KeyState::Ready},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(keyPath());
        QDir(database.folder()).rmdir(QStringLiteral("Dados.key"));
        if (c.folder) {
            ASSERT_TRUE(QDir(database.folder()).mkdir(QStringLiteral("Dados.key")));
        } else {
            QFile f(keyPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        }
        EXPECT_EQ(secrets::prepareKey({stored}), c.state);
        EXPECT_EQ(secrets::prepareKey({}), c.state) << "nothing sealed: still no new key over it";
        EXPECT_EQ(QFileInfo(keyPath()).isDir(), c.folder);
        if (!c.folder) {
            QFile f(keyPath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.bytes);
        }
        EXPECT_FALSE(secrets::opens(stored));
    }
}

TEST_F(SecretStore, AlteredValuesOrAnotherKeyGiveNothing)
{
    const QString stored = secrets::encrypt(QStringLiteral("segredo"));
    QString altered = stored;
    altered[altered.size() - 3] = altered[altered.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_EQ(secrets::decrypt(altered), QString());
    EXPECT_FALSE(secrets::opens(altered));
    EXPECT_EQ(secrets::decrypt(QStringLiteral("enc1:curto")), QString());

    // Another database has another key.
    db::close();
    TempDatabase other;
    EXPECT_EQ(secrets::decrypt(stored), QString());
    EXPECT_FALSE(secrets::opens(stored));
}

TEST_F(SecretStore, AValueTypedBeforeEncryptionReadsAsItIs)
{
    EXPECT_FALSE(secrets::isEncrypted(QStringLiteral("antiga")));
    EXPECT_EQ(secrets::decrypt(QStringLiteral("antiga")), QStringLiteral("antiga"));
    EXPECT_TRUE(secrets::opens(QStringLiteral("antiga")));
    EXPECT_TRUE(secrets::opens(QString()));
}

} // namespace
