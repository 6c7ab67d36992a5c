// The record layer at work: navigation over keys, a saved row put back in its place, folded
// search columns, Portuguese ordering without declared collations, refusals in Portuguese,
// moves that never post around the editor's checks, and editors run modally.
#include "cadastro_helpers.h"
#include "core/data/Session.h"
#include "core/database/AtualizaEstrutura.h"
#include "core/forms/CadastroStatusPane.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "core/forms/Pesquisas.h"
#include "platform/db/Sql.h"
#include "platform/dbui/DBGrid.h"
#include "schema/Schema.h"
#include "support/FakePrompter.h"
#include "support/StatementLog.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "upgrade_helpers.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace dataset_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Runs one query with the given values bound and returns the first column of every row as text, in
// the order the query yields them, so orders read through SQL can be compared with a Dataset's own
// order; a query with no rows gives an empty list.
QStringList column(const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    QSqlQuery q = db::exec(sql, params);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// What the stock sqlite3 shell sees: a plain connection with none of the program's functions
// or collations.
QString plainIntegrityCheck(const QString& file)
{
    // The handle starts null so that closing it after a failed open is harmless; SQLite may still
    // hand back a handle on failure, and its error text is read before it is closed.
    sqlite3* handle = nullptr;
    // Opened read-only and with no extra registration, so a schema that names the program's PTBR
    // collation cannot even be prepared and the error text comes back instead of "ok".
    if (sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_close(handle);
        return error;
    }
    QString result;
    sqlite3_stmt* statement = nullptr;
    // A prepare failure, such as an unknown collation in the schema, becomes the result text.
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
        result = QString::fromUtf8(sqlite3_errmsg(handle));
    } else {
        // Only the first row is read: a healthy file yields the single row "ok", so comparing with
        // "ok" is enough; any error or first problem row makes the comparison fail.
        const int rc = sqlite3_step(statement);
        result = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
                                  : QString::fromUtf8(sqlite3_errmsg(handle));
    }
    // Finalizing a null statement, left by a failed prepare, does nothing, so both branches can
    // share this cleanup.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return result;
}

// Each test gets its own temporary database and prompter, so no rows or answered questions carry
// over between tests.
class RecordLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        createTestTables();
        // Level 9 lets the user save in editors asking for level 0 or 5, as the move test shows; a
        // case there lowers it to 1 to be refused.
        session().NivelUsuario = 9;
    }
    // The form is held through a QPointer, so a test that already deleted its form leaves it null
    // here and nothing is deleted twice.
    void TearDown() override { delete form.data(); }
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformCadastro> form;
};

// A member editor as small as can be: the member table, keyed by type and number.
class TformSocioTeste : public TformCadastro {
public:
    // Keys are type and number, rows are ordered by number, and only type 0 is listed through the
    // bound filter value; NomeBusca is kept as the folded Nome on each write, and Foto is only
    // read when asked for.
    TformSocioTeste()
    {
        tbCadastro->setTable(QStringLiteral("Socios"), {QStringLiteral("Tipo_ID"), QStringLiteral("Socio_ID")},
                             QStringLiteral("Socio_ID"));
        tbCadastro->setFilter(QStringLiteral("Tipo_ID = ?"), {0});
        tbCadastro->setFoldedColumn(QStringLiteral("NomeBusca"), QStringLiteral("Nome"));
        tbCadastro->setLazyColumns({QStringLiteral("Foto")});
        addCampo(QStringLiteral("Nome"), new dbui::DBEdit(tbCadastro, QStringLiteral("Nome")));
    }
};

// Writes straight to the table, bypassing any Dataset, so the folded column is filled by the
// database's own fold() and matches what the editor would write.
void addMember(int socio, const QString& nome)
{
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca) VALUES (0, ?, ?, fold(?))"),
             {socio, nome, nome});
}

} // namespace

// ---------------------------------------------------------------- folding and ordering

TEST_F(RecordLayer, FoldsAccentsAndCaseForSearches)
{
    // Each text is paired with its expected fold: accents dropped, letters lower-cased, spaces and
    // punctuation kept, "º" read as "o", and the empty text staying empty.
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"José", "jose"},
        {"ÁLVARO", "alvaro"},
        {"Conceição", "conceicao"},
        {"Müller", "muller"},
        {"AÇÚCAR", "acucar"},
        {"São João D'Ávila", "sao joao d'avila"},
        {"  Ana  ", "  ana  "},
        {"Nº 5", "no 5"},
        {"ÔNIBUS ÃÕÊ", "onibus aoe"},
        {"", ""},
    };
    // Every case is checked three ways: the C++ fold, the SQL fold() function, and folding a
    // second time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(db::foldForSearch(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded));
        // The database folds the same way, byte for byte.
        EXPECT_EQ(db::scalar(db::connection(), QStringLiteral("SELECT fold(?)"), {QString::fromUtf8(c.text)}).toString(),
                  QString::fromUtf8(c.folded));
        // Folding twice changes nothing, so a folded prefix finds folded names.
        EXPECT_EQ(db::foldForSearch(db::foldForSearch(QString::fromUtf8(c.text))), QString::fromUtf8(c.folded));
    }
}

TEST_F(RecordLayer, OrdersNamesInPortugueseWhereTheQueryNamesTheCollation)
{
    // The table declares no collation; the query names the program's.
    db::execScript(db::connection(), QStringLiteral("CREATE TABLE Nomes (Id INTEGER PRIMARY KEY, Nome TEXT);"));
    // Names mixing accents and case, inserted with ascending Ids, so the Id tie-breaker in the
    // query fixes the order of names that compare equal.
    const QStringList entrada = {QStringLiteral("Zé"),     QStringLiteral("érica"),   QStringLiteral("Bruno"),
                                 QStringLiteral("Álvaro"), QStringLiteral("alberto"), QStringLiteral("Ana"),
                                 QStringLiteral("Élcio"),  QStringLiteral("Edson"),   QStringLiteral("Ângela"),
                                 QStringLiteral("André"),  QStringLiteral("José"),    QStringLiteral("Jose")};
    int id = 1;
    for (const QString& n : entrada)
        db::exec(QStringLiteral("INSERT INTO Nomes VALUES (?, ?)"), {id++, n});
    // Accented letters sort among the plain ones: "alberto" comes before "Álvaro" because
    // "alberto" folds lower than "alvaro" ('b' before 'v'), whatever the case or accent of the
    // first letter.
    const QStringList esperado = {QStringLiteral("alberto"), QStringLiteral("Álvaro"), QStringLiteral("Ana"),
                                  QStringLiteral("André"),   QStringLiteral("Ângela"), QStringLiteral("Bruno"),
                                  QStringLiteral("Edson"),   QStringLiteral("Élcio"),  QStringLiteral("érica"),
                                  QStringLiteral("Jose"),    QStringLiteral("José"),   QStringLiteral("Zé")};
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Nomes ORDER BY Nome COLLATE PTBR, Id")), esperado);
    // Case never counts: only the key breaks the tie.
    EXPECT_EQ(db::compareText(QStringLiteral("JOSÉ"), QStringLiteral("josé")), 0);
    // Accents break a tie that folding leaves: "Jose" and "José" fold alike, and then 'e' (U+0065)
    // comes before 'é' (U+00E9).
    EXPECT_LT(db::compareText(QStringLiteral("Jose"), QStringLiteral("José")), 0);
    // Equality through the collation ignores case and accents, as the town lookup needs.
    EXPECT_EQ(column(QStringLiteral("SELECT Id FROM Nomes WHERE Nome = ? COLLATE PTBR ORDER BY Id"), {QStringLiteral("ÉRICA")}),
              QStringList{QStringLiteral("2")});
}

// The collation's shortcuts (equal bytes, ASCII case, resuming at the first difference) give
// the order the rule defines: the folded texts first, then the case-folded texts, code point by
// code point.
TEST(PortugueseText, CollationAgreesWithFoldThenCaseOnMixedTexts)
{
    // Reduces any comparison result to -1, 0 or 1, since compareUtf8 only promises a sign.
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    // Three-way comparison of code point lists: -1 if p sorts first, 1 if q does, 0 if equal.
    const auto lexical = [](const QList<uint>& p, const QList<uint>& q) {
        return std::lexicographical_compare(p.begin(), p.end(), q.begin(), q.end())
            ? -1
            : (std::lexicographical_compare(q.begin(), q.end(), p.begin(), p.end()) ? 1 : 0);
    };
    // Case-folds code point by code point, the second key of the rule.
    const auto caseFolded = [](const QString& s) {
        QList<uint> out;
        for (char32_t cp : s.toUcs4())
            out << uint(QChar::toCaseFolded(cp));
        return out;
    };
    // The reference order: the folded texts first, the case-folded texts only on a tie. "a"
    // against "Á" folds to "a" both times, then U+0061 against U+00E1 gives -1, so "a" comes
    // first.
    const auto expected = [&](const QString& p, const QString& q) {
        const int primary = lexical(db::fold(p).toUcs4(), db::fold(q).toUcs4());
        return primary != 0 ? primary : lexical(caseFolded(p), caseFolded(q));
    };
    // Pieces that fold to one letter, to two, to nothing (a lone combining accent), and
    // characters outside the folding table.
    const QStringList pieces = {QStringLiteral("a"),      QStringLiteral("A"),         QStringLiteral("á"),
                                QStringLiteral("Á"),      QStringLiteral("b"),         QStringLiteral("ç"),
                                QStringLiteral("C"),      QStringLiteral("ß"),         QStringLiteral("ss"),
                                QStringLiteral("\u0301"), QStringLiteral(" "),         QStringLiteral("\u0100"),
                                QStringLiteral("\u4E2D"), QStringLiteral("\U0001F600")};
    // The empty text is included so that comparisons against nothing are covered.
    QStringList texts = {QString()};
    // A fixed seed makes the same texts come up on every run, so a reported pair can be
    // reproduced.
    std::uint32_t seed = 12345;
    const auto random = [&seed](std::uint32_t n) {
        // Linear congruential step; unsigned arithmetic wraps modulo 2 to the 32.
        seed = seed * 1664525u + 1013904223u;
        // The low 8 bits are dropped because in this kind of generator the low bits repeat with
        // short periods.
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 400; ++i) {
        QString t;
        // Each text has between 0 and 5 pieces.
        const std::uint32_t length = random(6);
        for (std::uint32_t k = 0; k < length; ++k)
            t += pieces.at(int(random(std::uint32_t(pieces.size()))));
        texts << t;
    }
    // Shared prefixes are where the shortcuts act: pair each text with its own extensions.
    for (int i = 1; i < 60; ++i)
        texts << texts.at(i) + pieces.at(i % pieces.size()) << texts.at(i).toUpper();
    // Every ordered pair is compared, each text against itself too: 401 random texts plus 118
    // extensions and upper-cased copies, 519 squared, about 269 thousand comparisons.
    for (const QString& p : texts) {
        const QByteArray pu = p.toUtf8();
        for (const QString& q : texts) {
            const QByteArray qu = q.toUtf8();
            // Byte pointers and lengths are passed explicitly, so the comparison works on the
            // UTF-8 bytes as SQLite hands them over, not on terminated strings.
            const int got = sign(db::compareUtf8(pu.constData(), int(pu.size()), qu.constData(), int(qu.size())));
            // Stops at the first disagreement so one fault does not flood the output with
            // thousands of failures.
            if (got != expected(p, q)) {
                ADD_FAILURE() << "\"" << p.toStdString() << "\" vs \"" << q.toStdString() << "\": " << got;
                return;
            }
        }
    }
}

TEST(PortugueseText, OrderClausesGetTheCollationTermByTerm)
{
    // Each term of an ORDER BY text gets COLLATE PTBR before its direction, which comes out
    // upper-cased; a term that already names a collation and a positional number are left as
    // written, and a comma inside parentheses does not split a term.
    const struct {
        const char* order;
        const char* expected;
    } cases[] = {
        {"Nome", "Nome COLLATE PTBR"},
        {"Nome DESC", "Nome COLLATE PTBR DESC"},
        {"Nome, Socio_ID", "Nome COLLATE PTBR, Socio_ID COLLATE PTBR"},
        {"S.Nome asc", "S.Nome COLLATE PTBR ASC"},
        {"Descricao COLLATE BINARY", "Descricao COLLATE BINARY"},
        {"2", "2"},
        {"coalesce(Fantasia, RazaoSocial) DESC", "coalesce(Fantasia, RazaoSocial) COLLATE PTBR DESC"},
    };
    // Numeric columns such as Socio_ID get the collation too: terms are rewritten without knowing
    // their column types.
    for (const auto& c : cases)
        EXPECT_EQ(db::portugueseOrder(QString::fromLatin1(c.order)), QString::fromLatin1(c.expected)) << c.order;
}

// ---------------------------------------------------------------- SQL helpers

TEST_F(RecordLayer, SqlHelpersComputeDatesAndBindLists)
{
    // Whole years completed: 25 on the day before the anniversary, 26 on it; a leap-day birth
    // completes its year on the first of March in a year without one.
    const struct {
        const char* from;
        const char* to;
        int years;
    } anos[] = {
        {"2000-05-10", "2026-05-09", 25}, {"2000-05-10", "2026-05-10", 26}, {"2000-02-29", "2026-02-28", 25},
        {"2000-02-29", "2026-03-01", 26}, {"2026-01-01", "2026-12-31", 0},  {"1999-12-31", "2000-01-01", 0},
    };
    // Two values are bound, so the SQL text from todayMark() takes the second one here instead of
    // the current day.
    for (const auto& c : anos)
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT ") + db::completedYears(QStringLiteral("?"), db::todayMark()),
                             {QString::fromLatin1(c.from), QString::fromLatin1(c.to)})
                      .toInt(),
                  c.years)
            << c.from << " " << c.to;
    // A null date gives a null age, not zero.
    EXPECT_TRUE(db::scalar(QStringLiteral("SELECT ") + db::completedYears(QStringLiteral("?"), QStringLiteral("?")),
                           {QVariant(QMetaType(QMetaType::QString)), QStringLiteral("2026-01-01")})
                    .isNull());
    // Moves any day to the first of its month, leap day included.
    EXPECT_EQ(
        db::scalar(QStringLiteral("SELECT ") + db::firstOfMonth(QStringLiteral("?")), {QStringLiteral("2024-02-29")}).toString(),
        QStringLiteral("2024-02-01"));

    fillCoisas(5);
    QVariantList params;
    // One placeholder per value, and the values are appended to params in the same order; 99
    // matches no row, so only 20 and 40 come back.
    const QString where = db::inList(QStringLiteral("Coisa_ID"), {20, 40, 99}, params);
    EXPECT_EQ(where, QStringLiteral("Coisa_ID IN (?, ?, ?)"));
    EXPECT_EQ(column(QStringLiteral("SELECT Coisa_ID FROM CoisasTeste WHERE ") + where + QStringLiteral(" ORDER BY 1"), params),
              (QStringList{QStringLiteral("20"), QStringLiteral("40")}));
    // An empty list still yields a valid condition that matches no row, and adds no values.
    QVariantList none;
    EXPECT_EQ(
        column(QStringLiteral("SELECT Coisa_ID FROM CoisasTeste WHERE ") + db::inList(QStringLiteral("Coisa_ID"), {}, none)),
        QStringList());
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(RecordLayer, NextCodeCountsOnlyTheRowsOfEveryFilterColumn)
{
    // Dependent numbers are counted per member: member (0,1) has 1 and 2, (1,1) has 1, (0,2) has
    // 5.
    addMember(1, QStringLiteral("A"));
    addMember(2, QStringLiteral("B"));
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (1, 1, 'C')"));
    db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome) VALUES "
                            "(0, 1, 1, 'a'), (0, 1, 2, 'b'), (1, 1, 1, 'c'), (0, 2, 5, 'd')"));
    // Each case is the largest Dependente_ID among the rows matching every filter, plus one; no
    // match gives 1, and no filter counts the whole table (5 + 1 = 6).
    const struct {
        QList<QPair<QString, QVariant>> filtros;
        qint64 next;
    } cases[] = {
        {{{QStringLiteral("Tipo_ID"), 0}, {QStringLiteral("Socio_ID"), 1}}, 3},
        {{{QStringLiteral("Tipo_ID"), 1}, {QStringLiteral("Socio_ID"), 1}}, 2},
        {{{QStringLiteral("Tipo_ID"), 0}, {QStringLiteral("Socio_ID"), 2}}, 6},
        {{{QStringLiteral("Tipo_ID"), 2}, {QStringLiteral("Socio_ID"), 1}}, 1},
        {{}, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProximoCodigoFiltrado(QStringLiteral("Dependentes"), QStringLiteral("Dependente_ID"), c.filtros), c.next);
    // A filter column that is not a plain name raises db::Error instead of being pasted into the
    // SQL.
    EXPECT_THROW(ProximoCodigoFiltrado(QStringLiteral("Dependentes"), QStringLiteral("Dependente_ID"),
                                       {{QStringLiteral("Socio_ID; DROP TABLE Socios"), 1}}),
                 db::Error);
}

// ---------------------------------------------------------------- navigation over keys

TEST_F(RecordLayer, ToolbarFollowsTheRecordOverNoneOneAndManyRows)
{
    // Enabled state of the six buttons that depend on the current row and its place in the list.
    struct State {
        bool altera, exclui, primeiro, anterior, proximo, ultimo;
    };
    auto state = [](TformCadastro* f) {
        return State{child<QToolButton>(f, "btnAltera")->isEnabled(),   child<QToolButton>(f, "btnExclui")->isEnabled(),
                     child<QToolButton>(f, "btnPrimeiro")->isEnabled(), child<QToolButton>(f, "btnAnterior")->isEnabled(),
                     child<QToolButton>(f, "btnProximo")->isEnabled(),  child<QToolButton>(f, "btnUltimo")->isEnabled()};
    };
    auto same = [](const State& a, const State& b) {
        return a.altera == b.altera && a.exclui == b.exclui && a.primeiro == b.primeiro && a.anterior == b.anterior
            && a.proximo == b.proximo && a.ultimo == b.ultimo;
    };
    // With no rows nothing can be edited, deleted or moved to, and the key reads as 0; one row can
    // be edited but not moved from; three rows open on the first, so only the forward moves are
    // on.
    const struct {
        int rows;
        State atOpen;
        int codeAtOpen;
    } cases[] = {
        {0, {false, false, false, false, false, false}, 0},
        {1, {true, true, false, false, false, false}, 10},
        {3, {true, true, false, false, true, true}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        db::exec(QStringLiteral("DELETE FROM CoisasTeste"));
        fillCoisas(c.rows);
        auto* f = forms::make<TformCadTeste>();
        // The fixture also holds the form, so TearDown deletes it if an assertion ends the case
        // before its own delete.
        form = f;
        showActive(f);
        EXPECT_TRUE(same(state(f), c.atOpen));
        EXPECT_TRUE(child<QToolButton>(f, "btnNovo")->isEnabled());
        EXPECT_TRUE(child<QToolButton>(f, "btnSai")->isEnabled());
        EXPECT_EQ(f->tbCadastro->value("Coisa_ID").toInt(), c.codeAtOpen);
        EXPECT_EQ(f->tbCadastro->recordCount(), c.rows);
        if (c.rows == 3) {
            child<QToolButton>(f, "btnProximo")->click();
            EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("Coisa 2"));
            // On a middle row every move is possible.
            EXPECT_TRUE(same(state(f), {true, true, true, true, true, true}));
            child<QToolButton>(f, "btnUltimo")->click();
            EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("Coisa 3"));
            // On the last row the forward moves are off.
            EXPECT_TRUE(same(state(f), {true, true, true, true, false, false}));
            child<QToolButton>(f, "btnPrimeiro")->click();
            EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("Coisa 1"));
        }
        // Deleting the form here nulls the fixture's QPointer, so TearDown does not delete it
        // again.
        delete f;
    }
    // Navigating saved rows never asks the user anything.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(RecordLayer, SavedRowTakesItsPlaceInTheOrder)
{
    // "Élida" sorts between "Carla" and "Zuleica" under the Portuguese order, so reading order and
    // key order differ.
    for (const auto& [id, nome] : {std::pair{10, "Bruno"}, {20, "Carla"}, {30, "Zuleica"}, {40, "Élida"}})
        db::exec(QStringLiteral("INSERT INTO CoisasTeste (Coisa_ID, Descricao) VALUES (?, ?)"), {id, QString::fromUtf8(nome)});
    db::Dataset ds;
    // No key columns are given; the order names the collation itself.
    ds.setTable(QStringLiteral("CoisasTeste"), {}, QStringLiteral("Descricao COLLATE PTBR"));
    ds.open();
    // The dataset's own row order, read without moving the current record.
    auto order = [&] {
        QStringList ids;
        for (int r = 0; r < ds.recordCount(); ++r)
            ids << ds.valueAt(r, QStringLiteral("Coisa_ID")).toString();
        return ids;
    };
    // What a fresh reading would give, with the key breaking ties as the dataset would.
    auto fresh = [] {
        return column(QStringLiteral("SELECT Coisa_ID FROM CoisasTeste ORDER BY Descricao COLLATE PTBR, Coisa_ID"));
    };
    ASSERT_EQ(order(), (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("30")}));
    // "Zuleica" becomes "Álvaro": first in the order, and still the current record.
    ASSERT_TRUE(ds.locate(QStringLiteral("Coisa_ID"), 30));
    ds.edit();
    ds.setValue("Descricao", QStringLiteral("Álvaro"));
    ASSERT_TRUE(ds.post());
    // recNo counts from 1: "Álvaro" is now first, and the edited row stays current after its move.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 30);
    EXPECT_EQ(order(), fresh());
    // A new row lands where a fresh reading would put it.
    ds.append();
    ds.setValue("Coisa_ID", 50);
    ds.setValue("Descricao", QStringLiteral("Daniel"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 50);
    // Álvaro, Bruno, Carla, Daniel, Élida: the new row is fourth without the dataset being read
    // again.
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(order(), fresh());
    // A changed key is found under its new value.
    ds.edit();
    ds.setValue("Coisa_ID", 55);
    ASSERT_TRUE(ds.post());
    EXPECT_TRUE(ds.locate(QStringLiteral("Coisa_ID"), 55));
    EXPECT_FALSE(ds.locate(QStringLiteral("Coisa_ID"), 50));
    EXPECT_EQ(order(), fresh());
    // After a delete the next row of the order is current.
    ASSERT_TRUE(ds.locate(QStringLiteral("Coisa_ID"), 20));
    // Removing Carla leaves Daniel (now key 55) as the next row in the order, and so current.
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 55);
    EXPECT_EQ(order(), fresh());
    // Locating other columns follows the order too, accents and case ignored on request.
    EXPECT_TRUE(ds.locate(QStringLiteral("Descricao"), QStringLiteral("elida"), db::Dataset::CaseInsensitive));
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 40);
    // PartialKey matches a beginning, so "ÁL" finds "Álvaro".
    EXPECT_TRUE(
        ds.locate(QStringLiteral("Descricao"), QStringLiteral("ÁL"), db::Dataset::CaseInsensitive | db::Dataset::PartialKey));
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 30);
}

// Keys are kept as plain integers while every key is one; a key of another kind (a column
// without a declared type holds texts and numbers alike) turns them into general values
// without losing or changing one, whether it is read or saved.
TEST_F(RecordLayer, KeysOfMixedKindsSurviveReadingAndSaving)
{
    // A column with no declared type keeps each value as given, integer or text, so one table can
    // hold keys of both kinds.
    db::execScript(db::connection(), QStringLiteral("CREATE TABLE Mistos (Chave PRIMARY KEY, Nome TEXT);"));
    // Names follow insertion order, n0, n1, and so on, so each key's name tells which value it was
    // inserted with.
    const auto fill = [](const QVariantList& keys) {
        db::exec(QStringLiteral("DELETE FROM Mistos"));
        int i = 0;
        for (const QVariant& k : keys)
            db::exec(QStringLiteral("INSERT INTO Mistos (Chave, Nome) VALUES (?, ?)"), {k, QStringLiteral("n%1").arg(i++)});
    };
    // Type name and value of each key, so a key read back as another kind shows up as a
    // difference.
    const auto keys = [](db::Dataset& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) {
            const QVariant v = ds.valueAt(r, QStringLiteral("Chave"));
            out << QString::fromLatin1(v.typeName()) + u':' + v.toString();
        }
        return out;
    };
    const auto fresh = [] {
        QStringList out;
        QSqlQuery q = db::exec(QStringLiteral("SELECT Chave FROM Mistos ORDER BY Nome, Chave"));
        while (q.next())
            out << QString::fromLatin1(q.value(0).typeName()) + u':' + q.value(0).toString();
        return out;
    };
    // Numbers first, then a text, as read.
    fill({1, 2, QStringLiteral("três"), 4});
    {
        db::Dataset ds;
        ds.setTable(QStringLiteral("Mistos"), {}, QStringLiteral("Nome"));
        ds.open();
        EXPECT_EQ(keys(ds), fresh());
        ASSERT_TRUE(ds.locate(QStringLiteral("Chave"), QStringLiteral("três")));
        EXPECT_EQ(ds.value("Nome").toString(), QStringLiteral("n2"));
        // The integer key 4 is still found after a text key was seen.
        ASSERT_TRUE(ds.locate(QStringLiteral("Chave"), 4));
        EXPECT_EQ(ds.value("Nome").toString(), QStringLiteral("n3"));
    }
    // Numbers only, then a text key saved.
    fill({1, 2, 3});
    db::Dataset ds;
    ds.setTable(QStringLiteral("Mistos"), {}, QStringLiteral("Nome"));
    ds.open();
    EXPECT_EQ(keys(ds), fresh());
    // A text key is saved into a list that held only integers.
    ds.append();
    ds.setValue("Chave", QStringLiteral("quatro"));
    ds.setValue("Nome", QStringLiteral("n1a"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(keys(ds), fresh());
    // Names n0, n1, n1a, n2: the new row sorts third.
    EXPECT_EQ(ds.recNo(), 3);
    // Integer keys are still found by integer after the switch.
    ASSERT_TRUE(ds.locate(QStringLiteral("Chave"), 3));
    EXPECT_EQ(ds.value("Nome").toString(), QStringLiteral("n2"));
    ASSERT_TRUE(ds.locate(QStringLiteral("Chave"), QStringLiteral("quatro")));
    EXPECT_EQ(ds.value("Nome").toString(), QStringLiteral("n1a"));
}

TEST_F(RecordLayer, RowThatLeavesTheFilterLeavesTheList)
{
    fillCoisas(3);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"), {}, QStringLiteral("Coisa_ID"));
    // Only rows whose Valor passes the bound limit are listed.
    ds.setFilter(QStringLiteral("Valor < ?"), {1000});
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("Coisa_ID"), 20));
    ds.edit();
    // 5000 fails the filter, so after the save the row drops out of the list and the following row
    // becomes current.
    ds.setValue("Valor", 5000);
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 30);
    EXPECT_FALSE(ds.locate(QStringLiteral("Coisa_ID"), 20));
}

// ---------------------------------------------------------------- moves never post around the checks

TEST_F(RecordLayer, MoveWithUnsavedEditsGoesThroughTheSavePath)
{
    // Each case edits the first row and moves on without saving; a refused save must keep the user
    // on the edited row.
    const struct {
        const char* name;
        int nivelEditor;
        int nivelUsuario;
        const char* descricao;
        const char* message; // empty: saved and moved
    } cases[] = {
        {"level too low", 5, 1, "mudado", "Sem acesso para gravar os dados!"},
        {"required field empty", 0, 9, "", "O campo Descrição é de preenchimento obrigatório!"},
        {"all well", 0, 9, "mudado", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(QStringLiteral("DELETE FROM CoisasTeste"));
        fillCoisas(2);
        session().NivelUsuario = c.nivelUsuario;
        prompter.clear();
        // The editor is made with the level it requires, which is checked against the session
        // level set just above.
        auto* f = forms::make<TformCadTeste>(c.nivelEditor);
        form = f;
        showActive(f);
        child<QToolButton>(f, "btnAltera")->click();
        f->tbCadastro->setValue("Descricao", QString::fromUtf8(c.descricao));
        // Moving with unsaved changes goes through the same checks as the save button; it never
        // writes directly.
        f->tbCadastro->next();
        const QString saved = db::scalar(QStringLiteral("SELECT Descricao FROM CoisasTeste WHERE Coisa_ID = 10")).toString();
        if (*c.message) {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.lastText(), QString::fromUtf8(c.message));
            EXPECT_EQ(saved, QStringLiteral("Coisa 1"));
            // On refusal nothing is written, the dataset stays in edit and the row does not
            // change.
            EXPECT_EQ(f->tbCadastro->state(), db::Dataset::Edit);
            EXPECT_EQ(f->tbCadastro->value("Coisa_ID").toInt(), 10);
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty());
            EXPECT_EQ(saved, QStringLiteral("mudado"));
            EXPECT_EQ(f->tbCadastro->state(), db::Dataset::Browse);
            // On success the change is saved and the move happens, leaving browse mode on the
            // second row.
            EXPECT_EQ(f->tbCadastro->value("Coisa_ID").toInt(), 20);
        }
        delete f;
    }
}

// ---------------------------------------------------------------- refusals in Portuguese

TEST_F(RecordLayer, RefusedDeleteNamesWhatIsInTheWay)
{
    addMember(1, QStringLiteral("Maria"));
    addMember(2, QStringLiteral("João"));
    addMember(3, QStringLiteral("Pedro"));
    // Members 1 and 2 have dependents; member 2 also has a work period in PatronalSocio; member 3
    // has nothing linked.
    db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome) VALUES (0, 1, 1, 'Filho'), "
                            "(0, 2, 1, 'Filha')"));
    db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES "
                            "(0, 2, 7, '2020-01-01')"));
    const struct {
        int socio;
        const char* message; // empty: deleted
    } cases[] = {
        {1,
         "Este registro não pode ser excluído porque ainda tem dependentes ligados a ele.\n"
         "Exclua-os antes ou marque o registro como inativo."},
        {2,
         "Este registro não pode ser excluído porque ainda tem dependentes e períodos de trabalho ligados a ele.\n"
         "Exclua-os antes ou marque o registro como inativo."},
        {3, ""},
    };
    auto* f = forms::make<TformSocioTeste>();
    form = f;
    showActive(f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.socio);
        prompter.clear();
        ASSERT_TRUE(f->tbCadastro->locate(QStringList{QStringLiteral("Tipo_ID"), QStringLiteral("Socio_ID")}, {0, c.socio}));
        // Answers yes to the confirmation question, so only the refusal, if any, can stop the
        // delete.
        prompter.answer(ui::Yes);
        child<QToolButton>(f, "btnExclui")->click();
        const bool exists =
            db::scalar(QStringLiteral("SELECT 1 FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = ?"), {c.socio}).isValid();
        if (*c.message) {
            // A refusal is the second message, shown with the error icon, naming each kind of
            // linked record, and the refused row stays current.
            ASSERT_EQ(prompter.shown().size(), 2); // the question, then the refusal
            EXPECT_EQ(prompter.shown()[1].icon, ui::Icon::Error);
            EXPECT_EQ(prompter.lastText(), QString::fromUtf8(c.message));
            EXPECT_TRUE(exists);
            EXPECT_EQ(f->tbCadastro->value("Socio_ID").toInt(), c.socio);
        } else {
            EXPECT_EQ(prompter.shown().size(), 1);
            EXPECT_FALSE(exists);
        }
    }
    // Only member 3 was deleted, so two rows remain.
    EXPECT_EQ(f->tbCadastro->recordCount(), 2);
}

TEST_F(RecordLayer, UniqueAndRequiredRefusalsAreSentences)
{
    // Database refusals become sentences: table prefixes are dropped from column names, one column
    // gives the singular form and several give the plural, and a foreign key refusal gets a fixed
    // sentence.
    const struct {
        const char* databaseText;
        const char* sentence;
    } cases[] = {
        {"UNIQUE constraint failed: Socios.CPF", "Já existe um registro com este valor em CPF."},
        {"UNIQUE constraint failed: Recebimentos.Patronal_ID, Recebimentos.Periodo, Recebimentos.Guia",
         "Já existe um registro com estes valores em Patronal_ID, Periodo, Guia."},
        {"NOT NULL constraint failed: Socios.Nome", "O campo Nome não pode ficar em branco."},
        {"FOREIGN KEY constraint failed",
         "O registro não pode ser gravado: um código informado não existe no cadastro a que se refere."},
    };
    // The first text of the error is generic; the sentence is built from the second, the
    // database's own text.
    for (const auto& c : cases)
        EXPECT_EQ(db::refusalMessage(db::Error(QStringLiteral("Erro no banco de dados"), QString::fromUtf8(c.databaseText)),
                                     QStringLiteral("Socios")),
                  QString::fromUtf8(c.sentence));
}

// ---------------------------------------------------------------- folded columns

TEST_F(RecordLayer, FoldedColumnFollowsItsNameOnEveryWrite)
{
    auto* f = forms::make<TformSocioTeste>();
    form = f;
    db::Dataset* ds = f->tbCadastro;
    // Reads the stored folded value directly, bypassing the dataset.
    auto busca = [] { return db::scalar(QStringLiteral("SELECT NomeBusca FROM Socios WHERE Socio_ID = 7")); };
    ASSERT_TRUE(ds->append());
    ds->setValue("Tipo_ID", 0);
    ds->setValue("Socio_ID", 7);
    ds->setValue("Nome", QStringLiteral("José Ávila"));
    // The first save of a new row already fills the folded column.
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(busca().toString(), QStringLiteral("jose avila"));
    ds->edit();
    ds->setValue("Nome", QStringLiteral("ÉRICA CONCEIÇÃO"));
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(busca().toString(), QStringLiteral("erica conceicao"));
    ds->edit();
    // Saving an unrelated column leaves the folded value as it was.
    ds->setValue("CPF", QStringLiteral("123"));
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(busca().toString(), QStringLiteral("erica conceicao"));
    ds->edit();
    // A null name gives a null folded value, not an empty text.
    ds->setValue("Nome", QVariant());
    ASSERT_TRUE(ds->post());
    EXPECT_TRUE(busca().isNull());
}

TEST_F(RecordLayer, PictureColumnsAreReadOnlyWhenAskedFor)
{
    addMember(1, QStringLiteral("Maria"));
    addMember(2, QStringLiteral("Ana"));
    auto* f = forms::make<TformSocioTeste>();
    form = f;
    // Written behind the editor's back after it read the record: the picture is read when asked.
    db::exec(QStringLiteral("UPDATE Socios SET Foto = ?, Nome = 'Outra' WHERE Socio_ID = 1"), {QByteArray("JPEG")});
    EXPECT_EQ(f->tbCadastro->value("Nome").toString(), QStringLiteral("Maria"));
    EXPECT_EQ(f->tbCadastro->value("Foto").toByteArray(), QByteArray("JPEG"));
    // Member 2 has no picture, so the lazy read yields null.
    f->tbCadastro->next();
    EXPECT_TRUE(f->tbCadastro->value("Foto").isNull());
    // In edit the picture is there to be kept or replaced.
    f->tbCadastro->prior();
    // Going back and entering edit makes the stored picture available to keep or replace.
    f->tbCadastro->edit();
    EXPECT_EQ(f->tbCadastro->value("Foto").toByteArray(), QByteArray("JPEG"));
}

// ---------------------------------------------------------------- searching

TEST_F(RecordLayer, NameSearchFindsTheBeginningIgnoringAccentsAndCase)
{
    // Names where "jose" appears at the start, later on, or only as a near miss ("Josué").
    const QStringList nomes = {QStringLiteral("Josué Santos"), QStringLiteral("JOSÉ PEREIRA"), QStringLiteral("Maria José"),
                               QStringLiteral("Joselito"), QStringLiteral("José da Silva")};
    int id = 1;
    for (const QString& n : nomes)
        addMember(id++, n);
    // Typing lists names whose folded form begins with the text, in name order; a trailing space
    // is kept and narrows the match, and a leading '%' matches anywhere.
    const struct {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"jose", {QStringLiteral("José da Silva"), QStringLiteral("JOSÉ PEREIRA"), QStringLiteral("Joselito")}},
        {"JOSÉ ", {QStringLiteral("José da Silva"), QStringLiteral("JOSÉ PEREIRA")}},
        {"josu", {QStringLiteral("Josué Santos")}},
        {"maria jose", {QStringLiteral("Maria José")}},
        {"%jose",
         {QStringLiteral("José da Silva"), QStringLiteral("JOSÉ PEREIRA"), QStringLiteral("Joselito"),
          QStringLiteral("Maria José")}},
        {"xavier", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList listed;
        // Runs in place of the modal loop: types into the dialog's field, reads the Nome column of
        // each listed row, then accepts.
        prompter.onDialog([&](QDialog* d) {
            auto* dialog = static_cast<TformPesquisa*>(d);
            QTest::keyClicks(child<QLineEdit>(dialog, "Edit1"), QString::fromUtf8(c.typed));
            for (int r = 0; r < child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->rowCount(); ++r)
                listed << child<dbui::DBGrid>(dialog, "DBGrid1")->cellText(r, 1);
            return int(QDialog::Accepted);
        });
        AbrePesquisa(QStringLiteral("Sócio"), QStringLiteral("Socio_ID, Nome"), QStringLiteral("Socios"), QStringLiteral("Nome"),
                     QStringLiteral("Socio_ID"), QStringLiteral("Nome"), 400, 300, false);
        EXPECT_EQ(listed, c.listed);
    }
}

TEST(LookupDialog, NameColumnsWithAFoldedTwinAreSearchedThroughIt)
{
    // Names of the known tables are searched through their folded twin, with any table alias kept;
    // a column of another joined table, or one without a twin, gives an empty result.
    const struct {
        const char* coluna;
        const char* tabela;
        const char* dobrada;
    } cases[] = {
        {"Nome", "Socios", "NomeBusca"},
        {"S.Nome", "Socios S LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID", "S.NomeBusca"},
        {"Socios.Nome", "Socios", "Socios.NomeBusca"},
        {"Nome", "Dependentes", "NomeBusca"},
        {"RazaoSocial", "Patronais", "RazaoSocialBusca"},
        {"Nome", "Escritorios", "NomeBusca"},
        {"Nome", "Associacoes", "NomeBusca"},
        {"Descricao", "Cargos", ""},
        {"M.Nome", "Socios S LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID", ""},
        {"Fantasia", "Patronais", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TformPesquisa::colunaDobrada(QString::fromLatin1(c.coluna), QString::fromLatin1(c.tabela)),
                  QString::fromLatin1(c.dobrada))
            << c.coluna << " / " << c.tabela;
}

TEST_F(RecordLayer, LookupListsAPageAndReadsMoreWhenScrolled)
{
    // Zero-padded numbers make the name order match the number order.
    for (int i = 1; i <= 250; ++i)
        addMember(i, QStringLiteral("Sócio %1").arg(i, 3, 10, QLatin1Char('0')));
    int first = 0, afterScroll = 0;
    prompter.onDialog([&](QDialog* d) {
        auto* dialog = static_cast<TformPesquisa*>(d);
        // The dialog first lists one page.
        first = child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->rowCount();
        // Fetches pages as a scroll would until the model has nothing more.
        while (child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->canFetchMore({}))
            child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->fetchMore({});
        afterScroll = child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->rowCount();
        return int(QDialog::Accepted);
    });
    AbrePesquisa(QStringLiteral("Sócio"), QStringLiteral("Socio_ID, Nome"), QStringLiteral("Socios"), QStringLiteral("Nome"),
                 QStringLiteral("Socio_ID"), QStringLiteral("Nome"), 400, 300, false);
    EXPECT_EQ(first, TformPesquisa::kLinhasPorPagina);
    EXPECT_EQ(afterScroll, 250);
}

TEST_F(RecordLayer, LongListsToldOfAChangeAreReadAgainWhenNextUsed)
{
    db::Dataset tipos;
    // A query-based list that reloads when its table is reported changed.
    tipos.setQuery(QStringLiteral("SELECT Tipo_ID, Nome FROM TiposTeste ORDER BY Nome COLLATE PTBR"));
    tipos.setRefreshOn({QStringLiteral("TiposTeste")});
    // A limit of -1 makes every list count as long, so a change only marks it stale.
    tipos.setImmediateRefreshLimit(-1); // every reading counts as long
    tipos.open();
    QSignalSpy resets(&tipos, &db::Dataset::dataReset);
    db::exec(QStringLiteral("INSERT INTO TiposTeste VALUES (4, 'Ágata')"));
    // Two notices for the same table and one for another table: only the first two concern this
    // list.
    db::notifyTableChanged(QStringLiteral("TiposTeste"));
    db::notifyTableChanged(QStringLiteral("TiposTeste"));
    db::notifyTableChanged(QStringLiteral("OutraTabela"));
    EXPECT_TRUE(tipos.isStale());
    // Marked stale but not read again; the new row is not there yet.
    EXPECT_EQ(tipos.recordCount(), 3); // not read at once
    // No reload is waiting in the event queue either.
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.count(), 0);
    // Only the first call reads again, so one reset for any number of calls.
    tipos.refreshIfStale();
    tipos.refreshIfStale();
    EXPECT_FALSE(tipos.isStale());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(tipos.recordCount(), 4);
    // "Ágata" is listed first under the Portuguese order.
    EXPECT_EQ(tipos.valueAt(0, QStringLiteral("Nome")).toString(), QStringLiteral("Ágata"));
}

// ---------------------------------------------------------------- modal editors

TEST_F(RecordLayer, EditorRunsModallyThroughThePrompter)
{
    // The dialog result is Accepted only when a save happened, however the dialog is closed.
    const struct {
        const char* name;
        bool saves;
        bool closeByFrame;
    } cases[] = {
        {"saved, then Sair", true, false},
        {"typed, then the frame closed", false, true},
        {"typed, then Sair", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(QStringLiteral("DELETE FROM CoisasTeste"));
        // Held through a QPointer to see whether the editor goes away with its dialog.
        QPointer<TformCadTeste> editor = forms::make<TformCadTeste>();
        QString dialogTitle;
        // Runs instead of the dialog's own loop: the editor must sit inside this very dialog.
        prompter.onDialog([&](QDialog* d) {
            dialogTitle = d->windowTitle();
            auto* f = d->findChild<TformCadTeste*>();
            EXPECT_EQ(f, editor.data());
            EXPECT_EQ(f->dialogoModal(), d);
            // Starts a new row and types a description without saving.
            child<QToolButton>(f, "btnNovo")->click();
            f->tbCadastro->setValue("Descricao", QStringLiteral("Nova"));
            if (c.saves)
                child<QPushButton>(f, "btnGrava")->click();
            if (c.closeByFrame)
                d->reject();
            else {
                // Sair is only tried with no pending edits, so unsaved typing is cancelled first.
                if (f->tbCadastro->isEditing())
                    child<QPushButton>(f, "btnCancela")->click();
                child<QToolButton>(f, "btnSai")->click();
            }
            // Returns the result that closing the dialog set, as a real modal run would.
            return d->result();
        });
        const int result = editor->executaModal();
        EXPECT_EQ(dialogTitle, QStringLiteral("Cadastro de CoisasTeste"));
        EXPECT_EQ(result, c.saves ? int(QDialog::Accepted) : int(QDialog::Rejected));
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM CoisasTeste WHERE Descricao = 'Nova'")).toInt(),
                  c.saves ? 1 : 0);
        // The editor was deleted with its dialog, so no delete is needed here.
        EXPECT_TRUE(editor.isNull()); // the editor went with its dialog
    }
}

// ---------------------------------------------------------------- status pane

TEST(StatusPaneTest, BlinksRedOrStaysBlue)
{
    StatusPane pane;
    // A blinking status starts with its text shown.
    pane.setStatus(QStringLiteral("INATIVO"), Qt::red, true);
    EXPECT_TRUE(pane.isBlinking());
    EXPECT_EQ(pane.statusColor(), QColor(Qt::red));
    // Each advance toggles the text between shown and hidden; hidden text reads as empty.
    const bool expected[] = {true, false, true, false};
    for (bool shown : expected) {
        EXPECT_EQ(pane.isTextShown(), shown);
        EXPECT_EQ(pane.text(), shown ? QStringLiteral("INATIVO") : QString());
        pane.advance();
    }
    pane.setStatus(QStringLiteral("ATIVO"), Qt::blue, false);
    // A steady status stays shown however often it is advanced.
    pane.advance();
    EXPECT_FALSE(pane.isBlinking());
    EXPECT_TRUE(pane.isTextShown());
    EXPECT_EQ(pane.text(), QStringLiteral("ATIVO"));
    // The status colour is applied to the pane's text colour.
    EXPECT_EQ(pane.palette().color(QPalette::WindowText), QColor(Qt::blue));
}

// ---------------------------------------------------------------- any SQLite tool opens the file

TEST(PlainDatabase, NewAndUpgradedFilesPassThePlainIntegrityCheck)
{
    {
        // The temporary directory and its file are removed at the end of this block.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
        // A newly created database already passes the plain check.
        schema::createDatabase(file);
        EXPECT_EQ(plainIntegrityCheck(file), QStringLiteral("ok"));
    }
    upgrade_testing::OldDatabase old;
    // NomeBusca is left unset here; the upgrade has to fill it.
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (0, 1, 'Conceição'), (0, 2, 'ÁLVARO')"));
    // The old declarations name the program's collation: a plain tool cannot check the file.
    EXPECT_NE(plainIntegrityCheck(old.file()), QStringLiteral("ok"));
    FakePrompter prompter;
    // On failure the prompter's messages are printed to say why.
    ASSERT_TRUE(AtualizaEstruturaBanco(db::connection())) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(plainIntegrityCheck(old.file()), QStringLiteral("ok"));
    // The upgrade filled the folded column from each name.
    EXPECT_EQ(column(QStringLiteral("SELECT NomeBusca FROM Socios ORDER BY Socio_ID")),
              (QStringList{QStringLiteral("conceicao"), QStringLiteral("alvaro")}));
    // No stored schema text names the collation any more, which is what lets the plain check pass.
    EXPECT_TRUE(column(QStringLiteral("SELECT sql FROM sqlite_schema WHERE sql LIKE '%PTBR%'")).isEmpty());
    // A name typed in the lookup dialog is sought on the folded column's index.
    QStringList plan;
    {
        // Statements run while the log exists are recorded with their query plans.
        testing_support::StatementLog log;
        auto dialog = std::unique_ptr<TformPesquisa>(forms::make<TformPesquisa>());
        dialog->CamposGrid = QStringLiteral("Socio_ID, Nome");
        dialog->Tabela = QStringLiteral("Socios");
        dialog->Ordem = QStringLiteral("Nome");
        dialog->CampoRetorno = QStringLiteral("Socio_ID");
        dialog->CampoPesquisa = QStringLiteral("Nome");
        child<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("jo"));
        // Runs the search as if the text had just changed.
        dialog->Edit1Change();
        // Keeps only statements that look up Socios by a range on the folded name.
        for (const testing_support::StatementLog::Statement& s : log.statements())
            if (s.sql.contains(QLatin1String("FROM Socios")) && s.sql.contains(QLatin1String("NomeBusca >=")))
                plan += log.plan(s);
    }
    // The plan must name an index and the folded column, so the search does not scan the whole
    // table.
    EXPECT_TRUE(plan.join(u' ').contains(QLatin1String("INDEX"))) << plan.join(u' ').toStdString();
    EXPECT_TRUE(plan.join(u' ').contains(QLatin1String("NomeBusca"))) << plan.join(u' ').toStdString();
}
