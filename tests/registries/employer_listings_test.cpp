// Employer and office listings: their queries on a small database, the dot-matrix pages
// against transcribed layouts, and the page reports and files.
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelEmp.h"
#include "registries/listings/RelEmpCategoria.h"
#include "registries/listings/RelEmpCidades.h"
#include "registries/listings/RelEmpNegocial.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/RelEscEmp.h"
#include "registries/listings/TotalAtivos.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::TempDatabase;

// Texts readable in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// These constants are the Municipio_ID values given to offices and employers, so the town checks
// can name them rather than repeat the numbers.
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// ASSERT inside this void helper only leaves the helper, so a failed statement is reported but the
// calling test goes on. The values bind positionally, one per placeholder.
void run(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q;
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

QStringList gridOf(const textprint::TextPage& page)
{
    return page.grid();
}

// Five employers cover the filter cases: 2 is inactive and in sector 2, 3 has no office, 4 has no
// sector and 5 has no town. Only employers 1 and 5 have the negotiated contribution.
class EmployerListings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed so printed dates, such as the footer's 15/03/2026, stay the same from
        // run to run.
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
        // Setores and Categorias are emptied first so the fixed IDs 1 and 2 inserted next are
        // free.
        run("DELETE FROM Setores");
        run("DELETE FROM Categorias");
        run("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Indústria')");
        run("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Rodoviários'), (2, 'Cargas/Passageiros')");
        // Office 2 has no number and no phone, which the office listing checks print as blanks.
        run("INSERT INTO Escritorios (Escritorio_ID, Nome, Endereco, Numero, Contato, Telefone, Municipio_ID) VALUES "
            "(1, 'Contábil Norte', 'Rua A', '10', 'Marta', '(87) 3821-0000', ?), "
            "(2, 'Escritório Vazio', 'Rua B', NULL, 'Pedro', NULL, ?)",
            {arcoverde, recife});
        // code, name, street, number, town, sector, category, office, active, negocial
        const QVariantList employers[] = {
            {1, "Alfa Transportes", "Av. Central", "100", arcoverde, 1, 1, 1, 1, 1},
            {2, "Beta Avícola", "Rua do Sol", QVariant(), arcoverde, 2, 2, 1, 0, 0},
            {3, "Gama Ltda", "Rua Nova", "7", recife, 1, 1, QVariant(), 1, 0},
            {4, "Delta Sem Setor", "Rua X", "1", recife, QVariant(), 1, QVariant(), 1, 0},
            {5, "Épsilon Sem Cidade", "Rua Y", "2", QVariant(), 1, 2, 1, 1, 1},
        };
        for (const QVariantList& e : employers)
            run("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Municipio_ID, Setor_ID, Categoria_ID, "
                "Escritorio_ID, Ativo, Negocial, \"CNPJ/CEI\", InicioAtividade) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "'11.222.333/0001-81', '2001-02-03')",
                e);
    }
    // A null QDateTime hands the clock back to the real time.
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // Runs a query's bound SQL and turns its result into report rows. EXPECT rather than ASSERT
    // lets the helper still return its rows when the query fails.
    static QList<report::Row> rows(const db::SqlText& sql)
    {
        QSqlQuery q;
        EXPECT_TRUE(sql.exec(q)) << q.lastError().text().toStdString();
        return report::rowsOf(q);
    }
    // Takes one field per row, by default the legal name, so result orders compare as plain string
    // lists.
    static QStringList names(const QList<report::Row>& rows, const char* field = "RazaoSocial")
    {
        QStringList out;
        for (const report::Row& r : rows)
            out << r.value(QLatin1String(field)).toString();
        return out;
    }

    TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

TEST_F(EmployerListings, QueriesSelectAsTheFiltersSay)
{
    // Sectors: an employer without a sector is never listed; inactive ones only when asked.
    // Names sort ignoring accents.
    EXPECT_EQ(names(rows(ConsultaEmp({{1, 2}, true, 1}))), QStringList({"Alfa Transportes", "Épsilon Sem Cidade", "Gama Ltda"}));
    // Order 0 lists by code, 1, 2, 3 and 5, so the accented name comes last here. Employer 4 is
    // missing because it has no sector.
    EXPECT_EQ(names(rows(ConsultaEmp({{1, 2}, false, 0}))),
              QStringList({"Alfa Transportes", "Beta Avícola", "Gama Ltda", "Épsilon Sem Cidade"}));
    // An empty sector list selects nothing rather than everything. With order 3, sector 1's
    // employers come by name (1, 5, 3), then sector 2's (2).
    EXPECT_EQ(names(rows(ConsultaEmp({{}, false, 0}))), QStringList());
    // Sector then name.
    EXPECT_EQ(names(rows(ConsultaEmp({{1, 2}, false, 3}))),
              QStringList({"Alfa Transportes", "Épsilon Sem Cidade", "Gama Ltda", "Beta Avícola"}));

    // Towns: the row without a town selects the employers without one.
    EXPECT_EQ(names(rows(ConsultaEmpCidades({{recife}, true, 1}))), QStringList({"Delta Sem Setor", "Gama Ltda"}));
    // A null entry in the town list stands for "no town" and selects only employer 5.
    EXPECT_EQ(names(rows(ConsultaEmpCidades({{QVariant()}, true, 1}))), QStringList({"Épsilon Sem Cidade"}));
    // With Arcoverde and no town, inactive employers included: employer 5 comes first, then 1 and
    // 2.
    EXPECT_EQ(names(rows(ConsultaEmpCidades({{arcoverde, QVariant()}, false, 0}))),
              QStringList({"Épsilon Sem Cidade", "Alfa Transportes", "Beta Avícola"}));

    // Categories: active only, by category name then code.
    EXPECT_EQ(names(rows(ConsultaEmpCategoria(QVariant(), 0))),
              QStringList({"Épsilon Sem Cidade", "Alfa Transportes", "Gama Ltda", "Delta Sem Setor"}));
    // Without a category, the active employers come by category name and then code: category 2
    // ("Cargas/Passageiros") gives 5, then category 1 gives 1, 3 and 4. Category 2 alone yields
    // only 5, as employer 2 is inactive.
    EXPECT_EQ(names(rows(ConsultaEmpCategoria(2, 0))), QStringList({"Épsilon Sem Cidade"}));

    // Without the negotiated contribution, active or not.
    EXPECT_EQ(names(rows(ConsultaEmpNegocial(0))), QStringList({"Beta Avícola", "Gama Ltda", "Delta Sem Setor"}));

    // Offices: only active employers, by legal name.
    EXPECT_EQ(names(rows(ConsultaPatronaisEscritorio(1))), QStringList({"Alfa Transportes", "Épsilon Sem Cidade"}));

    // Values stay bound.
    const db::SqlText hostile = ConsultaEmpCategoria(QStringLiteral("1 OR 1=1"), 0);
    // The text passed as category stays a bound value, so it never appears in the SQL and,
    // matching no category, returns no rows.
    EXPECT_FALSE(hostile.sql.contains("1=1"));
    EXPECT_TRUE(names(rows(hostile)).isEmpty());
}

TEST_F(EmployerListings, WithoutNegotiatedContributionPrintsTheTranscribedPage)
{
    // Employers 2, 3 and 4, those without the negotiated contribution, all fit on one page, each
    // followed by a rule of 80 '='.
    auto* form = forms::make<TformRelEmpNegocial>();
    child<QToolButton>(form, "btnImprime")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    const QStringList g = gridOf(form->rpRelatorio.pages()[0]);
    const QString eq(80, u'=');
    const QStringList expected = {
        eq,
        "",
        "               Relatorio de Empresas sem Negocial ordenado por Codigo",
        eq,
        "COD  NOME",
        eq,
        "0002 Beta Avicola",
        eq,
        "0003 Gama Ltda",
        eq,
        "0004 Delta Sem Setor",
        eq,
    };
    // Only the first expected.size() lines are compared, with accents removed and spaces trimmed;
    // the error message numbers lines from 1.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(textprint::removeAccents(g[i]).trimmed(), expected[i].trimmed()) << "line " << i + 1;
    // A non-empty job list shows the page went to the (fake) printer and not only to the preview.
    EXPECT_FALSE(printers.jobs().isEmpty());
    delete form;
}

TEST_F(EmployerListings, EmployersTextBlocksNeverReachTheFooter)
{
    // Enough employers for several pages of four-line blocks.
    for (int i = 10; i < 60; ++i)
        run("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Setor_ID, Escritorio_ID, Ativo, Bairro) "
            "VALUES (?, ?, 'Rua Longa Demais Para Caber Na Coluna Do Endereco', '123', 1, 1, 1, 'Bairro Extenso')",
            {i, QStringLiteral("Empresa %1").arg(i)});
    // With ckAtivo unticked and order index 0, the 50 added employers, 10 to 59, spread over more
    // than three pages.
    auto* form = forms::make<TformRelEmp>();
    child<QCheckBox>(form, "ckAtivo")->setChecked(false);
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(0);
    child<QToolButton>(form, "btnImprime")->click();
    const QList<textprint::TextPage>& pages = form->rpRelatorio.pages();
    ASSERT_GT(pages.size(), 3);
    for (const textprint::TextPage& page : pages) {
        const QStringList g = page.grid();
        // Line 61 is the footer's frame, 62 its texts: nothing of the body there.
        EXPECT_EQ(g[60], QString(80, u'='));
        EXPECT_TRUE(g[61].startsWith("Halvorin Sistemas"));
        for (const QString& l : g.mid(62))
            EXPECT_TRUE(l.trimmed().isEmpty());
    }
    // The first employer's block, by columns: cut fields never run into the next column.
    const QStringList g = textprint::TextPage(pages[0]).grid(true);
    EXPECT_EQ(g[8], QStringLiteral("1      Alfa Transportes"));
    EXPECT_EQ(g[9].mid(0, 12), "Av. Central,");
    // The active flag sits at columns 61 to 63, and the sector text is cut to the two columns left
    // before the 80-column edge.
    EXPECT_EQ(g[10].mid(61, 3), "SIM");
    EXPECT_EQ(g[10].mid(78, 2), "Co");
    EXPECT_EQ(g[11].left(14), "Contabil Norte");
    EXPECT_EQ(g[12], QString(80, u'='));
    // The inactive one prints NAO; a street without number prints alone.
    const int beta = int(g.indexOf(QRegularExpression("^2      Beta.*")));
    ASSERT_GT(beta, 0);
    // Employer 2 has no number, so its street is followed by spaces, not by a comma.
    EXPECT_EQ(g[beta + 1].left(12), "Rua do Sol  ");
    EXPECT_EQ(g[beta + 2].mid(61, 3), "NAO");
    // A long street is cut before the district's column.
    const int e10 = int(g.indexOf(QRegularExpression("^10     Empresa 10.*")));
    ASSERT_GT(e10, 0);
    // The district column starts at position 40, so the long street is cut before it and the
    // district's text begins there.
    EXPECT_EQ(g[e10 + 1].mid(40, 8), "Bairro E");
    delete form;
}

TEST_F(EmployerListings, EmployersPageReportShowsOfficeDataWhenAsked)
{
    // Builds the page report of sectors 1 and 2, inactive included, ordered by name, with or
    // without the office lines.
    auto build = [&](bool office) {
        report::Listing l = ListagemEmp("Relatório de Patronais ordenado por Nome do Patronal", office);
        return l.build(rows(ConsultaEmp({{1, 2}, false, 1})));
    };
    const report::Document with = build(true);
    ASSERT_EQ(with.pageCount(), 1);
    const report::Page& p = with.pages[0];
    for (const char* t : {"Cod",
                          "Razão Social",
                          "Atividade",
                          "Endereço",
                          "Bairro",
                          "Cidade",
                          "UF",
                          "CEP",
                          "Telefone",
                          "CNPJ",
                          "Insc. Estadual",
                          "Ativo",
                          "Setor",
                          "Categoria",
                          "Beta Avícola",
                          "NÃO",
                          "SIM",
                          "Rua do Sol",
                          "Av. Central, 100",
                          "Escritório: Contábil Norte",
                          "Contato: Marta",
                          "Página : 1 de 1",
                          "Halvorin Sistemas",
                          "Impresso em : 15/03/2026"})
        EXPECT_TRUE(p.hasText(QString::fromUtf8(t))) << t;
    // Without the office flag, the same rows print no office line.
    EXPECT_FALSE(build(false).pages[0].hasText("Escritório: Contábil Norte"));
}

TEST_F(EmployerListings, TownsListStartsUntickedAndRebuildsOnTheActiveBox)
{
    auto* form = forms::make<TformRelEmpCidades>();
    // The list opens ordered by "Nome", with the "no town" entry first and every row unticked.
    EXPECT_EQ(child<QComboBox>(form, "cbOrdem")->currentText(), "Nome");
    QStringList captions;
    for (int i = 0; i < child<dbui::CheckList>(form, "lvMunicipios")->topLevelItemCount(); ++i) {
        captions << child<dbui::CheckList>(form, "lvMunicipios")->topLevelItem(i)->text(0);
        EXPECT_EQ(child<dbui::CheckList>(form, "lvMunicipios")->topLevelItem(i)->checkState(0), Qt::Unchecked);
    }
    EXPECT_EQ(captions, QStringList({"Nenhum", "Arcoverde - PE", "Recife - PE"}));
    // Printing with nothing ticked gives one warning and builds no report.
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), "Selecione pelo menos um município!");
    EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Warning);

    // Only the inactive employer's town is new; the ticks go.
    run("UPDATE Patronais SET Municipio_ID = 2611101 WHERE Patronal_ID = 2");
    child<dbui::CheckList>(form, "lvMunicipios")->topLevelItem(1)->setCheckState(0, Qt::Checked);
    child<QCheckBox>(form, "ckAtivo")->click();
    EXPECT_EQ(child<dbui::CheckList>(form, "lvMunicipios")->topLevelItemCount(), 4);
    EXPECT_FALSE(child<dbui::CheckList>(form, "lvMunicipios")->anyChecked());

    // Printed: grouped by town.
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(printers.jobs().size(), 1);
    delete form;

    // The listing is built directly from the query of both towns, actives only, by name: each
    // town's header precedes its employers.
    report::Listing l = ListagemEmpCidades("t");
    const report::Document doc = l.build(rows(ConsultaEmpCidades({{arcoverde, recife}, true, 1})));
    const QStringList texts = doc.pages[0].texts();
    EXPECT_LT(texts.indexOf("Município: Arcoverde - PE"), texts.indexOf("Alfa Transportes"));
    EXPECT_LT(texts.indexOf("Alfa Transportes"), texts.indexOf("Município: Recife - PE"));
    // "Rua A, 10" is office 1's street and number, joined with a comma.
    EXPECT_TRUE(doc.pages[0].hasText("Rua A, 10"));
}

TEST_F(EmployerListings, CategoryPdfIsNamedAfterTheCategory)
{
    const struct {
        const char* categoria;
        const char* arquivo;
    } cases[] = {
        {"", "Todas Categorias.pdf"},
        {"Rodoviários", "Rodoviários.pdf"},
        {"Cargas/Passageiros", "CargasPassageiros.pdf"},
        {"../..", "Categoria.pdf"},
    };
    // The file name is the category's: empty gives "Todas Categorias.pdf", a slash is dropped, and
    // a name of dots and slashes falls back to "Categoria.pdf".
    for (const auto& c : cases)
        EXPECT_EQ(ArquivoEmpCategoria(QString::fromUtf8(c.categoria)), QString::fromUtf8(c.arquivo)) << c.categoria;

    auto* form = forms::make<TformRelEmpCategoria>();
    EXPECT_EQ(child<QToolButton>(form, "btnemail")->text(), "Arquivo");
    QTemporaryDir dir;
    // answerFile supplies the folder the next file prompt returns. The PDF is written there under
    // the category's name, and the message quotes the full path.
    prompter.answerFile(dir.path());
    child<QToolButton>(form, "btnemail")->click();
    const QString file = dir.filePath("Todas Categorias.pdf");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(prompter.lastText(), "Arquivo salvo em \"" + file + "\"");

    // Category key 2 is "Cargas/Passageiros", so its file loses the slash.
    child<LookupCombo>(form, "lcbCategoria")->setKey(2);
    prompter.answerFile(dir.path());
    child<QToolButton>(form, "btnemail")->click();
    EXPECT_TRUE(QFile::exists(dir.filePath("CargasPassageiros.pdf")));

    // Cancelled folder: nothing written, nothing said.
    prompter.clear();
    // An empty answer acts as a cancelled folder prompt: no file is written and no message is
    // shown.
    prompter.answerFile(QString());
    child<QToolButton>(form, "btnemail")->click();
    EXPECT_TRUE(prompter.shown().isEmpty());

    // The text page: a street without number prints alone; category in bold.
    child<LookupCombo>(form, "lcbCategoria")->clearKey();
    child<QToolButton>(form, "btnImprime")->click();
    const textprint::TextPage page = form->rpRelatorio.pages()[0];
    const QStringList g = page.grid(true);
    EXPECT_EQ(g[4], "COD    RAZAO SOCIAL                                  ATIVIDADE");
    EXPECT_EQ(g[8], QString(80, u'='));
    EXPECT_EQ(g[9].left(25), "5      Epsilon Sem Cidade");
    EXPECT_EQ(g[11].left(20).trimmed(), "");
    EXPECT_EQ(g[12].left(34).trimmed(), "Cargas/Passageiros");
    EXPECT_EQ(page.spans[13].first().style, textprint::Bold);
    // Employer 1 has a number, so its street and number are joined by ", ".
    const int alfa = int(g.indexOf(QRegularExpression("^1      Alfa.*")));
    EXPECT_EQ(g[alfa + 1].left(18), "Av. Central, 100  ");
    delete form;
}

TEST_F(EmployerListings, OfficesTextAndPdf)
{
    auto* form = forms::make<TformRelEscEmp>();
    // btnImprime with no office ticked warns; office captions are zero-padded four-digit codes.
    child<QToolButton>(form, "ToolButton2")->setEnabled(true);
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(prompter.lastText(), "Selecione pelo menos um escritório!");
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEscritorios")->topLevelItemCount(), 2);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEscritorios")->topLevelItem(0)->text(0), "0001");
    // After CheckBox1, printing lists both offices.
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "btnImprime")->click();
    const QStringList g = form->rpRelatorio.pages()[0].grid(true);
    const QStringList expected = {
        "COD  NOME                                         TELEFONE        FAX",
        "ENDERECO                             CIDADE                     UF     CEP",
        "PESSOA DE CONTATO                                  BAIRRO",
        QString(80, u'='),
        "0001 Contabil Norte                               (87) 3821-0000",
        "Rua A, 10                            Arcoverde                  PE",
        "Marta",
        "",
        "0001  Alfa Transportes                     03/02/01   Rodoviarios          Comer",
        "0005  Epsilon Sem Cidade                   03/02/01   Cargas/Passageiros   Comer",
        QString(80, u'='),
        "0002 Escritorio Vazio",
        "Rua B                                Recife                     PE",
        "Pedro",
        "",
        QString(80, u'='),
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(g[4 + i].trimmed().toStdString(), expected[i].trimmed().toStdString()) << "line " << 5 + i;

    // The PDF: always the page report, one file named after the report.
    QTemporaryDir dir;
    prompter.answerFile(dir.path());
    // btnArquivo checks ckJato, the page report, and writes one file named after the report.
    child<QToolButton>(form, "btnArquivo")->click();
    EXPECT_TRUE(child<QRadioButton>(form, "ckJato")->isChecked());
    EXPECT_TRUE(QFile::exists(dir.filePath("Relatório de Escritórios e Empresas.pdf")));
    delete form;

    report::Listing l = ListagemEscEmp("t");
    // Offices 1 and 2, ordered by name, each followed by its employers, with dates as dd/MM/yyyy.
    const report::Document doc = l.build(rows(ConsultaEscritorios({1, 2}, 1)));
    const QStringList texts = doc.pages[0].texts();
    for (const char* t : {"Cód.", "Nome", "Telefone", "FAX", "Endereço", "Cidade", "UF", "CEP", "Contato", "Bairro", "Cód. Pat.",
                          "Nome Patronal", "Início Atividade", "Categoria", "Setor", "03/02/2001"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // By name: "Contábil Norte" before "Escritório Vazio"; its employers under it.
    EXPECT_LT(texts.indexOf("Contábil Norte"), texts.indexOf("Alfa Transportes"));
    EXPECT_LT(texts.indexOf("Alfa Transportes"), texts.indexOf("Escritório Vazio"));
}

TEST_F(EmployerListings, EmployersWithMembersTextAndTotals)
{
    run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo) VALUES (0, 1, 'Ana', 1), (0, 2, 'Bia', 1), (1, 3, 'Caio', 1), "
        "(0, 4, 'Davi', 0), (0, 5, 'Eva', 1)");
    // Ana has two open periods; Caio is a user member; Davi inactive and working; Eva left.
    run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
        "(0, 1, 1, '2020-01-01', NULL), (0, 1, 3, '2021-01-01', NULL), (0, 2, 1, '2020-01-01', NULL), "
        "(1, 3, 2, '2020-01-01', NULL), (0, 4, 3, '2019-01-01', NULL), (0, 5, 4, '2019-01-01', '2020-01-01')");
    // Employers 1, 2 and 3 have open links; employer 4's only link is closed, so it is left out.
    // Passing 1 as the first argument drops employer 2.
    EXPECT_EQ(names(rows(ConsultaEmpSoc1(QVariant(), 1))), QStringList({"Alfa Transportes", "Beta Avícola", "Gama Ltda"}));
    EXPECT_EQ(names(rows(ConsultaEmpSoc1(1, 0))), QStringList({"Alfa Transportes", "Gama Ltda"}));

    // Active employers: 1, 3, 4 and 5. Active members: 1, 2 and 5, with type-1 member 3 counted
    // apart as a user. Working: member 1 once despite two open links, plus member 2. Inactive yet
    // working: member 4.
    const TotaisAtivos t = CalculaTotaisAtivos();
    EXPECT_EQ(t.empresasAtivas, 4);
    EXPECT_EQ(t.sociosAtivos, 3);
    EXPECT_EQ(t.sociosTrabalhando, 2); // Ana once, Bia
    EXPECT_EQ(t.sociosUsuarios, 1);
    EXPECT_EQ(t.inativosTrabalhando, 1);

    // The totals form fills its labels when it is built, so no click is needed before reading
    // them.
    auto* total = new TFormTotalAtivos;
    EXPECT_EQ(child<QLabel>(total, "lbSocTrabalhando")->text(), "2");
    EXPECT_EQ(child<QLabel>(total, "lblSocInativoTrabalhando")->text(), "1");
    delete total;

    auto* form = forms::make<TformRelEmpSoc1>();
    child<QToolButton>(form, "btnImprime")->click();
    // Each employer block is a four-digit code and name, then its street with number, and a rule
    // of 80 '=' between blocks.
    const QStringList g = form->rpRelatorio.pages()[0].grid(true);
    EXPECT_EQ(g[4], "COD  NOME                                         TELEFONE         FAX");
    EXPECT_EQ(g[7], QString(80, u'='));
    EXPECT_EQ(g[8].left(21), "0001 Alfa Transportes");
    EXPECT_EQ(g[9].left(16), "Av. Central, 100");
    EXPECT_EQ(g[11], QString(80, u'='));
    EXPECT_EQ(g[12].left(17), "0002 Beta Avicola");
    delete form;
}

} // namespace
