/*
 * Lets a user record, correct and remove payments on agreement instalments by hand.
 * TformRecGuiaAcordo browses the employer rows of qrPatronais and keeps the code field and the
 * combo in step with the current record. Each move of that record reloads qrGuiasAcordo with the
 * instalments of the employer's agreements, and the PinturaParcelas delegate colours them by
 * whether an amount was received. Including a payment opens TfrmBaixaBoletoGuiaAcordo modally,
 * checks date, amount and fee there, and hands the accepted values to
 * slips::GravaRecebimentoParcela. Removal goes through slips::RemoveRecebimentoParcela after a
 * confirmation, and both paths refresh the grid.
 */
#include "slips/RecGuiaAcordo.h"

#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisas.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/common/EntityPickers.h"
#include "slips/GuiasAcordo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every refusal in this file goes through here, as a warning box titled "Atenção".
void aviso(const QString& texto)
{
    ui::message(texto, QStringLiteral("Atenção"), ui::Icon::Warning);
}

// Text to centavos. Blank text and text money::parse rejects both give 0, so a caller that must
// tell a typing error from an empty field has to parse again, as btnBaixarClick does.
qint64 centavos(const QLineEdit* edit)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = money::parse(t, &ok);
    return ok ? v : 0;
}

// A null amount gives an empty string, so an instalment with nothing received shows a blank cell
// rather than a formatted zero.
QString textoValor(const QVariant& v)
{
    return v.isNull() ? QString() : money::format(v.toLongLong());
}

// Paid rows green, unpaid red, the selected row white on navy; alignment by column.
class PinturaParcelas : public QStyledItemDelegate {
public:
    // Keeps the dataset itself so paint can read ValorRecebido for the row directly, whichever
    // columns the grid shows.
    PinturaParcelas(db::Dataset* dados, QObject* parent) : QStyledItemDelegate(parent), m_dados(dados) { }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        QColor fundo, texto;
        if (opt.state & QStyle::State_Selected) {
            fundo = QColor(0, 0, 128);
            texto = Qt::white;
        } else {
            // Paid means a received amount above zero: null and 0 both count as unpaid and paint
            // red.
            const bool pago = m_dados->valueAt(index.row(), QStringLiteral("ValorRecebido")).toLongLong() > 0;
            fundo = pago ? TformRecGuiaAcordo::corPago() : TformRecGuiaAcordo::corNaoPago();
            texto = QColor(0, 0, 255);
        }
        painter->fillRect(opt.rect, fundo);
        // Column 1 (Parcela) is centred; columns 3 and up (Valor and Valor Recebido) are
        // right-aligned; the dates in columns 0 and 2 stay left.
        Qt::Alignment alinhamento = Qt::AlignLeft;
        if (index.column() == 1)
            alinhamento = Qt::AlignHCenter;
        else if (index.column() >= 3)
            alinhamento = Qt::AlignRight;
        painter->setPen(texto);
        // The 3-pixel inset on each side keeps the text off the filled cell's edges.
        painter->drawText(opt.rect.adjusted(3, 0, -3, 0), int(alinhamento | Qt::AlignVCenter), opt.text);
    }

private:
    db::Dataset* m_dados;
};

} // namespace

// ---- TfrmBaixaBoletoGuiaAcordo

TfrmBaixaBoletoGuiaAcordo::TfrmBaixaBoletoGuiaAcordo(QWidget* parent) : QDialog(parent)
{
    // Builds a small modal form whose three fields all route Enter through eventFilter, so the
    // keyboard alone can walk date, amount and fee and then confirm.
    setObjectName(QStringLiteral("frmBaixaBoletoGuiaAcordo"));
    setWindowTitle(QStringLiteral("Baixa de Boletos - Guias Acordo"));
    auto* barra = new QToolBar(this);
    // The buttons leave the keys to the fields: the dialog opens on the date.
    btnBaixar = ui::barButton(barra, "btnBaixar", QStringLiteral("   Baixar   "), {.takesFocus = false});
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("&Sair"), {.takesFocus = false});
    dtData = new dbui::DBDateEdit(nullptr, QString(), this);
    dtData->setObjectName(QStringLiteral("dtData"));
    txtValor = new QLineEdit(this);
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setAlignment(Qt::AlignRight);
    txtTarifa = new QLineEdit(this);
    txtTarifa->setObjectName(QStringLiteral("txtTarifa"));
    txtTarifa->setAlignment(Qt::AlignRight);
    // The amount and fee texts are selected on entry, so a prefilled correction is typed over
    // rather than appended to.
    ui::selectOnEntry(txtValor);
    ui::selectOnEntry(txtTarifa);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Data Baixa"), dtData);
    campos->addRow(QStringLiteral("Valor"), txtValor);
    campos->addRow(QStringLiteral("Tarifa"), txtTarifa);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    layout->addLayout(campos);
    // A new payment defaults to today; preenche overwrites this when an existing receipt is being
    // corrected.
    dtData->setDate(sysclock::today());
    connect(btnBaixar, &QToolButton::clicked, this, &TfrmBaixaBoletoGuiaAcordo::btnBaixarClick);
    connect(btnSai, &QToolButton::clicked, this, &QDialog::reject);
    // The filter is what turns Enter into "next field" or "confirm"; without it Enter would reach
    // the fields and do nothing useful.
    for (QWidget* w : {static_cast<QWidget*>(dtData), static_cast<QWidget*>(txtValor), static_cast<QWidget*>(txtTarifa)})
        w->installEventFilter(this);
}

// Shows an existing receipt: the amounts arrive as already formatted text, which centavos parses
// back when valor and tarifa are read.
void TfrmBaixaBoletoGuiaAcordo::preenche(const QDate& data, const QString& valor, const QString& tarifa)
{
    dtData->setDate(data);
    txtValor->setText(valor);
    txtTarifa->setText(tarifa);
}

QDate TfrmBaixaBoletoGuiaAcordo::data() const
{
    return dtData->date();
}

// Returns 0 for blank or unparsable text; btnBaixarClick refuses both before accept, so after
// acceptance this is a positive amount.
qint64 TfrmBaixaBoletoGuiaAcordo::valor() const
{
    return centavos(txtValor);
}

qint64 TfrmBaixaBoletoGuiaAcordo::tarifa() const
{
    return centavos(txtTarifa);
}

// Checks run in order date, amount, fee, and the first that fails stops the rest; only when all
// three pass does the dialog accept.
void TfrmBaixaBoletoGuiaAcordo::btnBaixarClick()
{
    // Parsed here only to learn whether the text is valid: valor() would turn "abc" into 0 and
    // hide the typing error behind the "no amount" message.
    bool valorOk = true;
    if (!txtValor->text().trimmed().isEmpty())
        money::parse(txtValor->text(), &valorOk);
    bool tarifaOk = true;
    if (!txtTarifa->text().trimmed().isEmpty())
        money::parse(txtTarifa->text(), &tarifaOk);
    // The field refused comes back selected, to be typed over.
    auto recusa = [](const QString& texto, QLineEdit* campo) {
        aviso(texto);
        campo->setFocus();
        campo->selectAll();
    };
    if (!dtData->date().isValid())
        return recusa(slips::textoRecebimentoSemData(), dtData);
    // A blank amount gives 0 and an unparsable one fails valorOk, so both are refused; "0,00" also
    // fails because zero is not above zero.
    if (!valorOk || valor() <= 0)
        return recusa(slips::textoRecebimentoSemValor(), txtValor);
    // The fee may be left blank (read as 0) but may not be negative or unparsable.
    if (!tarifaOk || tarifa() < 0)
        return recusa(slips::textoTarifaNegativa(), txtTarifa);
    accept();
}

// Enter in the date or amount field moves focus on; Enter in the fee field presses Baixar, running
// the same checks as a click. Returning true keeps the key from the field.
bool TfrmBaixaBoletoGuiaAcordo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == txtTarifa)
                btnBaixar->click();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- TformRecGuiaAcordo

const QColor& TformRecGuiaAcordo::corPago()
{
    // Function-local statics, so the delegate and the legend labels always use the same two
    // colours.
    static const QColor cor(137, 218, 122);
    return cor;
}

const QColor& TformRecGuiaAcordo::corNaoPago()
{
    static const QColor cor(248, 116, 97);
    return cor;
}

TformRecGuiaAcordo::TformRecGuiaAcordo(QWidget* parent) : QWidget(parent)
{
    // The form is deleted when closed, so each opening builds a new one with fresh datasets.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("formRecGuiaAcordo"));
    setWindowTitle(QStringLiteral("Recebimentos - Guias Acordo"));
    forms::setPlacement(this, forms::Placement::TopLeft);
    resize(720, 500);

    barBotoes1 = new QToolBar(this);
    barBotoes1->setObjectName(QStringLiteral("barBotoes1"));
    // Toolbar buttons never take focus, so clicking one leaves the keyboard in the field the user
    // was typing in.
    auto botao = [this](const char* name, const QString& caption) {
        return ui::barButton(barBotoes1, name, caption, {.takesFocus = false});
    };
    btnProcura = botao("btnProcura", QStringLiteral("&Procurar"));
    barBotoes1->addSeparator();
    btnPrimeiro = botao("btnPrimeiro", QStringLiteral("P&rimeiro"));
    btnAnterior = botao("btnAnterior", QStringLiteral("An&terior"));
    btnProximo = botao("btnProximo", QStringLiteral("Pró&ximo"));
    btnUltimo = botao("btnUltimo", QStringLiteral("Últi&mo"));
    barBotoes1->addSeparator();
    btnSai = botao("btnSai", QStringLiteral("&Sair"));

    // The active employers, ordered by name with the PTBR collation; this dataset's row order is
    // also the combo's row order.
    qrPatronais = new db::Dataset(this);
    qrPatronais->setObjectName(QStringLiteral("qrPatronais"));
    qrPatronais->setQuery(
        QStringLiteral("SELECT Patronal_ID, RazaoSocial FROM Patronais WHERE Ativo <> 0 ORDER BY RazaoSocial COLLATE PTBR"));
    qrGuiasAcordo = new db::Dataset(this);
    qrGuiasAcordo->setObjectName(QStringLiteral("qrGuiasAcordo"));
    // Calculated fields turn the stored centavo amounts into display text for the grid, blank when
    // the amount is null.
    qrGuiasAcordo->addCalculated(QStringLiteral("ValorTexto"),
                                 [](const db::Dataset& d) { return textoValor(d.value(QStringLiteral("Valor"))); });
    qrGuiasAcordo->addCalculated(QStringLiteral("ValorRecebidoTexto"),
                                 [](const db::Dataset& d) { return textoValor(d.value(QStringLiteral("ValorRecebido"))); });

    txtCodPat = new QLineEdit(this);
    txtCodPat->setObjectName(QStringLiteral("txtCodPat"));
    txtCodPat->setMaximumWidth(90);
    lcbPatronal = new QComboBox(this);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    lcbPatronal->setMinimumWidth(380);
    auto* patronal = new QHBoxLayout;
    patronal->addWidget(new QLabel(QStringLiteral("Código")));
    patronal->addWidget(txtCodPat);
    patronal->addWidget(new QLabel(QStringLiteral("Patronal (F2 - Pesquisa)")));
    patronal->addWidget(lcbPatronal, 1);

    RzDBGrid1 = new dbui::DBGrid(qrGuiasAcordo, this);
    RzDBGrid1->setObjectName(QStringLiteral("RzDBGrid1"));
    RzDBGrid1->setColumns({{QStringLiteral("Data"), QStringLiteral("Data do Acordo"), 110},
                           {QStringLiteral("Parcela"), QStringLiteral("Parcela"), 70},
                           {QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 100},
                           {QStringLiteral("ValorTexto"), QStringLiteral("Valor"), 120, Qt::AlignRight},
                           {QStringLiteral("ValorRecebidoTexto"), QStringLiteral("Valor Recebido"), 120, Qt::AlignRight}});
    // The delegate is parented to the grid and shares its lifetime; it reads the instalment
    // dataset that the grid shows.
    RzDBGrid1->setItemDelegate(new PinturaParcelas(qrGuiasAcordo, RzDBGrid1));

    // The legend paints its labels with corPago and corNaoPago, so the legend matches the row
    // colours.
    auto legenda = [](const QString& texto, const QColor& cor) {
        auto* l = new QLabel(texto);
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("QLabel { background: %1; padding: 2px 8px; }").arg(cor.name()));
        return l;
    };
    btnExcluir = new QPushButton(QStringLiteral("Excluir Recebimento"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    // Neither push button is a default button, so Enter pressed in a field never presses Excluir
    // or Incluir.
    btnExcluir->setAutoDefault(false);
    btnIncluir = new QPushButton(QStringLiteral("&Incluir Recebimento"), this);
    btnIncluir->setObjectName(QStringLiteral("btnIncluir"));
    btnIncluir->setAutoDefault(false);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Legenda")));
    rodape->addWidget(legenda(QStringLiteral("Pago"), corPago()));
    rodape->addWidget(legenda(QStringLiteral("Não pago"), corNaoPago()));
    rodape->addStretch();
    rodape->addWidget(btnExcluir);
    rodape->addWidget(btnIncluir);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(barBotoes1);
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(6, 0, 6, 0);
    corpo->addLayout(patronal);
    corpo->addWidget(RzDBGrid1, 1);
    corpo->addLayout(rodape);
    layout->addLayout(corpo, 1);

    // The navigation buttons move qrPatronais; the move itself fires AfterScroll, which updates
    // the code, the combo and the instalment grid.
    connect(btnPrimeiro, &QToolButton::clicked, this, [this] { ui::guard([this] { qrPatronais->first(); }); });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { ui::guard([this] { qrPatronais->prior(); }); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { ui::guard([this] { qrPatronais->next(); }); });
    connect(btnUltimo, &QToolButton::clicked, this, [this] { ui::guard([this] { qrPatronais->last(); }); });
    connect(btnProcura, &QToolButton::clicked, this, [this] { ui::guard([this] { btnProcuraClick(); }); });
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
    connect(btnIncluir, &QPushButton::clicked, this, [this] { ui::guard([this] { btnIncluirClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { ui::guard([this] { btnExcluirClick(); }); });
    // Activating a grid row opens the payment dialog just as Incluir does.
    connect(RzDBGrid1, &dbui::DBGrid::rowActivated, this, [this] { ui::guard([this] { btnIncluirClick(); }); });
    // While typing, a non-numeric code only warns and returns focus; the record moves only when
    // the field is left, in txtCodPatExit.
    connect(txtCodPat, &QLineEdit::textEdited, this, [this](const QString& texto) {
        bool ok = false;
        texto.toLongLong(&ok);
        if (!texto.isEmpty() && !ok) {
            aviso(QStringLiteral("Digite um número válido no Campo Patronal!"));
            txtCodPat->setFocus();
        }
    });
    connect(lcbPatronal, &QComboBox::activated, this, [this] { ui::guard([this] { lcbPatronalClick(); }); });
    // AfterScroll follows record moves and reloads the instalments; recordChanged only
    // re-evaluates which navigation buttons are usable.
    qrPatronais->AfterScroll = [this](db::Dataset&) { qrPatronaisAfterScroll(); };
    connect(qrPatronais, &db::Dataset::recordChanged, this, [this] { dsPatronaisDataChange(); });
    txtCodPat->installEventFilter(this);
    lcbPatronal->installEventFilter(this);
    RzDBGrid1->installEventFilter(this);

    // Opening and the first synchronisation run inside ui::guard, like every action on this form.
    ui::guard([this] {
        qrPatronais->open();
        {
            // The combo shows the employers' rows themselves: its row is the record's row.
            const QSignalBlocker bloqueio(lcbPatronal);
            // The blocker keeps the combo's signals silent while its model is installed, so no
            // handler sees the transitional model.
            lcbPatronal->setModel(
                dbui::LookupListModel::of(qrPatronais, QStringLiteral("Patronal_ID"), QStringLiteral("RazaoSocial")));
            lcbPatronal->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            lcbPatronal->setMinimumContentsLength(40);
        }
        // Called by hand because the open above happens before any user move; this fills the code,
        // selects the combo row and loads the first employer's instalments.
        qrPatronaisAfterScroll();
        dsPatronaisDataChange();
    });
}

// Drops the callback before the children, qrPatronais among them, are destroyed, so nothing the
// dataset does during its destruction reaches this partly destroyed form.
TformRecGuiaAcordo::~TformRecGuiaAcordo()
{
    qrPatronais->AfterScroll = nullptr;
}

// Runs after each move of qrPatronais. The combo row is set from the dataset row directly, which
// relies on the combo's model being this dataset; an empty dataset only clears the code. The
// instalment list is always reloaded.
void TformRecGuiaAcordo::qrPatronaisAfterScroll()
{
    if (qrPatronais->isEmpty()) {
        txtCodPat->clear();
    } else {
        txtCodPat->setText(qrPatronais->value(QStringLiteral("Patronal_ID")).toString());
        const QSignalBlocker bloqueio(lcbPatronal);
        lcbPatronal->setCurrentIndex(qrPatronais->row());
    }
    ListaParcelasAcordo();
}

// With no open or non-empty dataset everything is off, Procurar included; otherwise First and
// Previous are off on the first record and Next and Last on the last.
void TformRecGuiaAcordo::dsPatronaisDataChange()
{
    const bool atual = qrPatronais->isOpen() && !qrPatronais->isEmpty();
    btnProcura->setEnabled(atual);
    btnPrimeiro->setEnabled(atual && !qrPatronais->isFirst());
    btnAnterior->setEnabled(atual && !qrPatronais->isFirst());
    btnProximo->setEnabled(atual && !qrPatronais->isLast());
    btnUltimo->setEnabled(atual && !qrPatronais->isLast());
}

// Rebinds the instalment query to the current employer. With no employer the bound value is null,
// and "G.Patronal_ID = NULL" is never true in SQL, so the grid comes up empty.
void TformRecGuiaAcordo::ListaParcelasAcordo()
{
    const QVariant patronal = qrPatronais->isEmpty() ? QVariant() : qrPatronais->value(QStringLiteral("Patronal_ID"));
    qrGuiasAcordo->close();
    // Rows come ordered by agreement date, then agreement id, then instalment number, so each
    // agreement's instalments stay together.
    qrGuiasAcordo->setQuery(
        QStringLiteral("SELECT G.GuiaAcordo_ID, G.Data, PG.Parcela, PG.Vencimento, PG.Valor, PG.DataRecebimento, "
                       "PG.ValorRecebido, PG.Tarifa FROM ParcGuiasAcordo PG LEFT JOIN GuiasAcordo G "
                       "ON PG.GuiaAcordo_ID = G.GuiaAcordo_ID WHERE G.Patronal_ID = ? AND G.Cancelado = 0 "
                       "ORDER BY G.Data, G.GuiaAcordo_ID, PG.Parcela"),
        {patronal});
    qrGuiasAcordo->open();
}

// Called when the code field is left and after a pick from the combo or the search. Blank text is
// ignored. A code that is not a number or matches no employer warns and keeps focus on the field;
// a match moves qrPatronais, and AfterScroll does the rest.
void TformRecGuiaAcordo::txtCodPatExit()
{
    const QString texto = txtCodPat->text().trimmed();
    if (texto.isEmpty())
        return;
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok || !qrPatronais->locate(QStringLiteral("Patronal_ID"), codigo)) {
        aviso(QStringLiteral("Não foi encontrado Patronal com o Código indicado!"));
        txtCodPat->setFocus();
    }
}

// The combo item's data is the employer id; it is written to the code field and resolved by the
// same path as typing the code, so both ways move the dataset identically.
void TformRecGuiaAcordo::lcbPatronalClick()
{
    const QVariant chave = lcbPatronal->currentData();
    if (!chave.isValid())
        return;
    txtCodPat->setText(QString::number(chave.toLongLong()));
    txtCodPatExit();
}

// Picking an employer fills the code field and goes through txtCodPatExit, so a code the dataset
// does not hold is refused the same way a typed one is.
void TformRecGuiaAcordo::btnProcuraClick()
{
    // The employer picker of the whole program, limited to active employers; no choice changes nothing.
    const std::optional<qint64> codigo = entityPickers().patronal(this, true);
    if (!codigo)
        return;
    txtCodPat->setText(QString::number(*codigo));
    txtCodPatExit();
}

// Nothing happens without a current instalment. The agreement id and instalment number are read
// before the dialog opens, so the payment is stored against the row chosen, whatever the grid does
// meanwhile.
void TformRecGuiaAcordo::btnIncluirClick()
{
    if (!qrGuiasAcordo->isOpen() || qrGuiasAcordo->isEmpty())
        return;
    const qint64 acordo = qrGuiasAcordo->value(QStringLiteral("GuiaAcordo_ID")).toLongLong();
    const int parcela = qrGuiasAcordo->value(QStringLiteral("Parcela")).toInt();
    // The dialog is reached through the forms registry: created only if no instance exists, then
    // taken from the registry.
    if (!forms::instance<TfrmBaixaBoletoGuiaAcordo>())
        forms::create<TfrmBaixaBoletoGuiaAcordo>(this);
    TfrmBaixaBoletoGuiaAcordo* dialogo = forms::instance<TfrmBaixaBoletoGuiaAcordo>();
    // Only an instalment that already has a receipt date is prefilled; an unpaid one opens with
    // the dialog's defaults, today's date and blank amounts.
    if (!qrGuiasAcordo->field(QStringLiteral("DataRecebimento")).isNull()) {
        dialogo->preenche(qrGuiasAcordo->field(QStringLiteral("DataRecebimento")).asDate(),
                          textoValor(qrGuiasAcordo->value(QStringLiteral("ValorRecebido"))),
                          textoValor(qrGuiasAcordo->value(QStringLiteral("Tarifa"))));
    }
    const int resultado = ui::execDialog(dialogo);
    if (resultado == QDialog::Accepted) {
        // GravaRecebimentoParcela returns an empty string on success and a refusal text otherwise;
        // the refusal is shown and the dialog is still closed.
        const QString recusa = slips::GravaRecebimentoParcela(db::connection(), acordo, parcela, dialogo->data(),
                                                              dialogo->valor(), dialogo->tarifa());
        if (!recusa.isEmpty())
            aviso(recusa);
    }
    // Deleted on every path, so the next inclusion builds a new dialog and prefilled values never
    // carry over to another instalment.
    delete forms::instance<TfrmBaixaBoletoGuiaAcordo>();
    // The refresh repaints the row with its new colour and amounts.
    qrGuiasAcordo->refresh();
}

// Only an instalment with a receipt date can lose its payment; the removal is keyed by agreement
// id and instalment number and happens only after Yes.
void TformRecGuiaAcordo::btnExcluirClick()
{
    if (!qrGuiasAcordo->isOpen() || qrGuiasAcordo->isEmpty() || qrGuiasAcordo->field(QStringLiteral("DataRecebimento")).isNull())
        return;
    if (ui::message(QStringLiteral("Deseja remover o recebimento?"), QStringLiteral("Exclusão de recebimento"),
                    ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    slips::RemoveRecebimentoParcela(db::connection(), qrGuiasAcordo->value(QStringLiteral("GuiaAcordo_ID")).toLongLong(),
                                    qrGuiasAcordo->value(QStringLiteral("Parcela")).toInt());
    qrGuiasAcordo->refresh();
}

// Handles leaving the code field, Enter and F2 on the employer fields, and Delete on the grid;
// every other event goes to the default handling.
bool TformRecGuiaAcordo::eventFilter(QObject* watched, QEvent* event)
{
    // The warning box and setFocus inside txtCodPatExit can themselves make the field lose focus
    // again; the flag stops that nested event from running the check a second time.
    if (watched == txtCodPat && ui::leavesControl(event) && !m_validandoCodigo) {
        m_validandoCodigo = true;
        ui::guard([this] { txtCodPatExit(); });
        m_validandoCodigo = false;
        // Returns false so the field still gets the focus or leave event it was handling.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in the code field moves focus to the combo, which makes the field lose focus and so
    // triggers the code check above.
    if (watched == txtCodPat) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lcbPatronal->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_F2) {
            ui::guard([this] { btnProcuraClick(); });
            return true;
        }
    } else if (watched == lcbPatronal) {
        if (key->key() == Qt::Key_F2) {
            ui::guard([this] { btnProcuraClick(); });
            return true;
        }
    } else if (watched == RzDBGrid1 && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
        ui::guard([this] { btnExcluirClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Adds nothing to the base close, which still deletes the form because of WA_DeleteOnClose.
void TformRecGuiaAcordo::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}
