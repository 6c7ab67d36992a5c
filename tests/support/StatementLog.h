#pragma once
// Every statement the program runs on the default connection while a log lives, recorded by
// SQLite itself: a test drives a form or a reader and then reads the query plans of exactly the
// statements it ran, never of a copy of their text.
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace testing_support {

class StatementLog {
public:
    StatementLog();  // starts recording on db::connection()
    ~StatementLog(); // stops

    struct Statement {
        QString sql;      // as prepared, with its placeholders
        QString expanded; // as last run, the bound values written in
    };
    // The statements run so far, each once (by its text), in the order first run.
    QList<Statement> statements() const;
    // The steps of EXPLAIN QUERY PLAN of a statement as it last ran (the log stops recording
    // while it asks).
    QStringList plan(const Statement& statement);

private:
    static int trace(unsigned type, void* context, void* statement, void* text);
    sqlite3* m_handle = nullptr;
    bool m_paused = false;
    QList<Statement> m_statements;
};

} // namespace testing_support
