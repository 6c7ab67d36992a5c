// Receipts of a period by contribution (list and year grid by town) and the month-to-month
// check of the associative contribution: queries on a small database, page models and the
// forms' refusals.
#include "core/forms/FormOpener.h"
#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "listagens_helpers.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelRecebimentos.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using testing_support::child;

using namespace listagens;

namespace {

// Town ids put on the employers; the queries show them in the Cidade column as "Arcoverde - PE"
// and "Recife - PE", and the town filter and the year grid's town groups key on them.
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// Each test gets its own TempDatabase filled by SetUp and a clock fixed at 2026-03-20 10:00, so
// form defaults and printed dates are predictable.
class Recebimentos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixed clock gives the forms' default range (2026-03-01 to 2026-03-20) and the
        // "Impresso em : 20/03/2026" text in the year grid.
        sysclock::setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        // Employers 1 and 3 are in Arcoverde, sector 1; employer 2 is in Recife, sector 2; only
        // employer 3 has category 2. The single-filter cases in FiltersAreBoundValues each pick
        // out exactly these.
        runAll(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Municipio_ID, Setor_ID, Categoria_ID) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{1, "Alfa Ltda", arcoverde, 1, 1}, {2, "Beta SA", recife, 2, 1}, {3, "Gama ME", arcoverde, 1, 2}});
        // Valor is in cents: 10000 prints as "100,00". Employer 99's row has no Patronais row and
        // never shows up in any expected result, so receipts without an existing employer are left
        // out.
        runAll(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (?, ?, ?, ?)"),
               {{1, "2025-12-01", 1, 10000},
                {1, "2026-01-01", 1, 20000},
                {1, "2026-03-01", 1, 30000},
                {1, "2026-03-01", 4, 5000},
                {2, "2026-03-01", 2, 7000},
                {2, "2026-02-01", 4, 3000},
                {3, "2026-02-01", 4, 4000},
                {3, "2026-03-01", 4, 4000},
                {99, "2026-03-01", 1, 999}}); // an employer that no longer exists
        runAll(QStringLiteral("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Cancelado) VALUES (?, ?, ?)"),
               {{1, 1, 0}, {2, 2, 1}});
        // Of these instalments, the expected results count only 15000, 14000 and 14000 as kind-6
        // receipts: 43000 in all, the "430,00" Acordo total.
        runAll(QStringLiteral("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Valor, DataRecebimento, ValorRecebido) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{1, 1, 14000, "2026-03-01", 15000},      // received with interest
                {1, 2, 14000, "2026-03-01", QVariant()}, // nothing recorded: its face value
                {1, 3, 14000, QVariant(), QVariant()},   // not paid
                {1, 4, 14000, "2026-03-01", QVariant()}, // same day and amount as the 2nd: still a receipt
                {2, 1, 9000, "2026-03-01", 9000}});      // cancelled agreement
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // Builds a filter with only the period and the kinds (1 to 6, named as in KindNames);
    // employer, town, sector and category stay at their defaults.
    static FiltroRecebimentos filtro(QDate ini, QDate fim, QList<int> guias)
    {
        FiltroRecebimentos f;
        f.inicio = ini;
        f.fim = fim;
        f.guias = guias;
        return f;
    }

    testing_support::TempDatabase database;
};

// Codes 1 to 6 become contribution names, and any other text, such as a town or a year, comes back
// unchanged.
TEST_F(Recebimentos, KindNames)
{
    const std::pair<const char*, const char*> table[] = {{"1", "Sindical"},
                                                         {"2", "Negocial"},
                                                         {"3", "Confederativa"},
                                                         {"4", "Associativa"},
                                                         {"5", "Outras"},
                                                         {"6", "Acordo"},
                                                         {"Arcoverde - PE", "Arcoverde - PE"},
                                                         {"2026", "2026"}};
    for (const auto& [in, out] : table)
        EXPECT_EQ(NomeGuia(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// With start and end on 2026-03-01, receipts whose Periodo is March come in alongside instalments
// received that day. Employer 99's 999 and the February rows stay out.
TEST_F(Recebimentos, OneDayRangeTakesTheMonthsReceiptsAndThatDaysInstalments)
{
    const QDate dia(2026, 3, 1);
    QStringList got = joined(rows(ConsultaRecebimentos(filtro(dia, dia, {1, 2, 3, 4, 5, 6}))),
                             {"Guia", "Patronal_ID", "Periodo", "Valor", "Cidade"});
    // By kind first.
    QStringList kinds;
    for (const QString& g : got)
        kinds << g.section(u'|', 0, 0);
    // Kinds come out in ascending order, but the order within a kind isn't asserted, which is why
    // the rows are sorted before the full comparison.
    EXPECT_EQ(kinds, QStringList({"1", "2", "4", "4", "6", "6", "6"}));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got,
              QStringList({"1|1|2026-03-01|30000|Arcoverde - PE", "2|2|2026-03-01|7000|Recife - PE",
                           "4|1|2026-03-01|5000|Arcoverde - PE", "4|3|2026-03-01|4000|Arcoverde - PE",
                           "6|1|2026-03-01|14000|Arcoverde - PE", "6|1|2026-03-01|14000|Arcoverde - PE",
                           "6|1|2026-03-01|15000|Arcoverde - PE"}));
}

TEST_F(Recebimentos, OnlyAgreementsLeaveOutCancelledAndUnpaidInstalments)
{
    const db::SqlText q = ConsultaRecebimentos(filtro(QDate(2026, 1, 1), QDate(2026, 12, 31), {6}));
    // With only kind 6 asked for, the query doesn't read Recebimentos at all.
    EXPECT_FALSE(q.sql.contains(QStringLiteral("FROM Recebimentos")));
    QStringList got = joined(rows(q), {"Guia", "Patronal_ID", "Valor"});
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, QStringList({"6|1|14000", "6|1|14000", "6|1|15000"}));

    // Without agreements the instalments stay out.
    const db::SqlText semAcordo = ConsultaRecebimentos(filtro(QDate(2026, 3, 1), QDate(2026, 3, 31), {4}));
    EXPECT_FALSE(semAcordo.sql.contains(QStringLiteral("ParcGuiasAcordo")));
    // Only March's kind-4 receipts: employer 1's 5000 and employer 3's 4000. Employer 2's kind-4
    // receipt is in February.
    EXPECT_EQ(joined(rows(semAcordo), {"Patronal_ID"}), QStringList({"1", "3"}));
}

TEST_F(Recebimentos, FiltersAreBoundValues)
{
    struct Case {
        const char* name;
        std::function<void(FiltroRecebimentos&)> set;
        QStringList employers;
    } cases[] = {
        {"employer", [](FiltroRecebimentos& f) { f.patronal = 2; }, {"2"}},
        {"town", [](FiltroRecebimentos& f) { f.municipio = arcoverde; }, {"1", "1", "1", "1", "1", "3"}},
        {"sector", [](FiltroRecebimentos& f) { f.setor = 2; }, {"2"}},
        {"category", [](FiltroRecebimentos& f) { f.categoria = 2; }, {"3"}},
    };
    for (const Case& c : cases) {
        FiltroRecebimentos f = filtro(QDate(2026, 3, 1), QDate(2026, 3, 31), {1, 2, 3, 4, 5, 6});
        c.set(f);
        QStringList got = joined(rows(ConsultaRecebimentos(f)), {"Patronal_ID"});
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.employers) << c.name;
    }
    // Text that would widen the match if pasted into the SQL must never reach the SQL text. Bound
    // as values, it matches no employer or town, so no rows come back.
    FiltroRecebimentos hostil = filtro(QDate(2026, 3, 1), QDate(2026, 3, 31), {1, 6});
    hostil.patronal = QStringLiteral("1 OR 1=1");
    hostil.municipio = QStringLiteral("0) OR (1=1");
    const db::SqlText q = ConsultaRecebimentos(hostil);
    EXPECT_FALSE(q.sql.contains(QStringLiteral("1=1")));
    EXPECT_TRUE(rows(q).isEmpty());
}

TEST_F(Recebimentos, YearGridGivesOneRowPerKindEmployerAndYear)
{
    // Kind 1 from December 2025 to March 2026 concerns only employer 1. This gives one row for
    // 2025 (M12 = 10000) and one for 2026 (M01 = 20000, M03 = 30000, total 50000).
    FiltroRecebimentos f = filtro(QDate(2025, 12, 1), QDate(2026, 3, 31), {1});
    f.agruparCidade = true;
    const QList<report::Row> linhas = rows(ConsultaRecebimentos(f));
    EXPECT_EQ(joined(linhas, {"Guia", "Cidade", "Patronal_ID", "Ano", "M01", "M02", "M03", "M12", "Total"}),
              QStringList({"1|Arcoverde - PE|1|2025|0|0|0|10000|10000", "1|Arcoverde - PE|1|2026|20000|0|30000|0|50000"}));

    report::Listing l = ListagemRecebimentosAno(TituloRecebimentos(f.inicio, f.fim));
    AplicaNomeAbreviado(l, QStringLiteral("SINTRAF"));
    const report::Document doc = l.build(linhas);
    // Both years, the town group and every total fit on one page.
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pages[0].texts();
    for (const char* text : {"SINTRAF", "Relatório de Recebimentos no período de 01/12/2025 até 31/03/2026", "Guia", "Ano", "Jan",
                             "Fev", "Dez", "Total", "Município: Arcoverde - PE", "Patronal: 1 - Alfa Ltda", "Sindical", "2025",
                             "2026", "100,00", "200,00", "300,00", "500,00", "Halvorin Sistemas", "Impresso em : 20/03/2026"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(text))) << text;
    // A zero month prints nothing rather than "0,00".
    EXPECT_FALSE(t.contains(QStringLiteral("0,00"))); // months without receipts are blank
    // 10000 + 50000 cents = "600,00". Since there is one employer in one town, the employer, town
    // and grand totals all match.
    EXPECT_EQ(after(t, QStringLiteral("Total  do Patronal: ")), QStringLiteral("600,00"));
    EXPECT_EQ(after(t, QStringLiteral("Total  do Município: ")), QStringLiteral("600,00"));
    EXPECT_EQ(after(t, QStringLiteral("Total Geral: ")), QStringLiteral("600,00"));
}

TEST_F(Recebimentos, ListPageHasKindGroupsAndTotals)
{
    const QDate dia(2026, 3, 1);
    report::Listing l = ListagemRecebimentos(TituloRecebimentos(dia, QDate(2026, 3, 31)));
    AplicaNomeAbreviado(l, QStringLiteral("SINTRAF"));
    // March with kinds 1, 4 and 6: 30000 Sindical, 5000 + 4000 Associativa, and 43000 in
    // instalments, for 82000 in all, the "820,00" below.
    const report::Document doc = l.build(rows(ConsultaRecebimentos(filtro(dia, QDate(2026, 3, 31), {1, 4, 6}))));
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pages[0].texts();
    for (const char* text : {"Cod", "Razão Social", "Período", "Valor", "Contribuição: Sindical", "Contribuição: Associativa",
                             "Contribuição: Acordo", "Alfa Ltda", "01/03/2026", "Página : 1 de 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(text))) << text;
    // The label "Total da Contribuição : " repeats once per kind. Each total is therefore read
    // after its own group's header, which assumes a group's total follows its header.
    const int sindical = int(t.indexOf(QStringLiteral("Contribuição: Sindical")));
    const int associativa = int(t.indexOf(QStringLiteral("Contribuição: Associativa")));
    const int acordo = int(t.indexOf(QStringLiteral("Contribuição: Acordo")));
    EXPECT_EQ(after(t, QStringLiteral("Total da Contribuição : "), sindical), QStringLiteral("300,00"));
    EXPECT_EQ(after(t, QStringLiteral("Total da Contribuição : "), associativa), QStringLiteral("90,00"));
    EXPECT_EQ(after(t, QStringLiteral("Total da Contribuição : "), acordo), QStringLiteral("430,00"));
    EXPECT_EQ(after(t, QStringLiteral("Total Geral: ")), QStringLiteral("820,00"));
}

TEST_F(Recebimentos, AssociativeCheckListsTheEmployersWhoseAmountsDiffer)
{
    const QDate marco(2026, 3, 15);
    // Any day of March compares kind-4 receipts of March with February. Employer 1 (5000 against
    // 0) and employer 2 (0 against 3000) differ; employer 3 paid 4000 both months and is left out.
    EXPECT_EQ(joined(rows(ConsultaConferenciaAssociativa(marco, QVariant(), OrdemConferencia::Codigo)),
                     {"Patronal_ID", "ValorAtual", "ValorAnterior"}),
              QStringList({"1|5000|0", "2|0|3000"})); // Gama paid the same in both months
    EXPECT_EQ(joined(rows(ConsultaConferenciaAssociativa(marco, QVariant(), OrdemConferencia::Nome)), {"RazaoSocial"}),
              QStringList({"Alfa Ltda", "Beta SA"}));
    EXPECT_EQ(joined(rows(ConsultaConferenciaAssociativa(marco, 2, OrdemConferencia::Codigo)), {"Patronal_ID"}),
              QStringList({"2"}));
    // Employer 3 has no difference, so filtering on it lists nothing.
    EXPECT_TRUE(rows(ConsultaConferenciaAssociativa(marco, 3, OrdemConferencia::Codigo)).isEmpty());
    // January against December: only Alfa's associative... none; nobody differs.
    EXPECT_TRUE(rows(ConsultaConferenciaAssociativa(QDate(2026, 1, 1), QVariant(), OrdemConferencia::Codigo)).isEmpty());

    report::Listing l = ListagemConferenciaAssociativa(marco);
    const report::Document doc = l.build(rows(ConsultaConferenciaAssociativa(marco, QVariant(), OrdemConferencia::Codigo)));
    const report::Page& page = doc.pages[0];
    EXPECT_TRUE(page.hasText(QStringLiteral("Conferência de Contribuição Associativa - Período : 03/2026")));
    for (const char* head : {"Patronal", "Mês Atual", "Mês Anterior", "Diferença"})
        EXPECT_TRUE(page.hasText(QString::fromUtf8(head))) << head;
    QHash<QString, QColor> colours;
    for (const report::TextItem& item : page.itemsOf<report::TextItem>())
        colours.insert(item.text, item.color);
    // The difference is current minus previous: 5000 − 0 prints "50,00" in blue, and 0 − 3000
    // prints "-30,00" in red.
    EXPECT_EQ(colours.value(QStringLiteral("50,00")), QColor(Qt::blue));
    EXPECT_EQ(colours.value(QStringLiteral("-30,00")), QColor(Qt::red));
}

TEST_F(Recebimentos, FormRefusesBadRangesAndNoKindAndSaysWhenNothingWasReceived)
{
    testing_support::FakePrompter prompter;
    auto* form = forms::create<TformRelRecebimentos>();
    form->show();
    // Defaults follow the fixed clock: the first of its month through its date.
    EXPECT_EQ(child<QDateEdit>(form, "dtInicio")->date(), QDate(2026, 3, 1));
    EXPECT_EQ(child<QDateEdit>(form, "dtFim")->date(), QDate(2026, 3, 20));
    for (QCheckBox* ck :
         {child<QCheckBox>(form, "ckSindical"), child<QCheckBox>(form, "ckNegocial"), child<QCheckBox>(form, "ckConfederativa"),
          child<QCheckBox>(form, "ckAssociativa"), child<QCheckBox>(form, "ckOutrasGuias"), child<QCheckBox>(form, "ckAcordo")})
        EXPECT_TRUE(ck->isChecked());

    // The code edit and the employer combo follow each other.
    child<QLineEdit>(form, "txtCodEmp")->setText(QString());
    // Typing code 2 selects Beta SA in the combo. Going the other way, setKey writes the code back
    // and clearKey empties the edit.
    QTest::keyClicks(child<QLineEdit>(form, "txtCodEmp"), QStringLiteral("2"));
    EXPECT_EQ(child<LookupCombo>(form, "lcbPatronal")->currentText(), QStringLiteral("Beta SA"));
    child<LookupCombo>(form, "lcbPatronal")->setKey(3);
    EXPECT_EQ(child<QLineEdit>(form, "txtCodEmp")->text(), QStringLiteral("3"));
    child<LookupCombo>(form, "lcbPatronal")->clearKey();
    EXPECT_EQ(child<QLineEdit>(form, "txtCodEmp")->text(), QString());

    // An end of 2026-02-28 before the default start of 2026-03-01 is refused with one error
    // prompt, before any query runs.
    child<QDateEdit>(form, "dtFim")->setDate(QDate(2026, 2, 28));
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));

    child<QDateEdit>(form, "dtFim")->setDate(QDate(2026, 3, 31));
    for (QCheckBox* ck :
         {child<QCheckBox>(form, "ckSindical"), child<QCheckBox>(form, "ckNegocial"), child<QCheckBox>(form, "ckConfederativa"),
          child<QCheckBox>(form, "ckAssociativa"), child<QCheckBox>(form, "ckOutrasGuias"), child<QCheckBox>(form, "ckAcordo")})
        ck->setChecked(false);
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Selecione ao menos uma contribuição!"));
    EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Error);

    // Only Confederativa (kind 3) is checked, and the data has no kind-3 receipts or matching
    // instalments in March, so a warning, not an error, is shown.
    child<QCheckBox>(form, "ckConfederativa")->setChecked(true);
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não existem recebimentos no período indicado!"));
    EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Warning);

    form->close();
    // Runs pending deferred deletes, so the instance check sees whether closing destroyed the
    // form.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::instance<TformRelRecebimentos>(), nullptr);
}

TEST_F(Recebimentos, CheckFormSaysWhenNoEmployerDiffers)
{
    testing_support::FakePrompter prompter;
    auto* form = forms::create<TfrmRelConferenciaAssociativa>();
    // The check form starts on the first of the fixed clock's month, ordered by code.
    EXPECT_EQ(child<QDateEdit>(form, "dtInicio")->date(), QDate(2026, 3, 1));
    EXPECT_EQ(child<QComboBox>(form, "cbOrdem")->currentText(), QStringLiteral("Código"));
    // January against December has no employer whose associative amounts differ, so the form shows
    // its message instead of a report.
    child<QDateEdit>(form, "dtInicio")->setDate(QDate(2026, 1, 1));
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não existem empresas com diferenças para serem impressas!"));
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::instance<TfrmRelConferenciaAssociativa>(), nullptr);
}

} // namespace
