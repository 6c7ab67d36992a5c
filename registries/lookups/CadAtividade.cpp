/*
 * Sets up the activity editor on Atividades with the default behaviour of the lookup-table base,
 * and declares that Patronais rows refer to it through AtividadeID.
 */
#include "registries/lookups/CadAtividade.h"

TformCadAtividade::TformCadAtividade(QWidget* parent) : TformCadTabelaAuxiliar(parent)
{
    setObjectName(QStringLiteral("formCadAtividade"));
    setWindowTitle(QStringLiteral("Cadastro de Atividades"));
    monta(
        {.tabela = QStringLiteral("Atividades"), .chave = QStringLiteral("AtividadeID"), .rotulo = QStringLiteral("Atividade")});
    setUsos(
        {{QStringLiteral("Patronais"), QStringLiteral("AtividadeID"), QStringLiteral("patronal"), QStringLiteral("patronais")}});
}
