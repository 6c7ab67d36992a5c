/*
 * Lists accountants' offices. The constructor builds the order combo (Nome by default), a town
 * lookup, a check-box tree of offices, a select-all box and a progress bar. CarregaLista refills
 * the tree whenever the town changes or a header is clicked. The print and preview buttons run
 * GeraRelatorio and the Arquivo button runs btnemailClick. Both take their rows from
 * MontaConsulta, which reads the ticked codes through marcados. listagemPdf holds both the PDF
 * columns and the text layout. GeraRelatorio keeps it in m_texto so that rpRelatorioNewPage can
 * print its header on each page.
 */
#include "registries/listings/RelEsc.h"

#include "core/data/DataModulePesquisas.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/Pesquisas.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/report/FileOutput.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Prompter.h"
#include "registries/offices/Listagens.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Drains the query into one map per row, keyed by field name; an empty result gives an empty list,
// and two fields with the same name keep only the later value, since insert replaces.
QList<QVariantMap> linhasDe(QSqlQuery& q)
{
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), q.value(i));
        out.append(row);
    }
    return out;
}

} // namespace

TformRelEsc::TformRelEsc(QWidget* parent) : TformRelatorios(parent)
{
    setObjectName(QStringLiteral("formRelEsc"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Relatório de Escritórios"));
    // The mail button is relabelled and shown on the bar; its click saves a PDF file instead.
    btnemail->setText(QStringLiteral("Arquivo"));
    ui::showOnBar(btnemail, true);

    // Index 1 selects "Nome", matching the initial value of Ordem.
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 1);
    lkMunicipio = new LookupCombo(Panel1);
    lkMunicipio->setObjectName(QStringLiteral("lkMunicipio"));
    lkMunicipio->showLookup(QStringLiteral("qryMunicipiosLookup"));
    lkMunicipio->searchWith({QStringLiteral("Município"), QStringLiteral("Municipio_ID, M.Nome as Município, U.Sigla AS UF"),
                             QStringLiteral("Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"),
                             QStringLiteral("M.Nome, U.Sigla"), QStringLiteral("Municipio_ID"), QStringLiteral("M.Nome"), 420,
                             300, false});
    lvEscritorios = new QTreeWidget(Panel1);
    lvEscritorios->setObjectName(QStringLiteral("lvEscritorios"));
    lvEscritorios->setRootIsDecorated(false);
    lvEscritorios->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
    lvEscritorios->setColumnWidth(0, 80);
    lvEscritorios->setColumnWidth(1, 285);
    lvEscritorios->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvEscritorios->header()->setSectionsClickable(true);
    ckTodos = new QCheckBox(QStringLiteral("Selecionar &Todos"), Panel1);
    ckTodos->setObjectName(QStringLiteral("ckTodos"));
    ckTodos->setChecked(true);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ordenar por"), cbOrdem);
    form->addRow(QStringLiteral("Município Escritório (F2 - Pesquisa)"), lkMunicipio);
    auto* v = new QVBoxLayout(Panel1);
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("Escritórios"), Panel1));
    v->addWidget(lvEscritorios, 1);
    v->addWidget(ckTodos);
    v->addWidget(ProgressBar1);
    resize(480, 560);

    // Column 0 orders the tick list by code and any other column orders it by name. Ordem only
    // orders this list; the report's order comes from cbOrdem.
    connect(lvEscritorios->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        Ordem = coluna == 0 ? QStringLiteral("Escritorio_ID") : QStringLiteral("Nome");
        CarregaLista();
    });
    // Each reload rebuilds the list, so ticks made by hand are lost when the town changes.
    connect(lkMunicipio, &LookupCombo::keyChanged, this, &TformRelEsc::CarregaLista);
    // Applies to the rows already loaded; rows loaded later take the box's state inside
    // CarregaLista.
    connect(ckTodos, &QCheckBox::toggled, this, [this](bool todos) {
        for (int i = 0; i < lvEscritorios->topLevelItemCount(); ++i)
            lvEscritorios->topLevelItem(i)->setCheckState(0, todos ? Qt::Checked : Qt::Unchecked);
    });
    // false prints to the printer, true opens the preview.
    connect(btnImprime, &QToolButton::clicked, this, [this] { GeraRelatorio(false); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { GeraRelatorio(true); });
    connect(btnemail, &QToolButton::clicked, this, &TformRelEsc::btnemailClick);
    CarregaLista();
}

// Only the exact caption "Código" sorts by code; any other text sorts by name.
bool TformRelEsc::ordenaPorCodigo() const
{
    return cbOrdem->currentText() == QStringLiteral("Código");
}

void TformRelEsc::CarregaLista()
{
    // Clearing drops every tick; the new rows are ticked again from ckTodos.
    lvEscritorios->clear();
    const registros::Consulta c =
        registros::consultaListaEscritorios(lkMunicipio->key(), Ordem == QLatin1String("Escritorio_ID"));
    try {
        QSqlQuery q = db::exec(c.sql, c.params);
        while (q.next()) {
            auto* item = new QTreeWidgetItem(lvEscritorios);
            // The code is shown zero-padded to six digits, e.g. 42 becomes "000042", while the raw
            // value stored under UserRole is what marcados reads back.
            item->setText(0, QStringLiteral("%1").arg(q.value(0).toLongLong(), 6, 10, QLatin1Char('0')));
            item->setText(1, q.value(1).toString());
            item->setData(0, Qt::UserRole, q.value(0));
            item->setCheckState(0, ckTodos->isChecked() ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

QList<qint64> TformRelEsc::marcados() const
{
    QList<qint64> out;
    for (int i = 0; i < lvEscritorios->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvEscritorios->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            out << item->data(0, Qt::UserRole).toLongLong();
    }
    return out;
}

// Returns nullopt after a warning when nothing is ticked, so callers can tell that case from a
// query with no rows. db::exec errors are not caught here; both callers catch db::Error.
std::optional<QList<QVariantMap>> TformRelEsc::MontaConsulta()
{
    const QList<qint64> codigos = marcados();
    if (codigos.isEmpty()) {
        ui::message(QStringLiteral("Selecione pelo menos um escritório!"), QStringLiteral("Atenção"), ui::Icon::Warning);
        return std::nullopt;
    }
    const registros::Consulta c = registros::consultaRelatorioEscritorios(codigos, ordenaPorCodigo());
    QSqlQuery q = db::exec(c.sql, c.params);
    return linhasDe(q);
}

void TformRelEsc::rpRelatorioNewPage(int pagina)
{
    TformRelatorios::rpRelatorioNewPage(pagina);
    linha = textprint::printHeader(rpRelatorio, m_texto.text);
}

void TformRelEsc::GeraRelatorio(bool visualizar)
{
    if (cbOrdem->currentText().isEmpty()) {
        ui::message(QStringLiteral("Selecione um tipo para ordenar o relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        cbOrdem->setFocus();
        cbOrdem->showPopup();
        return;
    }
    std::optional<QList<QVariantMap>> linhas;
    try {
        linhas = MontaConsulta();
    } catch (const db::Error& e) {
        ui::error(e.message());
        return;
    }
    // nullopt means the warning was already shown, so the method just returns.
    if (!linhas)
        return;
    if (linhas->isEmpty()) {
        ui::message(QStringLiteral("Dados insuficientes para geração do relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        return;
    }
    Titulo = QStringLiteral("Relatório de Escritorios de Contabilidade ordenado por ") + cbOrdem->currentText();
    // The bar's range is the row count and it moves one step per printed record.
    ProgressBar1->setRange(0, int(linhas->size()));
    ProgressBar1->setValue(0);
    MapeiaImpressoras(rpRelatorio);
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.setPreview(visualizar);
    // m_texto must be set before printing starts, because rpRelatorioNewPage reads its text layout
    // to print each page header.
    m_texto = listagemPdf();
    rpRelatorio.open();
    for (const QVariantMap& e : *linhas) {
        textprint::printRecord(rpRelatorio, m_texto, e, linha);
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // Excluding user input keeps the bar repainting during the loop without letting clicks act
        // on the form mid-print.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A failed close is reported only for printing; the preview path stays silent.
    if (!rpRelatorio.close() && !visualizar)
        ui::error(QStringLiteral("O relatório não foi impresso."));
}

report::Listing TformRelEsc::listagemPdf() const
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Escritórios");
    l.title = QStringLiteral("Relatório de Escritórios ordenado por ") + cbOrdem->currentText();
    l.page = report::PageSetup::a4(true);
    l.font = report::Font::arial(7);
    l.titleFont = report::Font::arial(7, true);
    l.lineMm = 4;
    // The union's short name is copied into the letterhead lambda and drawn bold, size 12, centred
    // in an 8 mm band at the top.
    const QString sindicato = registroSindicato().value(QStringLiteral("NomeAbrv")).toString();
    l.letterhead = [sindicato](report::Canvas& c) {
        c.text({0, 0, c.width(), 8}, sindicato, report::Font::arial(12, true), Qt::AlignCenter);
    };
    l.letterheadMm = 10;
    l.columns = {
        {QStringLiteral("Escritorio_ID"), QStringLiteral("COD"), 12, Qt::AlignRight, Format::Code, 4},
        {QStringLiteral("Nome"), QStringLiteral("NOME"), 45, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Telefone"), QStringLiteral("TELEFONE"), 23},
        {QStringLiteral("FAX"), QStringLiteral("FAX"), 23},
        {QStringLiteral("Endereco"), QStringLiteral("ENDEREÇO"), 38, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Numero"), QStringLiteral("NÚMERO"), 12},
        {QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 30, Qt::AlignLeft, Format::Text, 0, -1, true,
         [](const report::Row& r) -> QVariant {
             const QString uf = r.value(QStringLiteral("UF")).toString();
             const QString cidade = r.value(QStringLiteral("Cidade")).toString();
             return uf.isEmpty() ? cidade : cidade + QStringLiteral(" - ") + uf;
         }},
        {QStringLiteral("CEP"), QStringLiteral("CEP"), 17},
        {QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), 24, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Contato"), QStringLiteral("CONTATO"), 24, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("EMAIL"), QStringLiteral("E-MAIL"), 29, Qt::AlignLeft, Format::Text, 0, -1, true},
    };
    // The dot-matrix page: three lines an office and a rule under them.
    l.text.header = {QStringLiteral("COD  NOME                                         TELEFONE        FAX"),
                     QStringLiteral("ENDERECO                             CIDADE                     UF     CEP      "),
                     QStringLiteral("PESSOA DE CONTATO        BAIRRO                   E-MAIL"), QString(80, u'=')};
    l.text.lines = 5;
    l.text.advance = 5;
    l.text.cells = {
        {QStringLiteral("Escritorio_ID"), 0, 1},
        {QStringLiteral("Nome"), 0, 6, 45},
        {QStringLiteral("Telefone"), 0, 51, 16},
        {QStringLiteral("FAX"), 0, 67, 14},
        {QStringLiteral("Endereco2"), 1, 1, 37},
        {QStringLiteral("Cidade"), 1, 38, 27, 0, false, true},
        {QStringLiteral("UF"), 1, 65, 7},
        {QStringLiteral("CEP"), 1, 72, 9},
        {QStringLiteral("Contato"), 2, 1, 24},
        {QStringLiteral("Bairro"), 2, 26, 20},
        {QStringLiteral("EMAIL"), 2, 51, 60, textprint::Compressed20},
        {{}, 4, 1, 0, 0, false, false, 0, [](const report::Row&) { return QString(80, u'='); }},
    };
    return l;
}

report::Document TformRelEsc::documentoPdf(const QList<QVariantMap>& linhas) const
{
    // The PDF is built from the same declaration, so its columns match what listagemPdf defines.
    return listagemPdf().build(linhas);
}

void TformRelEsc::btnemailClick()
{
    // The same order check as GeraRelatorio, which in addition opens the combo's popup.
    if (cbOrdem->currentText().isEmpty()) {
        ui::message(QStringLiteral("Selecione um tipo para ordenar o relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        cbOrdem->setFocus();
        return;
    }
    std::optional<QList<QVariantMap>> linhas;
    try {
        linhas = MontaConsulta();
    } catch (const db::Error& e) {
        ui::error(e.message());
        return;
    }
    if (!linhas)
        return;
    if (linhas->isEmpty()) {
        ui::message(QStringLiteral("Dados insuficientes para geração do relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        return;
    }
    // The file is offered under the name "Escritórios.pdf" in a folder the user picks.
    report::saveInChosenFolder(documentoPdf(*linhas), QStringLiteral("PDF"), QStringLiteral("Escritórios.pdf"), this);
}

void escritorios::abreListagemEscritorios()
{
    AbreFormulario<TformRelEsc>();
}
