#include "registries/offices/CadAssociacoes.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/AddressBlock.h"
#include "core/forms/FormOpener.h"
#include "registries/listings/RelAssociacoes.h"
#include "registries/offices/PesqAssoc.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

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

    auto* g = new QGridLayout(PainelDetalhe);
    auto rotulado = [this](const QString& rotulo, QWidget* w) {
        auto* box = new QWidget(PainelDetalhe);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        auto* l = new QLabel(rotulo, box);
        l->setBuddy(w);
        v->addWidget(l);
        v->addWidget(w);
        return box;
    };
    g->addWidget(rotulado(QStringLiteral("Código"), DBEdit1), 0, 0, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Nome"), DBEdit2), 0, 2, 1, 10);
    g->addWidget(rotulado(QStringLiteral("Endereço"), DBEdit4), 1, 0, 1, 6);
    g->addWidget(rotulado(QStringLiteral("Número"), DBEdit5), 1, 6, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Complemento"), DBEdit6), 1, 8, 1, 4);
    g->addWidget(rotulado(QStringLiteral("Bairro"), DBEdit7), 2, 0, 1, 4);
    g->addWidget(rotulado(QStringLiteral("CEP"), DBEdit8), 2, 4, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Município (F2 - Pesquisa)"), DBLookupComboBox1), 2, 6, 1, 6);
    g->addWidget(rotulado(QStringLiteral("Telefone"), DBEdit12), 3, 0, 1, 3);
    g->addWidget(rotulado(QStringLiteral("FAX"), DBEdit3), 3, 3, 1, 3);
    g->addWidget(rotulado(QStringLiteral("Celular"), DBEdit9), 3, 6, 1, 3);
    g->addWidget(rotulado(QStringLiteral("Presidente"), DBEdit16), 4, 0, 1, 12);
    g->addWidget(rotulado(QStringLiteral("e-mail"), DBEdit10), 5, 0, 1, 6);
    g->addWidget(rotulado(QStringLiteral("Site"), DBEdit11), 5, 6, 1, 6);
    for (int c = 0; c < 12; ++c)
        g->setColumnStretch(c, 1);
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
