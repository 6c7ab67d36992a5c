/*
 * Sets up the mobile operator editor with the base defaults. The search dialog is labelled
 * "OperadoraCelular" instead of the description label "Operadora".
 */
#include "registries/lookups/CadOperadoraCel.h"

TformCadOperadoraCel::TformCadOperadoraCel(QWidget* parent) : TformCadTabelaAuxiliar(parent)
{
    setObjectName(QStringLiteral("formCadOperadoraCel"));
    setWindowTitle(QStringLiteral("Cadastro de Operadora de Celular"));
    monta({.tabela = QStringLiteral("OperadoraCelular"),
           .chave = QStringLiteral("OperadoraCelular_ID"),
           .rotulo = QStringLiteral("Operadora"),
           .rotuloPesquisa = QStringLiteral("OperadoraCelular")});
}
