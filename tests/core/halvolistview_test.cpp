/*
 * Tests for the list view's sorting by column: how it recognises codes, money, dates and accented
 * names, how the sort direction carries from column to column within one list, and how rows added
 * or changed after a sort are placed. A header click is simulated through clicaColuna, which
 * reverses the direction on the sorted column, while OrdenaColuna sorts again in the current
 * direction. The helpers read a column back in display order, so every expectation is what the
 * user sees. The zebra test covers row colours and an offscreen paint.
 */
#include "core/forms/HalvoListView.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList column(const THalvoListView& list, int c)
{
    QStringList out;
    for (int i = 0; i < list.rowCount(); ++i)
        out << list.text(i, c);
    return out;
}

void fill(THalvoListView& list, const QList<QStringList>& rows)
{
    list.setColumns({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    for (const QStringList& r : rows)
        list.addRow(r);
}

void clickTitle(THalvoListView& list, int c)
{
    // Goes through the same handler as a click on the header, so the direction toggling is tested
    // as the user meets it.
    list.clicaColuna(c);
}

} // namespace

TEST(HalvoListViewSort, ColumnsSortByWhatTheyHold)
{
    struct Case {
        const char* what;
        QStringList cells;
        QStringList ascending;
    };
    // Money and grouped numbers use a dot for thousands and a comma for decimals, yet "1.5" and
    // "1.234" also read as plain decimals below 2. Names compare without regard to accents or
    // case, so "álvaro" comes before "Ana". Dates compare as dd/MM/yyyy, so a year change orders
    // correctly.
    const Case cases[] = {
        {"codes", {"10", "9", "100"}, {"9", "10", "100"}},
        {"money", {"1.234,56", "99,90", "-5,00"}, {"-5,00", "99,90", "1.234,56"}},
        {"dates", {"05/03/2016", "28/02/2016", "01/12/2015"}, {"01/12/2015", "28/02/2016", "05/03/2016"}},
        {"names with accents", {"Bruno", "álvaro", "Ana"}, {"álvaro", "Ana", "Bruno"}},
        {"decimal points and grouped thousands",
         {"1.234.567,00", "2", "1.5", "999.999,99", "1.234"},
         {"1.234", "1.5", "2", "999.999,99", "1.234.567,00"}},
        {"dates across years", {"01/01/2016", "31/12/2015", "15/06/2015"}, {"15/06/2015", "31/12/2015", "01/01/2016"}},
        {"not a date nor a number: text", {"31/02/2016", "1.23.4", "1,2,3"}, {"1,2,3", "1.23.4", "31/02/2016"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        THalvoListView list;
        list.setColumns({QStringLiteral("X")});
        for (const QString& cell : c.cells)
            list.addRow({cell});
        clickTitle(list, 0);
        EXPECT_EQ(column(list, 0), c.ascending);
        clickTitle(list, 0);
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(column(list, 0), descending);
    }
}

TEST(HalvoListViewSort, DirectionCarriesOverWithinAListAndEachListKeepsItsOwn)
{
    THalvoListView first;
    fill(first, {{"1", "b", "x"}, {"2", "a", "z"}, {"3", "c", "y"}});
    // A new list has no sorted column (-1) and starts ascending.
    EXPECT_EQ(first.colunaOrdenada(), -1);
    EXPECT_TRUE(first.ordemAscendente());
    clickTitle(first, 1);
    EXPECT_EQ(column(first, 1), (QStringList{"a", "b", "c"}));
    clickTitle(first, 1);
    EXPECT_EQ(column(first, 1), (QStringList{"c", "b", "a"}));
    // Another column keeps the direction: descending.
    clickTitle(first, 2);
    EXPECT_EQ(column(first, 2), (QStringList{"z", "y", "x"}));
    EXPECT_EQ(first.header()->sortIndicatorSection(), 2);
    EXPECT_EQ(first.header()->sortIndicatorOrder(), Qt::DescendingOrder);

    // A second list (another form) starts unsorted and ascending, and leaves the first as it was.
    THalvoListView second;
    fill(second, {{"1", "b", "x"}, {"2", "a", "z"}, {"3", "c", "y"}});
    EXPECT_EQ(second.colunaOrdenada(), -1);
    EXPECT_TRUE(second.ordemAscendente());
    EXPECT_EQ(first.colunaOrdenada(), 2);
    EXPECT_FALSE(first.ordemAscendente());
    // The second sorted descending by its first column...
    clickTitle(second, 0);
    clickTitle(second, 0);
    EXPECT_EQ(column(second, 0), (QStringList{"3", "2", "1"}));
    // ... while a click on the first's own sorted column reverses the first alone.
    clickTitle(first, 2);
    EXPECT_EQ(column(first, 2), (QStringList{"x", "y", "z"}));
    EXPECT_TRUE(first.ordemAscendente());
    EXPECT_EQ(first.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(second.colunaOrdenada(), 0);
    EXPECT_FALSE(second.ordemAscendente());
    EXPECT_EQ(second.header()->sortIndicatorSection(), 0);
    EXPECT_EQ(second.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The second's next column keeps its own direction (descending), not the first's.
    clickTitle(second, 1);
    EXPECT_EQ(column(second, 1), (QStringList{"c", "b", "a"}));
    clickTitle(first, 0);
    EXPECT_EQ(column(first, 0), (QStringList{"1", "2", "3"}));
    clickTitle(first, 0);
    EXPECT_EQ(column(first, 0), (QStringList{"3", "2", "1"}));
    // Check boxes and the selection survive the sort.
    first.setCheckBoxes(true);
    first.setChecked(0, true);
    first.setCurrentRow(0);
    // Before this sort the rows read 3, 2, 1 with row "3" current and checked; sorting column 1 in
    // the kept descending direction gives 3, 1, 2.
    first.OrdenaColuna(1);
    ASSERT_GE(first.currentRow(), 0);
    EXPECT_EQ(first.text(first.currentRow(), 0), QStringLiteral("3"));
    EXPECT_TRUE(first.isChecked(first.currentRow()));
    // The current row follows its row when the sort moves it.
    EXPECT_EQ(column(first, 0), (QStringList{"3", "1", "2"}));
    first.setCurrentRow(2);
    first.OrdenaColuna(0);
    EXPECT_EQ(first.currentRow(), 1);
    EXPECT_EQ(first.text(first.currentRow(), 0), QStringLiteral("2"));
}

TEST(HalvoListViewSort, RowsAddedOrChangedAfterASortTakeTheirPlaceAtTheNext)
{
    THalvoListView list;
    fill(list, {{"1", "Carla"}, {"2", "Ana"}, {"3", "Bia"}});
    clickTitle(list, 1);
    EXPECT_EQ(column(list, 1), (QStringList{"Ana", "Bia", "Carla"}));
    // Added after the sort: shown last until the list is sorted again.
    list.addRow({"4", "Álvaro"}, 40);
    EXPECT_EQ(column(list, 1), (QStringList{"Ana", "Bia", "Carla", "Álvaro"}));
    EXPECT_EQ(list.rowData(3), QVariant(40));
    // OrdenaColuna on the already sorted column sorts again without reversing, unlike a header
    // click.
    list.OrdenaColuna(1);
    EXPECT_EQ(column(list, 1), (QStringList{"Álvaro", "Ana", "Bia", "Carla"}));
    // A cell changed after a sort is sorted by what it holds now.
    list.listModel()->setData(list.listModel()->index(0, 1), QStringLiteral("Aaron"));
    list.OrdenaColuna(1);
    EXPECT_EQ(column(list, 1), (QStringList{"Aaron", "Álvaro", "Ana", "Bia"}));
    // Equal keys keep the order they had.
    list.OrdenaColuna(0);
    list.listModel()->setData(list.listModel()->index(2, 1), QStringLiteral("Bia"));
    list.listModel()->setData(list.listModel()->index(1, 1), QStringLiteral("Bia"));
    // Both "Bia" rows were 2 then 3 after the sort by column 0, and keep that order, giving 1, 4,
    // 2, 3.
    list.OrdenaColuna(1);
    EXPECT_EQ(column(list, 0), (QStringList{"1", "4", "2", "3"}));
    // Emptied and filled again.
    list.clearRows();
    EXPECT_EQ(list.rowCount(), 0);
    list.addRows({{"9", "Zé"}, {"8", "Ênio"}});
    list.OrdenaColuna(1);
    EXPECT_EQ(column(list, 0), (QStringList{"8", "9"}));
}

TEST(HalvoListViewSort, ZebraRows)
{
    THalvoListView list;
    fill(list, {{"1"}, {"2"}, {"3"}});
    // With the zebra off no colour is set; with it on, even rows get the tint and odd rows white.
    EXPECT_FALSE(list.corDaLinha(0).isValid());
    list.setZebrado(true);
    EXPECT_EQ(list.corDaLinha(0), QColor(0xE9, 0xFE, 0xEC));
    EXPECT_EQ(list.corDaLinha(1), QColor(Qt::white));
    EXPECT_EQ(list.corDaLinha(2), QColor(0xE9, 0xFE, 0xEC));
    // Painting works offscreen with the zebra on.
    list.resize(200, 100);
    QImage image(list.size(), QImage::Format_ARGB32);
    list.render(&image);
    EXPECT_FALSE(image.isNull());
}
