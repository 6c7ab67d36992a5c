#pragma once
// Small rules about members shared by the member listings (the SQL fragments with bound values in
// namespace regras): how an address is written out,
// completed years between two dates, and the member's current employer.
#include <QDate>
#include <QString>
#include <QVariantList>

#include "platform/db/Sql.h"
#include "registries/members/MemberRules.h"

// Street, ", " number, " - " complement, " - " district, " - " postal code, " - " town and
// state; every empty part is left out, the street alone when there is no number. No street:
// empty.
QString EnderecoCompleto(const QString& endereco, const QString& numero, const QString& complemento, const QString& bairro,
                         const QString& cep, const QString& cidade);

// The address line of a label: street, ", " number, " " complement (the street alone without
// a number).
QString LinhaEnderecoEtiqueta(const QString& endereco, const QString& numero, const QString& complemento);

// Completed years from `inicio` to `fim` (a birthday or anniversary on 29 February counts on
// 1 March in other years); 0 when `inicio` is after `fim` or invalid.
int AnosCompletos(const QDate& inicio, const QDate& fim);

// A join fragment giving, per member (Tipo_ID, Socio_ID), the current employer: the employment
// without dismissal with the latest admission (the lowest employer code on a tie). Columns:
// Tipo_ID, Socio_ID, Patronal_ID, RazaoSocial. Use as "LEFT JOIN (<fragment>) AS PA ON ...".
QString SqlPatronalAtual();

namespace regras {

// Age in completed years of a birth-date column on a day: one "?" bound to the day (ISO text)
// — append `valoresIdade(dia)` to the query's values there.
inline QString sqlIdade(const QString& nascimento)
{
    return db::completedYears(nascimento, QStringLiteral("?"));
}
inline QVariantList valoresIdade(const QDate& dia)
{
    return {dia.toString(Qt::ISODate)};
}

// Kinships with an age limit in the union record: sons (IdadeExclusao) and daughters
// (IdadeExclusaoF).
constexpr int ParentescoFilho = members::kParentescoFilho;
constexpr int ParentescoFilha = members::kParentescoFilha;

} // namespace regras
