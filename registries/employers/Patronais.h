#pragma once
// The employers' rules that need no window: the duplicate registration number, what keeps an
// employer from being deleted, the delete itself, and the inactivity periods.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace patronais {

// Whether a stored employer already has this registration number (compared as stored text).
bool VerificaCNPJRepetido(const QString& numero);

// What an employer still has that keeps it from being deleted, in words ("boletos",
// "recebimentos", ...); empty when nothing.
QStringList dependencias(qint64 patronal);
// The message shown when an employer cannot be deleted.
QString mensagemNaoExclui(const QStringList& dependencias);
// The first half of deleting an employer, inside the caller's transaction: checks again that
// nothing depends on it (throws db::Error with mensagemNaoExclui otherwise) and deletes its
// inactivity periods. The caller then deletes the employer's row and commits.
void preparaExclusao(qint64 patronal);

struct Periodo {
    QDate inicio; // first day of the first inactive month
    QDate fim;    // first day of the last inactive month; invalid while open
};
QList<Periodo> periodos(qint64 patronal);
// "Inserir": the period of the start month of `inicio` is written at once. With `alterando`
// (the start of the period the user is changing) that row is changed in place, both months as
// typed; otherwise the row with that start month is updated (an empty end keeps the stored
// end) or a new row is added. Throws db::Error when another period already starts in that month.
void gravaPeriodo(qint64 patronal, const QDate& inicio, const QDate& fim, const std::optional<QDate>& alterando = {});
void excluiPeriodo(qint64 patronal, const QDate& inicio);
// The periods written under the code of a new employer that was never saved.
void removePeriodosSemPatronal(qint64 patronal);

} // namespace patronais
