/*
 * Builds each test database by copying a template rather than running the schema again.
 * templateFile builds the template once per build of the test program, in the shared test cache,
 * under a lock file. It rebuilds the template whenever the stored stamp of the program's
 * modification time and size no longer matches, and it remembers the path for the rest of the
 * process. newDatabaseFile copies the template into a folder. TempDatabase adds the secrets key to
 * that copy and opens it as the default connection, closing it on destruction, while
 * DeskConnection opens a file under a numbered connection name of its own.
 */
#include "support/TempDatabase.h"

#include "core/config/Secrets.h"
#include "platform/db/Database.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <cstdio>
#include <stdexcept>

namespace testing_support {

namespace {

// The template is made once per build of a test program and kept in the build's test cache, so
// the many processes of one program share it. A rebuilt program (a changed schema) makes it again.
QString templateFile()
{
    // The path is stored only after the template is known to match this build, so a throw leaves
    // it empty and the next call tries again.
    static QString file;
    if (!file.isEmpty())
        return file;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // The stamp is the program's modification time in milliseconds and its size in bytes, joined
    // by a space, so a rebuild that changes either one makes the stored stamp differ.
    const QByteArray stamp =
        QByteArray::number(program.lastModified().toMSecsSinceEpoch()) + ' ' + QByteArray::number(program.size());
    const QDir cache(QStringLiteral(VORSO_TEST_CACHE));
    if (!cache.mkpath(QStringLiteral(".")))
        throw std::runtime_error("could not create the test cache folder");
    const QString base = cache.filePath(program.fileName() + QStringLiteral("-template"));
    const QString target = base + QStringLiteral(".mdb");
    const QString stampFile = base + QStringLiteral(".stamp");

    QLockFile lock(base + QStringLiteral(".lock"));
    // With a stale time of 0 the lock is never taken over because of its age, so a process
    // building a slow template keeps it, and lock() waits until the holder releases it.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("could not lock the template database");
    QFile stored(stampFile);
    if (!QFileInfo::exists(target) || !stored.open(QIODevice::ReadOnly) || stored.readAll() != stamp) {
        stored.close();
        const QString fresh = base + QStringLiteral(".new.mdb");
        // Removes a half-built file left by a run that stopped before the rename.
        QFile::remove(fresh);
        schema::createDatabase(fresh);
        // The stamp goes before the rename, so a failure between the rename and the new stamp
        // leaves no stamp and the next run rebuilds instead of trusting an old stamp.
        QFile::remove(stampFile);
        // std::rename replaces the target in one step, so a reader sees either the old template or
        // the complete new one.
        if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0)
            throw std::runtime_error("could not store the template database");
        QSaveFile out(stampFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(stamp) != stamp.size() || !out.commit())
            throw std::runtime_error("could not write the template stamp");
    }
    file = target;
    return file;
}

} // namespace

QString newDatabaseFile(const QString& folder)
{
    const QString templateFile = testing_support::templateFile();
    const QString file = QDir(folder).filePath(QString::fromLatin1(schema::kDatabaseFile));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(file);
    if (!QFile::copy(templateFile, file))
        throw std::runtime_error("could not copy the template database");
    // The copy keeps the template's mode, so owner read and write are set explicitly for the tests
    // that write to it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

TempDatabase::TempDatabase()
{
    const QString file = newDatabaseFile(m_dir.path());
    if (!secrets::createKey(file))
        throw std::runtime_error("could not create the database's key");
    db::open(file);
}

TempDatabase::~TempDatabase()
{
    db::close();
}

QString TempDatabase::file() const
{
    // Recomputes the same path that newDatabaseFile built in the constructor.
    return QDir(m_dir.path()).filePath(QString::fromLatin1(schema::kDatabaseFile));
}

QSqlDatabase TempDatabase::connection() const
{
    return db::connection();
}

DeskConnection::DeskConnection(const QString& file)
{
    // The counter makes each connection name unique in the process, so the first DeskConnection is
    // "outraMesa1" and the next is "outraMesa2".
    static int opened = 0;
    m_name = QStringLiteral("outraMesa%1").arg(++opened);
    db::open(file, m_name);
}

DeskConnection::~DeskConnection()
{
    db::close(m_name);
}

QSqlDatabase DeskConnection::connection() const
{
    return QSqlDatabase::database(m_name);
}

void DeskConnection::run(const QString& sql) const
{
    db::execScript(connection(), sql);
}

} // namespace testing_support
