/*
 * Builds the offices' editor on TformCadastro from entidades::escritorio(), ordered by code, and
 * lists Patronais.Escritorio_ID as a place an office is used. An InscriptionBlock ties the
 * inscription-type combo, the number edit and the IE/RG edit; its mask is reapplied after
 * creation, on each scroll and after each state change. Saving first requires the municipality,
 * inscription type and sector, and focus returns to the name after Novo, Altera and a save.
 */
#include "registries/offices/CadEscrit.h"

#include "platform/ui/Prompter.h"
#include "registries/common/InscricaoBloco.h"
#include "registries/offices/Entidades.h"
#include "registries/offices/Listagens.h"
#include "registries/offices/PesqEsc.h"

namespace {
const QString kCodigo = QStringLiteral("Escritorio_ID");
const QString kInscricao = QStringLiteral("CPF/CNPJ/CEI");
} // namespace

TformCadEscrit::TformCadEscrit(QWidget* parent) : TformCadastro(parent)
{
    const entidade::Entidade& e = entidades::escritorio();
    setObjectName(QStringLiteral("formCadEscrit"));
    setWindowTitle(e.titulo);
    resize(760, 420);
    tbCadastro->setTable(e.tabela, {e.chave}, e.chave);
    setUsos({{QStringLiteral("Patronais"), QStringLiteral("Escritorio_ID"), QStringLiteral("patronal"),
              QStringLiteral("patronais")}});
    tbCadastro->setFoldedColumn(QStringLiteral("NomeBusca"), QStringLiteral("Nome"));
    setNovaChave(NovaChave::ProximoCodigo);
    setTabelaPesquisa(e.tabela, true, true);

    m_campos = std::make_unique<entidade::Controles>(this, e);
    m_campos
        ->grade({{"DBEdit13", "DBEdit1", "DBEdit2", "DBEdit3"},
                 {"DBEdit4", "DBEdit5", "DBEdit6"},
                 {"DBEdit7", "DBEdit10", "DBLookupComboBox1"},
                 {"DBEdit8", "DBLookupComboBox2", "DBEdit9"},
                 {"DBEdit11", "DBEdit12", "DBLookupComboBox3"}})
        .attachTo(PainelDetalhe);
    m_campos->enderecos();
    m_inscricao = new InscriptionBlock(this, tbCadastro, (*m_campos)[QStringLiteral("DBLookupComboBox2")],
                                       m_campos->get<dbui::DBEdit>(QStringLiteral("DBEdit9")), kInscricao,
                                       (*m_campos)[QStringLiteral("DBEdit11")]);
}

TformCadEscrit::~TformCadEscrit() = default;

void TformCadEscrit::FormCreate()
{
    TformCadastro::FormCreate();
    ui::guard([this] { m_inscricao->applyMask(); });
}

void TformCadEscrit::focaNome()
{
    if (isVisible())
        (*m_campos)[QStringLiteral("DBEdit1")]->setFocus();
}

void TformCadEscrit::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    // New offices start with Setor_ID 0.
    tbCadastro->setValue(QStringLiteral("Setor_ID"), 0);
    m_campos->get<dbui::DBEdit>(QStringLiteral("DBEdit13"))->selectAll();
}

void TformCadEscrit::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    focaNome();
}

void TformCadEscrit::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    focaNome();
}

void TformCadEscrit::btnGravaClick()
{
    // Checked in this order and only the first blank one is reported: with town and sector both
    // blank, only the town message shows and focus goes to its combo.
    const std::pair<const char*, const char*> obrigatorios[] = {
        {"DBLookupComboBox1", "É necessário indicar o município."},
        {"DBLookupComboBox2", "É necessário indicar o Tipo da Inscrição."},
        {"DBLookupComboBox3", "É necessário indicar o Setor."},
    };
    for (const auto& [nome, texto] : obrigatorios) {
        auto* combo = m_campos->get<dbui::DBLookupCombo>(QString::fromLatin1(nome));
        if (!combo->isBlank())
            continue;
        ui::message(QString::fromUtf8(texto), QStringLiteral("Atenção"), ui::Icon::Warning);
        combo->setFocus();
        // Returning here skips the base save, so the record stays in edit.
        return;
    }
    TformCadastro::btnGravaClick();
}

void TformCadEscrit::btnProcuraClick()
{
    if (const auto escritorio = PesquisaEscritorio(this))
        tbCadastro->locate(kCodigo, *escritorio);
}

void TformCadEscrit::btnImprimeClick()
{
    escritorios::abreListagemEscritorios();
}

void TformCadEscrit::dsCadastroStateChange()
{
    TformCadastro::dsCadastroStateChange();
    // Queued so the mask is applied from the event loop, after the base handler and the controls
    // have reacted to the new state.
    QMetaObject::invokeMethod(
        this, [this] { m_inscricao->applyMask(); }, Qt::QueuedConnection);
}

void TformCadEscrit::tbCadastroAfterScroll()
{
    TformCadastro::tbCadastroAfterScroll();
    // Each record may have a different inscription type, so the mask is reapplied per record.
    m_inscricao->applyMask();
}

void TformCadEscrit::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    focaNome();
}
