// Several desks on one database file, each a program process of its own: a window left open at
// one desk never makes another desk's write wait, a database still busy after the wait is said
// in Portuguese and nothing is half-written, and a database restored at one desk is noticed by
// the others before they try to save in the file it replaced.
#include "banking/receipts/BaixaBoletos.h"
#include "banking/receipts/Recebimentos.h"
#include "banking/remittance/FrmBoletos.h"
#include "banking/remittance/GeraRemessa.h"
#include "banking/returns/TrataRetorno.h"
#include "core/database/BackupFile.h"
#include "core/database/BackupRest.h"
#include "core/forms/Pesquisa.h"
#include "mainwindow_helpers.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Clock.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/members/CadSocio.h"
#include "registries/members_helpers.h"
#include "services/dental/ProcPacienteDentista.h"
#include "services/dental/Reservas.h"
#include "support/Desks.h"
#include "support/DentalBook.h"
#include "support/retorno_helpers.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::OtherDesk;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kDeskCase = S("OtherDesk.Serves");
// What a desk says when another desk still holds the database after the wait.
const QString kEmUso = S("O banco de dados está em uso por outra estação. Tente novamente em alguns instantes.");
// The month of the boletos the viewer and the remittance list show.
const QDate kMes(2026, 3, 1);
// A name that makes a matcher that backtracks over "%" take seconds.
const QString kNomeLongo = QString(40, u'a');

FakePrompter& deskPrompter()
{
    return static_cast<FakePrompter&>(ui::prompter());
}

// "rows shown / more to read" of a list, as the other desk answers when it opened a window.
QString pagina(db::Dataset* lista)
{
    return QStringLiteral("%1/%2").arg(lista->recordCount()).arg(lista->canFetchMore() ? S("mais") : S("fim"));
}

// What the other desk can be asked to do.
const testing_support::DeskActions& deskActions()
{
    static const testing_support::DeskActions actions = {
        // The employer picker as the receipts screen's F2 opens it, its first page shown.
        {S("abre-patronais"),
         [](const QStringList&) {
             auto* p = new TFormPesqPatronal(nullptr);
             p->show();
             return pagina(p->qrPesquisa);
         }},
        // The generic lookup over the members' names, nothing typed yet.
        {S("abre-pesquisa"),
         [](const QStringList&) {
             auto* p = forms::make<TformPesquisa>();
             p->CamposGrid = S("Socio_ID, Nome");
             p->Tabela = S("Socios");
             p->Ordem = S("Nome");
             p->CampoRetorno = S("Socio_ID");
             p->CampoPesquisa = S("Nome");
             p->show();
             p->Edit1Change();
             return pagina(p->qrProcura);
         }},
        // The boleto viewer on the month of the boletos.
        {S("abre-boletos"),
         [](const QStringList&) {
             auto* v = forms::create<TfrmBoletos>();
             v->show();
             child<QDateEdit>(v, "dtCompetencia")->setDate(kMes);
             return pagina(v->qrBoletos);
         }},
        // The remittance form: the only account's waiting boletos.
        {S("abre-remessa"),
         [](const QStringList&) {
             auto* f = forms::create<TformGeraRemessa>();
             f->show();
             return pagina(f->findChild<db::Dataset*>(S("qrRemessa")));
         }},
        // The patient search from today on (its "Hoje" button), a month of appointments ahead.
        {S("abre-pacientes"),
         [](const QStringList&) {
             auto* f = forms::create<TformProcPacienteDentista>();
             f->show();
             child<QPushButton>(f, "btnHojeDe")->click();
             return pagina(f->qrPesquisa);
         }},
        // The receipts screen on an employer with an agreement in the year (its months due are
        // read with the year).
        {S("abre-recebimentos"),
         [](const QStringList&) {
             auto* f = forms::create<TformRecebimentos>();
             f->show();
             if (!f->posicionaPatronal(1))
                 throw std::runtime_error("sem a patronal 1");
             return QStringLiteral("%1/%2").arg(f->patronal()).arg(f->ano());
         }},
        {S("fecha"),
         [](const QStringList&) {
             testing_support::closeWindows();
             return QString();
         }},
        // A desk in the middle of a write: the database is its until "solta".
        {S("segura"),
         [](const QStringList&) {
             db::exec(S("BEGIN IMMEDIATE"));
             db::exec(S("UPDATE Controle SET Nome = Nome"));
             return QString();
         }},
        {S("solta"),
         [](const QStringList&) {
             db::exec(S("ROLLBACK"));
             return QString();
         }},
        // A desk in the middle of saving a member (number, name): its write begun, and ended
        // only by "conclui".
        {S("comeca-socio"),
         [](const QStringList& words) {
             db::exec(S("BEGIN IMMEDIATE"));
             members_testing::member(0, words.at(0).toLongLong(), words.at(1));
             return QString();
         }},
        {S("conclui"),
         [](const QStringList&) {
             db::exec(S("COMMIT"));
             return QString();
         }},
        // "Restaurar Backup" as the menu runs it (the connection closed around it): the archive
        // chosen, the question answered Yes. Answers the last message shown.
        {S("restaura"),
         [](const QStringList& words) {
             db::close();
             deskPrompter().answerFile(words.at(0));
             deskPrompter().onDialog([](QDialog* d) {
                 d->findChild<QPushButton*>(S("btnRestaura"))->click();
                 return d->result();
             });
             runRestoreDialog(words.at(1));
             return deskPrompter().lastText();
         }},
    };
    return actions;
}

} // namespace

TEST(OtherDesk, Serves)
{
    session().NivelUsuario = 9;
    sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 30)));
    testing_support::serveAsDesk(deskActions());
}

namespace {

class SeveralDesks : public ::testing::Test {
public:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 30)));
        session().NivelUsuario = 9;
        settings::setFile(QDir(conf.path()).filePath(S("Vorso.conf")));
        members_testing::ensureFoldedColumns();
        db::exec(S("UPDATE Sindicato SET Boletos = 1, PreImpresso = 0, ControlaNegocial = 1"));
        {
            db::Transaction t;
            // Three pages of employers and of members, a page and more of waiting boletos.
            for (int i = 1; i <= 300; ++i) {
                members_testing::employer(i, QStringLiteral("Empresa %1").arg(i, 3, 10, QChar(u'0')));
                members_testing::member(0, i, QStringLiteral("Sócio %1").arg(i, 3, 10, QChar(u'0')));
            }
            db::exec(S("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Convenio) VALUES (1, '104', '123456')"));
            for (int i = 1; i <= 250; ++i)
                db::exec(S("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, Vencimento, Valor) "
                           "VALUES (1, ?, 3, ?, ?, '2026-04-10', 1000)"),
                         {QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')), dates::toDb(kMes), i});
            // Employer 1 has an agreement this year: the receipts screen reads its months due.
            db::exec(S("INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (1, '2026-02-01')"));
            db::exec(S("INSERT INTO ParamNegocial (Ano, PeriodoIni, PeriodoFim) VALUES (2026, '2026-01-01', '2026-05-01')"));
            dentaltest::dentista(1, S("Rosa"));
            dentaltest::turno(1, S("Manhã"));
            for (int dia = 1; dia <= 7; ++dia)
                dentaltest::horario(1, dia, 1, S("2026-01-01"));
            // A page and more of appointments in July, for the patient search.
            for (int i = 0; i < 250; ++i)
                dentaltest::consulta(QStringLiteral("2026-07-%1 %2:%3")
                                         .arg(1 + i / 10, 2, 10, QChar(u'0'))
                                         .arg(8 + (i % 10) / 2, 2, 10, QChar(u'0'))
                                         .arg(i % 2 ? 30 : 0, 2, 10, QChar(u'0')),
                                     1, 1, 0, 1 + i);
            t.commit();
        }
    }
    void TearDown() override
    {
        settings::setFile({});
        sysclock::setNow({});
    }
    qint64 count(const QString& sql) { return db::scalar(sql).toLongLong(); }

    // What desk B does, each time something new: whether it wrote what it should, and what the
    // clerk was told besides the boxes (the error the booking dialog shows, the return file's
    // report).
    struct Feito {
        bool gravou = false;
        QStringList dito;
    };
    Feito salvaSocio(int n)
    {
        Feito f;
        QPointer<TformCadSocio> form = forms::create<TformCadSocio>(nullptr, 0);
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
        form->btnNovoClick();
        form->qrCadastro->setValue(S("Nome"), QStringLiteral("Novo Sócio %1").arg(n));
        form->qrCadastro->setValue(S("EstadoCivil_ID"), 1);
        form->qrCadastro->setValue(S("CPF"), cpf(n));
        form->qrCadastro->setValue(S("Naturalidade_ID"), db::scalar(S("SELECT MIN(Municipio_ID) FROM Municipios")));
        const qint64 antes = count(S("SELECT COUNT(*) FROM Socios"));
        form->gravar();
        f.gravou = count(S("SELECT COUNT(*) FROM Socios")) == antes + 1;
        if (form && form->qrCadastro->isEditing())
            form->qrCadastro->cancel();
        delete form.data();
        return f;
    }
    Feito agenda(int n)
    {
        Feito f;
        dental::Reserva r;
        r.dia = QDate(2026, 6, 15 + n % 5);
        r.hora = QTime(8, 0).addSecs(30 * 60 * (n / 5));
        r.dentista = 1;
        r.turno = 1;
        r.tipo = 0;
        r.socio = n;
        const dental::Autor autor{S("BETO"), sysclock::now()};
        try {
            f.gravou = dental::gravaAgendamento(r, std::nullopt, 1, autor) == dental::Resultado::Gravado;
        } catch (const db::Error& e) {
            f.dito << e.message();
        }
        return f;
    }
    Feito baixaRecebimento(int n)
    {
        Feito f;
        QPointer<TfrmBaixaBoletos> form = forms::create<TfrmBaixaBoletos>();
        form->show();
        const qint64 antes = count(S("SELECT COUNT(*) FROM Recebimentos"));
        // Confederativa of employer 42, a month of its own.
        child<QLineEdit>(form, "txtNossoNumero")
            ->setText(S("3") + QString::number(1 + (n - 1) % 9) + QString::number(20 + (n - 1) / 9) + S("0042"));
        child<QLineEdit>(form, "txtValor")->setText(S("100,00"));
        child<QToolButton>(form, "btnBaixar")->click();
        delete form.data();
        f.gravou = count(S("SELECT COUNT(*) FROM Recebimentos")) == antes + 1;
        return f;
    }
    Feito leRetorno(int n)
    {
        Feito f;
        // A Confederativa of 03/2015 paid by an employer of its own.
        const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("caixa%1.ret").arg(n));
        retorno_helpers::escreve(arquivo, retorno_helpers::caixa("3", "000000000010000",
                                                                 QStringLiteral("%1").arg(100 + n, 4, 10, QChar(u'0')).toLatin1()));
        const qint64 antes = count(S("SELECT COUNT(*) FROM Recebimentos"));
        retorno.abreRelatorio();
        const bool lido = retorno.TrataRetorno(arquivo, true) == retornos::RetornoBancario::Lido;
        f.gravou = lido && count(S("SELECT COUNT(*) FROM Recebimentos")) == antes + 1;
        for (const textprint::TextPage& p : retorno.RDprint1.pages())
            for (int l = 1; l <= 66; ++l)
                if (!p.line(l).trimmed().isEmpty())
                    f.dito << p.line(l).trimmed();
        return f;
    }
    // A valid CPF of its own for member n.
    static QString cpf(int n)
    {
        QString d = QStringLiteral("%1").arg(100000000 + n * 7919, 9, 10, QChar(u'0')).right(9);
        for (int k = 0; k < 2; ++k) {
            int soma = 0;
            for (int i = 0; i < d.size(); ++i)
                soma += d.at(i).digitValue() * (d.size() + 1 - i);
            const int resto = soma % 11;
            d += QString::number(resto < 2 ? 0 : 11 - resto);
        }
        return d;
    }

    testing_support::TempDatabase database;
    FakePrompter prompter;
    QTemporaryDir conf;
    QTemporaryDir pasta;
    retornos::RetornoBancario retorno;
};

struct Escrita {
    const char* what;
    SeveralDesks::Feito (SeveralDesks::*grava)(int);
};
const Escrita kEscritas[] = {
    {"saves a member", &SeveralDesks::salvaSocio},
    {"books a dental appointment", &SeveralDesks::agenda},
    {"posts a receipt", &SeveralDesks::baixaRecebimento},
    {"reads a return file", &SeveralDesks::leRetorno},
};

} // namespace

// Desk A leaves a window open on the first page of a long list; desk B's writes each go through
// without ever waiting for a lock of desk A's, as they would with desk A's program closed, and do
// what they should. (How long they take is measured by bench/desks_bench.sh.)
TEST_F(SeveralDesks, AWindowLeftOpenNeverMakesAnotherDeskWait)
{
    struct Janela {
        const char* what;
        const char* action;
        const char* page; // rows shown / more to read
    };
    const Janela janelas[] = {
        {"employer picker", "abre-patronais", "100/mais"},
        {"generic lookup", "abre-pesquisa", "100/mais"},
        {"boleto viewer", "abre-boletos", "200/mais"},
        {"remittance waiting list", "abre-remessa", "200/mais"},
        {"patient search", "abre-pacientes", "200/mais"},
        {"receipts screen", "abre-recebimentos", "1/2026"},
    };
    OtherDesk deskA(database.file(), kDeskCase);
    int n = 0;
    for (const Janela& j : janelas) {
        SCOPED_TRACE(j.what);
        ASSERT_EQ(deskA.ask(S(j.action)), S(j.page));
        for (const Escrita& e : kEscritas) {
            SCOPED_TRACE(e.what);
            prompter.clear();
            const testing_support::LockWaits esperas;
            const Feito f = (this->*e.grava)(++n);
            EXPECT_TRUE(f.gravou) << (prompter.texts() + f.dito).join(u'|').toStdString();
            EXPECT_EQ(esperas.count(), 0) << "desk B waited for a lock of desk A's";
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
        }
        deskA.ask(S("fecha"));
    }
}

// Desk A is in the middle of a write that does not end: desk B's write waits, then says in
// Portuguese that another desk holds the database, and writes nothing of itself.
TEST_F(SeveralDesks, ABusyDatabaseIsSaidInPortugueseAndNothingIsWritten)
{
    // The wait shortened for the test; what follows it is what the clerk sees.
    db::exec(S("PRAGMA busy_timeout = 200"));
    OtherDesk deskA(database.file(), kDeskCase);
    deskA.ask(S("segura"));
    int n = 0;
    for (const Escrita& e : kEscritas) {
        SCOPED_TRACE(e.what);
        prompter.clear();
        const qint64 socios = count(S("SELECT COUNT(*) FROM Socios"));
        const qint64 agenda = count(S("SELECT COUNT(*) FROM Agenda")) + count(S("SELECT COUNT(*) FROM AuditoriaAgenda"));
        const qint64 recebimentos = count(S("SELECT COUNT(*) FROM Recebimentos"));
        const Feito f = (this->*e.grava)(++n);
        EXPECT_FALSE(f.gravou);
        // What the clerk reads: the boxes, the booking dialog's error, the return file's report.
        const QString dito = (prompter.texts() + f.dito).join(u'\n');
        EXPECT_TRUE(dito.contains(S("O banco de dados está em uso por outra estação."))) << dito.toStdString();
        EXPECT_TRUE(prompter.texts().isEmpty() || prompter.texts().contains(kEmUso)) << dito.toStdString();
        for (const char* ingles : {"database", "locked", "Unable", "busy"})
            EXPECT_FALSE(dito.contains(S(ingles))) << dito.toStdString();
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM Socios")), socios);
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM Agenda")) + count(S("SELECT COUNT(*) FROM AuditoriaAgenda")), agenda);
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM Recebimentos")), recebimentos);
    }
    deskA.ask(S("solta"));
    EXPECT_TRUE(salvaSocio(++n).gravou);
}

// Two desks save at the same moment: desk B's save waits while desk A's is under way, A's ends
// meanwhile, and both members are kept, B's clerk told nothing.
TEST_F(SeveralDesks, TwoDesksSavingAtOnceBothKeepWhatTheySaved)
{
    OtherDesk deskA(database.file(), kDeskCase);
    deskA.ask(S("comeca-socio"), {S("950"), S("Sócio da Mesa A")});
    prompter.clear();
    int esperas = 0;
    {
        // B's wait, as the program's own wait for another desk, tells A to end its save once B is
        // waiting.
        const testing_support::LockWaits espera([&deskA](int vez) {
            if (vez == 1)
                deskA.tell(S("conclui"));
        });
        salvaSocio(951);
        esperas = espera.count();
    }
    EXPECT_EQ(deskA.answer(S("conclui")), QString());
    EXPECT_GE(esperas, 1) << "desk B never waited for desk A";
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM Socios WHERE Socio_ID = 950 AND Nome = 'Sócio da Mesa A'")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM Socios WHERE Nome = 'Novo Sócio 951'")), 1);
}

// A name typed with many "%" over a page of names finds what it should. (The matcher's work grows
// with the pattern times the name, TextComparison.LikeTimeGrowsWithPatternTimesText; the lookup's
// time is measured by DesksBench's modes "longos" and "formas".)
TEST_F(SeveralDesks, APatternOfManyPercentSignsFindsWhatItShould)
{
    members_testing::member(0, 900, kNomeLongo);
    members_testing::member(0, 901, kNomeLongo + S("b Silva"));
    std::unique_ptr<TformPesquisa> p(forms::make<TformPesquisa>());
    p->CamposGrid = S("Socio_ID, Nome");
    p->Tabela = S("Socios");
    p->Ordem = S("Nome");
    p->CampoRetorno = S("Socio_ID");
    p->CampoPesquisa = S("Nome");
    child<QLineEdit>(p.get(), "Edit1")->setText(S("%a%a%a%a%a%a%a%a%b"));
    p->Edit1Change();
    ASSERT_EQ(p->qrProcura->recordCount(), 1);
    EXPECT_EQ(p->qrProcura->valueAt(0, S("Socio_ID")).toInt(), 901);
}

namespace {

// The main window of desk B, and desk A restoring a backup.
struct RestoredElsewhere : mainwindow_testing::MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        openAs(S("Halvorin"), S("k7a3m9e2r8o4"));
    }
    // An archive of this database as it is now, with one employer more: what desk A restores.
    QString arquivo()
    {
        const QString copia = QDir(work.path()).filePath(S("Dados.mdb"));
        EXPECT_TRUE(QFile::copy(t.file(), copia));
        {
            QSqlDatabase c = db::open(copia, S("copia"));
            db::exec(c, S("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (777, 'Restaurada Ltda')"));
        }
        db::close(S("copia"));
        const QString bkp = QDir(work.path()).filePath(S("copia.bkp"));
        TBackupFile maker;
        EXPECT_TRUE(maker.Backup({copia}, bkp));
        return bkp;
    }
    QStringList sobras() const { return QDir(t.folder()).entryList({S(".Dados.mdb.*")}, QDir::Files | QDir::Hidden); }
    QTemporaryDir work;
};

} // namespace

// Desk A restores a backup while desk B is open: the restore removes what an interrupted restore
// left beside the database; desk B is told its database was restored instead of an English
// refusal, and opens the restored file, where its next save goes.
TEST_F(RestoredElsewhere, TheOtherDeskNoticesAndOpensTheRestoredDatabase)
{
    const QString bkp = arquivo();
    // What a restore killed in the middle left behind.
    QFile sobra(QDir(t.folder()).filePath(S(".Dados.mdb.#vorso#k3Xq9Z")));
    ASSERT_TRUE(sobra.open(QIODevice::WriteOnly));
    sobra.write("SQLite format 3");
    sobra.close();
    {
        OtherDesk deskA(t.file(), kDeskCase);
        EXPECT_TRUE(deskA.ask(S("restaura"), {bkp, t.folder()}).startsWith(S("Restauração efetuada com sucesso!")));
    }
    EXPECT_TRUE(sobras().isEmpty()) << sobras().join(u' ').toStdString();

    // A save tried before desk B noticed: refused, and said so in Portuguese.
    try {
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (778, 'Perdida')"));
        ADD_FAILURE() << "saved into the replaced file";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), S("O banco de dados foi restaurado ou reparado em outra estação e nada foi gravado nesta.\n"
                                 "O banco de dados novo será aberto."));
    }

    // Within a few seconds desk B says so, and reads and writes the restored file.
    const QString aviso = S("O banco de dados foi restaurado ou reparado em outra estação.\n"
                            "As janelas abertas serão fechadas e o banco de dados novo será aberto.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.texts().contains(aviso); }, 6000));
    EXPECT_EQ(db::scalar(S("SELECT RazaoSocial FROM Patronais WHERE Patronal_ID = 777")).toString(), S("Restaurada Ltda"));
    db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (779, 'Depois')"));
    {
        QSqlDatabase c = db::open(t.file(), S("confere"));
        EXPECT_EQ(db::scalar(c, S("SELECT COUNT(*) FROM Patronais WHERE Patronal_ID IN (777, 779)")).toInt(), 2);
    }
    db::close(S("confere"));
}
