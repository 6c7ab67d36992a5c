#pragma once
// Rules about members that several listings share, as SQL fragments with bound values.
#include <QDate>
#include <QString>
#include <QVariantList>

namespace regras {

// Age in completed years of a birth-date column on a day: "(...)" with two "?" bound to the
// day (ISO text) — append `valoresIdade(dia)` to the query's values in that order.
inline QString sqlIdade(const QString& nascimento)
{
    return QStringLiteral("((CAST(strftime('%Y', ?) AS INTEGER) - CAST(strftime('%Y', %1) AS INTEGER)) - "
                          "(strftime('%m-%d', ?) < strftime('%m-%d', %1)))")
        .arg(nascimento);
}
inline QVariantList valoresIdade(const QDate& dia)
{
    const QString iso = dia.toString(Qt::ISODate);
    return {iso, iso};
}

// Kinships with an age limit in the union record: sons (IdadeExclusao) and daughters
// (IdadeExclusaoF).
constexpr int ParentescoFilho = 11;
constexpr int ParentescoFilha = 4;

} // namespace regras
