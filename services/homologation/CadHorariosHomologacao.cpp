/*
 * Edits homologation timetables through the TformCadastro record editor and keeps a panel with the
 * selected timetable's hours, which are inserted and deleted by direct SQL rather than through a
 * dataset edit. Opening, scrolling, posting and deleting each reopen qrHoras for codigoAtual(), so
 * the hours grid follows the selected row. Every save passes verificaAntesDeGravar through the
 * BeforePost callback. A delete opens a transaction in tbCadastroBeforeDelete that removes the
 * hours first; tbCadastroAfterDelete commits it, and OnDeleteError drops it when the row's own
 * delete is refused.
 */
#include "services/homologation/CadHorariosHomologacao.h"

#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/HoraEdit.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCodigo = QStringLiteral("HorarioHomologacao_ID");
const QString kDataIni = QStringLiteral("DataIni");
} // namespace

TformCadHorariosHomologacao::TformCadHorariosHomologacao(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadHorariosHomologacao"));
    setWindowTitle(QStringLiteral("Cadastro de Horários de Homologação"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 420);
    setSemImpressao();

    // The code field is both the single key column and the ordering field.
    tbCadastro->setTable(QStringLiteral("HorariosHomologacao"), {kCodigo}, kCodigo);
    setNovaChave(NovaChave::ProximoCodigo);
    DBEdit1 = campoCodigo(QStringLiteral("Código"), kCodigo);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    dtDataIni = addCampo(QStringLiteral("Data de Início"), new dbui::DBDateEdit(tbCadastro, kDataIni));
    dtDataIni->setObjectName(QStringLiteral("dtDataIni"));
    dtDataIni->setMaximumWidth(110);
    setPesquisa({QStringLiteral("Horário"), QStringLiteral("HorarioHomologacao_ID, DataIni"),
                 QStringLiteral("HorariosHomologacao"), QStringLiteral("DataIni"), kCodigo, kCodigo, 420, 300, false});

    // The hours of the current timetable.
    plHorariosTurno = new QWidget(PainelDetalhe);
    plHorariosTurno->setObjectName(QStringLiteral("plHorariosTurno"));
    txtHora = new dbui::HoraEdit(plHorariosTurno);
    txtHora->setObjectName(QStringLiteral("txtHora"));
    btnIncluir = new QPushButton(QStringLiteral("&Incluir"), plHorariosTurno);
    btnIncluir->setObjectName(QStringLiteral("btnIncluir"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), plHorariosTurno);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    qrHoras = new db::Dataset(this);
    qrHoras->setObjectName(QStringLiteral("qrHoras"));
    grdHoras = new dbui::DBGrid(qrHoras, plHorariosTurno);
    grdHoras->setObjectName(QStringLiteral("grdHoras"));
    grdHoras->setColumns({{QStringLiteral("Hora"), QStringLiteral("Hora"), 80}});
    grdHoras->setMaximumWidth(140);
    // The filter lets eventFilter catch Delete in the hours grid.
    grdHoras->installEventFilter(this);

    auto* v = new QVBoxLayout(plHorariosTurno);
    v->setContentsMargins(0, 6, 0, 0);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Hora"), plHorariosTurno);
    rotulo->setBuddy(txtHora);
    linha->addWidget(rotulo);
    linha->addWidget(txtHora);
    linha->addWidget(btnIncluir);
    linha->addWidget(btnExcluir);
    linha->addStretch();
    v->addLayout(linha);
    v->addWidget(grdHoras, 1);
    addRow(QString(), plHorariosTurno);

    // Both buttons run through ui::guard, as the key shortcuts in eventFilter do, so each way in
    // handles errors alike.
    connect(btnIncluir, &QPushButton::clicked, this, [this] { ui::guard([this] { btnIncluirClick(); }, this); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { ui::guard([this] { btnExcluirClick(); }, this); });

    // Both save paths (the button and Ctrl+Enter) meet the date's checks.
    tbCadastro->BeforePost = [this](db::Dataset&) { verificaAntesDeGravar(); };
    // A refused delete of the timetable takes its hours back with it.
    tbCadastro->OnDeleteError = [this](db::Dataset&, const db::WriteFailure&) {
        m_exclusao.reset();
        return db::Dataset::Report;
    };
}

// The two callbacks capture this; clearing them stops tbCadastro from calling into this form once
// its own destructor has run.
TformCadHorariosHomologacao::~TformCadHorariosHomologacao()
{
    tbCadastro->BeforePost = nullptr;
    tbCadastro->OnDeleteError = nullptr;
}

// Yields 0 instead of reading a field when there is no current row, so abreHoras and the delete
// can still run on a closed or empty table.
qint64 TformCadHorariosHomologacao::codigoAtual() const
{
    return tbCadastro->isOpen() && !tbCadastro->isEmpty() ? tbCadastro->value(kCodigo).toLongLong() : 0;
}

void TformCadHorariosHomologacao::focaDataIni()
{
    if (isVisible())
        dtDataIni->setFocus();
}

void TformCadHorariosHomologacao::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    // The new code is offered for overtyping.
    DBEdit1->setFocus();
    DBEdit1->selectAll();
}

void TformCadHorariosHomologacao::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    focaDataIni();
}

void TformCadHorariosHomologacao::tbCadastroAfterEdit()
{
    TformCadastro::tbCadastroAfterEdit();
    focaAoEditar(dtDataIni);
}

// After a save the row is back in Browse, so the hours of the code just saved are read again.
void TformCadHorariosHomologacao::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    focaDataIni();
    abreHoras();
}

void TformCadHorariosHomologacao::tbCadastroAfterScroll()
{
    TformCadastro::tbCadastroAfterScroll();
    abreHoras();
}

// The explicit state call sets the hours panel for the newly opened, possibly empty, table.
void TformCadHorariosHomologacao::tbCadastroAfterOpen()
{
    TformCadastro::tbCadastroAfterOpen();
    abreHoras();
    dsCadastroStateChange();
}

void TformCadHorariosHomologacao::dsCadastroStateChange()
{
    TformCadastro::dsCadastroStateChange();
    // Hours go only to a saved timetable.
    plHorariosTurno->setEnabled(tbCadastro->state() == db::Dataset::Browse && !tbCadastro->isEmpty());
}

// Each refusal warns, focuses the date and throws db::Abort out of the BeforePost callback to stop
// the write.
void TformCadHorariosHomologacao::verificaAntesDeGravar()
{
    const QVariant data = tbCadastro->value(kDataIni);
    // A null value and a blank string both count as no date.
    if (data.isNull() || data.toString().trimmed().isEmpty()) {
        ui::message(textoDataObrigatoria(), QStringLiteral("Atenção"), ui::Icon::Warning);
        dtDataIni->setFocus();
        throw db::Abort{};
    }
    // One timetable per start date: the book could not tell two apart.
    const qint64 outros = db::scalar(QStringLiteral("SELECT COUNT(*) FROM HorariosHomologacao "
                                                    "WHERE DataIni = ? AND HorarioHomologacao_ID <> ?"),
                                     {data, tbCadastro->value(kCodigo)})
                              .toLongLong();
    // The count leaves out the row's own code, so saving an edited timetable with its unchanged
    // date is not a clash.
    if (outros > 0) {
        ui::message(textoDataRepetida(), QStringLiteral("Atenção"), ui::Icon::Warning);
        dtDataIni->setFocus();
        throw db::Abort{};
    }
}

// Each call reads the hours again from the database for the current code; because they are stored
// as zero-padded "hh:mm", ORDER BY on the text is time order.
void TformCadHorariosHomologacao::abreHoras()
{
    qrHoras->close();
    qrHoras->setQuery(QStringLiteral("SELECT HorarioHomologacao_ID, Hora FROM HorasHomologacao "
                                     "WHERE HorarioHomologacao_ID = ? ORDER BY Hora"),
                      {codigoAtual()});
    qrHoras->open();
}

// Validates the typed time and inserts it for the current timetable straight into
// HorasHomologacao; a unique-key clash becomes a message, and any other database error goes on to
// the caller's ui::guard.
void TformCadHorariosHomologacao::btnIncluirClick()
{
    if (!txtHora->check())
        return;
    if (txtHora->isEmpty()) {
        ui::message(textoHoraVazia(), QStringLiteral("Atenção"), ui::Icon::Warning);
        txtHora->setFocus();
        return;
    }
    // Returns here without a message of its own when no saved timetable is selected or the
    // write-level check fails.
    if (!plHorariosTurno->isEnabled() || !temNivelGravacao())
        return;
    try {
        // Only hour and minute are stored, so 08:30:45 is written as "08:30", the form
        // GradeHomologacao compares.
        db::exec(QStringLiteral("INSERT INTO HorasHomologacao (HorarioHomologacao_ID, Hora) VALUES (?, ?)"),
                 {codigoAtual(), txtHora->hora().toTime().toString(QStringLiteral("hh:mm"))});
    } catch (const db::Error& e) {
        if (!e.isUniqueViolation())
            throw;
        ui::message(textoHoraRepetida(), QStringLiteral("Erro"), ui::Icon::Error);
        return;
    }
    // After a successful insert the list is reread and the edit cleared and refocused, so the next
    // hour can be typed at once.
    abreHoras();
    txtHora->clearHora();
    txtHora->setFocus();
}

// Deletes the hour under the grid's cursor, matched by timetable code and Hora; the write-level
// check comes after the question, so a user without it still sees the prompt.
void TformCadHorariosHomologacao::btnExcluirClick()
{
    if (!plHorariosTurno->isEnabled() || !qrHoras->isOpen() || qrHoras->isEmpty())
        return;
    if (ui::message(QStringLiteral("Deseja excluir esta Hora?"), QStringLiteral("Exclusão de horas"), ui::Icon::Question,
                    ui::Yes | ui::No)
        != ui::Yes)
        return;
    if (!temNivelGravacao())
        return;
    db::exec(QStringLiteral("DELETE FROM HorasHomologacao WHERE HorarioHomologacao_ID = ? AND Hora = ?"),
             {codigoAtual(), qrHoras->value(QStringLiteral("Hora"))});
    abreHoras();
}

// Delete without modifiers in the hours grid and Enter or Return in the time edit are consumed
// here, so those widgets never receive them; every other event goes to the base filter.
bool TformCadHorariosHomologacao::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == grdHoras && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            ui::guard([this] { btnExcluirClick(); }, this);
            return true;
        }
        // Enter in the time adds it, so hours are typed one after the other.
        if (watched == txtHora && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ui::guard([this] { btnIncluirClick(); }, this);
            return true;
        }
    }
    return TformCadastro::eventFilter(watched, event);
}

void TformCadHorariosHomologacao::tbCadastroBeforeDelete()
{
    // The confirmation first: No keeps the timetable and its hours.
    TformCadastro::tbCadastroBeforeDelete();
    // The hours here and the timetable's row by the table right after, in one transaction
    // committed when the row's delete succeeded.
    m_exclusao.emplace(db::connection(), db::Transaction::Immediate);
    // If removing the hours fails, the transaction is dropped before rethrowing, so m_exclusao is
    // empty for the next attempt.
    try {
        db::exec(QStringLiteral("DELETE FROM HorasHomologacao WHERE HorarioHomologacao_ID = ?"), {codigoAtual()});
    } catch (...) {
        m_exclusao.reset();
        throw;
    }
}

void TformCadHorariosHomologacao::tbCadastroAfterDelete()
{
    // Only tbCadastroBeforeDelete sets m_exclusao, so a delete that did not pass through it has
    // nothing to commit; the base handler runs after the commit.
    if (m_exclusao) {
        m_exclusao->commit();
        m_exclusao.reset();
    }
    TformCadastro::tbCadastroAfterDelete();
    // The current row has changed, so its hours are reread and the panel recomputed, turning it
    // off when the last timetable was deleted.
    abreHoras();
    dsCadastroStateChange();
}
