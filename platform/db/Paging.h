#pragma once
// A long query read a page at a time, each page by a statement of its own that is read to its
// end before the page is shown: nothing holds the database file between two pages, so a list
// left open on one desk never makes another desk's write wait.
//
// A query ordered by its own ORDER BY is read by key: the next page starts at the order values
// of the last row read ("WHERE (order) >= (last row's)"), skipping only the rows of that very
// order value that were already read. Rows another desk inserts or deletes before the place
// reached neither repeat nor push rows out of the list. The order's columns keep their indexes:
// the condition is on the same expressions, with the same collations, as the ORDER BY.
// A query the key form does not fit (no ORDER BY, a compound SELECT, GROUP BY, parameters in
// the order) is read by LIMIT and OFFSET; one that has its own LIMIT is read whole.
#include "platform/db/SqlText.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

class PagedQuery {
public:
    enum Method {
        ByKey,    // the next page starts at the last row's order values
        ByOffset, // LIMIT n OFFSET rows read
        Whole,    // every row at once
    };
    PagedQuery() = default;
    // `sql` is a SELECT of the program with "?" marks for `params`.
    PagedQuery(const QString& sql, const QVariantList& params);
    // The query read whole, at once.
    static PagedQuery whole(const QString& sql, const QVariantList& params);

    Method method() const { return m_method; }
    // Reads by offset from now on (for a query the key form turned into one SQLite refuses).
    void byOffset();
    // The statement of the next page: up to `rows` rows and one more, which says whether more
    // remain (every row for Whole).
    SqlText next(int rows) const;
    // Columns after the query's own in each row of the statement (the order values, ByKey).
    int extraColumns() const { return m_method == ByKey ? int(m_terms.size()) : 0; }
    // Takes note of the rows of the page just shown (each with its extra columns, in order).
    void read(const QVector<QVector<QVariant>>& rows, int width);

    // The terms of the ORDER BY as the key form uses them (tests and diagnostics).
    struct Term {
        QString expression; // what is compared (an alias or a column number replaced by its expression)
        QString collation;  // "" when the term names none
        bool descending = false;
    };
    QList<Term> terms() const { return m_terms; }

private:
    QString keyCondition(QVariantList& params) const;
    bool sameOrder(const QVector<QVariant>& a, const QVector<QVariant>& b, int from) const;

    Method m_method = Whole;
    QString m_sql;       // the query as given
    QVariantList m_params;
    QString m_keyHead;   // ByKey: the query with its order values as extra columns, up to the
    QString m_keyWhere;  //   WHERE clause's text (empty: none), then
    QString m_keyOrder;  //   " ORDER BY ..."
    QList<Term> m_terms;
    qint64 m_offset = 0;       // ByOffset: rows read so far
    QVector<QVariant> m_last;  // ByKey: the order values of the last row read (empty before)
    qint64 m_ties = 0;         // ByKey: rows read whose order values equal m_last
};

} // namespace db
