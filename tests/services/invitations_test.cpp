// Party invitations: how many a member takes under the age limits, the register's checks, the
// dot-matrix list of who has not taken them (golden page) and the purge behind its password.
#include "core/config/Settings.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/ui/Clock.h"
#include "registries/members_helpers.h"
#include "services/invitations/Convites.h"
#include "services/invitations/ExcluiConvites.h"
#include "services/invitations/RegrasConvites.h"
#include "services/invitations/RelConvites.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace members_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// This fixed day is fed to the clock and passed to quantidadeProposta, so every age is measured
// against the same day.
const QDate kHoje(2026, 6, 15);

// The fixture gives each test a temporary settings file, a clock frozen at 9:00 on kHoje, and
// union settings of 21 and 18 for the exclusion ages. The union's short name is the one the report
// prints as its heading.
class Invitations : public ::testing::Test {
public:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        ensureFoldedColumns();
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        sysclock::setNow(QDateTime(kHoje, QTime(9, 0)));
        db::exec(QStringLiteral("UPDATE Sindicato SET IdadeExclusao = 21, IdadeExclusaoF = 18, NomeAbrv = 'SINTRA'"));
    }
    // Any still-open window of the three forms is deleted, since deleting a null instance does
    // nothing. Then the clock and the settings file are reset for the next test.
    void TearDown() override
    {
        delete forms::instance<TformConvites>();
        delete forms::instance<TformRelConvites>();
        delete forms::instance<TFormExcluiConvites>();
        sysclock::setNow({});
        settings::setFile({});
    }
    // Writes an invitation straight into the table, bypassing the form, with Retirado_ID 0. A form
    // that is already open only sees it after a refresh.
    void convite(int tipo, qint64 socio, int quantidade)
    {
        db::exec(QStringLiteral("INSERT INTO Convites (Tipo_ID, Socio_ID, Quantidade, Retirado_ID) VALUES (?, ?, ?, 0)"),
                 {tipo, socio, quantidade});
    }
    // Counts every invitation row, of either type.
    int linhas() const { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Convites")).toInt(); }

    QTemporaryDir dir;
    TempDatabase database;
    FakePrompter prompter;
};

// In the cases, 11 is a son, 4 a daughter, 1 a wife and 7 a grandson. deficiente marks a dependant
// who is counted whatever the age.
struct Dep {
    int parentesco;
    QDate nascimento;
    bool deficiente = false;
};

// One member's dependants, the limits (sons, daughters) and the invitations he takes on 15/06/2026.
struct QuantidadeCase {
    const char* caso;
    int filhos, filhas;
    QList<Dep> dependentes;
    int esperado;
};

// For example, the wife, the young son and the daughter under 21/18 give 1 + 3 = 4. A son who
// turns 21 exactly today is over age, giving 1. If the birthday is tomorrow, he still counts,
// giving 2.
TEST_F(Invitations, QuantityFollowsTheAgeLimits)
{
    const QuantidadeCase casos[] = {
        {"no dependant", 21, 18, {}, 1},
        {"wife, young son and daughter", 21, 18, {{1, {1980, 1, 1}}, {11, {2015, 1, 1}}, {4, {2016, 1, 1}}}, 4},
        {"son 21 today", 21, 18, {{11, {2005, 6, 15}}}, 1},
        {"son 21 tomorrow", 21, 18, {{11, {2005, 6, 16}}}, 2},
        {"daughter 18 today", 21, 18, {{4, {2008, 6, 15}}}, 1},
        {"daughter 18 tomorrow", 21, 18, {{4, {2008, 6, 16}}}, 2},
        {"daughter 20 under the sons' limit only", 21, 0, {{4, {2006, 1, 1}}}, 2},
        {"son 30 with no son limit", 0, 18, {{11, {1996, 1, 1}}}, 2},
        {"disabled son of 40", 21, 18, {{11, {1986, 1, 1}, true}}, 2},
        {"three, one son over age", 21, 18, {{1, {1970, 1, 1}}, {11, {2000, 1, 1}}, {4, {2012, 3, 3}}}, 3},
        {"both limits off", 0, 0, {{1, {1970, 1, 1}}, {11, {1990, 1, 1}}, {4, {1991, 1, 1}}}, 4},
        {"grandson is no son", 21, 18, {{7, {1990, 1, 1}}}, 2},
        {"son without a birth date is never over age", 21, 18, {{11, {}}}, 2},
        {"daughter without a birth date, a son over age", 21, 18, {{4, {}}, {11, {1990, 1, 1}}}, 2},
    };
    // Each case gets its own member number, starting at 101, so dependants of earlier cases never
    // mix in.
    qint64 numero = 100;
    for (const QuantidadeCase& c : casos) {
        ++numero;
        member(0, numero, QStringLiteral("Caso %1").arg(numero));
        qint64 dep = 0;
        for (const Dep& d : c.dependentes) {
            ++dep;
            dependant(0, numero, dep, QStringLiteral("Dep %1").arg(dep), d.parentesco, d.nascimento, d.deficiente);
        }
        // A user member with the same number and dependants of his own counts apart.
        member(1, numero, QStringLiteral("Usuário %1").arg(numero));
        dependant(1, numero, 1, QStringLiteral("Outro"), 1, {1980, 1, 1});
        const members::AgeLimits limites{c.filhos, c.filhas};
        EXPECT_EQ(invitations::quantidadeProposta(0, numero, limites, kHoje), c.esperado) << c.caso;
    }
}

// Member 10 has an under-age son, a son over 21 and a wife, so the proposal is 1 + 2 = 3. Member
// 11 is inactive, and 12 exists only as type 1. Member 10's second employment period has no end
// date.
class Register : public Invitations {
public:
    void SetUp() override
    {
        Invitations::SetUp();
        member(0, 10, QStringLiteral("Ana Sócia"));
        dependant(0, 10, 1, QStringLiteral("Beto Filho"), 11, {2010, 1, 1});
        dependant(0, 10, 2, QStringLiteral("Caio Filho"), 11, {2000, 1, 1}); // over 21
        dependant(0, 10, 3, QStringLiteral("Dalva Esposa"), 1, {1980, 1, 1});
        member(0, 11, QStringLiteral("Inácio Inativo"), false);
        member(1, 12, QStringLiteral("Usa Usuário"));
        employer(5, QStringLiteral("Fábrica Velha"));
        employer(6, QStringLiteral("Fábrica Nova"));
        period(0, 10, 5, QStringLiteral("2010-01-01"), QStringLiteral("2015-01-01"));
        period(0, 10, 6, QStringLiteral("2015-02-01"));
        form = forms::create<TformConvites>(nullptr);
        form->show();
    }
    // Type and number are set on the dataset directly, not typed. The ASSERT only ends this
    // helper, and the calling test goes on.
    void novo(int tipo, qint64 socio)
    {
        child<QToolButton>(form, "btnNovo")->click();
        ASSERT_EQ(form->tbCadastro->state(), db::Dataset::Insert);
        form->tbCadastro->setValue(QStringLiteral("Tipo_ID"), tipo);
        form->tbCadastro->setValue(QStringLiteral("Socio_ID"), socio);
    }
    QPointer<TformConvites> form;
};

TEST_F(Register, NewInvitationProposesTheCountedDependantsAndSaves)
{
    // Print is enabled even though no invitation exists yet.
    EXPECT_FALSE(child<dbui::DBEdit>(form, "DBEdit1")->isEnabled()) << "locked while browsing";
    EXPECT_FALSE(child<QToolButton>(form, "btnProcura")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(form, "btnImprime")->isEnabled()) << "the list of who has not taken them, before anyone did";
    novo(0, 10);
    EXPECT_TRUE(child<dbui::DBRadioGroup>(form, "rgTipo")->isEnabled());
    // Leaving the number proposes 3 and lists the two counted dependants: the young son and the
    // wife. It also shows the member's name and the employer of the open period.
    EXPECT_TRUE(form->DBEdit1Exit());
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Quantidade")).toInt(), 3);
    EXPECT_EQ(child<QTableWidget>(form, "grdDependentes")->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(form, "lblNomeSocio")->text(), QStringLiteral("Ana Sócia"));
    EXPECT_EQ(child<QLabel>(form, "lblRazaoSocial")->text(), QStringLiteral("Fábrica Nova"));
    // Row 1 of the grid is the wife, who is dependant 3. The stored Retirado_ID is therefore the
    // dependant's own number, which gives "3/3" below.
    form->marcaRetirado(1);
    EXPECT_EQ(child<QLabel>(form, "lblRetirado")->text(), QStringLiteral("Retirado por Dalva Esposa"));
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_FALSE(form->tbCadastro->isEditing());
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Quantidade || '/' || Retirado_ID FROM Convites WHERE Tipo_ID = 0 AND "
                                        "Socio_ID = 10"))
                  .toString(),
              QStringLiteral("3/3"));
    // With only this row saved, the total shows its 3.
    EXPECT_EQ(child<QLineEdit>(form, "txtTotal")->text(), QStringLiteral("3"));
    EXPECT_FALSE(child<dbui::DBEdit>(form, "DBEdit1")->isEnabled());
    EXPECT_FALSE(child<dbui::DBRadioGroup>(form, "rgTipo")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(form, "btnProcura")->isEnabled());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
}

// Each case starts a fresh insert with a scripted answer, and checks whether leaving the number is
// accepted and what the last message said. Cancel returns the dataset to Browse before the next
// case.
TEST_F(Register, MemberChecksOnLeavingTheNumber)
{
    struct Caso {
        const char* caso;
        int tipo;
        qint64 socio;
        int resposta;
        bool aceito;
        QString mensagem;
    };
    const Caso casos[] = {
        {"unknown", 0, 99, ui::Ok, false, QStringLiteral("Sócio não cadastrado!")},
        {"user member number as member", 0, 12, ui::Ok, false, QStringLiteral("Sócio não cadastrado!")},
        {"inactive, No", 0, 11, ui::No, false, QStringLiteral("Sócio Inativo! Deseja realmente entregar o(s) convite(s)?")},
        {"inactive, Yes", 0, 11, ui::Yes, true, QStringLiteral("Sócio Inativo! Deseja realmente entregar o(s) convite(s)?")},
        {"user member", 1, 12, ui::Ok, true, QString()},
    };
    for (const Caso& c : casos) {
        prompter.clear();
        novo(c.tipo, c.socio);
        prompter.answer(c.resposta);
        EXPECT_EQ(form->DBEdit1Exit(), c.aceito) << c.caso;
        EXPECT_EQ(prompter.lastText(), c.mensagem) << c.caso;
        if (c.aceito)
            EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Quantidade")).toInt(), 1) << c.caso;
        child<QPushButton>(form, "btnCancela")->click();
    }
}

// The first insert uses another type and the same number, which is not a clash. The row that
// clashes is type 0 for member 10.
TEST_F(Register, SecondInvitationOfAMemberIsRefusedAndTheFirstShown)
{
    convite(1, 10, 7); // another type with the same number is someone else
    convite(0, 10, 2);
    convite(0, 20, 1);
    form->tbCadastro->refresh();
    // Moving to the last row first shows that the refusal itself jumps to the existing row for
    // member 10.
    form->tbCadastro->last();
    novo(0, 10);
    EXPECT_FALSE(form->DBEdit1Exit());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Este sócio já retirou o(s) convite(s)!"));
    // The insert is abandoned and the existing row is shown, with its quantity 2. The row count
    // stays 3.
    EXPECT_FALSE(form->tbCadastro->isEditing());
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Tipo_ID")).toInt(), 0);
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Socio_ID")).toInt(), 10);
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Quantidade")).toInt(), 2);
    EXPECT_FALSE(child<dbui::DBEdit>(form, "DBEdit1")->isEnabled());
    EXPECT_EQ(linhas(), 3);
}

// When an existing row is edited, the type is locked and leaving the number keeps the stored 9
// instead of proposing 3 again.
TEST_F(Register, EditingKeepsTheQuantityTyped)
{
    convite(0, 10, 9);
    form->tbCadastro->refresh();
    form->btnAlteraClick();
    ASSERT_TRUE(form->tbCadastro->isEditing());
    EXPECT_FALSE(child<dbui::DBRadioGroup>(form, "rgTipo")->isEnabled());
    EXPECT_TRUE(form->DBEdit1Exit());
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Quantidade")).toInt(), 9);
}

// Member 0/12 has a daughter, so a proposal under type 0 would be 2. The user member 12 from the
// Register setup has no dependants. Number 13 already has a type-1 invitation.
TEST_F(Register, TypeAndNumberAreCheckedTogether)
{
    member(0, 12, QStringLiteral("Zé Doze"));
    dependant(0, 12, 1, QStringLiteral("Filha do Zé"), 4, {2015, 1, 1});
    member(0, 13, QStringLiteral("Treze Sócio"));
    member(1, 13, QStringLiteral("Treze Usuário"));
    convite(1, 13, 1);
    form->tbCadastro->refresh();
    // A number accepted as a member's, then "Tipo" switched to "Sócio/Usuário" before saving:
    // the person saved is the user member of that number, checked as a new person.
    struct Caso {
        const char* caso;
        qint64 socio;
        QString mensagem;  // shown at "Gravar"; empty: saved
        QString gravado;   // the row saved for the user member: "Quantidade"
    };
    const Caso casos[] = {
        {"no user member of that number", 10, QStringLiteral("Sócio não cadastrado!"), QString()},
        {"a user member who already took them", 13, QStringLiteral("Este sócio já retirou o(s) convite(s)!"), QString()},
        {"another person, with a quantity of his own", 12, QString(), QStringLiteral("1")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        const int antes = linhas();
        prompter.clear();
        novo(0, c.socio);
        ASSERT_TRUE(form->DBEdit1Exit());
        ASSERT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
        // The type is switched through its radio button, found by its label, the way a user would
        // switch it, rather than by setting Tipo_ID.
        for (QRadioButton* b : child<dbui::DBRadioGroup>(form, "rgTipo")->findChildren<QRadioButton*>())
            if (b->text() == QStringLiteral("Sócio/Usuário"))
                b->click();
        ASSERT_EQ(form->tbCadastro->value(QStringLiteral("Tipo_ID")).toInt(), 1);
        child<QPushButton>(form, "btnGrava")->click();
        // The save checks the person again under type 1. Number 10 has no type-1 member, and 13
        // already took theirs, so both are refused with no row written.
        EXPECT_EQ(prompter.lastText(), c.mensagem);
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Convites WHERE Tipo_ID = 0 AND Socio_ID = ?"), {c.socio}).toInt(),
                  0);
        if (c.gravado.isEmpty()) {
            EXPECT_EQ(linhas(), antes);
            // A refusal may leave the dataset still inserting. It is cancelled so the next case's
            // novo starts from Browse.
            if (form->tbCadastro->isEditing())
                child<QPushButton>(form, "btnCancela")->click();
        } else {
            // Number 12 is saved under type 1 with quantity 1, computed for the user member and
            // not the 2 proposed for the member.
            EXPECT_FALSE(form->tbCadastro->isEditing());
            EXPECT_EQ(db::scalar(QStringLiteral("SELECT Quantidade FROM Convites WHERE Tipo_ID = 1 AND Socio_ID = ?"), {c.socio})
                          .toString(),
                      c.gravado);
        }
    }
    // Nobody of type 1 and number 10 or 12 was written but the user member 12.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT group_concat(k, ' ') FROM (SELECT Tipo_ID || '/' || Socio_ID AS k FROM Convites"
                                        " ORDER BY Tipo_ID, Socio_ID)")).toString(),
              QStringLiteral("1/12 1/13"));
}

TEST_F(Register, ADependantWithoutABirthDateCounts)
{
    // Two dependants with no birth date are counted, and the son born long ago is over 21, so 1 +
    // 2 = 3.
    member(0, 30, QStringLiteral("Sem Data"));
    dependant(0, 30, 1, QStringLiteral("Filho Sem Data"), 11, QDate());
    dependant(0, 30, 2, QStringLiteral("Filha Sem Data"), 4, QDate());
    dependant(0, 30, 3, QStringLiteral("Filho Maior"), 11, {1990, 1, 1});
    // The register proposes him and lists him.
    novo(0, 30);
    EXPECT_TRUE(form->DBEdit1Exit());
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Quantidade")).toInt(), 3);
    QStringList nomes;
    for (int r = 0; r < child<QTableWidget>(form, "grdDependentes")->rowCount(); ++r)
        nomes << child<QTableWidget>(form, "grdDependentes")->item(r, 0)->text();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Filho Sem Data"), QStringLiteral("Filha Sem Data")}));
    child<QPushButton>(form, "btnCancela")->click();
    // The list of who has not taken them counts him too.
    const QList<invitations::SemConvite> sem = invitations::sociosSemConvites({21, 18}, kHoje);
    QStringList quantidades;
    for (const invitations::SemConvite& m : sem)
        quantidades << QStringLiteral("%1 %2").arg(m.socio).arg(m.quantidade);
    EXPECT_TRUE(quantidades.contains(QStringLiteral("30 3"))) << quantidades.join(u',').toStdString();
}

// The list of members without invitations as the printer gets it, transcribed from its layout.
TEST_F(Invitations, ReportListsWhoHasNotTakenThem)
{
    // Member 123 counts himself, the young son and the wife, which is 03. Type-0 member 7 already
    // took his, but type-1 member 7 is listed. Inactive 8 is left out.
    member(0, 123, QStringLiteral("Zeca Dois Dependentes"));
    dependant(0, 123, 1, QStringLiteral("Filho"), 11, {2012, 1, 1});
    dependant(0, 123, 2, QStringLiteral("Esposa"), 1, {1980, 1, 1});
    dependant(0, 123, 3, QStringLiteral("Filho Maior"), 11, {1999, 1, 1}); // over age: not counted
    member(0, 7, QStringLiteral("Already Took"));
    convite(0, 7, 1);
    member(1, 7, QStringLiteral("Bia Usuária Com Mesmo Número"));
    member(0, 8, QStringLiteral("Inativo"), false);
    member(0, 45, QStringLiteral("Nome Muito Comprido Que Passa Das Quarenta E Cinco Letras Do Campo"));
    auto* rel = forms::create<TformRelConvites>(nullptr);
    // false would mean nothing to print. finish() closes the page so its grid can be read.
    ASSERT_TRUE(rel->ImprimeRelatorio(false));
    rel->rpRelatorio.finish();
    ASSERT_EQ(rel->rpRelatorio.pages().size(), 1);
    const QStringList g = rel->rpRelatorio.pages().first().grid();
    const QStringList esperado = {
        QString(80, u'='),
        QStringLiteral("                                     SINTRA"),
        QStringLiteral("                Relação de Sócios que NÃO retiraram os Convites"),
        QString(80, u'='),
        QStringLiteral("MATR  TIPO          NOME                                                 QUANT"),
        QString(80, u'-'),
        QStringLiteral("00007 Sócio/Usuário Bia Usuária Com Mesmo Número                         01"),
        QStringLiteral("00045 Sócio         Nome Muito Comprido Que Passa Das Quarenta E         01"),
        QStringLiteral("00123 Sócio         Zeca Dois Dependentes                                03"),
    };
    // Lines are compared trimmed, with blank lines as empty. The header row and the first data row
    // are then compared exactly, to check column positions. The line after the last member must be
    // blank.
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(g.value(i).trimmed().isEmpty() ? QString() : g.value(i).trimmed(), esperado.at(i).trimmed())
            << "line " << i + 1;
    EXPECT_EQ(g.value(4), esperado.at(4));
    EXPECT_EQ(g.value(6).left(76), esperado.at(6));
    EXPECT_TRUE(g.value(9).trimmed().isEmpty());
}

TEST_F(Invitations, ReportBreaksPagesAndSaysWhenEveryoneTookThem)
{
    auto* rel = forms::create<TformRelConvites>(nullptr);
    // With no members at all, printing returns false and says everyone took them.
    EXPECT_FALSE(rel->ImprimeRelatorio(false));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Todos os sócios retiraram convites"));
    for (int i = 1; i <= 60; ++i)
        member(0, i, QStringLiteral("Sócio %1").arg(i, 3, 10, QChar(u'0')));
    ASSERT_TRUE(rel->ImprimeRelatorio(false));
    rel->rpRelatorio.finish();
    ASSERT_EQ(rel->rpRelatorio.pages().size(), 2);
    // Lines 7 to 59 of page 1 (53 members), the rest from line 7 of page 2 under its header.
    EXPECT_TRUE(rel->rpRelatorio.pages().at(0).line(59).startsWith(QStringLiteral("00053")));
    EXPECT_TRUE(rel->rpRelatorio.pages().at(0).line(60).trimmed().isEmpty());
    EXPECT_TRUE(rel->rpRelatorio.pages().at(1).line(5).startsWith(QStringLiteral("MATR")));
    EXPECT_TRUE(rel->rpRelatorio.pages().at(1).line(7).startsWith(QStringLiteral("00054")));
    EXPECT_TRUE(rel->rpRelatorio.pages().at(1).line(13).startsWith(QStringLiteral("00060")));
}

// senhaConfigurada empty means nothing is written, so the default password applies. An empty
// string written to the settings turns the purge off.
struct PurgeCase {
    const char* caso;
    std::optional<QString> senhaConfigurada; // none: the default
    QString digitada;
    int resposta;
    bool exclui;
    QString mensagem;
};

TEST_F(Invitations, PurgeNeedsThePasswordAndAYes)
{
    // The question counts rows, 2, not the summed quantities 3 + 2 = 5.
    const QString kPergunta = QStringLiteral("Você está para excluir 2 convite(s). Tem certeza que deseja excluir?");
    const PurgeCase casos[] = {
        {"wrong password", std::nullopt, QStringLiteral("k7a3m9e2r8o5"), ui::Yes, false, QStringLiteral("Senha Inválida!")},
        {"empty password", std::nullopt, QString(), ui::Yes, false, QStringLiteral("Senha Inválida!")},
        {"default password, No", std::nullopt, QStringLiteral("k7a3m9e2r8o4"), ui::No, false, kPergunta},
        {"default password, Yes", std::nullopt, QStringLiteral("k7a3m9e2r8o4"), ui::Yes, true,
         QStringLiteral("Convites excluídos com sucesso!")},
        {"configured password", QStringLiteral("outra-senha"), QStringLiteral("outra-senha"), ui::Yes, true,
         QStringLiteral("Convites excluídos com sucesso!")},
        {"old default after a change", QStringLiteral("outra-senha"), QStringLiteral("k7a3m9e2r8o4"), ui::Yes, false,
         QStringLiteral("Senha Inválida!")},
        {"purge switched off", QString(), QString(), ui::Yes, false,
         QStringLiteral("A exclusão de convites está desativada: a senha de serviço não foi configurada.")},
    };
    for (const PurgeCase& c : casos) {
        db::exec(QStringLiteral("DELETE FROM Convites"));
        convite(0, 1, 3);
        convite(1, 1, 2);
        // The settings file is removed each time, so a password set by an earlier case cannot
        // carry over.
        QFile::remove(settings::file());
        if (c.senhaConfigurada)
            settings::setValue(QStringLiteral("Servico"), QStringLiteral("Senha"), *c.senhaConfigurada);
        prompter.clear();
        QPointer<TFormExcluiConvites> f = forms::create<TFormExcluiConvites>(nullptr);
        f->show();
        child<QLineEdit>(f, "txtSenha")->setText(c.digitada);
        prompter.answer(c.resposta);
        child<QPushButton>(f, "btnConfirma")->click();
        EXPECT_EQ(linhas(), c.exclui ? 0 : 2) << c.caso;
        EXPECT_EQ(prompter.lastText(), c.mensagem) << c.caso;
        // The window closes only after a successful purge. Any refusal, or a No, leaves it open.
        EXPECT_EQ(f.isNull() || !f->isVisible(), c.exclui) << c.caso << ": the window closes only after the purge";
        // On success, the first message must have been the question and the last one the success
        // notice.
        if (c.exclui)
            EXPECT_EQ(prompter.shown().first().text, kPergunta) << c.caso;
        delete f.data();
    }
}

// The password edit echoes in password mode, so what is typed is not shown.
TEST_F(Invitations, PasswordBoxHidesWhatIsTyped)
{
    auto* f = forms::create<TFormExcluiConvites>(nullptr);
    EXPECT_EQ(child<QLineEdit>(f, "txtSenha")->echoMode(), QLineEdit::Password);
}

} // namespace
