// The other slips' form (kind 5): who is offered, the collective guide and its code, the bank
// pages of every layout read back with zbarimg, the routing of the outputs, files and mail, and the
// pre-printed forms of series 2.
#include "slips_helpers.h"

#include "core/config/Settings.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/textprint/TextReport.h"
#include "platform/ui/Clock.h"
#include "slips/Boletos.h"
#include "slips/GeracaoBoletos.h"
#include "slips/PreImpressos.h"
#include "slips/RelOutrasGuias.h"
#include "slips/engine/Boleto.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/GoldenPages.h"
#include "support/SmtpRecorder.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace slips;
using testing_support::child;
using testing_support::FakePrompter;
using Acao = TformRelConfederativa::Acao;

namespace {

// Nineteen digits stored as Guia/BlocoFixo in SetUp. The worked example expects them copied
// unchanged into the 43-digit guide code, between the 867 prefix and the due date.
const QString kBloco = QStringLiteral("0000000000012345678");

// Modulo 10 as the collection documents use it: weights 2, 1 from the right, products above 9
// counted by their digits, 10 minus the sum's remainder, 0 for a multiple of 10.
int modulo10(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    // Example for "867": the 7 takes weight 2 and gives 14, counted as 5. The 6 takes 1 and gives
    // 6. The 8 takes 2 and gives 16, counted as 7. The sum is 18, which leaves 8, so the digit is
    // 2.
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        int p = digitos.at(i).digitValue() * peso;
        // Subtracting 9 gives the digit sum of a two-digit product, because the largest product
        // here is 9 × 2 = 18.
        soma += p > 9 ? p - 9 : p;
        peso = peso == 2 ? 1 : 2;
    }
    // A zero remainder yields 0 rather than 10, so the result is always a single digit.
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

// The general check digit of a bank bar code: weights 2 to 9 from the right; 0, 1 and 10 give 1.
int dac(const QString& digitos43)
{
    int soma = 0;
    int peso = 2;
    // Example for "12": the 2 takes weight 2 and the 1 takes weight 3. The sum is 7, 7 mod 11 is
    // 7, and the digit is 11 − 7 = 4.
    for (qsizetype i = digitos43.size() - 1; i >= 0; --i) {
        soma += digitos43.at(i).digitValue() * peso;
        // After 9 the weights start again at 2, so a 43-digit string repeats the 2..9 cycle from
        // the right.
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // Remainders 0, 1 and 10 would give 11, 10 or 1. All three map to 1, so the result is always
    // one digit from 1 to 9 and never 0.
    return (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
}

// Each test gets a fresh temporary folder for the settings file and a temporary database. SetUp
// fills both and fixes the clock; TearDown resets the process-wide settings file, clock and mail
// hook.
class OutrasGuias : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings file lives in the per-test temporary folder, so each test starts from a
        // settings file of its own.
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        settings::setValue(QStringLiteral("Guia"), QStringLiteral("BlocoFixo"), kBloco);
        // The clock is fixed at 01/03/2024 09:30, so every date the form derives from "now" is the
        // same on each run.
        sysclock::setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        // Seven accounts cover the layouts under test. Account 1 is 001 with portfolio 18 and
        // agreement 1234567, used in the hand-built code. Accounts 2 and 6 are the same 104 SIGCB
        // account, registered and not registered. Account 7 uses 237, which has no layout.
        db::exec(
            QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, DigitoConta, "
                           "Operacao, Carteira, DescCarteira, Convenio, TipoCobranca, VariacaoCarteira, BoletoRegistrado) VALUES "
                           "(1, '001', '4321', '0', '98765', '1', '', '18', '17-019', '1234567', '', '', 0),"
                           "(2, '104', '1234', '', '00012345-6', '', '003', '14', 'RG', '123456', 'SIGCB', '', 1),"
                           "(3, '033', '123', '', '12345678', '', '', '101', 'CSR', '', '', '', 0),"
                           "(4, '104', '1234', '', '00012345-6', '', '003', '82', 'SR', '', '', '', 0),"
                           "(5, '399', '0001', '', '', '', '', '', 'CNR', '1234567', '', '', 0),"
                           "(6, '104', '1234', '', '00012345-6', '', '003', '14', 'RG', '123456', 'SIGCB', '', 0),"
                           "(7, '237', '1', '', '2', '', '', '09', '', '', '', '', 0)"));
        // The kind-5 account starts as 1, with slips on and pre-printed forms off. The <dtVencAte>
        // tag in the instructions appears on the bank pages as the due date, for example
        // "15/03/2024".
        uniao(QStringLiteral(
            "ContaOutrasGuias_ID = 1, Boletos = 1, PreImpresso = 0, NomeArquivo = '1', NomeContribArq = 1, "
            "TipoEnvio_Email = 0, NomeAbrv = 'SINDEXEMPLO', CNPJ = '12.345.678/0001-95', "
            "LocalPgtoOrcamentaria = 'Pagável em qualquer banco até o vencimento', "
            "InstrucoesOrcamentaria = 'Outras guias com vencimento em <dtVencAte>', "
            "ContaNegocial_ID = 4, LocalPgtoNegocial = 'Local negocial', InstrucoesNegocial = 'Instrução negocial'"));
        db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Indústria')"));
        db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, email) VALUES "
                                "(10, 'Contab X', 'x@contab.test'), (11, 'Contab Y', 'y@contab.test')"));
        // Employers 7 and 15 belong to office 10 and employer 12 to office 11. Employer 20 is
        // flagged Orcamentaria only. Employer 15 has an empty CNPJ, which names its file "0" and
        // keeps it out of the generation dialog.
        struct P {
            int id;
            const char* nome;
            QVariant escritorio;
            int negocial;
            int orcamentaria;
            int categoria;
            const char* cnpj;
        } ps[] = {
            {7, "Armazém Sete", 10, 1, 0, 1, "11.222.333/0001-07"},
            {12, "Bar Doze", 11, 1, 1, 2, "11.222.333/0001-12"},
            {15, "Casa Quinze", 10, 1, 0, 2, ""},
            {20, "Só Orçamentária", 10, 0, 1, 1, "11.222.333/0001-20"},
        };
        // Values are bound in placeholder order. Each address is p<id>@emp.test, which the mail
        // test expects as the recipient.
        for (const P& p : ps)
            db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", Endereco, Numero, "
                                    "Bairro, CEP, Escritorio_ID, Negocial, Orcamentaria, Categoria_ID, email) VALUES "
                                    "(?, ?, ?, 'Rua A', '1', 'Centro', '01000-000', ?, ?, ?, ?, ?)"),
                     {p.id, QString::fromUtf8(p.nome), QString::fromUtf8(p.cnpj), p.escritorio, p.negocial, p.orcamentaria,
                      p.categoria, QStringLiteral("p%1@emp.test").arg(p.id)});
    }
    // Settings, clock and mail hook are process-wide, so they are cleared here. The temporary
    // folder and database are released by their own destructors.
    void TearDown() override
    {
        sysclock::setNow(QDateTime());
        report::setMailHook({});
        settings::setFile(QString());
    }

    // Appends the raw SET clause with no binding, so callers pass SQL literals already quoted.
    void uniao(const QString& sets) { db::exec(QStringLiteral("UPDATE Sindicato SET ") + sets); }

    // The date is set before show(). The default 15/03/2024 puts the due month in March 2024, the
    // month of the fixture's boletos.
    std::unique_ptr<TformRelOutrasGuias> abre(const QDate& vencimento = QDate(2024, 3, 15))
    {
        // The unique_ptr owns the form, so each test or loop iteration ends with it destroyed.
        std::unique_ptr<TformRelOutrasGuias> f(forms::make<TformRelOutrasGuias>());
        child<QDateEdit>(f, "dtVencAte")->setDate(vencimento);
        f->show();
        return f;
    }

    // Column 0 holds the employer code padded to four digits, for example 7 as "0007".
    static QStringList codigosLista(const TformRelConfederativa& f)
    {
        QStringList out;
        for (int i = 0; i < child<QTreeWidget>(&f, "lvPatronal")->topLevelItemCount(); ++i)
            out << child<QTreeWidget>(&f, "lvPatronal")->topLevelItem(i)->text(0);
        return out;
    }

    // Writes a boleto straight through GeraBoleto. The competence is the first day of the due
    // month, so a due date of 20/03/2024 gives 01/03/2024. Kind 5 is the default; tests pass 2 for
    // the negotiated kind.
    static void boleto(qint64 patronal, const QDate& vencimento, qint64 valor, int guia = 5)
    {
        PedidoBoleto b;
        b.guia = guia;
        b.patronal = patronal;
        b.valor = valor;
        b.vencimento = vencimento;
        b.emissao = QDate(2024, 3, 1);
        b.competencia = QDate(vencimento.year(), vencimento.month(), 1);
        b.instrucoes = QStringLiteral("Instrução do boleto %1").arg(patronal);
        GeraBoleto(db::connection(), b);
    }

    // Returns only file names, sorted by name, so the expected lists compare in a fixed order.
    static QStringList arquivos(const QTemporaryDir& d) { return QDir(d.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    testing_support::TempDatabase database;
};

} // namespace

TEST_F(OutrasGuias, ControlsAndTheEmployersOffered)
{
    // Boletos = 0 selects the guide mode: the processing buttons are hidden and the instalment
    // panel is shown.
    uniao(QStringLiteral("Boletos = 0"));
    FakePrompter prompter;
    auto f = abre();
    EXPECT_EQ(f->objectName(), QStringLiteral("formRelOutrasGuias"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Impressão de Outras Guias"));
    EXPECT_EQ(f->findChild<QDateEdit*>(QStringLiteral("dtVencimento")), nullptr);
    EXPECT_NE(f->findChild<QDateEdit*>(QStringLiteral("dtVencAte")), nullptr);
    EXPECT_FALSE(child<QToolButton>(f, "btnProcessar")->isVisible());
    EXPECT_FALSE(child<QToolButton>(f, "btnCancelar")->isVisible());
    EXPECT_TRUE(child<QToolButton>(f, "btnSalvar")->isVisible());
    ASSERT_NE(child<QWidget>(f, "plParcelas"), nullptr);
    EXPECT_TRUE(child<QWidget>(f, "plParcelas")->isVisible());
    // These are the limits of the three typed texts that fill the collective guide's header.
    EXPECT_EQ(child<QLineEdit>(f, "txtAnoBase")->maxLength(), 20);
    EXPECT_EQ(child<QLineEdit>(f, "txtParcela")->maxLength(), 10);
    EXPECT_EQ(child<QLineEdit>(f, "txtPercFolha")->maxLength(), 100);
    QStringList rotulos;
    for (const QLabel* l : child<QWidget>(f, "plParcelas")->findChildren<QLabel*>())
        rotulos << l->text();
    EXPECT_EQ(rotulos, (QStringList{QStringLiteral("Ano Base"), QStringLiteral("Parcela"), QStringLiteral("% s/ folha Pagto.")}));
    QStringList itens;
    // The file menu is read before the mail menu, which gives the order of the four expected
    // captions.
    for (QMenu* m : {child<QMenu>(f, "ppOpcoes"), child<QMenu>(f, "ppOpcoesEmail")})
        for (const QAction* a : m->actions())
            itens << a->text();
    EXPECT_EQ(itens,
              (QStringList{QStringLiteral("Gerar PDF para empresas (um arquivo para cada empresa selecionada)"),
                           QStringLiteral("Gerar PDF para escritório (um arquivo com todas empresas selecionadas)"),
                           QStringLiteral("Enviar e-mail para empresas (um arquivo para cada empresa selecionada)"),
                           QStringLiteral("Enviar e-mail para escritório (um arquivo com todas empresas selecionadas)")}));
    // The employers flagged Negocial, by office and name; the Orcamentaria flag plays no part.
    EXPECT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0007"), QStringLiteral("0015"), QStringLiteral("0012")}));
    ASSERT_NE(child<QComboBox>(f, "lcbCategoria"), nullptr);
    // setCurrentIndex does not emit activated, so the test emits it itself to apply the category
    // filter. Category 2 keeps 15 and 12.
    child<QComboBox>(f, "lcbCategoria")->setCurrentIndex(child<QComboBox>(f, "lcbCategoria")->findData(2));
    Q_EMIT child<QComboBox>(f, "lcbCategoria")->activated(child<QComboBox>(f, "lcbCategoria")->currentIndex());
    EXPECT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0015"), QStringLiteral("0012")}));
    child<QLineEdit>(f, "txtCodPat")->setText(QStringLiteral("12"));
    // setText does not emit textEdited, so the signal is raised by hand. Code 12 leaves only 0012.
    Q_EMIT child<QLineEdit>(f, "txtCodPat")->textEdited(QStringLiteral("12"));
    EXPECT_EQ(codigosLista(*f), QStringList{QStringLiteral("0012")});
    child<QLineEdit>(f, "txtCodPat")->clear();
    Q_EMIT child<QLineEdit>(f, "txtCodPat")->textEdited(QString());
    // With the code cleared, the category 2 filter still applies, so 15 and 12 remain.
    EXPECT_EQ(codigosLista(*f).size(), 2);
    // No message box was raised while the form loaded or was filtered.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(OutrasGuias, RegisteredListFollowsTheDueMonthAndTheCategory)
{
    // Account 2 is registered, so the form lists the processed boletos of the due month instead of
    // the employers.
    uniao(QStringLiteral("ContaOutrasGuias_ID = 2, ContaNegocial_ID = 2"));
    boleto(7, QDate(2024, 3, 20), 1000);
    boleto(12, QDate(2024, 3, 20), 1000);
    boleto(15, QDate(2024, 3, 20), 1000);
    boleto(20, QDate(2024, 3, 20), 1000, 2); // the negotiated kind's row is not listed here
    boleto(20, QDate(2024, 4, 20), 1000);    // an employer not flagged Negocial is not listed, boleto or not
    boleto(12, QDate(2024, 4, 20), 1000);
    // Cancelling 15's March boleto removes it from the March list.
    db::exec(QStringLiteral("UPDATE Boletos SET DataCancelamento = '2024-03-02' WHERE Patronal_ID = 15"));
    FakePrompter prompter;
    auto f = abre();
    EXPECT_TRUE(child<QToolButton>(f, "btnProcessar")->isVisible());
    EXPECT_TRUE(child<QToolButton>(f, "btnCancelar")->isVisible());
    EXPECT_FALSE(child<QWidget>(f, "plParcelas")->isVisible());
    EXPECT_FALSE(child<QLabel>(f, "plBoletos")->isVisible());
    // March keeps 7 and 12. Employer 20's kind-2 row and the cancelled row of 15 are left out.
    EXPECT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0007"), QStringLiteral("0012")}));
    child<QComboBox>(f, "lcbCategoria")->setCurrentIndex(child<QComboBox>(f, "lcbCategoria")->findData(2));
    Q_EMIT child<QComboBox>(f, "lcbCategoria")->activated(child<QComboBox>(f, "lcbCategoria")->currentIndex());
    EXPECT_EQ(codigosLista(*f), QStringList{QStringLiteral("0012")});
    // The category goes back to the first entry, so the April and May checks are not filtered by
    // category.
    child<QComboBox>(f, "lcbCategoria")->setCurrentIndex(0);
    Q_EMIT child<QComboBox>(f, "lcbCategoria")->activated(0);
    // Changing the date alone refreshes the list. April has boletos for 12 and 20, but only 12 is
    // flagged Negocial.
    child<QDateEdit>(f, "dtVencAte")->setDate(QDate(2024, 4, 5));
    EXPECT_EQ(codigosLista(*f), QStringList{QStringLiteral("0012")});
    // No boleto falls due in May, so the list empties and the notice label appears.
    child<QDateEdit>(f, "dtVencAte")->setDate(QDate(2024, 5, 5));
    EXPECT_TRUE(codigosLista(*f).isEmpty());
    EXPECT_TRUE(child<QLabel>(f, "plBoletos")->isVisible());
    EXPECT_EQ(child<QLabel>(f, "plBoletos")->text(),
              QStringLiteral("Não existem boletos processados para o vencimento indicado"));
}

// The due date 10/04/2024 and employer 7: the collective guide's code, its typed texts, and the
// bar code read back from the PDF.
TEST_F(OutrasGuias, CollectiveGuideOfTheWorkedExample)
{
    // NomeArquivo '1' names each file by employer code, which gives "7 - Outras Guias.pdf".
    uniao(QStringLiteral("Boletos = 0, NomeArquivo = '1', NomeContribArq = 1"));
    FakePrompter prompter;
    auto f = abre(QDate(2024, 4, 10));
    child<QLineEdit>(f, "txtAnoBase")->setText(QStringLiteral("2023/2024"));
    child<QLineEdit>(f, "txtParcela")->setText(QStringLiteral("2/3"));
    child<QLineEdit>(f, "txtPercFolha")->setText(QStringLiteral("8"));
    // Item 0 is 0007, because the list orders by office and then by name.
    child<QTreeWidget>(f, "lvPatronal")->topLevelItem(0)->setCheckState(0, Qt::Checked); // 0007
    QTemporaryDir saida;
    // The prompter answers the folder dialog with the temporary path.
    prompter.answerFile(saida.path());
    f->executa(Acao::PdfPatronal);
    ASSERT_EQ(arquivos(saida), QStringList{QStringLiteral("7 - Outras Guias.pdf")});

    // The code is 867, the fixed block, the due date as yyyyMMdd, 500000000 and the code 0007.
    // That makes 3 + 19 + 8 + 9 + 4 = 43 digits.
    const QString x =
        QStringLiteral("867") + kBloco + QStringLiteral("20240410") + QStringLiteral("500000000") + QStringLiteral("0007");
    ASSERT_EQ(x.size(), 43);
    // The modulo-10 digit of all 43 digits becomes the fourth character, giving the 44 digits the
    // PDF bar code must hold.
    const QString c = x.left(3) + QString::number(modulo10(x)) + x.mid(3);
    const QString pdf = QDir(saida.path()).filePath(QStringLiteral("7 - Outras Guias.pdf"));
    EXPECT_EQ(slips_testing::pdfPages(pdf), 1);
    EXPECT_EQ(slips_testing::barCodes(pdf), QStringList{c});
    const QString texto = slips_testing::simplified(slips_testing::pdfText(pdf));
    // The printed line shows four 11-character blocks of c, each followed by its own modulo-10
    // digit.
    for (int i = 0; i < 4; ++i) {
        const QString bloco = c.mid(i * 11, 11);
        EXPECT_TRUE(texto.contains(bloco + u' ' + QString::number(modulo10(bloco)))) << i;
    }
    for (const char* t :
         {"Coletivas - Ano Base: 2023/2024 - Parcela nº 2/3", "8% s/ folha Pagto.", "Via Contribuinte", "Via Sindicato",
          "0007 - Armazém Sete", "10/04/2024", "PAGÁVEL EM QUALQUER AGÊNCIA DOS CORREIOS OU NA SEDE DO SINDICATO",
          "Participação do Sindicato no Resultado: Renovação/Normas",
          "monetária pelos índices de correção dos débitos trabalhistas."})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;

    // The page model: the texts as typed, blanks kept; empty year base and instalment.
    child<QLineEdit>(f, "txtAnoBase")->clear();
    child<QLineEdit>(f, "txtParcela")->clear();
    QString erro;
    // Builds the page model for employer 7 directly, so its texts can be checked without a PDF.
    // erro receives any refusal.
    const report::Document doc = f->montaDocumento(f->linhasImpressao({7}), nullptr, &erro);
    ASSERT_TRUE(erro.isEmpty());
    const QStringList textos = doc.allTexts();
    // Empty year base and instalment leave their surrounding spaces, with two spaces after the
    // colon and three after "nº".
    EXPECT_TRUE(textos.contains(QStringLiteral("Coletivas - Ano Base:  - Parcela nº   ")));
    const auto total = std::find_if(textos.cbegin(), textos.cend(), [](const QString& t) {
        return t.startsWith(QStringLiteral("T O T A L  A  R E C O L H E R..."));
    });
    ASSERT_NE(total, textos.cend());
    // The guide carries no amount; it ends with a blank to be filled by hand.
    EXPECT_TRUE(total->endsWith(QStringLiteral(".:  R$ ____________")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Ano:")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Parcela:")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Negocial"))); // the union copy keeps its caption
    EXPECT_FALSE(textos.contains(QStringLiteral("Ref.")));
}

// Without bank slips, every file and mail item saves one guide per employer in a chosen folder.
TEST_F(OutrasGuias, GuideOutputsAreFilesPerEmployer)
{
    // NomeArquivo '2' names the files by the digits of the CNPJ.
    uniao(QStringLiteral("Boletos = 0, NomeArquivo = '2', NomeContribArq = 1"));
    int enviados = 0;
    // The hook counts every mail. The count stays 0, because in guide mode the mail items also
    // save files.
    report::setMailHook([&](const report::MailRequest&) {
        ++enviados;
        return true;
    });
    for (Acao acao : {Acao::PdfPatronal, Acao::PdfEscritorio, Acao::EmailPatronal, Acao::EmailEscritorio}) {
        SCOPED_TRACE(int(acao));
        FakePrompter prompter;
        auto f = abre();
        // ckTodos ticks all three listed employers.
        child<QCheckBox>(f, "ckTodos")->click();
        QTemporaryDir saida;
        prompter.answerFile(saida.path());
        f->executa(acao);
        // Each action asks for its folder exactly once.
        EXPECT_EQ(prompter.folderStarts().size(), 1);
        // By CNPJ digits; an employer without any is "0".
        EXPECT_EQ(arquivos(saida),
                  (QStringList{QStringLiteral("0 - Outras Guias.pdf"), QStringLiteral("11222333000107 - Outras Guias.pdf"),
                               QStringLiteral("11222333000112 - Outras Guias.pdf")}));
        // The summary counts the files and shows the folder with native separators and a trailing
        // separator.
        EXPECT_EQ(prompter.lastText(),
                  QStringLiteral("3 arquivos salvos em \"%1\"").arg(QDir::toNativeSeparators(saida.path() + u'/')));
        EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Vorso"));
        // btnEmail is enabled again once the action ends.
        EXPECT_TRUE(child<QToolButton>(f, "btnEmail")->isEnabled());
    }
    EXPECT_EQ(enviados, 0);
    // A cancelled folder ends the action without a word.
    FakePrompter prompter;
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    // An empty answer stands for a cancelled folder dialog.
    prompter.answerFile(QString());
    f->executa(Acao::EmailEscritorio);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// Each bank layout of the kind's account, to one PDF per employer: the bar code zbarimg reads is
// the engine's for kind 5, and Banco do Brasil's is also built here by hand.
TEST_F(OutrasGuias, BankPagesOfEveryLayoutReadBack)
{
    struct Caso {
        int conta;
        const char* banco;
    } casos[] = {{1, "001"}, {3, "033"}, {4, "104"}, {6, "104"}, {5, "399"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.conta);
        // Each iteration points the kind at the next account. The form opened afterwards reads it.
        uniao(QStringLiteral("ContaOutrasGuias_ID = %1").arg(caso.conta));
        FakePrompter prompter;
        auto f = abre();
        // The code filter leaves only 0012, so ckTodos ticks that employer alone.
        child<QLineEdit>(f, "txtCodPat")->setText(QStringLiteral("12"));
        Q_EMIT child<QLineEdit>(f, "txtCodPat")->textEdited(QStringLiteral("12"));
        child<QCheckBox>(f, "ckTodos")->click();
        QTemporaryDir saida;
        prompter.answerFile(saida.path());
        f->executa(Acao::PdfPatronal);
        // On failure, the prompter's messages are printed to show why no file was written.
        ASSERT_EQ(arquivos(saida), QStringList{QStringLiteral("12 - Outras Guias.pdf")})
            << prompter.texts().join(u'\n').toStdString();
        const QString pdf = QDir(saida.path()).filePath(QStringLiteral("12 - Outras Guias.pdf"));
        const QStringList lidos = slips_testing::barCodes(pdf);
        ASSERT_EQ(lidos.size(), 1);
        // The bar code read back must start with the account's bank number.
        EXPECT_TRUE(lidos.first().startsWith(QString::fromLatin1(caso.banco)));

        // The engine input is rebuilt from the same account row, so the expected code comes from
        // the engine, not from the form.
        QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM ContasBancarias WHERE ContaBancaria_ID = ?"), {caso.conta});
        ASSERT_TRUE(q.next());
        engine::EntradaBoleto e;
        e.guia = 5;
        e.conta.Banco_ID = q.value(QStringLiteral("Banco_ID")).toString();
        e.conta.Agencia = q.value(QStringLiteral("Agencia")).toString();
        e.conta.DigitoAgencia = q.value(QStringLiteral("DigitoAgencia")).toString();
        e.conta.Conta = q.value(QStringLiteral("Conta")).toString();
        e.conta.DigitoConta = q.value(QStringLiteral("DigitoConta")).toString();
        e.conta.Carteira = q.value(QStringLiteral("Carteira")).toString();
        e.conta.DescCarteira = q.value(QStringLiteral("DescCarteira")).toString();
        e.conta.Convenio = q.value(QStringLiteral("Convenio")).toString();
        e.conta.Operacao = q.value(QStringLiteral("Operacao")).toString();
        e.conta.TipoCobranca = q.value(QStringLiteral("TipoCobranca")).toString();
        e.pagador = 12;
        e.vencimento = QDate(2024, 3, 15);
        e.competencia = QDate(2024, 3, 1);
        e.cnpjSindicato = QStringLiteral("12.345.678/0001-95");
        // When ok() is false, recusa.mensagem explains the refusal.
        const engine::CodigoBoleto esperado = engine::calculaBoleto(e);
        ASSERT_TRUE(esperado.ok()) << esperado.recusa.mensagem.toStdString();
        EXPECT_EQ(lidos.first(), esperado.codigoBarras);
        const QString texto = slips_testing::simplified(slips_testing::pdfText(pdf));
        // Both texts are whitespace-simplified, so line breaks in the PDF text do not affect the
        // match.
        EXPECT_TRUE(texto.contains(slips_testing::simplified(esperado.linhaImpressa)));
        EXPECT_TRUE(texto.contains(QStringLiteral("Outras guias com vencimento em 15/03/2024")));
        EXPECT_EQ(texto.contains(QStringLiteral("001 / 001")), caso.conta == 5); // the 399 page's instalment
        if (caso.conta == 1) {
            // 15/03/2024 is factor 9656; the number is the agreement, 00, March of kind 5 (53), 24, 0012.
            const QString livre = QStringLiteral("000000") + QStringLiteral("1234567") + QStringLiteral("00")
                + QStringLiteral("53") + QStringLiteral("24") + QStringLiteral("0012") + QStringLiteral("18");
            // Layout: bank 001, currency 9, factor 9656, a zero 10-digit amount, then the 25-digit
            // free field. The DAC is inserted as the fifth character.
            const QString semDac = QStringLiteral("0019") + QStringLiteral("9656") + QStringLiteral("0000000000") + livre;
            EXPECT_EQ(lidos.first(), semDac.left(4) + QString::number(dac(semDac)) + semDac.mid(4));
            EXPECT_TRUE(texto.contains(QStringLiteral("Pagável em qualquer banco até o vencimento")));
        }
    }
}

// Registered rows: the amount shows only with MostrarVrBoletoOrcamentaria; files per office; mail
// per employer through the mail program with the kind's subject.
TEST_F(OutrasGuias, RegisteredSlipsAmountsOfficesAndMail)
{
    // Registered account 2, with the flag that prints the amount in the bar code.
    uniao(QStringLiteral("ContaOutrasGuias_ID = 2, MostrarVrBoletoOrcamentaria = 1"));
    boleto(7, QDate(2024, 3, 20), 25000);
    boleto(12, QDate(2024, 3, 20), 25000);
    // A 1-centavo boleto for employer 15, whose bar code carries no amount.
    boleto(15, QDate(2024, 3, 20), 1);
    // Builds the expected registered bar code for a given nosso número, amount and show-amount
    // flag, all due 20/03/2024.
    auto codigo = [](const char* numero, qint64 valor, bool mostrar) {
        engine::EntradaBoleto e;
        e.guia = 5;
        e.conta.Banco_ID = QStringLiteral("104");
        e.conta.Agencia = QStringLiteral("1234");
        e.conta.Convenio = QStringLiteral("123456");
        e.conta.TipoCobranca = QStringLiteral("SIGCB");
        e.conta.BoletoRegistrado = true;
        e.mostrarValor = mostrar;
        e.pagador = 7;
        e.boleto = engine::LinhaBoleto{QString::fromLatin1(numero), QDate(2024, 3, 20), valor};
        return engine::calculaBoleto(e).codigoBarras;
    };
    FakePrompter prompter;
    {
        auto f = abre();
        child<QCheckBox>(f, "ckTodos")->click();
        QTemporaryDir saida;
        prompter.answerFile(saida.path());
        f->executa(Acao::PdfEscritorio);
        EXPECT_EQ(arquivos(saida), (QStringList{QStringLiteral("Contab X.pdf"), QStringLiteral("Contab Y.pdf")}));
        const QString x = QDir(saida.path()).filePath(QStringLiteral("Contab X.pdf"));
        const QStringList lidos = slips_testing::barCodes(x);
        // Contab X holds 7 and 15, with nosso números 00000001 and 00000003.
        EXPECT_EQ(lidos, (QStringList{codigo("00000001", 25000, true), codigo("00000003", 1, true)}));
        ASSERT_EQ(lidos.size(), 2);
        // Characters 9 to 18 are the amount field. They follow the 3-digit bank, the currency
        // digit, the check digit and the 4-digit factor, so 25000 centavos read 0000025000.
        EXPECT_EQ(lidos.at(0).mid(9, 10), QStringLiteral("0000025000"));
        EXPECT_EQ(lidos.at(1).mid(9, 10), QStringLiteral("0000000000")); // 1 centavo: no amount
        const QString texto = slips_testing::pdfText(x);
        // The page prints the same 25000 centavos as 250,00.
        EXPECT_TRUE(texto.contains(QStringLiteral("250,00")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Instrução do boleto 7")));
        EXPECT_EQ(prompter.lastText(),
                  QStringLiteral("2 arquivos salvos em \"%1\"").arg(QDir::toNativeSeparators(saida.path() + u'/')));
    }
    {
        // One file: its own name, as every file output says it.
        auto f = abre();
        // Item 0 is 0007, so exactly one file is written.
        child<QTreeWidget>(f, "lvPatronal")->topLevelItem(0)->setCheckState(0, Qt::Checked); // 0007
        QTemporaryDir saida;
        prompter.answerFile(saida.path());
        f->executa(Acao::PdfPatronal);
        ASSERT_EQ(arquivos(saida).size(), 1);
        EXPECT_EQ(prompter.lastText(),
                  QStringLiteral("Arquivo salvo em \"%1\"")
                      .arg(QDir::toNativeSeparators(QDir(saida.path()).filePath(arquivos(saida).first()))));
    }
    // With the flag off, the mailed bar code carries a zero amount.
    uniao(QStringLiteral("MostrarVrBoletoOrcamentaria = 0"));
    QList<report::MailRequest> enviados;
    QStringList codigosEnviados;
    report::setMailHook([&](const report::MailRequest& m) {
        enviados << m;
        // The hook reads the bar codes in each attachment, so the mailed PDF itself is checked.
        codigosEnviados << slips_testing::barCodes(m.attachment);
        return true;
    });
    auto f = abre();
    child<QTreeWidget>(f, "lvPatronal")->topLevelItem(0)->setCheckState(0, Qt::Checked); // 0007
    f->executa(Acao::EmailPatronal);
    ASSERT_EQ(enviados.size(), 1);
    // The subject carries the due month 03/2024, taken from the default due date.
    EXPECT_EQ(enviados.first().subject, QStringLiteral("Outras Guias ref. 03/2024"));
    EXPECT_EQ(enviados.first().recipients, QStringList{QStringLiteral("p7@emp.test")});
    EXPECT_EQ(codigosEnviados, QStringList{codigo("00000001", 25000, false)});
    EXPECT_EQ(codigosEnviados.first().mid(9, 10), QStringLiteral("0000000000"));

    // A mail setting other than 0 (the report's mail) and 1 (SMTP) sends nothing, and says so.
    uniao(QStringLiteral("TipoEnvio_Email = 2"));
    // The prompter is cleared so that lastText comes from this run alone.
    prompter.clear();
    f->executa(Acao::EmailPatronal);
    // The count stays at 1, so nothing more was handed to the mail hook.
    EXPECT_EQ(enviados.size(), 1);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Nenhum e-mail foi enviado: o tipo de envio de e-mail do cadastro do Sindicato não é válido."));
}

TEST_F(OutrasGuias, BankWithoutLayout)
{
    // Account 7 uses bank 237, which has no layout.
    uniao(QStringLiteral("ContaOutrasGuias_ID = 7"));
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    // The action stops with the message, and no print job is created.
    f->executa(Acao::Imprimir);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Banco 237 não implementado. Entre em contato conosco para podermos implementá-lo"));
    EXPECT_TRUE(printers.jobs().isEmpty());
}

// Pre-printed forms: series 2, shared with the negotiated contribution; the page as the preview
// shows it (the union's instructions as typed, tags included); numbers logged only when printed,
// the period being the due date's month.
TEST_F(OutrasGuias, PrePrintedFormsOfSeriesTwo)
{
    // The instructions hold a CRLF and a tag. The preview page must show both exactly as typed.
    uniao(QStringLiteral("PreImpresso = 1, InstrucoesOrcamentaria = 'Primeira linha\r\nSegunda <dtVencAte>'"));
    // A series-2 form numbered 97 for employer 99 in February, so the next number proposed is 98.
    registraPreImpressos(db::connection(), 2, 97, {99}, QDate(2024, 2, 1), QDate(2024, 2, 10)); // a negotiated form
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    auto f = abre(QDate(2024, 4, 10));
    // Pre-printed forms hide the save button.
    EXPECT_FALSE(child<QToolButton>(f, "btnSalvar")->isVisible());
    child<QCheckBox>(f, "ckTodos")->click();
    // Mail is refused for pre-printed forms with a warning titled Atenção.
    f->executa(Acao::EmailEscritorio);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Impossível enviar e-mail de boletos pré-impressos."));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Atenção"));

    // Queues a handler for the first-number dialog. It checks the proposed number, types another
    // and accepts.
    auto primeiro = [&](qint64 esperado, qint64 digitado) {
        prompter.onDialog([esperado, digitado](QDialog* d) {
            auto* p = static_cast<TfrmPrimeiroBoletoPre*>(d);
            EXPECT_EQ(p->numero(), esperado);
            p->setNumero(digitado);
            return int(QDialog::Accepted);
        });
    };
    // 98 is proposed and 100 is typed.
    primeiro(98, 100);
    QString pagina;
    QString paginas;
    // Captures the first page and all pages of the preview, then rejects it so nothing is printed.
    prompter.onDialog([&pagina, &paginas](QDialog* d) {
        auto* preview = static_cast<textprint::TextPreviewDialog*>(d);
        pagina = preview->pageText();
        paginas = testing_support::previewPages(preview);
        return int(QDialog::Rejected);
    });
    f->executa(Acao::Visualizar);
    // Only the February row exists, so the preview logged no number.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM BoletosPreImpressos")).toInt(), 1);
    QFile golden(QStringLiteral(VORSO_TEST_DATA "/slips/fixtures/outrasguias_preimpresso.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(pagina, QString::fromUtf8(golden.readAll()));
    // Every form of the job, one per ticked employer.
    testing_support::expectPages(QStringLiteral("slips/pages"), QStringLiteral("outrasguias_preimpressos.txt"), paginas);

    primeiro(98, 100);
    f->executa(Acao::Imprimir);
    // The series-2 rows after printing, ordered by number.
    QSqlQuery q = db::exec(QStringLiteral("SELECT NossoNumero, PatronalID, Periodo, Vencimento FROM BoletosPreImpressos "
                                          "WHERE Guia = 2 ORDER BY NossoNumero"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    // Numbers 100 to 102 go to 7, 15 and 12 in list order. The period is 01/04/2024, the first day
    // of the due month.
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("97 99 2024-02-01 2024-02-10"), QStringLiteral("100 7 2024-04-01 2024-04-10"),
                           QStringLiteral("101 15 2024-04-01 2024-04-10"), QStringLiteral("102 12 2024-04-01 2024-04-10")}));
    // The forms are logged under series 2, never under kind 5.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM BoletosPreImpressos WHERE Guia = 5")).toInt(), 0);
    // Printing 100 again for one employer replaces its row; the next run goes on from 103.
    primeiro(103, 100);
    // The second click clears every tick; then item 2, 0012, is ticked alone.
    child<QCheckBox>(f, "ckTodos")->click();
    child<QTreeWidget>(f, "lvPatronal")->topLevelItem(2)->setCheckState(0, Qt::Checked); // 0012
    f->executa(Acao::Imprimir);
    EXPECT_EQ(
        db::scalar(QStringLiteral("SELECT PatronalID FROM BoletosPreImpressos WHERE Guia = 2 AND NossoNumero = 100")).toInt(),
        12);
    // Reprinting 100 does not move the next number, which stays at 103.
    EXPECT_EQ(ProximoPreImpresso(db::connection(), 2), 103);
}

// "Processar" makes kind-5 boletos of the due month for the employers the dialog offers, and the
// list shows them at once; "Cancelar" takes them away again.
TEST_F(OutrasGuias, ProcessAndCancelRefreshTheList)
{
    // Registered account 2 with no boletos yet, so the list is empty and the notice shows.
    uniao(QStringLiteral("ContaOutrasGuias_ID = 2"));
    FakePrompter prompter;
    auto f = abre();
    EXPECT_TRUE(codigosLista(*f).isEmpty());
    EXPECT_TRUE(child<QLabel>(f, "plBoletos")->isVisible());
    QStringList oferecidos;
    // Drives the generation dialog, returning Rejected when a different dialog appears.
    prompter.onDialog([&](QDialog* dialog) {
        auto* d = qobject_cast<TformGeracaoBoletosInstrucoes*>(dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        // show() makes the visibility checks reflect the dialog's own layout.
        d->show();
        EXPECT_EQ(child<QLineEdit>(d, "txtContribuicao")->text(), QStringLiteral("Outras Guias"));
        // 03/2024 here, where the due date and the fixed clock both fall in March 2024.
        EXPECT_EQ(child<QLineEdit>(d, "dtCompetencia")->text(), QStringLiteral("03/2024"));
        EXPECT_TRUE(child<QWidget>(d, "plParcelas")->isVisible());
        EXPECT_FALSE(child<QWidget>(d, "plValor")->isVisible());
        EXPECT_EQ(child<QPlainTextEdit>(d, "memInstrucoes")->toPlainText(),
                  QStringLiteral("Outras guias com vencimento em <dtVencAte>"));
        for (int i = 0; i < child<QTreeWidget>(d, "lvPatronal")->topLevelItemCount(); ++i)
            oferecidos << child<QTreeWidget>(d, "lvPatronal")->topLevelItem(i)->text(0);
        // 20/03/2024 stays in March, so the form's list picks the new boletos up.
        child<QDateEdit>(d, "dtVencimento")->setDate(QDate(2024, 3, 20));
        child<QCheckBox>(d, "ckTodos")->click();
        child<QPushButton>(d, "btnConfirma")->click();
        // Returning the dialog's own result passes the confirmation back to the form.
        return d->result();
    });
    child<QToolButton>(f, "btnProcessar")->click();
    // Employers owing the negotiated contribution with a document and a district (15 has no CNPJ).
    EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("0007"), QStringLiteral("0012")}));
    EXPECT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0007"), QStringLiteral("0012")}));
    EXPECT_FALSE(child<QLabel>(f, "plBoletos")->isVisible());
    // Two kind-5 rows for March on account 2, with the due date typed in the dialog.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE Guia = 5 AND Periodo = '2024-03-01' "
                                        "AND ContaBancaria_ID = 2 AND Vencimento = '2024-03-20'"))
                  .toInt(),
              2);

    // Drives the cancel dialog, which must list both new boletos.
    prompter.onDialog([&](QDialog* dialog) {
        auto* d = qobject_cast<TformCancelaBoletos*>(dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        EXPECT_EQ(child<QTreeWidget>(d, "lvBoletos")->topLevelItemCount(), 2);
        child<QCheckBox>(d, "ckTodos")->click();
        child<QPushButton>(d, "btnConfirma")->click();
        return d->result();
    });
    child<QToolButton>(f, "btnCancelar")->click();
    EXPECT_TRUE(codigosLista(*f).isEmpty());
    EXPECT_TRUE(child<QLabel>(f, "plBoletos")->isVisible());
}

// Per-office mail through SMTP: the composer's subject, one message per office with an address;
// an office without one gets nothing, does not move the progress bar and is named at the end.
TEST_F(OutrasGuias, MailPerOfficeThroughSmtp)
{
    // Records messages on a local port; configureClient points the mail client at it.
    testing_support::SmtpRecorder server;
    ASSERT_GT(server.port(), 0);
    server.configureClient();
    // TipoEnvio_Email = 1 selects SMTP, with this sender address.
    uniao(QStringLiteral("TipoEnvio_Email = 1, Email_Envio = 'sind@exemplo.test'"));
    // Contab Y loses its address, so it must be skipped and named at the end.
    db::exec(QStringLiteral("UPDATE Escritorios SET email = NULL WHERE Escritorio_ID = 11"));
    FakePrompter prompter;
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    QString assunto;
    // Captures the composer's subject and accepts the composer.
    prompter.onDialog([&assunto](QDialog* d) {
        assunto = child<QLineEdit>(static_cast<TfrmEnvioEmails*>(d), "txtTitulo")->text();
        return int(QDialog::Accepted);
    });
    f->executa(Acao::EmailEscritorio);
    EXPECT_EQ(assunto, QStringLiteral("Outras Guias ref. 03/2024"));
    EXPECT_EQ(server.recipients(), QStringList{QStringLiteral("<x@contab.test>")});
    // The maximum counts both offices, but only the office that was mailed advances the bar.
    EXPECT_EQ(child<QProgressBar>(f, "pbEmails")->maximum(), 2);
    EXPECT_EQ(child<QProgressBar>(f, "pbEmails")->value(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não receberam o e-mail:\n\nContab Y (sem e-mail)"));
    EXPECT_TRUE(child<QToolButton>(f, "btnEmail")->isEnabled());
}
