#include "platform/db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>
#include <cmath>

namespace db {

namespace {

const char* const kCollation = "PTBR";

QString sqlErrorText(const QSqlError& error)
{
    QString text = error.driverText();
    const QString dbText = error.databaseText();
    if (!dbText.isEmpty() && dbText != text)
        text = text.isEmpty() ? dbText : text + QStringLiteral(": ") + dbText;
    return text;
}

// Fast path for plain ASCII text, which is most of what the database compares.
bool isAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString fromSqlite(const void* data, int bytes)
{
    return QString::fromUtf8(static_cast<const char*>(data), bytes);
}

int collatePtBr(void*, int lenA, const void* a, int lenB, const void* b)
{
    return compareText(fromSqlite(a, lenA), fromSqlite(b, lenB));
}

QString argText(sqlite3_value* v)
{
    const unsigned char* text = sqlite3_value_text(v);
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_value_bytes(v)) : QString();
}

void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    // SQLite calls like(pattern, text).
    sqlite3_result_int(ctx, likeMatch(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

void sqlFold(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray folded = fold(argText(argv[0])).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

sqlite3* handleOf(const QSqlDatabase& database)
{
    const QVariant v = database.driver() ? database.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

void bindAll(QSqlQuery& query, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
}

QSqlQuery run(QSqlQuery& query, const QString& sql, bool prepared)
{
    const bool ok = prepared ? query.exec() : query.exec(sql);
    if (!ok)
        throw Error(QStringLiteral("Erro no banco de dados: %1").arg(sqlErrorText(query.lastError())),
                    query.lastError().databaseText());
    return std::move(query);
}

} // namespace

Error::Error(const QString& message, const QString& databaseText)
    : std::runtime_error(message.toStdString()), m_message(message), m_databaseText(databaseText)
{
}

bool Error::isUniqueViolation() const
{
    return m_databaseText.contains(QLatin1String("UNIQUE constraint failed"))
        || m_databaseText.contains(QLatin1String("PRIMARY KEY must be unique"))
        || m_message.contains(QLatin1String("UNIQUE constraint failed"));
}

bool Error::isForeignKeyViolation() const
{
    return m_databaseText.contains(QLatin1String("FOREIGN KEY constraint failed"))
        || m_message.contains(QLatin1String("FOREIGN KEY constraint failed"));
}

QSqlDatabase connection()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

bool isSqliteFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic("SQLite format 3\0", 16);
    return f.read(16) == magic;
}

static QSqlDatabase openConnection(const QString& file, const QString& connectionName)
{
    if (QSqlDatabase::contains(connectionName))
        close(connectionName);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    database.setDatabaseName(file);
    if (!database.open()) {
        const QString text = sqlErrorText(database.lastError());
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw Error(QStringLiteral("Não foi possível abrir o banco de dados \"%1\": %2").arg(file, text));
    }
    try {
        configure(database);
    } catch (...) {
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return database;
}

QSqlDatabase open(const QString& file, const QString& connectionName)
{
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile())
        throw Error(QStringLiteral("O banco de dados \"%1\" não foi encontrado.").arg(file));
    if (!isSqliteFile(file))
        throw Error(QStringLiteral("O arquivo \"%1\" não é um banco de dados do sistema.").arg(file));
    QSqlDatabase database = openConnection(file, connectionName);
    // The header can lie; reading the schema proves the file is sound enough to use.
    QSqlQuery probe(database);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString text = sqlErrorText(probe.lastError());
        probe = QSqlQuery();
        close(connectionName);
        throw Error(QStringLiteral("O arquivo \"%1\" não é um banco de dados válido: %2").arg(file, text));
    }
    return database;
}

QSqlDatabase create(const QString& file, const QString& connectionName)
{
    if (QFileInfo::exists(file))
        throw Error(QStringLiteral("O arquivo \"%1\" já existe e não será substituído.").arg(file));
    return openConnection(file, connectionName);
}

void close(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase database = QSqlDatabase::database(connectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void configure(QSqlDatabase& database)
{
    sqlite3* handle = handleOf(database);
    if (!handle)
        throw Error(QStringLiteral("Conexão de banco de dados inesperada."));
    sqlite3_create_collation(handle, kCollation, SQLITE_UTF8, nullptr, collatePtBr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(handle, "like", 2, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(handle, "like", 3, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(handle, "fold", 1, flags, nullptr, sqlFold, nullptr, nullptr);
    sqlite3_busy_timeout(handle, 10000);
    for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA synchronous = FULL"}) {
        QSqlQuery q(database);
        if (!q.exec(QString::fromLatin1(pragma)))
            throw Error(QStringLiteral("Não foi possível configurar o banco de dados: %1").arg(sqlErrorText(q.lastError())));
    }
}

QSqlQuery exec(const QString& sql, const QVariantList& params)
{
    return exec(connection(), sql, params);
}

QSqlQuery exec(const QSqlDatabase& database, const QString& sql, const QVariantList& params)
{
    QSqlQuery query(database);
    if (params.isEmpty())
        return run(query, sql, false);
    if (!query.prepare(sql))
        throw Error(QStringLiteral("Erro no banco de dados: %1").arg(sqlErrorText(query.lastError())),
                    query.lastError().databaseText());
    bindAll(query, params);
    return run(query, sql, true);
}

QSqlQuery execNamed(const QSqlDatabase& database, const QString& sql, const QVariantMap& params)
{
    QSqlQuery query(database);
    if (!query.prepare(sql))
        throw Error(QStringLiteral("Erro no banco de dados: %1").arg(sqlErrorText(query.lastError())),
                    query.lastError().databaseText());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(it.key().startsWith(u':') ? it.key() : QLatin1Char(':') + it.key(), it.value());
    return run(query, sql, true);
}

QVariant scalar(const QString& sql, const QVariantList& params)
{
    return scalar(connection(), sql, params);
}

QVariant scalar(const QSqlDatabase& database, const QString& sql, const QVariantList& params)
{
    QSqlQuery query = exec(database, sql, params);
    return query.next() ? query.value(0) : QVariant();
}

void execScript(const QSqlDatabase& database, const QString& script)
{
    sqlite3* handle = handleOf(database);
    if (!handle)
        throw Error(QStringLiteral("Conexão de banco de dados inesperada."));
    char* message = nullptr;
    const QByteArray utf8 = script.toUtf8();
    if (sqlite3_exec(handle, utf8.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "?");
        sqlite3_free(message);
        throw Error(QStringLiteral("Erro no banco de dados: %1").arg(text), text);
    }
}

Transaction::Transaction(const QSqlDatabase& database, Mode mode) : m_db(database)
{
    exec(m_db, mode == Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit()
{
    if (!m_active)
        return;
    exec(m_db, QStringLiteral("COMMIT"));
    m_active = false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    exec(m_db, QStringLiteral("ROLLBACK"));
}

QString fold(const QString& text)
{
    if (isAscii(text))
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

int compareText(const QString& a, const QString& b)
{
    const int primary = fold(a).compare(fold(b));
    if (primary != 0)
        return primary < 0 ? -1 : 1;
    const int secondary = a.toCaseFolded().compare(b.toCaseFolded());
    return secondary < 0 ? -1 : (secondary > 0 ? 1 : 0);
}

static bool likeFrom(const QString& p, qsizetype pi, const QString& t, qsizetype ti, QChar escape)
{
    while (pi < p.size()) {
        const QChar c = p.at(pi);
        if (!escape.isNull() && c == escape) {
            if (pi + 1 >= p.size())
                return false;
            if (ti >= t.size() || t.at(ti) != p.at(pi + 1))
                return false;
            pi += 2;
            ++ti;
            continue;
        }
        if (c == u'%') {
            while (pi < p.size() && p.at(pi) == u'%')
                ++pi;
            if (pi == p.size())
                return true;
            for (qsizetype k = ti; k <= t.size(); ++k)
                if (likeFrom(p, pi, t, k, escape))
                    return true;
            return false;
        }
        if (ti >= t.size())
            return false;
        if (c != u'_' && c != t.at(ti))
            return false;
        ++pi;
        ++ti;
    }
    return ti == t.size();
}

bool likeMatch(const QString& pattern, const QString& text, QChar escape)
{
    const QChar foldedEscape = escape.isNull() ? QChar() : fold(QString(escape)).front();
    return likeFrom(fold(pattern), 0, fold(text), 0, foldedEscape);
}

} // namespace db

namespace money {

namespace {

bool asciiDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Whole reais as typed: plain digits, or groups of three after the first separated by ".".
bool wellFormedWhole(const QString& whole)
{
    if (whole.isEmpty())
        return true; // ",50"
    if (!whole.contains(u'.'))
        return asciiDigits(whole);
    const QStringList groups = whole.split(u'.');
    if (groups.first().isEmpty() || groups.first().size() > 3 || !asciiDigits(groups.first()))
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups.at(i).size() != 3 || !asciiDigits(groups.at(i)))
            return false;
    return true;
}

} // namespace

qint64 parse(const QString& input, bool* ok)
{
    auto fail = [&] {
        if (ok)
            *ok = false;
        return qint64(0);
    };
    if (ok)
        *ok = false;
    QString t = input.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return fail();
    // The decimal mark is the comma; a single "." followed by one or two digits (and no comma)
    // is taken as the mark too ("1234.56"). Every other "." groups thousands.
    qsizetype mark = -1;
    const qsizetype comma = t.indexOf(u',');
    const qsizetype dot = t.lastIndexOf(u'.');
    if (comma >= 0)
        mark = comma;
    else if (dot >= 0 && t.size() - dot - 1 <= 2 && t.count(u'.') == 1)
        mark = dot;
    const QString whole = mark >= 0 ? t.left(mark) : t;
    const QString fraction = mark >= 0 ? t.mid(mark + 1) : QString();
    if (!wellFormedWhole(whole) || !asciiDigits(fraction) || (whole.isEmpty() && fraction.isEmpty()))
        return fail();

    // Whole reais and centavos, rounding beyond centavos half away from zero, in 64 bits.
    qint64 value = 0;
    for (QChar c : whole) {
        if (c == u'.')
            continue;
        if (__builtin_mul_overflow(value, qint64(10), &value) || __builtin_add_overflow(value, qint64(c.unicode() - u'0'), &value))
            return fail();
    }
    const qint64 cents = (fraction.size() > 0 ? (fraction.at(0).unicode() - u'0') * 10 : 0)
                         + (fraction.size() > 1 ? fraction.at(1).unicode() - u'0' : 0)
                         + (fraction.size() > 2 && fraction.at(2) >= u'5' ? 1 : 0);
    if (__builtin_mul_overflow(value, qint64(100), &value) || __builtin_add_overflow(value, cents, &value))
        return fail();
    if (ok)
        *ok = true;
    return negative ? -value : value;
}

QString format(qint64 centavos, bool grouping)
{
    const bool negative = centavos < 0;
    const quint64 v = negative ? quint64(-(centavos + 1)) + 1 : quint64(centavos);
    QString whole = QString::number(v / 100);
    if (grouping)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u'.');
    const QString text = whole + u',' + QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
    return negative ? u'-' + text : text;
}

QString formatReais(qint64 centavos)
{
    return QStringLiteral("R$ ") + format(centavos, true);
}

qint64 fromReais(double reais)
{
    return qint64(std::llround(reais * 100.0));
}

double toReais(qint64 centavos)
{
    return double(centavos) / 100.0;
}

} // namespace money

namespace dates {

QString toIso(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QVariant toDb(const QDate& date)
{
    return date.isValid() ? QVariant(toIso(date)) : QVariant(QMetaType(QMetaType::QString));
}

QString toIso(const QDateTime& dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QVariant toDb(const QDateTime& dateTime)
{
    return dateTime.isValid() ? QVariant(toIso(dateTime)) : QVariant(QMetaType(QMetaType::QString));
}

QDate fromDb(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime dateTimeFromDb(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString();
    if (text.size() <= 10)
        return QDateTime(fromDb(value), QTime(0, 0));
    return QDateTime::fromString(text.left(19).replace(u'T', u' '), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate monthStart(const QDate& date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QString toBr(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate fromBr(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace dates
