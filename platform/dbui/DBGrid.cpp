/*
 * Shows a dataset as a read-only table. DatasetModel turns the dataset's records into rows and the
 * declared columns into columns, and mirrors the dataset's resets, appends and page-by-page
 * fetching. DBGrid keeps the view and the dataset on the same record both ways. A row the user
 * picks moves the dataset, and a recordChanged from the dataset selects that row. m_syncing stops
 * the move a programmatic selection would otherwise send back. Column widths are measured once per
 * column set or header font, and set again after each model reset.
 */
#include "platform/dbui/DBGrid.h"

#include "platform/dbui/DataControls.h"

#include <QHeaderView>
#include <algorithm>

namespace dbui {

DatasetModel::DatasetModel(db::Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    // The dataset replaced its rows wholesale, so an empty begin/end pair is enough: views drop
    // everything and re-read.
    connect(dataset, &db::Dataset::dataReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // The dataset announces the new row range before the rows exist, so the view's insert brackets
    // wrap the append; endInsertRows below closes the pair.
    connect(dataset, &db::Dataset::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(dataset, &db::Dataset::rowsAppended, this, [this] { endInsertRows(); });
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_dataset && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid() && m_dataset)
        m_dataset->fetchMore();
}

void DatasetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

QList<GridColumn> DatasetModel::columns() const
{
    // Without declared columns, every field is listed under its own name and automatic width,
    // rebuilt on each call.
    if (!m_columns.isEmpty() || !m_dataset)
        return m_columns;
    QList<GridColumn> all;
    for (const QString& name : m_dataset->fieldNames())
        all.append({name, name, 0});
    return all;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!m_dataset || !index.isValid())
        return {};
    const QList<GridColumn> cols = columns();
    if (index.column() >= cols.size())
        return {};
    const QVariant v = m_dataset->valueAt(index.row(), cols[index.column()].field);
    if (role == Qt::DisplayRole)
        return displayText(v);
    if (role == Qt::TextAlignmentRole) {
        if (cols[index.column()].align)
            return int((cols[index.column()].align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QList<GridColumn> cols = columns();
    if (section >= cols.size())
        return {};
    return cols[section].title.isEmpty() ? cols[section].field : cols[section].title;
}

DBGrid::DBGrid(db::Dataset* dataset, QWidget* parent) : QTableView(parent), m_model(new DatasetModel(dataset, this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<GridColumn> cols = m_model->columns();
        if (section < cols.size())
            Q_EMIT titleClicked(cols[section].field);
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // A row change caused by followDataset is ignored here, so it never calls moveTo on the
        // dataset it came from.
        if (m_syncing || !current.isValid() || !m_model->dataset())
            return;
        if (m_model->dataset()->row() != current.row())
            m_model->dataset()->moveTo(current.row());
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT rowActivated();
    });
    connect(dataset, &db::Dataset::recordChanged, this, &DBGrid::followDataset);
    // A reset drops section widths and the current index, so both are applied again after it.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        followDataset();
    });
    followDataset();
}

void DBGrid::setColumns(const QList<GridColumn>& columns)
{
    // The model reset already reapplies the old widths when the column count is unchanged;
    // clearing them forces a fresh measure of the new declared widths.
    m_model->setColumns(columns);
    m_widths.clear();
    applyWidths();
}

void DBGrid::setFirstColumnVisible(bool visible)
{
    m_firstVisible = visible;
    applyWidths();
}

void DBGrid::applyWidths()
{
    const QList<GridColumn> cols = m_model->columns();
    // Widths are measured again only when the column count or the header font changes. A declared
    // width is raised to the title's size hint, e.g. declared 40 with a hint of 65 gives 65. A
    // width of 0 is left to the view.
    if (m_widths.size() != cols.size() || m_widthsFont != horizontalHeader()->font()) {
        // A declared width never cuts the column's title.
        m_widths.resize(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            m_widths[i] = cols[i].width > 0 ? std::max(cols[i].width, horizontalHeader()->sectionSizeHint(i)) : 0;
        m_widthsFont = horizontalHeader()->font();
    }
    for (int i = 0; i < cols.size(); ++i)
        if (m_widths[i] > 0)
            setColumnWidth(i, m_widths[i]);
    if (!cols.isEmpty())
        setColumnHidden(0, !m_firstVisible);
}

void DBGrid::followDataset()
{
    db::Dataset* ds = m_model->dataset();
    if (!ds)
        return;
    m_syncing = true;
    const int row = ds->row();
    if (row >= 0 && row < m_model->rowCount()) {
        // The current cell is kept on a visible column. With the first column hidden and three
        // columns, column 1 is used.
        const int column = m_firstVisible || m_model->columnCount() < 2 ? 0 : 1;
        setCurrentIndex(m_model->index(row, column));
        selectRow(row);
    } else {
        // A dataset row outside the loaded rows, such as -1 on an empty dataset, leaves nothing
        // selected.
        clearSelection();
    }
    m_syncing = false;
}

QString DBGrid::cellText(int row, int column) const
{
    // Gives the same text the grid displays, formatted by displayText through the model.
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

} // namespace dbui
