#pragma once
// The program's connection to its database file and the helpers every query uses.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <stdexcept>

struct sqlite3;

namespace db {

// A database failure with a message fit to show the user (Portuguese).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& databaseText = {}, int code = 0);
    QString message() const { return m_message; }
    // The database's own text (e.g. "UNIQUE constraint failed: ..."), empty when none.
    QString databaseText() const { return m_databaseText; }
    // SQLite's result code of the failure (0 when it did not come from SQLite).
    int code() const { return m_code; }
    // True when the database refused a row because of a unique key.
    bool isUniqueViolation() const;
    bool isForeignKeyViolation() const;
    // True when another desk still held the database after the wait.
    bool isBusy() const;
    // True when the database file was read and found damaged: SQLite's own "corrupt" or "not a
    // database" on bytes it read, or a file that holds no database of the program (see
    // notADatabase()). A file that could not be opened or read at all is not: nothing of it was
    // seen.
    bool isDamaged() const;

private:
    QString m_message;
    QString m_databaseText;
    int m_code = 0;
};

// What a clerk is told when another desk still holds the database after the wait (nothing of
// the operation was written).
QString busyMessage();
// What a clerk is told when the shared folder itself refused a lock the operation needed, with
// no other desk holding the database (nothing was written).
QString lockRefusedMessage();
// The words of every message that says that the folder itself refused a lock no other desk was
// seen holding: what it did, after "A pasta do banco de dados" (or "a pasta do banco de dados"
// after a colon), and what the office is asked to do about it.
QString folderRefusedLock();
QString folderRefusedLockAdvice();
// What a desk is told when its database file was replaced by a restore or a repair made at
// another desk.
QString replacedMessage();

// The failure of a statement as the clerk reads it: "Erro no banco de dados: " and the meaning of
// SQLite's result code in Portuguese, or busyMessage() / replacedMessage(). SQLite's own
// (English) text stays in databaseText(). `database` (when given) tells a write refused because
// the file was replaced from one refused for the file's permissions.
Error failure(int code, const QString& databaseText, const QSqlDatabase& database = QSqlDatabase());
Error failure(const QSqlError& error, const QSqlDatabase& database = QSqlDatabase());

// How the message of damage found in a database file ends: `steps(failure, file)` answers the
// words that follow the failure's own message (empty: none) for damage (Error::isDamaged()) found
// in `file`, and every failure of a statement or an opening made from then on carries them,
// wherever it is shown. The program sets it at its start, for its own database; none by default.
using DamageSteps = std::function<QString(const Error& failure, const QString& file)>;
void setDamageSteps(DamageSteps steps);

// True when the file the connection has open is no longer the file at its path (another desk
// restored or repaired the database: the connection still reads the old file and cannot write).
bool fileReplaced(const QSqlDatabase& database);

// SQLite's own handle of a connection (null when it is not an open SQLite connection).
sqlite3* handleOf(const QSqlDatabase& database);

// The one connection of the program (Qt's default connection).
QSqlDatabase connection();

// What opening `file` is told when the file was read whole and holds no database of the program:
// not SQLite's at all, or SQLite's without any of the program's tables.
Error notADatabase(const QString& file);

// True when `file` starts as an Access (Jet or ACE) database does: a database of an old
// installation or of another program, which this program does not open.
bool isAccessDatabase(const QString& file);

// Opens an existing database file as the named connection (default: the program's one).
// Refuses a missing file and a file that is not an SQLite database (an Access file said as such,
// never as damaged); never creates one. A file
// that cannot be opened or read (no permission to read it, a failure of the disk or the network)
// is said as such, with the system's reason, and is never called damaged.
QSqlDatabase open(const QString& file, const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));

// Creates a new, empty database file. Refuses an existing file.
QSqlDatabase create(const QString& file, const QString& connectionName);
// Makes a new database in a file already made empty for it (a work file). Refuses a file that
// holds anything.
QSqlDatabase createInEmptyFile(const QString& file, const QString& connectionName);

// Closes and forgets the named connection.
void close(const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));

// Pragmas, functions and collations every connection needs; open() and create() call it.
void configure(QSqlDatabase& database);

// True when the file starts with SQLite's header. Read through SQLite, so that a lock another
// connection of this program holds on the file stays.
bool isSqliteFile(const QString& file);

// Runs a query with positional ("?") parameters; throws Error on failure.
QSqlQuery exec(const QString& sql, const QVariantList& params = {});
QSqlQuery exec(const QSqlDatabase& database, const QString& sql, const QVariantList& params = {});
// Runs a query with named (":name") parameters; throws Error on failure.
QSqlQuery execNamed(const QSqlDatabase& database, const QString& sql, const QVariantMap& params);
// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QString& sql, const QVariantList& params = {});
QVariant scalar(const QSqlDatabase& database, const QString& sql, const QVariantList& params = {});
// Every row of a query's first `columns` columns, one after the other in one flat vector, read
// straight through SQLite without Qt's per-row record (for long reads of a few plain columns,
// such as an editor's keys). Values come as Qt's driver gives them: integers as qlonglong,
// texts as QString, NULL as a null QString. When `integers` is given and every value read is a
// whole number, the values go there instead (a quarter of the memory) and the vector returned
// is empty. Throws Error on failure.
QVector<QVariant> readColumns(const QSqlDatabase& database, const QString& sql, const QVariantList& params, int columns,
                              QVector<qint64>* integers = nullptr);
// The collation a column is declared with ("BINARY" when none); empty when there is no such column.
QString declaredCollation(const QSqlDatabase& database, const QString& table, const QString& column);
// The file's schema cookie, which every change of a table, index or view moves (also when made
// by another connection); -1 when it cannot be read.
int schemaVersion(const QSqlDatabase& database);
// Runs several statements separated by ";" (fixed scripts of the program only).
void execScript(const QSqlDatabase& database, const QString& script);

// All-or-nothing block: rolls back unless commit() was called.
class Transaction {
public:
    enum Mode { Deferred, Immediate };
    explicit Transaction(const QSqlDatabase& database = connection(), Mode mode = Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

// Several reads that belong together (a record and its details) under one lock of the file:
// a read transaction begun when none is open (inside an open one it does nothing) and ended
// when the object goes. Nothing may be written while it lives.
class ReadTransaction {
public:
    explicit ReadTransaction(const QSqlDatabase& database = connection());
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

// Folds text for comparisons: no accents, no case ("José" -> "jose"). The SQL function fold()
// of every connection does the same.
QString fold(const QString& text);
// What the folded search columns (Socios.NomeBusca ...) hold for a name: fold(text).
// A prefix search on such a column is a range: col >= :p AND col < :p || char(0x10FFFF).
QString foldForSearch(const QString& text);
// Portuguese comparison: accents and case ignored first, then accents break ties; case never counts.
int compareText(const QString& a, const QString& b);
// The same on UTF-8 bytes, without allocating: the program's collation PTBR, which its own
// queries name in ORDER BY ("ORDER BY Descricao COLLATE PTBR"). No column is declared with it.
int compareUtf8(const void* a, int lenA, const void* b, int lenB);
// "Nome, Socio_ID DESC" -> "Nome COLLATE PTBR, Socio_ID COLLATE PTBR DESC": an order of the
// program's own text in Portuguese order (numbers are not affected by a collation).
QString portugueseOrder(const QString& orderBy);
// SQL LIKE with "%" and "_", ignoring accents and case.
bool likeMatch(const QString& pattern, const QString& text, QChar escape = QChar());

} // namespace db

// Money as integer centavos, converted only at the edges.
namespace money {
// "1.234,56", "1234,56", "1234.56", "R$ 1.234,56", "-3,5" -> centavos; ok=false on bad text,
// on more than two decimals ("2,345") and on what does not fit in 64 bits.
qint64 parse(const QString& text, bool* ok = nullptr);
// An amount as the program's earlier versions kept it (a setting of the configuration file): as
// parse, but decimals past the centavos, which those versions accepted, round the centavos half
// away from zero as they did ("12,345" -> 1235, "12,344" -> 1234). What a clerk types is read
// with parse, which refuses them.
qint64 parseStored(const QString& text, bool* ok = nullptr);
// 123456 -> "1.234,56" (with thousands grouping) or "1234,56".
QString format(qint64 centavos, bool grouping = true);
// The same for a sum of amounts that may pass what one amount holds (a total of many lines).
QString formatWide(__int128 centavos, bool grouping = true);
// 123456 -> "R$ 1.234,56".
QString formatReais(qint64 centavos);
// Rounds a real amount in reais to centavos (half away from zero).
qint64 fromReais(double reais);
double toReais(qint64 centavos);
} // namespace money

// Dates as stored: ISO text, months as their first day.
namespace dates {
QString toIso(const QDate& date);         // "" for an invalid date
QVariant toDb(const QDate& date);         // NULL for an invalid date
QString toIso(const QDateTime& dateTime); // "YYYY-MM-DD HH:MM:SS"
QVariant toDb(const QDateTime& dateTime);
QDate fromDb(const QVariant& value); // accepts "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS"
QDateTime dateTimeFromDb(const QVariant& value);
QDate monthStart(const QDate& date);
QString toBr(const QDate& date);   // "dd/MM/yyyy"
QDate fromBr(const QString& text); // invalid when not a date
} // namespace dates
