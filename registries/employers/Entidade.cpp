/*
 * Describes the employer once for the generic editor and picker. Four helpers build the lookup
 * lists for offices, CNAE codes, categories and activities. descrevePatronal fills an
 * entidade::Entidade with the table, key, editor fields, address and picker (query, filters, grid
 * columns, orders). patronal() builds that description on its first call and hands the same
 * instance to every caller after that. Each call of a helper builds a new list by value, so every
 * field, filter and search that uses one holds its own copy.
 */
#include "registries/employers/Entidade.h"

namespace entidades {

namespace {

using entidade::Busca;
using entidade::data;
using entidade::digitos;
using entidade::kMascaraFone;
using entidade::Lista;
using entidade::lista;
using entidade::marca;
using entidade::mascara;
using entidade::memo;
using entidade::minusculas;
using entidade::situacao;
using entidade::texto;

// Offices: the lookup query, its key and shown column, then a nested group whose second string is
// a column list that aliases Nome as Escritorio. DBEdit14's F2 search, DBLookupComboBox4 and the
// picker's office filter all use it, so a change here reaches all three.
Lista escritorios()
{
    return {QStringLiteral("qryEscritorioLookup"),
            QStringLiteral("Escritorio_ID"),
            QStringLiteral("Nome"),
            {QStringLiteral("Escritorio"), QStringLiteral("Escritorio_ID, Nome AS Escritorio"), QStringLiteral("Escritorios"),
             QStringLiteral("Nome"), QStringLiteral("Escritorio_ID"), QStringLiteral("Nome"), 320, 300, false}};
}

// CNAE codes: where offices and categories hold their name column in the nested group, this list
// holds CNAEID. Both the group and the list end in a true that those two lists leave out.
// DBEdit19's search and DBLookupComboBox3 share it.
Lista cnaes()
{
    return {QStringLiteral("qryCNAELookup"),
            QStringLiteral("CNAEID"),
            QStringLiteral("Descricao"),
            {QStringLiteral("CNAE"), QStringLiteral("CnaeID, Descricao AS Atividade"), QStringLiteral("CNAE"),
             QStringLiteral("CNAEID"), QStringLiteral("CNAEID"), QStringLiteral("CNAEID"), 500, 300, true},
            true};
}

// Categories: same shape as the office list, keyed on Categoria_ID and showing Descricao; the
// picker's category filter builds its own list from the query name only.
Lista categorias()
{
    return {QStringLiteral("qryCategoriaLookup"),
            QStringLiteral("Categoria_ID"),
            QStringLiteral("Descricao"),
            {QStringLiteral("Categoria"), QStringLiteral("Categoria_ID, Descricao AS Categoria"), QStringLiteral("Categorias"),
             QStringLiteral("Descricao"), QStringLiteral("Categoria_ID"), QStringLiteral("Descricao"), 320, 300, false}};
}

// Activities: same shape as the CNAE list, with both trailing true values, but keyed on
// AtividadeID and with Descricao where the CNAE list holds CNAEID.
Lista atividades()
{
    return {QStringLiteral("qryAtividadeLookup"),
            QStringLiteral("AtividadeID"),
            QStringLiteral("Descricao"),
            {QStringLiteral("Atividade"), QStringLiteral("AtividadeID, Descricao AS Atividade"), QStringLiteral("Atividades"),
             QStringLiteral("Descricao"), QStringLiteral("AtividadeID"), QStringLiteral("Descricao"), 500, 300, true},
            true};
}

entidade::Entidade descrevePatronal()
{
    entidade::Entidade e;
    e.tabela = QStringLiteral("Patronais");
    e.chave = QStringLiteral("Patronal_ID");
    e.titulo = QStringLiteral("Cadastro de Patronais");
    // The registration kind list carries only query, key and shown column, with no nested group.
    const Lista tiposInscricao{QStringLiteral("qryTipoInscricaoPatLookup"), QStringLiteral("TipoInscricaoID"),
                               QStringLiteral("TipoInscricao")};
    // Each field gives its control name, the column it binds and its caption, with an optional
    // length; colunas and pixels set its width. DBEdit19 and DBLookupComboBox3 bind the same
    // CNAEID column, as DBEdit14 and DBLookupComboBox4 do Escritorio_ID, so each code box and its
    // list show one value.
    e.campos = {
        texto("DBEdit1", "Patronal_ID", "Código").colunas(2).pixels(90),
        texto("DBEdit2", "RazaoSocial", "Razão Social", 70).colunas(6),
        texto("DBEdit3", "Fantasia", "Nome Fantasia", 40).colunas(4),
        texto("DBEdit4", "Endereco", "Endereço", 35).colunas(5),
        texto("DBEdit5", "Numero", "Número", 5),
        texto("DBEdit6", "Complemento", "Complemento", 20).colunas(3),
        texto("DBEdit7", "Bairro", "Bairro", 25).colunas(3),
        // The employer's postal code shows its blanks as "_" while typed.
        mascara("DBEdit8", "CEP", "CEP", QStringLiteral("99999-999;1;_")).colunas(2),
        lista("DBLookupComboBox1", "Municipio_ID", "Município (F2 - Pesquisa)", entidade::listas::municipios()).colunas(5),
        lista("DBLookupComboBox2", "TipoInscricao_ID", "Tipo Inscrição", tiposInscricao).colunas(2),
        texto("DBEdit9", "CNPJ/CEI", "CNPJ/CEI/CPF").colunas(3),
        texto("DBEdit10", "InscEstadual", "Inscrição Estadual", 15).colunas(2),
        data("DBEdit11", "InicioAtividade", "Início").colunas(2),
        mascara("DBEdit12", "Telefone", "Telefone", kMascaraFone).colunas(2),
        mascara("DBEdit13", "FAX", "FAX", kMascaraFone).colunas(2),
        // Each code box beside its list searches that list on F2.
        texto("DBEdit19", "CNAEID", "", 3).comBusca(cnaes()).pixels(60),
        lista("DBLookupComboBox3", "CNAEID", "CNAE (F2 - Pesquisa)", cnaes()).colunas(4),
        digitos("DBEdit14", "Escritorio_ID", "").comBusca(escritorios()).pixels(70),
        lista("DBLookupComboBox4", "Escritorio_ID", "Cód. / Nome do Escritório (F2 - Pesquisa)", escritorios()).colunas(5),
        lista("DBLookupComboBox5", "Setor_ID", "Setor (F2 - Pesquisa)", entidade::listas::setores()).colunas(2),
        lista("lcbCategoria", "Categoria_ID", "Categoria (F2 - Pesquisa)", categorias()).colunas(2),
        lista("lcbAtividade", "AtividadeID", "Atividade (F2 - Pesq.)", atividades()).colunas(3),
        minusculas("DBEdit15", "email", "e-mail", 60).colunas(5),
        texto("DBEdit16", "Contato", "Pessoa p/ Contato", 45).colunas(4),
        situacao("DBRadioGroup1").colunas(3),
        data("DBEdit17", "DataBaixa", "Baixa").colunas(2),
        texto("DBEdit18", "BaixaSolicitada", "Canc. solicitado por", 50).colunas(7),
        marca("DBCheckBox2", "Confederativa", "Confederativa"),
        marca("DBCheckBox3", "Sindical", "Sindical"),
        marca("DBCheckBox4", "Negocial", "Negocial"),
        marca("DBCheckBox5", "Associativa", "Associativa"),
        marca("DBCheckBox1", "Orcamentaria", "Outras Guias"),
        marca("DBCheckBox6", "NaoPodeVotar", "Não tem direito a voto")
            .comDica(QStringLiteral("Marque essa opção caso esse Patronal não deva aparecer na lista de votantes")),
        memo("RzMemo1", "Observacoes", "Observações").colunas(12),
    };
    e.enderecos = {AddressColumns{}};

    // The picker's base query aliases Patronais as P, so every filter and order below names its
    // columns with P. and quotes "CNPJ/CEI" because of the slash. The LEFT JOINs keep employers
    // with no sector or category, whose Setor and Categoria come back null. Patronal_ID > 0 leaves
    // out code 0 and negative codes.
    e.pesquisa.selecao = QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.\"CNPJ/CEI\", P.Endereco, S.Descricao AS Setor, "
                                        "C.Descricao AS Categoria, P.Confederativa, P.Negocial, P.Sindical "
                                        "FROM (Patronais P LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID) "
                                        "LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID "
                                        "WHERE P.Patronal_ID > 0");
    // Builds a list from a query name alone, for filters that need only the lookup query.
    auto listaDe = [](const char* consulta) { return Lista{QString::fromLatin1(consulta)}; };
    // Name searches run on RazaoSocialBusca, not RazaoSocial, and so does the name order below.
    // somenteAtivos has no caption and carries a whole condition, P.Ativo = 1, rather than a
    // column.
    e.pesquisa.filtros = {
        {QStringLiteral("TxtCodigo"), QStringLiteral("Código"), Busca::CodigoNaoZero, {QStringLiteral("P.Patronal_ID")}},
        {QStringLiteral("TxtNome"), QStringLiteral("Nome"), Busca::PrefixoDobrado, {QStringLiteral("P.RazaoSocialBusca")}},
        {QStringLiteral("txtEndereco"), QStringLiteral("Endereço"), Busca::Prefixo, {QStringLiteral("P.Endereco")}},
        {QStringLiteral("txtCNPJCEI"), QStringLiteral("CNPJ/CEI"), Busca::Prefixo, {QStringLiteral("P.\"CNPJ/CEI\"")}},
        {QStringLiteral("DbCbSetores"),
         QStringLiteral("Setor"),
         Busca::Igual,
         {QStringLiteral("P.Setor_ID")},
         listaDe("qrySetorLookup")},
        {QStringLiteral("DbCBCategorias"),
         QStringLiteral("Categoria"),
         Busca::Igual,
         {QStringLiteral("P.Categoria_ID")},
         listaDe("qryCategoriaLookup")},
        {QStringLiteral("lcbEscritorio"),
         QStringLiteral("Escritório (F2 - Pesquisa)"),
         Busca::Igual,
         {QStringLiteral("P.Escritorio_ID")},
         escritorios()},
        {QStringLiteral("CkConfederativa"), QStringLiteral("Confederativa"), Busca::Marcado, {QStringLiteral("P.Confederativa")}},
        {QStringLiteral("CkNegocial"), QStringLiteral("Negocial"), Busca::Marcado, {QStringLiteral("P.Negocial")}},
        {QStringLiteral("CkSindical"), QStringLiteral("Sindical"), Busca::Marcado, {QStringLiteral("P.Sindical")}},
        {QStringLiteral("somenteAtivos"), QString(), Busca::Somente, {QStringLiteral("P.Ativo = 1")}},
    };
    // The grid's Setor and Categoria columns show the joined descriptions but point their last
    // entry at the ID columns, names the orders below also accept.
    e.pesquisa.colunas = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("Codigo"), 51, QStringLiteral("Patronal_ID")},
        {QStringLiteral("RazaoSocial"), QStringLiteral("Razao Social"), 230, QStringLiteral("RazaoSocial")},
        {QStringLiteral("CNPJ/CEI"), QStringLiteral("CNPJ/CEI"), 130, QStringLiteral("CNPJ/CEI")},
        {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 200, QStringLiteral("Endereco")},
        {QStringLiteral("Setor"), QStringLiteral("Setor"), 62, QStringLiteral("Setor_ID")},
        {QStringLiteral("Categoria"), QStringLiteral("Categoria"), 138, QStringLiteral("Categoria_ID")},
        {QStringLiteral("ConfederativaSN"), QStringLiteral("Confederativa"), 76, QStringLiteral("Confederativa")},
        {QStringLiteral("NegocialSN"), QStringLiteral("Negocial"), 60, QStringLiteral("Negocial")},
        {QStringLiteral("SindicalSN"), QStringLiteral("Sindical"), 60, QStringLiteral("Sindical")},
    };
    // Appended to every order but the code's own, so rows that tie sort by code: two employers in
    // one sector with codes 12 and 5 come out 5, then 12.
    const QString porCodigo = QStringLiteral(", P.Patronal_ID");
    // Some columns can be asked for by two names: CNPJ/CEI with and without brackets, Setor and
    // Setor_ID, Categoria and Categoria_ID. Only Endereco sorts with COLLATE PTBR.
    e.pesquisa.ordens = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("P.Patronal_ID")},
        {QStringLiteral("RazaoSocial"), QStringLiteral("P.RazaoSocialBusca") + porCodigo},
        {QStringLiteral("CNPJ/CEI"), QStringLiteral("P.\"CNPJ/CEI\"") + porCodigo},
        {QStringLiteral("[CNPJ/CEI]"), QStringLiteral("P.\"CNPJ/CEI\"") + porCodigo},
        {QStringLiteral("Endereco"), QStringLiteral("P.Endereco COLLATE PTBR") + porCodigo},
        {QStringLiteral("Setor"), QStringLiteral("P.Setor_ID") + porCodigo},
        {QStringLiteral("Setor_ID"), QStringLiteral("P.Setor_ID") + porCodigo},
        {QStringLiteral("Categoria"), QStringLiteral("P.Categoria_ID") + porCodigo},
        {QStringLiteral("Categoria_ID"), QStringLiteral("P.Categoria_ID") + porCodigo},
        {QStringLiteral("Confederativa"), QStringLiteral("P.Confederativa") + porCodigo},
        {QStringLiteral("Negocial"), QStringLiteral("P.Negocial") + porCodigo},
        {QStringLiteral("Sindical"), QStringLiteral("P.Sindical") + porCodigo},
    };
    return e;
}

} // namespace

const entidade::Entidade& patronal()
{
    // A function-local static, built by descrevePatronal on the first call with the initialization
    // the language makes thread-safe, and returned as the same object for the rest of the program.
    static const entidade::Entidade e = descrevePatronal();
    return e;
}

} // namespace entidades
