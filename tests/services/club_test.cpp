// The club data file form: what goes into the file (read back by independent readers, a strict
// one among them), the build on its worker while clerks keep saving, pause and cancel, failures
// and the archive.
#include "core/database/BackupFile.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/files/ExportFile.h"
#include "platform/ui/Clock.h"
#include "platform/ui/TempFolder.h"
#include "services/club/Clube.h"
#include "support/AccessReaders.h"
#include "support/AsClerk.h"
#include "support/FakePrompter.h"
#include "support/FilePermissions.h"
#include "support/HiddenFiles.h"
#include "support/SmallDisk.h"
#include "support/Standing.h"
#include "support/StoppedRun.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/report_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>

using testing_support::child;

using namespace testing_support;

namespace {

const QString kFim = QStringLiteral("Importação finalizada! Clique em sair para selecionar onde deseja salvar esta cópia.");
const QString kPergunta = QStringLiteral("A Importação ainda não foi concluída!\nDeseja realmente cancelar esta operação?");

void employer(qint64 id, const QString& razao, bool ativo, const QVariant& telefone = QVariant())
{
    db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Telefone, Ativo) VALUES (?, ?, ?, ?)"),
             {id, razao, telefone, ativo ? 1 : 0});
}

void member(int tipo, qint64 socio, const QString& nome, bool ativo, const QByteArray& foto = QByteArray())
{
    db::exec(
        QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Foto, DataCadastro, EstadoCivil_ID, "
                       "Naturalidade_ID) VALUES (?, ?, ?, ?, ?, '2020-01-02', 1, (SELECT MIN(Municipio_ID) FROM Municipios))"),
        {tipo, socio, nome, ativo ? 1 : 0, foto.isEmpty() ? QVariant() : QVariant(foto)});
}

void employment(int tipo, qint64 socio, qint64 patronal, const QDate& admissao, const QDate& demissao = QDate())
{
    db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {tipo, socio, patronal, dates::toDb(admissao), dates::toDb(demissao)});
}

void dependant(int tipo, qint64 socio, qint64 dep, const QString& nome, const QVariant& parentesco, const QDate& nascimento,
               bool deficiente = false, const QByteArray& foto = QByteArray())
{
    db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID, DataNascimento, "
                            "Deficiente, Foto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {tipo, socio, dep, nome, parentesco, dates::toDb(nascimento), deficiente ? 1 : 0,
              foto.isEmpty() ? QVariant() : QVariant(foto)});
}

QString kinship(int id)
{
    return db::scalar(QStringLiteral("SELECT Descricao FROM Parentescos WHERE Parentesco_ID = ?"), {id}).toString();
}

// Many members with dependants and photos, for builds that take a while.
void manyMembers(int n)
{
    db::Transaction tx;
    for (int i = 0; i < n; ++i) {
        member(0, 1000 + i, QStringLiteral("Sócio em massa %1").arg(i), true, QByteArray(3000 + i % 500, char(i)));
        dependant(0, 1000 + i, 1, QStringLiteral("Dependente %1").arg(i), 1, QDate(1980, 1, 1));
    }
    tx.commit();
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The moment of every build in these tests.
const QDateTime kAgora(QDate(2026, 3, 15), QTime(10, 0));

// A row where a build stands, on its own thread, until the test lets it go.
class HeldRow {
public:
    // On the build's thread: stands here until let go.
    void stand()
    {
        std::unique_lock lock(m_mutex);
        m_standing = true;
        m_changed.wait(lock, [this] { return m_goes; });
    }
    bool standing()
    {
        const std::lock_guard lock(m_mutex);
        return m_standing;
    }
    void letGo()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_goes = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_standing = false;
    bool m_goes = false;
};

class ClubFile : public ::testing::Test {
protected:
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformClube> form;
    QTemporaryDir archiveDir;

    void SetUp() override { sysclock::setNow(kAgora); }
    void TearDown() override
    {
        if (form) {
            form->FechaForm = true;
            form->IniciouThread = false;
            delete form.data();
        }
        sysclock::setNow({});
    }
    QString clubFile() const { return QDir(database.folder()).filePath(QStringLiteral("Vorso.mdb")); }
    // Files in the club file's folder other than the database's, the club file and `known`.
    QStringList others(const QStringList& known = {}) const
    {
        QStringList out;
        for (const QString& name : QDir(database.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!name.startsWith(QLatin1String("Dados")) && name != u"Vorso.mdb" && !known.contains(name))
                out << name;
        return out;
    }
    TformClube* open()
    {
        form = forms::create<TformClube>(nullptr);
        forms::showChild(form);
        return form;
    }
    void build()
    {
        child<QToolButton>(form, "btnSalvar")->click();
        ASSERT_TRUE(form->gerando());
    }
    bool waitEnd(int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (form->gerando() && t.elapsed() < ms)
            QTest::qWait(10);
        return !form->gerando();
    }
    void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The club file built through the form, and a Vorso.bkp of an earlier day (kCopiaAnterior)
    // in `folder`.
    void buildBesideAnEarlierCopy(const QString& folder)
    {
        manyMembers(300);
        open();
        build();
        ASSERT_TRUE(waitEnd());
        QFile f(QDir(folder).filePath(QStringLiteral("Vorso.bkp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(kCopiaAnterior), kCopiaAnterior.size());
    }
    static inline const QByteArray kCopiaAnterior = "a copia de ontem";
};

// Active employers, active members (both keys) with the employer of their latest admission, and
// their dependants less those over the age limit, as both readers read them.
TEST_F(ClubFile, WritesWhatTheClubNeeds)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET IdadeExclusao = 21, IdadeExclusaoF = 0"));
    const QString longo = QStringLiteral("Indústria e Comércio de Calçados São Sebastião do Paraíso Limitada");
    employer(5, longo, true, QStringLiteral("(35) 3531-0000"));
    employer(6, QStringLiteral("Inativa Ltda"), false);
    employer(7, QStringLiteral("Sem Telefone"), true);
    const QByteArray foto = QByteArray(9000, 'x') + QByteArray("\x00\xff\x10", 3);
    member(0, 10, QStringLiteral("Ana Conceição"), true, foto);
    member(1, 10, QStringLiteral("Usuário Dez"), true);
    member(0, 11, QStringLiteral("Bento Sem Emprego"), true);
    member(0, 12, QStringLiteral("Inativo"), false);
    employment(0, 10, 5, QDate(2010, 1, 1));                     // still open, older
    employment(0, 10, 7, QDate(2015, 6, 1), QDate(2020, 1, 31)); // ended, most recent admission
    employment(1, 10, 6, QDate(2018, 1, 1));                     // the user member's own
    const QDate vinteUm(2005, 3, 15);                            // turns 21 today
    dependant(0, 10, 1, QStringLiteral("Filho Vinte e Um"), 11, vinteUm);
    dependant(0, 10, 2, QStringLiteral("Filho Deficiente"), 11, vinteUm, true);
    dependant(0, 10, 3, QStringLiteral("Filha Madura"), 4, QDate(1960, 5, 5), false, QByteArray(50, 'f'));
    dependant(0, 10, 4, QStringLiteral("Filho Sem Data"), 11, QDate());
    dependant(0, 10, 5, QStringLiteral("Sem Parentesco"), QVariant(), QDate(1899, 12, 1));
    dependant(1, 10, 1, QStringLiteral("Do Usuário"), 11, QDate(2039, 1, 1));
    dependant(0, 12, 1, QStringLiteral("Do Inativo"), 1, QDate(1990, 1, 1));

    open();
    build();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(prompter.texts(), QStringList{kFim});
    EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Arquivo do Clube"));
    EXPECT_TRUE(form->FechaForm);
    EXPECT_TRUE(child<QToolButton>(form, "btnSalvar")->isEnabled());

    // Each table as mdb-reader reads it, rows in the order written.
    const QJsonObject data = mdbReader(clubFile())[QStringLiteral("data")].toObject();
    auto rows = [&](const char* table) {
        QStringList out;
        for (const auto& v : data[QLatin1String(table)].toObject()[QStringLiteral("rows")].toArray()) {
            QStringList cells;
            const QJsonObject o = v.toObject();
            for (const auto& c : data[QLatin1String(table)].toObject()[QStringLiteral("columns")].toArray()) {
                const QJsonValue x = o[c.toObject()[QStringLiteral("name")].toString()];
                cells << (x.isNull() ? QStringLiteral("∅") : x.isDouble() ? QString::number(x.toInteger()) : x.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    };
    EXPECT_EQ(rows("Patronais"),
              (QStringList{QStringLiteral("5|") + longo.left(50) + QStringLiteral("|(35) 3531-0000"),
                           QStringLiteral("7|Sem Telefone|")}));
    EXPECT_EQ(rows("Socios"),
              (QStringList{QStringLiteral("10|0|Ana Conceição|7|") + QString::fromLatin1(foto.toHex()),
                           QStringLiteral("11|0|Bento Sem Emprego|0|∅"), QStringLiteral("10|1|Usuário Dez|6|∅")}));
    EXPECT_EQ(
        rows("Dependentes"),
        (QStringList{QStringLiteral("2|10|0|Filho Deficiente|2005-03-15T00:00:00.000Z|") + kinship(11) + QStringLiteral("|∅"),
                     QStringLiteral("3|10|0|Filha Madura|1960-05-05T00:00:00.000Z|") + kinship(4) + QStringLiteral("|")
                         + QString(100, u'6'),
                     QStringLiteral("4|10|0|Filho Sem Data|∅|") + kinship(11) + QStringLiteral("|∅"),
                     QStringLiteral("5|10|0|Sem Parentesco|1899-12-01T00:00:00.000Z|∅|∅"),
                     QStringLiteral("1|10|1|Do Usuário|2039-01-01T00:00:00.000Z|") + kinship(11) + QStringLiteral("|∅")}));

    // mdbtools reads the same rows (it prints no date before 1900 and no difference between a
    // null text and an empty one).
    const QList<QStringList> patronais = mdbExport(clubFile(), QStringLiteral("Patronais"));
    EXPECT_EQ(patronais.value(1), (QStringList{QStringLiteral("5"), longo.left(50), QStringLiteral("(35) 3531-0000")}));
    EXPECT_EQ(patronais.value(2), (QStringList{QStringLiteral("7"), QStringLiteral("Sem Telefone"), QString()}));
    const QList<QStringList> socios = mdbExport(clubFile(), QStringLiteral("Socios"));
    ASSERT_EQ(socios.size(), 4);
    EXPECT_EQ(socios[1].mid(0, 4),
              (QStringList{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("Ana Conceição"), QStringLiteral("7")}));
    EXPECT_EQ(socios[1].value(4).toLower(), QString::fromLatin1(foto.toHex()));
    EXPECT_EQ(socios[3].mid(0, 4),
              (QStringList{QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("Usuário Dez"), QStringLiteral("6")}));
    const QList<QStringList> dependentes = mdbExport(clubFile(), QStringLiteral("Dependentes"));
    ASSERT_EQ(dependentes.size(), 6);
    EXPECT_EQ(dependentes[1].mid(0, 5),
              (QStringList{QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("Filho Deficiente"),
                           QStringLiteral("2005-03-15 00:00:00")}));
    EXPECT_EQ(dependentes[3].value(4), QString());
    EXPECT_EQ(dependentes[5].value(4), QStringLiteral("2039-01-01 00:00:00"));
}

// The worker reads in short batches: another desk's saves go through while it copies the members,
// and while it stands paused halfway.
TEST_F(ClubFile, ClerksKeepSavingDuringABuild)
{
    manyMembers(3000);
    member(0, 1, QStringLiteral("Balcão"), true);
    open();
    // The build stands at a member in the middle of its copy until the test lets it go.
    const auto held = std::make_shared<HeldRow>();
    form->OnRegistro = [held](const QString& tabela, qint64 n) {
        if (tabela == u"Socios" && n == 1500)
            held->stand();
    };
    const auto letGo = qScopeGuard([held] { held->letGo(); });
    build();
    int saves = 0;
    const auto save = [&saves] {
        db::Transaction tx(db::connection(), db::Transaction::Immediate);
        db::exec(QStringLiteral("UPDATE Socios SET Nome = ? WHERE Tipo_ID = 0 AND Socio_ID = 1"),
                 {QStringLiteral("Balcão %1").arg(saves++)});
        tx.commit();
    };
    // Saving until the build stands at that member; there, the window shows it copying the members,
    // and more saves.
    QElapsedTimer t;
    t.start();
    while (!held->standing() && form->gerando() && t.elapsed() < 60000) {
        save();
        QTest::qWait(5);
    }
    ASSERT_TRUE(held->standing());
    const auto* tabela = child<QLabel>(form, "Label2");
    while (tabela->text() != u"Socios" && t.elapsed() < 60000)
        QTest::qWait(5);
    EXPECT_EQ(tabela->text(), QStringLiteral("Socios"));
    for (int i = 0; i < 5; ++i)
        save();
    ASSERT_TRUE(form->gerando());

    // Paused: once the worker stands at its pause, more saves.
    form->GeraClube->pausa();
    held->letGo();
    while (!form->GeraClube->parado() && t.elapsed() < 60000)
        QTest::qWait(5);
    ASSERT_TRUE(form->GeraClube->parado());
    for (int i = 0; i < 5; ++i) {
        db::Transaction paused(db::connection(), db::Transaction::Immediate);
        db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, EstadoCivil_ID, "
                                "Naturalidade_ID) VALUES (2, ?, 'Novo', 0, '2026-03-15', 1, "
                                "(SELECT MIN(Municipio_ID) FROM Municipios))"),
                 {900 + i});
        paused.commit();
    }
    form->GeraClube->continua();

    while (form->gerando() && t.elapsed() < 120000) {
        save();
        QTest::qWait(5);
    }
    EXPECT_FALSE(form->gerando());
    EXPECT_EQ(prompter.texts(), QStringList{kFim});
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Tipo_ID = 2")).toInt(), 5);
}

// Closing during a build pauses it and asks; "Não" lets it reach its end, and closing then
// offers the archive, which holds the file under its bare name.
TEST_F(ClubFile, NoToTheQuestionLetsTheBuildEndAndTheArchiveFollows)
{
    manyMembers(200);
    open();
    build();
    prompter.answer(ui::No);
    form->close();
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(prompter.texts(), (QStringList{kPergunta, kFim}));
    EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Importação de Dados"));
    EXPECT_EQ(prompter.shown().value(0).buttons, ui::Yes | ui::No);

    prompter.clear();
    prompter.answerFile(archiveDir.path());
    child<QToolButton>(form, "btnSair")->click();
    flushDeletes();
    EXPECT_FALSE(form);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cópia efetuada com Sucesso!")});
    EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Backup"));

    // The archive names the file alone, not the folder it came from.
    QFile bkp(QDir(archiveDir.path()).filePath(QStringLiteral("Vorso.bkp")));
    ASSERT_TRUE(bkp.open(QIODevice::ReadOnly));
    const QByteArray raw = bkp.readAll();
    EXPECT_TRUE(raw.contains("vorso.mdb"));
    EXPECT_FALSE(raw.contains(QFile::encodeName(database.folder().toLower())));

    QTemporaryDir restored;
    TBackupFile archive;
    ASSERT_TRUE(archive.Restaurar(QDir(archiveDir.path()).filePath(QStringLiteral("Vorso.bkp")), restored.path()));
    QFile a(clubFile()), b(QDir(restored.path()).filePath(QStringLiteral("vorso.mdb")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
}

// "Sim" stops the build and removes its unfinished file; the club file a build made before stays
// as it was, and no archive is offered.
TEST_F(ClubFile, YesToTheQuestionCancelsAndRemovesThePartialFile)
{
    manyMembers(200);
    open();
    build();
    ASSERT_TRUE(waitEnd());
    const QByteArray before = contents(clubFile());
    ASSERT_FALSE(before.isEmpty());
    prompter.clear();
    build();
    form->GeraClube->pausa();
    prompter.answer(ui::Yes);
    form->close();
    flushDeletes();
    EXPECT_FALSE(form);
    EXPECT_EQ(prompter.texts(), QStringList{kPergunta});
    EXPECT_TRUE(prompter.folderStarts().isEmpty());
    EXPECT_TRUE(contents(clubFile()) == before);
    EXPECT_EQ(others().join(u' ').toStdString(), "");
}

TEST_F(ClubFile, ClosingBeforeABuildAsksNothing)
{
    open();
    child<QToolButton>(form, "btnSair")->click();
    flushDeletes();
    EXPECT_FALSE(form);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_TRUE(prompter.folderStarts().isEmpty());
}

// A build that would pass the size limit stops with the error and leaves no file of its own (the
// club file of an earlier build stays as it was); a cancelled folder choice writes no archive.
TEST_F(ClubFile, FailuresLeaveNothingBehind)
{
    manyMembers(100);
    open();
    form->TamanhoMaximo = 40 * 4096;
    build();
    ASSERT_TRUE(waitEnd());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Erro na geração do arquivo do clube: o arquivo passaria de")))
        << prompter.lastText().toStdString();
    EXPECT_EQ(prompter.shown().value(0).icon, ui::Icon::Error);
    EXPECT_FALSE(QFile::exists(clubFile()));
    EXPECT_EQ(others().join(u' ').toStdString(), "");
    EXPECT_FALSE(form->IniciouThread);

    // A good build; a failing one after it; then a cancelled folder choice.
    form->TamanhoMaximo = 0;
    prompter.clear();
    build();
    ASSERT_TRUE(waitEnd());
    const QByteArray good = contents(clubFile());
    ASSERT_FALSE(good.isEmpty());
    form->TamanhoMaximo = 40 * 4096;
    prompter.clear();
    build();
    ASSERT_TRUE(waitEnd());
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Erro na geração do arquivo do clube: ")));
    EXPECT_TRUE(contents(clubFile()) == good);
    EXPECT_EQ(others().join(u' ').toStdString(), "");
    form->TamanhoMaximo = 0;
    prompter.clear();
    build();
    ASSERT_TRUE(waitEnd());
    prompter.answerFile(QString());
    form->close();
    flushDeletes();
    EXPECT_FALSE(form);
    EXPECT_EQ(prompter.texts(), QStringList{kFim});
    EXPECT_FALSE(QFile::exists(QDir(archiveDir.path()).filePath(QStringLiteral("Vorso.bkp"))));
    EXPECT_TRUE(QFile::exists(clubFile()));
}

// The other side of AKilledBuildLeavesNoPartialFile: a build in a program of its own that stops at
// its point (VORSO_CLUBE_PONTO: "linhas", while the members are written; "conferencia", once the
// file is written and before it is checked), says so on its output and stays there until killed.
TEST(ClubKill, ChildBuildsUntilItsPoint)
{
    const QString banco = qEnvironmentVariable("VORSO_CLUBE_BANCO");
    if (banco.isEmpty())
        GTEST_SKIP() << "run by ClubFile.AKilledBuildLeavesNoPartialFile";
    const QString ponto = qEnvironmentVariable("VORSO_CLUBE_PONTO");
    const auto stop = [] {
        std::fputs("\nclube: no ponto\n", stdout);
        std::fflush(stdout);
        std::getchar(); // the test kills this program here
        std::_Exit(3);
    };
    club::Opcoes opcoes;
    opcoes.banco = banco;
    opcoes.destino = qEnvironmentVariable("VORSO_CLUBE_DESTINO");
    opcoes.agora = kAgora;
    QString tabela;
    club::Progresso progresso;
    progresso.inicio = [&](const QString& t, qint64) { tabela = t; };
    progresso.registro = [&](qint64 n, qint64) {
        if (ponto == u"linhas" && tabela == u"Socios" && n == 100)
            stop();
    };
    progresso.conferencia = [&] {
        if (ponto == u"conferencia")
            stop();
    };
    club::Controle controle;
    club::geraArquivo(opcoes, controle, progresso);
    FAIL() << "the build did not reach its point";
}

// A build killed part-way (a crash, the power cut) leaves no partial file under the club file's
// name: the club file of the build before stays whole; another desk that builds meanwhile into the
// same folder goes through and leaves the live build's file alone; the next build removes what the
// killed one left, and only that.
TEST_F(ClubFile, AKilledBuildLeavesNoPartialFile)
{
    manyMembers(300);
    // The club file's members as mdbtools reads them, and those the union has.
    const auto clubMembers = [this] { return mdbExport(clubFile(), QStringLiteral("Socios")).size() - 1; };
    const auto members = [] { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Ativo = 1")).toInt(); };
    open();
    build();
    ASSERT_TRUE(waitEnd());
    ASSERT_EQ(prompter.texts(), QStringList{kFim});
    ASSERT_EQ(clubMembers(), members());
    // Files of the same beginning that are not a build's stay.
    const QStringList foreign{QStringLiteral("Vorso.mdb.antigo"), QStringLiteral(".Vorso.mdb.old"),
                              QStringLiteral(".Vorso.mdb.1234567")};
    for (const QString& name : foreign) {
        QFile f(QDir(database.folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a build's");
    }

    struct Case {
        const char* ponto;
        const char* when;
    };
    const Case cases[] = {{"linhas", "killed while the members are written"},
                          {"conferencia", "killed once the file is written, before its check"}};
    int newcomer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const QByteArray before = contents(clubFile());
        // A member more: the killed build's file is not the one before.
        member(0, 9000 + ++newcomer, QStringLiteral("Recém-chegado"), true);
        QProcess killed;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORSO_CLUBE_BANCO"), database.file());
        env.insert(QStringLiteral("VORSO_CLUBE_DESTINO"), clubFile());
        env.insert(QStringLiteral("VORSO_CLUBE_PONTO"), QString::fromLatin1(c.ponto));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The child runs its one test whatever shard this run is.
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        killed.setProcessEnvironment(env);
        killed.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=ClubKill.ChildBuildsUntilItsPoint")});
        QByteArray said;
        QElapsedTimer t;
        t.start();
        while (!said.contains("\nclube: no ponto\n") && killed.state() != QProcess::NotRunning && t.elapsed() < 60000) {
            killed.waitForReadyRead(1000);
            said += killed.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("\nclube: no ponto\n")) << said.toStdString() << killed.readAllStandardError().toStdString();

        EXPECT_TRUE(contents(clubFile()) == before);
        const QStringList building = others(foreign);
        EXPECT_EQ(building.size(), 1) << building.join(u' ').toStdString();

        // Another desk builds meanwhile.
        prompter.clear();
        build();
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(prompter.texts(), QStringList{kFim});
        EXPECT_EQ(others(foreign).join(u' ').toStdString(), building.join(u' ').toStdString());
        EXPECT_EQ(clubMembers(), members());

        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(60000));
        EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(others(foreign).join(u' ').toStdString(), building.join(u' ').toStdString());

        // The next build removes what the killed one left.
        prompter.clear();
        build();
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(prompter.texts(), QStringList{kFim});
        EXPECT_EQ(others(foreign).join(u' ').toStdString(), "");
        EXPECT_EQ(clubMembers(), members());
    }
    for (const QString& name : foreign)
        EXPECT_TRUE(QFile::exists(QDir(database.folder()).filePath(name))) << name.toStdString();
}

// The copy of the club file given first into the folder given second, which stops at its third
// step between the first and the last ("copiando").
const StoppedRun::Body copying("copying", [](const QStringList& args, const StoppedRun::Reached& reached) {
    int steps = 0;
    const QString erro = club::arquiva(args.at(0), args.at(1), [&](int percent) {
        if (percent > 0 && percent < 100 && ++steps == 3)
            reached(QStringLiteral("copiando"));
    });
    return erro.isEmpty() ? 0 : 1;
});

// The copy of the club file killed part-way (a crash, the power cut) leaves the Vorso.bkp there
// before byte for byte, and its own work file hidden beside it; the next copy, on closing the
// form, removes that file and takes the name with the club file whole.
TEST_F(ClubFile, AKilledCopyLeavesTheVorsoBkpBefore)
{
    ASSERT_NO_FATAL_FAILURE(buildBesideAnEarlierCopy(archiveDir.path()));
    const QString bkp = QDir(archiveDir.path()).filePath(QStringLiteral("Vorso.bkp"));
    StoppedRun killed(QStringLiteral("copiando"), copying, {clubFile(), archiveDir.path()});
    ASSERT_TRUE(killed.stopped());
    ASSERT_TRUE(killed.kill());
    EXPECT_TRUE(contents(bkp) == kCopiaAnterior);
    EXPECT_EQ(hiddenFiles(archiveDir.path()).size(), 1);

    prompter.clear();
    prompter.answerFile(archiveDir.path());
    child<QToolButton>(form, "btnSair")->click();
    flushDeletes();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cópia efetuada com Sucesso!")});
    EXPECT_TRUE(hiddenFiles(archiveDir.path()).isEmpty());
    QTemporaryDir restored;
    TBackupFile archive;
    ASSERT_TRUE(archive.Restaurar(bkp, restored.path()));
    EXPECT_TRUE(contents(QDir(restored.path()).filePath(QStringLiteral("vorso.mdb"))) == contents(clubFile()));
}

// The copy onto a disk too full for it says so, and that the Vorso.bkp there before was kept; it
// is there byte for byte, and nothing of the copy is left.
TEST_F(ClubFile, ACopyOntoAFullDiskIsSaidAndKeepsTheVorsoBkpBefore)
{
    SmallDisk disk(256 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << disk.reason().toStdString();
    ASSERT_NO_FATAL_FAILURE(buildBesideAnEarlierCopy(disk.path()));
    const QString bkp = QDir(disk.path()).filePath(QStringLiteral("Vorso.bkp"));
    // What is left free is far less than the copy needs.
    QFile enchimento(QDir(disk.path()).filePath(QStringLiteral("enchimento")));
    ASSERT_TRUE(enchimento.open(QIODevice::WriteOnly));
    const QByteArray bytes(disk.freeBytes() - 8 * 1024, 'x');
    ASSERT_EQ(enchimento.write(bytes), bytes.size());
    enchimento.close();

    prompter.clear();
    prompter.answerFile(disk.path());
    child<QToolButton>(form, "btnSair")->click();
    flushDeletes();
    EXPECT_EQ(prompter.texts(),
              QStringList{
                  QStringLiteral("Erro na Cópia! Tente novamente com outro disco!\nImpossível gravar no arquivo\nArquivo: ") + bkp
                  + QStringLiteral("\nO disco está cheio.\nO backup não foi gravado. O backup anterior com este nome foi "
                                   "mantido como estava.")});
    EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Erro"));
    EXPECT_TRUE(contents(bkp) == kCopiaAnterior);
    EXPECT_TRUE(hiddenFiles(disk.path()).isEmpty());
}

// The club file built from the union database given first under the name given second, and its
// copy of the club file given first into the folder given second: what the clerk is told ("" when
// written).
const ClerksWork building("building", [](const QStringList& args) {
    club::Opcoes opcoes;
    opcoes.banco = args.at(0);
    opcoes.destino = args.at(1);
    opcoes.agora = kAgora;
    club::Controle controle;
    try {
        club::geraArquivo(opcoes, controle, {});
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
});
const ClerksWork copyingTo("copyingTo", [](const QStringList& args) { return club::arquiva(args.at(0), args.at(1), {}); });

// The club file and its copy are written as every file for the office: a name that is a link is
// written through (the file it leads to gets the new club file or copy, the link stays); a file
// the clerk may not write, a folder, a link to a folder and links round in a loop are refused with
// a word, and everything in both folders stays as it was, nothing beside it. Each writing runs as
// a clerk (not as root, whom no permission stops).
TEST_F(ClubFile, TheClubFileAndItsCopyAreWrittenAsEveryFileForTheOffice)
{
    manyMembers(20);
    QTemporaryDir root;
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    // The union database and a club file built from it, where the clerk may read them.
    const QString banco = root.filePath(QStringLiteral("banco"));
    ASSERT_TRUE(QDir().mkpath(banco));
    const QString uniao = QDir(banco).filePath(QStringLiteral("Dados.mdb"));
    ASSERT_TRUE(QFile::copy(database.file(), uniao));
    const QString feito = QDir(banco).filePath(QStringLiteral("Vorso.mdb"));
    club::Opcoes opcoes;
    opcoes.banco = uniao;
    opcoes.destino = feito;
    opcoes.agora = kAgora;
    club::Controle controle;
    club::geraArquivo(opcoes, controle, {});
    for (const auto& [path, bits] : {std::pair{banco, 0777}, {uniao, 0666}, {feito, 0644}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(bits)), 0);

    enum Standing { ReadOnly, Link, Folder, LinkToFolder, Loop, LinkToItself };
    struct Case {
        const char* what;
        Standing standing;
        const char* reason;      // empty: written
        const char* clubFileWas; // the club file's last words about what stood there
        const char* copyWas;     // the copy's
    } cases[] = {
        {"a file the clerk may not write", ReadOnly, "o arquivo que já existe com este nome só permite leitura",
         "O arquivo que já havia com este nome não foi alterado.",
         "O backup não foi gravado. O backup anterior com este nome foi mantido como estava."},
        {"a link to a file", Link, "", "", ""},
        {"a folder", Folder, "já existe uma pasta com esse nome", "Nenhum arquivo foi criado com este nome.",
         "O backup não foi gravado."},
        {"a link to a folder", LinkToFolder, "o atalho com este nome leva a uma pasta, não a um arquivo",
         "O atalho que já havia com este nome não foi alterado.", "O backup não foi gravado."},
        {"links round in a loop", Loop, "o atalho com este nome leva a outros atalhos em círculo e a nenhum arquivo",
         "O atalho que já havia com este nome não foi alterado.", "O backup não foi gravado."},
        {"a link to itself", LinkToItself, "o atalho com este nome leva a outros atalhos em círculo e a nenhum arquivo",
         "O atalho que já havia com este nome não foi alterado.", "O backup não foi gravado."},
    };
    int n = 0;
    for (const bool copy : {false, true}) {
        const QString name = copy ? QStringLiteral("Vorso.bkp") : QStringLiteral("Vorso.mdb");
        for (const Case& c : cases) {
            SCOPED_TRACE(name.toStdString() + ": " + c.what);
            // The chosen folder, and another one the links may lead to.
            const QString pasta = root.filePath(QStringLiteral("pasta%1").arg(++n));
            const QString outra = root.filePath(QStringLiteral("outra%1").arg(n));
            const QString real = QDir(outra).filePath(QStringLiteral("real"));
            const QString target = QDir(pasta).filePath(name);
            const QByteArray antes = "versão anterior";
            ASSERT_TRUE(QDir().mkpath(pasta));
            ASSERT_TRUE(QDir().mkpath(outra));
            {
                QFile f(real);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_EQ(f.write(antes), antes.size());
            }
            const auto link = [](const QString& to, const QString& at) {
                return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
            };
            switch (c.standing) {
            case ReadOnly:
                ASSERT_TRUE(QFile::copy(real, target));
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
                break;
            case Link:
                ASSERT_TRUE(link(QStringLiteral("../outra%1/real").arg(n), target));
                break;
            case Folder:
                ASSERT_TRUE(QDir().mkpath(target));
                break;
            case LinkToFolder:
                ASSERT_TRUE(link(QStringLiteral("../outra%1").arg(n), target));
                break;
            case Loop:
                ASSERT_TRUE(link(QStringLiteral("Volta"), target));
                ASSERT_TRUE(link(name, QDir(pasta).filePath(QStringLiteral("Volta"))));
                break;
            case LinkToItself:
                ASSERT_TRUE(link(name, target));
                break;
            }
            for (const QString& folder : {pasta, outra})
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0666), 0);
            const std::string pastaAntes = standing(pasta), outraAntes = standing(outra);

            // What the clerk is told: nothing when the file was written.
            const std::optional<QString> said = copy ? asClerk(copyingTo, {feito, pasta}) : asClerk(building, {uniao, target});
            if (!said)
                return; // skipped (no clerk here) or failed (the clerk's work failed) by asClerk

            if (QByteArray(c.reason).isEmpty()) {
                EXPECT_EQ(said->toStdString(), "");
                // Through the link: the file it leads to holds the new file, and the link stays.
                EXPECT_EQ(standing(pasta), pastaAntes);
                EXPECT_EQ(QDir(outra).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                          QStringList{QStringLiteral("real")});
                if (copy) {
                    QTemporaryDir restored;
                    TBackupFile archive;
                    ASSERT_TRUE(archive.Restaurar(real, restored.path()));
                    EXPECT_TRUE(contents(QDir(restored.path()).filePath(QStringLiteral("vorso.mdb"))) == contents(feito));
                } else {
                    EXPECT_EQ(mdbExport(real, QStringLiteral("Socios")), mdbExport(feito, QStringLiteral("Socios")));
                }
                continue;
            }
            const QString reason = QString::fromUtf8(c.reason);
            const QString expected =
                copy ? QStringLiteral("Impossível gravar no arquivo\nArquivo: %1\n%2.\n%3")
                           .arg(target, reason.left(1).toUpper() + reason.mid(1), QString::fromUtf8(c.copyWas))
                     : QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.\n\n%3")
                           .arg(target, reason, QString::fromUtf8(c.clubFileWas));
            EXPECT_EQ(said->toStdString(), expected.toStdString());
            EXPECT_EQ(standing(pasta), pastaAntes);
            EXPECT_EQ(standing(outra), outraAntes);
        }
    }
}

// Through the form, as the clerk sees it: a club file refused says why and offers no copy; a copy
// refused says why in the copy's own words.
TEST_F(ClubFile, TheFormSaysWhyTheClubFileOrItsCopyWasNotWritten)
{
    manyMembers(20);
    ASSERT_TRUE(QDir().mkpath(clubFile()));
    open();
    build();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Erro na geração do arquivo do clube: Não foi possível gravar o "
                                                           "arquivo \"%1\": já existe uma pasta com esse nome.\n\n"
                                                           "Nenhum arquivo foi criado com este nome.")
                                                .arg(clubFile())});
    EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Erro"));
    EXPECT_TRUE(QFileInfo(clubFile()).isDir());
    EXPECT_EQ(others().join(u' ').toStdString(), "");

    ASSERT_TRUE(QDir(clubFile()).removeRecursively());
    prompter.clear();
    build();
    ASSERT_TRUE(waitEnd());
    ASSERT_EQ(prompter.texts(), QStringList{kFim});
    const QString bkp = QDir(archiveDir.path()).filePath(QStringLiteral("Vorso.bkp"));
    ASSERT_TRUE(QDir().mkpath(bkp));
    prompter.clear();
    prompter.answerFile(archiveDir.path());
    child<QToolButton>(form, "btnSair")->click();
    flushDeletes();
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Erro na Cópia! Tente novamente com outro disco!\nImpossível gravar no arquivo\n"
                                         "Arquivo: %1\nJá existe uma pasta com esse nome.\nO backup não foi gravado.")
                              .arg(bkp)});
    EXPECT_TRUE(QFileInfo(bkp).isDir());
    EXPECT_TRUE(hiddenFiles(archiveDir.path()).isEmpty());
}

// Where the union database's folder takes no new file, the club file there is written into only
// once the new one is whole. Through the form, as any desk's user: the clerk's cancel once the
// first row is written and a build that fails leave it byte for byte (the failure says why); a
// build that ends puts the new club file in it. Nothing is left beside it, nor in the program's
// temporary folder, where the new file is built.
TEST_F(ClubFile, InAFolderThatTakesNoNewFileTheClubFileChangesOnlyOnceTheNewOneIsWhole)
{
    manyMembers(300);
    // Its one row is the first the build writes, and the window shows it.
    employer(1, QStringLiteral("Única Ltda"), true);
    open();
    build();
    ASSERT_TRUE(waitEnd());
    ASSERT_EQ(prompter.texts(), QStringList{kFim});
    const QByteArray before = contents(clubFile());
    ASSERT_FALSE(before.isEmpty());
    // The next club file holds one member more.
    member(0, 9001, QStringLiteral("Recém-chegado"), true);
    const QByteArray folder = QFile::encodeName(database.folder());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray*)> reopened(
        &folder, [](const QByteArray* f) { ::chmod(f->constData(), 0755); });
    const auto leftovers = [] {
        return QDir(ui::privateTempFolder())
            .entryList({QStringLiteral(".Vorso.mdb.*")}, QDir::Files | QDir::Hidden | QDir::System)
            .join(u' ')
            .toStdString();
    };
    // The build's worker is started under these permissions, and keeps them.
    const UnderFilePermissions asAnyDesk;

    // The clerk cancels once the first row is written: the worker stops itself at the first row
    // the window is told of, and the clerk closes the window and answers "Sim".
    prompter.clear();
    build();
    TThreadClube* worker = form->GeraClube;
    worker->pausa();
    QElapsedTimer t;
    t.start();
    while (!worker->parado() && t.elapsed() < 60000)
        QTest::qWait(5);
    ASSERT_TRUE(worker->parado());
    QObject::connect(
        worker, &TThreadClube::registro, worker, [worker](qint64, qint64) { worker->pausa(); }, Qt::DirectConnection);
    worker->continua();
    while (!(worker->parado() && !child<QLabel>(form, "Label3")->text().isEmpty()) && form->gerando() && t.elapsed() < 60000)
        QTest::qWait(5);
    ASSERT_TRUE(form->gerando());
    EXPECT_TRUE(child<QLabel>(form, "Label3")->text().startsWith(QStringLiteral("Registro ")))
        << child<QLabel>(form, "Label3")->text().toStdString();
    prompter.answer(ui::Yes);
    form->close();
    flushDeletes();
    EXPECT_FALSE(form);
    EXPECT_EQ(prompter.texts(), QStringList{kPergunta});
    EXPECT_TRUE(contents(clubFile()) == before);
    EXPECT_EQ(others().join(u' ').toStdString(), "");
    EXPECT_EQ(leftovers(), "");

    // A build that fails says why, and leaves it as it was.
    open();
    form->TamanhoMaximo = 40 * 4096;
    prompter.clear();
    build();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Erro na geração do arquivo do clube: o arquivo passaria de 163840 bytes")});
    EXPECT_TRUE(contents(clubFile()) == before);
    EXPECT_EQ(others().join(u' ').toStdString(), "");
    EXPECT_EQ(leftovers(), "");

    // A build that ends: the new club file, in the file that was there.
    form->TamanhoMaximo = 0;
    prompter.clear();
    build();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(prompter.texts(), QStringList{kFim});
    const QList<QStringList> socios = mdbExport(clubFile(), QStringLiteral("Socios"));
    EXPECT_EQ(socios.size() - 1, db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Ativo = 1")).toInt());
    EXPECT_TRUE(std::any_of(socios.begin(), socios.end(), [](const QStringList& row) { return row.value(2) == u"Recém-chegado"; }));
    EXPECT_EQ(others().join(u' ').toStdString(), "");
    EXPECT_EQ(leftovers(), "");
}

// Where the union database's folder takes no new file, one desk at a time copies its club file
// into the file there. Through the form, as any desk's user: while another desk's copy into it is
// under way (stopped in the middle), the build is refused with a word that says another desk is
// writing it and that this one wrote nothing into it; the other desk's club file then ends whole,
// and this build left nothing anywhere.
TEST_F(ClubFile, InAFolderThatTakesNoNewFileOneDeskAtATimeWritesTheClubFile)
{
    manyMembers(50);
    open();
    build();
    ASSERT_TRUE(waitEnd());
    ASSERT_EQ(prompter.texts(), QStringList{kFim});
    const QByteArray folder = QFile::encodeName(database.folder());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray*)> reopened(
        &folder, [](const QByteArray* f) { ::chmod(f->constData(), 0755); });
    const UnderFilePermissions asAnyDesk;

    // The other desk's club file: more than one piece of the copy, so that it stops in the middle.
    QByteArray theirs;
    for (int i = 0; theirs.size() < 3 * 1024 * 1024; ++i)
        theirs += "arquivo do clube da outra estação, linha " + QByteArray::number(i) + "\n";
    files::ExportFile otherDesk(clubFile());
    ASSERT_TRUE(otherDesk.open()) << otherDesk.message().toStdString();
    ASSERT_EQ(otherDesk.write(theirs), theirs.size());
    QStringList left;
    const bool saved = otherDesk.commit([&] {
        prompter.clear();
        build();
        ASSERT_TRUE(waitEnd());
        left = hiddenFiles(ui::privateTempFolder());
    });
    EXPECT_EQ(prompter.texts().join(u'|').toStdString(),
              QStringLiteral("Erro na geração do arquivo do clube: Não foi possível gravar o arquivo \"%1\": outra estação "
                             "está gravando este arquivo neste momento.\n\nNada foi gravado nele por esta estação. Tente "
                             "novamente quando a outra estação terminar.")
                  .arg(clubFile())
                  .toStdString());
    EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Erro"));
    // Only the other desk's copy was in the temporary folder.
    EXPECT_EQ(left.join(u' ').toStdString(), QFileInfo(otherDesk.workName()).fileName().toStdString());
    EXPECT_TRUE(saved) << otherDesk.message().toStdString();
    EXPECT_TRUE(contents(clubFile()) == theirs);
    EXPECT_EQ(others().join(u' ').toStdString(), "");
}

// A photo of `n` bytes whose content depends on `seed`.
QByteArray photo(int n, int seed)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 131 + seed * 17 + i / 251) & 0xFF);
    return b;
}

class ClubFileAsAccessMakesIt : public ClubFile { };

// A union of 20,000 members built through the form is read by a strict reader (Jackcess) as an
// Access 2000 database: the system tables, each table found through the catalog's name index,
// and every row as the union's database holds it: accents, Greek, Cyrillic and Chinese names, a
// character outside the basic plane where a width ends, nulls, birth dates from 1850 to 2045 and
// photos up to 1 MB.
TEST_F(ClubFileAsAccessMakesIt, AStrictReaderReadsEveryRow)
{
    if (jetReadFolder().isEmpty())
        GTEST_SKIP() << "JetRead is absent (../shared/tools/jackcess beside the repository): the strict reader is not run";
    constexpr int kMembers = 20000;
    db::exec(QStringLiteral("UPDATE Sindicato SET IdadeExclusao = 0, IdadeExclusaoF = 0"));
    QList<QPair<int, QString>> kinships;
    for (QSqlQuery q = db::exec(QStringLiteral("SELECT Parentesco_ID, Descricao FROM Parentescos ORDER BY 1")); q.next();)
        kinships << qMakePair(q.value(0).toInt(), q.value(1).toString());
    ASSERT_FALSE(kinships.isEmpty());
    const QString emoji = QStringLiteral("😀");
    const QDate first(1850, 1, 1), last(2045, 12, 31);
    const qint64 span = first.daysTo(last);

    QStringList expected;
    {
        db::Transaction tx;
        for (int e = 1; e <= 40; ++e) {
            const QString razao = e % 9 == 0 ? QString(49, u'Ç') + emoji + QStringLiteral(" Ltda")
                                             : QStringLiteral("Indústria Ωmega Ñandú %1 Ltda").arg(e);
            const QVariant telefone =
                e % 4 == 0 ? QVariant() : QVariant(QStringLiteral("(11) 5555-%1").arg(e, 4, 10, QLatin1Char('0')));
            const bool ativo = e % 10 != 3;
            employer(e, razao, ativo, telefone);
            if (ativo)
                expected << jetReadRow(QStringLiteral("Patronais"),
                                       {{QStringLiteral("Patronal_ID"), e},
                                        {QStringLiteral("Nome"), cutToWidth(razao, 50)},
                                        {QStringLiteral("Telefone"), telefone.toString()}});
        }
        const auto memberName = [&](int i) {
            switch (i % 7) {
            case 0:
                return QStringLiteral("Conceição Ângela Júnior %1").arg(i);
            case 1:
                return QStringLiteral("Ωμέγα Παπαδόπουλος %1").arg(i);
            case 2:
                return QStringLiteral("Дмитрий Иванов %1").arg(i);
            case 3:
                return QStringLiteral("王小明 %1").arg(i);
            case 4: // the width ends inside the last character
                return QString(39, u'ã') + emoji + QString::number(i);
            case 5: // the last character fits whole
                return QString(38, u'ô') + emoji;
            default:
                return QStringLiteral("Maria das Graças Nóbrega de Albuquerque Cavalcanti %1").arg(i);
            }
        };
        int k = 0;
        for (int i = 0; i < kMembers; ++i) {
            const int tipo = i % 20 == 0 ? 1 : 0;
            const qint64 socio = i + 1;
            const QString nome = i % 13 == 0 ? QString() : memberName(i);
            QByteArray foto;
            if (i % 1000 == 7)
                foto = photo(1024 * 1024, i);
            else if (i % 50 == 3)
                foto = photo(9000 + i % 97, i);
            else if (i % 10 == 1)
                foto = photo(20 + i % 40, i);
            else if (i % 10 == 2)
                foto = photo(3000 + i % 500, i);
            const bool ativo = i % 97 != 5;
            member(tipo, socio, nome, ativo, foto);
            qint64 patronal = 0;
            if (i % 11 != 0) {
                patronal = 1 + i % 40;
                employment(tipo, socio, patronal, QDate(2000, 1, 1).addDays(i % 5000));
            }
            if (ativo)
                expected << jetReadRow(QStringLiteral("Socios"),
                                       {{QStringLiteral("Socio_ID"), socio},
                                        {QStringLiteral("Tipo_ID"), tipo},
                                        {QStringLiteral("Nome"), nome.isNull() ? QVariant() : QVariant(cutToWidth(nome, 40))},
                                        {QStringLiteral("Patronal_ID"), patronal},
                                        {QStringLiteral("Foto"), foto.isEmpty() ? QVariant() : QVariant(foto)}});
            for (int d = 1; d <= i % 3; ++d, ++k) {
                const QString nomeDep =
                    k % 5 == 0 ? QString(39, u'ñ') + emoji : QStringLiteral("Dependente %1 da Conceição").arg(k);
                QDate nascimento = k % 9 == 0 ? QDate() : first.addDays((qint64(k) * 7919) % (span + 1));
                if (k == 1)
                    nascimento = first;
                else if (k == 2)
                    nascimento = last;
                const auto kinship = k % 7 == 0 ? qMakePair(0, QString()) : kinships[k % kinships.size()];
                const QByteArray fotoDep = k % 6 == 0 ? photo(100 + k % 3000, k) : QByteArray();
                dependant(tipo, socio, d, nomeDep, kinship.first ? QVariant(kinship.first) : QVariant(), nascimento, false,
                          fotoDep);
                if (ativo)
                    expected << jetReadRow(
                        QStringLiteral("Dependentes"),
                        {{QStringLiteral("Dependente_ID"), d},
                         {QStringLiteral("Socio_ID"), socio},
                         {QStringLiteral("Tipo_ID"), tipo},
                         {QStringLiteral("Nome"), cutToWidth(nomeDep, 40)},
                         {QStringLiteral("DataNascimento"), nascimento.isValid() ? QVariant(nascimento) : QVariant()},
                         {QStringLiteral("Parentesco"), kinship.first ? QVariant(cutToWidth(kinship.second, 15)) : QVariant()},
                         {QStringLiteral("Foto"), fotoDep.isEmpty() ? QVariant() : QVariant(fotoDep)}});
            }
        }
        tx.commit();
    }

    open();
    build();
    ASSERT_TRUE(waitEnd(300000));
    ASSERT_EQ(prompter.texts(), QStringList{kFim});

    const QStringList lines = jetRead(clubFile(), true);
    QStringList facts, rows;
    for (const QString& line : lines)
        (line.startsWith(u"row ") ? rows : facts) << line;
    EXPECT_EQ(facts.value(0), QStringLiteral("format V2000"));
    QStringList system = facts.filter(QRegularExpression(QStringLiteral("^system ")));
    for (QString& line : system)
        line = line.section(u' ', 1, 1);
    EXPECT_EQ(system,
              (QStringList{QStringLiteral("MSysACEs"), QStringLiteral("MSysAccessObjects"), QStringLiteral("MSysObjects"),
                           QStringLiteral("MSysQueries"), QStringLiteral("MSysRelationships")}));
    for (const char* table : {"Patronais", "Socios", "Dependentes"}) {
        EXPECT_TRUE(facts.contains(QStringLiteral("found %1 via ParentIdName=yes").arg(QLatin1String(table)))) << table;
        const qsizetype n = expected.filter(QRegularExpression(QStringLiteral("^row %1 ").arg(QLatin1String(table)))).size();
        EXPECT_TRUE(facts.contains(QStringLiteral("table %1 rows=%2 declared=%2").arg(QLatin1String(table)).arg(n))) << table;
    }

    const QStringList differences = rowDifferences(rows, expected);
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " rows differ from the union's database, the first:\n"
                                       << differences.mid(0, 5).join(u'\n').left(2000).toStdString();
}

} // namespace
