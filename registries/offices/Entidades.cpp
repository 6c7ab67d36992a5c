/*
 * Describes the accountants' offices and the associations, each built once on first use and kept
 * in a function-local static: the editor's fields, the address columns, and the lookup's SELECT,
 * filter boxes, grid columns and orders. Shared helpers give the address filters and orders of
 * both, taking the table alias, the key and the fax column name, which the offices spell "FAX" and
 * the associations "Fax". Each grid column is sorted by its own name, and every such name has an
 * entry among the orders.
 */
#include "registries/offices/Entidades.h"

namespace entidades {

using entidade::Busca;
using entidade::Coluna;
using entidade::digitos;
using entidade::Filtro;
using entidade::kMascaraCep;
using entidade::kMascaraFone;
using entidade::Lista;
using entidade::lista;
using entidade::maiusculas;
using entidade::mascara;
using entidade::minusculas;
using entidade::Ordem;
using entidade::texto;

namespace {

// Appended to text-column order expressions so they sort by the PTBR collation.
const QString kOrdemTexto = QStringLiteral(" COLLATE PTBR");

// The boxes both lookups of a register with an address show, six to a row: code, name, phone
// or fax, the address, the e-mail and the town. `a` is the table's alias in the query.
QList<Filtro> filtrosEndereco(const QString& a, const QString& chave, const QString& fax)
{
    // With alias "E", col("Telefone") gives "E.Telefone".
    auto col = [&a](const char* coluna) { return a + u'.' + QLatin1String(coluna); };
    // Each box names its control, caption, match kind and columns; the phone box searches both the
    // phone and the fax column, and the municipality combo matches Municipio_ID exactly, with its
    // list from qryMunicipiosLookup.
    return {
        {QStringLiteral("Edit1"), QStringLiteral("Código"), Busca::Codigo, {a + u'.' + chave}},
        {QStringLiteral("Edit2"), QStringLiteral("Nome"), Busca::PrefixoDobrado, {col("NomeBusca")}},
        {QStringLiteral("Edit3"), QStringLiteral("Fone/Fax"), Busca::Prefixo, {col("Telefone"), a + u'.' + fax}},
        {QStringLiteral("Edit4"), QStringLiteral("Endereço"), Busca::Prefixo, {col("Endereco")}},
        {QStringLiteral("Edit5"), QStringLiteral("Nro."), Busca::Prefixo, {col("Numero")}},
        {QStringLiteral("Edit6"), QStringLiteral("Complemento"), Busca::Prefixo, {col("Complemento")}},
        {QStringLiteral("Edit7"), QStringLiteral("Bairro"), Busca::Prefixo, {col("Bairro")}},
        {QStringLiteral("Edit8"), QStringLiteral("CEP"), Busca::Prefixo, {col("CEP")}},
        {QStringLiteral("Edit9"), QStringLiteral("e-mail"), Busca::Prefixo, {col("email")}},
        {QStringLiteral("DBLookupComboBox1"),
         QStringLiteral("Município - UF"),
         Busca::Igual,
         {col("Municipio_ID")},
         {QStringLiteral("qryMunicipiosLookup")}},
    };
}

// The orders of those lookups: the code, the folded name, and each column shown (then the code).
QList<Ordem> ordensEndereco(const QString& a, const QString& chave, const QString& fax)
{
    // With alias "E" and key Escritorio_ID, k is "E.Escritorio_ID".
    const QString k = a + u'.' + chave;
    // The code breaks ties: por("E.Telefone") gives "E.Telefone, E.Escritorio_ID", so equal values
    // still come in a fixed order.
    auto por = [&k](const QString& expr) { return expr + QStringLiteral(", ") + k; };
    auto col = [&a](const QString& coluna) { return a + u'.' + coluna; };
    // The Nome order sorts by the NomeBusca column; Cidade takes no alias because it is the
    // computed column of the SELECT, giving "Cidade COLLATE PTBR, E.Escritorio_ID".
    return {
        {chave, k},
        {QStringLiteral("Nome"), por(col(QStringLiteral("NomeBusca")))},
        {QStringLiteral("Telefone"), por(col(QStringLiteral("Telefone")))},
        {fax, por(col(fax))},
        {QStringLiteral("Endereco"), por(col(QStringLiteral("Endereco")) + kOrdemTexto)},
        {QStringLiteral("Numero"), por(col(QStringLiteral("Numero")))},
        {QStringLiteral("Bairro"), por(col(QStringLiteral("Bairro")) + kOrdemTexto)},
        {QStringLiteral("Complemento"), por(col(QStringLiteral("Complemento")) + kOrdemTexto)},
        {QStringLiteral("CEP"), por(col(QStringLiteral("CEP")))},
        {QStringLiteral("Cidade"), por(QStringLiteral("Cidade") + kOrdemTexto)},
        {QStringLiteral("email"), por(col(QStringLiteral("email")))},
    };
}

// A grid column sorted by its own name.
Coluna ordenada(const char* campo, const char* titulo, int largura)
{
    // The sort name repeats the field: ordenada("CEP", "CEP", 75) gives {CEP, CEP, 75, CEP}, which
    // must match an order's name.
    return {QString::fromUtf8(campo), QString::fromUtf8(titulo), largura, QString::fromUtf8(campo)};
}

entidade::Entidade descreveEscritorio()
{
    entidade::Entidade e;
    e.tabela = QStringLiteral("Escritorios");
    e.chave = QStringLiteral("Escritorio_ID");
    e.titulo = QStringLiteral("Cadastro do Escritórios");
    // The inscription-type list read from qryTipoInscricao.
    const Lista tiposInscricao{QStringLiteral("qryTipoInscricao"), QStringLiteral("TipoInscricaoID"),
                               QStringLiteral("TipoInscricao")};
    // In the rows TformCadEscrit lays out, the colunas values of each row add to 12, for instance
    // 2 + 6 + 2 + 2 in the first.
    e.campos = {
        texto("DBEdit13", "Escritorio_ID", "Código").colunas(2).pixels(90),
        maiusculas("DBEdit1", "Nome", "Nome", 45).colunas(6),
        mascara("DBEdit2", "Telefone", "Fone", kMascaraFone).colunas(2),
        mascara("DBEdit3", "FAX", "Fax", kMascaraFone).colunas(2),
        texto("DBEdit4", "Endereco", "Endereço", 35).colunas(6),
        texto("DBEdit5", "Numero", "Número", 5).colunas(2),
        texto("DBEdit6", "Complemento", "Complemento", 20).colunas(4),
        mascara("DBEdit7", "CEP", "CEP", kMascaraCep).colunas(2),
        texto("DBEdit10", "Bairro", "Bairro", 30).colunas(4),
        lista("DBLookupComboBox1", "Municipio_ID", "Município - UF (F2 - Pesquisa)", entidade::listas::municipios()).colunas(6),
        minusculas("DBEdit8", "email", "E-Mail", 60).colunas(6),
        lista("DBLookupComboBox2", "TipoInscricao_ID", "Tipo Insc.", tiposInscricao).colunas(3),
        texto("DBEdit9", "CPF/CNPJ/CEI", "CNPJ/CPF/CEI").colunas(3),
        texto("DBEdit11", "IE/RG", "IE/RG", 14).colunas(3),
        texto("DBEdit12", "Contato", "Contato", 35).colunas(5),
        lista("DBLookupComboBox3", "Setor_ID", "Setor (F2 - Pesquisa)", entidade::listas::setores()).colunas(4),
    };
    // One address block with the default address columns.
    e.enderecos = {AddressColumns{}};

    const QString a = QStringLiteral("E");
    // Cidade joins the town name and state code and Setor is the sector's description; both are
    // computed here, which is why the grid and orders name them without the alias.
    e.pesquisa.selecao =
        QStringLiteral("SELECT E.Escritorio_ID, E.Nome, E.Endereco, E.Numero, E.Complemento, E.Bairro, E.CEP, E.Municipio_ID, "
                       "E.TipoInscricao_ID, E.\"CPF/CNPJ/CEI\", E.\"IE/RG\", E.Contato, E.Setor_ID, E.Telefone, E.FAX, E.email, "
                       "(M.Nome || ' - ' || U.Sigla) AS Cidade, S.Descricao AS Setor "
                       "FROM ((Escritorios E LEFT JOIN Municipios M ON M.Municipio_ID = E.Municipio_ID) "
                       "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID) "
                       "LEFT JOIN Setores S ON S.Setor_ID = E.Setor_ID "
                       "WHERE E.Escritorio_ID IS NOT NULL");
    e.pesquisa.filtros = filtrosEndereco(a, e.chave, QStringLiteral("FAX"));
    // The sector filter is added after the shared address boxes and matches E.Setor_ID exactly,
    // listing from qrySetorLookup.
    e.pesquisa.filtros.append({QStringLiteral("DBLookupComboBox2"),
                               QStringLiteral("Setor"),
                               Busca::Igual,
                               {QStringLiteral("E.Setor_ID")},
                               {QStringLiteral("qrySetorLookup")}});
    e.pesquisa.colunas = {ordenada("Escritorio_ID", "Código", 55),
                          ordenada("Nome", "Nome", 220),
                          ordenada("Telefone", "Telefone", 110),
                          ordenada("FAX", "FAX", 110),
                          ordenada("Endereco", "Endereço", 180),
                          ordenada("Numero", "Número", 50),
                          ordenada("Bairro", "Bairro", 120),
                          ordenada("Complemento", "Complemento", 100),
                          ordenada("CEP", "CEP", 75),
                          ordenada("Cidade", "Cidade", 160),
                          ordenada("email", "e-mail", 160),
                          ordenada("Setor", "Setor", 100)};
    e.pesquisa.ordens = ordensEndereco(a, e.chave, QStringLiteral("FAX"));
    // Both names sort by sector code then office code, so the Setor grid column orders by Setor_ID
    // rather than by the description shown.
    e.pesquisa.ordens.append({QStringLiteral("Setor"), QStringLiteral("E.Setor_ID, E.Escritorio_ID")});
    e.pesquisa.ordens.append({QStringLiteral("Setor_ID"), QStringLiteral("E.Setor_ID, E.Escritorio_ID")});
    return e;
}

entidade::Entidade descreveAssociacao()
{
    entidade::Entidade e;
    e.tabela = QStringLiteral("Associacoes");
    e.chave = QStringLiteral("Associacao_ID");
    e.titulo = QStringLiteral("Cadastro de Associações");
    // The associations' fields carry no masks: all are plain text except Numero, which takes
    // digits.
    e.campos = {
        texto("DBEdit1", "Associacao_ID", "Código").colunas(2).pixels(90),
        texto("DBEdit2", "Nome", "Nome", 100).colunas(10),
        texto("DBEdit4", "Endereco", "Endereço", 50).colunas(6),
        digitos("DBEdit5", "Numero", "Número", 9).colunas(2),
        texto("DBEdit6", "Complemento", "Complemento", 30).colunas(4),
        texto("DBEdit7", "Bairro", "Bairro", 40).colunas(4),
        texto("DBEdit8", "CEP", "CEP", 9).colunas(2),
        lista("DBLookupComboBox1", "Municipio_ID", "Município (F2 - Pesquisa)", entidade::listas::municipios()).colunas(6),
        texto("DBEdit12", "Telefone", "Telefone", 15).colunas(3),
        texto("DBEdit3", "Fax", "FAX", 14).colunas(3),
        texto("DBEdit9", "Celular", "Celular", 15).colunas(3),
        texto("DBEdit16", "Presidente", "Presidente", 50).colunas(12),
        texto("DBEdit10", "email", "e-mail", 60).colunas(6),
        texto("DBEdit11", "site", "Site", 60).colunas(6),
    };
    e.enderecos = {AddressColumns{}};

    const QString a = QStringLiteral("A");
    e.pesquisa.selecao =
        QStringLiteral("SELECT A.Associacao_ID, A.Nome, A.Endereco, A.Numero, A.Complemento, A.Bairro, A.Municipio_ID, A.CEP, "
                       "A.Presidente, A.Telefone, A.Celular, A.Fax, A.email, A.site, (M.Nome || ' - ' || U.Sigla) AS Cidade "
                       "FROM (Associacoes A LEFT JOIN Municipios M ON M.Municipio_ID = A.Municipio_ID) "
                       "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID "
                       "WHERE A.Associacao_ID IS NOT NULL");
    // "Fax" matches the associations' own column spelling in the SELECT and the grid.
    e.pesquisa.filtros = filtrosEndereco(a, e.chave, QStringLiteral("Fax"));
    e.pesquisa.colunas = {ordenada("Associacao_ID", "Código", 55),
                          ordenada("Nome", "Nome", 220),
                          ordenada("Telefone", "Telefone", 110),
                          ordenada("Fax", "Fax", 110),
                          ordenada("Endereco", "Endereço", 180),
                          ordenada("Numero", "Número", 40),
                          ordenada("Bairro", "Bairro", 120),
                          ordenada("Complemento", "Complemento", 100),
                          ordenada("CEP", "CEP", 50),
                          ordenada("Cidade", "Cidade", 160),
                          ordenada("email", "e-mail", 160)};
    e.pesquisa.ordens = ordensEndereco(a, e.chave, QStringLiteral("Fax"));
    return e;
}

} // namespace

const entidade::Entidade& escritorio()
{
    // Built on first call, with initialization made thread-safe by the language, and the same
    // reference is returned every time after.
    static const entidade::Entidade e = descreveEscritorio();
    return e;
}

const entidade::Entidade& associacao()
{
    static const entidade::Entidade e = descreveAssociacao();
    return e;
}

} // namespace entidades
