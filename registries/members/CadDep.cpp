/*
 * The dependants' editor, in browse or modal use. `qrIndice` lists the keys (Socio_ID,
 * Dependente_ID) of the type's dependants, or only one member's in modal use. Each scroll of it
 * reopens `qrCadastro` on that single row through `abreDependente`, which then refreshes the
 * member's name and the buttons. Saving checks the kinship and the member, BeforePost fills the
 * new key, and AfterPost moves the index onto the saved row, notifies other views when not modal,
 * and accepts the host dialog. `editaDependente` wraps a fresh editor in a stack QDialog for the
 * member editor.
 */
#include "registries/members/CadDep.h"

#include "core/config/Settings.h"
#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/Entidade.h"
#include "core/forms/FormOpener.h"
#include "platform/dbui/FieldBuilder.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "registries/members/Carteirinha.h"
#include "registries/members/Entidades.h"
#include "registries/members/MemberRules.h"
#include "registries/members/PesqDep.h"
#include "registries/members/PesqSocios.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Set by `lcbParentescoClick` and compared against there, so only this exact text is ever cleared;
// a message typed by hand stays.
const QString kMensagemFilhos = QStringLiteral("Filho(a) Validade Até 21 anos.");
}

TformCadDep::TformCadDep(QWidget* parent, int tipo, QDialog* host, qint64 socio)
    : TformCadastroIndice(parent), Tipo(tipo), m_host(host)
{
    switch (Tipo) {
    case members::Usuario:
        setObjectName(QStringLiteral("formCadDepUsuarios"));
        break;
    case members::Funcionario:
        setObjectName(QStringLiteral("formCadDepFuncionarios"));
        break;
    default:
        setObjectName(QStringLiteral("formCadDep"));
    }
    setWindowTitle(entidades::dependentes(Tipo).titulo);
    // The -1 member and dependant placeholders stand until `abreDependente` puts the current index
    // key into the filter.
    qrCadastro = tbCadastro;
    qrCadastro->setObjectName(QStringLiteral("qrCadastro"));
    qrCadastro->setTable(entidades::dependentes(Tipo).tabela,
                         {QStringLiteral("Tipo_ID"), QStringLiteral("Socio_ID"), QStringLiteral("Dependente_ID")});
    qrCadastro->setFilter(QStringLiteral("Tipo_ID = ? AND Socio_ID = ? AND Dependente_ID = ?"), {Tipo, -1, -1});
    setNivelGravacao(members::kNivelGravacao);
    setTabelaPesquisa(QStringLiteral("Dependentes"), true, true);
    btnImprime->setText(QStringLiteral("&Carteirinha"));
    // In modal use the host dialog is the parent and lives on the caller's stack, so the editor
    // must not delete itself on close; `CodSocio` fixes the member for new rows and for the index
    // query.
    if (m_host) {
        CodSocio = socio;
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

    const QSqlRecord sindicato = registroSindicato();
    m_rotacionaImagem = sindicato.value(QStringLiteral("RotacionaImagem")).toInt() != 0;
    const QString especial = settings::installationCnpj();
    // True only when an installation CNPJ is configured and equals the trimmed one in Controle; it
    // switches on the card-message rule of `lcbParentescoClick`.
    m_regraCarteirinha =
        !especial.isEmpty() && db::scalar(QStringLiteral("SELECT CNPJ FROM Controle")).toString().trimmed() == especial;

    // The controls of the description, named and bound, the kinship list shown.
    const entidade::Entidade& e = entidades::dependentes(Tipo);
    const entidade::Controles campos(this, e);
    lcbSocio = campos.get<dbui::DBEdit>(QStringLiteral("lcbSocio"));
    lblNomeSocio = new QLabel;
    lblNomeSocio->setObjectName(QStringLiteral("lblNomeSocio"));
    txtNome = campos.get<dbui::DBEdit>(QStringLiteral("txtNome"));
    RzDBDateTimeEdit1 = campos.get<dbui::DBDateEdit>(QStringLiteral("RzDBDateTimeEdit1"));
    lcbParentesco = campos.get<dbui::DBLookupCombo>(QStringLiteral("lcbParentesco"));
    DBEdit3 = campos.get<dbui::DBEdit>(QStringLiteral("DBEdit3"));
    ckDeficiente = campos.get<dbui::DBCheckBox>(QStringLiteral("ckDeficiente"));
    RzDBEdit1 = campos.get<dbui::DBEdit>(QStringLiteral("RzDBEdit1"));
    RzDBEdit1->setReadOnly(true);
    RzDBEdit1->setFocusPolicy(Qt::NoFocus);
    ckPlanoOdontologico = campos.get<dbui::DBCheckBox>(QStringLiteral("ckPlanoOdontologico"));
    ckPlanoOdontologico->setVisible(sindicato.value(QStringLiteral("CobrarPlanoOdontologico")).toInt() != 0);
    EDBImage1 = dbui::FieldBuilder(qrCadastro).image(QStringLiteral("EDBImage1"), QStringLiteral("Foto"));
    EDBImage1->setFixedSize(150, 180);
    EDBImage1->setFocusPolicy(Qt::StrongFocus);
    BitBtn1 = new QPushButton(QStringLiteral("Incluir Foto"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    // Each control beside the caption its description gives (a check box carries its own).
    auto rotulo = [&e](const char* nome) {
        const entidade::Campo* c = e.campo(QLatin1String(nome));
        return c->tipo == entidade::Tipo::Marca ? QString() : c->rotulo;
    };
    using namespace layouting;
    // Kept as `socio` so its caption can be found again through `labelForField` once the form is
    // attached.
    QLayout* socio = Row{lcbSocio, Stretched(lblNomeSocio, 1)}.take();
    Form{
        {rotulo("lcbSocio"), socio},
        {rotulo("txtNome"), txtNome},
        {rotulo("RzDBDateTimeEdit1"), RzDBDateTimeEdit1},
        {rotulo("lcbParentesco"), lcbParentesco},
        {rotulo("DBEdit3"), DBEdit3},
        {rotulo("ckDeficiente"), ckDeficiente},
        {rotulo("RzDBEdit1"), RzDBEdit1},
        {rotulo("ckPlanoOdontologico"), ckPlanoOdontologico},
        {QString(), Column{EDBImage1, BitBtn1, Stretch{}}},
    }
        .attachTo(PainelDetalhe);
    // The member's caption stands for its number box.
    if (auto* rotuloSocio = qobject_cast<QLabel*>(static_cast<QFormLayout*>(PainelDetalhe->layout())->labelForField(socio)))
        rotuloSocio->setBuddy(lcbSocio);

    mnuCarteirinha = new QMenu(this);
    QAction* imprimir = mnuCarteirinha->addAction(QStringLiteral("Imprimir"));
    imprimir->setObjectName(QStringLiteral("mnuOpcImprimir"));
    QAction* pdf = mnuCarteirinha->addAction(QStringLiteral("Salvar como PDF"));
    pdf->setObjectName(QStringLiteral("mnuOpcSalvar"));
    btnImprime->setMenu(mnuCarteirinha);
    btnImprime->setPopupMode(QToolButton::InstantPopup);
    connect(imprimir, &QAction::triggered, this, [this] { ui::guard([this] { cards::ImprimeCarteirinha(*this, false); }); });
    connect(pdf, &QAction::triggered, this, [this] { ui::guard([this] { cards::ImprimeCarteirinha(*this, true); }); });

    connect(lcbSocio, &dbui::DBEdit::searchRequested, this, [this] { ui::guard([this] { lcbSocioF2(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guard([this] { BitBtn1Click(); }); });
    connect(lcbParentesco, QOverload<int>::of(&QComboBox::activated), this,
            [this] { ui::guard([this] { lcbParentescoClick(); }); });
    // Ticking "deficient" reruns the kinship rule only while a row is being edited, since it may
    // add or remove the card message.
    connect(ckDeficiente, &QCheckBox::clicked, this, [this] {
        if (qrCadastro->isEditing())
            ui::guard([this] { lcbParentescoClick(); });
    });
    // These four get the Enter chain and the photo's Delete key handled in `eventFilter`.
    for (QWidget* w : {static_cast<QWidget*>(lcbParentesco), static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(ckDeficiente),
                       static_cast<QWidget*>(EDBImage1)})
        w->installEventFilter(this);

    // On insert the key is one above the member's highest: dependants 1 and 3 give 4, none gives
    // 1. The filter parameters are then set to the row's own key, so the single-row dataset still
    // finds the row when it reloads after the post.
    qrCadastro->BeforePost = [this](db::Dataset& ds) {
        if (ds.state() == db::Dataset::Insert) {
            ds.setValue(QStringLiteral("Dependente_ID"),
                        db::scalar(QStringLiteral("SELECT COALESCE(MAX(Dependente_ID), 0) + 1 FROM Dependentes "
                                                  "WHERE Tipo_ID = ? AND Socio_ID = ?"),
                                   {ds.value(QStringLiteral("Tipo_ID")), ds.value(QStringLiteral("Socio_ID"))}));
        }
        // NomeBusca, when the table has it, holds the folded copy of Nome.
        if (ds.hasField(QStringLiteral("NomeBusca")))
            ds.setValue(QStringLiteral("NomeBusca"), db::fold(ds.value(QStringLiteral("Nome")).toString()));
        ds.setFilterParams({ds.value(QStringLiteral("Tipo_ID")), ds.value(QStringLiteral("Socio_ID")),
                            ds.value(QStringLiteral("Dependente_ID"))});
    };

    // Modal use lists only that member's dependants, so browsing and `localiza` stay inside them;
    // 2 is the number of key columns.
    if (m_host)
        qrIndice.setQuery(QStringLiteral("SELECT Socio_ID, Dependente_ID FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ? "
                                         "ORDER BY Socio_ID, Dependente_ID"),
                          {Tipo, CodSocio}, 2);
    else
        qrIndice.setQuery(QStringLiteral("SELECT Socio_ID, Dependente_ID FROM Dependentes WHERE Tipo_ID = ? "
                                         "ORDER BY Socio_ID, Dependente_ID"),
                          {Tipo}, 2);
    qrIndice.AfterScroll = [this] { abreDependente(); };
    resize(640, 520);
    // With an empty index the detail is still opened, on the -1 key, so the form shows no row but
    // works.
    ui::guard([this] {
        qrIndice.open();
        if (qrIndice.isEmpty())
            abreDependente();
    });
}

TformCadDep::~TformCadDep()
{
    // Both callbacks capture `this`; clearing them keeps the datasets from calling into a form
    // being destroyed.
    qrCadastro->BeforePost = nullptr;
    qrIndice.AfterScroll = nullptr;
}

void TformCadDep::abreDependente()
{
    const QVector<qint64> chave = qrIndice.key();
    // `m_abrindo` stops `dsCadastroStateChange` from updating buttons while the detail is closed
    // and reopened. It is reset before rethrowing, and one explicit update follows a successful
    // open.
    m_abrindo = true;
    qrCadastro->close();
    qrCadastro->setFilterParams({Tipo, chave.isEmpty() ? -1 : chave.at(0), chave.isEmpty() ? -1 : chave.at(1)});
    try {
        qrCadastro->open();
    } catch (...) {
        m_abrindo = false;
        throw;
    }
    m_abrindo = false;
    mostraNomeSocio();
    dsCadastroStateChange();
}

bool TformCadDep::localiza(qint64 socio, qint64 dependente)
{
    // False when the pair is not in the index, e.g. another member's dependant in modal use.
    return qrIndice.locate({socio, dependente});
}

void TformCadDep::mostraNomeSocio()
{
    QString nome;
    // A name is looked up only when there is a row or one is being inserted. For user members and
    // staff a cancelled member gives no row, so the label stays blank.
    if (qrCadastro->isOpen() && (!qrCadastro->isEmpty() || qrCadastro->isEditing())) {
        const QVariant socio = qrCadastro->value(QStringLiteral("Socio_ID"));
        if (!socio.isNull())
            nome = db::scalar(QStringLiteral("SELECT Nome FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?") + condicaoSocio(),
                              {Tipo, socio})
                       .toString();
    }
    lblNomeSocio->setText(nome);
}

QString TformCadDep::condicaoSocio() const
{
    // User members and staff: only those not cancelled take dependants.
    return Tipo == members::Socio ? QString() : QStringLiteral(" AND Cancelado = 0");
}

void TformCadDep::dsCadastroDataChange(const QString& campo)
{
    // An empty field name stands for the whole record changing, which also needs the name
    // refreshed.
    if (campo.isEmpty() || campo.compare(QLatin1String("Socio_ID"), Qt::CaseInsensitive) == 0)
        mostraNomeSocio();
}

void TformCadDep::dsCadastroStateChange()
{
    if (m_abrindo || !qrCadastro->isOpen() || !qrIndice.isOpen())
        return;
    atualizaBotoes();
}

void TformCadDep::tbCadastroAfterOpen()
{
}

void TformCadDep::tbCadastroNewRecord()
{
    qrCadastro->setValue(QStringLiteral("Tipo_ID"), Tipo);
    qrCadastro->setValue(QStringLiteral("Deficiente"), 0);
    // From the menu (`CodSocio` -1) the member is left blank for the user to pick.
    if (CodSocio >= 0)
        qrCadastro->setValue(QStringLiteral("Socio_ID"), CodSocio);
}

void TformCadDep::btnNovoClick()
{
    qrCadastro->append();
    // `editaDependente` appends before the dialog is shown, so focus is set only once the editor
    // is visible.
    if (isVisible())
        (CodSocio >= 0 ? static_cast<QWidget*>(txtNome) : static_cast<QWidget*>(lcbSocio))->setFocus();
}

void TformCadDep::btnAlteraClick()
{
    qrCadastro->edit();
    if (isVisible())
        txtNome->setFocus();
}

void TformCadDep::tbCadastroAfterDelete()
{
    TformCadastroIndice::tbCadastroAfterDelete();
    // In modal use the member editor learns of the change itself, so the broadcast is skipped.
    if (!modal())
        Q_EMIT members::avisoDependentes().mudaram(Tipo);
}

void TformCadDep::btnGravaClick()
{
    if (lcbParentesco->isBlank()) {
        ui::message(QStringLiteral("É necessário selecionar o parentesco deste Dependente"), QStringLiteral("Atenção"),
                    ui::Icon::Warning);
        lcbParentesco->setFocus();
        return;
    }
    // A dependant belongs to a member of the editor's type.
    const QVariant socio = qrCadastro->value(QStringLiteral("Socio_ID"));
    // A null, zero or negative member, or one not of this type (or cancelled, for users and
    // staff), blocks the save with a warning and focus on the member box.
    if (socio.isNull() || socio.toLongLong() <= 0
        || db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?") + condicaoSocio(),
                      {Tipo, socio})
                .toInt()
            == 0) {
        ui::message(QStringLiteral("É necessário selecionar o sócio deste Dependente"), QStringLiteral("Atenção"),
                    ui::Icon::Warning);
        lcbSocio->setFocus();
        return;
    }
    qrCadastro->post();
}

void TformCadDep::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    const QVector<qint64> chave{qrCadastro->value(QStringLiteral("Socio_ID")).toLongLong(),
                                qrCadastro->value(QStringLiteral("Dependente_ID")).toLongLong()};
    // Refreshing on the saved key brings a new row into the index and stands on it.
    qrIndice.refresh(chave);
    if (!modal())
        Q_EMIT members::avisoDependentes().mudaram(Tipo);
    // Accepting ends `ui::execDialog` in `editaDependente`.
    if (m_host)
        m_host->accept();
}

void TformCadDep::btnCancelaClick()
{
    TformCadastro::btnCancelaClick();
    if (m_host)
        m_host->reject();
}

void TformCadDep::btnProcuraClick()
{
    // The picker covers the whole type; a choice outside the index leaves the editor where it was.
    if (const auto escolha = members::escolheDependente(this, Tipo))
        localiza(escolha->socio, escolha->dependente);
}

void TformCadDep::lcbSocioF2()
{
    const std::optional<QString> socio = members::escolheSocio(this, Tipo, false);
    if (!socio)
        return;
    // Enters edit state when needed; if that fails the chosen member is dropped.
    if (!qrCadastro->isEditing() && !qrCadastro->edit())
        return;
    qrCadastro->setValue(QStringLiteral("Socio_ID"), socio->toLongLong());
}

void TformCadDep::BitBtn1Click()
{
    members::escolheFoto(this, QStringLiteral("Selecione a Foto do Dependente"), qrCadastro, EDBImage1, m_rotacionaImagem);
}

// Example: kinship "Filha", not deficient, sets the 21-year message. Switching to "Cônjuge" or
// ticking deficient replaces it with a single space only when it still holds that message.
void TformCadDep::lcbParentescoClick()
{
    if (!m_regraCarteirinha || !qrCadastro->isEditing())
        return;
    const bool deficiente = qrCadastro->value(QStringLiteral("Deficiente")).toInt() != 0;
    if (!deficiente && lcbParentesco->currentText().left(4) == QLatin1String("Filh"))
        qrCadastro->setValue(QStringLiteral("MsgCarteirinha"), kMensagemFilhos);
    else if (qrCadastro->value(QStringLiteral("MsgCarteirinha")).toString() == kMensagemFilhos)
        qrCadastro->setValue(QStringLiteral("MsgCarteirinha"), QStringLiteral(" "));
}

bool TformCadDep::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad bit is masked out so the keypad Enter counts like Return.
        const bool semModificador = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // Enter walks kinship → DBEdit3 → deficient → save. Escape and the arrows on the combo
        // return false before reaching the base filter, so they stay with the combo.
        if (watched == lcbParentesco && semModificador) {
            // The kinship combo keeps Enter, Escape and the arrows for itself; Enter moves on.
            if (enter) {
                DBEdit3->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
                return false;
        }
        if (watched == DBEdit3 && enter && semModificador) {
            ckDeficiente->setFocus();
            return true;
        }
        if (watched == ckDeficiente && enter && semModificador) {
            ui::guard([this] { gravar(); });
            return true;
        }
        // Delete clears the photo only while editing.
        if (watched == EDBImage1 && key->key() == Qt::Key_Delete && semModificador && qrCadastro->isEditing()) {
            EDBImage1->clearImage();
            return true;
        }
    }
    return TformCadastro::eventFilter(watched, event);
}

void TformCadDep::closeEvent(QCloseEvent* event)
{
    // A modal editor never closes on its own: pending edits are discarded and the dialog is
    // rejected, which ends `editaDependente`.
    if (m_host) {
        // Inside the member editor's dialog: closing ends the dialog.
        if (qrCadastro->isEditing())
            qrCadastro->cancel();
        event->ignore();
        m_host->reject();
        return;
    }
    TformCadastro::closeEvent(event);
}

namespace members {

void editaDependente(QWidget* parent, int tipo, qint64 socio, std::optional<qint64> dependente)
{
    // The dialog lives on this stack frame and owns the editor, so both are gone when the function
    // returns.
    QDialog host(parent ? parent->window() : forms::dialogParent());
    host.setObjectName(QStringLiteral("dlgCadDep"));
    host.setWindowTitle(QStringLiteral("Cadastro de Dependentes"));
    host.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* editor = forms::make<TformCadDep>(&host, tipo, &host, socio);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    host.resize(editor->size());
    if (dependente) {
        // A dependant not among this member's rows returns at once, without showing anything.
        if (!editor->localiza(socio, *dependente))
            return;
        editor->qrCadastro->edit();
    } else {
        editor->qrCadastro->append();
    }
    ui::execDialog(&host);
    // However the dialog ended, no edit is left pending.
    if (editor->qrCadastro->isEditing())
        editor->qrCadastro->cancel();
}

} // namespace members

void cards::ImprimeCarteirinha(TformCadDep& editor, bool pdf)
{
    // Prints or saves the card of the row `qrCadastro` currently holds, for the editor's type.
    ImprimeCartaoDependente(&editor, *editor.qrCadastro, editor.Tipo, pdf);
}
