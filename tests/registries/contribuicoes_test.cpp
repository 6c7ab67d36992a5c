// The yearly contributions grid per member: a seeded year (a member hired in March, a member
// with two employers, a member without any employment, each kind of contribution), the
// filters, the page model and the spreadsheet read back.
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "listagens_helpers.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelSocContribuicoes.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/XlsxReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using testing_support::child;

using namespace listagens;

namespace {

// Town codes shared by the seeded employers and the town filter.
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// "employer|member|kind|month=value ...|total" for each grid row.
QStringList describe(const QList<report::Row>& grid)
{
    QStringList out;
    for (const report::Row& r : grid) {
        QStringList months;
        // Months with a null value are left out, and each kept month is written with two digits,
        // e.g. 03=3000 04=3000.
        for (int m = 1; m <= 12; ++m) {
            const QVariant v = r.value(QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0')));
            if (!v.isNull())
                months << QStringLiteral("%1=%2").arg(m, 2, 10, QLatin1Char('0')).arg(v.toLongLong());
        }
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(r.value("Patronal_ID").toString(), r.value("Socio_ID").toString(), r.value("Contribuicao").toString(),
                        months.join(u' '), r.value("Total").toString());
    }
    return out;
}

class Contribuicoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed in 2026, so the form's year box opens on 2026 whatever the real date
        // is.
        sysclock::setNow(QDateTime(QDate(2026, 11, 5), QTime(9, 0)));
        runAll(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Municipio_ID) VALUES (?, ?, ?)"),
               {{1, "Alfa Ltda", arcoverde}, {2, "Beta SA", recife}});
        runAll(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (?, ?, ?)"),
               {{0, 10, "Ana Souza"},
                {0, 20, "Bruno Lima"},
                {0, 30, "Carla Dias"},
                {0, 40, "Davi Rocha"},
                {0, 50, "Eva Prado"},
                {0, 60, "Fábio Melo"},
                {1, 10, "Ana Souza"}}); // a user member with the same number
        // Employment decides which employer a member appears under. Member 40 left before 2026 and
        // member 50 starts after it, so neither appears. The type 1 member 10 is kept apart from
        // the type 0 member with the same number.
        runAll(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{0, 10, 1, "2026-03-10", QVariant()}, // hired in March
                {0, 20, 1, "2015-01-01", QVariant()}, // two employers
                {0, 20, 2, "2020-01-01", QVariant()},
                {0, 40, 1, "2010-01-01", "2025-06-30"}, // left before the year
                {0, 50, 2, "2027-01-01", QVariant()},   // starts after it
                {0, 60, 2, "2010-01-01", QVariant()},   // nothing recorded
                {1, 10, 2, "2010-01-01", QVariant()}});
        // Values are stored in cents as the report prints them: 3000 prints as 30,00.
        runAll(QStringLiteral("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {{0, 10, "A", "2026-03-01", 1, 3000},
                {0, 10, "A", "2026-04-01", 1, 3000},
                {0, 10, "C", "2026-05-01", 1, 2000},
                {0, 10, "S", "2026-03-01", 1, 5000},
                {0, 10, "A", "2025-12-01", 1, 3000}, // last year
                {0, 20, "A", "2026-01-01", 1, 1000},
                {0, 20, "A", "2026-02-01", 2, 1500},
                {0, 20, "S", "2026-03-01", 2, 4000},
                {0, 20, "C", "2026-06-01", QVariant(), 800}, // no employer recorded
                {0, 30, "A", "2026-01-01", QVariant(), 500},
                {0, 40, "A", "2026-01-01", 1, 999},
                {1, 10, "A", "2026-01-01", 2, 7777}});
    }
    // A null QDateTime puts the clock back, so later tests see real time.
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // Year 2026 with all three kinds, unless a test narrows the list.
    static FiltroContribuicoes filtro(QStringList kinds = {"A", "C", "S"})
    {
        FiltroContribuicoes f;
        f.ano = 2026;
        f.contribuicoes = kinds;
        return f;
    }

    testing_support::TempDatabase database;
};

TEST_F(Contribuicoes, SeededYearPerEmployerAndMember)
{
    // Rows come per employer, member and kind, and every chosen kind is listed even with no value
    // (total 0). Member 30 has no employment and sits under employer 0. Member 20's C with no
    // employer lands under employer 1. Neither the December 2025 value nor member 40's 999
    // appears.
    EXPECT_EQ(describe(GradeContribuicoes(filtro())),
              QStringList({
                  "0|30|A|01=500|500", "0|30|C||0", "0|30|S||0",                               // no employment at all
                  "1|10|A|03=3000 04=3000|6000", "1|10|C|05=2000|2000", "1|10|S|03=5000|5000", // hired in March
                  "1|20|A|01=1000|1000", "1|20|C|06=800|800", "1|20|S||0",                     // each contribution once,
                  "2|20|A|02=1500|1500", "2|20|C||0", "2|20|S|03=4000|4000",                   // under its own employer
                  "2|60|A||0", "2|60|C||0", "2|60|S||0",                                       // nothing recorded
              }));
}

TEST_F(Contribuicoes, FiltersKindsAndOrder)
{
    FiltroContribuicoes beta = filtro();
    beta.patronal = 2;
    EXPECT_EQ(describe(GradeContribuicoes(beta)),
              QStringList({"2|20|A|02=1500|1500", "2|20|C||0", "2|20|S|03=4000|4000", "2|60|A||0", "2|60|C||0", "2|60|S||0"}));

    FiltroContribuicoes town = filtro({"A"});
    // The town keeps only Alfa's rows and drops member 30, who sits under employer 0.
    town.municipio = arcoverde;
    EXPECT_EQ(describe(GradeContribuicoes(town)), QStringList({"1|10|A|03=3000 04=3000|6000", "1|20|A|01=1000|1000"}));

    FiltroContribuicoes ana = filtro({"S"});
    ana.socio = 10;
    const db::SqlText values = ConsultaValoresContribuicoes(ana);
    // The chosen kinds are bound as placeholders, so one kind gives a single ?.
    EXPECT_TRUE(values.sql.contains(QStringLiteral("IN (?)")));
    EXPECT_EQ(describe(GradeContribuicoes(ana)), QStringList({"1|10|S|03=5000|5000"}));

    FiltroContribuicoes byName = filtro({"A"});
    byName.agruparPatronal = false;
    // Without employer grouping, rows sort by member name, and Carla still carries employer 0.
    EXPECT_EQ(joined(GradeContribuicoes(byName), {"Socio", "Patronal_ID"}),
              QStringList({"Ana Souza|1", "Bruno Lima|1", "Bruno Lima|2", "Carla Dias|0", "Fábio Melo|2"}));

    FiltroContribuicoes hostile = filtro();
    // Member and employer given as text holding SQL must not reach the statement. The grid comes
    // out empty instead of matching every row.
    hostile.socio = QStringLiteral("10 OR 1=1");
    hostile.patronal = QStringLiteral("1) OR (1=1");
    EXPECT_FALSE(ConsultaSociosContribuicoes(hostile).sql.contains(QStringLiteral("1=1")));
    EXPECT_FALSE(ConsultaValoresContribuicoes(hostile).sql.contains(QStringLiteral("1=1")));
    EXPECT_TRUE(GradeContribuicoes(hostile).isEmpty());
}

TEST_F(Contribuicoes, PageModelGroupsAndTotals)
{
    const report::Listing l = ListagemContribuicoes(true);
    const report::Document doc = l.build(GradeContribuicoes(filtro()));
    // One page each for employer 0, Alfa and Beta, so pages[1] is Alfa.
    ASSERT_EQ(doc.pageCount(), 3); // one employer a page
    // The page is landscape.
    EXPECT_GT(doc.setup.sizeMm().width(), doc.setup.sizeMm().height());
    const QStringList alfa = doc.pages[1].texts();
    for (const char* text : {"Sócios detalhados por Contribuição", "Patronal: Alfa Ltda     Município: Arcoverde - PE",
                             "Sócio: 10 - Ana Souza", "Contribuição", "Janeiro", "Março", "Dezembro", "Total", "Associativa",
                             "Confederativa", "Sindical", "30,00", "60,00", "Halvorin Sistemas"})
        EXPECT_TRUE(alfa.contains(QString::fromUtf8(text))) << text;
    // Member 10 on Alfa: 60,00 + 20,00 + 50,00 = 130,00.
    EXPECT_EQ(after(alfa, QStringLiteral("Total das Contribuições do Sócio")), QStringLiteral("130,00"));
    // Alfa: member 10's 130,00 plus member 20's 10,00 and 8,00 gives 148,00.
    EXPECT_EQ(after(alfa, QStringLiteral("Total das Contribuições por Patronal")), QStringLiteral("148,00"));
    const QStringList last = doc.pages[2].texts();
    // Grand total on the last page: 148,00 + Beta's 15,00 and 40,00 + member 30's 5,00 = 208,00.
    EXPECT_EQ(after(last, QStringLiteral("Total das Contribuições")), QStringLiteral("208,00"));
    // A member with nothing recorded: empty months, total 0,00.
    EXPECT_TRUE(last.contains(QStringLiteral("0,00")));

    const report::Document flat = ListagemContribuicoes(false).build(GradeContribuicoes(filtro()));
    // Without grouping, no per-employer total is printed.
    EXPECT_FALSE(flat.pages[0].texts().contains(QStringLiteral("Total das Contribuições por Patronal")));
}

TEST_F(Contribuicoes, FormWritesTheSpreadsheetAndRefusesNoKind)
{
    testing_support::FakePrompter prompter;
    auto* form = forms::create<TformRelSocContribuicoes>();
    form->show();
    // The year box starts on January of the fixed clock's year.
    EXPECT_EQ(child<QDateEdit>(form, "dtAnoContribuicoes")->date(), QDate(2026, 1, 1));
    EXPECT_TRUE(child<QLineEdit>(form, "txtCodSoc")->text().isEmpty());
    EXPECT_EQ(child<QToolButton>(form, "btnemail")->text(), QStringLiteral("Gerar Arquivo"));

    child<QCheckBox>(form, "ckAssociativa")->setChecked(false);
    child<QCheckBox>(form, "ckConfederativa")->setChecked(false);
    child<QCheckBox>(form, "ckSindical")->setChecked(false);
    child<QToolButton>(form, "btnemail")->click();
    // With no kind ticked, the button only warns and writes nothing.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("É necessário selecionar pelo menos uma contribução!"));
    // Confederativa stays cleared, so only A and S reach the sheet.
    child<QCheckBox>(form, "ckAssociativa")->setChecked(true);
    child<QCheckBox>(form, "ckSindical")->setChecked(true);

    // Typing a member's number shows the member in the combo.
    QTest::keyClicks(child<QLineEdit>(form, "txtCodSoc"), QStringLiteral("20"));
    EXPECT_EQ(child<LookupCombo>(form, "lcbSocio")->currentText(), QStringLiteral("Bruno Lima"));

    QTemporaryDir dir;
    prompter.answerFile(dir.path());
    child<QToolButton>(form, "btnemail")->click();
    const QString file = dir.filePath(QStringLiteral("Contribuições dos Sócios.xlsx"));
    EXPECT_EQ(prompter.lastText(), "Arquivo salvo em \"" + file + "\"");
    const QList<QStringList> sheet = testing_support::readXlsx(file);
    // A header plus four rows: member 20 under Alfa and under Beta, each with Associativa and
    // Sindical.
    ASSERT_EQ(sheet.size(), 5);
    EXPECT_EQ(sheet[0].mid(0, 5), QStringList({"Patronal", "Sócio", "Contribuição", "Janeiro", "Fevereiro"}));
    EXPECT_EQ(sheet[0].last(), QStringLiteral("Total"));
    EXPECT_EQ(sheet[1].mid(0, 4),
              QStringList({"Alfa Ltda     Município: Arcoverde - PE", "20 - Bruno Lima", "Associativa", "10"}));
    EXPECT_EQ(sheet[4].mid(0, 3), QStringList({"Beta SA     Município: Recife - PE", "20 - Bruno Lima", "Sindical"}));
    // Column 5 is March: Beta's Sindical 4000 shows as 40, which is also the row total.
    EXPECT_EQ(sheet[4].value(5), QStringLiteral("40"));
    EXPECT_EQ(sheet[4].last(), QStringLiteral("40"));

    // Cancelling the folder writes nothing and says nothing.
    prompter.clear();
    // An empty path answers the folder question as cancelled.
    prompter.answerFile(QString());
    child<QToolButton>(form, "btnemail")->click();
    EXPECT_TRUE(prompter.shown().isEmpty());

    child<QDateEdit>(form, "dtAnoContribuicoes")->setDate(QDate(2030, 1, 1));
    // Two backspaces clear the 20 before 40 is typed.
    QTest::keyClick(child<QLineEdit>(form, "txtCodSoc"), Qt::Key_Backspace);
    QTest::keyClick(child<QLineEdit>(form, "txtCodSoc"), Qt::Key_Backspace);
    QTest::keyClicks(child<QLineEdit>(form, "txtCodSoc"), QStringLiteral("40"));
    child<QToolButton>(form, "ToolButton2")->click();
    // Member 40 has nothing in 2030, so printing reports that there is no data, with the
    // information icon.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não existem dados para serem impressos!"));
    EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Information);

    form->close();
    // Deletion is deferred, so posted deletes are flushed before checking that the form registry
    // no longer holds the form.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::instance<TformRelSocContribuicoes>(), nullptr);
}

} // namespace
