#pragma once
// A query built from fixed fragments of SQL text and bound values: what report forms build
// from their filters. Values never enter the text; a list of ticked codes becomes "IN (?, ?)"
// with one bound value per code.
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {

struct SqlText {
    QString sql;
    QVariantList values;

    // Appends a line of fixed text.
    SqlText& line(const QString& fragment);
    // Appends a line with "?" placeholders and the values bound to them, in order.
    SqlText& line(const QString& fragment, const QVariantList& bound);
    // "(?, ?, ?)" for the codes, bound in order; "(NULL)" for none, which matches nothing.
    QString in(const QVariantList& codes);
    // "column IN (?, ...)" for the codes; a null or empty code among them stands for "none" and
    // also takes the rows where `nullColumn` IS NULL: "(column IN (...) OR nullColumn IS NULL)".
    QString inOrNull(const QString& column, const QString& nullColumn, const QVariantList& codes);

    // Prepares `query` with the text and binds the values; false with the query's error.
    bool prepare(QSqlQuery& query) const;
    bool exec(QSqlQuery& query) const { return prepare(query) && query.exec(); }
};

} // namespace db
