// The versioned schema upgrade: which steps run, the data each step moves, failures, and the
// oldest schema brought to the schema of a new database.
#include "core/config/Settings.h"
#include "core/database/AguardeAgenda.h"
#include "core/database/AtualizaEstrutura.h"
#include "core/upgrade_helpers.h"
#include "platform/db/Database.h"
#include "schema/Schema.h"
#include "support/FailingReads.h"
#include "support/FakePrompter.h"
#include "support/QueryRows.h"
#include "support/EarlierReleases.h"
#include "support/Widgets.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

using testing_support::queryRows;
using testing_support::child;
using testing_support::FakePrompter;
using upgrade_testing::columnsOf;
using upgrade_testing::OldDatabase;
using upgrade_testing::tableExists;

// Readable QString values in failure messages.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QVariant value(const QString& sql, const QVariantList& params = {})
{
    return db::scalar(db::connection(), sql, params);
}

void exec(const QString& sql, const QVariantList& params = {})
{
    db::exec(db::connection(), sql, params);
}

QStringList newDatabaseSchema()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Novo.mdb"));
    schema::createDatabase(file);
    QStringList lines;
    {
        QSqlDatabase other = db::open(file, QStringLiteral("upgrade-new"));
        lines = upgrade_testing::schemaLines(other);
    }
    db::close(QStringLiteral("upgrade-new"));
    return lines;
}

// Points the configuration at a file of the test's own.
class ConfigFile {
public:
    ConfigFile() { settings::setFile(QDir(m_dir.path()).filePath(QStringLiteral("Vorso.conf"))); }
    ~ConfigFile() { settings::setFile(QString()); }

private:
    QTemporaryDir m_dir;
};

} // namespace

// ---------------------------------------------------------------- which steps run

TEST(UpgradeVersion, VersionNumberKeepsOnlyDigits)
{
    struct Case {
        const char* text;
        qint64 number;
    } cases[] = {{"7.6.0.7", 7607}, {"4.8.0.6", 4806},    {"", 0},        {"versão", 0},
                 {"-", 0},          {"v 8.0.0.0 ", 8000}, {"0.0.0.0", 0}, {"12.3.4.5", 12345}};
    for (const Case& c : cases)
        EXPECT_EQ(upgrade::versionNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(UpgradeVersion, StepsRunWhenTheStoredVersionIsBelowTheirThreshold)
{
    const QStringList all = [] {
        QStringList v;
        for (const auto& s : upgrade::steps())
            v << s.version;
        return v;
    }();
    ASSERT_EQ(all.first(), QStringLiteral("4.5.0.0"));
    ASSERT_EQ(all.last(), QStringLiteral("8.0.1.9"));

    struct Case {
        QString stored;
        QString first; // first step that runs, empty: none
        int count;     // how many run
    };
    const qsizetype n = all.size();
    const Case cases[] = {
        {QString(), QStringLiteral("4.5.0.0"), int(n)},                    // empty or missing
        {QStringLiteral("sem versão"), QStringLiteral("4.5.0.0"), int(n)}, // no digits
        {QStringLiteral("4.5.0.0"), QStringLiteral("4.8.0.0"), int(n - 1)},
        {QStringLiteral("4.8.0.5"), QStringLiteral("4.8.0.7"), int(n - 2)},
        {QStringLiteral("4.8.0.6"), QStringLiteral("5.0.0.1"), int(n - 3)}, // 4.8.0.7's threshold is 4806
        {QStringLiteral("4.8.0.7"), QStringLiteral("5.0.0.1"), int(n - 3)},
        {QStringLiteral("7.5.9.5"), QStringLiteral("7.5.9.6"), int(n - all.indexOf(QStringLiteral("7.5.9.6")))},
        {QStringLiteral("7.6.0.7"), QStringLiteral("8.0.0.0"), 16},
        {QStringLiteral("8.0.0.0"), QStringLiteral("8.0.0.1"), 15},
        {QStringLiteral("8.0.0.1"), QStringLiteral("8.0.0.2"), 14},
        {QStringLiteral("8.0.0.2"), QStringLiteral("8.0.0.3"), 13},
        {QStringLiteral("8.0.0.3"), QStringLiteral("8.0.0.4"), 12},
        {QStringLiteral("8.0.0.4"), QStringLiteral("8.0.0.6"), 11},
        {QStringLiteral("8.0.0.6"), QStringLiteral("8.0.0.8"), 10},
        {QStringLiteral("8.0.0.8"), QStringLiteral("8.0.0.9"), 9},
        {QStringLiteral("8.0.0.9"), QStringLiteral("8.0.1.2"), 8},
        {QStringLiteral("8.0.1.2"), QStringLiteral("8.0.1.3"), 7},
        {QStringLiteral("8.0.1.3"), QStringLiteral("8.0.1.4"), 6},
        {QStringLiteral("8.0.1.4"), QStringLiteral("8.0.1.5"), 5},
        {QStringLiteral("8.0.1.5"), QStringLiteral("8.0.1.6"), 4},
        {QStringLiteral("8.0.1.6"), QStringLiteral("8.0.1.7"), 3},
        {QStringLiteral("8.0.1.7"), QStringLiteral("8.0.1.8"), 2},
        {QStringLiteral("8.0.1.8"), QStringLiteral("8.0.1.9"), 1},
        {QStringLiteral("8.0.1.9"), QString(), 0},
        {QStringLiteral("80.0.0.0"), QString(), 0}, // five digits: newer than every step
    };
    for (const Case& c : cases) {
        const QStringList pending = upgrade::pendingSteps(c.stored);
        EXPECT_EQ(pending.size(), c.count) << c.stored.toStdString();
        EXPECT_EQ(pending.value(0), c.first) << c.stored.toStdString();
    }
}

TEST(UpgradeVersion, ThresholdOfStep4807Is4806)
{
    for (const auto& s : upgrade::steps()) {
        if (s.version == QLatin1String("4.8.0.7"))
            EXPECT_EQ(s.threshold, 4806);
        else
            EXPECT_EQ(s.threshold, upgrade::versionNumber(s.version)) << s.version.toStdString();
    }
}

// The program's version follows its releases: a release that brings an upgrade step is that
// step's version or later, so a program never offers again (through the update check, which
// compares the version the site publishes with its own) the release it already is. Versions are
// compared by their digits read as one number (the update check, and the steps' thresholds), which
// orders them only while each has four parts of one digit: so has the program's, as every step's.
// Compared here part by part.
TEST(UpgradeVersion, TheProgramsVersionIsNoOlderThanItsLastStep)
{
    const QRegularExpression scheme(QStringLiteral("^[0-9]\\.[0-9]\\.[0-9]\\.[0-9]$"));
    const QString program = QStringLiteral(VORSO_VERSION);
    ASSERT_TRUE(scheme.match(program).hasMatch()) << program.toStdString();
    for (const auto& s : upgrade::steps())
        EXPECT_TRUE(scheme.match(s.version).hasMatch()) << s.version.toStdString();
    const auto parts = [](const QString& version) {
        std::vector<int> out;
        for (const QString& part : version.split(u'.'))
            out.push_back(part.toInt());
        return out;
    };
    const QString last = upgrade::lastVersion();
    EXPECT_GE(parts(program), parts(last)) << "the program's version " << program.toStdString()
                                           << " is older than its last upgrade step " << last.toStdString();
}

TEST(UpgradeVersion, LogoStepRunsBelow4806Only)
{
    struct Case {
        const char* stored;
        bool logoAdded;
    } cases[] = {{"4.8.0.5", true}, {"4.8.0.6", false}};
    for (const Case& c : cases) {
        OldDatabase old;
        old.bringTo(QStringLiteral("4.8.0.0"));
        exec(QStringLiteral("UPDATE Controle SET Versao = ?"), {QString::fromLatin1(c.stored)});
        FakePrompter prompter;
        ASSERT_TRUE(upgrade::upgradeTo(db::connection(), QStringLiteral("5.0.0.1")));
        EXPECT_EQ(columnsOf(db::connection(), QStringLiteral("Sindicato")).contains(QStringLiteral("Logo3")), c.logoAdded)
            << c.stored;
        EXPECT_TRUE(columnsOf(db::connection(), QStringLiteral("Socios")).contains(QStringLiteral("ViaCarteirinha")));
        EXPECT_EQ(old.versao(), QStringLiteral("5.0.0.1"));
    }
}

TEST(UpgradeVersion, CurrentDatabaseRunsNothing)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Dados.mdb"));
    schema::createDatabase(file);
    db::open(file);
    const QStringList before = upgrade_testing::schemaLines(db::connection());
    FakePrompter prompter;
    EXPECT_TRUE(AtualizaEstruturaBanco(db::connection()));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(upgrade_testing::schemaLines(db::connection()), before);
    EXPECT_EQ(value(QStringLiteral("SELECT Versao FROM Controle")).toString(), QStringLiteral("8.0.1.9"));
    db::close();
}

// ---------------------------------------------------------------- the whole road

TEST(UpgradeSchema, OldestSchemaThroughEveryStepEqualsANewDatabase)
{
    const QStringList expected = newDatabaseSchema();
    ASSERT_TRUE(expected.contains(QStringLiteral("table Socios")));
    // A missing, an empty and a digitless version all run every step.
    for (const QVariant& versao : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("sem versão"))}) {
        OldDatabase old(versao);
        FakePrompter prompter;
        ASSERT_TRUE(AtualizaEstruturaBanco(db::connection())) << prompter.texts().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.shown().isEmpty());
        EXPECT_EQ(old.versao(), QStringLiteral("8.0.1.9"));
        const QStringList actual = upgrade_testing::schemaLines(db::connection());
        EXPECT_TRUE(actual == expected) << upgrade_testing::schemaDifference(expected, actual).toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check")).toInt(), 0);
        EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // A second start finds nothing to do.
        ASSERT_TRUE(AtualizaEstruturaBanco(db::connection()));
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
}

// A database of this version whose version was set back (as a copy restored over a newer one's
// control record might be) runs the steps again and ends with the schema of a new database: the
// steps that added what is there count as done, and the one that dropped a column lets go of
// what a later step hung on it first.
TEST(UpgradeSchema, ANewDatabaseSetBackRunsTheStepsAgainToTheSameSchema)
{
    const QStringList expected = newDatabaseSchema();
    for (const char* versao : {"8.0.0.0", "8.0.1.6", "8.0.1.7", "8.0.1.8"}) {
        SCOPED_TRACE(versao);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("Dados.mdb"));
        schema::createDatabase(file);
        db::open(file);
        exec(QStringLiteral("UPDATE Controle SET Versao = ?"), {QString::fromLatin1(versao)});
        FakePrompter prompter;
        EXPECT_TRUE(AtualizaEstruturaBanco(db::connection())) << prompter.texts().join(u'\n').toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT Versao FROM Controle")).toString(), QStringLiteral("8.0.1.9"));
        const QStringList actual = upgrade_testing::schemaLines(db::connection());
        EXPECT_TRUE(actual == expected) << upgrade_testing::schemaDifference(expected, actual).toStdString();
        db::close();
    }
}

// ---------------------------------------------------------------- steps that move data

namespace {

void addMember(int tipo, int socio, const QString& nome = QStringLiteral("Sócio"))
{
    exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (?, ?, ?)"), {tipo, socio, nome});
}

void addDentalBook()
{
    exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Dra. Ana'), (2, 'Dr. Caio')"));
    exec(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao) VALUES (1, 'Manhã'), (2, 'Tarde')"));
}

} // namespace

TEST(UpgradeSteps, FirstStepSetsTheDateOfTheUpdateCheck)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("4.5.0.0"));
    EXPECT_EQ(value(QStringLiteral("SELECT DataSite FROM Controle")).toString(), QStringLiteral("2007-01-01"));
    EXPECT_EQ(old.versao(), QStringLiteral("4.5.0.0"));
}

TEST(UpgradeSteps, DependantsCardMessageOnlyAtTheSpecialInstallation)
{
    struct Case {
        QString setting; // registration number of the special installation
        bool applies;
    } cases[] = {{QString(), false}, {QStringLiteral("99.999.999/9999-99"), false}, {QStringLiteral("11.222.333/0001-81"), true}};
    for (const Case& c : cases) {
        ConfigFile config;
        if (!c.setting.isEmpty())
            settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("CNPJEspecial"), c.setting);
        OldDatabase old; // Controle.CNPJ is 11.222.333/0001-81
        old.bringTo(QStringLiteral("6.8.2.0"));
        addMember(0, 1);
        exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID) VALUES "
                            "(0, 1, 1, 'Filha', 4), (0, 1, 2, 'Filho', 11), (0, 1, 3, 'Esposa', 2)"));
        FakePrompter prompter;
        ASSERT_TRUE(upgrade::upgradeTo(db::connection(), QStringLiteral("6.8.3.0")));
        const QString expected = c.applies ? QStringLiteral("Filho(a) Validade Até 21 anos") : QString();
        EXPECT_EQ(value(QStringLiteral("SELECT MsgCarteirinha FROM Dependentes WHERE Dependente_ID = 1")).toString(), expected);
        EXPECT_EQ(value(QStringLiteral("SELECT MsgCarteirinha FROM Dependentes WHERE Dependente_ID = 2")).toString(), expected);
        EXPECT_TRUE(value(QStringLiteral("SELECT MsgCarteirinha FROM Dependentes WHERE Dependente_ID = 3")).isNull());
        // Elsewhere the version stays below 6.8.3.0 until the next step writes its own.
        EXPECT_EQ(old.versao(), c.applies ? QStringLiteral("6.8.3.0") : QStringLiteral("6.8.2.0"));
        ASSERT_TRUE(upgrade::upgradeTo(db::connection(), QStringLiteral("6.8.4.0")));
        EXPECT_EQ(old.versao(), QStringLiteral("6.8.4.0"));
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
}

TEST(UpgradeSteps, NewKinshipsAreCharged)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("6.8.4.0"));
    exec(QStringLiteral("INSERT INTO Parentescos (Parentesco_ID, Descricao) VALUES (4, 'Filha'), (11, 'Filho')"));
    old.bringTo(QStringLiteral("6.8.5.0"));
    QSqlQuery q =
        db::exec(QStringLiteral("SELECT Parentesco_ID, Descricao, CobrarMensalidade FROM Parentescos ORDER BY Parentesco_ID"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("4 Filha 0"), QStringLiteral("11 Filho 0"), QStringLiteral("12 Pai 1"),
                           QStringLiteral("13 Mãe 1"), QStringLiteral("14 Namorado(a) 1")}));
}

TEST(UpgradeSteps, CaixaAccountsWithoutAgreementGetOperation003)
{
    for (const bool columnsExist : {false, true}) {
        OldDatabase old;
        old.bringTo(QStringLiteral("7.0.6.0"));
        if (columnsExist) // an earlier attempt left the columns behind: that error is ignored
            exec(QStringLiteral("ALTER TABLE Sindicato ADD COLUMN OpNegocial TEXT"));
        exec(QStringLiteral("UPDATE Sindicato SET BancoAssociativa = 104, CodConvenioAssociativa = NULL, "
                            "BancoConfederativa = 104, CodConvenioConfederativa = '', "
                            "BancoNegocial = 104, CodConvenioNegocial = '123456', "
                            "BancoMensSoc = 1, CodConvenioMensSoc = NULL, BancoOrcamentaria = NULL"));
        old.bringTo(QStringLiteral("7.0.7.0"));
        QSqlQuery q = db::exec(QStringLiteral("SELECT OpAssociativa, OpConfederativa, OpNegocial, OpMensSoc, OpOrcamentaria "
                                              "FROM Sindicato"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("003"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("003"));
        EXPECT_EQ(q.value(2).toString(), QString());
        EXPECT_EQ(q.value(3).toString(), QString());
        EXPECT_EQ(q.value(4).toString(), QString());
        EXPECT_FALSE(q.value(4).isNull());
        EXPECT_EQ(old.versao(), QStringLiteral("7.0.7.0"));
    }
}

// Periods saved with the day typed move to the first day of their month; empty ones stay empty.
TEST(UpgradeSteps, PeriodsMoveToTheFirstDayOfTheirMonth)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("8.0.0.1"));
    exec(QStringLiteral("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES "
                        "(1, '2025-03-15'), (2, '2025-04-01'), (3, NULL), (4, '2024-02-29')"));
    exec(QStringLiteral("INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (1, '2025-12-31')"));
    old.bringTo(QStringLiteral("8.0.0.2"));
    QStringList periodos;
    QSqlQuery q = db::exec(QStringLiteral("SELECT IFNULL(Periodo, '-') FROM Periodos ORDER BY PeriodoRecebimento_ID"));
    while (q.next())
        periodos << q.value(0).toString();
    EXPECT_EQ(periodos,
              (QStringList{QStringLiteral("2025-03-01"), QStringLiteral("2025-04-01"), QStringLiteral("-"),
                           QStringLiteral("2024-02-01")}));
    EXPECT_EQ(value(QStringLiteral("SELECT Periodo FROM PeriodosOrcamentaria")).toString(), QStringLiteral("2025-12-01"));
}

TEST(UpgradeSteps, AssociativeHistoryTablesAlreadyThereAreKept)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("7.2.0.4"));
    exec(QStringLiteral("CREATE TABLE HistAssociativa (Periodo TEXT NOT NULL, Patronal_ID INTEGER NOT NULL, Valor INTEGER)"));
    old.bringTo(QStringLiteral("7.3.0.0"));
    EXPECT_EQ(old.versao(), QStringLiteral("7.3.0.0"));
    EXPECT_TRUE(tableExists(db::connection(), QStringLiteral("SociosAssociativa")));
    old.bringTo(QStringLiteral("7.3.1.0"));
    EXPECT_FALSE(tableExists(db::connection(), QStringLiteral("HistAssociativa")));
}

namespace {

// A dental book at version 7.4.0.8 with phones of several lengths.
void dentalBookBeforeAreaCodes(OldDatabase& old)
{
    old.bringTo(QStringLiteral("7.4.0.8"));
    addDentalBook();
    exec(QStringLiteral("INSERT INTO Agenda (Data, Hora, DentistaID, TurnoID, Telefone, Telefone2, Telefone3) VALUES "
                        "('2013-05-02', '08:00', 1, 1, '3333-4444', '99999-888', NULL), "
                        "('2013-05-02', '08:30', 1, 1, '(17) 3333-4444', '', '8765-4321')"));
}

QStringList agendaPhones()
{
    QStringList out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT Telefone, Telefone2, Telefone3 FROM Agenda ORDER BY rowid"));
    while (q.next())
        out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    return out;
}

} // namespace

TEST(UpgradeSteps, EmptyDentalBookNeedsNoAreaCode)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("7.4.0.8"));
    FakePrompter prompter;
    bool asked = false;
    prompter.onDialog([&](QDialog*) {
        asked = true;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(upgrade::upgradeTo(db::connection(), QStringLiteral("7.4.0.9")));
    EXPECT_FALSE(asked);
    EXPECT_EQ(old.versao(), QStringLiteral("7.4.0.9"));
}

TEST(UpgradeSteps, AreaCodeDialogRefusesAnythingButTwoDigitsAboveZero)
{
    OldDatabase old;
    dentalBookBeforeAreaCodes(old);
    FakePrompter prompter;
    QStringList refusedStillWaiting;
    QString caption, progress;
    prompter.onDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<TformAguardeAgenda*>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        caption = dialog->windowTitle();
        dialog->show();
        for (const char* typed : {"0", "00", "", "1"}) {
            child<QLineEdit>(dialog, "txtDDD")->clear();
            QTest::keyClicks(child<QLineEdit>(dialog, "txtDDD"), QString::fromLatin1(typed));
            QTest::keyClick(child<QLineEdit>(dialog, "txtDDD"), Qt::Key_Return);
            if (dialog->result() == 0 && !child<QWidget>(dialog, "pnlDDD")->isHidden())
                refusedStillWaiting << QString::fromLatin1(typed);
        }
        QTest::keyClick(dialog, Qt::Key_Escape); // no way out but an area code
        EXPECT_TRUE(dialog->isVisible());
        child<QLineEdit>(dialog, "txtDDD")->clear();
        QTest::keyClicks(child<QLineEdit>(dialog, "txtDDD"), QStringLiteral("11"));
        QTest::keyClick(child<QLineEdit>(dialog, "txtDDD"), Qt::Key_Enter);
        progress = child<QLabel>(dialog, "lblRegistros")->text();
        return dialog->result();
    });
    ASSERT_TRUE(upgrade::upgradeTo(db::connection(), QStringLiteral("7.4.0.9"))) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(caption, QStringLiteral("Atualização Agenda"));
    EXPECT_EQ(refusedStillWaiting, (QStringList{QStringLiteral("0"), QStringLiteral("00"), QString(), QStringLiteral("1")}));
    EXPECT_EQ(progress, QStringLiteral("Atualizando registro 2 de 2"));
    EXPECT_EQ(agendaPhones(),
              (QStringList{QStringLiteral("(11) 3333-4444|(11) 99999-888|"), QStringLiteral("(17) 3333-4444||(11) 8765-4321")}));
    EXPECT_EQ(old.versao(), QStringLiteral("7.4.0.9"));
}

TEST(UpgradeSteps, AreaCodeDialogNotCompletedStopsTheUpgrade)
{
    OldDatabase old;
    dentalBookBeforeAreaCodes(old);
    FakePrompter prompter;
    prompter.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(AtualizaEstruturaBanco(db::connection()));
    EXPECT_EQ(old.versao(), QStringLiteral("7.4.0.8"));
    EXPECT_FALSE(columnsOf(db::connection(), QStringLiteral("Agenda")).contains(QStringLiteral("ID_SMS")));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Erro"));
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("7.4.0.9")));
    EXPECT_EQ(agendaPhones().first(), QStringLiteral("3333-4444|99999-888|"));
}

TEST(UpgradeSteps, PhonesGetTheBlankOfTheNinthDigit)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("7.4.1.5"));
    addDentalBook();
    exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Telefone, TelefoneCelular) VALUES "
                        "(0, 1, 'A', '(17) 3333-4444', '(11) 8765-4321'), "
                        "(0, 2, 'B', '(21) 3333-4444', '(21) 8765-4321'), "
                        "(0, 3, 'C', '3333-4444', '(11) 98765-4321')"));
    exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Telefone, FAX) VALUES (1, '(17) 3333-4444', NULL)"));
    exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, Telefone, FAX) VALUES (1, '(17) 3333-4444', '(17) 3333-4445')"));
    exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Telefone) VALUES (1, '(17) 3333-4444')"));
    exec(QStringLiteral("INSERT INTO Agenda (DataHora, Data, Hora, DentistaID, Telefone, Telefone2) VALUES "
                        "(NULL, '2014-01-02', '08:00', 1, '(11) 7777-6666', '(11) 7777-6666')")
             .replace(QStringLiteral("DataHora, "), QString())
             .replace(QStringLiteral("(NULL, "), QStringLiteral("(")));
    old.bringTo(QStringLiteral("7.4.1.6"));
    auto row = [](const QString& sql) {
        QSqlQuery q = db::exec(sql);
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + u'|' + q.value(1).toString();
        return out;
    };
    EXPECT_EQ(row(QStringLiteral("SELECT Telefone, TelefoneCelular FROM Socios ORDER BY Socio_ID")),
              (QStringList{QStringLiteral("(17)  3333-4444|(11) 98765-4321"), // 17: landline keeps its blank
                           QStringLiteral("(21)  3333-4444|(21)  8765-4321"), // 21 is outside 11 to 19
                           QStringLiteral("3333-4444|(11) 98765-4321")}));
    EXPECT_EQ(row(QStringLiteral("SELECT Telefone, FAX FROM Escritorios")), QStringList{QStringLiteral("(17)  3333-4444|")});
    EXPECT_EQ(row(QStringLiteral("SELECT Telefone, FAX FROM Patronais")),
              QStringList{QStringLiteral("(17)  3333-4444|(17)  3333-4445")});
    EXPECT_EQ(row(QStringLiteral("SELECT Telefone, Descricao FROM Setores")), QStringList{QStringLiteral("(17)  3333-4444|")});
    EXPECT_EQ(row(QStringLiteral("SELECT Telefone, Telefone2 FROM Agenda")),
              QStringList{QStringLiteral("(11) 97777-6666|(11)  7777-6666")});
}

TEST(UpgradeSteps, BooksAreKeyedByDateAndTime)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("7.4.1.8"));
    addDentalBook();
    addMember(0, 7);
    exec(QStringLiteral("INSERT INTO Agenda (Data, Hora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Telefone, Observacoes) "
                        "VALUES ('2015-03-04', '08:30', 1, 1, 0, 7, '(11) 91234-5678', 'Retorno'), "
                        "('2015-03-04', '08:30', 2, 1, NULL, NULL, NULL, NULL)"));
    exec(QStringLiteral("INSERT INTO AgendaHomologacao (Data, Hora, Empresa, Funcionario, Socio) "
                        "VALUES ('2015-03-05', '14:00', 'Metalúrgica', 'João', 1)"));
    old.bringTo(QStringLiteral("7.5.1.3"));
    QSqlQuery q = db::exec(QStringLiteral("SELECT DataHora, DentistaID, Socio_ID, Telefone, Observacoes FROM Agenda "
                                          "ORDER BY DentistaID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2015-03-04 08:30:00"));
    EXPECT_EQ(q.value(2).toInt(), 7);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("(11) 91234-5678"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Retorno"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_FALSE(q.next());
    EXPECT_FALSE(columnsOf(db::connection(), QStringLiteral("Agenda")).contains(QStringLiteral("Data")));
    EXPECT_EQ(value(QStringLiteral("SELECT DataHora || ' ' || Empresa || ' ' || Socio FROM AgendaHomologacao")).toString(),
              QStringLiteral("2015-03-05 14:00:00 Metalúrgica 1"));
    EXPECT_FALSE(columnsOf(db::connection(), QStringLiteral("AgendaHomologacao")).contains(QStringLiteral("Hora")));
}

TEST(UpgradeSteps, AssociativeRowsBecomeContributionRows)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("7.5.2.1"));
    addMember(0, 1);
    addMember(1, 1);
    exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (5, 'Empresa')"));
    exec(QStringLiteral("INSERT INTO SociosAssociativa (Socio_ID, Tipo_ID, Periodo, Patronal_ID, Valor) VALUES "
                        "(1, 0, '2015-01-01', 5, 1250), (1, 1, '2015-02-01', NULL, NULL)"));
    old.bringTo(QStringLiteral("7.5.2.2"));
    EXPECT_FALSE(tableExists(db::connection(), QStringLiteral("SociosAssociativa")));
    QSqlQuery q = db::exec(QStringLiteral("SELECT Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor "
                                          "FROM SocioContribuicao ORDER BY Tipo_ID"));
    QStringList rows;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < 6; ++i)
            cols << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        rows << cols.join(u' ');
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("0 1 A 2015-01-01 5 1250"), QStringLiteral("1 1 A 2015-02-01 - -")}));
}

TEST(UpgradeSteps, UserMembersBecomeStaffOnlyAtTheSpecialInstallation)
{
    for (const bool special : {false, true}) {
        ConfigFile config;
        if (special)
            settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("CNPJEspecial"),
                               QStringLiteral("11.222.333/0001-81"));
        OldDatabase old;
        old.bringTo(QStringLiteral("7.5.8.1"));
        addDentalBook();
        addMember(1, 3, QStringLiteral("Usuário"));
        addMember(0, 3, QStringLiteral("Sócio"));
        exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome) VALUES (1, 3, 1, 'Filho')"));
        exec(QStringLiteral(
            "INSERT INTO Agenda (DataHora, DentistaID, Tipo_ID, Socio_ID) VALUES ('2016-01-01 08:00:00', 1, 1, 3)"));
        old.bringTo(QStringLiteral("7.5.8.2"));
        const int tipo = special ? 2 : 1;
        EXPECT_EQ(value(QStringLiteral("SELECT Nome FROM Socios WHERE Tipo_ID = ? AND Socio_ID = 3"), {tipo}).toString(),
                  QStringLiteral("Usuário"));
        EXPECT_EQ(value(QStringLiteral("SELECT Tipo_ID FROM Dependentes")).toInt(), tipo); // the relation cascades
        EXPECT_EQ(value(QStringLiteral("SELECT Tipo_ID FROM Agenda")).toInt(), tipo);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Tipo_ID = 0")).toInt(), 1);
        EXPECT_EQ(old.versao(), QStringLiteral("7.5.8.2"));
    }
}

TEST(UpgradeSteps, BankDataMovesIntoSharedAccounts)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("7.5.9.5"));
    exec(QStringLiteral("UPDATE Sindicato SET "
                        "BancoAssociativa = 104, AgenciaAssociativa = '1234-5', ContaAssociativa = '000123-9', "
                        "CodConvenioAssociativa = '123456', TipoCarteiraAssociativa = 14, DescCarteiraAssociativa = 'SR', "
                        "OpAssociativa = '003', TipoCobrancaAssociativa = 'SIGCB', "
                        "BancoConfederativa = 104, AgenciaConfederativa = '1234-5', ContaConfederativa = '000123-9', "
                        "CodConvenioConfederativa = '123456', TipoCarteiraConfederativa = 14, DescCarteiraConfederativa = 'XX', "
                        "TipoCobrancaConfederativa = 'SINCO', "
                        "BancoNegocial = 1, AgenciaNegocial = '0001', ContaNegocial = '55-X', TipoCarteiraNegocial = 17, "
                        "TipoCobrancaSocioUsuario = 'MENS'"));
    old.bringTo(QStringLiteral("7.5.9.6"));
    QSqlQuery q = db::exec(QStringLiteral("SELECT ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, DigitoConta, "
                                          "Convenio, Carteira, DescCarteira, Operacao, TipoCobranca FROM ContasBancarias "
                                          "ORDER BY ContaBancaria_ID"));
    QStringList rows;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < 11; ++i)
            cols << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        rows << cols.join(u'|');
    }
    EXPECT_EQ(rows,
              (QStringList{
                  // associativa and confederativa share one account; the first kind's texts stay
                  QStringLiteral("1|104|1234|5|000123|9|123456|14|SR|003|SIGCB"),
                  QStringLiteral("2|001|0001||55|X||17|||"),
                  // kinds without bank data share the account of bank "000"
                  QStringLiteral("3|000|||||||||MENS"),
              }));
    QSqlQuery s = db::exec(QStringLiteral("SELECT ContaAssociativa_ID, ContaConfederativa_ID, ContaNegocial_ID, "
                                          "ContaSocUsuario_ID, ContaOutrasGuias_ID, ContaAcordos_ID FROM Sindicato"));
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toInt(), 1);
    EXPECT_EQ(s.value(1).toInt(), 1);
    EXPECT_EQ(s.value(2).toInt(), 2);
    EXPECT_EQ(s.value(3).toInt(), 3);
    EXPECT_EQ(s.value(4).toInt(), 3);
    EXPECT_EQ(s.value(5).toInt(), 3);
    const QStringList columns = columnsOf(db::connection(), QStringLiteral("Sindicato"));
    for (const char* gone : {"BancoAssociativa", "AgenciaAcordo", "OpMensSoc", "TipoCobrancaSocioUsuario", "CodConvenioNegocial"})
        EXPECT_FALSE(columns.contains(QLatin1String(gone))) << gone;
    EXPECT_TRUE(tableExists(db::connection(), QStringLiteral("Boletos")));
}

TEST(UpgradeSteps, DentalRelationsCascadeAndKeepTheirRows)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("7.6.0.2"));
    addDentalBook();
    exec(QStringLiteral("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00'), (1, '08:30'), (2, '13:00')"));
    exec(QStringLiteral("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES "
                        "(1, 2, 1, '2016-01-01'), (2, 3, 2, '2016-01-01')"));
    exec(QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID) VALUES ('2016-02-01 08:00:00', 1, 1), "
                        "('2016-02-01 13:00:00', 2, 2)"));
    // Before the step the relations do not cascade.
    EXPECT_THROW(exec(QStringLiteral("UPDATE Turnos SET TurnoID = 5 WHERE TurnoID = 1")), db::Error);
    old.bringTo(QStringLiteral("7.6.0.3"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM HorariosTurno")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM HorariosDentista")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Agenda")).toInt(), 2);
    exec(QStringLiteral("UPDATE Turnos SET TurnoID = 5 WHERE TurnoID = 1"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM HorariosTurno WHERE TurnoID = 5")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT TurnoID FROM Agenda WHERE DentistaID = 1")).toInt(), 5);
    exec(QStringLiteral("DELETE FROM Dentistas WHERE DentistaID = 2"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Agenda")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM HorariosDentista")).toInt(), 1);
}

// ---------------------------------------------------------------- failures

TEST(UpgradeSteps, AnEmptyActivityCodeTableGetsTheShippedCodesAndOwnCodesStay)
{
    struct Case {
        const char* name;
        const char* ownRows; // rows the database has before the step, none when empty
        int expectedRows;
        const char* code011; // what code 011 reads afterwards
    } cases[] = {
        {"empty table", nullptr, 286, "Produção de lavouras temporárias"},
        {"codes of its own", "('011', 'Lavouras'), ('999', 'Outras')", 2, "Lavouras"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OldDatabase old;
        old.bringTo(QStringLiteral("8.0.0.1"));
        if (c.ownRows)
            exec(QStringLiteral("INSERT INTO CNAE (CNAEID, Descricao) VALUES %1").arg(QLatin1String(c.ownRows)));
        old.bringTo(QStringLiteral("8.0.0.3"));
        EXPECT_EQ(old.versao(), QStringLiteral("8.0.0.3"));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CNAE")).toInt(), c.expectedRows);
        EXPECT_EQ(value(QStringLiteral("SELECT Descricao FROM CNAE WHERE CNAEID = '011'")).toString(),
                  QString::fromUtf8(c.code011));
    }
}

// The columns of the table of remittances waiting for their file, in a database of this version
// (the last one for the oldest version's desks only).
const QStringList kColunasRemessasPendentes{QStringLiteral("SeqRemessa"), QStringLiteral("ContaBancaria_ID"),
                                            QStringLiteral("Arquivo"),    QStringLiteral("ArquivoTrabalho"),
                                            QStringLiteral("Estacao"),    QStringLiteral("MarcaPasta"),
                                            QStringLiteral("Resumo"),     QStringLiteral("IdEstacao")};

// A database of the release before gets the table where a remittance waits for its file's name,
// empty, its sent boletos as they were; a number is recorded there once.
TEST(UpgradeSteps, RemittancesWaitingForTheirFileGetTheirTable)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("8.0.1.4"));
    EXPECT_FALSE(tableExists(db::connection(), QStringLiteral("RemessasPendentes")));
    exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, DataArqRemessa, SeqRemessa) "
                        "VALUES (1, '00000001', 3, '2024-03-12', 4)"));
    FakePrompter prompter;
    ASSERT_TRUE(AtualizaEstruturaBanco(db::connection())) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(old.versao(), QStringLiteral("8.0.1.9"));
    EXPECT_EQ(columnsOf(db::connection(), QStringLiteral("RemessasPendentes")), kColunasRemessasPendentes);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RemessasPendentes")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT SeqRemessa FROM Boletos")).toInt(), 4);
    const QString grava = QStringLiteral("INSERT INTO RemessasPendentes (SeqRemessa, ContaBancaria_ID, Arquivo, ArquivoTrabalho) "
                                         "VALUES (5, 1, '/r/Remessa 5.txt', '/r/.Remessa 5.txt.#vorso#a1b2c3')");
    exec(grava);
    EXPECT_THROW(exec(grava), db::Error);
}

// A remittance recorded as waiting by the release before keeps its record through the upgrade,
// with no desk: the columns of the desk that made its work file, and of what proves its folder,
// come empty. It goes where no desk of an earlier release reads it (the account's number negated).
TEST(UpgradeSteps, WaitingRemittancesGetTheDeskOfTheirWorkFile)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("8.0.1.5"));
    EXPECT_FALSE(columnsOf(db::connection(), QStringLiteral("RemessasPendentes")).contains(QStringLiteral("Estacao")));
    exec(QStringLiteral("INSERT INTO RemessasPendentes (SeqRemessa, ContaBancaria_ID, Arquivo, ArquivoTrabalho) "
                        "VALUES (5, 1, '/r/Remessa 5.txt', '/r/.Remessa 5.txt.#vorso#a1b2c3')"));
    FakePrompter prompter;
    ASSERT_TRUE(AtualizaEstruturaBanco(db::connection())) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(old.versao(), QStringLiteral("8.0.1.9"));
    EXPECT_EQ(value(QStringLiteral("SELECT SeqRemessa || '|' || ContaBancaria_ID || '|' || Arquivo || '|' || ArquivoTrabalho "
                                   "|| '|' || COALESCE(Estacao, 'null') || '|' || COALESCE(MarcaPasta, 'null') || '|' || "
                                   "COALESCE(Resumo, 'null') FROM RemessasPendentes"))
                  .toString(),
              QStringLiteral("5|-1|/r/Remessa 5.txt|/r/.Remessa 5.txt.#vorso#a1b2c3|null|null|null"));
}

namespace {

// The row of waiting remittance `numero`: work file, desk, mark, digest, machine's id, account
// ("-": none).
QString remessaPendente(int numero)
{
    return value(QStringLiteral("SELECT ArquivoTrabalho || '|' || COALESCE(Estacao, '-') || '|' || COALESCE(MarcaPasta, '-') "
                                "|| '|' || COALESCE(Resumo, '-') || '|' || COALESCE(IdEstacao, '-') || '|' || ContaBancaria_ID "
                                "FROM RemessasPendentes WHERE SeqRemessa = ?"),
                 {numero})
        .toString();
}

} // namespace

// The rows the oldest release (8.0.1.6) recorded keep their desk and their machine's id through an
// upgrade that runs the step that drops that column and the one that brings it back (8.0.1.7 and
// 8.0.1.8) in one go. A row a desk of the release between them wrote again meanwhile (an upgrade
// stopped between the two) has a work file that id never described: it comes back without it. The
// mark and the digest come empty; every row goes under the account's number negated.
TEST(UpgradeSteps, WaitingRemittancesKeepTheirMachinesIdAcrossTheUpgrade)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("8.0.1.6"));
    EXPECT_FALSE(columnsOf(db::connection(), QStringLiteral("RemessasPendentes")).contains(QStringLiteral("MarcaPasta")));
    exec(release_8016::kGrava, {6, 1, QStringLiteral("/r/Remessa 6.txt"), QStringLiteral("/r/.Remessa 6.txt.#vorso#d4e5f6"),
                                QStringLiteral("recepcao"), QStringLiteral("a1")});
    exec(release_8016::kGrava, {7, 2, QStringLiteral("/r/Remessa 7.txt"), QStringLiteral("/r/.Remessa 7.txt.#vorso#g7h8i9"),
                                QStringLiteral("caixa"), QStringLiteral("b2")});
    old.bringTo(QStringLiteral("8.0.1.7"));
    // The middle release's "Gerados" of number 7.
    ASSERT_EQ(queryRows(release_8017::kEspera, {7, 2}).size(), 1);
    exec(release_8017::kRegrava, {QStringLiteral("/s/Remessa 7.txt"), QStringLiteral("/s/.Remessa 7.txt.#vorso#jjjjjj"),
                                  QStringLiteral("financeiro"), QStringLiteral("0123456789abcdef0123456789abcdef"),
                                  QString(64, u'a'), 7});
    FakePrompter prompter;
    ASSERT_TRUE(AtualizaEstruturaBanco(db::connection())) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(old.versao(), QStringLiteral("8.0.1.9"));
    EXPECT_EQ(columnsOf(db::connection(), QStringLiteral("RemessasPendentes")), kColunasRemessasPendentes);
    EXPECT_EQ(remessaPendente(6), QStringLiteral("/r/.Remessa 6.txt.#vorso#d4e5f6|recepcao|-|-|a1|-1"));
    EXPECT_EQ(remessaPendente(7), QStringLiteral("/s/.Remessa 7.txt.#vorso#jjjjjj|financeiro|0123456789abcdef0123456789abcdef|")
                                      + QString(64, u'a') + QStringLiteral("|-|-2"));
    EXPECT_FALSE(tableExists(db::connection(), QStringLiteral("RemessasPendentesIdEstacao")));
}

namespace {

// A database of this release as the program's connection: a new one, or one of the oldest
// release that kept waiting remittances (schema 8.0.1.6) upgraded, on which that release had
// recorded remittance 6 as waiting, made at the desk "recepcao" whose machine's id is "a1".
class DatabaseOfThisRelease {
public:
    explicit DatabaseOfThisRelease(bool upgraded)
    {
        if (!upgraded) {
            const QString file = QDir(m_dir.path()).filePath(QStringLiteral("Dados.mdb"));
            schema::createDatabase(file);
            db::open(file);
            return;
        }
        m_old.emplace();
        m_old->bringTo(QStringLiteral("8.0.1.6"));
        exec(release_8016::kGrava,
             {6, 1, QStringLiteral("/r/Remessa 6.txt"), QStringLiteral("/r/.Remessa 6.txt.#vorso#d4e5f6"),
              QStringLiteral("recepcao"), QStringLiteral("a1")});
        FakePrompter prompter;
        if (!AtualizaEstruturaBanco(db::connection()))
            throw std::runtime_error("upgrade failed: " + prompter.texts().join(u'\n').toStdString());
    }
    ~DatabaseOfThisRelease()
    {
        if (!m_old)
            db::close();
    }

private:
    QTemporaryDir m_dir;
    std::optional<OldDatabase> m_old;
};

} // namespace

// Desks of the earlier releases keep working on the database this one upgraded (or made) until
// they are updated: every statement of theirs on the waiting remittances runs. What any of them
// records goes at once where none of them reads it: their finishing and their "Gerados" find no
// waiting remittance, whichever release recorded it, while their sweeps still know every work file
// recorded; each drops its own number once its file has its name.
TEST(UpgradeSteps, TheEarlierReleasesRemittanceStatementsRunOnThisReleasesDatabase)
{
    const QString marca = QStringLiteral("0123456789abcdef0123456789abcdef");
    struct Release {
        const char* nome;
        QString grava;
        QVariantList colunas; // after number, account, file and work file
        QString espera;
        QString pendentes;
        QString esquece;
    } releases[] = {
        {"8.0.1.6", release_8016::kGrava, {QStringLiteral("caixa"), QStringLiteral("id-caixa")}, release_8016::kEspera,
         release_8016::kPendentes, release_8016::kEsquece},
        {"8.0.1.7", release_8017::kGrava, {QStringLiteral("caixa"), marca, QString(64, u'b')}, release_8017::kEspera,
         release_8017::kPendentes, release_8017::kEsquece},
        {"8.0.1.8", release_8018::kGrava, {QStringLiteral("caixa"), marca, QStringLiteral("1a2b3c4d:7260")},
         release_8018::kEspera, release_8018::kPendentes, release_8018::kEsquece},
    };
    for (const bool upgraded : {true, false}) {
        DatabaseOfThisRelease database(upgraded);
        // The oldest release's record kept through the upgrade is where no earlier release reads it.
        if (upgraded)
            EXPECT_EQ(remessaPendente(6), QStringLiteral("/r/.Remessa 6.txt.#vorso#d4e5f6|recepcao|-|-|a1|-1"));
        const int antes = queryRows(release_8016::kRegistrados).size();
        for (const Release& r : releases) {
            SCOPED_TRACE(std::string(r.nome) + (upgraded ? ", upgraded" : ", new"));
            exec(r.grava, QVariantList{7, 1, QStringLiteral("/r/Remessa 7.txt"), QStringLiteral("/r/.Remessa 7.txt.#vorso#aaaaaa")}
                              + r.colunas);
            EXPECT_EQ(queryRows(release_8016::kRegistrados).size(), antes + 1);
            EXPECT_EQ(queryRows(r.espera, {7, 1}), QStringList{});
            EXPECT_EQ(queryRows(r.pendentes, {1}), QStringList{});
            EXPECT_EQ(value(QStringLiteral("SELECT ContaBancaria_ID FROM RemessasPendentes WHERE SeqRemessa = 7")).toInt(), -1);
            exec(r.esquece, {7});
            EXPECT_EQ(queryRows(release_8016::kRegistrados).size(), antes);
        }
    }
}

TEST(UpgradeFailure, FailedStepLeavesNothingAndRunsAgainAtTheNextStart)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("7.5.9.5"));
    exec(QStringLiteral("UPDATE Sindicato SET BancoAssociativa = 1, AgenciaAssociativa = '0001'"));
    // Something in the way of the step's new table.
    exec(QStringLiteral("CREATE TABLE ContasBancarias (Qualquer TEXT)"));
    {
        FakePrompter prompter;
        EXPECT_FALSE(AtualizaEstruturaBanco(db::connection()));
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Erro"));
        EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Error);
        EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("7.5.9.6"))) << prompter.lastText().toStdString();
        // The table of that name counts as there; the step stops where its rows need the real
        // one, and the clerk reads why in Portuguese, without the database's English words.
        EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("Erro no banco de dados: o comando não pôde ser executado")))
            << prompter.lastText().toStdString();
        EXPECT_FALSE(prompter.lastText().contains(QStringLiteral("Convenio"))) << prompter.lastText().toStdString();
    }
    // Nothing of the step, nor of any later one.
    EXPECT_EQ(old.versao(), QStringLiteral("7.5.9.5"));
    const QStringList columns = columnsOf(db::connection(), QStringLiteral("Sindicato"));
    EXPECT_TRUE(columns.contains(QStringLiteral("BancoAssociativa")));
    EXPECT_FALSE(columns.contains(QStringLiteral("ContaAssociativa_ID")));
    EXPECT_FALSE(columns.contains(QStringLiteral("CobrarPlanoOdontologico")));
    EXPECT_FALSE(tableExists(db::connection(), QStringLiteral("Boletos")));
    EXPECT_EQ(columnsOf(db::connection(), QStringLiteral("ContasBancarias")), QStringList{QStringLiteral("Qualquer")});

    // Once the obstacle is gone, the next start runs the step and all that follow.
    exec(QStringLiteral("DROP TABLE ContasBancarias"));
    FakePrompter prompter;
    EXPECT_TRUE(AtualizaEstruturaBanco(db::connection())) << prompter.texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(old.versao(), QStringLiteral("8.0.1.9"));
    EXPECT_EQ(value(QStringLiteral("SELECT Banco_ID || '/' || Agencia FROM ContasBancarias WHERE ContaBancaria_ID = "
                                   "(SELECT ContaAssociativa_ID FROM Sindicato)"))
                  .toString(),
              QStringLiteral("001/0001"));
}

TEST(UpgradeFailure, StepsWhoseObjectsAreAlreadyThereCountAsDone)
{
    // A database the old program upgraded in part: what the next step adds is already there.
    // The step counts as done and the upgrade goes on to the end.
    struct Case {
        const char* before;  // version the database is at
        const char* setup;   // what the partial upgrade also did ("" for nothing)
        const char* present; // what the next step would create
        const char* table;   // where it shows
        const char* column;  // a column the rest of the upgrade adds beside it ("" for none)
    } cases[] = {
        {"7.2.0.2", "", "ALTER TABLE Sindicato ADD COLUMN TelefoneSocioAgenda INTEGER NOT NULL DEFAULT 0", "Sindicato",
         "MostrarTotaisRecebimento"},
        {"7.5.9.6", "", "ALTER TABLE Socios ADD COLUMN PossuiPlanoOdontologico INTEGER NOT NULL DEFAULT 0", "Dependentes",
         "PossuiPlanoOdontologico"},
        {"7.5.9.9", "", "ALTER TABLE ContasBancarias ADD COLUMN ExtensaoRemessa TEXT", "ParcGuiasAcordo", "NossoNumero"},
        {"7.5.9.9", "ALTER TABLE ParcGuiasAcordo ADD COLUMN ContaBancaria_ID INTEGER",
         "CREATE INDEX IX_ParcGuiasAcordo_Boleto ON ParcGuiasAcordo (ContaBancaria_ID)", "ContasBancarias", "ExtensaoRemessa"},
        {"7.6.0.4", "", "CREATE TABLE SociosProposta (Tipo_ID INTEGER, Socio_ID INTEGER, Proposta BLOB)", "Desligamentos",
         "DataDesligamento"},
        {"8.0.1.7", "ALTER TABLE RemessasPendentes ADD COLUMN IdEstacao TEXT",
         "CREATE TRIGGER RemessasPendentes_ProvaTiraIdEstacao AFTER UPDATE OF Resumo ON RemessasPendentes "
         "BEGIN UPDATE RemessasPendentes SET IdEstacao = NULL WHERE SeqRemessa = NEW.SeqRemessa; END",
         "RemessasPendentes", "IdEstacao"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present);
        OldDatabase old;
        old.bringTo(QString::fromLatin1(c.before));
        if (*c.setup)
            exec(QString::fromLatin1(c.setup));
        exec(QString::fromLatin1(c.present));
        FakePrompter prompter;
        EXPECT_TRUE(AtualizaEstruturaBanco(db::connection())) << prompter.texts().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.shown().isEmpty());
        EXPECT_EQ(old.versao(), QStringLiteral("8.0.1.9"));
        EXPECT_TRUE(columnsOf(db::connection(), QString::fromLatin1(c.table)).contains(QString::fromLatin1(c.column)));
    }
}

// A database whose reads the disk or the network fails at the moment was not read, so nothing
// says it is damaged: the upgrade says that it could not read, never how to set the file aside.
TEST(UpgradeFailure, AFailedReadIsNoDamage)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("7.5.9.5"));
    const testing_support::FailingReads failing(old.file());
    ASSERT_TRUE(failing.active());
    FakePrompter prompter;
    EXPECT_FALSE(AtualizaEstruturaBanco(db::connection()));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Erro ao ler a versão do banco de dados:\nErro no banco de dados: falha "
                             "de leitura ou gravação no disco ou na rede."));
    EXPECT_GT(failing.failed(), 0);
}

TEST(UpgradeFailure, AnyOtherFailureStillStops)
{
    // The statement that fails does not create anything: the upgrade stops there, as before.
    struct Case {
        const char* before;
        const char* obstacle;
        const char* failing;
    } cases[] = {
        // The step's own update of the new column is refused.
        {"7.6.0.1", "CREATE TRIGGER Trava BEFORE UPDATE ON Sindicato BEGIN SELECT RAISE(ABORT, 'travado'); END", "7.6.0.2"},
        // A column added where the table is missing is no column already there.
        {"7.6.0.6", "DROP TABLE Desligamentos", "7.6.0.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacle);
        OldDatabase old;
        old.bringTo(QString::fromLatin1(c.before));
        exec(QString::fromLatin1(c.obstacle));
        FakePrompter prompter;
        EXPECT_FALSE(AtualizaEstruturaBanco(db::connection()));
        EXPECT_EQ(old.versao(), QString::fromLatin1(c.before));
        EXPECT_TRUE(prompter.lastText().contains(QString::fromLatin1(c.failing))) << prompter.lastText().toStdString();
        EXPECT_EQ(prompter.shown().size(), 1);
    }
}
