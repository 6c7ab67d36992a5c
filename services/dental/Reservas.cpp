/*
 * Writes to the Agenda table for the dental book. Each write opens an immediate transaction and
 * commits only after its UPDATE, INSERT or DELETE and any audit line have succeeded. Updates and
 * deletes append kComoLido with the values from valoresLidos, so they match only a row that still
 * holds those values; any count other than one becomes AlteradoPorOutro. A unique-key violation on
 * insert or update becomes HorarioOcupado. Other database errors are thrown. Helpers turn empty
 * texts and non-positive dependants into NULL, so the stored form and the compared form agree.
 */
#include "services/dental/Reservas.h"

#include "core/helpers/FuncoesGerais.h"

#include <QSqlQuery>

namespace dental {

namespace {

QVariant texto(const QString& s)
{
    // Stores an empty text as NULL, which is why kComoLido compares the text columns through
    // COALESCE(column, '').
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariant dependenteDb(const QVariant& dependente)
{
    // A null dependant, 0 or a negative number all mean the member himself and become NULL; 3
    // becomes the qint64 3.
    return dependente.isNull() || dependente.toLongLong() <= 0 ? QVariant() : QVariant(dependente.toLongLong());
}

// The condition that the row is still as the book read it, with its values (after the key).
const QString kComoLido =
    QStringLiteral(" WHERE DataHora = ? AND DentistaID = ? AND COALESCE(Tipo_ID, 0) = ? AND COALESCE(Socio_ID, 0) = ?"
                   " AND Dependente_ID IS ? AND COALESCE(Telefone, '') = ? AND COALESCE(Telefone2, '') = ?"
                   " AND COALESCE(Telefone3, '') = ? AND COALESCE(Email, '') = ? AND COALESCE(Observacoes, '') = ?"
                   " AND Avisado = ? AND Status IS ?");

// A text compared with COALESCE(column, ''): never bound as NULL.
QVariant lido(const QString& s)
{
    // A null QString is bound as '' because COALESCE(column, '') = NULL would never hold; an empty
    // non-null string already compares as ''.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

QVariantList valoresLidos(const Agendamento& a, int dentista)
{
    // The order must follow the placeholders of kComoLido. Dependant and status use "IS ?", so a
    // NULL read matches a NULL stored. Type and member go through COALESCE(..., 0), so an empty
    // slot read as 0 still matches.
    return {a.dataHora,
            dentista,
            a.tipo,
            a.socio,
            dependenteDb(a.dependente),
            lido(a.telefone),
            lido(a.telefone2),
            lido(a.telefone3),
            lido(a.email),
            lido(a.observacoes),
            a.avisado ? 1 : 0,
            a.status.isNull() ? QVariant() : QVariant(a.status.toInt())};
}

bool mesmoPaciente(int tipoA, qint64 socioA, const QVariant& depA, int tipoB, qint64 socioB, const QVariant& depB)
{
    // Compares dependants after dependenteDb, so a null dependant and dependant 0 count as the
    // same patient.
    return tipoA == tipoB && socioA == socioB && dependenteDb(depA) == dependenteDb(depB);
}

bool pacienteExiste(const QSqlDatabase& base, int tipo, qint64 socio, const QVariant& dependente)
{
    // Without a dependant, the member row is checked in Socios; with one, the dependant row is
    // checked in Dependentes with all three keys.
    const QVariant dep = dependenteDb(dependente);
    if (dep.isNull())
        return db::scalar(base, QStringLiteral("SELECT 1 FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {tipo, socio})
            .isValid();
    return db::scalar(base, QStringLiteral("SELECT 1 FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ? AND Dependente_ID = ?"),
                      {tipo, socio, dep})
        .isValid();
}

QString dataHoraDb(const QDate& dia, const QTime& hora)
{
    // Seconds and milliseconds are dropped, so 09:30:45 is stored as 09:30.
    return dates::toIso(QDateTime(dia, QTime(hora.hour(), hora.minute())));
}

} // namespace

QString mensagem(Resultado r)
{
    switch (r) {
    case Resultado::HorarioOcupado:
        return QStringLiteral("Este horário já foi ocupado por outro agendamento.");
    case Resultado::AlteradoPorOutro:
        return QStringLiteral("O agendamento foi alterado por outro usuário.");
    case Resultado::PacienteInexistente:
        return QStringLiteral("O paciente escolhido não está mais cadastrado. Escolha o paciente novamente.");
    case Resultado::Gravado:
        break;
    }
    // Gravado, and any value not listed, gives an empty text.
    return {};
}

TPaciente BuscaNomesPaciente(int tipo, qint64 socio, const QVariant& dependente, const QSqlDatabase& base)
{
    TPaciente p;
    const QString nome =
        db::scalar(base, QStringLiteral("SELECT Nome FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {tipo, socio}).toString();
    // The member number is zero-padded to five digits, so 7 gives "00007 - Name"; longer numbers
    // are not cut.
    p.Socio = QStringLiteral("%1 - %2").arg(socio, 5, 10, QLatin1Char('0')).arg(nome);
    const QVariant dep = dependenteDb(dependente);
    p.Paciente = dep.isNull() ? nome
                              : db::scalar(base,
                                           QStringLiteral("SELECT Nome FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ? AND "
                                                          "Dependente_ID = ?"),
                                           {tipo, socio, dep})
                                    .toString();
    return p;
}

QString textoInclusao(const TPaciente& novo, bool emergencia)
{
    return (emergencia ? QStringLiteral("Inclusão na Agenda de de EMERGÊNCIA, do Paciente ")
                       : QStringLiteral("Inclusão na Agenda, do Paciente "))
        + novo.Paciente + QStringLiteral(", do sócio ") + novo.Socio;
}

QString textoAlteracao(const TPaciente& antigo, const TPaciente& novo, bool emergencia)
{
    return (emergencia ? QStringLiteral("Alteração na Agenda de EMERGÊNCIA, do Paciente ")
                       : QStringLiteral("Alteração na Agenda, do Paciente "))
        + antigo.Paciente + QStringLiteral(", do sócio ") + antigo.Socio + QStringLiteral(" para o Paciente ") + novo.Paciente
        + QStringLiteral(", do sócio ") + novo.Socio;
}

QString textoExclusao(const QString& paciente, const QString& socio, bool emergencia)
{
    return (emergencia ? QStringLiteral("Exclusão do Agendamento de EMERGÊNCIA, do Paciente ")
                       : QStringLiteral("Exclusão do Agendamento, do Paciente "))
        + paciente + QStringLiteral(", do sócio ") + socio;
}

Resultado gravaAgendamento(const Reserva& nova, const std::optional<Agendamento>& anterior, int dentista, const Autor& autor,
                           const QSqlDatabase& base)
{
    // The transaction opens before the patient check, so the check, the write and the audit line
    // all happen inside it.
    db::Transaction t(base, db::Transaction::Immediate);
    // This return comes before any write.
    if (!pacienteExiste(base, nova.tipo, nova.socio, nova.dependente))
        return Resultado::PacienteInexistente;
    const QString dataHora = dataHoraDb(nova.dia, nova.hora);
    // These eleven values fill both the first eleven INSERT columns and the eleven SET columns of
    // the UPDATE, in the same order.
    const QVariantList valores{dataHora,
                               dentista,
                               nova.turno,
                               nova.tipo,
                               nova.socio,
                               dependenteDb(nova.dependente),
                               texto(nova.telefone),
                               texto(nova.telefone2),
                               texto(nova.telefone3),
                               texto(nova.email),
                               texto(nova.observacoes)};
    try {
        if (!anterior) {
            QVariantList v = valores;
            // Emergency and fit-in flags are set only when booking; the UPDATE leaves Emergencia,
            // Encaixe, Avisado and Status as they were.
            v << (nova.emergencia ? 1 : 0) << (nova.encaixe ? 1 : 0);
            db::exec(base,
                     QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Dependente_ID,"
                                    " Telefone, Telefone2, Telefone3, Email, Observacoes, Emergencia, Encaixe, Avisado)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     v);
        } else {
            QVariantList v = valores;
            // The eleven new values are followed by the twelve values read, which fill the WHERE
            // of kComoLido.
            v << valoresLidos(*anterior, dentista);
            const int n = db::exec(base,
                                   QStringLiteral("UPDATE Agenda SET DataHora = ?, DentistaID = ?, TurnoID = ?, Tipo_ID = ?,"
                                                  " Socio_ID = ?, Dependente_ID = ?, Telefone = ?, Telefone2 = ?,"
                                                  " Telefone3 = ?, Email = ?, Observacoes = ?")
                                       + kComoLido,
                                   v)
                              .numRowsAffected();
            // Zero rows means another desk changed or deleted the row after it was read.
            if (n != 1)
                return Resultado::AlteradoPorOutro;
        }
    } catch (const db::Error& e) {
        // A unique violation means the dentist's moment is already taken; any other db::Error goes
        // up to the caller.
        if (e.isUniqueViolation())
            return Resultado::HorarioOcupado;
        throw;
    }
    // Names are read after the write, inside the same transaction.
    const TPaciente novo = BuscaNomesPaciente(nova.tipo, nova.socio, nova.dependente, base);
    QString descricao;
    // A rewrite of a slot whose member was 0 is audited as a booking. When the patient stays the
    // same (only the time or the phones change), there is no audit line.
    if (!anterior || anterior->socio == 0)
        descricao = textoInclusao(novo, nova.emergencia);
    else if (!mesmoPaciente(anterior->tipo, anterior->socio, anterior->dependente, nova.tipo, nova.socio, nova.dependente))
        descricao = textoAlteracao(BuscaNomesPaciente(anterior->tipo, anterior->socio, anterior->dependente, base), novo,
                                   nova.emergencia);
    if (!descricao.isEmpty())
        GravaAuditoriaAgenda(base, dentista, nova.turno, autor.usuario, nova.dia, nova.hora, autor.agora, descricao);
    // The commit comes after the audit line, so a failure while writing it leaves nothing
    // committed by this call.
    t.commit();
    return Resultado::Gravado;
}

Resultado removeAgendamento(const Agendamento& a, int dentista, int turno, const QString& paciente, const QString& socio,
                            const Autor& autor, const QSqlDatabase& base)
{
    db::Transaction t(base, db::Transaction::Immediate);
    // The delete uses only the values read, so a row changed meanwhile is left in place.
    const int n = db::exec(base, QStringLiteral("DELETE FROM Agenda") + kComoLido, valoresLidos(a, dentista)).numRowsAffected();
    if (n != 1)
        return Resultado::AlteradoPorOutro;
    // Day and time come from the stored moment, with seconds dropped, not from the author's clock.
    const QDateTime quando = dates::dateTimeFromDb(a.dataHora);
    GravaAuditoriaAgenda(base, dentista, turno, autor.usuario, quando.date(), QTime(quando.time().hour(), quando.time().minute()),
                         autor.agora, textoExclusao(paciente, socio, a.emergencia));
    t.commit();
    return Resultado::Gravado;
}

namespace {
// The column name is pasted into the SQL text; in this file it is only "Status" or "Avisado". The
// new value comes first, then the values read. The old Avisado and Status must therefore still
// match.
Resultado marca(const Agendamento& a, int dentista, const QString& coluna, const QVariant& valor, const QSqlDatabase& base)
{
    db::Transaction t(base, db::Transaction::Immediate);
    QVariantList v{valor};
    v << valoresLidos(a, dentista);
    const int n = db::exec(base, QStringLiteral("UPDATE Agenda SET %1 = ?").arg(coluna) + kComoLido, v).numRowsAffected();
    if (n != 1)
        return Resultado::AlteradoPorOutro;
    t.commit();
    return Resultado::Gravado;
}
} // namespace

Resultado marcaStatus(const Agendamento& a, int dentista, int status, const QSqlDatabase& base)
{
    return marca(a, dentista, QStringLiteral("Status"), status, base);
}

Resultado marcaAvisado(const Agendamento& a, int dentista, bool avisado, const QSqlDatabase& base)
{
    // The flag is stored as 1 or 0, the same form valoresLidos compares it in.
    return marca(a, dentista, QStringLiteral("Avisado"), avisado ? 1 : 0, base);
}

} // namespace dental
