// The negotiated contribution's slip form end to end: every bank layout of the kind read back
// from the printed PDF (bar codes by zbarimg against the code engine, the coded numbers as
// text), the union's choice to leave the bank identification off, the negotiated guide with the
// free texts typed in the form, the category search and the mail program's document name.
#include "slips_helpers.h"

#include "core/config/Settings.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "slips/GeracaoBoletos.h"
#include "slips/RelNegocial.h"
#include "slips/RelOutrasGuias.h"
#include "slips/engine/Boleto.h"
#include "slips/engine/Codigos.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace slips;
using slips_testing::simplified;
using testing_support::child;
using testing_support::FakePrompter;

namespace {

const QString kBloco = QStringLiteral("0000000000012345678");

// The accounts of the fixture, as inserted (the test builds the engine's input from these).
struct Conta {
    int id;
    const char* banco;
    const char* agencia;
    const char* conta;
    const char* operacao;
    const char* carteira;
    const char* descCarteira;
    const char* convenio;
    const char* tipo;
};
const Conta kContas[] = {
    {1, "001", "4321", "98765", "", "18", "17-019", "1234567", ""},
    {2, "033", "123", "45678901", "", "", "COB", "", ""},
    {3, "104", "1234", "00012345-6", "003", "82", "SR", "", ""},
    {4, "104", "1234", "00012345-6", "", "14", "SR", "123456", "SIGCB"},
    {5, "104", "1234", "", "", "", "", "654321", "SICAP"},
    {6, "399", "0987", "", "", "", "", "1234567", ""},
};

class NegotiatedForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        sysclock::setNow(QDateTime(QDate(2024, 11, 1), QTime(9, 30)));
        for (const Conta& c : kContas)
            db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, Conta, Operacao, "
                                    "Carteira, DescCarteira, Convenio, TipoCobranca, BoletoRegistrado) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     {c.id, QString::fromLatin1(c.banco), QString::fromLatin1(c.agencia), QString::fromLatin1(c.conta),
                      QString::fromLatin1(c.operacao), QString::fromLatin1(c.carteira), QString::fromLatin1(c.descCarteira),
                      QString::fromLatin1(c.convenio), QString::fromLatin1(c.tipo)});
        uniao(QStringLiteral("ContaNegocial_ID = 1, Boletos = 1, PreImpresso = 0, NomeArquivo = '3', "
                             "NomeContribArq = 1, TipoEnvio_Email = 0, NomeAbrv = 'SINDEXEMPLO', "
                             "CNPJ = '12.345.678/0002-76', CodBarrasNegocial = 1, "
                             "LocalPgtoNegocial = 'Pagável em qualquer banco', "
                             "InstrucoesNegocial = 'Contribuição negocial, vencimento <dtVencAte>'"));
        db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (3, 'Comércio'), (4, 'Hotelaria')"));
        db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, email) VALUES (10, 'Contab X', 'x@contab.test')"));
        db::exec(QStringLiteral(
            "INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", Endereco, Numero, Bairro, CEP, "
            "Escritorio_ID, Categoria_ID, Negocial, email) VALUES "
            "(17, 'Bar Azul', '11.222.333/0001-17', 'Rua A', '1', 'Centro', '01000-000', 10, 3, 1, 'bar@azul.test'),"
            "(22, 'Casa Verde', '11.222.333/0001-22', 'Rua B', '2', 'Centro', '01000-000', 10, 4, 1, 'casa@verde.test'),"
            "(18, 'Não Deve', '11.222.333/0001-18', 'Rua C', '3', 'Centro', '01000-000', 10, 3, 0, '')"));
    }
    void TearDown() override
    {
        sysclock::setNow(QDateTime());
        report::setMailHook({});
        settings::setFile(QString());
    }

    void uniao(const QString& sets) { db::exec(QStringLiteral("UPDATE Sindicato SET ") + sets); }

    std::unique_ptr<TformRelNegocial> abre(const QDate& vencimento)
    {
        auto f = std::unique_ptr<TformRelNegocial>(forms::make<TformRelNegocial>());
        child<QDateEdit>(f, "dtVencAte")->setDate(vencimento);
        f->show();
        child<QCheckBox>(f, "ckTodos")->click();
        return f;
    }

    static QStringList codigosLista(const TformRelConfederativa& f)
    {
        return slips_testing::codigos(child<QTreeWidget>(&f, "lvPatronal"));
    }

    // The engine's code of an unregistered negotiated slip of the fixture's account.
    static engine::CodigoBoleto codigo(const Conta& c, int patronal, const QDate& vencimento)
    {
        engine::EntradaBoleto e;
        e.guia = 2;
        e.conta.Banco_ID = QString::fromLatin1(c.banco);
        e.conta.Agencia = QString::fromLatin1(c.agencia);
        e.conta.Conta = QString::fromLatin1(c.conta);
        e.conta.Operacao = QString::fromLatin1(c.operacao);
        e.conta.Carteira = QString::fromLatin1(c.carteira);
        e.conta.DescCarteira = QString::fromLatin1(c.descCarteira);
        e.conta.Convenio = QString::fromLatin1(c.convenio);
        e.conta.TipoCobranca = QString::fromLatin1(c.tipo);
        e.pagador = patronal;
        e.vencimento = vencimento;
        e.cnpjSindicato = QStringLiteral("12.345.678/0002-76");
        return engine::calculaBoleto(e);
    }

    // Prints the ticked employers and gives the PDF the printer received.
    static QString imprime(TformRelNegocial& f, testing_support::FakePrinters& printers)
    {
        const qsizetype antes = printers.jobs().size();
        f.executa(TformRelConfederativa::Acao::Imprimir);
        return printers.jobs().size() == antes + 1 ? printers.jobs().last().pdfFile : QString();
    }

    QTemporaryDir dir;
    testing_support::TempDatabase database;
};

// The layouts by themselves: a suite of its own, as reading every page back takes a while.
class NegotiatedLayouts : public NegotiatedForm { };
class NegotiatedIdentification : public NegotiatedForm { };

} // namespace

// Every bank layout of the kind: the bar codes zbarimg reads are the engine's for the form's
// due date, and the page shows the number coded with the kind's month code and the due date's
// year (November: 71, May: 25), the Banco do Brasil "Carteira" box its description, Santander a
// blank where the confederative slip has "/".
TEST_F(NegotiatedLayouts, EveryLayoutReadBackFromThePrintedPdf)
{
    struct Caso {
        int conta;
        QDate vencimento;
        QStringList textos; // transcribed from the banks' rules for employer 17
    } casos[] = {
        {1, QDate(2024, 11, 5), {QStringLiteral("12345670071240017"), QStringLiteral("17-019"), QStringLiteral("001-9")}},
        {1, QDate(2024, 5, 6), {QStringLiteral("12345670025240017")}},
        {2, QDate(2024, 11, 5), {QStringLiteral("123 7140017-"), QStringLiteral("033-7")}},
        {3, QDate(2024, 11, 5), {QStringLiteral("8271240017-"), QStringLiteral("104-0")}},
        // Not registered: the number's first digit is 2 whatever Carteira ("14") holds.
        {4, QDate(2024, 11, 5), {QStringLiteral("24000000071240017-")}},
        {5,
         QDate(2024, 11, 5),
         {QStringLiteral("Ano:"), QStringLiteral("Parcela:"), QStringLiteral("NEGOCIAL"),
          QStringLiteral("Pagável em qualquer banco"), QStringLiteral("Contribuição negocial, vencimento 05/11/2024")}},
        {6, QDate(2024, 11, 5), {QStringLiteral("0000007140017"), QStringLiteral("399-9")}},
    };
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    for (const Caso& k : casos) {
        const Conta& c = kContas[k.conta - 1];
        SCOPED_TRACE(std::string(c.banco) + " " + c.tipo + " " + k.vencimento.toString(Qt::ISODate).toStdString());
        uniao(QStringLiteral("ContaNegocial_ID = %1").arg(k.conta));
        auto f = abre(k.vencimento);
        ASSERT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0017"), QStringLiteral("0022")}));
        // Both employers on the first layout; one page each after it (every page read back costs a rendering).
        const bool ambos = &k == &casos[0];
        if (!ambos) {
            child<QLineEdit>(f, "txtCodPat")->setText(QStringLiteral("17"));
            Q_EMIT child<QLineEdit>(f, "txtCodPat")->textEdited(QStringLiteral("17"));
        }
        const QString pdf = imprime(*f, printers);
        ASSERT_FALSE(pdf.isEmpty()) << prompter.texts().join(u'|').toStdString();
        const engine::CodigoBoleto a = codigo(c, 17, k.vencimento), b = codigo(c, 22, k.vencimento);
        ASSERT_TRUE(a.ok() && b.ok()) << a.recusa.mensagem.toStdString();
        const QStringList esperados = ambos ? QStringList{a.codigoBarras, b.codigoBarras} : QStringList{a.codigoBarras};
        EXPECT_EQ(slips_testing::barCodes(pdf), esperados);
        const QString texto = simplified(slips_testing::pdfText(pdf));
        EXPECT_TRUE(texto.contains(simplified(a.linhaImpressa))) << a.linhaImpressa.toStdString();
        for (const QString& t : k.textos)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString();
        EXPECT_EQ(printers.jobs().last().jobName,
                  c.tipo == std::string("SICAP") ? QStringLiteral("Guias Negociais") : QStringLiteral("Boleto Negocial"));
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    }
}

// With the union's CodBarrasNegocial off, the 001, 033 and 104 slips print without the bank's
// identification, typable line and bar code, on paper and by e-mail alike; 399 and the SICAP
// slip print them all. The mail program gets the document name "Boleto Negocial" as it stands.
TEST_F(NegotiatedIdentification, BankIdentificationFollowsTheUnionOnEveryOutput)
{
    uniao(QStringLiteral("CodBarrasNegocial = 0"));
    QList<report::MailRequest> enviados;
    QList<QStringList> lidosMail;
    bool leMail = false; // the attachment is read back for one bank left off and one that keeps them
    report::setMailHook([&](const report::MailRequest& m) {
        enviados << m;
        if (leMail)
            lidosMail << slips_testing::barCodes(m.attachment);
        return true;
    });
    // One employer: every page read back costs a rendering.
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    const QDate venc(2024, 11, 5);
    for (int conta : {1, 2, 3, 5, 6}) {
        const Conta& c = kContas[conta - 1];
        SCOPED_TRACE(std::string(c.banco) + " " + c.tipo);
        uniao(QStringLiteral("ContaNegocial_ID = %1").arg(conta));
        auto f = abre(venc);
        child<QLineEdit>(f, "txtCodPat")->setText(QStringLiteral("17"));
        Q_EMIT child<QLineEdit>(f, "txtCodPat")->textEdited(QStringLiteral("17"));
        ASSERT_EQ(f->ListaSelecionados(), QStringLiteral("17"));
        const bool sempre = conta == 5 || conta == 6;
        const QString pdf = imprime(*f, printers);
        ASSERT_FALSE(pdf.isEmpty());
        const QStringList esperados = sempre ? QStringList{codigo(c, 17, venc).codigoBarras} : QStringList{};
        EXPECT_EQ(slips_testing::barCodes(pdf), esperados);
        const QString texto = simplified(slips_testing::pdfText(pdf));
        EXPECT_EQ(texto.contains(simplified(codigo(c, 17, venc).linhaImpressa)), sempre);
        if (!sempre) {
            for (const char* fora : {"001-9", "033-7", "104-0", "Banco do Brasil", "Santander"})
                EXPECT_FALSE(texto.contains(QString::fromUtf8(fora))) << fora;
            EXPECT_TRUE(texto.contains(QStringLiteral("Instruções (Texto de responsabilidade do Beneficiário)")));
            EXPECT_TRUE(texto.contains(QStringLiteral("Contribuição negocial, vencimento 05/11/2024")));
        }

        enviados.clear();
        lidosMail.clear();
        leMail = conta == 1 || conta == 6;
        f->executa(TformRelConfederativa::Acao::EmailPatronal);
        ASSERT_EQ(enviados.size(), 1) << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(enviados.first().documentName,
                  conta == 5 ? QStringLiteral("Guias Negociais") : QStringLiteral("Boleto Negocial"));
        EXPECT_EQ(enviados.first().subject, QStringLiteral("Contribuição Negocial ref. 11/2024"));
        EXPECT_EQ(enviados.first().recipients, QStringList{QStringLiteral("bar@azul.test")});
        if (leMail) {
            ASSERT_EQ(lidosMail.size(), 1);
            EXPECT_EQ(lidosMail.first(), esperados);
        }
    }
}

// The negotiated guide (union without boletos) from the form: the free texts typed, one file per
// employer named with the kind's word, the collection code with the negotiated block.
TEST_F(NegotiatedForm, GuideCarriesTheTypedFreeTexts)
{
    uniao(QStringLiteral("Boletos = 0"));
    settings::setValue(QStringLiteral("Guia"), QStringLiteral("BlocoFixo"), kBloco);
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    auto f = abre(QDate(2024, 3, 5));
    ASSERT_TRUE(child<QWidget>(f, "plParcelas")->isVisible());
    testing_support::typeText(child<QLineEdit>(f, "txtAnoBase"), QStringLiteral("2023/2024"));
    testing_support::typeText(child<QLineEdit>(f, "txtParcela"), QStringLiteral("2/3"));
    testing_support::typeText(child<QLineEdit>(f, "txtPercFolha"), QStringLiteral("Desconto de 2% do salário de março"));
    QTemporaryDir saida;
    prompter.answerFile(saida.path());
    f->executa(TformRelConfederativa::Acao::PdfPatronal);
    EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Bar Azul - Negocial.pdf"), QStringLiteral("Casa Verde - Negocial.pdf")}));
    const QString pdf = QDir(saida.path()).filePath(QStringLiteral("Bar Azul - Negocial.pdf"));
    const QString k = engine::codigoGuiaSindicato(2, kBloco, QDate(2024, 3, 5), 17).codigoBarras;
    EXPECT_EQ(k.mid(31, 9), QStringLiteral("200000000"));
    EXPECT_EQ(slips_testing::barCodes(pdf), QStringList{k});
    const QString texto = simplified(slips_testing::pdfText(pdf));
    // The discount wraps inside the header box.
    for (const char* t : {"Coletivas - Ano Base: 2023/2024 - Parcela nº 2/3", "Desconto de 2% do salário de", "NEGOCIAL",
                          "0017 - Bar Azul", "05/03/2024"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;

    f->executa(TformRelConfederativa::Acao::Imprimir);
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().first().jobName, QStringLiteral("Guias Negociais"));
    EXPECT_EQ(slips_testing::pdfPages(printers.jobs().first().pdfFile), 2);
}

// F2 in the category combo searches the categories; a search that finds none lists nobody until
// Delete clears the filter. With a registered account the category narrows nothing.
TEST_F(NegotiatedForm, CategorySearchWithF2)
{
    FakePrompter prompter;
    auto f = abre(QDate(2024, 3, 15));
    ASSERT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0017"), QStringLiteral("0022")}));
    prompter.onDialog([](QDialog* d) {
        auto* p = static_cast<TformPesquisa*>(d);
        EXPECT_EQ(child<QLabel>(p, "Label1")->text(), QStringLiteral("Categoria"));
        QTest::keyClicks(child<QLineEdit>(p, "Edit1"), QStringLiteral("hot"));
        return int(QDialog::Accepted);
    });
    QTest::keyClick(child<QComboBox>(f, "lcbCategoria"), Qt::Key_F2);
    EXPECT_EQ(child<QComboBox>(f, "lcbCategoria")->currentText(), QStringLiteral("Hotelaria"));
    EXPECT_EQ(codigosLista(*f), QStringList{QStringLiteral("0022")});

    prompter.onDialog([](QDialog* d) {
        QTest::keyClicks(child<QLineEdit>(static_cast<TformPesquisa*>(d), "Edit1"), QStringLiteral("nada"));
        return int(QDialog::Accepted);
    });
    QTest::keyClick(child<QComboBox>(f, "lcbCategoria"), Qt::Key_F2);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Categoria não encontrado(a)!"));
    EXPECT_TRUE(codigosLista(*f).isEmpty());
    QTest::keyClick(child<QComboBox>(f, "lcbCategoria"), Qt::Key_Delete);
    EXPECT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0017"), QStringLiteral("0022")}));
}

// "Processar" with a registered account: the generation dialog proposes the form's due date and
// offers the employers whose category owes the contribution in that month, or that have an
// agreement of the month (all employers of the kind when the union keeps it open); the rows it
// creates belong to the month, and the form lists them.
TEST_F(NegotiatedForm, ProcessOffersTheMonthsCategoriesAndAgreements)
{
    sysclock::setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, Conta, Carteira, "
                            "DescCarteira, Convenio, TipoCobranca, BoletoRegistrado) "
                            "VALUES (7, '104', '1234', '00012345-6', '14', 'RG', '123456', 'SIGCB', 1)"));
    uniao(QStringLiteral("ContaNegocial_ID = 7, NegocialAberta = 0, DiasAlertaBoleto = 30"));
    db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", Bairro, Categoria_ID, "
                            "Negocial) VALUES (31, 'Hotel Sol', '11.222.333/0001-31', 'Praia', 4, 1)"));
    db::exec(QStringLiteral("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (1, '2024-03-01'), "
                            "(2, '2024-04-01')"));
    db::exec(QStringLiteral("INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 3), (2, 4)"));
    db::exec(QStringLiteral("INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (31, '2024-03-01'), (22, '2024-04-01')"));
    auto oferecidos = [](QTreeWidget* lista) {
        QStringList out = slips_testing::codigos(lista);
        out.sort();
        return out;
    };

    FakePrompter prompter;
    auto f = std::unique_ptr<TformRelNegocial>(forms::make<TformRelNegocial>());
    child<QDateEdit>(f, "dtVencAte")->setDate(QDate(2024, 3, 15));
    f->show();
    EXPECT_TRUE(child<QLabel>(f, "plBoletos")->isVisible());
    EXPECT_FALSE(child<QWidget>(f, "plParcelas")->isVisible());
    QStringList vistos;
    prompter.onDialog([&](QDialog* dialog) {
        auto* d = static_cast<TformGeracaoBoletosInstrucoes*>(dialog);
        d->show();
        EXPECT_EQ(child<QDateEdit>(d, "dtVencimento")->date(), QDate(2024, 3, 15));
        EXPECT_EQ(child<QLineEdit>(d, "dtCompetencia")->text(), QStringLiteral("03/2024"));
        vistos = oferecidos(child<QTreeWidget>(d, "lvPatronal"));
        child<QCheckBox>(d, "ckTodos")->click();
        child<QPushButton>(d, "btnConfirma")->click();
        return d->result();
    });
    child<QToolButton>(f, "btnProcessar")->click();
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("0017"), QStringLiteral("0031")}));
    QSqlQuery q = db::exec(QStringLiteral("SELECT Patronal_ID, Guia, Periodo, Vencimento FROM Boletos ORDER BY Patronal_ID"));
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1 %2 %3 %4")
                      .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("17 2 2024-03-01 2024-03-15"), QStringLiteral("31 2 2024-03-01 2024-03-15")}));
    EXPECT_EQ(codigosLista(*f), (QStringList{QStringLiteral("0031"), QStringLiteral("0017")})); // office, then name
    EXPECT_FALSE(child<QLabel>(f, "plBoletos")->isVisible());

    // Kept open: every employer of the kind without a row of the month.
    uniao(QStringLiteral("NegocialAberta = 1"));
    prompter.onDialog([&](QDialog* dialog) {
        dialog->show();
        vistos = oferecidos(child<QTreeWidget>(dialog, "lvPatronal"));
        return int(QDialog::Rejected);
    });
    child<QToolButton>(f, "btnProcessar")->click();
    EXPECT_EQ(vistos, QStringList{QStringLiteral("0022")});
}

// Forms without a competence of their own: a tag <dtCompetencia> in the union's instructions
// names the slip's own month, that of its due date, on the negotiated and the other slips alike.
TEST_F(NegotiatedForm, TheCompetenceTagIsTheSlipsOwnMonth)
{
    uniao(QStringLiteral("InstrucoesNegocial = 'ref <dtCompetencia>', InstrucoesOrcamentaria = 'ref <dtCompetencia>'"));
    const std::function<TformRelConfederativa*()> formas[] = {
        [] { return forms::make<TformRelNegocial>(); },
        [] { return forms::make<TformRelOutrasGuias>(); },
    };
    const struct {
        QDate vencimento;
        const char* texto;
    } casos[] = {{QDate(2026, 12, 10), "ref 12/2026"}, {QDate(2027, 1, 5), "ref 01/2027"}};
    for (const auto& forma : formas) {
        std::unique_ptr<TformRelConfederativa> f(forma());
        SCOPED_TRACE(f->objectName().toStdString());
        for (const auto& c : casos) {
            child<QDateEdit>(f, "dtVencAte")->setDate(c.vencimento);
            EXPECT_EQ(f->MontaInstrucoes(LinhaImpressao{}), QString::fromLatin1(c.texto));
        }
    }
}
