/*
 * Lists ticked accountants' offices, each one followed by its active employers. The constructor
 * lays out the order combo, the printer-type choice and the tick list, which CarregaLista fills
 * with every office. GeraRelatorio reads the ticked offices through ConsultaEscritorios. For ink
 * jet or PDF it builds the page report from ListagemEscEmp, whose sub.rows runs patronaisDe once
 * for each office. Otherwise it prints text records, and rpRelatorioNewPage reprints the header of
 * that same declaration on every page.
 */
#include "registries/listings/RelEscEmp.h"

#include "core/forms/Listagem.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/TextoListagem.h"

#include "core/forms/PainelOpcoes.h"
#include "platform/ui/Layouting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

db::SqlText ConsultaEscritorios(const QVariantList& escritorios, int ordem)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT E.Escritorio_ID, E.Nome, E.Telefone, E.FAX, M.Nome AS Cidade, U.Sigla AS UF, E.Endereco, "
                          "E.Numero, E.CEP,"));
    q.line(QStringLiteral("E.Contato, E.Bairro"));
    q.line(QStringLiteral("FROM Escritorios E LEFT JOIN Municipios M ON E.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    // Only the ticked codes are selected, through the IN list built by q.in.
    q.line(QStringLiteral("WHERE E.Escritorio_ID IN ") + q.in(escritorios));
    // As in the other listings, index 0 sorts by code and any other index sorts by name, with the
    // code breaking ties.
    q.line(ordem == 0 ? QStringLiteral("ORDER BY E.Escritorio_ID")
                      : QStringLiteral("ORDER BY E.Nome COLLATE PTBR, E.Escritorio_ID"));
    return q;
}

db::SqlText ConsultaPatronaisEscritorio(const QVariant& escritorio)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.Fantasia, P.InicioAtividade, C.Descricao AS Categoria, "
                          "S.Descricao AS Setor"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Categorias C ON C.Categoria_ID = P.Categoria_ID"));
    q.line(QStringLiteral("LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID"));
    // Only active employers (Ativo = 1) of the one office are listed, by name; the office key is
    // bound, not pasted.
    q.line(QStringLiteral("WHERE P.Escritorio_ID = ?"), {escritorio});
    q.line(QStringLiteral("AND P.Ativo = 1"));
    q.line(QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

namespace {
// A failed query throws from inside the listing's sub.rows callback, so the error surfaces while
// the report is being built or printed.
QList<report::Row> patronaisDe(const QVariant& escritorio)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaPatronaisEscritorio(escritorio).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler as empresas do escritório."), q.lastError().text());
    return report::rowsOf(q);
}
} // namespace

report::Listing ListagemEscEmp(const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Escritórios e Empresas");
    l.title = titulo;
    l.page = report::PageSetup::a4(true);
    l.font = report::Font::arial(8);
    l.titleFont = report::Font::arial(8, true);
    l.lineMm = 4;
    // The Endereco column shows the address joined with its number by listagem::enderecoNumero
    // rather than the raw field.
    auto endereco = [](const report::Row& r) { return QVariant(listagem::enderecoNumero(r)); };
    l.columns = {
        {QStringLiteral("Escritorio_ID"), QStringLiteral("Cód."), 10, Qt::AlignRight, Format::Code, 4},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), 50, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Telefone"), QStringLiteral("Telefone"), 22},
        {QStringLiteral("FAX"), QStringLiteral("FAX"), 22},
        {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 48, Qt::AlignLeft, Format::Text, 0, -1, true, endereco},
        {QStringLiteral("Cidade"), QStringLiteral("Cidade"), 30, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("UF"), QStringLiteral("UF"), 7},
        {QStringLiteral("CEP"), QStringLiteral("CEP"), 15},
        {QStringLiteral("Contato"), QStringLiteral("Contato"), 28, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Bairro"), QStringLiteral("Bairro"), 25, Qt::AlignLeft, Format::Text, 0, -1, true},
    };
    l.sub.indentMm = 10;
    // Each office row is followed by its employers, indented 10 mm, so one query runs for every
    // office printed.
    l.sub.rows = [](const report::Row& r) { return patronaisDe(r.value(QStringLiteral("Escritorio_ID"))); };
    l.sub.columns = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("Cód. Pat."), 16, Qt::AlignRight, Format::Code, 4},
        {QStringLiteral("RazaoSocial"), QStringLiteral("Nome Patronal"), 95, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("InicioAtividade"), QStringLiteral("Início Atividade"), 25, Qt::AlignLeft, Format::Date},
        {QStringLiteral("Categoria"), QStringLiteral("Categoria"), 60, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Setor"), QStringLiteral("Setor"), 50, Qt::AlignHCenter, Format::Text, 0, -1, true},
    };
    // The dot-matrix page: three lines an office, its active employers a line each, a rule.
    l.text.header = {QStringLiteral("COD  NOME                                         TELEFONE        FAX"),
                     QStringLiteral("ENDERECO                             CIDADE                     UF     CEP      "),
                     QStringLiteral("PESSOA DE CONTATO                                  BAIRRO"), QString(80, u'=')};
    l.text.lines = 5;
    l.text.advance = 4;
    l.text.cells = {
        {QStringLiteral("Escritorio_ID"), 0, 1}, {QStringLiteral("Nome"), 0, 6, 44},     {QStringLiteral("Telefone"), 0, 51, 15},
        {QStringLiteral("FAX"), 0, 67, 14},      {QStringLiteral("Endereco"), 1, 1, 36}, {QStringLiteral("Cidade"), 1, 38, 26},
        {QStringLiteral("UF"), 1, 65, 6},        {QStringLiteral("CEP"), 1, 72, 9},      {QStringLiteral("Contato"), 2, 1, 50},
        {QStringLiteral("Bairro"), 2, 52, 29},
    };
    // One line per employer: the code at column 1, the name at 7 in 35 characters, the start date
    // at 44 formatted by listagem::data, the category at 55 and the sector at 80.
    l.text.subCells = {
        {QStringLiteral("Patronal_ID"), 0, 1},
        {QStringLiteral("RazaoSocial"), 0, 7, 35},
        listagem::texto(0, 44, 0,
                        [](const report::Row& r) { return listagem::data(r.value(QStringLiteral("InicioAtividade"))); }),
        {QStringLiteral("Categoria"), 0, 55, 18},
        {QStringLiteral("Setor"), 0, 80, 5, 0, true},
    };
    l.text.closing = {listagem::regua(0)};
    return l;
}

TformRelEscEmp::TformRelEscEmp(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEscEmp"));
    setWindowTitle(QStringLiteral("Relatório de Escritórios com Empresas"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::showOnBar(btnArquivo, true);

    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    using layouting::Span;
    layouting::Grid{
        {QStringLiteral("Ordenar por"), cbOrdem},
        {Span(2, painel::tipoImpressora(Panel1, ckMatricial, ckJato))},
        {Span(2,
              painel::listaMarcavel(Panel1, lvEscritorios, "lvEscritorios", {QStringLiteral("Código"), QStringLiteral("Nome")},
                                    {65, 268}, CheckBox1, "CheckBox1", QStringLiteral("Selecionar &Todos")))}}
        .attachTo(Panel1);
    // The PDF is always the page report.
    disconnect(btnArquivo, &QToolButton::clicked, nullptr, nullptr);
    // The base handler was disconnected just above, so this lambda alone answers the click; it
    // also ticks ckJato, leaving the form showing the page-report option it used.
    connect(btnArquivo, &QToolButton::clicked, this, [this] {
        ckJato->setChecked(true);
        executa(Pdf);
    });
    CarregaLista();
    resize(420, 460);
}

void TformRelEscEmp::CarregaLista()
{
    lvEscritorios->clearRows();
    QSqlQuery q;
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT Escritorio_ID, Nome FROM Escritorios ORDER BY Escritorio_ID"));
    // Codes are shown zero-padded to four digits while q.value(0) stays the row's key; each new
    // row takes CheckBox1's current state.
    while (q.next())
        lvEscritorios->addRow(q.value(0), {listagem::zeros(q.value(0), 4), q.value(1).toString()})
            ->setCheckState(0, CheckBox1->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void TformRelEscEmp::rpRelatorioNewPage(int pagina)
{
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    // Titulo is set in GeraRelatorio before the report opens, so each page header carries the
    // current order.
    linha = textprint::printHeader(rpRelatorio, ListagemEscEmp(Titulo).text);
}

void TformRelEscEmp::GeraRelatorio(char saida)
{
    // The tick check comes before the order check, so with nothing ticked only that warning
    // appears.
    if (!lvEscritorios->anyChecked()) {
        ui::message(QStringLiteral("Selecione pelo menos um escritório!"), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    if (!exigeOrdem(cbOrdem))
        return;
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaEscritorios(lvEscritorios->checkedCodes(), cbOrdem->currentIndex()).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os escritórios."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (semDados(linhas.isEmpty()))
        return;
    Titulo = QStringLiteral("Relatório de Escritorios de Contabilidade ordenado por ") + cbOrdem->currentText();

    // Ink jet or PDF output uses the page report. AplicaNomeAbreviado adjusts the listing before
    // the build, and the file name becomes "Relatório de Escritórios e Empresas.pdf"; returning
    // skips the text path.
    if (ckJato->isChecked() || saida == Pdf) {
        report::Listing l = ListagemEscEmp(Titulo);
        AplicaNomeAbreviado(l);
        emite(l.build(linhas), saida, l.name + QStringLiteral(".pdf"));
        return;
    }

    // Matrix output prints text records, with the employers coming from the same sub rows as the
    // PDF.
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    const report::Listing l = ListagemEscEmp(Titulo);
    for (int i = 0; i < linhas.size(); ++i) {
        textprint::printRecord(rpRelatorio, l, linhas[i], linha);
        // Progress counts offices printed, not the employer lines under them.
        progresso(i + 1, int(linhas.size()));
    }
    emiteTexto(saida);
}
