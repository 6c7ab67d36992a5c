/*
 * Shows a window that lists offices with check boxes, filtered by town, and turns the checked ones
 * into either an 80-column text report for printing or preview, or a landscape PDF file. The
 * constructor builds the widgets and wires them, then fills the list through CarregaLista. Both
 * output paths call MontaConsulta, which reads the checked codes through marcados and runs the
 * report query. The text path writes rows into rpRelatorio, and rpRelatorioNewPage writes the
 * column headings and resets the shared line counter linha. The file path lays out a
 * report::Report in documentoPdf. The list's order comes from the clicked column heading (Ordem),
 * while the report's order comes from cbOrdem.
 */
#include "registries/RelEsc.h"

#include "core/data/DataModulePesquisas.h"
#include "core/data/UnionRecord.h"
#include "core/forms/Pesquisas.h"
#include "core/helpers/FuncoesGerais.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "registries/ComboChave.h"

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

// Cleared by the destructor when it points at the instance being destroyed, so it does not keep a
// deleted form after WA_DeleteOnClose removes the window.
TformRelEsc* formRelEsc = nullptr;

namespace {

// A value cut to the columns it may take on the 80-column line.
QString corta(const QVariant& v, int largura)
{
    // Cuts to at most largura characters; a shorter value is returned whole, for example "ABC"
    // with width 2 gives "AB". A null value gives an empty text.
    return v.toString().left(largura);
}

// Consumes the query's remaining rows, keying each value by its field name; an empty result gives
// an empty list. Two columns with the same name would leave only the later one in the map.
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
    // Widgets placed on a QToolBar are shown and hidden through their QAction, so the action
    // holding btnemail is looked up and made visible, rather than the button itself.
    btnemail->setText(QStringLiteral("Arquivo"));
    for (QAction* a : barBotoes1->actions())
        if (barBotoes1->widgetForAction(a) == btnemail)
            a->setVisible(true);

    cbOrdem = new QComboBox(Panel1);
    cbOrdem->setObjectName(QStringLiteral("cbOrdem"));
    cbOrdem->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    cbOrdem->setCurrentText(QStringLiteral("Nome"));
    lkMunicipio = new ComboChave(Panel1);
    lkMunicipio->setObjectName(QStringLiteral("lkMunicipio"));
    // A failed town load only reports the error; the form still builds with an empty town box.
    try {
        lkMunicipio->carrega(TdmPesquisas::sql(QStringLiteral("qryMunicipiosLookup")));
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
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
    // Starts checked, so every row that CarregaLista adds starts checked as well.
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

    // Column 0 orders the list by code, and any other column orders it by name. This changes only
    // the on-screen list; the report still follows cbOrdem.
    connect(lvEscritorios->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        Ordem = coluna == 0 ? QStringLiteral("Escritorio_ID") : QStringLiteral("Nome");
        CarregaLista();
    });
    connect(lkMunicipio, &ComboChave::escolhido, this, &TformRelEsc::CarregaLista);
    connect(lkMunicipio, &ComboChave::searchRequested, this, [this] {
        try {
            const QString chave = AbrePesquisa(QStringLiteral("Município"),
                                               QStringLiteral("Municipio_ID, M.Nome as Município, U.Sigla AS UF"),
                                               QStringLiteral("Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"),
                                               QStringLiteral("M.Nome, U.Sigla"), QStringLiteral("Municipio_ID"),
                                               QStringLiteral("M.Nome"), 420, 300, false);
            // A key that is empty or not a number converts to 0.
            lkMunicipio->setChave(chave.toLongLong());
        } catch (const db::Error& e) {
            ui::error(e.message());
        }
    });
    // Affects only the rows already in the list; rows added later take the box's state inside
    // CarregaLista.
    connect(ckTodos, &QCheckBox::toggled, this, [this](bool todos) {
        for (int i = 0; i < lvEscritorios->topLevelItemCount(); ++i)
            lvEscritorios->topLevelItem(i)->setCheckState(0, todos ? Qt::Checked : Qt::Unchecked);
    });
    connect(btnImprime, &QToolButton::clicked, this, [this] { GeraRelatorio(false); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { GeraRelatorio(true); });
    connect(btnemail, &QToolButton::clicked, this, &TformRelEsc::btnemailClick);
    // The first load happens here, after lkMunicipio is filled, so the town filter reads its
    // initial key.
    CarregaLista();
}

TformRelEsc::~TformRelEsc()
{
    if (formRelEsc == this)
        formRelEsc = nullptr;
}

bool TformRelEsc::ordenaPorCodigo() const
{
    // Compares the visible item text, so renaming the "Código" item in the combo would switch
    // every report to name order.
    return cbOrdem->currentText() == QStringLiteral("Código");
}

void TformRelEsc::CarregaLista()
{
    // Discards the rows and their individual checks; after a reload each row again follows
    // ckTodos.
    lvEscritorios->clear();
    // A town key that is invalid or null lists the offices of every town.
    const registros::Consulta c =
        registros::consultaListaEscritorios(lkMunicipio->chave(), Ordem == QLatin1String("Escritorio_ID"));
    try {
        QSqlQuery q = db::exec(c.sql, c.params);
        while (q.next()) {
            auto* item = new QTreeWidgetItem(lvEscritorios);
            // Shows the code zero-padded to six digits, so 42 appears as "000042". The raw code is
            // kept under Qt::UserRole, and marcados reads it from there.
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

std::optional<QList<QVariantMap>> TformRelEsc::MontaConsulta()
{
    // An empty selection warns the user and returns nullopt. Callers then stop silently, which
    // sets it apart from an empty list, meaning the query found no rows.
    const QList<qint64> codigos = marcados();
    if (codigos.isEmpty()) {
        ui::message(QStringLiteral("Selecione pelo menos um escritório!"), QStringLiteral("Atenção"), ui::Icon::Warning);
        return std::nullopt;
    }
    const registros::Consulta c = registros::consultaRelatorioEscritorios(codigos, ordenaPorCodigo());
    // db::exec may throw db::Error; both callers catch it and show its message.
    QSqlQuery q = db::exec(c.sql, c.params);
    return linhasDe(q);
}

void TformRelEsc::rpRelatorioNewPage(int pagina)
{
    TformRelatorios::rpRelatorioNewPage(pagina);
    rpRelatorio.print(5, 1, QStringLiteral("COD  NOME                                         TELEFONE        FAX"));
    rpRelatorio.print(6, 1, QStringLiteral("ENDERECO                             CIDADE                     UF     CEP      "));
    rpRelatorio.print(7, 1, QStringLiteral("PESSOA DE CONTATO        BAIRRO                   E-MAIL"));
    rpRelatorio.print(8, 1, QString(80, u'='));
    linha = 9;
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
    if (!linhas)
        return;
    if (linhas->isEmpty()) {
        ui::message(QStringLiteral("Dados insuficientes para geração do relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        return;
    }
    Titulo = QStringLiteral("Relatório de Escritorios de Contabilidade ordenado por ") + cbOrdem->currentText();
    // One progress step per office row.
    ProgressBar1->setRange(0, int(linhas->size()));
    ProgressBar1->setValue(0);
    MapeiaImpressoras(rpRelatorio);
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.setPreview(visualizar);
    rpRelatorio.open();
    const QString separador(80, u'=');
    // Each office takes five lines: three data lines, an unwritten blank at l+3, and a rule at
    // l+4. Starting from 9, offices begin at 9, 14, …, 54, which is ten per page. After the one at
    // 54, linha becomes 59, which is at least 57, so the next office breaks the page. The break
    // depends on rpRelatorioNewPage setting linha back to 9.
    for (const QVariantMap& e : *linhas) {
        if (linha >= 57)
            rpRelatorio.newPage();
        const int l = linha;
        // Pads the code to four digits here, so 42 prints as "0042", while the on-screen list pads
        // to six.
        rpRelatorio.print(l, 1, QStringLiteral("%1").arg(e.value(QStringLiteral("Escritorio_ID")).toLongLong(), 4, 10, QLatin1Char('0')));
        rpRelatorio.print(l, 6, corta(e.value(QStringLiteral("Nome")), 45));
        rpRelatorio.print(l, 51, corta(e.value(QStringLiteral("Telefone")), 16));
        rpRelatorio.print(l, 67, corta(e.value(QStringLiteral("FAX")), 14));
        rpRelatorio.print(l + 1, 1, corta(e.value(QStringLiteral("Endereco2")), 37));
        rpRelatorio.print(l + 1, 38, corta(e.value(QStringLiteral("Cidade")), 27));
        rpRelatorio.print(l + 1, 65, corta(e.value(QStringLiteral("UF")), 7));
        rpRelatorio.print(l + 1, 72, corta(e.value(QStringLiteral("CEP")), 9));
        rpRelatorio.print(l + 2, 1, corta(e.value(QStringLiteral("Contato")), 24));
        rpRelatorio.print(l + 2, 26, corta(e.value(QStringLiteral("Bairro")), 20));
        // Takes up to 60 characters from column 51, beyond the 80 columns the other fields keep
        // to, and prints them in textprint::Compressed20.
        rpRelatorio.print(l + 2, 51, corta(e.value(QStringLiteral("EMAIL")), 60), textprint::Compressed20);
        rpRelatorio.print(l + 4, 1, separador);
        linha = l + 5;
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // Lets the progress bar repaint while leaving out user input, so clicks cannot start a
        // second report in the middle of the loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A close that fails while previewing is not reported; only a failed print shows the error.
    if (!rpRelatorio.close() && !visualizar)
        ui::error(QStringLiteral("O relatório não foi impresso."));
}

// Unlike the text report, this layout uses Endereco and Numero as separate columns instead of
// Endereco2. The lambdas capture sindicato, titulo, fonts and date by value, so they remain valid
// after this method returns.
report::Document TformRelEsc::documentoPdf(const QList<QVariantMap>& linhas) const
{
    const QString titulo = QStringLiteral("Relatório de Escritórios ordenado por ") + cbOrdem->currentText();
    const QString sindicato = registroSindicato().value(QStringLiteral("NomeAbrv")).toString();
    report::Report r(QStringLiteral("Escritórios"), report::PageSetup::a4(true));
    for (const QVariantMap& l : linhas)
        r.rows.append(l);
    const report::Font cabeca = report::Font::arial(7, true);
    const report::Font corpo = report::Font::arial(7);
    // Column left edges and widths, mm, across the landscape page.
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, largura;
    };
    // Column x positions and widths are in millimetres and end at 252 + 25 = 277 mm. Each cell is
    // drawn one millimetre narrower than its column, which leaves a gap between neighbours.
    static const Coluna colunas[] = {
        {"COD", "Escritorio_ID", 0, 10},   {"NOME", "Nome", 10, 50},       {"TELEFONE", "Telefone", 60, 22},
        {"FAX", "FAX", 82, 22},            {"ENDEREÇO", "Endereco", 104, 40}, {"NÚMERO", "Numero", 144, 12},
        {"CIDADE", "Cidade", 156, 30},     {"CEP", "CEP", 186, 16},        {"BAIRRO", "Bairro", 202, 25},
        {"CONTATO", "Contato", 227, 25},   {"E-MAIL", "EMAIL", 252, 25},
    };
    r.pageHeader = {24, [=](report::Canvas& c) {
                        c.text({0, 0, c.width(), 7}, sindicato, report::Font::arial(12, true), Qt::AlignCenter);
                        c.text({0, 8, c.width(), 6}, titulo, report::Font::arial(10, true), Qt::AlignCenter);
                        for (const Coluna& col : colunas)
                            c.text({col.x, 17, col.largura, 5}, QString::fromUtf8(col.titulo), cabeca);
                        c.line(0, 23, c.width(), 23);
                    }};
    r.detail = {5, [=](report::Canvas& c) {
                    for (const Coluna& col : colunas) {
                        QString valor = c.field(QString::fromLatin1(col.campo));
                        // Adds the state when one is present, so the city "Santos" with UF "SP"
                        // shows as "Santos - SP".
                        if (QLatin1String(col.campo) == QLatin1String("Cidade") && !c.field(QStringLiteral("UF")).isEmpty())
                            valor += QStringLiteral(" - ") + c.field(QStringLiteral("UF"));
                        c.text({col.x, 0, col.largura - 1, 5}, valor, corpo);
                    }
                }};
    // Read once when the document is built, so every page shows the same print date.
    const QString hoje = sysclock::today().toString(QStringLiteral("dd/MM/yyyy"));
    r.pageFooter = {8, [=](report::Canvas& c) {
                        c.line(0, 1, c.width(), 1);
                        c.text({0, 2, 60, 5}, QStringLiteral("Halvorin Sistemas"), corpo);
                        c.text({0, 2, c.width(), 5}, QStringLiteral("Página : ") + QString::number(c.ctx().page()), corpo,
                               Qt::AlignCenter);
                        c.text({c.width() - 60, 2, 60, 5}, QStringLiteral("Impresso em : ") + hoje, corpo,
                               Qt::AlignRight | Qt::AlignVCenter);
                    }};
    return r.build();
}

// Runs the same checks and query as GeraRelatorio but does not open the combo's popup. It then
// asks for a folder, starting from the home directory, and writes the PDF under a fixed file name
// inside it.
void TformRelEsc::btnemailClick()
{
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
    QString pasta;
    // Cancelling the folder choice ends the action without a message.
    if (!SelecionaPasta(QStringLiteral("Caminho"), QDir::homePath(), pasta))
        return;
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Escritórios.pdf"));
    const report::OutputResult r = report::output(documentoPdf(*linhas), QStringLiteral("PDF"), arquivo);
    // Shows the path that report::output reports when it returns one, and otherwise the path that
    // was requested.
    if (r.ok)
        ui::information(QStringLiteral("Arquivo salvo em ") + QDir::toNativeSeparators(r.file.isEmpty() ? arquivo : r.file),
                        QStringLiteral("Informação"));
    else
        ui::error(r.error.isEmpty() ? QStringLiteral("Não foi possível salvar o arquivo.") : r.error);
}
