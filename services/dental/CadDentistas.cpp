/*
 * Edits the dentists and, below the record, the shown dentist's weekly assignments. The assignment
 * list is filtered by DentistaID, and reabreTurnos rereads it after every scroll and post. Inserir
 * and Alterar put the list row in append or edit, then open TfrmTurnosDentista, whose widgets are
 * bound to that same row. The dialog checks the fields and calls gravaTurno, which asks about the
 * end-date rule and then stores the removal and the row in one immediate transaction. m_lido keeps
 * the row's key as read before an edit, so atribuicao can report the stored key.
 */
#include "services/dental/CadDentistas.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Prompter.h"
#include "services/dental/Schedule.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kAtencao = QStringLiteral("Atenção");

// Builds a constant seven-row query, one row per weekday number 1 to 7 with the name
// dental::nomeDiaSemana gives it: "SELECT 1 AS Dia, '…' AS Nome UNION ALL SELECT 2 … ORDER BY
// Dia", so the dialog's weekday list needs no table.
QString diasSemanaSql()
{
    QStringList linhas;
    for (int dia = 1; dia <= 7; ++dia)
        linhas << QStringLiteral("SELECT %1 AS Dia, '%2' AS Nome").arg(dia).arg(dental::nomeDiaSemana(dia));
    return linhas.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY Dia");
}
} // namespace

TformCadDentistas::TformCadDentistas(QWidget* parent)
    : TformCadastroNome(QStringLiteral("Dentistas"), QStringLiteral("DentistaID"), QStringLiteral("Nome"), QStringLiteral("Nome"),
                        parent)
{
    setObjectName(QStringLiteral("formCadDentistas"));
    setWindowTitle(QStringLiteral("Cadastro de Dentistas"));
    resize(560, 480);
    // The radio group stores 0 for Feminino and 1 for Masculino in Sexo; btnNovoClick starts new
    // dentists at 0.
    rgSexo = addCampo(QString(), new dbui::DBRadioGroup(QStringLiteral("Sexo"), tbCadastro, QStringLiteral("Sexo")));
    rgSexo->setObjectName(QStringLiteral("rgSexo"));
    rgSexo->addItem(QStringLiteral("Feminino"), 0);
    rgSexo->addItem(QStringLiteral("Masculino"), 1);
    rgSexo->setColumns(2);
    setPesquisa({QStringLiteral("Dentista"), QStringLiteral("DentistaID, Nome"), QStringLiteral("Dentistas"),
                 QStringLiteral("Nome"), QStringLiteral("DentistaID"), QStringLiteral("Nome"), 420, 300, false});

    qryTurnosLookup = new db::Dataset(this);
    qryTurnosLookup->setObjectName(QStringLiteral("qryTurnosLookup"));
    qryTurnosLookup->setQuery(QStringLiteral("SELECT TurnoID, Descricao, Emergencia FROM Turnos ORDER BY TurnoID"));
    qryTurnosLookup->setRefreshOn({QStringLiteral("Turnos")});
    qrDiasSemana = new db::Dataset(this);
    qrDiasSemana->setObjectName(QStringLiteral("qrDiasSemana"));
    qrDiasSemana->setQuery(diasSemanaSql());

    qrTurnosDentista = new db::Dataset(this);
    qrTurnosDentista->setObjectName(QStringLiteral("qrTurnosDentista"));
    qrTurnosDentista->setTable(
        QStringLiteral("HorariosDentista"),
        {QStringLiteral("DentistaID"), QStringLiteral("DiaSemana"), QStringLiteral("TurnoID"), QStringLiteral("DataIni")},
        QStringLiteral("DiaSemana, DataIni"));
    // The key -1 is a placeholder so the list can be opened before a dentist is shown;
    // reabreTurnos supplies the real key.
    qrTurnosDentista->setFilter(QStringLiteral("DentistaID = ?"), {-1});
    // The grid shows the weekday's name, calculated from the stored number on each row.
    qrTurnosDentista->addCalculated(QStringLiteral("ccDiaSemana"), [](const db::Dataset& d) {
        return QVariant(dental::nomeDiaSemana(d.value(QStringLiteral("DiaSemana")).toInt()));
    });
    // The shift column looks up Descricao by TurnoID in qryTurnosLookup, which FormCreate
    // therefore opens before the list is read.
    qrTurnosDentista->addLookup(QStringLiteral("lkTurno"), QStringLiteral("TurnoID"), qryTurnosLookup, QStringLiteral("TurnoID"),
                                QStringLiteral("Descricao"));
    // A new assignment takes the shown dentist's key, so the dialog never asks for it.
    qrTurnosDentista->OnNewRecord = [this](db::Dataset& d) {
        d.setValue(QStringLiteral("DentistaID"), tbCadastro->value(QStringLiteral("DentistaID")));
    };
    qrTurnosDentista->AfterDelete = [this](db::Dataset&) { botoesTurno(); };
    // The dialog words the refusals of a store itself.
    qrTurnosDentista->OnPostError = [](db::Dataset&, const db::WriteFailure&) { return db::Dataset::Handled; };
    // Every state change of the list (append, edit, post, cancel) re-decides which of the three
    // buttons apply.
    connect(qrTurnosDentista, &db::Dataset::stateChanged, this, [this] { botoesTurno(); });

    plTurnos = new QWidget(this);
    plTurnos->setObjectName(QStringLiteral("plTurnos"));
    auto* coluna = new QVBoxLayout(plTurnos);
    coluna->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new dbui::DBGrid(qrTurnosDentista, plTurnos);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("DataIni"), QStringLiteral("Data de Início"), 95},
                         {QStringLiteral("DataFim"), QStringLiteral("Data de Término"), 95},
                         {QStringLiteral("ccDiaSemana"), QStringLiteral("Dia da Semana"), 120},
                         {QStringLiteral("lkTurno"), QStringLiteral("Turno"), 100}});
    coluna->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    btnIncTurno = new QPushButton(QStringLiteral("Inserir"), plTurnos);
    btnIncTurno->setObjectName(QStringLiteral("btnIncTurno"));
    btnAltTurno = new QPushButton(QStringLiteral("Alterar"), plTurnos);
    btnAltTurno->setObjectName(QStringLiteral("btnAltTurno"));
    btnExcTurno = new QPushButton(QStringLiteral("Excluir"), plTurnos);
    btnExcTurno->setObjectName(QStringLiteral("btnExcTurno"));
    botoes->addWidget(btnIncTurno);
    botoes->addWidget(btnAltTurno);
    botoes->addWidget(btnExcTurno);
    botoes->addStretch(1);
    coluna->addLayout(botoes);
    formulario()->addRow(plTurnos);
    // Registered as the details panel, it is disabled by TformCadastroNome::dsCadastroStateChange
    // while the dentist is being typed or the table is empty.
    setPainelDetalhes(plTurnos);

    connect(btnIncTurno, &QPushButton::clicked, this, ui::guarded([this] { btnIncTurnoClick(); }, this));
    connect(btnAltTurno, &QPushButton::clicked, this, ui::guarded([this] { btnAltTurnoClick(); }, this));
    connect(btnExcTurno, &QPushButton::clicked, this, ui::guarded([this] { btnExcTurnoClick(); }, this));
    // Activating a row edits it only when Alterar is enabled, so the same conditions hold as for
    // the button.
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this,
            ui::guarded(
                [this] {
                    if (btnAltTurno->isEnabled())
                        btnAltTurnoClick();
                },
                this));
}

void TformCadDentistas::FormCreate()
{
    TformCadastroNome::FormCreate();
    ui::guard([this] {
        // The shift lookup is opened only if nothing opened it yet; the weekday list is opened
        // here unconditionally.
        if (!qryTurnosLookup->isOpen())
            qryTurnosLookup->open();
        qrDiasSemana->open();
    });
    botoesTurno();
}

void TformCadDentistas::btnNovoClick()
{
    TformCadastroNome::btnNovoClick();
    // When the base did not enter Insert (the new record was refused), no default is written.
    if (tbCadastro->state() != db::Dataset::Insert)
        return;
    // A new dentist starts as Feminino (0), and focus moves to the sex choice instead of the name
    // the base focused.
    tbCadastro->setValue(QStringLiteral("Sexo"), 0);
    rgSexo->setFocus(Qt::OtherFocusReason);
}

void TformCadDentistas::reabreTurnos()
{
    // While a new dentist is typed it has no stored key, so -1 is used; the same applies when the
    // table is closed or empty, and the list then comes back empty.
    const QVariant dentista = tbCadastro->isOpen() && !tbCadastro->isEmpty() && tbCadastro->state() != db::Dataset::Insert
        ? tbCadastro->value(QStringLiteral("DentistaID"))
        : QVariant(-1);
    // The list is closed before its parameter changes and opened again, so the next read uses the
    // new key.
    qrTurnosDentista->close();
    qrTurnosDentista->setFilterParams({dentista});
    qrTurnosDentista->open();
}

void TformCadDentistas::tbCadastroAfterScroll()
{
    TformCadastroNome::tbCadastroAfterScroll();
    reabreTurnos();
    botoesTurno();
}

void TformCadDentistas::tbCadastroAfterPost()
{
    TformCadastroNome::tbCadastroAfterPost();
    // A new dentist has his number only now: his shifts are read by it from here on.
    reabreTurnos();
    botoesTurno();
}

void TformCadDentistas::tbCadastroBeforeDelete()
{
    // A dentist still booked from today on stays: his assignments are ended instead.
    const int futuros = dental::futureOfDentist(tbCadastro->value(QStringLiteral("DentistaID")).toLongLong(), sysclock::today());
    // The check runs before the base delete hook, so the clerk is not asked to confirm a delete
    // that would be refused.
    if (futuros > 0) {
        ui::message(QStringLiteral("Este dentista tem %1 agendamento(s) a partir de hoje e não pode ser excluído. "
                                   "Indique uma data de término nos seus turnos.")
                        .arg(futuros),
                    kAtencao, ui::Icon::Warning, ui::Ok, this);
        // db::Abort stops the delete; the dentist row stays as it was.
        throw db::Abort{};
    }
    TformCadastroNome::tbCadastroBeforeDelete();
}

void TformCadDentistas::tbCadastroAfterDelete()
{
    TformCadastroNome::tbCadastroAfterDelete();
    botoesTurno();
}

void TformCadDentistas::dsCadastroStateChange()
{
    TformCadastroNome::dsCadastroStateChange();
    botoesTurno();
}

void TformCadDentistas::botoesTurno()
{
    // Nothing is decided while the dentist table is closed.
    if (!tbCadastro->isOpen())
        return;
    const bool temDentista = !tbCadastro->isEmpty();
    const bool listaNavegando = qrTurnosDentista->state() == db::Dataset::Browse;
    // Inserting needs a dentist at rest (not being typed) and a list at rest; Alterar and Excluir
    // need a list at rest with a row, and Excluir always follows Alterar.
    btnIncTurno->setEnabled(temDentista && tbCadastro->state() == db::Dataset::Browse && listaNavegando);
    btnAltTurno->setEnabled(temDentista && listaNavegando && !qrTurnosDentista->isEmpty());
    btnExcTurno->setEnabled(btnAltTurno->isEnabled());
}

void TformCadDentistas::abreDialogo()
{
    // The dialog is created only when no instance exists, then run modally and destroyed. Its
    // constructor copies the dentist's name, so each opening shows the current dentist.
    if (!forms::instance<TfrmTurnosDentista>())
        forms::create<TfrmTurnosDentista>(this, this);
    TfrmTurnosDentista* dialogo = forms::instance<TfrmTurnosDentista>();
    ui::execDialog(dialogo);
    delete dialogo;
    // However the dialog went, a row it did not store is given up.
    if (qrTurnosDentista->isEditing())
        qrTurnosDentista->cancel();
    botoesTurno();
}

void TformCadDentistas::btnIncTurnoClick()
{
    // A cleared m_lido makes atribuicao treat the row's own values as its key, and it makes
    // gravaTurno apply the end-date rule whenever an end date is typed.
    m_lido = {};
    // When the list refuses to append, no dialog opens.
    if (!qrTurnosDentista->append())
        return;
    abreDialogo();
}

void TformCadDentistas::btnAltTurnoClick()
{
    if (qrTurnosDentista->isEmpty())
        return;
    m_lido.edicao = true;
    // The key and end date are read before edit() so that the values the dialog later changes can
    // still be compared with them.
    m_lido.diaSemana = qrTurnosDentista->value(QStringLiteral("DiaSemana")).toInt();
    m_lido.turno = qrTurnosDentista->value(QStringLiteral("TurnoID")).toLongLong();
    m_lido.dataIni = qrTurnosDentista->field(QStringLiteral("DataIni")).asDate();
    m_lido.dataFim = qrTurnosDentista->field(QStringLiteral("DataFim")).asDate();
    if (!qrTurnosDentista->edit())
        return;
    abreDialogo();
}

void TformCadDentistas::btnExcTurnoClick()
{
    if (qrTurnosDentista->isEmpty())
        return;
    const dental::Assignment a = atribuicao();
    // An assignment that still holds appointments from today on is ended, not deleted.
    if (recusaComAgendamentos(
            dental::futureOfAssignment(a, qrTurnosDentista->field(QStringLiteral("DataFim")).asDate(), sysclock::today()),
            QStringLiteral("Este turno do dentista"), QStringLiteral("nele")))
        return;
    if (ui::message(QStringLiteral("Deseja excluir este Turno deste Dentista?"), QStringLiteral("Exclusão de horários"),
                    ui::Icon::Question, ui::Yes | ui::No, this)
        != ui::Yes)
        return;
    // The row goes only after the clerk answered Yes.
    qrTurnosDentista->remove();
    botoesTurno();
}

// Builds the assignment from the row. During an edit the row may already carry the dialog's
// changes, so the *Lido fields keep the key read before. For example, an edit that moves the
// weekday from 2 to 4 gives diaSemana 4 and diaSemanaLido 2.
dental::Assignment TformCadDentistas::atribuicao() const
{
    const db::Dataset* q = qrTurnosDentista;
    dental::Assignment a;
    a.dentista = q->value(QStringLiteral("DentistaID")).toLongLong();
    a.diaSemana = q->value(QStringLiteral("DiaSemana")).toInt();
    a.turno = q->value(QStringLiteral("TurnoID")).toLongLong();
    a.dataIni = q->field(QStringLiteral("DataIni")).asDate();
    // Outside an edit the row's key is the stored one.
    a.diaSemanaLido = m_lido.edicao ? m_lido.diaSemana : a.diaSemana;
    a.turnoLido = m_lido.edicao ? m_lido.turno : a.turno;
    a.dataIniLida = m_lido.edicao ? m_lido.dataIni : a.dataIni;
    return a;
}

bool TformCadDentistas::gravaTurno()
{
    db::Dataset* q = qrTurnosDentista;
    const dental::Assignment a = atribuicao();
    const QDate fim = q->field(QStringLiteral("DataFim")).asDate();
    // The end-date rule: a new end date removes the appointments after it. The clerk answers
    // before anything is written; the removal and the store then go together or not at all.
    const bool regra = fim.isValid() && (!m_lido.edicao || fim != m_lido.dataFim);
    bool exclui = false;
    if (regra) {
        const int quantidade = dental::countLostByEndDate(a, fim);
        // The answer defaults to No. With No the row is still stored, but no appointment is
        // removed.
        exclui = ui::message(QStringLiteral("ATENÇÃO! Ao indicar a data de término, todos os agendamentos posteriores a data "
                                            "de términos serão excluídos - Quantidade: %1. Deseja continuar?")
                                 .arg(quantidade),
                             QStringLiteral("Término de Turno"), ui::Icon::Warning, ui::Yes | ui::No, this, ui::No)
            == ui::Yes;
    }
    int excluidos = 0;
    {
        // An immediate transaction holds the write lock from the start, so the removal and the
        // post succeed or fail together.
        db::Transaction transacao(db::connection(), db::Transaction::Immediate);
        if (exclui)
            excluidos = dental::deleteLostByEndDate(a, fim);
        if (!q->post()) {
            // The rollback also undoes any appointments removed above. Returning false leaves the
            // row in edit and keeps m_lido, so a retry compares against the values first read.
            transacao.rollback();
            const db::WriteFailure falha = q->lastFailure();
            // A unique failure means the same key (dentist, weekday, shift, start date) is already
            // stored.
            if (falha.kind == db::WriteFailure::Unique)
                ui::message(QStringLiteral("Este Horário já deve ter sido incluído para este dentista!"), QStringLiteral("Erro"),
                            ui::Icon::Error, ui::Ok, this);
            else
                ui::message(falha.message, QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
            return false;
        }
        transacao.commit();
    }
    if (exclui) {
        // Only when appointments were removed are users of table Agenda told it changed, and the
        // count deleted is reported.
        db::notifyTableChanged(QStringLiteral("Agenda"));
        ui::message(QStringLiteral("Foram excluídos %1 agendamentos.").arg(excluidos), QStringLiteral("Exclusão de Agendamentos"),
                    ui::Icon::Information, ui::Ok, this);
    }
    // After a store the next insert or edit starts from a cleared read state.
    m_lido = {};
    return true;
}

// ---- The assignment dialog.

TfrmTurnosDentista::TfrmTurnosDentista(TformCadDentistas* editor, QWidget* parent) : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("frmTurnosDentista"));
    setWindowTitle(QStringLiteral("Turnos do Dentista"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Every date and list widget below is bound to the editor's assignment row, so typing changes
    // that row directly. The option lists come from the editor's datasets.
    db::Dataset* q = editor->qrTurnosDentista;
    auto* coluna = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barBotoes"));
    btnGrava = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGrava->setObjectName(QStringLiteral("btnGrava"));
    btnCancela = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    barra->addWidget(btnGrava);
    barra->addWidget(btnCancela);
    coluna->addWidget(barra);

    auto* campos = new QFormLayout;
    txtDentista = new QLineEdit(editor->tbCadastro->value(QStringLiteral("Nome")).toString(), this);
    txtDentista->setObjectName(QStringLiteral("txtDentista"));
    txtDentista->setReadOnly(true);
    txtDentista->setFocusPolicy(Qt::NoFocus);
    campos->addRow(QStringLiteral("Dentista"), txtDentista);
    dtDataIni = new dbui::DBDateEdit(q, QStringLiteral("DataIni"), this);
    dtDataIni->setObjectName(QStringLiteral("dtDataIni"));
    campos->addRow(QStringLiteral("Data de Início"), dtDataIni);
    dtDataFim = new dbui::DBDateEdit(q, QStringLiteral("DataFim"), this);
    dtDataFim->setObjectName(QStringLiteral("dtDataFim"));
    campos->addRow(QStringLiteral("Data de Término"), dtDataFim);
    lcbDiaSemana = new dbui::DBLookupCombo(q, QStringLiteral("DiaSemana"), this);
    lcbDiaSemana->setObjectName(QStringLiteral("lcbDiaSemana"));
    lcbDiaSemana->setListSource(editor->qrDiasSemana, QStringLiteral("Dia"), QStringLiteral("Nome"));
    // The event filter opens each list when the clerk tabs into it.
    lcbDiaSemana->installEventFilter(this);
    campos->addRow(QStringLiteral("Dia da Semana"), lcbDiaSemana);
    lcbTurno = new dbui::DBLookupCombo(q, QStringLiteral("TurnoID"), this);
    lcbTurno->setObjectName(QStringLiteral("lcbTurno"));
    lcbTurno->setListSource(editor->qryTurnosLookup, QStringLiteral("TurnoID"), QStringLiteral("Descricao"));
    lcbTurno->installEventFilter(this);
    campos->addRow(QStringLiteral("Turno"), lcbTurno);
    coluna->addLayout(campos);
    // The size is fixed at the layout's hint, at least 340 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));

    // Saving leaves the field the clerk is in first (its check runs); cancelling checks nothing.
    auto* saida = new ui::SaveExit(this, btnGrava);
    ui::setCancels(btnCancela);
    connect(btnGrava, &QPushButton::clicked, this,
            ui::guarded(
                [this, saida] {
                    // leave() returns false when the field being left fails its own check, and
                    // then nothing is stored.
                    if (saida->leave())
                        btnGravaClick();
                },
                this));
    connect(btnCancela, &QPushButton::clicked, this, [this] { btnCancelaClick(); });
}

void TfrmTurnosDentista::btnGravaClick()
{
    // The checks run in order: weekday, shift, start date, then the end date. Each failure shows a
    // message and focuses the field, and the row stays in edit.
    if (lcbDiaSemana->isBlank()) {
        ui::message(QStringLiteral("É necessário selecionar o Dia da semana!"), kAtencao, ui::Icon::Warning, ui::Ok, this);
        lcbDiaSemana->setFocus();
        return;
    }
    if (lcbTurno->isBlank()) {
        ui::message(QStringLiteral("É necessário selecionar o Turno!"), kAtencao, ui::Icon::Warning, ui::Ok, this);
        lcbTurno->setFocus();
        return;
    }
    // An assignment covers the days from its start date: without one it would cover none.
    const QDate inicio = dtDataIni->date();
    if (!inicio.isValid()) {
        ui::message(QStringLiteral("É necessário informar a Data de Início!"), kAtencao, ui::Icon::Warning, ui::Ok, this);
        dtDataIni->setFocus();
        return;
    }
    const QDate fim = dtDataFim->date();
    // An end date is optional. When given, it may equal the start date, but one day earlier is
    // refused.
    if (fim.isValid() && fim < inicio) {
        ui::message(QStringLiteral("A Data de Término não pode ser anterior à Data de Início!"), kAtencao, ui::Icon::Warning,
                    ui::Ok, this);
        dtDataFim->setFocus();
        return;
    }
    // The dialog closes as accepted only when the editor stored the row; otherwise it stays open
    // for correction.
    if (m_editor->gravaTurno())
        accept();
}

void TfrmTurnosDentista::done(int result)
{
    // Every way of closing that did not store the row gives it up.
    if (result != QDialog::Accepted && m_editor->qrTurnosDentista->isEditing())
        m_editor->qrTurnosDentista->cancel();
    QDialog::done(result);
}

bool TfrmTurnosDentista::eventFilter(QObject* watched, QEvent* event)
{
    // Focus changes while the dialog is not yet visible are ignored, so the initial focus opens no
    // list.
    if ((watched == lcbDiaSemana || watched == lcbTurno) && event->type() == QEvent::FocusIn && isVisible()) {
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason)
            QMetaObject::invokeMethod(static_cast<QComboBox*>(watched), &QComboBox::showPopup, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}
