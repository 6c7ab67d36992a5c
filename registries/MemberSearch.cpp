/*
 * Builds the parameterized SQL of the member and dependant pickers: one body (FROM and WHERE with
 * its bound values) feeds both a paged row query and a COUNT(*) query, so rows and totals filter
 * alike. Name filters become ranges on the folded search columns, employer names escaped LIKE
 * prefixes, and order keys fixed ORDER BY lists that end in the keys, so ties keep one order
 * across pages.
 */
#include "registries/MemberSearch.h"

#include "platform/db/Database.h"

namespace members {

PrefixRange prefixRange(const QString& typed)
{
    // Every text that starts with the folded input sorts from it up to it followed by U+10FFFF,
    // the highest code point: "ana" gives the half-open range from "ana" to "ana" plus U+10FFFF.
    PrefixRange r;
    r.low = db::fold(typed);
    r.high = r.low + QString::fromUcs4(U"\U0010FFFF", 1);
    return r;
}

QString likePrefix(const QString& typed)
{
    // A backslash goes before %, _ and itself so typed text matches literally, and the trailing %
    // makes it a prefix: 10%_a becomes 10\%\_a%, read with ESCAPE '\'.
    QString out;
    out.reserve(typed.size() + 2);
    for (const QChar c : typed) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'%';
}

namespace {

// Conditions joined by AND, with their values kept in the order of their placeholders; text()
// expects at least one part, which each body adds first with S.Socio_ID > 0.
struct Where {
    QStringList parts;
    QVariantList params;
    void add(const QString& sql, const QVariantList& values = {})
    {
        parts << sql;
        params << values;
    }
    void prefix(const QString& column, const QString& typed)
    {
        // An empty input adds no condition, so it matches every name.
        if (typed.isEmpty())
            return;
        const PrefixRange r = prefixRange(typed);
        add(QStringLiteral("%1 >= ? AND %1 < ?").arg(column), {r.low, r.high});
    }
    QString text() const { return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND ")); }
};

QString limitText(int limit, int offset, QVariantList& params)
{
    // A negative limit means no paging and adds no values; a negative offset is taken as 0, and
    // both values go last, after the body's.
    if (limit < 0)
        return {};
    params << limit << qMax(0, offset);
    return QStringLiteral(" LIMIT ? OFFSET ?");
}

// FROM and WHERE of the member picker, shared by the rows and the count.
SqlPart memberBody(const MemberFilter& f)
{
    SqlPart out;
    // The employer filters narrow the employer side only.
    QString extra;
    // Bound before the WHERE values because the join text comes first in the SQL.
    if (f.codEmp > 0) {
        extra += QStringLiteral(" AND P.Patronal_ID = ?");
        out.params << f.codEmp;
    }
    if (!f.empresa.isEmpty()) {
        extra += QStringLiteral(" AND P.RazaoSocial LIKE ? ESCAPE '\\'");
        out.params << likePrefix(f.empresa);
    }
    const QString from = QStringLiteral(" FROM Socios S ") + currentEmployerJoin(QStringLiteral("S"), QStringLiteral("P"), extra);
    Where w;
    w.add(QStringLiteral("S.Socio_ID > 0"));
    // Members of type Socio are kept only when they have an employer, unless semPatronais is set.
    if (f.tipo == Socio && !f.semPatronais)
        w.add(QStringLiteral("P.RazaoSocial IS NOT NULL"));
    // The dentist-booking type takes types 0 and 2 and the type 1 members allowed to book;
    // usuarioDentista drops the type test altogether.
    if (f.tipo == kTipoAgendaDentista) {
        if (!f.usuarioDentista)
            w.add(QStringLiteral("(S.Tipo_ID IN (0, 2) OR (S.Tipo_ID = 1 AND S.PodeAgendarDentista = 1))"));
    } else {
        w.add(QStringLiteral("S.Tipo_ID = ?"), {f.tipo});
    }
    if (f.matricula > 0)
        w.add(QStringLiteral("S.Socio_ID = ?"), {f.matricula});
    w.prefix(QStringLiteral("S.NomeBusca"), f.nome);
    // Compared as ISO text, matching dates stored in that form.
    if (f.nascimento.isValid())
        w.add(QStringLiteral("S.DataNascimento = ?"), {dates::toIso(f.nascimento)});
    if (f.somenteAtivos)
        w.add(QStringLiteral("S.Ativo = 1"));
    out.sql = from + w.text();
    out.params << w.params;
    return out;
}

SqlPart dependantBody(const DependantFilter& f, bool parentescos)
{
    SqlPart out;
    // A member with no dependants still gives one row with null dependant columns; a dependant
    // name filter drops those rows, as D.Tipo_ID = ? fails on null.
    out.sql = QStringLiteral(" FROM Socios S LEFT JOIN Dependentes D ON D.Tipo_ID = S.Tipo_ID AND D.Socio_ID = S.Socio_ID");
    // The kinship names only what is shown; counting does without it.
    if (parentescos)
        out.sql += QStringLiteral(" LEFT JOIN Parentescos P ON P.Parentesco_ID = D.Parentesco_ID");
    Where w;
    w.add(QStringLiteral("S.Socio_ID > 0"));
    w.add(QStringLiteral("S.Tipo_ID = ?"), {f.tipo});
    if (f.matricula > 0)
        w.add(QStringLiteral("S.Socio_ID = ?"), {f.matricula});
    w.prefix(QStringLiteral("S.NomeBusca"), f.nome);
    if (!f.nomeDependente.isEmpty()) {
        // Said twice so that the dependants' own index is used.
        w.add(QStringLiteral("D.Tipo_ID = ?"), {f.tipo});
        w.prefix(QStringLiteral("D.NomeBusca"), f.nomeDependente);
    }
    if (f.somenteAtivos)
        w.add(QStringLiteral("S.Ativo = 1"));
    out.sql += w.text();
    out.params = w.params;
    return out;
}

} // namespace

// Only the listed keys, trimmed and in any case, reach the SQL; anything else falls back to the
// name order, so caller text never enters the query.
QString memberOrder(const QString& ordem)
{
    const QString o = ordem.trimmed();
    if (o.compare(QLatin1String("S.Socio_ID"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("S.Socio_ID, S.Tipo_ID");
    if (o.compare(QLatin1String("S.ID"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("S.Tipo_ID, S.Socio_ID");
    if (o.compare(QLatin1String("S.DataCadastro"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("S.DataCadastro, S.NomeBusca, S.Tipo_ID, S.Socio_ID");
    if (o.compare(QLatin1String("S.DataNascimento"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("S.DataNascimento, S.NomeBusca, S.Tipo_ID, S.Socio_ID");
    if (o.compare(QLatin1String("P.Patronal_ID"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("P.Patronal_ID, S.NomeBusca, S.Tipo_ID, S.Socio_ID");
    if (o.compare(QLatin1String("P.RazaoSocial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("P.RazaoSocial COLLATE PTBR, S.NomeBusca, S.Tipo_ID, S.Socio_ID");
    return QStringLiteral("S.NomeBusca, S.Tipo_ID, S.Socio_ID");
}

QString dependantOrder(const QString& ordem)
{
    const QString o = ordem.trimmed();
    if (o.compare(QLatin1String("S.Socio_ID"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("S.Socio_ID, D.Dependente_ID");
    if (o.compare(QLatin1String("D.Nome"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("D.NomeBusca, S.Socio_ID, D.Dependente_ID");
    if (o.compare(QLatin1String("P.Descricao"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("P.Descricao COLLATE PTBR, D.NomeBusca, S.Socio_ID, D.Dependente_ID");
    return QStringLiteral("S.NomeBusca, S.Socio_ID, D.Dependente_ID");
}

SqlPart memberSearch(const MemberFilter& f, int limit, int offset)
{
    SqlPart body = memberBody(f);
    SqlPart out;
    // ID joins the type with the member number padded to five digits: type 1, member 42 gives
    // 100042.
    out.sql = QStringLiteral("SELECT CAST(S.Tipo_ID AS TEXT) || printf('%05d', S.Socio_ID) AS ID, S.Tipo_ID, S.Socio_ID, "
                             "S.Nome, S.DataCadastro, S.DataNascimento, P.Patronal_ID, P.RazaoSocial")
        + body.sql + QStringLiteral(" ORDER BY ") + memberOrder(f.ordem);
    out.params = body.params;
    out.sql += limitText(limit, offset, out.params);
    return out;
}

SqlPart memberCount(const MemberFilter& f)
{
    SqlPart body = memberBody(f);
    // The count takes the body alone, with no order and no paging.
    return {QStringLiteral("SELECT COUNT(*)") + body.sql, body.params};
}

SqlPart dependantSearch(const DependantFilter& f, int limit, int offset)
{
    SqlPart body = dependantBody(f, true);
    SqlPart out;
    out.sql = QStringLiteral("SELECT S.Tipo_ID, S.Socio_ID, S.Nome, D.Dependente_ID, D.Nome AS NomeDep, "
                             "P.Descricao AS Parentesco")
        + body.sql + QStringLiteral(" ORDER BY ") + dependantOrder(f.ordem);
    out.params = body.params;
    out.sql += limitText(limit, offset, out.params);
    return out;
}

SqlPart dependantCount(const DependantFilter& f)
{
    // Without the kinship join, which no condition of the count uses.
    SqlPart body = dependantBody(f, false);
    return {QStringLiteral("SELECT COUNT(*)") + body.sql, body.params};
}

} // namespace members
