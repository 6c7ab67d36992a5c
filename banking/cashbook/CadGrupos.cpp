/*
 * Configures the groups registry over the auxiliary-table base: table Grupos keyed by Grupo_ID, a
 * description of at most 30 characters, and the Tipos rows that hold it as a use.
 */
#include "banking/cashbook/CadGrupos.h"

TformCadGrupos::TformCadGrupos(QWidget* parent) : TformCadTabelaAuxiliar(parent)
{
    setObjectName(QStringLiteral("formCadGrupos"));
    setWindowTitle(QStringLiteral("Cadastro de Grupos"));
    monta({.tabela = QStringLiteral("Grupos"), .chave = QStringLiteral("Grupo_ID"), .rotulo = QStringLiteral("Grupo")});
    DBEdit1->setMaxLength(30);
    setUsos({{QStringLiteral("Tipos"), QStringLiteral("Grupo_ID"), QStringLiteral("tipo"), QStringLiteral("tipos")}});
}
