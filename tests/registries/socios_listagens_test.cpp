// Member address listings (by employer, by town and employer, user members) and the small
// member rules they share: full address, completed years.
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "listagens_helpers.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelSocios.h"
#include "registries/members/RegrasSocio.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/XlsxReader.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using testing_support::child;

using namespace listagens;

namespace {

// Town keys for home and business addresses. The expectations render them as "Arcoverde - PE" and
// "Recife - PE".
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// The parts are joined with " - " after "street, number". An empty or blank part is dropped. Case
// 2 gives "Rua A, 10" then the town, with no empty separators.
TEST(RegrasSocio, FullAddress)
{
    struct Case {
        const char *street, *number, *complement, *district, *cep, *town, *expected;
    } cases[] = {
        {"Rua A", "10", "Apto 1", "Centro", "56500-000", "Arcoverde - PE",
         "Rua A, 10 - Apto 1 - Centro - 56500-000 - Arcoverde - PE"},
        {"Rua A", "10", "", "", "", "Arcoverde - PE", "Rua A, 10 - Arcoverde - PE"},
        {"Rua A", "", "Fundos", "Centro", "", "", "Rua A - Fundos - Centro"}, // the street alone without a number
        {"Rua A", " ", "", "", "", "", "Rua A"},
        {"", "10", "Apto 1", "Centro", "56500-000", "Arcoverde - PE", ""}, // no street: nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnderecoCompleto(QString::fromUtf8(c.street), QString::fromUtf8(c.number), QString::fromUtf8(c.complement),
                                   QString::fromUtf8(c.district), QString::fromUtf8(c.cep), QString::fromUtf8(c.town)),
                  QString::fromUtf8(c.expected))
            << c.expected;
}

// Only whole years that have passed count. From 29 Feb 2024, 28 Feb 2025 is still 0 and 1 Mar 2025
// is 1. A start after the end, or a null start, gives 0.
TEST(RegrasSocio, CompletedYears)
{
    struct Case {
        QDate from, to;
        int years;
    } cases[] = {
        {{2025, 12, 31}, {2026, 3, 20}, 0}, {{2025, 3, 20}, {2026, 3, 20}, 1},
        {{2025, 3, 21}, {2026, 3, 20}, 0},  {{2024, 2, 29}, {2025, 2, 28}, 0},
        {{2024, 2, 29}, {2025, 3, 1}, 1},   {{2024, 2, 29}, {2028, 2, 29}, 4},
        {{2026, 3, 21}, {2026, 3, 20}, 0},  {{}, {2026, 3, 20}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnosCompletos(c.from, c.to), c.years) << c.from.toString().toStdString();
}

// The members are chosen so each listing rule leaves someone out. Carla has only an ended period.
// User member 1/4 is inactive and employed nowhere. Bruno is inactive, registered after the pinned
// day, and lives in Recife.
class SociosEndereco : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pins "today" to the day before Bruno's registration date, so cadastradosAte can exclude
        // him.
        sysclock::setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        run(QStringLiteral("UPDATE Sindicato SET NomeAbrv = 'SINTRAF', Nome = 'Sindicato dos Trabalhadores'"));
        runAll(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (?, ?)"),
               {{1, "Alfa Ltda"}, {2, "Beta SA"}});
        runAll(
            QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Telefone, Email, Endereco, Numero, "
                           "Bairro, Municipio_ID, TelefoneComercial, EnderecoComercial, NumeroComercial, MunicipioComercial_ID) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {{0, 1, "Ana Souza", 1, "2020-01-01", "3333-1111", "ana@x.br", "Rua A", "10", "Centro", arcoverde, "3333-9999",
              "Av B", "200", recife},
             {0, 2, "Bruno Lima", 0, "2026-03-21", QVariant(), QVariant(), "Rua C", QVariant(), QVariant(), recife, QVariant(),
              QVariant(), QVariant(), QVariant()},
             {0, 3, "Carla Dias", 1, "2019-01-01", QVariant(), QVariant(), "Rua D", "4", QVariant(), arcoverde, QVariant(),
              QVariant(), QVariant(), QVariant()},
             {1, 1, "Ana Souza", 1, "2021-01-01", QVariant(), QVariant(), "Rua A", "10", QVariant(), arcoverde, QVariant(),
              QVariant(), QVariant(), QVariant()},
             {1, 4, "Davi Rocha", 0, "2021-01-01", QVariant(), QVariant(), "Rua E", "5", QVariant(), arcoverde, QVariant(),
              QVariant(), QVariant(), QVariant()}});
        runAll(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{0, 1, 1, "2020-01-01", QVariant()},
                {0, 1, 2, "2021-01-01", QVariant()},   // two current employments
                {0, 2, 2, "2022-01-01", QVariant()},   // inactive, still working: listed
                {0, 3, 1, "2010-01-01", "2015-01-01"}, // no current employment
                {1, 1, 1, "2021-01-01", QVariant()}}); // a user member working: listed too
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    testing_support::TempDatabase database;
};

// The default filter gives one row per current employment, by employer. Ana 0/1 appears under both
// firms, and Carla and user member 1/4 appear nowhere.
TEST_F(SociosEndereco, WhoIsListed)
{
    FiltroSocios porEmpresa;
    // Bruno's address has no number, so it reads "Rua C - Recife - PE". The user member 1/1 has no
    // district, so "Centro" is missing from that line.
    EXPECT_EQ(
        joined(LinhasSocios(porEmpresa), {"Empresa", "Tipo_ID", "Socio_ID", "Telefone", "EndCompleto"}),
        QStringList({"Alfa Ltda|0|1|3333-1111|Rua A, 10 - Centro - Arcoverde - PE", "Alfa Ltda|1|1||Rua A, 10 - Arcoverde - PE",
                     "Beta SA|0|1|3333-1111|Rua A, 10 - Centro - Arcoverde - PE", "Beta SA|0|2||Rua C - Recife - PE"}));
    // The commercial switch swaps in the business phone, address and town. Bruno has no business
    // street, so his address is empty, as in the no-street address rule.
    porEmpresa.patronal = 2;
    porEmpresa.comercial = true;
    EXPECT_EQ(joined(LinhasSocios(porEmpresa), {"Socio_ID", "Telefone", "EndCompleto"}),
              QStringList({"1|3333-9999|Av B, 200 - Recife - PE", "2||"}));

    // Only the user member who is employed comes out.
    FiltroSocios usuarios;
    usuarios.lista = ListaSocios::Usuarios;
    EXPECT_EQ(joined(LinhasSocios(usuarios), {"Tipo_ID", "Socio_ID", "Nome"}), QStringList({"1|1|Ana Souza"}));

    FiltroSocios porMunicipio;
    porMunicipio.lista = ListaSocios::PorMunicipio;
    // Keeps members registered up to that date, which drops Bruno and so all of Recife.
    porMunicipio.cadastradosAte = QDate(2026, 3, 20); // Bruno registered the day after
    EXPECT_EQ(joined(LinhasSocios(porMunicipio), {"Municipio", "Empresa", "Tipo_ID", "Socio_ID"}),
              QStringList({"Arcoverde - PE|Alfa Ltda|0|1", "Arcoverde - PE|Alfa Ltda|1|1", "Arcoverde - PE|Beta SA|0|1"}));
    porMunicipio.comercial = true;
    // With the commercial switch, the town filter matches the business town. Only Ana 0/1 has
    // Recife as hers, so she is listed under each of her two employers.
    porMunicipio.municipio = recife; // the business town
    EXPECT_EQ(joined(LinhasSocios(porMunicipio), {"Municipio", "Empresa", "Socio_ID"}),
              QStringList({"Recife - PE|Alfa Ltda|1", "Recife - PE|Beta SA|1"}));

    // The employer value reaches the query as a bound value, never as text.
    FiltroSocios hostile;
    hostile.patronal = QStringLiteral("1 OR 1=1");
    EXPECT_FALSE(ConsultaSocios(hostile).sql.contains(QStringLiteral("1=1")));
}

// No date limit here, so Bruno keeps Recife in the listing and there are two pages. Arcoverde's
// three rows hold two distinct members.
TEST_F(SociosEndereco, TownListingCountsDistinctMembers)
{
    FiltroSocios f;
    f.lista = ListaSocios::PorMunicipio;
    report::Listing l = ListagemSocios(f, QStringLiteral("Sócios Agrupados por Município e Empresa"));
    l.groups[0].newPage = true; // "Iniciar nova página para cada município"
    const report::Document doc = l.build(LinhasSocios(f));
    ASSERT_EQ(doc.pageCount(), 2); // a page per town
    const QStringList t = doc.pages[0].texts();
    for (const char* text : {"Sócios Agrupados por Município e Empresa", "Município: Arcoverde - PE", "Empresa: Alfa Ltda",
                             "Empresa: Beta SA", "Nome do votante", "Matrícula", "Assinatura",
                             "Endereço completo (Endereço, Numero, Complemento, Bairro, CEP e município)", "0000001"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(text))) << text;
    // Member 0/1 twice and user member 1/1: two members.
    EXPECT_EQ(after(t, QStringLiteral("Total do município:")), QStringLiteral("2"));
}

// Drives the employer form through the prompter, then builds the same listing directly from the
// default filter.
TEST_F(SociosEndereco, EmployerListingPageAndSpreadsheet)
{
    testing_support::FakePrompter prompter;
    auto* form = forms::create<TformRelSocios>();
    form->show();
    EXPECT_EQ(child<QComboBox>(form, "cbOrdem")->currentText(), QStringLiteral("Nome"));
    EXPECT_EQ(child<QToolButton>(form, "btnemail")->text(), QStringLiteral("Gerar Arquivo"));

    // Cancelling the folder prints nothing and says nothing.
    prompter.answerFile(QString());
    child<QToolButton>(form, "btnemail")->click();
    EXPECT_TRUE(prompter.shown().isEmpty());

    QTemporaryDir dir;
    prompter.answerFile(dir.path());
    child<QToolButton>(form, "btnemail")->click();
    const QString file = dir.filePath(QStringLiteral("Sócios.xlsx"));
    EXPECT_EQ(prompter.lastText(), "Arquivo salvo em \"" + file + "\"");
    const QList<QStringList> sheet = testing_support::readXlsx(file);
    // A header plus the four default-filter rows. The member column joins number and name as "1 -
    // Ana Souza".
    ASSERT_EQ(sheet.size(), 5);
    EXPECT_EQ(sheet[0], QStringList({"Patronal", "Nome do sócio", "Endereço completo", "Telefone", "e-mail"}));
    EXPECT_EQ(sheet[1],
              QStringList({"Alfa Ltda", "1 - Ana Souza", "Rua A, 10 - Centro - Arcoverde - PE", "3333-1111", "ana@x.br"}));

    FiltroSocios f;
    // The default filter's title is "Relatório de Sócios por Nome", which the page test below
    // expects.
    report::Listing l = ListagemSocios(f, TituloSocios(f));
    const report::Document doc = l.build(LinhasSocios(f));
    const QStringList t = doc.pages[0].texts();
    for (const char* text : {"Relatório de Sócios por Nome", "Patronal: Alfa Ltda", "Patronal: Beta SA", "Nome do sócio",
                             "Endereço completo", "Telefone", "e-mail", "2 - Bruno Lima", "Halvorin Sistemas"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(text))) << text;

    form->close();
    // Flushes the deferred deletion so the form's instance is cleared before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::instance<TformRelSocios>(), nullptr);

    auto* users = forms::make<TformRelSociosUsuarios>();
    // With every user member inactive, the user listing has nothing to show and gives its own
    // message.
    run(QStringLiteral("UPDATE Socios SET Ativo = 0 WHERE Tipo_ID = 1"));
    child<QToolButton>(users, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não existem sócios/usuários cadastrados ainda!"));
    users->close();
}

} // namespace
