/*
 * Keeps a table or a query open as a list of rows with one current record. In table mode only the
 * keys of the selected rows are read, in their order, and each full row is read by key when it is
 * shown; in query mode the rows themselves are read, a page at a time. Edits go into a buffer
 * (append or edit, then post or cancel): post writes an INSERT or an UPDATE, which by the update
 * mode may also require the values first read, and then places the written row among the keys by
 * reading only that row. Calculated and lookup fields come after the real columns and are computed
 * with the current row set to the row asked. Handlers run around each step and stop it by throwing
 * Abort; a table named to setRefreshOn and announced through TableNotifier marks the dataset stale
 * and has it read again.
 */
#include "platform/db/Dataset.h"

#include "platform/db/Sql.h"
#include "platform/db/SqlText.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace db {

namespace {

// Table and column names go into SQL only after this check (they come from the program).
QString quoted(const QString& name)
{
    // A leading letter or underscore, then letters, digits, underscore, slash or space; a double
    // quote can never pass, so wrapping the name in quotes as it stands is enough ("Socio_ID" ->
    // "\"Socio_ID\"").
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_/ ]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("Nome inválido de tabela ou campo: %1").arg(name));
    return u'"' + name + u'"';
}

// The types that sameValue, compareValues and locate treat as numbers rather than text.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

// Equality of an edited value with a stored one: two nulls are equal, a null and a value are not.
// When either side is a number, both are read from their text as doubles (C locale), so 7 equals
// "7" and " 7.0 ".
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toString().trimmed().toDouble(&okA);
        const double y = b.toString().trimmed().toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    // Also reached when a number meets text that does not read as one: 7 and "abc" compare as
    // texts and differ; texts compare exactly, case and accents counting.
    return a.toString() == b.toString();
}

// ---- Field

QString Field::name() const
{
    // A Field holds only its dataset and column index; every read goes back to the dataset, so a
    // Field kept across a scroll reads whatever row is current at that time.
    return m_dataset->m_names.at(m_index);
}

QVariant Field::value() const
{
    // Through fieldValue: the edit buffer while a record is being edited, otherwise the current
    // row.
    return m_dataset->fieldValue(m_index);
}

void Field::setValue(const QVariant& value) const
{
    // Throws for a calculated field and when no record is in edit (see setFieldValue).
    m_dataset->setFieldValue(m_index, value);
}

bool Field::isNull() const
{
    return value().isNull();
}

bool Field::isBlank() const
{
    const QVariant v = value();
    // Blank means null or only whitespace: "  " is blank, "0" is not.
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString Field::asString() const
{
    return value().toString();
}

int Field::asInt() const
{
    return value().toInt();
}

qint64 Field::asLongLong() const
{
    return value().toLongLong();
}

double Field::asDouble() const
{
    return value().toDouble();
}

bool Field::asBool() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    // Null is false; a text is true unless it is "0" or empty; any other type by its integer
    // value, so 2 is true.
    if (v.typeId() == QMetaType::QString)
        return v.toString() != QLatin1String("0") && !v.toString().isEmpty();
    return v.toLongLong() != 0;
}

QDate Field::asDate() const
{
    // Read as a stored ISO date or date-time through dates::fromDb.
    return dates::fromDb(value());
}

bool Field::isCalculated() const
{
    // Calculated fields are numbered after the real columns: with 5 columns, index 5 is the first
    // calculated one.
    return m_index >= m_dataset->m_columnCount;
}

// ---- Notifier

TableNotifier& TableNotifier::instance()
{
    // One notifier for the whole program, made on first use; every dataset connects to this same
    // object.
    static TableNotifier notifier;
    return notifier;
}

void notifyTableChanged(const QString& table)
{
    // Heard by each dataset whose setRefreshOn list holds this table, case ignored.
    Q_EMIT TableNotifier::instance().tableChanged(table);
}

// ---- Dataset

namespace {

// The text a key value is indexed under: numbers by value, so 7 and "7" are one key.
QString keyText(const QVariant& v)
{
    // A null gets a control character as its text, apart from the empty text and from "0".
    if (v.isNull())
        return QStringLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // Integers and bools by their value: true -> "1".
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        // A whole double indexes as the integer, so 7.0 meets the key 7 ("7"); 7.5 keeps its
        // fraction, written with 17 significant digits.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    default: {
        const QString t = v.toString();
        bool ok = false;
        // A text that reads as a whole number becomes that number: " 007 " -> "7"; other text
        // stays as it is, untrimmed.
        const qlonglong n = t.trimmed().toLongLong(&ok);
        return ok && !t.trimmed().isEmpty() ? QString::number(n) : t;
    }
    }
}

// A composite key joins its parts with the unit separator 0x1F, so (3, "A") and (31, "") stay
// apart.
QString keyText(const QVariantList& key)
{
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (i)
            out += QChar(0x1F);
        out += keyText(key.at(i));
    }
    return out;
}

// SQLite's order of values: NULL, numbers, texts (by bytes or in Portuguese), blobs.
int compareValues(const QVariant& a, const QVariant& b, bool portuguese)
{
    // NULL comes before anything else, then numbers, then texts, as SQLite orders them.
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    const bool xa = isNumber(a), xb = isNumber(b);
    if (xa != xb)
        return xa ? -1 : 1;
    if (xa) {
        // Two integers compare as 64-bit integers, so large keys past a double's 53-bit precision
        // still order exactly; a double on either side compares both as doubles.
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (portuguese)
        return compareText(a.toString(), b.toString());
    // Without PTBR: UTF-8 bytes as SQLite's BINARY compares them, the shorter first when one is a
    // prefix of the other: "Ab" < "Abc" < "a" (capitals before small letters).
    const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
    const int c = std::memcmp(x.constData(), y.constData(), size_t(qMin(x.size(), y.size())));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

} // namespace

Dataset::Dataset(QObject* parent) : QObject(parent)
{
}

Dataset::~Dataset() = default;

// Empty keyFields leave the keys to loadTableInfo, which takes the primary key; m_givenKeys keeps
// what was given so each reopen starts again from it. Clearing m_sql leaves the table as the only
// source; all of this takes effect at the next open.
void Dataset::setTable(const QString& table, const QStringList& keyFields, const QString& orderBy)
{
    m_table = table;
    m_keys = keyFields;
    m_givenKeys = keyFields;
    m_order = orderBy;
    m_sql.clear();
}

// The where text goes into SQL as it stands, with its parameters bound by position; readKeys,
// locate and place use it, from the next open or refresh on.
void Dataset::setFilter(const QString& where, const QVariantList& params)
{
    m_where = where;
    m_params = params;
}

// Clearing m_infoFor makes open read the table info again if the dataset is later put back on a
// table.
void Dataset::setQuery(const QString& sql, const QVariantList& params)
{
    m_table.clear();
    m_keys.clear();
    m_givenKeys.clear();
    m_infoFor.clear();
    m_sql = sql;
    m_params = params;
}

// The folded column is rewritten from its source on each write (see write).
void Dataset::setFoldedColumn(const QString& column, const QString& source)
{
    m_folded.append({column, source});
}

// Lazy columns are left out of row reads and read one at a time by readLazy when the current row's
// value is asked.
void Dataset::setLazyColumns(const QStringList& columns)
{
    m_lazy = columns;
}

void Dataset::setRefreshOn(const QStringList& tables)
{
    m_refreshOn = tables;
    // The connection is made only once; later calls only change the list of tables that the
    // handler checks.
    if (!m_notifierConnection)
        m_notifierConnection =
            connect(&TableNotifier::instance(), &TableNotifier::tableChanged, this, [this](const QString& table) {
                if (!isOpen() || m_stale || !m_refreshOn.contains(table, Qt::CaseInsensitive))
                    return;
                // A quick list follows at once; a long one is read
                // again when it is next used.
                m_stale = true;
                // m_readMs is the time of the last full read: with a limit of, say, 200 ms, a
                // dataset read in 50 ms is read again now, one read in 900 ms only when
                // refreshIfStale is next called.
                if (m_readMs <= m_immediateLimit)
                    refreshIfStale();
            });
}

// An edit in progress is not disturbed: the dataset stays stale until it is back in Browse and
// this is called again.
void Dataset::refreshIfStale()
{
    if (!m_stale)
        return;
    if (!isOpen() || m_state != Browse)
        return;
    m_stale = false;
    refresh();
}

// Before open, setupNames places the name after the columns; on an open dataset it is added here
// at once, after the calculated fields already there, keeping names and m_calculated in the same
// order.
void Dataset::addCalculated(const QString& name, std::function<QVariant(const Dataset&)> compute)
{
    m_calculated.append({name, std::move(compute)});
    if (isOpen()) {
        m_index.insert(name.toLower(), int(m_names.size()));
        m_names.append(name);
    }
}

void Dataset::addLookup(const QString& name, const QString& keyField, Dataset* source, const QString& sourceKey,
                        const QString& resultField)
{
    // The source's rows are indexed once per reading of them.
    auto cache = std::make_shared<QHash<QString, QVariant>>();
    // valid is shared with the connection to the source's dataReset, so a reread, refresh, post,
    // delete or close of the source has the cache rebuilt on next use.
    auto valid = std::make_shared<bool>(false);
    connect(source, &Dataset::dataReset, this, [valid] { *valid = false; });
    // The QPointer turns null when the source is destroyed, and the lookup then answers an invalid
    // value instead of reading it.
    const QPointer<Dataset> list(source);
    addCalculated(name, [=](const Dataset& ds) -> QVariant {
        const QVariant key = ds.value(keyField);
        if (key.isNull() || !list || !list->isOpen())
            return {};
        // Reading a stale source again emits dataReset, which clears valid before the check below.
        list->refreshIfStale();
        if (!*valid) {
            cache->clear();
            const int k = source->fieldIndex(sourceKey), r = source->fieldIndex(resultField);
            for (int i = 0; i < source->recordCount(); ++i) {
                const QString text = keyText(source->valueAt(i, k));
                // Keys indexed by keyText, so a key 7 here finds "7" in the source; when the
                // source holds a key twice, its first row wins.
                if (!cache->contains(text))
                    cache->insert(text, source->valueAt(i, r));
            }
            *valid = true;
        }
        // A key with no row in the source gives an invalid QVariant.
        return cache->value(keyText(key));
    });
}

QString Dataset::selectSql() const
{
    return m_sql;
}

// Every table column except the lazy ones, in table order; readRecord reads them back by position
// in this same order.
QString Dataset::columnList() const
{
    QStringList cols;
    for (const QString& c : m_tableColumns)
        if (!m_lazy.contains(c, Qt::CaseInsensitive))
            cols << quoted(c);
    return cols.join(u',');
}

// The given order, then every key column, so rows with equal order values still come in one fixed
// order: "Nome" with key Socio_ID -> "Nome, \"Socio_ID\"". place's binary search depends on this
// total order.
QString Dataset::orderSql() const
{
    QStringList terms;
    if (!m_order.trimmed().isEmpty())
        terms << m_order;
    for (const QString& k : m_keys)
        terms << quoted(k);
    return terms.join(QStringLiteral(", "));
}

// One positional parameter per key column, in key order: keys (A, B) -> "\"A\" = ? AND \"B\" = ?";
// callers bind the key values first.
QString Dataset::keyWhere() const
{
    QStringList where;
    for (const QString& k : m_keys)
        where << quoted(k) + QStringLiteral(" = ?");
    return where.join(QStringLiteral(" AND "));
}

void Dataset::loadTableInfo()
{
    m_tableColumns.clear();
    // In table_info's rows, column 1 is the column's name and column 5 its position in the primary
    // key (0 when not part of it).
    QSqlQuery info = exec(database(), QStringLiteral("PRAGMA table_info(%1)").arg(quoted(m_table)));
    QVector<QPair<int, QString>> pk;
    while (info.next()) {
        m_tableColumns << info.value(1).toString();
        if (info.value(5).toInt() > 0)
            pk.append({info.value(5).toInt(), info.value(1).toString()});
    }
    // table_info gives no rows for a table that does not exist.
    if (m_tableColumns.isEmpty())
        throw Error(QStringLiteral("A tabela %1 não existe no banco de dados.").arg(m_table));
    // Sorted by that position, so PRIMARY KEY (B, A) gives the keys B, A.
    std::sort(pk.begin(), pk.end());
    if (m_keys.isEmpty()) {
        for (const auto& p : pk)
            m_keys << p.second;
    }
    if (m_keys.isEmpty())
        throw Error(QStringLiteral("A tabela %1 não tem chave primária.").arg(m_table));
    for (const QString& k : m_keys)
        if (!m_tableColumns.contains(k, Qt::CaseInsensitive))
            throw Error(QStringLiteral("O campo %1 não existe na tabela %2.").arg(k, m_table));
    // The declared order, term by term, to place a saved row without reading the table again.
    m_orderTerms.clear();
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression collation(QStringLiteral("\\s+COLLATE\\s+\"?(\\w+)\"?\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList terms;
    int depth = 0;
    QString term;
    // Split on commas outside parentheses only: "substr(Nome, 1, 3), Data DESC" gives two terms.
    for (QChar c : m_order) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u',' && depth == 0) {
            terms << term;
            term.clear();
        } else {
            term.append(c);
        }
    }
    terms << term;
    for (QString t : terms) {
        t = t.trimmed();
        if (t.isEmpty())
            continue;
        OrderTerm o;
        const QRegularExpressionMatch d = direction.match(t);
        // DESC marks the term descending; ASC or no word leaves it ascending.
        if (d.hasMatch()) {
            o.descending = d.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            t = t.left(d.capturedStart());
        }
        const QRegularExpressionMatch c = collation.match(t);
        // An explicit COLLATE decides: only PTBR compares in Portuguese while placing a row; any
        // other collation compares bytes.
        if (c.hasMatch()) {
            o.portuguese = c.captured(1).compare(QLatin1String("PTBR"), Qt::CaseInsensitive) == 0;
            t = t.left(c.capturedStart());
        } else {
            // A plain column orders by the collation it was declared with (older databases).
            QString name = t.trimmed();
            if (name.startsWith(u'"') && name.endsWith(u'"') && name.size() > 1)
                name = name.mid(1, name.size() - 2);
            // declaredCollation answers "BINARY" for a column without a collation and empty for an
            // expression that is no column; both compare by bytes.
            o.portuguese = declaredCollation(database(), m_table, name).compare(QLatin1String("PTBR"), Qt::CaseInsensitive) == 0;
        }
        // The term without its direction or collation, since orderValues selects it as a plain
        // expression.
        o.expression = t;
        m_orderTerms.append(o);
    }
    // The keys close the order, both flags off, matching the key terms orderSql appends.
    for (const QString& k : m_keys)
        m_orderTerms.append({quoted(k), false, false});
}

// Real columns come first (m_columnCount of them), then calculated fields in their order of
// addition; m_index finds a name with case ignored.
void Dataset::setupNames(const QStringList& columns)
{
    m_names.clear();
    m_index.clear();
    for (const QString& c : columns) {
        m_index.insert(c.toLower(), int(m_names.size()));
        m_names << c;
    }
    m_columnCount = int(m_names.size());
    for (const Calculated& c : m_calculated) {
        m_index.insert(c.name.toLower(), int(m_names.size()));
        m_names << c.name;
    }
}

void Dataset::readKeys()
{
    QStringList keys;
    for (const QString& k : m_keys)
        keys << quoted(k);
    QString sql = QStringLiteral("SELECT ") + keys.join(u',') + QStringLiteral(" FROM ") + quoted(m_table);
    if (!m_where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_where;
    // The order includes the keys, so the positions read here are the positions place keeps.
    sql += QStringLiteral(" ORDER BY ") + orderSql();
    // Straight through SQLite: no record per row, no second copy in the driver's cache.
    const int n = int(m_keys.size());
    m_keyValues.read(database(), sql, m_params, n);
    // A two-column key with 30 values read gives 15 rows.
    m_keyCount = n > 0 ? int(m_keyValues.size()) / n : 0;
    // The key index and the cached rows refer to the old rows, so both go; the index is built
    // again on the next rowOfKey.
    m_keyIndex.clear();
    m_keyIndexValid = false;
    m_rowCache.clear();
}

void Dataset::KeyValues::clear()
{
    m_ints = {};
    m_values = {};
    m_integral = true;
}

// readColumns fills m_ints and returns an empty vector when every value is a whole number;
// otherwise it returns the values and m_ints is dropped. An empty read leaves m_integral true.
void Dataset::KeyValues::read(const QSqlDatabase& database, const QString& sql, const QVariantList& params, int width)
{
    clear();
    m_values = readColumns(database, sql, params, width, &m_ints);
    m_integral = m_values.isEmpty();
    if (!m_integral)
        m_ints = {};
}

// While all keys are integers, inserted whole numbers stay in m_ints; any other value (text, null,
// a double even if whole) first turns the held integers into QVariants, and the storage stays
// QVariants from then on.
void Dataset::KeyValues::insert(int at, const QVariantList& values)
{
    if (m_integral) {
        bool whole = true;
        for (const QVariant& v : values) {
            const int type = v.typeId();
            whole = whole && !v.isNull()
                && (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::Long
                    || type == QMetaType::Short || type == QMetaType::UShort);
        }
        if (whole) {
            for (int i = 0; i < values.size(); ++i)
                m_ints.insert(at + i, values.at(i).toLongLong());
            return;
        }
        m_values.reserve(m_ints.size() + values.size());
        for (qint64 v : std::as_const(m_ints))
            m_values.append(QVariant(qlonglong(v)));
        m_ints = {};
        m_integral = false;
    }
    for (int i = 0; i < values.size(); ++i)
        m_values.insert(at + i, values.at(i));
}

// at and count are positions in the flat vector: row r of an n-column key is removed with (r * n,
// n).
void Dataset::KeyValues::remove(int at, int count)
{
    if (m_integral)
        m_ints.remove(at, count);
    else
        m_values.remove(at, count);
}

// Reads one page of the query, or all of it when limit is 0 or less, into m_rows; when opening it
// also takes the field names from the statement's columns.
void Dataset::appendFromQuery(int limit, bool opening)
{
    // The page's own statement, read to its end and gone before the rows are shown.
    QVector<QVector<QVariant>> fresh;
    int width = 0;
    QStringList columns;
    // At most two attempts: the paged statement by key, then, when that one fails to prepare or
    // run, the same query by offset.
    for (int attempt = 0;; ++attempt) {
        const SqlText page = m_paging.next(limit);
        QSqlQuery q(database());
        q.setForwardOnly(true);
        bool ok = q.prepare(page.sql);
        if (ok) {
            for (int i = 0; i < page.values.size(); ++i)
                q.bindValue(i, page.values.at(i));
            ok = q.exec();
        }
        if (!ok) {
            const QSqlError e = q.lastError();
            // The failed statement is released before throwing or trying again.
            q = QSqlQuery();
            // A query its key form does not suit is read by offset; its own faults show there.
            if (attempt == 0 && m_paging.method() == PagedQuery::ByKey) {
                m_paging.byOffset();
                continue;
            }
            throw failure(e, database());
        }
        const QSqlRecord rec = q.record();
        const int extra = m_paging.extraColumns();
        // PagedQuery adds columns of its own to carry on to the next page; they are cut from the
        // names here and from the rows after m_paging.read has seen them.
        width = rec.count() - extra;
        for (int i = 0; i < width; ++i)
            columns << rec.fieldName(i);
        // One row past the limit is read to know whether more follow: limit 50 reads up to 51
        // rows, and 51 means m_more with the 51st dropped.
        while ((limit <= 0 || fresh.size() <= limit) && q.next()) {
            QVector<QVariant> row(width + extra);
            for (int i = 0; i < width + extra; ++i)
                row[i] = q.value(i);
            fresh.append(std::move(row));
        }
        // A next() that stopped on an error is told from the end of the rows by lastError.
        if (q.lastError().isValid()) {
            const QSqlError e = q.lastError();
            q = QSqlQuery();
            throw failure(e, database());
        }
        q.finish();
        break;
    }
    m_more = limit > 0 && fresh.size() > limit;
    if (m_more)
        fresh.removeLast();
    m_paging.read(fresh, width);
    if (m_paging.extraColumns() > 0)
        for (QVector<QVariant>& row : fresh)
            row.resize(width);
    // Names are set even when the query gives no row, so fields exist on an empty result.
    if (opening)
        setupNames(columns);
    if (fresh.isEmpty())
        return;
    const int first = int(m_rows.size());
    // When the dataset is not yet open (the first page read by open), views learn of the rows from
    // open's dataReset instead of these signals.
    const bool notify = isOpen();
    if (notify)
        Q_EMIT rowsAboutToBeAppended(first, first + int(fresh.size()) - 1);
    m_rows.append(std::move(fresh));
    if (notify)
        Q_EMIT rowsAppended();
}

void Dataset::readQuery()
{
    m_rows.clear();
    m_more = false;
    // A page size of 0 or less reads the whole query in one statement.
    m_paging = m_pageSize > 0 ? PagedQuery(m_sql, m_params) : PagedQuery::whole(m_sql, m_params);
    appendFromQuery(m_pageSize, true);
}

int Dataset::fetchMore()
{
    // Returns the number of rows added, 0 when canFetchMore refuses.
    if (!canFetchMore())
        return 0;
    const int before = int(m_rows.size());
    appendFromQuery(m_pageSize);
    return int(m_rows.size()) - before;
}

void Dataset::readAll()
{
    QElapsedTimer clock;
    clock.start();
    if (isTableMode())
        readKeys();
    else
        readQuery();
    // This time decides, in setRefreshOn's handler, between an immediate and a deferred reread.
    m_readMs = clock.elapsed();
}

// One full row by key, lazy columns left invalid; found tells a row no longer there from one read.
// The prepared statement is kept in m_readQuery and reused for each key until open, refresh or
// close drop it.
QVector<QVariant> Dataset::readRecord(const QVariantList& key, bool* found) const
{
    *found = false;
    QVector<QVariant> row(m_columnCount);
    if (!m_readQuery) {
        m_readQuery = std::make_unique<QSqlQuery>(database());
        m_readQuery->setForwardOnly(true);
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columnList(), quoted(m_table), keyWhere());
        // A failed prepare keeps no statement, so the next call prepares again.
        if (!m_readQuery->prepare(sql)) {
            const QSqlError e = m_readQuery->lastError();
            m_readQuery.reset();
            throw failure(e, database());
        }
    }
    for (int i = 0; i < key.size(); ++i)
        m_readQuery->bindValue(i, key.at(i));
    if (!m_readQuery->exec()) {
        const QSqlError e = m_readQuery->lastError();
        m_readQuery->finish();
        throw failure(e, database());
    }
    if (m_readQuery->next()) {
        *found = true;
        int c = 0;
        // Values come in columnList's order, which skips lazy columns, so c falls behind i by the
        // lazy columns passed.
        for (int i = 0; i < m_columnCount; ++i)
            if (!m_lazy.contains(m_names.at(i), Qt::CaseInsensitive))
                row[i] = m_readQuery->value(c++);
    }
    // finish ends the statement's read between calls, so it holds no read of the file while kept.
    m_readQuery->finish();
    return row;
}

QVariant Dataset::readLazy(int index) const
{
    // While editing, the key the edit began with, since the buffer may hold a changed key; no
    // current row gives an empty key and an invalid value.
    const QVariantList key = m_state == Edit ? m_editKey : currentKeyValues();
    if (key.isEmpty())
        return {};
    return scalar(database(),
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(quoted(m_names.at(index)), quoted(m_table), keyWhere()), key);
}

bool Dataset::readCurrent()
{
    // In query mode nothing is read here and m_record stays without values, since rowValue reads
    // m_rows directly; false also when the row's key no longer finds a row.
    m_record = QVector<QVariant>(m_columnCount);
    m_lazyRead = QVector<bool>(m_columnCount, false);
    m_recordRow = -1;
    if (!isTableMode() || m_current < 0)
        return false;
    bool found = false;
    m_record = readRecord(keyAt(m_current), &found);
    m_recordRow = m_current;
    return found;
}

void Dataset::open()
{
    if (isOpen())
        return;
    if (m_table.isEmpty() && m_sql.isEmpty())
        throw Error(QStringLiteral("Conjunto de dados sem tabela nem consulta."));
    m_stale = false;
    m_readQuery.reset();
    if (isTableMode()) {
        // What the table info was read for: connection, file, table, order and given keys, one per
        // line.
        const QString infoFor = m_connectionName + u'\n' + database().databaseName() + u'\n' + m_table + u'\n' + m_order + u'\n'
            + m_givenKeys.join(u',');
        const int schema = schemaVersion(database());
        // The info is read again when any of these changed, when the schema cookie moved (a column
        // added elsewhere) or could not be read, or when none is kept.
        if (schema < 0 || schema != m_infoSchema || infoFor != m_infoFor || m_tableColumns.isEmpty()) {
            // Cleared first, so a loadTableInfo that throws leaves no info taken as valid and the
            // next open reads it again.
            m_infoFor.clear();
            // loadTableInfo fills the keys from the primary key only when they are empty, so it
            // starts from the given keys.
            m_keys = m_givenKeys;
            loadTableInfo();
            m_infoFor = infoFor;
            m_infoSchema = schema;
        }
        setupNames(m_tableColumns);
    }
    readAll();
    // The first row is current, or -1 for an empty result.
    m_current = isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = false;
    readCurrent();
    m_modified = false;
    setState(Browse);
    Q_EMIT dataReset();
    Q_EMIT recordChanged();
    // AfterOpen runs after the signals, with the first record already read; AfterScroll only when
    // there is a row.
    if (AfterOpen)
        AfterOpen(*this);
    if (!isEmpty() && AfterScroll)
        AfterScroll(*this);
}

// The table info (m_tableColumns, m_infoFor) is kept, so reopening the same table with an
// unchanged schema skips loadTableInfo.
void Dataset::close()
{
    if (!isOpen())
        return;
    m_rows.clear();
    m_more = false;
    m_readQuery.reset();
    m_keyValues.clear();
    m_keyCount = 0;
    m_keyIndex.clear();
    m_keyIndexValid = false;
    m_rowCache.clear();
    m_record.clear();
    m_buffer.clear();
    m_current = -1;
    m_modified = false;
    m_stale = false;
    setState(Inactive);
    Q_EMIT dataReset();
    Q_EMIT recordChanged();
}

QVariantList Dataset::keyAt(int row) const
{
    QVariantList key;
    if (row < 0 || row >= m_keyCount)
        return key;
    const int n = int(m_keys.size());
    for (int i = 0; i < n; ++i)
        key << m_keyValues.at(row * n + i);
    return key;
}

QVariantList Dataset::currentKeyValues() const
{
    if (m_current < 0 || m_keys.isEmpty())
        return {};
    // In query mode the key columns are read from the current row itself.
    if (isTableMode())
        return keyAt(m_current);
    QVariantList key;
    for (const QString& k : m_keys)
        key << rowValue(m_current, fieldIndex(k));
    return key;
}

// Built from all keys on first need and kept until a read or a change of the keys marks it
// invalid; when two rows give one keyText, the later row wins.
void Dataset::buildKeyIndex() const
{
    if (m_keyIndexValid)
        return;
    m_keyIndex.clear();
    m_keyIndex.reserve(m_keyCount);
    for (int r = 0; r < m_keyCount; ++r)
        m_keyIndex.insert(keyText(keyAt(r)), r);
    m_keyIndexValid = true;
}

// -1 for an empty key, in query mode, or when no row has the key; keys match by keyText, so 7
// finds the row read as "7".
int Dataset::rowOfKey(const QVariantList& key) const
{
    if (key.isEmpty() || !isTableMode())
        return -1;
    buildKeyIndex();
    return m_keyIndex.value(keyText(key), -1);
}

void Dataset::refresh()
{
    if (!isOpen())
        return;
    // A pending edit is posted or cancelled first; a refused post leaves the rows as they were.
    if (!checkBrowseMode())
        return;
    m_stale = false;
    const QVariantList key = currentKeyValues();
    // After the reread the current row is found again by its key; when it is gone, the same
    // position is kept, bounded by setCurrent to the new count.
    const int row = m_current;
    m_readQuery.reset();
    readAll();
    int found = isTableMode() ? rowOfKey(key) : -1;
    // In query mode, a linear search of the rows with sameValue on each key column.
    if (!isTableMode() && !key.isEmpty()) {
        for (int r = 0; r < m_rows.size() && found < 0; ++r) {
            bool all = true;
            for (int i = 0; i < m_keys.size() && all; ++i)
                all = sameValue(rowValue(r, fieldIndex(m_keys[i])), key[i]);
            if (all)
                found = r;
        }
    }
    setCurrent(found >= 0 ? found : row);
    readCurrent();
    Q_EMIT dataReset();
    Q_EMIT recordChanged();
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void Dataset::scrolled()
{
    Q_EMIT recordChanged();
    if (AfterScroll && !isEmpty())
        AfterScroll(*this);
}

// Only Abort is caught: a handler stops the operation by throwing it, and any other exception
// reaches the caller. No handler lets the operation go on.
bool Dataset::runHandler(const Handler& handler)
{
    if (!handler)
        return true;
    try {
        handler(*this);
    } catch (const Abort&) {
        return false;
    }
    return true;
}

// m_lastError is set whether or not OnError is given.
void Dataset::report(const QString& message)
{
    m_lastError = message;
    if (OnError)
        OnError(message);
}

// An empty name means the program's default connection; a named one is looked up without being
// opened.
QSqlDatabase Dataset::database() const
{
    if (m_connectionName.isEmpty())
        return connection();
    return QSqlDatabase::database(m_connectionName, false);
}

// For an UPDATE or DELETE that touched no row: the key or a value compared by originalWhere no
// longer matched.
WriteFailure Dataset::rowNotReached(bool deleting) const
{
    WriteFailure f;
    f.kind = WriteFailure::RowChanged;
    f.deleting = deleting;
    f.message = deleting ? QStringLiteral("O registro não foi excluído: ele já foi alterado ou excluído por outro usuário.")
                         : QStringLiteral("O registro não foi gravado: ele foi alterado ou excluído por outro usuário.");
    return f;
}

// The kind comes from the database's refusal; any other failure keeps WriteFailure's default kind.
WriteFailure Dataset::failureOf(const Error& error, bool deleting, const QVariantList& key) const
{
    WriteFailure f;
    f.deleting = deleting;
    f.databaseText = error.databaseText();
    if (error.isUniqueViolation())
        f.kind = WriteFailure::Unique;
    else if (error.isForeignKeyViolation())
        f.kind = WriteFailure::ForeignKey;
    QStringList blocking;
    // What still refers to the row is looked up on the program's connection only.
    if (deleting && f.kind == WriteFailure::ForeignKey && m_connectionName.isEmpty()) {
        // A failure of this lookup is dropped: the message is then made without the list of
        // tables.
        try {
            blocking = referringTables(m_table, m_keys, key);
        } catch (const Error&) {
        }
    }
    f.message = refusalMessage(error, m_table, deleting, blocking, m_labels);
    return f;
}

// OnPostError or OnDeleteError may take the failure over by answering Handled; otherwise it goes
// on to OnError through report.
void Dataset::fail(const WriteFailure& failure)
{
    m_lastFailure = failure;
    m_lastError = failure.message;
    const auto& handler = failure.deleting ? OnDeleteError : OnPostError;
    if (handler && handler(*this, failure) == Handled)
        return;
    report(failure.message);
}

// Adds to the key condition one " AND col IS ? COLLATE BINARY" per compared column, its value as
// first read appended to params after the key. KeyOnly adds nothing; All, or a delete (no changed
// list), compares every non-key table column; otherwise only the changed ones. Example: Nome read
// as "Ana" and changed; another desk wrote "ANA", so no row matches and the write reports the row
// as changed.
QString Dataset::originalWhere(const QStringList& changed, QVariantList& params) const
{
    if (m_updateMode == KeyOnly)
        return {};
    // A delete removes every column: it carries all the values read.
    const bool every = m_updateMode == All || changed.isEmpty();
    QString where;
    // m_record holds the row as read, not the buffer, so the comparison is against what the clerk
    // started from; keys are skipped because keyWhere already holds them.
    for (int i = 0; i < m_columnCount && i < m_record.size(); ++i) {
        const QString& name = m_names.at(i);
        if (m_keys.contains(name, Qt::CaseInsensitive) || !m_tableColumns.contains(name, Qt::CaseInsensitive))
            continue;
        if (!every && !changed.contains(name, Qt::CaseInsensitive))
            continue;
        // A picture or document never read has no value to compare with.
        if (m_lazy.contains(name, Qt::CaseInsensitive) && !m_lazyRead.value(i))
            continue;
        // IS matches NULL with NULL; BINARY so that a change of case or accents counts.
        where += QStringLiteral(" AND %1 IS ? COLLATE BINARY").arg(quoted(name));
        params << m_record.at(i);
    }
    return where;
}

// Whether the record may be left: an unchanged edit is cancelled; a modified one is posted,
// through ImplicitPost when set, which must also have ended the edit to count as done.
bool Dataset::checkBrowseMode()
{
    if (!isEditing())
        return true;
    if (m_modified) {
        if (ImplicitPost)
            return ImplicitPost(*this) && !isEditing();
        return post();
    }
    cancel();
    return true;
}

void Dataset::setCurrent(int row)
{
    const int n = recordCount();
    // Bounds the row: -5 -> 0, 99 of 10 rows -> 9, -1 when empty. Both BOF and EOF are cleared;
    // first, last, prior and next set them again.
    m_current = n == 0 ? -1 : qBound(0, row, n - 1);
    m_bof = m_eof = false;
}

void Dataset::first()
{
    moveTo(0);
    // Set after moveTo, which clears it; left unset when the edit could not be ended.
    if (!isEditing())
        m_bof = true;
}

void Dataset::prior()
{
    // On the first row it only sets BOF, with no scroll and no handler; while editing it goes
    // through moveTo, which ends the edit.
    if (isOpen() && !isEditing() && m_current <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_current - 1);
}

void Dataset::next()
{
    // On the last row it only sets EOF, as prior does with BOF.
    if (isOpen() && !isEditing() && m_current >= recordCount() - 1) {
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
}

void Dataset::last()
{
    moveTo(recordCount() - 1);
    if (!isEditing())
        m_eof = true;
}

void Dataset::moveTo(int row)
{
    // The edit is ended before the row changes; a refused post keeps the record where it is.
    if (!isOpen() || isEmpty() || !checkBrowseMode())
        return;
    setCurrent(row);
    readCurrent();
    scrolled();
}

// With no options or a null on either side, sameValue; CaseInsensitive folds both texts (accents
// too); PartialKey wants a stored text that starts with the wanted one: "jo" with both options
// finds "José".
static bool matches(const QVariant& stored, const QVariant& wanted, int options)
{
    if (options == 0 || stored.isNull() || wanted.isNull())
        return sameValue(stored, wanted);
    QString a = stored.toString(), b = wanted.toString();
    if (options & Dataset::CaseInsensitive) {
        a = fold(a);
        b = fold(b);
    }
    return (options & Dataset::PartialKey) ? a.startsWith(b) : a == b;
}

bool Dataset::locate(const QStringList& fields, const QVariantList& values, int options)
{
    if (!isOpen() || fields.size() != values.size() || !checkBrowseMode())
        return false;
    QVector<int> idx;
    bool allColumns = true;
    for (const QString& f : fields) {
        // field throws Error for an unknown name.
        field(f); // unknown names are a program error
        idx << fieldIndex(f);
        // A calculated field among the names forces the row-by-row search below.
        allColumns = allColumns && fieldIndex(f) < m_columnCount;
    }
    int found = -1;
    // In table mode on real columns the database finds the row; otherwise each row is tested in
    // memory, which in table mode reads each row by key.
    if (isTableMode() && allColumns) {
        // The key itself: through the hash of the keys.
        bool byKey = options == 0 && fields.size() == m_keys.size();
        QVariantList key;
        for (const QString& k : m_keys) {
            const qsizetype at = fields.indexOf(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(k)),
                                                                   QRegularExpression::CaseInsensitiveOption));
            byKey = byKey && at >= 0;
            key << (at >= 0 ? values.at(at) : QVariant());
        }
        if (byKey) {
            found = rowOfKey(key);
        } else {
            // Any other columns: the first row of the order that has them.
            QStringList where;
            QVariantList params;
            if (!m_where.isEmpty()) {
                where << u'(' + m_where + u')';
                params << m_params;
            }
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const QString column = quoted(m_names.at(idx[i]));
                const QVariant v = values.at(i);
                // A null matches only NULL through IS NULL, since = never matches NULL.
                if (v.isNull()) {
                    where << column + QStringLiteral(" IS NULL");
                    continue;
                }
                const QString expr = (options & CaseInsensitive) ? QStringLiteral("fold(%1)").arg(column) : column;
                const QString text = (options & CaseInsensitive) ? fold(v.toString()) : v.toString();
                if (options & PartialKey) {
                    where << QStringLiteral("substr(%1, 1, ?) = ?").arg(expr);
                    params << int(text.size()) << text;
                } else if (options & CaseInsensitive) {
                    where << expr + QStringLiteral(" = ?");
                    params << text;
                } else {
                    // Exactly the value: a column declared with another collation is compared
                    // byte for byte all the same.
                    where << expr + (isNumber(v) ? QStringLiteral(" = ?") : QStringLiteral(" = ? COLLATE BINARY"));
                    params << v;
                }
            }
            QStringList keys;
            for (const QString& k : m_keys)
                keys << quoted(k);
            QSqlQuery q = exec(database(),
                               QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                   .arg(keys.join(u','), quoted(m_table), where.join(QStringLiteral(" AND ")), orderSql()),
                               params);
            if (q.next()) {
                QVariantList k;
                for (int i = 0; i < m_keys.size(); ++i)
                    k << q.value(i);
                // A row added since the keys were read is not among them, so rowOfKey gives -1 and
                // locate answers false.
                found = rowOfKey(k);
            }
        }
    } else {
        for (int r = 0; r < recordCount() && found < 0; ++r) {
            bool all = true;
            for (int i = 0; i < idx.size() && all; ++i)
                all = matches(rowValue(r, idx[i]), values[i], options);
            if (all)
                found = r;
        }
    }
    if (found < 0)
        return false;
    setCurrent(found);
    readCurrent();
    scrolled();
    return true;
}

bool Dataset::append()
{
    if (isReadOnly())
        throw Error(QStringLiteral("Esta consulta não pode ser alterada."));
    if (!isOpen() || !checkBrowseMode())
        return false;
    if (!runHandler(BeforeInsert))
        return false;
    // The row to return to on cancel, or when the new row is outside the filter after post.
    m_insertFrom = m_current;
    // The buffer starts all invalid with nothing assigned: only what handlers or the clerk set is
    // written, and the table's defaults fill the rest.
    m_buffer = QVector<QVariant>(m_columnCount);
    m_assigned = QVector<bool>(m_columnCount, false);
    m_editKey.clear();
    setState(Insert);
    Q_EMIT recordChanged();
    // OnNewRecord may fill defaults; an Abort from it cancels the insert.
    if (!runHandler(OnNewRecord)) {
        cancel();
        return false;
    }
    // Values set by OnNewRecord stay assigned but do not count as a change: checkBrowseMode
    // cancels the record when nothing else is set.
    m_modified = false;
    Q_EMIT recordChanged();
    runHandler(AfterInsert);
    if (AfterScroll)
        AfterScroll(*this);
    return true;
}

bool Dataset::edit()
{
    if (isReadOnly())
        throw Error(QStringLiteral("Esta consulta não pode ser alterada."));
    if (!isOpen())
        return false;
    if (isEditing())
        return true;
    // On an empty dataset an edit becomes an insert.
    if (isEmpty())
        return append();
    if (!runHandler(BeforeEdit))
        return false;
    m_buffer = m_record;
    m_assigned = QVector<bool>(m_columnCount, false);
    // The key the UPDATE will find the row by, kept even when the clerk changes the key columns.
    m_editKey = currentKeyValues();
    m_modified = false;
    setState(Edit);
    runHandler(AfterEdit);
    return true;
}

// Returns false after reporting through fail, leaving the dataset in its edit state with its
// buffer.
bool Dataset::write()
{
    // Folded search columns follow their source.
    for (const auto& [column, source] : m_folded) {
        const int c = fieldIndex(column), s = fieldIndex(source);
        if (c < 0 || s < 0 || c >= m_columnCount || s >= m_columnCount)
            continue;
        // In an edit a folded column follows only an assigned source; in an insert always, so a
        // new row gets both.
        if (!m_assigned[s] && m_state != Insert)
            continue;
        const QVariant v = m_buffer[s];
        // A null source gives a null text, not an invalid QVariant.
        m_buffer[c] = v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(foldForSearch(v.toString()));
        m_assigned[c] = true;
    }
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_columnCount; ++i) {
        // Only assigned columns are written; calculated names are not table columns and are
        // skipped.
        if (!m_assigned[i])
            continue;
        if (!m_tableColumns.contains(m_names[i], Qt::CaseInsensitive))
            continue;
        columns << m_names[i];
        values << m_buffer[i];
    }
    try {
        if (m_state == Insert) {
            QString sql;
            // Nothing assigned: a row made of the table's defaults.
            if (columns.isEmpty()) {
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table));
            } else {
                QStringList names, marks;
                for (const QString& c : columns) {
                    names << quoted(c);
                    marks << QStringLiteral("?");
                }
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(m_table), names.join(u','), marks.join(u','));
            }
            QSqlQuery q = exec(database(), sql, values);
            // The key of the new row: what was assigned, or what the database gave.
            m_editKey.clear();
            for (const QString& k : m_keys) {
                const QVariant v = m_buffer[fieldIndex(k)];
                // A single-column key left null is taken from lastInsertId (the rowid SQLite
                // gave); a key of several columns is kept as buffered.
                m_editKey << (v.isNull() && m_keys.size() == 1 ? q.lastInsertId() : v);
            }
        } else if (!columns.isEmpty()) {
            // An edit with no assigned column writes nothing and still counts as posted.
            if (m_keyFixed && keyChanged()) {
                WriteFailure f;
                f.kind = WriteFailure::KeyChanged;
                f.message = QStringLiteral("O código de um registro já gravado não pode ser mudado: nada foi gravado. "
                                           "Para um registro com outro código, use \"Novo\".");
                fail(f);
                return false;
            }
            QStringList sets;
            for (const QString& c : columns)
                sets << quoted(c) + QStringLiteral(" = ?");
            // Parameters in the statement's order: the SET values, then the old key, then
            // originalWhere's values.
            QVariantList params = values + m_editKey;
            const QString where = keyWhere() + originalWhere(columns, params);
            QSqlQuery q = exec(
                database(),
                QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(m_table), sets.join(QStringLiteral(", ")), where), params);
            // No row changed: the key or a compared value no longer matches.
            if (q.numRowsAffected() == 0) {
                fail(rowNotReached(false));
                return false;
            }
            // The row keeps its place under its new key, if the key was changed.
            for (int i = 0; i < m_keys.size(); ++i)
                if (m_assigned[fieldIndex(m_keys[i])])
                    m_editKey[i] = m_buffer[fieldIndex(m_keys[i])];
        }
    } catch (const Error& e) {
        // Database refusals (unique key, foreign key, busy) are told apart by failureOf.
        fail(failureOf(e, false, m_editKey));
        return false;
    }
    return true;
}

// True when an assigned key column differs, by sameValue, from the key the edit began with: typing
// "7" over 7 is no change.
bool Dataset::keyChanged() const
{
    for (int i = 0; i < m_keys.size() && i < m_editKey.size(); ++i) {
        const int c = fieldIndex(m_keys[i]);
        if (c >= 0 && m_assigned[c] && !sameValue(m_buffer[c], m_editKey[i]))
            return true;
    }
    return false;
}

// The order expressions of one row, by its key, the same ones readKeys ordered by; empty when the
// key matches no row.
QVariantList Dataset::orderValues(const QVariantList& key) const
{
    QStringList exprs;
    for (const OrderTerm& t : m_orderTerms)
        exprs << t.expression;
    QSqlQuery q =
        exec(database(), QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(exprs.join(u','), quoted(m_table), keyWhere()), key);
    QVariantList out;
    if (q.next())
        for (int i = 0; i < m_orderTerms.size(); ++i)
            out << q.value(i);
    return out;
}

// The first differing term decides, DESC reversing its sign; a list shorter than the terms
// compares only what both hold.
int Dataset::compareOrder(const QVariantList& a, const QVariantList& b) const
{
    for (int i = 0; i < m_orderTerms.size() && i < a.size() && i < b.size(); ++i) {
        const int c = compareValues(a.at(i), b.at(i), m_orderTerms.at(i).portuguese);
        if (c != 0)
            return m_orderTerms.at(i).descending ? -c : c;
    }
    return 0;
}

// Puts the row of `key` (just written) in its place among the keys: only that row is read.
void Dataset::place(const QVariantList& key, int fallbackRow, bool wasInsert)
{
    const int n = int(m_keys.size());
    // The edited row leaves its old place.
    const int oldRow = wasInsert ? -1 : m_current;
    const QString oldKey = oldRow >= 0 ? keyText(keyAt(oldRow)) : QString();
    const bool indexWasValid = m_keyIndexValid;
    if (oldRow >= 0 && oldRow < m_keyCount) {
        m_keyValues.remove(oldRow * n, n);
        --m_keyCount;
        m_keyIndexValid = false;
    }
    // Cached rows are by position, which this shifts.
    m_rowCache.clear();
    // Still one of the rows the filter selects?
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(quoted(m_table), keyWhere());
    QVariantList params = key;
    if (!m_where.isEmpty()) {
        sql += QStringLiteral(" AND (") + m_where + u')';
        params << m_params;
    }
    // A row the filter no longer selects, or no longer there, stays out of the keys and the cursor
    // goes to fallbackRow.
    if (!scalar(database(), sql, params).isValid()) {
        setCurrent(fallbackRow);
        return;
    }
    const QVariantList mine = orderValues(key);
    // When the order is the keys alone, a row's order values are its keys and no probe reads the
    // file; otherwise each probe reads one row: about 17 single-row SELECTs for 100000 rows.
    const bool keysOnly = m_orderTerms.size() == m_keys.size();
    int lo = 0, hi = m_keyCount;
    // A lower bound: lo ends at the first row not before the written one, the place that keeps
    // readKeys's order.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QVariantList other = keysOnly ? keyAt(mid) : orderValues(keyAt(mid));
        if (compareOrder(other, mine) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Values as the database holds them (a key typed as text is stored as a number).
    QVariantList stored = key;
    if (keysOnly)
        stored = mine;
    else {
        bool found = false;
        const QVector<QVariant> row = readRecord(key, &found);
        for (int i = 0; i < n && found; ++i)
            stored[i] = row.value(fieldIndex(m_keys[i]));
    }
    m_keyValues.insert(lo * n, stored.mid(0, n));
    ++m_keyCount;
    // The key index is kept only where it cannot be wrong: the same key back in its old place, or
    // a new row at the end, which shifts no other row.
    if (indexWasValid && lo == oldRow && keyText(stored) == oldKey)
        m_keyIndexValid = true; // the same row in the same place
    else if (indexWasValid && wasInsert && lo == m_keyCount - 1) {
        m_keyIndex.insert(keyText(stored), lo);
        m_keyIndexValid = true;
    } else
        m_keyIndexValid = false;
    setCurrent(lo);
}

// BeforePost, write, then place and readCurrent; a failure of place or of that read is only
// reported, as the row is already written, and the edit still ends.
bool Dataset::post()
{
    if (!isEditing())
        return true;
    if (!runHandler(BeforePost))
        return false;
    if (!write())
        return false;
    const bool wasInsert = m_state == Insert;
    const int fallback = wasInsert ? m_insertFrom : m_current;
    const QVariantList key = m_editKey;
    try {
        place(key, fallback, wasInsert);
        readCurrent();
    } catch (const Error& e) {
        report(e.message());
    }
    m_buffer.clear();
    m_modified = false;
    setState(Browse);
    Q_EMIT dataReset();
    Q_EMIT recordChanged();
    runHandler(AfterPost);
    return true;
}

// An Abort from BeforeCancel keeps the edit. A cancelled insert goes back to the row current
// before append; an edit keeps its row and m_record, which still holds the values read.
void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (!runHandler(BeforeCancel))
        return;
    const bool wasInsert = m_state == Insert;
    m_buffer.clear();
    m_modified = false;
    if (wasInsert)
        setCurrent(m_insertFrom);
    setState(Browse);
    if (wasInsert)
        readCurrent();
    Q_EMIT recordChanged();
    runHandler(AfterCancel);
    if (wasInsert && AfterScroll && !isEmpty())
        AfterScroll(*this);
}

bool Dataset::remove()
{
    if (isReadOnly())
        throw Error(QStringLiteral("Esta consulta não pode ser alterada."));
    // In Insert the unsaved row is only cancelled.
    if (m_state == Insert) {
        cancel();
        return true;
    }
    if (!isOpen() || isEmpty())
        return false;
    if (!runHandler(BeforeDelete))
        return false;
    // In Edit the row deleted is the one the edit began on; the buffer's changes are dropped.
    const QVariantList key = m_state == Edit ? m_editKey : currentKeyValues();
    try {
        QVariantList params = key;
        // No changed list: originalWhere compares every column read (unless KeyOnly), so a row
        // changed elsewhere since it was read is not deleted.
        const QString where = keyWhere() + originalWhere({}, params);
        QSqlQuery q = exec(database(), QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(m_table), where), params);
        if (q.numRowsAffected() == 0) {
            fail(rowNotReached(true));
            return false;
        }
    } catch (const Error& e) {
        fail(failureOf(e, true, key));
        return false;
    }
    // The cursor keeps its position, now the next row, or the new last row when the last one was
    // deleted.
    const int row = m_current;
    m_buffer.clear();
    m_modified = false;
    const int n = int(m_keys.size());
    if (row >= 0 && row < m_keyCount) {
        m_keyValues.remove(row * n, n);
        --m_keyCount;
        m_keyIndexValid = false;
    }
    m_rowCache.clear();
    setCurrent(row);
    setState(Browse);
    readCurrent();
    Q_EMIT dataReset();
    Q_EMIT recordChanged();
    runHandler(AfterDelete);
    if (AfterScroll && !isEmpty())
        AfterScroll(*this);
    return true;
}

Field Dataset::field(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Campo \"%1\" não encontrado em %2.")
                        .arg(name, m_table.isEmpty() ? QStringLiteral("consulta") : m_table));
    return Field(this, i);
}

QStringList Dataset::fieldNames() const
{
    return m_names;
}

// Null out of range. In table mode, the current record when this is its row, else a cache of rows
// read by key, emptied when it holds over 512 and refilled one row per miss; a row no longer there
// comes back all invalid.
const QVector<QVariant>* Dataset::rowData(int row) const
{
    if (row < 0 || row >= recordCount())
        return nullptr;
    if (!isTableMode())
        return &m_rows[row];
    if (row == m_recordRow && m_record.size() == m_columnCount)
        return &m_record;
    auto it = m_rowCache.find(row);
    if (it == m_rowCache.end()) {
        // Rows other than the current one (grids over a table): read by key, a few kept.
        if (m_rowCache.size() > 512)
            m_rowCache.clear();
        bool found = false;
        it = m_rowCache.insert(row, readRecord(keyAt(row), &found));
    }
    return &it.value();
}

QVariant Dataset::rowValue(int row, int index) const
{
    if (index < 0 || row < 0 || row >= recordCount())
        return {};
    if (index < m_columnCount) {
        // A lazy column of the current row is read once and kept in m_record; on other rows it
        // stays invalid, as rowData reads none.
        if (isTableMode() && row == m_recordRow && m_lazy.contains(m_names.at(index), Qt::CaseInsensitive)) {
            if (!m_lazyRead.value(index)) {
                // The reads are const to callers but fill the record's lazy values.
                auto* self = const_cast<Dataset*>(this);
                if (self->m_lazyRead.size() != m_columnCount)
                    self->m_lazyRead = QVector<bool>(m_columnCount, false);
                if (self->m_record.size() != m_columnCount)
                    self->m_record = QVector<QVariant>(m_columnCount);
                self->m_record[index] = readLazy(index);
                self->m_lazyRead[index] = true;
            }
            return m_record.value(index);
        }
        const QVector<QVariant>* data = rowData(row);
        return data ? data->value(index) : QVariant();
    }
    // Calculated fields see the row as their current record.
    Dataset* self = const_cast<Dataset*>(this);
    const int saved = self->m_current;
    const State savedState = self->m_state;
    self->m_current = row;
    self->m_state = Browse;
    const QVariant v = m_calculated[index - m_columnCount].compute(*this);
    self->m_current = saved;
    self->m_state = savedState;
    return v;
}

QVariant Dataset::valueAt(int row, const QString& name) const
{
    return rowValue(row, fieldIndex(name));
}

QVariant Dataset::valueAt(int row, int index) const
{
    return rowValue(row, index);
}

QVariant Dataset::fieldValue(int index) const
{
    if (index < 0)
        return {};
    if (isEditing()) {
        if (index < m_columnCount) {
            // A lazy column not read yet: read it (for the row being edited) on first sight.
            if (m_state == Edit && !m_assigned.value(index) && m_lazy.contains(m_names.at(index), Qt::CaseInsensitive)
                && !m_lazyRead.value(index)) {
                auto* self = const_cast<Dataset*>(this);
                const QVariant v = readLazy(index);
                // Kept in m_record and marked read too, so originalWhere compares it on post.
                if (self->m_lazyRead.size() == m_columnCount) {
                    self->m_lazyRead[index] = true;
                    self->m_record[index] = v;
                }
                self->m_buffer[index] = v;
            }
            return m_buffer.value(index);
        }
        // While editing, calculated fields are computed on the buffer's values.
        return m_calculated[index - m_columnCount].compute(*this);
    }
    return rowValue(m_current, index);
}

void Dataset::setFieldValue(int index, const QVariant& value)
{
    if (index >= m_columnCount)
        throw Error(QStringLiteral("O campo %1 é calculado e não pode ser alterado.").arg(m_names.value(index)));
    if (!isEditing())
        throw Error(QStringLiteral("O registro não está em edição."));
    // Setting the value already assigned does nothing and emits nothing; isNull must also agree,
    // so null over an empty text counts as a change.
    if (m_buffer[index] == value && m_buffer[index].isNull() == value.isNull() && m_assigned[index])
        return;
    m_buffer[index] = value;
    m_assigned[index] = true;
    m_modified = true;
    Q_EMIT fieldChanged(m_names[index]);
    // Each calculated field is announced as changed too, since any of them may read this field.
    for (const Calculated& c : m_calculated)
        Q_EMIT fieldChanged(c.name);
}

} // namespace db
