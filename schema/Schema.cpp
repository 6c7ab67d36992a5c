/*
 * Builds and fills a program database from the SQL scripts and CSV files compiled into the
 * :/schema resources. createTables runs every script in file-name order. loadReferenceData maps
 * each CSV file name to a table and passes it to loadCsv, which prepares one INSERT from the
 * header line and binds each later line to it. createDatabase runs both inside one transaction on
 * a hidden work file, adds the Controle and Sindicato rows, closes its connection and only then
 * publishes the file under its real name. holdsProgramTables parses the same scripts again for
 * table names, to recognise a database of this program.
 */
#include "schema/Schema.h"

#include "platform/db/Database.h"
#include "platform/files/WorkFile.h"
#include "schema/TableWording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace schema {

namespace {

// Whatever opens a database this schema made names its tables in the refusal messages.
const bool kWordingInstalled = (installTableWording(), true);

// Reads the whole file as UTF-8. A file that cannot be opened throws db::Error, so no caller goes
// on with empty text.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Arquivo interno do sistema não encontrado: %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Splits one CSV line: fields separated by ",", optionally quoted with '"'.
QStringList splitCsv(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // Inside quotes, a doubled quote stands for one quote and a comma is kept. The line
    // a,"b,""c""",d gives a | b,"c" | d. A quote may also open in the middle of a field, and the
    // quote marks themselves are dropped.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else {
            field.append(c);
        }
    }
    // The last field is appended after the loop, so an empty line yields one empty field and a
    // trailing comma yields an empty last field.
    fields.append(field);
    return fields;
}

} // namespace

void createTables(const QSqlDatabase& database)
{
    const QDir dir(QStringLiteral(":/schema/sql"));
    // QDir::Name sorts the scripts by file name, which fixes the order they run in.
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : files)
        db::execScript(database, readText(dir.filePath(name)));
}

bool holdsProgramTables(const QSqlDatabase& database)
{
    // Computed once per process, on the first call: the lowercased names captured from every
    // CREATE TABLE statement in the scripts.
    static const QSet<QString> tables = [] {
        QSet<QString> names;
        static const QRegularExpression created(QStringLiteral(R"(\bCREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(\w+))"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QDir dir(QStringLiteral(":/schema/sql"));
        for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files))
            for (const QRegularExpressionMatch& m : created.globalMatch(readText(dir.filePath(name))))
                names.insert(m.captured(1).toLower());
        return names;
    }();
    QSqlQuery q = db::exec(database, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    // The comparison ignores case. One matching table is enough, so an empty file, or one whose
    // tables all differ, returns false.
    while (q.next())
        if (tables.contains(q.value(0).toString().toLower()))
            return true;
    return false;
}

void loadCsv(const QSqlDatabase& database, const QString& table, const QString& path)
{
    const QString text = readText(path);
    QStringList lines = text.split(u'\n');
    if (lines.isEmpty())
        return;
    // The header line gives the column names. Each is double-quoted as an SQL identifier in the
    // INSERT.
    const QStringList columns = splitCsv(lines.takeFirst().trimmed());
    QStringList quotedColumns, marks;
    for (const QString& c : columns) {
        quotedColumns << u'"' + c + u'"';
        marks << QStringLiteral("?");
    }
    QSqlQuery insert(database);
    // For table UFs with header Sigla,Nome this gives INSERT INTO "UFs" ("Sigla","Nome") VALUES
    // (?,?).
    const QString sql =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, quotedColumns.join(u','), marks.join(u','));
    if (!insert.prepare(sql))
        throw db::Error(QStringLiteral("Erro ao carregar a tabela %1.").arg(table));
    for (const QString& raw : lines) {
        // Trimming strips the \r of CRLF lines and any spaces at the line's ends. Blank lines,
        // including the one after a final newline, are skipped.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = splitCsv(line);
        // Missing trailing fields bind NULL and extra fields are ignored. An empty field also
        // becomes NULL, so a,,c stores NULL in the middle column.
        for (int i = 0; i < columns.size(); ++i) {
            const QString v = i < fields.size() ? fields.at(i) : QString();
            insert.bindValue(i, v.isEmpty() ? QVariant() : QVariant(v));
        }
        // The first failing row aborts the load, and the database's own text and code are kept in
        // the error. Rows already inserted stay unless an enclosing transaction is rolled back.
        if (!insert.exec()) {
            const db::Error e = db::failure(insert.lastError());
            throw db::Error(QStringLiteral("Erro ao carregar a tabela %1: %2").arg(table, e.message()), e.databaseText(), e.code());
        }
    }
}

void loadReferenceData(const QSqlDatabase& database)
{
    // Order matters where one table refers to another.
    const QDir dir(QStringLiteral(":/schema/data"));
    // Name order is load order, so the numeric prefixes decide which table is filled first.
    const QStringList files = dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        // "10_UFs.csv" loads table UFs.
        QString table = name.chopped(4);
        const qsizetype underscore = table.indexOf(u'_');
        // The prefix is dropped only when it parses as a positive number: 0_X.csv and Cidade_X.csv
        // keep their whole stem as the table name.
        if (underscore >= 0 && table.left(underscore).toInt() > 0)
            table = table.mid(underscore + 1);
        loadCsv(database, table, dir.filePath(name));
    }
}

namespace {

// The start of the hidden name a new database is made under, beside its own.
QString hiddenName(const QFileInfo& target)
{
    // For Dados.mdb this gives ".Dados.mdb.novo.". createDatabase appends XXXXXX to it to name the
    // work file.
    return QLatin1Char('.') + target.fileName() + QStringLiteral(".novo.");
}

} // namespace

void removeCreationLeftovers(const QString& file)
{
    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    // The hidden prefix is regex-escaped so its dots match literally. The work-file ending
    // completes the pattern handed to files::removeAbandoned.
    const QString leftovers = QRegularExpression::escape(hiddenName(target)) + QLatin1String(files::kWorkFileEnding);
    files::removeAbandoned(folder, leftovers);
}

void createDatabase(const QString& file, const std::function<void(CreationStep)>& step)
{
    const QFileInfo target(file);
    // An existing file is refused before any work file is made.
    if (target.exists())
        throw db::Error(QStringLiteral("O arquivo \"%1\" já existe e não será substituído.").arg(file));
    // The database is made whole under a hidden name beside its own and takes that name only
    // when nothing stands there: a creation that does not finish leaves no file under the
    // name, and of two creations at once in one folder the second is refused, not the first
    // one's database removed. What an interrupted creation left (no run holds it) goes now.
    const QString folder = target.absolutePath();
    removeCreationLeftovers(file);
    files::WorkFile work(QDir(folder).filePath(hiddenName(target) + QStringLiteral("XXXXXX")));
    if (!work.open())
        throw db::Error(QStringLiteral("Não foi possível criar o banco de dados na pasta \"%1\": %2")
                            .arg(QDir::toNativeSeparators(folder), work.errorString()));
    // The catch block and the normal path both close this fixed connection name, so it is free
    // again after every creation, finished or failed.
    const QString connectionName = QStringLiteral("schema-create");
    try {
        QSqlDatabase database = db::createInEmptyFile(work.fileName(), connectionName);
        // The tables, the reference data and the two rows commit together. A throw before commit
        // leaves nothing committed, and the catch block closes the connection.
        db::Transaction tx(database);
        createTables(database);
        loadReferenceData(database);
        db::exec(database, QStringLiteral("INSERT INTO Controle (Versao) VALUES (?)"), {QString::fromLatin1(kVersion)});
        db::exec(database, QStringLiteral("INSERT INTO Sindicato DEFAULT VALUES"));
        tx.commit();
    } catch (...) {
        db::close(connectionName);
        throw;
    }
    // The connection is closed before publishing, so no open connection still holds the work file
    // when it takes its name.
    db::close(connectionName);
    if (step)
        step(CreationStep::Made);
    bool existed = false;
    // publishNew reports through existed whether a file took the name in the meantime. That case
    // gets the same message as the check at the start.
    if (!work.publishNew(file, &existed)) {
        if (existed)
            throw db::Error(QStringLiteral("O arquivo \"%1\" já existe e não será substituído.").arg(file));
        throw db::Error(QStringLiteral("Não foi possível gravar o banco de dados \"%1\": %2").arg(file, work.errorString()));
    }
}

} // namespace schema
