// The batches behind "Processar" and "Cancelar": who is offered, the due-date checks, the rows
// written, and the question before cancelling rows already sent or paid.
#include "slips_helpers.h"

#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "slips/GeracaoBoletos.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace slips;
using testing_support::child;
using testing_support::FakePrompter;

namespace {

// Fixture for the batch tests. The clock is fixed, the instructions template is set, and there are
// six employers and two existing rows, so that only employers 17 and 22 are offered at first. Each
// case in the table differs from employer 17 in one respect.
class Batches : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With today fixed at 2025-03-01, the emission date, the "day after today" check and the
        // 30-day alert all give fixed answers. For example, 2025-03-31 is exactly 30 days ahead.
        sysclock::setNow(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, Convenio, TipoCobranca, "
                                "BoletoRegistrado) VALUES (1, '104', '1234', '123456', 'SIGCB', 1), (2, '001', '1', '1234567', "
                                "'', 1)"));
        // Account 1 is the confederative account, so new rows of guia 3 are written on it. The
        // instructions carry a due-date tag and a competence tag, and the dialog fills in only the
        // competence tag.
        db::exec(QStringLiteral("UPDATE Sindicato SET ContaConfederativa_ID = 1, DiasAlertaBoleto = 30, "
                                "InstrucoesConfederativa = ?"),
                 {QStringLiteral("Pagar até <dtVencimento>, ref. <dtCompetencia>.")});
        // The expected list leaves out 18, 19, 20 and 21. 18 has a blank bairro, 19 has a document
        // with no digits, 20 is not confederative, and 21 has an open row of the month.
        struct P {
            int id;
            const char* nome;
            const char* cnpj;
            const char* bairro;
            int confederativa;
        } ps[] = {
            {17, "Padaria Pão Quente", "11.222.333/0001-81", "Centro", 1},
            {18, "Sem Bairro", "11.222.333/0002-62", "  ", 1},
            {19, "Sem Documento", "../-", "Centro", 1},
            {20, "Não Deve", "11.222.333/0003-43", "Centro", 0},
            {21, "Já Processada", "11.222.333/0004-24", "Centro", 1},
            {22, "Açougue Boi Bom", "11.222.333/0005-05", "Vila Nova", 1},
        };
        for (const P& p : ps)
            db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", Bairro, Confederativa) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {p.id, QString::fromUtf8(p.nome), QString::fromUtf8(p.cnpj), QString::fromUtf8(p.bairro), p.confederativa});
        // An open row of the month on another account, and a cancelled one that does not count.
        db::exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID) VALUES "
                                "(2, '00000007', 3, '2025-02-01', 21), (1, '00000040', 3, '2025-02-01', 22)"));
        // Row 00000040 is cancelled, so employer 22 has no open row and is still offered. Its
        // number still counts, though: the next number on account 1 is 00000041.
        db::exec(QStringLiteral("UPDATE Boletos SET DataCancelamento = '2025-02-20' WHERE NossoNumero = '00000040'"));
    }
    // Resets the fixed clock so that later tests do not inherit 2025-03-01.
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // Reads the code column of a list through the shared helper and returns the codes in display
    // order.
    static QStringList codigos(const QTreeWidget* l) { return slips_testing::codigos(l); }

    // This member is constructed before SetUp runs, so the inserts above go into this test's own
    // database.
    testing_support::TempDatabase database;
};

} // namespace

TEST_F(Batches, ProcessOffersOnlyPayersThatCanBeRegisteredAndChecksTheDueDate)
{
    FakePrompter prompter;
    // The callback stands in for the user of the modal dialog that ProcessarBoletos opens.
    // Whatever it returns is taken as the dialog's result.
    prompter.onDialog([&](QDialog* dialog) {
        auto* d = static_cast<TformGeracaoBoletosInstrucoes*>(dialog);
        // Shown explicitly because isVisible stays false for any widget whose window was never
        // shown. Without it, the visibility checks below would prove nothing.
        d->show();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Instruções dos Boletos a serem gerados"));
        EXPECT_EQ(child<QLineEdit>(d, "txtContribuicao")->text(), QStringLiteral("Confederativa"));
        // The competence is 2025-02-15 but shows as month and year only, "02/2025". 426 checks
        // that the emission date is today.
        EXPECT_EQ(child<QLineEdit>(d, "dtCompetencia")->text(), QStringLiteral("02/2025"));
        EXPECT_EQ(child<QDateEdit>(d, "dtEmissao")->date(), QDate(2025, 3, 1));
        EXPECT_FALSE(child<QWidget>(d, "plValor")->isVisible());
        EXPECT_FALSE(child<QWidget>(d, "plParcelas")->isVisible());
        EXPECT_TRUE(child<QGroupBox>(d, "rgFiltroPatronais")->isVisible());
        EXPECT_FALSE(child<QGroupBox>(d, "rgFiltroSocUsuario")->isVisible());
        // The due-date tag stays for the user to see; the competence edit is a tag source.
        EXPECT_EQ(child<QPlainTextEdit>(d, "memInstrucoes")->toPlainText(),
                  QStringLiteral("Pagar até <dtVencimento>, ref. 02/2025."));
        // Only the two employers left by the fixture rules are listed, in code order.
        EXPECT_EQ(codigos(child<QTreeWidget>(d, "lvPatronal")), (QStringList{QStringLiteral("0017"), QStringLiteral("0022")}));
        // The employer code filters; a code of no employer lists nobody; letters are refused.
        auto digita = [&](const QString& t) {
            child<QLineEdit>(d, "txtCodPat")->setText(t);
            // setText does not emit textEdited, so the signal is sent by hand to act like typing
            // in the box.
            Q_EMIT child<QLineEdit>(d, "txtCodPat")->textEdited(t);
        };
        digita(QStringLiteral("22"));
        EXPECT_EQ(codigos(child<QTreeWidget>(d, "lvPatronal")), QStringList{QStringLiteral("0022")});
        // A code with a letter is refused. The box goes back to its last good text, "22", and the
        // list does not change.
        digita(QStringLiteral("22a"));
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Digite um número válido no código do escritório!"));
        EXPECT_EQ(child<QLineEdit>(d, "txtCodPat")->text(), QStringLiteral("22"));
        EXPECT_EQ(codigos(child<QTreeWidget>(d, "lvPatronal")), QStringList{QStringLiteral("0022")});
        digita(QStringLiteral("999"));
        EXPECT_TRUE(codigos(child<QTreeWidget>(d, "lvPatronal")).isEmpty());
        // Clearing the code removes the filter, and both employers come back.
        digita(QString());
        EXPECT_EQ(codigos(child<QTreeWidget>(d, "lvPatronal")).size(), 2);

        // The due dates that must be refused. Each one leaves the dialog open, and the prompt
        // always has the title "Atenção".
        struct Caso {
            QDate vencimento; // invalid: left empty
            int resposta;
            const char* mensagem;
            bool aceito;
        } casos[] = {
            {QDate(), ui::Ok, "O vencimento deve ser indicado!", false},
            {QDate(2025, 3, 1), ui::Ok, "O vencimento deve ser um dia maior que o dia de hoje!", false},
            {QDate(2025, 4, 1), ui::No, "Confirma o vencimento com data superior a 30 dias?", false},
        };
        for (const Caso& c : casos) {
            prompter.clear();
            // An invalid date means the box is left untouched, so the first case confirms with the
            // box still empty.
            if (c.vencimento.isValid())
                child<QDateEdit>(d, "dtVencimento")->setDate(c.vencimento);
            // The answer is queued before the click because the question is modal and is asked
            // during the click.
            prompter.answer(c.resposta);
            child<QPushButton>(d, "btnConfirma")->click();
            EXPECT_EQ(prompter.lastText(), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Atenção"));
            EXPECT_TRUE(d->isVisible()) << c.mensagem;
        }
        // Exactly DiasAlertaBoleto days ahead: no question.
        prompter.clear();
        child<QDateEdit>(d, "dtVencimento")->setDate(QDate(2025, 3, 31));
        // Ticks both listed employers. Without this, confirming would create no rows, as the next
        // test shows.
        child<QCheckBox>(d, "ckTodos")->click();
        child<QPushButton>(d, "btnConfirma")->click();
        EXPECT_TRUE(prompter.shown().isEmpty());
        // Returning the dialog's own result passes Accepted back to ProcessarBoletos, which then
        // writes the rows.
        return d->result();
    });
    ASSERT_TRUE(ProcessarBoletos(3, QDate(2025, 2, 15)));
    QSqlQuery q = db::exec(QStringLiteral("SELECT ContaBancaria_ID, NossoNumero, Patronal_ID, Periodo, Emissao, Vencimento, "
                                          "Valor, Observacoes FROM Boletos WHERE DataCancelamento IS NULL AND Guia = 3 "
                                          "AND ContaBancaria_ID = 1 ORDER BY NossoNumero"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString());
    // Periodo is the first of the competence month, not the 15th that was passed in. Numbers
    // continue after 00000040. The due-date tag is stored unreplaced in Observacoes.
    EXPECT_EQ(rows,
              (QStringList{
                  QStringLiteral("1 00000041 17 2025-02-01 2025-03-01 2025-03-31 1 Pagar até <dtVencimento>, ref. 02/2025."),
                  QStringLiteral("1 00000042 22 2025-02-01 2025-03-01 2025-03-31 1 Pagar até <dtVencimento>, ref. 02/2025."),
              }));

    // Processing again offers nobody: both have their open row now.
    prompter.onDialog([&](QDialog* dialog) {
        auto* d = static_cast<TformGeracaoBoletosInstrucoes*>(dialog);
        d->show();
        EXPECT_EQ(child<QTreeWidget>(d, "lvPatronal")->topLevelItemCount(), 0);
        return int(QDialog::Rejected);
    });
    // Nobody is offered now, and rejecting the dialog makes ProcessarBoletos return false.
    EXPECT_FALSE(ProcessarBoletos(3, QDate(2025, 2, 1)));
}

// Confirming with a valid due date, 9 days ahead, but nothing ticked still returns true. The row
// count must stay the same.
TEST_F(Batches, NothingTickedCreatesNothing)
{
    FakePrompter prompter;
    prompter.onDialog([&](QDialog* dialog) {
        auto* d = static_cast<TformGeracaoBoletosInstrucoes*>(dialog);
        d->show();
        child<QDateEdit>(d, "dtVencimento")->setDate(QDate(2025, 3, 10));
        child<QPushButton>(d, "btnConfirma")->click();
        return d->result();
    });
    const qint64 antes = db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos")).toLongLong();
    EXPECT_TRUE(ProcessarBoletos(3, QDate(2025, 2, 1)));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos")).toLongLong(), antes);
}

TEST_F(Batches, CancelAsksForRowsSentOrPaidAndTheMonthIsOfferedAgain)
{
    // Row 50 has a send date, so it counts as sent to the bank. Row 51 has none.
    db::exec(
        QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, DataArqRemessa) "
                       "VALUES (1, '00000050', 3, '2025-02-01', 17, '2025-02-25'), (1, '00000051', 3, '2025-02-01', 22, NULL)"));
    // A receipt for the same employer, month and guia marks row 51 as paid.
    db::exec(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (22, '2025-02-01', 3, 5000)"));
    auto marcaTudo = [](QDialog* dialog) {
        auto* d = static_cast<TformCancelaBoletos*>(dialog);
        d->show();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Cancelamento de Boletos"));
        QStringList numeros;
        for (int i = 0; i < child<QTreeWidget>(d, "lvBoletos")->topLevelItemCount(); ++i)
            numeros << child<QTreeWidget>(d, "lvBoletos")->topLevelItem(i)->text(0);
        // Sorted because the dialog's row order is not checked, only which rows it shows.
        numeros.sort();
        // Every open row of the kind and month, whatever its account.
        EXPECT_EQ(numeros, (QStringList{QStringLiteral("00000007"), QStringLiteral("00000050"), QStringLiteral("00000051")}));
        child<QCheckBox>(d, "ckTodos")->click();
        child<QPushButton>(d, "btnConfirma")->click();
        return d->result();
    };
    FakePrompter prompter;
    prompter.onDialog(marcaTudo);
    // Answering No to the question cancels nothing and returns false. The three open rows (7, 50
    // and 51) stay as they were.
    prompter.answer(ui::No);
    EXPECT_FALSE(CancelarBoletos(3, QDate(2025, 2, 10)));
    ASSERT_EQ(prompter.shown().size(), 1);
    const QString pergunta = prompter.lastText();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("00000050 - 17 - Padaria Pão Quente (enviado ao banco em 25/02/2025)")))
        << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("00000051 - 22 - Açougue Boi Bom (pago)"))) << pergunta.toStdString();
    // Row 7 is neither sent nor paid, so it is cancelled without being named in the question.
    EXPECT_FALSE(pergunta.contains(QStringLiteral("00000007")));
    EXPECT_EQ(prompter.shown().last().buttons, ui::Yes | ui::No);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE DataCancelamento IS NULL")).toInt(), 3);

    prompter.onDialog(marcaTudo);
    prompter.answer(ui::Yes);
    EXPECT_TRUE(CancelarBoletos(3, QDate(2025, 2, 10)));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE DataCancelamento IS NULL")).toInt(), 0);
    // The cancellation date is today by the fixed clock, 2025-03-01.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE DataCancelamento = '2025-03-01'")).toInt(), 3);

    // Cancelled: the payers are offered again and get new numbers.
    prompter.onDialog([&](QDialog* dialog) {
        auto* d = static_cast<TformGeracaoBoletosInstrucoes*>(dialog);
        d->show();
        EXPECT_EQ(codigos(child<QTreeWidget>(d, "lvPatronal")),
                  (QStringList{QStringLiteral("0017"), QStringLiteral("0021"), QStringLiteral("0022")}));
        child<QTreeWidget>(d, "lvPatronal")->topLevelItem(0)->setCheckState(0, Qt::Checked);
        child<QDateEdit>(d, "dtVencimento")->setDate(QDate(2025, 3, 10));
        child<QPushButton>(d, "btnConfirma")->click();
        return d->result();
    });
    EXPECT_TRUE(ProcessarBoletos(3, QDate(2025, 2, 1)));
    // The new number follows 00000051, the highest on account 1, even though that row is
    // cancelled.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT NossoNumero FROM Boletos WHERE DataCancelamento IS NULL")).toString(),
              QStringLiteral("00000052"));
}

TEST_F(Batches, MailComposer)
{
    TfrmEnvioEmails d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Envio de e-mails"));
    EXPECT_EQ(child<QToolButton>(&d, "btnEnviar")->text(), QStringLiteral("&Enviar e-mails"));
    EXPECT_EQ(child<QToolButton>(&d, "btnSai")->text(), QStringLiteral("&Sair"));
    d.show();
    // The mail panel starts hidden. Clicking Enviar with nothing to send still accepts the dialog.
    EXPECT_FALSE(child<QWidget>(&d, "plEmail")->isVisible());
    child<QToolButton>(&d, "btnEnviar")->click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
}

TEST_F(Batches, TheEmptyDueDateTakesATypedDate)
{
    FakePrompter prompter;
    TformGeracaoBoletosInstrucoes d;
    d.prepara(3, QDate(2025, 2, 1), QString(), 1);
    d.show();
    // A freshly prepared dialog reports its due date as empty.
    EXPECT_TRUE(d.vencimentoVazio());
    // The digits fill day, month and year in turn, giving 20/03/2025.
    QTest::keyClicks(child<QDateEdit>(&d, "dtVencimento"), QStringLiteral("20032025"));
    EXPECT_FALSE(d.vencimentoVazio());
    EXPECT_EQ(child<QDateEdit>(&d, "dtVencimento")->date(), QDate(2025, 3, 20));
}

// The negotiated amount: a malformed or negative one is refused with its text and the dialog
// stays open; an empty one takes the default, a well-formed one is taken as typed.
TEST_F(Batches, TheAmountMustBeAValidValue)
{
    // Amounts use a dot for thousands and a comma for decimals, and are stored in cents. For
    // example, "1.234,56" becomes 123456. A stray letter O, repeated dots or a minus sign are
    // refused.
    const struct {
        const char* digitado;
        bool aceito;
        qint64 valor; // what the batch charges when accepted
    } casos[] = {
        {"1.2.3", false, 0}, {"150,0O", false, 0},    {"-80,00", false, 0},
        {"", true, 1},       {"150,00", true, 15000}, {"1.234,56", true, 123456},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        // A new prompter and dialog for each case, so earlier prompts and results do not carry
        // over.
        FakePrompter prompter;
        TformGeracaoBoletosInstrucoes d;
        d.prepara(2, QDate(2025, 3, 1), QString(), 1);
        d.show();
        child<QDateEdit>(&d, "dtVencimento")->setDate(QDate(2025, 3, 20));
        child<QLineEdit>(&d, "txtValor")->setText(QString::fromUtf8(c.digitado));
        child<QPushButton>(&d, "btnConfirma")->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.aceito);
        if (c.aceito) {
            EXPECT_TRUE(prompter.shown().isEmpty());
            // A value that is not positive is mapped to 1, so that the empty case can be compared
            // with the table's entry.
            EXPECT_EQ(d.valorDigitado() > 0 ? d.valorDigitado() : 1, c.valor);
        } else {
            EXPECT_EQ(prompter.lastText(), QStringLiteral("\"%1\" não é um valor válido!").arg(QString::fromUtf8(c.digitado)));
        }
    }
}
