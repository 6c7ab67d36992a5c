#include "core/forms/HalvoListView.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList column(const THalvoListView& list, int c)
{
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out << list.topLevelItem(i)->text(c);
    return out;
}

void fill(THalvoListView& list, const QList<QStringList>& rows)
{
    list.setColumnCount(3);
    for (const QStringList& r : rows)
        new QTreeWidgetItem(&list, r);
}

void clickTitle(THalvoListView& list, int c)
{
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
    const Case cases[] = {
        {"codes", {"10", "9", "100"}, {"9", "10", "100"}},
        {"money", {"1.234,56", "99,90", "-5,00"}, {"-5,00", "99,90", "1.234,56"}},
        {"dates", {"05/03/2016", "28/02/2016", "01/12/2015"}, {"01/12/2015", "28/02/2016", "05/03/2016"}},
        {"names with accents", {"Bruno", "álvaro", "Ana"}, {"álvaro", "Ana", "Bruno"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        THalvoListView list;
        list.setColumnCount(1);
        for (const QString& cell : c.cells)
            new QTreeWidgetItem(&list, QStringList{cell});
        clickTitle(list, 0);
        EXPECT_EQ(column(list, 0), c.ascending);
        clickTitle(list, 0);
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(column(list, 0), descending);
    }
}

TEST(HalvoListViewSort, DirectionCarriesOverAndIsSharedByAllLists)
{
    THalvoListView first;
    fill(first, {{"1", "b", "x"}, {"2", "a", "z"}, {"3", "c", "y"}});
    clickTitle(first, 1);
    EXPECT_EQ(column(first, 1), (QStringList{"a", "b", "c"}));
    clickTitle(first, 1);
    EXPECT_EQ(column(first, 1), (QStringList{"c", "b", "a"}));
    // Another column keeps the direction: descending.
    clickTitle(first, 2);
    EXPECT_EQ(column(first, 2), (QStringList{"z", "y", "x"}));
    EXPECT_EQ(first.header()->sortIndicatorSection(), 2);
    EXPECT_EQ(first.header()->sortIndicatorOrder(), Qt::DescendingOrder);

    // A second list on another form shares the state (and creating it resets it).
    THalvoListView second;
    fill(second, {{"1", "b", "x"}, {"2", "a", "z"}});
    EXPECT_EQ(THalvoListView::colunaOrdenada(), -1);
    clickTitle(second, 0);
    EXPECT_TRUE(THalvoListView::ordemAscendente());
    clickTitle(first, 0); // same column as last sorted: reverses for both
    EXPECT_FALSE(THalvoListView::ordemAscendente());
    EXPECT_EQ(column(first, 0), (QStringList{"3", "2", "1"}));
    // Check boxes and the selection survive the sort.
    first.topLevelItem(0)->setCheckState(0, Qt::Checked);
    first.setCurrentItem(first.topLevelItem(0));
    first.OrdenaColuna(1);
    EXPECT_EQ(first.currentItem()->text(0), QStringLiteral("3"));
    EXPECT_EQ(first.currentItem()->checkState(0), Qt::Checked);
}

TEST(HalvoListViewSort, ZebraRows)
{
    THalvoListView list;
    fill(list, {{"1"}, {"2"}, {"3"}});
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
