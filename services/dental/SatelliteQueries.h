#pragma once
// What the dental book's finders and viewers read: places left per dentist and shift, free
// hours, the appointments a patient search finds, a patient's history, the audit lines of a
// day, the patient and dependant lists. Each is a query of fixed text with bound values; the
// forms only show what these give. Days are compared as ranges of `DataHora` so the primary
// key of `Agenda` serves them.
#include "platform/db/SqlText.h"
#include "registries/members/MemberRules.h"
#include "services/dental/AgendaDias.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace dental {

// "Sim" / "Não" of a yes/no column.
QString simNao(const QVariant& value);

// The patient key of the lists: the type digit and the number in five digits (0, 42 -> 000042).
QString patientId(int tipo, qint64 socio);
struct PatientKey {
    int tipo = -1;
    qint64 socio = 0;
    bool valid() const { return tipo >= 0 && socio > 0; }
};
// The type and number of a patient key; invalid for anything else.
PatientKey parsePatientId(const QString& id);

// ---- availability

struct Disponibilidade {
    int dentistaId = 0;
    QString dentista;
    int turnoId = 0;
    QString turno;
    int disponiveis = 0;           // normal places left (below 0 with squeeze-ins)
    int disponiveisEmergencia = 0; // emergency places left
};
// The dentists' shifts in force on `dia` (only that dentist / shift when not null), with the
// places left. `maxEmergencia`: the emergency places of a shift that takes them.
db::SqlText availabilityQuery(const QDate& dia, const QVariant& dentista, const QVariant& turno, int maxEmergencia);
QList<Disponibilidade> availability(const QDate& dia, const QVariant& dentista, const QVariant& turno, int maxEmergencia);
// The union record's emergency places (0 when it holds none).
int maxEmergenciaDentista();

// The slot hours ("hh:mm") of the shift not taken by any appointment of the dentist and shift
// on the day.
db::SqlText freeHoursQuery(const QDate& dia, int dentista, int turno);
QStringList freeHours(const QDate& dia, int dentista, int turno);

// ---- patient search

struct SearchFilter {
    QDate de, ate;        // the period; either may be missing
    qint64 matricula = 0; // members of every type with this number (0: none)
    QString nome;         // the beginning of the patient's name
    bool empty() const { return !de.isValid() && !ate.isValid() && matricula <= 0 && nome.trimmed().isEmpty(); }
};
// Rows: Data (ISO day), DiaSemana, Hora ("hh:mm"), DentistaID, Dentista, TurnoID, Turno,
// Socio_ID, Paciente, Emergencia; by day, dentist, emergencies first, time. Nothing is listed
// until a filter is given.
db::SqlText searchQuery(const SearchFilter& f);

// ---- history

// How a history is ordered: the history viewer puts the missed appointments first, then the
// attended, then the unmarked, each group newest first; the booking dialogs list them newest
// first, by day and time.
enum class HistoryOrder { ByAttendance, NewestFirst };
// Rows: Data (ISO day), Hora, Dentista, Emergencia, Status, of the patient's appointments up to
// and including `ate` (a dependant's own, or the member's own when `dependente` is null).
db::SqlText historyQuery(const QDate& ate, int tipo, qint64 socio, const QVariant& dependente,
                         HistoryOrder order = HistoryOrder::ByAttendance);

// ---- audit

// Rows: Data, Hora, DataHora, Usuario, Descricao of the day, dentist and shift, by the
// appointment's day and time, then the moment of the change.
db::SqlText auditQuery(const QDate& dia, int dentista, int turno);

// ---- patients

// Who the history lists (condition on the members' alias `S`): members and staff, and user
// members when either of the union's user-member switches is set.
members::SqlPart historyPatientsCondition();
// Who the block editor lists: anyone who may be booked, dismissed members included.
members::SqlPart blockPatientsCondition();
// The patient's name when `key` is among those `condition` admits; empty otherwise.
QString patientName(const PatientKey& key, const members::SqlPart& condition);
// The dependants offered for a patient (Dependente_ID, Nome), over-age ones left out, by name.
db::SqlText offeredDependantsQuery(int tipo, qint64 socio, const QDate& hoje);

} // namespace dental
