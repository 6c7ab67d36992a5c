#pragma once
// Seeding rows and reading results in the listing tests.
#include "platform/db/SqlText.h"
#include "platform/report/Report.h"
#include "support/GoldenPages.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace listagens {

// A text line with each text starting at its column (1-based): a golden line of a text page.
inline QString at(std::initializer_list<std::pair<int, const char*>> parts)
{
    QString line;
    for (const auto& [column, text] : parts) {
        if (line.size() < column - 1)
            line += QString(column - 1 - line.size(), u' ');
        line += QString::fromUtf8(text);
    }
    return line;
}

// A grid line without its trailing blanks.
inline QString trimmedEnd(QString s)
{
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

inline void run(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q;
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
}

inline void runAll(const QString& sql, std::initializer_list<QVariantList> rows)
{
    for (const QVariantList& r : rows)
        run(sql, r);
}

inline QList<report::Row> rows(const db::SqlText& text)
{
    QSqlQuery q;
    EXPECT_TRUE(text.exec(q)) << q.lastError().text().toStdString() << "\n" << text.sql.toStdString();
    return report::rowsOf(q);
}

// Compares printed pages with the golden file tests/registries/pages/<name>.
inline void expectPages(const QString& name, const QString& printed)
{
    testing_support::expectPages(QStringLiteral("registries/pages"), name, printed);
}

// One text per row: the fields joined with "|".
inline QStringList joined(const QList<report::Row>& rows, const QStringList& fields)
{
    QStringList out;
    for (const report::Row& r : rows) {
        QStringList parts;
        for (const QString& f : fields)
            parts << r.value(f).toString();
        out << parts.join(u'|');
    }
    return out;
}

// The text following `label` on the page (a total's value).
inline QString after(const QStringList& texts, const QString& label, int from = 0)
{
    const int i = int(texts.indexOf(label, from));
    return i < 0 ? QStringLiteral("<missing>") : texts.value(i + 1);
}

} // namespace listagens
