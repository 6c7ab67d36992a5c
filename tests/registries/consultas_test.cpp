/*
 * Checks the picker query builders in registros: how consultaPatronal, consultaEscritorio and
 * consultaAssociacao turn a filter into SQL text plus bound parameters, and how faixaPrefixo turns
 * typed text into a half-open range. The first tests look only at the built Consulta. The fixture
 * seeds five employers in a temporary database, runs each query through codigos and compares the
 * ids it returns, in order. Typed text is expected to reach the database only as parameters, with
 * its LIKE wildcards escaped, and matching is expected to ignore case and accents.
 */
#include "registries/listings/ConsultasRegistros.h"
#include "registries_helpers.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace registries_testing;
using testing_support::TempDatabase;

namespace {

// Runs the query with its bound parameters and collects the first column of every row, keeping the
// database's row order so tests can check sorting as well as membership.
QList<qint64> codigos(const registros::Consulta& c)
{
    QList<qint64> out;
    QSqlQuery q = db::exec(c.sql, c.params);
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

} // namespace

TEST(PickerQueries, TypedTextTravelsAsBoundValuesWithItsWildcardsEscaped)
{
    struct Caso {
        QString digitado;
        QString padrao;
    };
    // Each expected pattern is the typed text with %, _ and backslash preceded by a backslash,
    // then a trailing % for the prefix match; e.g. 100% becomes 100\%% and c:\x becomes c:\\x%.
    // The quote in O'Brien stays as typed because it travels as a parameter.
    const Caso casos[] = {
        {QStringLiteral("Rua"), QStringLiteral("Rua%")},         {QStringLiteral("100%"), QStringLiteral("100\\%%")},
        {QStringLiteral("a_b"), QStringLiteral("a\\_b%")},       {QStringLiteral("c:\\x"), QStringLiteral("c:\\\\x%")},
        {QStringLiteral("O'Brien"), QStringLiteral("O'Brien%")},
    };
    for (const Caso& c : casos) {
        registros::FiltroPatronal f;
        f.endereco = c.digitado;
        const registros::Consulta q = registros::consultaPatronal(f);
        // The typed text must appear only in params, never inside the SQL string itself.
        EXPECT_FALSE(q.sql.contains(c.digitado)) << c.digitado.toStdString();
        ASSERT_EQ(q.params.size(), 1);
        EXPECT_EQ(q.params[0].toString(), c.padrao) << c.digitado.toStdString();
    }
}

TEST(PickerQueries, EmployerFiltersAppearOnlyWhenGiven)
{
    registros::FiltroPatronal vazio;
    const registros::Consulta base = registros::consultaPatronal(vazio);
    EXPECT_TRUE(base.params.isEmpty());
    // With an empty filter the query still keeps only positive ids and sorts by id, with no
    // parameters.
    EXPECT_TRUE(base.sql.contains(QStringLiteral("P.Patronal_ID > 0")));
    EXPECT_TRUE(base.sql.endsWith(QStringLiteral("ORDER BY P.Patronal_ID")));

    // The code box: empty and "0" are no filter.
    for (const QString& codigo : {QString(), QStringLiteral("0")}) {
        registros::FiltroPatronal f;
        f.codigo = codigo;
        // A code box that is empty or holds "0" adds no parameter.
        EXPECT_EQ(registros::consultaPatronal(f).params.size(), 0);
    }
    registros::FiltroPatronal f;
    f.codigo = QStringLiteral("42");
    f.setor = 3;
    f.confederativa = true;
    f.sindical = false;
    f.somenteAtivos = true;
    const registros::Consulta c = registros::consultaPatronal(f);
    // Parameters follow clause order: code 42, sector 3, then the ticked boxes as 1 and 0.
    // Only-active adds a literal clause rather than a parameter, and negocial, left unset, adds no
    // clause.
    EXPECT_EQ(c.params, (QVariantList{42, 3, 1, 0}));
    EXPECT_TRUE(c.sql.contains(QStringLiteral("P.Ativo = 1")));
    EXPECT_FALSE(c.sql.contains(QStringLiteral("P.Negocial =")));
}

TEST(PickerQueries, SortOrderComesFromAFixedListOnly)
{
    registros::FiltroPatronal f;
    // An order text outside the known list is ignored and falls back to id order, so nothing typed
    // as an order reaches the SQL.
    f.ordem = QStringLiteral("RazaoSocial; DROP TABLE Patronais");
    EXPECT_TRUE(registros::consultaPatronal(f).sql.endsWith(QStringLiteral("ORDER BY P.Patronal_ID")));
    f.ordem = QStringLiteral("Setor");
    EXPECT_TRUE(registros::consultaPatronal(f).sql.contains(QStringLiteral("ORDER BY P.Setor_ID")));
    f.ordem = QStringLiteral("[CNPJ/CEI]");
    // A bracketed field name maps to the quoted column.
    EXPECT_TRUE(registros::consultaPatronal(f).sql.contains(QStringLiteral("ORDER BY P.\"CNPJ/CEI\"")));
    registros::FiltroEscritorio e;
    e.ordem = QStringLiteral("E.Nome DESC");
    EXPECT_TRUE(registros::consultaEscritorio(e).sql.endsWith(QStringLiteral("ORDER BY E.Escritorio_ID")));
    registros::FiltroAssociacao a;
    a.ordem = QStringLiteral("Cidade");
    // For associations the chosen order column goes in unqualified.
    EXPECT_TRUE(registros::consultaAssociacao(a).sql.contains(QStringLiteral("ORDER BY Cidade")));
}

TEST(PickerQueries, PrefixRangeHoldsEveryTextThatStartsWithTheTypedBeginning)
{
    struct Caso {
        QString digitado;
        QStringList dentro;
        QStringList fora;
    };
    // The range is folded to lower case without accents, so JOSÉ covers jose but not josf. It
    // spans from the typed text up to, but not including, the first text past all its extensions:
    // jos~ is in, while jot and jo are out. A percent sign in the typed text is an ordinary
    // character.
    const Caso casos[] = {
        {QStringLiteral("jos"),
         {QStringLiteral("jos"), QStringLiteral("jose"), QStringLiteral("josz"), QStringLiteral("jos~")},
         {QStringLiteral("jor"), QStringLiteral("jot"), QStringLiteral("jo")}},
        {QStringLiteral("JOSÉ"), {QStringLiteral("jose"), QStringLiteral("jose da silva")}, {QStringLiteral("josf")}},
        {QStringLiteral("a%"), {QStringLiteral("a%"), QStringLiteral("a%b")}, {QStringLiteral("ab"), QStringLiteral("a")}},
    };
    for (const Caso& c : casos) {
        const auto [de, ate] = registros::faixaPrefixo(c.digitado);
        for (const QString& t : c.dentro)
            EXPECT_TRUE(t >= de && t < ate) << c.digitado.toStdString() << " / " << t.toStdString();
        for (const QString& t : c.fora)
            EXPECT_FALSE(t >= de && t < ate) << c.digitado.toStdString() << " / " << t.toStdString();
    }
}

class PickerQueriesOnRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Search columns and support tables must exist before the employer rows are inserted.
        garanteColunasBusca();
        tabelasDeApoio();
        // The rows are chosen so that each filter below separates them: JOSE with and without an
        // accent, _ and X in the same place, and 100% against 1000.
        const Patronal linhas[] = {
            {1, QStringLiteral("José Ferragens Ltda"), true, QStringLiteral("11.222.333/0001-81"), 1, 1, 1, true, true, true,
             QStringLiteral("Rua A")},
            {2, QStringLiteral("JOSEFINA MODAS"), false, {}, 2, 2, 8888, false, true, true, QStringLiteral("Av. 100% Norte")},
            {3, QStringLiteral("Álvaro Transportes"), true, {}, 1, 1, 1, true, false, true, QStringLiteral("Av. 1000 Sul")},
            {4, QStringLiteral("Bruno_Peças"), true, {}, 3, 1, 1, false, false, false, QStringLiteral("Rua B")},
            {5, QStringLiteral("BrunoXPeças"), true, {}, 3, 1, 1, true, true, true, QStringLiteral("Rua C")},
        };
        for (const Patronal& p : linhas)
            inserePatronal(p);
    }
    TempDatabase database;
};

TEST_F(PickerQueriesOnRows, EmployerFiltersSelectTheRightRows)
{
    struct Caso {
        const char* nome;
        registros::FiltroPatronal filtro;
        QList<qint64> esperado;
    };
    auto f = [](auto ajusta) {
        registros::FiltroPatronal x;
        ajusta(x);
        return x;
    };
    // Expected ids follow from the seeded rows: sector 3 gives rows 4 and 5, office 8888 gives
    // only row 2. Name order gives 3,4,5,1,2 because Álvaro sorts first once accents fold, and
    // bruno_ comes before brunox because _ sorts below lower-case x.
    const Caso casos[] = {
        {"all", f([](auto&) {}), {1, 2, 3, 4, 5}},
        {"name without accent", f([](auto& x) { x.nome = QStringLiteral("jose"); }), {1, 2}},
        {"name with accent and case", f([](auto& x) { x.nome = QStringLiteral("ÁLV"); }), {3}},
        {"underscore typed is itself", f([](auto& x) { x.nome = QStringLiteral("bruno_"); }), {4}},
        {"percent typed is itself", f([](auto& x) { x.endereco = QStringLiteral("Av. 100%"); }), {2}},
        {"code", f([](auto& x) { x.codigo = QStringLiteral("3"); }), {3}},
        {"registration prefix", f([](auto& x) { x.cnpj = QStringLiteral("11.222"); }), {1}},
        {"sector", f([](auto& x) { x.setor = 3; }), {4, 5}},
        {"category", f([](auto& x) { x.categoria = 2; }), {2}},
        {"office", f([](auto& x) { x.escritorio = 8888; }), {2}},
        {"confederative ticked", f([](auto& x) { x.confederativa = true; }), {1, 3, 5}},
        {"negotiated cleared", f([](auto& x) { x.negocial = false; }), {3, 4}},
        {"only active", f([](auto& x) { x.somenteAtivos = true; }), {1, 3, 4, 5}},
        {"name order", f([](auto& x) { x.ordem = QStringLiteral("RazaoSocial"); }), {3, 4, 5, 1, 2}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(codigos(registros::consultaPatronal(c.filtro)), c.esperado) << c.nome;
}

TEST_F(PickerQueriesOnRows, OfficesAndAssociationsFilterByNamePhoneAndTown)
{
    // The phone filter also looks at FAX: (11) 4444 matches office 1 only through its fax number.
    db::exec(
        QStringLiteral("UPDATE Escritorios SET Telefone = '(11) 3333-1111', FAX = '(11) 4444-2222' WHERE Escritorio_ID = 1"));
    db::exec(QStringLiteral(
        "INSERT INTO Escritorios (Escritorio_ID, Nome, Municipio_ID, Setor_ID) VALUES (2, 'ÉLITE CONTÁBIL', 3304557, 2)"));
    registros::FiltroEscritorio e;
    e.fone = QStringLiteral("(11) 4444");
    EXPECT_EQ(codigos(registros::consultaEscritorio(e)), (QList<qint64>{1}));
    e = {};
    // elite finds ÉLITE CONTÁBIL, so both accents and case are ignored.
    e.nome = QStringLiteral("elite");
    EXPECT_EQ(codigos(registros::consultaEscritorio(e)), (QList<qint64>{2}));
    e = {};
    e.municipio = 3550308;
    e.ordem = QStringLiteral("Nome");
    // The town filter with name order; the expected ids rely on the offices already present from
    // SetUp.
    EXPECT_EQ(codigos(registros::consultaEscritorio(e)), (QList<qint64>{1, 8888}));

    db::exec(
        QStringLiteral("INSERT INTO Associacoes (Associacao_ID, Nome, Numero, Fax) VALUES (1, 'Associação Ômega', 12, '5555'), "
                       "(2, 'Associacao Alfa', NULL, NULL)"));
    registros::FiltroAssociacao a;
    a.nome = QStringLiteral("associacao");
    a.ordem = QStringLiteral("Nome");
    // Both names match associacao once accents fold, and name order puts Alfa (2) before Ômega
    // (1).
    EXPECT_EQ(codigos(registros::consultaAssociacao(a)), (QList<qint64>{2, 1}));
    a = {};
    a.fone = QStringLiteral("55");
    // 55 matches association 1's fax 5555; association 2 has no fax.
    EXPECT_EQ(codigos(registros::consultaAssociacao(a)), (QList<qint64>{1}));
    a = {};
    a.numero = QStringLiteral("1");
    // The number matches as a prefix: 1 finds Numero 12.
    EXPECT_EQ(codigos(registros::consultaAssociacao(a)), (QList<qint64>{1}));
}
