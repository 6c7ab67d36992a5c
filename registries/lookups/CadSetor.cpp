/*
 * Sets up the sector editor on Setores, numbered by the database, with person-in-charge and
 * telephone edits added after the description. Three tables are declared as referring to it
 * through Setor_ID.
 */
#include "registries/lookups/CadSetor.h"

#include "platform/dbui/FieldBuilder.h"

TformCadSetor::TformCadSetor(QWidget* parent) : TformCadTabelaAuxiliar(parent)
{
    setObjectName(QStringLiteral("formCadSetor"));
    setWindowTitle(QStringLiteral("Cadastro de Setores"));
    // autoNumerada makes monta take the key from the database and skip the code edit. A delete
    // does not refresh the lookup lists, and a save leaves focus where it is.
    monta({.tabela = QStringLiteral("Setores"),
           .chave = QStringLiteral("Setor_ID"),
           .rotulo = QStringLiteral("Setor"),
           .autoNumerada = true,
           .atualizaAposExcluir = false,
           .focaAposGravar = false});
    // Patronais, Socios and Escritorios all hold Setor_ID, each with the singular and plural words
    // for its rows.
    setUsos({{QStringLiteral("Patronais"), QStringLiteral("Setor_ID"), QStringLiteral("patronal"), QStringLiteral("patronais")},
             {QStringLiteral("Socios"), QStringLiteral("Setor_ID"), QStringLiteral("sócio"), QStringLiteral("sócios")},
             {QStringLiteral("Escritorios"), QStringLiteral("Setor_ID"), QStringLiteral("escritório"),
              QStringLiteral("escritórios")}});
    const dbui::FieldBuilder campos(tbCadastro);
    DBEdit3 = addCampo(QStringLiteral("Responsável deste setor"),
                       campos.edit(QStringLiteral("DBEdit3"), QStringLiteral("Responsavel")));
    DBEdit4 =
        addCampo(QStringLiteral("Telefone"),
                 campos.edit(QStringLiteral("DBEdit4"), QStringLiteral("Telefone"), 0, QStringLiteral("(99) 99999-9999;1; ")));
}

// After the base handling of a new record, asks for the description to take focus, since there is
// no code edit to start from.
void TformCadSetor::tbCadastroNewRecord()
{
    TformCadTabelaAuxiliar::tbCadastroNewRecord();
    focaAoEditar(DBEdit1);
}
