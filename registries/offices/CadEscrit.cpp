#include "registries/offices/CadEscrit.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/AddressBlock.h"
#include "core/forms/FormOpener.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "registries/common/Inscricao.h"
#include "registries/common/InscricaoBloco.h"
#include "registries/listings/RelEsc.h"
#include "registries/offices/PesqEsc.h"

#include <QGridLayout>

TformCadEscrit* formCadEscrit = nullptr;

namespace {
const QString kCodigo = QStringLiteral("Escritorio_ID");
const QString kInscricao = QStringLiteral("CPF/CNPJ/CEI");
} // namespace

TformCadEscrit::TformCadEscrit(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadEscrit"));
    setWindowTitle(QStringLiteral("Cadastro do Escritórios"));
    resize(760, 420);
    tbCadastro->setTable(QStringLiteral("Escritorios"), {kCodigo}, kCodigo);
    setUsos({{QStringLiteral("Patronais"), QStringLiteral("Escritorio_ID"), QStringLiteral("patronal"),
              QStringLiteral("patronais")}});
    tbCadastro->setFoldedColumn(QStringLiteral("NomeBusca"), QStringLiteral("Nome"));
    setNovaChave(NovaChave::ProximoCodigo);
    setTabelaPesquisa(QStringLiteral("Escritorios"), true, true);

    // The combos show the lookup module's lists, shared with every other form showing them.
    qryMunicipios = qryTipoInscricao = qrySetores = nullptr;
    ui::guard([this] {
        qryMunicipios = listaPesquisa(QStringLiteral("qryMunicipiosLookup"), this);
        qryTipoInscricao = listaPesquisa(QStringLiteral("qryTipoInscricao"), this);
        qrySetores = listaPesquisa(QStringLiteral("qrySetorLookup"), this);
    });
    auto edit = [this](const char* name, const QString& field, int tamanho) {
        auto* e = new dbui::DBEdit(tbCadastro, field);
        e->setObjectName(QString::fromLatin1(name));
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        return e;
    };
    auto combo = [this](const char* name, const QString& field, db::Dataset* list, const QString& key, const QString& text) {
        auto* c = new dbui::DBLookupCombo(tbCadastro, field);
        c->setObjectName(QString::fromLatin1(name));
        c->setListSource(list, key, text);
        return c;
    };
    DBEdit13 = edit("DBEdit13", kCodigo, 0);
    DBEdit13->setMaximumWidth(90);
    setCampoCodigo(DBEdit13);
    DBEdit1 = edit("DBEdit1", QStringLiteral("Nome"), 45);
    DBEdit1->setCharCase(dbui::DBEdit::Upper);
    DBEdit2 = edit("DBEdit2", QStringLiteral("Telefone"), 0);
    DBEdit2->setEditMask(QStringLiteral("(99) 99999-9999;1; "));
    DBEdit3 = edit("DBEdit3", QStringLiteral("FAX"), 0);
    DBEdit3->setEditMask(QStringLiteral("(99) 99999-9999;1; "));
    DBEdit4 = edit("DBEdit4", QStringLiteral("Endereco"), 35);
    DBEdit5 = edit("DBEdit5", QStringLiteral("Numero"), 5);
    DBEdit6 = edit("DBEdit6", QStringLiteral("Complemento"), 20);
    DBEdit7 = edit("DBEdit7", QStringLiteral("CEP"), 0);
    DBEdit7->setEditMask(QStringLiteral("99999-999;1; "));
    DBEdit10 = edit("DBEdit10", QStringLiteral("Bairro"), 30);
    DBLookupComboBox1 = combo("DBLookupComboBox1", QStringLiteral("Municipio_ID"), qryMunicipios, QStringLiteral("Municipio_ID"),
                              QStringLiteral("NomeUF"));
    DBEdit8 = edit("DBEdit8", QStringLiteral("email"), 60);
    DBEdit8->setCharCase(dbui::DBEdit::Lower);
    DBLookupComboBox2 = combo("DBLookupComboBox2", QStringLiteral("TipoInscricao_ID"), qryTipoInscricao,
                              QStringLiteral("TipoInscricaoID"), QStringLiteral("TipoInscricao"));
    DBEdit9 = edit("DBEdit9", kInscricao, 0);
    DBEdit11 = edit("DBEdit11", QStringLiteral("IE/RG"), 14);
    DBEdit12 = edit("DBEdit12", QStringLiteral("Contato"), 35);
    DBLookupComboBox3 = combo("DBLookupComboBox3", QStringLiteral("Setor_ID"), qrySetores, QStringLiteral("Setor_ID"),
                              QStringLiteral("Descricao"));

    setPesquisaCampo(DBLookupComboBox1,
                     {QStringLiteral("Município"), QStringLiteral("Municipio_ID, M.Nome as Município, U.Sigla AS UF"),
                      QStringLiteral("Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"), QStringLiteral("M.Nome, U.Sigla"),
                      QStringLiteral("Municipio_ID"), QStringLiteral("M.Nome"), 420, 300, false});
    setPesquisaCampo(DBLookupComboBox3,
                     {QStringLiteral("Setor"), QStringLiteral("Setor_ID, Descricao AS Setor"), QStringLiteral("Setores"),
                      QStringLiteral("Descricao"), QStringLiteral("Setor_ID"), QStringLiteral("Descricao"), 320, 300, false});

    // Twelve equal columns; each field spans as many as its width needs.
    using namespace layouting;
    Grid{
        {Span(2, Captioned(QStringLiteral("Código"), DBEdit13)), Span(6, Captioned(QStringLiteral("Nome"), DBEdit1)),
         Span(2, Captioned(QStringLiteral("Fone"), DBEdit2)), Span(2, Captioned(QStringLiteral("Fax"), DBEdit3))},
        {Span(6, Captioned(QStringLiteral("Endereço"), DBEdit4)), Span(2, Captioned(QStringLiteral("Número"), DBEdit5)),
         Span(4, Captioned(QStringLiteral("Complemento"), DBEdit6))},
        {Span(2, Captioned(QStringLiteral("CEP"), DBEdit7)), Span(4, Captioned(QStringLiteral("Bairro"), DBEdit10)),
         Span(6, Captioned(QStringLiteral("Município - UF (F2 - Pesquisa)"), DBLookupComboBox1))},
        {Span(6, Captioned(QStringLiteral("E-Mail"), DBEdit8)),
         Span(3, Captioned(QStringLiteral("Tipo Insc."), DBLookupComboBox2)),
         Span(3, Captioned(QStringLiteral("CNPJ/CPF/CEI"), DBEdit9))},
        {Span(3, Captioned(QStringLiteral("IE/RG"), DBEdit11)), Span(5, Captioned(QStringLiteral("Contato"), DBEdit12)),
         Span(4, Captioned(QStringLiteral("Setor (F2 - Pesquisa)"), DBLookupComboBox3))},
    }
        .attachTo(PainelDetalhe);
    for (int c = 0; c < 12; ++c)
        static_cast<QGridLayout*>(PainelDetalhe->layout())->setColumnStretch(c, 1);

    blocoEndereco = new AddressBlock(this, tbCadastro, DBEdit7);
    blocoInscricao = new InscriptionBlock(this, tbCadastro, DBLookupComboBox2, DBEdit9, kInscricao, DBEdit11);
}

void TformCadEscrit::FormCreate()
{
    TformCadastro::FormCreate();
    ui::guard([this] { blocoInscricao->applyMask(); });
}

void TformCadEscrit::focaNome()
{
    if (isVisible())
        DBEdit1->setFocus();
}

void TformCadEscrit::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    tbCadastro->setValue(QStringLiteral("Setor_ID"), 0);
    DBEdit13->selectAll();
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
    const std::pair<dbui::DBLookupCombo*, const char*> obrigatorios[] = {
        {DBLookupComboBox1, "É necessário indicar o município."},
        {DBLookupComboBox2, "É necessário indicar o Tipo da Inscrição."},
        {DBLookupComboBox3, "É necessário indicar o Setor."},
    };
    for (const auto& [combo, texto] : obrigatorios) {
        if (!combo->isBlank())
            continue;
        ui::message(QString::fromUtf8(texto), QStringLiteral("Atenção"), ui::Icon::Warning);
        combo->setFocus();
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
    AbreFormulario(formRelEsc);
}

void TformCadEscrit::dsCadastroStateChange()
{
    TformCadastro::dsCadastroStateChange();
    QMetaObject::invokeMethod(
        this, [this] { blocoInscricao->applyMask(); }, Qt::QueuedConnection);
}

void TformCadEscrit::tbCadastroAfterScroll()
{
    TformCadastro::tbCadastroAfterScroll();
    blocoInscricao->applyMask();
}

void TformCadEscrit::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    focaNome();
}
