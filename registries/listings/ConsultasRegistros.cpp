/*
 * Builds the SQL text and bound parameters of the employer, office and association pickers, and of
 * the office and association listings. The picker queries put each filter field under the control
 * name that the entity's description uses. entidade::consulta then composes the statement from
 * that description and the chosen order, and daDescricao repackages its db::SqlText as a Consulta.
 * The listing queries are written out here: an optional town condition, one placeholder per chosen
 * office code, and name order or code order with the code breaking ties.
 */
#include "registries/listings/ConsultasRegistros.h"

#include "registries/employers/Entidade.h"
#include "registries/offices/Entidades.h"

namespace registros {

namespace {

// Moves the composed db::SqlText into a Consulta: its text goes to sql and its bound values to
// params, in the same order.
Consulta daDescricao(const entidade::Consulta& descricao, const entidade::Valores& valores, const QString& ordem)
{
    const db::SqlText q = entidade::consulta(descricao, valores, ordem);
    return {q.sql, q.values};
}

// The address boxes of a filter, by the names the lookups give them.
template <typename Filtro> entidade::Valores valoresEndereco(const Filtro& f)
{
    // The office and association filters both carry these ten fields, so one template serves both.
    // Callers may insert further keys, as the office query does for its sector.
    return {{QStringLiteral("Edit1"), f.codigo}, {QStringLiteral("Edit2"), f.nome},
            {QStringLiteral("Edit3"), f.fone},   {QStringLiteral("Edit4"), f.endereco},
            {QStringLiteral("Edit5"), f.numero}, {QStringLiteral("Edit6"), f.complemento},
            {QStringLiteral("Edit7"), f.bairro}, {QStringLiteral("Edit8"), f.cep},
            {QStringLiteral("Edit9"), f.email},  {QStringLiteral("DBLookupComboBox1"), f.municipio}};
}

} // namespace

QStringList ordensPatronal()
{
    return entidade::ordens(entidades::patronal().pesquisa);
}

Consulta consultaPatronal(const FiltroPatronal& f)
{
    // nullopt becomes a null QVariant, the grey state of the tri-state box, so that mark adds no
    // condition. true and false travel as bool values.
    auto marca = [](const std::optional<bool>& v) { return v ? QVariant(*v) : QVariant(); };
    const entidade::Valores v = {
        {QStringLiteral("TxtCodigo"), f.codigo},
        {QStringLiteral("TxtNome"), f.nome},
        {QStringLiteral("txtEndereco"), f.endereco},
        {QStringLiteral("txtCNPJCEI"), f.cnpj},
        {QStringLiteral("DbCbSetores"), f.setor},
        {QStringLiteral("DbCBCategorias"), f.categoria},
        {QStringLiteral("lcbEscritorio"), f.escritorio},
        {QStringLiteral("CkConfederativa"), marca(f.confederativa)},
        {QStringLiteral("CkNegocial"), marca(f.negocial)},
        {QStringLiteral("CkSindical"), marca(f.sindical)},
        {QStringLiteral("somenteAtivos"), f.somenteAtivos},
    };
    return daDescricao(entidades::patronal().pesquisa, v, f.ordem);
}

QStringList ordensEscritorio()
{
    return entidade::ordens(entidades::escritorio().pesquisa);
}

Consulta consultaEscritorio(const FiltroEscritorio& f)
{
    entidade::Valores v = valoresEndereco(f);
    // The sector goes under DBLookupComboBox2 because DBLookupComboBox1 already holds the town.
    v.insert(QStringLiteral("DBLookupComboBox2"), f.setor);
    return daDescricao(entidades::escritorio().pesquisa, v, f.ordem);
}

QStringList ordensAssociacao()
{
    return entidade::ordens(entidades::associacao().pesquisa);
}

Consulta consultaAssociacao(const FiltroAssociacao& f)
{
    return daDescricao(entidades::associacao().pesquisa, valoresEndereco(f), f.ordem);
}

Consulta consultaListaEscritorios(const QVariant& municipio, bool porCodigo)
{
    Consulta c;
    c.sql = QStringLiteral("SELECT Escritorio_ID, Nome FROM Escritorios");
    // An invalid or null town lists every office. Only a chosen town adds the WHERE and its single
    // parameter.
    if (municipio.isValid() && !municipio.isNull()) {
        c.sql += QStringLiteral(" WHERE Municipio_ID = ?");
        c.params << municipio;
    }
    // In name order the code breaks ties between equal names, so the order is stable.
    c.sql += porCodigo ? QStringLiteral(" ORDER BY Escritorio_ID") : QStringLiteral(" ORDER BY NomeBusca, Escritorio_ID");
    return c;
}

Consulta consultaRelatorioEscritorios(const QList<qint64>& codigos, bool porCodigo)
{
    Consulta c;
    QStringList marcas;
    // Each code gets one "?" and is bound in the same order; codes {3, 8} give "IN (?, ?)" with
    // params 3, 8.
    for (qint64 codigo : codigos) {
        marcas << QStringLiteral("?");
        c.params << codigo;
    }
    // An empty code list writes "IN (NULL)", which matches no row, so the statement stays valid
    // and returns nothing. Endereco2 adds ", number" only when a number exists: "Rua A" with "12"
    // gives "Rua A, 12", and with an empty number gives "Rua A".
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

Consulta consultaRelatorioAssociacoes(bool porCodigo)
{
    Consulta c;
    // The LEFT JOINs keep associations that have no town or state; their Cidade and UF come back
    // null.
    c.sql =
        QStringLiteral("SELECT A.Associacao_ID, A.Nome, A.Telefone, A.Fax AS FAX, M.Nome AS Cidade, U.Sigla AS UF, A.Endereco, "
                       "A.Numero, A.CEP, A.Presidente, A.Bairro, A.email, A.site AS Site "
                       "FROM (Associacoes A LEFT JOIN Municipios M ON A.Municipio_ID = M.Municipio_ID) "
                       "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID");
    c.sql += porCodigo ? QStringLiteral(" ORDER BY A.Associacao_ID") : QStringLiteral(" ORDER BY A.NomeBusca, A.Associacao_ID");
    return c;
}

} // namespace registros
