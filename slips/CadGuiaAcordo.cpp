/*
 * Edits agreement instalment plans (GuiasAcordo) together with their instalments
 * (ParcGuiasAcordo), and produces those instalments' boletos. The BeforeEdit and BeforePost hooks
 * and tbCadastroBeforeDelete stop a printed agreement from being changed and turn its deletion
 * into a cancellation. atualizaParcelas reloads the instalment grid and the CANCELADO banner
 * whenever the current record changes. EmiteBoletos, reached from the print menu, chooses between
 * pre-printed text forms and generated documents. On a registered account it first creates missing
 * boletos, then prints, saves or mails, and stamps the printing date only when output succeeded.
 * The slips:: helpers decide the rules, while the form orders the steps and shows their refusals.
 */
#include "slips/CadGuiaAcordo.h"

#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "core/helpers/FuncoesTexto.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "platform/net/Http.h"
#include "platform/report/FileOutput.h"
#include "platform/report/Output.h"
#include "platform/textprint/TextReport.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "platform/ui/TempFolder.h"
#include "registries/common/EntityPickers.h"
#include "slips/GeracaoBoletos.h"
#include "slips/GuiasAcordo.h"
#include "slips/PesqGuiaAcordo.h"
#include "slips/PreImpressos.h"
#include "slips/SaidaAcordo.h"
#include "slips/SubstituiTags.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QTreeWidget>

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

void aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção"))
{
    // Every warning on this form goes through this warning box; the title defaults to "Atenção".
    ui::message(texto, titulo, ui::Icon::Warning);
}

} // namespace

TformCadGuiaAcordo::TformCadGuiaAcordo(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadGuiaAcordo"));
    setWindowTitle(QStringLiteral("Cadastro de Guias - Acordo"));
    resize(640, 520);
    tbCadastro->setTable(QStringLiteral("GuiasAcordo"), {QStringLiteral("GuiaAcordo_ID")}, QStringLiteral("GuiaAcordo_ID"));
    // A new record's key is taken as the next code.
    setNovaChave(NovaChave::ProximoCodigo);

    // The agreement account's registration flag; the output reads it again when it runs.
    ui::guard([this] { boletoRegistrado = slips::contaAcordos(db::connection()).BoletoRegistrado; });

    qrPatronalLookup = new db::Dataset(this);
    qrPatronalLookup->setObjectName(QStringLiteral("qrPatronalLookup"));
    qrPatronalLookup->setQuery(
        QStringLiteral("SELECT Patronal_ID, RazaoSocial FROM Patronais ORDER BY RazaoSocial COLLATE PTBR"));
    qrPatronalLookup->setRefreshOn({QStringLiteral("Patronais")});
    ui::guard([this] { qrPatronalLookup->open(); });

    qrParcelasGuiaAcordo = new db::Dataset(this);
    qrParcelasGuiaAcordo->setObjectName(QStringLiteral("qrParcelasGuiaAcordo"));
    // ValorTexto shows the centavos in Valor formatted as money. A NULL value stays blank instead
    // of reading as zero.
    qrParcelasGuiaAcordo->addCalculated(QStringLiteral("ValorTexto"), [](const db::Dataset& d) {
        const QVariant v = d.value(QStringLiteral("Valor"));
        return v.isNull() ? QVariant() : QVariant(money::format(v.toLongLong()));
    });

    DBEdit2 = new dbui::DBEdit(tbCadastro, QStringLiteral("GuiaAcordo_ID"));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    // The ID is only assigned, never typed, but F2 from this field still runs the search.
    DBEdit2->setReadOnly(true);
    DBEdit2->setMaximumWidth(100);
    connect(DBEdit2, &dbui::DBEdit::searchRequested, this, [this] { ui::guard([this] { DBEdit2F2(); }); });
    addCampo(QStringLiteral("Acordo"), DBEdit2);

    RzDBDateTimeEdit1 = new dbui::DBDateEdit(tbCadastro, QStringLiteral("Data"));
    RzDBDateTimeEdit1->setObjectName(QStringLiteral("RzDBDateTimeEdit1"));
    RzDBDateTimeEdit1->setMaximumWidth(130);
    addCampo(QStringLiteral("Data"), RzDBDateTimeEdit1);

    lcbPatronal = new dbui::DBLookupCombo(tbCadastro, QStringLiteral("Patronal_ID"));
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    lcbPatronal->setListSource(qrPatronalLookup, QStringLiteral("Patronal_ID"), QStringLiteral("RazaoSocial"));
    lcbPatronal->setMinimumWidth(380);
    addCampo(QStringLiteral("Patronal (F2 - Pesquisa)"), lcbPatronal);
    // F2: the employer picker of the whole program; leaving it without a choice keeps the employer.
    connect(lcbPatronal, &dbui::DBLookupCombo::searchRequested, this, [this] {
        ui::guard([this] {
            // A browsing record is put into edit before the picker opens. When edit() returns
            // false, the picker is not opened at all.
            if (!tbCadastro->isEditing() && !tbCadastro->edit())
                return;
            if (const std::optional<qint64> codigo = entityPickers().patronal(this, false))
                tbCadastro->setValue(QStringLiteral("Patronal_ID"), *codigo);
        });
    });

    plCancelado = new QLabel(QStringLiteral("CANCELADO"));
    plCancelado->setObjectName(QStringLiteral("plCancelado"));
    plCancelado->setAlignment(Qt::AlignCenter);
    plCancelado->setStyleSheet(QStringLiteral("QLabel { background: #d00000; color: white; font-weight: bold; "
                                              "font-size: 14pt; padding: 4px; }"));
    // The banner stays hidden until atualizaParcelas finds a cancelled saved record.
    plCancelado->setVisible(false);
    formulario()->addRow(plCancelado);

    plParcelas = new QGroupBox(QStringLiteral("Parcelas"));
    plParcelas->setObjectName(QStringLiteral("plParcelas"));
    // dtVencto is bound to no field. It and txtValor only hold the next instalment to add.
    dtVencto = new dbui::DBDateEdit(nullptr, QString(), plParcelas);
    dtVencto->setObjectName(QStringLiteral("dtVencto"));
    dtVencto->setMaximumWidth(130);
    txtValor = new QLineEdit(plParcelas);
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setMaximumWidth(130);
    txtValor->setAlignment(Qt::AlignRight);
    ui::selectOnEntry(txtValor);
    btnAdicionar = new QPushButton(QStringLiteral("&Incluir"), plParcelas);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    // With auto-default off, Enter elsewhere on the form does not press Incluir.
    btnAdicionar->setAutoDefault(false);
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { ui::guard([this] { btnAdicionarClick(); }); });
    DBGrid2 = new dbui::DBGrid(qrParcelasGuiaAcordo, plParcelas);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({{QStringLiteral("Parcela"), QStringLiteral("Parcela"), 70},
                         {QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 110},
                         {QStringLiteral("ValorTexto"), QStringLiteral("Valor"), 140, Qt::AlignRight}});
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Vencimento")));
    linha->addWidget(dtVencto);
    linha->addWidget(new QLabel(QStringLiteral("Valor")));
    linha->addWidget(txtValor);
    linha->addWidget(btnAdicionar);
    linha->addStretch();
    auto* parcelas = new QVBoxLayout(plParcelas);
    parcelas->addLayout(linha);
    parcelas->addWidget(DBGrid2, 1);
    DBGrid2->setMinimumHeight(220);
    formulario()->addRow(plParcelas);

    campoObrigatorio(lcbPatronal, QStringLiteral("Patronal"));
    campoObrigatorio(RzDBDateTimeEdit1, QStringLiteral("Data"));

    // Whatever the path (typing into a field, Ctrl+Enter, Ctrl+Delete), a printed agreement is
    // never edited, and an agreement is never saved without its employer and date.
    tbCadastro->BeforeEdit = [this](db::Dataset&) {
        // impresso() queries the database on every edit attempt, so an agreement printed from
        // another station is caught as well.
        if (impresso()) {
            aviso(QStringLiteral("Este acordo tem boletos impressos e não pode ser alterado!"));
            throw db::Abort{};
        }
    };
    tbCadastro->BeforePost = [this](db::Dataset& d) {
        // A NULL or non-positive employer is refused. Focus goes to the field at fault, and
        // db::Abort stops the post.
        if (d.field(QStringLiteral("Patronal_ID")).isNull() || d.value(QStringLiteral("Patronal_ID")).toLongLong() <= 0) {
            aviso(QStringLiteral("O campo Patronal é de preenchimento obrigatório!"));
            lcbPatronal->setFocus();
            throw db::Abort{};
        }
        if (d.field(QStringLiteral("Data")).isBlank()) {
            aviso(QStringLiteral("O campo Data é de preenchimento obrigatório!"));
            RzDBDateTimeEdit1->setFocus();
            throw db::Abort{};
        }
    };

    ppImprime = new QMenu(this);
    ppImprime->setObjectName(QStringLiteral("ppImprime"));
    Imprimir1 = ppImprime->addAction(QStringLiteral("Imprimir"));
    Imprimir1->setObjectName(QStringLiteral("Imprimir1"));
    Visualizar1 = ppImprime->addAction(QStringLiteral("Visualizar"));
    Visualizar1->setObjectName(QStringLiteral("Visualizar1"));
    Salvar1 = ppImprime->addAction(QStringLiteral("Salvar"));
    Salvar1->setObjectName(QStringLiteral("Salvar1"));
    QMenu* email = ppImprime->addMenu(QStringLiteral("Enviar e-mail"));
    Empresa1 = email->addAction(QStringLiteral("Empresa"));
    Empresa1->setObjectName(QStringLiteral("Empresa1"));
    Escritrio1 = email->addAction(QStringLiteral("Escritório"));
    Escritrio1->setObjectName(QStringLiteral("Escritrio1"));
    // The device name goes to EmiteBoletos as text. Print goes to "Printer" and view to "Screen".
    // Save writes a PDF file, while the two e-mail entries mail a PDF to the employer's or the
    // office's address.
    auto saida = [this](QAction* acao, const char* device, Destino destino, bool comEmail) {
        connect(acao, &QAction::triggered, this,
                [=, this] { ui::guard([=, this] { EmiteBoletos(QString::fromLatin1(device), destino, comEmail); }); });
    };
    saida(Imprimir1, "Printer", Destino::Patronal, false);
    saida(Visualizar1, "Screen", Destino::Patronal, false);
    saida(Salvar1, "PDF", Destino::Patronal, false);
    saida(Empresa1, "PDF", Destino::Patronal, true);
    saida(Escritrio1, "PDF", Destino::Escritorio, true);
}

void TformCadGuiaAcordo::FormCreate()
{
    TformCadastro::FormCreate();
    // The due-date input starts empty. The grid and the panel state are then set for whatever
    // record is current.
    dtVencto->clearDate();
    atualizaParcelas();
    estadoPainelParcelas();
}

TformCadGuiaAcordo::~TformCadGuiaAcordo()
{
    // The hooks capture this form, so they are cleared before the base class tears down the
    // dataset they live on.
    tbCadastro->BeforeEdit = nullptr;
    tbCadastro->BeforePost = nullptr;
}

qint64 TformCadGuiaAcordo::acordoAtual() const
{
    // Closed, empty and unsaved new records all give 0, which callers read as "no saved
    // agreement".
    if (!tbCadastro->isOpen() || tbCadastro->isEmpty() || tbCadastro->state() == db::Dataset::Insert)
        return 0;
    return tbCadastro->value(QStringLiteral("GuiaAcordo_ID")).toLongLong();
}

bool TformCadGuiaAcordo::impresso() const
{
    const qint64 acordo = acordoAtual();
    // Without a saved agreement, no query is run and the answer is false.
    return acordo > 0 && slips::AcordoImpresso(db::connection(), acordo);
}

void TformCadGuiaAcordo::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    // A new agreement starts dated today and not cancelled.
    tbCadastro->field(QStringLiteral("Data")).setDate(sysclock::today());
    tbCadastro->setValue(QStringLiteral("Cancelado"), 0);
}

void TformCadGuiaAcordo::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    if (isVisible())
        RzDBDateTimeEdit1->setFocus();
}

void TformCadGuiaAcordo::btnAlteraClick()
{
    // The base Altera step is not used. When edit() returns false, focus is left alone.
    if (!tbCadastro->edit())
        return;
    if (isVisible())
        RzDBDateTimeEdit1->setFocus();
}

void TformCadGuiaAcordo::btnGravaClick()
{
    TformCadastro::btnGravaClick();
}

void TformCadGuiaAcordo::tbCadastroBeforeDelete()
{
    // An unprinted agreement takes the base deletion path unchanged.
    if (!impresso()) {
        TformCadastro::tbCadastroBeforeDelete();
        return;
    }
    // A printed agreement is only ever cancelled.
    const qint64 acordo = acordoAtual();
    if (slips::AcordoCancelado(db::connection(), acordo)) {
        aviso(slips::textoAcordoCancelado());
        throw db::Abort{};
    }
    if (ui::message(QStringLiteral("Este acordo tem boletos impressos. Deseja cancelar este acordo?"),
                    QStringLiteral("Cancelamento de acordo"), ui::Icon::Question, ui::Yes | ui::No)
        == ui::Yes) {
        // The agreement is cancelled with today's date only on Yes. Whatever the answer, the
        // db::Abort that follows stops the deletion itself.
        slips::CancelaAcordo(db::connection(), acordo, sysclock::today());
        // The record is read again once the delete it stopped has returned.
        m_recarregar = true;
        // The zero-delay timer runs after the aborted deletion has unwound. m_recarregar makes the
        // reload happen once: whichever of the timer or btnExcluiClick comes first reloads and
        // clears the flag.
        QTimer::singleShot(0, this, [this] { recarregaCancelado(); });
    }
    throw db::Abort{};
}

void TformCadGuiaAcordo::btnExcluiClick()
{
    TformCadastro::btnExcluiClick();
    // When the delete button started the cancellation, the reload happens here, and the queued
    // timer later finds the flag cleared.
    recarregaCancelado();
}

void TformCadGuiaAcordo::recarregaCancelado()
{
    if (!m_recarregar)
        return;
    m_recarregar = false;
    ui::guard([this] {
        // The refresh re-reads the Cancelado column, and tbCadastroAfterScroll then reloads the
        // banner and the grid from it.
        tbCadastro->refresh();
        tbCadastroAfterScroll();
    });
}

void TformCadGuiaAcordo::tbCadastroAfterScroll()
{
    TformCadastro::tbCadastroAfterScroll();
    atualizaParcelas();
}

void TformCadGuiaAcordo::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    if (isVisible())
        DBEdit2->setFocus();
    atualizaParcelas();
    estadoPainelParcelas();
}

void TformCadGuiaAcordo::tbCadastroAfterDelete()
{
    TformCadastro::tbCadastroAfterDelete();
    atualizaParcelas();
    estadoPainelParcelas();
}

void TformCadGuiaAcordo::dsCadastroStateChange()
{
    TformCadastro::dsCadastroStateChange();
    estadoPainelParcelas();
}

void TformCadGuiaAcordo::estadoPainelParcelas()
{
    // Instalments can only be added or deleted while a saved, non-empty table is browsing, never
    // during insert or edit.
    plParcelas->setEnabled(tbCadastro->state() == db::Dataset::Browse && !tbCadastro->isEmpty());
}

void TformCadGuiaAcordo::atualizaParcelas()
{
    const bool registro = tbCadastro->isOpen() && !tbCadastro->isEmpty() && tbCadastro->state() != db::Dataset::Insert;
    // The banner follows the Cancelado column of a saved record only, so it is hidden while
    // inserting.
    plCancelado->setVisible(registro && tbCadastro->value(QStringLiteral("Cancelado")).toInt() != 0);
    // The grid is closed and reopened with the current agreement as its parameter. With no saved
    // agreement, it asks for GuiaAcordo_ID 0.
    qrParcelasGuiaAcordo->close();
    qrParcelasGuiaAcordo->setQuery(QStringLiteral("SELECT * FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = ? ORDER BY Parcela"),
                                   {acordoAtual()});
    qrParcelasGuiaAcordo->open();
}

void TformCadGuiaAcordo::btnAdicionarClick()
{
    const qint64 acordo = acordoAtual();
    if (acordo <= 0)
        return;
    const QString digitado = txtValor->text().trimmed();
    bool ok = false;
    // Empty text counts as 0 and is not parsed, so ok only matters when something was typed.
    const qint64 valor = digitado.isEmpty() ? 0 : money::parse(digitado, &ok);
    QString recusa;
    bool noValor = true; // the refusal is the amount's: the clerk goes back to it
    // The checks run in order: due date first, then text that is not an amount, then a
    // non-positive amount, and last the refusals of AdicionaParcela. For example, "12,345" is
    // quoted back and focus returns to the amount. A refusal from AdicionaParcela that is not the
    // missing-value text sends focus to the due date.
    if (!dtVencto->date().isValid()) {
        recusa = slips::textoParcelaSemVencimento();
        noValor = false;
    } else if (!digitado.isEmpty() && !ok) {
        // What was typed is no amount (a third decimal, a second comma): quoted as typed.
        recusa = QStringLiteral("\"%1\" não é um valor válido!").arg(digitado);
    } else if (valor <= 0) {
        recusa = slips::textoParcelaSemValor();
    } else {
        recusa = slips::AdicionaParcela(db::connection(), acordo, dtVencto->date(), valor);
        noValor = recusa == slips::textoParcelaSemValor();
    }
    if (!recusa.isEmpty()) {
        aviso(recusa);
        if (noValor) {
            txtValor->setFocus();
            txtValor->selectAll();
        } else {
            dtVencto->setFocus();
        }
        return;
    }
    // After a successful addition both inputs are cleared, focus goes back to the due date and the
    // grid shows the new instalment.
    dtVencto->clearDate();
    txtValor->clear();
    dtVencto->setFocus();
    qrParcelasGuiaAcordo->refresh();
}

void TformCadGuiaAcordo::excluiParcela()
{
    const qint64 acordo = acordoAtual();
    if (acordo <= 0 || qrParcelasGuiaAcordo->isEmpty())
        return;
    // The instalment is the grid's current row.
    const int parcela = qrParcelasGuiaAcordo->value(QStringLiteral("Parcela")).toInt();
    // A printed instalment is refused before the clerk is asked to confirm.
    if (slips::ParcelaImpressa(db::connection(), acordo, parcela)) {
        aviso(slips::textoParcelaImpressa(), QStringLiteral("Exclusão de parcelas"));
        return;
    }
    if (ui::message(QStringLiteral("Deseja excluir esta parcela deste Acordo?"), QStringLiteral("Exclusão de parcelas"),
                    ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // ExcluiParcela can still refuse. The grid is refreshed either way.
    const QString recusa = slips::ExcluiParcela(db::connection(), acordo, parcela);
    if (!recusa.isEmpty())
        aviso(recusa, QStringLiteral("Exclusão de parcelas"));
    qrParcelasGuiaAcordo->refresh();
}

void TformCadGuiaAcordo::btnProcuraClick()
{
    // Same steps as the agreement-month search: open modally, locate by GuiaAcordo_ID, then delete
    // the dialog.
    AbreFormulario<TfrmPesqGuiaAcordo>(true);
    if (!forms::instance<TfrmPesqGuiaAcordo>())
        return;
    db::Dataset* lista = forms::instance<TfrmPesqGuiaAcordo>()->qrPesquisa;
    if (lista->isOpen() && !lista->isEmpty())
        tbCadastro->locate(QStringLiteral("GuiaAcordo_ID"), lista->value(QStringLiteral("GuiaAcordo_ID")));
    delete forms::instance<TfrmPesqGuiaAcordo>();
}

void TformCadGuiaAcordo::DBEdit2F2()
{
    // Pending changes are discarded, so the search can move to another record.
    tbCadastro->cancel();
    btnProcuraClick();
    // A printed agreement stays browsing: it cannot be edited.
    if (!tbCadastro->isEmpty() && !impresso())
        tbCadastro->edit();
    DBEdit2->setFocus();
    DBEdit2->selectAll();
}

bool TformCadGuiaAcordo::eventFilter(QObject* watched, QEvent* event)
{
    // Delete with no modifier while the instalment grid has focus removes the current instalment,
    // and returning true consumes the key. Every other event goes to the base filter.
    if (watched == DBGrid2 && event->type() == QEvent::KeyPress && QApplication::focusWidget() == DBGrid2) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            ui::guard([this] { excluiParcela(); });
            return true;
        }
    }
    return TformCadastro::eventFilter(watched, event);
}

// ---- Output

TfrmSelecionaBoletosEnvio::TfrmSelecionaBoletosEnvio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelecionaBoletosEnvio"));
    setWindowTitle(QStringLiteral("Seleção de boletos para envio"));
    lvBoletos = new QTreeWidget(this);
    lvBoletos->setObjectName(QStringLiteral("lvBoletos"));
    lvBoletos->setRootIsDecorated(false);
    lvBoletos->setHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    lvBoletos->header()->resizeSection(0, 80);
    lvBoletos->header()->resizeSection(1, 110);
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    connect(btnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvBoletos, 1);
    layout->addLayout(botoes);
    resize(360, 320);
}

void TfrmSelecionaBoletosEnvio::adiciona(int parcela, const QDate& vencimento, qint64 valor)
{
    // Each row keeps its instalment number under Qt::UserRole and starts checked.
    auto* item = new QTreeWidgetItem(
        lvBoletos, {QString::number(parcela), vencimento.toString(QStringLiteral("dd/MM/yyyy")), money::format(valor, false)});
    item->setData(0, Qt::UserRole, parcela);
    item->setCheckState(0, Qt::Checked);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

QList<int> TfrmSelecionaBoletosEnvio::marcadas() const
{
    QList<int> out;
    // The checked instalment numbers are returned in list order.
    for (int i = 0; i < lvBoletos->topLevelItemCount(); ++i)
        if (lvBoletos->topLevelItem(i)->checkState(0) == Qt::Checked)
            out << lvBoletos->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return out;
}

void TformCadGuiaAcordo::btnImprimeClick()
{
    // The output menu opens just below the print button.
    ppImprime->popup(btnImprime->mapToGlobal(QPoint(0, btnImprime->height())));
}

QString TformCadGuiaAcordo::MontaInstrucoes() const
{
    // The union's InstrucoesAcordo text, with its tags replaced by SubstituiTags for this form.
    return slips::SubstituiTags(this, registroSindicato().value(QStringLiteral("InstrucoesAcordo")).toString());
}

namespace {

// This message is shared by the document output and the pre-printed output when an agreement
// yields no instalments.
const QString kSemParcelas = QStringLiteral("Não existem boletos a serem impressos! É necessário indicar as parcelas!");

} // namespace

void TformCadGuiaAcordo::EmiteBoletos(const QString& device, Destino destino, bool email)
{
    const QSqlRecord s = registroSindicato();
    // When the union has boletos turned off, nothing happens and no message is shown. An unsaved
    // or editing record is skipped the same way.
    if (!s.value(QStringLiteral("Boletos")).toBool())
        return;
    const qint64 acordo = acordoAtual();
    if (acordo <= 0 || tbCadastro->isEditing())
        return;
    const bool preImpresso = s.value(QStringLiteral("PreImpresso")).toBool();
    // With pre-printed forms, PDF output is refused, with a different text for e-mail. Printer and
    // Screen print text forms, and Screen only previews them.
    if (preImpresso) {
        if (device == QLatin1String("PDF"))
            aviso(email ? QStringLiteral("Impossível enviar e-mail de boletos pré-impressos.")
                        : QStringLiteral("Impossível gerar arquivos de boletos pré-impressos."));
        else
            ImprimePreImpressos(device == QLatin1String("Screen"));
        return;
    }
    const QSqlDatabase banco = db::connection();
    if (slips::AcordoCancelado(banco, acordo)) {
        aviso(slips::textoAcordoCancelado());
        return;
    }
    // The wait cursor is only shown for e-mail. It is restored before any dialog or refusal.
    std::optional<forms::WaitCursor> espera;
    if (email)
        espera.emplace();
    // The account named for agreements now: on a registered one every instalment without a
    // boleto gets one first, whatever happens to the output later. Instalments that have a boleto
    // print it on its own account.
    const slips::engine::ContaBancaria conta = slips::contaAcordos(banco);
    boletoRegistrado = conta.BoletoRegistrado;
    if (boletoRegistrado) {
        QString recusa;
        // A refusal from boleto creation stops the output before anything is printed or saved.
        slips::GeraBoletosAcordo(banco, acordo, &recusa);
        if (!recusa.isEmpty()) {
            aviso(recusa);
            return;
        }
    }
    // The grid is reloaded after every output attempt, but the printing date is stamped only when
    // impresso is true.
    auto fim = [&](bool impresso) {
        // The printing date goes on every instalment once the job was printed, saved or sent.
        if (impresso)
            slips::CarimbaImpressaoAcordo(banco, acordo, sysclock::today());
        atualizaParcelas();
    };
    auto semParcelas = [&] {
        if (espera)
            espera->restore();
        aviso(kSemParcelas);
    };
    auto recusa = [&](const QString& texto) {
        if (espera)
            espera->restore();
        aviso(texto);
    };

    if (device != QLatin1String("PDF")) {
        // Printer and Screen output include every instalment. The PDF paths below use only the
        // ones checked in the selection dialog.
        const QList<slips::LinhaAcordo> linhas = slips::linhasAcordo(banco, acordo, true);
        if (linhas.isEmpty())
            return semParcelas();
        QString erro;
        const report::Document doc = slips::documentoAcordo(linhas, conta, s, MontaInstrucoes(), sysclock::today(), &erro);
        if (!erro.isEmpty())
            return recusa(erro);
        report::OutputOptions o;
        o.device = device;
        o.parent = this;
        const report::OutputResult r = report::output(doc, o);
        // A failed result with no error text shows nothing. fim(false) then reloads the grid
        // without stamping.
        if (!r.ok && !r.error.isEmpty())
            aviso(r.error);
        return fim(r.ok);
    }

    QString pasta;
    if (!email) {
        // Saving asks for a folder; giving none cancels. A trailing slash is added, so the folder,
        // name and ".pdf" join into one path.
        pasta = ui::prompter().chooseFolder(this, QStringLiteral("Caminho"), QDir::homePath());
        if (pasta.isEmpty())
            return;
        if (!pasta.endsWith(u'/'))
            pasta += u'/';
    }
    // The instalments to send.
    TfrmSelecionaBoletosEnvio escolha(this);
    {
        // The selection lists every row of ParcGuiasAcordo for the agreement. Its checked numbers
        // then filter linhasAcordo.
        QSqlQuery q = db::exec(banco,
                               QStringLiteral("SELECT Parcela, Vencimento, Valor FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = ? "
                                              "ORDER BY Parcela"),
                               {acordo});
        while (q.next())
            escolha.adiciona(q.value(0).toInt(), dates::fromDb(q.value(1)), q.value(2).toLongLong());
    }
    if (espera)
        espera->restore();
    if (ui::execDialog(&escolha) != QDialog::Accepted)
        return;
    const QList<int> marcadas = escolha.marcadas();
    // Confirming with nothing checked ends silently.
    if (marcadas.isEmpty())
        return;
    const QList<slips::LinhaAcordo> linhas = slips::linhasAcordo(banco, acordo, true, marcadas);
    if (linhas.isEmpty())
        return semParcelas();
    const slips::LinhaAcordo& primeira = linhas.first();
    QString nome, endereco;
    // The office path names the file after the office and mails its address. Otherwise
    // nomeArquivoAcordo builds the name from the union's NomeArquivo, read as an integer, and
    // NomeContribArq, and the employer's address is used. A blank name falls back to the
    // employer's code.
    if (destino == Destino::Escritorio) {
        nome = RemoveCaracteresInvalidos(primeira.linha.Escritorio);
        endereco = primeira.EmailEsc;
    } else {
        nome = slips::nomeArquivoAcordo(s.value(QStringLiteral("NomeArquivo")).toString().trimmed().toInt(), primeira,
                                        s.value(QStringLiteral("NomeContribArq")).toBool());
        endereco = primeira.EmailEmp;
    }
    if (nome.trimmed().isEmpty())
        nome = QString::number(primeira.linha.Patronal_ID);
    QString erro;
    const report::Document doc = slips::documentoAcordo(linhas, conta, s, MontaInstrucoes(), sysclock::today(), &erro);
    if (!erro.isEmpty())
        return recusa(erro);

    if (!email) {
        const QString arquivo = pasta + nome + QStringLiteral(".pdf");
        report::OutputResult r = report::writePdf(doc, arquivo);
        // When writePdf reports no file, the intended path is filled in so that reportSaved can
        // name it.
        if (r.file.isEmpty())
            r.file = arquivo;
        return fim(report::reportSaved(r, this)); // "Arquivo salvo em "<file>"" only once it was written
    }

    // The subject carries the agreement's month as "MM/yyyy".
    QString assunto = QStringLiteral("Acordo firmado em  ") + primeira.Data.toString(QStringLiteral("MM/yyyy"));
    const int tipoEnvio = s.value(QStringLiteral("TipoEnvio_Email")).toInt();
    // TipoEnvio_Email 1 lets the clerk edit the subject, message and address before the PDF is
    // sent as HTML mail. 0 sends through report::mail. Any other value is refused.
    if (tipoEnvio == 1) {
        slips::TfrmEnvioEmails composer(this);
        composer.setAssunto(assunto);
        composer.pedeEndereco(endereco);
        if (ui::execDialog(&composer) != QDialog::Accepted)
            return;
        assunto = composer.assunto();
        const QString mensagem = composer.mensagemHtml();
        endereco = composer.endereco().trimmed();
        if (endereco.isEmpty()) {
            ui::message(QStringLiteral("Não receberam o e-mail:\n\n") + nome + QStringLiteral(" (sem e-mail)"),
                        QStringLiteral("Atenção"), ui::Icon::Warning);
            return;
        }
        // The attachment goes to a private temporary file, and no name means the folder could not
        // be made.
        const QString anexo = ui::privateTempFile(nome + QStringLiteral(".pdf"));
        if (anexo.isEmpty()) {
            ui::error(QStringLiteral("Não foi possível criar a pasta temporária."));
            return;
        }
        forms::WaitCursor envio;
        bool arquivo = false;
        // When arquivo comes back set, the failure text is shown as it is. Otherwise it is wrapped
        // with the recipient's name and address.
        const QString falha = EnviaPdfHTML(doc, anexo, assunto, mensagem, endereco, &arquivo);
        if (!falha.isEmpty()) {
            envio.restore();
            ui::error(arquivo ? falha : QStringLiteral("Erro ao enviar o e-mail para %1 (%2): %3").arg(nome, endereco, falha));
            return;
        }
        return fim(true);
    }
    if (tipoEnvio != 0) {
        ui::message(TextoTipoEnvioEmailInvalido(), QStringLiteral("Atenção"), ui::Icon::Warning);
        return;
    }
    // The report::mail path sends only to the address from the instalment data, and a blank one is
    // reported the same way as in the composer path.
    endereco = endereco.trimmed();
    if (endereco.isEmpty()) {
        ui::message(QStringLiteral("Não receberam o e-mail:\n\n") + nome + QStringLiteral(" (sem e-mail)"),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
        return;
    }
    report::MailRequest m;
    m.documentName = doc.name; // "Boleto Acordo"
    m.subject = assunto;
    m.recipients = {endereco};
    const report::OutputResult r = report::mail(doc, m);
    if (!r.ok && !r.error.isEmpty())
        aviso(r.error);
    fim(r.ok);
}

void TformCadGuiaAcordo::ImprimePreImpressos(bool visualizar)
{
    const qint64 acordo = acordoAtual();
    const QSqlDatabase banco = db::connection();
    if (slips::AcordoCancelado(banco, acordo)) {
        aviso(slips::textoAcordoCancelado());
        return;
    }
    // Pre-printed forms call linhasAcordo with false, unlike the document output above.
    const QList<slips::LinhaAcordo> linhas = slips::linhasAcordo(banco, acordo, false);
    if (linhas.isEmpty()) {
        aviso(kSemParcelas);
        return;
    }
    // Agreement slips share the number series of the confederative pre-printed slips.
    constexpr int serie = 3;
    slips::TfrmPrimeiroBoletoPre dialogo(this);
    // The next number of the series is only a suggestion, and the clerk may change it in the
    // dialog.
    dialogo.setNumero(slips::ProximoPreImpresso(banco, serie));
    if (ui::execDialog(&dialogo) != QDialog::Accepted)
        return;
    const qint64 primeiro = dialogo.numero();
    const QSqlRecord s = registroSindicato();
    slips::DadosPreImpresso dados;
    dados.localPagamento = s.value(QStringLiteral("LocalPgtoAcordo")).toString();
    dados.instrucoes = s.value(QStringLiteral("InstrucoesAcordo")).toString();
    dados.hoje = sysclock::today();
    dados.valor = true; // each form with its own instalment's due date and value
    QList<slips::LinhaImpressao> formularios;
    for (const slips::LinhaAcordo& a : linhas)
        formularios << a.linha;
    textprint::TextReport rp;
    // The text report's printers are mapped before the forms are laid out.
    MapeiaImpressoras(rp);
    slips::montaPreImpressos(rp, formularios, dados);
    rp.setPreview(visualizar);
    const bool impresso = rp.close();
    // A preview or a failed print logs no numbers.
    if (visualizar || !impresso)
        return;
    // Each form's number is logged with its own instalment's due date, all together.
    db::Transaction transacao(banco);
    // Numbers run on from the first in linhas order: a first number of 500 with three instalments
    // logs 500, 501 and 502. A number already logged for the series is overwritten, and Periodo is
    // the due date's month.
    qint64 numero = primeiro;
    for (const slips::LinhaAcordo& a : linhas) {
        db::exec(banco,
                 QStringLiteral("INSERT INTO BoletosPreImpressos (Guia, NossoNumero, PatronalID, Periodo, Vencimento) "
                                "VALUES (?, ?, ?, ?, ?) ON CONFLICT (Guia, NossoNumero) DO UPDATE SET "
                                "PatronalID = excluded.PatronalID, Periodo = excluded.Periodo, "
                                "Vencimento = excluded.Vencimento"),
                 {serie, numero, a.linha.Patronal_ID, dates::toDb(dates::monthStart(a.linha.Vencimento)),
                  dates::toDb(a.linha.Vencimento)});
        ++numero;
    }
    // The log is only committed once every insert has run.
    transacao.commit();
}
