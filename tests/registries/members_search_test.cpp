/*
 * Exercises the member and dependant search builders and the two picker dialogs over a shared set
 * of members, employers and employment periods. memberSearch and memberCount turn a filter into
 * SQL parts whose rows and count must agree, and run renders the rows as type:number strings in
 * result order. The dialog tests call escolheSocio and escolheDependente while a FakePrompter
 * hands each opened dialog to a callback that types, checks the grid and returns the dialog's
 * result. The last test builds pickers directly and fills one box at a time to check the rows each
 * box alone leaves.
 */
#include "core/data/Session.h"
#include "core/forms/FormRegistry.h"
#include "members_helpers.h"
#include "platform/dbui/DataControls.h"
#include "registries/members/MemberSearch.h"
#include "registries/members/PesqDep.h"
#include "registries/members/PesqSocios.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <type_traits>

using namespace members_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Columns are read by name, so any SELECT carrying Tipo_ID and Socio_ID works; the row order is
// the query's own.
QStringList run(const members::SqlPart& part)
{
    QStringList out;
    QSqlQuery q = db::exec(part.sql, part.params);
    while (q.next())
        out << q.value(QStringLiteral("Tipo_ID")).toString() + u':' + q.value(QStringLiteral("Socio_ID")).toString();
    return out;
}

class MemberSearch : public ::testing::Test {
protected:
    // The data behind every expected list. José (0:1) is at 12 after a closed period at 13,
    // Joselito (0:2) is at 13, and Maria (0:3) has no employer. Josefa (0:4) is inactive, and her
    // only period, at 12, is closed yet still her latest. Pedro (0:6) is at 14. User member 1:1
    // may book the dentist and 1:45 may not, and 2:5 is staff.
    void SetUp() override
    {
        ensureFoldedColumns();
        employer(12, QStringLiteral("Transportes D'Ávila"));
        employer(13, QStringLiteral("Avícola Beta"));
        employer(14, QStringLiteral("Loja 100% Ltda"));
        member(0, 1, QStringLiteral("José da Silva"), true, {}, QDate(1980, 5, 10));
        member(0, 2, QStringLiteral("Joselito Souza"));
        member(0, 3, QStringLiteral("Maria D'Ávila"));
        member(0, 4, QStringLiteral("Josefa Inativa"), false);
        member(0, 6, QStringLiteral("Pedro Álvares"));
        member(1, 1, QStringLiteral("José Usuário"));
        member(1, 45, QStringLiteral("Zé Sem Agenda"));
        member(2, 5, QStringLiteral("Jose Funcionário"));
        db::exec(QStringLiteral("UPDATE Socios SET PodeAgendarDentista = 1 WHERE Tipo_ID = 1 AND Socio_ID = 1"));
        period(0, 1, 13, QStringLiteral("2010-01-01"), QStringLiteral("2014-12-31"));
        period(0, 1, 12, QStringLiteral("2015-01-10"));
        period(0, 2, 13, QStringLiteral("2019-02-01"));
        period(0, 4, 12, QStringLiteral("2001-02-01"), QStringLiteral("2003-02-01"));
        period(0, 6, 14, QStringLiteral("2020-02-01"));
        // A user member's employment never stands for the member of the same number.
        period(1, 1, 13, QStringLiteral("2022-02-01"));
    }
    TempDatabase database;
};

// Only type and name are set; every other field keeps MemberFilter's defaults.
members::MemberFilter filter(int tipo, const QString& nome = {})
{
    members::MemberFilter f;
    f.tipo = tipo;
    f.nome = nome;
    return f;
}

TEST_F(MemberSearch, FiltersAsTyped)
{
    struct Case {
        const char* what;
        members::MemberFilter f;
        QStringList expected;
    };
    QList<Case> cases;
    // Names are compared folded, so jose finds José, Josefa and Joselito, listed in folded name
    // order: jose da silva, josefa, joselito.
    cases << Case{"name start, accents and case ignored", filter(0, QStringLiteral("jose")), {"0:1", "0:4", "0:2"}};
    {
        auto f = filter(0, QStringLiteral("JOSÉ"));
        f.somenteAtivos = true;
        cases << Case{"only active", f, {"0:1", "0:2"}};
    }
    // Maria has no employment period, so she is dropped unless semPatronais is set.
    cases << Case{"a member without employer is left out", filter(0, QStringLiteral("maria d'")), {}};
    {
        auto f = filter(0, QStringLiteral("maria d'á"));
        f.semPatronais = true;
        cases << Case{"apostrophe, with members without employer", f, {"0:3"}};
    }
    {
        auto f = filter(0);
        f.codEmp = 12;
        // Josefa's closed period at 12 is still her latest, so she counts under 12; José's older
        // period at 13 does not count there.
        cases << Case{"current employer 12", f, {"0:1", "0:4"}};
        f.codEmp = 13;
        cases << Case{"employer 13 is no one's current employer but Joselito's", f, {"0:2"}};
        f.semPatronais = true;
        // With semPatronais the employer code no longer narrows the list: all five type 0 members
        // come back, Maria included.
        cases << Case{"employer filter with members without employer keeps everyone", f, {"0:1", "0:4", "0:2", "0:3", "0:6"}};
    }
    {
        auto f = filter(0);
        f.empresa = QStringLiteral("transportes d'a");
        cases << Case{"employer name with apostrophe and accent", f, {"0:1", "0:4"}};
        // A typed % or _ is matched as itself rather than as a LIKE wildcard, so loja 10_ finds
        // nothing against Loja 100% Ltda.
        f.empresa = QStringLiteral("loja 100%");
        cases << Case{"a typed percent sign matches itself", f, {"0:6"}};
        f.empresa = QStringLiteral("loja 10_");
        cases << Case{"a typed underscore matches itself", f, {}};
    }
    {
        auto f = filter(0);
        f.matricula = 2;
        cases << Case{"number", f, {"0:2"}};
    }
    {
        auto f = filter(0);
        f.nascimento = QDate(1980, 5, 10);
        cases << Case{"birth date, exact day", f, {"0:1"}};
        f.nascimento = QDate(1980, 5, 11);
        cases << Case{"birth date, next day", f, {}};
    }
    cases << Case{"user members", filter(1), {"1:1", "1:45"}};
    cases << Case{"staff", filter(2, QStringLiteral("jose")), {"2:5"}};
    // Type 9 mixes members, staff and permitted user members in one list ordered by folded name:
    // jose da silva, jose funcionario, jose usuario, josefa, joselito.
    cases << Case{"dental book: members, staff and user members allowed to book",
                  filter(9, QStringLiteral("jos")),
                  {"0:1", "2:5", "1:1", "0:4", "0:2"}};
    // ze with its trailing space matches only Zé Sem Agenda, who lacks PodeAgendarDentista, so
    // nothing is listed until usuarioDentista lets every user member in.
    cases << Case{"dental book: a user member not allowed", filter(9, QStringLiteral("ze ")), {}};
    {
        auto f = filter(9, QStringLiteral("ze "));
        f.usuarioDentista = true;
        cases << Case{"dental book: every user member when the union says so", f, {"1:45"}};
    }
    // Each case also requires memberCount to count exactly the rows memberSearch lists.
    for (const Case& c : cases) {
        EXPECT_EQ(run(members::memberSearch(c.f)), c.expected) << c.what;
        const members::SqlPart count = members::memberCount(c.f);
        EXPECT_EQ(db::scalar(count.sql, count.params).toInt(), c.expected.size()) << c.what;
    }
}

TEST_F(MemberSearch, EmployersNameTypedAloneWhetherFewOrManyEmployersMatch)
{
    // Many employers share the start "Metal": their members are walked in name order and kept
    // when their current employer matches; when fewer match, the walk first gathers the numbers
    // of their people and skips everyone else; a start few employers have leads through them.
    // Page by page, the rows, their order and the counts are the same every way.
    QStringList metal;
    // Employer and member numbers run from 101 to 220 in step. Names are padded to three digits so
    // name order equals number order, and every fifth member is inactive.
    for (int e = 1; e <= 120; ++e) {
        employer(100 + e, QStringLiteral("Metalúrgica %1").arg(e, 3, 10, QChar(u'0')));
        member(0, 100 + e, QStringLiteral("Operário %1").arg(e, 3, 10, QChar(u'0')), e % 5 != 0);
        period(0, 100 + e, 100 + e, QStringLiteral("2018-01-01"));
    }
    // One who left a metalworks for the other trade counts under the other one only; one who
    // came from the other trade counts under his metalworks.
    period(0, 101, 12, QStringLiteral("2023-01-01"));
    period(0, 118, 12, QStringLiteral("2010-01-01"), QStringLiteral("2012-01-01"));
    // Member 101 now counts under employer 12 only, so the metal list runs from 0:102 to 0:220,
    // 119 rows.
    for (int e = 2; e <= 120; ++e)
        metal << QStringLiteral("0:%1").arg(100 + e);
    // Column 3 of SQLite's EXPLAIN QUERY PLAN rows is the detail text; the lines are joined so the
    // checks can look for prefixes and substrings.
    const auto plan = [](const members::SqlPart& p) {
        QStringList lines;
        QSqlQuery q = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + p.sql, p.params);
        while (q.next())
            lines << q.value(3).toString();
        return lines.join(u'\n');
    };
    // The route is the access path the first page must take. It is either a walk of Socios by its
    // name index, that walk narrowed through a subquery list, or a lookup led by the employers'
    // name index.
    enum Route { Walk, WalkAmongThem, Employers };
    struct Case {
        const char* what;
        QString empresa;
        bool somenteAtivos;
        QStringList expected;
        Route route;
    };
    QStringList ativos;
    for (const QString& m : metal)
        if (m.mid(2).toInt() % 5 != 0)
            ativos << m;
    // Index 108 of metal is 0:210, so onze holds 0:210 to 0:219, the members of Metalúrgica 110 to
    // 119, the only names starting with metalúrgica 11.
    const QStringList onze = metal.mid(108, 10);
    QStringList onzeAtivos;
    for (const QString& m : onze)
        if (m.mid(2).toInt() % 5 != 0)
            onzeAtivos << m;
    // metalúrgica 1 matches only Metalúrgica 100 to 120, because 001 to 099 start with 0; that is
    // metal from index 98, 0:200 to 0:220.
    const Case cases[] = {
        {"many employers match", QStringLiteral("metal"), false, metal, Walk},
        {"many employers match, only active", QStringLiteral("METAL"), true, ativos, Walk},
        {"a rare second word", QStringLiteral("metalúrgica 11"), false, onze, WalkAmongThem},
        {"a rare second word, only active", QStringLiteral("Metalúrgica 11"), true, onzeAtivos, WalkAmongThem},
        {"a rarer one", QStringLiteral("metalúrgica 1"), false, metal.mid(98), WalkAmongThem},
        {"one employer matches", QStringLiteral("metalúrgica 118"), false, {"0:218"}, Employers},
        {"few employers match, accents as typed", QStringLiteral("transportes d'á"), false, {"0:1", "0:4", "0:101"}, Employers},
    };
    const int pagina = 5;
    for (const Case& c : cases) {
        auto f = filter(0);
        f.empresa = c.empresa;
        f.somenteAtivos = c.somenteAtivos;
        QStringList rows;
        // Pages of five are read until one comes back short. When the total is a multiple of five,
        // the last read is an empty page.
        for (int offset = 0;; offset += pagina) {
            const members::SqlPart page = members::memberSearch(f, pagina, offset);
            const QStringList got = run(page);
            const QString p = plan(page);
            // The leader is the first plan line: the Socios name index for both walks, the
            // employers' name index when few employers match.
            const char* leader = c.route == Employers ? "SEARCH P USING INDEX Patronais_RazaoSocialBusca"
                                                      : "SEARCH S USING INDEX Socios_TipoNomeBusca";
            // The route of the first page (deeper pages may take another: a walk grows with them).
            if (offset == 0) {
                EXPECT_TRUE(p.startsWith(QLatin1String(leader))) << c.what << '\n' << p.toStdString();
                EXPECT_EQ(p.contains(QLatin1String("LIST SUBQUERY")), c.route == WalkAmongThem) << c.what;
            }
            // Every page, deep ones included, must avoid a full scan.
            EXPECT_FALSE(p.contains(QLatin1String("SCAN "))) << c.what;
            rows << got;
            if (got.size() < pagina)
                break;
        }
        EXPECT_EQ(rows, c.expected) << c.what;
        // The unpaged search and the count must agree with the pages joined.
        EXPECT_EQ(run(members::memberSearch(f)), c.expected) << c.what << " (every row at once)";
        const members::SqlPart count = members::memberCount(f);
        EXPECT_EQ(db::scalar(count.sql, count.params).toInt(), c.expected.size()) << c.what;
    }
}

// The dental book answers the ID column, built as the type digit plus the padded number, so 1:45
// gives 100045.
TEST_F(MemberSearch, IdOfTheDentalBookAndPaging)
{
    auto f = filter(9, QStringLiteral("ze "));
    f.usuarioDentista = true;
    const members::SqlPart p = members::memberSearch(f);
    QSqlQuery q = db::exec(p.sql, p.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("ID")).toString(), QStringLiteral("100045"));
    // Pages follow the order without gaps.
    auto all = filter(0);
    all.semPatronais = true;
    const QStringList whole = run(members::memberSearch(all));
    // semPatronais brings all five type 0 members in, so the pages of two hold 2, 2 and 1 rows.
    EXPECT_EQ(run(members::memberSearch(all, 2, 0)) + run(members::memberSearch(all, 2, 2))
                  + run(members::memberSearch(all, 2, 4)),
              whole);
}

TEST_F(MemberSearch, OrdersComeFromAFixedList)
{
    auto f = filter(0);
    f.ordem = QStringLiteral("P.RazaoSocial");
    // By employer name, Avícola Beta (13) has Joselito, Loja 100% (14) has Pedro, and Transportes
    // (12) has José then Josefa. Maria, with no employer, is absent.
    EXPECT_EQ(run(members::memberSearch(f)), QStringList({"0:2", "0:6", "0:1", "0:4"}));
    // Pages of a list by employer follow on without gaps or repeats.
    EXPECT_EQ(run(members::memberSearch(f, 3, 0)) + run(members::memberSearch(f, 3, 3)),
              QStringList({"0:2", "0:6", "0:1", "0:4"}));
    // By employer's code, each employer's members by name; a member counts under his current
    // employer only (José worked at 13 before 12: 13 lists Joselito alone).
    f.ordem = QStringLiteral("P.Patronal_ID");
    EXPECT_EQ(run(members::memberSearch(f)), QStringList({"0:1", "0:4", "0:2", "0:6"}));
    f.somenteAtivos = true;
    EXPECT_EQ(run(members::memberSearch(f)), QStringList({"0:1", "0:2", "0:6"}));
    f.empresa = QStringLiteral("transp");
    EXPECT_EQ(run(members::memberSearch(f)), QStringList({"0:1"}));
    f = filter(0);
    f.ordem = QStringLiteral("S.Socio_ID");
    EXPECT_EQ(run(members::memberSearch(f)), QStringList({"0:1", "0:2", "0:4", "0:6"}));
    // An order text outside the fixed list is handled as S.Nome, so none of its text reaches the
    // SQL.
    f.ordem = QStringLiteral("S.Nome; DROP TABLE Socios");
    EXPECT_EQ(members::memberOrder(f.ordem, f), members::memberOrder(QStringLiteral("S.Nome"), f));
    EXPECT_FALSE(members::memberSearch(f).sql.contains(QStringLiteral("DROP")));
}

TEST_F(MemberSearch, Dependants)
{
    // Carlos (0:7) and Carla (1:7) share number 7, so the type decides whose dependants appear.
    member(0, 7, QStringLiteral("Carlos Pai"));
    member(1, 7, QStringLiteral("Carla Usuária"));
    dependant(0, 7, 1, QStringLiteral("Ana Clara"), 4);
    dependant(0, 7, 2, QStringLiteral("Pedro"), 11);
    dependant(1, 7, 1, QStringLiteral("Zeca"), 11);
    auto rows = [](const members::DependantFilter& f) {
        QStringList out;
        const members::SqlPart p = members::dependantSearch(f);
        QSqlQuery q = db::exec(p.sql, p.params);
        while (q.next())
            out << q.value(QStringLiteral("Socio_ID")).toString() + u'/' + q.value(QStringLiteral("NomeDep")).toString();
        return out;
    };
    members::DependantFilter f;
    f.matricula = 7;
    f.ordem = QStringLiteral("D.Nome");
    // With the filter's default type only type 0's dependants are listed; Zeca belongs to the user
    // member.
    EXPECT_EQ(rows(f), QStringList({"7/Ana Clara", "7/Pedro"}));
    f.tipo = 1;
    EXPECT_EQ(rows(f), QStringList({"7/Zeca"}));
    f = {};
    f.nomeDependente = QStringLiteral("ANA");
    EXPECT_EQ(rows(f), QStringList({"7/Ana Clara"}));
    // A member without dependants gives one row with no dependant.
    f = {};
    f.matricula = 2;
    // Member 2 has no dependants yet still yields a row, with an empty NomeDep.
    EXPECT_EQ(rows(f), QStringList({"2/"}));
    f = {};
    f.nome = QStringLiteral("carlos");
    f.somenteAtivos = true;
    const members::SqlPart count = members::dependantCount(f);
    // The count is per row listed: Carlos is active and has two dependants, so it is 2.
    EXPECT_EQ(db::scalar(count.sql, count.params).toInt(), 2);
}

// ---- The dialogs

class Pickers : public MemberSearch {
protected:
    // Each dialog that escolheSocio or escolheDependente opens is handed to the callback set with
    // onDialog, whose return value is the result the function then acts on.
    FakePrompter prompter;
};

QStringList gridColumn(QTableView* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

TEST_F(Pickers, MemberPickerTypedAndChosen)
{
    prompter.onDialog([](QDialog* d) {
        auto* p = qobject_cast<TFormPesqSocios*>(d);
        p->show();
        QTest::keyClicks(child<QLineEdit>(p, "TxtNome"), QStringLiteral("jose"));
        EXPECT_EQ(gridColumn(child<QTableView>(p, "DBGrid1"), 1),
                  QStringList({"José da Silva", "Josefa Inativa", "Joselito Souza"}));
        EXPECT_EQ(child<QLabel>(p, "Label6")->text(), QStringLiteral("3"));
        // Ordering by a column keeps the filter.
        p->DBGrid1TitleClick(0);
        // Column 0 holds the code. After the title click the same three names stay, now in code
        // order 1, 2, 4.
        EXPECT_EQ(gridColumn(child<QTableView>(p, "DBGrid1"), 0), QStringList({"1", "2", "4"}));
        QTest::keyClick(child<QLineEdit>(p, "TxtNome"), Qt::Key_Down);
        // Down moves from the first row to the second, code 2, and Return accepts it; escolheSocio
        // answers it as the code text.
        QTest::keyClick(child<QLineEdit>(p, "TxtNome"), Qt::Key_Return);
        return p->result();
    });
    EXPECT_EQ(members::escolheSocio(nullptr, 0), std::optional<QString>(QStringLiteral("2")));
    // Once the choice is made, no TFormPesqSocios instance remains.
    EXPECT_EQ(forms::instance<TFormPesqSocios>(), nullptr);
}

TEST_F(Pickers, LongListsAreCountedWhenTheTypingStops)
{
    // This adds kPageSize + 20 staff members, and the 120 expected below ties the test to a page
    // size of 100. The names are padded so name order is number order.
    for (int i = 0; i < members::PickerModel::kPageSize + 20; ++i)
        member(2, 100 + i, QStringLiteral("Silvério %1").arg(i, 3, 10, QLatin1Char('0')));
    TFormPesqSocios picker;
    picker.Tipo = 2;
    picker.show();
    QTest::keyClicks(child<QLineEdit>(&picker, "TxtNome"), QStringLiteral("silv"));
    // One page is read at once; the rest as the grid scrolls.
    EXPECT_EQ(picker.qrPesquisa->rowCount(), members::PickerModel::kPageSize);
    // -1 means the count is still pending: a list that fills a page is counted after the typing
    // stops.
    EXPECT_EQ(picker.quantidade(), -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.quantidade() >= 0; }, 5000));
    EXPECT_EQ(child<QLabel>(&picker, "Label6")->text(), QStringLiteral("120"));
    child<QTableView>(&picker, "DBGrid1")->scrollToBottom();
    // Scrolling to the bottom makes the grid fetch the remaining rows until all 120 are in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.qrPesquisa->rowCount() == 120; }, 5000));
    EXPECT_EQ(picker.qrPesquisa->value(119, QStringLiteral("Nome")).toString(), QStringLiteral("Silvério 119"));
    // A narrower search fits a page and is counted at once.
    QTest::keyClicks(child<QLineEdit>(&picker, "TxtNome"), QStringLiteral("erio 11"));
    EXPECT_EQ(child<QLabel>(&picker, "Label6")->text(), QStringLiteral("10"));
}

TEST_F(Pickers, EscapeIsNoChoice)
{
    prompter.onDialog([](QDialog* d) {
        d->show();
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    EXPECT_EQ(members::escolheSocio(nullptr, 0), std::nullopt);
    // Enter on an empty list chooses nothing either.
    prompter.onDialog([](QDialog* d) {
        auto* p = qobject_cast<TFormPesqSocios*>(d);
        p->show();
        QTest::keyClicks(child<QLineEdit>(p, "TxtNome"), QStringLiteral("xyz"));
        QTest::keyClick(child<QLineEdit>(p, "TxtNome"), Qt::Key_Return);
        return p->result();
    });
    EXPECT_EQ(members::escolheSocio(nullptr, 0), std::nullopt);
}

TEST_F(Pickers, DentalBookAnswersTheId)
{
    // The union-wide flag lets every user member book, so 1:45 is found even though he is not
    // allowed individually.
    db::exec(QStringLiteral("UPDATE Sindicato SET SocioUsuarioDentista = 1"));
    prompter.onDialog([](QDialog* d) {
        auto* p = qobject_cast<TFormPesqSocios*>(d);
        p->show();
        // The dental book picker opens with only active members ticked and without the employer
        // code box.
        EXPECT_TRUE(child<QCheckBox>(p, "ckAtivos")->isChecked());
        EXPECT_FALSE(child<QLineEdit>(p, "txtCodEmp")->isVisible());
        QTest::keyClicks(child<QLineEdit>(p, "TxtNome"), QStringLiteral("ze "));
        QTest::keyClick(child<QLineEdit>(p, "TxtNome"), Qt::Key_Return);
        return p->result();
    });
    EXPECT_EQ(members::escolheSocio(nullptr, members::kTipoAgendaDentista), std::optional<QString>(QStringLiteral("100045")));
}

TEST_F(Pickers, DependantPickerAnswersBothNumbers)
{
    member(0, 7, QStringLiteral("Carlos Pai"));
    dependant(0, 7, 2, QStringLiteral("Pedro"), 11);
    prompter.onDialog([](QDialog* d) {
        auto* p = qobject_cast<TFormPesqDep*>(d);
        p->show();
        QTest::keyClicks(child<QLineEdit>(p, "txtNomeDep"), QStringLiteral("ped"));
        EXPECT_EQ(child<QLabel>(p, "Label6")->text(), QStringLiteral("1"));
        QTest::keyClick(child<QLineEdit>(p, "txtNomeDep"), Qt::Key_Return);
        return p->result();
    });
    const auto escolha = members::escolheDependente(nullptr, 0);
    ASSERT_TRUE(escolha.has_value());
    // The dependant picker answers the holder's number and the dependant's number together.
    EXPECT_EQ(escolha->socio, 7);
    EXPECT_EQ(escolha->dependente, 2);
    prompter.onDialog([](QDialog* d) {
        d->show();
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    EXPECT_FALSE(members::escolheDependente(nullptr, 0).has_value());
}

} // namespace

namespace {

// The grid's rows as "Sócio/Dependente" (the dependant picker) or the member's name alone.
QStringList listed(QTableView* grid, bool dependentes)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << (dependentes ? grid->model()->index(r, 1).data().toString() + u'/' + grid->model()->index(r, 2).data().toString()
                            : grid->model()->index(r, 1).data().toString());
    return out;
}

// One box of a picker, what is put into it, and the rows it must leave listed.
struct Caixa {
    const char* nome;
    const char* valor; // typed; "x" ticks a check box; a date as yyyy-MM-dd
    QStringList esperado;
};

// The box is filled by its kind. A check box is ticked whatever valor holds, a DBDateEdit gets the
// ISO date, and anything else receives valor as keystrokes.
void preenche(QDialog* picker, const Caixa& c)
{
    QWidget* box = testing_support::child<QWidget>(picker, QLatin1String(c.nome));
    if (auto* marca = qobject_cast<QCheckBox*>(box))
        marca->setChecked(true);
    else if (auto* data = qobject_cast<dbui::DBDateEdit*>(box))
        data->setDate(QDate::fromString(QLatin1String(c.valor), Qt::ISODate));
    else
        QTest::keyClicks(box, QLatin1String(c.valor));
}

// Each box on a new picker of type 0, searched in `ordem` as its callers do: `antes` rows
// before the box is filled, then the box's own.
template <class Picker> void cadaCaixa(std::initializer_list<Caixa> caixas, const QString& ordem, int antes)
{
    // The dependant picker shows holder and dependant names; the member picker shows the name
    // alone.
    const bool dependentes = std::is_same_v<Picker, TFormPesqDep>;
    for (const Caixa& c : caixas) {
        SCOPED_TRACE(c.nome);
        // A new picker per box tries each box alone, with nothing left over from the previous one.
        Picker picker;
        picker.Tipo = 0;
        // The opening search runs in the given order before the picker is shown.
        picker.Pesquisa(ordem);
        picker.show();
        EXPECT_EQ(listed(child<QTableView>(&picker, "DBGrid1"), dependentes).size(), antes);
        preenche(&picker, c);
        EXPECT_EQ(listed(child<QTableView>(&picker, "DBGrid1"), dependentes), c.esperado);
    }
}

} // namespace

// Before any box, the member picker lists the four type 0 members with an employer, leaving Maria
// out. ckAtivos then drops Josefa, and ckSemPatronais brings Maria in.
TEST_F(Pickers, EveryBoxNarrowsTheList)
{
    // Every box of each picker, alone, leaves exactly its rows: a box whose value never reaches
    // the query lists them all.
    cadaCaixa<TFormPesqSocios>(
        {
            {"TxtCodigo", "2", {"Joselito Souza"}},
            {"TxtNome", "pedro", {"Pedro Álvares"}},
            {"dtNasc", "1980-05-10", {"José da Silva"}},
            {"txtCodEmp", "13", {"Joselito Souza"}},
            {"TxtEmpresa", "loja", {"Pedro Álvares"}},
            {"ckAtivos", "x", {"José da Silva", "Joselito Souza", "Pedro Álvares"}},
            {"ckSemPatronais", "x", {"José da Silva", "Josefa Inativa", "Joselito Souza", "Maria D'Ávila", "Pedro Álvares"}},
        },
        QStringLiteral("S.Nome"), 4);

    // The dependant picker lists seven rows before any box: Carlos's two dependants, Josefa with
    // Zeca, and one empty row for each other member, Maria and Carlos included though neither has
    // an employer. Ticking CheckBox1 drops only Josefa's row.
    member(0, 7, QStringLiteral("Carlos Pai"));
    dependant(0, 7, 1, QStringLiteral("Ana Clara"), 4);
    dependant(0, 7, 2, QStringLiteral("Pedro"), 11);
    dependant(0, 4, 1, QStringLiteral("Zeca"), 11);
    cadaCaixa<TFormPesqDep>(
        {
            {"TxtCodigo", "7", {"Carlos Pai/Ana Clara", "Carlos Pai/Pedro"}},
            {"TxtNome", "josefa", {"Josefa Inativa/Zeca"}},
            {"txtNomeDep", "ana", {"Carlos Pai/Ana Clara"}},
            {"CheckBox1",
             "x",
             {"Carlos Pai/Ana Clara", "Carlos Pai/Pedro", "José da Silva/", "Joselito Souza/", "Maria D'Ávila/",
              "Pedro Álvares/"}},
        },
        QStringLiteral("D.Nome"), 7);
}
