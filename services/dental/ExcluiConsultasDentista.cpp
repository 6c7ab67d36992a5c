/*
 * Purges the dental book up to a picked day. The dialog's "Excluir" refuses a day after today and
 * asks for confirmation. It then calls ExcluiConsultas under a wait cursor. ExcluiConsultas takes
 * its two statements from ComandosExcluiConsultas and runs them in one transaction, the
 * appointments first and then the audit lines, and returns the number of rows each one affected.
 */
#include "services/dental/ExcluiConsultasDentista.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "services/dental/AgendaDias.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dental {

ComandosExclusao ComandosExcluiConsultas(const QDate& ate)
{
    ComandosExclusao c;
    // Both statements use a strict "<" against the same bound, depoisDoDia(ate), so appointments
    // and audit lines are cut at one and the same point.
    c.agenda.line(QStringLiteral("DELETE FROM Agenda WHERE DataHora < ?"), {depoisDoDia(ate)});
    c.auditoria.line(QStringLiteral("DELETE FROM AuditoriaAgenda WHERE Data < ?"), {depoisDoDia(ate)});
    return c;
}

ConsultasExcluidas ExcluiConsultas(const QDate& ate)
{
    ConsultasExcluidas feitas;
    const ComandosExclusao c = ComandosExcluiConsultas(ate);
    // One immediate transaction covers both deletes: if either exec throws, commit is never
    // reached.
    db::Transaction t(db::connection(), db::Transaction::Immediate);
    feitas.agendamentos = db::exec(c.agenda.sql, c.agenda.values).numRowsAffected();
    feitas.auditoria = db::exec(c.auditoria.sql, c.auditoria.values).numRowsAffected();
    t.commit();
    return feitas;
}

} // namespace dental

TformExcluiConsultasDentista::TformExcluiConsultasDentista(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formExcluiConsultasDentista"));
    setWindowTitle(QStringLiteral("Exclusão de Consultas marcadas com dentista"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    btnExclui = ui::barButton(barra, "btnExclui", QStringLiteral("&Excluir"));
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("  &Sair  "));
    v->addWidget(barra);

    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Excluir consultas agendadas até"), this));
    dtData = new QDateEdit(sysclock::today(), this);
    dtData->setObjectName(QStringLiteral("dtData"));
    dtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtData->setCalendarPopup(true);
    ui::selectOnEntry(dtData);
    linha->addWidget(dtData);
    linha->addStretch(1);
    v->addLayout(linha);
    v->addStretch(1);

    connect(btnExclui, &QToolButton::clicked, this, ui::guarded([this] { btnExcluiClick(); }, this));
    connect(btnSai, &QToolButton::clicked, this, &QDialog::reject);
    resize(560, 110);
}

void TformExcluiConsultasDentista::btnExcluiClick()
{
    const QString titulo = QStringLiteral("Exclusão de Consultas");
    const QDate ate = dtData->date();
    // Only the past and today can be purged: a later day would take bookings still to come.
    if (ate > sysclock::today()) {
        ui::message(QStringLiteral("A data escolhida não pode ser posterior a hoje (%1).")
                        .arg(sysclock::today().toString(QStringLiteral("dd/MM/yyyy"))),
                    titulo, ui::Icon::Warning, ui::Ok, this);
        return;
    }
    // The leading runs of 37 and 30 blanks push "Atenção!" and "Deseja continuar?" toward the
    // middle of the message box.
    const QString pergunta = QString(37, u' ') + QStringLiteral("Atenção!\n")
        + QStringLiteral("Consultas marcadas e auditoria da agenda com data inferior a data escolhida "
                         "serão excluídas.\n")
        + QString(30, u' ') + QStringLiteral("Deseja continuar?");
    // Any answer other than Yes leaves the book as it is.
    if (ui::message(pergunta, titulo, ui::Icon::Warning, ui::Yes | ui::No, this) != ui::Yes)
        return;
    // The wait cursor lives until this method returns, so it covers the whole purge.
    forms::WaitCursor espera;
    dental::ExcluiConsultas(ate);
}
