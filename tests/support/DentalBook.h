#pragma once
// A small appointment book for the dental tests: dentists, shifts, assignments, members,
// dependants, appointments and audit lines written straight into a test database.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dentaltest {

void dentista(int id, const QString& nome);
void turno(int id, const QString& descricao);
// An assignment of a dentist to a shift on a weekday (1 Sunday) from `ini` (ISO) to `fim`
// (ISO, empty: open-ended).
void horario(int dentista, int dia, int turno, const QString& ini, const QString& fim = {});
void socio(int tipo, qint64 socio, const QString& nome, const QString& celular = {});
void dependente(int tipo, qint64 socio, int dependente, const QString& nome);
// One appointment at "YYYY-MM-DD HH:MM" (seconds added).
void consulta(const QString& quando, int dentista, int turno, int tipo, qint64 socio, const QVariant& dependente = {},
              const QString& telefone = {}, const QVariant& idSms = {});
// One audit line about the appointment of day `data` (ISO) and `hora`.
void auditoria(const QString& data, const QString& hora, int dentista, int turno, const QString& descricao);

// "YYYY-MM-DD HH:MM:SS/dentist" of every appointment, in key order.
QStringList consultas();
// "data hora/dentist/shift/descricao" of every audit line, by day, time and text.
QStringList auditorias();

} // namespace dentaltest
