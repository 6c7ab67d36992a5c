// Whole pages of the member, receipt and contribution listings (page reports only) on one small
// database, against golden files in pages/: the page model as the texts of its pages, and the PDF
// the form writes read back as text. Each form runs with a filter that leaves rows out, so a
// filter dropped on the way from the form to the query shows as a line too many, and a column
// moved or dropped shows as a changed line.
//
// To look at a changed page: VORSO_GOLDEN_OUT=<folder> writes what the program printed there,
// one file per golden, to compare with the file kept here.
#include "listagens_helpers.h"

#include "core/forms/FormOpener.h"
#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/listings/RelSocContribuicoes.h"
#include "registries/listings/RelSocDepMunEmp.h"
#include "registries/listings/RelSocios.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/GoldenPages.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

using listagens::run;
using listagens::runAll;
using testing_support::child;
using testing_support::reportPages;

// The two town keys, used as Municipio_ID by the employers, the members and the town filters.
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

void expectPages(const QString& name, const QString& printed)
{
    testing_support::expectPages(QStringLiteral("registries/pages"), name, printed);
}

// The text of the PDF a form writes ("PDF" button, into a folder the prompter gives, named after
// the document: `arquivo`), as testing_support::pdfLines gives it.
QString pdfOf(TformRelatorioPagina* form, testing_support::FakePrompter& prompter, const QString& arquivo)
{
    // The folder is removed when the function returns, so the PDF text is read back before that.
    QTemporaryDir dir;
    // The form asks the prompter for a folder, and the answer is this temporary one.
    prompter.answerFile(dir.path());
    form->executa(TformRelatorioPagina::Pdf);
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // Exactly one PDF, named after the document. EXPECT lets the comparison of the text still run
    // on a mismatch.
    EXPECT_EQ(files, QStringList({arquivo}));
    const QString pdf = QDir(dir.path()).filePath(arquivo);
    // The confirmation quotes the full path in the platform's native separators.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em \"%1\"").arg(QDir::toNativeSeparators(pdf)));
    return testing_support::pdfLines(pdf);
}

// The page model of the listing (`<name>.pdf.txt`) and the PDF the form writes (`<name>.pdf.text`).
void expectListing(const QString& name, const report::Document& doc, TformRelatorioPagina* form,
                   testing_support::FakePrompter& prompter, const QString& arquivo)
{
    // One golden name holds two files: the page model and the PDF text.
    expectPages(name + QStringLiteral(".pdf.txt"), reportPages(doc));
    expectPages(name + QStringLiteral(".pdf.text"), pdfOf(form, prompter, arquivo));
}

class PageListingPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed at 20/03/2026. Carla, registered on 21/03/2026, is one day after it,
        // and Davi left his employer in the previous year.
        sysclock::setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        run(QStringLiteral("UPDATE Sindicato SET NomeAbrv = 'SINDTESTE', Nome = 'Sindicato dos Trabalhadores de Teste'"));
        run(QStringLiteral("DELETE FROM Setores"));
        run(QStringLiteral("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Indústria')"));
        runAll(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Municipio_ID, Setor_ID, Categoria_ID) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{1, "Alfa Transportes Ltda", arcoverde, 1, 1},
                {2, "Beta Avícola S/A", recife, 2, 1},
                {3, "Gama ME", arcoverde, 1, 2}});
        // Ana is both a Tipo 0 and a Tipo 1 member. Davi and Eva are inactive. Bruno's optional
        // fields are null, so empty columns are printed too.
        runAll(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, CPF, Telefone, Email, Endereco, "
                              "Numero, Bairro, CEP, Municipio_ID, TelefoneComercial, EnderecoComercial, NumeroComercial, "
                              "MunicipioComercial_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {{0, 1, "Ana Souza", 1, "2020-01-01", "123.456.789-09", "(87) 3333-1111", "ana@x.br", "Rua A", "10", "Centro",
                 "56500-000", arcoverde, "(81) 3333-9999", "Av. B", "200", recife},
                {0, 2, "Bruno Lima", 1, "2021-05-01", QVariant(), QVariant(), QVariant(), "Rua C", QVariant(), QVariant(),
                 QVariant(), recife, QVariant(), QVariant(), QVariant(), QVariant()},
                {0, 3, "Carla Dias", 1, "2026-03-21", QVariant(), QVariant(), QVariant(), "Rua D", "4", QVariant(), QVariant(),
                 arcoverde, QVariant(), QVariant(), QVariant(), QVariant()},
                {0, 4, "Davi Rocha", 0, "2019-01-01", QVariant(), QVariant(), QVariant(), "Rua E", "5", QVariant(), QVariant(),
                 arcoverde, QVariant(), QVariant(), QVariant(), QVariant()},
                {1, 1, "Ana Souza", 1, "2021-01-01", QVariant(), "(87) 3333-1111", QVariant(), "Rua A", "10", QVariant(),
                 QVariant(), arcoverde, QVariant(), QVariant(), QVariant(), QVariant()},
                {1, 5, "Eva Prado", 0, "2021-01-01", QVariant(), QVariant(), QVariant(), "Rua F", "6", QVariant(), QVariant(),
                 recife, QVariant(), QVariant(), QVariant(), QVariant()}});
        runAll(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{0, 1, 1, "2020-01-01", QVariant()},
                {0, 1, 2, "2025-07-01", QVariant()}, // two current employments
                {0, 2, 2, "2021-05-01", QVariant()},
                {0, 3, 1, "2026-03-01", QVariant()},
                {0, 4, 3, "2019-01-01", "2025-06-30"}, // left in the middle of last year
                {1, 1, 1, "2021-01-01", QVariant()}});
        // Tipo, member, number, name, kinship (4 daughter, 11 son, 2 husband)
        runAll(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{0, 1, 1, "Bia Souza", 4}, {0, 1, 2, "Caio Souza", 11}, {0, 1, 3, "Dario Souza", 2}, {0, 2, 1, "Lia Lima", 4}});
        // Valor is in cents: 99999 is the 999,99 the receipts test expects its unticked box to
        // leave out. Alfa's December 2025 row falls before every period used below.
        runAll(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (?, ?, ?, ?)"),
               {{1, "2025-12-01", 1, 10000},
                {1, "2026-01-01", 1, 20000},
                {1, "2026-02-01", 4, 5000},
                {2, "2026-02-01", 2, 7000},
                {3, "2026-01-01", 1, 1234},
                {3, "2026-02-01", 3, 99999}});
        runAll(QStringLiteral("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {{0, 1, "A", "2026-01-01", 1, 3000},
                {0, 1, "A", "2026-02-01", 1, 3000},
                {0, 1, "C", "2026-02-01", 2, 2000},
                {0, 1, "S", "2026-03-01", 1, 4500},
                {0, 2, "A", "2026-01-01", 2, 1500},
                {0, 3, "A", "2026-03-01", 1, 2500},
                {0, 4, "A", "2025-05-01", 3, 1000}});
    }
    void TearDown() override
    {
        // Runs pending deleteLater deletions while the database member still exists, before the
        // fixture's members are destroyed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sysclock::setNow(QDateTime());
    }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

} // namespace

TEST_F(PageListingPages, MembersOfOneEmployer)
{
    auto* form = forms::make<TformRelSocios>();
    // Employer 1 (Alfa) employs Ana as both kinds of member and Carla, so Bruno and Davi drop out.
    child<LookupCombo>(form, "lkPatronal")->setKey(1);
    child<QRadioButton>(form, "rbComercial")->setChecked(true);
    // The listing is built from the same filter the form would use. The model golden and the PDF
    // the form writes are then checked against each other's source.
    const FiltroSocios f = form->filtro();
    report::Listing l = ListagemSocios(f, TituloSocios(f));
    AplicaNomeAbreviado(l);
    expectListing(QStringLiteral("socios_patronal"), l.build(LinhasSocios(f)), form, prompter,
                  QStringLiteral("Relatório de Sócios.pdf"));
    delete form;
}

TEST_F(PageListingPages, MembersOfOneTown)
{
    auto* form = forms::make<TformRelSocMunEmp>();
    child<LookupCombo>(form, "lkMunicipio")->setKey(arcoverde);
    // A registration date of 20/03/2026 leaves out Carla, who registered on the 21st, while the
    // town keeps the Recife members out.
    child<QDateEdit>(form, "dtDataAssociacao")->setDate(QDate(2026, 3, 20)); // Carla registered the day after
    const FiltroSocios f = form->filtro();
    report::Listing l = ListagemSocios(f, TituloSocios(f, child<QLineEdit>(form, "txtTitulo")->text()));
    // Copies the form's new-page checkbox into the first group, as the page layout depends on it.
    l.groups[0].newPage = child<QCheckBox>(form, "ckNovaPagina")->isChecked();
    AplicaTimbre(l);
    expectListing(QStringLiteral("socios_municipio"), l.build(LinhasSocios(f)), form, prompter,
                  QStringLiteral("Sócios por Municípios e Empresas.pdf"));
    delete form;
}

TEST_F(PageListingPages, ReceiptsOfATown)
{
    auto* form = forms::make<TformRelRecebimentos>();
    child<QDateEdit>(form, "dtInicio")->setDate(QDate(2026, 1, 1));
    child<QDateEdit>(form, "dtFim")->setDate(QDate(2026, 3, 31));
    // Unticking this box leaves out Gama's 999,99 row. Limiting to the town of Arcoverde drops
    // Beta, which is in Recife.
    child<QCheckBox>(form, "ckConfederativa")->setChecked(false); // Gama's 999,99 stays out
    child<LookupCombo>(form, "lcbMunicipio")->setKey(arcoverde);
    const FiltroRecebimentos f = form->filtro();
    report::Listing l = ListagemRecebimentos(TituloRecebimentos(f.inicio, f.fim));
    AplicaNomeAbreviado(l);
    expectListing(QStringLiteral("recebimentos"), l.build(listagens::rows(ConsultaRecebimentos(f))), form, prompter,
                  QStringLiteral("Relatório de Recebimentos.pdf"));

    child<QCheckBox>(form, "ckAgruparCidade")->setChecked(true);
    // The second run groups by city with no town, but keeps only sector 1, so Beta, of sector 2,
    // drops out.
    child<LookupCombo>(form, "lcbMunicipio")->setKey(QVariant());
    child<LookupCombo>(form, "lcbSetor")->setKey(1); // Beta is of the industry
    // Checks that the sector key really took before the filter is read.
    ASSERT_EQ(child<LookupCombo>(form, "lcbSetor")->key(), QVariant(1));
    const FiltroRecebimentos ano = form->filtro();
    report::Listing la = ListagemRecebimentosAno(TituloRecebimentos(ano.inicio, ano.fim));
    AplicaNomeAbreviado(la);
    // Both runs write a PDF with the same name, each into its own temporary folder, so they do not
    // clash.
    expectListing(QStringLiteral("recebimentos_ano"), la.build(listagens::rows(ConsultaRecebimentos(ano))), form, prompter,
                  QStringLiteral("Relatório de Recebimentos.pdf"));
    delete form;
}

TEST_F(PageListingPages, ContributionsOfOneEmployer)
{
    auto* form = forms::make<TformRelSocContribuicoes>();
    // Only the year of the date is meant to matter. With employer 1, Bruno's and Ana's
    // contributions to employer 2 stay out, and Davi's 2025 row falls outside the year.
    child<QDateEdit>(form, "dtAnoContribuicoes")->setDate(QDate(2026, 1, 1));
    child<QCheckBox>(form, "ckSindical")->setChecked(false);
    child<LookupCombo>(form, "lkPatronal")->setKey(1);
    const FiltroContribuicoes f = form->filtro();
    report::Listing l = ListagemContribuicoes(f.agruparPatronal);
    AplicaTimbre(l);
    expectListing(QStringLiteral("contribuicoes"), l.build(GradeContribuicoes(f)), form, prompter,
                  QStringLiteral("Sócios detalhados por Contribuição.pdf"));
    delete form;
}

TEST_F(PageListingPages, MembersAndDependantsOfOneTown)
{
    auto* form = forms::make<TformRelSocDepMunEmp>();
    // The check list shows descriptions, so the daughter row is found by the text read from
    // Parentescos for code 4.
    QSqlQuery daughter(QStringLiteral("SELECT Descricao FROM Parentescos WHERE Parentesco_ID = 4"));
    ASSERT_TRUE(daughter.next());
    for (int i = 0; i < child<dbui::CheckList>(form, "lvParentesco")->topLevelItemCount(); ++i)
        if (child<dbui::CheckList>(form, "lvParentesco")->topLevelItem(i)->text(0) == daughter.value(0).toString())
            child<dbui::CheckList>(form, "lvParentesco")->topLevelItem(i)->setCheckState(0, Qt::Checked);
    child<LookupCombo>(form, "lkMunicipio")->setKey(arcoverde);
    const FiltroSocDepMunEmp f{child<LookupCombo>(form, "lkMunicipio")->key(),
                               child<dbui::CheckList>(form, "lvParentesco")->checkedCodes()};
    // Confirms that the ticked row maps back to the single code 4 before the query runs.
    ASSERT_EQ(f.parentescos, QVariantList({4}));
    report::Listing l = ListagemSocDepMunEmp();
    AplicaTimbre(l);
    expectListing(QStringLiteral("socios_dependentes_municipio"), l.build(listagens::rows(ConsultaSocDepMunEmp(f))), form,
                  prompter, QStringLiteral("Listagem de Votantes.pdf"));
    delete form;
}

// The PDF of a listing whose name has a slash is a file named after it, not a path into a folder.
TEST_F(PageListingPages, UserMembersPdfNamedAfterTheListing)
{
    auto* form = forms::make<TformRelSociosUsuarios>();
    // The slash in "Sócios/Usuários" becomes a dash in the file name, so the PDF lands in the
    // given folder rather than a subfolder.
    const QString text = pdfOf(form, prompter, QStringLiteral("Relatório de Sócios-Usuários.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Relatório de Sócios/Usuários por Nome"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 - Ana Souza"))) << text.toStdString();
    // Of the two Tipo 1 members, only active Ana is listed.
    EXPECT_FALSE(text.contains(QStringLiteral("Eva Prado"))) << text.toStdString(); // inactive
    delete form;
}
