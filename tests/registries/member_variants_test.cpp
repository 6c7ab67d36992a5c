// The user-member and staff editors and their dependant editors, the cancellation-date rule
// and the transfer of a member to the user members.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "members_helpers.h"
#include "platform/ui/Clock.h"
#include "registries/members/CadDep.h"
#include "registries/members/CadDepFuncionarios.h"
#include "registries/members/CadDepUsuarios.h"
#include "registries/members/CadFuncionarios.h"
#include "registries/members/CadSocio.h"
#include "registries/members/CadSociosUsuarios.h"
#include "registries/members/PesqSocios.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace members_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Fixture shared by the variant and transfer tests. SetUp raises the session to level 9, calls
// ensureFoldedColumns and freezes the clock at 2026-03-15 10:00. The two QPointer fields hold
// whichever editors a test opens, so TearDown can delete them even after a failed assertion ends
// the test early. A QPointer turns null when its widget is deleted, so when a test has already
// deleted its editor, TearDown deletes nullptr, which does nothing.
class MemberVariants : public ::testing::Test {
public:
    void SetUp() override
    {
        // Level 9 is above the level 5 that NeedsTheSaveLevel sets to see the save refused, so
        // every other test here passes the level checks.
        session().NivelUsuario = 9;
        ensureFoldedColumns();
        // A fixed "now" keeps any date the editors take from the clock the same on every run.
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    }
    void TearDown() override
    {
        delete socios.data();
        delete deps.data();
        // Cleared with an empty QDateTime, through the same call SetUp used to fix the time.
        sysclock::setNow({});
    }
    // Reads the first column of the first row as an int; used with COUNT(*) queries, so a table
    // with no matching rows gives 0.
    int rows(const QString& sql, const QVariantList& p = {}) { return db::scalar(sql, p).toInt(); }

    // Declared first, so it is built before the prompter and the editor pointers and destroyed
    // after them; TearDown has already deleted the editors by then.
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformCadSocio> socios;
    QPointer<TformCadDep> deps;
};

// The differences of the three editors (written from the table of variants).
TEST_F(MemberVariants, EditorsByType)
{
    // One row per editor type: its caption, whether the employer tab, the proposal tab, the
    // transfer button and the dentist checkbox exist, and the caption and member label of the
    // matching dependant editor.
    struct Case {
        int tipo;
        const char* caption;
        bool patronais, proposta, transferir, dentista;
        const char* depCaption;
        const char* depRotulo;
    } cases[] = {
        {0, "Cadastro de Sócios", true, true, false, false, "Cadastro de Dependentes", "Sócio (F2 - Pesquisa)"},
        {1, "Cadastro de Sócios/Usuários", false, false, true, true, "Cadastro de Dependentes/Usuários", "Sócio (F2 - Pesquisa)"},
        {2, "Cadastro de Funcionários", false, true, false, false, "Cadastro de Dependentes", "Funcionário (F2 - Pesquisa)"},
    };
    // Each pass builds and deletes its own editors, so the widgets looked up belong only to the
    // current type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        socios = forms::make<TformCadSocio>(nullptr, c.tipo);
        EXPECT_EQ(socios->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(socios->findChild<QWidget*>(QStringLiteral("tabPatronais")) != nullptr, c.patronais);
        // The dependants tab is expected in the tab widget for all three types, so this check
        // takes no value from the table.
        EXPECT_EQ(child<QTabWidget>(socios, "pageCadastro")->indexOf(child<QWidget>(socios, "tabDependentes")) >= 0, true);
        // findChild runs first so that, through the short-circuit of &&, child<> is only asked for
        // a proposal tab that exists.
        EXPECT_EQ(socios->findChild<QWidget*>(QStringLiteral("tsProposta")) != nullptr
                      && child<QTabWidget>(socios, "pageCadastro")->indexOf(child<QWidget>(socios, "tsProposta")) >= 0,
                  c.proposta);
        // RzBitBtn1 is the transfer button that FromTheUserMemberEditor clicks; only type 1
        // expects it.
        EXPECT_EQ(socios->findChild<QToolButton*>(QStringLiteral("RzBitBtn1")) != nullptr, c.transferir);
        // "Pode agendar dentista" is bound but never shown.
        EXPECT_EQ(socios->findChild<dbui::DBCheckBox*>(QStringLiteral("ckPodeAgendarDentista")) != nullptr, c.dentista);
        // Visibility is checked only where the checkbox exists, which in the table is type 1
        // alone.
        if (socios->findChild<dbui::DBCheckBox*>(QStringLiteral("ckPodeAgendarDentista")))
            EXPECT_FALSE(child<dbui::DBCheckBox>(socios, "ckPodeAgendarDentista")->isVisibleTo(socios));
        // New rows never may book the dentist.
        socios->btnNovoClick();
        // Checked for all three types, including the two whose editor has no checkbox for this
        // field.
        EXPECT_EQ(socios->qrCadastro->value(QStringLiteral("PodeAgendarDentista")).toInt(), 0);
        // The insert is dropped before the editor goes, so no half-filled row is left pending.
        socios->qrCadastro->cancel();
        delete socios.data();

        deps = forms::make<TformCadDep>(nullptr, c.tipo);
        EXPECT_EQ(deps->windowTitle(), QString::fromUtf8(c.depCaption));
        // The label is found by its exact text among all labels, since types 0 and 1 say "Sócio"
        // and type 2 says "Funcionário".
        bool rotulo = false;
        for (QLabel* l : deps->findChildren<QLabel*>())
            rotulo = rotulo || l->text() == QString::fromUtf8(c.depRotulo);
        EXPECT_TRUE(rotulo);
        delete deps.data();
    }
    // The menu's classes are these editors with their types.
    socios = forms::make<TformCadSocioUsuarios>();
    EXPECT_EQ(socios->Tipo, 1);
    delete socios.data();
    socios = forms::make<TformCadFuncionarios>();
    EXPECT_EQ(socios->Tipo, 2);
    delete socios.data();
    deps = forms::make<TformCadDepUsuarios>();
    EXPECT_EQ(deps->Tipo, 1);
    delete deps.data();
    deps = forms::make<TformCadDepFuncionarios>();
    // This last dependant editor is left for TearDown to delete.
    EXPECT_EQ(deps->Tipo, 2);
}

// Type 0 may be saved as cancelled with no cancellation date. Types 1 and 2 are refused until the
// date is filled, and an uncancelled type 1 member needs no date.
TEST_F(MemberVariants, CancelledUserMembersAndStaffNeedTheCancellationDate)
{
    struct Case {
        int tipo;
        bool cancelado;
        const char* data;
        // grava is the expected outcome: true when the save goes through and leaves edit mode.
        bool grava;
    } cases[] = {
        {0, true, nullptr, true},      {1, true, nullptr, false},     {2, true, nullptr, false},
        {1, true, "2026-03-01", true}, {2, true, "2026-03-01", true}, {1, false, nullptr, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tipo << " " << c.cancelado << " " << (c.data ? c.data : "-"));
        // Each case gets its own number, 100 for the first and 105 for the sixth, so no case meets
        // a row that an earlier case saved.
        const qint64 numero = 100 + n++;
        member(c.tipo, numero, QStringLiteral("Pessoa"), true, QStringLiteral("529.982.247-25"));
        socios = forms::make<TformCadSocio>(nullptr, c.tipo);
        // locate places the editor's index on the seeded member; without it btnAlteraClick would
        // edit whichever member the editor opened on.
        ASSERT_TRUE(socios->qrIndice.locate({numero}));
        socios->btnAlteraClick();
        // Values are written to the dataset directly, skipping the widgets and any checks they run
        // on exit.
        socios->qrCadastro->setValue(QStringLiteral("Cancelado"), c.cancelado ? 1 : 0);
        socios->qrCadastro->setValue(QStringLiteral("DataCancelamento"),
                                     c.data ? QVariant(QString::fromLatin1(c.data)) : QVariant());
        // Only messages from this save are kept, so the size check below counts just the refusal.
        prompter.clear();
        socios->btnGravaClick();
        // A refused save leaves the dataset editing, so "not editing" stands for "saved".
        EXPECT_EQ(!socios->qrCadastro->isEditing(), c.grava);
        // The seeded row starts uncancelled, so a refused save must leave 0 stored; only a saved,
        // cancelled case stores 1.
        EXPECT_EQ(memberValue(c.tipo, numero, QStringLiteral("Cancelado")).toInt(), c.grava && c.cancelado ? 1 : 0);
        if (!c.grava) {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown().first().text, QStringLiteral("Digite a data de cancelamento!"));
            EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Atenção"));
            EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Warning);
        }
        // Called after a save as well, so no edit is left open when the editor is deleted.
        socios->qrCadastro->cancel();
        delete socios.data();
    }
}

// The user members' and staff's dependant editors take only people of their type that are not cancelled.
TEST_F(MemberVariants, DependantEditorsTakeOnlyPeopleNotCancelled)
{
    // The kinship 90 row is inserted only when absent, through SQLite's ON CONFLICT DO NOTHING, so
    // the test does not depend on what the seed already holds.
    db::exec(QStringLiteral("INSERT INTO Parentescos (Parentesco_ID, Descricao) VALUES (90, 'Teste') ON CONFLICT DO NOTHING"));
    member(1, 1, QStringLiteral("Usuária ativa"));
    member(1, 2, QStringLiteral("Usuário cancelado"));
    db::exec(
        QStringLiteral("UPDATE Socios SET Cancelado = 1, DataCancelamento = '2025-01-01' WHERE Tipo_ID = 1 AND Socio_ID = 2"));
    // This cancellation goes through plain SQL, so no date is required; the type 0 dependant
    // editor is expected to accept this cancelled member anyway.
    member(0, 2, QStringLiteral("Sócio cancelado"));
    db::exec(QStringLiteral("UPDATE Socios SET Cancelado = 1 WHERE Tipo_ID = 0 AND Socio_ID = 2"));
    struct Case {
        int tipo;
        qint64 socio;
        bool aceito;
    } cases[] = {{1, 1, true}, {1, 2, false}, {0, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tipo << "/" << c.socio);
        deps = forms::make<TformCadDep>(nullptr, c.tipo);
        deps->btnNovoClick();
        // Setting the member number fills lblNomeSocio with the member's name for an accepted
        // member and leaves it empty for a refused one, as the next check shows.
        deps->qrCadastro->setValue(QStringLiteral("Socio_ID"), c.socio);
        deps->qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Dependente"));
        deps->qrCadastro->setValue(QStringLiteral("Parentesco_ID"), 90);
        EXPECT_EQ(child<QLabel>(deps, "lblNomeSocio")->text().isEmpty(), !c.aceito);
        prompter.clear();
        deps->btnGravaClick();
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ?"), {c.tipo, c.socio}),
                  c.aceito ? 1 : 0);
        if (!c.aceito)
            EXPECT_EQ(prompter.lastText(), QStringLiteral("É necessário selecionar o sócio deste Dependente"));
        // Only a refused save leaves the dataset editing, so cancel is called just then.
        if (deps->qrCadastro->isEditing())
            deps->qrCadastro->cancel();
        delete deps.data();
    }
}

// ---- Transfer

class Transfer : public MemberVariants {
public:
    // Seeds member 0/7 with rows in every table the transfer touches. Member 0/8 has its own
    // employment period and must come out unchanged.
    void SetUp() override
    {
        MemberVariants::SetUp();
        employer(12, QStringLiteral("Transportes Alfa"));
        member(0, 7, QStringLiteral("Carlos Pereira"), true, QStringLiteral("529.982.247-25"));
        // The photo bytes are set only so they can be compared byte for byte after the transfer.
        db::exec(QStringLiteral("UPDATE Socios SET Foto = x'FFD8FFE0', RG = '12.345.678-9' WHERE Tipo_ID = 0 AND Socio_ID = 7"));
        member(0, 8, QStringLiteral("Outro sócio"));
        dependant(0, 7, 1, QStringLiteral("Filha do Carlos"), 4, QDate(2010, 1, 1));
        dependant(0, 7, 2, QStringLiteral("Filho do Carlos"), 11, QDate(2012, 1, 1));
        period(0, 7, 12, QStringLiteral("2020-01-01"));
        period(0, 8, 12, QStringLiteral("2020-01-01"));
        db::exec(QStringLiteral("INSERT INTO SociosProposta (Tipo_ID, Socio_ID, Proposta) VALUES (0, 7, x'25504446')"));
        db::exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Dra. Ana')"));
        db::exec(QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, Tipo_ID, Socio_ID, Dependente_ID) "
                                "VALUES ('2026-04-01 09:00:00', 1, 0, 7, 0)"));
        db::exec(QStringLiteral(
            "INSERT INTO AgendaBloqueio (AgendaBloqueio_ID, Tipo_ID, Socio_ID, Dependente_ID) VALUES (1, 0, 7, 0)"));
        db::exec(QStringLiteral("INSERT INTO Convites (Tipo_ID, Socio_ID, Quantidade) VALUES (0, 7, 2)"));
        db::exec(QStringLiteral(
            "INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Tipo_ID, Socio_ID) VALUES (1, '00000001', 0, 7)"));
    }
    // The table name is spliced in with arg because SQL parameters can bind only values, not table
    // names; the key is bound as Tipo_ID and Socio_ID.
    int em(const char* tabela, int tipo, qint64 socio)
    {
        return rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Tipo_ID = ? AND Socio_ID = ?").arg(QLatin1String(tabela)),
                    {tipo, socio});
    }
};

// The new number is the highest user-member number plus one, or 1 when there is none. With user
// members 1, 2 and 9 it is 10, not the count plus one (4).
TEST_F(Transfer, MovesThePersonWithItsRowsToTheNextUserMemberNumber)
{
    struct Case {
        QList<qint64> usuarios;
        qint64 novo;
    } cases[] = {{{}, 1}, {{1, 2, 9}, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.novo);
        // Seeded per case; the first case's transferred member is moved back below, so the second
        // case sees only user members 1, 2 and 9.
        for (qint64 u : c.usuarios)
            member(1, u, QStringLiteral("Usuário %1").arg(u));
        EXPECT_EQ(members::transfereParaUsuario(7), c.novo);
        EXPECT_EQ(em("Socios", 0, 7), 0);
        EXPECT_EQ(memberValue(1, c.novo, QStringLiteral("Nome")).toString(), QStringLiteral("Carlos Pereira"));
        EXPECT_EQ(memberValue(1, c.novo, QStringLiteral("RG")).toString(), QStringLiteral("12.345.678-9"));
        EXPECT_EQ(memberValue(1, c.novo, QStringLiteral("Foto")).toByteArray(), QByteArray::fromHex("FFD8FFE0"));
        EXPECT_EQ(em("Dependentes", 1, c.novo), 2);
        EXPECT_EQ(em("Dependentes", 0, 7), 0);
        EXPECT_EQ(em("SociosProposta", 1, c.novo), 1);
        EXPECT_EQ(em("Agenda", 1, c.novo), 1);
        EXPECT_EQ(em("AgendaBloqueio", 1, c.novo), 1);
        EXPECT_EQ(em("Convites", 1, c.novo), 1);
        // A user member has no employment; the history is gone under both keys.
        EXPECT_EQ(em("PatronalSocio", 1, c.novo), 0);
        EXPECT_EQ(em("PatronalSocio", 0, 7), 0);
        // Boletos keep the old key as history; other members are untouched.
        EXPECT_EQ(em("Boletos", 0, 7), 1);
        EXPECT_EQ(em("PatronalSocio", 0, 8), 1);
        EXPECT_EQ(em("Socios", 0, 8), 1);
        // Put back for the next case.
        db::exec(QStringLiteral("UPDATE Socios SET Tipo_ID = 0, Socio_ID = 7 WHERE Tipo_ID = 1 AND Socio_ID = ?"), {c.novo});
        for (const char* t : {"Agenda", "AgendaBloqueio", "Convites"})
            db::exec(QStringLiteral("UPDATE %1 SET Tipo_ID = 0, Socio_ID = 7 WHERE Tipo_ID = 1 AND Socio_ID = ?")
                         .arg(QLatin1String(t)),
                     {c.novo});
        period(0, 7, 12, QStringLiteral("2020-01-01"));
    }
}

// With no user members the transfer picks number 1, so an invitation already under 1/1 collides.
// db::Error is thrown, and each row checked below is still under 0/7.
TEST_F(Transfer, AllOrNothing)
{
    // A stale invitation under the new key makes the last statement fail.
    db::exec(QStringLiteral("INSERT INTO Convites (Tipo_ID, Socio_ID, Quantidade) VALUES (1, 1, 5)"));
    EXPECT_THROW(members::transfereParaUsuario(7), db::Error);
    EXPECT_EQ(em("Socios", 0, 7), 1);
    EXPECT_EQ(em("Socios", 1, 1), 0);
    EXPECT_EQ(em("Dependentes", 0, 7), 2);
    EXPECT_EQ(em("PatronalSocio", 0, 7), 1);
    EXPECT_EQ(em("SociosProposta", 0, 7), 1);
    EXPECT_EQ(em("Agenda", 0, 7), 1);
    EXPECT_EQ(em("AgendaBloqueio", 0, 7), 1);
}

// User member 3 exists, so a transfer made here gets number 4.
TEST_F(Transfer, FromTheUserMemberEditor)
{
    member(1, 3, QStringLiteral("Usuária"));
    socios = forms::make<TformCadSocio>(nullptr, members::Usuario);
    struct Case {
        const char* escolha; // nullptr: the picker closed without a choice
        int resposta;
        bool transfere;
    } cases[] = {{nullptr, ui::Yes, false}, {"7", ui::No, false}, {"7", ui::Yes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escolha ? c.escolha : "-");
        // Records the Tipo of the picker that opened, and stays -1 if none opened; the picker must
        // search type 0, the members that can be transferred.
        int tipoPesquisado = -1;
        prompter.onDialog([&](QDialog* d) {
            auto* picker = qobject_cast<TFormPesqSocios*>(d);
            EXPECT_NE(picker, nullptr);
            if (!picker)
                return int(QDialog::Rejected);
            tipoPesquisado = picker->Tipo;
            if (!c.escolha) {
                picker->reject();
                return picker->result();
            }
            // typeAndChoose types the number into TxtCodigo and returns the picker's result.
            return testing_support::typeAndChoose(picker, "TxtCodigo", QString::fromLatin1(c.escolha));
        });
        prompter.clear();
        // An answer is queued only for the cases where a member is chosen, since only then is the
        // question asked.
        if (c.escolha)
            prompter.answer(c.resposta);
        child<QToolButton>(socios, "RzBitBtn1")->click();
        EXPECT_EQ(tipoPesquisado, 0);
        if (c.escolha) {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown().first().text, QStringLiteral("Deseja transferir o sócio \"7\" para Sócio/Usuário?"));
            EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Atenção"));
            EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Question);
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty());
        }
        // Only the Yes case removes member 0/7; the others leave it in place.
        EXPECT_EQ(em("Socios", 0, 7), c.transfere ? 0 : 1);
    }
    // The editor stands on the new user member.
    EXPECT_EQ(socios->socioAtual(), 4);
    EXPECT_EQ(child<dbui::DBEdit>(socios, "txtNome")->text(), QStringLiteral("Carlos Pereira"));
}

// Level 5 is below the save level, so the transfer is refused before the picker opens.
TEST_F(Transfer, NeedsTheSaveLevel)
{
    session().NivelUsuario = 5;
    socios = forms::make<TformCadSocio>(nullptr, members::Usuario);
    bool picker = false;
    prompter.onDialog([&](QDialog* d) {
        picker = true;
        return testing_support::typeAndChoose(d, "TxtCodigo", QStringLiteral("7"));
    });
    prompter.answer(ui::Yes);
    // The slot is called directly, so the refusal must come from inside it.
    socios->RzBitBtn1Click();
    // Refused before anything is asked.
    EXPECT_FALSE(picker);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Sem acesso para gravar os dados!"));
    EXPECT_EQ(em("Socios", 0, 7), 1);
}

} // namespace
