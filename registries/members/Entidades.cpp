/*
 * Builds each member and dependant editor description once, for each of three types, and hands out
 * references to them. montaSocios and montaDependentes fill an entidade::Entidade with the table,
 * the window title, the bound fields and the picker's filter boxes and grid columns. municipios
 * supplies the town list used by the three town fields. socios and dependentes keep the three
 * built descriptions in function-local static arrays indexed through indice. The first call to
 * either function builds all three descriptions of its kind, and later calls return references to
 * those same objects.
 */
#include "registries/members/Entidades.h"

#include "registries/members/MemberRules.h"

namespace entidades {

using entidade::Busca;
using entidade::Coluna;
using entidade::data;
using entidade::digitos;
using entidade::Filtro;
using entidade::Lista;
using entidade::lista;
using entidade::marca;
using entidade::mascara;
using entidade::opcoes;
using entidade::situacao;
using entidade::texto;
using entidade::listas::tabela;

namespace {

// The towns, shown as "town - state"; F2 searches the towns by name, showing town and state.
Lista municipios()
{
    // Only the search is replaced; the rest of the list comes from entidade::listas::municipios().
    // The LEFT JOIN keeps a town whose UF_ID has no row in UFs, and that town's Sigla comes back
    // null.
    Lista l = entidade::listas::municipios();
    l.pesquisa = {QStringLiteral("Municípios"),
                  QStringLiteral("M.Municipio_ID, M.Nome AS Cidade, U.Sigla"),
                  QStringLiteral("Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"),
                  QStringLiteral("M.Nome, U.Sigla"),
                  QStringLiteral("Municipio_ID"),
                  QStringLiteral("M.Nome")};
    // Returned by value, so each of the three town fields of a member (home, work and birthplace)
    // gets its own copy.
    return l;
}

// Builds one member description. Any type other than Usuario or Funcionario, Socio included, gets
// the plain member title.
entidade::Entidade montaSocios(int tipo)
{
    entidade::Entidade e;
    e.tabela = QStringLiteral("Socios");
    // The number box follows the member editor's own rule (a number of the editor's type), not
    // the base editor's code box.
    switch (tipo) {
    case members::Usuario:
        e.titulo = QStringLiteral("Cadastro de Sócios/Usuários");
        break;
    case members::Funcionario:
        e.titulo = QStringLiteral("Cadastro de Funcionários");
        break;
    // The default branch also takes unknown type numbers. socios only ever passes the three named
    // types.
    default:
        e.titulo = QStringLiteral("Cadastro de Sócios");
    }
    // Each helper takes the control's object name, the Socios column it binds and the caption, in
    // that order. The grouping comments only mark runs of fields; the list order is the order of
    // e.campos.
    e.campos = {
        digitos("txtCodigo", "Socio_ID", "Código").pixels(90),
        texto("txtNome", "Nome", "Nome", 40),
        data("dtNascimento", "DataNascimento", "Data de Nascimento"),
        lista("lcbEstadoCivil", "EstadoCivil_ID", "Estado Civil (F2 - Pesq.)",
              tabela("qryEstadoCivilLookup", "EstadoCivil", "EstadoCivil_ID", "Estado Civil")),
        texto("txtPai", "Pai", "Pai", 40),
        texto("txtMae", "Mae", "Mãe", 40),
        data("dtCadastro", "DataCadastro", "Data Cadastro"),
        lista("lcbCargos", "Cargo_ID", "Cargo (F2 - Pesquisa)", tabela("qryCargoLookup", "Cargos", "Cargo_ID", "Cargo")),
        marca("ckAfastado", "Afastado", "Afastado"),
        situacao("rgSituacao"),
        // Home address.
        mascara("txtCEP", "CEP", "CEP", entidade::kMascaraCep),
        texto("txtEndereco", "Endereco", "Endereço", 35),
        texto("txtNumero", "Numero", "Número", 5),
        texto("txtComplemento", "Complemento", "Complemento", 20),
        texto("txtBairro", "Bairro", "Bairro", 20),
        lista("lcbMunicipio", "Municipio_ID", "Município (F2 - Pesquisa)", municipios()),
        lista("lcbSetor", "Setor_ID", "Setor (F2 - Pesquisa)", entidade::listas::setores()),
        mascara("txtCelular", "TelefoneCelular", "Celular SMS", entidade::kMascaraFone),
        mascara("txtTelefone", "Telefone", "Telefone Fixo", entidade::kMascaraFone),
        lista("lcbEscolaridade", "Escolaridade_ID", "Escolaridade (F2 - Pesquisa)",
              tabela("qryEscolaridade", "Escolaridade", "Escolaridade_ID", "Escolaridade")),
        lista("lcbOperadora", "OperadoraCelular_ID", "Operadora",
              tabela("qryOperadora", "OperadoraCelular", "OperadoraCelular_ID", "Operadora", true)),
        // Work address.
        texto("txtEnderecoComercial", "EnderecoComercial", "Endereço", 35),
        texto("txtNumeroComercial", "NumeroComercial", "Número", 5),
        texto("txtComplementoComercial", "ComplementoComercial", "Complemento", 20),
        texto("txtBairroComercial", "BairroComercial", "Bairro", 20),
        mascara("DBEdit24", "CEPComercial", "CEP", entidade::kMascaraCep),
        lista("DBLookupComboBox5", "MunicipioComercial_ID", "Município (F2 - Pesquisa)", municipios()),
        mascara("txtTelefoneComercial", "TelefoneComercial", "Telefone", entidade::kMascaraFone),
        // Documents.
        texto("txtEmail", "Email", "e-mail", 200),
        texto("txtCPF", "CPF", "CPF", 18),
        texto("txtRG", "RG", "RG", 14),
        texto("txtCTPS", "CTPS", "CTPS", 30),
        texto("txtTitulo", "Titulo", "Título", 18),
        texto("txtZona", "Zona", "Zona", 3),
        texto("txtSecao", "Secao", "Seção", 4),
        lista("lcbNaturalidade", "Naturalidade_ID", "Naturalidade", municipios()),
        marca("ckCancelado", "Cancelado", "Cancelado"),
        data("dtCancelamento", "DataCancelamento", "Data Cancelamento"),
        // Beside the photo.
        texto("txtViaCarteirinha", "ViaCarteirinha", "Via Cart.").pixels(60),
        opcoes("rgSexo", "Sexo", "Sexo",
               {{QStringLiteral("Masculino"), QStringLiteral("M")}, {QStringLiteral("Feminino"), QStringLiteral("F")}}),
        marca("ckPlanoOdontologico", "PossuiPlanoOdontologico", "Plano Odontológico"),
    };
    // Only user members get the dentist tick box. It is appended after every shared field, so the
    // shared fields have the same positions in all three descriptions.
    if (tipo == members::Usuario)
        e.campos << marca("ckPodeAgendarDentista", "PodeAgendarDentista", "Pode agendar dentista");
    // The first address uses AddressColumns' defaults. The second names the work columns, which
    // are the same columns bound above by the work fields. These include DBEdit24 and
    // DBLookupComboBox5, whose control names do not match their columns, so renaming a work column
    // means changing both places.
    e.enderecos = {AddressColumns{},
                   {QStringLiteral("CEPComercial"), QStringLiteral("MunicipioComercial_ID"), QStringLiteral("EnderecoComercial"),
                    QStringLiteral("BairroComercial"), QStringLiteral("NumeroComercial")}};

    // The member picker: its boxes, its grid and the order each title sets.
    e.pesquisa.filtros = {
        {QStringLiteral("TxtCodigo"), QStringLiteral("Matrícula:"), Busca::CodigoNaoZero, {QStringLiteral("S.Socio_ID")}},
        {QStringLiteral("TxtNome"), QStringLiteral("Sócio:"), Busca::PrefixoDobrado, {QStringLiteral("S.NomeBusca")}},
        // The exact day.
        {QStringLiteral("dtNasc"), QStringLiteral("Data Nasc.:"), Busca::Igual, {QStringLiteral("S.DataNascimento")}},
        {QStringLiteral("txtCodEmp"), QStringLiteral("Cod.Emp:"), Busca::CodigoNaoZero, {QStringLiteral("P.Patronal_ID")}},
        {QStringLiteral("TxtEmpresa"), QStringLiteral("Empresa:"), Busca::Prefixo, {QStringLiteral("P.RazaoSocial")}},
        {QStringLiteral("ckAtivos"), QStringLiteral("Somente ativos"), Busca::Somente, {QStringLiteral("S.Ativo = 1")}},
        // Ticked, members without a current employer are listed too.
        {QStringLiteral("ckSemPatronais"), QStringLiteral("Mostrar sócios sem patronais"), Busca::Somente, {}},
    };
    // Each grid column gives the result column name, the title, a width and the expression a click
    // on its title orders by. Patronal_ID and RazaoSocial come through the P. alias and S. columns
    // through S., so both aliases must exist in the picker's query.
    e.pesquisa.colunas = {
        {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 70, QStringLiteral("S.Socio_ID")},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), 280, QStringLiteral("S.Nome")},
        {QStringLiteral("DataCadastro"), QStringLiteral("Data cadastro"), 100, QStringLiteral("S.DataCadastro")},
        {QStringLiteral("DataNascimento"), QStringLiteral("Data Nasc."), 90, QStringLiteral("S.DataNascimento")},
        {QStringLiteral("Patronal_ID"), QStringLiteral("Patronal"), 60, QStringLiteral("P.Patronal_ID")},
        {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 0, QStringLiteral("P.RazaoSocial")},
    };
    return e;
}

// Builds one dependant description. Usuario changes only the title and Funcionario changes only
// the member caption, so the Socio and Funcionario descriptions share a title.
entidade::Entidade montaDependentes(int tipo)
{
    entidade::Entidade e;
    e.tabela = QStringLiteral("Dependentes");
    e.titulo =
        tipo == members::Usuario ? QStringLiteral("Cadastro de Dependentes/Usuários") : QStringLiteral("Cadastro de Dependentes");
    // The first field binds the owning member's Socio_ID, which ties each dependant row to a
    // member. Its caption names a staff member only for Funcionario.
    e.campos = {
        digitos("lcbSocio", "Socio_ID", tipo == members::Funcionario ? "Funcionário (F2 - Pesquisa)" : "Sócio (F2 - Pesquisa)")
            .pixels(90),
        texto("txtNome", "Nome", "Nome", 40),
        data("RzDBDateTimeEdit1", "DataNascimento", "Data de Nascimento"),
        lista("lcbParentesco", "Parentesco_ID", "Parentesco (F2 - Pesq.)",
              tabela("qryParentescoLookup", "Parentescos", "Parentesco_ID", "Parentesco")),
        texto("DBEdit3", "MsgCarteirinha", "Mensagem Carteirinha", 100),
        marca("ckDeficiente", "Deficiente", "Deficiente ?"),
        texto("RzDBEdit1", "ViaCarteirinha", "Via Cart.").pixels(60),
        marca("ckPlanoOdontologico", "PossuiPlanoOdontologico", "Plano Odontológico"),
    };

    // The dependant picker: its boxes, its grid and the order each title sets.
    e.pesquisa.filtros = {
        {QStringLiteral("TxtCodigo"), QStringLiteral("Matrícula:"), Busca::CodigoNaoZero, {QStringLiteral("S.Socio_ID")}},
        {QStringLiteral("TxtNome"), QStringLiteral("Sócio:"), Busca::PrefixoDobrado, {QStringLiteral("S.NomeBusca")}},
        {QStringLiteral("txtNomeDep"), QStringLiteral("Dependente:"), Busca::PrefixoDobrado, {QStringLiteral("D.NomeBusca")}},
        {QStringLiteral("CheckBox1"), QStringLiteral("Somente ativos"), Busca::Somente, {QStringLiteral("S.Ativo = 1")}},
    };
    // The grid shows the member's name and the dependant's name side by side. The dependant's name
    // comes back under the alias NomeDep, so it does not clash with the member's Nome.
    e.pesquisa.colunas = {
        {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 70, QStringLiteral("S.Socio_ID")},
        {QStringLiteral("Nome"), QStringLiteral("Sócio"), 260, QStringLiteral("S.Nome")},
        {QStringLiteral("NomeDep"), QStringLiteral("Dependente"), 260, QStringLiteral("D.Nome")},
        {QStringLiteral("Parentesco"), QStringLiteral("Parentesco"), 0, QStringLiteral("P.Descricao")},
    };
    return e;
}

// Maps a type to its slot in the static arrays: Usuario gives 1, Funcionario gives 2, and anything
// else, Socio or an unknown number, gives 0. An out-of-range type therefore never reads past the
// three-element arrays.
int indice(int tipo)
{
    return tipo == members::Usuario ? 1 : tipo == members::Funcionario ? 2 : 0;
}

} // namespace

// The static array is built once, on the first call; C++ makes that initialisation thread-safe.
// All three member descriptions are built then, even if only one is asked for. The returned
// reference stays valid for the rest of the program.
const entidade::Entidade& socios(int tipo)
{
    static const entidade::Entidade todos[] = {montaSocios(members::Socio), montaSocios(members::Usuario),
                                               montaSocios(members::Funcionario)};
    return todos[indice(tipo)];
}

const entidade::Entidade& dependentes(int tipo)
{
    // Built once on the first call, like socios, and indexed by the same mapping.
    static const entidade::Entidade todos[] = {montaDependentes(members::Socio), montaDependentes(members::Usuario),
                                               montaDependentes(members::Funcionario)};
    return todos[indice(tipo)];
}

} // namespace entidades
