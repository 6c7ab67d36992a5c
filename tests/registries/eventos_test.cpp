// Cancelled, dismissed, birthday and seniority listings: golden text pages (positions as the
// layouts give them), page breaks, the queries' rules and the page reports.
#include "core/forms/FormOpener.h"
#include "core/forms/Listagem.h"
#include "listagens_helpers.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelSocEventos.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using testing_support::child;

using namespace listagens;

namespace {

// Lines `from` to `to` of a page, without trailing blanks.
QStringList lines(const textprint::TextPage& page, int from, int to)
{
    // Collects lines from to to inclusive, so lines(page, 5, 13) gives nine entries; trimmedEnd
    // drops the right-hand padding so the expected lists can be written without trailing blanks.
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << trimmedEnd(page.line(i));
    return out;
}

// Each test gets its own TempDatabase holding two employers, plus the members and jobs it adds
// through member() and job().
class Eventos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed at 20/03/2026 10:00, so each run sees the same form defaults (period
        // 01/03 to 31/03, calendar on 20/03), ages and completed years.
        sysclock::setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        run(QStringLiteral("UPDATE Sindicato SET NomeAbrv = 'SINTRAF'"));
        // Employer codes 1 and 2 become the headings "00001 - Alfa Ltda" and "00002 - Beta SA" on
        // the dot-matrix pages.
        runAll(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (?, ?)"),
               {{1, "Alfa Ltda"}, {2, "Beta SA"}});
    }
    // Clears the time fixed in SetUp.
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // Builds one INSERT from the three fixed columns plus one column per key of extra. cols, marks
    // and values grow in the same loop, so they stay aligned. Example: two extras give five
    // columns and five placeholders.
    static void member(int tipo, int id, const char* nome, QVariantMap extra = {})
    {
        QString cols = QStringLiteral("Tipo_ID, Socio_ID, Nome");
        QString marks = QStringLiteral("?, ?, ?");
        QVariantList values = {tipo, id, QString::fromUtf8(nome)};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
            cols += QStringLiteral(", ") + it.key();
            marks += QStringLiteral(", ?");
            values << it.value();
        }
        run(QStringLiteral("INSERT INTO Socios (%1) VALUES (%2)").arg(cols, marks), values);
    }
    // An omitted dem binds an invalid QVariant, which Qt SQL writes as NULL: an employment with no
    // dismissal date.
    static void job(int tipo, int id, int employer, const QVariant& adm, const QVariant& dem = {})
    {
        run(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {tipo, id, employer, adm, dem});
    }

    testing_support::TempDatabase database;
    // Takes the messages the forms show instead of a page; the tests read the last one through
    // lastText().
    testing_support::FakePrompter prompter;
};

TEST_F(Eventos, CancelledMembersGoldenPage)
{
    member(0, 12, "Ana Souza", {{"Cancelado", 1}, {"DataCancelamento", "2025-05-10"}});
    member(0, 7, "Bruno Lima", {{"Cancelado", 1}, {"DataCancelamento", "2024-01-02"}});
    member(0, 3, "Carla Dias");
    member(1, 7, "Bruno Lima"); // a user member with the same number, not cancelled
    job(0, 12, 1, "2020-01-01");
    job(0, 7, 1, "2019-01-01");
    job(0, 12, 2, "2015-01-01", "2019-12-31"); // every employer of the history
    job(0, 3, 1, "2018-01-01");
    job(1, 7, 2, "2018-01-01");

    auto* form = forms::make<TformRelSocCancelados>();
    // Code is the default order, so the title and the row order below follow it.
    EXPECT_EQ(child<QComboBox>(form, "cbOrdem")->currentText(), QStringLiteral("Código"));
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    const textprint::TextPage& page = form->rpRelatorio.pages()[0];
    EXPECT_EQ(trimmedEnd(page.line(3)).trimmed(), QStringLiteral("Relatório de Sócios Cancelados ordenado por Código"));
    // Rows are sorted by code (7 before 12) within each employer, with a dashed line between
    // employers. Ana appears under Beta as well through her ended job. Carla (not cancelled) is
    // absent, and so is user member 7, though it shares number 7 with Bruno.
    const QStringList expected = {
        at({{1, "00001 - Alfa Ltda"}}),
        QString(),
        at({{10, "00007"}, {18, "Bruno Lima"}, {69, "02/01/2024"}}),
        at({{10, "00012"}, {18, "Ana Souza"}, {69, "10/05/2025"}}),
        QString(80, u'-'),
        at({{1, "00002 - Beta SA"}}),
        QString(),
        at({{10, "00012"}, {18, "Ana Souza"}, {69, "10/05/2025"}}),
        QString(),
    };
    EXPECT_EQ(lines(page, 5, 13), expected);
    const auto bold = page.spans.value(5).first();
    EXPECT_TRUE(bold.style & textprint::Bold);
    form->close();
}

TEST_F(Eventos, RowsStopAtLine59AndTheNextPageStartsWithRows)
{
    for (int i = 1; i <= 109; ++i)
        member(0, i, QStringLiteral("Sócio %1").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(),
               {{"Cancelado", 1}, {"DataCancelamento", "2025-01-01"}});
    for (int i = 1; i <= 109; ++i)
        job(0, i, 1, "2020-01-01");
    auto* form = forms::make<TformRelSocCancelados>();
    child<QToolButton>(form, "ToolButton2")->click();
    const QList<textprint::TextPage>& pages = form->rpRelatorio.pages();
    ASSERT_EQ(pages.size(), 3);
    // Page 1: heading on 5, rows 7 to 59 (53); page 2: 55 rows on lines 5 to 59; page 3: one.
    EXPECT_EQ(trimmedEnd(pages[0].line(59)), at({{10, "00053"}, {18, "Sócio 053"}, {69, "01/01/2025"}}));
    EXPECT_EQ(trimmedEnd(pages[0].line(60)), QString());
    EXPECT_EQ(trimmedEnd(pages[1].line(5)), at({{10, "00054"}, {18, "Sócio 054"}, {69, "01/01/2025"}}));
    EXPECT_EQ(trimmedEnd(pages[1].line(59)), at({{10, "00108"}, {18, "Sócio 108"}, {69, "01/01/2025"}}));
    EXPECT_EQ(trimmedEnd(pages[2].line(5)), at({{10, "00109"}, {18, "Sócio 109"}, {69, "01/01/2025"}}));
    // The page frame on every page.
    EXPECT_EQ(trimmedEnd(pages[2].line(2)).trimmed(), QStringLiteral("SINTRAF"));
    EXPECT_TRUE(pages[2].line(62).contains(QStringLiteral("Página : 3")));
    form->close();
}

TEST_F(Eventos, DismissedGoldenPageAndPageReport)
{
    // The long name shows that the code and name are cut to 52 characters, so the Dt.Cad. column
    // still starts at 53.
    member(0, 12, "Ana Souza da Silva Pereira de Albuquerque Cavalcanti", {{"DataCadastro", "2010-02-01"}});
    member(0, 7, "Bruno Lima", {{"DataCadastro", "2012-06-30"}});
    job(0, 12, 1, "2011-01-10", "2026-03-05");
    job(0, 12, 2, "2018-04-01", "2026-03-31"); // dismissed twice in the period
    job(0, 7, 1, "2012-07-01", "2026-04-01");  // outside

    auto* form = forms::make<TformRelSocDemitidos>();
    // The default period is the first to the last day of the fixed clock's month.
    EXPECT_EQ(child<QDateEdit>(form, "dtIni")->date(), QDate(2026, 3, 1));
    EXPECT_EQ(child<QDateEdit>(form, "dtFim")->date(), QDate(2026, 3, 31));
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    const textprint::TextPage& page = form->rpRelatorio.pages()[0];
    // The dot-matrix page prints dd/mm/yy. Both of Ana's dismissals fall in March, so she is
    // listed under each employer. Bruno's 01/04 dismissal lies one day past dtFim and is left out.
    const QStringList expected = {
        QStringLiteral("Patronal"),
        QStringLiteral("Sócio                                               Dt.Cad.  Dt.Adm.  Dt.Dem."),
        QString(80, u'='),
        at({{1, "00001 - Alfa Ltda"}}),
        QString(),
        at({{1, "00012 - Ana Souza da Silva Pereira de Albuquerque Ca"}, {53, "01/02/10"}, {62, "10/01/11"}, {71, "05/03/26"}}),
        QString(80, u'-'),
        at({{1, "00002 - Beta SA"}}),
        QString(),
        at({{1, "00012 - Ana Souza da Silva Pereira de Albuquerque Ca"}, {53, "01/02/10"}, {62, "01/04/18"}, {71, "31/03/26"}}),
    };
    EXPECT_EQ(lines(page, 5, 14), expected);

    // The same rows as a page report.
    report::Listing l = ListagemSocDemitidos(QStringLiteral("Relatório de Sócios Demitidos ordenado por Código"));
    // The page report builds from the same query rows and prints four-digit years, the code as
    // 0012 and "Página : 1 de 1", as the checks below expect.
    const report::Document doc = l.build(rows(ConsultaSocDemitidos(QDate(2026, 3, 1), QDate(2026, 3, 31), false)));
    for (const char* text :
         {"Patronal: Alfa Ltda", "Patronal: Beta SA", "Sócio", "Data Cadastro", "Data Admissão", "Data Demissão", "0012",
          "01/02/2010", "05/03/2026", "31/03/2026", "Halvorin Sistemas", "Página : 1 de 1"})
        EXPECT_TRUE(doc.pages[0].hasText(QString::fromUtf8(text))) << text;

    // No dismissals fall in 2025, so the form shows the message and builds no page.
    child<QDateEdit>(form, "dtIni")->setDate(QDate(2025, 1, 1));
    child<QDateEdit>(form, "dtFim")->setDate(QDate(2025, 12, 31));
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não existem sócios demitidos no período!"));
    form->close();
}

TEST_F(Eventos, BirthdaysOfTheMonthAndOfTheDay)
{
    member(0, 1, "Ana Souza", {{"DataNascimento", "1990-03-05"}, {"Ativo", 1}});
    member(0, 2, "Bruno Lima", {{"DataNascimento", "1980-03-20"}, {"Ativo", 0}});
    member(1, 3, "Carla Dias", {{"DataNascimento", "1996-03-20"}, {"Ativo", 1}}); // a user member
    member(0, 4, "Davi Rocha", {{"DataNascimento", "1899-12-30"}, {"Ativo", 1}}); // the empty date
    member(0, 5, "Eva Prado", {{"Ativo", 1}});                                    // no date
    job(0, 1, 1, "2010-01-01");
    job(0, 1, 2, "2015-01-01"); // the latest admission is the current employer

    auto* form = forms::make<TformRelAniversariantes>();
    // The calendar starts on the fixed today, so the month listed is March.
    EXPECT_EQ(child<QCalendarWidget>(form, "MonthCalendar1")->selectedDate(), QDate(2026, 3, 20));
    EXPECT_TRUE(child<QCheckBox>(form, "ckAtivos")->isChecked());
    child<QCheckBox>(form, "ckMostraEmpresa")->setChecked(true);
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    const textprint::TextPage& page = form->rpRelatorio.pages()[0];
    EXPECT_EQ(trimmedEnd(page.line(3)).trimmed(), QStringLiteral("Relatório de Aniversariantes do mês 03"));
    // The active filter drops Bruno; Davi's 30/12/1899 and Eva's missing date also drop out. Ana
    // shows Beta, her later admission. Carla, a user member, has no employer. Ages are completed
    // years at 20/03: 2026 - 1990 = 36, and Carla turns 30 that day.
    EXPECT_EQ(lines(page, 5, 9),
              QStringList({QStringLiteral("Código    Nome                          Empresa              Data Nasc.  Idade"),
                           QString(80, u'='), QString(),
                           at({{1, "000001"}, {11, "Ana Souza"}, {41, "Beta SA"}, {62, "05/03/1990"}, {76, "36"}}),
                           at({{1, "000003"}, {11, "Carla Dias"}, {62, "20/03/1996"}, {76, "30"}})}));

    // Day-only with the inactive included lists the 20/03 birthdays, Bruno (46) and Carla. The
    // title says "do dia 20/03", and with no Empresa column the Nome column widens.
    child<QCheckBox>(form, "ckMostraEmpresa")->setChecked(false);
    child<QCheckBox>(form, "ckAtivos")->setChecked(false);
    child<QCheckBox>(form, "ckSomenteDia")->setChecked(true);
    child<QToolButton>(form, "ToolButton2")->click();
    const textprint::TextPage& day = form->rpRelatorio.pages()[0];
    EXPECT_EQ(trimmedEnd(day.line(3)).trimmed(), QStringLiteral("Relatório de Aniversariantes do dia 20/03"));
    EXPECT_EQ(lines(day, 5, 10),
              QStringList({QStringLiteral("Código    Nome                                               Data Nasc.  Idade"),
                           QString(80, u'='), QString(), at({{1, "000002"}, {11, "Bruno Lima"}, {62, "20/03/1980"}, {76, "46"}}),
                           at({{1, "000003"}, {11, "Carla Dias"}, {62, "20/03/1996"}, {76, "30"}}), QString()}));

    // The empty date 30/12/1899 is nobody's birthday.
    child<QCheckBox>(form, "ckSomenteDia")->setChecked(false);
    // Only Davi's stored date falls in December, and the expected message shows he is not counted.
    child<QCalendarWidget>(form, "MonthCalendar1")->setSelectedDate(QDate(2026, 12, 30));
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não existem sócios aniversariantes no mês indicado!"));
    form->close();
}

TEST_F(Eventos, SeniorityCountsCompletedYearsAndSingleEmployers)
{
    member(0, 1, "Ana Souza");
    member(0, 2, "Bruno Lima");
    member(0, 3, "Carla Dias");
    member(0, 4, "Davi Rocha");
    member(0, 5, "Eva Prado");
    job(0, 1, 1, "2025-12-31");               // not a full year yet
    job(0, 2, 1, "2020-03-20");               // six years today
    job(0, 3, 1, "2010-01-01", "2015-12-31"); // a second employment row, ended
    job(0, 3, 2, "2016-01-01");
    job(0, 4, 2, "2025-03-20"); // exactly one year
    job(0, 5, 2, "2025-03-21");

    auto* form = forms::make<TformRelSociosPeriodo>();
    // The form opens at one year, counting only members with a single employer.
    EXPECT_EQ(child<QSpinBox>(form, "seAnos")->value(), 1);
    EXPECT_TRUE(child<QCheckBox>(form, "ckEmpresaUnica")->isChecked());
    // Ana (2025-12-31) and Eva (2025-03-21) lack a full year. Davi (2025-03-20) has exactly one
    // and is listed. Carla has two employment rows, so the single-employer filter drops her. The
    // count line reads 2.
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    const textprint::TextPage& page = form->rpRelatorio.pages()[0];
    EXPECT_EQ(trimmedEnd(page.line(3)).trimmed(), QStringLiteral("Relatório de Sócios Filiados a mais de 1"));
    EXPECT_EQ(
        lines(page, 5, 10),
        QStringList({QStringLiteral(" Cód. Sócio                         Patronal                      Admissao  Anos"),
                     QString(80, u'='), at({{1, "00002"}, {7, "Bruno Lima"}, {37, "Alfa Ltda"}, {67, "20/03/20"}, {77, "6"}}),
                     at({{1, "00004"}, {7, "Davi Rocha"}, {37, "Beta SA"}, {67, "20/03/25"}, {77, "1"}}),
                     at({{56, "Quantidade de sócios: 2"}}), QString()}));

    // Without that filter Carla counts on her Beta job (01/01/16, 10 years), not the ended one.
    // Six years keeps Bruno, who completes six today, and drops Davi. Ordering by employer puts
    // Alfa before Beta.
    child<QCheckBox>(form, "ckEmpresaUnica")->setChecked(false);
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(1); // by employer
    child<QSpinBox>(form, "seAnos")->setValue(6);
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(lines(form->rpRelatorio.pages()[0], 7, 9),
              QStringList({at({{1, "00002"}, {7, "Bruno Lima"}, {37, "Alfa Ltda"}, {67, "20/03/20"}, {77, "6"}}),
                           at({{1, "00003"}, {7, "Carla Dias"}, {37, "Beta SA"}, {67, "01/01/16"}, {77, "10"}}),
                           at({{56, "Quantidade de sócios: 2"}})}));

    // Nobody has 50 years, so the form shows the message instead of a page.
    child<QSpinBox>(form, "seAnos")->setValue(50);
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não existem sócios filiados para os parâmetros informados!"));
    form->close();
}

TEST_F(Eventos, AnOrderMustBeChosen)
{
    auto* form = forms::make<TformRelSocCancelados>();
    // Index -1 leaves no order chosen, so clicking ToolButton2 prompts for one instead of building
    // the listing.
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(-1);
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Selecione um tipo para ordenar o relatório!"));
    form->close();
}

} // namespace
