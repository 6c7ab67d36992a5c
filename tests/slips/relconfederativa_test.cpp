// The confederative slip form end to end: the employer list, the guide, the bank layouts, files
// per employer and per office, e-mail through the mail program and through SMTP, pre-printed
// forms, and the refusals.
#include "slips_helpers.h"

#include "core/config/Settings.h"
#include "core/database/AtualizaEstrutura.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/net/Smtp.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "slips/Boletos.h"
#include "slips/GeracaoBoletos.h"
#include "slips/PreImpressos.h"
#include "slips/RelConfederativa.h"
#include "slips/engine/Boleto.h"
#include "slips/engine/Codigos.h"
#include "support/FakePickers.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/SmtpRecorder.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <tuple>

using namespace slips;
using testing_support::child;
using testing_support::FakePrompter;

namespace {

// End-to-end tests of the slip form TformRelConfederativa and of its negotiated variant built from
// configNegocial. Each test runs against a temporary database, a settings file in a temporary
// directory and a clock fixed on a March morning. SetUp seeds four bank accounts, a union row
// pointing at account 1, three offices and six employers, five of whom owe the contribution. Tests
// then reshape the union row with uniao. Boxes, dialogs, printers, pickers, mail and an SMTP
// server are recorded, and PDFs are read back for their text, pages and bar codes. kBloco is
// eleven zeros followed by 12345678, the root of the seeded CNPJ.
const QString kBloco = QStringLiteral("0000000000012345678");

// Members are built before SetUp and destroyed after TearDown in reverse order, so the database
// goes before the directory that holds the settings file.
class SlipForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings such as the fixed guide block go to a file in the temporary directory, so no
        // test reads another test's values.
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        // The date defaults follow this clock. The competence defaults to February, the month
        // before, and e-mailed document names carry 010325, its day, month and year.
        sysclock::setNow(QDateTime(QDate(2025, 3, 1), QTime(9, 30)));
        // The four accounts are: 1, an unregistered bank 104 account; 2, a registered 104 account
        // with a covenant and SIGCB; 3, a registered bank 001 account; and 4, bank 237, which has
        // no layout.
        db::exec(QStringLiteral(
            "INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, Conta, Operacao, Carteira, DescCarteira, "
            "Convenio, TipoCobranca, BoletoRegistrado) VALUES "
            "(1, '104', '1234', '00012345-6', '003', '82', 'SR', '', '', 0),"
            "(2, '104', '1234', '00012345-6', '003', '14', 'RG', '123456', 'SIGCB', 1),"
            "(3, '001', '4321', '98765', '', '18', '17-019', '1234567', '', 1),"
            "(4, '237', '1', '2', '', '09', '', '', '', 0)"));
        // The instructions carry the two tags that the printed slip must show filled in with the
        // due date and the competence.
        uniao(QStringLiteral("ContaConfederativa_ID = 1, Boletos = 1, PreImpresso = 0, NomeArquivo = '1', "
                             "NomeContribArq = 0, TipoEnvio_Email = 0, NomeAbrv = 'SINDEXEMPLO', "
                             "CNPJ = '12.345.678/0001-95', LocalPgtoConfederativa = 'Pagável em qualquer banco', "
                             "InstrucoesConfederativa = 'Vencimento <dtVencimento>, competência <dtCompetencia>'"));
        // Office 11 has no address. In per-office files and mail, office 8888 is handled like no
        // office, so its employers are treated one by one.
        db::exec(
            QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, email) VALUES "
                           "(10, 'Contab X', 'x@contab.test'), (11, 'Contab Y', NULL), (8888, 'SEM ESCRITÓRIO', 'nao@x.test')"));
        // Employer 22 has no address. Employer 18 does not owe the contribution and is left out of
        // the default list. Employer 23 has no office.
        struct P {
            int id;
            const char* nome;
            QVariant escritorio;
            int confederativa;
            const char* email;
        } ps[] = {
            {17, "Bar Azul", 10, 1, "bar@azul.test"},
            {22, "Casa Verde", 10, 1, ""},
            {23, "Doceria Sem Escritório", QVariant(), 1, "doce@ria.test"},
            {24, "Empório Amarelo", 11, 1, "emp@orio.test"},
            {25, "Ferragens Oito", 8888, 1, "ferr@agens.test"},
            {18, "Não Deve", 10, 0, ""},
        };
        for (const P& p : ps)
            db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", Endereco, Numero, "
                                    "Bairro, CEP, Escritorio_ID, Confederativa, email) VALUES (?, ?, ?, 'Rua A', '1', "
                                    "'Centro', '01000-000', ?, ?, ?)"),
                     {p.id, QString::fromUtf8(p.nome), QStringLiteral("11.222.333/0001-%1").arg(p.id), p.escritorio,
                      p.confederativa, QString::fromUtf8(p.email)});
    }
    // Clock, mail hook and settings file are global, so they are reset before the next test.
    void TearDown() override
    {
        sysclock::setNow(QDateTime());
        report::setMailHook({});
        settings::setFile(QString());
    }

    // The text is appended as the SET clause of an UPDATE with no WHERE, so every row of Sindicato
    // changes.
    void uniao(const QString& sets) { db::exec(QStringLiteral("UPDATE Sindicato SET ") + sets); }

    // The due date is set before the form is shown. The negotiated tests build their forms
    // themselves and use dtVencAte instead.
    std::unique_ptr<TformRelConfederativa> abre()
    {
        auto f = std::make_unique<TformRelConfederativa>();
        child<QDateEdit>(f, "dtVencimento")->setDate(QDate(2025, 3, 10));
        f->show();
        return f;
    }

    static QStringList codigosLista(const TformRelConfederativa& f)
    {
        // Returns the codes of the flat list's top-level rows in display order, as four-digit
        // strings.
        return slips_testing::codigos(child<QTreeWidget>(&f, "lvPatronal"));
    }

    // Uses the engine to recompute the bar code that account 1 gives an employer on guide 3, due
    // on the 10th with February's competence. This is what the form prints for the unregistered
    // account.
    static QString codigoSemRegistro(int banco, qint64 patronal)
    {
        engine::EntradaBoleto e;
        e.guia = 3;
        e.conta.Banco_ID = QStringLiteral("%1").arg(banco, 3, 10, QChar(u'0'));
        e.conta.Agencia = QStringLiteral("1234");
        e.conta.Conta = QStringLiteral("00012345-6");
        e.conta.Operacao = QStringLiteral("003");
        e.conta.Carteira = QStringLiteral("82");
        e.pagador = int(patronal);
        e.vencimento = QDate(2025, 3, 10);
        e.competencia = QDate(2025, 2, 1);
        return engine::calculaBoleto(e).codigoBarras;
    }

    QTemporaryDir dir;
    testing_support::TempDatabase database;
};

} // namespace

TEST_F(SlipForm, CaptionColumnsAndListOfTheUnregisteredAccount)
{
    FakePrompter prompter;
    auto f = abre();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Impressão de Guias Confederativas"));
    // With the unregistered account there is nothing to process, so the processing buttons stay
    // hidden and the due date is typed in. The registered account in a later test reverses this.
    EXPECT_FALSE(child<QToolButton>(f, "btnProcessar")->isVisible());
    EXPECT_FALSE(child<QToolButton>(f, "btnCancelar")->isVisible());
    EXPECT_TRUE(child<QDateEdit>(f, "dtVencimento")->isVisible());
    EXPECT_EQ(child<QDateEdit>(f, "dtCompetencia")->date(), QDate(2025, 2, 1)); // the month before today
    // A new database's columns: code, then the CfgContrib rows.
    QStringList titulos;
    // The titles are Código followed by the CfgContrib descriptions in position order. The widths
    // come from its size column: 350 for the name and 250 for the office.
    for (int i = 0; i < child<QTreeWidget>(f, "lvPatronal")->columnCount(); ++i)
        titulos << child<QTreeWidget>(f, "lvPatronal")->headerItem()->text(i);
    EXPECT_EQ(titulos,
              (QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CNPJ"), QStringLiteral("Município"),
                           QStringLiteral("Escritório"), QStringLiteral("Grupo")}));
    EXPECT_EQ(child<QTreeWidget>(f, "lvPatronal")->columnWidth(1), 350);
    EXPECT_EQ(child<QTreeWidget>(f, "lvPatronal")->columnWidth(4), 250);
    // Employers owing the contribution, by office and name (no office first).
    EXPECT_EQ(codigosLista(*f),
              (QStringList{QStringLiteral("0023"), QStringLiteral("0017"), QStringLiteral("0022"), QStringLiteral("0024"),
                           QStringLiteral("0025")}));
    // The office column shows the office code padded to four digits, followed by its name.
    EXPECT_EQ(child<QTreeWidget>(f, "lvPatronal")->topLevelItem(1)->text(4), QStringLiteral("0010 - Contab X"));
    // Sorting by a title, filtering by an office code.
    child<QTreeWidget>(f, "lvPatronal")->headerItem();
    // Clicking the name title sorts by P.RazaoSocial, which puts 17 first.
    Q_EMIT child<QTreeWidget>(f, "lvPatronal")->header()->sectionClicked(1);
    EXPECT_EQ(f->Ordem, QStringLiteral("P.RazaoSocial"));
    EXPECT_EQ(codigosLista(*f).first(), QStringLiteral("0017"));
    // setText does not emit textEdited, so the signal is emitted by hand. Office 10 narrows the
    // list to 17 and 22.
    child<QLineEdit>(f, "Edit1")->setText(QStringLiteral("10"));
    Q_EMIT child<QLineEdit>(f, "Edit1")->textEdited(QStringLiteral("10"));
    EXPECT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0017"), QStringLiteral("0022")}));
    // A code that is not a number is refused with a message. The list keeps office 10's two rows,
    // and the box is set back to 10.
    child<QLineEdit>(f, "Edit1")->setText(QStringLiteral("1x"));
    Q_EMIT child<QLineEdit>(f, "Edit1")->textEdited(QStringLiteral("1x"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Digite um número válido no código do escritório!"));
    EXPECT_EQ(codigosLista(*f).size(), 2);
    EXPECT_EQ(child<QLineEdit>(f, "Edit1")->text(), QStringLiteral("10")); // back to the code the list stands on
    // Nothing ticked: every output action refuses.
    prompter.clear();
    // Each of the four actions shows the same refusal, four boxes in all.
    for (auto a : {TformRelConfederativa::Acao::Imprimir, TformRelConfederativa::Acao::Visualizar,
                   TformRelConfederativa::Acao::PdfPatronal, TformRelConfederativa::Acao::EmailEscritorio}) {
        f->executa(a);
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Selecione pelo menos uma empresa!"));
    }
    EXPECT_EQ(prompter.shown().size(), 4);
}

TEST_F(SlipForm, GroupedTreeTicksAndSelection)
{
    FakePrompter prompter;
    auto f = abre();
    // The mode button switches to the grouped tree and hides the flat list.
    child<QToolButton>(f, "btnModo")->click();
    EXPECT_EQ(child<QToolButton>(f, "btnModo")->text(), QStringLiteral("Agrupado"));
    EXPECT_TRUE(child<QWidget>(f, "plTree")->isVisible());
    EXPECT_FALSE(child<QTreeWidget>(f, "lvPatronal")->isVisible());
    QStringList nos;
    for (int i = 0; i < child<QTreeWidget>(f, "tvPatronal")->topLevelItemCount(); ++i)
        nos << child<QTreeWidget>(f, "tvPatronal")->topLevelItem(i)->text(0)
                + QStringLiteral(":%1").arg(child<QTreeWidget>(f, "tvPatronal")->topLevelItem(i)->childCount());
    // Employer 23 sits alone under no office, office 10 holds 17 and 22, office 11 holds 24, and
    // office 8888 holds 25.
    EXPECT_EQ(nos,
              (QStringList{QStringLiteral("Sem escritório:1"), QStringLiteral("0010 - Contab X:2"),
                           QStringLiteral("0011 - Contab Y:1"), QStringLiteral("8888 - SEM ESCRITÓRIO:1")}));
    EXPECT_EQ(child<QTreeWidget>(f, "tvPatronal")->topLevelItem(1)->child(0)->text(1), QStringLiteral("0017 - Bar Azul"));
    // Ticking office 10 ticks its two employers, which count as two items in one office.
    child<QTreeWidget>(f, "tvPatronal")->topLevelItem(1)->setCheckState(0, Qt::Checked); // an office node ticks its employers
    EXPECT_EQ(f->ListaSelecionados(), QStringLiteral("17, 22"));
    EXPECT_EQ(f->ContaItens(), 2);
    EXPECT_EQ(f->ContaEscritorios(), 1);
    // Ticking all follows display order, and the group without an office counts as one of the four
    // offices.
    child<QCheckBox>(f, "ckTodos")->click();
    EXPECT_EQ(f->ListaSelecionados(), QStringLiteral("23, 17, 22, 24, 25"));
    EXPECT_EQ(f->ContaEscritorios(), 4);
}

// The fixed block of the guide's code: eleven zeros and the root of the union's CNPJ, unless the
// configuration names one; nothing without a valid CNPJ.
TEST_F(SlipForm, GuideCodeBlockFromTheUnionsCnpjUnlessConfigured)
{
    // Punctuation is stripped and the eight-digit root follows eleven zeros, so both spellings of
    // the seeded CNPJ give kBloco. A configured block wins even over a CNPJ with wrong check
    // digits. With no configured block, wrong check digits, an eleven-digit CPF or an empty value
    // all give no block.
    struct Case {
        const char* cnpj;
        const char* configurado;
        const char* bloco;
    } cases[] = {
        {"12.345.678/0001-95", "", "0000000000012345678"},
        {"12345678000195", "", "0000000000012345678"},
        {"11.222.333/0001-81", "", "0000000000011222333"},
        {"12.345.678/0001-95", "0000000000087654321", "0000000000087654321"},
        {"12.345.678/0001-00", "0000000000087654321", "0000000000087654321"},
        {"12.345.678/0001-00", "", ""}, // check digits wrong
        {"123.456.789-09", "", ""},     // a CPF
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cnpj) + " / " + c.configurado);
        // Both the CNPJ and the setting are written in every case, so no case inherits the
        // previous one's values.
        uniao(QStringLiteral("CNPJ = '%1'").arg(QString::fromLatin1(c.cnpj)));
        settings::setValue(QStringLiteral("Guia"), QStringLiteral("BlocoFixo"), QString::fromLatin1(c.configurado));
        EXPECT_EQ(blocoFixoGuia(), QString::fromLatin1(c.bloco));
    }
}

TEST_F(SlipForm, GuidesRefusedWithoutAValidUnionCnpjThenSavedPerEmployer)
{
    // Boletos = 0 prints the union's guide rather than a bank slip, and this CNPJ's check digits
    // are wrong.
    uniao(QStringLiteral("Boletos = 0, NomeArquivo = '3', NomeContribArq = 1, CNPJ = '12.345.678/0001-00'"));
    FakePrompter prompter;
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    // The action is refused before any folder is asked for, with the text semBlocoFixo gives,
    // which names the union's CNPJ.
    f->executa(TformRelConfederativa::Acao::PdfPatronal);
    EXPECT_EQ(prompter.lastText(), semBlocoFixo());
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("CNPJ do sindicato"))) << prompter.lastText().toStdString();
    EXPECT_TRUE(prompter.fileRequests().isEmpty());

    // A new installation: no setting, the union's CNPJ gives the block.
    uniao(QStringLiteral("CNPJ = '12.345.678/0001-95'"));
    // The folder answer is armed before the run. Each of the five employers gets its own file
    // named after it.
    QTemporaryDir saida;
    prompter.clear();
    prompter.answerFile(saida.path());
    f->executa(TformRelConfederativa::Acao::PdfPatronal);
    // The summary counts the files and names the folder with native separators and a trailing
    // separator.
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("5 arquivos salvos em \"%1\"").arg(QDir::toNativeSeparators(saida.path() + u'/')));
    QStringList arquivos = QDir(saida.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(arquivos,
              (QStringList{QStringLiteral("Bar Azul - Confederativa.pdf"), QStringLiteral("Casa Verde - Confederativa.pdf"),
                           QStringLiteral("Doceria Sem Escritório - Confederativa.pdf"),
                           QStringLiteral("Empório Amarelo - Confederativa.pdf"),
                           QStringLiteral("Ferragens Oito - Confederativa.pdf")}));
    const QString pdf = QDir(saida.path()).filePath(QStringLiteral("Bar Azul - Confederativa.pdf"));
    EXPECT_EQ(slips_testing::pdfPages(pdf), 1);
    // The guide's bar code is the engine's guide code for guide 3, built from kBloco, the due date
    // and employer 17.
    EXPECT_EQ(slips_testing::barCodes(pdf),
              QStringList{engine::codigoGuiaSindicato(3, kBloco, QDate(2025, 3, 10), 17).codigoBarras});
    const QString texto = slips_testing::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("0017 - Bar Azul")));
    // 02/2025 is the default competence, the month before the fixed clock.
    EXPECT_TRUE(texto.contains(QStringLiteral("02/2025")));
}

TEST_F(SlipForm, BankSlipsPerOfficeWithPayersSkippedByName)
{
    // Employer 10001 has no address fields and belongs to office 11.
    db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", Escritorio_ID, Confederativa) "
                            "VALUES (10001, 'Grande Empresa', '1', 11, 1)"));
    FakePrompter prompter;
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    QTemporaryDir saida;
    prompter.answerFile(saida.path());
    f->executa(TformRelConfederativa::Acao::PdfEscritorio);
    const QStringList textos = prompter.texts();
    // Two messages appear: one naming the skipped employer 10001, then the summary. The expected
    // count is read from the folder itself.
    ASSERT_EQ(textos.size(), 2) << textos.join(u'\n').toStdString();
    EXPECT_TRUE(textos.at(0).contains(QStringLiteral("10001 - Grande Empresa: ")));
    EXPECT_EQ(textos.at(1),
              QStringLiteral("%1 arquivos salvos em \"%2\"")
                  .arg(QDir(saida.path()).entryList(QDir::Files).size())
                  .arg(QDir::toNativeSeparators(saida.path() + u'/')));
    // One file per office; employers without an office (none, or 8888) one by one.
    EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("23.pdf"), QStringLiteral("25.pdf"), QStringLiteral("Contab X.pdf"),
                           QStringLiteral("Contab Y.pdf")}));
    const QString x = QDir(saida.path()).filePath(QStringLiteral("Contab X.pdf"));
    // Office 10's file holds 17 and then 22, both with account 1's codes.
    EXPECT_EQ(slips_testing::barCodes(x), (QStringList{codigoSemRegistro(104, 17), codigoSemRegistro(104, 22)}));
    // simplified lets the comparison ignore how the PDF spaced out the masked digitable line.
    const QString texto = slips_testing::simplified(slips_testing::pdfText(x));
    EXPECT_TRUE(texto.contains(
        slips_testing::simplified(engine::mascaraLinhaDigitavel(engine::linhaDigitavel(codigoSemRegistro(104, 22))))));
    // The union's text with this form's tags.
    EXPECT_TRUE(texto.contains(QStringLiteral("Vencimento 10/03/2025, competência 02/2025")));
    // Office 11's file has a single page, for 24, because 10001 was skipped.
    EXPECT_EQ(slips_testing::pdfPages(QDir(saida.path()).filePath(QStringLiteral("Contab Y.pdf"))), 1);
}

TEST_F(SlipForm, RegisteredRowsPrintWithTheirOwnAccount)
{
    // Account 2 is registered. MostrarVrBoletoConfederativa is matched by mostrarValor in the
    // expected codes.
    uniao(QStringLiteral("ContaConfederativa_ID = 2, MostrarVrBoletoConfederativa = 1"));
    FakePrompter prompter;
    {
        // This form lives in its own scope, so it is gone before any slip exists. With no slips
        // the list is empty, the label is shown and printing is refused.
        auto f = abre();
        EXPECT_TRUE(child<QToolButton>(f, "btnProcessar")->isVisible());
        EXPECT_FALSE(child<QDateEdit>(f, "dtVencimento")->isVisible());
        EXPECT_TRUE(child<QLabel>(f, "plBoletos")->isVisible());
        EXPECT_EQ(child<QTreeWidget>(f, "lvPatronal")->topLevelItemCount(), 0);
        child<QCheckBox>(f, "ckTodos")->click();
        f->executa(TformRelConfederativa::Acao::Imprimir);
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Selecione pelo menos uma empresa!"));
    }
    // Slips are generated on account 2 for 17 with 25000 and for 18 with 1. Employer 18 does not
    // owe the contribution.
    for (qint64 p : {17, 18}) {
        PedidoBoleto b;
        b.guia = 3;
        b.patronal = p;
        b.valor = p == 17 ? 25000 : 1;
        b.vencimento = QDate(2025, 3, 20);
        b.emissao = QDate(2025, 3, 1);
        b.competencia = QDate(2025, 2, 1);
        b.instrucoes = QStringLiteral("Instrução gravada no boleto");
        GeraBoleto(db::connection(), b);
    }
    // The kind moves to another registered account: the rows keep theirs.
    uniao(QStringLiteral("ContaConfederativa_ID = 3"));
    testing_support::FakePrinters printers;
    auto f = abre();
    // The label hides once slips exist.
    EXPECT_FALSE(child<QLabel>(f, "plBoletos")->isVisible());
    // Listed whatever the employer's flag is now.
    EXPECT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0017"), QStringLiteral("0018")}));
    child<QCheckBox>(f, "ckTodos")->click();
    f->executa(TformRelConfederativa::Acao::Imprimir);
    ASSERT_EQ(printers.jobs().size(), 1);
    const QString pdf = printers.jobs().first().pdfFile;
    // The expected codes are built from account 2's values, using slip numbers 00000001 and
    // 00000002 in the order the slips were generated.
    auto codigo = [](const char* numero, qint64 valor) {
        engine::EntradaBoleto e;
        e.guia = 3;
        e.conta.Banco_ID = QStringLiteral("104");
        e.conta.Agencia = QStringLiteral("1234");
        e.conta.Convenio = QStringLiteral("123456");
        e.conta.TipoCobranca = QStringLiteral("SIGCB");
        e.conta.BoletoRegistrado = true;
        e.mostrarValor = true;
        e.pagador = 17;
        e.boleto = engine::LinhaBoleto{QString::fromLatin1(numero), QDate(2025, 3, 20), valor};
        return engine::calculaBoleto(e).codigoBarras;
    };
    const QStringList lidos = slips_testing::barCodes(pdf);
    EXPECT_EQ(lidos, (QStringList{codigo("00000001", 25000), codigo("00000002", 1)}));
    // This guards the first and last calls below.
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_TRUE(lidos.first().startsWith(QStringLiteral("104")));
    // Ten digits from index 9 hold the amount, so 25000 gives 0000025000, which is printed as
    // 250,00.
    EXPECT_EQ(lidos.first().mid(9, 10), QStringLiteral("0000025000"));
    EXPECT_EQ(lidos.last().mid(9, 10), QStringLiteral("0000000000")); // 1 centavo: no amount
    const QString texto = slips_testing::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("250,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("20/03/2025")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Instrução gravada no boleto")));
}

TEST_F(SlipForm, MailPerOfficeThroughTheMailProgram)
{
    QList<report::MailRequest> enviados;
    // The hook records each request and reports success. The attachment must already exist when it
    // is handed over.
    report::setMailHook([&](const report::MailRequest& m) {
        EXPECT_TRUE(QFile::exists(m.attachment));
        enviados << m;
        return true;
    });
    FakePrompter prompter;
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    f->executa(TformRelConfederativa::Acao::EmailEscritorio);
    // Three mails go out. Employer 23 has no office and gets its own. Office 10 gets one for 17
    // and 22. Employer 25 gets its own because 8888 counts as no office. Office 11 has no address
    // and gets nothing.
    ASSERT_EQ(enviados.size(), 3);
    QStringList para;
    for (const auto& m : enviados) {
        para << m.recipients.join(u';');
        // The subject carries the competence, and the document name carries the clock's date.
        EXPECT_EQ(m.subject, QStringLiteral("Contribuição Confederativa ref. 02/2025"));
        EXPECT_TRUE(m.documentName.startsWith(QStringLiteral("Boleto Confederativa010325-")));
    }
    EXPECT_EQ(para,
              (QStringList{QStringLiteral("doce@ria.test"), QStringLiteral("x@contab.test"), QStringLiteral("ferr@agens.test")}));
    // The office without an address is named at the end.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não receberam o e-mail:\n\nContab Y (sem e-mail)"));
    // After the run the button is enabled again and the sending panel is hidden.
    EXPECT_TRUE(child<QToolButton>(f, "btnEmail")->isEnabled());
    EXPECT_FALSE(child<QWidget>(f, "plEnvioEmails")->isVisible());
}

TEST_F(SlipForm, MailPerEmployerThroughSmtpStopsAtAnErrorNamingThePayer)
{
    // The recorder listens on a local port, and configureClient points the client settings at it.
    testing_support::SmtpRecorder server;
    ASSERT_GT(server.port(), 0);
    server.configureClient();
    // TipoEnvio_Email = 1 sends through SMTP from the union's own address. Employer 24 gets an
    // address that the recorder refuses.
    uniao(QStringLiteral("TipoEnvio_Email = 1, Email_Envio = 'sind@exemplo.test'"));
    db::exec(QStringLiteral("UPDATE Patronais SET email = 'recusado@orio.test' WHERE Patronal_ID = 24"));
    FakePrompter prompter;
    // The mail composer is the only dialog expected, so it is cast without a check. Its title
    // comes filled in from the competence, and the body typed here must reach every message.
    prompter.onDialog([](QDialog* d) {
        auto* c = static_cast<TfrmEnvioEmails*>(d);
        EXPECT_EQ(child<QLineEdit>(c, "txtTitulo")->text(), QStringLiteral("Contribuição Confederativa ref. 02/2025"));
        child<QPlainTextEdit>(c, "memMensagem")->setPlainText(QStringLiteral("Seguem os boletos."));
        return int(QDialog::Accepted);
    });
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    f->executa(TformRelConfederativa::Acao::EmailPatronal);
    // 23 and 17 are mailed, 22 has no address, 24 is refused by the server: the run stops there.
    const QList<QJsonObject> msgs = server.messages();
    QStringList para;
    for (const QJsonObject& m : msgs) {
        // Recipients are recorded in angle brackets, and each message's data is stored
        // base64-encoded.
        para << m.value(QStringLiteral("rcpts")).toVariant().toStringList().join(u';');
        const QByteArray data = QByteArray::fromBase64(m.value(QStringLiteral("data_b64")).toString().toLatin1());
        EXPECT_TRUE(data.contains("Seguem os boletos."));
        EXPECT_TRUE(data.contains("application/pdf") || data.contains(".pdf"));
    }
    EXPECT_EQ(para, (QStringList{QStringLiteral("<doce@ria.test>"), QStringLiteral("<bar@azul.test>")}));
    const QStringList textos = prompter.texts();
    // The last two boxes are the error naming 24 and its address, then the list of those not
    // mailed: 22 without an address and 24 refused. Employer 25 never reaches the server.
    ASSERT_GE(textos.size(), 2);
    EXPECT_TRUE(textos.at(textos.size() - 2).startsWith(QStringLiteral("Erro ao enviar o e-mail para 24 (recusado@orio.test)")))
        << textos.join(u'\n').toStdString();
    EXPECT_TRUE(textos.at(textos.size() - 2).endsWith(QStringLiteral("O envio parou neste ponto.")));
    EXPECT_EQ(textos.last(), QStringLiteral("Não receberam o e-mail:\n\n22 (sem e-mail)\n24 (recusado@orio.test)"));
}

TEST_F(SlipForm, PrePrintedFormsLogTheirNumbersOnlyWhenPrinted)
{
    // Pre-printed forms cannot become files or e-mails, and the save button is hidden.
    uniao(QStringLiteral("PreImpresso = 1"));
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    auto f = abre();
    EXPECT_FALSE(child<QToolButton>(f, "btnSalvar")->isVisible());
    child<QCheckBox>(f, "ckTodos")->click();
    f->executa(TformRelConfederativa::Acao::PdfPatronal);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Impossível gerar arquivos de boletos pré-impressos."));
    f->executa(TformRelConfederativa::Acao::EmailEscritorio);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Impossível enviar e-mail de boletos pré-impressos."));

    // The series has no row: the dialog suggests 0 and the user types 500.
    auto primeiro = [&](qint64 esperado, qint64 digitado) {
        // Installs a dialog hook that checks the suggested first number and then types another.
        prompter.onDialog([esperado, digitado](QDialog* d) {
            auto* p = static_cast<TfrmPrimeiroBoletoPre*>(d);
            EXPECT_EQ(p->numero(), esperado);
            p->setNumero(digitado);
            return int(QDialog::Accepted);
        });
    };
    primeiro(0, 500);
    // Previewing and closing the preview logs no number.
    prompter.onDialog([](QDialog*) { return int(QDialog::Rejected); }); // the text preview
    f->executa(TformRelConfederativa::Acao::Visualizar);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM BoletosPreImpressos")).toInt(), 0);

    // Printing logs one number per employer in list order, 500 to 504. Each row gets the
    // competence's first day as its period and the due date.
    primeiro(0, 500);
    f->executa(TformRelConfederativa::Acao::Imprimir);
    QSqlQuery q = db::exec(QStringLiteral("SELECT NossoNumero, PatronalID, Periodo, Vencimento FROM BoletosPreImpressos "
                                          "WHERE Guia = 3 ORDER BY NossoNumero"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("500 23 2025-02-01 2025-03-10"), QStringLiteral("501 17 2025-02-01 2025-03-10"),
                           QStringLiteral("502 22 2025-02-01 2025-03-10"), QStringLiteral("503 24 2025-02-01 2025-03-10"),
                           QStringLiteral("504 25 2025-02-01 2025-03-10")}));
    // The next suggestion is 505, the highest logged plus one. Cancelling at the print dialog logs
    // nothing, so the highest stays 504.
    primeiro(505, 505);
    printers.cancelDialog(); // a job cancelled at the print dialog logs nothing
    f->executa(TformRelConfederativa::Acao::Imprimir);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT MAX(NossoNumero) FROM BoletosPreImpressos")).toInt(), 504);
}

TEST_F(SlipForm, BankWithoutLayout)
{
    uniao(QStringLiteral("ContaConfederativa_ID = 4"));
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    // Account 4's bank, 237, has no layout, so printing is refused with a message naming it and no
    // job is sent.
    f->executa(TformRelConfederativa::Acao::Imprimir);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Banco 237 não implementado. Entre em contato conosco para podermos implementá-lo"));
    EXPECT_TRUE(printers.jobs().isEmpty());
}

TEST_F(SlipForm, ListColumnsComeBackForADatabaseWithout)
{
    // CfgContrib is emptied and the stored version set back, so the structure update runs again
    // and restores the five default columns.
    db::exec(QStringLiteral("DELETE FROM CfgContrib"));
    db::exec(QStringLiteral("UPDATE Controle SET Versao = '8.0.0.0'"));
    FakePrompter prompter;
    ASSERT_TRUE(AtualizaEstruturaBanco(db::connection()));
    QSqlQuery q = db::exec(QStringLiteral("SELECT Posicao, Campo, Descricao, Tamanho FROM CfgContrib ORDER BY Posicao"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("1|RazaoSocial|Nome|350"), QStringLiteral("2|CNPJ/CEI|CNPJ|130"),
                           QStringLiteral("3|Municipio|Município|150"), QStringLiteral("4|Escritorio|Escritório|250"),
                           QStringLiteral("5|Categoria|Grupo|150")}));
    // An installation's own columns are kept.
    db::exec(QStringLiteral("DELETE FROM CfgContrib WHERE Posicao > 1"));
    // With one row left, the update adds nothing, because the defaults are restored only into an
    // empty table.
    db::exec(QStringLiteral("UPDATE Controle SET Versao = '8.0.0.0'"));
    ASSERT_TRUE(AtualizaEstruturaBanco(db::connection()));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM CfgContrib")).toInt(), 1);
}

TEST_F(SlipForm, NegotiatedKindTakesItsMonthFromTheDueDate)
{
    // The negotiated kind uses the registered account 2.
    uniao(QStringLiteral("ContaNegocial_ID = 2"));
    // The slips are: 17 on guide 2 due in March, 22 on guide 3 due in March, and 24 on guide 2 due
    // in February.
    for (auto [p, guia, mes] : {std::tuple{17, 2, 3}, std::tuple{22, 3, 3}, std::tuple{24, 2, 2}}) {
        PedidoBoleto b;
        b.guia = guia;
        b.patronal = p;
        b.valor = 1000;
        b.vencimento = QDate(2024, mes, 20);
        b.emissao = QDate(2024, mes, 1);
        b.competencia = QDate(2024, mes, 1);
        GeraBoleto(db::connection(), b);
    }
    FakePrompter prompter;
    // configNegocial builds the negotiated variant, which has its own object name, title and
    // due-date control.
    TformRelConfederativa f(configNegocial());
    child<QDateEdit>(&f, "dtVencAte")->setDate(QDate(2024, 3, 15));
    f.show();
    EXPECT_EQ(f.objectName(), QStringLiteral("formRelNegocial"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Impressão de Guias Negociais / Assistenciais"));
    EXPECT_TRUE(child<QToolButton>(&f, "btnProcessar")->isVisible());
    EXPECT_TRUE(child<QDateEdit>(&f, "dtVencAte")->isVisible()); // stays visible with a registered account
    EXPECT_FALSE(child<QDateEdit>(&f, "dtCompetencia")->isVisible());
    // The competence is the first day of dtVencAte's month, so the 15th of March gives March. Only
    // 17 has a guide 2 slip that month, since 22's slip is on guide 3.
    EXPECT_EQ(f.competencia(), QDate(2024, 3, 1));
    EXPECT_EQ(codigosLista(f), (QStringList{QStringLiteral("0017")})); // kind 2, March only
    // Moving into February lists 24. April has no slips, and the label says so.
    child<QDateEdit>(&f, "dtVencAte")->setDate(QDate(2024, 2, 28));
    EXPECT_EQ(codigosLista(f), (QStringList{QStringLiteral("0024")}));
    child<QDateEdit>(&f, "dtVencAte")->setDate(QDate(2024, 4, 1));
    EXPECT_TRUE(child<QLabel>(&f, "plBoletos")->isVisible());
    EXPECT_EQ(child<QLabel>(&f, "plBoletos")->text(),
              QStringLiteral("Não existem boletos processados para o vencimento indicado"));
}

TEST_F(SlipForm, NegotiatedUnregisteredListNarrowedByCategory)
{
    // The negotiated kind here uses the unregistered account 1. Employer 25 stays out because it
    // is not marked Negocial.
    uniao(QStringLiteral("ContaNegocial_ID = 1"));
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (3, 'Comércio'), (4, 'Hotelaria')"));
    db::exec(QStringLiteral("UPDATE Patronais SET Negocial = 1, Categoria_ID = 3 WHERE Patronal_ID IN (17, 22, 24)"));
    db::exec(QStringLiteral("UPDATE Patronais SET Negocial = 1, Categoria_ID = 4 WHERE Patronal_ID = 23"));
    FakePrompter prompter;
    TformRelConfederativa f(configNegocial());
    f.show();
    // The negotiated form adds a category list and the parcel fields with these length limits.
    ASSERT_NE(child<QComboBox>(&f, "lcbCategoria"), nullptr);
    EXPECT_TRUE(child<QWidget>(&f, "plParcelas")->isVisible());
    EXPECT_EQ(child<QLineEdit>(&f, "txtAnoBase")->maxLength(), 20);
    EXPECT_EQ(child<QLineEdit>(&f, "txtParcela")->maxLength(), 10);
    EXPECT_EQ(child<QLineEdit>(&f, "txtPercFolha")->maxLength(), 100);
    // The due date goes by the name of the kind's own date control.
    EXPECT_EQ(f.findChild<QDateEdit*>(QStringLiteral("dtVencimento")), nullptr);
    EXPECT_NE(f.findChild<QDateEdit*>(QStringLiteral("dtVencAte")), nullptr);
    EXPECT_EQ(codigosLista(f),
              (QStringList{QStringLiteral("0023"), QStringLiteral("0017"), QStringLiteral("0022"), QStringLiteral("0024")}));
    const int comercio = child<QComboBox>(&f, "lcbCategoria")->findData(3);
    // Index 0 is the empty row, so a real category must lie above it.
    ASSERT_GT(comercio, 0);
    child<QComboBox>(&f, "lcbCategoria")->setCurrentIndex(comercio);
    // setCurrentIndex does not emit activated, so it is emitted by hand. Category 3 leaves 17, 22
    // and 24.
    Q_EMIT child<QComboBox>(&f, "lcbCategoria")->activated(comercio);
    EXPECT_EQ(codigosLista(f), (QStringList{QStringLiteral("0017"), QStringLiteral("0022"), QStringLiteral("0024")}));
    child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("10"));
    Q_EMIT child<QLineEdit>(&f, "Edit1")->textEdited(QStringLiteral("10"));
    EXPECT_EQ(codigosLista(f), (QStringList{QStringLiteral("0017"), QStringLiteral("0022")}));
    child<QLineEdit>(&f, "Edit1")->clear();
    Q_EMIT child<QLineEdit>(&f, "Edit1")->textEdited(QString());
    // Delete in the category list sets it back to the empty row, and all four employers return.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(child<QComboBox>(&f, "lcbCategoria"), &del);
    EXPECT_EQ(child<QComboBox>(&f, "lcbCategoria")->currentIndex(), 0);
    EXPECT_EQ(codigosLista(f).size(), 4);
}

// F2 in the office or employer boxes (the code or the list) asks the program's picker of that
// entity: its choice fills the code, the list and the employers listed; no choice leaves them.
TEST_F(SlipForm, F2AsksTheOfficeAndEmployerPickers)
{
    FakePrompter prompter;
    testing_support::FakePickers pickers;
    const auto f = abre();
    // This full count is restored before each case by clearing both code boxes.
    const int todos = int(codigosLista(*f).size());
    const struct {
        const char* caixa;
        std::optional<qint64> escolha;
        const char* pergunta;
        const char* codigo;
        const char* lista;
        QStringList listados;
    } casos[] = {
        {"Edit1", 11, "escritorio", "Edit1", "lcbEscritorio", {QStringLiteral("0024")}},
        {"lcbEscritorio", 10, "escritorio", "Edit1", "lcbEscritorio", {QStringLiteral("0017"), QStringLiteral("0022")}},
        {"txtCodPat", 22, "patronal", "txtCodPat", "lcbPatronal", {QStringLiteral("0022")}},
        {"lcbPatronal", 17, "patronal", "txtCodPat", "lcbPatronal", {QStringLiteral("0017")}},
    };
    // F2 in the office code or list asks for escritorio, and in the employer code or list for
    // patronal. Office 11 lists 24, office 10 lists 17 and 22, and employers 22 and 17 each list
    // only themselves.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caixa);
        for (const char* limpa : {"Edit1", "txtCodPat"}) {
            child<QLineEdit>(f, QString::fromLatin1(limpa))->clear();
            Q_EMIT child<QLineEdit>(f, QString::fromLatin1(limpa))->textEdited(QString());
        }
        ASSERT_EQ(codigosLista(*f).size(), todos);
        pickers.calls.clear();
        pickers.answer(c.escolha);
        // The key goes to the box under test, code box or list alike. The choice fills the code,
        // moves the list to the key's row and narrows the employers.
        QTest::keyClick(child<QWidget>(f, QString::fromLatin1(c.caixa)), Qt::Key_F2);
        EXPECT_EQ(pickers.calls, QStringList{QString::fromLatin1(c.pergunta)});
        EXPECT_EQ(child<QLineEdit>(f, QString::fromLatin1(c.codigo))->text(), QString::number(*c.escolha));
        auto* lista = child<QComboBox>(f, QString::fromLatin1(c.lista));
        EXPECT_GT(lista->currentIndex(), 0);
        EXPECT_EQ(lista->currentIndex(), dbui::rowOfKey(lista, *c.escolha));
        EXPECT_EQ(codigosLista(*f), c.listados);
        // Left without a choice: all stays.
        QTest::keyClick(child<QWidget>(f, QString::fromLatin1(c.caixa)), Qt::Key_F2);
        EXPECT_EQ(pickers.calls.size(), 2);
        EXPECT_EQ(child<QLineEdit>(f, QString::fromLatin1(c.codigo))->text(), QString::number(*c.escolha));
        EXPECT_EQ(codigosLista(*f), c.listados);
    }
    // No box appears in any case.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(SlipForm, OfficeAndEmployerListsBelowAnEmptyRowFollowTheCodes)
{
    FakePrompter prompter;
    const auto f = abre();
    // Every employer by name under an empty row that stands for all of them.
    ASSERT_EQ(child<QComboBox>(f, "lcbPatronal")->count(), 7);
    // The seven rows include 18, which does not owe the contribution. The office list has four
    // rows: the empty row plus the three offices.
    EXPECT_EQ(child<QComboBox>(f, "lcbPatronal")->currentIndex(), 0);
    EXPECT_TRUE(child<QComboBox>(f, "lcbPatronal")->itemText(0).isEmpty());
    EXPECT_EQ(child<QComboBox>(f, "lcbPatronal")->itemText(1), QStringLiteral("Bar Azul"));
    EXPECT_EQ(child<QComboBox>(f, "lcbPatronal")->itemText(6), QStringLiteral("Não Deve"));
    ASSERT_EQ(child<QComboBox>(f, "lcbEscritorio")->count(), 4);
    EXPECT_EQ(child<QComboBox>(f, "lcbEscritorio")->itemText(3), QStringLiteral("SEM ESCRITÓRIO"));
    const int todos = int(codigosLista(*f).size());

    // A typed code moves the list to that employer and narrows to it. The code 99 matches no
    // employer, so the list goes back to the empty row and nothing is listed.
    child<QLineEdit>(f, "txtCodPat")->setText(QStringLiteral("22"));
    Q_EMIT child<QLineEdit>(f, "txtCodPat")->textEdited(QStringLiteral("22"));
    EXPECT_EQ(child<QComboBox>(f, "lcbPatronal")->currentText(), QStringLiteral("Casa Verde"));
    EXPECT_EQ(codigosLista(*f), QStringList{QStringLiteral("0022")});
    child<QLineEdit>(f, "txtCodPat")->setText(QStringLiteral("99"));
    Q_EMIT child<QLineEdit>(f, "txtCodPat")->textEdited(QStringLiteral("99"));
    EXPECT_EQ(child<QComboBox>(f, "lcbPatronal")->currentIndex(), 0);
    EXPECT_TRUE(codigosLista(*f).isEmpty());

    // Chosen in the list, the code follows; Delete empties both.
    const int verde = dbui::rowOfKey(child<QComboBox>(f, "lcbEscritorio"), 11);
    // The row of office 11 is found by its key and must lie past the empty row.
    ASSERT_GT(verde, 0);
    child<QLineEdit>(f, "txtCodPat")->clear();
    Q_EMIT child<QLineEdit>(f, "txtCodPat")->textEdited(QString());
    child<QComboBox>(f, "lcbEscritorio")->setCurrentIndex(verde);
    Q_EMIT child<QComboBox>(f, "lcbEscritorio")->activated(verde);
    EXPECT_EQ(child<QLineEdit>(f, "Edit1")->text(), QStringLiteral("11"));
    EXPECT_EQ(codigosLista(*f), QStringList{QStringLiteral("0024")});
    // Delete in the office list empties both boxes and restores the full list.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(child<QComboBox>(f, "lcbEscritorio"), &del);
    EXPECT_EQ(child<QComboBox>(f, "lcbEscritorio")->currentIndex(), 0);
    EXPECT_TRUE(child<QLineEdit>(f, "Edit1")->text().isEmpty());
    EXPECT_EQ(codigosLista(*f).size(), todos);
}

TEST_F(SlipForm, NegotiatedPrePrintedPdfItemsOpenThePreview)
{
    // The negotiated kind with pre-printed forms, on account 1. Only 17 and 22 are marked
    // Negocial.
    uniao(QStringLiteral("ContaNegocial_ID = 1, PreImpresso = 1"));
    db::exec(QStringLiteral("UPDATE Patronais SET Negocial = 1 WHERE Patronal_ID IN (17, 22)"));
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    TformRelConfederativa f(configNegocial());
    child<QDateEdit>(&f, "dtVencAte")->setDate(QDate(2024, 11, 5));
    f.show();
    child<QCheckBox>(&f, "ckTodos")->click();
    // Mail is refused for pre-printed forms.
    f.executa(TformRelConfederativa::Acao::EmailPatronal);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Impossível enviar e-mail de boletos pré-impressos."));
    // Unlike the confederative form, both PDF actions go on to dialogs instead of being refused,
    // and rejecting those dialogs shows no box.
    for (auto acao : {TformRelConfederativa::Acao::PdfPatronal, TformRelConfederativa::Acao::PdfEscritorio}) {
        int dialogos = 0;
        prompter.onDialog([&dialogos](QDialog*) {
            ++dialogos; // the first number, then the text preview
            return int(QDialog::Rejected);
        });
        prompter.clear();
        f.executa(acao);
        EXPECT_GE(dialogos, 1);
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    }

    prompter.onDialog([](QDialog* d) {
        // qobject_cast tells the first-number dialog from the preview: the first gets 70, and the
        // preview is closed.
        if (auto* p = qobject_cast<TfrmPrimeiroBoletoPre*>(d)) {
            p->setNumero(70);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    f.executa(TformRelConfederativa::Acao::Imprimir);
    QSqlQuery q = db::exec(QStringLiteral("SELECT NossoNumero, PatronalID, Periodo, Vencimento FROM BoletosPreImpressos "
                                          "WHERE Guia = 2 ORDER BY NossoNumero"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    // Printing logs 70 and 71 for 17 and 22 under guide 2, with the due month's first day as
    // period and the due date. The rejected PDF runs logged nothing, and no other guide got rows.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("70 17 2024-11-01 2024-11-05"), QStringLiteral("71 22 2024-11-01 2024-11-05")}));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM BoletosPreImpressos WHERE Guia <> 2")).toInt(), 0);
}
