/*
 * Builds a record-editing form over the CoisasTeste table and gives tests a helper to show it. The
 * constructor opens a TiposTeste query, binds the form's table to CoisasTeste keyed on Coisa_ID,
 * and adds code, description, type, value and notes fields. It then marks the description as
 * required, sets up the search and applies the save level.
 */
#pragma once
// A small record editor over the test table CoisasTeste, built as later editors are.
#include "core/forms/Cadastro.h"
#include "support/Typing.h"
#include "support/dataset_helpers.h"

#include <QApplication>
#include <QTest>

namespace dataset_testing {

class TformCadTeste : public TformCadastro {
public:
    dbui::DBEdit* DBEdit2;
    dbui::DBEdit* DBEdit1;
    dbui::DBLookupCombo* lcbTipo;
    dbui::DBDecimalEdit* txtValor;
    dbui::DBMemo* memoObs;
    db::Dataset* qryTipos;

    explicit TformCadTeste(int nivel = 0)
    {
        setWindowTitle(QStringLiteral("Cadastro de CoisasTeste"));
        // The type query is created and opened here, before lcbTipo takes it as its list source
        // below.
        qryTipos = new db::Dataset(this);
        qryTipos->setQuery(QStringLiteral("SELECT Tipo_ID, Nome FROM TiposTeste ORDER BY Nome"));
        qryTipos->setRefreshOn({QStringLiteral("TiposTeste")});
        qryTipos->open();
        tbCadastro->setTable(QStringLiteral("CoisasTeste"), {QStringLiteral("Coisa_ID")}, QStringLiteral("Coisa_ID"));
        setNovaChave(NovaChave::ProximoCodigo);
        DBEdit2 = campoCodigo(QStringLiteral("Código"), QStringLiteral("Coisa_ID"));
        DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
        DBEdit1 = addCampo(QStringLiteral("Descrição"), new dbui::DBEdit(tbCadastro, QStringLiteral("Descricao")));
        DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
        lcbTipo = addCampo(QStringLiteral("Tipo"), new dbui::DBLookupCombo(tbCadastro, QStringLiteral("Tipo_ID")));
        lcbTipo->setObjectName(QStringLiteral("lcbTipo"));
        // The combo stores Tipo_ID in the record and shows the matching Nome from qryTipos.
        lcbTipo->setListSource(qryTipos, QStringLiteral("Tipo_ID"), QStringLiteral("Nome"));
        txtValor = addCampo(QStringLiteral("Valor"), new dbui::DBDecimalEdit(tbCadastro, QStringLiteral("Valor")));
        txtValor->setObjectName(QStringLiteral("txtValor"));
        memoObs = addCampo(QStringLiteral("Observações"), new dbui::DBMemo(tbCadastro, QStringLiteral("Obs")));
        memoObs->setObjectName(QStringLiteral("memoObs"));
        campoObrigatorio(DBEdit1, QStringLiteral("Descrição"));
        // In the search columns, Descricao is aliased as Descrição.
        setPesquisa({QStringLiteral("Coisa"), QStringLiteral("Coisa_ID, Descricao AS Descrição"), QStringLiteral("CoisasTeste"),
                     QStringLiteral("Descricao"), QStringLiteral("Coisa_ID"), QStringLiteral("Descricao")});
        // The save level is passed straight through from the constructor argument, which defaults
        // to 0.
        setNivelGravacao(nivel);
    }
};

// Shows a form offscreen, at the size these tests lay it out in, as the active window.
inline void showActive(QWidget* form)
{
    // The size is set before showing, so layout runs at 600 by 450.
    form->resize(600, 450);
    testing_support::showActive(form);
}

} // namespace dataset_testing
