/*
 * Builds the associations' editor on TformCadastro from entidades::associacao(): the table keyed
 * by its code and sorted by Nome, the fields laid out as grid rows under PainelDetalhe, and the
 * address helpers. Overrides select the code on a new record, focus the name after Novo, move to a
 * record picked in the association search, and open the listing.
 */
#include "registries/offices/CadAssociacoes.h"

#include "registries/offices/Entidades.h"
#include "registries/offices/Listagens.h"
#include "registries/offices/PesqAssoc.h"

TformCadAssociacoes::TformCadAssociacoes(QWidget* parent) : TformCadastro(parent)
{
    const entidade::Entidade& e = entidades::associacao();
    setObjectName(QStringLiteral("formCadAssociacoes"));
    setWindowTitle(e.titulo);
    resize(720, 380);
    tbCadastro->setTable(e.tabela, {e.chave}, QStringLiteral("Nome"));
    tbCadastro->setFoldedColumn(QStringLiteral("NomeBusca"), QStringLiteral("Nome"));
    setNovaChave(NovaChave::ProximoCodigo);

    m_campos = std::make_unique<entidade::Controles>(this, e);
    m_campos
        ->grade({{"DBEdit1", "DBEdit2"},
                 {"DBEdit4", "DBEdit5", "DBEdit6"},
                 {"DBEdit7", "DBEdit8", "DBLookupComboBox1"},
                 {"DBEdit12", "DBEdit3", "DBEdit9"},
                 {"DBEdit16"},
                 {"DBEdit10", "DBEdit11"}})
        .attachTo(PainelDetalhe);
    m_campos->enderecos();
}

TformCadAssociacoes::~TformCadAssociacoes() = default;

void TformCadAssociacoes::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    m_campos->get<dbui::DBEdit>(QStringLiteral("DBEdit1"))->selectAll();
}

void TformCadAssociacoes::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    // Focus is set only when the form is shown, since Novo can run before the form is visible.
    if (isVisible())
        (*m_campos)[QStringLiteral("DBEdit2")]->setFocus();
}

void TformCadAssociacoes::btnProcuraClick()
{
    // The cursor moves only when the search returns a code.
    if (const auto associacao = PesquisaAssociacao(this))
        tbCadastro->locate(entidades::associacao().chave, *associacao);
}

void TformCadAssociacoes::btnImprimeClick()
{
    escritorios::abreListagemAssociacoes();
}
