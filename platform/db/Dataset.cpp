#include "platform/db/Dataset.h"

#include "platform/ui/Prompter.h"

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
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_/ ]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("Nome inválido de tabela ou campo: %1").arg(name));
    return u'"' + name + u'"';
}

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
    return a.toString() == b.toString();
}

// ---- Field

QString Field::name() const
{
    return m_dataset->m_names.at(m_index);
}

QVariant Field::value() const
{
    return m_dataset->fieldValue(m_index);
}

void Field::setValue(const QVariant& value) const
{
    m_dataset->setFieldValue(m_index, value);
}

bool Field::isNull() const
{
    return value().isNull();
}

bool Field::isBlank() const
{
    const QVariant v = value();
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
    if (v.typeId() == QMetaType::QString)
        return v.toString() != QLatin1String("0") && !v.toString().isEmpty();
    return v.toLongLong() != 0;
}

QDate Field::asDate() const
{
    return dates::fromDb(value());
}

bool Field::isCalculated() const
{
    return m_index >= m_dataset->m_columnCount;
}

// ---- Notifier

TableNotifier& TableNotifier::instance()
{
    static TableNotifier notifier;
    return notifier;
}

void notifyTableChanged(const QString& table)
{
    Q_EMIT TableNotifier::instance().tableChanged(table);
}

// ---- Dataset

Dataset::Dataset(QObject* parent) : QObject(parent)
{
}

Dataset::~Dataset() = default;

void Dataset::setTable(const QString& table, const QStringList& keyFields, const QString& orderBy)
{
    m_table = table;
    m_keys = keyFields;
    m_order = orderBy;
    m_sql.clear();
}

void Dataset::setFilter(const QString& where, const QVariantList& params)
{
    m_where = where;
    m_params = params;
}

void Dataset::setQuery(const QString& sql, const QVariantList& params)
{
    m_table.clear();
    m_keys.clear();
    m_sql = sql;
    m_params = params;
}

void Dataset::setRefreshOn(const QStringList& tables)
{
    m_refreshOn = tables;
    if (!m_notifierConnection)
        m_notifierConnection = connect(&TableNotifier::instance(), &TableNotifier::tableChanged, this,
                                       [this](const QString& table) {
                                           if (m_state == Browse && m_refreshOn.contains(table, Qt::CaseInsensitive))
                                               refresh();
                                       });
}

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
    auto valid = std::make_shared<bool>(false);
    connect(source, &Dataset::dataReset, this, [valid] { *valid = false; });
    const QPointer<Dataset> list(source);
    addCalculated(name, [=](const Dataset& ds) -> QVariant {
        const QVariant key = ds.value(keyField);
        if (key.isNull() || !list || !list->isOpen())
            return {};
        if (!*valid) {
            cache->clear();
            const int k = source->fieldIndex(sourceKey), r = source->fieldIndex(resultField);
            for (int i = 0; i < source->recordCount(); ++i) {
                const QVariant sk = source->valueAt(i, k);
                const QString text = isNumber(sk) ? QString::number(sk.toDouble(), 'g', 17) : sk.toString();
                if (!cache->contains(text))
                    cache->insert(text, source->valueAt(i, r));
            }
            *valid = true;
        }
        bool ok = false;
        const double d = key.toString().trimmed().toDouble(&ok);
        const QString text = ok && !key.toString().trimmed().isEmpty() ? QString::number(d, 'g', 17) : key.toString();
        return cache->value(text);
    });
}

QString Dataset::selectSql() const
{
    if (!m_sql.isEmpty())
        return m_sql;
    QString sql = QStringLiteral("SELECT * FROM ") + quoted(m_table);
    if (!m_where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_where;
    if (!m_order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_order;
    return sql;
}

void Dataset::loadTableInfo()
{
    m_tableColumns.clear();
    QSqlQuery info = exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(m_table)));
    QVector<QPair<int, QString>> pk;
    while (info.next()) {
        m_tableColumns << info.value(1).toString();
        if (info.value(5).toInt() > 0)
            pk.append({info.value(5).toInt(), info.value(1).toString()});
    }
    if (m_tableColumns.isEmpty())
        throw Error(QStringLiteral("A tabela %1 não existe no banco de dados.").arg(m_table));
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
}

void Dataset::readRows()
{
    QSqlQuery q = exec(selectSql(), m_params);
    const QSqlRecord rec = q.record();
    m_names.clear();
    m_index.clear();
    for (int i = 0; i < rec.count(); ++i) {
        m_index.insert(rec.fieldName(i).toLower(), int(m_names.size()));
        m_names << rec.fieldName(i);
    }
    m_columnCount = int(m_names.size());
    for (const Calculated& c : m_calculated) {
        m_index.insert(c.name.toLower(), int(m_names.size()));
        m_names << c.name;
    }
    m_rows.clear();
    while (q.next()) {
        QVector<QVariant> row(m_columnCount);
        for (int i = 0; i < m_columnCount; ++i)
            row[i] = q.value(i);
        m_rows.append(std::move(row));
    }
}

void Dataset::open()
{
    if (isOpen())
        return;
    if (m_table.isEmpty() && m_sql.isEmpty())
        throw Error(QStringLiteral("Conjunto de dados sem tabela nem consulta."));
    if (!m_table.isEmpty())
        loadTableInfo();
    readRows();
    setCurrent(0);
    m_bof = true;
    m_modified = false;
    setState(Browse);
    Q_EMIT dataReset();
    Q_EMIT recordChanged();
    if (AfterOpen)
        AfterOpen(*this);
    if (!m_rows.isEmpty() && AfterScroll)
        AfterScroll(*this);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    m_rows.clear();
    m_buffer.clear();
    m_current = -1;
    m_modified = false;
    setState(Inactive);
    Q_EMIT dataReset();
    Q_EMIT recordChanged();
}

QVariantList Dataset::currentKeyValues() const
{
    QVariantList key;
    if (m_current < 0 || m_keys.isEmpty())
        return key;
    for (const QString& k : m_keys)
        key << rowValue(m_current, fieldIndex(k));
    return key;
}

void Dataset::locateKey(const QVariantList& key, int fallbackRow)
{
    int found = -1;
    if (!key.isEmpty()) {
        QVector<int> idx;
        for (const QString& k : m_keys)
            idx << fieldIndex(k);
        for (int r = 0; r < m_rows.size() && found < 0; ++r) {
            bool all = true;
            for (int i = 0; i < idx.size() && all; ++i)
                all = idx[i] >= 0 && sameValue(m_rows[r][idx[i]], key[i]);
            if (all)
                found = r;
        }
    }
    if (found < 0)
        found = m_rows.isEmpty() ? -1 : qBound(0, fallbackRow, int(m_rows.size()) - 1);
    setCurrent(found);
}

void Dataset::refresh()
{
    if (!isOpen())
        return;
    if (!checkBrowseMode())
        return;
    const QVariantList key = currentKeyValues();
    const int row = m_current;
    readRows();
    locateKey(key, row);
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
    if (AfterScroll && !m_rows.isEmpty())
        AfterScroll(*this);
}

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

bool Dataset::checkBrowseMode()
{
    if (!isEditing())
        return true;
    if (m_modified)
        return post();
    cancel();
    return true;
}

void Dataset::setCurrent(int row)
{
    m_current = m_rows.isEmpty() ? -1 : qBound(0, row, int(m_rows.size()) - 1);
    m_bof = m_eof = false;
}

void Dataset::first()
{
    moveTo(0);
    if (!isEditing())
        m_bof = true;
}

void Dataset::prior()
{
    if (isOpen() && !isEditing() && m_current <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_current - 1);
}

void Dataset::next()
{
    if (isOpen() && !isEditing() && m_current >= m_rows.size() - 1) {
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
}

void Dataset::last()
{
    moveTo(int(m_rows.size()) - 1);
    if (!isEditing())
        m_eof = true;
}

void Dataset::moveTo(int row)
{
    if (!isOpen() || m_rows.isEmpty() || !checkBrowseMode())
        return;
    setCurrent(row);
    scrolled();
}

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
    for (const QString& f : fields) {
        field(f); // unknown names are a program error
        idx << fieldIndex(f);
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        bool all = true;
        for (int i = 0; i < idx.size() && all; ++i)
            all = matches(rowValue(r, idx[i]), values[i], options);
        if (all) {
            setCurrent(r);
            scrolled();
            return true;
        }
    }
    return false;
}

bool Dataset::append()
{
    if (isReadOnly())
        throw Error(QStringLiteral("Esta consulta não pode ser alterada."));
    if (!isOpen() || !checkBrowseMode())
        return false;
    if (!runHandler(BeforeInsert))
        return false;
    m_insertFrom = m_current;
    m_buffer = QVector<QVariant>(m_columnCount);
    m_assigned = QVector<bool>(m_columnCount, false);
    m_editKey.clear();
    setState(Insert);
    Q_EMIT recordChanged();
    if (!runHandler(OnNewRecord)) {
        cancel();
        return false;
    }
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
    if (m_rows.isEmpty())
        return append();
    if (!runHandler(BeforeEdit))
        return false;
    m_buffer = m_rows[m_current];
    m_assigned = QVector<bool>(m_columnCount, false);
    m_editKey = currentKeyValues();
    m_modified = false;
    setState(Edit);
    runHandler(AfterEdit);
    return true;
}

bool Dataset::write()
{
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_columnCount; ++i) {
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
            if (columns.isEmpty()) {
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table));
            } else {
                QStringList names, marks;
                for (const QString& c : columns) {
                    names << quoted(c);
                    marks << QStringLiteral("?");
                }
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(m_table), names.join(u','), marks.join(u','));
            }
            QSqlQuery q = exec(sql, values);
            // The key of the new row: what was assigned, or what the database gave.
            m_editKey.clear();
            for (const QString& k : m_keys) {
                const QVariant v = m_buffer[fieldIndex(k)];
                m_editKey << (v.isNull() && m_keys.size() == 1 ? q.lastInsertId() : v);
            }
        } else if (!columns.isEmpty()) {
            QStringList sets, where;
            for (const QString& c : columns)
                sets << quoted(c) + QStringLiteral(" = ?");
            for (const QString& k : m_keys)
                where << quoted(k) + QStringLiteral(" = ?");
            exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                     .arg(quoted(m_table), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                 values + m_editKey);
            // The row keeps its place under its new key, if the key was changed.
            for (int i = 0; i < m_keys.size(); ++i)
                if (m_assigned[fieldIndex(m_keys[i])])
                    m_editKey[i] = m_buffer[fieldIndex(m_keys[i])];
        }
    } catch (const Error& e) {
        ui::error(e.message());
        return false;
    }
    return true;
}

bool Dataset::post()
{
    if (!isEditing())
        return true;
    if (!runHandler(BeforePost))
        return false;
    if (!write())
        return false;
    const int fallback = m_state == Insert ? m_insertFrom : m_current;
    const QVariantList key = m_editKey;
    readRows();
    locateKey(key, fallback);
    m_buffer.clear();
    m_modified = false;
    setState(Browse);
    Q_EMIT dataReset();
    Q_EMIT recordChanged();
    runHandler(AfterPost);
    return true;
}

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
    Q_EMIT recordChanged();
    runHandler(AfterCancel);
    if (wasInsert && AfterScroll && !m_rows.isEmpty())
        AfterScroll(*this);
}

bool Dataset::remove()
{
    if (isReadOnly())
        throw Error(QStringLiteral("Esta consulta não pode ser alterada."));
    if (m_state == Insert) {
        cancel();
        return true;
    }
    if (!isOpen() || m_rows.isEmpty())
        return false;
    if (!runHandler(BeforeDelete))
        return false;
    const QVariantList key = m_state == Edit ? m_editKey : currentKeyValues();
    QStringList where;
    for (const QString& k : m_keys)
        where << quoted(k) + QStringLiteral(" = ?");
    try {
        exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(m_table), where.join(QStringLiteral(" AND "))), key);
    } catch (const Error& e) {
        ui::error(e.message());
        return false;
    }
    const int row = m_current;
    m_buffer.clear();
    m_modified = false;
    readRows();
    setCurrent(row);
    setState(Browse);
    Q_EMIT dataReset();
    Q_EMIT recordChanged();
    runHandler(AfterDelete);
    if (AfterScroll && !m_rows.isEmpty())
        AfterScroll(*this);
    return true;
}

Field Dataset::field(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Campo \"%1\" não encontrado em %2.").arg(name, m_table.isEmpty() ? QStringLiteral("consulta") : m_table));
    return Field(this, i);
}

QStringList Dataset::fieldNames() const
{
    return m_names;
}

QVariant Dataset::rowValue(int row, int index) const
{
    if (index < 0 || row < 0 || row >= m_rows.size())
        return {};
    if (index < m_columnCount)
        return m_rows[row][index];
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
        if (index < m_columnCount)
            return m_buffer.value(index);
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
    if (m_buffer[index] == value && m_buffer[index].isNull() == value.isNull() && m_assigned[index])
        return;
    m_buffer[index] = value;
    m_assigned[index] = true;
    m_modified = true;
    Q_EMIT fieldChanged(m_names[index]);
    for (const Calculated& c : m_calculated)
        Q_EMIT fieldChanged(c.name);
}

} // namespace db
