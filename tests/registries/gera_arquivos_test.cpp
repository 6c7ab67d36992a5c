// Spreadsheet exports of members, employers, employers with their office and associations:
// who goes into each file, the files read back (headings and rows), and the members' "sent"
// stamp: only after the file was written and the user said yes, on exactly the rows written.
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "listagens_helpers.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Clock.h"
#include "registries/listings/GeraArquivos.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/XlsxReader.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using testing_support::child;

using namespace listagens;

namespace {

// Town codes that the sheets read back as "Arcoverde - PE" and "Recife - PE".
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// Each test gets a fresh database filled by SetUp, a clock fixed at one moment, a prompter that
// hands the forms their queued answers and records every box shown, and a temporary folder
// (`pasta`) offered as the folder the user chose.
class GeraArquivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This day is the stamp "2026-03-10" that the members' sent column is expected to receive.
        sysclock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        runAll(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (?, ?)"),
               {{1, "Comércio"}, {2, "Indústria"}});
        run(QStringLiteral("INSERT INTO Atividades (AtividadeID, Descricao) VALUES (1, 'Varejo')"));
        run(QStringLiteral("INSERT INTO EstadoCivil (EstadoCivil_ID, Descricao) VALUES (91, 'Casado(a)')"));
        run(QStringLiteral("INSERT INTO Cargos (Cargo_ID, Descricao) VALUES (1, 'Balconista')"));
        run(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, Endereco, Numero, Complemento, Bairro, CEP, "
                           "Municipio_ID, Telefone, FAX, email, Contato) VALUES (10, 'Contábil Zeta', 'Rua do Sol', '12', "
                           "'Sala 3', 'Centro', '56500-000', ?, '(87) 3821-0000', '(87) 3821-0001', 'zeta@contabil.com', "
                           "'Rita')"),
            {arcoverde});
        // Employer 1 is active with office 10; 2 points to office 8888, which has no row; 3 is
        // inactive; 4 is active with no town. So the active ones, the only ones the forms list,
        // are 1, 2 and 4.
        runAll(
            QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Fantasia, \"CNPJ/CEI\", InscEstadual, Endereco, "
                           "Numero, Complemento, Bairro, CEP, Municipio_ID, Telefone, FAX, email, Contato, Escritorio_ID, "
                           "Categoria_ID, AtividadeID, Ativo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {{1, "Mercado Central", "Central", "11.222.333/0001-81", "123", "Rua B", "7", "Loja 2", "Centro", "56500-100",
              arcoverde, "(87) 3821-1111", QVariant(), "central@mercado.com", "Pedro", 10, 1, 1, 1},
             {2, "Padaria Boa Vista", QVariant(), "22.333.444/0001-05", QVariant(), "Rua A", "5", QVariant(), "Boa Vista",
              "50000-200", recife, QVariant(), QVariant(), QVariant(), "Joana", 8888, 2, QVariant(), 1},
             {3, "Oficina Inativa", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
              QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 1, QVariant(), 0},
             {4, "Açougue Sem Município", QVariant(), QVariant(), QVariant(), "Rua C", QVariant(), QVariant(), QVariant(),
              QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 1, QVariant(), 1}});
        // Davi is cancelled, Eva inactive, Fábio of type 1 and Gil already sent on 2026-01-05;
        // none of them is picked by the default filter. Hugo is used for the case of two current
        // employments.
        runAll(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Cancelado, DataEnvioArq, DataNascimento, "
                              "EstadoCivil_ID, Cargo_ID, Municipio_ID, Naturalidade_ID, CPF, Email) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {{0, 1, "Ana Souza", 1, 0, QVariant(), "1980-05-17", 91, 1, arcoverde, recife, "111.111.111-11", "ana@x.com"},
                {0, 2, "Bruno Lima", 1, 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant()},
                {0, 3, "Carla Dias", 1, 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant()},
                {0, 4, "Davi Rocha", 1, 1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant()},
                {0, 5, "Eva Prado", 0, 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant()},
                {1, 6, "Fábio Melo", 1, 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant()},
                {0, 7, "Gil Torres", 1, 0, "2026-01-05", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant()},
                {0, 8, "Hugo Reis", 1, 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant()}});
        // Employment history that decides who is left out when one employer is excluded: only
        // current employments (no DataDemissao) count.
        runAll(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{0, 1, 1, "2020-01-01", QVariant()},
                {0, 2, 1, "2015-01-01", "2018-12-31"}, // left employer 1 ...
                {0, 2, 2, "2019-01-01", QVariant()},   // ... and works at 2 now
                {0, 8, 2, "2010-01-01", QVariant()},   // two current employments, the latest at 1
                {0, 8, 1, "2021-06-01", QVariant()},
                {1, 6, 1, "2020-01-01", QVariant()}});
    }
    // Clears the fixed clock so that it does not carry into tests outside this fixture.
    void TearDown() override { sysclock::setNow({}); }

    // Names of the rows the members query selects, in the query's own order.
    static QStringList socios(const FiltroArqSocios& f) { return joined(rows(ConsultaArqSocios(f)), {"Nome"}); }

    // One "id:date" entry for each type 0 member, with "-" for a member never stamped. Fábio (type
    // 1) is never listed.
    static QStringList enviados()
    {
        QSqlQuery q(QStringLiteral("SELECT Socio_ID || ':' || COALESCE(DataEnvioArq, '-') FROM Socios WHERE Tipo_ID = 0 "
                                   "ORDER BY Socio_ID"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    QTemporaryDir pasta;
};

TEST_F(GeraArquivos, MembersChosen)
{
    // The first filter field brings back members already sent (Gil appears only with it). The
    // second leaves out those currently employed at that employer.
    struct Case {
        const char* name;
        FiltroArqSocios filter;
        QStringList expected;
    } cases[] = {
        {"not sent yet", {}, {"Ana Souza", "Bruno Lima", "Carla Dias", "Hugo Reis"}},
        {"all again", {true, QVariant()}, {"Ana Souza", "Bruno Lima", "Carla Dias", "Gil Torres", "Hugo Reis"}},
        // Bruno left employer 1 and works at 2; Carla has no employment; Ana and Hugo work at 1 now.
        {"employer 1 left out", {false, 1}, {"Bruno Lima", "Carla Dias"}},
        {"employer 2 left out", {false, 2}, {"Ana Souza", "Carla Dias", "Hugo Reis"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(socios(c.filter), c.expected) << c.name;
    // An excluded employer given as text that carries SQL: the statement built from it must not
    // contain that text.
    FiltroArqSocios hostile;
    hostile.excluido = QStringLiteral("1 OR 1=1");
    EXPECT_FALSE(ConsultaArqSocios(hostile).sql.contains(QStringLiteral("1=1")));
}

TEST_F(GeraArquivos, MembersFileReadBackAndStampedAfterYes)
{
    auto* form = forms::make<TformGeraArqSocios>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gera Arquivo de Sócios"));
    // Answers are used in the order the form asks: the folder, Ok on the saved-file box, then Yes
    // to the check question.
    prompter.answerFile(pasta.path());
    prompter.answer(ui::Ok); // "Arquivo salvo em"
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnGerar")->click();
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("Socios.xlsx"));
    // Exactly two boxes: the saved-file notice and the Yes/No question that decides the stamping.
    ASSERT_EQ(prompter.shown().size(), 2) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Arquivo salvo em \"%1\"").arg(QDir::toNativeSeparators(arquivo)));
    // The title is checked as it stands.
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Vorso"));
    EXPECT_EQ(prompter.shown()[1].text,
              QStringLiteral("Agora verifique se o arquivo foi gerado corretamente e se clique em \"SIM\", caso contrário "
                             "clique em \"NÃO\"."));
    EXPECT_EQ(prompter.shown()[1].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[1].icon, ui::Icon::Warning);
    EXPECT_EQ(prompter.shown()[1].buttons, ui::Yes | ui::No);

    const QList<QStringList> sheet = testing_support::readXlsx(arquivo);
    // One heading row plus Ana, Bruno, Carla and Hugo, the four that are not yet sent.
    ASSERT_EQ(sheet.size(), 5);
    EXPECT_EQ(sheet[0], QStringList({"Nome",  "Data de Nascimento", "Estado Civil", "Pai",         "Mãe",
                                     "Cargo", "Endereço",           "Número",       "Complemento", "Bairro",
                                     "CEP",   "Município - UF",     "Telefone",     "e-mail",      "CPF",
                                     "RG",    "Título de Eleitor",  "Zona",         "Seção",       "Naturalidade - UF"}));
    EXPECT_EQ(sheet[1].value(0), QStringLiteral("Ana Souza"));
    // The stored ISO date 1980-05-17 is written as day/month/year.
    EXPECT_EQ(sheet[1].value(1), QStringLiteral("17/05/1980"));
    EXPECT_EQ(sheet[1].value(2), QStringLiteral("Casado(a)"));
    EXPECT_EQ(sheet[1].value(5), QStringLiteral("Balconista"));
    // Both the member's town (column 11) and birthplace (column 19) come out as "town - state"
    // from the town codes.
    EXPECT_EQ(sheet[1].value(11), QStringLiteral("Arcoverde - PE"));
    EXPECT_EQ(sheet[1].value(13), QStringLiteral("ana@x.com"));
    EXPECT_EQ(sheet[1].value(14), QStringLiteral("111.111.111-11"));
    EXPECT_EQ(sheet[1].value(19), QStringLiteral("Recife - PE"));
    // Hugo has two current employments, yet he fills only the last row and is not repeated.
    EXPECT_EQ(sheet[4].value(0), QStringLiteral("Hugo Reis")); // two employments, one row
    // Members 1, 2, 3 and 8, the ones written, carry today's date. Cancelled 4 and inactive 5 stay
    // unstamped. Gil keeps his earlier date rather than being stamped again.
    EXPECT_EQ(enviados(),
              QStringList({"1:2026-03-10", "2:2026-03-10", "3:2026-03-10", "4:-", "5:-", "7:2026-01-05", "8:2026-03-10"}));

    // Again without "all": nobody new.
    prompter.clear();
    // Everyone eligible is now stamped, so a second run finds no rows: only the error box shows,
    // and no file is saved.
    prompter.answerFile(pasta.path());
    child<QToolButton>(form, "btnGerar")->click();
    EXPECT_EQ(prompter.texts(), QStringList({"Não existem novos sócios para gerar o arquivo."}));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    form->close();
}

TEST_F(GeraArquivos, MembersStampOnlyWhatWasWrittenAndOnlyOnYes)
{
    auto* form = forms::make<TformGeraArqSocios>();
    // Leaving employer 1 out, answering No: nothing stamped.
    QTest::keyClicks(child<QLineEdit>(form, "txtCodEmp"), QStringLiteral("1"));
    ASSERT_EQ(child<LookupCombo>(form, "lcbPatronal")->key().toInt(), 1);
    prompter.answerFile(pasta.path());
    prompter.answer(ui::Ok);
    // Answering No to the check question leaves every stamp as it was, even though the file was
    // written.
    prompter.answer(ui::No);
    child<QToolButton>(form, "btnGerar")->click();
    EXPECT_EQ(enviados(), QStringList({"1:-", "2:-", "3:-", "4:-", "5:-", "7:2026-01-05", "8:-"}));
    // Yes: exactly the two written.
    prompter.answerFile(pasta.path());
    prompter.answer(ui::Ok); // "Arquivo salvo em"
    prompter.answer(ui::Yes);
    // The form still excludes employer 1, so the file holds only Bruno and Carla. Only they are
    // stamped, and Ana and Hugo stay unstamped.
    child<QToolButton>(form, "btnGerar")->click();
    EXPECT_EQ(enviados(), QStringList({"1:-", "2:2026-03-10", "3:2026-03-10", "4:-", "5:-", "7:2026-01-05", "8:-"}));

    // A failed write: the error, no question, no stamp.
    prompter.clear();
    child<QLineEdit>(form, "txtCodEmp")->clear();
    QTest::keyClicks(child<QLineEdit>(form, "txtCodEmp"), QStringLiteral("2"));
    // A folder path that does not exist, so the file cannot be written.
    prompter.answerFile(pasta.filePath(QStringLiteral("nao/existe")));
    child<QToolButton>(form, "btnGerar")->click();
    // Only the error box appears: no saved-file notice and no Yes/No question.
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Erro"));
    EXPECT_EQ(enviados(), QStringList({"1:-", "2:2026-03-10", "3:2026-03-10", "4:-", "5:-", "7:2026-01-05", "8:-"}));

    // A cancelled folder choice: nothing at all.
    prompter.clear();
    // No folder answer is queued, so the chooser comes back empty and the form stops without
    // showing any box.
    child<QToolButton>(form, "btnGerar")->click();
    EXPECT_TRUE(prompter.shown().isEmpty());
    form->close();
}

TEST_F(GeraArquivos, EmployersFileReadBack)
{
    auto* form = forms::make<TformGeraArqPatronais>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gera Arquivo de Patronais"));
    // Only the three active employers are listed. Inactive employer 3 is absent.
    ASSERT_EQ(child<dbui::CheckList>(form, "lvPatronais")->topLevelItemCount(), 3); // active ones
    // The list is ordered by company name (Açougue, Mercado, Padaria). Column 2 shows the
    // category's description.
    EXPECT_EQ(child<dbui::CheckList>(form, "lvPatronais")->topLevelItem(0)->text(0), QStringLiteral("4"));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvPatronais")->topLevelItem(1)->text(2), QStringLiteral("Comércio"));
    // Nothing ticked.
    child<QToolButton>(form, "btnGerar")->click();
    EXPECT_EQ(prompter.texts(), QStringList({"Selecione pelo menos um Patronal!"}));
    prompter.clear();

    // Ticks Açougue (code 4) and Mercado Central (code 1); the sheet keeps the same name order.
    child<dbui::CheckList>(form, "lvPatronais")->topLevelItem(0)->setCheckState(0, Qt::Checked);
    child<dbui::CheckList>(form, "lvPatronais")->topLevelItem(1)->setCheckState(0, Qt::Checked);
    prompter.answerFile(pasta.path());
    child<QToolButton>(form, "btnGerar")->click();
    const QList<QStringList> sheet = testing_support::readXlsx(QDir(pasta.path()).filePath(QStringLiteral("Patronais.xlsx")));
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[0],
              QStringList({"Razão Social", "CNPJ", "Inscrição Estadual", "Endereço", "Número", "Complemento", "Bairro", "CEP",
                           "Munícipio - UF", "Telefone", "FAX", "Atividade", "Grupo", "e-mail"}));
    EXPECT_EQ(sheet[1].value(0), QStringLiteral("Açougue Sem Município"));
    // Without a town the column is empty, rather than a bare " - ".
    EXPECT_EQ(sheet[1].value(8), QString()); // no town: no "town - state"
    // A null FAX reads back as an empty cell. Atividade and Grupo come from the activity and
    // category descriptions.
    EXPECT_EQ(sheet[2],
              QStringList({"Mercado Central", "11.222.333/0001-81", "123", "Rua B", "7", "Loja 2", "Centro", "56500-100",
                           "Arcoverde - PE", "(87) 3821-1111", "", "Varejo", "Comércio", "central@mercado.com"}));

    // "Selecionar todos" with a category: every active employer of it, whatever was unticked later.
    child<LookupCombo>(form, "lcbCategoria")->setKey(2);
    ASSERT_EQ(child<dbui::CheckList>(form, "lvPatronais")->topLevelItemCount(), 1);
    child<QCheckBox>(form, "ckTodos")->click();
    child<dbui::CheckList>(form, "lvPatronais")->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    child<dbui::CheckList>(form, "lvPatronais")->topLevelItem(0)->setCheckState(0, Qt::Checked);
    prompter.answerFile(pasta.path());
    child<QToolButton>(form, "btnGerar")->click();
    const QList<QStringList> again = testing_support::readXlsx(QDir(pasta.path()).filePath(QStringLiteral("Patronais.xlsx")));
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[1].value(0), QStringLiteral("Padaria Boa Vista"));
    form->close();
}

TEST_F(GeraArquivos, EmployersWithOfficeFileReadBack)
{
    FiltroArqPatronais todos;
    todos.todos = true;
    todos.categoria = 2; // this export applies no category of its own
    // Only the active employers, by code: 1, 2 and 4. Inactive 3 is out, and category 2 is not
    // applied.
    EXPECT_EQ(joined(rows(ConsultaArqPatronaisEscrit(todos)), {"Patronal_ID"}), QStringList({"1", "2", "4"}));

    auto* form = forms::make<TformGeraArqPatronaisEscrit>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gera Arquivo de Patronais com dados do Escritório"));
    child<QCheckBox>(form, "ckTodos")->click();
    prompter.answerFile(pasta.path());
    child<QToolButton>(form, "btnGerar")->click();
    const QList<QStringList> sheet =
        testing_support::readXlsx(QDir(pasta.path()).filePath(QStringLiteral("PatronaisEscritorio.xlsx")));
    // A heading row plus one row for each of the three active employers.
    ASSERT_EQ(sheet.size(), 4);
    EXPECT_EQ(sheet[0],
              QStringList({"Código",
                           "Razão Social",
                           "Fantasia",
                           "Endereço",
                           "Número",
                           "Complemento",
                           "Bairro",
                           "CEP",
                           "Munícipio - UF",
                           "CNPJ",
                           "Inscrição Estadual",
                           "Telefone",
                           "FAX",
                           "e-mail",
                           "Contato",
                           "Escritório",
                           "Endereço Escritório",
                           "Número Escritório",
                           "Complemento",
                           "Bairro",
                           "CEP",
                           "Munícipio - UF",
                           "Telefone",
                           "FAX",
                           "e-mail",
                           "Contato"}));
    // In this export the office's town is only the town name ("Arcoverde"), while the employer's
    // town keeps its " - PE".
    EXPECT_EQ(sheet[1],
              QStringList({"1",
                           "Mercado Central",
                           "Central",
                           "Rua B",
                           "7",
                           "Loja 2",
                           "Centro",
                           "56500-100",
                           "Arcoverde - PE",
                           "11.222.333/0001-81",
                           "123",
                           "(87) 3821-1111",
                           "",
                           "central@mercado.com",
                           "Pedro",
                           "Contábil Zeta",
                           "Rua do Sol",
                           "12",
                           "Sala 3",
                           "Centro",
                           "56500-000",
                           "Arcoverde",
                           "(87) 3821-0000",
                           "(87) 3821-0001",
                           "zeta@contabil.com",
                           "Rita"}));
    // No office row for the "no office" code: the office columns stay empty.
    ASSERT_EQ(sheet[2].value(0), QStringLiteral("2"));
    // Columns 15 to 25 are the eleven office columns. Employer 2's office code 8888 matches no
    // office, so every one of them is empty.
    for (int c = 15; c < 26; ++c)
        EXPECT_EQ(sheet[2].value(c), QString()) << c;
    form->close();
}

TEST_F(GeraArquivos, AssociationsFileReadBack)
{
    // Two associations, one fully filled and one with only a name. The number given as an integer
    // reads back as the text "100".
    runAll(QStringLiteral("INSERT INTO Associacoes (Associacao_ID, Nome, Endereco, Numero, Complemento, Bairro, CEP, "
                          "Municipio_ID, Telefone, Fax, Presidente, email, site) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {{1, "Associação dos Moradores", "Rua H", 100, "Casa", "Centro", "56500-300", arcoverde, "3821-2222", "3821-2223",
             "José Prado", "amor@assoc.org", "www.amor.org"},
            {2, "Amigos do Bairro", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
             QVariant(), QVariant(), QVariant(), QVariant()}});
    auto* form = forms::make<TformGeraArqAssociacoes>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gera Arquivo de Associações"));
    // Both associations are listed, since associations are not filtered as active or inactive.
    ASSERT_EQ(child<dbui::CheckList>(form, "lvAssociacoes")->topLevelItemCount(), 2);
    child<QToolButton>(form, "btnGerar")->click();
    EXPECT_EQ(prompter.texts(), QStringList({"Selecione pelo menos uma Associação!"}));
    // Item 1 is "Associação dos Moradores", because the list is ordered by name and "Amigos do
    // Bairro" comes first.
    child<dbui::CheckList>(form, "lvAssociacoes")->topLevelItem(1)->setCheckState(0, Qt::Checked);
    prompter.answerFile(pasta.path());
    child<QToolButton>(form, "btnGerar")->click();
    const QList<QStringList> sheet = testing_support::readXlsx(QDir(pasta.path()).filePath(QStringLiteral("Associacoes.xlsx")));
    // A heading row plus the single ticked association. The unticked one is left out of the file.
    ASSERT_EQ(sheet.size(), 2);
    EXPECT_EQ(sheet[0],
              QStringList({"Nome", "Endereço", "Número", "Complemento", "Bairro", "CEP", "Munícipio - UF", "Telefone", "FAX",
                           "Presidente", "e-mail", "site"}));
    EXPECT_EQ(sheet[1],
              QStringList({"Associação dos Moradores", "Rua H", "100", "Casa", "Centro", "56500-300", "Arcoverde - PE",
                           "3821-2222", "3821-2223", "José Prado", "amor@assoc.org", "www.amor.org"}));
    form->close();
}

} // namespace
