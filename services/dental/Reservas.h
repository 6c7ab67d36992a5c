#pragma once
// The writes of the dental book: booking, changing and removing an appointment, recording
// attendance and notice. Several desks book the same dentist at once, so every write runs in
// one immediate transaction with its audit line, the audit only after the row was written;
// updates and deletes carry the values read, so a row changed meanwhile by another desk is
// reported instead of overwritten.
#include "platform/db/Database.h"
#include "services/dental/DiaAgenda.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace dental {

// An appointment as a dialog saves it.
struct Reserva {
    QDate dia;
    QTime hora;
    int dentista = 0;
    int turno = 0;
    int tipo = 0;
    qint64 socio = 0;
    QVariant dependente; // null: the member himself
    QString telefone, telefone2, telefone3, email, observacoes;
    bool emergencia = false;
    bool encaixe = false;
};

// Who writes, and when.
struct Autor {
    QString usuario;
    QDateTime agora;
};

enum class Resultado {
    Gravado,
    HorarioOcupado,     // another appointment holds that moment of the dentist
    AlteradoPorOutro,   // the row read is no longer as it was (changed or removed)
    PacienteInexistente // the member or dependant chosen is no longer registered
};
// The message shown for a result other than Gravado.
QString mensagem(Resultado r);

// The two names an audit text gives of a patient.
struct TPaciente {
    QString Paciente; // the dependant's name, or the member's
    QString Socio;    // "00042 - Name"
};
TPaciente BuscaNomesPaciente(int tipo, qint64 socio, const QVariant& dependente, const QSqlDatabase& base = db::connection());

// The audit texts.
QString textoInclusao(const TPaciente& novo, bool emergencia);
QString textoAlteracao(const TPaciente& antigo, const TPaciente& novo, bool emergencia);
QString textoExclusao(const QString& paciente, const QString& socio, bool emergencia);

// Books `nova` (no `anterior`) or rewrites the appointment `anterior` as read by the book.
// An audit line is written only when the patient is new or changed. Other database errors are
// thrown (db::Error).
Resultado gravaAgendamento(const Reserva& nova, const std::optional<Agendamento>& anterior, int dentista, const Autor& autor,
                           const QSqlDatabase& base = db::connection());

// Removes the appointment as read, with the audit line naming the patient and member shown
// on its row; the line carries the appointment's own day and time.
Resultado removeAgendamento(const Agendamento& a, int dentista, int turno, const QString& paciente, const QString& socio,
                            const Autor& autor, const QSqlDatabase& base = db::connection());

// Attendance (0 attended, 1 missed) and the notified flag; no audit line.
Resultado marcaStatus(const Agendamento& a, int dentista, int status, const QSqlDatabase& base = db::connection());
Resultado marcaAvisado(const Agendamento& a, int dentista, bool avisado, const QSqlDatabase& base = db::connection());

} // namespace dental
