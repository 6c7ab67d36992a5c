/*
 * Implements the member helpers declared in the header. Address parts are trimmed before use, so
 * blank or whitespace-only parts drop out; the full address reuses the label line without its
 * complement and appends the remaining parts.
 */
#include "registries/members/RegrasSocio.h"

namespace {
QString limpo(const QString& s)
{
    return s.trimmed();
}
} // namespace

QString EnderecoCompleto(const QString& endereco, const QString& numero, const QString& complemento, const QString& bairro,
                         const QString& cep, const QString& cidade)
{
    // The complement is withheld here so it is joined with " - " below rather than with a space.
    QString out = LinhaEnderecoEtiqueta(endereco, numero, QString());
    if (out.isEmpty())
        return out;
    // For ("Rua A", "10", "ap 3", "Centro", "", "X") the result is "Rua A, 10 - ap 3 - Centro -
    // X"; the empty postal code is skipped.
    for (const QString& parte : {complemento, bairro, cep, cidade})
        if (!limpo(parte).isEmpty())
            out += QStringLiteral(" - ") + limpo(parte);
    return out;
}

QString LinhaEnderecoEtiqueta(const QString& endereco, const QString& numero, const QString& complemento)
{
    QString out = limpo(endereco);
    if (out.isEmpty())
        return out;
    if (!limpo(numero).isEmpty())
        out += QStringLiteral(", ") + limpo(numero);
    if (!limpo(complemento).isEmpty())
        out += u' ' + limpo(complemento);
    return out;
}

int AnosCompletos(const QDate& inicio, const QDate& fim)
{
    // Invalid or reversed dates give 0 before members::completedYears is reached.
    if (!inicio.isValid() || !fim.isValid() || inicio > fim)
        return 0;
    return members::completedYears(inicio, fim);
}

QString SqlPatronalAtual()
{
    // The correlated subquery picks one open employment per member; the outer filter keeps the
    // open row whose employer equals that pick.
    return QStringLiteral("SELECT PS.Tipo_ID, PS.Socio_ID, PS.Patronal_ID, P.RazaoSocial FROM PatronalSocio PS "
                          "LEFT JOIN Patronais P ON P.Patronal_ID = PS.Patronal_ID "
                          "WHERE PS.DataDemissao IS NULL AND PS.Patronal_ID = (SELECT X.Patronal_ID FROM PatronalSocio X "
                          "WHERE X.Tipo_ID = PS.Tipo_ID AND X.Socio_ID = PS.Socio_ID AND X.DataDemissao IS NULL "
                          "ORDER BY X.DataAdmissao DESC, X.Patronal_ID LIMIT 1)");
}
