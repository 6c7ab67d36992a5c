// Whole pages of the office, association, employer and member listings on one small database, against
// golden files in pages/: the dot-matrix page as its character grid (with the spans printed in
// another style), and the page report as the texts of its pages. A column moved, cut or dropped
// in either form shows as a changed line.
//
// To look at a changed page: VORSO_GOLDEN_OUT=<folder> writes what the program printed there,
// one file per golden, to compare with the file kept here.
#include "listagens_helpers.h"

#include "core/forms/FormOpener.h"
#include "core/forms/Listagem.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Clock.h"
#include "registries/listings/ConsultasRegistros.h"
#include "registries/listings/RelAssociacoes.h"
#include "registries/listings/RelEmp.h"
#include "registries/listings/RelEmpCategoria.h"
#include "registries/listings/RelEmpCidades.h"
#include "registries/listings/RelEmpNegocial.h"
#include "registries/listings/RelEmpSoc.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/RelEsc.h"
#include "registries/listings/RelEscEmp.h"
#include "registries/listings/RelSocDep.h"
#include "registries/listings/RelSocDep2.h"
#include "registries/listings/RelSocInativoMunEmp.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/GoldenPages.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::child;
using testing_support::TempDatabase;

// Town keys bound as Municipio_ID in both fixtures; the offices, the first association, the
// employers and the members are split between these two.
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

using listagens::run;

using testing_support::reportPages;
using testing_support::textPages;

// Finds the golden under registries/pages by name. Each test uses a .txt name for the dot-matrix
// grid and a .pdf.txt name for the page report, so the two forms of one listing never share a
// golden.
void expectPages(const QString& name, const QString& printed)
{
    testing_support::expectPages(QStringLiteral("registries/pages"), name, printed);
}

// Seeds one small registry for the office, association and employer listings: two sectors, two
// categories, two offices, two associations, four employers and two members, each member tied to
// one employer.
class ListingPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock keeps the date and time printed on each page equal to the goldens;
        // TearDown sets it back to a null QDateTime.
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
        // The short name printed in the dot-matrix headers. The page-report checks pass the same
        // text to AplicaNomeAbreviado, so both forms head their pages alike.
        run("UPDATE Sindicato SET NomeAbrv = 'SINDTESTE'");
        // Existing sectors and categories are removed first, so the fixed keys 1 and 2 inserted
        // next cannot collide with rows the database already holds.
        run("DELETE FROM Setores");
        run("DELETE FROM Categorias");
        run("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Indústria')");
        run("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Rodoviários'), (2, 'Cargas/Passageiros')");
        // Office 1 fills every column and has a long name; office 2 leaves most columns NULL, so
        // blank cells show on the page. The two placeholders take arcoverde, then recife.
        run("INSERT INTO Escritorios (Escritorio_ID, Nome, Endereco, Numero, Bairro, CEP, Contato, Telefone, FAX, EMAIL, "
            "Municipio_ID) VALUES "
            "(1, 'Contábil Norte Assessoria e Consultoria Empresarial Ltda', 'Rua A', '10', 'Centro', '56500-000', "
            "'Marta', '(87) 3821-0000', '(87) 3821-0001', 'norte@contabil.com.br', ?), "
            "(2, 'Escritório Vazio', 'Rua B', NULL, NULL, NULL, 'Pedro', NULL, NULL, NULL, ?)",
            {arcoverde, recife});
        // Association 1 has a long district. Association 2 has only a name and a street, and its
        // town is a literal NULL, so only one value is bound.
        run("INSERT INTO Associacoes (Associacao_ID, Nome, Endereco, Numero, Bairro, Presidente, Telefone, email, site, "
            "Municipio_ID) VALUES (1, 'Associação dos Motoristas', 'Rua Um', 45, 'Jardim das Flores do Campo Alto', "
            "'Carlos', '(81) 3000-1000', 'motoristas@assoc.org', 'assoc.org', ?), "
            "(2, 'Clube Beta', 'Rua Dois', NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
            {recife});
        // code, name, street, number, town, sector, category, office, active, negocial
        const QVariantList employers[] = {
            {1, "Alfa Transportes Rodoviários de Cargas e Passageiros S/A", "Av. Central", "100", arcoverde, 1, 1, 1, 1, 1},
            {2, "Beta Avícola", "Rua do Sol", QVariant(), arcoverde, 2, 2, 1, 1, 0},
            {3, "Gama Ltda", "Rua Nova", "7", recife, 1, 1, QVariant(), 1, 0},
            {4, "Delta Inativa", "Rua X", "1", recife, 2, 1, 2, 0, 0},
        };
        // Each row binds the ten placeholders in the column order noted above, and the remaining
        // columns are literals, equal for all four. Only employer 1 is negocial, employer 3 has no
        // office, and employer 4, in office 2, is the only inactive one.
        for (const QVariantList& e : employers)
            run("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Municipio_ID, Setor_ID, Categoria_ID, "
                "Escritorio_ID, Ativo, Negocial, \"CNPJ/CEI\", InscEstadual, CEP, Telefone, Bairro, InicioAtividade) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '11222333000181', '0123456-78', '56500-000', '(87) 3821-5555', "
                "'Centro', '2001-02-03')",
                e);
        // Both members are type 0 and active.
        run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo) VALUES (0, 1, 'Ana', 1), (0, 2, 'Bia', 1)");
        // Ana is linked to employer 1 and Bia to employer 3, both still employed, which leaves
        // employers 2 and 4 without members.
        run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
            "(0, 1, 1, '2020-01-01', NULL), (0, 2, 3, '2020-01-01', NULL)");
        // Every dialog raised through the prompter returns Accepted, so any dialog a listing form
        // opens while printing goes on without a user.
        prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // Declared first, so it is constructed before the fakes and destroyed after them; the seed
    // rows of SetUp go into this database.
    TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

} // namespace

TEST_F(ListingPages, Offices)
{
    // The form builds its report in rpRelatorio, and its pages are turned into a character grid
    // for the golden.
    QPointer<TformRelEsc> form = forms::create<TformRelEsc>();
    form->GeraRelatorio(true);
    expectPages(QStringLiteral("escritorios.txt"), textPages(form->rpRelatorio.pages()));
    // The page report of the same offices. The query comes as SQL plus positional parameters,
    // bound in order with addBindValue, rather than as a SqlText that listagens::rows could run.
    const registros::Consulta c = registros::consultaRelatorioEscritorios({1, 2}, false);
    QSqlQuery q;
    q.prepare(c.sql);
    for (const QVariant& v : c.params)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    // documentoPdf takes plain QVariantMaps, so each report::Row is appended as one.
    QList<QVariantMap> linhas;
    for (const report::Row& r : report::rowsOf(q))
        linhas << r;
    expectPages(QStringLiteral("escritorios.pdf.txt"), reportPages(form->documentoPdf(linhas)));
    // Deleting through the QPointer leaves it null.
    delete form;
}

TEST_F(ListingPages, Associations)
{
    QPointer<TformRelAssoc> form = forms::create<TformRelAssoc>();
    form->GeraRelatorio(true);
    expectPages(QStringLiteral("associacoes.txt"), textPages(form->rpRelatorio.pages()));
    delete form;
}

TEST_F(ListingPages, EmployersWithoutNegotiated)
{
    auto* form = forms::make<TformRelEmpNegocial>();
    // cbOrdem index 1 picks the form's second ordering; the golden records the rows in that order.
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(1);
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("patronais_sem_negocial.txt"), textPages(form->rpRelatorio.pages()));
    delete form;
}

TEST_F(ListingPages, Employers)
{
    auto* form = forms::make<TformRelEmp>();
    // The options are set before btnImprime is clicked, because the listing is built from the
    // form's state at the click.
    child<QCheckBox>(form, "ckAtivo")->setChecked(false);
    child<QCheckBox>(form, "ckDadosEscritorio")->setChecked(true);
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(0);
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("patronais.txt"), textPages(form->rpRelatorio.pages()));
    // The page report is built straight from ListagemEmp with a title spelled out here, naming the
    // order the form used with cbOrdem index 0.
    const QString titulo = QStringLiteral("Relatório de Patronais ordenado por Código do Patronal");
    report::Listing l = ListagemEmp(titulo, true);
    AplicaNomeAbreviado(l, QStringLiteral("SINDTESTE"));
    // ConsultaEmp gets employers 1 and 2, the false flag and order 0 in one brace-built filter.
    // listagens::rows fails the test on a bad query but still returns whatever rows it read.
    expectPages(QStringLiteral("patronais.pdf.txt"), reportPages(l.build(listagens::rows(ConsultaEmp({{1, 2}, false, 0})))));
    delete form;
}

TEST_F(ListingPages, EmployersByCategory)
{
    auto* form = forms::make<TformRelEmpCategoria>();
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(1);
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("patronais_categoria.txt"), textPages(form->rpRelatorio.pages()));
    report::Listing l = ListagemEmpCategoria(QStringLiteral("Relatório de Empresas por Categoria ordenado por Categoria e Nome"));
    AplicaNomeAbreviado(l, QStringLiteral("SINDTESTE"));
    expectPages(QStringLiteral("patronais_categoria.pdf.txt"),
                reportPages(l.build(listagens::rows(ConsultaEmpCategoria(QVariant(), 1)))));
    delete form;
}

TEST_F(ListingPages, EmployersByTown)
{
    // Only the page report is checked for the town listing; no form is opened.
    report::Listing l = ListagemEmpCidades(QStringLiteral("Relatório de Patronais por Municípios ordenado por Código"));
    AplicaNomeAbreviado(l, QStringLiteral("SINDTESTE"));
    expectPages(QStringLiteral("patronais_municipios.pdf.txt"),
                reportPages(l.build(listagens::rows(ConsultaEmpCidades({{arcoverde, recife, QVariant()}, false, 0})))));
}

TEST_F(ListingPages, EmployersWithMembers)
{
    auto* form = forms::make<TformRelEmpSoc1>();
    // Printed with the form's default options only.
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("patronais_com_socios.txt"), textPages(form->rpRelatorio.pages()));
    delete form;
}

TEST_F(ListingPages, EmployersAndTheirMembers)
{
    auto* form = forms::make<TformRelEmpSoc>();
    // click() toggles CheckBox1 from whatever state the form opens with, while setChecked on
    // ckTotalizador sets its state outright.
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QCheckBox>(form, "ckTotalizador")->setChecked(true);
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("patronais_e_socios.txt"), textPages(form->rpRelatorio.pages()));
    delete form;
}

// Across pages: the ticked employers only (employer 2 stays out), a member block breaking to a
// new page, the totals of each employer and of the whole; the page report of the same rows.
TEST_F(ListingPages, EmployersAndTheirMembersAcrossPages)
{
    // Members 10 to 71, 62 in all, with long names, so the member block of employer 1 cannot fit
    // on one page.
    for (int i = 10; i < 72; ++i)
        run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo) VALUES (0, ?, ?, 1)",
            {i, QStringLiteral("Sócio %1 de Souza Albuquerque Cavalcanti Mello Pereira da Silva").arg(i)});
    // Links each new member: the 60 from 10 to 69 go to employer 1, joining Ana, and 70 and 71 go
    // to employer 2. The condition Socio_ID >= 10 keeps the fixture's members from being linked a
    // second time.
    run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) SELECT Tipo_ID, Socio_ID, "
        "CASE WHEN Socio_ID < 70 THEN 1 ELSE 2 END, '2021-01-01' FROM Socios WHERE Socio_ID >= 10");
    auto* form = forms::make<TformRelEmpSoc>();
    // Ticks each employer in lvPatronal except the one whose first column reads 0002, the
    // zero-padded code of employer 2.
    for (int i = 0; i < child<dbui::CheckList>(form, "lvPatronal")->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = child<dbui::CheckList>(form, "lvPatronal")->topLevelItem(i);
        item->setCheckState(0, item->text(0) == QStringLiteral("0002") ? Qt::Unchecked : Qt::Checked);
    }
    child<QCheckBox>(form, "ckTotalizador")->setChecked(true);
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("patronais_e_socios_paginas.txt"), textPages(form->rpRelatorio.pages()));
    // The page report takes employers 1 and 3 by code instead of reading the ticks on the form.
    report::Listing l = ListagemEmpSoc(QStringLiteral("Relatório de Empresas com Sócios ordenado por Código"), true);
    AplicaNomeAbreviado(l, QStringLiteral("SINDTESTE"));
    expectPages(QStringLiteral("patronais_e_socios_paginas.pdf.txt"),
                reportPages(l.build(listagens::rows(ConsultaEmpSoc({1, 3}, 0, false)))));
    delete form;
}

TEST_F(ListingPages, OfficesAndEmployers)
{
    auto* form = forms::make<TformRelEscEmp>();
    // Clicked, not set, as in the employers-and-members test, so the golden depends on the state
    // the form opens with.
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("escritorios_empresas.txt"), textPages(form->rpRelatorio.pages()));
    report::Listing l = ListagemEscEmp(QStringLiteral("Relatório de Escritorios de Contabilidade ordenado por Código"));
    AplicaNomeAbreviado(l, QStringLiteral("SINDTESTE"));
    expectPages(QStringLiteral("escritorios_empresas.pdf.txt"),
                reportPages(l.build(listagens::rows(ConsultaEscritorios({1, 2}, 0)))));
    delete form;
}

// ---------------------------------------------------------------- member listings

namespace {

// Seeds the member listings: three employers, five member rows (Ana under types 0 and 1), their
// links to employers and six dependants. The fixed clock falls close to two of the dependants'
// birthdays.
class MemberPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // On this date Caio (born 2005-12-20) is 20, and Dino (born 2004-01-05) is 22, five days
        // past his birthday, so they fall on either side of the 21 set as IdadeExclusao next.
        sysclock::setNow(QDateTime(QDate(2026, 1, 10), QTime(9, 30)));
        run("UPDATE Sindicato SET NomeAbrv = 'SINDTESTE', IdadeExclusao = 21");
        run("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Municipio_ID) VALUES (1, 'Alfa Transportes', ?), "
            "(2, 'Beta Avícola', ?), (3, 'Gama Ltda', ?)",
            {arcoverde, arcoverde, recife});
        // Ana of type 0 fills every column and has a long name; the type 1 row shares Socio_ID 1
        // and is kept apart by Tipo_ID. Bruno's CPF is an empty string where the others have NULL,
        // and Carla and Davi are inactive. The five values bind the towns in row order.
        run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, CPF, Endereco, Numero, Municipio_ID, "
            "DataNascimento, Bairro, CEP) VALUES "
            "(0, 1, 'Ana Souza de Albuquerque Cavalcanti e Mello Filha', 1, '2020-01-01', '123.456.789-09', "
            "'Rua A', '10', ?, '1980-05-06', 'Centro', '56500-000'), "
            "(1, 1, 'Ana Souza', 1, '2020-01-01', NULL, 'Rua A', NULL, ?, NULL, NULL, NULL), "
            "(0, 2, 'Bruno Lima', 1, '2020-01-01', '', 'Rua B', NULL, ?, NULL, NULL, NULL), "
            "(0, 3, 'Carla Dias', 0, '2020-01-01', NULL, NULL, NULL, ?, NULL, NULL, NULL), "
            "(0, 4, 'Davi Rocha', 0, '2020-01-01', NULL, NULL, NULL, ?, NULL, NULL, NULL)",
            {arcoverde, arcoverde, recife, arcoverde, recife});
        // Ana of type 0 works at employers 1 and 3, and her type 1 row at employer 2. Bruno and
        // the inactive Carla work at employer 1. Davi's only link, to employer 3, has a
        // DataDemissao.
        run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
            "(0, 1, 1, '2020-01-02', NULL), (0, 1, 3, '2021-03-04', NULL), (1, 1, 2, '2020-01-01', NULL), "
            "(0, 2, 1, '2019-05-01', NULL), (0, 3, 1, '2018-05-01', NULL), (0, 4, 3, '2010-01-01', '2015-01-01')");
        // Ana of type 0 has four dependants: Edu is the only one marked Deficiente and Bia the
        // only one with Parentesco_ID 4. The type 1 Ana has Lia, who has no birth date, and Bruno
        // has Velho Lima.
        run("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID, DataNascimento, Deficiente) "
            "VALUES (0, 1, 1, 'Caio Souza', 11, '2005-12-20', 0), (0, 1, 2, 'Dino Souza', 11, '2004-01-05', 0), "
            "(0, 1, 3, 'Edu Souza', 11, '1996-01-01', 1), (0, 1, 4, 'Bia Souza', 4, '2016-02-02', 0), "
            "(1, 1, 1, 'Lia Souza', 2, NULL, 0), (0, 2, 1, 'Velho Lima', 11, '2000-01-01', 0)");
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

} // namespace

TEST_F(MemberPages, MembersWithDependants)
{
    auto* form = forms::make<TformRelSocDep>();
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("socios_dependentes.txt"), textPages(form->rpRelatorio.pages()));
    delete form;
}

// Every situation, members only (the user member stays out), by name; a member with many
// dependants runs to a second page.
TEST_F(MemberPages, MembersWithDependantsAcrossPages)
{
    // Eva is active but linked to no employer.
    run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Municipio_ID) VALUES "
        "(0, 5, 'Eva Moura', 1, '2021-02-03', ?)",
        {recife});
    // 47 dependants of Eva, all alike but for code and name, so her block runs past one page.
    for (int i = 1; i <= 47; ++i)
        run("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID, DataNascimento, Deficiente) "
            "VALUES (0, 5, ?, ?, 1, '1990-01-01', 0)",
            {i, QStringLiteral("Dependente %1").arg(i)});
    auto* form = forms::make<TformRelSocDep>();
    // The order and the ckTodos radio are set before btnImprime is clicked.
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(1);
    child<QRadioButton>(form, "ckTodos")->setChecked(true);
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("socios_dependentes_paginas.txt"), textPages(form->rpRelatorio.pages()));
    delete form;
}

TEST_F(MemberPages, MembersAndDependants)
{
    FiltroSocDep2 f;
    f.situacao = 0;
    f.tipo = 0;
    // hoje is the same day as the fixture's clock, so ages are counted from the same date as in
    // the other member listings.
    f.hoje = QDate(2026, 1, 10);
    expectPages(QStringLiteral("socios_e_dependentes.pdf.txt"),
                reportPages(ListagemSocDep2().build(listagens::rows(ConsultaSocDep2(f)))));
}

TEST_F(MemberPages, InactiveMembersByTownAndEmployer)
{
    // The filter's first field is null and both of its flags are true.
    expectPages(
        QStringLiteral("socios_inativos.pdf.txt"),
        reportPages(ListagemSocInativoMunEmp().build(listagens::rows(ConsultaSocInativoMunEmp({QVariant(), true, true})))));
}
