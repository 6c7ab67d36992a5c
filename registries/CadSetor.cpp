/*
 * Builds the sectors registry on the auxiliary-table form: table Setores keyed by an auto-numbered
 * Setor_ID, plus a field for the person in charge and a masked phone field; a new record then
 * calls focaDescricao.
 */
#include "registries/CadSetor.h"

TformCadSetor* formCadSetor = nullptr;

TformCadSetor::TformCadSetor(QWidget* parent) : TformCadTabelaAuxiliar(parent)
{
    setObjectName(QStringLiteral("formCadSetor"));
    setWindowTitle(QStringLiteral("Cadastro de Setores"));
    monta({.tabela = QStringLiteral("Setores"), .chave = QStringLiteral("Setor_ID"), .rotulo = QStringLiteral("Setor"),
           .autoNumerada = true, .atualizaAposExcluir = false, .focaAposGravar = false});
    DBEdit3 = addCampo(QStringLiteral("Responsável deste setor"), new dbui::DBEdit(tbCadastro, QStringLiteral("Responsavel")));
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit4 = addCampo(QStringLiteral("Telefone"), new dbui::DBEdit(tbCadastro, QStringLiteral("Telefone")));
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBEdit4->setEditMask(QStringLiteral("(99) 99999-9999;1; "));
}

void TformCadSetor::tbCadastroNewRecord()
{
    // The base form readies the new record first; only then is the focus moved.
    TformCadTabelaAuxiliar::tbCadastroNewRecord();
    focaDescricao();
}
