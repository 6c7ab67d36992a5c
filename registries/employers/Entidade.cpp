#include "registries/employers/Entidade.h"

namespace entidades {

namespace {

using entidade::Busca;
using entidade::Lista;
using entidade::Tipo;

Lista escritorios()
{
    return {QStringLiteral("qryEscritorioLookup"),
            QStringLiteral("Escritorio_ID"),
            QStringLiteral("Nome"),
            {QStringLiteral("Escritorio"), QStringLiteral("Escritorio_ID, Nome AS Escritorio"), QStringLiteral("Escritorios"),
             QStringLiteral("Nome"), QStringLiteral("Escritorio_ID"), QStringLiteral("Nome"), 320, 300, false}};
}

Lista cnaes()
{
    return {QStringLiteral("qryCNAELookup"),
            QStringLiteral("CNAEID"),
            QStringLiteral("Descricao"),
            {QStringLiteral("CNAE"), QStringLiteral("CnaeID, Descricao AS Atividade"), QStringLiteral("CNAE"),
             QStringLiteral("CNAEID"), QStringLiteral("CNAEID"), QStringLiteral("CNAEID"), 500, 300, true},
            true};
}

Lista categorias()
{
    return {QStringLiteral("qryCategoriaLookup"),
            QStringLiteral("Categoria_ID"),
            QStringLiteral("Descricao"),
            {QStringLiteral("Categoria"), QStringLiteral("Categoria_ID, Descricao AS Categoria"), QStringLiteral("Categorias"),
             QStringLiteral("Descricao"), QStringLiteral("Categoria_ID"), QStringLiteral("Descricao"), 320, 300, false}};
}

Lista atividades()
{
    return {QStringLiteral("qryAtividadeLookup"),
            QStringLiteral("AtividadeID"),
            QStringLiteral("Descricao"),
            {QStringLiteral("Atividade"), QStringLiteral("AtividadeID, Descricao AS Atividade"), QStringLiteral("Atividades"),
             QStringLiteral("Descricao"), QStringLiteral("AtividadeID"), QStringLiteral("Descricao"), 500, 300, true},
            true};
}

// The F2 search of a code box beside its list (no list of its own).
Lista soPesquisa(Lista lista)
{
    lista.consulta.clear();
    return lista;
}

entidade::Entidade descrevePatronal()
{
    entidade::Entidade e;
    e.tabela = QStringLiteral("Patronais");
    e.chave = QStringLiteral("Patronal_ID");
    e.titulo = QStringLiteral("Cadastro de Patronais");
    e.campos = {
        {.coluna = e.chave,
         .rotulo = QStringLiteral("Código"),
         .nome = QStringLiteral("DBEdit1"),
         .largura = 2,
         .larguraMaxima = 90},
        {.coluna = QStringLiteral("RazaoSocial"),
         .rotulo = QStringLiteral("Razão Social"),
         .nome = QStringLiteral("DBEdit2"),
         .tamanho = 70,
         .largura = 6},
        {.coluna = QStringLiteral("Fantasia"),
         .rotulo = QStringLiteral("Nome Fantasia"),
         .nome = QStringLiteral("DBEdit3"),
         .tamanho = 40,
         .largura = 4},
        {.coluna = QStringLiteral("Endereco"),
         .rotulo = QStringLiteral("Endereço"),
         .nome = QStringLiteral("DBEdit4"),
         .tamanho = 35,
         .largura = 5},
        {.coluna = QStringLiteral("Numero"),
         .rotulo = QStringLiteral("Número"),
         .nome = QStringLiteral("DBEdit5"),
         .tamanho = 5,
         .largura = 1},
        {.coluna = QStringLiteral("Complemento"),
         .rotulo = QStringLiteral("Complemento"),
         .nome = QStringLiteral("DBEdit6"),
         .tamanho = 20,
         .largura = 3},
        {.coluna = QStringLiteral("Bairro"),
         .rotulo = QStringLiteral("Bairro"),
         .nome = QStringLiteral("DBEdit7"),
         .tamanho = 25,
         .largura = 3},
        {.coluna = QStringLiteral("CEP"),
         .rotulo = QStringLiteral("CEP"),
         .nome = QStringLiteral("DBEdit8"),
         .tipo = Tipo::Mascara,
         .mascara = QStringLiteral("99999-999;1;_"),
         .largura = 2},
        {.coluna = QStringLiteral("Municipio_ID"),
         .rotulo = QStringLiteral("Município (F2 - Pesquisa)"),
         .nome = QStringLiteral("DBLookupComboBox1"),
         .tipo = Tipo::Lista,
         .largura = 5,
         .lista = entidade::listas::municipios()},
        {.coluna = QStringLiteral("TipoInscricao_ID"),
         .rotulo = QStringLiteral("Tipo Inscrição"),
         .nome = QStringLiteral("DBLookupComboBox2"),
         .tipo = Tipo::Lista,
         .largura = 2,
         .lista = {QStringLiteral("qryTipoInscricaoPatLookup"), QStringLiteral("TipoInscricaoID"),
                   QStringLiteral("TipoInscricao")}},
        {.coluna = QStringLiteral("CNPJ/CEI"),
         .rotulo = QStringLiteral("CNPJ/CEI/CPF"),
         .nome = QStringLiteral("DBEdit9"),
         .largura = 3},
        {.coluna = QStringLiteral("InscEstadual"),
         .rotulo = QStringLiteral("Inscrição Estadual"),
         .nome = QStringLiteral("DBEdit10"),
         .tamanho = 15,
         .largura = 2},
        {.coluna = QStringLiteral("InicioAtividade"),
         .rotulo = QStringLiteral("Início"),
         .nome = QStringLiteral("DBEdit11"),
         .tipo = Tipo::Data,
         .largura = 2,
         .larguraMaxima = 130},
        {.coluna = QStringLiteral("Telefone"),
         .rotulo = QStringLiteral("Telefone"),
         .nome = QStringLiteral("DBEdit12"),
         .tipo = Tipo::Mascara,
         .mascara = entidade::kMascaraFone,
         .largura = 2},
        {.coluna = QStringLiteral("FAX"),
         .rotulo = QStringLiteral("FAX"),
         .nome = QStringLiteral("DBEdit13"),
         .tipo = Tipo::Mascara,
         .mascara = entidade::kMascaraFone,
         .largura = 2},
        {.coluna = QStringLiteral("CNAEID"),
         .nome = QStringLiteral("DBEdit19"),
         .tamanho = 3,
         .lista = soPesquisa(cnaes()),
         .larguraMaxima = 60},
        {.coluna = QStringLiteral("CNAEID"),
         .rotulo = QStringLiteral("CNAE (F2 - Pesquisa)"),
         .nome = QStringLiteral("DBLookupComboBox3"),
         .tipo = Tipo::Lista,
         .largura = 4,
         .lista = cnaes()},
        {.coluna = QStringLiteral("Escritorio_ID"),
         .nome = QStringLiteral("DBEdit14"),
         .tipo = Tipo::Digitos,
         .lista = soPesquisa(escritorios()),
         .larguraMaxima = 70},
        {.coluna = QStringLiteral("Escritorio_ID"),
         .rotulo = QStringLiteral("Cód. / Nome do Escritório (F2 - Pesquisa)"),
         .nome = QStringLiteral("DBLookupComboBox4"),
         .tipo = Tipo::Lista,
         .largura = 5,
         .lista = escritorios()},
        {.coluna = QStringLiteral("Setor_ID"),
         .rotulo = QStringLiteral("Setor (F2 - Pesquisa)"),
         .nome = QStringLiteral("DBLookupComboBox5"),
         .tipo = Tipo::Lista,
         .largura = 2,
         .lista = entidade::listas::setores()},
        {.coluna = QStringLiteral("Categoria_ID"),
         .rotulo = QStringLiteral("Categoria (F2 - Pesquisa)"),
         .nome = QStringLiteral("lcbCategoria"),
         .tipo = Tipo::Lista,
         .largura = 2,
         .lista = categorias()},
        {.coluna = QStringLiteral("AtividadeID"),
         .rotulo = QStringLiteral("Atividade (F2 - Pesq.)"),
         .nome = QStringLiteral("lcbAtividade"),
         .tipo = Tipo::Lista,
         .largura = 3,
         .lista = atividades()},
        {.coluna = QStringLiteral("email"),
         .rotulo = QStringLiteral("e-mail"),
         .nome = QStringLiteral("DBEdit15"),
         .tipo = Tipo::Minusculas,
         .tamanho = 60,
         .largura = 5},
        {.coluna = QStringLiteral("Contato"),
         .rotulo = QStringLiteral("Pessoa p/ Contato"),
         .nome = QStringLiteral("DBEdit16"),
         .tamanho = 45,
         .largura = 4},
        {.coluna = QStringLiteral("Ativo"),
         .rotulo = QStringLiteral("Situação"),
         .nome = QStringLiteral("DBRadioGroup1"),
         .tipo = Tipo::Opcoes,
         .largura = 3,
         .opcoes = {{QStringLiteral("Ativa"), 1}, {QStringLiteral("Inativa"), 0}}},
        {.coluna = QStringLiteral("DataBaixa"),
         .rotulo = QStringLiteral("Baixa"),
         .nome = QStringLiteral("DBEdit17"),
         .tipo = Tipo::Data,
         .largura = 2,
         .larguraMaxima = 130},
        {.coluna = QStringLiteral("BaixaSolicitada"),
         .rotulo = QStringLiteral("Canc. solicitado por"),
         .nome = QStringLiteral("DBEdit18"),
         .tamanho = 50,
         .largura = 7},
        {.coluna = QStringLiteral("Confederativa"),
         .rotulo = QStringLiteral("Confederativa"),
         .nome = QStringLiteral("DBCheckBox2"),
         .tipo = Tipo::Marca},
        {.coluna = QStringLiteral("Sindical"),
         .rotulo = QStringLiteral("Sindical"),
         .nome = QStringLiteral("DBCheckBox3"),
         .tipo = Tipo::Marca},
        {.coluna = QStringLiteral("Negocial"),
         .rotulo = QStringLiteral("Negocial"),
         .nome = QStringLiteral("DBCheckBox4"),
         .tipo = Tipo::Marca},
        {.coluna = QStringLiteral("Associativa"),
         .rotulo = QStringLiteral("Associativa"),
         .nome = QStringLiteral("DBCheckBox5"),
         .tipo = Tipo::Marca},
        {.coluna = QStringLiteral("Orcamentaria"),
         .rotulo = QStringLiteral("Outras Guias"),
         .nome = QStringLiteral("DBCheckBox1"),
         .tipo = Tipo::Marca},
        {.coluna = QStringLiteral("NaoPodeVotar"),
         .rotulo = QStringLiteral("Não tem direito a voto"),
         .nome = QStringLiteral("DBCheckBox6"),
         .tipo = Tipo::Marca,
         .dica = QStringLiteral("Marque essa opção caso esse Patronal não deva aparecer na lista de votantes")},
        {.coluna = QStringLiteral("Observacoes"),
         .rotulo = QStringLiteral("Observações"),
         .nome = QStringLiteral("RzMemo1"),
         .tipo = Tipo::Memo,
         .largura = 12},
    };
    e.enderecos = {AddressColumns{}};

    e.pesquisa.selecao = QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.\"CNPJ/CEI\", P.Endereco, S.Descricao AS Setor, "
                                        "C.Descricao AS Categoria, P.Confederativa, P.Negocial, P.Sindical "
                                        "FROM (Patronais P LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID) "
                                        "LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID "
                                        "WHERE P.Patronal_ID > 0");
    auto lista = [](const char* consulta) { return Lista{QString::fromLatin1(consulta)}; };
    e.pesquisa.filtros = {
        {QStringLiteral("TxtCodigo"), QStringLiteral("Código"), Busca::CodigoNaoZero, {QStringLiteral("P.Patronal_ID")}},
        {QStringLiteral("TxtNome"), QStringLiteral("Nome"), Busca::PrefixoDobrado, {QStringLiteral("P.RazaoSocialBusca")}},
        {QStringLiteral("txtEndereco"), QStringLiteral("Endereço"), Busca::Prefixo, {QStringLiteral("P.Endereco")}},
        {QStringLiteral("txtCNPJCEI"), QStringLiteral("CNPJ/CEI"), Busca::Prefixo, {QStringLiteral("P.\"CNPJ/CEI\"")}},
        {QStringLiteral("DbCbSetores"),
         QStringLiteral("Setor"),
         Busca::Igual,
         {QStringLiteral("P.Setor_ID")},
         lista("qrySetorLookup")},
        {QStringLiteral("DbCBCategorias"),
         QStringLiteral("Categoria"),
         Busca::Igual,
         {QStringLiteral("P.Categoria_ID")},
         lista("qryCategoriaLookup")},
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
    const QString porCodigo = QStringLiteral(", P.Patronal_ID");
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
    static const entidade::Entidade e = descrevePatronal();
    return e;
}

} // namespace entidades
