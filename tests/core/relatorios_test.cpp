// The base text report: its toolbar and the 80-column page frame every page prints.
#include "core/forms/Relatorios.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;

// Readable texts in failures.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A listing as descendants write it: options in Panel1, print and preview bound to one routine.
class TformRelTeste : public TformRelatorios {
public:
    // Wires both toolbar buttons to one routine, which differs only in whether the report goes to
    // preview.
    TformRelTeste()
    {
        Titulo = QStringLiteral("Relação de Sócios por Empresa");
        connect(btnImprime, &QToolButton::clicked, this, [this] { Imprime(false); });
        connect(ToolButton2, &QToolButton::clicked, this, [this] { Imprime(true); });
    }
    QStringList nomes;
    void Imprime(bool visualizar)
    {
        // Title, preview flag and open() are set before any line is printed, since open() starts
        // the first framed page.
        rpRelatorio.setTitle(Titulo);
        rpRelatorio.setPreview(visualizar);
        rpRelatorio.open();
        for (const QString& nome : nomes) {
            if (linha > 59)
                rpRelatorio.newPage();
            // Post-increment leaves `linha` on the next free line; Imprime never resets it, so
            // each call relies on open() or newPage() to restart it.
            rpRelatorio.print(linha++, 1, nome);
        }
        rpRelatorio.close();
    }
};

// Builds the expected 66-line page: rules of 80 '=' around the short name and title at indices
// 0–3, and the footer rule plus footer text at indices 60–61. All other lines are empty.
QStringList frame(const QString& nome, const QString& titulo, const QString& rodape)
{
    QStringList page(66);
    page[0] = QString(80, u'=');
    page[1] = nome;
    page[2] = titulo;
    page[3] = QString(80, u'=');
    page[60] = QString(80, u'=');
    page[61] = rodape;
    return page;
}

class BaseTextReportForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock makes the footer's print date predictable.
        sysclock::setNow(QDateTime(QDate(2026, 12, 13), QTime(10, 15)));
        // The short name printed in every header comes from the Sindicato table, so it is set here
        // before any form reads it.
        db::exec(QStringLiteral("UPDATE Sindicato SET NomeAbrv = ?"), {QStringLiteral("SINDTRAB RECIFE")});
    }
    // A null QDateTime clears the fixed time so it does not carry into other tests.
    void TearDown() override { sysclock::setNow(QDateTime()); }
    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

} // namespace

TEST_F(BaseTextReportForm, ToolbarButtonsAndPanel)
{
    TformRelatorios form;
    EXPECT_EQ(child<QToolButton>(&form, "btnImprime")->text(), "&Imprimir");
    EXPECT_EQ(child<QToolButton>(&form, "ToolButton2")->text(), "&Visualizar");
    EXPECT_EQ(child<QToolButton>(&form, "btnemail")->text(), "E-mail");
    EXPECT_EQ(child<QToolButton>(&form, "btnArquivo")->text(), "PDF");
    EXPECT_EQ(child<QToolButton>(&form, "btnSai")->text(), "&Sair");
    // Checks that the child() helper finds the same toolbar as Qt's own lookup.
    EXPECT_EQ(form.findChild<QToolBar*>("barBotoes1"), child<QToolBar>(&form, "barBotoes1"));
    EXPECT_EQ(form.rpRelatorio.format().lines, 66);
    EXPECT_EQ(form.rpRelatorio.format().columns, 80);
    EXPECT_TRUE(form.rpRelatorio.removesAccents());
    // Text reports need a printer mapping before they can be sent to a printer.
    EXPECT_FALSE(form.rpRelatorio.printerMapping.isEmpty());
    form.show();
    EXPECT_TRUE(child<QToolButton>(&form, "btnImprime")->isVisible());
    EXPECT_TRUE(child<QToolButton>(&form, "ToolButton2")->isVisible());
    // The base form hides the e-mail and PDF buttons, even though they exist and have labels.
    EXPECT_FALSE(child<QToolButton>(&form, "btnemail")->isVisible());
    EXPECT_FALSE(child<QToolButton>(&form, "btnArquivo")->isVisible());
    child<QToolButton>(&form, "btnSai")->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(BaseTextReportForm, EveryPageCarriesTheFrame)
{
    TformRelTeste form;
    for (int i = 1; i <= 57; ++i)
        form.nomes << QStringLiteral("Sócio %1").arg(i);
    // Preview takes the same path as printing but sets the preview flag.
    child<QToolButton>(&form, "ToolButton2")->click(); // preview: the fake prompter closes the window at once
    const auto& pages = form.rpRelatorio.pages();
    ASSERT_EQ(pages.size(), 2);

    // Centring in 80 columns: the 15-character short name starts at column 33, so 32 spaces. The
    // 29-character title starts at column 26. The footer's parts plus padding fill exactly 80
    // characters.
    QStringList first =
        frame(QString(33 - 1, u' ') + "SINDTRAB RECIFE", QString(26 - 1, u' ') + "Relação de Sócios por Empresa",
              "Halvorin Sistemas" + QString(17, u' ') + "Página : 1" + QString(12, u' ') + "Impresso em : 13/12/2026");
    // A new page starts when the next line would pass line 59.
    for (int i = 1; i <= 55; ++i)
        first[4 + i - 1] = QStringLiteral("Sócio %1").arg(i);
    EXPECT_EQ(pages[0].grid(), first);

    QStringList second =
        frame(QString(32, u' ') + "SINDTRAB RECIFE", QString(25, u' ') + "Relação de Sócios por Empresa",
              "Halvorin Sistemas" + QString(17, u' ') + "Página : 2" + QString(12, u' ') + "Impresso em : 13/12/2026");
    second[4] = QStringLiteral("Sócio 56");
    second[5] = QStringLiteral("Sócio 57");
    EXPECT_EQ(pages[1].grid(), second);
    EXPECT_EQ(form.linha, 7);

    // Styles: the short name bold, the footer compressed to 20 characters per inch.
    EXPECT_EQ(pages[0].spans.value(2).first().style, textprint::Bold);
    // Span keys are 1-based line numbers: 2 is the short name and 62 is the footer.
    for (const textprint::Span& span : pages[0].spans.value(62))
        EXPECT_EQ(span.style, textprint::Compressed20);
}

TEST_F(BaseTextReportForm, LongestShortNameFitsTheLine)
{
    // A 60-character short name, which the test name calls the longest, must still fit on one
    // 80-column line.
    const QString nome(60, u'X');
    db::exec(QStringLiteral("UPDATE Sindicato SET NomeAbrv = ?"), {nome});
    TformRelTeste form;
    child<QToolButton>(&form, "ToolButton2")->click();
    ASSERT_EQ(form.rpRelatorio.pages().size(), 1);
    EXPECT_EQ(form.rpRelatorio.pages()[0].line(2), QString(9, u' ') + nome);
}

TEST_F(BaseTextReportForm, PrintingSendsTheJobToTheChosenDotMatrixPrinter)
{
    testing_support::CapturingProcesses processes;
    printers.setPrinter(QStringLiteral("EPSON_LX-300"));
    TformRelTeste form;
    form.nomes << QStringLiteral("José Conceição");
    child<QToolButton>(&form, "btnImprime")->click();
    ASSERT_EQ(processes.runs().size(), 1);
    EXPECT_EQ(processes.runs()[0].arguments,
              (QStringList{"-d", "EPSON_LX-300", "-o", "raw", "-t", "Relacao de Socios por Empresa"}));
    const QByteArray job = processes.runs()[0].input;
    // Accents are also stripped from the body text, because removesAccents() is on.
    EXPECT_TRUE(job.contains("Jose Conceicao"));
    // ESC E and ESC F are the ESC/P emphasized on and off codes that surround the bold short name.
    EXPECT_TRUE(job.contains("\x1b\x45SINDTRAB RECIFE\x1b\x46"));
    EXPECT_TRUE(job.contains("Pagina : 1"));
}
