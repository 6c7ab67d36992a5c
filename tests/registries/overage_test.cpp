// Dependants over the union's age limits: the rule at its edges, the list, its text report
// (golden page) and the deletion of the ticked rows.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/HalvoListView.h"
#include "listagens_helpers.h"
#include "members_helpers.h"
#include "platform/textprint/TextReport.h"
#include "platform/ui/Clock.h"
#include "registries/members/Idade.h"
#include "support/FakePrompter.h"
#include "support/GoldenPages.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace listagens;
using namespace members_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

QStringList nomes(const QList<members::DependenteMaior>& l)
{
    QStringList out;
    for (const auto& d : l)
        out << d.nome;
    return out;
}

class OverAgeList : public ::testing::Test {
public:
    void SetUp() override
    {
        // Level 9 is high enough for every action the tests take; DeletionNeedsTheSaveLevel lowers
        // it to 5 to show that deletion is refused below it.
        session().NivelUsuario = 9;
        ensureFoldedColumns();
        // The clock is fixed at 15/03/2026 10:00, so today is the edge day for the fixture dates.
        // Bruno (born 15/03/2005) completes 21 today and is listed. Caio (born 16/03/2005)
        // completes 21 only tomorrow and is not. Dora (born 15/03/2008) completes 18 today and is
        // listed. The same date appears as "Impresso em" in the report.
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        // Sets the son limit to 21 and the daughter limit to 18, which the report title repeats.
        // The short name is the text centred in the report header.
        db::exec(QStringLiteral("UPDATE Sindicato SET IdadeExclusao = 21, IdadeExclusaoF = 18, NomeAbrv = 'SINTRA'"));
        for (qint64 s : {10, 11, 12, 13})
            member(0, s, QStringLiteral("Sócio %1").arg(s));
        // A user member (Tipo 1) with the same number 10 as the Tipo 0 member. It lets the
        // deletion test show that rows are matched by Tipo as well as by member and dependant
        // number.
        member(1, 10, QStringLiteral("Usuário 10"));
        dependant(0, 10, 1, QStringLiteral("Bruno Filho"), 11, QDate(2005, 3, 15));   // 21 today
        dependant(0, 10, 2, QStringLiteral("Caio Filho"), 11, QDate(2005, 3, 16));    // 21 tomorrow
        dependant(0, 11, 1, QStringLiteral("Dora Filha"), 4, QDate(2008, 3, 15));     // 18 today
        dependant(0, 11, 2, QStringLiteral("Eva Filha"), 4, QDate(2000, 1, 1), true); // disabled
        dependant(0, 12, 1, QStringLiteral("Sem Data"), 11);                          // no birth date
        dependant(0, 13, 1, QStringLiteral("Esposa"), 1, QDate(1950, 1, 1));          // not a son or daughter
        // Born 01/06/1990, Ugo is 35 on 15/03/2026, since his 36th birthday is still to come in
        // June. Eva, Sem Data and Esposa are never listed, so the full list is Dora, Bruno and
        // Ugo.
        dependant(1, 10, 1, QStringLiteral("Ugo Filho"), 11, QDate(1990, 6, 1));      // a user member's
    }
    void TearDown() override
    {
        // QPointer turns null if the form is already gone, and deleting null does nothing, so
        // tests that never call open() are covered too.
        delete form.data();
        // An empty date time undoes the fixed clock so it does not leak into other tests.
        sysclock::setNow({});
    }
    TFormIdadeExclusao* open()
    {
        // The form has no parent and is owned by the fixture through `form` until TearDown.
        form = forms::create<TFormIdadeExclusao>(nullptr);
        form->show();
        return form;
    }
    // Builds one "member|name|kinship|age" string per row from columns 0, 1, 3 and 4; column 2 is
    // left out of the comparison.
    QStringList lista() const
    {
        QStringList out;
        const THalvoListView* lv = child<THalvoListView>(form, "LvDependentes");
        for (int i = 0; i < lv->rowCount(); ++i)
            out << lv->text(i, 0) + u'|' + lv->text(i, 1) + u'|' + lv->text(i, 3) + u'|' + lv->text(i, 4);
        return out;
    }
    void marca(const QString& nome)
    {
        // Ticks every row whose name column matches, so two rows with the same name are both
        // ticked.
        for (int i = 0; i < child<THalvoListView>(form, "LvDependentes")->rowCount(); ++i)
            if (child<THalvoListView>(form, "LvDependentes")->text(i, 1) == nome)
                child<THalvoListView>(form, "LvDependentes")->setChecked(i, true);
    }
    int dependentes(int tipo, qint64 socio, qint64 dep)
    {
        // Counts by the whole key (Tipo, member, dependant), so the result is 0 or 1.
        return db::scalar(
                   QStringLiteral("SELECT COUNT(*) FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ? AND Dependente_ID = ?"),
                   {tipo, socio, dep})
            .toInt();
    }

    TempDatabase database;
    FakePrompter prompter;
    QPointer<TFormIdadeExclusao> form;
};

// The age limit's edges: the day a dependant completes its limit it is listed, the day before not.
TEST_F(OverAgeList, RuleAtTheEdges)
{
    // Only the dependants are cleared; the members stay, so the three edge cases below are the
    // only candidates.
    db::exec(QStringLiteral("DELETE FROM Dependentes"));
    dependant(0, 10, 1, QStringLiteral("Leap"), 11, QDate(2004, 2, 29));
    dependant(0, 10, 2, QStringLiteral("Fev28"), 11, QDate(2007, 2, 28));
    dependant(0, 10, 3, QStringLiteral("Filha17"), 4, QDate(2008, 3, 16));
    // Each case gives a reference date, the son/daughter limits and the names expected in name
    // order. A limit of 0 switches that kinship off. For example, with {21, 0} Filha17 is never
    // listed even after her 18th birthday.
    struct Case {
        QDate hoje;
        members::AgeLimits limites;
        QStringList listados;
    } cases[] = {
        // Born 29/02/2004: 21 completed on 01/03/2025, not on 28/02/2025.
        {QDate(2025, 2, 28), {21, 0}, {}},
        {QDate(2025, 3, 1), {21, 0}, {QStringLiteral("Leap")}},
        // On 29/02/2028 the one born 28/02/2007 has completed 21.
        {QDate(2028, 2, 29), {21, 0}, {QStringLiteral("Fev28"), QStringLiteral("Leap")}},
        {QDate(2028, 2, 28), {21, 0}, {QStringLiteral("Fev28"), QStringLiteral("Leap")}},
        {QDate(2028, 2, 27), {21, 0}, {QStringLiteral("Leap")}},
        // Daughters by their own limit.
        {QDate(2026, 3, 15), {0, 18}, {}},
        {QDate(2026, 3, 16), {0, 18}, {QStringLiteral("Filha17")}},
        {QDate(2026, 3, 16), {99, 18}, {QStringLiteral("Filha17")}},
        // No limits: nobody.
        {QDate(2040, 1, 1), {0, 0}, {}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's date and limits, so a failing row in the table can be
        // identified.
        SCOPED_TRACE(testing::Message() << c.hoje.toString(Qt::ISODate).toStdString() << " " << c.limites.filhos << "/"
                                        << c.limites.filhas);
        // Queries the rule directly, without the form. An empty optional would mean the read
        // failed, so the ASSERT stops the case there.
        const auto l = members::dependentesMaiores(c.limites, c.hoje, members::OrdemMaiores::Nome);
        ASSERT_TRUE(l.has_value());
        EXPECT_EQ(nomes(*l), c.listados);
    }
}

TEST_F(OverAgeList, ListGroupedByKinshipWithCompletedYears)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Exclusão de Dependentes maiores de idade"));
    // Daughters before sons (kinship names), then member numbers; the age in completed years.
    EXPECT_EQ(lista(),
              QStringList({QStringLiteral("11|Dora Filha|Filha|18"), QStringLiteral("10|Bruno Filho|Filho|21"),
                           QStringLiteral("10|Ugo Filho|Filho|35")}));
    // A click on another column title orders by name; on the first, by member number. Ticks go.
    child<THalvoListView>(form, "LvDependentes")->setChecked(1, true);
    // Emits the header's click signal directly, as a mouse click on column 1 would.
    child<THalvoListView>(form, "LvDependentes")->header()->sectionClicked(1);
    EXPECT_EQ(form->Ordem, members::OrdemMaiores::Nome);
    EXPECT_TRUE(form->marcados().isEmpty());
    // Renames only Ugo, the single Tipo 1 dependant. The next column click reloads from the
    // database, so the new name shows up.
    db::exec(QStringLiteral("UPDATE Dependentes SET Nome = 'Alfredo Filho' WHERE Tipo_ID = 1"));
    // Column 4 counts as "another column", so the order is by name. Kinship grouping still puts
    // Dora first, then Alfredo before Bruno among the sons.
    form->LvDependentesColumnClick(4);
    EXPECT_EQ(lista().at(1), QStringLiteral("10|Alfredo Filho|Filho|35"));
    // Member-number order puts Bruno back at row 1.
    form->LvDependentesColumnClick(0);
    EXPECT_EQ(lista().at(1), QStringLiteral("10|Bruno Filho|Filho|21"));
    // "Selecionar Todos".
    child<QCheckBox>(form, "CheckBox1")->click();
    EXPECT_EQ(form->marcados().size(), 3);
    child<QCheckBox>(form, "CheckBox1")->click();
    EXPECT_TRUE(form->marcados().isEmpty());
}

TEST_F(OverAgeList, BothLimitsZeroListNobody)
{
    // With both limits at 0 even Ugo, aged 35, is not listed.
    db::exec(QStringLiteral("UPDATE Sindicato SET IdadeExclusao = 0, IdadeExclusaoF = 0"));
    open();
    EXPECT_EQ(child<THalvoListView>(form, "LvDependentes")->rowCount(), 0);
}

TEST_F(OverAgeList, UnreadableBirthDateStopsTheList)
{
    // Read after member 10's son and before the user member's.
    dependant(0, 10, 3, QStringLiteral("Data errada"), 11, QDate());
    // Writes a date that does not exist straight into the table, so the stored text cannot be read
    // back as a date.
    db::exec(QStringLiteral("UPDATE Dependentes SET DataNascimento = '2001-02-30' WHERE Tipo_ID = 0 AND Socio_ID = 10 "
                            "AND Dependente_ID = 3"));
    open();
    // Exactly one error message is shown, even though the list stops partway.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().text,
              QStringLiteral("Existe algum dependente com uma data inválida! Entre em contato com a "
                             "Halvorin para solução deste problema."));
    EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Error);
    // The rows read before it stay: the daughter and the son of member 10.
    EXPECT_EQ(lista(), QStringList({QStringLiteral("11|Dora Filha|Filha|18"), QStringLiteral("10|Bruno Filho|Filho|21")}));
}

TEST_F(OverAgeList, GoldenPageOfTheTickedRows)
{
    open();
    // Nothing ticked: the message, no report.
    int previews = 0;
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("É necessário selecionar os dependentes que deseja imprimir!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Information);
    // With nothing ticked, no page is built at all.
    EXPECT_EQ(form->rpRelatorio.pages().size(), 0);

    marca(QStringLiteral("Dora Filha"));
    marca(QStringLiteral("Ugo Filho"));
    // Accepts the preview dialog, so printing goes ahead without a real window.
    prompter.onDialog([&](QDialog*) {
        ++previews;
        return int(QDialog::Accepted);
    });
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(previews, 1);
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    const QStringList grade = form->rpRelatorio.pages().first().grid(true);
    // The page is 66 lines; the "=" rules are 80 characters wide.
    ASSERT_EQ(grade.size(), 66);
    QStringList esperado(66);
    const QString iguais(80, u'=');
    esperado[0] = iguais;
    // Each expected line is built with the helper `at` from (column, text) pairs.
    esperado[1] = at({{37, "SINTRA"}});
    esperado[2] = at({{5, "Relatorio de Dependentes Maiores de Idade. (Filhos = 21 e Filhas = 18)"}});
    esperado[3] = iguais;
    esperado[4] = at({{4, "11"}, {7, "Dora Filha"}, {53, "15/03/2008"}, {65, "18"}});
    esperado[5] = at({{4, "10"}, {7, "Ugo Filho"}, {53, "01/06/1990"}, {65, "35"}});
    esperado[60] = iguais;
    esperado[61] = at({{1, "Halvorin Sistemas"}, {35, "Pagina : 1"}, {57, "Impresso em : 15/03/2026"}});
    // Comparing after trimming trailing spaces lets the empty expected entries match the blank
    // lines of the page.
    for (int i = 0; i < 66; ++i)
        EXPECT_EQ(trimmedEnd(grade.at(i)), esperado.at(i)) << "line " << i + 1;
}

TEST_F(OverAgeList, RowsBreakToANewPageAfterLine59)
{
    db::exec(QStringLiteral("DELETE FROM Dependentes"));
    // Sixty sons of member 10, all aged 36. The zero-padded names keep "Filho 01".."Filho 60" in
    // their numeric order.
    for (int i = 1; i <= 60; ++i)
        dependant(0, 10, i, QStringLiteral("Filho %1").arg(i, 2, 10, QLatin1Char('0')), 11, QDate(1990, 1, 1));
    open();
    child<QCheckBox>(form, "CheckBox1")->click();
    prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    child<QToolButton>(form, "btnImprime")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 2);
    const QStringList p1 = form->rpRelatorio.pages().at(0).grid(true);
    const QStringList p2 = form->rpRelatorio.pages().at(1).grid(true);
    // Lines 5 to 59 of the first page (55 rows), the rest from line 5 of the second.
    EXPECT_TRUE(p1.at(58).contains(QStringLiteral("Filho 55")));
    EXPECT_TRUE(trimmedEnd(p1.at(59)).isEmpty());
    EXPECT_TRUE(p2.at(4).contains(QStringLiteral("Filho 56")));
    // Rows 56 to 60 fill indexes 4 to 8 of the second page.
    EXPECT_TRUE(p2.at(8).contains(QStringLiteral("Filho 60")));
    EXPECT_TRUE(p2.at(61).contains(QStringLiteral("Pagina : 2")));
}

// The whole job against its golden pages: only the ticked rows, a name cut where the birth
// date starts, a five-digit member number ending at its column, the break after line 59.
TEST_F(OverAgeList, GoldenPagesWithABreak)
{
    // A five-digit member number tests the right edge of the number column.
    member(0, 12345, QStringLiteral("Sócio Longo"));
    dependant(0, 12345, 1, QStringLiteral("Maximiliano Bartolomeu de Albuquerque Cavalcanti Filho"), 11, QDate(2001, 2, 3));
    // 56 grandsons of member 13, all aged 31 on the fixed date. With the fixture rows and the two
    // unticked rows, 58 rows are printed: 55 on the first page and 3 on the second.
    for (int i = 1; i <= 56; ++i)
        dependant(0, 13, 10 + i, QStringLiteral("Neto %1").arg(i, 2, 10, QLatin1Char('0')), 11, QDate(1995, 1, 1));
    open();
    child<QCheckBox>(form, "CheckBox1")->click();
    // Unticked rows stay out of the report.
    for (int i = 0; i < child<THalvoListView>(form, "LvDependentes")->rowCount(); ++i)
        if (child<THalvoListView>(form, "LvDependentes")->text(i, 1) == QStringLiteral("Neto 03")
            || child<THalvoListView>(form, "LvDependentes")->text(i, 1) == QStringLiteral("Ugo Filho"))
            child<THalvoListView>(form, "LvDependentes")->setChecked(i, false);
    prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    child<QToolButton>(form, "btnImprime")->click();
    // Compares every page of the text report with the golden file dependentes_maiores.txt.
    testing_support::expectPages(QStringLiteral("registries/pages"), QStringLiteral("dependentes_maiores.txt"),
                                 testing_support::textPages(form->rpRelatorio.pages()));
}

TEST_F(OverAgeList, DeletesTheTickedByTheirWholeKeys)
{
    open();
    // No.
    marca(QStringLiteral("Ugo Filho"));
    // Answering No keeps the ticked row: the confirmation is shown and Ugo is still in the table.
    prompter.answer(ui::No);
    child<QToolButton>(form, "btnApaga")->click();
    EXPECT_EQ(prompter.shown().last().text, QStringLiteral("Deseja realmente excluir os dependentes selecionados?"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Confirmação"));
    EXPECT_EQ(dependentes(1, 10, 1), 1);
    // Yes: the user member's dependant goes, the member's dependant with the same numbers stays.
    prompter.answer(ui::Yes);
    // Deletion uses the whole key, so member 10's dependant 1 (Bruno, Tipo 0) survives while the
    // Tipo 1 row with the same numbers is removed. The list reloads without Ugo.
    child<QToolButton>(form, "btnApaga")->click();
    EXPECT_EQ(dependentes(1, 10, 1), 0);
    EXPECT_EQ(dependentes(0, 10, 1), 1);
    EXPECT_EQ(prompter.shown().last().text, QStringLiteral("Dependentes excluídos com sucesso!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Aviso"));
    EXPECT_EQ(lista(), QStringList({QStringLiteral("11|Dora Filha|Filha|18"), QStringLiteral("10|Bruno Filho|Filho|21")}));
    // Nothing ticked.
    prompter.answer(ui::Yes);
    // After the reload no row is ticked, so the click only asks for a selection. The table keeps
    // the 6 rows, the fixture's 7 minus Ugo.
    child<QToolButton>(form, "btnApaga")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("É necessário selecionar os dependentes que deseja excluir!"));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Dependentes")).toInt(), 6);
}

TEST_F(OverAgeList, DeletionNeedsTheSaveLevel)
{
    session().NivelUsuario = 5;
    open();
    child<QCheckBox>(form, "CheckBox1")->click();
    // All rows are ticked, but at level 5 the click ends in the access message and none of the 7
    // rows is deleted.
    child<QToolButton>(form, "btnApaga")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Sem acesso para gravar os dados!"));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Dependentes")).toInt(), 7);
}

} // namespace
