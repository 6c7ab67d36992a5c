#include "registries/offices/CadAssociacoes.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/AddressBlock.h"
#include "core/forms/FormOpener.h"
#include "platform/ui/Layouting.h"
#include "registries/listings/RelAssociacoes.h"
#include "registries/offices/PesqAssoc.h"

#include <QGridLayout>

TformCadAssociacoes* formCadAssociacoes = nullptr;

namespace {
const QString kCodigo = QStringLiteral("Associacao_ID");
} // namespace

TformCadAssociacoes::TformCadAssociacoes(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadAssociacoes"));
    setWindowTitle(QStringLiteral("Cadastro de Associações"));
    resize(720, 380);
    tbCadastro->setTable(QStringLiteral("Associacoes"), {kCodigo}, QStringLiteral("Nome"));
    tbCadastro->setFoldedColumn(QStringLiteral("NomeBusca"), QStringLiteral("Nome"));
    setNovaChave(NovaChave::ProximoCodigo);

    qryMunicipios = new db::Dataset(this);
    qryMunicipios->setObjectName(QStringLiteral("qryMunicipiosLookup"));
    qryMunicipios->setQuery(TdmPesquisas::sql(QStringLiteral("qryMunicipiosLookup")));
    qryMunicipios->setRefreshOn(TdmPesquisas::tables(QStringLiteral("qryMunicipiosLookup")));
    ui::guard([this] { qryMunicipios->open(); });

    auto edit = [this](const char* name, const QString& field, int tamanho) {
        auto* e = new dbui::DBEdit(tbCadastro, field);
        e->setObjectName(QString::fromLatin1(name));
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        return e;
    };
    DBEdit1 = edit("DBEdit1", kCodigo, 0);
    DBEdit1->setMaximumWidth(90);
    setCampoCodigo(DBEdit1);
    DBEdit2 = edit("DBEdit2", QStringLiteral("Nome"), 100);
    DBEdit4 = edit("DBEdit4", QStringLiteral("Endereco"), 50);
    DBEdit5 = edit("DBEdit5", QStringLiteral("Numero"), 9);
    DBEdit5->setDigitsOnly(true);
    DBEdit6 = edit("DBEdit6", QStringLiteral("Complemento"), 30);
    DBEdit7 = edit("DBEdit7", QStringLiteral("Bairro"), 40);
    DBEdit8 = edit("DBEdit8", QStringLiteral("CEP"), 9);
    DBLookupComboBox1 = new dbui::DBLookupCombo(tbCadastro, QStringLiteral("Municipio_ID"));
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(qryMunicipios, QStringLiteral("Municipio_ID"), QStringLiteral("NomeUF"));
    DBEdit12 = edit("DBEdit12", QStringLiteral("Telefone"), 15);
    DBEdit3 = edit("DBEdit3", QStringLiteral("Fax"), 14);
    DBEdit9 = edit("DBEdit9", QStringLiteral("Celular"), 15);
    DBEdit16 = edit("DBEdit16", QStringLiteral("Presidente"), 50);
    DBEdit10 = edit("DBEdit10", QStringLiteral("email"), 60);
    DBEdit11 = edit("DBEdit11", QStringLiteral("site"), 60);
    setPesquisaCampo(DBLookupComboBox1,
                     {QStringLiteral("Município"), QStringLiteral("Municipio_ID, M.Nome as Município, U.Sigla AS UF"),
                      QStringLiteral("Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"), QStringLiteral("M.Nome, U.Sigla"),
                      QStringLiteral("Municipio_ID"), QStringLiteral("M.Nome"), 420, 300, false});

    // Twelve equal columns; each field spans as many as its width needs.
    using namespace layouting;
    Grid{
        {Span(2, Captioned(QStringLiteral("Código"), DBEdit1)), Span(10, Captioned(QStringLiteral("Nome"), DBEdit2))},
        {Span(6, Captioned(QStringLiteral("Endereço"), DBEdit4)), Span(2, Captioned(QStringLiteral("Número"), DBEdit5)),
         Span(4, Captioned(QStringLiteral("Complemento"), DBEdit6))},
        {Span(4, Captioned(QStringLiteral("Bairro"), DBEdit7)), Span(2, Captioned(QStringLiteral("CEP"), DBEdit8)),
         Span(6, Captioned(QStringLiteral("Município (F2 - Pesquisa)"), DBLookupComboBox1))},
        {Span(3, Captioned(QStringLiteral("Telefone"), DBEdit12)), Span(3, Captioned(QStringLiteral("FAX"), DBEdit3)),
         Span(3, Captioned(QStringLiteral("Celular"), DBEdit9))},
        {Span(12, Captioned(QStringLiteral("Presidente"), DBEdit16))},
        {Span(6, Captioned(QStringLiteral("e-mail"), DBEdit10)), Span(6, Captioned(QStringLiteral("Site"), DBEdit11))},
    }
        .attachTo(PainelDetalhe);
    for (int c = 0; c < 12; ++c)
        static_cast<QGridLayout*>(PainelDetalhe->layout())->setColumnStretch(c, 1);
    blocoEndereco = new AddressBlock(this, tbCadastro, DBEdit8);
}

void TformCadAssociacoes::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    DBEdit1->selectAll();
}

void TformCadAssociacoes::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    if (isVisible())
        DBEdit2->setFocus();
}

void TformCadAssociacoes::btnProcuraClick()
{
    if (const auto associacao = PesquisaAssociacao(this))
        tbCadastro->locate(kCodigo, *associacao);
}

void TformCadAssociacoes::btnImprimeClick()
{
    AbreFormulario(formRelAssoc);
}
