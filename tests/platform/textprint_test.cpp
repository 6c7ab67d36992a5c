// Text reports: character grids, the new-page event, and the preview, PDF and ESC/P devices.
#include "platform/textprint/TextReport.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/report_helpers.h"

#include <QAction>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace textprint;
using namespace report_testing;

TEST(TextPrintGrid, PlacesTextAtColumnsCentredAndRightAligned)
{
    TextReport rp(5, 20);
    rp.open();
    rp.print(1, 1, "abc");
    rp.printCentered(2, 10, "ABCD");   // starts at 10 - 4/2 = 8
    rp.printRight(3, 20, "xyz", Bold); // ends at column 20
    rp.print(4, 18, "cortado");        // cut at the last column
    rp.print(6, 1, "fora da página");  // past the last line: ignored
    rp.print(5, 3, "Bé", Expanded | Compressed17);
    rp.finish();
    ASSERT_EQ(rp.pages().size(), 1);
    EXPECT_EQ(rp.pages()[0].grid(), (QStringList{"abc", "       ABCD", "                 xyz", "                 cor", "  Bé"}));
    EXPECT_EQ(rp.pages()[0].line(5, true), "  Be");
    EXPECT_EQ(rp.pages()[0].spans.value(3), (QList<Span>{{18, "xyz", Bold}}));
}

TEST(TextPrintGrid, PageSizesOfTheReports)
{
    struct Case {
        int lines, columns;
    };
    for (const Case& c : {Case{66, 80}, Case{96, 136}, Case{24, 110}, Case{66, 160}}) {
        TextReport rp(c.lines, c.columns);
        rp.open();
        rp.printRight(c.lines, c.columns, "fim");
        rp.finish();
        const QStringList grid = rp.pages()[0].grid();
        ASSERT_EQ(grid.size(), c.lines);
        EXPECT_EQ(grid.last().size(), c.columns);
        EXPECT_TRUE(grid.last().endsWith("fim"));
    }
}

TEST(TextPrintGrid, NewPageEventRunsForEveryPage)
{
    TextReport rp;
    QList<int> pages;
    int linha = 0;
    rp.onNewPage = [&](int page) {
        pages.append(page);
        rp.print(1, 1, QStringLiteral("Página %1").arg(page));
        linha = 5;
    };
    rp.open();
    for (int i = 0; i < 120; ++i) {
        if (linha > 59)
            rp.newPage();
        rp.print(linha++, 1, QString::number(i));
    }
    rp.finish();
    EXPECT_EQ(pages, (QList<int>{1, 2, 3}));
    EXPECT_EQ(rp.pages()[2].line(1), "Página 3");
    EXPECT_EQ(rp.pages()[2].line(5), "110");
}

TEST(TextPrintGrid, AccentsAreRemovedForThePrinter)
{
    EXPECT_EQ(removeAccents(QStringLiteral("Página São João, Nº 5ª AÇÃO ü")), "Pagina Sao Joao, No 5a ACAO u");
    EXPECT_EQ(removeAccents(QStringLiteral("€")), "?");
}

namespace {

TextReport smallJob()
{
    TextReport rp(6, 40);
    rp.setTitle(QStringLiteral("Relação de Sócios"));
    rp.printerMapping = {QStringLiteral("//--- comentário"), QStringLiteral("EPSON=EPSON"), QStringLiteral("HP=GRAFICO")};
    rp.open();
    rp.print(1, 1, QStringLiteral("Relação"), Bold);
    rp.printRight(2, 40, QStringLiteral("Pág 1"), Compressed17);
    rp.newPage();
    rp.print(1, 5, QStringLiteral("Fim"), Expanded | Compressed20);
    return rp;
}

} // namespace

TEST(TextPrintEscp, DotMatrixPrinterGetsRawEscpThroughLp)
{
    testing_support::FakePrinters printers;
    testing_support::CapturingProcesses processes;
    printers.setPrinter(QStringLiteral("EPSON_LX-300"));
    TextReport rp = smallJob();
    ASSERT_TRUE(rp.close());
    ASSERT_EQ(processes.runs().size(), 1);
    const testing_support::ProgramRun& run = processes.runs()[0];
    EXPECT_EQ(run.program, "lp");
    EXPECT_EQ(run.arguments, (QStringList{"-d", "EPSON_LX-300", "-o", "raw", "-t", "Relacao de Socios"}));
    const QByteArray expected = QByteArray("\x1b@" // reset
                                           "\x1b"
                                           "2" // 1/6 inch lines
                                           "\x1b"
                                           "C\x06"      // page of 6 lines
                                           "\x1bP\x12", // 10 cpi
                                           10)
        + QByteArray("\x1b$\x00\x00", 4)
        + "\x1b"
          "E"
          "Relacao"
          "\x1b"
          "F"
          "\r\n"
        + QByteArray("\x1b$\xd2\x00", 4)
        + "\x1bP\x0f"
          "Pag 1"
          "\x1bP\x12"
          "\r"
          "\x0c"
        + QByteArray("\x1b$\x18\x00", 4)
        + "\x1bM\x0f"
          "\x1bW\x01"
          "Fim"
        + QByteArray("\x1bW\x00", 3)
        + "\x1bP\x12"
          "\r"
          "\x0c";
    EXPECT_EQ(run.input.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(rp.escp(), expected);
}

// A text goes to the printer as its bytes: plain ASCII as it is; with accents removed, each
// accented letter as its base letter and anything else outside ASCII as "?"; with accents kept,
// Latin-1 as its byte and anything beyond it as "?". Wherever in the text such a letter falls.
TEST(TextPrintEscp, TextBytesWithAndWithoutAccents)
{
    struct Case {
        const char* text; // UTF-8
        QByteArray stripped, kept;
    };
    const Case cases[] = {
        {"Empresa 00001 Comercio Ltda.", "Empresa 00001 Comercio Ltda.", "Empresa 00001 Comercio Ltda."},
        {"\x7f~ {}|", "\x7f~ {}|", "\x7f~ {}|"},
        {"S\xc3\xa3o Jo\xc3\xa3o", "Sao Joao", "S\xe3o Jo\xe3o"},
        {"\xc3\x89", "E", "\xc9"},
        {"Ltda \xc3\xa7", "Ltda c", "Ltda \xe7"},
        {"N\xc2\xba 5\xc2\xaa", "No 5a", "N\xba 5\xaa"},
        {"Pre\xc3\xa7o 10\xe2\x82\xac", "Preco 10?", "Pre\xe7o 10?"},
        {"\xc5\x81\xc3\xb3" "dz", "?odz", "?\xf3" "dz"},
    };
    for (const Case& c : cases)
        for (const bool strip : {true, false}) {
            TextReport rp(1, 60);
            rp.setRemoveAccents(strip);
            rp.open();
            rp.print(1, 1, QString::fromUtf8(c.text));
            rp.finish();
            const QByteArray expected = QByteArray("\x1b$\x00\x00", 4) + (strip ? c.stripped : c.kept) + "\r\x0c";
            const QByteArray escp = rp.escp();
            EXPECT_TRUE(escp.endsWith(expected)) << c.text << (strip ? " (accents removed): " : " (accents kept): ")
                                                 << escp.toHex(' ').toStdString();
        }
}

// A long job is written away page by page (to a temporary file once it passes a megabyte), texts
// in one byte a character when they fit, in two otherwise: every page reads back with the spans
// printed on it, in the order printed, whatever the characters; its ESC/P bytes are those of the
// same pages encoded afresh, and the same whether taken at once or a piece at a time.
TEST(TextPrintEscp, ALongJobReadsBackAsPrintedWhateverItsCharacters)
{
    const QString texts[] = {
        QStringLiteral("Empresa 00001 Comercio Ltda."), QStringLiteral("São João do Sabugi"), QStringLiteral("Preço 10€"),
        QStringLiteral("Ωμέγα Ltda"), QStringLiteral("Café 🙂 fim"), QString(), QStringLiteral("ÿ\u00a0º"),
    };
    const int styles[] = {Normal, Bold, Compressed17 | Expanded, Compressed20, Underline | Italic};
    TextReport rp(60, 80);
    QList<TextPage> expected;
    rp.onNewPage = [&](int) {
        TextPage page;
        page.lines = 60;
        page.columns = 80;
        expected.append(page);
    };
    rp.open();
    int n = 0;
    for (int page = 0; page < 600; ++page) {
        if (page > 0)
            rp.newPage();
        for (int line = 1; line <= 60; line += 1 + page % 3) {
            for (int k = 0; k < 3; ++k, ++n) {
                // Spans from the right first on some lines, two at one column on others.
                const int column = page % 2 ? 61 - 20 * k : 1 + 20 * (k % 2);
                const Span span{column, texts[n % 7] + QString::number(n), styles[n % 5]};
                rp.print(line, span.column, span.text, span.style);
                expected.last().spans[line].append(span);
            }
        }
    }
    rp.finish();
    ASSERT_EQ(rp.pageCount(), expected.size());
    for (int i = 0; i < rp.pageCount(); ++i) {
        const TextPage got = rp.pageAt(i);
        ASSERT_EQ(got.lines, 60) << i;
        ASSERT_EQ(got.columns, 80) << i;
        ASSERT_EQ(got.spans, expected[i].spans) << "page " << i;
    }
    for (const bool strip : {true, false}) {
        rp.setRemoveAccents(strip);
        const QByteArray whole = rp.escp();
        EXPECT_EQ(whole, escpBytes(expected, rp.format(), strip)) << strip;
        // In pieces of whole pages, each ended by its form feed.
        const std::function<QByteArray()> next = rp.escpPieces(4096);
        QByteArray joined;
        int pieces = 0;
        for (QByteArray piece = next(); !piece.isEmpty(); piece = next(), ++pieces) {
            EXPECT_TRUE(piece.endsWith('\x0c'));
            joined += piece;
        }
        EXPECT_GT(pieces, 100);
        EXPECT_EQ(joined, whole) << strip;
    }
}

TEST(TextPrintEscp, GraphicPrintersAndLpFailures)
{
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
    testing_support::CapturingProcesses processes;

    // A printer the mapping names as graphic gets the grid drawn.
    printers.setPrinter(QStringLiteral("HP_LaserJet_P1102"));
    TextReport rp = smallJob();
    ASSERT_TRUE(rp.close());
    EXPECT_TRUE(processes.runs().isEmpty());
    ASSERT_EQ(printers.jobs().size(), 2); // the choice and the graphic job
    EXPECT_EQ(pdfPages(printers.jobs()[1].pdfFile), 2);
    EXPECT_TRUE(pdfText(printers.jobs()[1].pdfFile).contains("Relacao"));

    // Graphic printing asked for a dot-matrix printer.
    printers.setPrinter(QStringLiteral("EPSON_FX"));
    TextReport graphic = smallJob();
    graphic.setGraphic(true);
    ASSERT_TRUE(graphic.close());
    EXPECT_TRUE(processes.runs().isEmpty());

    // lp refuses the job: the user is told, the job is not reported as printed.
    ui::ProcessResult refused;
    refused.started = true;
    refused.exitCode = 1;
    refused.errorOutput = "lp: The printer or class does not exist.";
    processes.answer(refused);
    TextReport failing = smallJob();
    EXPECT_FALSE(failing.close());
    EXPECT_EQ(prompter.lastText(), "Não foi possível imprimir em EPSON_FX.\nlp: The printer or class does not exist.");

    // Cancelling the printer choice prints nothing.
    printers.cancelDialog();
    TextReport cancelled = smallJob();
    EXPECT_FALSE(cancelled.close());
    EXPECT_EQ(processes.runs().size(), 1);
}

TEST(TextPrintEscp, QueueNotAcceptingJobsIsAnErrorForRawAndGraphicJobs)
{
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
    testing_support::CapturingProcesses processes;
    printers.refuseJobs(report::notAcceptingJobs(QStringLiteral("EPSON_LX-300")));
    for (bool graphic : {false, true}) {
        printers.setPrinter(QStringLiteral("EPSON_LX-300"));
        TextReport rp = smallJob();
        rp.setGraphic(graphic);
        EXPECT_FALSE(rp.close());
        EXPECT_TRUE(prompter.lastText().startsWith("A impressora EPSON_LX-300 não está aceitando trabalhos"));
        EXPECT_TRUE(processes.runs().isEmpty());            // no lp job
        EXPECT_EQ(printers.jobs().size(), graphic ? 2 : 1); // only the printer choices, no graphic job
    }
}

TEST(TextPrintDevices, ThePrintDialogsPdfEntrySavesAPdfEvenForADotMatrixPrinter)
{
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
    testing_support::CapturingProcesses processes;
    printers.setPrinter(QStringLiteral("EPSON_LX-300")); // the default queue is a dot-matrix one
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString file;
        bool saved;
        QString message;
    } cases[] = {
        {"a folder that exists", dir.filePath("listagem.pdf"), true, QString()},
        {"a folder that does not exist", dir.filePath("nao/existe/listagem.pdf"), false,
         QStringLiteral("Não foi possível gravar o arquivo \"%1\": não foi possível criar um arquivo nesta pasta (")
             .arg(dir.filePath("nao/existe/listagem.pdf"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        printers.chooseFile(c.file);
        TextReport rp = smallJob();
        EXPECT_EQ(rp.close(), c.saved);
        EXPECT_TRUE(processes.runs().isEmpty()); // never sent to the printer
        EXPECT_EQ(QFileInfo::exists(c.file), c.saved);
        if (c.saved) {
            EXPECT_TRUE(prompter.shown().isEmpty());
            EXPECT_EQ(pdfPages(c.file), 2);
            EXPECT_TRUE(pdfText(c.file).contains("Relacao"));
        } else {
            // The file named, why (in the system's words), and that no file was made.
            EXPECT_TRUE(prompter.lastText().startsWith(c.message)) << prompter.lastText().toStdString();
            EXPECT_TRUE(prompter.lastText().endsWith("\n\nNenhum arquivo foi criado com este nome."));
        }
    }
}

TEST(TextPrintDevices, PdfInAFixedPitchFont)
{
    TextReport rp(96, 136);
    rp.setCharsPerInch(17);
    rp.setLinesPerInch(8);
    rp.open();
    rp.print(1, 1, QStringLiteral("Relação de Etiquetas"), Bold);
    rp.print(2, 1, QStringLiteral("1234567890"));
    rp.print(2, 63, QStringLiteral("coluna 63"));
    rp.newPage();
    rp.print(96, 1, QStringLiteral("última linha"));
    rp.finish();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("etiquetas.pdf");
    ASSERT_TRUE(rp.savePdf(pdf).ok);
    EXPECT_EQ(pdfPages(pdf), 2);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Relacao de Etiquetas"));
    EXPECT_TRUE(text.contains("ultima linha"));
    // Fixed pitch: column 63 starts 62 characters of 1/17 inch (262.6 points) after column 1.
    const QString boxes = QString::fromUtf8(runTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    auto xMin = [&](const QString& word) {
        const auto m = QRegularExpression("xMin=\"([0-9.]+)\"[^>]*>" + word + "<").match(boxes);
        return m.hasMatch() ? m.captured(1).toDouble() : -1000.0;
    };
    EXPECT_NEAR(xMin("coluna") - xMin("1234567890"), 62 * 72.0 / 17, 1.0) << boxes.toStdString();
}

TEST(TextPrintDevices, PreviewShowsThePagesWithoutAccents)
{
    testing_support::FakePrompter prompter;
    TextReport rp = smallJob();
    rp.setPreview(true);
    QStringList seen;
    prompter.onDialog([&](QDialog* dialog) {
        auto* preview = qobject_cast<TextPreviewDialog*>(dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        seen << preview->pageText();
        preview->findChild<QAction*>("actProxima")->trigger();
        seen << preview->pageText();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(rp.close());
    EXPECT_EQ(seen, (QStringList{"Relacao\n                                   Pag 1\n\n\n\n", "    Fim\n\n\n\n\n"}));
}

TEST(TextPrintDevices, MailHandsThePdfToTheMailHook)
{
    testing_support::FakePrompter prompter;
    TextReport rp = smallJob();
    rp.finish();
    QString text;
    report::setMailHook([&](const report::MailRequest& m) {
        text = pdfText(m.attachment);
        return m.attachment.endsWith("/Relação de Sócios.pdf");
    });
    EXPECT_TRUE(rp.mail({}));
    report::setMailHook(nullptr);
    EXPECT_TRUE(text.contains("Relacao"));
    EXPECT_FALSE(rp.mail({}));
    EXPECT_EQ(prompter.lastText(), "O envio de e-mail não está disponível.");
}
