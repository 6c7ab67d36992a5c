#pragma once
// A dataset over the program's connection: the rows of a table (or of any SELECT) held in
// memory, a current row, an edit buffer with the states browse / edit / insert, and the
// events record editors hang their rules on. Writes are generated from the table name,
// its key columns and the columns the user changed, always with bound parameters.
//
// Event handlers are plain functions. A "before" handler (or OnNewRecord) stops the
// operation by throwing db::Abort; the operation then returns false and shows nothing.
// A database failure of post/delete shows the database's message through ui::error,
// keeps the edit buffer and the state, and returns false.
#include "platform/db/Database.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db {

// Thrown by an event handler to stop the current operation without a message.
struct Abort {
};

class Dataset;

// A handle on one field of the dataset's current record (or edit buffer).
class Field {
public:
    Field(const Dataset* dataset, int index) : m_dataset(const_cast<Dataset*>(dataset)), m_index(index) {}
    QString name() const;
    QVariant value() const;
    void setValue(const QVariant& value) const;
    void clear() const { setValue(QVariant()); }
    bool isNull() const;
    // Null, or a text of blanks only.
    bool isBlank() const;
    QString asString() const;
    int asInt() const;
    qint64 asLongLong() const;
    double asDouble() const;
    bool asBool() const;
    QDate asDate() const;
    void setDate(const QDate& date) const { setValue(dates::toDb(date)); }
    bool isCalculated() const;

private:
    Dataset* m_dataset;
    int m_index;
};

// Says "the rows of table X changed" to whoever shows them (lookup lists, combos).
class TableNotifier : public QObject {
    Q_OBJECT
public:
    static TableNotifier& instance();
Q_SIGNALS:
    void tableChanged(const QString& table);
};
void notifyTableChanged(const QString& table);

class Dataset : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };
    using Handler = std::function<void(Dataset&)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // Table mode: every column of the table, editable. Keys default to the table's primary key.
    // The names and the order are fixed texts of the program, never user input.
    void setTable(const QString& table, const QStringList& keyFields = {}, const QString& orderBy = {});
    // A fixed condition (program text with "?" marks) and its values, for detail tables.
    void setFilter(const QString& where, const QVariantList& params = {});
    void setFilterParams(const QVariantList& params) { m_params = params; }
    // The key is given by the database on insert (INTEGER PRIMARY KEY / autoincrement). Informative:
    // a single key left empty on insert is always read back from the database.
    void setAutoIncrementKey(bool on) { m_autoIncrement = on; }
    bool autoIncrementKey() const { return m_autoIncrement; }
    // Query mode: any SELECT, read-only.
    void setQuery(const QString& sql, const QVariantList& params = {});
    QString query() const { return m_sql; }
    // Re-read when one of these tables is said to have changed (see notifyTableChanged).
    void setRefreshOn(const QStringList& tables);

    // A calculated field, computed from the current record when read.
    void addCalculated(const QString& name, std::function<QVariant(const Dataset&)> compute);
    // A lookup field: the value of `resultField` in the `source` row whose `sourceKey` equals `keyField`.
    void addLookup(const QString& name, const QString& keyField, Dataset* source, const QString& sourceKey,
                   const QString& resultField);

    // Opening reads all rows; throws db::Error when the query fails.
    void open();
    void close();
    // Reads the rows again and stays on the same key (or the same position).
    void refresh();
    bool isOpen() const { return m_state != Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == Edit || m_state == Insert; }
    bool isReadOnly() const { return m_table.isEmpty(); }
    QString tableName() const { return m_table; }
    QStringList keyFields() const { return m_keys; }

    // Position. isFirst()/isLast(): the current record is the first/last one (what the editors'
    // navigation buttons follow). bof()/eof() as in the usual record loops: true after first()/last()
    // or after prior()/next() found no record to move to, so `first(); while (!eof()) { ...; next(); }`
    // visits every record. All four are true on an empty dataset.
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int row() const { return m_current; }   // 0-based, -1 when there is no record
    int recNo() const { return m_current + 1; }
    bool isFirst() const { return m_rows.isEmpty() || m_current <= 0; }
    bool isLast() const { return m_rows.isEmpty() || m_current >= m_rows.size() - 1; }
    bool bof() const { return m_rows.isEmpty() || m_bof; }
    bool eof() const { return m_rows.isEmpty() || m_eof; }
    void first();
    void prior();
    void next();
    void last();
    void moveTo(int row);
    // Moves to the first row whose fields equal the values; false (and no move) when none.
    // Options: texts compared ignoring case and accents, and/or as beginnings of the values.
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    bool locate(const QStringList& fields, const QVariantList& values, int options = 0);
    bool locate(const QString& field, const QVariant& value, int options = 0)
    {
        return locate(QStringList{field}, {value}, options);
    }

    // Editing. Each returns false when a handler aborted or the database refused.
    bool append();
    bool insert() { return append(); }
    bool edit();
    bool post();
    void cancel();
    bool remove();
    // Posts pending changes (or cancels an untouched buffer) before a move.
    bool checkBrowseMode();
    bool modified() const { return m_modified; }

    // Fields.
    bool hasField(const QString& name) const { return m_index.contains(name.toLower()); }
    Field field(const QString& name) const;
    QStringList fieldNames() const;
    QVariant value(const QString& name) const { return field(name).value(); }
    void setValue(const QString& name, const QVariant& value) { field(name).setValue(value); }
    // A field of any row, for grids and lists (calculated fields included).
    QVariant valueAt(int row, const QString& name) const;
    QVariant valueAt(int row, int fieldIndex) const;
    int fieldIndex(const QString& name) const { return m_index.value(name.toLower(), -1); }
    int fieldCount() const { return int(m_names.size()); }

    // Events (one handler each, like the events of a form's table component).
    Handler OnNewRecord;
    Handler BeforeInsert, AfterInsert;
    Handler BeforeEdit, AfterEdit;
    Handler BeforePost, AfterPost;
    Handler BeforeCancel, AfterCancel;
    Handler BeforeDelete, AfterDelete;
    Handler AfterScroll;
    Handler AfterOpen;

Q_SIGNALS:
    void stateChanged();
    // The current record is another one, or its values were read again: controls reload.
    void recordChanged();
    // The rows were read again (open, refresh, close, post, delete): lists and grids reload.
    void dataReset();
    void fieldChanged(const QString& name);

private:
    friend class Field;
    struct Calculated {
        QString name;
        std::function<QVariant(const Dataset&)> compute;
    };
    QVariant fieldValue(int index) const;
    QVariant rowValue(int row, int index) const;
    void setFieldValue(int index, const QVariant& value);
    void setState(State state);
    void readRows();
    void loadTableInfo();
    void scrolled();
    bool runHandler(const Handler& handler);
    bool write();
    QVariantList currentKeyValues() const;
    void locateKey(const QVariantList& key, int fallbackRow);
    QString selectSql() const;

    QString m_table;
    QStringList m_keys;
    QString m_order;
    QString m_where;
    QVariantList m_params;
    QString m_sql;
    bool m_autoIncrement = false;
    QStringList m_tableColumns;

    State m_state = Inactive;
    QStringList m_names;                // columns, then calculated fields
    int m_columnCount = 0;
    QHash<QString, int> m_index;        // lower-case name -> index
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    void setCurrent(int row);
    QVector<QVariant> m_buffer;
    QVector<bool> m_assigned;
    QVariantList m_editKey;             // key of the row being edited, as read
    bool m_modified = false;
    int m_insertFrom = -1;              // current row before an insert
    QVector<Calculated> m_calculated;
    QStringList m_refreshOn;
    QMetaObject::Connection m_notifierConnection;
};

// Values that compare equal as the database would see them (7 == "7", "a" != "A").
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace db
