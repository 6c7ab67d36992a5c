/*
 * Implements the base record editor. The constructor builds the navigation bar, the save bar and
 * the detail tab, and binds the buttons and the dataset's callbacks and signals to virtual
 * handlers that a descendant overrides; most handlers run inside ui::guard. The dataset's state
 * decides which bar shows. Every save through Gravar, and the implicit post the dataset asks for
 * before a move, goes through gravar: leave the current field, check the level, check the required
 * fields, then btnGravaClick. An application-wide event filter gives every control of the form one
 * keyboard protocol, and executaModal can run the editor inside a dialog that then owns and
 * deletes it.
 */
#include "core/forms/Cadastro.h"

#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/TamanhosColunas.h"
#include "platform/db/Database.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keypad keys carry KeypadModifier, so it is masked off: Ctrl+Enter on the numeric pad counts the
// same as Ctrl+Return.
bool soCtrl(const QKeyEvent* e)
{
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// True only when no modifier but the keypad flag is held, so Shift+Up or Ctrl+PageDown is left to
// the control.
bool semModificador(const QKeyEvent* e)
{
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Enter and Escape count as typed characters: with Shift they are the same character.
bool digitado(const QKeyEvent* e)
{
    return (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
}

bool eEnter(const QKeyEvent* e)
{
    // Return is the main keyboard's key and Enter the keypad's; both count.
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

TformCadastro::TformCadastro(QWidget* parent) : QWidget(parent)
{
    // Closing the editor destroys it, which is why the destructor detaches the dataset's
    // callbacks.
    setAttribute(Qt::WA_DeleteOnClose);
    // As an MDI child: a fixed frame with the system menu and minimise only.
    forms::setFrame(this, forms::Frame::FixedMinimise);
    // The dataset is a child of the form, so it still exists while the destructor body runs and
    // can have its callbacks cleared there.
    tbCadastro = new db::Dataset(this);
    tbCadastro->setObjectName(QStringLiteral("tbCadastro"));

    barBotoes1 = new QToolBar(this);
    barBotoes1->setObjectName(QStringLiteral("barBotoes1"));
    barBotoes1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnNovo = botao(QStringLiteral("btnNovo"), QStringLiteral("&Novo"));
    btnAltera = botao(QStringLiteral("btnAltera"), QStringLiteral("&Alterar"));
    btnExclui = botao(QStringLiteral("btnExclui"), QStringLiteral("&Excluir"));
    barBotoes1->addSeparator();
    btnImprime = botao(QStringLiteral("btnImprime"), QStringLiteral("&Imprimir"));
    btnProcura = botao(QStringLiteral("btnProcura"), QStringLiteral("&Procurar"));
    barBotoes1->addSeparator();
    btnPrimeiro = botao(QStringLiteral("btnPrimeiro"), QStringLiteral("P&rimeiro"));
    btnAnterior = botao(QStringLiteral("btnAnterior"), QStringLiteral("An&terior"));
    btnProximo = botao(QStringLiteral("btnProximo"), QStringLiteral("Pró&ximo"));
    btnUltimo = botao(QStringLiteral("btnUltimo"), QStringLiteral("Últi&mo"));
    barBotoes1->addSeparator();
    btnSai = botao(QStringLiteral("btnSai"), QStringLiteral("&Sair"));

    // A plain widget holding the push buttons; it is shown only while editing.
    barBotoes2 = new QWidget(this);
    barBotoes2->setObjectName(QStringLiteral("barBotoes2"));
    btnGrava = new QPushButton(QStringLiteral("&Gravar"), barBotoes2);
    btnGrava->setObjectName(QStringLiteral("btnGrava"));
    btnCancela = new QPushButton(QStringLiteral("&Cancelar"), barBotoes2);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    auto* saveLayout = new QHBoxLayout(barBotoes2);
    saveLayout->setContentsMargins(4, 4, 4, 4);
    saveLayout->addWidget(btnGrava);
    saveLayout->addWidget(btnCancela);
    saveLayout->addStretch();

    // The tab page is created without a parent because addTab reparents it to the tab widget.
    pageCadastro = new QTabWidget(this);
    pageCadastro->setObjectName(QStringLiteral("pageCadastro"));
    tabDetalhes = new QWidget;
    tabDetalhes->setObjectName(QStringLiteral("tabDetalhes"));
    pageCadastro->addTab(tabDetalhes, QStringLiteral("&Detalhes"));
    PainelDetalhe = new QWidget(tabDetalhes);
    PainelDetalhe->setObjectName(QStringLiteral("PainelDetalhe"));
    auto* tabLayout = new QVBoxLayout(tabDetalhes);
    tabLayout->addWidget(PainelDetalhe);
    tabLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(barBotoes1);
    layout->addWidget(barBotoes2);
    // Stretch factor 1: the tab page takes any extra height, and the two bars keep their size
    // hint.
    layout->addWidget(pageCadastro, 1);
    // The form starts out browsing, so only the navigation bar shows until dsCadastroStateChange
    // swaps the bars.
    barBotoes2->hide();

    // The handlers are virtual, so a click reaches a descendant's override.
    connect(btnNovo, &QToolButton::clicked, this, [this] { ui::guard([this] { btnNovoClick(); }); });
    connect(btnAltera, &QToolButton::clicked, this, [this] { ui::guard([this] { btnAlteraClick(); }); });
    connect(btnExclui, &QToolButton::clicked, this, [this] { ui::guard([this] { btnExcluiClick(); }); });
    connect(btnImprime, &QToolButton::clicked, this, [this] { ui::guard([this] { btnImprimeClick(); }); });
    connect(btnProcura, &QToolButton::clicked, this, [this] { ui::guard([this] { btnProcuraClick(); }); });
    connect(btnPrimeiro, &QToolButton::clicked, this, [this] { ui::guard([this] { btnPrimeiroClick(); }); });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { ui::guard([this] { btnAnteriorClick(); }); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { ui::guard([this] { btnProximoClick(); }); });
    connect(btnUltimo, &QToolButton::clicked, this, [this] { ui::guard([this] { btnUltimoClick(); }); });
    // Leaving goes through close(), so closeEvent and FormClose run as they do for any other
    // close.
    connect(btnSai, &QToolButton::clicked, this, [this] { btnSaiClick(); });
    // Gravar runs gravar, not btnGravaClick, so the field exit, the level and the required fields
    // are checked first.
    connect(btnGrava, &QPushButton::clicked, this, [this] { ui::guard([this] { gravar(); }); });
    connect(btnCancela, &QPushButton::clicked, this, [this] { ui::guard([this] { btnCancelaClick(); }); });
    ui::setCancels(btnCancela);

    tbCadastro->OnNewRecord = [this](db::Dataset&) { tbCadastroNewRecord(); };
    tbCadastro->AfterScroll = [this](db::Dataset&) { tbCadastroAfterScroll(); };
    tbCadastro->AfterOpen = [this](db::Dataset&) { tbCadastroAfterOpen(); };
    tbCadastro->AfterEdit = [this](db::Dataset&) { tbCadastroAfterEdit(); };
    tbCadastro->AfterPost = [this](db::Dataset&) { tbCadastroAfterPost(); };
    tbCadastro->BeforeDelete = [this](db::Dataset&) { tbCadastroBeforeDelete(); };
    tbCadastro->AfterDelete = [this](db::Dataset&) { tbCadastroAfterDelete(); };
    // The data layer says why a write was refused; the form shows it.
    tbCadastro->OnError = [this](const QString& texto) { ui::error(texto, QStringLiteral("Erro"), this); };
    // Changes are saved before a move only through the save path, with its level and checks.
    tbCadastro->ImplicitPost = [this](db::Dataset& ds) {
        // An implicit post asked for while this lambda is already saving is refused (false)
        // instead of nesting a second save.
        if (m_gravando)
            return false;
        m_gravando = true;
        ui::guard([this] { gravar(); });
        m_gravando = false;
        // The move may go on only if the save ended the edit. A failed check leaves the dataset
        // editing, and false then stops the move.
        return !ds.isEditing();
    };
    connect(tbCadastro, &db::Dataset::stateChanged, this, [this] { dsCadastroStateChange(); });
    // A saved record keeps its key: a code typed over it moves to that code's record or starts
    // a new one (LocalizaCodigo), and a save never renumbers what other rows point to.
    tbCadastro->setKeyFixed(true);
    // A field change passes its column name; the recordChanged connection below passes an empty
    // one, which is how dsCadastroDataChange tells the two cases apart.
    connect(tbCadastro, &db::Dataset::fieldChanged, this,
            [this](const QString& campo) { ui::guard([&] { dsCadastroDataChange(campo); }); });
    connect(tbCadastro, &db::Dataset::recordChanged, this, [this] { ui::guard([this] { dsCadastroDataChange({}); }); });

    // The form sees every key first, whichever of its controls has the focus.
    qApp->installEventFilter(this);
    // Every way of saving leaves the field the clerk is in first (a cancel checks no field). Made
    // after the form's own filter so that it sees the focus leave a field before the field's
    // exit runs.
    m_saida = new ui::SaveExit(this, btnGrava);
    connect(tbCadastro, &db::Dataset::stateChanged, m_saida, &ui::SaveExit::moved);
    connect(tbCadastro, &db::Dataset::recordChanged, m_saida, &ui::SaveExit::moved);
}

TformCadastro::~TformCadastro()
{
    // Set first so that eventFilter ignores any event that arrives while the form is torn down.
    m_fechando = true;
    // The filter is installed on the whole application, so it must be removed here, or qApp would
    // keep calling into a destroyed object.
    qApp->removeEventFilter(this);
    delete m_saida;
    m_saida = nullptr;
    // Handlers must not run on a half-destroyed form.
    tbCadastro->OnNewRecord = nullptr;
    tbCadastro->AfterScroll = nullptr;
    tbCadastro->AfterOpen = nullptr;
    tbCadastro->AfterEdit = nullptr;
    tbCadastro->AfterPost = nullptr;
    tbCadastro->BeforeDelete = nullptr;
    tbCadastro->AfterDelete = nullptr;
    tbCadastro->OnError = nullptr;
    tbCadastro->ImplicitPost = nullptr;
    // Signal connections are cut as well, because the dataset lives on until QObject's destructor
    // deletes the children and could emit before then.
    disconnect(tbCadastro, nullptr, this, nullptr);
    // As an MDI child, the frame goes with the form.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->deleteLater();
}

QToolButton* TformCadastro::botao(const QString& name, const QString& caption)
{
    return ui::barButton(barBotoes1, name.toLatin1().constData(), caption, {.takesFocus = false});
}

QFormLayout* TformCadastro::formulario()
{
    // Reuses the panel's form layout if there is one, so repeated addRow calls fill one layout;
    // the first call creates it.
    if (auto* form = qobject_cast<QFormLayout*>(PainelDetalhe->layout()))
        return form;
    return new QFormLayout(PainelDetalhe);
}

void TformCadastro::addRow(const QString& label, QWidget* widget)
{
    formulario()->addRow(label, widget);
}

void TformCadastro::setNovaChave(NovaChave modo)
{
    m_novaChave = modo;
    // Only Banco makes the dataset treat the key as auto-increment; ProximoCodigo fills the key
    // itself in tbCadastroNewRecord.
    tbCadastro->setAutoIncrementKey(modo == NovaChave::Banco);
}

void TformCadastro::setCampoCodigo(dbui::DBEdit* edit)
{
    m_codigo = edit;
    edit->setDigitsOnly(true);
    // The form filters the code edit's events to catch its FocusOut, where LocalizaCodigo runs.
    edit->installEventFilter(this);
    connect(edit, &dbui::DBEdit::searchRequested, this, [this] { ui::guard([this] { campoCodigoF2(); }); });
}

void TformCadastro::limitaAoTamanhoDaColuna(dbui::DBEdit* edit)
{
    // A size of zero or less sets no limit, and an edit with an input mask keeps the mask's own
    // length.
    const int tamanho = tamanhoColuna(tbCadastro->tableName(), edit->fieldName());
    if (tamanho > 0 && edit->inputMask().isEmpty())
        edit->setMaxLength(tamanho);
}

dbui::DBEdit* TformCadastro::campoCodigo(const QString& label, const QString& field)
{
    auto* edit = addCampo(label, new dbui::DBEdit(tbCadastro, field));
    edit->setMaximumWidth(100);
    // A code is a positive whole number that its column holds (an integer of 32 bits).
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edit));
    // Ten characters, matching the validator's {0,10}.
    edit->setMaxLength(10);
    setCampoCodigo(edit);
    return edit;
}

void TformCadastro::setPesquisaCampo(dbui::DBLookupCombo* combo, const Pesquisa& pesquisa, bool comoTexto)
{
    // The lambda copies combo and pesquisa, so the declared search outlives the caller's Pesquisa;
    // the field name is read at the moment F2 is pressed.
    connect(combo, &dbui::DBLookupCombo::searchRequested, this,
            [=, this] { ui::guard([=, this] { pesquisaCampo(combo->fieldName(), pesquisa, comoTexto); }); });
}

void TformCadastro::setPesquisaCampo(dbui::DBEdit* edit, const Pesquisa& pesquisa, bool comoTexto)
{
    connect(edit, &dbui::DBEdit::searchRequested, this,
            [=, this] { ui::guard([=, this] { pesquisaCampo(edit->fieldName(), pesquisa, comoTexto); }); });
}

void TformCadastro::pesquisaCampo(const QString& field, const Pesquisa& pesquisa, bool comoTexto)
{
    // A browsing table is put into edit first; if edit() refuses, the search does not open.
    if (!tbCadastro->isEditing() && !tbCadastro->edit())
        return;
    const QString valor = AbrePesquisa(pesquisa);
    // toLongLong yields 0 for an empty or non-numeric answer; as text the answer is stored
    // unchanged, '0' included.
    tbCadastro->setValue(field, comoTexto ? QVariant(valor) : QVariant(valor.toLongLong()));
}

void TformCadastro::campoObrigatorio(dbui::DataControl* control, const QString& label)
{
    // Kept in declaration order, the order in which camposObrigatoriosPreenchidos checks and
    // reports them.
    m_obrigatorios.append({control, label});
}

void TformCadastro::setPesquisa(const Pesquisa& pesquisa)
{
    m_pesquisa = pesquisa;
}

void TformCadastro::setTabelaPesquisa(const QString& tabela, bool aposGravar, bool aposExcluir)
{
    m_tabelaPesquisa = tabela;
    m_avisaGravar = aposGravar;
    m_avisaExcluir = aposExcluir;
}

void TformCadastro::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    // Wide enough for the whole navigation bar.
    resize(qMax(width(), barBotoes1->sizeHint().width() + 8), height());
    barBotoes1->show();
    barBotoes2->hide();
    // Labels are read here, after the descendant's constructor has placed its controls and
    // buddies.
    rotulaCampos();
    // A descendant that has already opened the table keeps that open dataset.
    if (!tbCadastro->isOpen())
        ui::guard([this] { tbCadastro->open(); });
}

void TformCadastro::rotulaCampos()
{
    // A refused save names a field by the caption beside it ("Código"), not by its column.
    for (const QLabel* rotulo : findChildren<QLabel*>()) {
        // Only labels whose buddy is a data control bound to this editor's table count.
        const auto* campo = dynamic_cast<const dbui::DataControl*>(rotulo->buddy());
        if (!campo || campo->dataset() != tbCadastro)
            continue;
        QString texto = rotulo->text();
        // Strips the mnemonic marker by removing each & not followed by another &: '&Código:'
        // becomes 'Código:', and 'A&&B' becomes 'A&B'.
        texto.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        texto = texto.trimmed();
        // One trailing colon is dropped: 'Código :' is chopped to 'Código ' and trimmed again to
        // 'Código'.
        if (texto.endsWith(u':'))
            texto.chop(1);
        if (!texto.isEmpty())
            tbCadastro->setFieldLabel(campo->fieldName(), texto.trimmed());
    }
}

int TformCadastro::executaModal(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlg") + objectName());
    dialog.setWindowTitle(windowTitle());
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // Qt::Widget drops the editor's window flags, so it becomes a plain child that the dialog's
    // layout can hold.
    setParent(&dialog, Qt::Widget);
    layout->addWidget(this);
    dialog.resize(size());
    bool gravou = false;
    // gravou lives in this stack frame. tbCadastroAfterPost writes through m_gravouModal, and the
    // pointer is cleared before the frame ends.
    m_gravouModal = &gravou;
    m_modal = &dialog;
    // The QPointer becomes null if the editor is deleted while the dialog runs, so the cleanup
    // below touches the editor only if it still exists.
    const QPointer<TformCadastro> self(this);
    // Closing the dialog's frame closes the editor the usual way (a pending edit is cancelled).
    connect(&dialog, &QDialog::rejected, this, [this] {
        if (tbCadastro->isEditing())
            tbCadastro->cancel();
    });
    show();
    // Blocks until the dialog ends, either by closeEvent calling done() or by its frame being
    // closed.
    ui::execDialog(&dialog);
    if (self) {
        self->m_modal = nullptr;
        self->m_gravouModal = nullptr;
        if (self->tbCadastro->isEditing())
            self->tbCadastro->cancel();
        // Deleted while the dialog still exists, so the dialog's destruction at the end of this
        // function no longer finds it as a child.
        delete self.data();
    }
    // Accepted if any record was saved during the dialog, even if a later edit was cancelled.
    return gravou ? QDialog::Accepted : QDialog::Rejected;
}

// ---- Buttons

void TformCadastro::btnNovoClick()
{
    // OnNewRecord, and so tbCadastroNewRecord, then fills in the key.
    tbCadastro->append();
}

void TformCadastro::btnAlteraClick()
{
    tbCadastro->edit();
}

void TformCadastro::btnExcluiClick()
{
    // The BeforeDelete handler asks for confirmation and throws db::Abort to stop the deletion.
    tbCadastro->remove();
}

void TformCadastro::btnPrimeiroClick()
{
    tbCadastro->first();
}

void TformCadastro::btnAnteriorClick()
{
    tbCadastro->prior();
}

void TformCadastro::btnProximoClick()
{
    tbCadastro->next();
}

void TformCadastro::btnUltimoClick()
{
    tbCadastro->last();
}

void TformCadastro::btnSaiClick()
{
    close();
}

bool TformCadastro::saiDoCampo()
{
    // Delegates to the save exit that the constructor built with btnGrava.
    return m_saida->leave();
}

void TformCadastro::gravar()
{
    // The field's exit runs before the checks, so any value it sets is what the required-field
    // check sees; each step that returns false stops the save.
    if (!saiDoCampo() || !temNivelGravacao() || !camposObrigatoriosPreenchidos())
        return;
    btnGravaClick();
}

void TformCadastro::btnGravaClick()
{
    // A refused post returns false and leaves the buttons as they were.
    if (!tbCadastro->post())
        return;
    // The first record of an empty table: the buttons that needed a record now work.
    if (!btnAltera->isEnabled())
        habilitaNavegacao(true);
}

void TformCadastro::btnCancelaClick()
{
    tbCadastro->cancel();
    barBotoes1->show();
    barBotoes2->hide();
}

void TformCadastro::btnProcuraClick()
{
    // With no search declared, the button does nothing.
    if (m_pesquisa.isEmpty())
        return;
    const QString valor = AbrePesquisa(m_pesquisa);
    // Both '0' and an empty answer mean nothing was picked.
    if (valor != QLatin1String("0") && !valor.isEmpty()) {
        QString campo = m_pesquisa.retorno;
        // A qualified return column such as 'c.Cargo_ID' is located by its last part, 'Cargo_ID'.
        if (campo.contains(u'.'))
            campo = campo.section(u'.', -1);
        tbCadastro->locate(campo, valor);
    }
}

void TformCadastro::campoCodigoF2()
{
    // F2 in the code edit drops any pending edit, searches, and puts the table back into edit with
    // the code selected so the clerk can type over it.
    tbCadastro->cancel();
    btnProcuraClick();
    tbCadastro->edit();
    if (m_codigo) {
        m_codigo->setFocus();
        m_codigo->selectAll();
    }
}

bool TformCadastro::temNivelGravacao()
{
    // Level 0 means no restriction. With level 3 required, a user at level 2 gets the message and
    // false.
    if (m_nivel > 0 && session().NivelUsuario < m_nivel) {
        ui::message(QStringLiteral("Sem acesso para gravar os dados!"), QStringLiteral("Atenção"), ui::Icon::Warning);
        return false;
    }
    return true;
}

bool TformCadastro::camposObrigatoriosPreenchidos()
{
    for (const Obrigatorio& o : m_obrigatorios) {
        // The first blank required field in declaration order gets the message and the focus; the
        // fields after it are not checked.
        if (!o.control->isBlank())
            continue;
        ui::message(QStringLiteral("O campo %1 é de preenchimento obrigatório!").arg(o.label), QStringLiteral("Atenção"),
                    ui::Icon::Warning);
        // The control is stored as a DataControl, and dynamic_cast reaches its QWidget side to set
        // the focus.
        if (auto* w = dynamic_cast<QWidget*>(o.control))
            w->setFocus();
        return false;
    }
    return true;
}

// ---- Dataset events

void TformCadastro::habilitaNavegacao(bool enabled)
{
    // Called with false when the table is empty, and with true after the first record is saved.
    for (QToolButton* b : {btnAltera, btnExclui, btnPrimeiro, btnAnterior, btnProximo, btnUltimo, btnImprime, btnProcura})
        b->setEnabled(enabled);
    // setSemImpressao overrides `enabled` for Imprimir.
    if (m_semImpressao)
        btnImprime->setEnabled(false);
}

void TformCadastro::dsCadastroStateChange()
{
    const bool editando = tbCadastro->isEditing();
    barBotoes2->setVisible(editando);
    barBotoes1->setVisible(!editando);
    // Runs on every state change and, through AfterScroll, on every move. At the first record
    // Primeiro and Anterior go off; at the last, Próximo and Último.
    btnPrimeiro->setEnabled(!tbCadastro->isFirst());
    btnAnterior->setEnabled(!tbCadastro->isFirst());
    btnProximo->setEnabled(!tbCadastro->isLast());
    btnUltimo->setEnabled(!tbCadastro->isLast());
    if (m_semImpressao)
        btnImprime->setEnabled(false);
}

void TformCadastro::tbCadastroNewRecord()
{
    // Only with ProximoCodigo and a declared key: the first key column gets ProximoCodigo's next
    // code for this table.
    if (m_novaChave == NovaChave::ProximoCodigo && !tbCadastro->keyFields().isEmpty()) {
        const QString chave = tbCadastro->keyFields().first();
        tbCadastro->setValue(chave, ProximoCodigo(tbCadastro->tableName(), chave));
    }
    // Selecting the code lets the clerk type over the proposed number.
    if (m_codigo)
        m_codigo->selectAll();
}

void TformCadastro::tbCadastroAfterScroll()
{
    dsCadastroStateChange();
}

void TformCadastro::tbCadastroAfterOpen()
{
    // An empty table disables every button that needs a current record; Novo stays on.
    if (tbCadastro->isEmpty())
        habilitaNavegacao(false);
}

void TformCadastro::tbCadastroAfterPost()
{
    // Marks the modal run as having saved something, which sets executaModal's result.
    if (m_gravouModal)
        *m_gravouModal = true;
    // When declared, the lookup lists fed by this table are told after each save.
    if (m_avisaGravar && !m_tabelaPesquisa.isEmpty())
        db::notifyTableChanged(m_tabelaPesquisa);
}

QString TformCadastro::mensagemEmUso() const
{
    const QStringList chaves = tbCadastro->keyFields();
    // Only a single-column key can be counted in other tables' columns, so with no uses or a
    // composite key there is no message.
    if (m_usos.isEmpty() || chaves.size() != 1)
        return QString();
    const QVariant chave = tbCadastro->value(chaves.first());
    // A null key, such as that of a new, unsaved record, is used by nothing.
    if (chave.isNull())
        return QString();
    // Table and column names come from the editors' own declarations.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList partes;
    for (const Uso& u : m_usos) {
        // The names are written into the SQL text, so each is checked against a plain identifier
        // pattern, and a bad one throws instead of running; the key is passed as a bound
        // parameter.
        if (!simples.match(u.tabela).hasMatch() || !simples.match(u.coluna).hasMatch())
            throw db::Error(QStringLiteral("Nome inválido de tabela ou campo: %1.%2").arg(u.tabela, u.coluna));
        const qint64 n =
            db::scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?").arg(u.tabela, u.coluna), {chave})
                .toLongLong();
        if (n > 0)
            partes << QStringLiteral("%1 %2").arg(n).arg(n == 1 ? u.singular : u.plural);
    }
    if (partes.isEmpty())
        return QString();
    QString lista = partes.join(QStringLiteral(", "));
    // Only the last separator becomes ' e ': '1 patronal, 3 setores, 2 cargos' becomes '1
    // patronal, 3 setores e 2 cargos'.
    if (const qsizetype ultima = lista.lastIndexOf(QStringLiteral(", ")); ultima >= 0)
        lista.replace(ultima, 2, QStringLiteral(" e "));
    return QStringLiteral("Este registro não pode ser excluído, pois é usado por %1.").arg(lista);
}

void TformCadastro::tbCadastroBeforeDelete()
{
    // A record in use is refused before any confirmation is asked, and db::Abort stops the delete.
    if (const QString emUso = mensagemEmUso(); !emUso.isEmpty()) {
        ui::message(emUso, QStringLiteral("Atenção"), ui::Icon::Warning);
        throw db::Abort{};
    }
    // Any answer but Yes aborts the delete.
    if (ui::message(QStringLiteral("Deseja realmente excluir o registro?"), QStringLiteral("Exclusão"), ui::Icon::Question,
                    ui::Yes | ui::No)
        != ui::Yes)
        throw db::Abort{};
}

void TformCadastro::tbCadastroAfterDelete()
{
    // Deleting the last record leaves an empty table, so navigation goes off as it does after
    // opening an empty table.
    if (tbCadastro->isEmpty())
        habilitaNavegacao(false);
    if (m_avisaExcluir && !m_tabelaPesquisa.isEmpty())
        db::notifyTableChanged(m_tabelaPesquisa);
}

// ---- Keyboard protocol

void TformCadastro::focaProximo(bool avancar, bool pulaCombos)
{
    // Starts from the focused control, or from the form itself when the focus is outside it.
    QWidget* atual = QApplication::focusWidget();
    if (!atual || !isAncestorOf(atual))
        atual = this;
    QWidget* w = atual;
    // The counter caps the walk at 1000 steps, so a focus chain that never returns to the start
    // cannot loop forever.
    for (int guard = 0; guard < 1000; ++guard) {
        w = avancar ? w->nextInFocusChain() : w->previousInFocusChain();
        // Returning to the start means no other control qualifies, and the focus stays where it
        // is.
        if (!w || w == atual)
            return;
        // Skips controls outside the form, hidden or disabled ones, and those that Tab cannot
        // reach.
        if (!isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A control that forwards its focus to a proxy is skipped.
        if (w->focusProxy())
            continue;
        // With pulaCombos, which Up/Down use, lookup combos are passed over.
        if (pulaCombos && qobject_cast<dbui::DBLookupCombo*>(w))
            continue;
        w->setFocus(avancar ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

void TformCadastro::focaAoEditar(QWidget* campo)
{
    // No move when a typed key started the edit (typingStartsEdit), when the form is hidden, or
    // when the field is disabled.
    if (!campo || dbui::DataControl::typingStartsEdit(tbCadastro) || !isVisible() || !campo->isEnabled())
        return;
    campo->setFocus(Qt::OtherFocusReason);
}

bool TformCadastro::eventFilter(QObject* watched, QEvent* event)
{
    // Once close or destruction has begun, every event passes through untouched.
    if (m_fechando)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut && watched == m_codigo) {
        // Only a move to another control of this form leaves the code edit; switching to
        // another window or MDI child does not.
        if (ui::leavesForAnotherControlOf(this, watched, event) && tbCadastro->isOpen())
            ui::guard([this] { LocalizaCodigo(*tbCadastro, m_codigo->fieldName(), m_codigo); });
        // The FocusOut always goes on to the edit.
        return false;
    }
    // Only key presses, key releases and ShortcutOverride are handled; every other event from
    // every object in the application goes on.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // Only the event as it reaches the control with the focus (not again while it climbs to parents).
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees events of the whole application; only the form and its descendants count.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    QWidget* foco = QApplication::focusWidget();
    // With a focused widget, only the event addressed to it counts; with none, only an event
    // addressed to the form counts.
    if (foco ? widget != foco : widget != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Keys of the protocol are not shortcuts of the control (copy on Ctrl+Insert...).
        if (soCtrl(key) && (eEnter(key) || key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete)) {
            // Accepting the ShortcutOverride makes Qt deliver these keys as a KeyPress instead of
            // firing a shortcut, and returning false still lets the event reach the control.
            event->accept();
            return false;
        }
        return false;
    }
    // A key whose handling failed (or was called off) is spent.
    bool handled = true;
    ui::guard([&] { handled = type == QEvent::KeyPress ? teclaPressionada(watched, key) : teclaSolta(key); });
    return handled;
}

bool TformCadastro::teclaPressionada(QObject* watched, QKeyEvent* key)
{
    const bool editando = tbCadastro->isEditing();
    // digitado lets Shift through, so Shift+Enter acts as Enter; Ctrl+Enter falls through to the
    // release path.
    if (eEnter(key) && digitado(key)) {
        // A focused button is pressed by Enter, as in any dialog; elsewhere Enter moves on.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Checkable buttons and other kinds of button are not clicked; Enter moves on from them as
        // from any field.
        if (button && !button->isCheckable() && (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) {
            button->click();
            return true;
        }
        focaProximo(true, false);
        return true;
    }
    // Escape asks before leaving, and No keeps the form as it was; the key is eaten either way.
    if (key->key() == Qt::Key_Escape && digitado(key)) {
        if (ui::message(QStringLiteral("Deseja realmente sair deste cadastro?"), QStringLiteral("Sair"), ui::Icon::Question,
                        ui::Yes | ui::No)
            == ui::Yes) {
            // cancel drops a pending edit before close() runs.
            tbCadastro->cancel();
            close();
        }
        return true;
    }
    // Up/Down move between fields only while editing, and not from a lookup combo, which keeps its
    // arrows.
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && semModificador(key) && editando
        && !qobject_cast<dbui::DBLookupCombo*>(watched)) {
        focaProximo(key->key() == Qt::Key_Down, true);
        return true;
    }
    // The keys that act on release must not act in the control as well.
    if (soCtrl(key) && eEnter(key))
        return true;
    // Ctrl+Insert and Ctrl+Delete are eaten only while browsing; while editing they reach the
    // control.
    if (soCtrl(key) && !editando && (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete))
        return true;
    // PageDown while editing is eaten here and acts on release.
    if (key->key() == Qt::Key_PageDown && editando && semModificador(key))
        return true;
    return false;
}

bool TformCadastro::teclaSolta(QKeyEvent* key)
{
    // Auto-repeat releases pass through, so holding Ctrl+Insert adds one record, not many.
    if (key->isAutoRepeat())
        return false;
    const bool editando = tbCadastro->isEditing();
    if (key->key() == Qt::Key_PageDown && semModificador(key) && editando) {
        // PageDown moves to Gravar without saving; Enter on that focused button then saves.
        btnGrava->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!soCtrl(key))
        return false;
    if (eEnter(key)) {
        if (editando) {
            // Ctrl+Enter saves without the editor's checks, but not without the check of the
            // field the clerk is in, and never past the save level.
            if (saiDoCampo() && temNivelGravacao())
                tbCadastro->post();
        } else if (btnAltera->isEnabled()) {
            // While browsing, Ctrl+Enter starts an edit only when Alterar is enabled, which it is
            // not on an empty table.
            tbCadastro->edit();
        }
        return true;
    }
    if (key->key() == Qt::Key_Insert && !editando) {
        // Ctrl+Insert appends even on an empty table, as Novo does.
        tbCadastro->append();
        return true;
    }
    if (key->key() == Qt::Key_Delete && !editando) {
        // Ctrl+Delete follows the enabled state of Excluir.
        if (btnExclui->isEnabled())
            tbCadastro->remove();
        return true;
    }
    return false;
}

void TformCadastro::closeEvent(QCloseEvent* event)
{
    // From here on, the event filter stands down for the rest of the close.
    m_fechando = true;
    FormClose();
    if (m_modal) {
        // Run modally: the dialog ends; the editor goes with it.
        event->ignore();
        // With the event ignored, the editor neither closes nor deletes itself; the dialog's
        // result carries whether anything was saved, and executaModal deletes the editor.
        m_modal->done(m_gravouModal && *m_gravouModal ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    // Outside a dialog the close goes on, and WA_DeleteOnClose deletes the editor.
    QWidget::closeEvent(event);
}
