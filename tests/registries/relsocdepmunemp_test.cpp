// Members and dependants by town and employer: the query on a small database, the page
// model of the listing (groups, distinct-member totals, footer, letterhead) and its
// spreadsheet read back.
#include "core/forms/FormOpener.h"
#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelSocDepMunEmp.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/XlsxReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::TempDatabase;

namespace {

// Town keys the employers are filed under and the filter binds. SetUp adds no town rows, yet the
// expectations below show these keys as "Arcoverde - PE" and "Recife - PE".
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// Each test gets a fresh TempDatabase and a pinned clock. The rows are built so that each
// exclusion and grouping rule shows up in the output: two firms with one name, one member number
// under two Tipo values, an inactive member, an ended period and a member with two open periods.
class SocDepMunEmp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pins the clock so the footer's "Impresso em : 15/03/2026" can be matched exactly.
        // TearDown hands the clock a null QDateTime to undo the pin.
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
        const QVariantList employers[] = {
            {1, QStringLiteral("Alfa Transportes"), arcoverde},
            {2, QStringLiteral("Beta Avícola"), arcoverde},
            {3, QStringLiteral("Gama Ltda"), recife},
            {4, QStringLiteral("Alfa Transportes"), arcoverde}, // same name, another firm
        };
        for (const QVariantList& e : employers)
            run(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Municipio_ID) VALUES (?, ?, ?)"), e);
        // Tipo, number, name, active, CPF
        const QVariantList members[] = {
            {0, 1, QStringLiteral("Ana Souza"), 1, QStringLiteral("12345678909")},
            {1, 1, QStringLiteral("Ana Souza"), 1, QStringLiteral("987.654.321-00")}, // a user member, same number
            {0, 2, QStringLiteral("Bruno Lima"), 1, QVariant()},
            {0, 3, QStringLiteral("Carla Dias"), 0, QVariant()}, // inactive
            {0, 4, QStringLiteral("Davi Rocha"), 1, QVariant()},
            {0, 5, QStringLiteral("Eva Prado"), 1, QVariant()},
            {0, 6, QStringLiteral("Fábio Melo"), 1, QVariant()},
        };
        // A member is keyed by Tipo_ID plus Socio_ID. That is why the two Ana Souza rows are two
        // members. Her CPFs are stored once as bare digits and once already punctuated, and the
        // page test expects both to come out as "123.456.789-09" and "987.654.321-00".
        for (const QVariantList& m : members)
            run(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, CPF) VALUES (?, ?, ?, ?, ?)"), m);
        // Tipo, number, employer, admission, dismissal
        const QVariantList periods[] = {
            {0, 1, 1, QStringLiteral("2020-01-02"), QVariant()},
            {1, 1, 1, QStringLiteral("2021-01-02"), QVariant()},
            {0, 2, 1, QStringLiteral("2019-05-01"), QVariant()},
            {0, 3, 1, QStringLiteral("2018-05-01"), QVariant()},
            {0, 4, 2, QStringLiteral("2010-01-01"), QStringLiteral("2015-01-01")}, // ended: not in Arcoverde
            {0, 4, 3, QStringLiteral("2016-01-01"), QVariant()},
            {0, 5, 2, QStringLiteral("2017-01-01"), QVariant()},
            {0, 5, 3, QStringLiteral("2018-01-01"), QVariant()}, // two open periods
            {0, 6, 4, QStringLiteral("2022-01-01"), QVariant()},
        };
        for (const QVariantList& p : periods)
            run(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                               "VALUES (?, ?, ?, ?, ?)"),
                p);
        // Tipo, member, number, name, kinship (4 daughter, 11 son, 2 husband)
        const QVariantList dependants[] = {
            {0, 1, 1, QStringLiteral("Bia Souza"), 4},   {0, 1, 2, QStringLiteral("Caio Souza"), 11},
            {0, 1, 3, QStringLiteral("Dario Souza"), 2}, {1, 1, 1, QStringLiteral("Lia Souza"), 2},
            {0, 5, 1, QStringLiteral("Gabi Prado"), 4},
        };
        // Dario Souza (husband of 0/1) and Lia Souza (husband of user member 1/1) fall outside the
        // ticked kinships 4 and 11. So 1/1 is listed with no dependant, and Dario never appears.
        for (const QVariantList& d : dependants)
            run(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID) "
                               "VALUES (?, ?, ?, ?, ?)"),
                d);
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // Binds positionally, in list order, to the prepared text. ASSERT_TRUE inside a void helper
    // only leaves this helper. SetUp keeps inserting after a failure, but the test is still marked
    // failed.
    static void run(const QString& sql, const QVariantList& values)
    {
        QSqlQuery q;
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Runs the filter's query on a fresh QSqlQuery and copies the result into report rows.
    // EXPECT_TRUE records a failed exec but still returns whatever rows the query holds, so later
    // checks report the mismatch too.
    static QList<report::Row> rows(const FiltroSocDepMunEmp& filtro)
    {
        QSqlQuery q;
        EXPECT_TRUE(ConsultaSocDepMunEmp(filtro).exec(q)) << q.lastError().text().toStdString();
        return report::rowsOf(q);
    }

    // One string per row, in query order, for comparing a single column as a list.
    static QStringList column(const QList<report::Row>& rows, const QString& field)
    {
        QStringList out;
        for (const report::Row& r : rows)
            out << r.value(field).toString();
        return out;
    }

    // Fixture members are built before SetUp runs, so every insert in SetUp goes into this
    // database.
    TempDatabase database;
};

TEST_F(SocDepMunEmp, QueryKeepsActiveEmployedMembersWithTheTickedKinships)
{
    // A null town means every town. Kinships 4 and 11 are the daughters and sons.
    const QList<report::Row> all = rows({QVariant(), {4, 11}});
    // Town, employer, member (by key), dependant: the inactive member and the ended period are
    // left out; a member with two open periods is listed under each employer.
    const QStringList expected = {
        "Arcoverde - PE|1|0/1|Bia Souza",
        "Arcoverde - PE|1|0/1|Caio Souza",
        "Arcoverde - PE|1|1/1|",
        "Arcoverde - PE|1|0/2|",
        "Arcoverde - PE|4|0/6|",
        "Arcoverde - PE|2|0/5|Gabi Prado",
        "Recife - PE|3|0/4|",
        "Recife - PE|3|0/5|Gabi Prado",
    };
    // Flattens each row as town|employer|Tipo/number|dependant. An empty last part is a member row
    // that has no matching dependant.
    QStringList got;
    for (const report::Row& r : all)
        got << QStringLiteral("%1|%2|%3/%4|%5")
                   .arg(r.value("Municipio").toString(), r.value("Patronal_ID").toString(), r.value("Tipo_ID").toString(),
                        r.value("Socio_ID").toString(), r.value("Dependente").toString());
    EXPECT_EQ(got, expected);

    // Only the daughters: every employed member still appears, with daughters only.
    const QList<report::Row> daughters = rows({QVariant(), {4}});
    // The ".+" filter drops the empty dependant cells so only names are compared. The 7 rows are
    // the 8 above minus Caio's line, because Ana 0/1 now has only Bia.
    EXPECT_EQ(column(daughters, "Dependente").filter(QRegularExpression(".+")),
              QStringList({"Bia Souza", "Gabi Prado", "Gabi Prado"}));
    EXPECT_EQ(daughters.size(), 7);

    // One town, bound as a value.
    const QList<report::Row> town = rows({recife, {4, 11}});
    // Only employer 3 is in Recife. Eva appears here through her second open period.
    EXPECT_EQ(column(town, "Nome"), QStringList({"Davi Rocha", "Eva Prado"}));

    // Nothing ticked matches no dependant, but the members are still listed.
    EXPECT_EQ(column(rows({QVariant(), {}}), "Dependente").filter(QRegularExpression(".+")), QStringList());
}

TEST_F(SocDepMunEmp, FilterValuesNeverEnterTheText)
{
    // Both the town and the second kinship carry SQL text. They must travel as bound values, not
    // be spliced into the query.
    const db::SqlText q = ConsultaSocDepMunEmp({QStringLiteral("1 OR 1=1"), {4, QStringLiteral("11) OR (1=1")}});
    EXPECT_FALSE(q.sql.contains(QStringLiteral("1=1")));
    // One placeholder per kinship in the list, so two entries give "(?, ?)".
    EXPECT_TRUE(q.sql.contains(QStringLiteral("Parentesco_ID IN (?, ?)")));
    // The kinships are bound first and the town last, following the order of their placeholders in
    // the text.
    EXPECT_EQ(q.values, QVariantList({4, QStringLiteral("11) OR (1=1"), QStringLiteral("1 OR 1=1")}));
}

TEST_F(SocDepMunEmp, PageModelHasGroupsTotalsFooterAndLetterhead)
{
    report::Listing listing = ListagemSocDepMunEmp();
    // A hand-built union record: four string fields, with Endereco and Fones left null. It shows
    // that only the name and the CNPJ text are needed for the letterhead.
    QSqlRecord sindicato;
    for (const char* f : {"Nome", "DescCNPJ", "Endereco", "Fones"})
        sindicato.append(QSqlField(QString::fromLatin1(f), QMetaType(QMetaType::QString)));
    sindicato.setValue("Nome", QStringLiteral("Sindicato dos Trabalhadores de Arcoverde"));
    sindicato.setValue("DescCNPJ", QStringLiteral("CNPJ: 11.222.333/0001-81"));
    AplicaTimbre(listing, sindicato);

    // Builds pages from the same 8 rows the query test checks.
    const report::Document doc = listing.build(rows({QVariant(), {4, 11}}));
    // Each town's group starts a new page, so Arcoverde and Recife give two pages.
    ASSERT_EQ(doc.pageCount(), 2); // one town a page
    EXPECT_EQ(doc.name, QStringLiteral("Listagem de Votantes"));

    const report::Page& first = doc.pages[0];
    for (const char* text : {"Sindicato dos Trabalhadores de Arcoverde",
                             "CNPJ: 11.222.333/0001-81",
                             "Sócios e Dependentes agrupados por Município e Empresa",
                             "Município: Arcoverde - PE",
                             "Empresa: Beta Avícola",
                             "Matr.",
                             "Nome do Sócio",
                             "CPF",
                             "Dependente",
                             "Parentesco",
                             "00001",
                             "123.456.789-09",
                             "987.654.321-00",
                             "Bia Souza",
                             "Filha",
                             "Caio Souza",
                             "Filho",
                             "Halvorin Sistemas",
                             "Página : 1 de 2",
                             "Impresso em : 15/03/2026"})
        EXPECT_TRUE(first.hasText(QString::fromUtf8(text))) << text;
    // Two firms of the same name are two employer blocks; the husband is not a ticked kinship.
    EXPECT_EQ(first.texts().count(QStringLiteral("Empresa: Alfa Transportes")), 2);
    // Husband is kinship 2, which is not ticked.
    EXPECT_FALSE(first.hasText(QStringLiteral("Dario Souza")));
    // Recife rows belong on the second page only.
    EXPECT_FALSE(first.hasText(QStringLiteral("Recife - PE")));
    // Two members with the same number and name (member and user member) are two blocks, and the
    // town's total counts distinct members: 0/1, 1/1, 0/2, 0/6, 0/5.
    EXPECT_EQ(first.texts().count(QStringLiteral("Ana Souza")), 2);
    // texts() keeps layout order, so a total's value is the text right after its label.
    const QStringList texts = first.texts();
    const int total = int(texts.indexOf(QStringLiteral("Total do município:")));
    ASSERT_GE(total, 0);
    // Arcoverde has 6 rows, but member 0/1 fills two of them, so the distinct count is 5.
    EXPECT_EQ(texts.value(total + 1), QStringLiteral("5"));

    const report::Page& second = doc.pages[1];
    EXPECT_TRUE(second.hasText(QStringLiteral("Município: Recife - PE")));
    EXPECT_TRUE(second.hasText(QStringLiteral("Página : 2 de 2")));
    const QStringList texts2 = second.texts();
    // Recife lists Davi and Eva, so its total is 2.
    EXPECT_EQ(texts2.value(int(texts2.indexOf(QStringLiteral("Total do município:"))) + 1), QStringLiteral("2"));
    // The letterhead heads every page.
    EXPECT_TRUE(second.hasText(QStringLiteral("Sindicato dos Trabalhadores de Arcoverde")));

    // The member line sits above its dependants, in order.
    const int ana = int(texts.indexOf(QStringLiteral("Ana Souza")));
    // The index order in texts() stands in for vertical order on the page.
    EXPECT_LT(ana, int(texts.indexOf(QStringLiteral("Bia Souza"))));
    EXPECT_LT(int(texts.indexOf(QStringLiteral("Bia Souza"))), int(texts.indexOf(QStringLiteral("Caio Souza"))));
}

TEST_F(SocDepMunEmp, SpreadsheetHasOneColumnPerField)
{
    // The directory and the written file are removed when dir goes out of scope.
    QTemporaryDir dir;
    const report::Listing listing = ListagemSocDepMunEmp();
    const report::OutputResult result = listing.writeSheet(rows({QVariant(), {4, 11}}), dir.filePath(ArquivoSocDepMunEmp));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.file.endsWith(QStringLiteral("Sócios e Dependentes agrupados por Municipio e Empresa.xlsx")));
    const QList<QStringList> sheet = testing_support::readXlsx(result.file);
    // A header row plus one sheet row per query row (8). The groups are not collapsed in the
    // spreadsheet.
    ASSERT_EQ(sheet.size(), 9);
    EXPECT_EQ(sheet[0], QStringList({"Município", "Empresa", "Matr.", "Nome do Sócio", "CPF", "Dependente", "Parentesco"}));
    EXPECT_EQ(sheet[1],
              QStringList({"Arcoverde - PE", "Alfa Transportes", "00001", "Ana Souza", "123.456.789-09", "Bia Souza", "Filha"}));
    // The user member's line has no dependant. The read-back row ends at its last filled cell, so
    // it has 5 entries, not 7.
    EXPECT_EQ(sheet[3], QStringList({"Arcoverde - PE", "Alfa Transportes", "00001", "Ana Souza", "987.654.321-00"}));
    // An empty cell inside a row reads back as an empty string, as Eva's missing CPF does here.
    EXPECT_EQ(sheet[8], QStringList({"Recife - PE", "Gama Ltda", "00005", "Eva Prado", "", "Gabi Prado", "Filha"}));
}

} // namespace

namespace {

TEST_F(SocDepMunEmp, FormAsksForAKinshipAndWritesTheSpreadsheetOfTheChosenTown)
{
    // Captures every message the form shows and answers its folder prompts with queued paths.
    testing_support::FakePrompter prompter;
    auto* form = forms::create<TformRelSocDepMunEmp>();
    form->show();
    // The button named btnemail is the one that writes the spreadsheet.
    EXPECT_EQ(child<QToolButton>(form, "btnemail")->text(), "Gerar Arquivo");
    EXPECT_TRUE(child<QToolButton>(form, "btnemail")->isVisible());
    // The first item is compared with MIN(Descricao), which checks both that every kinship is
    // listed and that the list is sorted by name.
    QSqlQuery kinships("SELECT COUNT(*), MIN(Descricao) FROM Parentescos");
    ASSERT_TRUE(kinships.next());
    EXPECT_EQ(child<dbui::CheckList>(form, "lvParentesco")->topLevelItemCount(), kinships.value(0).toInt());
    EXPECT_EQ(child<dbui::CheckList>(form, "lvParentesco")->topLevelItem(0)->text(0),
              kinships.value(1).toString()); // in name order

    // With no kinship ticked, the form raises exactly one warning and never reaches the folder
    // prompt.
    child<QToolButton>(form, "btnemail")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, "Selecione pelo menos um grau de parentesco!");
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);

    child<QCheckBox>(form, "CheckBox1")->click(); // every kinship
    child<LookupCombo>(form, "lkMunicipio")->setFocus();
    // Delete on the focused lookup clears it to a null key, meaning every town, before one town is
    // chosen.
    QTest::keyClick(child<LookupCombo>(form, "lkMunicipio"), Qt::Key_Delete);
    EXPECT_TRUE(child<LookupCombo>(form, "lkMunicipio")->key().isNull());
    child<LookupCombo>(form, "lkMunicipio")->setKey(recife);
    EXPECT_EQ(child<LookupCombo>(form, "lkMunicipio")->currentText(), "Recife - PE");

    QTemporaryDir dir;
    // Queues the folder to return from the next folder prompt.
    prompter.answerFile(dir.path());
    child<QToolButton>(form, "btnemail")->click();
    const QString file = dir.filePath("Sócios e Dependentes agrupados por Municipio e Empresa.xlsx");
    // The confirmation quotes the full path of the file written.
    EXPECT_EQ(prompter.lastText(), "Arquivo salvo em \"" + file + "\"");
    const QList<QStringList> sheet = testing_support::readXlsx(file);
    // A header plus Recife's two members: Davi, who has no dependants, and Eva with Gabi.
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[1].mid(0, 4), QStringList({"Recife - PE", "Gama Ltda", "00004", "Davi Rocha"}));
    // Column 5 is Dependente.
    EXPECT_EQ(sheet[2].value(5), "Gabi Prado");

    // A town without employed members: the form's own message.
    child<LookupCombo>(form, "lkMunicipio")->setKey(arcoverde);
    // With every member inactive, the query returns nothing for any town.
    QSqlQuery().exec("UPDATE Socios SET Ativo = 0");
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), "Não existem sócios cadastrados ainda!");

    form->close(); // frees itself and empties its global
    // close() only schedules the deletion. Flushing DeferredDelete events runs it, so the instance
    // check below sees it done.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::instance<TformRelSocDepMunEmp>(), nullptr);
}

} // namespace
