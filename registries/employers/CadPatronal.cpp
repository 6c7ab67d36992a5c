/*
 * Builds the employer registration form over TformCadastro: the fields come from the employer's
 * entity description and sit on a twelve-column grid, a status pane at the foot blinks while the
 * employer is inactive, and a second page lists its periods of inactivity. The periods are reread
 * when the record scrolls or its code changes, and are edited through two month boxes. A cancelled
 * new employer takes its periods with it; a deleted one loses them inside a transaction opened
 * before the table's delete and committed after it. Saving first checks required lookups and, when
 * asked, a repeated registration number.
 */
#include "registries/employers/CadPatronal.h"

#include "core/data/DataModulePesquisas.h"
#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LarguraCodigo.h"
#include "core/online/FuncoesRede.h"
#include "platform/dbui/DBGrid.h"
#include "platform/report/Output.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "registries/common/InscricaoBloco.h"
#include "registries/employers/Entidade.h"
#include "registries/employers/Patronais.h"
#include "registries/employers/PesqPatronal.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// ---- PainelSituacao

PainelSituacao::PainelSituacao(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this))
{
    setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(21);
    f.setBold(true);
    setFont(f);
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(32);
    // Single-shot because pisca restarts the timer itself, with a different length for each phase.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PainelSituacao::pisca);
    // Starts as ATIVO, which also leaves the timer stopped.
    mostra(true);
}

// Shows the status in blue or red. An inactive status starts blinking after 600 ms. Every call
// makes the text visible again, so a blink caught in its hidden phase never leaves the pane blank.
void PainelSituacao::mostra(bool ativo)
{
    m_ativo = ativo;
    m_cor = ativo ? QColor(Qt::blue) : QColor(Qt::red);
    setText(ativo ? QStringLiteral("ATIVO") : QStringLiteral("INATIVO"));
    m_visivel = true;
    setStyleSheet(QStringLiteral("color: %1;").arg(m_cor.name()));
    if (ativo)
        m_timer->stop();
    else
        m_timer->start(600);
}

// True only while inactive with a phase pending; it stays true through the whole blink, since
// pisca restarts the timer on each phase.
bool PainelSituacao::piscando() const
{
    return !m_ativo && m_timer->isActive();
}

// Alternates the colour with transparent: 600 ms shown, then 300 ms hidden, so the text is visible
// for two thirds of each 900 ms cycle.
void PainelSituacao::pisca()
{
    if (m_ativo)
        return;
    m_visivel = !m_visivel;
    // A transparent colour, rather than an empty text, hides the word without changing what the
    // label holds.
    setStyleSheet(QStringLiteral("color: %1;").arg(m_visivel ? m_cor.name() : QStringLiteral("transparent")));
    m_timer->start(m_visivel ? 600 : 300);
}

// ---- TformCadPatronal

namespace {

const QString kCodigo = QStringLiteral("Patronal_ID");
// The column name holds a slash, so raw SQL must quote it, as btnGravaClick does.
const QString kInscricao = QStringLiteral("CNPJ/CEI");

} // namespace

TformCadPatronal::TformCadPatronal(QWidget* parent) : TformCadastro(parent)
{
    const entidade::Entidade& e = entidades::patronal();
    setObjectName(QStringLiteral("formCadPatronal"));
    setWindowTitle(e.titulo);
    resize(900, 640);
    tbCadastro->setTable(e.tabela, {e.chave}, QStringLiteral("RazaoSocial"));
    tbCadastro->setFoldedColumn(QStringLiteral("RazaoSocialBusca"), QStringLiteral("RazaoSocial"));
    setNovaChave(NovaChave::ProximoCodigo);
    // The same level is demanded again by tbCadastroBeforeDelete before any delete.
    setNivelGravacao(9);
    setTabelaPesquisa(e.tabela, true, true);

    // The fields, their lists and F2 searches, from the employer's description.
    m_campos = std::make_unique<entidade::Controles>(this, e);
    // The lambdas look up the controls that the entity description created, by name and type; the
    // pointers kept below are those controls.
    const entidade::Controles& c = *m_campos;
    auto edit = [&c](const char* nome) { return c.get<dbui::DBEdit>(QString::fromLatin1(nome)); };
    auto combo = [&c](const char* nome) { return c.get<dbui::DBLookupCombo>(QString::fromLatin1(nome)); };
    DBEdit1 = edit("DBEdit1");
    DBEdit2 = edit("DBEdit2");
    DBEdit19 = edit("DBEdit19");
    DBLookupComboBox1 = combo("DBLookupComboBox1");
    DBLookupComboBox2 = combo("DBLookupComboBox2");
    DBLookupComboBox3 = combo("DBLookupComboBox3");
    DBLookupComboBox4 = combo("DBLookupComboBox4");
    DBLookupComboBox5 = combo("DBLookupComboBox5");
    lcbCategoria = combo("lcbCategoria");
    lcbAtividade = combo("lcbAtividade");
    DBRadioGroup1 = c.get<dbui::DBRadioGroup>(QStringLiteral("DBRadioGroup1"));
    c[QStringLiteral("RzMemo1")]->setMaximumHeight(80);
    RzStatusPane1 = new PainelSituacao(this);
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));

    // The first page, on twelve columns.
    CodigoAoLadoDaLista(DBEdit19, 4, DBLookupComboBox3);
    using namespace layouting;
    // The contribution check boxes share one row, with the stretch pushing the last one to the
    // right edge.
    QLayout* contribuicoes =
        Row{c[QStringLiteral("DBCheckBox2")], c[QStringLiteral("DBCheckBox3")], c[QStringLiteral("DBCheckBox4")],
            c[QStringLiteral("DBCheckBox5")], c[QStringLiteral("DBCheckBox1")], Stretch{},
            c[QStringLiteral("DBCheckBox6")]}
            .take();
    // Zero margins keep the row aligned with the grid cells above and below it.
    contribuicoes->setContentsMargins(0, 0, 0, 0);
    // Each inner list is one row, spread over twelve equal columns. Span(12) gives the check box
    // row the full width, and Tall(2) lets the radio group cover its own row and the next.
    Grid{
        {c.celula(QStringLiteral("DBEdit1")), c.celula(QStringLiteral("DBEdit2")), c.celula(QStringLiteral("DBEdit3"))},
        {c.celula(QStringLiteral("DBEdit4")), c.celula(QStringLiteral("DBEdit5")), c.celula(QStringLiteral("DBEdit6")),
         c.celula(QStringLiteral("DBEdit7"))},
        {c.celula(QStringLiteral("DBEdit8")), c.celula(QStringLiteral("DBLookupComboBox1")),
         c.celula(QStringLiteral("DBLookupComboBox2")), c.celula(QStringLiteral("DBEdit9"))},
        {c.celula(QStringLiteral("DBEdit10")), c.celula(QStringLiteral("DBEdit11")), c.celula(QStringLiteral("DBEdit12")),
         c.celula(QStringLiteral("DBEdit13")), c.par(QStringLiteral("DBEdit19"), QStringLiteral("DBLookupComboBox3"))},
        {c.par(QStringLiteral("DBEdit14"), QStringLiteral("DBLookupComboBox4")), c.celula(QStringLiteral("DBLookupComboBox5")),
         c.celula(QStringLiteral("lcbCategoria")), c.celula(QStringLiteral("lcbAtividade"))},
        {c.celula(QStringLiteral("DBEdit15")), c.celula(QStringLiteral("DBEdit16")),
         Tall(2, c.celula(QStringLiteral("DBRadioGroup1")))},
        {c.celula(QStringLiteral("DBEdit17")), c.celula(QStringLiteral("DBEdit18"))},
        {Span(12, contribuicoes)},
        {c.celula(QStringLiteral("RzMemo1"))},
    }
        .equalColumns(12)
        .attachTo(PainelDetalhe);
    PainelDetalhe->layout()->setContentsMargins(4, 4, 4, 4);
    // The status pane at the foot of the form.
    layout()->addWidget(RzStatusPane1);

    // The second page.
    tabPeriodos = new QWidget;
    tabPeriodos->setObjectName(QStringLiteral("tabPeriodos"));
    pageCadastro->addTab(tabPeriodos, QStringLiteral("Períodos de Inatividade "));
    // Month-precision boxes. Their values are read by btnAdicionarClick and filled by
    // btnAlterarClick.
    dtIni = new dbui::DBDateEdit(nullptr, QString(), tabPeriodos, dbui::DBDateEdit::Month);
    dtIni->setObjectName(QStringLiteral("dtIni"));
    dtFim = new dbui::DBDateEdit(nullptr, QString(), tabPeriodos, dbui::DBDateEdit::Month);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    // This form's own query of the periods; recarregaPeriodos closes and reopens it for the
    // current code.
    qrPeriodoInatividade = new db::Dataset(this);
    qrPeriodoInatividade->setObjectName(QStringLiteral("qrPeriodoInatividade"));
    DBGrid2 = new dbui::DBGrid(qrPeriodoInatividade, tabPeriodos);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({{QStringLiteral("DataInicio"), QStringLiteral("Início"), 120},
                         {QStringLiteral("DataFim"), QStringLiteral("Término"), 120}});
    DBGrid2->setMaximumWidth(300);
    btnAdicionar = new QPushButton(QStringLiteral("Inserir"), tabPeriodos);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnAlterar = new QPushButton(QStringLiteral("Alterar"), tabPeriodos);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), tabPeriodos);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    // Builds a labelled month box whose Hoje and Limpar buttons call the box's setToday and
    // clearDate directly.
    auto mes = [this](const QString& rotulo, dbui::DBDateEdit* edit) {
        auto* box = new QWidget(tabPeriodos);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(rotulo, box));
        edit->setMaximumWidth(110);
        h->addWidget(edit);
        auto* hoje = new QToolButton(box);
        hoje->setText(QStringLiteral("Hoje"));
        connect(hoje, &QToolButton::clicked, edit, &dbui::DBDateEdit::setToday);
        auto* limpar = new QToolButton(box);
        limpar->setText(QStringLiteral("Limpar"));
        connect(limpar, &QToolButton::clicked, edit, &dbui::DBDateEdit::clearDate);
        h->addWidget(hoje);
        h->addWidget(limpar);
        h->addStretch();
        return box;
    };
    auto* vp = new QVBoxLayout(tabPeriodos);
    auto* linha = new QHBoxLayout;
    linha->addWidget(mes(QStringLiteral("Início"), dtIni));
    linha->addWidget(mes(QStringLiteral("Término"), dtFim));
    linha->addStretch();
    vp->addLayout(linha);
    auto* meio = new QHBoxLayout;
    meio->addWidget(DBGrid2, 1);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(btnAdicionar);
    botoes->addWidget(btnAlterar);
    botoes->addWidget(btnExcluir);
    botoes->addStretch();
    meio->addLayout(botoes);
    vp->addLayout(meio, 1);
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { ui::guard([this] { btnAdicionarClick(); }); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { ui::guard([this] { btnAlterarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { ui::guard([this] { btnExcluirClick(); }); });
    // Activating a row loads it for change, just as Alterar does.
    connect(DBGrid2, &dbui::DBGrid::rowActivated, this, [this] { ui::guard([this] { btnAlterarClick(); }); });
    // The filter lets a bare Delete on the grid remove the selected period; see eventFilter.
    DBGrid2->installEventFilter(this);

    // The print menu.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    FichadeCadastro1 = PopupMenu1->addAction(QStringLiteral("Ficha de Cadastro"));
    FichadeCadastro1->setObjectName(QStringLiteral("FichadeCadastro1"));
    ListagemdePatronais1 = PopupMenu1->addAction(QStringLiteral("Listagem de Patronais"));
    ListagemdePatronais1->setObjectName(QStringLiteral("ListagemdePatronais1"));
    connect(FichadeCadastro1, &QAction::triggered, this, [this] { ui::guard([this] { FichadeCadastro1Click(); }); });
    connect(ListagemdePatronais1, &QAction::triggered, this, [this] { ListagemdePatronais1Click(); });
    btnImprime->setMenu(PopupMenu1);
    // InstantPopup opens the print menu on the first click, with no separate arrow to press.
    btnImprime->setPopupMode(QToolButton::InstantPopup);

    // Leaving these fields runs their checks.
    m_campos->enderecos();
    // The block reads the kind from TipoInscricao_ID and the number from the CNPJ/CEI column. When
    // an invalid number is accepted, it moves on to DBEdit10.
    blocoInscricao =
        new InscriptionBlock(this, tbCadastro, DBLookupComboBox2, edit("DBEdit9"), kInscricao, c[QStringLiteral("DBEdit10")]);

    // A new employer that is given up takes the periods posted under its code with it.
    tbCadastro->BeforeCancel = [this](db::Dataset& d) {
        // Only a record being inserted remembers its code. Cancelling an edit stores an invalid
        // value, so AfterCancel does nothing.
        m_codigoNovo = d.state() == db::Dataset::Insert ? d.value(kCodigo) : QVariant();
    };
    tbCadastro->AfterCancel = [this](db::Dataset&) {
        // The code is taken and cleared before use, so a later cancel never acts on it again.
        const QVariant codigo = m_codigoNovo;
        m_codigoNovo.clear();
        if (codigo.isValid() && !codigo.isNull())
            ui::guard([&] {
                // Periods added while the new employer was unsaved were posted under its code.
                // Removing them and forcing a reload keeps them out of the list of whatever record
                // is current now.
                patronais::removePeriodosSemPatronal(codigo.toLongLong());
                recarregaPeriodos(true);
            });
    };
    // A refused delete of the employer's row takes back its periods with it.
    tbCadastro->OnDeleteError = [this](db::Dataset&, const db::WriteFailure&) {
        // Resetting ends the transaction opened in tbCadastroBeforeDelete without its commit, so
        // the periods deleted there are not kept.
        m_exclusao.reset();
        return db::Dataset::Report;
    };
}

// Starts with empty month boxes and runs the scroll handler once, so the pane, the mask and the
// periods match the first record.
void TformCadPatronal::FormCreate()
{
    TformCadastro::FormCreate();
    dtIni->clearDate();
    dtFim->clearDate();
    ui::guard([this] { tbCadastroAfterScroll(); });
}

// The callbacks set in the constructor capture this form. They are cleared so the table cannot run
// them once the form is gone.
TformCadPatronal::~TformCadPatronal()
{
    tbCadastro->BeforeCancel = nullptr;
    tbCadastro->AfterCancel = nullptr;
    tbCadastro->OnDeleteError = nullptr;
}

// 0 when the table is closed or the code is null, as for a new record that has no code yet.
// recarregaPeriodos then queries code 0.
qint64 TformCadPatronal::codigoAtual() const
{
    return tbCadastro->isOpen() && !tbCadastro->field(kCodigo).isNull() ? tbCadastro->value(kCodigo).toLongLong() : 0;
}

// A closed table, or an empty one that is not being edited, counts as active, so the pane shows
// ATIVO and does not blink.
bool TformCadPatronal::situacaoAtiva() const
{
    if (!tbCadastro->isOpen() || (tbCadastro->isEmpty() && !tbCadastro->isEditing()))
        return true;
    return tbCadastro->value(QStringLiteral("Ativo")).toBool();
}

void TformCadPatronal::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    for (const char* campo : {"Ativo", "Associativa", "Confederativa", "Negocial", "Sindical"})
        tbCadastro->setValue(QString::fromLatin1(campo), 1);
    tbCadastro->setValue(QStringLiteral("Setor_ID"), 0);
    tbCadastro->setValue(QStringLiteral("NaoPodeVotar"), 0);
    // After the base sets up the new record, the five flags start at 1 and Setor_ID and
    // NaoPodeVotar at 0. DBEdit1's text is selected so that typing replaces it.
    DBEdit1->selectAll();
}

void TformCadPatronal::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    // Focus is moved only on a visible form.
    if (isVisible())
        DBEdit2->setFocus();
}

// The checks run in order and stop at the first failure, so only one message shows. The record is
// saved only by the base call at the end.
void TformCadPatronal::btnGravaClick()
{
    // Fields checked with a null focus show the message but leave the focus where it was.
    auto falha = [](const QString& texto, QWidget* foco) {
        ui::message(texto, QStringLiteral("Erro"), ui::Icon::Error);
        if (foco)
            foco->setFocus();
    };
    if (DBLookupComboBox1->isBlank())
        return falha(QStringLiteral("Campo Município deve ser informado."), DBLookupComboBox1);
    if (DBLookupComboBox2->isBlank())
        return falha(QStringLiteral("Campo Tipo de Inscrição deve ser informado."), DBLookupComboBox2);
    if (tbCadastro->field(QStringLiteral("InicioAtividade")).isBlank())
        return falha(QStringLiteral("Campo Início em branco."), nullptr);
    if (DBLookupComboBox3->isBlank())
        return falha(QStringLiteral("Campo CNAE Inválido ou em branco."), nullptr);
    if (DBLookupComboBox4->isBlank())
        return falha(QStringLiteral("Campo Nome do Escritório deve ser informado."), DBLookupComboBox4);
    if (DBLookupComboBox5->isBlank())
        return falha(QStringLiteral("Campo Setor deve ser informado."), DBLookupComboBox5);
    // The repeated-number check runs only when the union's record sets AvisoPatronalRepetido.
    if (registroSindicato().value(QStringLiteral("AvisoPatronalRepetido")).toBool()) {
        const QVariant numero = tbCadastro->value(kInscricao);
        // An insert always checks. An edit checks only when the number differs from the saved one,
        // so an employer saved with its own unchanged number is not reported as its own repeat.
        // For example, saved "A" and typed "A" skips the check, while saved "A" and typed "B" runs
        // it. Two nulls count as equal.
        bool verifica = tbCadastro->state() == db::Dataset::Insert;
        if (!verifica) {
            const QVariant gravado = db::scalar(QStringLiteral("SELECT \"CNPJ/CEI\" FROM Patronais WHERE Patronal_ID = ?"),
                                                {tbCadastro->value(kCodigo)});
            verifica = !db::sameValue(gravado, numero) && !(gravado.isNull() && numero.isNull());
        }
        // A null number is never looked up.
        if (verifica && !numero.isNull() && patronais::VerificaCNPJRepetido(numero.toString())) {
            ui::message(QStringLiteral("Atenção! Já existe um patronal cadastrado com esse CNPJ/CEI/CPF"),
                        QStringLiteral("Alerta"), ui::Icon::Warning);
            // Unlike the kind check of the number box, this warning offers no way to go on: the
            // save is refused.
            return;
        }
    }
    TformCadastro::btnGravaClick();
}

void TformCadPatronal::btnProcuraClick()
{
    // Nothing is chosen when the user leaves the search; the record then stays where it is.
    if (const auto patronal = PesquisaPatronal(this))
        tbCadastro->locate(kCodigo, *patronal);
}

void TformCadPatronal::btnImprimeClick()
{
    btnImprime->showMenu();
}

void TformCadPatronal::dsCadastroStateChange()
{
    TformCadastro::dsCadastroStateChange();
    // The mask follows the state once the control that typed has finished its own work.
    QMetaObject::invokeMethod(
        this, [this] { blocoInscricao->applyMask(); }, Qt::QueuedConnection);
}

// An empty field name is treated as a change to any field, so it refreshes both the pane and the
// periods.
void TformCadPatronal::dsCadastroDataChange(const QString& campo)
{
    if (campo.isEmpty() || campo.compare(QLatin1String("Ativo"), Qt::CaseInsensitive) == 0)
        RzStatusPane1->mostra(situacaoAtiva());
    if (campo.isEmpty() || campo.compare(kCodigo, Qt::CaseInsensitive) == 0)
        recarregaPeriodos();
}

// On moving to another record, the pane, the mask and the periods follow it. A period chosen with
// Alterar is forgotten, so Inserir cannot change a period of the previous employer.
void TformCadPatronal::tbCadastroAfterScroll()
{
    TformCadastro::tbCadastroAfterScroll();
    RzStatusPane1->mostra(situacaoAtiva());
    blocoInscricao->applyMask();
    m_alterando.reset();
    recarregaPeriodos();
}

// Skips the query when the list is already open for the same code, unless mesmoSeIgual is set.
// Writes force the reload because the code stays the same while the rows change.
void TformCadPatronal::recarregaPeriodos(bool mesmoSeIgual)
{
    const qint64 codigo = codigoAtual();
    if (!mesmoSeIgual && qrPeriodoInatividade->isOpen() && codigo == m_periodosDe)
        return;
    m_periodosDe = codigo;
    qrPeriodoInatividade->close();
    qrPeriodoInatividade->setQuery(QStringLiteral("SELECT Patronal_ID, DataInicio, DataFim FROM PeriodosPatronalInativo "
                                                  "WHERE Patronal_ID = ? ORDER BY DataInicio"),
                                   {codigo});
    qrPeriodoInatividade->open();
}

bool TformCadPatronal::eventFilter(QObject* watched, QEvent* event)
{
    // Only a bare Delete is taken; with modifiers, the key goes on to the grid. Returning true
    // keeps the grid from handling it too.
    if (watched == DBGrid2 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        ui::guard([this] { btnExcluirClick(); });
        return true;
    }
    return TformCadastro::eventFilter(watched, event);
}

// Saves the month boxes as a period for the current code. m_alterando carries the start of the
// period chosen with Alterar, or nothing for a new one.
void TformCadPatronal::btnAdicionarClick()
{
    if (dtIni->isBlank() || !dtIni->date().isValid()) {
        ui::message(QStringLiteral("Informe a Data de Início do período de Inatividade!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        return;
    }
    // A blank end box goes as an invalid QDate, and btnAlterarClick turns an invalid end back into
    // a cleared box.
    patronais::gravaPeriodo(codigoAtual(), dtIni->date(), dtFim->isBlank() ? QDate() : dtFim->date(), m_alterando);
    // Once saved, change mode ends, the list is reread, and both boxes are emptied for the next
    // period.
    m_alterando.reset();
    recarregaPeriodos(true);
    dtIni->clearDate();
    dtFim->clearDate();
    dtIni->setFocus();
}

// Loads the selected period into the boxes and keeps its start in m_alterando. The employer code
// plus the start date is what identifies a period to gravaPeriodo and excluiPeriodo.
void TformCadPatronal::btnAlterarClick()
{
    if (!qrPeriodoInatividade->isOpen() || qrPeriodoInatividade->isEmpty())
        return;
    const QDate inicio = dates::fromDb(qrPeriodoInatividade->value(QStringLiteral("DataInicio")));
    const QDate fim = dates::fromDb(qrPeriodoInatividade->value(QStringLiteral("DataFim")));
    dtIni->setDate(inicio);
    if (fim.isValid())
        dtFim->setDate(fim);
    else
        dtFim->clearDate();
    m_alterando = inicio;
    dtIni->setFocus();
}

void TformCadPatronal::btnExcluirClick()
{
    if (!qrPeriodoInatividade->isOpen() || qrPeriodoInatividade->isEmpty())
        return;
    if (ui::message(QStringLiteral("Deseja excluir este Período de Inatividade?"), QStringLiteral("Exclusão de períodos"),
                    ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    const QDate inicio = dates::fromDb(qrPeriodoInatividade->value(QStringLiteral("DataInicio")));
    patronais::excluiPeriodo(codigoAtual(), inicio);
    // If the deleted period was the one loaded for change, change mode ends, so a later Inserir
    // does not refer to a period that no longer exists.
    if (m_alterando == inicio)
        m_alterando.reset();
    recarregaPeriodos(true);
}

void TformCadPatronal::tbCadastroBeforeDelete()
{
    // Deleting an employer needs the level that saving one needs.
    if (!temNivelGravacao())
        throw db::Abort{};
    // Dependencies block the delete with a message built from them; db::Abort stops the table's
    // delete.
    const qint64 codigo = codigoAtual();
    const QStringList deps = patronais::dependencias(codigo);
    if (!deps.isEmpty()) {
        ui::message(patronais::mensagemNaoExclui(deps), QStringLiteral("Atenção"), ui::Icon::Warning);
        throw db::Abort{};
    }
    TformCadastro::tbCadastroBeforeDelete();
    // The employer and its periods go together: the periods here, the employer's row by the
    // table right after, in one transaction committed when the table's delete succeeded.
    m_exclusao.emplace(db::connection(), db::Transaction::Immediate);
    // If preparing the periods fails, the transaction is dropped before the abort, so nothing of
    // it stays open.
    try {
        patronais::preparaExclusao(codigo);
    } catch (const db::Error& e) {
        m_exclusao.reset();
        ui::message(e.message(), QStringLiteral("Atenção"), ui::Icon::Warning);
        throw db::Abort{};
    }
}

// Commits only when tbCadastroBeforeDelete opened a transaction. The base handler runs after the
// commit.
void TformCadPatronal::tbCadastroAfterDelete()
{
    if (m_exclusao) {
        m_exclusao->commit();
        m_exclusao.reset();
    }
    TformCadastro::tbCadastroAfterDelete();
}

void TformCadPatronal::FormClose()
{
    // A new employer left unsaved when the form closes is given up, with its periods.
    if (tbCadastro->state() == db::Dataset::Insert)
        tbCadastro->cancel();
}

// Lookup fields take the text the combos show, not the stored codes. CNAE and office come as "code
// - name". ativo comes from the radio group's first choice, not from the Ativo field.
FichaPatronal TformCadPatronal::dadosFicha() const
{
    FichaPatronal f;
    auto texto = [this](const char* campo) { return tbCadastro->value(QString::fromLatin1(campo)).toString(); };
    auto marcado = [this](const char* campo) { return tbCadastro->value(QString::fromLatin1(campo)).toBool(); };
    f.codigo = texto("Patronal_ID");
    f.razaoSocial = texto("RazaoSocial");
    f.fantasia = texto("Fantasia");
    f.contato = texto("Contato");
    f.cep = texto("CEP");
    f.endereco = texto("Endereco");
    f.numero = texto("Numero");
    f.complemento = texto("Complemento");
    f.bairro = texto("Bairro");
    f.municipio = DBLookupComboBox1->currentText();
    f.tipoInscricao = DBLookupComboBox2->currentText();
    f.inscricao = texto("CNPJ/CEI");
    f.inscEstadual = texto("InscEstadual");
    f.inicio = tbCadastro->field(QStringLiteral("InicioAtividade")).asDate();
    f.baixa = tbCadastro->field(QStringLiteral("DataBaixa")).asDate();
    f.telefone = texto("Telefone");
    f.fax = texto("FAX");
    f.atividade = lcbAtividade->currentText();
    f.cnae = texto("CNAEID") + QStringLiteral(" - ") + DBLookupComboBox3->currentText();
    f.escritorio = texto("Escritorio_ID") + QStringLiteral(" - ") + DBLookupComboBox4->currentText();
    f.ativo = DBRadioGroup1->itemIndex() == 0;
    f.baixaSolicitada = texto("BaixaSolicitada");
    f.confederativa = marcado("Confederativa");
    f.sindical = marcado("Sindical");
    f.negocial = marcado("Negocial");
    f.associativa = marcado("Associativa");
    f.outrasGuias = marcado("Orcamentaria");
    f.setor = DBLookupComboBox5->currentText();
    f.email = texto("email");
    f.categoria = lcbCategoria->currentText();
    f.observacoes = texto("Observacoes");
    return f;
}

// Nothing is printed from a closed table, or from an empty one that is not being edited; this is
// the same test situacaoAtiva uses.
void TformCadPatronal::FichadeCadastro1Click()
{
    if (!tbCadastro->isOpen() || (tbCadastro->isEmpty() && !tbCadastro->isEditing()))
        return;
    const report::OutputResult r = report::output(fichaCadastroPatronal(dadosFicha()), QStringLiteral("Screen"));
    // A failed output that carries no error text shows nothing.
    if (!r.ok && !r.error.isEmpty())
        ui::error(r.error);
}

// When there is no main window, or the action is missing or disabled, this does nothing.
void TformCadPatronal::ListagemdePatronais1Click()
{
    // The same as the main menu's Relatórios > Patronais > Patronais (and only when it is allowed).
    if (QMainWindow* principal = forms::mainWindow())
        if (auto* item = principal->findChild<QAction*>(QStringLiteral("Patronais2")); item && item->isEnabled())
            item->trigger();
}
