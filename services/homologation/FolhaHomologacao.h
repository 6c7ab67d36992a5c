#pragma once
// The homologation book's day sheet: A4 landscape, the union's short name, the day and its
// weekday, then one line per row of the book (time, employer, worker, member or not, remark,
// who booked), the squeeze-in lines marked with a square in the legend's colour.
#include "platform/report/Report.h"

#include <QColor>
#include <QDate>

namespace homologacao {

// Each row holds "HORA", "EMPRESA", "FUNCIONARIO", "SOCIO", "OBSERVACOES", "AGENDADOPOR" and
// "ENCAIXE" ("S" for a squeeze-in line, "N" otherwise).
report::Document folhaDoDia(const QString& nomeSindicato, const QDate& dia, const QString& diaSemana,
                            const QList<report::Row>& linhas, const QColor& corEncaixe);

} // namespace homologacao
