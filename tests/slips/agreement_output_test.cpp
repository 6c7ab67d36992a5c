// Agreement slips on the bank pages: boletos created once, the instalments stamped only after the
// job went out, the chooser of instalments, the file name rules, and the numbers the pages carry.
#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/EnvioEmails.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/textprint/TextReport.h"
#include "platform/ui/Clock.h"
#include "slips/CadGuiaAcordo.h"
#include "slips/GuiasAcordo.h"
#include "slips/PreImpressos.h"
#include "slips/SaidaAcordo.h"
#include "slips/engine/Boleto.h"
#include "slips_helpers.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/GoldenPages.h"
#include "support/SmtpRecorder.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrinters;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

const QDate kHoje(2025, 3, 14);

class AgreementOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        sysclock::setNow(QDateTime(kHoje, QTime(9, 0)));
        db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, "
                                "DigitoConta, Carteira, DescCarteira, Convenio, BoletoRegistrado) VALUES "
                                "(1, '001', '1234', '5', '98765', '0', '18', '18', '1234567', 1), "
                                "(2, '001', '1234', '5', '98765', '0', '18', '18', '1234567', 0), "
                                "(3, '237', '1234', '5', '98765', '0', '09', '09', '', 0)"));
        db::exec(QStringLiteral("UPDATE Sindicato SET Boletos = 1, PreImpresso = 0, ContaAcordos_ID = 1, "
                                "InstrucoesAcordo = 'Não receber após 30 dias', LocalPgtoAcordo = 'Qualquer banco', "
                                "NomeArquivo = '3', NomeContribArq = 0, TipoEnvio_Email = 1"));
        db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Ativo, \"CNPJ/CEI\") "
                                "VALUES (17, 'Alfa/Beta Ltda', 1, '12.345.678/0001-90')"));
        db::exec(QStringLiteral("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data) VALUES (12, 17, '2025-03-05')"));
        const char* parcelas[][2] = {{"2025-04-10", "30000"}, {"2025-05-10", "30000"}, {"2025-06-10", "45050"}};
        for (int i = 0; i < 3; ++i)
            db::exec(QStringLiteral("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor) "
                                    "VALUES (12, ?, ?, ?)"),
                     {i + 1, QString::fromLatin1(parcelas[i][0]), QString::fromLatin1(parcelas[i][1]).toLongLong()});
    }
    void TearDown() override
    {
        delete editor.data();
        sysclock::setNow(QDateTime());
    }
    void abreEditor()
    {
        editor = forms::create<TformCadGuiaAcordo>();
        editor->show();
        QApplication::setActiveWindow(editor);
        (void)QTest::qWaitForWindowActive(editor);
        ASSERT_TRUE(editor->tbCadastro->locate(QStringLiteral("GuiaAcordo_ID"), 12));
    }
    static int carimbadas()
    {
        return db::scalar(QStringLiteral("SELECT COUNT(*) FROM ParcGuiasAcordo WHERE DataImpressao = '2025-03-14'")).toInt();
    }
    TempDatabase database;
    FakePrompter prompter;
    FakePrinters printers;
    QPointer<TformCadGuiaAcordo> editor;
};

} // namespace

// Printing with a registered account: three kind-6 boletos, three pages, all stamped; printing
// again creates none. A cancelled print dialog stamps nothing.
TEST_F(AgreementOutput, PrintingCreatesBoletosOnceAndStampsAfterTheJob)
{
    abreEditor();
    printers.cancelDialog();
    child<QAction>(editor, "Imprimir1")->trigger();
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE Guia = 6")).toInt(), 3);
    EXPECT_EQ(carimbadas(), 0);
    EXPECT_TRUE(printers.jobs().isEmpty());

    child<QAction>(editor, "Imprimir1")->trigger();
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE Guia = 6")).toInt(), 3);
    EXPECT_EQ(carimbadas(), 3);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(DISTINCT NossoNumero) FROM ParcGuiasAcordo")).toInt(), 3);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();

    const QList<slips::LinhaAcordo> linhas = slips::linhasAcordo(db::connection(), 12, true);
    ASSERT_EQ(linhas.size(), 3);
    QString erro;
    const report::Document doc = slips::documentoAcordo(linhas, slips::contaAcordos(db::connection()), registroSindicato(),
                                                        QStringLiteral("Texto"), kHoje, &erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(doc.pages.size(), 3);
    EXPECT_EQ(doc.name, QStringLiteral("Boleto Acordo"));
    EXPECT_EQ(linhas.at(2).Data, QDate(2025, 3, 5)); // the boleto's issue date: the agreement's date
}

// Saving as PDF with two of three ticked: one file named by the rule, all three stamped.
TEST_F(AgreementOutput, SavingTheChosenInstalments)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaAcordos_ID = 2"));
    abreEditor();
    QTemporaryDir pasta;
    prompter.answerFile(pasta.path());
    QStringList vistos;
    prompter.onDialog([&](QDialog* d) {
        auto* escolha = qobject_cast<TfrmSelecionaBoletosEnvio*>(d);
        EXPECT_NE(escolha, nullptr);
        if (!escolha)
            return int(QDialog::Rejected);
        EXPECT_EQ(escolha->windowTitle(), QStringLiteral("Seleção de boletos para envio"));
        for (int i = 0; i < child<QTreeWidget>(escolha, "lvBoletos")->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = child<QTreeWidget>(escolha, "lvBoletos")->topLevelItem(i);
            vistos << it->text(0) + u'|' + it->text(1) + u'|' + it->text(2) + u'|' + QString::number(int(it->checkState(0)));
        }
        child<QTreeWidget>(escolha, "lvBoletos")->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        return int(QDialog::Accepted);
    });
    child<QAction>(editor, "Salvar1")->trigger();
    EXPECT_EQ(vistos,
              (QStringList{QStringLiteral("1|10/04/2025|300,00|2"), QStringLiteral("2|10/05/2025|300,00|2"),
                           QStringLiteral("3|10/06/2025|450,50|2")}));
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("0017 - AlfaBeta Ltda.pdf"))))
        << QDir(pasta.path()).entryList().join(u',').toStdString();
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Arquivo salvo em \"%1\"")
                  .arg(QDir::toNativeSeparators(pasta.filePath(QStringLiteral("0017 - AlfaBeta Ltda.pdf")))));
    EXPECT_EQ(carimbadas(), 3);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos")).toInt(), 0); // unregistered account

    // Cancelling the chooser writes and stamps nothing more.
    db::exec(QStringLiteral("UPDATE ParcGuiasAcordo SET DataImpressao = NULL"));
    prompter.answerFile(pasta.path());
    prompter.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    child<QAction>(editor, "Salvar1")->trigger();
    EXPECT_EQ(carimbadas(), 0);
}

// Mailed through the report's own mail, the document is named as the report ("Boleto Acordo");
// a mail setting other than 0 and 1 sends nothing, says so and stamps nothing.
TEST_F(AgreementOutput, MailThroughTheReportAndAnUnknownMailSetting)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaAcordos_ID = 2"));
    db::exec(QStringLiteral("UPDATE Patronais SET Email = 'alfa@empresa.test'"));
    QList<report::MailRequest> enviados;
    report::setMailHook([&](const report::MailRequest& m) {
        enviados << m;
        return true;
    });
    abreEditor();
    const struct {
        int tipo;
        int mensagens;
        int carimbos;
    } casos[] = {{0, 1, 3}, {2, 0, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        db::exec(QStringLiteral("UPDATE Sindicato SET TipoEnvio_Email = ?"), {c.tipo});
        db::exec(QStringLiteral("UPDATE ParcGuiasAcordo SET DataImpressao = NULL"));
        enviados.clear();
        prompter.clear();
        prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); }); // every instalment
        child<QAction>(editor, "Empresa1")->trigger();
        ASSERT_EQ(enviados.size(), c.mensagens) << prompter.texts().join(u'|').toStdString();
        if (c.mensagens) {
            EXPECT_EQ(enviados.first().documentName, QStringLiteral("Boleto Acordo"));
            EXPECT_EQ(enviados.first().recipients, QStringList{QStringLiteral("alfa@empresa.test")});
        } else {
            EXPECT_EQ(prompter.lastText(),
                      QStringLiteral("Nenhum e-mail foi enviado: o tipo de envio de e-mail do "
                                     "cadastro do Sindicato não é válido."));
        }
        EXPECT_EQ(carimbadas(), c.carimbos);
    }
    report::setMailHook({});
}

// Through the program's SMTP client the composer offers the subject and the employer's address;
// the mail goes to the address the clerk leaves there.
TEST_F(AgreementOutput, MailThroughSmtpOffersTheEmployersAddress)
{
    testing_support::SmtpRecorder server;
    ASSERT_GT(server.port(), 0);
    server.configureClient();
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaAcordos_ID = 2, TipoEnvio_Email = 1, Email_Envio = 'sind@exemplo.test'"));
    db::exec(QStringLiteral("UPDATE Patronais SET Email = 'alfa@empresa.test'"));
    abreEditor();
    QString assunto, oferecido;
    prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); }); // every instalment
    prompter.onDialog([&](QDialog* d) {
        auto* composer = qobject_cast<TfrmEnvioEmails*>(d);
        EXPECT_NE(composer, nullptr);
        if (!composer)
            return int(QDialog::Rejected);
        assunto = child<QLineEdit>(composer, "txtTitulo")->text();
        oferecido = child<QLineEdit>(composer, "txtEmail")->text();
        EXPECT_TRUE(child<QWidget>(composer, "plEmail")->isVisibleTo(composer));
        child<QLineEdit>(composer, "txtEmail")->setText(QStringLiteral("financeiro@empresa.test"));
        return int(QDialog::Accepted);
    });
    child<QAction>(editor, "Empresa1")->trigger();
    EXPECT_TRUE(assunto.startsWith(QStringLiteral("Acordo firmado em  "))) << assunto.toStdString();
    EXPECT_EQ(oferecido, QStringLiteral("alfa@empresa.test"));
    EXPECT_EQ(server.recipients(), QStringList{QStringLiteral("<financeiro@empresa.test>")})
        << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(carimbadas(), 3);
}

// The file name rules of the employer's PDF.
TEST_F(AgreementOutput, FileNames)
{
    slips::LinhaAcordo a;
    a.linha.Patronal_ID = 17;
    a.linha.CNPJ = QStringLiteral("12.345.678/0001-90");
    a.linha.Empresa = QStringLiteral("0017 - Alfa/Beta Ltda");
    const struct {
        int regra;
        bool palavra;
        const char* nome;
    } casos[] = {
        {1, false, "17"},
        {2, false, "12345678000190"},
        {3, false, "0017 - AlfaBeta Ltda"},
        {3, true, "0017 - AlfaBeta Ltda - Acordo"},
        {0, false, ""},
        {7, true, " - Acordo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.regra);
        EXPECT_EQ(slips::nomeArquivoAcordo(c.regra, a, c.palavra), QString::fromLatin1(c.nome));
    }
}

// An unregistered Banco do Brasil slip of agreement 12, instalment 3: the account's agreement code
// followed by 00, 99, 0012 and 03; the value is the instalment's; the page carries what the engine
// computes for the same slip, and the instalment line before the instructions.
TEST_F(AgreementOutput, UnregisteredNumbersAndPages)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaAcordos_ID = 2"));
    const QList<slips::LinhaAcordo> linhas = slips::linhasAcordo(db::connection(), 12, false, {3});
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas.first().linha.Vencimento, QDate(2025, 6, 10));
    EXPECT_EQ(linhas.first().linha.Valor, 45050);
    EXPECT_EQ(linhas.first().Data, QDate(2025, 3, 5));
    QString erro;
    const slips::engine::ContaBancaria conta = slips::contaAcordos(db::connection());
    const report::Document doc =
        slips::documentoAcordo(linhas, conta, registroSindicato(), QStringLiteral("Não receber após 30 dias"), kHoje, &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    ASSERT_EQ(doc.pages.size(), 1);

    slips::engine::EntradaBoleto e;
    e.guia = 6;
    e.conta = conta;
    e.pagador = 17;
    e.vencimento = QDate(2025, 6, 10);
    e.valor = 45050;
    e.acordo = 12;
    e.parcela = 3;
    const slips::engine::CodigoBoleto codigo = slips::engine::calculaBoleto(e);
    ASSERT_TRUE(codigo.ok());
    EXPECT_TRUE(codigo.nossoNumero.startsWith(QStringLiteral("12345670099001203"))) << codigo.nossoNumero.toStdString();
    EXPECT_EQ(codigo.codigoBarras.mid(9, 10), QStringLiteral("0000045050"));
    const report::Page& pagina = doc.pages.first();
    EXPECT_TRUE(pagina.hasText(codigo.linhaImpressa));
    EXPECT_TRUE(pagina.texts().join(u'\n').contains(QStringLiteral("Parcela: 3\r\n\r\nNão receber após 30 dias")));

    // A bank without a layout: the message, and nothing stamped.
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaAcordos_ID = 3"));
    abreEditor();
    child<QAction>(editor, "Visualizar1")->trigger();
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Banco 237 não implementado. Entre em contato conosco para podermos implementá-lo"));
    EXPECT_EQ(carimbadas(), 0);
}

// Pre-printed forms: numbers from the first one, each with its own instalment's due date, logged
// only when printed; PDF and e-mail refused.
TEST_F(AgreementOutput, PrePrintedForms)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET PreImpresso = 1"));
    abreEditor();
    child<QAction>(editor, "Salvar1")->trigger();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Impossível gerar arquivos de boletos pré-impressos."));
    child<QAction>(editor, "Empresa1")->trigger();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Impossível enviar e-mail de boletos pré-impressos."));

    auto primeiro = [&](qint64 n) {
        prompter.onDialog([n](QDialog* d) {
            auto* dialogo = static_cast<slips::TfrmPrimeiroBoletoPre*>(d);
            dialogo->setNumero(n);
            return int(QDialog::Accepted);
        });
    };
    primeiro(501);
    child<QAction>(editor, "Imprimir1")->trigger();
    QStringList log;
    QSqlQuery q = db::exec(QStringLiteral("SELECT Guia, NossoNumero, PatronalID, Periodo, Vencimento FROM BoletosPreImpressos "
                                          "ORDER BY NossoNumero"));
    while (q.next())
        log << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString());
    EXPECT_EQ(log,
              (QStringList{QStringLiteral("3|501|17|2025-04-01|2025-04-10"), QStringLiteral("3|502|17|2025-05-01|2025-05-10"),
                           QStringLiteral("3|503|17|2025-06-01|2025-06-10")}));
    EXPECT_EQ(carimbadas(), 0);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos")).toInt(), 0);
}

// The pre-printed forms as the preview shows them, against their golden pages: one form per
// instalment of this agreement only (another agreement's instalment stays out), the value ending
// at column 100, the instructions wrapped at 68 characters.
TEST_F(AgreementOutput, PrePrintedFormsGoldenPages)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET PreImpresso = 1, InstrucoesAcordo = 'Não receber após 30 dias do "
                            "vencimento, cobrar multa de dois por cento e juros de um por cento ao mês\r\nSegunda linha'"));
    db::exec(QStringLiteral("UPDATE Patronais SET Endereco = 'Rua do Sol', Numero = '12', Bairro = 'Centro', "
                            "CEP = '56500-000' WHERE Patronal_ID = 17"));
    db::exec(QStringLiteral("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data) VALUES (13, 17, '2025-03-06')"));
    db::exec(QStringLiteral("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor) "
                            "VALUES (13, 1, '2025-04-01', 123456789)"));
    abreEditor();
    prompter.onDialog([](QDialog* d) {
        static_cast<slips::TfrmPrimeiroBoletoPre*>(d)->setNumero(501);
        return int(QDialog::Accepted);
    });
    QString paginas;
    prompter.onDialog([&paginas](QDialog* d) {
        paginas = testing_support::previewPages(static_cast<textprint::TextPreviewDialog*>(d));
        return int(QDialog::Rejected);
    });
    child<QAction>(editor, "Visualizar1")->trigger();
    testing_support::expectPages(QStringLiteral("slips/pages"), QStringLiteral("acordo_preimpressos.txt"), paginas);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM BoletosPreImpressos")).toInt(), 0); // a preview logs nothing
}

// A boleto printed on one account keeps that account when the union later names another for
// agreements: its number and code are the row's, whether the new account registers or not. An
// instalment without a boleto follows the new account.
TEST_F(AgreementOutput, PrintedBoletosKeepTheirOwnAccountAfterASwitch)
{
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, "
                            "DigitoConta, Carteira, DescCarteira, Convenio, BoletoRegistrado) VALUES "
                            "(4, '001', '4321', '0', '55555', '1', '17', '17', '7654321', 1), "
                            "(5, '001', '4321', '0', '55555', '1', '17', '17', '7654321', 0)"));
    abreEditor();
    child<QAction>(editor, "Imprimir1")->trigger(); // boletos 1 to 3 of account 1
    ASSERT_EQ(printers.jobs().size(), 1);
    delete editor.data();
    db::exec(QStringLiteral("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor) "
                            "VALUES (12, 4, '2025-07-10', 10000)"));

    const struct {
        int conta;
        QStringList impressos; // numbers the pages must show
        int boletos;           // kind-6 rows afterwards
    } casos[] = {
        // Not registering: the three boletos as they were, the new instalment unregistered
        // (agreement code, 00, 99, agreement 0012, instalment 04).
        {5, {"12345670000000001", "12345670000000002", "12345670000000003", "76543210099001204"}, 3},
        // Registering: the new instalment's boleto is the first of account 4.
        {4, {"12345670000000001", "12345670000000002", "12345670000000003", "76543210000000001"}, 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        db::exec(QStringLiteral("UPDATE Sindicato SET ContaAcordos_ID = ?"), {c.conta});
        abreEditor();
        child<QAction>(editor, "Imprimir1")->trigger();
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
        ASSERT_FALSE(printers.jobs().isEmpty());
        const QString texto = slips_testing::pdfText(printers.jobs().last().pdfFile);
        for (const QString& n : c.impressos)
            EXPECT_TRUE(texto.contains(n)) << n.toStdString();
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE Guia = 6")).toInt(), c.boletos);
        delete editor.data();
    }
}

// A boleto and its instalment's link to it are written together: when the link cannot be
// written, no boleto is left behind and the next output numbers the instalment from where the
// account stood.
TEST_F(AgreementOutput, ABoletoStandsOrFallsWithItsInstalment)
{
    db::exec(QStringLiteral("CREATE TRIGGER FalhaParcela2 BEFORE UPDATE OF NossoNumero ON ParcGuiasAcordo "
                            "WHEN NEW.Parcela = 2 BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"));
    EXPECT_THROW(slips::GeraBoletosAcordo(db::connection(), 12), db::Error);
    auto orfaos = [] {
        return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos B WHERE Guia = 6 AND NOT EXISTS "
                                         "(SELECT 1 FROM ParcGuiasAcordo PG WHERE PG.ContaBancaria_ID = B.ContaBancaria_ID "
                                         "AND PG.NossoNumero = B.NossoNumero)"))
            .toInt();
    };
    EXPECT_EQ(orfaos(), 0);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE Guia = 6")).toInt(), 1);

    db::exec(QStringLiteral("DROP TRIGGER FalhaParcela2"));
    EXPECT_EQ(slips::GeraBoletosAcordo(db::connection(), 12), 2);
    EXPECT_EQ(orfaos(), 0);
    QStringList numeros;
    QSqlQuery q = db::exec(QStringLiteral("SELECT NossoNumero FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 12 ORDER BY Parcela"));
    while (q.next())
        numeros << q.value(0).toString();
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("00000001"), QStringLiteral("00000002"), QStringLiteral("00000003")}));
}
