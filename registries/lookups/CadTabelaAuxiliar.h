#pragma once
// What the small lookup-table editors (categories, activities, sectors, positions, schooling,
// mobile operators) share: a code edit, the description edit, the search over the table, the
// required description, the refresh of the lookup lists after a save or delete, and no print.
#include "core/forms/Cadastro.h"

class TformCadTabelaAuxiliar : public TformCadastro {
    Q_OBJECT
public:
    struct Tabela {
        QString tabela = {};             // "Categorias"
        QString chave = {};              // "Categoria_ID"
        QString rotulo = {};             // label of the description: "Categoria"
        QString rotuloPesquisa = {};     // label of the search (empty: the label)
        bool autoNumerada = false;       // the database gives the key; no code edit
        bool atualizaAposExcluir = true; // the lookup lists are refreshed after a delete too
        bool focaAposAlterar = true;     // Alterar and the edit state focus the description
        bool focaAposGravar = true;      // a save focuses the description
    };

protected:
    explicit TformCadTabelaAuxiliar(QWidget* parent = nullptr);
    // Builds the code and description edits, the search and the rules of the table.
    void monta(const Tabela& tabela);

    void btnNovoClick() override;
    void btnAlteraClick() override;
    void tbCadastroAfterEdit() override;
    void tbCadastroAfterPost() override;
    void focaDescricao();

    Tabela m_tabela;

    dbui::DBEdit* DBEdit2 = nullptr; // code (none when the database numbers the rows)
    dbui::DBEdit* DBEdit1 = nullptr; // description
};
