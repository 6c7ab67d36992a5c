/*
 * Accumulates SQL text and its bound values side by side: line() joins fragments with newlines,
 * while in() and inOrNull() append their values the moment they return text. That text must be
 * placed before any values added later, or the positional bindings made in prepare() shift.
 */
#include "platform/db/SqlText.h"

namespace db {

SqlText& SqlText::line(const QString& fragment)
{
    if (!sql.isEmpty())
        sql += u'\n';
    sql += fragment;
    return *this;
}

SqlText& SqlText::line(const QString& fragment, const QVariantList& bound)
{
    line(fragment);
    values += bound;
    return *this;
}

QString SqlText::in(const QVariantList& codes)
{
    if (codes.isEmpty())
        return QStringLiteral("(NULL)");
    QStringList marks;
    for (const QVariant& code : codes) {
        marks << QStringLiteral("?");
        values << code;
    }
    return u'(' + marks.join(QStringLiteral(", ")) + u')';
}

QString SqlText::inOrNull(const QString& column, const QString& nullColumn, const QVariantList& codes)
{
    QVariantList proper;
    bool none = false;
    // Example: codes 3 and "" give "(col IN (?) OR nullColumn IS NULL)" with 3 bound; only empty
    // codes give "IN (NULL)" plus the NULL test.
    for (const QVariant& c : codes) {
        if (c.isNull() || c.toString().isEmpty()) // an invalid variant is null too
            none = true;
        else
            proper << c;
    }
    const QString list = in(proper);
    return none
        ? u'(' + column + QStringLiteral(" IN ") + list + QStringLiteral(" OR ") + nullColumn + QStringLiteral(" IS NULL)")
        : column + QStringLiteral(" IN ") + list;
}

bool SqlText::prepare(QSqlQuery& query) const
{
    if (!query.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return true;
}

} // namespace db
