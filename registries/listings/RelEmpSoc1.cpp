/*
 * Builds a text listing of the address data of employers that have at least one member whose
 * employment has no DataDemissao, optionally limited to one category. The constructor lays out the
 * order combo and the category lookup, which PreparaComboCategoria fills and wires for F2 search.
 * GeraRelatorio runs ConsultaEmpSoc1 with the category key and the order index, reads all rows,
 * then prints each one through the declaration from ListagemEmpSoc1. rpRelatorioNewPage uses that
 * same declaration to print the header on every new page and resets linha to where records resume.
 */
#include "registries/listings/RelEmpSoc1.h"

#include "core/forms/LookupCombo.h"
#include "core/forms/Pesquisas.h"
#include "platform/db/Database.h"
#include "platform/textprint/ListingText.h"
#include "registries/listings/TextoListagem.h"

#include "core/forms/PainelOpcoes.h"
#include "platform/ui/Layouting.h"

#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>

// The EXISTS subquery joins PatronalSocio to Socios on both Tipo_ID and Socio_ID, so an employment
// counts only when its member exists under that type. Employers whose employments have all ended
// drop out. The LEFT JOINs keep employers without a town, with Cidade and UF left null.
db::SqlText ConsultaEmpSoc1(const QVariant& categoria, int ordem)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.Endereco, P.Numero, P.Complemento, P.Bairro, P.CEP AS Cep, "
                          "P.Telefone, P.FAX, M.Nome AS Cidade, U.Sigla AS UF"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Municipios M ON M.Municipio_ID = P.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("WHERE EXISTS (SELECT 1 FROM PatronalSocio PS JOIN Socios S ON S.Tipo_ID = PS.Tipo_ID AND "
                          "S.Socio_ID = PS.Socio_ID"));
    q.line(QStringLiteral("WHERE PS.Patronal_ID = P.Patronal_ID AND PS.DataDemissao IS NULL)"));
    // The filter is added only for a valid, non-null key, so an empty combo lists every category;
    // the key is bound to the placeholder, not pasted into the text.
    if (!categoria.isNull() && categoria.isValid())
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {categoria});
    // Index 0 sorts by code; any other index sorts by name under PTBR collation, with the code
    // breaking ties between equal names.
    q.line(ordem == 0 ? QStringLiteral("ORDER BY P.Patronal_ID")
                      : QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

void PreparaComboCategoria(LookupCombo* combo)
{
    combo->load(QStringLiteral("SELECT Categoria_ID, Descricao FROM Categorias ORDER BY Descricao COLLATE PTBR"));
    Pesquisa busca;
    busca.label = QStringLiteral("Categoria");
    busca.campos = QStringLiteral("Categoria_ID, Descricao AS Categoria");
    busca.tabela = QStringLiteral("Categorias");
    busca.pesquisa = QStringLiteral("Descricao");
    busca.ordem = QStringLiteral("Descricao");
    // The F2 search hands back Categoria_ID, the same key the combo's own list loads as its first
    // column.
    busca.retorno = QStringLiteral("Categoria_ID");
    busca.largura = 320;
    combo->searchWith(busca);
}

report::Listing ListagemEmpSoc1()
{
    using listagem::texto;
    report::Listing l;
    l.name = QStringLiteral("Empresas com Sócios");
    l.text.header = {QStringLiteral("COD  NOME                                         TELEFONE         FAX"),
                     QStringLiteral("ENDERECO                             CIDADE                     UF     CEP      "),
                     QStringLiteral("BAIRRO"), QString(80, u'=')};
    l.text.lines = 3;
    l.text.advance = 4;
    // Cells line up under the header captions: NOME starts at column 6 of the first header line,
    // so RazaoSocial sits at 6 with width 44, ending before TELEFONE at 51.
    l.text.cells = {
        texto(0, 1, 0, listagem::codigo(QStringLiteral("Patronal_ID"), 4)),
        {QStringLiteral("RazaoSocial"), 0, 6, 44},
        {QStringLiteral("Telefone"), 0, 51, 15},
        {QStringLiteral("FAX"), 0, 67, 14},
        texto(1, 1, 36, [](const report::Row& r) { return listagem::enderecoNumero(r); }),
        {QStringLiteral("Cidade"), 1, 38, 26},
        {QStringLiteral("UF"), 1, 65, 6},
        {QStringLiteral("Cep"), 1, 72, 9},
        {QStringLiteral("Bairro"), 2, 1, 80},
        listagem::regua(3, 59),
    };
    return l;
}

TformRelEmpSoc1::TformRelEmpSoc1(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEmpSoc1"));
    setWindowTitle(QStringLiteral("Relatório de Empresas com Sócios"));
    setAttribute(Qt::WA_DeleteOnClose);
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    using layouting::Span;
    layouting::Grid{
        {QStringLiteral("Ordenar por"), cbOrdem},
        {Span(2, painel::grupoCombo(Panel1, QStringLiteral("Categoria (F2 - Pesquisa)"), "lcbCategoria", lcbCategoria))}}
        .attachTo(Panel1);
    PreparaComboCategoria(lcbCategoria);
    resize(380, 200);
}

void TformRelEmpSoc1::rpRelatorioNewPage(int pagina)
{
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    // The base class runs first, then the header is printed and linha takes the line where this
    // page's first record goes.
    linha = textprint::printHeader(rpRelatorio, ListagemEmpSoc1().text);
}

void TformRelEmpSoc1::GeraRelatorio(char saida)
{
    if (!exigeOrdem(cbOrdem))
        return;
    QSqlQuery q;
    q.setForwardOnly(true);
    // A failed query raises db::Error with the driver's text rather than printing an empty report.
    if (!ConsultaEmpSoc1(lcbCategoria->key(), cbOrdem->currentIndex()).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler as empresas."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    // semDados is told whether the result is empty; when it answers true, nothing is opened or
    // printed.
    if (semDados(linhas.isEmpty()))
        return;
    Titulo = QStringLiteral("Relatório de Empresas com Sócios ordenado por ") + cbOrdem->currentText();
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    const report::Listing l = ListagemEmpSoc1();
    for (int i = 0; i < linhas.size(); ++i) {
        textprint::printRecord(rpRelatorio, l, linhas[i], linha);
        // Progress counts rows already printed, e.g. after the 3rd of 10 rows it reports 3 of 10.
        progresso(i + 1, int(linhas.size()));
    }
    emiteTexto(saida);
}
