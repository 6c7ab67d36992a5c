#include "platform/db/Database.h"
#include "platform/db/IsoDate.h"
#include "platform/db/Rows.h"
#include "platform/db/ShareLocking.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace db {

namespace {

const char* const kCollation = "PTBR";

// The meaning of SQLite's result code, as the end of "Erro no banco de dados: ...".
QString meaning(int code, const QString& text)
{
    switch (code & 0xFF) {
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("sem permissão de acesso ao arquivo do banco de dados.");
    case SQLITE_READONLY:
        return QStringLiteral("o arquivo do banco de dados, ou a sua pasta, está só para leitura nesta estação.");
    case SQLITE_INTERRUPT:
        return QStringLiteral("a operação foi interrompida.");
    case SQLITE_IOERR:
        return QStringLiteral("falha de leitura ou gravação no disco ou na rede.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("o arquivo do banco de dados está danificado.");
    case SQLITE_FULL:
        return QStringLiteral("o disco está cheio.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("não foi possível abrir o arquivo do banco de dados.");
    case SQLITE_NOMEM:
        return QStringLiteral("memória insuficiente.");
    case SQLITE_SCHEMA:
        return QStringLiteral("a estrutura do banco de dados mudou durante a operação. Tente novamente.");
    case SQLITE_TOOBIG:
        return QStringLiteral("um dado é grande demais para o banco de dados.");
    case SQLITE_CONSTRAINT:
        // A refusal raised by a trigger of the database says what its writer wrote.
        if (code == SQLITE_CONSTRAINT_TRIGGER && !text.trimmed().isEmpty())
            return text.trimmed();
        if (text.contains(QLatin1String("UNIQUE")) || text.contains(QLatin1String("PRIMARY KEY")))
            return QStringLiteral("já existe um registro com estes dados.");
        if (text.contains(QLatin1String("FOREIGN KEY")))
            return QStringLiteral("um código informado não existe, ou outros registros dependem deste.");
        if (text.contains(QLatin1String("NOT NULL")))
            return QStringLiteral("um campo obrigatório ficou em branco.");
        if (text.contains(QLatin1String("CHECK")))
            return QStringLiteral("um valor informado não é permitido.");
        return QStringLiteral("os dados não obedecem às regras do banco de dados.");
    default:
        // Faults of the program's own commands: the code tells the support which one.
        return QStringLiteral("o comando não pôde ser executado (código %1).").arg(code);
    }
}

// Fast path for plain ASCII text, which is most of what the database compares.
bool isAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

int collatePtBr(void*, int lenA, const void* a, int lenB, const void* b)
{
    return compareUtf8(a, lenA, b, lenB);
}

QString argText(sqlite3_value* v)
{
    const unsigned char* text = sqlite3_value_text(v);
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_value_bytes(v)) : QString();
}

// SQL's LIKE (defined with the matcher below).
void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv);

void sqlFold(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray folded = fold(argText(argv[0])).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// A text that starts with "YYYY-MM-DD" (as the program stores dates) read at once; invalid for
// any other text, which then goes through the slower general reading.
template<typename Text>
QDate isoDate(const Text& s)
{
    DiaIso d;
    return leDiaIso(s, d) ? QDate(d.ano, d.mes, d.dia) : QDate();
}

void bindAll(QSqlQuery& query, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
}

QSqlQuery run(QSqlQuery& query, const QString& sql, bool prepared, const QSqlDatabase& database)
{
    const bool ok = prepared ? query.exec() : query.exec(sql);
    if (!ok)
        throw failure(query.lastError(), database);
    return std::move(query);
}

} // namespace

Error::Error(const QString& message, const QString& databaseText, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_databaseText(databaseText), m_code(code)
{
}

bool Error::isBusy() const
{
    const int primary = m_code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

QString busyMessage()
{
    return QStringLiteral("O banco de dados está em uso por outra estação. Tente novamente em alguns instantes.");
}

QString folderRefusedLock()
{
    return QStringLiteral("recusou a trava do arquivo de que a operação precisa, sem que outra estação a esteja usando");
}

QString folderRefusedLockAdvice()
{
    return QStringLiteral("Peça ao responsável pela rede que verifique como a pasta compartilhada está montada nesta estação.");
}

QString lockRefusedMessage()
{
    return QStringLiteral("A pasta do banco de dados %1. Nada foi gravado.\n%2")
        .arg(folderRefusedLock(), folderRefusedLockAdvice());
}

QString replacedMessage()
{
    return QStringLiteral("O banco de dados foi restaurado ou reparado em outra estação e nada foi gravado nesta.\n"
                          "O banco de dados novo será aberto.");
}

namespace {

DamageSteps& damageSteps()
{
    static DamageSteps steps;
    return steps;
}

// `failure` with the words the program gives for damage found in `file` after its message.
Error withSteps(const Error& failure, const QString& file)
{
    if (!failure.isDamaged() || file.isEmpty() || !damageSteps())
        return failure;
    const QString steps = damageSteps()(failure, file);
    return steps.isEmpty() ? failure : Error(failure.message() + steps, failure.databaseText(), failure.code());
}

// The file SQLite's handle has open (empty when none).
QString fileOf(sqlite3* handle)
{
    const char* name = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace

void setDamageSteps(DamageSteps steps)
{
    damageSteps() = std::move(steps);
}

Error failure(int code, const QString& databaseText, const QSqlDatabase& database)
{
    const int primary = code & 0xFF;
    // A wait for a lock that nobody else was ever seen holding: the folder refused it.
    if (code == SQLITE_BUSY && lockWaitSawNoHolder())
        return Error(lockRefusedMessage(), databaseText, SQLITE_IOERR_LOCK);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Error(busyMessage(), databaseText, code);
    if (code == SQLITE_IOERR_LOCK)
        return Error(lockRefusedMessage(), databaseText, code);
    if (primary == SQLITE_READONLY && database.isValid() && fileReplaced(database))
        return Error(replacedMessage(), databaseText, code);
    return withSteps(Error(QStringLiteral("Erro no banco de dados: ") + meaning(code, databaseText), databaseText, code),
                     database.isValid() ? database.databaseName() : QString());
}

Error failure(const QSqlError& error, const QSqlDatabase& database)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // The driver's own words ("Unable to fetch row") say nothing the code does not.
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return failure(ok ? code : 0, text, database);
}

sqlite3* handleOf(const QSqlDatabase& database)
{
    const QVariant v = database.driver() ? database.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

bool fileReplaced(const QSqlDatabase& database)
{
    sqlite3* handle = handleOf(database);
    if (!handle)
        return false;
    int moved = 0;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return false;
    return moved != 0;
}

bool Error::isUniqueViolation() const
{
    return m_databaseText.contains(QLatin1String("UNIQUE constraint failed"))
        || m_databaseText.contains(QLatin1String("PRIMARY KEY must be unique"))
        || m_message.contains(QLatin1String("UNIQUE constraint failed"));
}

bool Error::isDamaged() const
{
    const int primary = m_code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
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

namespace {

// What reading the first bytes of a database file found.
struct Header {
    enum Kind { Sqlite, Access, Other, Unreadable };
    Kind kind = Unreadable;
    // When unreadable: SQLITE_CANTOPEN (the file could not be opened) or SQLITE_IOERR_READ (it
    // could not be read), and the system's errno (0 when it gave none).
    int code = SQLITE_CANTOPEN;
    int error = 0;
};

// True when the file SQLite has open starts as an Access (Jet or ACE) database does: the bytes 0,
// 1, 0, 0, then "Standard Jet DB" (Access 97 to 2003, .mdb) or "Standard ACE DB" (Access 2007 on,
// .accdb).
bool isAccessFile(sqlite3_file* opened)
{
    char bytes[19] = {};
    if (opened->pMethods->xRead(opened, bytes, int(sizeof bytes), 0) != SQLITE_OK)
        return false;
    return std::memcmp(bytes, "\x00\x01\x00\x00", 4) == 0
        && (std::memcmp(bytes + 4, "Standard Jet DB", 15) == 0 || std::memcmp(bytes + 4, "Standard ACE DB", 15) == 0);
}

Header readHeader(const QString& file)
{
    // Read through SQLite's own file, never a descriptor of ours: closing any descriptor of a
    // file drops every lock this process holds on it, the locks of another connection that keeps
    // other desks out included. SQLite keeps its descriptor of a file another of its connections
    // holds locked open until that lock goes.
    static const char magic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    Header header;
    sqlite3* handle = nullptr;
    installShareLocking();
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        header.error = handle ? sqlite3_system_errno(handle) : 0;
    } else {
        sqlite3_file* opened = nullptr;
        char bytes[sizeof magic] = {};
        if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &opened) == SQLITE_OK && opened && opened->pMethods) {
            const int rc = opened->pMethods->xRead(opened, bytes, int(sizeof bytes), 0);
            if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) {
                // A file shorter than the header was read whole too.
                header.kind = rc == SQLITE_OK && std::memcmp(bytes, magic, sizeof magic) == 0 ? Header::Sqlite : Header::Other;
                if (header.kind == Header::Other && isAccessFile(opened))
                    header.kind = Header::Access;
            } else {
                header.code = SQLITE_IOERR_READ;
                sqlite3_file_control(handle, "main", SQLITE_FCNTL_LAST_ERRNO, &header.error);
            }
        }
    }
    sqlite3_close(handle);
    return header;
}

// Why the system last refused the connection's database file (an errno; 0 when unknown).
int systemErrorOf(const QSqlDatabase& database)
{
    sqlite3* handle = handleOf(database);
    if (!handle)
        return 0;
    int error = 0;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK || error == 0)
        error = sqlite3_system_errno(handle);
    return error;
}

// Why the system refused to open or read a file (an errno; 0 when it said nothing), in the words
// of a message that quotes it after a colon.
QString readRefusal(int error)
{
    switch (error) {
    case 0:
        return QStringLiteral("o sistema não informou o motivo");
    case EACCES:
    case EPERM:
        return QStringLiteral("não há permissão para ler o arquivo nesta estação");
    case EIO:
        return QStringLiteral("houve uma falha de leitura no disco ou na rede");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("o arquivo não foi encontrado");
    default:
        return QStringLiteral("erro do sistema %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// A file that could not be opened or read: nothing of it was seen, so nothing says it is damaged.
Error unreadable(const QString& file, int error, int code)
{
    return Error(QStringLiteral("Não foi possível ler o banco de dados \"%1\": %2.\nIsso não quer dizer que ele esteja "
                                "danificado: verifique o acesso desta estação ao arquivo (permissões, rede, disco) e tente "
                                "novamente.")
                     .arg(file, readRefusal(error)),
                 error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString(), code);
}

// A file of another kind of database, which the program never took for its own: nothing says it
// is damaged, nor that it should be set aside.
Error accessDatabase(const QString& file)
{
    return Error(QStringLiteral("O arquivo \"%1\" é um banco de dados do Access (de uma instalação antiga ou de outro "
                                "programa), que este programa não abre.\n"
                                "Os dados de uma instalação antiga precisam ser migrados à parte para um banco de dados "
                                "deste programa.")
                     .arg(file));
}

} // namespace

bool isSqliteFile(const QString& file)
{
    return readHeader(file).kind == Header::Sqlite;
}

bool isAccessDatabase(const QString& file)
{
    return readHeader(file).kind == Header::Access;
}

Error notADatabase(const QString& file)
{
    return withSteps(
        Error(QStringLiteral("O arquivo \"%1\" não é um banco de dados do sistema.").arg(file), QString(), SQLITE_NOTADB), file);
}

// Opens the named connection on `file`, configured unless told otherwise (the caller then
// configures it, and closes it when that fails).
static QSqlDatabase openConnection(const QString& file, const QString& connectionName, bool configured = true)
{
    if (QSqlDatabase::contains(connectionName))
        close(connectionName);
    // Every database of the program is locked as a shared folder of another system allows.
    installShareLocking();
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    database.setDatabaseName(file);
    if (!database.open()) {
        const Error e = failure(database.lastError());
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw Error(QStringLiteral("Não foi possível abrir o banco de dados \"%1\": %2").arg(file, e.message()), e.databaseText(),
                    e.code());
    }
    if (!configured)
        return database;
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
    const Header header = readHeader(file);
    if (header.kind == Header::Unreadable)
        throw unreadable(file, header.error, header.code);
    if (header.kind == Header::Access)
        throw accessDatabase(file);
    if (header.kind == Header::Other)
        throw notADatabase(file);
    QSqlDatabase database = openConnection(file, connectionName, false);
    bool configured = false;
    try {
        // Configuring reads the file's first page already.
        configure(database);
        configured = true;
        // The header can lie; reading the schema proves the file is sound enough to use.
        exec(database, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Error& e) {
        const int error = systemErrorOf(database);
        database = QSqlDatabase();
        close(connectionName);
        const int primary = e.code() & 0xFF;
        // A file that could not be read was not seen at all.
        if ((primary == SQLITE_IOERR && e.code() != SQLITE_IOERR_LOCK) || primary == SQLITE_CANTOPEN)
            throw unreadable(file, error, e.code());
        // Another desk writing at this moment, or a folder that refused a lock, is no fault of
        // the file.
        if (!configured || e.isBusy() || e.code() == SQLITE_IOERR_LOCK)
            throw;
        throw Error(QStringLiteral("O arquivo \"%1\" não é um banco de dados válido: %2").arg(file, e.message()),
                    e.databaseText(), e.code());
    }
    return database;
}

QSqlDatabase create(const QString& file, const QString& connectionName)
{
    if (QFileInfo::exists(file))
        throw Error(QStringLiteral("O arquivo \"%1\" já existe e não será substituído.").arg(file));
    return openConnection(file, connectionName);
}

QSqlDatabase createInEmptyFile(const QString& file, const QString& connectionName)
{
    const QFileInfo info(file);
    if (!info.isFile() || info.size() != 0)
        throw Error(QStringLiteral("O arquivo \"%1\" não está vazio e não será usado.").arg(file));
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
    // Failures say precisely what refused them (a trigger's own refusal, a busy file).
    sqlite3_extended_result_codes(handle, 1);
    for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA synchronous = FULL"}) {
        QSqlQuery q(database);
        if (!q.exec(QString::fromLatin1(pragma)))
            throw failure(q.lastError(), database);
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
        return run(query, sql, false, database);
    if (!query.prepare(sql))
        throw failure(query.lastError(), database);
    bindAll(query, params);
    return run(query, sql, true, database);
}

QSqlQuery execNamed(const QSqlDatabase& database, const QString& sql, const QVariantMap& params)
{
    QSqlQuery query(database);
    if (!query.prepare(sql))
        throw failure(query.lastError(), database);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(it.key().startsWith(u':') ? it.key() : QLatin1Char(':') + it.key(), it.value());
    return run(query, sql, true, database);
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

namespace {

// Prepares `sql` on the connection's handle and binds `params` by position, straight through
// SQLite; throws Error (the statement finalized) on failure.
sqlite3_stmt* prepareBound(sqlite3* handle, const QString& sql, const QVariantList& params)
{
    if (!handle)
        throw Error(QStringLiteral("Erro no banco de dados: conexão fechada."));
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const auto refused = [&] {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        const int code = sqlite3_errcode(handle);
        sqlite3_finalize(statement);
        return withSteps(failure(code, message), fileOf(handle));
    };
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw refused();
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
                break;
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(statement, i + 1, qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray bytes = v.toString().toUtf8();
                rc = sqlite3_bind_text(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw refused();
    }
    return statement;
}

} // namespace

QVector<QVariant> readColumns(const QSqlDatabase& database, const QString& sql, const QVariantList& params, int columns,
                              QVector<qint64>* integers)
{
    if (integers)
        integers->clear();
    sqlite3* handle = handleOf(database);
    sqlite3_stmt* statement = prepareBound(handle, sql, params);
    const auto refused = [&](int code) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        return failure(code, message, database);
    };
    // Read in small chunks, then moved once into a vector of the exact size: no growing copies
    // of a long vector, no spare capacity left behind.
    constexpr size_t kChunk = 2048;
    std::vector<std::vector<QVariant>> chunks;
    size_t total = 0;
    const auto put = [&](QVariant&& v) {
        if (chunks.empty() || chunks.back().size() == kChunk) {
            chunks.emplace_back();
            chunks.back().reserve(kChunk);
        }
        chunks.back().push_back(std::move(v));
        ++total;
    };
    const int n = qMin(columns, sqlite3_column_count(statement));
    // Whole numbers straight into `integers` until the first value of another kind, which
    // turns what was read so far into variants.
    bool whole = integers != nullptr && n == columns;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            const int type = sqlite3_column_type(statement, i);
            if (whole) {
                if (type == SQLITE_INTEGER) {
                    integers->append(sqlite3_column_int64(statement, i));
                    continue;
                }
                for (qint64 v : std::as_const(*integers))
                    put(QVariant(qlonglong(v)));
                integers->clear();
                integers->squeeze();
                whole = false;
            }
            switch (type) {
            case SQLITE_INTEGER:
                put(QVariant(qlonglong(sqlite3_column_int64(statement, i))));
                break;
            case SQLITE_FLOAT:
                put(QVariant(sqlite3_column_double(statement, i)));
                break;
            case SQLITE_BLOB: {
                const void* data = sqlite3_column_blob(statement, i);
                put(QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(statement, i))));
                break;
            }
            case SQLITE_NULL:
                put(QVariant(QMetaType::fromType<QString>()));
                break;
            default: {
                const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                put(QVariant(QString::fromUtf8(chars, sqlite3_column_bytes(statement, i))));
                break;
            }
            }
        }
        for (int i = n; i < columns; ++i)
            put(QVariant(QMetaType::fromType<QString>()));
    }
    if (rc != SQLITE_DONE)
        throw refused(rc);
    sqlite3_finalize(statement);
    QVector<QVariant> out;
    out.reserve(qsizetype(total));
    for (std::vector<QVariant>& chunk : chunks) {
        for (QVariant& v : chunk)
            out.append(std::move(v));
        chunk = {};
    }
    return out;
}

Rows::Rows(const QSqlDatabase& database, const QString& sql, const QVariantList& params)
    : m_handle(handleOf(database)), m_statement(prepareBound(m_handle, sql, params))
{
}

Rows::~Rows()
{
    sqlite3_finalize(m_statement);
}

bool Rows::next()
{
    if (!m_statement)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    // Done (or failed): the statement goes now, so that it holds nothing of the file while the
    // caller writes.
    const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    if (rc != SQLITE_DONE)
        throw withSteps(failure(rc, message), fileOf(m_handle));
    return false;
}

bool Rows::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Rows::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QByteArrayView Rows::utf8(int column) const
{
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return chars ? QByteArrayView(chars, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
}

QString Rows::text(int column) const
{
    const QByteArrayView v = utf8(column);
    return v.isNull() ? QString() : QString::fromUtf8(v);
}

int Rows::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString Rows::columnName(int column) const
{
    return m_statement ? QString::fromUtf8(sqlite3_column_name(m_statement, column)) : QString();
}

QDate Rows::date(int column) const
{
    const QByteArrayView s = utf8(column);
    const QDate d = isoDate(s);
    if (d.isValid() || s.isNull())
        return d;
    return dates::fromDb(QString::fromUtf8(s));
}

// ---------------------------------------------------------------- held rows

namespace {

// How a held value is stored: a kind byte, then 8 bytes for a number, or a 4-byte length and
// the bytes for a text or a blob.
enum HeldKind : char { HeldNull, HeldInteger, HeldReal, HeldText, HeldBlob };


template<typename T>
T readRaw(const QByteArray& in, qsizetype& at)
{
    T value;
    std::memcpy(&value, in.constData() + at, sizeof value);
    at += sizeof value;
    return value;
}

// The value at `at`, which then moves past it.
HeldRows::Value readValue(const QByteArray& in, qsizetype& at)
{
    HeldRows::Value v;
    const char kind = in.at(at++);
    switch (kind) {
    case HeldInteger:
        v.kind = HeldRows::Value::Integer;
        v.integer = readRaw<qint64>(in, at);
        break;
    case HeldReal:
        v.kind = HeldRows::Value::Real;
        v.real = readRaw<double>(in, at);
        break;
    case HeldText:
    case HeldBlob: {
        v.kind = kind == HeldText ? HeldRows::Value::Text : HeldRows::Value::Blob;
        const auto size = readRaw<qint32>(in, at);
        v.bytes = QByteArrayView(in.constData() + at, size);
        at += size;
        break;
    }
    default:
        break;
    }
    return v;
}

QVariant heldValue(const QByteArray& in, qsizetype& at)
{
    return readValue(in, at).variant();
}

} // namespace

HeldRows::HeldRows(const QSqlDatabase& database, const QString& sql, const QVariantList& params)
{
    Rows rows(database, sql, params);
    const int n = rows.columnCount();
    for (int c = 0; c < n; ++c)
        m_columns << rows.columnName(c);
    qsizetype used = 0;
    // Appends a kind and `size` bytes (with their length before them when `length`).
    const auto put = [&](char kind, const void* data, qsizetype size, bool length) {
        const qsizetype bytes = 1 + (length ? 4 : 0) + size;
        if (used + bytes > m_values.size())
            m_values.resize(std::max(used + bytes, m_values.size() * 2));
        char* at = m_values.data() + used;
        *at++ = kind;
        if (length) {
            const auto n32 = qint32(size);
            std::memcpy(at, &n32, 4);
            at += 4;
        }
        if (size > 0)
            std::memcpy(at, data, size_t(size));
        used += bytes;
    };
    while (rows.next()) {
        m_starts.push_back(used);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(rows.m_statement, c)) {
            case SQLITE_INTEGER: {
                const qint64 v = rows.integer(c);
                put(HeldInteger, &v, sizeof v, false);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(rows.m_statement, c);
                put(HeldReal, &v, sizeof v, false);
                break;
            }
            case SQLITE_NULL:
                put(HeldNull, nullptr, 0, false);
                break;
            case SQLITE_BLOB:
                put(HeldBlob, sqlite3_column_blob(rows.m_statement, c), sqlite3_column_bytes(rows.m_statement, c), true);
                break;
            default: {
                const QByteArrayView text = rows.utf8(c);
                put(HeldText, text.data(), text.size(), true);
                break;
            }
            }
        }
    }
    m_values.resize(used);
    m_values.squeeze();
}

QVariantMap HeldRows::row(qsizetype index) const
{
    QVariantMap out;
    qsizetype at = m_starts[size_t(index)];
    for (const QString& column : m_columns)
        out.insert(column, heldValue(m_values, at));
    return out;
}

QDate HeldRows::Value::date() const
{
    if (kind != Text)
        return dates::fromDb(variant());
    const QDate d = isoDate(bytes);
    return d.isValid() ? d : dates::fromDb(QString::fromUtf8(bytes));
}

void HeldRows::values(qsizetype index, std::vector<Value>& out) const
{
    out.resize(size_t(m_columns.size()));
    qsizetype at = m_starts[size_t(index)];
    for (Value& v : out)
        v = readValue(m_values, at);
}

QVariant HeldRows::Value::variant() const
{
    switch (kind) {
    case Integer:
        return QVariant(qlonglong(integer));
    case Real:
        return QVariant(real);
    case Text:
        return QVariant(QString::fromUtf8(bytes));
    case Blob:
        return QVariant(bytes.toByteArray());
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

QVariant HeldRows::value(qsizetype index, int column) const
{
    qsizetype at = m_starts[size_t(index)];
    for (int c = 0; c < column; ++c) {
        const char kind = m_values.at(at++);
        if (kind == HeldInteger || kind == HeldReal)
            at += 8;
        else if (kind == HeldText || kind == HeldBlob) {
            const auto size = readRaw<qint32>(m_values, at);
            at += size;
        }
    }
    return heldValue(m_values, at);
}

int schemaVersion(const QSqlDatabase& database)
{
    sqlite3* handle = handleOf(database);
    if (!handle)
        return -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA schema_version", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return -1;
    }
    const int version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return version;
}

QString declaredCollation(const QSqlDatabase& database, const QString& table, const QString& column)
{
    sqlite3* handle = handleOf(database);
    if (!handle)
        return {};
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(handle, nullptr, table.toUtf8().constData(), column.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return {};
    return QString::fromUtf8(collation ? collation : "BINARY");
}

void execScript(const QSqlDatabase& database, const QString& script)
{
    sqlite3* handle = handleOf(database);
    if (!handle)
        throw Error(QStringLiteral("Conexão de banco de dados inesperada."));
    char* message = nullptr;
    const QByteArray utf8 = script.toUtf8();
    const int rc = sqlite3_exec(handle, utf8.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "?");
        sqlite3_free(message);
        throw failure(rc, text, database);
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

ReadTransaction::ReadTransaction(const QSqlDatabase& database) : m_db(database)
{
    sqlite3* handle = handleOf(m_db);
    if (!handle || !sqlite3_get_autocommit(handle))
        return;
    QSqlQuery q(m_db);
    m_active = q.exec(QStringLiteral("BEGIN"));
}

ReadTransaction::~ReadTransaction()
{
    if (!m_active)
        return;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("COMMIT")))
        q.exec(QStringLiteral("ROLLBACK")); // nothing was written: only the lock goes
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

namespace {

// The folded form of one code point: at most four UTF-16 units (no accents, no case).
struct Folded {
    char16_t unit[4];
    quint8 count;
};

// Latin letters with their accents and the other characters of names and addresses are
// folded through a table built once from Unicode's compatibility decomposition; everything
// else is only case-folded. The collation, the search columns and the C++ side all fold
// through the same table, so they agree byte for byte.
constexpr char32_t kTableEnd = 0x2000;

const Folded* foldTable()
{
    static const std::vector<Folded> table = [] {
        std::vector<Folded> t(kTableEnd);
        for (char32_t cp = 0; cp < kTableEnd; ++cp) {
            Folded& f = t[cp];
            f.count = 0;
            if (cp >= 0xD800 && cp < 0xE000) {
                f.unit[0] = char16_t(cp);
                f.count = 1;
                continue;
            }
            const QString decomposed = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KD);
            QString kept;
            for (QChar c : decomposed) {
                const auto cat = c.category();
                if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
                    continue;
                kept.append(c);
            }
            kept = kept.toCaseFolded();
            for (QChar c : kept)
                if (f.count < 4)
                    f.unit[f.count++] = c.unicode();
        }
        return t;
    }();
    return table.data();
}

// Appends the folded units of `cp` to `out` (a buffer of 4); returns how many.
inline int foldCodePoint(char32_t cp, char32_t* out)
{
    if (cp < 0x80) {
        out[0] = (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
        return 1;
    }
    if (cp < kTableEnd) {
        const Folded& f = foldTable()[cp];
        for (int i = 0; i < f.count; ++i)
            out[i] = f.unit[i];
        return f.count;
    }
    out[0] = QChar::toCaseFolded(cp);
    return 1;
}

// Reads one code point of UTF-8. A byte that does not begin a well-formed sequence stands for
// itself (the character of its value) and reading goes on at the next byte: a stray continuation
// byte, a lead byte without all its continuation bytes, and the forms UTF-8 does not allow (an
// over-long form, a surrogate, a value above U+10FFFF), whose bytes are then read one by one.
inline char32_t nextUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int more = 0;
    char32_t cp = 0;
    char32_t least = 0; // the smallest value that needs that many bytes
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        cp = b & 0x1F;
        least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        more = 2;
        cp = b & 0x0F;
        least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        cp = b & 0x07;
        least = 0x10000;
    } else {
        return b;
    }
    if (end - p < more)
        return b;
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return b;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < least || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF)
        return b;
    p += more;
    return cp;
}

// The folded code points of a UTF-8 text, one at a time, without allocating.
class FoldedStream {
public:
    FoldedStream(const void* data, int bytes) : m_p(static_cast<const unsigned char*>(data)), m_end(m_p + bytes) { }
    // The next folded code point, or -1 at the end.
    qint64 next()
    {
        while (m_at == m_count) {
            if (m_p >= m_end)
                return -1;
            m_count = foldCodePoint(nextUtf8(m_p, m_end), m_buffer);
            m_at = 0;
        }
        return m_buffer[m_at++];
    }

private:
    const unsigned char* m_p;
    const unsigned char* m_end;
    char32_t m_buffer[4] = {};
    int m_count = 0;
    int m_at = 0;
};

// The case-folded code points (accents kept), for breaking ties.
class CaseStream {
public:
    CaseStream(const void* data, int bytes) : m_p(static_cast<const unsigned char*>(data)), m_end(m_p + bytes) { }
    qint64 next()
    {
        if (m_p >= m_end)
            return -1;
        const char32_t cp = nextUtf8(m_p, m_end);
        if (cp < 0x80)
            return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
        return QChar::toCaseFolded(cp);
    }

private:
    const unsigned char* m_p;
    const unsigned char* m_end;
};

template <class Stream> int compareStreams(Stream a, Stream b)
{
    for (;;) {
        const qint64 x = a.next();
        const qint64 y = b.next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x < 0)
            return 0;
    }
}

} // namespace

int compareUtf8(const void* a, int lenA, const void* b, int lenB)
{
    // Most pairs are settled by their first difference: equal bytes, and ASCII letters that
    // differ only in case, count as equal without folding; a first difference between two
    // ASCII bytes decides at once. Only from the first non-ASCII difference on are the texts
    // folded, starting at the last character boundary both share, since the prefix before it
    // folds alike in both.
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    const int common = qMin(lenA, lenB);
    int i = 0;
    for (; i < common; ++i) {
        const unsigned char cx = x[i], cy = y[i];
        if (cx == cy)
            continue;
        if ((cx | cy) >= 0x80)
            break;
        const unsigned char lx = (cx >= 'A' && cx <= 'Z') ? cx + 32 : cx;
        const unsigned char ly = (cy >= 'A' && cy <= 'Z') ? cy + 32 : cy;
        if (lx != ly)
            return lx < ly ? -1 : 1;
    }
    if (i == lenA && i == lenB)
        return 0;
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (i > 0 && ((i < lenA && continuation(x[i])) || (i < lenB && continuation(y[i]))))
        --i;
    const int primary = compareStreams(FoldedStream(x + i, lenA - i), FoldedStream(y + i, lenB - i));
    if (primary != 0)
        return primary;
    return compareStreams(CaseStream(x + i, lenA - i), CaseStream(y + i, lenB - i));
}

QString fold(const QString& text)
{
    if (isAscii(text))
        return text.toLower();
    QString out;
    out.reserve(text.size());
    char32_t buffer[4];
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        const int count = foldCodePoint(cp, buffer);
        for (int k = 0; k < count; ++k) {
            if (QChar::requiresSurrogates(buffer[k])) {
                out.append(QChar(QChar::highSurrogate(buffer[k])));
                out.append(QChar(QChar::lowSurrogate(buffer[k])));
            } else {
                out.append(QChar(char16_t(buffer[k])));
            }
        }
    }
    return out;
}

QString foldForSearch(const QString& text)
{
    return fold(text);
}

int compareText(const QString& a, const QString& b)
{
    if (isAscii(a) && isAscii(b)) {
        const QByteArray x = a.toLatin1(), y = b.toLatin1();
        return compareUtf8(x.constData(), int(x.size()), y.constData(), int(y.size()));
    }
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return compareUtf8(x.constData(), int(x.size()), y.constData(), int(y.size()));
}

QString portugueseOrder(const QString& orderBy)
{
    QStringList terms;
    int depth = 0;
    QString current;
    for (QChar c : orderBy) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u',' && depth == 0) {
            terms << current;
            current.clear();
        } else {
            current.append(c);
        }
    }
    terms << current;
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    for (QString& term : terms) {
        term = term.trimmed();
        if (term.isEmpty() || term.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive))
            continue;
        const QRegularExpressionMatch m = direction.match(term);
        QString expression = m.hasMatch() ? term.left(m.capturedStart()) : term;
        if (digits.match(expression).hasMatch())
            continue;
        term = expression + QStringLiteral(" COLLATE PTBR") + (m.hasMatch() ? u' ' + m.captured(1).toUpper() : QString());
    }
    return terms.join(QStringLiteral(", "));
}

namespace {

// One step of a LIKE pattern other than "%" (any run of characters): a character to match as it
// is or "_" (any one character).
struct LikeStep {
    enum Kind : quint8 { Char, One } kind;
    char32_t c;
};

constexpr char32_t kNoEscape = 0xFFFFFFFF;

// The most characters one byte of UTF-8 can fold into ("½", two bytes, folds to the three of
// "1⁄2"; a stray byte stands for itself): a text of n bytes has at most n times this many.
qsizetype foldedPerByteAtMost()
{
    static const qsizetype most = [] {
        qsizetype m = 1;
        for (char32_t cp = 0x80; cp < kTableEnd; ++cp) {
            // 0x80-0xFF may also come as one stray byte; nothing at or above the table's end
            // folds to more than one character.
            const qsizetype bytes = cp < 0x100 ? 1 : cp < 0x800 ? 2 : 3;
            m = std::max(m, (qsizetype(foldTable()[cp].count) + bytes - 1) / bytes);
        }
        return m;
    }();
    return most;
}

// The folded characters of a UTF-8 text, into `out`.
void foldUtf8(const unsigned char* p, int bytes, std::vector<char32_t>& out)
{
    out.clear();
    FoldedStream folded(p, bytes);
    for (qint64 c = folded.next(); c >= 0; c = folded.next())
        out.push_back(char32_t(c));
}

// Finds where a stretch of steps that take one character each (characters to match as they are
// and "_") first matches in a text. The characters are read once, in order, each moving every
// partial match at once (one bit per step, 64 to a word: shift-and), so the cost is that of the
// characters read times the stretch's words, however many "_" it has and wherever they stand.
class StretchFinder {
public:
    StretchFinder(const LikeStep* steps, size_t count) : m_count(count), m_words((count + 63) / 64)
    {
        for (size_t k = 0; k < count; ++k)
            if (steps[k].kind == LikeStep::Char && steps[k].c >= 0x80)
                m_wide.push_back(steps[k].c);
        std::sort(m_wide.begin(), m_wide.end());
        m_wide.erase(std::unique(m_wide.begin(), m_wide.end()), m_wide.end());
        // Per kind of character, the steps it may stand at (its own and every "_"): kind 0 for
        // every character the stretch does not name, then the 128 of ASCII, then `m_wide`.
        const size_t kinds = 1 + 128 + m_wide.size();
        m_masks.assign(kinds * m_words, 0);
        for (size_t k = 0; k < count; ++k) {
            const quint64 bit = quint64(1) << (k % 64);
            if (steps[k].kind == LikeStep::One) {
                for (size_t kind = 0; kind < kinds; ++kind)
                    m_masks[kind * m_words + k / 64] |= bit;
            } else {
                m_masks[kindOf(steps[k].c) * m_words + k / 64] |= bit;
            }
        }
        m_state.assign(m_words, 0);
    }

    static constexpr size_t npos = size_t(-1);

    // Where the first match that starts at `from` or later ends, if it ends by `limit`; npos if
    // none does.
    size_t find(const std::vector<char32_t>& t, size_t from, size_t limit)
    {
        if (limit < from || limit - from < m_count)
            return npos;
        const quint64 last = quint64(1) << ((m_count - 1) % 64);
        if (m_words == 1) {
            quint64 state = 0;
            for (size_t k = from; k < limit; ++k) {
                state = ((state << 1) | 1) & *masksOf(t[k]);
                if (state & last)
                    return k + 1;
            }
            return npos;
        }
        std::fill(m_state.begin(), m_state.end(), 0);
        for (size_t k = from; k < limit; ++k) {
            const quint64* mask = masksOf(t[k]);
            quint64 carry = 1; // a match may start at every character
            for (size_t w = 0; w < m_words; ++w) {
                const quint64 before = m_state[w];
                m_state[w] = ((before << 1) | carry) & mask[w];
                carry = before >> 63;
            }
            if (m_state[m_words - 1] & last)
                return k + 1;
        }
        return npos;
    }

private:
    size_t kindOf(char32_t c) const
    {
        if (c < 0x80)
            return 1 + c;
        const auto at = std::lower_bound(m_wide.begin(), m_wide.end(), c);
        return at != m_wide.end() && *at == c ? 1 + 128 + size_t(at - m_wide.begin()) : 0;
    }

    const quint64* masksOf(char32_t c) const { return &m_masks[kindOf(c) * m_words]; }

    size_t m_count;
    size_t m_words;
    std::vector<char32_t> m_wide; // the stretch's characters beyond ASCII, sorted
    std::vector<quint64> m_masks; // per kind of character, `m_words` words
    std::vector<quint64> m_state; // the partial matches at hand
};

// A LIKE pattern made ready once, for every text a search compares with it: its folded steps, cut
// at each "%" into stretches, and the fewest characters a text needs to match them. A text
// shorter than that is refused at once, however long the pattern.
class LikePattern {
public:
    // `escape`: the character that makes the next one plain (kNoEscape: none).
    LikePattern(const unsigned char* pattern, int bytes, char32_t escape) : m_escape(escape)
    {
        std::vector<char32_t> p;
        foldUtf8(pattern, bytes, p);
        char32_t foldedEscape = kNoEscape;
        if (escape != kNoEscape) {
            char32_t buffer[4];
            if (foldCodePoint(escape, buffer) > 0)
                foldedEscape = buffer[0];
        }
        m_steps.reserve(p.size());
        m_stretches.push_back({});
        for (size_t i = 0; i < p.size(); ++i) {
            const char32_t c = p[i];
            if (c == foldedEscape) {
                // A lone escape character at the end: nothing matches.
                if (i + 1 >= p.size()) {
                    m_valid = false;
                    return;
                }
                m_steps.push_back({LikeStep::Char, p[++i]});
            } else if (c == u'%') {
                // Consecutive "%" are one.
                if (m_stretches.size() == 1 || m_steps.size() > m_stretches.back().from)
                    m_stretches.push_back({m_steps.size(), 0, nullptr});
                continue;
            } else {
                m_steps.push_back({c == u'_' ? LikeStep::One : LikeStep::Char, c});
            }
            ++m_stretches.back().count;
        }
        m_fewest = qsizetype(m_steps.size());
    }

    char32_t escape() const { return m_escape; }

    // The stretch before the first "%" matches at the text's start and the one after the last "%"
    // at its end. Each stretch between takes the first place after the one before it where it
    // matches: a "%" takes any run of characters, so a later place would only leave less room to
    // the stretches after it, and no choice is ever revisited. Each stretch finds its place in
    // one reading of the characters after the one before it.
    bool matches(const unsigned char* text, int bytes)
    {
        if (!m_valid || qsizetype(bytes) * foldedPerByteAtMost() < m_fewest)
            return false;
        foldUtf8(text, bytes, m_text);
        const size_t n = m_text.size();
        if (n < size_t(m_fewest))
            return false;
        const Stretch& head = m_stretches.front();
        if (m_stretches.size() == 1)
            return n == head.count && matchesAt(head, 0);
        const Stretch& tail = m_stretches.back();
        if (!matchesAt(head, 0) || !matchesAt(tail, n - tail.count))
            return false;
        size_t at = head.count;
        for (size_t s = 1; s + 1 < m_stretches.size(); ++s) {
            Stretch& between = m_stretches[s];
            if (!between.finder)
                between.finder = std::make_unique<StretchFinder>(&m_steps[between.from], between.count);
            at = between.finder->find(m_text, at, n - tail.count);
            if (at == StretchFinder::npos)
                return false;
        }
        return true;
    }

private:
    // Steps m_steps[from, from + count), between two "%" or an end of the pattern and a "%".
    struct Stretch {
        size_t from = 0;
        size_t count = 0;
        std::unique_ptr<StretchFinder> finder; // made when a text first reaches the stretch
    };

    // Whether the stretch matches the text's characters from `at` on (there are enough of them).
    bool matchesAt(const Stretch& s, size_t at) const
    {
        for (size_t k = 0; k < s.count; ++k) {
            const LikeStep& step = m_steps[s.from + k];
            if (step.kind == LikeStep::Char && step.c != m_text[at + k])
                return false;
        }
        return true;
    }

    char32_t m_escape;
    bool m_valid = true;
    std::vector<LikeStep> m_steps;    // every step but "%"
    std::vector<Stretch> m_stretches; // the pattern cut at each "%" (a run of them counts as one)
    qsizetype m_fewest = 0;
    std::vector<char32_t> m_text; // the folded text at hand, its room kept from one text to the next
};

// like(pattern, text [, escape]), as SQLite calls it for "text LIKE pattern [ESCAPE e]". The
// pattern is made ready once per statement: SQLite keeps it beside a pattern that stays the same
// from row to row (a bound value or a literal) and drops it when the pattern changes.
void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = kNoEscape;
    if (argc == 3) {
        // Exactly one character.
        const unsigned char* e = sqlite3_value_text(argv[2]);
        const unsigned char* end = e ? e + sqlite3_value_bytes(argv[2]) : nullptr;
        if (e && e < end)
            escape = nextUtf8(e, end);
        if (escape == kNoEscape || e != end) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const unsigned char* text = sqlite3_value_text(argv[1]);
    const int bytes = sqlite3_value_bytes(argv[1]);
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    if (!text || !pattern) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    auto* ready = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (ready && ready->escape() == escape) {
        sqlite3_result_int(ctx, ready->matches(text, bytes) ? 1 : 0);
        return;
    }
    auto made = std::make_unique<LikePattern>(pattern, sqlite3_value_bytes(argv[0]), escape);
    sqlite3_result_int(ctx, made->matches(text, bytes) ? 1 : 0);
    // SQLite owns it from here (and may drop it at once).
    sqlite3_set_auxdata(ctx, 0, made.release(), [](void* p) { delete static_cast<LikePattern*>(p); });
}

} // namespace

bool likeMatch(const QString& pattern, const QString& text, QChar escape)
{
    const QByteArray p = pattern.toUtf8();
    const QByteArray t = text.toUtf8();
    LikePattern ready(reinterpret_cast<const unsigned char*>(p.constData()), int(p.size()),
                      escape.isNull() ? kNoEscape : char32_t(escape.unicode()));
    return ready.matches(reinterpret_cast<const unsigned char*>(t.constData()), int(t.size()));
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
    // Centavos are the smallest amount: a third decimal would have to be dropped or rounded,
    // and an amount is taken as written or not at all.
    if (!wellFormedWhole(whole) || !asciiDigits(fraction) || fraction.size() > 2 || (whole.isEmpty() && fraction.isEmpty()))
        return fail();

    // Whole reais and centavos, in 64 bits.
    qint64 value = 0;
    for (QChar c : whole) {
        if (c == u'.')
            continue;
        if (__builtin_mul_overflow(value, qint64(10), &value)
            || __builtin_add_overflow(value, qint64(c.unicode() - u'0'), &value))
            return fail();
    }
    const qint64 cents = (fraction.size() > 0 ? (fraction.at(0).unicode() - u'0') * 10 : 0)
        + (fraction.size() > 1 ? fraction.at(1).unicode() - u'0' : 0);
    if (__builtin_mul_overflow(value, qint64(100), &value) || __builtin_add_overflow(value, cents, &value))
        return fail();
    if (ok)
        *ok = true;
    return negative ? -value : value;
}

qint64 parseStored(const QString& input, bool* ok)
{
    bool parsed = false;
    const qint64 exact = parse(input, &parsed);
    const QString t = input.trimmed();
    const qsizetype comma = t.indexOf(u',');
    if (parsed || comma < 0) {
        if (ok)
            *ok = parsed;
        return exact;
    }
    if (ok)
        *ok = false;
    // The centavos as written, then the first decimal past them rounds them.
    const QStringView past = QStringView(t).mid(comma + 3);
    if (past.isEmpty() || !asciiDigits(past))
        return 0;
    const qint64 centavos = parse(t.left(comma + 3), &parsed);
    if (!parsed)
        return 0;
    const bool negative = t.left(comma).contains(u'-');
    qint64 magnitude = centavos < 0 ? -centavos : centavos;
    if (past.at(0) >= u'5' && __builtin_add_overflow(magnitude, qint64(1), &magnitude))
        return 0;
    if (ok)
        *ok = true;
    return negative ? -magnitude : magnitude;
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

QString formatWide(__int128 centavos, bool grouping)
{
    if (centavos >= std::numeric_limits<qint64>::min() && centavos <= std::numeric_limits<qint64>::max())
        return format(static_cast<qint64>(centavos), grouping);
    const bool negative = centavos < 0;
    unsigned __int128 v = negative ? static_cast<unsigned __int128>(-(centavos + 1)) + 1 : static_cast<unsigned __int128>(centavos);
    const int cents = int(v % 100);
    v /= 100;
    QString whole;
    for (; v > 0; v /= 10)
        whole.prepend(QChar(u'0' + int(v % 10)));
    if (grouping)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u'.');
    const QString text = whole + u',' + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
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
    const QString text = value.toString();
    const QDate d = db::isoDate(QStringView(text));
    return d.isValid() ? d : QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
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
