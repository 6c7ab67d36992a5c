/*
 * A table model that runs a caller-supplied page query and appends its rows as the view scrolls.
 * setQuery resets the model and reads the first page; Qt's canFetchMore/fetchMore then read
 * further pages of kPageSize rows at an offset equal to the rows already held. Field names come
 * from the first page's record, so value() reaches any result column by name while data() shows
 * only the configured columns. m_atEnd stops reading once a page comes back short or a read fails.
 * countInBackground wires a timer to a background count query.
 */
#include "registries/members/PickerModel.h"

#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Prompter.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

namespace members {

PickerModel::PickerModel(const QList<Column>& columns, QObject* parent) : QAbstractTableModel(parent), m_columns(columns)
{
}

void PickerModel::clear()
{
    beginResetModel();
    // Emptying the function makes canFetchMore and readPage treat the model as having no query.
    m_query = nullptr;
    m_rows.clear();
    m_atEnd = true;
    endResetModel();
}

void PickerModel::setQuery(PageQuery query)
{
    beginResetModel();
    m_query = std::move(query);
    m_rows.clear();
    // The end flag is lowered before reading, or readPage would return nothing; the rows are
    // cleared first so the read starts at offset 0 and refreshes m_fields.
    m_atEnd = false;
    try {
        m_rows = readPage();
    } catch (...) {
        // A failed first read leaves an empty, finished model, and the reset is closed before
        // rethrowing so views are not left mid-reset.
        m_atEnd = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

QVector<QVariantList> PickerModel::readPage()
{
    QVector<QVariantList> rows;
    if (!m_query || m_atEnd)
        return rows;
    // The offset is the row count already held: after two full pages this asks for limit 100,
    // offset 200.
    const SqlPart part = m_query(kPageSize, int(m_rows.size()));
    QSqlQuery q = db::exec(part.sql, part.params);
    // Field names are taken only when no rows are held, that is on the first page; later pages are
    // read with the same columns.
    if (m_rows.isEmpty()) {
        m_fields.clear();
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            m_fields << rec.fieldName(i);
    }
    int read = 0;
    while (q.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row << q.value(i);
        rows << row;
        ++read;
    }
    // A short page marks the end: 100 rows leave room for another fetch, 37 do not; with exactly
    // 200 rows the third read returns 0 and ends paging.
    if (read < kPageSize)
        m_atEnd = true;
    return rows;
}

QVariant PickerModel::value(int row, const QString& field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // Case-insensitive linear search; the first matching field wins, and an unknown field or row
    // gives an invalid QVariant.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return m_rows.at(row).at(i);
    return {};
}

int PickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PickerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PickerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return dbui::displayText(value(index.row(), m_columns.at(index.column()).field));
}

QVariant PickerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PickerModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd && m_query;
}

void PickerModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QVector<QVariantList> added;
    try {
        added = readPage();
    } catch (const db::Error&) {
        m_atEnd = true;
        return;
    }
    // Nothing is inserted for an empty page, since the insert range below would have its last row
    // before its first.
    if (added.isEmpty())
        return;
    const int before = int(m_rows.size());
    // With 100 rows held and 100 added, rows 100 to 199 are announced.
    beginInsertRows({}, before, before + int(added.size()) - 1);
    m_rows << added;
    endInsertRows();
}

void countInBackground(QTimer* timer, db::BackgroundQuery* counter, std::function<SqlPart()> query, std::function<void(int)> done)
{
    // The query is built at each timeout, so the count uses the search as it stands when the timer
    // fires.
    QObject::connect(timer, &QTimer::timeout, counter, [counter, query] {
        const SqlPart conta = query();
        counter->start(conta.sql, conta.params);
    });
    QObject::connect(counter, &db::BackgroundQuery::finished, counter, [done](const QVariant& n) { done(n.toInt()); });
    QObject::connect(counter, &db::BackgroundQuery::failed, counter, [](const QString& message) { ui::error(message); });
}

} // namespace members
