#pragma once
// A new database in a temporary folder, opened as the program's connection.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class TempDatabase {
public:
    // Creates a complete new database with its secrets key beside it, as a new installation has
    // them, and opens it as the default connection.
    TempDatabase();
    ~TempDatabase();
    QString folder() const { return m_dir.path(); }
    QString file() const;
    QSqlDatabase connection() const;

private:
    QTemporaryDir m_dir;
};

// Another desk on the same database file, as a second connection of this process (closed when
// it goes): enough where the other desk only writes between two of this desk's actions.
class DeskConnection {
public:
    explicit DeskConnection(const QString& file);
    ~DeskConnection();
    DeskConnection(const DeskConnection&) = delete;
    DeskConnection& operator=(const DeskConnection&) = delete;
    QSqlDatabase connection() const;
    // Runs statements of the test's own (several separated by ";") as that desk.
    void run(const QString& sql) const;

private:
    QString m_name;
};

// A template database is created once per build of a test program and copied, which keeps
// tests fast.
QString newDatabaseFile(const QString& folder);

} // namespace testing_support
