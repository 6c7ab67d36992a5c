// The pickers' and lookups' queries must be served by an index for their filter and their
// order on the program's own schema: a change that makes SQLite read a whole table, or sort
// every row before showing the first page, fails here long before a union of 200,000 members
// notices it. Each query is checked on a new database (no statistics) and again after
// ANALYZE (statistics of a filled database).
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "members_helpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/Paging.h"
#include "registries/listings/ConsultasRegistros.h"
#include "registries/members/MemberSearch.h"
#include "registries/members/PickerModel.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace members_testing;
using testing_support::child;
using testing_support::TempDatabase;

namespace {

constexpr int kPage = members::PickerModel::kPageSize;

QStringList planOf(const QString& sql, const QVariantList& params)
{
    QStringList lines;
    QSqlQuery q = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    while (q.next())
        lines << q.value(3).toString();
    return lines;
}

// What a case may sort: nothing; only rows among equal leading keys (a member's own
// dependants, names that fold alike); or the few rows that a typed value found through an
// index, when the list is ordered by another column (one member of a typed number, the
// employers whose name starts with what was typed, listed by code). A sort of every row of a
// table is never allowed.
enum class Ties { Forbidden, Allowed, Narrowed };

struct Case {
    QString what;
    QString sql;
    QVariantList params;
    Ties ties = Ties::Forbidden;
    bool typed = false; // a filter was typed
};

void expectIndexed(const Case& c)
{
    const QStringList plan = planOf(c.sql, c.params);
    const QString shown = c.what + QStringLiteral("\n  ") + plan.join(QStringLiteral("\n  "));
    ASSERT_FALSE(plan.isEmpty()) << shown.toStdString();
    // What was typed narrows the rows through an index: the search starts with a seek.
    if (c.typed || c.ties == Ties::Narrowed)
        EXPECT_TRUE(plan.first().startsWith(QLatin1String("SEARCH "))) << shown.toStdString();
    for (const QString& line : plan) {
        // A list with nothing typed may walk its leading table or index in the order shown (a
        // page at a time: no sort of the order, checked below); every other table is sought.
        if (line != plan.first())
            EXPECT_FALSE(line.startsWith(QLatin1String("SCAN "))) << shown.toStdString();
        if (c.ties != Ties::Narrowed)
            EXPECT_FALSE(line.contains(QLatin1String("TEMP B-TREE FOR ORDER BY"))) << shown.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("AUTOMATIC"))) << shown.toStdString();
        if (c.ties == Ties::Forbidden)
            EXPECT_FALSE(line.contains(QLatin1String("TEMP B-TREE"))) << shown.toStdString();
    }
}

Case member(const QString& what, const members::MemberFilter& f)
{
    const members::SqlPart p = members::memberSearch(f, kPage, 3 * kPage);
    const bool typed = !f.nome.isEmpty() || f.matricula > 0;
    return {QStringLiteral("member picker: ") + what, p.sql, p.params, f.matricula > 0 ? Ties::Narrowed : Ties::Forbidden, typed};
}

Case memberCount(const QString& what, const members::MemberFilter& f)
{
    const members::SqlPart p = members::memberCount(f);
    return {QStringLiteral("member count: ") + what, p.sql, p.params, Ties::Forbidden, true};
}

Case dependant(const QString& what, const members::DependantFilter& f, Ties ties = Ties::Forbidden)
{
    const members::SqlPart p = members::dependantSearch(f, kPage, kPage);
    const bool typed = !f.nome.isEmpty() || !f.nomeDependente.isEmpty() || f.matricula > 0;
    return {QStringLiteral("dependant picker: ") + what, p.sql, p.params, ties, typed};
}

Case dependantCount(const QString& what, const members::DependantFilter& f)
{
    const members::SqlPart p = members::dependantCount(f);
    return {QStringLiteral("dependant count: ") + what, p.sql, p.params, Ties::Forbidden, true};
}

Case employer(const QString& what, const registros::FiltroPatronal& f)
{
    const registros::Consulta c = registros::consultaPatronal(f);
    const bool typed = !f.nome.isEmpty() || !f.codigo.isEmpty();
    return {QStringLiteral("employer picker: ") + what, c.sql, c.params, typed ? Ties::Narrowed : Ties::Forbidden, typed};
}

// The generic lookup dialog as the editors open it, with `typed` in its box.
Case lookup(const QString& what, const QString& tabela, const QString& campo, const QString& filtro, const QString& valor,
            const QString& typed)
{
    auto dialog = std::unique_ptr<TformPesquisa>(forms::make<TformPesquisa>());
    dialog->CamposGrid = QStringLiteral("Socio_ID, ") + campo;
    dialog->Tabela = tabela;
    dialog->Ordem = campo;
    dialog->CampoRetorno = QStringLiteral("Socio_ID");
    dialog->CampoPesquisa = campo;
    dialog->CampoFiltro = filtro;
    dialog->ValorFiltro = valor;
    child<QLineEdit>(dialog, "Edit1")->setText(typed);
    dialog->Edit1Change();
    QVariantList params;
    if (!filtro.isEmpty())
        params << valor.toInt();
    if (!typed.isEmpty())
        params << db::foldForSearch(typed) << db::foldForSearch(typed) + QString::fromUcs4(U"\U0010FFFF");
    // Names equal once folded are put in order by their accents: a sort of those ties only.
    return {QStringLiteral("lookup: ") + what, dialog->qrProcura->query(), params, Ties::Allowed, !typed.isEmpty()};
}

QList<Case> cases()
{
    QList<Case> all;
    for (int tipo : {members::Socio, members::Usuario, members::Funcionario}) {
        const QString t = QStringLiteral(" (type %1)").arg(tipo);
        members::MemberFilter f;
        f.tipo = tipo;
        all << member(QStringLiteral("opening page") + t, f);
        for (const char* ordem : {"S.Nome", "S.Socio_ID", "S.ID", "S.DataCadastro", "S.DataNascimento"}) {
            members::MemberFilter o = f;
            o.ordem = QString::fromLatin1(ordem);
            all << member(QStringLiteral("ordered by %1").arg(o.ordem) + t, o);
        }
        members::MemberFilter nome = f;
        nome.nome = QStringLiteral("jos");
        all << member(QStringLiteral("name typed") + t, nome) << memberCount(QStringLiteral("name typed") + t, nome);
        members::MemberFilter ativos = nome;
        ativos.somenteAtivos = true;
        ativos.semPatronais = true;
        all << member(QStringLiteral("name typed, only active, without employers too") + t, ativos);
        members::MemberFilter codigo = f;
        codigo.matricula = 1234;
        all << member(QStringLiteral("registration typed") + t, codigo);
    }
    // By employer: the employers lead and each one's members are put in order by name.
    for (const char* ordem : {"P.RazaoSocial", "P.Patronal_ID"}) {
        members::MemberFilter f;
        f.ordem = QString::fromLatin1(ordem);
        Case c = member(QStringLiteral("ordered by %1").arg(f.ordem), f);
        c.ties = Ties::Allowed;
        all << c;
        f.somenteAtivos = true;
        f.empresa = QStringLiteral("metal");
        c = member(QStringLiteral("ordered by %1, only active, employer's name typed").arg(f.ordem), f);
        c.ties = Ties::Allowed;
        all << c;
    }
    // One employer's code typed: its members, found through its employment periods.
    members::MemberFilter empresa;
    empresa.codEmp = 12;
    Case porEmpregador = member(QStringLiteral("employer's code typed"), empresa);
    porEmpregador.ties = Ties::Narrowed;
    all << porEmpregador << memberCount(QStringLiteral("employer's code typed"), empresa);
    empresa.ordem = QStringLiteral("P.RazaoSocial");
    porEmpregador = member(QStringLiteral("employer's code typed, ordered by employer"), empresa);
    porEmpregador.ties = Ties::Allowed;
    porEmpregador.typed = true;
    all << porEmpregador;
    // Only the start of employers' names typed: those employers are sought, their members
    // come through their employment periods, and only they are put in order by name.
    for (const bool ativos : {false, true}) {
        members::MemberFilter nomeEmpresa;
        nomeEmpresa.empresa = QStringLiteral("metal");
        nomeEmpresa.somenteAtivos = ativos;
        const QString como =
            ativos ? QStringLiteral("employer's name typed, only active") : QStringLiteral("employer's name typed");
        Case c = member(como, nomeEmpresa);
        c.ties = Ties::Narrowed;
        all << c << memberCount(como, nomeEmpresa);
    }
    // By how many work at the employers of the name and how deep the page lies: walked in name
    // order, walked among their people's numbers, or led through those employers.
    for (const char* nome : {"metal", "metalúrgica 1", "metalúrgica 12"})
        for (const int offset : {0, 3 * kPage}) {
            members::MemberFilter f;
            f.empresa = QString::fromUtf8(nome);
            const members::SqlPart p = members::memberSearch(f, kPage, offset);
            all << Case{QStringLiteral("member picker: employer's name \"%1\" typed, from row %2").arg(f.empresa).arg(offset),
                        p.sql, p.params, Ties::Narrowed, false};
        }

    for (int tipo : {members::Socio, members::Usuario}) {
        const QString t = QStringLiteral(" (type %1)").arg(tipo);
        members::DependantFilter f;
        f.tipo = tipo;
        f.ordem = QStringLiteral("D.Nome"); // as the picker opens
        // Until a dependant's name is typed, members lead and each one's dependants are put
        // in their order.
        all << dependant(QStringLiteral("opening page") + t, f, Ties::Allowed);
        members::DependantFilter dep = f;
        dep.nomeDependente = QStringLiteral("mar");
        all << dependant(QStringLiteral("dependant's name typed") + t, dep)
            << dependantCount(QStringLiteral("dependant's name typed") + t, dep);
        members::DependantFilter socio = f;
        socio.nome = QStringLiteral("silva");
        all << dependant(QStringLiteral("member's name typed") + t, socio, Ties::Allowed);
        members::DependantFilter numero = f;
        numero.ordem = QStringLiteral("S.Socio_ID");
        all << dependant(QStringLiteral("ordered by number") + t, numero);
        members::DependantFilter porNome = f;
        porNome.ordem = QStringLiteral("S.Nome");
        all << dependant(QStringLiteral("ordered by member's name") + t, porNome, Ties::Allowed);
    }

    registros::FiltroPatronal p;
    all << employer(QStringLiteral("opening page"), p);
    registros::FiltroPatronal nome = p;
    nome.nome = QStringLiteral("metal");
    all << employer(QStringLiteral("name typed"), nome);
    registros::FiltroPatronal codigo = p;
    codigo.codigo = QStringLiteral("12");
    all << employer(QStringLiteral("code typed"), codigo);
    registros::FiltroPatronal ativos = nome;
    ativos.somenteAtivos = true;
    all << employer(QStringLiteral("name typed, only active"), ativos);
    registros::FiltroPatronal porNome = p;
    porNome.ordem = QStringLiteral("RazaoSocial");
    all << employer(QStringLiteral("ordered by name"), porNome);
    registros::FiltroPatronal porNomeDigitado = nome;
    porNomeDigitado.ordem = QStringLiteral("RazaoSocial");
    const registros::Consulta semOrdenar = registros::consultaPatronal(porNomeDigitado);
    all << Case{QStringLiteral("employer picker: name typed, ordered by name"), semOrdenar.sql, semOrdenar.params,
                Ties::Forbidden, true};
    registros::FiltroPatronal porCodigo = p;
    porCodigo.ordem = QStringLiteral("Patronal_ID");
    all << employer(QStringLiteral("ordered by code"), porCodigo);

    all << lookup(QStringLiteral("members, nothing typed"), QStringLiteral("Socios"), QStringLiteral("Nome"), {}, {}, {})
        << lookup(QStringLiteral("members, name typed"), QStringLiteral("Socios"), QStringLiteral("Nome"), {}, {},
                  QStringLiteral("jos"))
        << lookup(QStringLiteral("members of a type, name typed"), QStringLiteral("Socios"), QStringLiteral("Nome"),
                  QStringLiteral("Tipo_ID"), QStringLiteral("1"), QStringLiteral("jos"))
        << lookup(QStringLiteral("dependants, name typed"), QStringLiteral("Dependentes"), QStringLiteral("Nome"), {}, {},
                  QStringLiteral("mar"));
    // The pages after the first, as the lists read them: from the order's values of the last
    // row shown, through the same index.
    const QList<Case> firstPages = all;
    for (const Case& c : firstPages) {
        db::PagedQuery paged(c.sql, c.params);
        if (paged.method() != db::PagedQuery::ByKey)
            continue;
        paged.read({QVector<QVariant>(paged.terms().size(), QVariant(QStringLiteral("m")))}, 0);
        const db::SqlText next = paged.next(kPage);
        all << Case{c.what + QStringLiteral(" (next page)"), next.sql, next.values, c.ties, c.typed};
    }
    return all;
}

class QueryPlans : public ::testing::Test {
protected:
    TempDatabase database;
};

TEST_F(QueryPlans, PickersAndLookupsFollowAnIndexOnANewDatabase)
{
    QStringList checked;
    for (const Case& c : cases()) {
        expectIndexed(c);
        checked << c.what;
    }
    // The lists read by pages have their next pages among them.
    for (const char* list : {"employer picker: opening page", "employer picker: name typed, ordered by name",
                             "lookup: members, nothing typed", "lookup: dependants, name typed"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(list) + QStringLiteral(" (next page)"))) << list;
}

TEST_F(QueryPlans, PickersAndLookupsFollowAnIndexWithStatistics)
{
    // A few hundred rows of each kind, many members per employer, as in a real union.
    {
        db::Transaction tx;
        for (int e = 1; e <= 40; ++e)
            members_testing::employer(e, QStringLiteral("Metalúrgica %1").arg(e));
        const QStringList nomes = {QStringLiteral("José"), QStringLiteral("Maria"), QStringLiteral("João"), QStringLiteral("Ana"),
                                   QStringLiteral("Silva")};
        for (int i = 1; i <= 600; ++i) {
            const int tipo = i % 10 == 0 ? 1 : 0;
            const QString nome = nomes.at(i % nomes.size()) + QStringLiteral(" %1").arg(i);
            members_testing::member(tipo, i, nome, i % 7 != 0, {}, QDate(1960 + i % 40, 1 + i % 12, 1 + i % 28));
            members_testing::period(tipo, i, 1 + i % 40, QStringLiteral("2015-01-01"));
            members_testing::dependant(tipo, i, 1, nomes.at((i + 1) % nomes.size()) + QStringLiteral(" Filho"));
            members_testing::dependant(tipo, i, 2, nomes.at((i + 2) % nomes.size()) + QStringLiteral(" Filha"));
        }
        tx.commit();
    }
    db::exec(QStringLiteral("ANALYZE"));
    for (const Case& c : cases())
        expectIndexed(c);
}

} // namespace
