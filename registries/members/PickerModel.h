#pragma once
// The rows of a picker's grid, read a page at a time as the user scrolls: a search over a
// large table reads only what is shown.
#include "registries/members/MemberRules.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <functional>

class QTimer;
namespace db {
class BackgroundQuery;
}

namespace members {

class PickerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };
    // Builds the query of one page (limit, offset).
    using PageQuery = std::function<SqlPart(int limit, int offset)>;

    explicit PickerModel(const QList<Column>& columns, QObject* parent = nullptr);
    // Runs a new search: the first page is read at once. Throws db::Error.
    void setQuery(PageQuery query);
    void clear();
    static constexpr int kPageSize = 100;

    // Value of a field (shown or not) in a row read so far.
    QVariant value(int row, const QString& field) const;
    QList<Column> columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QVector<QVariantList> readPage();
    QList<Column> m_columns;
    PageQuery m_query;
    QStringList m_fields; // fields of the result, in order
    QVector<QVariantList> m_rows;
    bool m_atEnd = true;
};

// A picker's count, run off the interface thread once the typing stops: `timer` firing starts
// `counter` on what `query` gives then; the number found goes to `done`, a failure to the
// error box.
void countInBackground(QTimer* timer, db::BackgroundQuery* counter, std::function<SqlPart()> query,
                       std::function<void(int)> done);

} // namespace members
