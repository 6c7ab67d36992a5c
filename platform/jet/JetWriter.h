#pragma once
// Writes an Access 2000 database file (Jet 4.0, 4 KB pages) from nothing, laid out as Access 2000
// lays out a new database: the header page, the engine's system tables (the catalog MSysObjects
// with its two indexes, the access entries MSysACEs, MSysQueries, MSysRelationships and
// MSysAccessObjects), the database's properties, then the given tables, which have no keys or
// indexes. Rows are streamed: each table keeps one open data page and one open long-value page in
// memory, and every page is written once when it is full or at the end.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace jet {

enum class Type : std::uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
    Block = 0x11, // binary of the column's whole width, in the fixed part of the row (Access's own table)
};

struct Column {
    QString name;
    Type type = Type::Long;
    int size = 0; // characters for Text, bytes for Binary
};

struct Table {
    QString name;
    std::vector<Column> columns;
};

// Reads "CREATE TABLE Name (col type, ...)" with the Jet types integer/long, short, byte, date,
// text(n), memo, image/longbinary. Throws Error on anything else.
Table parseCreateTable(const QString& statement);

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown when the file would grow past what Jet can open (2 GB).
class TooLarge : public Error {
public:
    using Error::Error;
};

// Thrown when the system refused to make or write the file: error() is its error number (an
// errno; 0 when it gave none), for the caller to say in its own words.
class WriteFailed : public Error {
public:
    WriteFailed(const std::string& what, int error) : Error(what), m_error(error) { }
    int error() const { return m_error; }

private:
    int m_error;
};

// Days since 1899-12-30 as Jet stores a date-time (before that day the time part still counts forward).
double toJetDate(const QDateTime& value);

// Reads a finished file back and returns, for each named table, the rows its data pages hold.
// Throws Error when the file is not one this writer makes sense of, a table is missing, or a
// table's definition declares another row count than its pages hold.
std::vector<qint64> countRows(const QString& path, const QStringList& tables);

class Writer {
public:
    static constexpr int PageSize = 4096;
    static constexpr qint64 MaxFileSize = Q_INT64_C(2147483648);

    // Creates (truncates) the file at `path`. `created` is stamped on the catalog rows. Table names
    // are ASCII letters, digits and underscores, at most 64 of them, different from each other and
    // from the system tables' names regardless of case (the catalog's name index ignores case).
    Writer(const QString& path, const std::vector<Table>& tables, const QDateTime& created);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Appends one row to the table at `table` (index into the constructor's list). Values follow the
    // columns: null QVariant for null; numbers; QDate/QDateTime for dates; QString for Text/Memo
    // (Text cut to the column's width at a whole character); QByteArray for Ole/Binary.
    void append(int table, const std::vector<QVariant>& values);
    // Writes the definitions, usage maps, catalog and header. The file is complete after this.
    void finish();

    qint64 rowCount(int table) const;
    // Bytes the file will have if finished now.
    qint64 size() const;
    // Lowers the size limit (the limit Jet sets is the default).
    void setMaxFileSize(qint64 bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace jet
