/*
 * Sets up the schooling editor on Escolaridade with every default of the lookup-table base and no
 * declared usages.
 */
#include "registries/lookups/CadEscolaridade.h"

TformCadEscolaridade::TformCadEscolaridade(QWidget* parent) : TformCadTabelaAuxiliar(parent)
{
    setObjectName(QStringLiteral("formCadEscolaridade"));
    setWindowTitle(QStringLiteral("Cadastro de Escolaridade"));
    monta({.tabela = QStringLiteral("Escolaridade"),
           .chave = QStringLiteral("Escolaridade_ID"),
           .rotulo = QStringLiteral("Escolaridade")});
}
