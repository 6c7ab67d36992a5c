#include "slips/CadGuiaAcordo.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "slips/GuiasAcordo.h"
#include "slips/PesqGuiaAcordo.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

TformCadGuiaAcordo* formCadGuiaAcordo = nullptr;

namespace {

void aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção"))
{
    ui::message(texto, titulo, ui::Icon::Warning);
}

} // namespace

TformCadGuiaAcordo::TformCadGuiaAcordo(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadGuiaAcordo"));
    setWindowTitle(QStringLiteral("Cadastro de Guias - Acordo"));
    resize(640, 520);
    tbCadastro->setTable(QStringLiteral("GuiasAcordo"), {QStringLiteral("GuiaAcordo_ID")},
                         QStringLiteral("GuiaAcordo_ID"));
    setNovaChave(NovaChave::ProximoCodigo);

    // The agreement account's registration flag, read once.
    protegido([this] {
        boletoRegistrado = db::scalar(QStringLiteral("SELECT BoletoRegistrado FROM ContasBancarias WHERE "
                                                     "ContaBancaria_ID IN (SELECT ContaAcordos_ID FROM Sindicato)"))
                               .toInt()
            != 0;
    });

    qrPatronalLookup = new db::Dataset(this);
    qrPatronalLookup->setObjectName(QStringLiteral("qrPatronalLookup"));
    qrPatronalLookup->setQuery(QStringLiteral("SELECT Patronal_ID, RazaoSocial FROM Patronais ORDER BY RazaoSocial"));
    qrPatronalLookup->setRefreshOn({QStringLiteral("Patronais")});
    protegido([this] { qrPatronalLookup->open(); });

    qrParcelasGuiaAcordo = new db::Dataset(this);
    qrParcelasGuiaAcordo->setObjectName(QStringLiteral("qrParcelasGuiaAcordo"));
    qrParcelasGuiaAcordo->addCalculated(QStringLiteral("ValorTexto"), [](const db::Dataset& d) {
        const QVariant v = d.value(QStringLiteral("Valor"));
        return v.isNull() ? QVariant() : QVariant(money::format(v.toLongLong()));
    });

    DBEdit2 = new dbui::DBEdit(tbCadastro, QStringLiteral("GuiaAcordo_ID"));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setReadOnly(true);
    DBEdit2->setMaximumWidth(100);
    connect(DBEdit2, &dbui::DBEdit::searchRequested, this, [this] { protegido([this] { DBEdit2F2(); }); });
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
    setPesquisaCampo(lcbPatronal,
                     Pesquisa{QStringLiteral("Patronal"), QStringLiteral("Patronal_ID AS Código, RazaoSocial AS \"Razão Social\""),
                              QStringLiteral("Patronais"), QStringLiteral("RazaoSocial"), QStringLiteral("Patronal_ID"),
                              QStringLiteral("RazaoSocial"), 520, 360, true});

    plCancelado = new QLabel(QStringLiteral("CANCELADO"));
    plCancelado->setObjectName(QStringLiteral("plCancelado"));
    plCancelado->setAlignment(Qt::AlignCenter);
    plCancelado->setStyleSheet(QStringLiteral("QLabel { background: #d00000; color: white; font-weight: bold; "
                                              "font-size: 14pt; padding: 4px; }"));
    plCancelado->setVisible(false);
    formulario()->addRow(plCancelado);

    plParcelas = new QGroupBox(QStringLiteral("Parcelas"));
    plParcelas->setObjectName(QStringLiteral("plParcelas"));
    dtVencto = new dbui::DBDateEdit(nullptr, QString(), plParcelas);
    dtVencto->setObjectName(QStringLiteral("dtVencto"));
    dtVencto->setMaximumWidth(130);
    txtValor = new QLineEdit(plParcelas);
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setMaximumWidth(130);
    txtValor->setAlignment(Qt::AlignRight);
    btnAdicionar = new QPushButton(QStringLiteral("&Incluir"), plParcelas);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar->setAutoDefault(false);
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { protegido([this] { btnAdicionarClick(); }); });
    DBGrid2 = new dbui::DBGrid(qrParcelasGuiaAcordo, plParcelas);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({{QStringLiteral("Parcela"), QStringLiteral("Parcela"), 70},
                         {QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 110},
                         {QStringLiteral("ValorTexto"), QStringLiteral("Valor"), 140}});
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
        if (impresso()) {
            aviso(QStringLiteral("Este acordo tem boletos impressos e não pode ser alterado!"));
            throw db::Abort{};
        }
    };
    tbCadastro->BeforePost = [this](db::Dataset& d) {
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

    FormCreate();
    dtVencto->clearDate();
    atualizaParcelas();
    estadoPainelParcelas();
}

TformCadGuiaAcordo::~TformCadGuiaAcordo()
{
    tbCadastro->BeforeEdit = nullptr;
    tbCadastro->BeforePost = nullptr;
    if (formCadGuiaAcordo == this)
        formCadGuiaAcordo = nullptr;
}

qint64 TformCadGuiaAcordo::acordoAtual() const
{
    if (!tbCadastro->isOpen() || tbCadastro->isEmpty() || tbCadastro->state() == db::Dataset::Insert)
        return 0;
    return tbCadastro->value(QStringLiteral("GuiaAcordo_ID")).toLongLong();
}

bool TformCadGuiaAcordo::impresso() const
{
    const qint64 acordo = acordoAtual();
    return acordo > 0 && slips::AcordoImpresso(db::connection(), acordo);
}

void TformCadGuiaAcordo::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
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
        slips::CancelaAcordo(db::connection(), acordo, sysclock::today());
        // The record is read again once the delete it stopped has returned.
        m_recarregar = true;
        QTimer::singleShot(0, this, [this] { recarregaCancelado(); });
    }
    throw db::Abort{};
}

void TformCadGuiaAcordo::btnExcluiClick()
{
    TformCadastro::btnExcluiClick();
    recarregaCancelado();
}

void TformCadGuiaAcordo::recarregaCancelado()
{
    if (!m_recarregar)
        return;
    m_recarregar = false;
    protegido([this] {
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
    plParcelas->setEnabled(tbCadastro->state() == db::Dataset::Browse && !tbCadastro->isEmpty());
}

void TformCadGuiaAcordo::atualizaParcelas()
{
    const bool registro = tbCadastro->isOpen() && !tbCadastro->isEmpty() && tbCadastro->state() != db::Dataset::Insert;
    plCancelado->setVisible(registro && tbCadastro->value(QStringLiteral("Cancelado")).toInt() != 0);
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
    bool ok = false;
    const qint64 valor = txtValor->text().trimmed().isEmpty() ? 0 : money::parse(txtValor->text(), &ok);
    QString recusa;
    if (!dtVencto->date().isValid())
        recusa = slips::textoParcelaSemVencimento();
    else if (!ok || valor <= 0)
        recusa = slips::textoParcelaSemValor();
    else
        recusa = slips::AdicionaParcela(db::connection(), acordo, dtVencto->date(), valor);
    if (!recusa.isEmpty()) {
        aviso(recusa);
        (recusa == slips::textoParcelaSemValor() ? static_cast<QWidget*>(txtValor) : dtVencto)->setFocus();
        return;
    }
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
    const int parcela = qrParcelasGuiaAcordo->value(QStringLiteral("Parcela")).toInt();
    if (slips::ParcelaImpressa(db::connection(), acordo, parcela)) {
        aviso(slips::textoParcelaImpressa(), QStringLiteral("Exclusão de parcelas"));
        return;
    }
    if (ui::message(QStringLiteral("Deseja excluir esta parcela deste Acordo?"), QStringLiteral("Exclusão de parcelas"),
                    ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    const QString recusa = slips::ExcluiParcela(db::connection(), acordo, parcela);
    if (!recusa.isEmpty())
        aviso(recusa, QStringLiteral("Exclusão de parcelas"));
    qrParcelasGuiaAcordo->refresh();
}

void TformCadGuiaAcordo::btnProcuraClick()
{
    AbreFormulario(frmPesqGuiaAcordo, true);
    if (!frmPesqGuiaAcordo)
        return;
    db::Dataset* lista = frmPesqGuiaAcordo->qrPesquisa;
    if (lista->isOpen() && !lista->isEmpty())
        tbCadastro->locate(QStringLiteral("GuiaAcordo_ID"), lista->value(QStringLiteral("GuiaAcordo_ID")));
    delete frmPesqGuiaAcordo;
}

void TformCadGuiaAcordo::DBEdit2F2()
{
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
    if (watched == DBGrid2 && event->type() == QEvent::KeyPress && QApplication::focusWidget() == DBGrid2) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            protegido([this] { excluiParcela(); });
            return true;
        }
    }
    return TformCadastro::eventFilter(watched, event);
}
