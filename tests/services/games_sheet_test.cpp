// The games sheet: who may play (a table of cases), finding people by code, by name and by the
// member search, the team lists, and the sheet's page.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/dbui/DataControls.h"
#include "platform/dbui/HoraEdit.h"
#include "platform/report/Output.h"
#include "platform/report/Render.h"
#include "registries/members_helpers.h"
#include "services/invitations/ListaPessoas.h"
#include "services/invitations/PessoaJogos.h"
#include "services/invitations/RelJogos.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QAction>
#include <QCompleter>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace members_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Exact text the sheet shows when it refuses to include a person; it is compared verbatim with the
// prompter's last message, so any change to the sheet's wording must be copied here.
const QString kDemitido = QStringLiteral("Este sócio está demitido e não pode ser incluído!");

// Each test gets a fresh TempDatabase and FakePrompter as members, so people, employments and
// recorded messages never carry over from one test to the next.
class GamesSheet : public ::testing::Test {
public:
    void SetUp() override
    {
        // The employers are added after ensureFoldedColumns, and the employments written below
        // point at codes 1 and 2, which are the two employers made here.
        ensureFoldedColumns();
        employer(1, QStringLiteral("Fábrica Um"));
        employer(2, QStringLiteral("Fábrica Dois"));
    }
    // Deletes the sheet that forms::create registered, so the next test's abre starts from a new
    // form and not from this test's filled lists.
    void TearDown() override { delete forms::instance<TformRelJogos>(); }
    // Creates the sheet with no parent and shows it, so that focus, key clicks and F2 reach its
    // boxes as they would for a user.
    TformRelJogos* abre()
    {
        auto* f = forms::create<TformRelJogos>(nullptr);
        f->show();
        return f;
    }
    // Turns each team row into one string joined with '|'. For example, code "00012300" and name
    // "Ativo Trabalhando" become "00012300|Ativo Trabalhando", and a typed-in player with no code
    // becomes "|Avulso Um".
    QStringList linhas(const ListaPessoas* l) const
    {
        QStringList out;
        for (const QStringList& r : l->linhas())
            out << r.join(u'|');
        return out;
    }
    TempDatabase database;
    FakePrompter prompter;
};

// One row of the table for podeJogar: member type, active flag, the member's employments, and the
// answer expected.
struct Jogador {
    const char* caso;
    int tipo;
    bool ativo;
    QList<std::pair<QString, QString>> empregos; // admission, dismissal ("" open)
    bool pode;
};

// Each case gets its own number, so the cases never share the type and number that podeJogar looks
// up.
TEST_F(GamesSheet, WhoMayPlay)
{
    const Jogador casos[] = {
        {"active, working", 0, true, {{"2020-01-01", ""}}, true},
        {"active, never employed", 0, true, {}, true},
        {"active, every job ended", 0, true, {{"2010-01-01", "2015-01-01"}, {"2016-01-01", "2020-01-01"}}, false},
        {"active, old job ended, current open", 0, true, {{"2010-01-01", "2015-01-01"}, {"2016-01-01", ""}}, true},
        // Any employment not ended lets him play, whatever the order of the admissions.
        {"active, current job ended, older one left open", 0, true, {{"2010-01-01", ""}, {"2016-01-01", "2020-01-01"}}, true},
        {"active, open job admitted the same day as an ended one", 0, true, {{"2016-01-01", ""}, {"2016-01-01", "2020-01-01"}},
         true},
        {"inactive, working", 0, false, {{"2020-01-01", ""}}, false},
        {"inactive, never employed", 0, false, {}, false},
        {"inactive user member", 1, false, {}, true},
        {"staff member", 2, true, {{"2010-01-01", "2011-01-01"}}, true},
    };
    // Counts up from 1 with the table. For example, the "staff member" case, the tenth, becomes
    // member 10 of type 2.
    qint64 numero = 0;
    for (const Jogador& c : casos) {
        ++numero;
        member(c.tipo, numero, QStringLiteral("Jogador %1").arg(numero), c.ativo);
        // Restarts for each case, so a case's employments use employers 1 and 2 from SetUp, in the
        // order the table lists them.
        int patronal = 0;
        for (const auto& [admissao, demissao] : c.empregos)
            period(c.tipo, numero, ++patronal, admissao, demissao);
        // The case text in the failure message names the row that disagreed, since every case runs
        // in one test.
        EXPECT_EQ(jogos::podeJogar(c.tipo, numero), c.pode) << c.caso;
    }
    // The employments are the member's own: an open one of the user member with his number
    // does not count.
    member(0, 50, QStringLiteral("Sócio Demitido"));
    period(0, 50, 1, QStringLiteral("2010-01-01"), QStringLiteral("2015-01-01"));
    member(1, 50, QStringLiteral("Usuário Cinquenta"));
    period(1, 50, 2, QStringLiteral("2016-01-01"));
    // The open employment of user member 50 does not make member 50 of type 0 eligible, so the
    // lookup keys on the type as well as the number.
    EXPECT_FALSE(jogos::podeJogar(0, 50));
}

// The people are set up so that each branch of the rule appears: an active worker, his dependant,
// a dismissed member with his dependant, an inactive user member, and a staff member.
TEST_F(GamesSheet, IncludingChecksMembersAndTheirDependants)
{
    member(0, 123, QStringLiteral("Ativo Trabalhando"));
    period(0, 123, 1, QStringLiteral("2020-01-01"));
    dependant(0, 123, 4, QStringLiteral("Filho do Ativo"));
    member(0, 200, QStringLiteral("Demitido"));
    period(0, 200, 1, QStringLiteral("2020-01-01"), QStringLiteral("2024-01-01"));
    dependant(0, 200, 1, QStringLiteral("Filha do Demitido"), 4);
    member(1, 300, QStringLiteral("Usuário Inativo"), false);
    member(2, 400, QStringLiteral("Funcionário"));
    auto* f = abre();
    // The codes match the people above. Type 0 member 123 is "00012300", and his dependant 4 is
    // "00012304". Type 1 member 300 is "10030000", and type 2 member 400 is "20040000".
    const struct {
        const char* codigo;
        bool incluido;
        const char* linha;
    } casos[] = {
        {"00012300", true, "00012300|Ativo Trabalhando"},
        {"00012304", true, "00012304|Filho do Ativo"},
        {"00020000", false, nullptr},
        {"00020001", false, nullptr},
        {"10030000", true, "10030000|Usuário Inativo"},
        {"20040000", true, "20040000|Funcionário"},
    };
    QStringList esperado;
    for (const auto& c : casos) {
        // Cleared every round, so an empty shown() or lastText() reflects only this case's click.
        prompter.clear();
        child<QLineEdit>(f, "txtMatriculaA")->setText(QString::fromLatin1(c.codigo));
        // Checked before the click, so a refusal below comes from the eligibility rule and not
        // from a code that found nobody.
        ASSERT_TRUE(child<PessoaJogosBox>(f, "lcbSocioA")->pessoa().has_value()) << c.codigo;
        child<QPushButton>(f, "btnIncluirA")->click();
        // An accepted inclusion clears both the code box and the name box. A refusal keeps the
        // code, so the test clears it itself to start the next case empty.
        if (c.incluido) {
            esperado << QString::fromUtf8(c.linha);
            EXPECT_TRUE(prompter.shown().isEmpty()) << c.codigo;
            EXPECT_TRUE(child<QLineEdit>(f, "txtMatriculaA")->text().isEmpty()
                        && child<PessoaJogosBox>(f, "lcbSocioA")->text().isEmpty())
                << c.codigo;
        } else {
            EXPECT_EQ(prompter.lastText(), kDemitido) << c.codigo;
            EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Atenção")) << c.codigo;
            child<QLineEdit>(f, "txtMatriculaA")->clear();
        }
        // esperado grows only on accepted cases. Team A must therefore hold exactly the accepted
        // rows, in the order they were included, and the dismissed member's dependant is refused
        // along with him.
        EXPECT_EQ(linhas(child<ListaPessoas>(f, "lvEquipeA")), esperado) << c.codigo;
    }
    // Every inclusion went through the A boxes, so team B must stay empty.
    EXPECT_EQ(child<ListaPessoas>(f, "lvEquipeB")->rowCount(), 0);
}

// Member 123 exists as type 0 and as type 1, so the leading digit alone picks which one is found.
// A seven-digit code, an unknown dependant number and an empty box all find nobody.
TEST_F(GamesSheet, CodeBoxSelectsThePersonOrNobody)
{
    member(0, 123, QStringLiteral("José Sócio"));
    dependant(0, 123, 4, QStringLiteral("Dora Dependente"));
    member(1, 123, QStringLiteral("Outro Tipo"));
    auto* f = abre();
    const struct {
        const char* codigo;
        const char* nome; // nullptr: nobody
    } casos[] = {
        {"00012300", "José Sócio"}, {"00012304", "Dora Dependente"}, {"10012300", "Outro Tipo"},
        {"0001230", nullptr},       {"00012305", nullptr},           {"", nullptr},
    };
    for (const auto& c : casos) {
        child<QLineEdit>(f, "txtMatriculaB")->setText(QString::fromLatin1(c.codigo));
        // The name box must show nobody and have empty text together, never a name left over from
        // the previous case.
        EXPECT_EQ(child<PessoaJogosBox>(f, "lcbSocioB")->pessoa().has_value(), c.nome != nullptr) << c.codigo;
        EXPECT_EQ(child<PessoaJogosBox>(f, "lcbSocioB")->text(), c.nome ? QString::fromUtf8(c.nome) : QString()) << c.codigo;
    }
    // Nothing shown: including does nothing.
    child<QPushButton>(f, "btnIncluirB")->click();
    EXPECT_EQ(child<ListaPessoas>(f, "lvEquipeB")->rowCount(), 0);
}

// F2 in the name box opens the member search. Typing "123" there and choosing fills the code box
// with the eight-digit code "00012300" and the name box with the member's name.
TEST_F(GamesSheet, MemberSearchAnswersTheCodeOfTheMember)
{
    member(0, 123, QStringLiteral("José Sócio"));
    auto* f = abre();
    prompter.onDialog([](QDialog* d) { return testing_support::typeAndChoose(d, "TxtCodigo", QStringLiteral("123")); });
    QTest::keyClick(child<PessoaJogosBox>(f, "lcbSocioA"), Qt::Key_F2);
    EXPECT_EQ(child<QLineEdit>(f, "txtMatriculaA")->text(), QStringLiteral("00012300"));
    EXPECT_EQ(child<PessoaJogosBox>(f, "lcbSocioA")->text(), QStringLiteral("José Sócio"));
    // F2 in the code box, the search left without a choice: nothing changes.
    prompter.onDialog([](QDialog* d) {
        d->show();
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    QTest::keyClick(child<QLineEdit>(f, "txtMatriculaA"), Qt::Key_F2);
    EXPECT_EQ(child<QLineEdit>(f, "txtMatriculaA")->text(), QStringLiteral("00012300"));
}

// The people include a user member (type 1) and two dependants, so the name search is shown to
// cover both member types and dependants.
TEST_F(GamesSheet, TypingANameListsMembersAndDependantsInNameOrder)
{
    member(0, 1, QStringLiteral("João Batista"));
    member(1, 2, QStringLiteral("Joana Dark"));
    member(0, 3, QStringLiteral("Maria"));
    dependant(0, 3, 1, QStringLiteral("Joaquim Filho"));
    dependant(0, 3, 2, QStringLiteral("José Filho"));
    // Formats each person as name=code, so one list comparison checks both the order and the code
    // of each person.
    auto nomes = [](const QList<jogos::Pessoa>& l) {
        QStringList out;
        for (const jogos::Pessoa& p : l)
            out << p.nome + u'=' + p.matricula();
        return out;
    };
    // The prefix "jo" matches four people, returned in name order regardless of type or dependant.
    // The limit of 10 leaves them all.
    EXPECT_EQ(nomes(jogos::pessoasPorNome(QStringLiteral("jo"), 10)),
              (QStringList{QStringLiteral("Joana Dark=10000200"), QStringLiteral("João Batista=00000100"),
                           QStringLiteral("Joaquim Filho=00000301"), QStringLiteral("José Filho=00000302")}));
    // The upper-case "JOÃO" still finds João Batista, so the match ignores case. "Joana" and
    // "Joaquim" are excluded because the full prefix differs.
    EXPECT_EQ(nomes(jogos::pessoasPorNome(QStringLiteral("JOÃO"), 10)), QStringList{QStringLiteral("João Batista=00000100")});
    // With a limit of 2, the same four matches are cut to two.
    EXPECT_EQ(jogos::pessoasPorNome(QStringLiteral("jo"), 2).size(), 2);
    EXPECT_TRUE(jogos::pessoasPorNome(QStringLiteral("x"), 10).isEmpty());

    // Typed into the box, the list drops down; choosing copies the code into the code box.
    auto* f = abre();
    // Focus goes to the box first so the typed keys drive its completer. The letters "joaq" leave
    // one completion row, Joaquim Filho.
    child<PessoaJogosBox>(f, "lcbSocioA")->setFocus();
    QTest::keyClicks(child<PessoaJogosBox>(f, "lcbSocioA"), QStringLiteral("joaq"));
    QAbstractItemModel* lista = child<PessoaJogosBox>(f, "lcbSocioA")->lista()->completionModel();
    ASSERT_EQ(lista->rowCount(), 1);
    // Emits activated for the single row, as choosing it in the popup would. This copies dependant
    // 1 of member 3 into the code box.
    Q_EMIT child<PessoaJogosBox>(f, "lcbSocioA")->lista()->activated(lista->index(0, 0));
    EXPECT_EQ(child<QLineEdit>(f, "txtMatriculaA")->text(), QStringLiteral("00000301"));
    EXPECT_EQ(child<PessoaJogosBox>(f, "lcbSocioA")->text(), QStringLiteral("Joaquim Filho"));
    // Return in the name box includes the person it shows, here into team A.
    QTest::keyClick(child<PessoaJogosBox>(f, "lcbSocioA"), Qt::Key_Return);
    EXPECT_EQ(linhas(child<ListaPessoas>(f, "lvEquipeA")), QStringList{QStringLiteral("00000301|Joaquim Filho")});
}

// A name made only of spaces adds nothing. Players typed by name have no code, so their first
// column is empty.
TEST_F(GamesSheet, PlayersAreTypedRemovedAndClearedByTeam)
{
    auto* f = abre();
    child<QLineEdit>(f, "txtJogadorB")->setText(QStringLiteral("  "));
    child<QPushButton>(f, "btnJogadorB")->click();
    EXPECT_EQ(child<ListaPessoas>(f, "lvEquipeB")->rowCount(), 0);
    for (const char* nome : {"Avulso Um", "Avulso Dois", "Avulso Três"}) {
        child<QLineEdit>(f, "txtJogadorB")->setText(QString::fromUtf8(nome));
        // Return in the player box adds the name just as the button does, each one appended at the
        // end of team B.
        QTest::keyClick(child<QLineEdit>(f, "txtJogadorB"), Qt::Key_Return);
    }
    EXPECT_EQ(linhas(child<ListaPessoas>(f, "lvEquipeB")),
              (QStringList{QStringLiteral("|Avulso Um"), QStringLiteral("|Avulso Dois"), QStringLiteral("|Avulso Três")}));
    // Selects the second row, "Avulso Dois". Column 1 holds the name.
    child<ListaPessoas>(f, "lvEquipeB")->setCurrentCell(1, 1);
    // The prompter answers No, so removal is asked for and declined, and all three players stay.
    prompter.answer(ui::No);
    child<QPushButton>(f, "btnRemoverB")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja remover o jogador selecionado da lista?"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Exclusão de jogadores"));
    EXPECT_EQ(child<ListaPessoas>(f, "lvEquipeB")->rowCount(), 3);
    prompter.answer(ui::Yes);
    // With the answer now Yes, the Delete key on the list removes the selected row, as the button
    // would.
    QTest::keyClick(child<ListaPessoas>(f, "lvEquipeB"), Qt::Key_Delete);
    EXPECT_EQ(linhas(child<ListaPessoas>(f, "lvEquipeB")),
              (QStringList{QStringLiteral("|Avulso Um"), QStringLiteral("|Avulso Três")}));
    // Cleared so the check below proves that removing all players asks nothing.
    prompter.clear();
    child<QAction>(f, "mnuExcluirTodosB")->trigger();
    EXPECT_EQ(child<ListaPessoas>(f, "lvEquipeB")->rowCount(), 0);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// Each team's print lists are padded with empty entries up to 13. A longer team keeps every
// player, as the 15-player case shows.
TEST_F(GamesSheet, PrintListsFillEachTeamUpToThirteenRows)
{
    const struct {
        int jogadores;
        int linhas;
    } casos[] = {{0, 13}, {5, 13}, {13, 13}, {15, 15}};
    for (const auto& c : casos) {
        QList<QStringList> linhas;
        for (int i = 1; i <= c.jogadores; ++i)
            linhas << QStringList{QStringLiteral("0000%1").arg(i, 2, 10, QChar(u'0')) + QStringLiteral("00"),
                                  QStringLiteral("Jogador %1").arg(i)};
        QStringList matriculas, nomes;
        jogos::listasDeImpressao(linhas, matriculas, nomes);
        EXPECT_EQ(nomes.size(), c.linhas) << c.jogadores;
        EXPECT_EQ(matriculas.size(), c.linhas) << c.jogadores;
        // The padding is counted as empty names. For example, 5 players leave 13 − 5 = 8 blanks,
        // and 15 players leave none.
        EXPECT_EQ(nomes.count(QString()), c.linhas - c.jogadores) << c.jogadores;
        if (c.jogadores > 0)
            EXPECT_EQ(nomes.first(), QStringLiteral("Jogador 1"));
    }
}

// The sheet's page, transcribed from its layout.
TEST_F(GamesSheet, SheetPageText)
{
    // The union's abbreviation and president are set in the database, and the same values are
    // passed to sumula below as a record.
    db::exec(QStringLiteral("UPDATE Sindicato SET NomeAbrv = 'SINTRA', Presidente = 'Carlos Presidente'"));
    member(0, 123, QStringLiteral("José Sócio"));
    auto* f = abre();
    child<QLineEdit>(f, "txtCompeticao")->setText(QStringLiteral("Copa Operária"));
    child<dbui::HoraEdit>(f, "txtHorario")->setFocus();
    // The cursor goes to the start before typing, so "1530" fills the time from its first digit
    // and reads "15:30".
    child<dbui::HoraEdit>(f, "txtHorario")->setCursorPosition(0);
    QTest::keyClicks(child<dbui::HoraEdit>(f, "txtHorario"), QStringLiteral("1530"));
    child<dbui::DBDateEdit>(f, "dtData")->setDate(QDate(2026, 7, 4));
    child<QLineEdit>(f, "txtArbitro")->setText(QStringLiteral("Juiz"));
    child<QLineEdit>(f, "txtRepresentante")->setText(QStringLiteral("Rep"));
    child<QLineEdit>(f, "txtCampo")->setText(QStringLiteral("Campo 2"));
    child<QLineEdit>(f, "txtDivisao")->setText(QStringLiteral("Primeira"));
    child<QLineEdit>(f, "txtSerie")->setText(QStringLiteral("Ouro"));
    child<QLineEdit>(f, "txtEquipeA")->setText(QStringLiteral("Metalúrgicos"));
    child<QLineEdit>(f, "txtEquipeB")->setText(QStringLiteral("Químicos"));
    child<QLineEdit>(f, "txtTecnicoA")->setText(QStringLiteral("Téc A"));
    child<QLineEdit>(f, "txtTecnicoB")->setText(QStringLiteral("Téc B"));
    child<QLineEdit>(f, "txtMatriculaA")->setText(QStringLiteral("00012300"));
    child<QPushButton>(f, "btnIncluirA")->click();
    child<QLineEdit>(f, "txtJogadorA")->setText(QStringLiteral("Convidado"));
    child<QPushButton>(f, "btnJogadorA")->click();
    // sumula gathers the typed fields. The date comes out as day/month/year and the time with its
    // colon.
    const jogos::Sumula s = f->sumula();
    EXPECT_EQ(s.horario, QStringLiteral("15:30"));
    EXPECT_EQ(s.data, QStringLiteral("04/07/2026"));
    // Team A's print codes are the member's code, then an empty code for the typed-in guest, then
    // padding.
    EXPECT_EQ(f->ListaMatriculaA.mid(0, 3), (QStringList{QStringLiteral("00012300"), QString(), QString()}));
    EXPECT_EQ(f->ListaNomeA.size(), 13);
    EXPECT_EQ(f->ListaNomeB.size(), 13);
    // A record built by hand with the two fields sumula reads from the union.
    QSqlRecord sindicato;
    for (const char* campo : {"NomeAbrv", "Presidente"})
        sindicato.append(QSqlField(QString::fromLatin1(campo), QMetaType(QMetaType::QString)));
    sindicato.setValue(QStringLiteral("NomeAbrv"), QStringLiteral("SINTRA"));
    sindicato.setValue(QStringLiteral("Presidente"), QStringLiteral("Carlos Presidente"));
    const report::Document doc = jogos::sumula(s, sindicato);
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList textos;
    // Blank texts are dropped, so the empty codes and padding rows do not appear in the
    // comparison.
    for (const QString& t : doc.allTexts())
        if (!t.trimmed().isEmpty())
            textos << t;
    const QStringList titulos{QStringLiteral("Código"),        QStringLiteral("Nº"),
                              QStringLiteral("Ama."),          QStringLiteral("Ver."),
                              QStringLiteral("Gols 1º Tempo"), QStringLiteral("Gols 2º Tempo"),
                              QStringLiteral("Total")};
    QStringList esperado{QStringLiteral("SINTRA"),
                         QStringLiteral("Carlos Presidente"),
                         QStringLiteral("Competição:"),
                         QStringLiteral("Copa Operária"),
                         QStringLiteral("Horário:"),
                         QStringLiteral("15:30"),
                         QStringLiteral("Data:"),
                         QStringLiteral("04/07/2026"),
                         QStringLiteral("Árbitro:"),
                         QStringLiteral("Juiz"),
                         QStringLiteral("Representante:"),
                         QStringLiteral("Rep"),
                         QStringLiteral("Campo:"),
                         QStringLiteral("Campo 2"),
                         QStringLiteral("Série:"),
                         QStringLiteral("Ouro"),
                         QStringLiteral("Divisão:"),
                         QStringLiteral("Primeira"),
                         QStringLiteral("A"),
                         QStringLiteral("Metalúrgicos"),
                         QStringLiteral("x"),
                         QStringLiteral("B"),
                         QStringLiteral("Químicos"),
                         QStringLiteral("Início"),
                         QStringLiteral("Término"),
                         QStringLiteral("1º Tempo"),
                         QStringLiteral("Início"),
                         QStringLiteral("Término"),
                         QStringLiteral("2º Tempo")};
    // Builds a team's part of the page: the code heading, the team name, the remaining headings,
    // its players' texts, then the coach line, the signature and the goals total.
    auto bloco = [&](const QString& equipe, const QStringList& jogadores, const QString& tecnico) {
        esperado << titulos.first() << equipe << titulos.mid(1) << jogadores << QStringLiteral("Técnico:") << tecnico
                 << QStringLiteral("Ass.:") << QStringLiteral("TOTAL GOLS:");
    };
    // The guest's empty code was dropped as blank, so only the member's code comes before the two
    // names.
    bloco(QStringLiteral("Equipe A"), {QStringLiteral("00012300"), QStringLiteral("José Sócio"), QStringLiteral("Convidado")},
          QStringLiteral("Téc A"));
    // Team B has no players, so its block is headings and footer only.
    bloco(QStringLiteral("Equipe B"), {}, QStringLiteral("Téc B"));
    esperado << QStringLiteral("SEGUE RELATÓRIO") << QStringLiteral("SIM (   )") << QStringLiteral("NÃO (   )");
    EXPECT_EQ(textos, esperado);
    // 13 lines per team, each a box.
    EXPECT_EQ(doc.pages.first().itemsOf<report::BoxItem>().size() >= 26, true);
}

// The header's box as the printed page shows it: every caption and value lies inside the box,
// none over another, and the captions, the time and the date are not cut.
TEST(GamesSheetHeader, EveryCaptionAndValueStaysInsideTheBoxUncut)
{
    // Long values are used on purpose, to show that wide text still stays inside the header box.
    jogos::Sumula s;
    s.competicao = QStringLiteral("Copa Operária de Futebol Society dos Trabalhadores");
    s.horario = QStringLiteral("15:30");
    s.data = QStringLiteral("28/12/2026");
    s.arbitro = QStringLiteral("Maximiliano Albuquerque de Vasconcelos");
    s.representante = QStringLiteral("Representante da Federação Estadual");
    s.campo = QStringLiteral("Campo 2");
    s.serie = QStringLiteral("Ouro");
    s.divisao = QStringLiteral("Primeira");
    // An empty record is passed, so the header is laid out without union data.
    const report::Document doc = jogos::sumula(s, QSqlRecord());
    ASSERT_GE(doc.pageCount(), 1);
    const report::Page& page = doc.pages.first();
    QRectF box;
    // The box with a height of 22 (within 0.01) is taken as the header's. If more than one
    // matched, the last would win.
    for (const report::BoxItem& b : page.itemsOf<report::BoxItem>())
        if (qAbs(b.rect.height() - 22) < 0.01)
            box = b.rect;
    ASSERT_TRUE(box.isValid()) << "the header's box";
    QList<report::TextItem> inside;
    // A text counts as inside when its top falls within the box's vertical span. Its sides and
    // bottom are checked below.
    for (const report::TextItem& t : page.itemsOf<report::TextItem>())
        if (t.rect.top() >= box.top() && t.rect.top() < box.bottom())
            inside << t;
    // Sixteen texts are expected: the eight captions plus the eight values set above.
    ASSERT_EQ(inside.size(), 16);
    // Ten device units a millimetre.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(10000);
    device.setDotsPerMeterY(10000);
    const QStringList whole{QStringLiteral("Competição:"), QStringLiteral("Horário:"), QStringLiteral("Data:"),
                            QStringLiteral("Árbitro:"), QStringLiteral("Representante:"), QStringLiteral("Campo:"),
                            QStringLiteral("Série:"), QStringLiteral("Divisão:"), s.horario, s.data};
    for (int i = 0; i < inside.size(); ++i) {
        const report::TextItem& t = inside.at(i);
        SCOPED_TRACE(t.text.toStdString());
        EXPECT_GE(t.rect.left(), box.left());
        EXPECT_LE(t.rect.right(), box.right());
        EXPECT_LE(t.rect.bottom(), box.bottom());
        // Each pair is compared once, since j starts after i.
        for (int j = i + 1; j < inside.size(); ++j)
            EXPECT_FALSE(t.rect.intersects(inside.at(j).rect)) << "over " << inside.at(j).text.toStdString();
        // Only captions, the time and the date must fit their width uncut. Long values such as the
        // referee's name may be clipped. The advance is divided by 10 to turn device dots into
        // millimetres.
        if (whole.contains(t.text))
            EXPECT_LE(QFontMetricsF(report::qtFont(t.font), &device).horizontalAdvance(t.text) / 10.0, t.rect.width());
    }
}

// "25" leaves the time half-typed. The preview must refuse it with HoraEdit's message and must not
// open.
TEST_F(GamesSheet, PreviewRefusesAHalfTypedTime)
{
    auto* f = abre();
    child<dbui::HoraEdit>(f, "txtHorario")->setFocus();
    child<dbui::HoraEdit>(f, "txtHorario")->setCursorPosition(0);
    QTest::keyClicks(child<dbui::HoraEdit>(f, "txtHorario"), QStringLiteral("25"));
    bool previa = false;
    // The flag records whether a preview dialog opened. Returning Rejected closes it at once.
    prompter.onDialog([&previa](QDialog*) {
        previa = true;
        return int(QDialog::Rejected);
    });
    child<QToolButton>(f, "ToolButton2")->click();
    EXPECT_FALSE(previa);
    EXPECT_EQ(prompter.lastText(), dbui::HoraEdit::invalidMessage());
    // With the time cleared, the same button opens the preview.
    child<dbui::HoraEdit>(f, "txtHorario")->clear();
    child<QToolButton>(f, "ToolButton2")->click();
    EXPECT_TRUE(previa) << "an empty time is allowed";
}

} // namespace
