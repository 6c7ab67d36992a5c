#pragma once
// Small pieces shared by the text and page listings of members, employers and offices: how
// codes, dates and addresses print.
#include "platform/report/Listing.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace listagem {

// A number with leading zeros ("0042"); empty for a null value.
inline QString zeros(const QVariant& v, int digits)
{
    if (v.isNull() || !v.isValid())
        return QString();
    return QStringLiteral("%1").arg(v.toLongLong(), digits, 10, QChar(u'0'));
}

// A stored date (ISO text or QDate) in a format; empty when not set.
inline QString data(const QVariant& v, const QString& formato = QStringLiteral("dd/MM/yy"))
{
    if (v.isNull() || !v.isValid())
        return QString();
    QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(formato) : QString();
}

// The first `n` characters of a field (a field never runs into the next column).
inline QString corta(const QVariant& v, int n)
{
    return v.toString().left(n);
}

// Street, ", " and number; a street without number prints alone.
inline QString enderecoNumero(const report::Row& r, const QString& rua = QStringLiteral("Endereco"),
                              const QString& numero = QStringLiteral("Numero"))
{
    const QString n = r.value(numero).toString().trimmed();
    return n.isEmpty() ? r.value(rua).toString() : r.value(rua).toString() + QStringLiteral(", ") + n;
}

inline QString simNao(const QVariant& v, bool acentos)
{
    return v.toInt() != 0 ? QStringLiteral("SIM") : (acentos ? QStringLiteral("NÃO") : QStringLiteral("NAO"));
}

// Cells of the dot-matrix layouts: a text computed from the row, and the rule of "=" across the
// page under a record (printed only while its line is at most `ate`, 0: always).
inline report::TextCell texto(int linha, int coluna, int largura, std::function<QString(const report::Row&)> f, int estilo = 0)
{
    return {{}, linha, coluna, largura, estilo, false, false, 0, std::move(f)};
}

inline report::TextCell regua(int linha, int ate = 0)
{
    return {{}, linha, 1, 0, 0, false, false, ate, [](const report::Row&) { return QString(80, u'='); }};
}

// A stored date as dd/MM/yy at a line and column of a record.
inline report::TextCell dataCurta(int linha, int coluna, const QString& campo)
{
    return texto(linha, coluna, 0, [campo](const report::Row& r) { return data(r.value(campo)); });
}

// A code with leading zeros, computed from a field.
inline std::function<QString(const report::Row&)> codigo(const QString& campo, int digitos)
{
    return [campo, digitos](const report::Row& r) { return zeros(r.value(campo), digitos); };
}

} // namespace listagem
