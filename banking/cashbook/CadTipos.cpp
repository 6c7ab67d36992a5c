/*
 * Configures the entry types registry over the auxiliary-table base and adds a group field to it.
 * The group field is a lookup combo bound to Grupo_ID of the record, with its list from
 * qryGruposLookup, whose SQL and refresh tables come from TdmPesquisas. FormCreate runs the base
 * setup first and then opens that list. F2 in the combo runs the group search and writes the
 * chosen id into the record.
 */
#include "banking/cashbook/CadTipos.h"

#include "core/data/DataModulePesquisas.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/FieldBuilder.h"

namespace {

// The group search run by F2; its answer is read as a Grupo_ID.
const Pesquisa kPesquisaGrupos{QStringLiteral("Grupo"),
                               QStringLiteral("Grupo_ID, Descricao AS Descrição"),
                               QStringLiteral("Grupos"),
                               QStringLiteral("Descricao"),
                               QStringLiteral("Grupo_ID"),
                               QStringLiteral("Descricao"),
                               420,
                               300,
                               false};

} // namespace

TformCadTipos::TformCadTipos(QWidget* parent) : TformCadTabelaAuxiliar(parent)
{
    setObjectName(QStringLiteral("formCadTipos"));
    setWindowTitle(QStringLiteral("Cadastro de Tipos "));
    monta({.tabela = QStringLiteral("Tipos"),
           .chave = QStringLiteral("Tipo_ID"),
           .rotulo = QStringLiteral("Descrição"),
           .rotuloPesquisa = QStringLiteral("Tipo")});
    // Descriptions are limited to 35 characters here, against 30 for groups.
    DBEdit1->setMaxLength(35);
    // Caixa rows referencing Tipo_ID count as uses of a type; the two words are the singular and
    // plural naming those rows.
    setUsos({{QStringLiteral("Caixa"), QStringLiteral("Tipo_ID"), QStringLiteral("lançamento do caixa"),
              QStringLiteral("lançamentos do caixa")}});

    qryGruposLookup = new db::Dataset(this);
    qryGruposLookup->setObjectName(QStringLiteral("qryGruposLookup"));
    qryGruposLookup->setQuery(TdmPesquisas::sql(QStringLiteral("qryGruposLookup")));
    // The group list is read again when the tables named for it in TdmPesquisas change, so a group
    // saved elsewhere shows up.
    qryGruposLookup->setRefreshOn(TdmPesquisas::tables(QStringLiteral("qryGruposLookup")));
    const dbui::FieldBuilder campos(tbCadastro);
    // The combo is bound to Grupo_ID of tbCadastro, keyed by Grupo_ID of the list and showing its
    // Descricao.
    DBLookupComboBox1 = addCampo(QStringLiteral("Grupo (F2 - Pesquisa)"),
                                 campos.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Grupo_ID"), qryGruposLookup,
                                               QStringLiteral("Grupo_ID"), QStringLiteral("Descricao")));
    connect(DBLookupComboBox1, &dbui::DBLookupCombo::searchRequested, this, ui::guarded([this] { DBLookupComboBox1F2(); }));
}

void TformCadTipos::FormCreate()
{
    TformCadTabelaAuxiliar::FormCreate();
    // Opened after the base FormCreate, so the list is filled only once the registry itself is set
    // up.
    qryGruposLookup->open();
}

void TformCadTipos::DBLookupComboBox1F2()
{
    // The record must be in edit mode before a value can be written; if edit() fails, no search is
    // opened.
    if (!tbCadastro->isEditing() && !tbCadastro->edit())
        return;
    const qint64 grupo = AbrePesquisa(kPesquisaGrupos).toLongLong();
    // A zero answer, such as a closed search, leaves Grupo_ID as it was.
    if (grupo != 0)
        tbCadastro->setValue(QStringLiteral("Grupo_ID"), grupo);
}
