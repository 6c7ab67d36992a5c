/*
 * Moves one dentist's appointments on a chosen weekday and shift, from a given day on, to another
 * dentist, and updates the matching audit lines. ComandosDaTroca builds four statements: a count
 * of the appointments, a count of collisions, the move and the audit update. The first three share
 * one condition and its values. PreveTroca counts under a read transaction so the form can
 * confirm. EfetuaTroca counts again under a write transaction and moves only when there are no
 * collisions and the moved total matches the count. The form fills the dentist lists from the
 * weekday, then the shift list from the origin and the date, and checks every field before doing
 * either.
 */
#include "services/dental/TrocaPeriodos.h"

#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/dental/AgendaDias.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dental {

namespace {

// The appointments of the move (alias A) and their values, in this order.
QString condicaoConsultas()
{
    // The four placeholders are the origin dentist, the day's start, the shift and the weekday
    // number. valoresConsultas must supply them in exactly that order.
    return QStringLiteral("A.DentistaID = ? AND A.DataHora >= ? AND A.TurnoID = ? AND %1 = ?")
        .arg(diaSemanaSql(QStringLiteral("A.DataHora")));
}
QVariantList valoresConsultas(const Troca& t)
{
    // t.dia is the weekday combo's index plus one, compared with diaSemanaSql of each
    // appointment's DataHora.
    return {t.origem, inicioDoDia(t.aPartirDe), t.turno, t.dia};
}

PrevisaoTroca conta(const ComandosTroca& c)
{
    PrevisaoTroca p;
    p.consultas = db::scalar(c.consultas.sql, c.consultas.values).toInt();
    p.colisoes = db::scalar(c.colisoes.sql, c.colisoes.values).toInt();
    return p;
}

} // namespace

ComandosTroca ComandosDaTroca(const Troca& t)
{
    ComandosTroca c;
    c.consultas.line(QStringLiteral("SELECT COUNT(*) FROM Agenda A WHERE ") + condicaoConsultas(), valoresConsultas(t));
    c.colisoes.line(QStringLiteral("SELECT COUNT(*) FROM Agenda A WHERE ") + condicaoConsultas(), valoresConsultas(t));
    // A collision is an appointment to be moved whose exact DataHora the destination dentist
    // already has.
    c.colisoes.line(QStringLiteral("AND EXISTS (SELECT 1 FROM Agenda B WHERE B.DataHora = A.DataHora AND B.DentistaID = ?)"),
                    {t.destino});
    c.move.line(QStringLiteral("UPDATE Agenda AS A SET DentistaID = ?"), {t.destino});
    c.move.line(QStringLiteral("WHERE ") + condicaoConsultas(), valoresConsultas(t));
    // The audit lines of the origin dentist and shift on the same weekday, from the start day on,
    // are reassigned with the appointments.
    c.auditoria.line(QStringLiteral("UPDATE AuditoriaAgenda SET Dentista_ID = ? WHERE Dentista_ID = ? AND Turno_ID = ? "
                                    "AND Data >= ? AND %1 = ?")
                         .arg(diaSemanaSql(QStringLiteral("Data"))),
                     {t.destino, t.origem, t.turno, inicioDoDia(t.aPartirDe), t.dia});
    return c;
}

PrevisaoTroca PreveTroca(const Troca& troca)
{
    // The read transaction makes both counts see one state of the database.
    db::ReadTransaction leitura;
    return conta(ComandosDaTroca(troca));
}

bool DestinoAtende(const Troca& t)
{
    // This only checks that the destination has a weekday-and-shift assignment not ended before
    // the start. It is used for a warning, not to block the move.
    return db::scalar(
               QStringLiteral("SELECT COUNT(*) FROM HorariosDentista WHERE DentistaID = ? AND DiaSemana = ? AND TurnoID = ? "
                              "AND (DataFim IS NULL OR DataFim >= ?)"),
               {t.destino, t.dia, t.turno, inicioDoDia(t.aPartirDe)})
               .toInt()
        > 0;
}

PrevisaoTroca EfetuaTroca(const Troca& t)
{
    const ComandosTroca c = ComandosDaTroca(t);
    // The immediate transaction takes the write lock before counting, so no other writer can
    // change the agenda between the count and the update.
    db::Transaction tr(db::connection(), db::Transaction::Immediate);
    PrevisaoTroca p = conta(c);
    if (p.colisoes > 0)
        return p; // rolled back: nothing was written
    const int movidas = db::exec(c.move.sql, c.move.values).numRowsAffected();
    // A different number of moved rows than counted means the rows changed since the count.
    // Throwing before commit undoes the move.
    if (movidas != p.consultas)
        throw db::Error(QStringLiteral("A agenda foi alterada durante a troca; nada foi transferido. Tente novamente."));
    db::exec(c.auditoria.sql, c.auditoria.values);
    tr.commit();
    return p;
}

QString ConsultaDentistasDoDia()
{
    // The single placeholder is the weekday. Any assignment on that weekday qualifies, whatever
    // its dates.
    return QStringLiteral("SELECT D.DentistaID, D.Nome FROM Dentistas D WHERE EXISTS (SELECT 1 FROM HorariosDentista HD "
                          "WHERE HD.DentistaID = D.DentistaID AND HD.DiaSemana = ?) ORDER BY D.Nome COLLATE PTBR, D.DentistaID");
}

QString ConsultaTurnosDaOrigem()
{
    // The placeholders are the origin dentist, the weekday and the first day of the move; shifts
    // whose assignments ended before that day are left out.
    return QStringLiteral("SELECT T.TurnoID, T.Descricao FROM Turnos T WHERE EXISTS (SELECT 1 FROM HorariosDentista HD "
                          "WHERE HD.TurnoID = T.TurnoID AND HD.DentistaID = ? AND HD.DiaSemana = ? "
                          "AND (HD.DataFim IS NULL OR HD.DataFim >= ?)) ORDER BY T.Descricao COLLATE PTBR, T.TurnoID");
}

} // namespace dental

namespace {

LookupCombo* novoLookup(QWidget* pai, const char* nome)
{
    auto* c = new LookupCombo(pai);
    c->setObjectName(QLatin1String(nome));
    c->setMinimumWidth(260);
    return c;
}

} // namespace

TfrmTrocaPeriodos::TfrmTrocaPeriodos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTrocaPeriodos"));
    setWindowTitle(QStringLiteral("Trocas de períodos"));
    // The window deletes itself when closed, including through the Sair button.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    btnProcura = ui::barButton(barra, "btnProcura", QStringLiteral("Efetuar Trocas"));
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("&Sair"));
    v->addWidget(barra);

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Dia da Semana"), this), 0, 0);
    cbDiaSemana = new QComboBox(this);
    cbDiaSemana->setObjectName(QStringLiteral("cbDiaSemana"));
    cbDiaSemana->addItems(dental::nomesDiasSemana());
    // No weekday is chosen at first, and btnProcuraClick refuses to continue while the index is
    // -1.
    cbDiaSemana->setCurrentIndex(-1);
    grade->addWidget(cbDiaSemana, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("A partir de"), this), 1, 0);
    dtData = new dbui::DBDateEdit(nullptr, QString(), this);
    dtData->setObjectName(QStringLiteral("dtData"));
    grade->addWidget(dtData, 1, 1);
    v->addLayout(grade);

    auto* origem = new QGroupBox(QStringLiteral("Origem"), this);
    auto* go = new QGridLayout(origem);
    go->addWidget(new QLabel(QStringLiteral("Dentista"), origem), 0, 0);
    lcbDentistaOrigem = novoLookup(origem, "lcbDentistaOrigem");
    go->addWidget(lcbDentistaOrigem, 0, 1);
    go->addWidget(new QLabel(QStringLiteral("Turno"), origem), 1, 0);
    lcbTurno = novoLookup(origem, "lcbTurno");
    go->addWidget(lcbTurno, 1, 1);
    v->addWidget(origem);
    auto* destino = new QGroupBox(QStringLiteral("Destino"), this);
    auto* gd = new QGridLayout(destino);
    gd->addWidget(new QLabel(QStringLiteral("Dentista"), destino), 0, 0);
    lcbDentistaDestino = novoLookup(destino, "lcbDentistaDestino");
    gd->addWidget(lcbDentistaDestino, 0, 1);
    v->addWidget(destino);
    v->addStretch(1);

    // Handlers run through ui::guarded, so a db::Error thrown by a reload is handled there with
    // this window as the parent.
    connect(cbDiaSemana, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cbDiaSemanaChange(); }, this));
    connect(lcbDentistaOrigem, &LookupCombo::keyChanged, this, ui::guarded([this] { lcbDentistaOrigemClick(); }, this));
    // Changing the date reloads the shifts as well, because the shift list depends on the first
    // day of the move.
    connect(dtData, &dbui::DBDateEdit::dateChanged, this, ui::guarded([this] { lcbDentistaOrigemClick(); }, this));
    connect(btnProcura, &QToolButton::clicked, this, ui::guarded([this] { btnProcuraClick(); }, this));
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
    resize(420, 300);
}

void TfrmTrocaPeriodos::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    // The date starts empty, so the user must type one before the move is allowed.
    dtData->clearDate();
}

void TfrmTrocaPeriodos::cbDiaSemanaChange()
{
    const int dia = cbDiaSemana->currentIndex() + 1;
    for (LookupCombo* c : {lcbDentistaOrigem, lcbDentistaDestino}) {
        // Blocking keyChanged during each reload stops the origin handler from running for every
        // list loaded. It then runs once, below, after both lists are filled.
        const QSignalBlocker b(c);
        if (!c->load(dental::ConsultaDentistasDoDia(), {dia}))
            throw db::Error(QStringLiteral("Não foi possível ler os dentistas."));
    }
    lcbDentistaOrigemClick();
}

void TfrmTrocaPeriodos::lcbDentistaOrigemClick()
{
    // The shifts of the origin's assignments still in force from the first day of the move
    // (from today while no day is typed).
    const QDate desde = dtData->date().isValid() ? dtData->date() : sysclock::today();
    const QVariant origem = lcbDentistaOrigem->key();
    const QSignalBlocker b(lcbTurno);
    if (!lcbTurno->load(dental::ConsultaTurnosDaOrigem(),
                        {origem.isNull() ? QVariant(0) : origem, cbDiaSemana->currentIndex() + 1, dental::inicioDoDia(desde)}))
        throw db::Error(QStringLiteral("Não foi possível ler os turnos."));
}

void TfrmTrocaPeriodos::btnProcuraClick()
{
    const QString atencao = QStringLiteral("Atenção");
    // falta returns void, so each check below can show its message, focus the field and leave in
    // one statement.
    auto falta = [&](QWidget* campo, const QString& texto) {
        ui::message(texto, atencao, ui::Icon::Warning, ui::Ok, this);
        campo->setFocus();
    };
    if (cbDiaSemana->currentIndex() < 0)
        return falta(cbDiaSemana, QStringLiteral("Escolha o dia da semana."));
    if (!dtData->date().isValid())
        return falta(dtData, QStringLiteral("Informe a data a partir da qual os horários serão transferidos."));
    if (lcbDentistaOrigem->key().isNull())
        return falta(lcbDentistaOrigem, QStringLiteral("Escolha o dentista de origem."));
    if (lcbTurno->key().isNull())
        return falta(lcbTurno, QStringLiteral("Escolha o turno de origem."));
    if (lcbDentistaDestino->key().isNull())
        return falta(lcbDentistaDestino, QStringLiteral("Escolha o dentista de destino."));
    // Origin and destination must differ; moving onto the same dentist would find every
    // appointment colliding with itself.
    if (lcbDentistaDestino->key() == lcbDentistaOrigem->key())
        return falta(lcbDentistaDestino, QStringLiteral("O dentista de destino deve ser diferente do dentista de origem."));

    dental::Troca t;
    t.dia = cbDiaSemana->currentIndex() + 1;
    t.aPartirDe = dtData->date();
    t.origem = lcbDentistaOrigem->key().toInt();
    t.turno = lcbTurno->key().toInt();
    t.destino = lcbDentistaDestino->key().toInt();
    const QString origem = lcbDentistaOrigem->currentText();
    const QString destino = lcbDentistaDestino->currentText();
    auto colisao = [&](int n) {
        ui::message(QStringLiteral("Nenhum horário foi transferido: %1 %2 de %3 %4 no mesmo dia e hora de um agendamento de %5.")
                        .arg(n)
                        .arg(n == 1 ? QStringLiteral("agendamento") : QStringLiteral("agendamentos"), origem,
                             n == 1 ? QStringLiteral("coincide") : QStringLiteral("coincidem"), destino),
                    atencao, ui::Icon::Warning, ui::Ok, this);
    };

    const dental::PrevisaoTroca previsao = dental::PreveTroca(t);
    if (previsao.colisoes > 0)
        return colisao(previsao.colisoes);
    // Confirmation is asked only when something would move. With nothing to move, the preview
    // itself is reported as 0 transferred.
    if (previsao.consultas > 0) {
        QString pergunta = QStringLiteral("Serão transferidos %1 horários de %2 para %3 (%4, turno %5, a partir de %6).")
                               .arg(previsao.consultas)
                               .arg(origem, destino, cbDiaSemana->currentText(), lcbTurno->currentText(),
                                    t.aPartirDe.toString(QStringLiteral("dd/MM/yyyy")));
        if (!dental::DestinoAtende(t))
            pergunta += QStringLiteral("\n\n%1 não tem horário de %2 neste turno em vigor a partir desta data.")
                            .arg(destino, cbDiaSemana->currentText());
        pergunta += QStringLiteral("\n\nDeseja continuar?");
        if (ui::message(pergunta, QStringLiteral("Confirmação"), ui::Icon::Question, ui::Yes | ui::No, this) != ui::Yes)
            return;
    }
    forms::WaitCursor espera;
    // EfetuaTroca counts again inside its own transaction, so collisions can still appear here
    // after the user confirmed.
    const dental::PrevisaoTroca feita = previsao.consultas > 0 ? dental::EfetuaTroca(t) : previsao;
    // The wait cursor is restored before any message box is shown.
    espera.restore();
    if (feita.colisoes > 0)
        return colisao(feita.colisoes);
    ui::message(QStringLiteral("Foram tranferidos %1 horários de %2 para %3").arg(feita.consultas).arg(origem, destino),
                QStringLiteral("Atualização"), ui::Icon::Information, ui::Ok, this);
}
