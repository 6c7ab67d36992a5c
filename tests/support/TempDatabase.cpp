#include "support/TempDatabase.h"

#include "platform/db/Database.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testing_support {

QString newDatabaseFile(const QString& folder)
{
    static QTemporaryDir templateDir;
    static QString templateFile;
    if (templateFile.isEmpty()) {
        templateFile = QDir(templateDir.path()).filePath(QStringLiteral("template.mdb"));
        schema::createDatabase(templateFile);
    }
    const QString file = QDir(folder).filePath(QString::fromLatin1(schema::kDatabaseFile));
    QFile::remove(file);
    if (!QFile::copy(templateFile, file))
        throw std::runtime_error("could not copy the template database");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

TempDatabase::TempDatabase()
{
    db::open(newDatabaseFile(m_dir.path()));
}

TempDatabase::~TempDatabase()
{
    db::close();
}

QString TempDatabase::file() const
{
    return QDir(m_dir.path()).filePath(QString::fromLatin1(schema::kDatabaseFile));
}

QSqlDatabase TempDatabase::connection() const
{
    return db::connection();
}

} // namespace testing_support
