/*
 * Splits a read-only SELECT into pages, each read by a statement of its own. The constructor
 * tokenizes the SQL, skipping comments and tracking quotes and parentheses, then picks a method.
 * Whole is used when the text has named marks or its own LIMIT. ByKey is used when a plain SELECT
 * ... FROM ... [WHERE] ... ORDER BY can be resumed from the order values where the last page
 * ended. ByOffset (LIMIT/OFFSET) is used otherwise. next() builds the statement for the following
 * page and read() must then be given that page's rows, so the two calls alternate: read() either
 * advances the offset or remembers the last row's order values and how many rows at the page's end
 * share them.
 */
#include "platform/db/Paging.h"

#include "platform/db/Database.h"

#include <QHash>

namespace db {

namespace {

// A piece of SQL text, as far as the page reader needs to tell them apart.
struct Token {
    // String is a single-quoted literal; Quoted is a name in double quotes, backquotes or
    // brackets; Mark is a bare ?; NamedMark is ?N, :name, @name or $name.
    enum Kind { Word, Quoted, String, Number, Mark, NamedMark, Punct };
    Kind kind;
    qsizetype begin;
    qsizetype end;
    int depth; // parentheses around it ("(" and ")" count as outside)
};

// Any non-ASCII character counts as part of a word, so accented names stay one Word token.
bool wordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// Comments give no token, and an unclosed quote or block comment runs to the end of the text. Each
// token records its parenthesis depth, which lets find() and split() look only at the top level of
// the statement.
QList<Token> tokens(const QString& sql)
{
    QList<Token> out;
    int depth = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        const qsizetype begin = i;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    // A doubled quote stands for itself.
                    if (close != u']' && i + 1 < n && sql.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({c == u'\'' ? Token::String : Token::Quoted, begin, i, depth});
            continue;
        }
        // A number runs over letters, digits, dots, underscores and a sign right after e or E, so
        // 1.5e-3 is one token.
        if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            while (i < n) {
                const QChar d = sql.at(i);
                const bool sign = (d == u'+' || d == u'-') && (sql.at(i - 1) == u'e' || sql.at(i - 1) == u'E');
                if (!(d.isLetterOrNumber() || d == u'.' || d == u'_' || sign))
                    break;
                ++i;
            }
            out.append({Token::Number, begin, i, depth});
            continue;
        }
        // ?1 and the like are numbered and so count as named marks; a bare ? is positional.
        if (c == u'?') {
            ++i;
            while (i < n && sql.at(i).isDigit())
                ++i;
            out.append({i - begin == 1 ? Token::Mark : Token::NamedMark, begin, i, depth});
            continue;
        }
        if ((c == u':' || c == u'@' || c == u'$') && i + 1 < n && wordChar(sql.at(i + 1))) {
            i += 2;
            while (i < n && wordChar(sql.at(i)))
                ++i;
            out.append({Token::NamedMark, begin, i, depth});
            continue;
        }
        if (wordChar(c)) {
            while (i < n && wordChar(sql.at(i)))
                ++i;
            out.append({Token::Word, begin, i, depth});
            continue;
        }
        // An opening parenthesis is recorded before the depth rises and a closing one after it
        // falls, so both carry the depth outside them; an extra ) never takes the depth below
        // zero.
        if (c == u'(') {
            out.append({Token::Punct, begin, ++i, depth});
            ++depth;
            continue;
        }
        if (c == u')') {
            depth = qMax(0, depth - 1);
            out.append({Token::Punct, begin, ++i, depth});
            continue;
        }
        out.append({Token::Punct, begin, ++i, depth});
    }
    return out;
}

// Reader holds a reference to the SQL text, so that string must outlive it; the constructor builds
// it on the member m_sql.
class Reader {
public:
    explicit Reader(const QString& sql) : m_sql(sql), m_tokens(tokens(sql)) { }
    const QList<Token>& all() const { return m_tokens; }
    QStringView text(const Token& t) const { return QStringView(m_sql).mid(t.begin, t.end - t.begin); }
    QString text(qsizetype from, qsizetype to) const { return m_sql.mid(from, to - from); }
    // Case-insensitive match against a Word token; an index out of range is simply false, so
    // callers may probe i - 1 or i + 1 without checks.
    bool is(int i, const char* word) const
    {
        return i >= 0 && i < m_tokens.size() && m_tokens.at(i).kind == Token::Word
            && text(m_tokens.at(i)).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Words that end or join expressions rather than name a column.
    bool isKeyword(int i) const
    {
        for (const char* w : {"END", "NOT", "AND", "OR", "IS", "IN", "LIKE", "GLOB", "BETWEEN", "ELSE", "THEN", "WHEN", "CASE",
                              "COLLATE", "ESCAPE", "NULL", "DISTINCT", "ALL", "AS", "EXISTS"})
            if (is(i, w))
                return true;
        return false;
    }
    bool isPunct(int i, char c) const
    {
        return i >= 0 && i < m_tokens.size() && m_tokens.at(i).kind == Token::Punct && text(m_tokens.at(i)) == QLatin1Char(c);
    }
    // The first token at depth 0 from `from` that is the word, or -1.
    int find(const char* word, int from = 0) const
    {
        for (int i = qMax(0, from); i < m_tokens.size(); ++i)
            if (m_tokens.at(i).depth == 0 && is(i, word))
                return i;
        return -1;
    }
    // The ranges [first, last] of the tokens between `from` and `to` (exclusive) split at the
    // commas of depth 0.
    QList<QPair<int, int>> split(int from, int to) const
    {
        // A part with nothing in it, such as two commas in a row or a trailing comma, comes back
        // with first > last.
        QList<QPair<int, int>> parts;
        int start = from;
        for (int i = from; i <= to; ++i) {
            if (i == to || (m_tokens.at(i).depth == 0 && isPunct(i, ','))) {
                parts.append({start, i - 1});
                start = i + 1;
            }
        }
        return parts;
    }
    QString span(int first, int last) const
    {
        return first > last ? QString() : text(m_tokens.at(first).begin, m_tokens.at(last).end);
    }
    QString name(int i) const
    {
        // Strips the surrounding quote characters of a Quoted token; doubled quotes inside are
        // kept as written.
        const QStringView t = text(m_tokens.at(i));
        if (m_tokens.at(i).kind == Token::Quoted && t.size() >= 2)
            return t.mid(1, t.size() - 2).toString();
        return t.toString();
    }

private:
    const QString& m_sql;
    QList<Token> m_tokens;
};

// LIMIT, OFFSET and a WHERE are appended after the text, so a trailing ';' would leave them
// outside the statement.
QString withoutTrailingSemicolons(QString sql)
{
    for (;;) {
        const QString trimmed = sql.trimmed();
        if (!trimmed.endsWith(u';'))
            return sql;
        sql = trimmed.chopped(1);
    }
}

// Equal as the ORDER BY sees them under the collation (BINARY unless one is named).
bool sameUnder(const QVariant& a, const QVariant& b, const QString& collation)
{
    // Tells which rows of a page end on the same order values. NULL equals only NULL, a number
    // never equals a text, doubles compare as doubles and other numbers as 64-bit integers. PTBR
    // goes through compareText, NOCASE folds only ASCII A to Z, RTRIM ignores trailing blanks, and
    // any other collation compares exactly.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto numeric = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::ULongLong
            || t == QMetaType::UInt || t == QMetaType::Bool;
    };
    if (numeric(a) || numeric(b)) {
        if (!(numeric(a) && numeric(b)))
            return false;
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.typeId() == b.typeId() && a.toByteArray() == b.toByteArray();
    const QString x = a.toString(), y = b.toString();
    if (collation.compare(QLatin1String("PTBR"), Qt::CaseInsensitive) == 0)
        return compareText(x, y) == 0;
    if (collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0) {
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            const char16_t p = x.at(i).unicode(), q = y.at(i).unicode();
            const auto lower = [](char16_t u) { return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u; };
            if (lower(p) != lower(q))
                return false;
        }
        return true;
    }
    if (collation.compare(QLatin1String("RTRIM"), Qt::CaseInsensitive) == 0) {
        QString p = x, q = y;
        while (p.endsWith(u' '))
            p.chop(1);
        while (q.endsWith(u' '))
            q.chop(1);
        return p == q;
    }
    return x == y;
}

} // namespace

// Every early return leaves ByOffset, or Whole where set. Example: SELECT name, price*qty total
// FROM item WHERE kind = ? ORDER BY 2 DESC gives the head SELECT name, price*qty total, price*qty
// AS vorso_ordem1 FROM item, the condition kind = ?, and the order ORDER BY 2 DESC.
PagedQuery::PagedQuery(const QString& sql, const QVariantList& params) : m_sql(withoutTrailingSemicolons(sql)), m_params(params)
{
    const Reader r(m_sql);
    const QList<Token>& t = r.all();
    m_method = ByOffset;
    // Named marks are bound by name: nothing may be added to such a query.
    for (const Token& k : t)
        if (k.kind == Token::NamedMark) {
            m_method = Whole;
            return;
        }
    // A top-level LIMIT of the query's own leaves no room for a page's LIMIT, so the query is read
    // whole.
    if (r.find("LIMIT") >= 0) {
        m_method = Whole;
        return;
    }
    // Compound, grouped and windowed queries stay ByOffset; only a single plain SELECT is
    // rewritten here.
    const int select = r.find("SELECT");
    if (select < 0 || r.find("UNION") >= 0 || r.find("INTERSECT") >= 0 || r.find("EXCEPT") >= 0 || r.find("GROUP", select) >= 0
        || r.find("HAVING", select) >= 0 || r.find("WINDOW", select) >= 0)
        return;
    const int from = r.find("FROM", select);
    int order = r.find("ORDER", select);
    // An ORDER not followed by BY is not the ORDER BY clause, so the search goes on past it.
    while (order >= 0 && !r.is(order + 1, "BY"))
        order = r.find("ORDER", order + 1);
    if (from < 0 || order < 0 || order < from)
        return;
    // A top-level WHERE after the ORDER BY does not fit the head / condition / order cut made
    // below, so the statement stays ByOffset.
    const int where = r.find("WHERE", from);
    if (where > order)
        return;
    // The page's condition goes between the WHERE and the ORDER BY: no mark may follow it.
    for (int i = order; i < t.size(); ++i)
        if (t.at(i).kind == Token::Mark)
            return;

    // The result columns, with the names they are given.
    int first = select + 1;
    // A leading DISTINCT or ALL is not part of the first result column.
    if (r.is(first, "DISTINCT") || r.is(first, "ALL"))
        ++first;
    QList<QString> items;
    QHash<QString, QString> aliases; // lower-case alias -> expression
    for (const auto& [a, b] : r.split(first, from)) {
        // An empty result column makes the cut impossible and the statement stays ByOffset.
        if (a > b)
            return;
        int last = b;
        bool named = false;
        // Two forms give an alias: expr AS name, or a bare name after a complete expression.
        // price*qty total is aliased because qty is a plain word, while t.total is not, since
        // total follows the punctuation '.'.
        if (b - a >= 2 && r.is(b - 1, "AS") && (t.at(b).kind == Token::Word || t.at(b).kind == Token::Quoted)) {
            last = b - 2;
            named = true;
        } else if (b > a && (t.at(b).kind == Token::Word || t.at(b).kind == Token::Quoted) && !r.isKeyword(b)
                   && !r.isKeyword(b - 1) && (t.at(b - 1).kind != Token::Punct || r.isPunct(b - 1, ')'))) {
            // "expression name": a name right after a complete expression.
            last = b - 1;
            named = true;
        }
        const QString expression = r.span(a, last);
        items << expression;
        if (named)
            aliases.insert(r.name(b).toLower(), expression);
    }

    QList<Term> terms;
    // order + 2 skips ORDER BY. A term may end in ASC/DESC and COLLATE name. NULLS FIRST/LAST is
    // refused, since keyCondition places NULL by the default rule.
    for (const auto& [a, b] : r.split(order + 2, int(t.size()))) {
        if (a > b)
            return;
        Term term;
        int last = b;
        if (r.is(last, "ASC") || r.is(last, "DESC")) {
            term.descending = r.is(last, "DESC");
            --last;
        }
        if (r.is(last - 1, "NULLS"))
            return;
        if (last - 1 > a && r.is(last - 1, "COLLATE")) {
            term.collation = r.name(last);
            last -= 2;
        }
        if (last < a)
            return;
        // ORDER BY 2 or ORDER BY an alias is replaced by the column's expression, because the
        // extra columns and the page condition need the expression itself.
        if (last == a && t.at(a).kind == Token::Number) {
            bool ok = false;
            const int column = r.name(a).toInt(&ok);
            if (!ok || column < 1 || column > items.size())
                return;
            term.expression = items.at(column - 1);
        } else if (last == a && (t.at(a).kind == Token::Word || t.at(a).kind == Token::Quoted)
                   && aliases.contains(r.name(a).toLower())) {
            term.expression = aliases.value(r.name(a).toLower());
        } else {
            term.expression = r.span(a, last);
        }
        terms << term;
    }
    if (terms.isEmpty())
        return;

    // Each order term is also selected as vorso_ordem1, vorso_ordem2 and so on, after the query's
    // own columns, so read() finds a row's order values right after its first width values.
    QString extra;
    for (int i = 0; i < terms.size(); ++i)
        extra += QStringLiteral(", %1 AS vorso_ordem%2").arg(terms.at(i).expression, QString::number(i + 1));
    const qsizetype fromAt = t.at(from).begin;
    const qsizetype orderAt = t.at(order).begin;
    // The head stops where the WHERE keyword begins, and m_keyWhere keeps only the condition after
    // it, so next() can wrap it in parentheses and AND the page condition to it.
    m_keyHead = r.text(0, fromAt) + extra + u'\n' + r.text(fromAt, where >= 0 ? t.at(where).begin : orderAt);
    m_keyWhere = where >= 0 ? r.text(t.at(where).end, orderAt) : QString();
    m_keyOrder = r.text(orderAt, m_sql.size());
    m_terms = terms;
    m_method = ByKey;
}

PagedQuery PagedQuery::whole(const QString& sql, const QVariantList& params)
{
    // Keeps the text and the values as given, without the tokenizing and semicolon trimming of the
    // constructor.
    PagedQuery q;
    q.m_sql = sql;
    q.m_params = params;
    return q;
}

void PagedQuery::byOffset()
{
    // Gives up the key method for offsets; a query of any other method is left as it is.
    if (m_method == ByKey)
        m_method = ByOffset;
}

QString PagedQuery::keyCondition(QVariantList& params) const
{
    // At or after the last row read in the order: term by term, greater, or equal and the
    // rest at or after. The first term stands alone in front, so that its index gives the
    // range. NULL comes first in an ascending order and last in a descending one.
    QString condition;
    // Built from the last term back. With ascending terms (a, b) and last values (5, 'x'), the
    // loop first gives (b) >= ? with ['x'], then (a) >= ? AND ((a) > ? OR (b) >= ?) with [5, 5,
    // 'x']. Rows equal to the last one read match again, and next() skips them with OFFSET m_ties.
    for (qsizetype i = m_terms.size() - 1; i >= 0; --i) {
        const Term& term = m_terms.at(i);
        const QVariant& v = m_last.at(i);
        const QString x = term.collation.isEmpty() ? QStringLiteral("(%1)").arg(term.expression)
                                                   : QStringLiteral("(%1) COLLATE %2").arg(term.expression, term.collation);
        // The NULL tests use the expression without the collation.
        const QString plain = QStringLiteral("(%1)").arg(term.expression);
        QString atLeast, beyond; // empty: always true / never true
        QVariantList atLeastValues, beyondValues;
        if (!term.descending) {
            if (v.isNull()) {
                // Ascending from a NULL: every row is at or after it, and only non-NULL values lie
                // beyond.
                beyond = plain + QStringLiteral(" IS NOT NULL");
            } else {
                atLeast = x + QStringLiteral(" >= ?");
                atLeastValues << v;
                beyond = x + QStringLiteral(" > ?");
                beyondValues << v;
            }
        } else {
            if (v.isNull()) {
                // Descending, NULL sorts last: only NULLs are at or after it, and nothing lies
                // beyond.
                atLeast = plain + QStringLiteral(" IS NULL");
            } else {
                // Descending from a value: NULLs, which sort last, are always at or after it.
                atLeast = QStringLiteral("(%1 <= ? OR %2 IS NULL)").arg(x, plain);
                atLeastValues << v;
                beyond = QStringLiteral("(%1 < ? OR %2 IS NULL)").arg(x, plain);
                beyondValues << v;
            }
        }
        QString here;
        QVariantList hereValues;
        if (condition.isEmpty()) {
            // The last term: at or after its value.
            here = atLeast.isEmpty() ? QStringLiteral("1") : atLeast;
            hereValues = atLeastValues;
        } else {
            const QString rest = beyond.isEmpty() ? condition : QStringLiteral("(%1 OR %2)").arg(beyond, condition);
            here = atLeast.isEmpty() ? rest : atLeast + QStringLiteral(" AND ") + rest;
            hereValues = atLeastValues + beyondValues;
        }
        condition = here;
        // Values in the order of their marks: this term's, then those of the terms after it.
        params = hereValues + params;
    }
    return condition;
}

// Both paged methods ask for rows + 1 rows.
SqlText PagedQuery::next(int rows) const
{
    SqlText s;
    s.values = m_params;
    if (m_method == Whole) {
        s.sql = m_sql;
        return s;
    }
    if (m_method == ByOffset) {
        // The LIMIT and OFFSET values follow the query's own, matching their marks at the end of
        // the text.
        s.sql = m_sql + QStringLiteral("\nLIMIT ? OFFSET ?");
        s.values << rows + 1 << m_offset;
        return s;
    }
    s.sql = m_keyHead;
    QString condition;
    QVariantList values;
    if (!m_last.isEmpty())
        condition = keyCondition(values);
    if (!m_keyWhere.isEmpty() && !condition.isEmpty())
        s.sql += QStringLiteral(" WHERE (") + m_keyWhere + QStringLiteral("\n) AND (") + condition + QStringLiteral(")\n");
    else if (!m_keyWhere.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + m_keyWhere + u'\n';
    else if (!condition.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + condition + u'\n';
    s.sql += m_keyOrder + QStringLiteral("\nLIMIT ?");
    // m_params come first because every mark of the head and the WHERE precedes the inserted
    // condition; this is why the constructor refuses a ? after ORDER BY.
    s.values << values << rows + 1;
    // OFFSET skips the rows at the start of the result that equal the previous page's last row in
    // every order term; they were already read.
    if (m_ties > 0) {
        s.sql += QStringLiteral(" OFFSET ?");
        s.values << m_ties;
    }
    return s;
}

bool PagedQuery::sameOrder(const QVector<QVariant>& a, const QVector<QVariant>& b, int from) const
{
    for (int i = 0; i < m_terms.size(); ++i)
        if (!sameUnder(a.value(from + i), b.value(from + i), m_terms.at(i).collation))
            return false;
    return true;
}

// Must be given the rows of the page just read. In ByKey each row holds at least width values plus
// one per order term. An empty page changes nothing.
void PagedQuery::read(const QVector<QVector<QVariant>>& rows, int width)
{
    if (rows.isEmpty())
        return;
    if (m_method == ByOffset) {
        m_offset += rows.size();
        return;
    }
    if (m_method != ByKey)
        return;
    const QVector<QVariant>& lastRow = rows.back();
    // Counts, from the end back, the rows sharing the last row's order values. Example: a page
    // whose last three rows have order value 7 gives m_ties 3. If the next page is all 7 again,
    // its count is added to those 3, since the OFFSET must then skip both.
    qint64 ties = 0;
    for (qsizetype i = rows.size() - 1; i >= 0 && sameOrder(rows.at(i), lastRow, width); --i)
        ++ties;
    const QVector<QVariant> last = lastRow.mid(width, m_terms.size());
    // The whole page at the value the previous one ended on: those rows add to the ones before.
    if (ties == rows.size() && !m_last.isEmpty() && sameOrder(m_last, last, 0))
        ties += m_ties;
    m_last = last;
    m_ties = ties;
}

} // namespace db
