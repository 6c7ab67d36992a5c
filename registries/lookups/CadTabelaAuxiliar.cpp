/*
 * Configures an editor for one small code/description table from a Tabela passed to monta, which
 * subclasses call once in their constructor. The button and record handlers first run
 * TformCadastro's handling, then consult the stored Tabela to decide whether the description edit
 * takes focus.
 */
#include "registries/lookups/CadTabelaAuxiliar.h"

TformCadTabelaAuxiliar::TformCadTabelaAuxiliar(QWidget* parent) : TformCadastro(parent)
{
    resize(520, 260);
}

void TformCadTabelaAuxiliar::monta(const Tabela& t)
{
    // Kept so the handlers below can read the focus flags after monta returns.
    m_tabela = t;
    setSemImpressao();
    tbCadastro->setTable(t.tabela, {t.chave}, t.chave);
    // An auto-numbered table gets its key from the database and no code edit. Otherwise the next
    // code is proposed and the code is edited in DBEdit2.
    if (t.autoNumerada) {
        setNovaChave(NovaChave::Banco);
    } else {
        setNovaChave(NovaChave::ProximoCodigo);
        DBEdit2 = campoCodigo(QStringLiteral("Código"), t.chave);
        DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    }
    // Every table handled here keeps its text in a column named Descricao, and saving requires it.
    DBEdit1 = addCampo(t.rotulo, new dbui::DBEdit(tbCadastro, QStringLiteral("Descricao")));
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    campoObrigatorio(DBEdit1, t.rotulo);
    const QString rotuloPesquisa = t.rotuloPesquisa.isEmpty() ? t.rotulo : t.rotuloPesquisa;
    // The search lists the key and the Descricao column, shown under the heading "Descrição".
    setPesquisa({rotuloPesquisa, t.chave + QStringLiteral(", Descricao AS Descrição"), t.tabela, QStringLiteral("Descricao"),
                 t.chave, QStringLiteral("Descricao"), 420, 300, false});
    setTabelaPesquisa(t.tabela, true, t.atualizaAposExcluir);
}

void TformCadTabelaAuxiliar::focaDescricao()
{
    // Before monta, DBEdit1 is null; a hidden form is not given focus.
    if (DBEdit1 && isVisible())
        DBEdit1->setFocus();
}

void TformCadTabelaAuxiliar::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    focaDescricao();
}

void TformCadTabelaAuxiliar::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    if (m_tabela.focaAposAlterar)
        focaDescricao();
}

void TformCadTabelaAuxiliar::tbCadastroAfterEdit()
{
    TformCadastro::tbCadastroAfterEdit();
    if (m_tabela.focaAposAlterar)
        focaAoEditar(DBEdit1);
}

void TformCadTabelaAuxiliar::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    if (m_tabela.focaAposGravar)
        focaDescricao();
}
