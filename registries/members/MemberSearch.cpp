#include "registries/members/MemberSearch.h"

#include "platform/db/Database.h"

#include <cmath>

namespace members {

PrefixRange prefixRange(const QString& typed)
{
    PrefixRange r;
    r.low = db::fold(typed);
    r.high = r.low + QString::fromUcs4(U"\U0010FFFF", 1);
    return r;
}

QString likePrefix(const QString& typed)
{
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
        if (typed.isEmpty())
            return;
        const PrefixRange r = prefixRange(typed);
        add(QStringLiteral("%1 >= ? AND %1 < ?").arg(column), {r.low, r.high});
    }
    QString text() const { return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND ")); }
};

// The employer's name typed: its folded prefix seeks the employers' index (unless the list
// walks the employers by code, which finds its first page sooner), the LIKE keeps exactly the
// rows it always matched (every such name also starts with the folded prefix).
void employerNameTyped(const QString& typed, bool seek, QString& sql, QVariantList& params)
{
    if (seek) {
        const PrefixRange r = prefixRange(typed);
        sql += QStringLiteral(" AND P.RazaoSocialBusca >= ? AND P.RazaoSocialBusca < ?");
        params << r.low << r.high;
    }
    sql += QStringLiteral(" AND P.RazaoSocial LIKE ? ESCAPE '\\'");
    params << likePrefix(typed);
}

QString limitText(int limit, int offset, QVariantList& params)
{
    if (limit < 0)
        return {};
    params << limit << qMax(0, offset);
    return QStringLiteral(" LIMIT ? OFFSET ?");
}

// FROM and WHERE of the member picker, shared by the rows and the count. `amongEmployees`:
// the walk in the order shown keeps, before anything else is read of a member, only those who
// ever worked at an employer of the typed name (their numbers gathered once, through the
// employers' names and the employment periods' indexes); his current employer then decides.
SqlPart memberBody(const MemberFilter& f, bool amongEmployees = false)
{
    SqlPart out;
    // The employer filters narrow the employer side only.
    QString extra;
    if (f.codEmp > 0) {
        extra += QStringLiteral(" AND P.Patronal_ID = ?");
        out.params << f.codEmp;
    }
    if (!f.empresa.isEmpty())
        employerNameTyped(f.empresa, true, extra, out.params);
    const QString from = QStringLiteral(" FROM Socios S ") + currentEmployerJoin(QStringLiteral("S"), QStringLiteral("P"), extra);
    Where w;
    // The unary plus keeps this condition off the choice of index: the order's index leads.
    w.add(QStringLiteral("+S.Socio_ID > 0"));
    if (f.tipo == Socio && !f.semPatronais)
        w.add(QStringLiteral("P.RazaoSocial IS NOT NULL"));
    if (f.tipo == kTipoAgendaDentista) {
        if (!f.usuarioDentista)
            w.add(QStringLiteral("(S.Tipo_ID IN (0, 2) OR (S.Tipo_ID = 1 AND S.PodeAgendarDentista = 1))"));
    } else {
        w.add(QStringLiteral("S.Tipo_ID = ?"), {f.tipo});
    }
    if (f.matricula > 0)
        w.add(QStringLiteral("S.Socio_ID = ?"), {f.matricula});
    w.prefix(QStringLiteral("S.NomeBusca"), f.nome);
    if (amongEmployees) {
        // The unary plus keeps the order's index leading: the numbers are a filter, not a key.
        const PrefixRange r = prefixRange(f.empresa);
        w.add(QStringLiteral("+S.Socio_ID IN (SELECT AE.Socio_ID FROM Patronais AP CROSS JOIN PatronalSocio AE "
                             "WHERE AP.RazaoSocialBusca >= ? AND AP.RazaoSocialBusca < ? "
                             "AND AE.Patronal_ID = AP.Patronal_ID AND AE.Tipo_ID = ?)"),
              {r.low, r.high, f.tipo});
    }
    if (f.nascimento.isValid())
        w.add(QStringLiteral("S.DataNascimento = ?"), {dates::toIso(f.nascimento)});
    if (f.somenteAtivos)
        w.add(QStringLiteral("S.Ativo = 1"));
    out.sql = from + w.text();
    out.params << w.params;
    return out;
}

bool typedEmployer(const MemberFilter& f)
{
    return f.codEmp > 0 || !f.empresa.isEmpty();
}

bool isOrder(const QString& ordem, const char* name)
{
    return ordem.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// How the members of the employers whose names start with what was typed are best found.
enum class Route {
    Employers,     // through those employers, their members put in order
    WalkAmongThem, // walking the members in the order shown, keeping those employers' people
    Walk,          // walking the members in the order shown (the employers are many)
};

// Chosen by how many employment periods those employers hold (a count bounded, read through
// the indexes of the names and of the periods): leading through them costs about that many
// members read and put in order; the walk reads the members in order and keeps those who work
// there, about `rows` divided by their share of every member, each reading cheap once their
// numbers are gathered (as many as the periods) and checked before anything else. Past a share
// where the walk finds its page soon, the numbers are not gathered at all. `rows` (the rows up
// to the page's end) below zero: every row is read, and the employers lead.
Route employersRoute(const MemberFilter& f, qint64 rows)
{
    if (rows < 0)
        return Route::Employers;
    const qint64 members =
        qMax<qint64>(1, db::scalar(QStringLiteral("SELECT MAX(Socio_ID) FROM Socios WHERE Tipo_ID = ?"), {f.tipo}).toLongLong());
    // Leading reads each of those members and puts him in order: forty steps or so of the walk
    // among their numbers (of which it takes about rows x members / periods).
    const qint64 leadUpTo = qint64(std::sqrt(double(rows) * double(members) / 40.0));
    // A step of the plain walk reads the member's current employer, a few times the cost of
    // gathering a number and stepping among them: past this many, the plain walk is sooner.
    const qint64 gatherUpTo = qMax<qint64>(leadUpTo, qint64(std::sqrt(double(rows) * double(members) * 3.0)));
    const PrefixRange r = prefixRange(f.empresa);
    const qint64 periods = db::scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Patronais P CROSS JOIN PatronalSocio E "
                                                     "WHERE P.RazaoSocialBusca >= ? AND P.RazaoSocialBusca < ? "
                                                     "AND E.Patronal_ID = P.Patronal_ID AND E.Tipo_ID = ? LIMIT ?)"),
                                      {r.low, r.high, f.tipo, gatherUpTo + 1})
                               .toLongLong();
    if (periods <= leadUpTo)
        return Route::Employers;
    return periods <= gatherUpTo ? Route::WalkAmongThem : Route::Walk;
}

// Nothing was typed about the member himself: his employers may lead the search.
bool employersMayLead(const MemberFilter& f)
{
    return f.tipo == Socio && !f.semPatronais && f.nome.isEmpty() && f.matricula <= 0 && !f.nascimento.isValid();
}

// Members who work at an employer, listed through their employers: the employers lead (in the
// order asked for, one employer's code typed, or the start of a few employers' names typed)
// and nothing narrower was typed about the member, each one's members come through the
// employment periods, and a member counts under his current employer only. So no list of
// every member is sorted by employer, nor every member read to find those of a few employers.
Route memberRoute(const MemberFilter& f, qint64 rows)
{
    if (!employersMayLead(f))
        return Route::Walk;
    if (f.codEmp > 0 || isOrder(f.ordem, "P.RazaoSocial") || isOrder(f.ordem, "P.Patronal_ID"))
        return Route::Employers;
    return f.empresa.isEmpty() ? Route::Walk : employersRoute(f, rows);
}

// `walkByCode`: the rows are listed in the employers' codes' order (a count is not).
SqlPart memberBodyThroughEmployers(const MemberFilter& f, bool walkByCode)
{
    SqlPart out;
    // CROSS JOIN keeps the employers as the outer loop.
    out.sql = QStringLiteral(" FROM Patronais P CROSS JOIN PatronalSocio E CROSS JOIN Socios S"
                             " WHERE E.Patronal_ID = P.Patronal_ID AND E.Tipo_ID = ?"
                             " AND S.Tipo_ID = E.Tipo_ID AND S.Socio_ID = E.Socio_ID AND +S.Socio_ID > 0"
                             " AND P.Patronal_ID = (SELECT UE.Patronal_ID FROM PatronalSocio UE"
                             " WHERE UE.Tipo_ID = S.Tipo_ID AND UE.Socio_ID = S.Socio_ID"
                             " ORDER BY UE.DataAdmissao DESC, UE.Patronal_ID DESC LIMIT 1)"
                             " AND P.RazaoSocial IS NOT NULL");
    out.params << f.tipo;
    if (f.codEmp > 0) {
        out.sql += QStringLiteral(" AND P.Patronal_ID = ?");
        out.params << f.codEmp;
    }
    if (!f.empresa.isEmpty())
        employerNameTyped(f.empresa, !walkByCode, out.sql, out.params);
    if (f.somenteAtivos)
        out.sql += QStringLiteral(" AND S.Ativo = 1");
    return out;
}

SqlPart dependantBody(const DependantFilter& f, bool parentescos)
{
    SqlPart out;
    out.sql = QStringLiteral(" FROM Socios S LEFT JOIN Dependentes D ON D.Tipo_ID = S.Tipo_ID AND D.Socio_ID = S.Socio_ID");
    // The kinship names only what is shown; counting does without it.
    if (parentescos)
        out.sql += QStringLiteral(" LEFT JOIN Parentescos P ON P.Parentesco_ID = D.Parentesco_ID");
    Where w;
    w.add(QStringLiteral("+S.Socio_ID > 0"));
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

// Name orders follow the folded name through an index of the table that leads the search;
// a folded column is never read from a row (it would mean reading the photo before it).
QString memberOrder(const QString& ordem, const MemberFilter& f)
{
    const QString o = ordem.trimmed();
    const QString porNome = QStringLiteral("S.Nome COLLATE PTBR, S.Tipo_ID, S.Socio_ID");
    auto is = [&](const char* name) { return o.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("S.Socio_ID"))
        return QStringLiteral("S.Socio_ID, S.Tipo_ID");
    if (is("S.ID"))
        return QStringLiteral("S.Tipo_ID, S.Socio_ID");
    // One type reads its dates in the order of the (type, date, name, number) indexes.
    const bool umTipo = f.tipo != kTipoAgendaDentista;
    if (is("S.DataCadastro"))
        return umTipo ? QStringLiteral("S.DataCadastro, S.NomeBusca, S.Socio_ID") : QStringLiteral("S.DataCadastro, ") + porNome;
    if (is("S.DataNascimento"))
        return umTipo ? QStringLiteral("S.DataNascimento, S.NomeBusca, S.Socio_ID")
                      : QStringLiteral("S.DataNascimento, ") + porNome;
    if (is("P.Patronal_ID"))
        return QStringLiteral("P.Patronal_ID, ") + porNome;
    if (is("P.RazaoSocial"))
        return QStringLiteral("P.RazaoSocial COLLATE PTBR, ") + porNome;
    // By name: one type reads its names in the index's order.
    return umTipo ? QStringLiteral("S.NomeBusca, S.Socio_ID") : porNome;
}

QString dependantOrder(const QString& ordem, const DependantFilter& f)
{
    const QString o = ordem.trimmed();
    auto is = [&](const char* name) { return o.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const bool porDependente = !f.nomeDependente.isEmpty(); // the dependants' index leads
    if (is("S.Socio_ID"))
        return QStringLiteral("S.Socio_ID, D.Dependente_ID");
    if (is("P.Descricao"))
        return QStringLiteral("P.Descricao COLLATE PTBR, D.Nome COLLATE PTBR, S.Socio_ID, D.Dependente_ID");
    if (is("D.Nome"))
        // Until a dependant's name is typed, the members lead, in their names' order.
        return porDependente ? QStringLiteral("D.NomeBusca, D.Socio_ID, D.Dependente_ID")
                             : QStringLiteral("S.NomeBusca, S.Socio_ID, D.Dependente_ID");
    return porDependente ? QStringLiteral("S.Nome COLLATE PTBR, S.Socio_ID, D.Dependente_ID")
                         : QStringLiteral("S.NomeBusca, S.Socio_ID, D.Dependente_ID");
}

SqlPart memberSearch(const MemberFilter& f, int limit, int offset)
{
    const Route route = memberRoute(f, limit < 0 ? -1 : qint64(qMax(0, offset)) + limit);
    const bool porEmpregador = route == Route::Employers;
    SqlPart body = porEmpregador ? memberBodyThroughEmployers(f, isOrder(f.ordem, "P.Patronal_ID"))
                                 : memberBody(f, route == Route::WalkAmongThem);
    QString ordem = memberOrder(f.ordem, f);
    if (porEmpregador) {
        // Each employer's members by name, a name being read where the row starts.
        const QString porNome = QStringLiteral("S.Nome COLLATE PTBR, S.Socio_ID");
        if (isOrder(f.ordem, "P.RazaoSocial"))
            ordem = QStringLiteral("P.RazaoSocialBusca, P.Patronal_ID, ") + porNome;
        else if (isOrder(f.ordem, "P.Patronal_ID"))
            ordem = QStringLiteral("P.Patronal_ID, ") + porNome;
        else if (ordem == QLatin1String("S.NomeBusca, S.Socio_ID"))
            ordem = porNome;
    }
    SqlPart out;
    out.sql = QStringLiteral("SELECT CAST(S.Tipo_ID AS TEXT) || printf('%05d', S.Socio_ID) AS ID, S.Tipo_ID, S.Socio_ID, "
                             "S.Nome, S.DataCadastro, S.DataNascimento, P.Patronal_ID, P.RazaoSocial")
        + body.sql + QStringLiteral(" ORDER BY ") + ordem;
    out.params = body.params;
    out.sql += limitText(limit, offset, out.params);
    return out;
}

SqlPart memberCount(const MemberFilter& f)
{
    // A count reads every matching row in any order: through the employers when one was typed.
    SqlPart body = employersMayLead(f) && typedEmployer(f) ? memberBodyThroughEmployers(f, false) : memberBody(f);
    return {QStringLiteral("SELECT COUNT(*)") + body.sql, body.params};
}

SqlPart dependantSearch(const DependantFilter& f, int limit, int offset)
{
    SqlPart body = dependantBody(f, true);
    SqlPart out;
    out.sql = QStringLiteral("SELECT S.Tipo_ID, S.Socio_ID, S.Nome, D.Dependente_ID, D.Nome AS NomeDep, "
                             "P.Descricao AS Parentesco")
        + body.sql + QStringLiteral(" ORDER BY ") + dependantOrder(f.ordem, f);
    out.params = body.params;
    out.sql += limitText(limit, offset, out.params);
    return out;
}

SqlPart dependantCount(const DependantFilter& f)
{
    SqlPart body = dependantBody(f, false);
    return {QStringLiteral("SELECT COUNT(*)") + body.sql, body.params};
}

} // namespace members
