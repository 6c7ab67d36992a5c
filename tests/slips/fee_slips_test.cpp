// User-member fee slips: the list by the account's mode, the numbers and bar codes of each bank
// as the layouts give them, the pages carrying the engine's typable line, and the refusals.
#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "slips/RelSocioUsuario.h"
#include "slips/engine/Boleto.h"
#include "slips_helpers.h"
#include "support/DateBoxes.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"
#include "support/report_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrinters;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

class FeeSlips : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        sysclock::setNow(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
        db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, "
                                "DigitoConta, Carteira, DescCarteira, Convenio, Operacao, BoletoRegistrado) VALUES "
                                "(1, '001', '1234', '5', '98765', '0', '18', '18', '1234567', '', 0), "
                                "(2, '104', '1234', '', '12345678', '9', '82', 'SR', '', '870', 0), "
                                "(3, '399', '1234', '', '98765', '0', '', 'CNR', '1234567', '', 0), "
                                "(4, '033', '1234', '', '98765', '0', '101', '', '1234567', '', 0), "
                                "(5, '001', '1234', '5', '98765', '0', '18', '18', '1234567', '', 1)"));
        db::exec(QStringLiteral("UPDATE Sindicato SET Boletos = 1, PreImpresso = 0, ContaSocUsuario_ID = 1, "
                                "ValorMensalidade = 2550, InstrucoesMensSoc = 'Competência <dtCompetencia>', "
                                "LocalPgtoMenSoc = 'Qualquer banco'"));
        const struct {
            int id;
            const char* nome;
            const char* cpf;
            int cancelado;
        } socios[] = {{7, "Bruno Lima", "333.333.333-33", 0},
                      {12, "Ana Souza", "222.222.222-22", 0},
                      {25, "Carla Dias", "111.111.111-11", 0},
                      {30, "Davi Cancelado", "000.000.000-00", 1}};
        for (const auto& s : socios)
            db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, CPF, Cancelado) VALUES (1, ?, ?, ?, ?)"),
                     {s.id, QString::fromUtf8(s.nome), QString::fromLatin1(s.cpf), s.cancelado});
    }
    void TearDown() override
    {
        delete form.data();
        sysclock::setNow(QDateTime());
    }
    void abre(int conta)
    {
        db::exec(QStringLiteral("UPDATE Sindicato SET ContaSocUsuario_ID = ?"), {conta});
        delete form.data();
        form = forms::create<slips::TformRelSocioUsuario>();
        form->show();
    }
    // The registered fee boleto of February 2025 of one member, through the form's current account.
    report::Document boletoRegistrado(qint64 socio) const
    {
        const QList<slips::LinhaSocio> linhas = form->linhas({socio}, true);
        EXPECT_EQ(linhas.size(), 1);
        QString erro;
        const report::Document doc = slips::documentoMensalidade(linhas, form->conta, registroSindicato(), QDate(2025, 3, 1),
                                                                 QDate(2025, 2, 1), QString(), QDate(2025, 3, 14), &erro);
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        return doc;
    }
    QStringList codigos() const
    {
        QStringList out;
        for (int i = 0; i < child<QTreeWidget>(form, "lvSocUsuario")->topLevelItemCount(); ++i)
            out << child<QTreeWidget>(form, "lvSocUsuario")->topLevelItem(i)->text(0);
        return out;
    }
    TempDatabase database;
    FakePrompter prompter;
    FakePrinters printers;
    QPointer<slips::TformRelSocioUsuario> form;
};

} // namespace

// Each bank's unregistered number and bar code, and the page showing the engine's typable line.
TEST_F(FeeSlips, UnregisteredCodesPerBank)
{
    const struct {
        int conta;
        int socio;
        QDate competencia;
        QDate vencimento;
        int inicio;         // position of the checked part in the 44-digit bar code
        const char* trecho; // what the layout puts there
        const char* valor;  // the ten value digits of the bar code
    } casos[] = {
        // 001: "000000", then the convênio, "00", month code 13, "24" and the member "0012".
        {1, 12, QDate(2024, 3, 1), QDate(2024, 4, 10), 19, "00000012345670013240012", "0000002550"},
        // 104 without a convênio: carteira 82, month code 61, "24", member "0007"; no value.
        {2, 7, QDate(2024, 11, 1), QDate(2024, 12, 10), 19, "8261240007", "0000000000"},
        // 399: convênio, then "000000", month code 60, the due year's last digit 5, member "0025".
        {3, 25, QDate(2024, 10, 1), QDate(2025, 1, 10), 19, "12345670000006050025", "0000002550"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        abre(c.conta);
        child<QDateEdit>(form, "dtCompetencia")->setDate(c.competencia);
        child<QDateEdit>(form, "dtVencimento")->setDate(c.vencimento);
        const QList<slips::LinhaSocio> linhas = form->linhas({c.socio}, false);
        ASSERT_EQ(linhas.size(), 1);
        QString erro;
        const report::Document doc =
            slips::documentoMensalidade(linhas, form->conta, registroSindicato(), c.vencimento, c.competencia,
                                        QStringLiteral("Texto"), QDate(2025, 3, 14), &erro);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        ASSERT_EQ(doc.pages.size(), 1);
        EXPECT_EQ(doc.name, QStringLiteral("Boleto Mensalidade Associado"));

        slips::engine::EntradaBoleto e;
        e.guia = 1;
        e.conta = form->conta;
        e.pagador = c.socio;
        e.vencimento = c.vencimento;
        e.competencia = c.competencia;
        e.valor = 2550;
        const slips::engine::CodigoBoleto codigo = slips::engine::calculaBoleto(e);
        ASSERT_TRUE(codigo.ok()) << codigo.recusa.mensagem.toStdString();
        const QString trecho = QString::fromLatin1(c.trecho);
        EXPECT_EQ(codigo.codigoBarras.mid(c.inicio, trecho.size()), trecho) << codigo.codigoBarras.toStdString();
        EXPECT_EQ(codigo.codigoBarras.mid(9, 10), QString::fromLatin1(c.valor));
        EXPECT_TRUE(doc.pages.first().hasText(codigo.linhaImpressa)) << codigo.linhaImpressa.toStdString();
        EXPECT_TRUE(doc.pages.first().texts().join(u'\n').contains(linhas.first().Socio));
        EXPECT_TRUE(linhas.first().Socio.startsWith(QStringLiteral("%1 - ").arg(c.socio, 4, 10, QChar(u'0'))));
    }
}

// A fee account of bank 033 prints nothing and says so; nothing ticked is refused first.
TEST_F(FeeSlips, RefusalsBeforePrinting)
{
    abre(4);
    child<QToolButton>(form, "btVisualiza")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Selecione pelo menos um Sócio/Usuário!"));
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Banco 033 não implementado. Entre em contato conosco para podermos implementá-lo"));
    EXPECT_TRUE(printers.jobs().isEmpty());
}

// The list: cancelled members out, ordered by the clicked column; a registering account lists only
// the members with an open boleto of the month and says when there is none.
TEST_F(FeeSlips, ListByMode)
{
    abre(1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Impressão de Mensalidade Sócio/Usuário"));
    EXPECT_EQ(child<QDateEdit>(form, "dtCompetencia")->date(), QDate(2025, 2, 1));
    EXPECT_FALSE(child<QToolButton>(form, "btnProcessar")->isVisible());
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("0007"), QStringLiteral("0012"), QStringLiteral("0025")}));
    child<QTreeWidget>(form, "lvSocUsuario")->header()->sectionClicked(2); // CPF
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("0025"), QStringLiteral("0012"), QStringLiteral("0007")}));

    abre(5);
    EXPECT_TRUE(child<QToolButton>(form, "btnProcessar")->isVisible());
    EXPECT_FALSE(child<QDateEdit>(form, "dtVencimento")->isVisible());
    EXPECT_TRUE(codigos().isEmpty());
    EXPECT_TRUE(child<QLabel>(form, "plBoletos")->isVisible());
    db::exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Socio_ID, Tipo_ID, "
                            "Vencimento, Valor, Observacoes) VALUES (5, '00000041', 1, '2025-02-01', 12, 1, '2025-03-20', "
                            "2600, 'Mensalidade de fevereiro'), (5, '00000042', 1, '2025-02-01', 30, 1, '2025-03-20', "
                            "2600, NULL)"));
    child<QToolButton>(form, "ToolButton3")->click();
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("0012")});
    EXPECT_FALSE(child<QLabel>(form, "plBoletos")->isVisible());

    // The registered slip takes the row's number, due date, value and instructions.
    const report::Document doc = boletoRegistrado(12);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_TRUE(doc.pages.first().texts().join(u'\n').contains(QStringLiteral("Mensalidade de fevereiro")));
    EXPECT_TRUE(doc.pages.first().hasText(QStringLiteral("20/03/2025")));
}

// A fee boleto is encoded with the account it was made on, not the one the union names for the
// fee today: switching from account 5 to account 6 leaves the row's agreement code on its page.
TEST_F(FeeSlips, ARegisteredBoletoKeepsItsOwnAccount)
{
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, "
                            "DigitoConta, Carteira, DescCarteira, Convenio, Operacao, BoletoRegistrado) VALUES "
                            "(6, '001', '4321', '0', '55555', '1', '17', '17', '7654321', '', 1)"));
    db::exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Socio_ID, Tipo_ID, "
                            "Vencimento, Valor) VALUES (5, '00000009', 1, '2025-02-01', 12, 1, '2025-03-20', 2550)"));
    abre(6);
    const report::Document doc = boletoRegistrado(12);
    ASSERT_EQ(doc.pages.size(), 1);
    const QString texto = doc.pages.first().texts().join(u'\n');
    // Agreement code of account 5, then the row's number in ten digits.
    EXPECT_TRUE(texto.contains(QStringLiteral("12345670000000009"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("7654321")));
    EXPECT_TRUE(texto.contains(QStringLiteral("1234-5/98765-0"))); // account 5's agency box
}

// One member whose code cannot be built (a number beyond the four digits of the slip's number)
// is named and left out; the others are printed.
TEST_F(FeeSlips, OneBadPayerDoesNotStopTheRun)
{
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, CPF, Cancelado) "
                            "VALUES (1, 12345, 'Zeca Grande', '444.444.444-44', 0)"));
    abre(1);
    child<QDateEdit>(form, "dtCompetencia")->setDate(QDate(2025, 2, 1));
    child<QDateEdit>(form, "dtVencimento")->setDate(QDate(2025, 3, 20));
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "btnImprime")->click();
    const QString aviso = prompter.lastText();
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("Os boletos dos pagadores abaixo não foram emitidos:\n\n12345 - Zeca Grande: ")))
        << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("Bruno")));
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(slips_testing::pdfPages(printers.jobs().first().pdfFile), 3);
}

// While a run waits on its dialog the form can neither be closed nor start another run.
TEST_F(FeeSlips, ARunHoldsTheFormUntilItEnds)
{
    abre(5);
    int dialogos = 0;
    prompter.onDialog([&](QDialog*) {
        ++dialogos;
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(child<QToolBar>(form, "barBotoes1")->isEnabled());
        child<QToolButton>(form, "btnProcessar")->click(); // a second run does not start
        return int(QDialog::Rejected);
    });
    child<QToolButton>(form, "btnProcessar")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(child<QToolBar>(form, "barBotoes1")->isEnabled());
    EXPECT_TRUE(form->close());
}

// The union's own fee guide (no bank boletos) shows the fee as every amount of the program is
// shown.
TEST_F(FeeSlips, TheFeeGuideShowsTheFeeAsMoney)
{
    const struct {
        qint64 valor;
        const char* mostrado;
    } casos[] = {{123456, "1.234,56"}, {0, "0,00"}, {2550, "25,50"}};
    slips::LinhaSocio ana;
    ana.Socio_ID = 12;
    ana.Socio = QStringLiteral("0012 - Ana Souza");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mostrado);
        db::exec(QStringLiteral("UPDATE Sindicato SET ValorMensalidade = ?"), {c.valor});
        const report::Document doc = slips::guiaMensalidade({ana}, registroSindicato(), QDate(2025, 3, 20), QDate(2025, 2, 1));
        ASSERT_EQ(doc.pages.size(), 1);
        EXPECT_TRUE(doc.pages.first().hasText(QString::fromLatin1(c.mostrado)))
            << doc.pages.first().texts().join(u'|').toStdString();
    }
}

// "Guia Mensalidade Sócio/Usuário": the due date typed after a click into its box, wherever the
// click falls, is the date the printed guide carries.
TEST_F(FeeSlips, TheGuideCarriesTheDueDateTypedAfterAClick)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET Boletos = 0"));
    using testing_support::DateEntry;
    for (DateEntry entrada : {DateEntry::AfterFirstPart, DateEntry::AtStart, DateEntry::ClickCtrlA}) {
        SCOPED_TRACE(testing_support::describe(entrada));
        abre(1);
        testing_support::showActive(form);
        testing_support::typeDate(child<QDateEdit>(form, "dtVencimento"), entrada, QDate(2027, 1, 20));
        child<QCheckBox>(form, "CheckBox1")->click();
        const qsizetype antes = printers.jobs().size();
        child<QToolButton>(form, "btnImprime")->click();
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        const QString impresso = report_testing::pdfText(printers.jobs().last().pdfFile);
        EXPECT_TRUE(impresso.contains(QStringLiteral("20/01/2027"))) << impresso.toStdString();
        EXPECT_FALSE(impresso.contains(QStringLiteral("14/03/2025"))) << impresso.toStdString();
    }
}

// "Guia Mensalidade Sócio/Usuário": a due date the clerk typed, then mended by a click at the start
// of its day and the day (or a whole date) typed over, is the date the printed guide carries;
// mended into no date, it is refused with a word as the clerk goes for "Imprimir" (which leaves
// the box the focus), and nothing is printed.
TEST_F(FeeSlips, TheGuideCarriesTheDueDateAsTheClerkMendedIt)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET Boletos = 0"));
    const struct {
        const char* caso;
        const char* teclas;   // typed from the start of the day of 20/01/2027
        const char* impresso; // the due date printed; "" : nothing printed
        const char* aviso;
    } casos[] = {
        {"mended to the 23rd", "23", "23/01/2027", ""},
        {"a whole date typed over", "25022028", "25/02/2028", ""},
        {"mended into no date", "32", "", "\"32/01/2027\" não é uma data válida."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        abre(1);
        testing_support::showActive(form);
        auto* vencimento = child<QDateEdit>(form, "dtVencimento");
        testing_support::typeDate(vencimento, testing_support::DateEntry::AfterFirstPart, QDate(2027, 1, 20));
        testing_support::typeAt(vencimento, 0, QString::fromLatin1(c.teclas));
        child<QCheckBox>(form, "CheckBox1")->click();
        prompter.clear();
        const qsizetype antes = printers.jobs().size();
        QTest::mouseClick(child<QToolButton>(form, "btnImprime"), Qt::LeftButton);
        EXPECT_EQ(prompter.texts().join(u'|').toStdString(), c.aviso);
        if (!*c.impresso) {
            EXPECT_EQ(printers.jobs().size(), antes);
            continue;
        }
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        const QString impresso = report_testing::pdfText(printers.jobs().last().pdfFile);
        EXPECT_TRUE(impresso.contains(QString::fromLatin1(c.impresso))) << impresso.toStdString();
        EXPECT_FALSE(impresso.contains(QStringLiteral("20/01/2027"))) << impresso.toStdString();
    }
}
