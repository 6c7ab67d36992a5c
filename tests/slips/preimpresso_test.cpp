// Pre-printed bank forms: the text page (golden grid), the wrapping of the instructions, the
// numbers suggested and logged, and the first-number dialog.
#include "slips_helpers.h"

#include "platform/db/Database.h"
#include "platform/textprint/TextReport.h"
#include "slips/PreImpressos.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace slips;

using testing_support::child;

namespace {

// Tests the pre-printed bank form in four parts. montaPreImpressos lays out a TextReport with one
// page per employer, and the first page is compared line by line with a golden text file.
// quebraLinhas wraps instruction text at blanks and cuts words too long for the width.
// ProximoPreImpresso and registraPreImpressos suggest and log numbers per series.
// TfrmPrimeiroBoletoPre is driven by clicks and keys. linha and dados build the fixed employer
// lines and shared data that the golden page was made from.
LinhaImpressao linha(qint64 id, const QString& nome)
{
    LinhaImpressao l;
    l.Patronal_ID = id;
    // The code is padded to four digits, so 18 becomes 0018 - Bar do Zé, which the second page's
    // employer line must show.
    l.Empresa = QStringLiteral("%1 - %2").arg(id, 4, 10, QChar(u'0')).arg(nome);
    l.EndBairro = QStringLiteral("Av. Brasil, 55 - Jardim");
    l.CEPCidadeUF = QStringLiteral("01111-000 - São Paulo - SP");
    return l;
}

DadosPreImpresso dados()
{
    DadosPreImpresso d;
    d.localPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    // Six lines, the third empty: only the first four print; tags stay as typed.
    d.instrucoes = QStringLiteral("Linha um das instruções\r\nLinha dois\r\n\r\nLinha quatro depois de uma vazia\r\n"
                                  "Linha cinco <dtVencimento>\r\nLinha seis");
    // A fixed due date and a fixed today keep the page independent of the clock.
    d.vencimento = QDate(2024, 4, 10);
    d.hoje = QDate(2024, 4, 1);
    return d;
}

} // namespace

TEST(PreImpresso, GoldenPage)
{
    textprint::TextReport rp;
    montaPreImpressos(rp, {linha(17, QStringLiteral("Padaria Pão Quente")), linha(18, QStringLiteral("Bar do Zé"))}, dados());
    rp.finish();
    // The page is a grid of 24 lines by 110 characters, at 17 characters and 6 lines per inch.
    EXPECT_EQ(rp.format().lines, 24);
    EXPECT_EQ(rp.format().columns, 110);
    EXPECT_EQ(rp.format().charsPerInch, 17);
    EXPECT_EQ(rp.format().linesPerInch, 6);
    EXPECT_EQ(rp.title(), QStringLiteral("Boletos pré-impresso"));
    ASSERT_EQ(rp.pages().size(), 2); // one form per employer
    QFile f(QStringLiteral(VORSO_TEST_DATA "/slips/fixtures/preimpresso_pagina.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting text that ends in a newline leaves an empty last element, which removeLast drops.
    // The fixture must therefore end with a newline.
    QStringList golden = QString::fromUtf8(f.readAll()).split(u'\n');
    golden.removeLast();
    // Only the first page is compared in full. The second must differ in its employer line, and
    // one shared line is checked against the first page.
    EXPECT_EQ(rp.pages().at(0).grid(), golden);
    EXPECT_EQ(rp.pages().at(1).line(16), QStringLiteral("         0018 - Bar do Zé"));
    EXPECT_EQ(rp.pages().at(1).line(2), rp.pages().at(0).line(2));
}

TEST(PreImpresso, InstructionWrapping)
{
    struct Caso {
        const char* texto;
        int largura;
        QStringList linhas;
    } casos[] = {
        {"curta", 68, {QStringLiteral("curta")}},
        {"aaa bbb ccc", 7, {QStringLiteral("aaa bbb"), QStringLiteral("ccc")}},
        {"aaaaaaaaaa bb", 4, {QStringLiteral("aaaa"), QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("bb")}},
        {"um\r\ndois\n\ntres", 68, {QStringLiteral("um"), QStringLiteral("dois"), QString(), QStringLiteral("tres")}},
    };
    // At width 7, aaa bbb fits exactly and ccc wraps. At width 4, a ten-letter word is cut into 4,
    // 4 and 2 letters before bb. CRLF and LF both end a line, and an empty line stays as an empty
    // string.
    for (const Caso& c : casos)
        EXPECT_EQ(quebraLinhas(QString::fromUtf8(c.texto), c.largura), c.linhas) << c.texto;
    // A long paragraph breaks at blanks into lines of at most 68 characters.
    const QString longo = QStringLiteral("Após o vencimento cobrar multa de dois por cento e juros de um por cento ao "
                                         "mês, não receber após trinta dias do vencimento");
    // At the 68-column width the paragraph breaks into two lines. Joining them with one blank
    // rebuilds it, so each break used up exactly one blank.
    const QStringList l = quebraLinhas(longo, LarguraInstrucoesPreImpresso);
    ASSERT_EQ(l.size(), 2);
    EXPECT_LE(l.first().size(), 68);
    EXPECT_EQ(l.join(u' '), longo);
}

TEST(PreImpresso, NumbersSuggestedAndLogged)
{
    testing_support::TempDatabase database;
    const QSqlDatabase c = database.connection();
    // A series with no rows suggests 0.
    EXPECT_EQ(ProximoPreImpresso(c, 3), 0);
    // Numbers 500 to 502 go to employers 17, 18 and 19 in list order, and the next suggestion is
    // 503. The period is logged as the first of the given date's month.
    registraPreImpressos(c, 3, 500, {17, 18, 19}, QDate(2024, 3, 20), QDate(2024, 4, 10));
    EXPECT_EQ(ProximoPreImpresso(c, 3), 503);
    EXPECT_EQ(ProximoPreImpresso(c, 2), 0); // series apart
    // Printing a number again overwrites its row.
    registraPreImpressos(c, 3, 501, {40}, QDate(2024, 5, 2), QDate(2024, 6, 10));
    QSqlQuery q = db::exec(c,
                           QStringLiteral("SELECT NossoNumero, PatronalID, Periodo, Vencimento FROM BoletosPreImpressos "
                                          "WHERE Guia = 3 ORDER BY NossoNumero"));
    // Row 501 now belongs to employer 40 with the new period and due date, while rows 500 and 502
    // are untouched.
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("500 17 2024-03-01 2024-04-10"), QStringLiteral("501 40 2024-05-01 2024-06-10"),
                           QStringLiteral("502 19 2024-03-01 2024-04-10")}));
}

TEST(PreImpresso, FirstNumberDialog)
{
    testing_support::FakePrompter prompter;
    TfrmPrimeiroBoletoPre d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Impressão de Boletos Pré-Impressos"));
    EXPECT_TRUE(child<QLineEdit>(&d, "txtPrimeiroBoleto")->text().isEmpty());
    // Zero is refused with an error box, and the dialog stays open.
    d.setNumero(0);
    d.show();
    child<QPushButton>(&d, "btnConfirma")->click(); // 0 is refused
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().text, QStringLiteral("É necessário indicar o Nosso Numero."));
    EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Error);
    EXPECT_TRUE(d.isVisible());
    // A negative number is refused too, with a second box, and the result stays Rejected.
    child<QLineEdit>(&d, "txtPrimeiroBoleto")->setText(QStringLiteral("-5"));
    child<QPushButton>(&d, "btnConfirma")->click();
    EXPECT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(d.result(), int(QDialog::Rejected));

    // Enter in the edit moves to "Confirma" without closing.
    child<QLineEdit>(&d, "txtPrimeiroBoleto")->setText(QStringLiteral("500"));
    // Activating the window lets the Return key reach the edit.
    d.activateWindow();
    child<QLineEdit>(&d, "txtPrimeiroBoleto")->setFocus();
    QTest::keyClick(child<QLineEdit>(&d, "txtPrimeiroBoleto"), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    child<QPushButton>(&d, "btnConfirma")->click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(d.numero(), 500);

    // The explanation behind the label.
    Q_EMIT child<QLabel>(&d, "Label2")->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Ignorar os 3 primeiros dígitos (Agência) e o último dígito (digito "
                             "verificador) do campo \"Nosso Número\" do boleto."));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Explicação"));

    // Escape cancels.
    TfrmPrimeiroBoletoPre e;
    // A fresh dialog checks Escape apart from the dialog that was accepted.
    e.show();
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_EQ(e.result(), int(QDialog::Rejected));
    EXPECT_FALSE(e.isVisible());
}
