#include "registries/offices/Entidades.h"

namespace entidades {

using entidade::Busca;
using entidade::Campo;
using entidade::Coluna;
using entidade::Filtro;
using entidade::Ordem;
using entidade::Tipo;

namespace {

const QString kOrdemTexto = QStringLiteral(" COLLATE PTBR");

// The boxes both lookups of a register with an address show, six to a row: code, name, phone
// or fax, the address, the e-mail and the town. `a` is the table's alias in the query.
QList<Filtro> filtrosEndereco(const QString& a, const QString& chave, const QString& fax)
{
    auto col = [&a](const char* coluna) { return a + u'.' + QLatin1String(coluna); };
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
    const QString k = a + u'.' + chave;
    auto por = [&k](const QString& expr) { return expr + QStringLiteral(", ") + k; };
    auto col = [&a](const QString& coluna) { return a + u'.' + coluna; };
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
    return {QString::fromUtf8(campo), QString::fromUtf8(titulo), largura, QString::fromUtf8(campo)};
}

entidade::Entidade descreveEscritorio()
{
    entidade::Entidade e;
    e.tabela = QStringLiteral("Escritorios");
    e.chave = QStringLiteral("Escritorio_ID");
    e.titulo = QStringLiteral("Cadastro do Escritórios");
    e.campos = {
        {.coluna = e.chave,
         .rotulo = QStringLiteral("Código"),
         .nome = QStringLiteral("DBEdit13"),
         .largura = 2,
         .larguraMaxima = 90},
        {.coluna = QStringLiteral("Nome"),
         .rotulo = QStringLiteral("Nome"),
         .nome = QStringLiteral("DBEdit1"),
         .tipo = Tipo::Maiusculas,
         .tamanho = 45,
         .largura = 6},
        {.coluna = QStringLiteral("Telefone"),
         .rotulo = QStringLiteral("Fone"),
         .nome = QStringLiteral("DBEdit2"),
         .tipo = Tipo::Mascara,
         .mascara = entidade::kMascaraFone,
         .largura = 2},
        {.coluna = QStringLiteral("FAX"),
         .rotulo = QStringLiteral("Fax"),
         .nome = QStringLiteral("DBEdit3"),
         .tipo = Tipo::Mascara,
         .mascara = entidade::kMascaraFone,
         .largura = 2},
        {.coluna = QStringLiteral("Endereco"),
         .rotulo = QStringLiteral("Endereço"),
         .nome = QStringLiteral("DBEdit4"),
         .tamanho = 35,
         .largura = 6},
        {.coluna = QStringLiteral("Numero"),
         .rotulo = QStringLiteral("Número"),
         .nome = QStringLiteral("DBEdit5"),
         .tamanho = 5,
         .largura = 2},
        {.coluna = QStringLiteral("Complemento"),
         .rotulo = QStringLiteral("Complemento"),
         .nome = QStringLiteral("DBEdit6"),
         .tamanho = 20,
         .largura = 4},
        {.coluna = QStringLiteral("CEP"),
         .rotulo = QStringLiteral("CEP"),
         .nome = QStringLiteral("DBEdit7"),
         .tipo = Tipo::Mascara,
         .mascara = entidade::kMascaraCep,
         .largura = 2},
        {.coluna = QStringLiteral("Bairro"),
         .rotulo = QStringLiteral("Bairro"),
         .nome = QStringLiteral("DBEdit10"),
         .tamanho = 30,
         .largura = 4},
        {.coluna = QStringLiteral("Municipio_ID"),
         .rotulo = QStringLiteral("Município - UF (F2 - Pesquisa)"),
         .nome = QStringLiteral("DBLookupComboBox1"),
         .tipo = Tipo::Lista,
         .largura = 6,
         .lista = entidade::listas::municipios()},
        {.coluna = QStringLiteral("email"),
         .rotulo = QStringLiteral("E-Mail"),
         .nome = QStringLiteral("DBEdit8"),
         .tipo = Tipo::Minusculas,
         .tamanho = 60,
         .largura = 6},
        {.coluna = QStringLiteral("TipoInscricao_ID"),
         .rotulo = QStringLiteral("Tipo Insc."),
         .nome = QStringLiteral("DBLookupComboBox2"),
         .tipo = Tipo::Lista,
         .largura = 3,
         .lista = {QStringLiteral("qryTipoInscricao"), QStringLiteral("TipoInscricaoID"), QStringLiteral("TipoInscricao")}},
        {.coluna = QStringLiteral("CPF/CNPJ/CEI"),
         .rotulo = QStringLiteral("CNPJ/CPF/CEI"),
         .nome = QStringLiteral("DBEdit9"),
         .largura = 3},
        {.coluna = QStringLiteral("IE/RG"),
         .rotulo = QStringLiteral("IE/RG"),
         .nome = QStringLiteral("DBEdit11"),
         .tamanho = 14,
         .largura = 3},
        {.coluna = QStringLiteral("Contato"),
         .rotulo = QStringLiteral("Contato"),
         .nome = QStringLiteral("DBEdit12"),
         .tamanho = 35,
         .largura = 5},
        {.coluna = QStringLiteral("Setor_ID"),
         .rotulo = QStringLiteral("Setor (F2 - Pesquisa)"),
         .nome = QStringLiteral("DBLookupComboBox3"),
         .tipo = Tipo::Lista,
         .largura = 4,
         .lista = entidade::listas::setores()},
    };
    e.enderecos = {AddressColumns{}};

    const QString a = QStringLiteral("E");
    e.pesquisa.selecao =
        QStringLiteral("SELECT E.Escritorio_ID, E.Nome, E.Endereco, E.Numero, E.Complemento, E.Bairro, E.CEP, E.Municipio_ID, "
                       "E.TipoInscricao_ID, E.\"CPF/CNPJ/CEI\", E.\"IE/RG\", E.Contato, E.Setor_ID, E.Telefone, E.FAX, E.email, "
                       "(M.Nome || ' - ' || U.Sigla) AS Cidade, S.Descricao AS Setor "
                       "FROM ((Escritorios E LEFT JOIN Municipios M ON M.Municipio_ID = E.Municipio_ID) "
                       "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID) "
                       "LEFT JOIN Setores S ON S.Setor_ID = E.Setor_ID "
                       "WHERE E.Escritorio_ID IS NOT NULL");
    e.pesquisa.filtros = filtrosEndereco(a, e.chave, QStringLiteral("FAX"));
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
    e.campos = {
        {.coluna = e.chave,
         .rotulo = QStringLiteral("Código"),
         .nome = QStringLiteral("DBEdit1"),
         .largura = 2,
         .larguraMaxima = 90},
        {.coluna = QStringLiteral("Nome"),
         .rotulo = QStringLiteral("Nome"),
         .nome = QStringLiteral("DBEdit2"),
         .tamanho = 100,
         .largura = 10},
        {.coluna = QStringLiteral("Endereco"),
         .rotulo = QStringLiteral("Endereço"),
         .nome = QStringLiteral("DBEdit4"),
         .tamanho = 50,
         .largura = 6},
        {.coluna = QStringLiteral("Numero"),
         .rotulo = QStringLiteral("Número"),
         .nome = QStringLiteral("DBEdit5"),
         .tipo = Tipo::Digitos,
         .tamanho = 9,
         .largura = 2},
        {.coluna = QStringLiteral("Complemento"),
         .rotulo = QStringLiteral("Complemento"),
         .nome = QStringLiteral("DBEdit6"),
         .tamanho = 30,
         .largura = 4},
        {.coluna = QStringLiteral("Bairro"),
         .rotulo = QStringLiteral("Bairro"),
         .nome = QStringLiteral("DBEdit7"),
         .tamanho = 40,
         .largura = 4},
        {.coluna = QStringLiteral("CEP"),
         .rotulo = QStringLiteral("CEP"),
         .nome = QStringLiteral("DBEdit8"),
         .tamanho = 9,
         .largura = 2},
        {.coluna = QStringLiteral("Municipio_ID"),
         .rotulo = QStringLiteral("Município (F2 - Pesquisa)"),
         .nome = QStringLiteral("DBLookupComboBox1"),
         .tipo = Tipo::Lista,
         .largura = 6,
         .lista = entidade::listas::municipios()},
        {.coluna = QStringLiteral("Telefone"),
         .rotulo = QStringLiteral("Telefone"),
         .nome = QStringLiteral("DBEdit12"),
         .tamanho = 15,
         .largura = 3},
        {.coluna = QStringLiteral("Fax"),
         .rotulo = QStringLiteral("FAX"),
         .nome = QStringLiteral("DBEdit3"),
         .tamanho = 14,
         .largura = 3},
        {.coluna = QStringLiteral("Celular"),
         .rotulo = QStringLiteral("Celular"),
         .nome = QStringLiteral("DBEdit9"),
         .tamanho = 15,
         .largura = 3},
        {.coluna = QStringLiteral("Presidente"),
         .rotulo = QStringLiteral("Presidente"),
         .nome = QStringLiteral("DBEdit16"),
         .tamanho = 50,
         .largura = 12},
        {.coluna = QStringLiteral("email"),
         .rotulo = QStringLiteral("e-mail"),
         .nome = QStringLiteral("DBEdit10"),
         .tamanho = 60,
         .largura = 6},
        {.coluna = QStringLiteral("site"),
         .rotulo = QStringLiteral("Site"),
         .nome = QStringLiteral("DBEdit11"),
         .tamanho = 60,
         .largura = 6},
    };
    e.enderecos = {AddressColumns{}};

    const QString a = QStringLiteral("A");
    e.pesquisa.selecao =
        QStringLiteral("SELECT A.Associacao_ID, A.Nome, A.Endereco, A.Numero, A.Complemento, A.Bairro, A.Municipio_ID, A.CEP, "
                       "A.Presidente, A.Telefone, A.Celular, A.Fax, A.email, A.site, (M.Nome || ' - ' || U.Sigla) AS Cidade "
                       "FROM (Associacoes A LEFT JOIN Municipios M ON M.Municipio_ID = A.Municipio_ID) "
                       "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID "
                       "WHERE A.Associacao_ID IS NOT NULL");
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
    static const entidade::Entidade e = descreveEscritorio();
    return e;
}

const entidade::Entidade& associacao()
{
    static const entidade::Entidade e = descreveAssociacao();
    return e;
}

} // namespace entidades
