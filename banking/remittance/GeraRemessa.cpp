/*
 * Lets the user send an account's waiting boletos to the bank as a remittance file, or write the
 * file of a remittance already recorded again. Choosing an account reloads qrRemessa through
 * lcbContaBancariaClick, and showing the "Gerados" tab reloads qrRemessasGeradas. The toolbar
 * button goes to geraNaoGerados or geraNovamente, according to the tab in view. Both paths check
 * that a layout exists for the account's bank and remittance type, find the file's destination,
 * run the remessa unit under a wait cursor with `observador`, and report through mostraResultado.
 * FormCreate must run after the constructor to place the form and fill the account list.
 */
#include "banking/remittance/GeraRemessa.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The list shows the waiting boletos as the file will carry them.
QString sqlLista()
{
    // The account is the query's one bound value, passed by lcbContaBancariaClick. Periodo and
    // Vencimento are read as "yyyy-MM-dd" text and shown as "MM/yyyy" and "dd/MM/yyyy". Sorting on
    // the integer value puts "10" after "9", where text order would put it before.
    return QStringLiteral("SELECT NossoNumero, TipoGuia, substr(Periodo, 6, 2) || '/' || substr(Periodo, 1, 4) AS Periodo, "
                          "substr(Vencimento, 9, 2) || '/' || substr(Vencimento, 6, 2) || '/' || substr(Vencimento, 1, 4) "
                          "AS Vencimento FROM (")
        + remessa::sqlAguardando() + QStringLiteral(") ORDER BY CAST(NossoNumero AS INTEGER)");
}

QString sqlGeradosTela()
{
    // Takes no bound value, so it lists the remittances of every account, highest sequence first.
    // ContaBancaria_ID is read by geraNovamente, though the grid does not show it.
    return QStringLiteral("SELECT ContaBancaria_ID, Conta, "
                          "substr(DataArqRemessa, 9, 2) || '/' || substr(DataArqRemessa, 6, 2) || '/' || "
                          "substr(DataArqRemessa, 1, 4) AS DataArqRemessa, SeqRemessa FROM (")
        + remessa::sqlGerados() + QStringLiteral(") ORDER BY SeqRemessa DESC");
}

// Whether any boleto of the account waits to be sent now, as the generation reads them: the list
// shown was read when the account was chosen, and another desk may have added or sent boletos
// since.
bool haAguardando(qint64 conta)
{
    // The same subquery as the list, wrapped in EXISTS, so the database answers true or false
    // without returning the rows.
    return db::scalar(QStringLiteral("SELECT EXISTS (") + remessa::sqlAguardando() + u')', {conta}).toBool();
}

const QString kTitulo = QStringLiteral("Remessa");

} // namespace

// Widgets are built here with their object names; no query runs until FormCreate or a signal.
TformGeraRemessa::TformGeraRemessa(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formGeraRemessa"));
    setWindowTitle(QStringLiteral("Geração de Remessa"));
    forms::setFrame(this, forms::Frame::FixedMinimise);
    // Closing, including through btnSai, also deletes the form.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    auto* barra = new QToolBar(this);
    ToolButton4 = ui::barButton(barra, "ToolButton4", QStringLiteral("Gerar Remessa"));
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("&Sair"));
    layout->addWidget(barra);

    pcArqRemessa = new QTabWidget(this);
    pcArqRemessa->setObjectName(QStringLiteral("pcArqRemessa"));
    layout->addWidget(pcArqRemessa);

    tsNaoGerados = new QWidget(pcArqRemessa);
    tsNaoGerados->setObjectName(QStringLiteral("tsNaoGerados"));
    auto* l1 = new QVBoxLayout(tsNaoGerados);
    auto* rotulo = new QLabel(QStringLiteral("Conta Bancária"), tsNaoGerados);
    lcbContaBancaria = new LookupCombo(tsNaoGerados);
    lcbContaBancaria->setObjectName(QStringLiteral("lcbContaBancaria"));
    rotulo->setBuddy(lcbContaBancaria);
    qrRemessa = new db::Dataset(this);
    qrRemessa->setObjectName(QStringLiteral("qrRemessa"));
    qrRemessa->setPageSize(200);
    DBGrid1 = new dbui::DBGrid(qrRemessa, tsNaoGerados);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The column keys must match the aliases that sqlLista produces.
    DBGrid1->setColumns({{QStringLiteral("NossoNumero"), QStringLiteral("Nosso Número"), 120},
                         {QStringLiteral("TipoGuia"), QStringLiteral("Guia"), 130},
                         {QStringLiteral("Periodo"), QStringLiteral("Competência"), 90},
                         {QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 90}});
    l1->addWidget(rotulo);
    l1->addWidget(lcbContaBancaria);
    l1->addWidget(DBGrid1);
    pcArqRemessa->addTab(tsNaoGerados, QStringLiteral("Não gerados"));

    tsGerados = new QWidget(pcArqRemessa);
    tsGerados->setObjectName(QStringLiteral("tsGerados"));
    auto* l2 = new QVBoxLayout(tsGerados);
    qrRemessasGeradas = new db::Dataset(this);
    qrRemessasGeradas->setObjectName(QStringLiteral("qrRemessasGeradas"));
    qrRemessasGeradas->setPageSize(200);
    DBGrid2 = new dbui::DBGrid(qrRemessasGeradas, tsGerados);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // The keys must match the aliases of sqlGeradosTela.
    DBGrid2->setColumns({{QStringLiteral("Conta"), QStringLiteral("Conta"), 120},
                         {QStringLiteral("DataArqRemessa"), QStringLiteral("Data da Geração"), 110},
                         {QStringLiteral("SeqRemessa"), QStringLiteral("Sequencial da Remessa"), 140}});
    l2->addWidget(DBGrid2);
    pcArqRemessa->addTab(tsGerados, QStringLiteral("Gerados"));
    // "Não gerados" is shown first. currentChanged is connected only below, so neither adding the
    // tabs nor this choice runs a query.
    pcArqRemessa->setCurrentWidget(tsNaoGerados);
    resize(560, 420);

    connect(lcbContaBancaria, &LookupCombo::keyChanged, this, ui::guarded([this] { lcbContaBancariaClick(); }, this));
    connect(pcArqRemessa, &QTabWidget::currentChanged, this, ui::guarded([this] { pcArqRemessaChange(); }, this));
    connect(ToolButton4, &QToolButton::clicked, this, ui::guarded([this] { ToolButton4Click(); }, this));
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
}

// Places the form, then loads the account list from the shared search query. With exactly one
// account there is nothing to choose, so it is selected and its boletos listed at once. A row with
// a null key leaves the list closed.
void TformGeraRemessa::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    lcbContaBancaria->load(TdmPesquisas::sql(QStringLiteral("qryContasBancarias")));
    if (lcbContaBancaria->count() == 1) {
        lcbContaBancaria->setCurrentIndex(0);
        if (!lcbContaBancaria->key().isNull())
            lcbContaBancariaClick();
    }
}

void TformGeraRemessa::lcbContaBancariaClick()
{
    // Closed first, so a cleared choice leaves an empty grid instead of the previous account's
    // boletos.
    qrRemessa->close();
    const QVariant conta = lcbContaBancaria->key();
    if (conta.isNull())
        return;
    qrRemessa->setQuery(sqlLista(), {conta});
    qrRemessa->open();
}

void TformGeraRemessa::pcArqRemessaChange()
{
    // Reloaded every time the tab comes into view, so a remittance recorded on the other tab shows
    // without reopening the form. Leaving the tab keeps the last list.
    if (pcArqRemessa->currentWidget() != tsGerados)
        return;
    qrRemessasGeradas->close();
    qrRemessasGeradas->setQuery(sqlGeradosTela());
    qrRemessasGeradas->open();
}

void TformGeraRemessa::ToolButton4Click()
{
    // One button serves both tabs. The tab in view decides whether new boletos are sent or a
    // recorded remittance is written again.
    if (pcArqRemessa->currentWidget() == tsGerados)
        geraNovamente();
    else
        geraNaoGerados();
}

bool TformGeraRemessa::contaTemEscritor(const remessa::DadosConta& conta)
{
    // The layouts cover these three bank codes with both 240 and 400. So for one of them, the only
    // missing piece can be the account's remittance type; any other code is a bank with no layout.
    if (remessa::temEscritor(conta.banco, conta.tipoRemessa))
        return true;
    const bool bancoConhecido =
        conta.banco == QLatin1String("001") || conta.banco == QLatin1String("104") || conta.banco == QLatin1String("033");
    if (!bancoConhecido)
        ui::message(QStringLiteral("Erro. Banco não implementado!"), QString(), ui::Icon::None, ui::Ok, this);
    else
        ui::warning(QStringLiteral("O tipo de remessa da conta deve ser 240 ou 400. Corrija o cadastro da conta bancária."),
                    kTitulo, this);
    return false;
}

QString TformGeraRemessa::destino(const remessa::DadosConta& conta, qint64 numero)
{
    // The name comes from the remittance number and the account's extension. With a folder on the
    // account, the file goes there without asking. Otherwise the save dialog offers that name;
    // cancelling returns empty, and both callers then stop before anything is written.
    const QString nome = remessa::nomeArquivo(numero, conta.extensao);
    if (!conta.pasta.isEmpty())
        return conta.pasta + u'/' + nome;
    return ui::prompter().saveFile(this, QStringLiteral("Salvar Remessa em"), nome, QString());
}

// Order matters here. Interrupted remittances are finished before the waiting check, so they are
// reported even when nothing waits. The waiting check reads the database again rather than the
// grid. The number is taken before the destination because the file name carries it.
void TformGeraRemessa::geraNaoGerados()
{
    const QVariant chave = lcbContaBancaria->key();
    if (chave.isNull()) {
        ui::warning(QStringLiteral("Selecione a conta bancária."), kTitulo, this);
        return;
    }
    const qint64 conta = chave.toLongLong();
    const remessa::DadosConta d = remessa::dadosConta(db::connection(), conta);
    if (!contaTemEscritor(d))
        return;
    // The account's remittances interrupted after their number was recorded are named first,
    // where they were recorded, whether or not boletos wait; those still waiting are said.
    concluiInterrompidas(conta);
    if (!haAguardando(conta)) {
        lcbContaBancariaClick(); // the list as it is now: empty
        ui::information(QStringLiteral("Não há boletos aguardando envio nesta conta."), kTitulo, this);
        return;
    }
    const qint64 numero = remessa::proximoNumero(db::connection());
    const QString arquivo = destino(d, numero);
    if (arquivo.isEmpty())
        return;
    remessa::Resultado r;
    {
        // The wait cursor lives in its own block, so it is restored before any message box opens.
        forms::WaitCursor espera;
        r = remessa::gera(db::connection(), conta, arquivo, numero, sysclock::today(), sysclock::now().time(), observador);
    }
    // Reloaded whatever the result: sent boletos leave the list and held-back ones stay in it.
    lcbContaBancariaClick();
    mostraResultado(r);
}

void TformGeraRemessa::concluiInterrompidas(qint64 conta)
{
    QList<remessa::Interrompida> ditas;
    {
        forms::WaitCursor espera;
        ditas = remessa::concluiInterrompidas(db::connection(), conta);
    }
    // One still waiting is said at every generation until it has its file; the generation goes
    // on, as its boletos are not those of that remittance. One that another generation is writing
    // now is no fault.
    for (const remessa::Interrompida& r : std::as_const(ditas)) {
        // Information for a remittance whose file was written or is being written now; a warning
        // for the rest. The text comes from remessa::avisoDeInterrompida either way.
        if (r.gravada || r.pasta == remessa::Interrompida::Pasta::EmAndamento)
            ui::information(remessa::avisoDeInterrompida(r), kTitulo, this);
        else
            ui::warning(remessa::avisoDeInterrompida(r), kTitulo, this);
    }
}

void TformGeraRemessa::geraNovamente()
{
    // The dataset is open only after the "Gerados" tab has been shown, and a row below zero means
    // no current row. In each case there is nothing to write again.
    if (!qrRemessasGeradas->isOpen() || qrRemessasGeradas->isEmpty() || qrRemessasGeradas->row() < 0) {
        ui::information(QStringLiteral("Nenhuma remessa foi gerada ainda."), kTitulo, this);
        return;
    }
    // The account and number come from the selected row, not from the combo, so a remittance of
    // any account can be written again.
    const qint64 conta = qrRemessasGeradas->value(QStringLiteral("ContaBancaria_ID")).toLongLong();
    const qint64 numero = qrRemessasGeradas->value(QStringLiteral("SeqRemessa")).toLongLong();
    const remessa::DadosConta d = remessa::dadosConta(db::connection(), conta);
    if (!contaTemEscritor(d))
        return;
    const QString arquivo = destino(d, numero);
    if (arquivo.isEmpty())
        return;
    remessa::Resultado r;
    {
        forms::WaitCursor espera;
        r = remessa::geraNovamente(db::connection(), conta, numero, arquivo, sysclock::today(), sysclock::now().time(),
                                   observador);
    }
    mostraResultado(r);
}

void TformGeraRemessa::mostraResultado(const remessa::Resultado& r)
{
    QStringList retidos;
    // Each held-back boleto becomes one line of the form "Nosso Número 123 - payer: reason"; two
    // boletos give two lines joined by a line break.
    for (const remessa::Retido& t : r.retidos)
        retidos << QStringLiteral("Nosso Número %1 - %2: %3").arg(t.nossoNumero, t.pagador, t.motivo);
    const QString listaRetidos = retidos.join(u'\n');
    // The header and list are appended only when something was held back, and only to the two
    // outcomes where a remittance was recorded. When all boletos were held back, the list is shown
    // on its own.
    const QString foraDoArquivo = retidos.isEmpty() ? QString()
                                                    : QStringLiteral("\n\nBoletos que o banco não aceitaria, mantidos fora do "
                                                                     "arquivo (continuam aguardando envio):\n")
            + listaRetidos;
    switch (r.estado) {
    case remessa::Resultado::Gravado:
        ui::message(QStringLiteral("Arquivo salvo em ") + r.arquivo + foraDoArquivo, kTitulo, ui::Icon::Information, ui::Ok,
                    this);
        break;
    case remessa::Resultado::NaoNomeado:
        // %1 appears twice and both take the number. The text sends the user to the "Gerados" tab,
        // whose button writes the recorded remittance again.
        ui::warning(QStringLiteral("A remessa %1 foi registrada e seus boletos foram marcados como enviados, mas o arquivo "
                                   "não pôde ser gravado em %2: %3.\n\nPara gravá-lo, abra a página \"Gerados\", "
                                   "escolha a remessa %1 e clique em \"Gerar Remessa\".")
                            .arg(QString::number(r.numero), r.arquivo, r.erro)
                        + foraDoArquivo,
                    kTitulo, this);
        break;
    case remessa::Resultado::NadaAEnviar:
        ui::information(QStringLiteral("Não há boletos aguardando envio nesta conta."), kTitulo, this);
        break;
    case remessa::Resultado::ContaRecusada:
        // The account's problems, one per line.
        ui::warning(QStringLiteral("A remessa não foi gerada:\n") + r.problemas.join(u'\n'), kTitulo, this);
        break;
    case remessa::Resultado::TodosRetidos:
        ui::warning(QStringLiteral("A remessa não foi gerada: nenhum boleto pode ser aceito pelo banco.\n\n") + listaRetidos,
                    kTitulo, this);
        break;
    }
}
