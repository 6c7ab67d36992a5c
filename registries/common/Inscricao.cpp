/*
 * Maps each registration kind to its edit mask, its number check and the question asked when the
 * check fails. Each switch covers CNPJ, CEI and CPF; any other kind gets an empty text or a pass.
 */
#include "registries/common/Inscricao.h"

#include "core/helpers/DigitosVerificadores.h"

namespace inscricao {

QString mascara(int tipo)
{
    switch (tipo) {
    case CNPJ:
        return QStringLiteral("99.999.999/9999-99;1;_");
    case CEI:
        return QStringLiteral("99.999.99999/99;1;_");
    case CPF:
        return QStringLiteral("999.999.999-99;1;_");
    default:
        return {};
    }
}

QString mascaraNoEstado(int tipo, bool editando, bool* mantem)
{
    // Editing a kind with no mask (say kind 0) gives an empty mask with mantem true, so the editor
    // keeps its current mask; browsing gives an empty mask with mantem false, which clears it.
    const QString m = editando ? mascara(tipo) : QString();
    if (mantem)
        *mantem = editando && m.isEmpty();
    return m;
}

bool valida(int tipo, const QString& numero)
{
    switch (tipo) {
    case CNPJ:
        return ValidaCNPJ(numero);
    case CEI:
        return ValidaCEI(numero);
    case CPF:
        return ValidaCPF(numero);
    default:
        return true;
    }
}

QString perguntaInvalido(int tipo)
{
    switch (tipo) {
    case CNPJ:
        return QStringLiteral("CNPJ inválido! Deseja continuar?");
    case CEI:
        return QStringLiteral("CEI inválido! Deseja continuar?");
    case CPF:
        return QStringLiteral("CPF inválido! Deseja continuar?");
    default:
        return {};
    }
}

} // namespace inscricao
