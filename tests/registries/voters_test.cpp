// Voters lists: who votes, the dot-matrix sheet with its compressed frame (against a
// transcription of the printed layout), the roll call, the municipality counts, blank sheets
// and the page report.
#include "core/config/Settings.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelVotantes.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/XlsxReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

using testing_support::child;

namespace {

constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// Prepares the statement, binds the values by position in list order and runs it. A failed ASSERT
// here returns from this helper only, so the calling test goes on; the failure is still recorded
// and the test is reported as failed.
void run(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q;
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// Gives gtest a std::string to compare, so a mismatch prints both texts in the failure message.
std::string s(const QString& t)
{
    return t.toStdString();
}

// Fixture for every test below. The database, prompter and printers are members, so they are built
// before SetUp fills the tables, and each test starts from the same rows. Two employers can have
// voters and a third is barred. Each of members 26 to 31 is set up to test one rule of the voters
// list.
class Voters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the program clock, so the date printed at the foot of a dot-matrix page is known
        // (15/03/2026).
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
        // Gama has NaoPodeVotar = 1, so its worker 27 appears on no voters list. The three bound
        // towns go in row order: Alfa at Arcoverde, Beta and Gama at Recife.
        run("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Complemento, Bairro, Telefone, "
            "Municipio_ID, NaoPodeVotar) VALUES "
            "(1, 'Alfa Transportes', 'Av. Central', '100', 'Sala 2', 'Centro', '3821-1111', ?, 0), "
            "(2, 'Beta Avícola', 'Rua do Sol', '5', '', 'São José', '3821-2222', ?, 0), "
            "(3, 'Gama Sem Voto', 'Rua X', '1', '', 'Centro', '', ?, 1)",
            {arcoverde, recife, recife});
        // 25 voters at Alfa, alternating towns; members 1..25.
        for (int i = 1; i <= 25; ++i) {
            // Names are zero-padded ("Votante 07"), so sorting by name keeps the numeric order.
            // Members whose number is a multiple of 3 (3, 6, ..., 24: eight of them) live in
            // Recife and the other 17 in Arcoverde. Every town count checked later rests on this
            // split.
            run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Municipio_ID) VALUES (0, ?, ?, 1, "
                "'2020-01-01', ?)",
                {i, QStringLiteral("Votante %1").arg(i, 2, 10, QChar(u'0')),
                 i % 3 == 0 ? QVariant(recife) : QVariant(arcoverde)});
            // Links each of the 25 members to Alfa with an admission date before any limit the
            // tests use.
            run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES (0, ?, 1, '2020-01-01')", {i});
        }
        // Member 26 works at Beta and at Alfa (two sheets); 27 at the barred employer; 28 dismissed;
        // 29 registered after the limit; user member 30 at Alfa; 31 without a town at Beta.
        run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Municipio_ID) VALUES "
            "(0, 26, 'Zeca Duplo', 1, '2019-01-01', ?), (0, 27, 'Sem Voto', 1, '2019-01-01', ?), "
            "(0, 28, 'Demitido', 1, '2019-01-01', ?), (0, 29, 'Recente', 1, '2026-03-10', ?), "
            "(1, 30, 'Usuario', 1, '2019-01-01', ?), (0, 31, 'Sem Cidade', 1, '2019-01-01', NULL)",
            {recife, recife, recife, recife, recife});
        // No values are bound here; every value is written into the statement. Zeca has two open
        // links, so he appears once per employer. Member 28's link carries a dismissal date, and
        // 29 was registered after the 1 March limit.
        run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
            "(0, 26, 2, '2020-01-01', NULL), (0, 26, 1, '2021-01-01', NULL), "
            "(0, 27, 3, '2020-01-01', NULL), (0, 28, 2, '2020-01-01', '2021-01-01'), (0, 29, 2, '2026-03-10', NULL), "
            "(1, 30, 1, '2020-01-01', NULL), (0, 31, 2, '2020-01-01', NULL)");
    }
    // Sets an empty time back, so the fixed one does not carry over into other tests.
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // Runs the voters query for the filter and returns its rows. A failed run is recorded without
    // stopping the test, so the checks that follow still report what is missing.
    static QList<report::Row> rows(const FiltroVotantes& f)
    {
        QSqlQuery q;
        EXPECT_TRUE(ConsultaVotantes(f).exec(q)) << q.lastError().text().toStdString();
        return report::rowsOf(q);
    }
    // Turns each row into "employer/member", for example "1/7", so a whole list can be compared in
    // one expectation, order included.
    static QStringList keys(const QList<report::Row>& rows)
    {
        QStringList out;
        for (const report::Row& r : rows)
            out << r.value("Patronal_ID").toString() + u'/' + r.value("Socio_ID").toString();
        return out;
    }

    testing_support::TempDatabase database;
    // Records what the forms show the user (lastText, shown) and answers their file choices; the
    // blank-sheet and spreadsheet tests read it.
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

TEST_F(Voters, WhoVotesWhereAndInWhichOrder)
{
    // The filter fields, as the later calls bear out, are: employer (null for all), registration
    // limit, ordering, and grouping by the voters' towns. With all employers and 1 March, the 26
    // Alfa rows (1 to 25 and Zeca) come in member order, then Beta's Zeca and 31. Member 27
    // (barred employer), 28 (dismissed), 29 (after the limit) and 30 (user member) drop out.
    const QList<report::Row> todos = rows({QVariant(), QDate(2026, 3, 1), 0, false});
    QStringList expected;
    for (int i = 1; i <= 26; ++i)
        expected << QStringLiteral("1/%1").arg(i);
    expected << "2/26"
             << "2/31";
    EXPECT_EQ(keys(todos), expected);
    // Without the date limit the recent member votes too.
    EXPECT_TRUE(keys(rows({QVariant(), QDate(), 0, false})).contains("2/29"));
    // One employer; by name, grouped by the voters' towns.
    EXPECT_EQ(keys(rows({2, QDate(2026, 3, 1), 1, true})), QStringList({"2/31", "2/26"}));
    // Alfa alone, grouped by town: its Arcoverde voters come first and its Recife ones last.
    // NomeUFSocio carries "town - state".
    const QList<report::Row> porCidade = rows({1, QDate(2026, 3, 1), 0, true});
    EXPECT_EQ(porCidade.first().value("NomeUFSocio").toString(), "Arcoverde - PE");
    EXPECT_EQ(porCidade.last().value("NomeUFSocio").toString(), "Recife - PE");

    // Counts per town: voters only, distinct members, the most first; "no town" has its own row.
    const QList<ContagemMunicipio> c = ContaMunicipios(todos);
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(s(c[0].municipio), "Arcoverde - PE");
    EXPECT_EQ(c[0].quantidade, 17);
    EXPECT_EQ(s(c[1].municipio), "Recife - PE");
    EXPECT_EQ(c[1].quantidade, 9); // 8 at Alfa + Zeca once
    EXPECT_EQ(s(c[2].municipio), "");
    EXPECT_EQ(c[2].quantidade, 1);

    // The employer value here is text with an SQL condition in it; that text must not turn up in
    // the generated statement.
    const db::SqlText hostile = ConsultaVotantes({QStringLiteral("1 OR 1=1"), QDate(), 0, false});
    EXPECT_FALSE(hostile.sql.contains("1=1"));
}

// The printed layout, transcribed: cells of 7, 69, 11 and 41 characters.
const QString frame = "+-------+" + QString(69, u'-') + "+-----------+" + QString(41, u'-') + "+";
// 1 + 7 + 1 + 69 + 1 + 11 + 1 + 41 + 1 makes both the frame and the heading 133 characters wide.
// The heading pads the name cell to 69 and centres ASSINATURA in 41 columns (15 + 10 + 16).
const QString heading = "| ORDEM | NOME DO VOTANTE" + QString(53, u' ') + "| MATRICULA |" + QString(15, u' ') + "ASSINATURA"
    + QString(16, u' ') + "|";
// One framed voter line: the order in four digits, the name left-justified to 68 after a space (a
// 69-wide cell), the member number in seven digits and four spaces, then an empty signature cell
// of 41. For example, voterRow(1, "Votante 01", 1) gives "|  0001 | Votante 01" and "|0000001
// |". A name over 68 characters is not cut and would widen the line.
QString voterRow(int n, const QString& name, int member)
{
    return QStringLiteral("|  %1 | ").arg(n, 4, 10, QChar(u'0')) + name.leftJustified(68)
        + QStringLiteral("|%1    |").arg(member, 7, 10, QChar(u'0')) + QString(41, u' ') + "|";
}

TEST_F(Voters, DotMatrixSheetRollCallAndTownList)
{
    // Checks the transcription itself first; a miscounted frame or heading would otherwise make
    // every row comparison below fail for that reason alone.
    ASSERT_EQ(frame.size(), 133);
    ASSERT_EQ(heading.size(), 133);
    auto* form = forms::make<TformRelVotantes>();
    // Dot-matrix is chosen before the options and the print. The print then fills rpRelatorio's
    // text pages, which the checks below read.
    child<QRadioButton>(form, "ckMatricial")->click();
    EXPECT_FALSE(child<QToolButton>(form, "btnemail")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(form, "rgFormato")->isEnabled());
    // The same 1 March limit as in the query test, so member 29 is left out: Alfa has 26 voters
    // and Beta 2.
    child<QDateEdit>(form, "dtDataAssociacao")->setDate(QDate(2026, 3, 1));
    child<QCheckBox>(form, "ckListaCidades")->setChecked(true);
    child<QToolButton>(form, "btnImprime")->click();
    // A reference into the form's own list; it must not be used after the form is deleted at the
    // end.
    const QList<textprint::TextPage>& pages = form->rpRelatorio.pages();
    // Alfa: 2 sheet pages + its town page; Beta: 1 + town page; roll call: Alfa 1, Beta 1; whole list 1.
    ASSERT_EQ(pages.size(), 8);

    // In the page grid, rows 0 and 60 are full 80-character '=' rules and row 1 is the title. Rows
    // 4 to 9 hold the election line with the sheet number, then the employer's code and name,
    // address, phone and town, and the table-number line.
    const QStringList g = pages[0].grid(true);
    EXPECT_EQ(s(g[0]), s(QString(80, u'=')));
    EXPECT_TRUE(g[1].contains("FOLHA DE VOTANTES"));
    // Row 2 is printed bold, underlined and expanded in a single style.
    EXPECT_EQ(pages[0].spans[2].first().style, textprint::Bold | textprint::Underline | textprint::Expanded);
    EXPECT_EQ(s(g[4]), s("Eleicoes Sindicais realizadas em: ________________________" + QString(10, u' ') + "FOLHA :  001"));
    EXPECT_EQ(s(g[6]), "0001 - Alfa Transportes");
    EXPECT_EQ(s(g[7]), s("Av. Central, 100 - Sala 2" + QString(34, u' ') + "Centro"));
    EXPECT_EQ(s(g[8]), s("Telefone: 3821-1111" + QString(6, u' ') + "Arcoverde - PE"));
    EXPECT_EQ(s(g[9]), "Numero da mesa :   _____________");
    EXPECT_EQ(s(g[60]), s(QString(80, u'=')));
    // printedGrid renders the page with the table in compressed print. The 133-column frame starts
    // at row 11, below the header.
    const QStringList p0 = pages[0].printedGrid(10, 17, true);
    EXPECT_EQ(s(p0[11]), s(frame));
    EXPECT_EQ(s(p0[12]), s(heading));
    EXPECT_EQ(s(p0[13]), s(frame));
    // Each voter takes two rows, its own and a frame line, so voter n sits at row 14 + 2(n - 1) on
    // the first page.
    EXPECT_EQ(s(p0[14]), s(voterRow(1, "Votante 01", 1)));
    EXPECT_EQ(s(p0[15]), s(frame));
    // Grouped by the voters' towns: Arcoverde's 17, then Recife's.
    EXPECT_EQ(s(p0[16]), s(voterRow(2, "Votante 02", 2)));
    // Order 3 is Votante 04, because Votante 03 lives in Recife and falls into the second group.
    EXPECT_EQ(s(p0[18]), s(voterRow(3, "Votante 04", 4)));
    // (58 - 14) / 2 + 1 = 23. After the 17 Arcoverde names come the Recife ones: 03, 06, 09, 12,
    // 15, 18. So the 23rd is Votante 18.
    EXPECT_EQ(s(p0[58]), s(voterRow(23, "Votante 18", 18))); // line 59: the 23rd, the last of the page
    EXPECT_EQ(s(p0[59]), s(frame));
    // Footer in 20 cpi: the maker at the left, the date ending at column 80.
    const QStringList p20 = pages[0].printedGrid(10, 20, true);
    // The footer row starts with the maker's name and ends with the fixed clock's date.
    EXPECT_TRUE(p20[61].startsWith("Halvorin Sistemas"));
    EXPECT_TRUE(p20[61].endsWith("Impresso em : 15/03/2026"));

    // The 24th voter: next page at line 15, next page number.
    const QStringList p1 = pages[1].printedGrid(10, 17, true);
    EXPECT_EQ(s(pages[1].grid(true)[4].right(12)), "FOLHA :  002");
    // Orders 24, 25 and 26 on page two are Votante 21, Votante 24 and Zeca, whose Recife row
    // closes Alfa's list.
    EXPECT_EQ(s(p1[14]), s(voterRow(24, "Votante 21", 21)));
    EXPECT_EQ(s(p1[18]), s(voterRow(26, "Zeca Duplo", 26)));

    // Alfa's towns, on a page without the sheet header.
    const QStringList t = pages[2].printedGrid(10, 17, true);
    // 1 + 118 + 1 + 12 + 1 = 133, the same width as the sheet frame.
    const QString townFrame = "+" + QString(118, u'-') + "+------------+";
    EXPECT_EQ(s(t[0]), "Empresa: 0001 - Alfa Transportes");
    EXPECT_EQ(s(t[1].trimmed()), "Relacao de Municipios com quantidade de votantes");
    EXPECT_EQ(s(t[2]), s(townFrame));
    EXPECT_EQ(s(t[3]), s("| Municipio - UF" + QString(103, u' ') + "| Quantidade |"));
    // Towns take every other row from row 5: Arcoverde at 5, Recife at 7, and the total at 9.
    EXPECT_EQ(s(t[5].left(17)), "|Arcoverde - PE  ");
    EXPECT_EQ(s(t[5].mid(124, 4)), " 17 "); // ends at column 76 of the normal grid
    // Recife's count sits right-aligned in the same four columns.
    EXPECT_EQ(s(t[7].mid(124, 4)), "   9");
    // 26 is Alfa's own voters, Zeca included once.
    EXPECT_TRUE(t[9].trimmed().endsWith("Total de Votantes: 26"));
    EXPECT_TRUE(pages[2].grid(true)[60].isEmpty()); // no footer there

    // Beta's sheet: the number runs on from Alfa's last voter.
    const QStringList b = pages[3].printedGrid(10, 17, true);
    // The stored name is "Beta Avícola"; the sheet prints it without the accent.
    EXPECT_EQ(s(pages[3].grid(true)[6]), "0002 - Beta Avicola");
    // Beta's first order is 27, following Alfa's 26. Member 31, who has no town, comes before Zeca
    // here.
    EXPECT_EQ(s(b[14]), s(voterRow(27, "Sem Cidade", 31)));
    EXPECT_EQ(s(b[16]), s(voterRow(28, "Zeca Duplo", 26)));

    // Roll call: Alfa from 0001 on a new page, cells of 7, 111 and 11.
    const QStringList r = pages[5].printedGrid(10, 17, true);
    EXPECT_EQ(s(r[0]), "Empresa: 0001 - Alfa Transportes");
    EXPECT_EQ(s(r[1]), s("+-------+" + QString(111, u'-') + "+-----------+"));
    EXPECT_EQ(s(r[2]), s("| Ordem | Nome do Votante" + QString(95, u' ') + "| Matricula |"));
    EXPECT_EQ(s(r[4]), s("|0001   | Votante 01" + QString(100, u' ') + "| 0000001   |"));
    const QStringList r2 = pages[6].printedGrid(10, 17, true);
    EXPECT_EQ(s(r2[0]), "Empresa: 0002 - Beta Avicola");
    // Beta's roll call restarts at 0001, unlike the sheets.
    EXPECT_EQ(s(r2[4].left(9)), "|0001   |");

    // The whole list: title on line 1.
    const QStringList w = pages[7].printedGrid(10, 17, true);
    EXPECT_EQ(s(w[0].trimmed()), "Relacao de Municipios com quantidade de votantes");
    // 27 = 17 + 9 + 1, the town counts over all employers.
    EXPECT_TRUE(w[10].trimmed().endsWith("Total de Votantes: 27"));
    // Deleting the form also ends the pages referenced above.
    delete form;
}

TEST_F(Voters, RollCallBreaksAfterTwentyNineAndOnlyTheTownListFromLineOne)
{
    // Five more Alfa voters without a town (Municipio_ID is left out), bringing Alfa to 31 voters.
    for (int i = 40; i < 45; ++i) {
        run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro) VALUES (0, ?, ?, 1, '2020-01-01')",
            {i, QStringLiteral("Extra %1").arg(i)});
        run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES (0, ?, 1, '2020-01-01')", {i});
    }
    auto* form = forms::make<TformRelVotantes>();
    child<QRadioButton>(form, "ckMatricial")->click();
    // With the sheets off, only the roll call is printed, for Alfa alone; the roll call is on at
    // this point, since the test turns it off further down.
    child<QCheckBox>(form, "ckListaVotantes")->setChecked(false);
    child<LookupCombo>(form, "lcbPatronal")->setKey(1);
    child<QToolButton>(form, "btnImprime")->click();
    const QList<textprint::TextPage>& pages = form->rpRelatorio.pages();
    ASSERT_EQ(pages.size(), 2); // 31 voters: 29 on the first page
    // Entries sit on every other row from row 4: (60 - 4) / 2 + 1 = 29, the last entry row of the
    // page.
    EXPECT_TRUE(pages[0].printedGrid(10, 17, true)[60].startsWith("|0029   |"));
    const QStringList second = pages[1].printedGrid(10, 17, true);
    // A continued roll call repeats the employer heading on its new page.
    EXPECT_EQ(s(second[0]), "Empresa: 0001 - Alfa Transportes");
    EXPECT_TRUE(second[4].startsWith("|0030   |"));

    // With the roll call off and the town list on, the single page has the list title on its first
    // row.
    child<QCheckBox>(form, "ckListaChamada")->setChecked(false);
    child<QCheckBox>(form, "ckListaCidades")->setChecked(true);
    child<QToolButton>(form, "btnImprime")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    EXPECT_TRUE(form->rpRelatorio.pages()[0].printedGrid(10, 17, true)[0].contains("Relacao de Municipios"));
    delete form;
}

TEST_F(Voters, BlankSheetsAreCheckedAndPrintEmptyRows)
{
    auto* form = forms::make<TformRelVotantes>();
    // Checking blank sheets disables and clears the roll call and enables the page count. The
    // prints below then show two checks made before anything is printed: the employer first, the
    // page count second.
    child<QCheckBox>(form, "ckAvulsas")->click();
    EXPECT_FALSE(child<QCheckBox>(form, "ckListaChamada")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(form, "ckListaChamada")->isChecked());
    EXPECT_TRUE(child<QSpinBox>(form, "txtQtdPaginas")->isEnabled());
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(prompter.lastText(), "É necessário indicar a empresa para Lista Avulsa!");
    child<LookupCombo>(form, "lcbPatronal")->setKey(1);
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(prompter.lastText(), "É necessário indicar a quantidade de Páginas para Lista Avulsa!");
    // The page-count message is shown with the warning icon.
    EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Warning);

    // Page report: 3 pages in portrait give 96 empty rows under the employer's header.
    child<QSpinBox>(form, "txtQtdPaginas")->setValue(3);
    // The page report is built directly: the employer's single row from ConsultaFolhaAvulsa, with
    // three blank pages asked for in the options.
    QSqlQuery q;
    ASSERT_TRUE(ConsultaFolhaAvulsa(1).exec(q));
    const QList<report::Row> one = report::rowsOf(q);
    OpcoesVotantes o;
    o.folhasAvulsas = 3;
    const report::Document doc = RelatorioVotantes(one, o);
    int rowsDrawn = 0;
    for (const report::Page& p : doc.pages) {
        // hasText compares whole text items. The header item contains "0001", yet the next check
        // finds no item that is just "0001", so no row on a blank sheet is numbered and no page
        // carries the maker's footer.
        EXPECT_TRUE(p.hasText("Nome: Alfa Transportes   0001      Eleições Sindicais realizadas em: "));
        EXPECT_FALSE(p.hasText("0001"));
        EXPECT_FALSE(p.hasText("Halvorin Sistemas"));
        // Each page has one "Assinatura" heading, so the sum equals the number of pages drawn.
        rowsDrawn += int(p.texts().count("Assinatura"));
    }
    EXPECT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(rowsDrawn, 3);

    // Dot matrix: the employer's header over empty framed rows, as many pages as asked.
    child<QRadioButton>(form, "ckMatricial")->click();
    // Dot-matrix with the same employer and count prints three text pages.
    child<QToolButton>(form, "btnImprime")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 3);
    const QStringList p = form->rpRelatorio.pages()[2].printedGrid(10, 17, true);
    // An empty row keeps the sheet's cell widths (7, 69, 11, 41): voterRow's shape with every cell
    // blank.
    EXPECT_EQ(s(p[14]), s(QString("|       |") + QString(69, u' ') + "|           |" + QString(41, u' ') + "|"));
    EXPECT_EQ(s(form->rpRelatorio.pages()[2].grid(true)[6]), "0001 - Alfa Transportes");
    (void)rowsDrawn;
    delete form;
}

TEST_F(Voters, PageReportRestartsNumbersPerEmployerAndWritesTheSpreadsheet)
{
    // Page-report options: roll call and town lists on, plus an election date and a union name for
    // the header.
    OpcoesVotantes o;
    o.listaChamada = true;
    o.listaCidades = true;
    o.dataEleicao = "20/04/2026";
    o.nomeSindicato = "Sindicato dos Trabalhadores";
    // The same 28 rows as in the first test.
    const report::Document doc = RelatorioVotantes(rows({QVariant(), QDate(2026, 3, 1), 0, false}), o);
    ASSERT_GE(doc.pageCount(), 4);
    const report::Page& first = doc.pages[0];
    for (const char* t : {"Sindicato dos Trabalhadores", "FOLHA DE VOTANTES", "Ordem", "Nome do votante", "Matrícula",
                          "Assinatura", "0001", "Votante 01", "0000001"})
        EXPECT_TRUE(first.hasText(QString::fromUtf8(t))) << t;
    // Exactly one item on the first page holds "Página : 1 de "; the total after it depends on how
    // many pages Alfa takes.
    EXPECT_EQ(first.texts().filter("Página : 1 de ").size(), 1);
    // Beta's sheet starts at 0001 again and has its own page count.
    int beta = -1;
    // Finds Beta's first page by its header, "name   code". The ASSERT below makes beta - 1 a
    // valid page.
    for (int i = 0; i < doc.pageCount(); ++i)
        if (doc.pages[i].texts().join("|").contains("Beta Avícola   0002")) {
            beta = i;
            break;
        }
    ASSERT_GT(beta, 0);
    // Alfa's own municipality list comes before Beta's sheet.
    const QStringList alfaTowns = doc.pages[beta - 1].texts();
    EXPECT_TRUE(alfaTowns.contains("Empresa: Alfa Transportes   0001"));
    EXPECT_TRUE(alfaTowns.contains("Relação de Municípios com quantidade de votantes"));
    // The total is a separate text item that comes right after its label.
    EXPECT_EQ(alfaTowns.value(int(alfaTowns.indexOf("Total de Votantes:  ")) + 1), "26");
    EXPECT_TRUE(doc.pages[beta].hasText("0001"));
    // Beta's two voters fit on one page, so both its order and its page count restart: page 1 of
    // 1.
    EXPECT_TRUE(doc.pages[beta].hasText("Página : 1 de 1"));
    const QStringList last = doc.pages.last().texts();
    EXPECT_TRUE(last.contains("Relação de Municípios com quantidade de votantes"));
    EXPECT_TRUE(last.contains("Total de Votantes:  "));
    // The whole list's last page shows 27, as the dot-matrix one does.
    EXPECT_TRUE(last.contains("27"));

    // The spreadsheet through the form, read back.
    auto* form = forms::make<TformRelVotantes>();
    child<QDateEdit>(form, "dtDataAssociacao")->setDate(QDate(2026, 3, 1));
    QTemporaryDir dir;
    // The prompter answers the save dialog with the temporary folder. The form writes
    // ListaVotantes.xlsx there and reports the full path.
    prompter.answerFile(dir.path());
    child<QToolButton>(form, "btnemail")->click();
    const QString file = dir.filePath("ListaVotantes.xlsx");
    EXPECT_EQ(prompter.lastText(), "Arquivo salvo em \"" + file + "\"");
    const QList<QStringList> sheet = testing_support::readXlsx(file);
    // 29 rows: the heading plus 28 voter rows (26 Alfa, 2 Beta). Row 27 is Beta's first, and its
    // order starts again at 1. Codes and numbers are written without padding.
    ASSERT_EQ(sheet.size(), 29);
    EXPECT_EQ(sheet[0], QStringList({"Empresa", "Código", "Município", "Ordem", "Nome do votante", "Matrícula"}));
    EXPECT_EQ(sheet[1], QStringList({"Alfa Transportes", "1", "Arcoverde - PE", "1", "Votante 01", "1"}));
    EXPECT_EQ(sheet[27], QStringList({"Beta Avícola", "2", "Recife - PE", "1", "Zeca Duplo", "26"}));
    // PDF of the dot-matrix sheet is a PDF file.
    child<QRadioButton>(form, "ckMatricial")->click();
    // A fresh answer for the second save dialog.
    prompter.answerFile(dir.path());
    child<QToolButton>(form, "btnArquivo")->click();
    EXPECT_TRUE(QFile::exists(dir.filePath("ListaVotantes.pdf")));
    delete form;
}

TEST_F(Voters, InstallationHeadingComesFromTheSettings)
{
    QTemporaryDir dir;
    // The settings file starts empty, so the given name is returned. Then a CNPJ is stored as bare
    // digits with a heading name. The same CNPJ written with dots, slash and dash selects the
    // stored name, while a different CNPJ keeps the given one.
    settings::setFile(dir.filePath("vorso.conf"));
    EXPECT_EQ(s(NomeCabecalhoVotantes("Sindicato", "11.222.333/0001-81")), "Sindicato");
    settings::setValue("Votantes", "CNPJ", "11222333000181");
    settings::setValue("Votantes", "NomeCabecalho", "Sindicato Especial");
    EXPECT_EQ(s(NomeCabecalhoVotantes("Sindicato", "11.222.333/0001-81")), "Sindicato Especial");
    EXPECT_EQ(s(NomeCabecalhoVotantes("Sindicato", "99.222.333/0001-81")), "Sindicato");
    // Clears the settings file before the temporary folder goes at the end of the test.
    settings::setFile(QString());
}

TEST_F(Voters, UserMembersSheet)
{
    // Makes 27 and 28 user members too, so with 30 there are three user members, all in Recife.
    run("UPDATE Socios SET Tipo_ID = 1 WHERE Socio_ID IN (27, 28)");
    auto* form = forms::make<TformRelVotantesSocUsuario>();
    QStringList captions;
    for (int i = 0; i < child<dbui::CheckList>(form, "lvMunicipios")->topLevelItemCount(); ++i)
        captions << child<dbui::CheckList>(form, "lvMunicipios")->topLevelItem(i)->text(0);
    // The check list offers "Nenhum" first, then the fixture's two towns by name.
    EXPECT_EQ(captions, QStringList({"Nenhum", "Arcoverde - PE", "Recife - PE"}));
    // With no town checked, printing is refused with a message.
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(prompter.lastText(), "Selecione pelo menos um município!");

    // Item 2 is Recife.
    child<dbui::CheckList>(form, "lvMunicipios")->topLevelItem(2)->setCheckState(0, Qt::Checked);
    child<QRadioButton>(form, "ckMatricial")->click();
    child<QToolButton>(form, "btnImprime")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    const QStringList p = form->rpRelatorio.pages()[0].printedGrid(10, 17, true);
    // The frame comes two rows earlier than on the voters' sheet (row 9 against 11), and the
    // table-number line sits at row 7 instead of 9.
    EXPECT_EQ(s(p[9]), s(frame));
    EXPECT_EQ(s(p[10]), s(heading));
    // Members 27 (barred employer) and 28 (dismissed) are on this sheet, in member order: the
    // voters list's exclusions do not apply here.
    EXPECT_EQ(s(p[12]), s(voterRow(1, "Sem Voto", 27)));
    EXPECT_EQ(s(p[14]), s(voterRow(2, "Demitido", 28)));
    EXPECT_EQ(s(p[16]), s(voterRow(3, "Usuario", 30)));
    EXPECT_EQ(s(form->rpRelatorio.pages()[0].grid(true)[7]), "Numero da mesa :   _____________");
    delete form;
}

} // namespace
