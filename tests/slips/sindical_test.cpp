// The annual union-tax guide: who is listed, the entity-code refusal, the guide's code read back
// from the page against a transcription of the free field, employers whose code cannot be built
// skipped by name, and the files and e-mails per employer and per office.
#include "slips_helpers.h"

#include "core/config/Settings.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "slips/LayoutsSindical.h"
#include "slips/RelSindical.h"
#include "slips/engine/Codigos.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace slips;
using testing_support::child;
using testing_support::FakePrompter;

namespace {

// Before each test the fixture points settings at a temporary file, freezes the clock at 1 March
// 2025 09:30, configures the union row, and inserts office 10 and seven employers.
class Sindical : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings file lives in the temporary directory, so every test starts from an empty
        // configuration.
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        // A fixed clock makes the default exercise year 2025 and the printed date "01/03/2025" the
        // same on every run.
        sysclock::setNow(QDateTime(QDate(2025, 3, 1), QTime(9, 30)));
        // Entity code "123.456.78901-2" supplies the group "78901" that the free field carries.
        // Name rule 3 and the contribution suffix give the file names such as "Bar Azul -
        // Sindical.pdf".
        uniao(QStringLiteral("Codigo = '123.456.78901-2', AgenciaSindical = '0987', FormatarSindical = 1, "
                             "NomeAbrv = 'SINDEXEMPLO', CNPJ = '12.345.678/0001-95', NomeArquivo = '3', NomeContribArq = 1, "
                             "TipoEnvio_Email = 0, LocalPgtoSindical = 'CASAS LOTÉRICAS, AGÊNCIAS CAIXA E REDE BANCÁRIA', "
                             "InstrucoesSindical = 'Não receber após 30 dias', Boletos = 1, PreImpresso = 1"));
        db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, email) VALUES (10, 'Contab X', 'x@contab.test')"));
        // Only 17, 22 and 23 are expected in the list. 24 has activity "000", 25 has no activity
        // code, 26 has no registration and 27 has Sindical 0. Employer 23 is registered by CPF, so
        // it has 11 digits.
        struct P {
            int id;
            const char* nome;
            QVariant cnpj, cnae;
            int sindical;
            QVariant escritorio;
        } ps[] = {
            {17, "Bar Azul", QStringLiteral("11.222.333/0001-81"), QStringLiteral("123"), 1, 10},
            {22, "Casa Verde", QStringLiteral("44.555.666/0001-72"), QStringLiteral("456"), 1, 10},
            {23, "Doceria Pessoa Física", QStringLiteral("123.456.789-01"), QStringLiteral("789"), 1, QVariant()},
            {24, "Sem Atividade", QStringLiteral("11.222.333/0002-62"), QStringLiteral("000"), 1, QVariant()},
            {25, "Sem Código", QStringLiteral("11.222.333/0003-43"), QVariant(), 1, QVariant()},
            {26, "Sem CNPJ", QVariant(), QStringLiteral("123"), 1, QVariant()},
            {27, "Não Deve", QStringLiteral("11.222.333/0004-24"), QStringLiteral("123"), 0, QVariant()},
        };
        for (const P& p : ps)
            db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", CNAEID, Sindical, "
                                    "Escritorio_ID, Endereco, Numero, Bairro, CEP, email) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 'Rua A', '1', 'Centro', '01000-000', 'e@x.test')"),
                     {p.id, QString::fromUtf8(p.nome), p.cnpj, p.cnae, p.sindical, p.escritorio});
    }
    // Puts back the global state the tests changed (clock, mail hook and settings file), so later
    // tests do not inherit it.
    void TearDown() override
    {
        sysclock::setNow(QDateTime());
        report::setMailHook({});
        settings::setFile(QString());
    }
    // The UPDATE has no WHERE clause, so every row of Sindicato gets the given assignments.
    void uniao(const QString& sets) { db::exec(QStringLiteral("UPDATE Sindicato SET ") + sets); }

    // The due date of 30/04/2025 is what the factor check relies on. Showing the form makes
    // isVisible meaningful, since Qt reports widgets of an unshown window as not visible.
    std::unique_ptr<TformRelSindical> abre()
    {
        std::unique_ptr<TformRelSindical> f(forms::make<TformRelSindical>());
        child<QDateEdit>(f, "dtVencimento")->setDate(QDate(2025, 4, 30));
        f->show();
        return f;
    }
    // Returns the first-column text of each top-level row of the employer tree, in display order.
    static QStringList lista(const TformRelSindical& f)
    {
        QStringList out;
        for (int i = 0; i < child<QTreeWidget>(&f, "lvPatronal")->topLevelItemCount(); ++i)
            out << child<QTreeWidget>(&f, "lvPatronal")->topLevelItem(i)->text(0);
        return out;
    }

    QTemporaryDir dir;
    testing_support::TempDatabase database;
};

// The code of the guide transcribed by hand: "104", "9", DAC, factor, ten zeros, then the free field
// "97" + the entity's group + CNAE's first + "177" + 12 taxpayer digits + CNAE's last two.
QString campoLivre(const QString& grupo, const QString& cnae, const QString& contribuinte)
{
    // With group "78901", activity "123" and taxpayer "112223330001" this gives
    // "97"+"78901"+"1"+"177"+"112223330001"+"23", which is 2+5+1+3+12+2 = 25 digits and fills
    // positions 19 to 43 of the 44-digit code.
    return QStringLiteral("97") + grupo + cnae.at(0) + QStringLiteral("177") + contribuinte + cnae.mid(1);
}

} // namespace

TEST_F(Sindical, ListedEmployersAndTheForm)
{
    FakePrompter prompter;
    auto f = abre();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Impressão de Guias Sindical"));
    EXPECT_FALSE(child<QToolButton>(f, "btnProcessar")->isVisible());
    EXPECT_FALSE(child<QToolButton>(f, "btnCancelar")->isVisible());
    EXPECT_TRUE(child<QDateEdit>(f, "dtVencimento")->isVisible());
    // The exercise field shows only the year and starts at the clock's year, 2025.
    EXPECT_EQ(child<QDateEdit>(f, "dtExercicio")->objectName(), QStringLiteral("dtExercicio"));
    EXPECT_EQ(child<QDateEdit>(f, "dtExercicio")->displayFormat(), QStringLiteral("yyyy"));
    EXPECT_EQ(child<QDateEdit>(f, "dtExercicio")->date().year(), 2025);
    EXPECT_EQ(child<QAction>(f, "Gerararquivoporempresa1")->text(),
              QStringLiteral("Gerar PDF para empresas (um arquivo para cada empresa selecionada)"));
    EXPECT_EQ(child<QAction>(f, "Gerararquivoporescritrio1")->text(),
              QStringLiteral("Gerar PDF para escritório (um arquivo com todas empresas selecionadas)"));
    // Pre-printed slips of the union do not hide the files here.
    EXPECT_TRUE(child<QToolButton>(f, "btnSalvar")->isVisible());
    // Without an activity code, with "000" or without a registration number: not listed.
    EXPECT_EQ(lista(*f), (QStringList{QStringLiteral("0023"), QStringLiteral("0017"), QStringLiteral("0022")}));
    // Ticks survive a change of the exercise.
    child<QCheckBox>(f, "ckTodos")->click();
    child<QDateEdit>(f, "dtExercicio")->setDate(QDate(2024, 1, 1));
    EXPECT_EQ(f->ListaSelecionados(), QStringLiteral("23, 17, 22"));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(Sindical, EntityCodeStopsEveryOutput)
{
    testing_support::FakePrinters printers;
    // The last code has four digits in its middle group where the valid one has five, and it is
    // refused like the all-zero and the empty codes.
    for (const char* codigo : {"000.000.00000-0", "", "123.456.7890-1"}) {
        SCOPED_TRACE(codigo);
        uniao(QStringLiteral("Codigo = '%1'").arg(QString::fromLatin1(codigo)));
        FakePrompter prompter;
        auto f = abre();
        child<QCheckBox>(f, "ckTodos")->click();
        for (auto a : {TformRelConfederativa::Acao::Imprimir, TformRelConfederativa::Acao::Visualizar,
                       TformRelConfederativa::Acao::PdfPatronal, TformRelConfederativa::Acao::EmailEscritorio}) {
            // Cleared before each action, so the size check counts only the prompts of that
            // action.
            prompter.clear();
            f->executa(a);
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown().first().text, semCodigoEntidade());
            EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Alerta"));
        }
        // None of the actions reaches a folder prompt.
        EXPECT_TRUE(prompter.fileRequests().isEmpty());
    }
    EXPECT_TRUE(printers.jobs().isEmpty());
}

TEST_F(Sindical, PrintedGuidesReadBackAndAPayerWithoutACodeSkipped)
{
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    auto f = abre();
    // With the office name on, the page shows "0010 - Contab X", which the text check below looks
    // for.
    child<QCheckBox>(f, "ckNomeEscritorio")->setChecked(true);
    child<QCheckBox>(f, "ckTodos")->click();
    f->executa(TformRelConfederativa::Acao::Imprimir);
    // The employer registered by CPF has no 12 taxpayer digits: named, the others printed.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("0023 - Doceria Pessoa Física: ")));
    ASSERT_EQ(printers.jobs().size(), 1);
    const QString pdf = printers.jobs().first().pdfFile;
    EXPECT_EQ(slips_testing::pdfPages(pdf), 2);
    const QStringList lidos = slips_testing::barCodes(pdf);
    ASSERT_EQ(lidos.size(), 2);
    // Due 30/04/2025: factor 1067 after the 2025 restart.
    const struct {
        QString cnae, contribuinte;
    } esperados[] = {{QStringLiteral("123"), QStringLiteral("112223330001")},
                     {QStringLiteral("456"), QStringLiteral("445556660001")}};
    // Positions 0–3 hold "1049", position 4 the check digit, 5–8 the due factor, 9–18 a zero
    // value, and 19 onward the free field.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lidos.at(i).left(4), QStringLiteral("1049"));
        EXPECT_EQ(lidos.at(i).mid(5, 4), QStringLiteral("1067"));
        EXPECT_EQ(lidos.at(i).mid(9, 10), QStringLiteral("0000000000"));
        // The taxpayer part is the first 12 digits of the CNPJ: 11.222.333/0001-81 gives
        // 112223330001.
        EXPECT_EQ(lidos.at(i).mid(19), campoLivre(QStringLiteral("78901"), esperados[i].cnae, esperados[i].contribuinte));
    }
    // Computes employer 17's code straight from the engine with the same inputs, so the printed
    // code must equal it.
    engine::EntradaGuiaSindical g;
    g.codigoEntidade = QStringLiteral("123.456.78901-2");
    g.agenciaSindical = QStringLiteral("0987");
    g.formatarSindical = true;
    g.cnpjCei = QStringLiteral("11.222.333/0001-81");
    g.cnae = QStringLiteral("123");
    g.vencimento = QDate(2025, 4, 30);
    const engine::CodigoGuiaSindical c = engine::codigoGuiaSindical(g);
    EXPECT_EQ(lidos.first(), c.codigoBarras);
    // Whitespace is simplified on both sides, so line breaks inside the PDF text do not break the
    // search.
    const QString texto = slips_testing::simplified(slips_testing::pdfText(pdf));
    // "0987/S-78901" combines the agency with the entity group, and "S 78901-2" combines the group
    // with the entity code's final digit.
    for (const QString& t :
         {slips_testing::simplified(c.linhaImpressa), QStringLiteral("0987/S-78901"), QStringLiteral("S 78901-2"),
          QStringLiteral("EXERC 2025"), QStringLiteral("GRCSU"), QStringLiteral("0017 - Bar Azul"),
          QStringLiteral("0010 - Contab X"), QStringLiteral("Rua A, 1 - Centro - CEP : 01000-000"), QStringLiteral("30/04/2025"),
          QStringLiteral("01/03/2025"), QStringLiteral("Não receber após 30 dias")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
}

TEST_F(Sindical, FilesAndMailsPerEmployerAndPerOffice)
{
    FakePrompter prompter;
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    QTemporaryDir porEmpresa, porEscritorio;
    prompter.answerFile(porEmpresa.path());
    f->executa(TformRelConfederativa::Acao::PdfPatronal);
    // Only employers 17 and 22 get a file, named by rule 3 with the " - Sindical" suffix.
    EXPECT_EQ(QDir(porEmpresa.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Bar Azul - Sindical.pdf"), QStringLiteral("Casa Verde - Sindical.pdf")}));
    prompter.answerFile(porEscritorio.path());
    f->executa(TformRelConfederativa::Acao::PdfEscritorio);
    // Both of office 10's employers go into one two-page file named after the office.
    EXPECT_EQ(QDir(porEscritorio.path()).entryList(QDir::Files, QDir::Name), QStringList{QStringLiteral("Contab X.pdf")});
    EXPECT_EQ(slips_testing::pdfPages(QDir(porEscritorio.path()).filePath(QStringLiteral("Contab X.pdf"))), 2);

    QList<report::MailRequest> enviados;
    // The hook records each request in place of sending it, and TearDown removes it.
    report::setMailHook([&](const report::MailRequest& m) {
        enviados << m;
        return true;
    });
    f->executa(TformRelConfederativa::Acao::EmailEscritorio);
    // Exactly one request, addressed to office 10's e-mail, with the exercise year in the subject.
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(enviados.first().recipients, QStringList{QStringLiteral("x@contab.test")});
    EXPECT_EQ(enviados.first().subject, QStringLiteral("Contribuição Sindical ref. 2025"));
    EXPECT_EQ(enviados.first().documentName, QStringLiteral("Guia Sindical"));
}

// Joins the street and number with ", ", puts " - " before each further part and "CEP : " before
// the postal code, and leaves out empty parts with their separators. An empty street still leaves
// the leading " - ", as in " - Centro - SP".
TEST(SindicalEndereco, MissingPartsLeftOut)
{
    struct Caso {
        const char *rua, *numero, *complemento, *bairro, *cep, *cidade, *uf, *esperado;
    } casos[] = {
        {"Rua A", "10", "sala 2", "Centro", "01000-000", "São Paulo", "SP",
         "Rua A, 10 - sala 2 - Centro - CEP : 01000-000 - São Paulo - SP"},
        {"Rua A", "", "", "", "", "Campinas", "", "Rua A - Campinas"},
        {"", "", "", "Centro", "", "", "SP", " - Centro - SP"},
    };
    for (const Caso& c : casos) {
        LinhaImpressao l;
        l.Logradouro = QString::fromUtf8(c.rua);
        l.Numero = QString::fromUtf8(c.numero);
        l.Complemento = QString::fromUtf8(c.complemento);
        l.Bairro = QString::fromUtf8(c.bairro);
        l.CEP = QString::fromUtf8(c.cep);
        l.Cidade = QString::fromUtf8(c.cidade);
        l.UF = QString::fromUtf8(c.uf);
        EXPECT_EQ(enderecoCompletoSindical(l), QString::fromUtf8(c.esperado));
    }
}
