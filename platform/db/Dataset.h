#pragma once
// A dataset over the program's connection, with a current row, an edit buffer with the states
// browse / edit / insert, and the events record editors hang their rules on. Writes are
// generated from the table name, its key columns and the columns the user changed, always
// with bound parameters.
//
// Table mode moves over the ordered keys of its table (filter and order as declared) and
// reads the current record by key with an explicit column list; columns declared lazy
// (pictures, documents) are read only when asked for. After a save or delete only that row
// is read again and put in its place in the order. Query mode (read-only) reads its rows
// forward-only, all at once or a page at a time.
//
// Event handlers are plain functions. A "before" handler (or OnNewRecord) stops the
// operation by throwing db::Abort; the operation then returns false and shows nothing.
// A database failure of post/delete keeps the edit buffer and the state, returns false and
// hands a Portuguese sentence to OnError (the form layer shows it); lastError() keeps it.
// OnPostError / OnDeleteError see the failure first and may handle it themselves.
//
// Where several desks change the same rows, an UPDATE or DELETE that reaches no row (the row
// was deleted, or changed under the optimistic check of setUpdateMode) is a failure of kind
// RowChanged, never a success. post() and remove() open no transaction of their own: called
// inside the caller's db::Transaction they write in it, and a caller that rolls back calls
// refresh() so the rows shown follow the database again.
#include "platform/db/Database.h"
#include "platform/db/Paging.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QSqlQuery;

namespace db {

// Thrown by an event handler to stop the current operation without a message.
struct Abort { };

class Dataset;

// A refused write or delete, as the form's error handlers see it.
struct WriteFailure {
    enum Kind {
        Unique,     // a unique key already holds the values (e.g. a slot booked meanwhile)
        ForeignKey, // a code that does not exist, or rows that still refer to the row
        RowChanged, // the UPDATE or DELETE reached no row: deleted or changed by another desk
        KeyChanged, // a row that keeps its key (setKeyFixed) was to be written under another key
        Other,
    };
    Kind kind = Other;
    bool deleting = false;
    // The standard Portuguese sentence (what OnError receives when the failure is not handled).
    QString message;
    // The database's own text, empty for RowChanged.
    QString databaseText;
};

// A handle on one field of the dataset's current record (or edit buffer).
class Field {
public:
    Field(const Dataset* dataset, int index) : m_dataset(const_cast<Dataset*>(dataset)), m_index(index) { }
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
    // The connection the dataset reads and writes through (by name); the program's one by default.
    // Set before open().
    void setConnectionName(const QString& name) { m_connectionName = name; }
    QString connectionName() const { return m_connectionName; }
    // What the WHERE of an UPDATE or DELETE carries besides the key: nothing (KeyOnly), the values
    // read of the columns being changed (Changed), or the values read of every column (All, lazy
    // columns only when they were read). A row changed meanwhile by another desk then reaches
    // no row and the write fails with RowChanged. Texts are compared exactly (case and accents).
    enum UpdateMode { KeyOnly, Changed, All };
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    UpdateMode updateMode() const { return m_updateMode; }
    // A row read keeps its key: saving it with a key column changed is refused (KeyChanged) and
    // writes nothing. Rows of other tables that point to it by that key stay pointing to it.
    void setKeyFixed(bool on) { m_keyFixed = on; }
    bool keyFixed() const { return m_keyFixed; }
    // Query mode: any SELECT, read-only.
    void setQuery(const QString& sql, const QVariantList& params = {});
    QString query() const { return m_sql; }
    // Re-read when one of these tables is said to have changed (see notifyTableChanged): the
    // dataset is marked stale and read again when next used.
    void setRefreshOn(const QStringList& tables);
    // A list read faster than this (ms) is read again at once; a slower one is marked stale.
    void setImmediateRefreshLimit(int ms) { m_immediateLimit = ms; }
    bool isStale() const { return m_stale; }
    // Reads the rows again if a table they come from changed since they were read.
    void refreshIfStale();

    // `column` holds foldForSearch(`source`) and is written with every insert and update.
    void setFoldedColumn(const QString& column, const QString& source);
    // Columns read only for the current record, when asked for (pictures, documents).
    void setLazyColumns(const QStringList& columns);
    // Query mode: read this many rows first and more with fetchMore(); 0 reads them all. Each page
    // is read by a statement of its own, to its end (see PagedQuery): nothing stays open between.
    void setPageSize(int rows) { m_pageSize = rows; }
    bool canFetchMore() const { return m_more; }
    // Reads the next page; the number of rows read.
    int fetchMore();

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
    // The caption the clerk sees beside a field, used where a refused write names the field.
    void setFieldLabel(const QString& field, const QString& label) { m_labels.insert(field.toLower(), label); }

    // Position. isFirst()/isLast(): the current record is the first/last one (what the editors'
    // navigation buttons follow). bof()/eof() as in the usual record loops: true after first()/last()
    // or after prior()/next() found no record to move to, so `first(); while (!eof()) { ...; next(); }`
    // visits every record. All four are true on an empty dataset.
    int recordCount() const { return isTableMode() ? m_keyCount : int(m_rows.size()); }
    bool isEmpty() const { return recordCount() == 0; }
    int row() const { return m_current; } // 0-based, -1 when there is no record
    int recNo() const { return m_current + 1; }
    bool isFirst() const { return isEmpty() || m_current <= 0; }
    bool isLast() const { return isEmpty() || m_current >= recordCount() - 1; }
    bool bof() const { return isEmpty() || m_bof; }
    bool eof() const { return isEmpty() || m_eof; }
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
    // Before a move, locate or refresh: an untouched buffer is cancelled; changes go through
    // ImplicitPost when set (the editor's save path with its checks), else through post().
    // False (and no move) when they were not saved.
    bool checkBrowseMode();
    bool modified() const { return m_modified; }
    std::function<bool(Dataset&)> ImplicitPost;
    // Receives the sentence of a refused write or delete (see refusalMessage).
    std::function<void(const QString&)> OnError;
    // A refused post / delete, seen first by the form. Returning Handled means the form has dealt
    // with it (its own message, a rebuild): OnError is not called. Either way post()/remove()
    // return false with the buffer and the state kept, and lastError() holds the standard sentence.
    enum ErrorAction { Report, Handled };
    std::function<ErrorAction(Dataset&, const WriteFailure&)> OnPostError, OnDeleteError;
    // The last refused write or delete, with its kind.
    WriteFailure lastFailure() const { return m_lastFailure; }
    QString lastError() const { return m_lastError; }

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
    // Query mode: rows first..last (inclusive) are about to be appended / were appended.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    void fieldChanged(const QString& name);

private:
    friend class Field;
    struct Calculated {
        QString name;
        std::function<QVariant(const Dataset&)> compute;
    };
    struct OrderTerm {
        QString expression;
        bool portuguese = false;
        bool descending = false;
    };
    QVariant fieldValue(int index) const;
    QVariant rowValue(int row, int index) const;
    const QVector<QVariant>* rowData(int row) const;
    void setFieldValue(int index, const QVariant& value);
    void setState(State state);
    void setupNames(const QStringList& columns);
    void readAll();
    void readKeys();
    void readQuery();
    void appendFromQuery(int limit, bool opening = false);
    bool readCurrent();
    QVector<QVariant> readRecord(const QVariantList& key, bool* found) const;
    QVariant readLazy(int index) const;
    void loadTableInfo();
    void scrolled();
    bool runHandler(const Handler& handler);
    bool write();
    // An edited row's key column holds another value than the key it was read with.
    bool keyChanged() const;
    void report(const QString& message);
    void fail(const WriteFailure& failure);
    WriteFailure failureOf(const Error& error, bool deleting, const QVariantList& key) const;
    WriteFailure rowNotReached(bool deleting) const;
    QSqlDatabase database() const;
    // " AND ..." of the update mode for the columns in `changed` (every column for a delete, when
    // `changed` is empty), the values read appended to `params`.
    QString originalWhere(const QStringList& changed, QVariantList& params) const;
    QVariantList keyAt(int row) const;
    QVariantList currentKeyValues() const;
    int rowOfKey(const QVariantList& key) const;
    void buildKeyIndex() const;
    void setCurrent(int row);
    void place(const QVariantList& key, int fallbackRow, bool wasInsert);
    int compareOrder(const QVariantList& a, const QVariantList& b) const;
    QVariantList orderValues(const QVariantList& key) const;
    QString keyWhere() const;
    QString selectSql() const;
    QString columnList() const;
    QString orderSql() const;
    bool isTableMode() const { return !m_table.isEmpty(); }

    QString m_table;
    QStringList m_keys;
    QString m_order;
    QVector<OrderTerm> m_orderTerms;
    QString m_where;
    QVariantList m_params;
    QString m_sql;
    bool m_autoIncrement = false;
    bool m_keyFixed = false;
    QStringList m_tableColumns;
    // What the table's description was read for (connection, table, order, keys given) and the
    // schema cookie then: a dataset reopened on the same table reads it only after a change.
    QString m_infoFor;
    int m_infoSchema = -1;
    QStringList m_givenKeys;
    QStringList m_lazy;
    QList<QPair<QString, QString>> m_folded; // column, source
    int m_pageSize = 0;

    State m_state = Inactive;
    QStringList m_names; // columns, then calculated fields
    int m_columnCount = 0;
    QHash<QString, int> m_index; // lower-case name -> index
    // Query mode: the rows read so far.
    QVector<QVector<QVariant>> m_rows;
    PagedQuery m_paging; // how the next page is read
    bool m_more = false;
    // Table mode: the ordered keys (m_keys.size() values per row) and the current record.
    // Whole-number keys as integers while every key is one; other keys as variants.
    class KeyValues {
    public:
        int size() const { return m_integral ? int(m_ints.size()) : int(m_values.size()); }
        QVariant at(int i) const { return m_integral ? QVariant(qlonglong(m_ints.at(i))) : m_values.at(i); }
        void clear();
        void read(const QSqlDatabase& database, const QString& sql, const QVariantList& params, int width);
        void insert(int at, const QVariantList& values);
        void remove(int at, int count);

    private:
        QVector<qint64> m_ints;
        QVector<QVariant> m_values;
        bool m_integral = true;
    };
    KeyValues m_keyValues;
    int m_keyCount = 0;
    mutable QHash<QString, int> m_keyIndex;
    mutable bool m_keyIndexValid = false;
    QVector<QVariant> m_record;
    int m_recordRow = -1; // the row m_record holds
    mutable std::unique_ptr<QSqlQuery> m_readQuery;
    mutable QVector<bool> m_lazyRead;
    mutable QHash<int, QVector<QVariant>> m_rowCache;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    QVector<QVariant> m_buffer;
    QVector<bool> m_assigned;
    QVariantList m_editKey; // key of the row being edited, as read
    bool m_modified = false;
    int m_insertFrom = -1; // current row before an insert
    QVector<Calculated> m_calculated;
    QStringList m_refreshOn;
    bool m_stale = false;
    int m_immediateLimit = 50;
    qint64 m_readMs = 0; // how long the last reading of the rows took
    QString m_lastError;
    WriteFailure m_lastFailure;
    QString m_connectionName;
    QHash<QString, QString> m_labels; // field (lower case) -> caption
    UpdateMode m_updateMode = KeyOnly;
    QMetaObject::Connection m_notifierConnection;
};

// Values that compare equal as the database would see them (7 == "7", "a" != "A").
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace db
