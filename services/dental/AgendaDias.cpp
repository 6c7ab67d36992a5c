/*
 * Maps dates to the book's weekday numbering (1 Sunday to 7 Saturday) in both SQL and C++, names
 * those weekdays, and gives a day's ISO bounds for half-open DataHora ranges.
 */
#include "services/dental/AgendaDias.h"

#include "platform/db/Database.h"

#include <QStringList>

namespace dental {

QString diaSemanaSql(const QString& expressao)
{
    // strftime's %w counts 0 for Sunday to 6 for Saturday, so adding 1 gives the book's numbering.
    return QStringLiteral("(CAST(strftime('%w', %1) AS INTEGER) + 1)").arg(expressao);
}

int diaSemana(const QDate& dia)
{
    // Sunday is 7 in Qt, giving 7 % 7 + 1 = 1, and Monday gives 1 % 7 + 1 = 2.
    return dia.isValid() ? dia.dayOfWeek() % 7 + 1 : 0; // Qt: 1 Monday .. 7 Sunday
}

QString nomeDiaSemana(int dia)
{
    return dia >= 1 && dia <= 7 ? nomesDiasSemana().at(dia - 1) : QString();
}

QString inicioDoDia(const QDate& dia)
{
    return dates::toIso(dia);
}

QString depoisDoDia(const QDate& dia)
{
    return dates::toIso(dia.addDays(1));
}

QStringList nomesDiasSemana()
{
    return {QStringLiteral("Domingo"),      QStringLiteral("Segunda-Feira"), QStringLiteral("Terça-Feira"),
            QStringLiteral("Quarta-Feira"), QStringLiteral("Quinta-Feira"),  QStringLiteral("Sexta-Feira"),
            QStringLiteral("Sábado")};
}

} // namespace dental
