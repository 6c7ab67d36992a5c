#include "registries/listings/RelEmpCategoria.h"

#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/Pesquisas.h"
#include "core/helpers/FuncoesTexto.h"
#include "platform/db/Database.h"
#include "registries/listings/TextoListagem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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
    if (!categoria.isNull() && categoria.isValid())
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {categoria});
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
    return l;
}

QString ArquivoEmpCategoria(const QString& categoria)
{
    if (categoria.trimmed().isEmpty())
        return QStringLiteral("Todas Categorias.pdf");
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

TformRelEmpCategoria* formRelEmpCategoria = nullptr;

TformRelEmpCategoria::TformRelEmpCategoria(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEmpCategoria"));
    setWindowTitle(QStringLiteral("Relatório de Empresas por Categoria"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The third button saves the page report as a PDF.
    btnemail->setText(QStringLiteral("Arquivo"));
    for (QAction* a : barBotoes1->actions())
        if (barBotoes1->widgetForAction(a) == btnemail)
            a->setVisible(true);
    connect(btnemail, &QToolButton::clicked, this, [this] { executa(Pdf); });

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(new QLabel(QStringLiteral("Ordenar por"), Panel1), 0, 0);
    cbOrdem = new QComboBox(Panel1);
    cbOrdem->setObjectName(QStringLiteral("cbOrdem"));
    cbOrdem->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    cbOrdem->setCurrentIndex(0);
    grid->addWidget(cbOrdem, 0, 1);
    auto* grupo = new QGroupBox(QStringLiteral("Categoria"), Panel1);
    auto* grupoLayout = new QVBoxLayout(grupo);
    lcbCategoria = new LookupCombo(grupo);
    lcbCategoria->setObjectName(QStringLiteral("lcbCategoria"));
    grupoLayout->addWidget(lcbCategoria);
    grid->addWidget(grupo, 1, 0, 1, 2);
    lcbCategoria->load(QStringLiteral("SELECT Categoria_ID, Descricao FROM Categorias ORDER BY Descricao COLLATE PTBR"));
    Pesquisa busca;
    busca.label = QStringLiteral("Categoria");
    busca.campos = QStringLiteral("Categoria_ID, Descricao AS Categoria");
    busca.tabela = QStringLiteral("Categorias");
    busca.pesquisa = QStringLiteral("Descricao");
    busca.ordem = QStringLiteral("Descricao");
    busca.retorno = QStringLiteral("Categoria_ID");
    busca.largura = 320;
    lcbCategoria->searchWith(busca);
    resize(380, 200);
}

void TformRelEmpCategoria::rpRelatorioNewPage(int pagina)
{
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    rpRelatorio.print(5, 1, QStringLiteral("COD    RAZAO SOCIAL                                  ATIVIDADE"));
    rpRelatorio.print(6, 1, QStringLiteral("ENDERECO                                      CIDADE                          UF"));
    rpRelatorio.print(7, 1, QStringLiteral("CEP            TELEFONE           CNPJ                     INSCR. EST."));
    rpRelatorio.print(8, 1, QStringLiteral("CATEGORIA                         ESCRITORIO                                     "));
    rpRelatorio.print(9, 1, QString(80, u'='));
    linha = 10;
}

void TformRelEmpCategoria::GeraRelatorio(char saida)
{
    if (!exigeOrdem(cbOrdem))
        return;
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaEmpCategoria(lcbCategoria->key(), cbOrdem->currentIndex()).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler as empresas."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (semDados(linhas.isEmpty()))
        return;
    Titulo = QStringLiteral("Relatório de Empresas por Categoria ordenado por Categoria e ") + cbOrdem->currentText();

    if (saida == Pdf) {
        report::Listing l = ListagemEmpCategoria(Titulo);
        AplicaNomeAbreviado(l);
        const QString categoria = lcbCategoria->key().isNull() ? QString() : lcbCategoria->currentText();
        emite(l.build(linhas), Pdf, ArquivoEmpCategoria(categoria));
        return;
    }

    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    for (int i = 0; i < linhas.size(); ++i) {
        const report::Row& r = linhas[i];
        if (linha + 3 > 60)
            rpRelatorio.newPage();
        const int L = linha;
        rpRelatorio.print(L, 1, r.value(QStringLiteral("Patronal_ID")).toString().left(6));
        rpRelatorio.print(L, 8, listagem::corta(r.value(QStringLiteral("RazaoSocial")), 45));
        rpRelatorio.print(L, 54, listagem::corta(r.value(QStringLiteral("Atividade")), 27));
        rpRelatorio.print(L + 1, 1, listagem::enderecoNumero(r).left(45));
        rpRelatorio.print(L + 1, 47, listagem::corta(r.value(QStringLiteral("Cidade")), 31));
        rpRelatorio.print(L + 1, 79, listagem::corta(r.value(QStringLiteral("UF")), 2));
        rpRelatorio.print(L + 2, 1, listagem::corta(r.value(QStringLiteral("CEP")), 14));
        rpRelatorio.print(L + 2, 16, listagem::corta(r.value(QStringLiteral("Telefone")), 18));
        rpRelatorio.print(L + 2, 35, listagem::corta(r.value(QStringLiteral("CNPJ")), 24));
        rpRelatorio.print(L + 2, 60, listagem::corta(r.value(QStringLiteral("InscEstadual")), 21));
        rpRelatorio.print(L + 3, 1, listagem::corta(r.value(QStringLiteral("Categoria")), 34), textprint::Bold);
        rpRelatorio.print(L + 3, 35, listagem::corta(r.value(QStringLiteral("Escritorio")), 45));
        if (L + 4 < 60)
            rpRelatorio.print(L + 4, 1, QString(80, u'='));
        linha = L + 5;
        progresso(i + 1, int(linhas.size()));
    }
    emiteTexto(saida);
}
