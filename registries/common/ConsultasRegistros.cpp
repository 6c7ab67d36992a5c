/*
 * Builds parameterised SQL for the employer, office and association searches and for the office
 * and association reports, as a Consulta holding SQL text plus positional values. Each search
 * starts from a WHERE that always holds, so every filter helper can append " AND …"
 * unconditionally, pushing its values in the same order as its "?" marks. Text prefixes are
 * matched either with an escaped LIKE pattern or with a half-open range on a folded search column.
 * ORDER BY comes last, picked by name from a per-register map that falls back to ordering by code.
 */
#include "registries/common/ConsultasRegistros.h"

#include "platform/db/Database.h"

#include <QHash>

namespace registros {

namespace {

// Ordering of texts in the lists: Portuguese order (accents and case ignored first).
const QString kOrdemTexto = QStringLiteral(" COLLATE PTBR");

// Appends "AND <expr> LIKE ? ESCAPE '\'" with the typed prefix, when something was typed.
void prefixoLike(Consulta& c, const QString& expr, const QString& typed)
{
    // Empty input adds no condition. For input "50%", the bound pattern is "50\%%".
    if (typed.isEmpty())
        return;
    c.sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(expr);
    c.params << padraoPrefixo(typed);
}

// Appends the range of a folded search column.
void prefixoBusca(Consulta& c, const QString& coluna, const QString& typed)
{
    // Matches the prefix as a half-open range [de, ate) on the folded column rather than with
    // LIKE.
    if (typed.isEmpty())
        return;
    const auto [de, ate] = faixaPrefixo(typed);
    c.sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(coluna);
    c.params << de << ate;
}

void igual(Consulta& c, const QString& coluna, const QVariant& valor)
{
    // An invalid or null value adds no filter, but 0 is neither, so it filters for a value equal
    // to 0.
    if (!valor.isValid() || valor.isNull())
        return;
    c.sql += QStringLiteral(" AND %1 = ?").arg(coluna);
    c.params << valor;
}

void marcado(Consulta& c, const QString& coluna, const std::optional<bool>& valor)
{
    // nullopt adds no filter; true binds 1 and false binds 0.
    if (!valor)
        return;
    c.sql += QStringLiteral(" AND %1 = ?").arg(coluna);
    c.params << (*valor ? 1 : 0);
}

QString ordemDe(const QList<std::pair<QString, QString>>& mapa, const QString& pedida)
{
    // Names are matched without regard to case; an unknown or empty name falls back to the first
    // entry, the code order. first() needs a non-empty map, which each map here is.
    for (const auto& [nome, sql] : mapa)
        if (nome.compare(pedida, Qt::CaseInsensitive) == 0)
            return sql;
    return mapa.first().second;
}

QStringList nomesDe(const QList<std::pair<QString, QString>>& mapa)
{
    QStringList out;
    for (const auto& par : mapa)
        out << par.first;
    return out;
}

// Columns of the employer grid (and the callers' names for them) and their ORDER BY.
const QList<std::pair<QString, QString>>& mapaPatronal()
{
    // Some ORDER BY clauses are reached by two names (Setor and Setor_ID, and both spellings of
    // CNPJ/CEI), so either name gives the same order. Every entry except the key itself ends with
    // the key, which breaks ties.
    static const QList<std::pair<QString, QString>> mapa = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("P.Patronal_ID")},
        {QStringLiteral("RazaoSocial"), QStringLiteral("P.RazaoSocialBusca, P.Patronal_ID")},
        {QStringLiteral("CNPJ/CEI"), QStringLiteral("P.\"CNPJ/CEI\", P.Patronal_ID")},
        {QStringLiteral("[CNPJ/CEI]"), QStringLiteral("P.\"CNPJ/CEI\", P.Patronal_ID")},
        {QStringLiteral("Endereco"), QStringLiteral("P.Endereco") + kOrdemTexto + QStringLiteral(", P.Patronal_ID")},
        {QStringLiteral("Setor"), QStringLiteral("P.Setor_ID, P.Patronal_ID")},
        {QStringLiteral("Setor_ID"), QStringLiteral("P.Setor_ID, P.Patronal_ID")},
        {QStringLiteral("Categoria"), QStringLiteral("P.Categoria_ID, P.Patronal_ID")},
        {QStringLiteral("Categoria_ID"), QStringLiteral("P.Categoria_ID, P.Patronal_ID")},
        {QStringLiteral("Confederativa"), QStringLiteral("P.Confederativa, P.Patronal_ID")},
        {QStringLiteral("Negocial"), QStringLiteral("P.Negocial, P.Patronal_ID")},
        {QStringLiteral("Sindical"), QStringLiteral("P.Sindical, P.Patronal_ID")},
    };
    return mapa;
}

const QList<std::pair<QString, QString>>& mapaEscritorio()
{
    static const QList<std::pair<QString, QString>> mapa = {
        {QStringLiteral("Escritorio_ID"), QStringLiteral("E.Escritorio_ID")},
        {QStringLiteral("Nome"), QStringLiteral("E.NomeBusca, E.Escritorio_ID")},
        {QStringLiteral("Telefone"), QStringLiteral("E.Telefone, E.Escritorio_ID")},
        {QStringLiteral("FAX"), QStringLiteral("E.FAX, E.Escritorio_ID")},
        {QStringLiteral("Endereco"), QStringLiteral("E.Endereco") + kOrdemTexto + QStringLiteral(", E.Escritorio_ID")},
        {QStringLiteral("Numero"), QStringLiteral("E.Numero, E.Escritorio_ID")},
        {QStringLiteral("Bairro"), QStringLiteral("E.Bairro") + kOrdemTexto + QStringLiteral(", E.Escritorio_ID")},
        {QStringLiteral("Complemento"), QStringLiteral("E.Complemento") + kOrdemTexto + QStringLiteral(", E.Escritorio_ID")},
        {QStringLiteral("CEP"), QStringLiteral("E.CEP, E.Escritorio_ID")},
        {QStringLiteral("Cidade"), QStringLiteral("Cidade") + kOrdemTexto + QStringLiteral(", E.Escritorio_ID")},
        {QStringLiteral("email"), QStringLiteral("E.email, E.Escritorio_ID")},
        {QStringLiteral("Setor"), QStringLiteral("E.Setor_ID, E.Escritorio_ID")},
        {QStringLiteral("Setor_ID"), QStringLiteral("E.Setor_ID, E.Escritorio_ID")},
    };
    return mapa;
}

const QList<std::pair<QString, QString>>& mapaAssociacao()
{
    static const QList<std::pair<QString, QString>> mapa = {
        {QStringLiteral("Associacao_ID"), QStringLiteral("A.Associacao_ID")},
        {QStringLiteral("Nome"), QStringLiteral("A.NomeBusca, A.Associacao_ID")},
        {QStringLiteral("Telefone"), QStringLiteral("A.Telefone, A.Associacao_ID")},
        {QStringLiteral("Fax"), QStringLiteral("A.Fax, A.Associacao_ID")},
        {QStringLiteral("Endereco"), QStringLiteral("A.Endereco") + kOrdemTexto + QStringLiteral(", A.Associacao_ID")},
        {QStringLiteral("Numero"), QStringLiteral("A.Numero, A.Associacao_ID")},
        {QStringLiteral("Bairro"), QStringLiteral("A.Bairro") + kOrdemTexto + QStringLiteral(", A.Associacao_ID")},
        {QStringLiteral("Complemento"), QStringLiteral("A.Complemento") + kOrdemTexto + QStringLiteral(", A.Associacao_ID")},
        {QStringLiteral("CEP"), QStringLiteral("A.CEP, A.Associacao_ID")},
        {QStringLiteral("Cidade"), QStringLiteral("Cidade") + kOrdemTexto + QStringLiteral(", A.Associacao_ID")},
        {QStringLiteral("email"), QStringLiteral("A.email, A.Associacao_ID")},
    };
    return mapa;
}

} // namespace

QString padraoPrefixo(const QString& typed)
{
    QString out;
    out.reserve(typed.size() + 2);
    for (QChar c : typed) {
        // Escapes each %, _ and backslash with a backslash to match the ESCAPE clause, so "10_%"
        // becomes "10\_\%%".
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'%';
}

std::pair<QString, QString> faixaPrefixo(const QString& typed)
{
    // For a folded "joa", the range is ["joa", "job"). A last character that is a surrogate or at
    // or above U+D7FF instead has U+10FFFF appended.
    const QString de = db::fold(typed);
    QString ate = de;
    // The first text after every text that starts with `de`: its last character raised by one.
    // A last character that cannot be raised within its plane gets the highest character after it.
    const QChar ultimo = ate.isEmpty() ? QChar() : ate.back();
    if (!ate.isEmpty() && !ultimo.isSurrogate() && ultimo.unicode() < 0xD7FF) {
        ate.back() = QChar(char16_t(ultimo.unicode() + 1));
    } else {
        ate += QString::fromUcs4(U"\U0010FFFF");
    }
    return {de, ate};
}

std::optional<qint64> codigoDigitado(const QString& typed)
{
    // Surrounding spaces are trimmed, so " 12 " gives 12; empty or non-numeric input such as "12a"
    // gives nullopt.
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QStringList ordensPatronal()
{
    return nomesDe(mapaPatronal());
}

Consulta consultaPatronal(const FiltroPatronal& f)
{
    Consulta c;
    c.sql = QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.\"CNPJ/CEI\", P.Endereco, S.Descricao AS Setor, "
                           "C.Descricao AS Categoria, P.Confederativa, P.Negocial, P.Sindical "
                           "FROM (Patronais P LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID) "
                           "LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID "
                           "WHERE P.Patronal_ID > 0");
    // A typed 0 adds no filter here. The base condition Patronal_ID > 0 already excludes codes of
    // zero and below.
    if (const auto codigo = codigoDigitado(f.codigo); codigo && *codigo != 0) {
        c.sql += QStringLiteral(" AND P.Patronal_ID = ?");
        c.params << *codigo;
    }
    prefixoBusca(c, QStringLiteral("P.RazaoSocialBusca"), f.nome);
    prefixoLike(c, QStringLiteral("P.Endereco"), f.endereco);
    prefixoLike(c, QStringLiteral("P.\"CNPJ/CEI\""), f.cnpj);
    igual(c, QStringLiteral("P.Setor_ID"), f.setor);
    igual(c, QStringLiteral("P.Categoria_ID"), f.categoria);
    marcado(c, QStringLiteral("P.Confederativa"), f.confederativa);
    marcado(c, QStringLiteral("P.Negocial"), f.negocial);
    marcado(c, QStringLiteral("P.Sindical"), f.sindical);
    if (f.somenteAtivos)
        c.sql += QStringLiteral(" AND P.Ativo = 1");
    igual(c, QStringLiteral("P.Escritorio_ID"), f.escritorio);
    // ORDER BY is appended after all filters, so the bound values stay in the order of their "?"
    // marks.
    c.sql += QStringLiteral(" ORDER BY ") + ordemDe(mapaPatronal(), f.ordem);
    return c;
}

QStringList ordensEscritorio()
{
    return nomesDe(mapaEscritorio());
}

Consulta consultaEscritorio(const FiltroEscritorio& f)
{
    Consulta c;
    c.sql =
        QStringLiteral("SELECT E.Escritorio_ID, E.Nome, E.Endereco, E.Numero, E.Complemento, E.Bairro, E.CEP, E.Municipio_ID, "
                       "E.TipoInscricao_ID, E.\"CPF/CNPJ/CEI\", E.\"IE/RG\", E.Contato, E.Setor_ID, E.Telefone, E.FAX, E.email, "
                       "(M.Nome || ' - ' || U.Sigla) AS Cidade, S.Descricao AS Setor "
                       "FROM ((Escritorios E LEFT JOIN Municipios M ON M.Municipio_ID = E.Municipio_ID) "
                       "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID) "
                       "LEFT JOIN Setores S ON S.Setor_ID = E.Setor_ID "
                       "WHERE E.Escritorio_ID IS NOT NULL");
    // Unlike the employer search, a typed 0 does filter here, for office code 0.
    if (const auto codigo = codigoDigitado(f.codigo)) {
        c.sql += QStringLiteral(" AND E.Escritorio_ID = ?");
        c.params << *codigo;
    }
    prefixoBusca(c, QStringLiteral("E.NomeBusca"), f.nome);
    if (!f.fone.isEmpty()) {
        // The same pattern is bound twice, once for each "?", so either Telefone or FAX may match
        // it.
        c.sql += QStringLiteral(" AND (E.Telefone LIKE ? ESCAPE '\\' OR E.FAX LIKE ? ESCAPE '\\')");
        c.params << padraoPrefixo(f.fone) << padraoPrefixo(f.fone);
    }
    prefixoLike(c, QStringLiteral("E.Endereco"), f.endereco);
    prefixoLike(c, QStringLiteral("E.Numero"), f.numero);
    prefixoLike(c, QStringLiteral("E.Bairro"), f.bairro);
    prefixoLike(c, QStringLiteral("E.Complemento"), f.complemento);
    prefixoLike(c, QStringLiteral("E.CEP"), f.cep);
    igual(c, QStringLiteral("E.Municipio_ID"), f.municipio);
    prefixoLike(c, QStringLiteral("E.email"), f.email);
    igual(c, QStringLiteral("E.Setor_ID"), f.setor);
    c.sql += QStringLiteral(" ORDER BY ") + ordemDe(mapaEscritorio(), f.ordem);
    return c;
}

QStringList ordensAssociacao()
{
    return nomesDe(mapaAssociacao());
}

Consulta consultaAssociacao(const FiltroAssociacao& f)
{
    Consulta c;
    c.sql =
        QStringLiteral("SELECT A.Associacao_ID, A.Nome, A.Endereco, A.Numero, A.Complemento, A.Bairro, A.Municipio_ID, A.CEP, "
                       "A.Presidente, A.Telefone, A.Celular, A.Fax, A.email, A.site, (M.Nome || ' - ' || U.Sigla) AS Cidade "
                       "FROM (Associacoes A LEFT JOIN Municipios M ON M.Municipio_ID = A.Municipio_ID) "
                       "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID "
                       "WHERE A.Associacao_ID IS NOT NULL");
    if (const auto codigo = codigoDigitado(f.codigo)) {
        c.sql += QStringLiteral(" AND A.Associacao_ID = ?");
        c.params << *codigo;
    }
    prefixoBusca(c, QStringLiteral("A.NomeBusca"), f.nome);
    if (!f.fone.isEmpty()) {
        c.sql += QStringLiteral(" AND (A.Telefone LIKE ? ESCAPE '\\' OR A.Fax LIKE ? ESCAPE '\\')");
        c.params << padraoPrefixo(f.fone) << padraoPrefixo(f.fone);
    }
    prefixoLike(c, QStringLiteral("A.Endereco"), f.endereco);
    prefixoLike(c, QStringLiteral("A.Numero"), f.numero);
    prefixoLike(c, QStringLiteral("A.Bairro"), f.bairro);
    prefixoLike(c, QStringLiteral("A.Complemento"), f.complemento);
    prefixoLike(c, QStringLiteral("A.CEP"), f.cep);
    igual(c, QStringLiteral("A.Municipio_ID"), f.municipio);
    prefixoLike(c, QStringLiteral("A.email"), f.email);
    c.sql += QStringLiteral(" ORDER BY ") + ordemDe(mapaAssociacao(), f.ordem);
    return c;
}

// This query has no base WHERE, so the town filter opens the WHERE clause itself; a town that is
// invalid or null lists every office.
Consulta consultaListaEscritorios(const QVariant& municipio, bool porCodigo)
{
    Consulta c;
    c.sql = QStringLiteral("SELECT Escritorio_ID, Nome FROM Escritorios");
    if (municipio.isValid() && !municipio.isNull()) {
        c.sql += QStringLiteral(" WHERE Municipio_ID = ?");
        c.params << municipio;
    }
    c.sql += porCodigo ? QStringLiteral(" ORDER BY Escritorio_ID") : QStringLiteral(" ORDER BY NomeBusca, Escritorio_ID");
    return c;
}

// One "?" per code, with the values bound in the same order. An empty list gives IN (NULL), which
// matches no row. Endereco2 appends ", " and Numero only when Numero holds something, and in
// SQLite it is NULL when Endereco is NULL. The aliases keep the town's and the office's Nome apart
// in the result.
Consulta consultaRelatorioEscritorios(const QList<qint64>& codigos, bool porCodigo)
{
    Consulta c;
    QStringList marcas;
    for (qint64 codigo : codigos) {
        marcas << QStringLiteral("?");
        c.params << codigo;
    }
    c.sql = QStringLiteral(
                "SELECT E.Escritorio_ID, E.Nome, E.Telefone, E.FAX, M.Nome AS Cidade, U.Sigla AS UF, E.Endereco, E.Numero, "
                "E.CEP, E.Contato, E.Bairro, E.email AS EMAIL, "
                "E.Endereco || CASE WHEN E.Numero IS NULL OR E.Numero = '' THEN '' ELSE ', ' || E.Numero END AS Endereco2 "
                "FROM (Escritorios E LEFT JOIN Municipios M ON E.Municipio_ID = M.Municipio_ID) "
                "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID "
                "WHERE E.Escritorio_ID IS NOT NULL AND E.Escritorio_ID IN (%1)")
                .arg(marcas.isEmpty() ? QStringLiteral("NULL") : marcas.join(QStringLiteral(", ")));
    c.sql += porCodigo ? QStringLiteral(" ORDER BY E.Escritorio_ID") : QStringLiteral(" ORDER BY E.NomeBusca, E.Escritorio_ID");
    return c;
}

// Has no WHERE, so every association is returned. FAX and Site are renamed through their aliases.
Consulta consultaRelatorioAssociacoes(bool porCodigo)
{
    Consulta c;
    c.sql =
        QStringLiteral("SELECT A.Associacao_ID, A.Nome, A.Telefone, A.Fax AS FAX, M.Nome AS Cidade, U.Sigla AS UF, A.Endereco, "
                       "A.Numero, A.CEP, A.Presidente, A.Bairro, A.email, A.site AS Site "
                       "FROM (Associacoes A LEFT JOIN Municipios M ON A.Municipio_ID = M.Municipio_ID) "
                       "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID");
    c.sql += porCodigo ? QStringLiteral(" ORDER BY A.Associacao_ID") : QStringLiteral(" ORDER BY A.NomeBusca, A.Associacao_ID");
    return c;
}

} // namespace registros
