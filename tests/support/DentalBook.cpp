/*
 * Writes rows of a dental appointment book straight into the test database, one parameterised
 * INSERT through db::exec per call, and reads appointments and audit lines back as sorted lines of
 * text for tests to compare. The functions share no state, so a test calls them in whatever order
 * its rows need.
 */
#include "support/DentalBook.h"

#include "platform/db/Database.h"

namespace dentaltest {

void dentista(int id, const QString& nome)
{
    db::exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (?, ?, 0)"), {id, nome});
}

void turno(int id, const QString& descricao)
{
    db::exec(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao) VALUES (?, ?)"), {id, descricao});
}

void horario(int dentista, int dia, int turno, const QString& ini, const QString& fim)
{
    // An empty `fim` is written as NULL, which the header takes as an open-ended assignment.
    db::exec(
        QStringLiteral("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni, DataFim) VALUES (?, ?, ?, ?, ?)"),
        {dentista, dia, turno, ini, fim.isEmpty() ? QVariant() : QVariant(fim)});
}

void socio(int tipo, qint64 socio, const QString& nome, const QString& celular)
{
    // Every member is written active, and an empty `celular` becomes NULL rather than an empty
    // text.
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, TelefoneCelular, Ativo) VALUES (?, ?, ?, ?, 1)"),
             {tipo, socio, nome, celular.isEmpty() ? QVariant() : QVariant(celular)});
}

void dependente(int tipo, qint64 socio, int dependente, const QString& nome)
{
    db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome) VALUES (?, ?, ?, ?)"),
             {tipo, socio, dependente, nome});
}

void consulta(const QString& quando, int dentista, int turno, int tipo, qint64 socio, const QVariant& dependente,
              const QString& telefone, const QVariant& idSms)
{
    // `quando` gets seconds appended, so 09:30 is stored as 09:30:00. An empty `telefone` becomes
    // NULL, while `dependente` and `idSms` go as given (null by default).
    db::exec(
        QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Dependente_ID, Telefone, ID_SMS) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {quando + QStringLiteral(":00"), dentista, turno, tipo, socio, dependente,
         telefone.isEmpty() ? QVariant() : QVariant(telefone), idSms});
}

void auditoria(const QString& data, const QString& hora, int dentista, int turno, const QString& descricao)
{
    // The user and the stamp are fixed, so audit lines differ only in the arguments.
    db::exec(QStringLiteral("INSERT INTO AuditoriaAgenda (Data, Hora, Dentista_ID, Turno_ID, Usuario, DataHora, Descricao) "
                            "VALUES (?, ?, ?, ?, 'ana', '2026-01-01 08:00:00', ?)"),
             {data, hora, dentista, turno, descricao});
}

QStringList consultas()
{
    QStringList out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT DataHora, DentistaID FROM Agenda ORDER BY DataHora, DentistaID"));
    while (q.next())
        out << q.value(0).toString() + u'/' + q.value(1).toString();
    return out;
}

QStringList auditorias()
{
    QStringList out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT Data, Hora, Dentista_ID, Turno_ID, Descricao FROM AuditoriaAgenda "
                                          "ORDER BY Data, Hora, Descricao"));
    while (q.next())
        out << QStringLiteral("%1 %2/%3/%4/%5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString());
    return out;
}

} // namespace dentaltest
