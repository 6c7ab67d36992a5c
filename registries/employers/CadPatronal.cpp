#include "registries/employers/CadPatronal.h"

#include "core/data/DataModulePesquisas.h"
#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/AddressBlock.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LarguraCodigo.h"
#include "core/online/FuncoesRede.h"
#include "platform/dbui/DBGrid.h"
#include "platform/report/Output.h"
#include "platform/ui/Prompter.h"
#include "registries/common/InscricaoBloco.h"
#include "registries/employers/Patronais.h"
#include "registries/employers/PesqPatronal.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TformCadPatronal* formCadPatronal = nullptr;

// ---- PainelSituacao

PainelSituacao::PainelSituacao(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this))
{
    setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(21);
    f.setBold(true);
    setFont(f);
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(32);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PainelSituacao::pisca);
    mostra(true);
}

void PainelSituacao::mostra(bool ativo)
{
    m_ativo = ativo;
    m_cor = ativo ? QColor(Qt::blue) : QColor(Qt::red);
    setText(ativo ? QStringLiteral("ATIVO") : QStringLiteral("INATIVO"));
    m_visivel = true;
    setStyleSheet(QStringLiteral("color: %1;").arg(m_cor.name()));
    if (ativo)
        m_timer->stop();
    else
        m_timer->start(600);
}

bool PainelSituacao::piscando() const
{
    return !m_ativo && m_timer->isActive();
}

void PainelSituacao::pisca()
{
    if (m_ativo)
        return;
    m_visivel = !m_visivel;
    setStyleSheet(QStringLiteral("color: %1;").arg(m_visivel ? m_cor.name() : QStringLiteral("transparent")));
    m_timer->start(m_visivel ? 600 : 300);
}

// ---- TformCadPatronal

namespace {

const QString kCodigo = QStringLiteral("Patronal_ID");
const QString kInscricao = QStringLiteral("CNPJ/CEI");

Pesquisa pesquisaMunicipio()
{
    return {QStringLiteral("Município"),
            QStringLiteral("Municipio_ID, M.Nome as Município, U.Sigla AS UF"),
            QStringLiteral("Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"),
            QStringLiteral("M.Nome, U.Sigla"),
            QStringLiteral("Municipio_ID"),
            QStringLiteral("M.Nome"),
            420,
            300,
            false};
}

} // namespace

TformCadPatronal::TformCadPatronal(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadPatronal"));
    setWindowTitle(QStringLiteral("Cadastro de Patronais"));
    resize(900, 640);
    tbCadastro->setTable(QStringLiteral("Patronais"), {kCodigo}, QStringLiteral("RazaoSocial"));
    tbCadastro->setFoldedColumn(QStringLiteral("RazaoSocialBusca"), QStringLiteral("RazaoSocial"));
    setNovaChave(NovaChave::ProximoCodigo);
    setNivelGravacao(9);
    setTabelaPesquisa(QStringLiteral("Patronais"), true, true);

    // The combos show the lookup module's lists, shared with every other form showing them.
    qryMunicipios = qryTipoInscricaoPat = qryCNAE = qryEscritorios = qrySetores = qryCategorias = qryAtividades = nullptr;
    ui::guard([this] {
        qryMunicipios = listaPesquisa(QStringLiteral("qryMunicipiosLookup"), this);
        qryTipoInscricaoPat = listaPesquisa(QStringLiteral("qryTipoInscricaoPatLookup"), this);
        qryCNAE = listaPesquisa(QStringLiteral("qryCNAELookup"), this);
        qryEscritorios = listaPesquisa(QStringLiteral("qryEscritorioLookup"), this);
        qrySetores = listaPesquisa(QStringLiteral("qrySetorLookup"), this);
        qryCategorias = listaPesquisa(QStringLiteral("qryCategoriaLookup"), this);
        qryAtividades = listaPesquisa(QStringLiteral("qryAtividadeLookup"), this);
    });

    auto edit = [this](const char* name, const QString& field) {
        auto* e = new dbui::DBEdit(tbCadastro, field);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto combo = [this](const char* name, const QString& field, db::Dataset* list, const QString& key, const QString& text) {
        auto* c = new dbui::DBLookupCombo(tbCadastro, field);
        c->setObjectName(QString::fromLatin1(name));
        c->setListSource(list, key, text);
        return c;
    };
    auto data = [this](const char* name, const QString& field) {
        auto* d = new dbui::DBDateEdit(tbCadastro, field);
        d->setObjectName(QString::fromLatin1(name));
        d->setMaximumWidth(130);
        return d;
    };
    auto caixa = [this](const char* name, const QString& caption, const QString& field) {
        auto* c = new dbui::DBCheckBox(caption, tbCadastro, field);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };

    DBEdit1 = edit("DBEdit1", kCodigo);
    DBEdit1->setMaximumWidth(90);
    setCampoCodigo(DBEdit1);
    DBEdit2 = edit("DBEdit2", QStringLiteral("RazaoSocial"));
    DBEdit2->setMaxLength(70);
    DBEdit3 = edit("DBEdit3", QStringLiteral("Fantasia"));
    DBEdit3->setMaxLength(40);
    DBEdit4 = edit("DBEdit4", QStringLiteral("Endereco"));
    DBEdit4->setMaxLength(35);
    DBEdit5 = edit("DBEdit5", QStringLiteral("Numero"));
    DBEdit5->setMaxLength(5);
    DBEdit6 = edit("DBEdit6", QStringLiteral("Complemento"));
    DBEdit6->setMaxLength(20);
    DBEdit7 = edit("DBEdit7", QStringLiteral("Bairro"));
    DBEdit7->setMaxLength(25);
    DBEdit8 = edit("DBEdit8", QStringLiteral("CEP"));
    DBEdit8->setEditMask(QStringLiteral("99999-999;1;_"));
    DBLookupComboBox1 = combo("DBLookupComboBox1", QStringLiteral("Municipio_ID"), qryMunicipios, QStringLiteral("Municipio_ID"),
                              QStringLiteral("NomeUF"));
    DBLookupComboBox2 = combo("DBLookupComboBox2", QStringLiteral("TipoInscricao_ID"), qryTipoInscricaoPat,
                              QStringLiteral("TipoInscricaoID"), QStringLiteral("TipoInscricao"));
    DBEdit9 = edit("DBEdit9", kInscricao);
    DBEdit10 = edit("DBEdit10", QStringLiteral("InscEstadual"));
    DBEdit10->setMaxLength(15);
    DBEdit11 = data("DBEdit11", QStringLiteral("InicioAtividade"));
    DBEdit12 = edit("DBEdit12", QStringLiteral("Telefone"));
    DBEdit12->setEditMask(QStringLiteral("(99) 99999-9999;1; "));
    DBEdit13 = edit("DBEdit13", QStringLiteral("FAX"));
    DBEdit13->setEditMask(QStringLiteral("(99) 99999-9999;1; "));
    DBEdit19 = edit("DBEdit19", QStringLiteral("CNAEID"));
    DBEdit19->setMaxLength(3);
    DBEdit19->setMaximumWidth(60);
    DBLookupComboBox3 =
        combo("DBLookupComboBox3", QStringLiteral("CNAEID"), qryCNAE, QStringLiteral("CNAEID"), QStringLiteral("Descricao"));
    DBEdit14 = edit("DBEdit14", QStringLiteral("Escritorio_ID"));
    DBEdit14->setDigitsOnly(true);
    DBEdit14->setMaximumWidth(70);
    DBLookupComboBox4 = combo("DBLookupComboBox4", QStringLiteral("Escritorio_ID"), qryEscritorios,
                              QStringLiteral("Escritorio_ID"), QStringLiteral("Nome"));
    DBLookupComboBox5 = combo("DBLookupComboBox5", QStringLiteral("Setor_ID"), qrySetores, QStringLiteral("Setor_ID"),
                              QStringLiteral("Descricao"));
    lcbCategoria = combo("lcbCategoria", QStringLiteral("Categoria_ID"), qryCategorias, QStringLiteral("Categoria_ID"),
                         QStringLiteral("Descricao"));
    lcbAtividade = combo("lcbAtividade", QStringLiteral("AtividadeID"), qryAtividades, QStringLiteral("AtividadeID"),
                         QStringLiteral("Descricao"));
    DBEdit15 = edit("DBEdit15", QStringLiteral("email"));
    DBEdit15->setMaxLength(60);
    DBEdit15->setCharCase(dbui::DBEdit::Lower);
    DBEdit16 = edit("DBEdit16", QStringLiteral("Contato"));
    DBEdit16->setMaxLength(45);
    DBRadioGroup1 = new dbui::DBRadioGroup(QStringLiteral("Situação"), tbCadastro, QStringLiteral("Ativo"));
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->setColumns(2);
    DBRadioGroup1->addItem(QStringLiteral("Ativa"), 1);
    DBRadioGroup1->addItem(QStringLiteral("Inativa"), 0);
    DBEdit17 = data("DBEdit17", QStringLiteral("DataBaixa"));
    DBEdit18 = edit("DBEdit18", QStringLiteral("BaixaSolicitada"));
    DBEdit18->setMaxLength(50);
    DBCheckBox2 = caixa("DBCheckBox2", QStringLiteral("Confederativa"), QStringLiteral("Confederativa"));
    DBCheckBox3 = caixa("DBCheckBox3", QStringLiteral("Sindical"), QStringLiteral("Sindical"));
    DBCheckBox4 = caixa("DBCheckBox4", QStringLiteral("Negocial"), QStringLiteral("Negocial"));
    DBCheckBox5 = caixa("DBCheckBox5", QStringLiteral("Associativa"), QStringLiteral("Associativa"));
    DBCheckBox1 = caixa("DBCheckBox1", QStringLiteral("Outras Guias"), QStringLiteral("Orcamentaria"));
    DBCheckBox6 = caixa("DBCheckBox6", QStringLiteral("Não tem direito a voto"), QStringLiteral("NaoPodeVotar"));
    DBCheckBox6->setToolTip(QStringLiteral("Marque essa opção caso esse Patronal não deva aparecer na lista de votantes"));
    RzMemo1 = new dbui::DBMemo(tbCadastro, QStringLiteral("Observacoes"));
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzMemo1->setMaximumHeight(80);
    RzStatusPane1 = new PainelSituacao(this);
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));

    // F2 in the lookup fields.
    setPesquisaCampo(DBLookupComboBox1, pesquisaMunicipio());
    const Pesquisa cnae{QStringLiteral("CNAE"),
                        QStringLiteral("CnaeID, Descricao AS Atividade"),
                        QStringLiteral("CNAE"),
                        QStringLiteral("CNAEID"),
                        QStringLiteral("CNAEID"),
                        QStringLiteral("CNAEID"),
                        500,
                        300,
                        true};
    setPesquisaCampo(DBLookupComboBox3, cnae, true);
    setPesquisaCampo(DBEdit19, cnae, true);
    const Pesquisa escritorio{QStringLiteral("Escritorio"),
                              QStringLiteral("Escritorio_ID, Nome AS Escritorio"),
                              QStringLiteral("Escritorios"),
                              QStringLiteral("Nome"),
                              QStringLiteral("Escritorio_ID"),
                              QStringLiteral("Nome"),
                              320,
                              300,
                              false};
    setPesquisaCampo(DBLookupComboBox4, escritorio);
    setPesquisaCampo(DBEdit14, escritorio);
    setPesquisaCampo(DBLookupComboBox5,
                     {QStringLiteral("Setor"), QStringLiteral("Setor_ID, Descricao AS Setor"), QStringLiteral("Setores"),
                      QStringLiteral("Descricao"), QStringLiteral("Setor_ID"), QStringLiteral("Descricao"), 320, 300, false});
    setPesquisaCampo(lcbCategoria,
                     {QStringLiteral("Categoria"), QStringLiteral("Categoria_ID, Descricao AS Categoria"),
                      QStringLiteral("Categorias"), QStringLiteral("Descricao"), QStringLiteral("Categoria_ID"),
                      QStringLiteral("Descricao"), 320, 300, false});
    setPesquisaCampo(lcbAtividade,
                     {QStringLiteral("Atividade"), QStringLiteral("AtividadeID, Descricao AS Atividade"),
                      QStringLiteral("Atividades"), QStringLiteral("Descricao"), QStringLiteral("AtividadeID"),
                      QStringLiteral("Descricao"), 500, 300, true},
                     true);

    // The first page.
    auto* g = new QGridLayout(PainelDetalhe);
    g->setContentsMargins(4, 4, 4, 4);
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
    auto par = [this](QWidget* a, QWidget* b) {
        auto* box = new QWidget(PainelDetalhe);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b, 1);
        return box;
    };
    // 12 columns
    g->addWidget(rotulado(QStringLiteral("Código"), DBEdit1), 0, 0, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Razão Social"), DBEdit2), 0, 2, 1, 6);
    g->addWidget(rotulado(QStringLiteral("Nome Fantasia"), DBEdit3), 0, 8, 1, 4);
    g->addWidget(rotulado(QStringLiteral("Endereço"), DBEdit4), 1, 0, 1, 5);
    g->addWidget(rotulado(QStringLiteral("Número"), DBEdit5), 1, 5, 1, 1);
    g->addWidget(rotulado(QStringLiteral("Complemento"), DBEdit6), 1, 6, 1, 3);
    g->addWidget(rotulado(QStringLiteral("Bairro"), DBEdit7), 1, 9, 1, 3);
    g->addWidget(rotulado(QStringLiteral("CEP"), DBEdit8), 2, 0, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Município (F2 - Pesquisa)"), DBLookupComboBox1), 2, 2, 1, 5);
    g->addWidget(rotulado(QStringLiteral("Tipo Inscrição"), DBLookupComboBox2), 2, 7, 1, 2);
    g->addWidget(rotulado(QStringLiteral("CNPJ/CEI/CPF"), DBEdit9), 2, 9, 1, 3);
    g->addWidget(rotulado(QStringLiteral("Inscrição Estadual"), DBEdit10), 3, 0, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Início"), DBEdit11), 3, 2, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Telefone"), DBEdit12), 3, 4, 1, 2);
    g->addWidget(rotulado(QStringLiteral("FAX"), DBEdit13), 3, 6, 1, 2);
    CodigoAoLadoDaLista(DBEdit19, 4, DBLookupComboBox3);
    g->addWidget(rotulado(QStringLiteral("CNAE (F2 - Pesquisa)"), par(DBEdit19, DBLookupComboBox3)), 3, 8, 1, 4);
    g->addWidget(rotulado(QStringLiteral("Cód. / Nome do Escritório (F2 - Pesquisa)"), par(DBEdit14, DBLookupComboBox4)), 4, 0, 1,
                 5);
    g->addWidget(rotulado(QStringLiteral("Setor (F2 - Pesquisa)"), DBLookupComboBox5), 4, 5, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Categoria (F2 - Pesquisa)"), lcbCategoria), 4, 7, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Atividade (F2 - Pesq.)"), lcbAtividade), 4, 9, 1, 3);
    g->addWidget(rotulado(QStringLiteral("e-mail"), DBEdit15), 5, 0, 1, 5);
    g->addWidget(rotulado(QStringLiteral("Pessoa p/ Contato"), DBEdit16), 5, 5, 1, 4);
    g->addWidget(DBRadioGroup1, 5, 9, 2, 3);
    g->addWidget(rotulado(QStringLiteral("Baixa"), DBEdit17), 6, 0, 1, 2);
    g->addWidget(rotulado(QStringLiteral("Canc. solicitado por"), DBEdit18), 6, 2, 1, 7);
    auto* contribuicoes = new QWidget(PainelDetalhe);
    auto* hc = new QHBoxLayout(contribuicoes);
    hc->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {DBCheckBox2, DBCheckBox3, DBCheckBox4, DBCheckBox5, DBCheckBox1})
        hc->addWidget(w);
    hc->addStretch();
    hc->addWidget(DBCheckBox6);
    g->addWidget(contribuicoes, 7, 0, 1, 12);
    g->addWidget(rotulado(QStringLiteral("Observações"), RzMemo1), 8, 0, 1, 12);
    for (int c = 0; c < 12; ++c)
        g->setColumnStretch(c, 1);
    // The status pane at the foot of the form.
    layout()->addWidget(RzStatusPane1);

    // The second page.
    tabPeriodos = new QWidget;
    tabPeriodos->setObjectName(QStringLiteral("tabPeriodos"));
    pageCadastro->addTab(tabPeriodos, QStringLiteral("Períodos de Inatividade "));
    dtIni = new dbui::DBDateEdit(nullptr, QString(), tabPeriodos, dbui::DBDateEdit::Month);
    dtIni->setObjectName(QStringLiteral("dtIni"));
    dtFim = new dbui::DBDateEdit(nullptr, QString(), tabPeriodos, dbui::DBDateEdit::Month);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    qrPeriodoInatividade = new db::Dataset(this);
    qrPeriodoInatividade->setObjectName(QStringLiteral("qrPeriodoInatividade"));
    DBGrid2 = new dbui::DBGrid(qrPeriodoInatividade, tabPeriodos);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({{QStringLiteral("DataInicio"), QStringLiteral("Início"), 120},
                         {QStringLiteral("DataFim"), QStringLiteral("Término"), 120}});
    DBGrid2->setMaximumWidth(300);
    btnAdicionar = new QPushButton(QStringLiteral("Inserir"), tabPeriodos);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnAlterar = new QPushButton(QStringLiteral("Alterar"), tabPeriodos);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), tabPeriodos);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    auto mes = [this](const QString& rotulo, dbui::DBDateEdit* edit) {
        auto* box = new QWidget(tabPeriodos);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(rotulo, box));
        edit->setMaximumWidth(110);
        h->addWidget(edit);
        auto* hoje = new QToolButton(box);
        hoje->setText(QStringLiteral("Hoje"));
        connect(hoje, &QToolButton::clicked, edit, &dbui::DBDateEdit::setToday);
        auto* limpar = new QToolButton(box);
        limpar->setText(QStringLiteral("Limpar"));
        connect(limpar, &QToolButton::clicked, edit, &dbui::DBDateEdit::clearDate);
        h->addWidget(hoje);
        h->addWidget(limpar);
        h->addStretch();
        return box;
    };
    auto* vp = new QVBoxLayout(tabPeriodos);
    auto* linha = new QHBoxLayout;
    linha->addWidget(mes(QStringLiteral("Início"), dtIni));
    linha->addWidget(mes(QStringLiteral("Término"), dtFim));
    linha->addStretch();
    vp->addLayout(linha);
    auto* meio = new QHBoxLayout;
    meio->addWidget(DBGrid2, 1);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(btnAdicionar);
    botoes->addWidget(btnAlterar);
    botoes->addWidget(btnExcluir);
    botoes->addStretch();
    meio->addLayout(botoes);
    vp->addLayout(meio, 1);
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { ui::guard([this] { btnAdicionarClick(); }); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { ui::guard([this] { btnAlterarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { ui::guard([this] { btnExcluirClick(); }); });
    connect(DBGrid2, &dbui::DBGrid::rowActivated, this, [this] { ui::guard([this] { btnAlterarClick(); }); });
    DBGrid2->installEventFilter(this);

    // The print menu.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    FichadeCadastro1 = PopupMenu1->addAction(QStringLiteral("Ficha de Cadastro"));
    FichadeCadastro1->setObjectName(QStringLiteral("FichadeCadastro1"));
    ListagemdePatronais1 = PopupMenu1->addAction(QStringLiteral("Listagem de Patronais"));
    ListagemdePatronais1->setObjectName(QStringLiteral("ListagemdePatronais1"));
    connect(FichadeCadastro1, &QAction::triggered, this, [this] { ui::guard([this] { FichadeCadastro1Click(); }); });
    connect(ListagemdePatronais1, &QAction::triggered, this, [this] { ListagemdePatronais1Click(); });
    btnImprime->setMenu(PopupMenu1);
    btnImprime->setPopupMode(QToolButton::InstantPopup);

    // Leaving these fields runs their checks.
    blocoEndereco = new AddressBlock(this, tbCadastro, DBEdit8);
    blocoInscricao = new InscriptionBlock(this, tbCadastro, DBLookupComboBox2, DBEdit9, kInscricao, DBEdit10);

    // A new employer that is given up takes the periods posted under its code with it.
    tbCadastro->BeforeCancel = [this](db::Dataset& d) {
        m_codigoNovo = d.state() == db::Dataset::Insert ? d.value(kCodigo) : QVariant();
    };
    tbCadastro->AfterCancel = [this](db::Dataset&) {
        const QVariant codigo = m_codigoNovo;
        m_codigoNovo.clear();
        if (codigo.isValid() && !codigo.isNull())
            ui::guard([&] {
                patronais::removePeriodosSemPatronal(codigo.toLongLong());
                recarregaPeriodos(true);
            });
    };
    // A refused delete of the employer's row takes back its periods with it.
    tbCadastro->OnDeleteError = [this](db::Dataset&, const db::WriteFailure&) {
        m_exclusao.reset();
        return db::Dataset::Report;
    };
}

void TformCadPatronal::FormCreate()
{
    TformCadastro::FormCreate();
    dtIni->clearDate();
    dtFim->clearDate();
    ui::guard([this] { tbCadastroAfterScroll(); });
}

TformCadPatronal::~TformCadPatronal()
{
    tbCadastro->BeforeCancel = nullptr;
    tbCadastro->AfterCancel = nullptr;
    tbCadastro->OnDeleteError = nullptr;
}

qint64 TformCadPatronal::codigoAtual() const
{
    return tbCadastro->isOpen() && !tbCadastro->field(kCodigo).isNull() ? tbCadastro->value(kCodigo).toLongLong() : 0;
}

bool TformCadPatronal::situacaoAtiva() const
{
    if (!tbCadastro->isOpen() || (tbCadastro->isEmpty() && !tbCadastro->isEditing()))
        return true;
    return tbCadastro->value(QStringLiteral("Ativo")).toBool();
}

void TformCadPatronal::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    for (const char* campo : {"Ativo", "Associativa", "Confederativa", "Negocial", "Sindical"})
        tbCadastro->setValue(QString::fromLatin1(campo), 1);
    tbCadastro->setValue(QStringLiteral("Setor_ID"), 0);
    tbCadastro->setValue(QStringLiteral("NaoPodeVotar"), 0);
    DBEdit1->selectAll();
}

void TformCadPatronal::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    if (isVisible())
        DBEdit2->setFocus();
}

void TformCadPatronal::btnGravaClick()
{
    auto falha = [](const QString& texto, QWidget* foco) {
        ui::message(texto, QStringLiteral("Erro"), ui::Icon::Error);
        if (foco)
            foco->setFocus();
    };
    if (DBLookupComboBox1->isBlank())
        return falha(QStringLiteral("Campo Município deve ser informado."), DBLookupComboBox1);
    if (DBLookupComboBox2->isBlank())
        return falha(QStringLiteral("Campo Tipo de Inscrição deve ser informado."), DBLookupComboBox2);
    if (tbCadastro->field(QStringLiteral("InicioAtividade")).isBlank())
        return falha(QStringLiteral("Campo Início em branco."), nullptr);
    if (DBLookupComboBox3->isBlank())
        return falha(QStringLiteral("Campo CNAE Inválido ou em branco."), nullptr);
    if (DBLookupComboBox4->isBlank())
        return falha(QStringLiteral("Campo Nome do Escritório deve ser informado."), DBLookupComboBox4);
    if (DBLookupComboBox5->isBlank())
        return falha(QStringLiteral("Campo Setor deve ser informado."), DBLookupComboBox5);
    if (registroSindicato().value(QStringLiteral("AvisoPatronalRepetido")).toBool()) {
        const QVariant numero = tbCadastro->value(kInscricao);
        bool verifica = tbCadastro->state() == db::Dataset::Insert;
        if (!verifica) {
            const QVariant gravado = db::scalar(QStringLiteral("SELECT \"CNPJ/CEI\" FROM Patronais WHERE Patronal_ID = ?"),
                                                {tbCadastro->value(kCodigo)});
            verifica = !db::sameValue(gravado, numero) && !(gravado.isNull() && numero.isNull());
        }
        if (verifica && !numero.isNull() && patronais::VerificaCNPJRepetido(numero.toString())) {
            ui::message(QStringLiteral("Atenção! Já existe um patronal cadastrado com esse CNPJ/CEI/CPF"),
                        QStringLiteral("Alerta"), ui::Icon::Warning);
            return;
        }
    }
    TformCadastro::btnGravaClick();
}

void TformCadPatronal::btnProcuraClick()
{
    if (const auto patronal = PesquisaPatronal(this))
        tbCadastro->locate(kCodigo, *patronal);
}

void TformCadPatronal::btnImprimeClick()
{
    btnImprime->showMenu();
}

void TformCadPatronal::dsCadastroStateChange()
{
    TformCadastro::dsCadastroStateChange();
    // The mask follows the state once the control that typed has finished its own work.
    QMetaObject::invokeMethod(
        this, [this] { blocoInscricao->applyMask(); }, Qt::QueuedConnection);
}

void TformCadPatronal::dsCadastroDataChange(const QString& campo)
{
    if (campo.isEmpty() || campo.compare(QLatin1String("Ativo"), Qt::CaseInsensitive) == 0)
        RzStatusPane1->mostra(situacaoAtiva());
    if (campo.isEmpty() || campo.compare(kCodigo, Qt::CaseInsensitive) == 0)
        recarregaPeriodos();
}

void TformCadPatronal::tbCadastroAfterScroll()
{
    TformCadastro::tbCadastroAfterScroll();
    RzStatusPane1->mostra(situacaoAtiva());
    blocoInscricao->applyMask();
    m_alterando.reset();
    recarregaPeriodos();
}

void TformCadPatronal::recarregaPeriodos(bool mesmoSeIgual)
{
    const qint64 codigo = codigoAtual();
    if (!mesmoSeIgual && qrPeriodoInatividade->isOpen() && codigo == m_periodosDe)
        return;
    m_periodosDe = codigo;
    qrPeriodoInatividade->close();
    qrPeriodoInatividade->setQuery(QStringLiteral("SELECT Patronal_ID, DataInicio, DataFim FROM PeriodosPatronalInativo "
                                                  "WHERE Patronal_ID = ? ORDER BY DataInicio"),
                                   {codigo});
    qrPeriodoInatividade->open();
}

bool TformCadPatronal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid2 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        ui::guard([this] { btnExcluirClick(); });
        return true;
    }
    return TformCadastro::eventFilter(watched, event);
}

void TformCadPatronal::btnAdicionarClick()
{
    if (dtIni->isBlank() || !dtIni->date().isValid()) {
        ui::message(QStringLiteral("Informe a Data de Início do período de Inatividade!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        return;
    }
    patronais::gravaPeriodo(codigoAtual(), dtIni->date(), dtFim->isBlank() ? QDate() : dtFim->date(), m_alterando);
    m_alterando.reset();
    recarregaPeriodos(true);
    dtIni->clearDate();
    dtFim->clearDate();
    dtIni->setFocus();
}

void TformCadPatronal::btnAlterarClick()
{
    if (!qrPeriodoInatividade->isOpen() || qrPeriodoInatividade->isEmpty())
        return;
    const QDate inicio = dates::fromDb(qrPeriodoInatividade->value(QStringLiteral("DataInicio")));
    const QDate fim = dates::fromDb(qrPeriodoInatividade->value(QStringLiteral("DataFim")));
    dtIni->setDate(inicio);
    if (fim.isValid())
        dtFim->setDate(fim);
    else
        dtFim->clearDate();
    m_alterando = inicio;
    dtIni->setFocus();
}

void TformCadPatronal::btnExcluirClick()
{
    if (!qrPeriodoInatividade->isOpen() || qrPeriodoInatividade->isEmpty())
        return;
    if (ui::message(QStringLiteral("Deseja excluir este Período de Inatividade?"), QStringLiteral("Exclusão de períodos"),
                    ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    const QDate inicio = dates::fromDb(qrPeriodoInatividade->value(QStringLiteral("DataInicio")));
    patronais::excluiPeriodo(codigoAtual(), inicio);
    if (m_alterando == inicio)
        m_alterando.reset();
    recarregaPeriodos(true);
}

void TformCadPatronal::tbCadastroBeforeDelete()
{
    // Deleting an employer needs the level that saving one needs.
    if (!temNivelGravacao())
        throw db::Abort{};
    const qint64 codigo = codigoAtual();
    const QStringList deps = patronais::dependencias(codigo);
    if (!deps.isEmpty()) {
        ui::message(patronais::mensagemNaoExclui(deps), QStringLiteral("Atenção"), ui::Icon::Warning);
        throw db::Abort{};
    }
    TformCadastro::tbCadastroBeforeDelete();
    // The employer and its periods go together: the periods here, the employer's row by the
    // table right after, in one transaction committed when the table's delete succeeded.
    m_exclusao.emplace(db::connection(), db::Transaction::Immediate);
    try {
        patronais::preparaExclusao(codigo);
    } catch (const db::Error& e) {
        m_exclusao.reset();
        ui::message(e.message(), QStringLiteral("Atenção"), ui::Icon::Warning);
        throw db::Abort{};
    }
}

void TformCadPatronal::tbCadastroAfterDelete()
{
    if (m_exclusao) {
        m_exclusao->commit();
        m_exclusao.reset();
    }
    TformCadastro::tbCadastroAfterDelete();
}

void TformCadPatronal::FormClose()
{
    // A new employer left unsaved when the form closes is given up, with its periods.
    if (tbCadastro->state() == db::Dataset::Insert)
        tbCadastro->cancel();
}

FichaPatronal TformCadPatronal::dadosFicha() const
{
    FichaPatronal f;
    auto texto = [this](const char* campo) { return tbCadastro->value(QString::fromLatin1(campo)).toString(); };
    auto marcado = [this](const char* campo) { return tbCadastro->value(QString::fromLatin1(campo)).toBool(); };
    f.codigo = texto("Patronal_ID");
    f.razaoSocial = texto("RazaoSocial");
    f.fantasia = texto("Fantasia");
    f.contato = texto("Contato");
    f.cep = texto("CEP");
    f.endereco = texto("Endereco");
    f.numero = texto("Numero");
    f.complemento = texto("Complemento");
    f.bairro = texto("Bairro");
    f.municipio = DBLookupComboBox1->currentText();
    f.tipoInscricao = DBLookupComboBox2->currentText();
    f.inscricao = texto("CNPJ/CEI");
    f.inscEstadual = texto("InscEstadual");
    f.inicio = tbCadastro->field(QStringLiteral("InicioAtividade")).asDate();
    f.baixa = tbCadastro->field(QStringLiteral("DataBaixa")).asDate();
    f.telefone = texto("Telefone");
    f.fax = texto("FAX");
    f.atividade = lcbAtividade->currentText();
    f.cnae = texto("CNAEID") + QStringLiteral(" - ") + DBLookupComboBox3->currentText();
    f.escritorio = texto("Escritorio_ID") + QStringLiteral(" - ") + DBLookupComboBox4->currentText();
    f.ativo = DBRadioGroup1->itemIndex() == 0;
    f.baixaSolicitada = texto("BaixaSolicitada");
    f.confederativa = marcado("Confederativa");
    f.sindical = marcado("Sindical");
    f.negocial = marcado("Negocial");
    f.associativa = marcado("Associativa");
    f.outrasGuias = marcado("Orcamentaria");
    f.setor = DBLookupComboBox5->currentText();
    f.email = texto("email");
    f.categoria = lcbCategoria->currentText();
    f.observacoes = texto("Observacoes");
    return f;
}

void TformCadPatronal::FichadeCadastro1Click()
{
    if (!tbCadastro->isOpen() || (tbCadastro->isEmpty() && !tbCadastro->isEditing()))
        return;
    const report::OutputResult r = report::output(fichaCadastroPatronal(dadosFicha()), QStringLiteral("Screen"));
    if (!r.ok && !r.error.isEmpty())
        ui::error(r.error);
}

void TformCadPatronal::ListagemdePatronais1Click()
{
    // The same as the main menu's Relatórios > Patronais > Patronais (and only when it is allowed).
    if (QMainWindow* principal = forms::mainWindow())
        if (auto* item = principal->findChild<QAction*>(QStringLiteral("Patronais2")); item && item->isEnabled())
            item->trigger();
}
