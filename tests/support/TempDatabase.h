#pragma once
// A new database in a temporary folder, opened as the program's connection.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class TempDatabase {
public:
    // Creates a complete new database and opens it as the default connection.
    TempDatabase();
    ~TempDatabase();
    QString folder() const { return m_dir.path(); }
    QString file() const;
    QSqlDatabase connection() const;

private:
    QTemporaryDir m_dir;
};

// A template database is created once per build of a test program and copied, which keeps
// tests fast.
QString newDatabaseFile(const QString& folder);

} // namespace testing_support
