/*
 * Sets up the position editor on Cargos with only the base defaults: code edit, required
 * description, search, and no declared usages.
 */
#include "registries/lookups/CadCargos.h"

TformCadCargos::TformCadCargos(QWidget* parent) : TformCadTabelaAuxiliar(parent)
{
    setObjectName(QStringLiteral("formCadCargos"));
    setWindowTitle(QStringLiteral("Cadastro de Cargos"));
    monta({.tabela = QStringLiteral("Cargos"), .chave = QStringLiteral("Cargo_ID"), .rotulo = QStringLiteral("Cargo")});
}
