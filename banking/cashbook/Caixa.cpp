/*
 * Shows the cash book window and its dialog of the month's employers. TformCaixa reads the month's
 * totals by contribution kind through caixa::TotaisDoMes, leaving out the employer ids in
 * Selecionados. The dialog ticks those ids, writes the ticked set back and has the totals read
 * again. The lower half handles expense entries in table Caixa: a type number edit kept in step
 * with a lookup combo, a value edit where Enter adds, and a grid where Delete removes. Printing
 * uses the month, the totals as shown and the expenses. m_carregando and m_montando make handlers
 * ignore changes the code itself makes.
 */
#include "banking/cashbook/Caixa.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisas.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/DataControls.h"
#include "platform/report/Output.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The type search opened by F2 in the number edit or the combo; its answer is read as a Tipo_ID.
const Pesquisa kPesquisaTipos{QStringLiteral("Tipo"),
                              QStringLiteral("Tipo_ID, Descricao AS Descrição"),
                              QStringLiteral("Tipos"),
                              QStringLiteral("Descricao"),
                              QStringLiteral("Tipo_ID"),
                              QStringLiteral("Descricao"),
                              420,
                              300,
                              false};

// Both the main Return key and the keypad Enter count.
bool ehEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent*>(event)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

bool ehTecla(QEvent* event, int tecla)
{
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == tecla;
}

} // namespace

// ---- The employers of the month.

TformPatronaisCaixa::TformPatronaisCaixa(TformCaixa* caixa) : QDialog(caixa, Qt::Dialog), m_caixa(caixa)
{
    setObjectName(QStringLiteral("formPatronaisCaixa"));
    setWindowTitle(QStringLiteral("Contribuições do Mês"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    resize(500, 420);
    barBotoes1 = new QToolBar(this);
    ToolButton3 = ui::barButton(barBotoes1, "ToolButton3", QStringLiteral("    &Sair    "), {.takesFocus = false});
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels(
        {QStringLiteral("Cód. Patronal"), QStringLiteral("Razão Social"), QStringLiteral("Total de Contribuições do mês")});
    ListView1->setColumnWidth(0, 80);
    ListView1->setColumnWidth(1, 235);
    ListView1->setColumnWidth(2, 160);
    ListView1->header()->setSectionsClickable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(barBotoes1);
    layout->addWidget(ListView1);

    connect(ToolButton3, &QToolButton::clicked, this, &QDialog::accept);
    // While MontaLista rebuilds the list, m_montando keeps item changes from rewriting the
    // exclusions half-way.
    connect(ListView1, &QTreeWidget::itemChanged, this,
            ui::guarded(
                [this] {
                    if (!m_montando)
                        ListView1Click();
                },
                this));
    // A header click reorders the list by that column through the cash book's Ordem.
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::guard([this, coluna] { ListView1ColumnClick(coluna); }, this); });
}

void TformPatronaisCaixa::MontaLista()
{
    m_montando = true;
    ListView1->clear();
    // The list follows the cash book's month and its current order.
    const QList<caixa::ContribuicaoPatronal> lista = caixa::ContribuicoesDoMes(m_caixa->mes(), m_caixa->Ordem);
    QList<QTreeWidgetItem*> itens;
    itens.reserve(lista.size());
    for (const caixa::ContribuicaoPatronal& c : lista) {
        // Column 0 holds the employer code as text; ListView1Click reads it back from there.
        auto* item = new QTreeWidgetItem({QString::number(c.patronal), c.razaoSocial, money::format(c.valor)});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A tick marks an employer as currently left out, so reopening the dialog shows the
        // exclusions in force.
        item->setCheckState(0, m_caixa->Selecionados.contains(c.patronal) ? Qt::Checked : Qt::Unchecked);
        itens.append(item);
    }
    ListView1->addTopLevelItems(itens);
    m_montando = false;
}

void TformPatronaisCaixa::ListView1Click()
{
    // The whole list is read on each change, not just the changed item, so Selecionados always
    // matches the ticks. With 12 and 40 ticked, it becomes {12, 40} and the totals are read
    // without them.
    QList<qint64> marcados;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            marcados << item->text(0).toLongLong();
    }
    m_caixa->Selecionados = marcados;
    m_caixa->AtualizaTotais();
}

void TformPatronaisCaixa::ListView1ColumnClick(int coluna)
{
    // Column index to order: 0 by code, 1 by company name, 2 by value.
    static const caixa::Ordem ordens[] = {caixa::Ordem::Codigo, caixa::Ordem::RazaoSocial, caixa::Ordem::Valor};
    // Only three columns exist; any other index is ignored.
    if (coluna < 0 || coluna > 2)
        return;
    m_caixa->Ordem = ordens[coluna];
    // The rebuild keeps the ticks, because MontaLista reads them again from Selecionados.
    MontaLista();
}

// ---- The cash book.

TformCaixa::TformCaixa(QWidget* parent) : QWidget(parent)
{
    // The window is deleted when closed, so each opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("formCaixa"));
    setWindowTitle(QStringLiteral("Caixa"));
    forms::setFrame(this, forms::Frame::FixedMinimise);
    resize(560, 560);

    barBotoes1 = new QToolBar(this);
    ToolButton1 = ui::barButton(barBotoes1, "ToolButton1", QStringLiteral("&Imprimir"), {.takesFocus = false});
    ToolButton4 = ui::barButton(barBotoes1, "ToolButton4", QStringLiteral("&Visualizar"), {.takesFocus = false});
    ToolButton3 = ui::barButton(barBotoes1, "ToolButton3", QStringLiteral("&Sair"), {.takesFocus = false});

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    // Only month and year are shown; mes() takes the first day, whatever day the picker holds.
    DateTimePicker1->setDisplayFormat(QStringLiteral("MM/yyyy"));
    DateTimePicker1->setMinimumDate(QDate(1900, 1, 1));
    ui::selectOnEntry(DateTimePicker1);

    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Contribuição"), QStringLiteral("Total")});
    DBGrid1->setColumnWidth(0, 100);
    DBGrid1->setColumnWidth(1, 110);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Label5 = new QLabel(QStringLiteral("0,00"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BitBtn1 = new QPushButton(QStringLiteral("Alterar Total"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    qryTiposLookup = new db::Dataset(this);
    qryTiposLookup->setObjectName(QStringLiteral("qryTiposLookup"));
    qryTiposLookup->setQuery(TdmPesquisas::sql(QStringLiteral("qryTiposLookup")));
    qryTiposLookup->setRefreshOn(TdmPesquisas::tables(QStringLiteral("qryTiposLookup")));

    RzNumericEdit2 = new QLineEdit(this);
    RzNumericEdit2->setObjectName(QStringLiteral("RzNumericEdit2"));
    // The type number edit takes up to nine digits, so toLongLong cannot overflow and an empty
    // edit is allowed.
    RzNumericEdit2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), RzNumericEdit2));
    RzNumericEdit2->setMaximumWidth(70);
    RzNumericEdit2->setAlignment(Qt::AlignRight);
    // The combo is built with no record field, so it only selects; the type typed or chosen lives
    // in the number edit.
    DBLookupComboBox1 = new dbui::DBLookupCombo(nullptr, QString(), this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(qryTiposLookup, QStringLiteral("Tipo_ID"), QStringLiteral("Descricao"));
    // The list read again (a type saved meanwhile) keeps the type typed in the number edit.
    connect(DBLookupComboBox1->model(), &QAbstractItemModel::modelReset, this, [this] { TipoDigitado(); });
    RzNumericEdit1 = new QLineEdit(this);
    RzNumericEdit1->setObjectName(QStringLiteral("RzNumericEdit1"));
    RzNumericEdit1->setAlignment(Qt::AlignRight);
    RzNumericEdit1->setPlaceholderText(QStringLiteral("0,00"));
    RzNumericEdit1->setMaximumWidth(110);
    ui::selectOnEntry(RzNumericEdit1);

    // The sheet's entries, told apart by their row id.
    qrCaixa = new db::Dataset(this);
    qrCaixa->setObjectName(QStringLiteral("qrCaixa"));
    // The SQLite rowid identifies each entry and sets the order typed. The LEFT JOIN keeps entries
    // whose type is gone, with a null lkTipo.
    qrCaixa->setQuery(QStringLiteral("SELECT C.rowid AS Lancamento, C.Tipo_ID, T.Descricao AS lkTipo, C.Valor "
                                     "FROM Caixa C LEFT JOIN Tipos T ON T.Tipo_ID = C.Tipo_ID ORDER BY C.rowid"));
    qrCaixa->setRefreshOn({QStringLiteral("Caixa"), QStringLiteral("Tipos")});
    // Valor is stored as an integer and shown through money::format; a null value stays blank
    // instead of showing zero.
    qrCaixa->addCalculated(QStringLiteral("ValorTexto"), [](const db::Dataset& d) {
        const QVariant v = d.value(QStringLiteral("Valor"));
        return v.isNull() ? QVariant() : QVariant(money::format(v.toLongLong()));
    });
    DBGrid2 = new dbui::DBGrid(qrCaixa, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({{QStringLiteral("lkTipo"), QStringLiteral("Tipo"), 210},
                         {QStringLiteral("ValorTexto"), QStringLiteral("Valor"), 80, Qt::AlignRight | Qt::AlignVCenter}});

    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Período"), this));
    periodo->addWidget(DateTimePicker1);
    periodo->addStretch();

    auto* grupoValores = new QGroupBox(QStringLiteral("Valores das Contribuições"), this);
    auto* valores = new QVBoxLayout(grupoValores);
    valores->addWidget(DBGrid1);
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("Total"), grupoValores));
    total->addWidget(Label5, 1);
    total->addWidget(BitBtn1);
    valores->addLayout(total);

    auto* grupoLancamentos = new QGroupBox(QStringLiteral("Lançamentos"), this);
    auto* lancamentos = new QVBoxLayout(grupoLancamentos);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Tipo (F2 - Pesquisa)"), grupoLancamentos));
    linha->addWidget(RzNumericEdit2);
    linha->addWidget(DBLookupComboBox1, 1);
    linha->addWidget(new QLabel(QStringLiteral("Valor"), grupoLancamentos));
    linha->addWidget(RzNumericEdit1);
    lancamentos->addLayout(linha);
    lancamentos->addWidget(DBGrid2);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(barBotoes1);
    layout->addLayout(periodo);
    layout->addWidget(grupoValores);
    layout->addWidget(grupoLancamentos, 1);

    // eventFilter handles Enter, F2, Delete and focus-out for these widgets.
    for (QWidget* w :
         {static_cast<QWidget*>(RzNumericEdit2), static_cast<QWidget*>(RzNumericEdit1), static_cast<QWidget*>(DBLookupComboBox1),
          static_cast<QWidget*>(DBGrid2), static_cast<QWidget*>(DateTimePicker1)})
        w->installEventFilter(this);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this,
            ui::guarded(
                [this] {
                    // Dates set by the code under m_carregando do not reload the month.
                    if (!m_carregando)
                        CarregaMes();
                },
                this));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }, this));
    // Each edit of the number selects the matching type in the combo.
    connect(RzNumericEdit2, &QLineEdit::textChanged, this, ui::guarded([this] { TipoDigitado(); }, this));
    // Picking in the combo writes its key back into the number edit; the textChanged that follows
    // reselects the same row.
    connect(DBLookupComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this] {
        const QVariant k = DBLookupComboBox1->keyValue();
        RzNumericEdit2->setText(k.isValid() ? k.toString() : QString());
    });
    connect(DBLookupComboBox1, &dbui::DBLookupCombo::searchRequested, this, ui::guarded([this] { PesquisaTipo(); }, this));
    // 'I' sends to the printer, 'T' to the screen preview.
    connect(ToolButton1, &QToolButton::clicked, this, ui::guarded([this] { ImprimeCaixa('I'); }, this));
    connect(ToolButton4, &QToolButton::clicked, this, ui::guarded([this] { ImprimeCaixa('T'); }, this));
    // Sair asks whether to clear every entry, then closes either way.
    connect(ToolButton3, &QToolButton::clicked, this, ui::guarded([this] { ToolButton3Click(); }, this));
}

void TformCaixa::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    Selecionados.clear();
    Ordem = caixa::Ordem::RazaoSocial;
    // The date is set under m_carregando, and the month is then loaded once on purpose; when the
    // date did not change, no signal would have loaded it.
    m_carregando = true;
    DateTimePicker1->setDate(dates::monthStart(sysclock::today()));
    m_carregando = false;
    CarregaMes();
    RzNumericEdit2->clear();
    RzNumericEdit1->clear();
    qrCaixa->open();
    qryTiposLookup->open();
    // No type is selected at first, matching the empty number edit.
    DBLookupComboBox1->setCurrentIndex(-1);
}

QDate TformCaixa::mes() const
{
    return dates::monthStart(DateTimePicker1->date());
}

void TformCaixa::CarregaMes()
{
    // A change of month forgets the employers left out.
    Selecionados.clear();
    AtualizaTotais();
}

void TformCaixa::AtualizaTotais()
{
    // The totals are kept in totais, so the printout shows the same figures as the screen,
    // exclusions included.
    totais = caixa::TotaisDoMes(mes(), Selecionados);
    // setItem replaces the items of earlier rows, and rows past the new count are dropped.
    DBGrid1->setRowCount(int(totais.size()));
    for (int i = 0; i < totais.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(caixa::NomeGuia(totais[i].guia)));
        auto* valor = new QTableWidgetItem(money::format(totais[i].total));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, 1, valor);
    }
    Label5->setText(money::format(totalGeral(), false));
}

void TformCaixa::BitBtn1Click()
{
    // The dialog is built once as a child of this form and reused; its list is rebuilt at each
    // opening.
    if (!formPatronaisCaixa)
        formPatronaisCaixa = new TformPatronaisCaixa(this);
    formPatronaisCaixa->MontaLista();
    ui::execDialog(formPatronaisCaixa);
}

void TformCaixa::TipoDigitado()
{
    const QString t = RzNumericEdit2->text().trimmed();
    // An empty number clears the combo's selection.
    if (t.isEmpty()) {
        DBLookupComboBox1->setCurrentIndex(-1);
        return;
    }
    auto* lista = qobject_cast<dbui::LookupListModel*>(DBLookupComboBox1->model());
    // The row of that key in the combo's list; if the model is not a LookupListModel, nothing is
    // selected.
    DBLookupComboBox1->setCurrentIndex(lista ? lista->rowOfKey(t.toLongLong()) : -1);
}

void TformCaixa::PesquisaTipo()
{
    const qint64 tipo = AbrePesquisa(kPesquisaTipos).toLongLong();
    // A zero answer, such as a closed search, leaves the typed type as it was.
    if (tipo == 0)
        return;
    RzNumericEdit2->setText(QString::number(tipo));
    TipoDigitado();
}

void TformCaixa::AdicionaLancamento()
{
    const QString texto = RzNumericEdit1->text().trimmed();
    // ok starts true only for empty text, so a blank edit passes as 0 and is refused by the zero
    // check. For example, "abc" fails the parse, while "" gives 0 and the zero message.
    bool ok = texto.isEmpty();
    const qint64 valor = texto.isEmpty() ? 0 : money::parse(texto, &ok);
    if (!ok) {
        ui::message(u'"' + texto + QStringLiteral("\" não é um valor válido!"), QStringLiteral("Atenção"), ui::Icon::Information);
        RzNumericEdit1->setFocus();
        RzNumericEdit1->selectAll();
        return;
    }
    if (valor == 0) {
        ui::message(QStringLiteral("O valor não pode ser 0 (zero)!"), QStringLiteral("Atenção"), ui::Icon::Information);
        RzNumericEdit1->setFocus();
        RzNumericEdit1->selectAll();
        return;
    }
    // An entry needs a type: without one it would print in no block and could not be told apart.
    const QVariant tipo = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->keyValue() : QVariant();
    // A negative combo index gives an invalid variant, so an unmatched or blank type number also
    // ends up here.
    if (!tipo.isValid() || tipo.isNull()) {
        ui::message(QStringLiteral("Escolha o tipo do lançamento!"), QStringLiteral("Atenção"), ui::Icon::Information);
        RzNumericEdit2->setFocus();
        return;
    }
    // After saving, the edits and the combo are cleared and focus goes back to the type number,
    // ready for the next entry.
    caixa::IncluiLancamento(tipo.toLongLong(), valor);
    LancamentosMudaram();
    RzNumericEdit2->clear();
    RzNumericEdit1->clear();
    DBLookupComboBox1->setCurrentIndex(-1);
    RzNumericEdit2->setFocus();
}

void TformCaixa::ExcluiLancamento()
{
    // Nothing is done with an empty grid or no current row.
    if (qrCaixa->isEmpty() || qrCaixa->row() < 0)
        return;
    if (ui::message(QStringLiteral("Deseja excluir este lançamento?"), QStringLiteral("Atenção"), ui::Icon::Question,
                    ui::Yes | ui::No)
        != ui::Yes)
        return;
    // Row id, type and value are passed together; a false answer is reported as the entry having
    // been changed or removed by another user.
    const bool excluiu = caixa::ExcluiLancamento(qrCaixa->value(QStringLiteral("Lancamento")).toLongLong(),
                                                 qrCaixa->value(QStringLiteral("Tipo_ID")).toLongLong(),
                                                 qrCaixa->value(QStringLiteral("Valor")).toLongLong());
    // The grid is refreshed even when nothing was deleted, so it shows the table as it now stands.
    LancamentosMudaram();
    if (!excluiu)
        ui::message(QStringLiteral("Este lançamento foi alterado ou excluído por outro usuário."), QStringLiteral("Atenção"),
                    ui::Icon::Warning);
}

void TformCaixa::LancamentosMudaram()
{
    db::notifyTableChanged(QStringLiteral("Caixa"));
    qrCaixa->refreshIfStale();
}

report::Document TformCaixa::documento() const
{
    // Built from the totals as shown and the expenses in caixa::DespesasOrdenadas order.
    return caixa::RelatorioCaixa(mes(), totais, caixa::DespesasOrdenadas());
}

void TformCaixa::ImprimeCaixa(char saida)
{
    const report::Document doc = documento();
    // Any code other than 'T' goes to the printer.
    report::output(doc, saida == 'T' ? QStringLiteral("Screen") : QStringLiteral("Printer"));
}

void TformCaixa::ToolButton3Click()
{
    if (ui::message(QStringLiteral("Deseja excluir todos os lançamentos?"), QStringLiteral("Atenção"), ui::Icon::Question,
                    ui::Yes | ui::No)
        == ui::Yes) {
        // Only a Yes clears the table; the other datasets are then told that Caixa changed.
        caixa::LimpaCaixa();
        db::notifyTableChanged(QStringLiteral("Caixa"));
    }
    close();
}

bool TformCaixa::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the value edit adds the entry and is consumed, so it goes no further.
    if (watched == RzNumericEdit1 && ehEnter(event)) {
        ui::guard([this] { AdicionaLancamento(); }, this);
        return true;
    }
    if (watched == RzNumericEdit2 && ehEnter(event)) {
        // Enter in the type number moves on to the value when a type matched, otherwise to the
        // combo to choose one.
        if (DBLookupComboBox1->currentIndex() >= 0)
            RzNumericEdit1->setFocus();
        else
            DBLookupComboBox1->setFocus();
        return true;
    }
    if (watched == RzNumericEdit2 && ehTecla(event, Qt::Key_F2)) {
        ui::guard([this] { PesquisaTipo(); }, this);
        return true;
    }
    // This applies only while the popup is closed, so Enter inside an open list still picks an
    // item as usual; the key is copied to the number edit and focus moves to the value.
    if (watched == DBLookupComboBox1 && ehEnter(event) && !DBLookupComboBox1->view()->isVisible()) {
        const QVariant k = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->keyValue() : QVariant();
        RzNumericEdit2->setText(k.isValid() ? k.toString() : QString());
        RzNumericEdit1->setFocus();
        return true;
    }
    // Delete in the entries grid removes the current entry after asking.
    if (watched == DBGrid2 && ehTecla(event, Qt::Key_Delete)) {
        ui::guard([this] { ExcluiLancamento(); }, this);
        return true;
    }
    if (watched == DateTimePicker1 && event->type() == QEvent::FocusOut) {
        // On leaving the picker, the date is moved to the first of its month without a reload; day
        // 15 becomes day 1 of the same month. The event is not consumed.
        m_carregando = true;
        DateTimePicker1->setDate(mes());
        m_carregando = false;
    }
    // All other events follow the normal path.
    return QWidget::eventFilter(watched, event);
}
