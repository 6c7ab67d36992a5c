/*
 * Reads the installation's placeholder number from the configuration and judges whether a stored
 * number can receive a message, comparing digits only so formatting never matters.
 */
#include "core/online/Celular.h"

#include "core/config/Settings.h"
#include "core/helpers/FuncoesTexto.h"

namespace celular {

QString ficticio()
{
    return digitos(settings::text(QStringLiteral("SMS"), QStringLiteral("CelularFicticio")));
}

QString digitos(const QString& numero)
{
    return ExtraiDigitos(numero);
}

bool utilizavel(const QString& numero)
{
    const QString d = digitos(numero);
    if (d.size() != 11)
        return false;
    const QString placeholder = ficticio();
    // With no placeholder configured, any 11 digits pass.
    return placeholder.isEmpty() || d != placeholder;
}

} // namespace celular
