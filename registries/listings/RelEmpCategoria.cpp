/*
 * Lists active employers sorted by category, optionally limited to one category, as a PDF page
 * report or a dot-matrix text block of four lines for each employer. ConsultaEmpCategoria builds
 * the SQL, ListagemEmpCategoria declares both layouts, and ArquivoEmpCategoria turns the chosen
 * category into a file name. The form adds an "Arquivo" button that asks for Pdf output.
 * GeraRelatorio sends only that output to the page report and prints every other output as text,
 * with rpRelatorioNewPage supplying the header and the starting line through `linha`.
 */
#include "registries/listings/RelEmpCategoria.h"

#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/Pesquisas.h"
#include "core/helpers/FuncoesTexto.h"
#include "platform/db/Database.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/BarButton.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/TextoListagem.h"

#include "core/forms/PainelOpcoes.h"
#include "platform/ui/Layouting.h"

#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

db::SqlText ConsultaEmpCategoria(const QVariant& categoria, int ordem)
{
    db::SqlText q;
    q.line(
        QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, A.Descricao AS Atividade, P.Endereco, P.Numero, P.Bairro, P.CEP,"));
    q.line(
        QStringLiteral("M.Nome AS Cidade, U.Sigla AS UF, P.Telefone, P.\"CNPJ/CEI\" AS CNPJ, P.InscEstadual, E.Escritorio_ID,"));
    q.line(QStringLiteral("E.Nome AS Escritorio, C.Descricao AS Categoria"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Atividades A ON A.AtividadeID = P.AtividadeID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON M.Municipio_ID = P.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"));
    q.line(QStringLiteral("LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID"));
    q.line(QStringLiteral("WHERE P.Ativo = 1"));
    // A null or invalid key, meaning no category chosen, keeps every category; otherwise the id is
    // bound as a parameter, not written into the SQL.
    if (!categoria.isNull() && categoria.isValid())
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {categoria});
    // Category always sorts first. Order 0 then sorts by code, and any other value sorts by name,
    // with the code breaking ties.
    q.line(ordem == 0 ? QStringLiteral("ORDER BY C.Descricao COLLATE PTBR, P.Patronal_ID")
                      : QStringLiteral("ORDER BY C.Descricao COLLATE PTBR, P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

report::Listing ListagemEmpCategoria(const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Empresas por Categoria");
    l.title = titulo;
    l.page = report::PageSetup::a4(true);
    l.font = report::Font::arial(7);
    l.titleFont = report::Font::arial(7, true);
    l.lineMm = 3.6;
    l.columns = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("COD"), 10, Qt::AlignRight, Format::Integer},
        {QStringLiteral("RazaoSocial"), QStringLiteral("RAZÃO SOCIAL"), 42, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Atividade"), QStringLiteral("ATIVIDADE"), 24, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Endereco"), QStringLiteral("ENDEREÇO"), 32, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Numero"), QStringLiteral("NÚMERO"), 11},
        {QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 22, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("CEP"), QStringLiteral("CEP"), 13},
        {QStringLiteral("Telefone"), QStringLiteral("TELEFONE"), 18},
        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 24, Qt::AlignLeft, Format::Document},
        {QStringLiteral("InscEstadual"), QStringLiteral("INSCR. EST."), 17},
        {QStringLiteral("Categoria"), QStringLiteral("CATEGORIA"), 20, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Escritorio"), QStringLiteral("ESCRITÓRIO"), 40, Qt::AlignLeft, Format::Text, 0, -1, true},
    };
    // The dot-matrix page: four lines an employer, the category in bold, a rule under them.
    l.text.header = {QStringLiteral("COD    RAZAO SOCIAL                                  ATIVIDADE"),
                     QStringLiteral("ENDERECO                                      CIDADE                          UF"),
                     QStringLiteral("CEP            TELEFONE           CNPJ                     INSCR. EST."),
                     QStringLiteral("CATEGORIA                         ESCRITORIO                                     "),
                     QString(80, u'=')};
    l.text.lines = 4;
    l.text.advance = 5;
    l.text.cells = {
        {QStringLiteral("Patronal_ID"), 0, 1, 6},
        {QStringLiteral("RazaoSocial"), 0, 8, 45},
        {QStringLiteral("Atividade"), 0, 54, 27},
        listagem::texto(1, 1, 45, [](const report::Row& r) { return listagem::enderecoNumero(r); }),
        {QStringLiteral("Cidade"), 1, 47, 31},
        {QStringLiteral("UF"), 1, 79, 2},
        {QStringLiteral("CEP"), 2, 1, 14},
        {QStringLiteral("Telefone"), 2, 16, 18},
        {QStringLiteral("CNPJ"), 2, 35, 24, 0, false, true},
        {QStringLiteral("InscEstadual"), 2, 60, 21},
        {QStringLiteral("Categoria"), 3, 1, 34, textprint::Bold},
        {QStringLiteral("Escritorio"), 3, 35, 45},
        listagem::regua(4, 59),
    };
    return l;
}

QString ArquivoEmpCategoria(const QString& categoria)
{
    // A blank name, as passed when no category is chosen, gives "Todas Categorias.pdf".
    if (categoria.trimmed().isEmpty())
        return QStringLiteral("Todas Categorias.pdf");
    // Slashes and leading dots are removed after cleaning. A cleaned name "..x" becomes "x.pdf",
    // and one that reduces to "..." ends up empty and becomes "Categoria.pdf".
    QString nome = RemoveCaracteresInvalidos(categoria).trimmed();
    // Never a name that leaves the chosen folder.
    nome.remove(u'/');
    nome.remove(u'\\');
    while (nome.startsWith(u'.'))
        nome.remove(0, 1);
    if (nome.isEmpty())
        nome = QStringLiteral("Categoria");
    return nome + QStringLiteral(".pdf");
}

TformRelEmpCategoria::TformRelEmpCategoria(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEmpCategoria"));
    setWindowTitle(QStringLiteral("Relatório de Empresas por Categoria"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The third button saves the page report as a PDF.
    btnemail->setText(QStringLiteral("Arquivo"));
    // The click asks for Pdf output, which GeraRelatorio answers with the page report under the
    // name ArquivoEmpCategoria gives it.
    ui::showOnBar(btnemail, true);
    connect(btnemail, &QToolButton::clicked, this, [this] { executa(Pdf); });

    // Code order (index 0) is preselected; any other index sorts by name inside the category.
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    using layouting::Span;
    layouting::Grid{{QStringLiteral("Ordenar por"), cbOrdem},
                    {Span(2, painel::grupoCombo(Panel1, QStringLiteral("Categoria"), "lcbCategoria", lcbCategoria))}}
        .attachTo(Panel1);
    PreparaComboCategoria(lcbCategoria);
    resize(380, 200);
}

void TformRelEmpCategoria::rpRelatorioNewPage(int pagina)
{
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    linha = textprint::printHeader(rpRelatorio, ListagemEmpCategoria(Titulo).text);
}

void TformRelEmpCategoria::GeraRelatorio(char saida)
{
    if (!exigeOrdem(cbOrdem))
        return;
    QSqlQuery q;
    q.setForwardOnly(true);
    // The combo's key goes straight to the query, so an empty key lists every category.
    if (!ConsultaEmpCategoria(lcbCategoria->key(), cbOrdem->currentIndex()).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler as empresas."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (semDados(linhas.isEmpty()))
        return;
    // The title always names category as the first key, because the query always sorts by it
    // first.
    Titulo = QStringLiteral("Relatório de Empresas por Categoria ordenado por Categoria e ") + cbOrdem->currentText();

    if (saida == Pdf) {
        report::Listing l = ListagemEmpCategoria(Titulo);
        AplicaNomeAbreviado(l);
        // With no category chosen the name is left blank, so the file is "Todas Categorias.pdf"
        // whatever text the combo shows.
        const QString categoria = lcbCategoria->key().isNull() ? QString() : lcbCategoria->currentText();
        emite(l.build(linhas), Pdf, ArquivoEmpCategoria(categoria));
        return;
    }

    // Every output other than Pdf is printed through the dot-matrix text path.
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    const report::Listing l = ListagemEmpCategoria(Titulo);
    for (int i = 0; i < linhas.size(); ++i) {
        textprint::printRecord(rpRelatorio, l, linhas[i], linha);
        // The progress is reported as records printed out of the total, one step for each
        // employer.
        progresso(i + 1, int(linhas.size()));
    }
    emiteTexto(saida);
}
