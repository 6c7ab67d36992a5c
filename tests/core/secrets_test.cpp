// The secret store: AES-256-GCM with a private key file beside the configuration.
#include "core/config/Secrets.h"
#include "core/config/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SecretStore : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override { settings::setFile(dir.filePath(QStringLiteral("Vorso.conf"))); }
    void TearDown() override { settings::setFile({}); }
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
    }
    EXPECT_EQ(secrets::encrypt(QString()), QString());
}

TEST_F(SecretStore, KeyFileSitsBesideTheConfigurationReadableOnlyByItsOwner)
{
    secrets::encrypt(QStringLiteral("a"));
    EXPECT_EQ(secrets::keyFile(), dir.filePath(QStringLiteral("Vorso.key")));
    const QFileInfo key(secrets::keyFile());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
}

TEST_F(SecretStore, WidenedKeyFilePermissionsAreTightenedAgain)
{
    const QString stored = secrets::encrypt(QStringLiteral("a"));
    QFile::setPermissions(secrets::keyFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    // Another configuration file forgets the cached key; coming back reads the file again.
    QTemporaryDir other;
    settings::setFile(other.filePath(QStringLiteral("Vorso.conf")));
    secrets::encrypt(QStringLiteral("b"));
    settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
    EXPECT_EQ(secrets::decrypt(stored), QStringLiteral("a"));
    EXPECT_FALSE(QFileInfo(secrets::keyFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup));
}

TEST_F(SecretStore, AlteredValuesOrAnotherKeyGiveNothing)
{
    const QString stored = secrets::encrypt(QStringLiteral("segredo"));
    QString altered = stored;
    altered[altered.size() - 3] = altered[altered.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_EQ(secrets::decrypt(altered), QString());
    EXPECT_EQ(secrets::decrypt(QStringLiteral("enc1:curto")), QString());

    QTemporaryDir other;
    settings::setFile(other.filePath(QStringLiteral("Vorso.conf")));
    EXPECT_EQ(secrets::decrypt(stored), QString());
}

TEST_F(SecretStore, AValueTypedBeforeEncryptionReadsAsItIs)
{
    EXPECT_FALSE(secrets::isEncrypted(QStringLiteral("antiga")));
    EXPECT_EQ(secrets::decrypt(QStringLiteral("antiga")), QStringLiteral("antiga"));
}

} // namespace
