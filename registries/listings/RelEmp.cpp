/*
 * Lists the employers of the ticked sectors, either as a page report built from the listing's
 * columns or as a dot-matrix text block for each employer. ConsultaEmp turns a FiltroEmp into SQL.
 * ListagemEmp declares both layouts, optionally with the accountants' office on an extra line.
 * TformRelEmp gathers the filter from its widgets, runs the query and sends the rows to the chosen
 * printer type. In the text path, rpRelatorioNewPage reprints the header from the same declaration
 * and hands the next free line back through the shared `linha`.
 */
#include "registries/listings/RelEmp.h"

#include "core/forms/Listagem.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/textprint/ListingText.h"
#include "registries/listings/TextoListagem.h"

#include "core/forms/PainelOpcoes.h"
#include "platform/ui/Layouting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSqlError>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "platform/ui/Prompter.h"

db::SqlText ConsultaEmp(const FiltroEmp& filtro)
{
    db::SqlText q;
    q.line(
        QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, A.Descricao AS Atividade, P.Endereco, P.Numero, P.Bairro, P.CEP,"));
    q.line(QStringLiteral(
        "M.Nome AS Cidade, U.Sigla AS UF, P.Telefone, P.\"CNPJ/CEI\" AS CNPJ, P.InscEstadual, P.Ativo, S.Setor_ID,"));
    q.line(QStringLiteral("S.Descricao AS Setor, C.Descricao AS Categoria, E.Nome AS NomeEsc, E.Contato AS ContatoEsc, "
                          "E.Telefone AS TelefoneEsc"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Atividades A ON A.AtividadeID = P.AtividadeID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON M.Municipio_ID = P.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID"));
    q.line(QStringLiteral("LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID"));
    q.line(QStringLiteral("LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"));
    // This gives a WHERE clause that every later condition can extend with AND.
    q.line(QStringLiteral("WHERE P.Patronal_ID IS NOT NULL"));
    if (filtro.somenteAtivas)
        q.line(QStringLiteral("AND P.Ativo = 1"));
    // The sector filter is always applied, and the form refuses to run with no sector ticked.
    // Because the condition is on S.Setor_ID, employers with no sector drop out despite the LEFT
    // JOIN.
    q.line(QStringLiteral("AND S.Setor_ID IN ") + q.in(filtro.setores));
    static const char* const ordens[] = {"ORDER BY P.Patronal_ID", "ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID",
                                         "ORDER BY S.Descricao COLLATE PTBR, P.Patronal_ID",
                                         "ORDER BY S.Descricao COLLATE PTBR, P.RazaoSocial COLLATE PTBR, P.Patronal_ID"};
    // Out-of-range orders are clamped: -1 gives code order and 7 gives sector and name. Every
    // order ends with Patronal_ID, so rows that tie on name or sector sort the same way on every
    // run.
    q.line(QLatin1String(ordens[std::clamp(filtro.ordem, 0, 3)]));
    return q;
}

report::Listing ListagemEmp(const QString& titulo, bool dadosEscritorio)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Patronais");
    l.title = titulo;
    l.page = report::PageSetup::a4(true);
    l.font = report::Font::arial(7);
    l.titleFont = report::Font::arial(7, true);
    l.lineMm = 3.6;
    // The page column shows the street joined with its number through the shared helper, not the
    // raw Endereco field.
    auto endereco = [](const report::Row& r) { return QVariant(listagem::enderecoNumero(r)); };
    // The page column passes true to simNao, while the text cell below passes false for the same
    // field.
    auto ativo = [](const report::Row& r) { return QVariant(listagem::simNao(r.value(QStringLiteral("Ativo")), true)); };
    l.columns = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("Cod"), 10, Qt::AlignRight, Format::Integer},
        {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 42, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Atividade"), QStringLiteral("Atividade"), 24, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 36, Qt::AlignLeft, Format::Text, 0, -1, true, endereco},
        {QStringLiteral("Bairro"), QStringLiteral("Bairro"), 20, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Cidade"), QStringLiteral("Cidade"), 22, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("UF"), QStringLiteral("UF"), 6},
        {QStringLiteral("CEP"), QStringLiteral("CEP"), 13},
        {QStringLiteral("Telefone"), QStringLiteral("Telefone"), 18},
        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 24, Qt::AlignLeft, Format::Document},
        {QStringLiteral("InscEstadual"), QStringLiteral("Insc. Estadual"), 18},
        {QStringLiteral("Ativo"), QStringLiteral("Ativo"), 8, Qt::AlignLeft, Format::Text, 0, -1, false, ativo},
        {QStringLiteral("Setor"), QStringLiteral("Setor"), 16, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Categoria"), QStringLiteral("Categoria"), 16, Qt::AlignLeft, Format::Text, 0, -1, true},
    };
    if (dadosEscritorio) {
        // The office's data on a line of its own under each employer.
        report::ListGroup& emp = l.addGroup(QStringLiteral("Patronal_ID"), QString());
        emp.showHeader = false;
        l.sub.indentMm = 10;
        l.sub.titles = false;
        l.sub.rows = [](const report::Row& r) {
            // An employer with no office name gets no sub line. Otherwise its own row is reused as
            // the single sub row, and the three columns below read the office fields from it, each
            // with its label in front.
            if (r.value(QStringLiteral("NomeEsc")).isNull())
                return QList<report::Row>();
            return QList<report::Row>{r};
        };
        l.sub.columns = {
            {QStringLiteral("NomeEsc"), QStringLiteral("Escritório"), 90, Qt::AlignLeft, Format::Text, 0, -1, false,
             [](const report::Row& r) {
                 return QVariant(QStringLiteral("Escritório: ") + r.value(QStringLiteral("NomeEsc")).toString());
             }},
            {QStringLiteral("ContatoEsc"), QStringLiteral("Contato"), 70, Qt::AlignLeft, Format::Text, 0, -1, false,
             [](const report::Row& r) {
                 return QVariant(QStringLiteral("Contato: ") + r.value(QStringLiteral("ContatoEsc")).toString());
             }},
            {QStringLiteral("TelefoneEsc"), QStringLiteral("Telefone"), 50, Qt::AlignLeft, Format::Text, 0, -1, false,
             [](const report::Row& r) {
                 return QVariant(QStringLiteral("Telefone: ") + r.value(QStringLiteral("TelefoneEsc")).toString());
             }},
        };
    }
    // The dot-matrix page: three lines an employer (four with its office) and a rule under them.
    const int bloco = dadosEscritorio ? 4 : 3;
    l.text.header = {QStringLiteral("COD    RAZAO SOCIAL                                  ATIVIDADE"),
                     QStringLiteral("ENDERECO                                BAIRRO  CIDADE                        UF"),
                     QStringLiteral("CEP       TELEFONE        CNPJ               INSCR. EST.     ATIVO CATEG.  SETOR"),
                     QString(80, u'=')};
    l.text.lines = bloco;
    l.text.advance = bloco + 1;
    l.text.cells = {
        {QStringLiteral("Patronal_ID"), 0, 1, 6},
        {QStringLiteral("RazaoSocial"), 0, 8, 45},
        {QStringLiteral("Atividade"), 0, 54, 27},
        {QStringLiteral("Endereco"), 1, 1, 40},
        {QStringLiteral("Bairro"), 1, 41, 8},
        {QStringLiteral("Cidade"), 1, 49, 30},
        {QStringLiteral("UF"), 1, 79, 2},
        {QStringLiteral("CEP"), 2, 1, 10},
        {QStringLiteral("Telefone"), 2, 11, 16},
        {QStringLiteral("CNPJ"), 2, 27, 19, 0, false, true},
        {QStringLiteral("InscEstadual"), 2, 46, 16},
        listagem::texto(2, 62, 0, [](const report::Row& r) { return listagem::simNao(r.value(QStringLiteral("Ativo")), false); }),
        {QStringLiteral("Categoria"), 2, 68, 8},
        {QStringLiteral("Setor"), 2, 79, 2},
    };
    if (dadosEscritorio)
        l.text.cells += QList<report::TextCell>{{QStringLiteral("NomeEsc"), 3, 1, 45, 0, false, true},
                                                {QStringLiteral("ContatoEsc"), 3, 47, 17, 0, false, true},
                                                {QStringLiteral("TelefoneEsc"), 3, 65, 15, 0, false, true}};
    l.text.cells.append(listagem::regua(bloco, 59));
    return l;
}

// ---------------------------------------------------------------- the form

#include <QSqlQuery>

TformRelEmp::TformRelEmp(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEmp"));
    setWindowTitle(QStringLiteral("Relatório de Patronais"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Index 1, name order, is preselected; the four entries match the four ORDER BY choices in
    // ConsultaEmp by index.
    cbOrdem = criaOrdem({QStringLiteral("Código do Patronal"), QStringLiteral("Nome do Patronal"),
                         QStringLiteral("Setor e Código do Patronal"), QStringLiteral("Setor e Nome do Patronal")},
                        1);
    auto* setores = new QGroupBox(QStringLiteral("Setores"), Panel1);
    setores->setLayout(painel::listaMarcavel(Panel1, lvSetores, "lvSetores", {QStringLiteral("Setor")}, {}, ckTodos, "ckTodos",
                                             QStringLiteral("Selecionar todos")));
    // Select-all starts ticked, in line with CarregaSetores, which ticks every sector it loads.
    ckTodos->setChecked(true);
    ckAtivo = painel::caixa(Panel1, "ckAtivo", QStringLiteral("Somente ativas"), true);
    QLayout* impressora = painel::tipoImpressora(Panel1, ckMatricial, ckJato);
    ckDadosEscritorio = painel::caixa(Panel1, "ckDadosEscritorio", QStringLiteral("Imprimir dados do Escritório"), true);
    using layouting::Span;
    layouting::Grid{{QStringLiteral("Ordenar por"), cbOrdem},
                    {Span(2, setores)},
                    {Span(2, ckAtivo)},
                    {Span(2, impressora)},
                    {Span(2, ckDadosEscritorio)}}
        .attachTo(Panel1);

    // Loaded in the constructor, so the form opens with every sector ticked.
    CarregaSetores();
    resize(420, 440);
}

void TformRelEmp::CarregaSetores()
{
    lvSetores->clearRows();
    QSqlQuery q;
    q.setForwardOnly(true);
    // Sorted by description under PTBR, the same collation the sector orders of ConsultaEmp use.
    q.exec(QStringLiteral("SELECT Setor_ID, Descricao FROM Setores ORDER BY Descricao COLLATE PTBR"));
    while (q.next())
        lvSetores->addRow(q.value(0), {q.value(1).toString()})->setCheckState(0, Qt::Checked);
}

void TformRelEmp::rpRelatorioNewPage(int pagina)
{
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    // The header is built with the current Titulo and office option, so it matches the records
    // that GeraRelatorio prints under it.
    linha = textprint::printHeader(rpRelatorio, ListagemEmp(Titulo, ckDadosEscritorio->isChecked()).text);
}

void TformRelEmp::GeraRelatorio(char saida)
{
    const QVariantList setores = lvSetores->checkedCodes();
    if (!exigeOrdem(cbOrdem))
        return;
    if (setores.isEmpty()) {
        ui::message(QStringLiteral("Selecione pelo menos um setor para emitir o relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information, ui::Ok, this);
        return;
    }
    QSqlQuery q;
    q.setForwardOnly(true);
    // The braces follow FiltroEmp's field order: setores, somenteAtivas, then ordem. The combo's
    // index is passed as is and clamped inside ConsultaEmp.
    if (!ConsultaEmp({setores, ckAtivo->isChecked(), cbOrdem->currentIndex()}).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler as empresas."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (semDados(linhas.isEmpty()))
        return;
    // The title names the chosen order, for example "… ordenado por Nome do Patronal".
    Titulo = QStringLiteral("Relatório de Patronais ordenado por ") + cbOrdem->currentText();

    // "Jato/Laser" builds the page report and passes it on with the requested output and a file
    // name made of the listing's name plus ".pdf". Any other choice falls through to the
    // dot-matrix text path.
    if (ckJato->isChecked()) {
        report::Listing l = ListagemEmp(Titulo, ckDadosEscritorio->isChecked());
        AplicaNomeAbreviado(l);
        emite(l.build(linhas), saida, l.name + QStringLiteral(".pdf"));
        return;
    }

    // The text path builds its own declaration with the same title and office option that
    // rpRelatorioNewPage uses for the header.
    const report::Listing l = ListagemEmp(Titulo, ckDadosEscritorio->isChecked());
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    for (int i = 0; i < linhas.size(); ++i) {
        // The employer's lines never reach the footer.
        textprint::printRecord(rpRelatorio, l, linhas[i], linha);
        // The progress is reported as records printed out of the total, for example 3 of 40 after
        // the third employer.
        progresso(i + 1, int(linhas.size()));
    }
    // The text report is sent to the same output that was asked for.
    emiteTexto(saida);
}
