// Update check and installation against a local update site (HTTPS with a test authority).
#include "net_helpers.h"
#include "update_helpers.h"

#include "core/config/Settings.h"
#include "core/online/Atualizacao.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"
#include "platform/ui/Clock.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace nettest;

namespace {

using updatetest::Entries;
using updatetest::makeZip;

// A version the site publishes that is newer than the program's own: the next major version.
QString newerThanTheProgram()
{
    return QStringLiteral("%1.0.0.0").arg(QStringLiteral(VORSO_VERSION).section(u'.', 0, 0).toInt() + 1);
}

// Gives empty bytes when the file cannot be opened, so a missing file compares equal to an empty
// one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes a shorter content replace the whole of an earlier one.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
}

// Each test gets its own settings file, program folder and database, two HTTPS servers under the
// test authority, and a fixed clock; a check that moves the next check date sets it 25 days past
// that clock.
struct UpdateCheck : ::testing::Test {
    QTemporaryDir confDir;
    QTemporaryDir programDir;
    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    // Two separate servers: the settings name one as the site and the other as the mirror, so
    // requests show which one a download used.
    std::unique_ptr<PyServer> site;
    std::unique_ptr<PyServer> mirror;
    // Filled by the install hook with the restart script's path; it stays empty when no
    // installation reached that hook.
    QString script;

    void SetUp() override
    {
        // The settings file is set first, so the site and mirror values below are written into it.
        settings::setFile(confDir.filePath(QStringLiteral("Vorso.conf")));
        net::setCaBundle(testCa().caFile);
        sysclock::setNow(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        site = std::make_unique<PyServer>(QStringLiteral("https"));
        mirror = std::make_unique<PyServer>(QStringLiteral("https"));
        settings::setValue(QStringLiteral("Atualizacao"), QStringLiteral("Site"), site->url());
        settings::setValue(QStringLiteral("Atualizacao"), QStringLiteral("Espelho"), mirror->url());
        // The old program and readme exist before setPrograma points the updater at this folder.
        writeFile(program(), "programa antigo");
        writeFile(programDir.filePath(QStringLiteral("leiame.txt")), "leiame antigo");
        atualizacao::setPrograma(programDir.path(), program());
        atualizacao::setAoInstalar([this](const QString& s) { script = s; });
        // A next check date long past makes a start-up check due.
        db::exec(QStringLiteral("UPDATE Controle SET DataSite = '2007-01-01', ClienteID = 0"));
    }
    // Global state is reset so no later test inherits this test's folder, hook, installed flag,
    // authority, settings file or clock.
    void TearDown() override
    {
        atualizacao::setPrograma({}, {});
        atualizacao::setAoInstalar({});
        atualizacao::esqueceInstalacao();
        net::setCaBundle({});
        settings::setFile({});
        sysclock::setNow({});
    }
    QString program() const { return programDir.filePath(QStringLiteral("Vorso")); }
    // The next check date stored in Controle, read as text.
    QString dataSite() const { return db::scalar(QStringLiteral("SELECT DataSite FROM Controle")).toString(); }

    // The program, a readme, a folder entry and a file inside that folder.
    static Entries goodPackage()
    {
        return {{QStringLiteral("Vorso"), "programa novo"},
                {QStringLiteral("leiame.txt"), "leiame novo"},
                {QStringLiteral("relatorios/"), {}},
                {QStringLiteral("relatorios/modelo.txt"), "modelo"}};
    }
    // Serves the version file (the version on its first line, then another line, with CRLF
    // endings), the package, and a digest file of the form "hex  vorso.zip".
    void publish(PyServer& server, const QString& version, const QByteArray& package, const QByteArray& digest = {})
    {
        server.route(QStringLiteral("/pub/vorso/versao.txt"), version.toLatin1() + "\r\noutra linha\r\n");
        server.route(QStringLiteral("/pub/vorso/vorso.zip"), package, 200, QStringLiteral("application/zip"));
        // A null digest is replaced by the package's real SHA-256, so tests can still publish a
        // wrong or malformed digest; QByteArray(64, 'a') is not null and is served as given.
        const QByteArray sum = digest.isNull() ? QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() : digest;
        server.route(QStringLiteral("/pub/vorso/vorso.zip.sha256"), sum + "  vorso.zip\n");
    }
    // Connectivity dialog, the question answered, and the download window run for real.
    void expectOffer(bool accept, bool realWindow = false)
    {
        // With the real window, `accept` is ignored: the offer is answered Yes and the download
        // window runs its own exec, where its timer starts the transfer.
        if (realWindow) {
            prompter.onDialog([](QDialog* d) { return d->exec(); });
            prompter.answer(ui::Yes);
            prompter.onDialog([](QDialog* d) {
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Baixando nova versão"));
                return d->exec(); // shown, the timer starts the transfer, success closes it
            });
            return;
        }
        // The first dialog is the connectivity dialog, run as it is.
        prompter.onDialog([](QDialog* d) { return d->exec(); });
        prompter.answer(accept ? ui::Yes : ui::No);
        if (accept)
            prompter.onDialog([](QDialog* d) {
                // Instead of showing the download window, its transfer is run directly and its
                // bool result becomes the dialog's result.
                return static_cast<TfrmDownloadNovaVersao*>(d)->Timer1Timer() ? QDialog::Accepted : QDialog::Rejected;
            });
    }
    void check(bool talkative = true, int customer = 0, const QString& own = QStringLiteral("8.0.0.0"))
    {
        ParametrosAtualizacao p;
        p.site = site->url();
        p.cliente = customer;
        p.falante = talkative;
        p.versaoPrograma = own;
        ChecarVersao(p);
    }
    // The old files are untouched, no Vorso.ant and no leftover atualizacao.zip exist, no package
    // file was added, and the install hook was never called.
    void expectUntouched()
    {
        EXPECT_EQ(readFile(program()), QByteArray("programa antigo"));
        EXPECT_EQ(readFile(programDir.filePath(QStringLiteral("leiame.txt"))), QByteArray("leiame antigo"));
        EXPECT_FALSE(QFile::exists(programDir.filePath(QStringLiteral("Vorso.ant"))));
        EXPECT_FALSE(QFile::exists(programDir.filePath(QStringLiteral("atualizacao.zip"))));
        EXPECT_FALSE(QFile::exists(programDir.filePath(QStringLiteral("relatorios/modelo.txt"))));
        EXPECT_TRUE(script.isEmpty());
    }
};

TEST_F(UpdateCheck, ANewerVersionIsOfferedDownloadedVerifiedAndInstalled)
{
    // An earlier Vorso.ant must be replaced by the program being updated.
    writeFile(programDir.filePath(QStringLiteral("Vorso.ant")), "de uma atualização anterior");
    publish(*site, QStringLiteral("8.0.0.1"), makeZip(goodPackage()));
    expectOffer(true, true);
    check();

    // Only the offer counts as shown; the download window closing on success adds nothing.
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Existe uma nova versão disponível. Deseja atualizar agora?"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atualização"));
    EXPECT_EQ(readFile(program()), QByteArray("programa novo"));
    EXPECT_TRUE(QFileInfo(program()).isExecutable());
    EXPECT_EQ(readFile(programDir.filePath(QStringLiteral("Vorso.ant"))), QByteArray("programa antigo"));
    EXPECT_EQ(readFile(programDir.filePath(QStringLiteral("leiame.txt"))), QByteArray("leiame novo"));
    EXPECT_EQ(readFile(programDir.filePath(QStringLiteral("relatorios/modelo.txt"))), QByteArray("modelo"));
    EXPECT_FALSE(QFile::exists(programDir.filePath(QStringLiteral("atualizacao.zip"))));
    EXPECT_EQ(script, programDir.filePath(QStringLiteral("Vorso.sh")));
    const QString text = QString::fromUtf8(readFile(script));
    EXPECT_TRUE(text.startsWith(QStringLiteral("#!/bin/sh\n")));
    // The script execs the program by its full path in single quotes.
    EXPECT_TRUE(text.contains(QStringLiteral("exec '") + program() + u'\''));
    EXPECT_TRUE(atualizacao::instalada());
    EXPECT_EQ(dataSite(), QStringLiteral("2027-01-07"));
    // Customer 0 downloads from the site only.
    EXPECT_TRUE(mirror->received().isEmpty());
}

TEST_F(UpdateCheck, AnOddCustomerDownloadsFromTheMirror)
{
    // The site and the mirror publish different programs, so the installed content shows which
    // server the package came from.
    publish(*site, QStringLiteral("8.0.0.1"), makeZip({{QStringLiteral("Vorso"), "do site"}}));
    publish(*mirror, QStringLiteral("8.0.0.1"), makeZip({{QStringLiteral("Vorso"), "do espelho"}}));
    expectOffer(true);
    // Customer 7 is odd, which sends the download to the mirror.
    check(true, 7);
    EXPECT_EQ(readFile(program()), QByteArray("do espelho"));
}

TEST_F(UpdateCheck, UpToDateIsSaidOnlyWhenAsked)
{
    publish(*site, QStringLiteral("8.0.0.1"), makeZip(goodPackage()));
    prompter.onDialog([](QDialog* d) { return d->exec(); });
    // The own version equals the published one, so there is no offer; a talkative check still says
    // it is up to date.
    check(true, 0, QStringLiteral("8.0.0.1"));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("A sua versão do Vorso está atualizada!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Versão atualizada"));
    EXPECT_EQ(dataSite(), QStringLiteral("2027-01-07"));

    prompter.clear();
    // The date is put back so that the quiet check's own move of the date can be seen.
    db::exec(QStringLiteral("UPDATE Controle SET DataSite = '2007-01-01'"));
    prompter.onDialog([](QDialog* d) { return d->exec(); });
    check(false, 0, QStringLiteral("8.0.0.1"));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(dataSite(), QStringLiteral("2027-01-07"));
}

TEST_F(UpdateCheck, DecliningDownloadsNothingAndMovesTheDate)
{
    publish(*site, QStringLiteral("8.0.0.1"), makeZip(goodPackage()));
    expectOffer(false);
    check();
    EXPECT_EQ(prompter.shown().size(), 1);
    expectUntouched();
    // A declined offer still moves the date.
    EXPECT_EQ(dataSite(), QStringLiteral("2027-01-07"));
    // No request ends in ".zip"; a request for the ".sha256" file would not end that way and is
    // not ruled out here.
    for (const QJsonObject& r : site->received())
        EXPECT_FALSE(r.value(QStringLiteral("path")).toString().endsWith(QStringLiteral(".zip")));
}

TEST_F(UpdateCheck, APackageThatFailsItsChecksIsRefusedAndNothingChanges)
{
    struct Case {
        const char* name;
        QByteArray package;
        QByteArray digest; // null: the right one
        QString expected;
    } cases[] = {
        {"digest does not match", makeZip(goodPackage()), QByteArray(64, 'a'), QStringLiteral("SHA-256 não confere")},
        {"no digest published", makeZip(goodPackage()), QByteArray("sem assinatura"), QStringLiteral("não publicou")},
        {"entry climbing out",
         makeZip({{QStringLiteral("Vorso"), "x"}, {QStringLiteral("../fora.txt"), "x"}}),
         {},
         QStringLiteral("fora da pasta do programa (../fora.txt)")},
        {"entry inside climbing out",
         makeZip({{QStringLiteral("Vorso"), "x"}, {QStringLiteral("a/../../fora.txt"), "x"}}),
         {},
         QStringLiteral("fora da pasta do programa")},
        {"absolute entry",
         makeZip({{QStringLiteral("Vorso"), "x"}, {QStringLiteral("/tmp/fora.txt"), "x"}}),
         {},
         QStringLiteral("fora da pasta do programa")},
        {"not a zip", QByteArray("isto não é um zip"), {}, QStringLiteral("não é um arquivo ZIP")},
        {"program missing: previous restored",
         makeZip({{QStringLiteral("leiame.txt"), "leiame novo"}, {QStringLiteral("relatorios/modelo.txt"), "m"}}),
         {},
         QStringLiteral("não contém o programa Vorso. A versão anterior foi mantida.")},
    };
    // Each case starts from a cleared prompter and an old date, so the date moved by a refused
    // package is visible.
    for (const Case& c : cases) {
        prompter.clear();
        db::exec(QStringLiteral("UPDATE Controle SET DataSite = '2007-01-01'"));
        publish(*site, QStringLiteral("8.0.0.1"), c.package, c.digest);
        expectOffer(true);
        check();
        // Two prompts: the offer and then the error naming the refusal.
        ASSERT_EQ(prompter.shown().size(), 2) << c.name;
        EXPECT_TRUE(prompter.shown()[1].text.contains(c.expected)) << c.name << ": " << prompter.shown()[1].text.toStdString();
        EXPECT_EQ(prompter.shown()[1].icon, ui::Icon::Error);
        expectUntouched();
        // An entry climbing out of the folder was never written beside it.
        EXPECT_FALSE(QFile::exists(QDir(programDir.path()).absoluteFilePath(QStringLiteral("../fora.txt"))));
        // The date moves even though the package was refused.
        EXPECT_EQ(dataSite(), QStringLiteral("2027-01-07")) << c.name;
    }
}

TEST_F(UpdateCheck, APackageOverPlainHttpIsNotDownloaded)
{
    PyServer plain(QStringLiteral("http"));
    publish(plain, QStringLiteral("8.0.0.1"), makeZip(goodPackage()));
    // The setting is also switched to the plain server, so no part of the check can reach the
    // HTTPS site instead.
    settings::setValue(QStringLiteral("Atualizacao"), QStringLiteral("Site"), plain.url());
    expectOffer(true);
    ParametrosAtualizacao p;
    p.site = plain.url();
    p.falante = true;
    p.versaoPrograma = QStringLiteral("8.0.0.0");
    ChecarVersao(p);
    ASSERT_EQ(prompter.shown().size(), 2);
    // The refusal tells the user that a secure (https) connection is needed.
    EXPECT_TRUE(prompter.shown()[1].text.contains(QStringLiteral("conexão segura (https)")));
    expectUntouched();
}

// The site has no routes yet, so the version file request fails while the server still answers.
TEST_F(UpdateCheck, NoVersionFileOrNoSiteLeavesTheDate)
{
    // The site answers but has no version file.
    prompter.onDialog([](QDialog* d) { return d->exec(); });
    check();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("O sistema não conseguiu checar novas versões! Tente novamente mais "
                             "tarde ou verifique as configurações do Proxy!"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(dataSite(), QStringLiteral("2007-01-01"));

    // A version line without digits.
    prompter.clear();
    // A version line without any digit is an error, and the date stays.
    site->route(QStringLiteral("/pub/vorso/versao.txt"), "versão nova");
    prompter.onDialog([](QDialog* d) { return d->exec(); });
    check();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    EXPECT_EQ(dataSite(), QStringLiteral("2007-01-01"));

    // The site cannot be reached: silent.
    prompter.clear();
    prompter.onDialog([](QDialog* d) { return d->exec(); });
    ParametrosAtualizacao p;
    // A closed port: nothing answers, and even a talkative check says nothing.
    p.site = QStringLiteral("https://127.0.0.1:%1").arg(closedPort());
    p.falante = true;
    p.versaoPrograma = QStringLiteral("8.0.0.0");
    ChecarVersao(p);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(dataSite(), QStringLiteral("2007-01-01"));
}

TEST_F(UpdateCheck, AtStartUpTheQuietCheckRunsOnlyOnceTheDateHasCome)
{
    // The site publishes the program's own version, so a check that runs finds nothing newer and
    // offers nothing.
    site->route(QStringLiteral("/pub/vorso/versao.txt"), VORSO_VERSION);
    struct Case {
        QVariant dataSite;
        // A date after the clock's day skips the check; that day, an earlier one, or NULL makes it
        // run.
        bool runs;
    } cases[] = {{QStringLiteral("2026-12-14"), false},
                 {QStringLiteral("2026-12-13"), true},
                 {QStringLiteral("2026-01-01"), true},
                 {QVariant(), true}};
    for (const Case& c : cases) {
        prompter.clear();
        // The date is bound as a parameter, so QVariant() stores NULL.
        db::exec(QStringLiteral("UPDATE Controle SET DataSite = ?"), {c.dataSite});
        const qsizetype before = site->received().size();
        prompter.onDialog([](QDialog* d) { return d->exec(); });
        // False: nothing was installed.
        EXPECT_FALSE(VerificaAtualizacaoNaPartida());
        // Whether the check ran is seen only as new requests at the site.
        EXPECT_EQ(site->received().size() > before, c.runs) << c.dataSite.toString().toStdString();
        EXPECT_TRUE(prompter.shown().isEmpty()); // quiet: nothing said when up to date
        // A check that ran moves the date 25 days past the clock; a skipped one leaves it.
        if (c.runs)
            EXPECT_EQ(dataSite(), QStringLiteral("2027-01-07"));
        else
            EXPECT_EQ(dataSite(), c.dataSite.toString());
    }
}

// A program older than its database looks for its update at once, whatever the date of the next
// check (another desk moved it on), quietly, and writes nothing to that database: the date stays
// whether the update was installed, declined, or nothing newer was published.
TEST_F(UpdateCheck, TheRequiredCheckRunsAtOnceAndNeverMovesTheDate)
{
    // `published` null means a version newer than the program's; `accept` empty means no offer is
    // expected.
    struct Case {
        const char* name;
        const char* published;      // none: a version newer than the program's
        std::optional<bool> accept; // the offer's answer; none: no offer
        bool installed;
    } cases[] = {{"nothing newer", VORSO_VERSION, std::nullopt, false},
                 {"declined", nullptr, false, false},
                 {"installed", nullptr, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        // The date lies far ahead, yet the required check still runs.
        db::exec(QStringLiteral("UPDATE Controle SET DataSite = '2030-05-01'"));
        publish(*site, c.published ? QString::fromLatin1(c.published) : newerThanTheProgram(), makeZip(goodPackage()));
        const qsizetype before = site->received().size();
        if (c.accept)
            expectOffer(*c.accept);
        else
            prompter.onDialog([](QDialog* d) { return d->exec(); });
        // True only when the update was installed.
        EXPECT_EQ(VerificaAtualizacaoObrigatoria(), c.installed);
        EXPECT_GT(site->received().size(), before);
        // Quiet: the offer is the only prompt, and with nothing newer there is none.
        ASSERT_EQ(prompter.shown().size(), c.accept ? 1 : 0) << prompter.texts().join(u'|').toStdString();
        if (c.accept)
            EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Existe uma nova versão disponível. Deseja atualizar agora?"));
        EXPECT_EQ(readFile(program()), c.installed ? QByteArray("programa novo") : QByteArray("programa antigo"));
        // The date stays in every case.
        EXPECT_EQ(dataSite(), QStringLiteral("2030-05-01"));
    }
}

// A program older than its database cannot go on without its update: where the update site cannot
// be reached, the required check says that the update could not be looked for, and why, where the
// quiet check at the start says nothing; the date stays.
TEST_F(UpdateCheck, TheRequiredCheckSaysWhyASiteItCannotReachWasNotSearched)
{
    // A port with nothing listening; the required check takes the site from the settings.
    const QString closed = QStringLiteral("https://127.0.0.1:%1").arg(closedPort());
    settings::setValue(QStringLiteral("Atualizacao"), QStringLiteral("Site"), closed);
    db::exec(QStringLiteral("UPDATE Controle SET DataSite = '2026-01-01'"));
    prompter.onDialog([](QDialog* d) { return d->exec(); });
    // The start-up check is quiet even though the site cannot be reached.
    EXPECT_FALSE(VerificaAtualizacaoNaPartida());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();

    prompter.onDialog([](QDialog* d) { return d->exec(); });
    // The required check reports one warning naming the site and why the connection failed.
    EXPECT_FALSE(VerificaAtualizacaoObrigatoria());
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("Não foi possível procurar a nova versão do programa no site %1.\n"
                             "Não foi possível conectar ao servidor 127.0.0.1. A conexão foi recusada ou o servidor está fora "
                             "do ar.")
                  .arg(closed));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atualização"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(dataSite(), QStringLiteral("2026-01-01"));
}

TEST(UpdateRules, VersionsCompareByTheirDigits)
{
    struct Case {
        QString text;
        std::optional<qint64> expected;
    } cases[] = {{QStringLiteral("8.0.0.1"), 8001}, {QStringLiteral(" 8.1.0.0 beta"), 8100},
                 {QStringLiteral("v9"), 9},         {QStringLiteral("sem número"), std::nullopt},
                 {QString(), std::nullopt},         {QStringLiteral("99999999999999999999999"), std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(atualizacao::numeroVersao(c.text), c.expected) << c.text.toStdString();
}

TEST(UpdateRules, EntriesOutsideTheProgramFolderAreRefused)
{
    // Refused: parent steps with either slash, absolute paths, a drive letter, a bare "..", and an
    // empty name.
    for (const char* bad : {"../x", "a/../../x", "/etc/passwd", "\\windows\\x", "C:\\x", "a\\..\\..\\x", "..", ""})
        EXPECT_TRUE(atualizacao::entradaProibida(QString::fromLatin1(bad))) << bad;
    // Dots are allowed inside a name, and a trailing slash marks a folder entry that is accepted.
    for (const char* good : {"Vorso", "lib/libx.so", "a..b/c", "...txt", "dir/"})
        EXPECT_FALSE(atualizacao::entradaProibida(QString::fromLatin1(good))) << good;
}

// The first word counts only when it is 64 hex digits, and it is returned in lower case; "abc" is
// too short and an HTML page is not hex, so both give empty.
TEST(UpdateRules, PublishedDigestIsTheFirstWordWhenItIsSha256Hex)
{
    const QByteArray hex(64, 'A');
    EXPECT_EQ(atualizacao::digestPublicado(hex + "  vorso.zip\n"), QString(64, u'a'));
    EXPECT_EQ(atualizacao::digestPublicado(hex), QString(64, u'a'));
    EXPECT_TRUE(atualizacao::digestPublicado("abc vorso.zip").isEmpty());
    EXPECT_TRUE(atualizacao::digestPublicado("<html>404</html>").isEmpty());
}

} // namespace
