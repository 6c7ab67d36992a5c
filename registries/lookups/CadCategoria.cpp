/*
 * Sets up the category editor with the base layout plus one extra edit bound to NomeGuia. A delete
 * does not refresh the lookup lists, and neither Alterar nor entering edit state moves focus to
 * the description.
 */
#include "registries/lookups/CadCategoria.h"

TformCadCategoria::TformCadCategoria(QWidget* parent) : TformCadTabelaAuxiliar(parent)
{
    setObjectName(QStringLiteral("formCadCategoria"));
    setWindowTitle(QStringLiteral("Cadastro de Categorias"));
    monta({.tabela = QStringLiteral("Categorias"),
           .chave = QStringLiteral("Categoria_ID"),
           .rotulo = QStringLiteral("Categoria"),
           .atualizaAposExcluir = false,
           .focaAposAlterar = false});
    setUsos(
        {{QStringLiteral("Patronais"), QStringLiteral("Categoria_ID"), QStringLiteral("patronal"), QStringLiteral("patronais")}});
    // Added after monta, so this edit comes after the code and description edits created there.
    DBEdit3 = addCampo(QStringLiteral("Nome da Guia (Outras Guias)"), new dbui::DBEdit(tbCadastro, QStringLiteral("NomeGuia")));
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
}
