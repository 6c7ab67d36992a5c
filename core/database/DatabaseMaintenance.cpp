#include "core/database/DatabaseMaintenance.h"

#include "platform/db/Database.h"
#include "platform/files/Leftovers.h"
#include "platform/files/WorkFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace maintenance {

namespace {

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("maintenance_%1").arg(counter.fetchAndAddRelaxed(1));
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool isBusy(const db::Error& e)
{
    const QString text = e.databaseText() + e.message();
    return text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("database table is locked"));
}

} // namespace

FileLock::~FileLock()
{
    release();
}

bool FileLock::begin(const QString& file, const char* statement, QString* error)
{
    release();
    m_busy = false;
    const QString name = newConnectionName();
    try {
        QSqlDatabase database = db::open(file, name);
        m_name = name;
        // Another user's transaction is not waited for long: the caller reports it.
        db::exec(database, QStringLiteral("PRAGMA busy_timeout = 300"));
        db::exec(database, QString::fromLatin1(statement));
        if (qstrcmp(statement, "BEGIN") == 0)
            db::scalar(database, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return true;
    } catch (const db::Error& e) {
        setError(error, e.message());
        m_busy = isBusy(e);
        release();
        return false;
    }
}

bool FileLock::exclusive(const QString& file, QString* error)
{
    return begin(file, "BEGIN EXCLUSIVE", error);
}

bool FileLock::shared(const QString& file, QString* error)
{
    return begin(file, "BEGIN", error);
}

bool FileLock::keepWritersOut(QString* error)
{
    if (!held())
        return false;
    try {
        const QSqlDatabase database = QSqlDatabase::database(m_name, false);
        db::exec(database, QStringLiteral("ROLLBACK"));
        db::exec(database, QStringLiteral("BEGIN IMMEDIATE"));
        return true;
    } catch (const db::Error& e) {
        setError(error, e.message());
        release();
        return false;
    }
}

void FileLock::release()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase database = QSqlDatabase::database(m_name, false);
        if (database.isOpen()) {
            QSqlQuery q(database);
            q.exec(QStringLiteral("ROLLBACK"));
        }
    }
    db::close(m_name);
    m_name.clear();
}

bool compactInto(const QString& source, const QString& target, QString* error)
{
    if (QFileInfo::exists(target)) {
        setError(error, QStringLiteral("O arquivo \"%1\" já existe.").arg(target));
        return false;
    }
    const QString name = newConnectionName();
    bool ok = false;
    try {
        const QSqlDatabase database = db::open(source, name);
        db::exec(database, QStringLiteral("VACUUM INTO ?"), {target});
        ok = true;
    } catch (const db::Error& e) {
        setError(error, e.message());
    }
    db::close(name);
    if (!ok)
        QFile::remove(target);
    return ok;
}

bool isSound(const QString& file, QString* error)
{
    const QString name = newConnectionName();
    bool ok = false;
    try {
        const QSqlDatabase database = db::open(file, name);
        QSqlQuery q = db::exec(database, QStringLiteral("PRAGMA integrity_check"));
        QStringList problems;
        while (q.next())
            problems << q.value(0).toString();
        ok = problems == QStringList{QStringLiteral("ok")};
        if (!ok)
            setError(error,
                     QStringLiteral("O banco de dados está danificado: %1").arg(problems.mid(0, 5).join(QStringLiteral("; "))));
    } catch (const db::Error& e) {
        setError(error, e.message());
    }
    db::close(name);
    return ok;
}

bool replaceFile(const QString& newFile, const QString& target, QString* error)
{
    files::keepPermissions(newFile, target);
    if (!files::syncFile(newFile)) {
        setError(error, QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(newFile));
        return false;
    }
    QString reason;
    if (!files::moveIntoPlace(newFile, target, &reason)) {
        setError(error, QStringLiteral("Não foi possível substituir o arquivo \"%1\": %2").arg(target, reason));
        return false;
    }
    return true;
}

QString restoreWorkFileTemplate(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Dados-XXXXXX.tmp"));
}

void removeRestoreLeftovers(const QString& folder, const QDateTime& changedBefore)
{
    // The six characters QTemporaryFile puts in place of the X's.
    const QString nome = QStringLiteral("Dados-%1\\.tmp").arg(QLatin1String(files::kWorkFileRandomPart));
    files::removeLeftovers(folder, nome, changedBefore);
}

} // namespace maintenance
