/*
 * Reads and writes how an employer's payment of one contribution in one month is split among its
 * members, with one extra line for non-members. The file also hosts the three dialogs that edit
 * that split. `leAlocacao` builds the lines. TfrmIndicaSociosContribuicao loads them when first
 * shown and keeps the lines as read in `m_lidas`. The clerk edits one line through
 * TfrmValorContribuicaoSocio, or sets a fee on every line from a percentage through
 * TformCalculaTarifaSocios, and the dialog recomputes its totals with `totaisAlocacao`. On
 * confirm, `gravaAlocacao` rereads the lines under a write transaction and writes only when they
 * still match `m_lidas`. Patronal, CONTRIBUICAO and Periodo must be set before the dialog is
 * shown.
 */
#include "banking/receipts/IndicaSociosContribuicao.h"

#include "banking/receipts/ValorDigitado.h"
#include "core/forms/FormOpener.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace receipts {

// The first line is always the non-member line, with socio 0. Its value and fee stay 0 when no row
// is stored. After it come the members of Tipo_ID 0 employed on the period's day, ordered by name.
QList<Alocacao> leAlocacao(int patronal, const QString& contribuicao, const QDate& periodo, const QSqlDatabase& database)
{
    db::ReadTransaction leitura(database);
    QList<Alocacao> linhas;
    Alocacao naoSocios;
    naoSocios.nome = QStringLiteral("NÃO ASSOCIADOS");
    QSqlQuery n = db::exec(database,
                           QStringLiteral("SELECT Valor, Tarifa FROM NaoSocioContribuicao "
                                          "WHERE Contribuicao = ? AND Patronal_ID = ? AND Periodo = ?"),
                           {contribuicao, patronal, dates::toIso(periodo)});
    // Only the first matching row is read. With none, the non-member line keeps value and fee at
    // 0.
    if (n.next()) {
        naoSocios.valor = n.value(0).toLongLong();
        naoSocios.tarifa = n.value(1).toLongLong();
    }
    linhas << naoSocios;

    // Both member key columns join; the part stored for the member this month may belong to
    // another employer (dismissed there and admitted here in the same month).
    const QString dia = dates::toIso(periodo);
    QSqlQuery q = db::exec(database,
                           QStringLiteral("SELECT S.Socio_ID, S.Nome, SC.Patronal_ID, SC.Valor, SC.Tarifa, P.RazaoSocial "
                                          "FROM PatronalSocio PS "
                                          "JOIN Socios S ON S.Tipo_ID = PS.Tipo_ID AND S.Socio_ID = PS.Socio_ID "
                                          "LEFT JOIN SocioContribuicao SC ON SC.Tipo_ID = S.Tipo_ID AND SC.Socio_ID = S.Socio_ID "
                                          "AND SC.Contribuicao = ? AND SC.Periodo = ? "
                                          "LEFT JOIN Patronais P ON P.Patronal_ID = SC.Patronal_ID "
                                          "WHERE PS.Patronal_ID = ? AND PS.Tipo_ID = 0 "
                                          "AND (PS.DataAdmissao IS NULL OR PS.DataAdmissao <= ?) "
                                          "AND (PS.DataDemissao IS NULL OR PS.DataDemissao >= ?) "
                                          "ORDER BY S.Nome COLLATE PTBR, S.Socio_ID"),
                           {contribuicao, dia, patronal, dia, dia});
    while (q.next()) {
        Alocacao a;
        a.socio = q.value(0).toInt();
        a.nome = q.value(1).toString();
        // A part stored under another employer becomes a read-only line that shows where it lies,
        // with value and fee left at 0. With no stored part, Patronal_ID is null, and the null
        // value and fee read as 0.
        if (!q.value(2).isNull() && q.value(2).toInt() != patronal) {
            a.alocadoEm = QStringLiteral("alocado em ") + q.value(5).toString();
        } else {
            a.valor = q.value(3).toLongLong();
            a.tarifa = q.value(4).toLongLong();
        }
        linhas << a;
    }
    return linhas;
}

// The lines are compared with `lidas` using QList equality. On any difference the function returns
// before commit and writes nothing. Lines are written whatever their value, so a value removed in
// the dialog is stored as 0.
bool gravaAlocacao(int patronal, const QString& contribuicao, const QDate& periodo, const QList<Alocacao>& linhas,
                   const QList<Alocacao>& lidas, const QSqlDatabase& database)
{
    const QString dia = dates::toIso(periodo);
    db::Transaction t(database, db::Transaction::Immediate);
    // Under the write lock: the lines are still those the clerk saw, or nothing is written.
    if (leAlocacao(patronal, contribuicao, periodo, database) != lidas)
        return false;
    for (const Alocacao& a : linhas) {
        // Lines held by another employer are never written.
        if (!a.alocadoEm.isEmpty())
            continue;
        // The non-member line (socio 0) is inserted, or its value and fee are replaced.
        if (a.socio == 0) {
            db::exec(database,
                     QStringLiteral("INSERT INTO NaoSocioContribuicao (Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
                                    "VALUES (?, ?, ?, ?, ?) ON CONFLICT (Contribuicao, Periodo, Patronal_ID) "
                                    "DO UPDATE SET Valor = excluded.Valor, Tarifa = excluded.Tarifa"),
                     {contribuicao, dia, patronal, a.valor, a.tarifa});
            continue;
        }
        // The update applies only when the stored row already belongs to this employer. IS also
        // matches when both sides are NULL. A row held by another employer is left as it is, and
        // the statement then affects no row.
        QSqlQuery q = db::exec(database,
                               QStringLiteral("INSERT INTO SocioContribuicao "
                                              "(Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
                                              "VALUES (0, ?, ?, ?, ?, ?, ?) "
                                              "ON CONFLICT (Tipo_ID, Socio_ID, Contribuicao, Periodo) "
                                              "DO UPDATE SET Valor = excluded.Valor, Tarifa = excluded.Tarifa "
                                              "WHERE SocioContribuicao.Patronal_ID IS excluded.Patronal_ID"),
                               {a.socio, contribuicao, dia, patronal, a.valor, a.tarifa});
        if (q.numRowsAffected() == 0)
            return false; // held by another employer: rolled back
    }
    t.commit();
    return true;
}

TotaisAlocacao totaisAlocacao(const QList<Alocacao>& linhas)
{
    TotaisAlocacao t;
    // The count includes every line: the non-member line and lines held by other employers too.
    t.socios = int(linhas.size());
    for (const Alocacao& a : linhas) {
        // Only lines with a positive value that are not held elsewhere count as allocated. The
        // same test colors a line blue in `mostraLinha`. A fee is added only when positive.
        if (!a.alocadoEm.isEmpty() || a.valor <= 0)
            continue;
        ++t.alocados;
        t.valor += a.valor;
        if (a.tarifa > 0)
            t.tarifa += a.tarifa;
    }
    return t;
}

// The value times the percentage in hundredths, divided by 10000, with halves rounded away from
// zero. For example, 12345 × 250 = 3,086,250; adding 5000 and dividing gives 309, that is 1,23,45
// at 2,50% gives 3,09. A negative value gives -309. A result outside qint64 gives nullopt.
std::optional<qint64> tarifaPercentual(qint64 valor, qint64 centesimos)
{
    // Two 64-bit factors always fit in 128 bits.
    const __int128 produto = static_cast<__int128>(valor) * centesimos;
    const __int128 tarifa = produto >= 0 ? (produto + 5000) / 10000 : -((-produto + 5000) / 10000);
    if (tarifa > std::numeric_limits<qint64>::max() || tarifa < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(tarifa);
}

} // namespace receipts

namespace {

QString texto(qint64 centavos)
{
    return money::format(centavos, true);
}

// The validator is parented to the edit, so it is deleted with it.
QLineEdit* campoValor(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    e->setPlaceholderText(QStringLiteral("0,00"));
    // Digits, dots and commas: letters cannot be typed. Every digit and mark typed stays in the
    // text, where the clerk sees it; a text that is no amount is refused on saving, never cut.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
    ui::selectOnEntry(e);
    return e;
}

// True only for a key press of Return or of keypad Enter.
bool enter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// These indexes follow the order of the labels set in setHeaderLabels.
enum Coluna { colCodigo, colNome, colValor, colTarifa, colRecebido };

} // namespace

// ---- TfrmValorContribuicaoSocio

TfrmValorContribuicaoSocio::TfrmValorContribuicaoSocio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmValorContribuicaoSocio"));
    setWindowTitle(QStringLiteral("Valor da Contribuição"));
    edSocio = new QLineEdit(this);
    edSocio->setObjectName(QStringLiteral("edSocio"));
    edSocio->setReadOnly(true);
    edSocio->setFocusPolicy(Qt::NoFocus);
    txtValor = campoValor(this, "txtValor");
    txtVrTarifa = campoValor(this, "txtVrTarifa");
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    // Neither button becomes the default when it takes focus. Enter in the two fields is taken by
    // `eventFilter` instead.
    btnGravar->setAutoDefault(false);
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnCancela->setAutoDefault(false);
    using namespace layouting;
    Column{
        Form{{QStringLiteral("Sócio"), edSocio},
             {QStringLiteral("Valor da Contribuição"), txtValor},
             {QStringLiteral("Tarifa Bancária"), txtVrTarifa}},
        Row{Stretch{}, btnGravar, btnCancela},
    }
        .attachTo(this);
    // Through the filter, Enter in the value field moves to the fee, and Enter in the fee saves.
    txtValor->installEventFilter(this);
    txtVrTarifa->installEventFilter(this);
    connect(btnGravar, &QPushButton::clicked, this, ui::guarded([this] { btnGravarClick(); }, this));
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Nothing is stored unless both fields parse, and on a refusal the dialog stays open. The caller
// reads `valor` and `tarifa` after accept.
void TfrmValorContribuicaoSocio::btnGravarClick()
{
    const auto v = receipts::valorDigitado(txtValor, false, this);
    if (!v)
        return;
    const auto t = receipts::valorDigitado(txtVrTarifa, true, this);
    if (!t)
        return;
    valor = *v;
    tarifa = *t;
    accept();
}

bool TfrmValorContribuicaoSocio::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so it never reaches the dialog's own Enter handling.
    if (enter(event)) {
        if (watched == txtValor)
            txtVrTarifa->setFocus();
        else
            ui::guard([this] { btnGravarClick(); }, this);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- TformCalculaTarifaSocios

TformCalculaTarifaSocios::TformCalculaTarifaSocios(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formCalculaTarifaSocios"));
    setWindowTitle(QStringLiteral("Tarifa "));
    // The amount field is reused for the percentage and parsed the same way.
    txtPercTarifa = campoValor(this, "txtPercTarifa");
    txtPercTarifa->setPlaceholderText(QStringLiteral("0%"));
    btnConfirma = new QPushButton(QStringLiteral("&Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setDefault(true);
    btnCancela = new QPushButton(QStringLiteral("C&ancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    using namespace layouting;
    Column{
        Form{{QStringLiteral("Percentual da Tarifa"), Row{txtPercTarifa, QStringLiteral("%")}}},
        Row{Stretch{}, btnConfirma, btnCancela},
    }
        .attachTo(this);
    connect(btnConfirma, &QPushButton::clicked, this, ui::guarded([this] { btnConfirmaClick(); }, this));
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// The caller must fill `valores` with one entry per line, and `tarifas` comes back in the same
// order. Every fee is computed before any is kept, so a single overflow refuses the percentage and
// leaves `tarifas` unchanged.
void TformCalculaTarifaSocios::btnConfirmaClick()
{
    const auto p = receipts::valorDigitado(txtPercTarifa, true, this);
    if (!p)
        return;
    // A bank's fee is a part of what was paid: above 100% "Vr. Recebido" would turn negative.
    if (*p > receipts::kCemPorCento) {
        receipts::recusaValor(txtPercTarifa, this);
        return;
    }
    QList<qint64> calculadas;
    for (const qint64 valor : valores) {
        const std::optional<qint64> tarifa = receipts::tarifaPercentual(valor, *p);
        if (!tarifa) {
            receipts::recusaValor(txtPercTarifa, this);
            return;
        }
        calculadas << *tarifa;
    }
    tarifas = calculadas;
    accept();
}

// ---- TfrmIndicaSociosContribuicao

TfrmIndicaSociosContribuicao::TfrmIndicaSociosContribuicao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIndicaSociosContribuicao"));
    setWindowTitle(QStringLiteral("Alocação de pagamento de Sócios"));
    resize(760, 520);

    auto* barra = new QToolBar(this);
    const ui::BarButton semFoco{.takesFocus = false};
    btnConfirma = ui::barButton(barra, "btnConfirma", QStringLiteral("&Confirma"), semFoco);
    btnCancela = ui::barButton(barra, "btnCancela", QStringLiteral("C&ancela"), semFoco);
    btnTarifa = ui::barButton(barra, "btnTarifa", QStringLiteral("%"), semFoco);
    btnTarifa->setToolTip(QStringLiteral("Aplicar tarifa para todos"));

    edPeriodo = new QLineEdit(this);
    edPeriodo->setObjectName(QStringLiteral("edPeriodo"));
    edPeriodo->setReadOnly(true);
    edPeriodo->setFocusPolicy(Qt::NoFocus);
    edPeriodo->setFixedWidth(80);

    lvSocios = new QTreeWidget(this);
    lvSocios->setObjectName(QStringLiteral("lvSocios"));
    lvSocios->setRootIsDecorated(false);
    lvSocios->setUniformRowHeights(true);
    lvSocios->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are never edited in place. Changes go through `editaLinha` and `removeValor`.
    lvSocios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSocios->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Valor"),
                               QStringLiteral("Vr. Tarifa          "), QStringLiteral("Vr. Recebido")});
    lvSocios->setColumnWidth(colCodigo, 60);
    lvSocios->setColumnWidth(colNome, 300);
    lvSocios->setColumnWidth(colValor, 140);
    lvSocios->header()->setStretchLastSection(true);

    auto rotulo = [this](const char* nome) {
        auto* l = new QLabel(QStringLiteral("0,00"), this);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    lblTotal = rotulo("lblTotal");
    lblTotalSocios = rotulo("lblTotalSocios");
    lblTotalSociosAlocados = rotulo("lblTotalSociosAlocados");
    lblTotalValorAlocado = rotulo("lblTotalValorAlocado");
    lblTotalTarifaAlocada = rotulo("lblTotalTarifaAlocada");
    lblValorRecebido = rotulo("lblValorRecebido");
    auto* dica = new QLabel(QStringLiteral("Clique no nome do Associado, aperte ENTER ou dois cliques do mouse para indicar o "
                                           "valor da contribuição de cada sócio."),
                            this);
    dica->setWordWrap(true);
    auto* aviso =
        new QLabel(QStringLiteral("Atenção! Sócios demitidos dentro do mês só não aparecerão mais no próximo mês!"), this);
    aviso->setWordWrap(true);

    using namespace layouting;
    Column{
        Row{QStringLiteral("Período"), edPeriodo, Stretch{}, QStringLiteral("Valor Recebido:"), lblTotal},
        dica,
        Stretched(lvSocios, 1),
        Grid{{QStringLiteral("Quantidade de sócios:"), lblTotalSocios, QStringLiteral("Valor alocado para sócios:"),
              lblTotalValorAlocado},
             {QStringLiteral("Quantidade de sócios alocados:"), lblTotalSociosAlocados, QStringLiteral("Valor de Tarifas:"),
              lblTotalTarifaAlocada},
             {Empty{}, Empty{}, QStringLiteral("Valor Líquido:"), lblValorRecebido}},
        aviso,
    }
        .attachTo(this);
    layout()->setMenuBar(barra);

    // The filter maps Enter to editing the current line and Delete to removing its value.
    lvSocios->installEventFilter(this);
    connect(lvSocios, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        ui::guard([this, item] { editaLinha(lvSocios->indexOfTopLevelItem(item)); }, this);
    });
    connect(btnConfirma, &QToolButton::clicked, this, ui::guarded([this] { btnConfirmaClick(); }, this));
    connect(btnCancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnTarifa, &QToolButton::clicked, this, ui::guarded([this] { aplicaTarifa(); }, this));
}

void TfrmIndicaSociosContribuicao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so showing the dialog again does not reload the lines
    // and drop edits.
    if (!m_mostrado) {
        m_mostrado = true;
        ui::guard([this] { FormShow(); }, this);
    }
}

void TfrmIndicaSociosContribuicao::FormShow()
{
    forms::WaitCursor espera;
    edPeriodo->setText(Periodo.toString(QStringLiteral("MM/yyyy")));
    // `m_lidas` keeps the lines as read. It is the baseline `gravaAlocacao` compares with, so it
    // must be reset on every load.
    m_linhas = receipts::leAlocacao(Patronal, CONTRIBUICAO, Periodo);
    m_lidas = m_linhas;
    lvSocios->clear();
    // The items are created before `mostraLinha` runs, because it finds the item with
    // topLevelItem(linha).
    for (int i = 0; i < m_linhas.size(); ++i) {
        auto* item = new QTreeWidgetItem(lvSocios);
        item->setTextAlignment(colValor, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(colTarifa, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(colRecebido, Qt::AlignRight | Qt::AlignVCenter);
        mostraLinha(i);
    }
    if (lvSocios->topLevelItemCount() > 0)
        lvSocios->setCurrentItem(lvSocios->topLevelItem(0));
    totais();
}

void TfrmIndicaSociosContribuicao::mostraLinha(int linha)
{
    const receipts::Alocacao& a = m_linhas.at(linha);
    QTreeWidgetItem* item = lvSocios->topLevelItem(linha);
    // Member codes are zero-padded to five digits (42 becomes "00042"). The non-member line has no
    // code.
    item->setText(colCodigo, a.socio ? QStringLiteral("%1").arg(a.socio, 5, 10, QLatin1Char('0')) : QString());
    item->setText(colNome, a.nome);
    // A line held by another employer shows where it lies in the Valor column, and no amounts.
    if (!a.alocadoEm.isEmpty()) {
        item->setText(colValor, a.alocadoEm);
        item->setText(colTarifa, QString());
        item->setText(colRecebido, QString());
    } else {
        item->setText(colValor, texto(a.valor));
        item->setText(colTarifa, texto(a.tarifa));
        // The received column is the value minus the fee.
        item->setText(colRecebido, texto(a.valor - a.tarifa));
    }
    const QColor cor = a.alocadoEm.isEmpty() && a.valor > 0 ? QColor(Qt::blue) : QColor(Qt::gray);
    for (int c = 0; c < lvSocios->columnCount(); ++c)
        item->setForeground(c, cor);
}

void TfrmIndicaSociosContribuicao::totais()
{
    const receipts::TotaisAlocacao t = receipts::totaisAlocacao(m_linhas);
    lblTotalSocios->setText(QString::number(t.socios));
    lblTotalSociosAlocados->setText(QString::number(t.alocados));
    lblTotalValorAlocado->setText(money::formatWide(t.valor));
    lblTotalTarifaAlocada->setText(money::formatWide(t.tarifa));
    // liquido() is shown as Valor Líquido.
    lblValorRecebido->setText(money::formatWide(t.liquido()));
}

void TfrmIndicaSociosContribuicao::setTotal(const QString& total)
{
    lblTotal->setText(total);
}

void TfrmValorContribuicaoSocio::preenche(const QString& socio, const QString& valorTexto, const QString& tarifaTexto)
{
    edSocio->setText(socio);
    txtValor->setText(valorTexto);
    txtVrTarifa->setText(tarifaTexto);
    txtValor->selectAll();
}

void TfrmIndicaSociosContribuicao::editaLinha(int linha)
{
    // Out-of-range indexes, such as -1 when no item is current, and lines held elsewhere are
    // ignored.
    if (linha < 0 || linha >= m_linhas.size() || !m_linhas.at(linha).alocadoEm.isEmpty())
        return;
    receipts::Alocacao& a = m_linhas[linha];
    auto* d = new TfrmValorContribuicaoSocio(this);
    // The dialog is deleted when the method returns, whether or not it was accepted.
    const QScopeGuard libera([d] { delete d; });
    // "A" and "C" pick their names, and any other code is titled Sindical.
    const QString nome = CONTRIBUICAO == QLatin1String("A") ? QStringLiteral("Associativa")
        : CONTRIBUICAO == QLatin1String("C")                ? QStringLiteral("Confederativa")
                                                            : QStringLiteral("Sindical");
    d->setWindowTitle(QStringLiteral("Valor da Contribuição - ") + nome);
    d->preenche(a.nome, texto(a.valor), texto(a.tarifa));
    if (ui::execDialog(d) != QDialog::Accepted)
        return;
    // Only the in-memory line changes. Nothing is stored until confirm.
    a.valor = d->valor;
    a.tarifa = d->tarifa;
    mostraLinha(linha);
    totais();
}

void TfrmIndicaSociosContribuicao::removeValor(int linha)
{
    if (linha < 0 || linha >= m_linhas.size() || !m_linhas.at(linha).alocadoEm.isEmpty())
        return;
    if (ui::message(QStringLiteral("Deseja remover o valor alocado para este associado?"), QStringLiteral("Atenção"),
                    ui::Icon::Question, ui::Yes | ui::No, this, ui::No)
        != ui::Yes)
        return;
    // Only the value is cleared and the fee stays. The line turns gray and leaves the totals, but
    // confirm still writes it with value 0.
    m_linhas[linha].valor = 0;
    mostraLinha(linha);
    totais();
}

void TfrmIndicaSociosContribuicao::aplicaTarifa()
{
    auto* d = new TformCalculaTarifaSocios(this);
    const QScopeGuard libera([d] { delete d; });
    // Every line passes its value, including lines held elsewhere (value 0), so index i of
    // `tarifas` matches line i.
    for (const receipts::Alocacao& a : m_linhas)
        d->valores << a.valor;
    if (ui::execDialog(d) != QDialog::Accepted)
        return;
    for (int i = 0; i < m_linhas.size(); ++i) {
        receipts::Alocacao& a = m_linhas[i];
        if (!a.alocadoEm.isEmpty())
            continue;
        // A line with value 0 gets a fee of 0, since tarifaPercentual(0, p) is 0.
        a.tarifa = d->tarifas.at(i);
        mostraLinha(i);
    }
    totais();
}

void TfrmIndicaSociosContribuicao::btnConfirmaClick()
{
    // When another station changed the lines, FormShow reloads them and resets `m_lidas`. The
    // clerk's unsaved edits are lost.
    if (!receipts::gravaAlocacao(Patronal, CONTRIBUICAO, Periodo, m_linhas, m_lidas)) {
        ui::warning(QStringLiteral("Esta alocação foi alterada em outra estação. Nada foi gravado e as linhas foram lidas "
                                   "novamente."),
                    QStringLiteral("Atenção"), this);
        FormShow();
        return;
    }
    accept();
}

bool TfrmIndicaSociosContribuicao::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvSocios && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With no current item, the index is -1, which `editaLinha` and `removeValor` reject.
        const int linha = lvSocios->indexOfTopLevelItem(lvSocios->currentItem());
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true keeps Enter from reaching the list and the dialog.
            ui::guard([this, linha] { editaLinha(linha); }, this);
            return true;
        }
        if (key == Qt::Key_Delete) {
            ui::guard([this, linha] { removeValor(linha); }, this);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
