#include "app/Principal.h"

#include "app/MenuRegistry.h"
#include "core/users/CadSenhas.h"
#include "core/data/DataModulePesquisas.h"
#include "core/data/DataModulePrincipal.h"
#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesTexto.h"
#include "platform/ui/Guarded.h"
#include "core/users/Login.h"
#include "core/data/ProgramEnd.h"
#include "core/data/Session.h"
#include "core/config/Settings.h"
#include "core/users/TrocaSenha.h"
#include "platform/db/Database.h"
#include "platform/ui/Processes.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

TfrmPrincipal* frmPrincipal = nullptr;

namespace {

// The main menu in order. Names and captions are stored data (rights in Acessos.Menu): keep
// them letter for letter.
const QList<MenuItemDef> kMenu = {
    {"", "Cadastros1", "&Arquivo", 0, true, ""},
    {"Cadastros1", "Associaes1", "Associações", 0, false, "TformCadAssociacoes"},
    {"Cadastros1", "Categorias1", "&Categorias", 0, true, ""},
    {"Categorias1", "Acordos1", "Acordos - Negocial", 0, false, "TformCadAcordos"},
    {"Categorias1", "ParmetrosAcordoNegocial1", "Parâmetros - Acordo Negocial", 0, false, "TformCadParamNegocial"},
    {"Categorias1", "N15", "-", -1, false, ""},
    {"Categorias1", "Categoria1", "&Categoria", 0, false, "TformCadCategoria"},
    {"Categorias1", "N2", "-", -1, false, ""},
    {"Categorias1", "Perodos1", "&Períodos (Negocial)", 0, false, "TformCadPeriodo"},
    {"Categorias1", "PerodosGuiaOramentria1", "Períodos (Outras Guias)", 0, false, "TformCadPeriodoOutrasGuias"},
    {"Cadastros1", "Atividades1", "Atividades", 0, false, "TformCadAtividade"},
    {"Cadastros1", "Patronal1", "&Patronais (Empresas)", 0, false, "TformCadPatronal"},
    {"Cadastros1", "Setores1", "&Setores", 0, false, "TformCadSetor"},
    {"Cadastros1", "GuiaAcordo1", "Guia - Acordo", 0, false, "TformCadGuiaAcordo"},
    {"Cadastros1", "N7", "-", -1, false, ""},
    {"Cadastros1", "Scios1", "&Sócios", 0, false, "TformCadSocio"},
    {"Cadastros1", "Dependentes1", "&Dependentes", 0, false, "TformCadDep"},
    {"Cadastros1", "mnuFuncionarios", "Funcionários", 0, false, "TformCadFuncionarios"},
    {"Cadastros1", "Desligamentos1", "Desligamentos", 0, false, "TformCadDesligamentos"},
    {"Cadastros1", "N17", "-", -1, false, ""},
    {"Cadastros1", "Clube1", "Clube", 0, true, ""},
    {"Clube1", "SciosUsurios1", "Sócios/Usuários", 0, false, "TformCadSocioUsuarios"},
    {"Clube1", "DependentesUsurios1", "Dependentes/Usuários", 0, false, "TformCadDepUsuarios"},
    {"Cadastros1", "N18", "-", -1, false, ""},
    {"Cadastros1", "Cargos1", "C&argo/Função", 0, false, "TformCadCargos"},
    {"Cadastros1", "Escolaridade1", "Escolaridade", 0, false, "TformCadEscolaridade"},
    {"Cadastros1", "OperadorasdeCelular1", "Operadoras de Celular", 0, false, "TformCadOperadoraCel"},
    {"Cadastros1", "N6", "-", -1, false, ""},
    {"Cadastros1", "Escritrios1", "&Escritórios Contábeis", 0, false, "TformCadEscrit"},
    {"Cadastros1", "N8", "-", -1, false, ""},
    {"Cadastros1", "Caixa1", "Ca&ixa", 0, true, ""},
    {"Caixa1", "Grupos1", "&Grupos", 0, false, "TformCadGrupos"},
    {"Caixa1", "ipos1", "&Tipos", 0, false, "TformCadTipos"},
    {"Cadastros1", "N9", "-", -1, false, ""},
    {"Cadastros1", "ContasBancrias1", "Contas Bancárias", 0, false, "TformCadContasBancarias"},
    {"Cadastros1", "Sindicato1", "Si&ndicato", 0, false, "TformCadVorso"},
    {"Cadastros1", "Dentista1", "Dentista", 0, true, ""},
    {"Dentista1", "urnos1", "Turnos", 0, false, "TformCadTurnos"},
    {"Dentista1", "Dentista2", "Dentista", 0, false, "TformCadDentistas"},
    {"Dentista1", "Rocas1", "Trocas", 0, false, "TfrmTrocaPeriodos"},
    {"Dentista1", "N16", "-", 0, false, ""},
    {"Dentista1", "Agenda1", "Agenda", 0, false, "TformAgendaDentista"},
    {"Cadastros1", "HorriodeHomologao1", "Horário de Homologação", 0, false, "TformCadHorariosHomologacao"},
    {"Cadastros1", "N1", "-", -1, false, ""},
    {"Cadastros1", "Sair1", "Sai&r", -1, false, ""},
    {"", "Aplicativos1", "&Editar", 0, true, ""},
    {"Aplicativos1", "BaixarGuiasAcordo1", "Baixar Guias Acordo", 0, false, "TformRecGuiaAcordo"},
    {"Aplicativos1", "Recebimentos1", "&Baixar Recebimentos", 0, false, "TformRecebimentos"},
    {"Aplicativos1", "BaixarBoletosNossoNmero1", "Baixar Boletos - Nosso Número", 0, false, "TfrmBaixaBoletos"},
    {"Aplicativos1", "Recebimento1", "&Consultar Recebimentos", 0, false, "TformRecebimentos"},
    {"Aplicativos1", "ConsultarRecebimentoBaixacomRetorno1", "Consultar Recebimento / Baixa com Retorno", 0, false, "TformRecebimentos"},
    {"Aplicativos1", "Caixa2", "Cai&xa", 0, false, "TformCaixa"},
    {"Aplicativos1", "Boletos1", "Boletos", 0, false, "TfrmBoletos"},
    {"Aplicativos1", "N28", "-", 0, false, ""},
    {"Aplicativos1", "Processarboletos2", "Gerar Arquivo de Remessa (Boletos)", 0, false, "TformGeraRemessa"},
    {"Aplicativos1", "N19", "-", -1, false, ""},
    {"Aplicativos1", "BaixarRecebimentosSciosUsurios1", "Baixar Recebimentos Sócios/Usuários", 0, false, "TformRecSocioUsuario"},
    {"Aplicativos1", "ConsultarRecebimentosSciosUsurios1", "Consultar Recebimentos Sócios/Usuários", 0, false, "TformRecSocioUsuario"},
    {"Aplicativos1", "N3", "-", -1, false, ""},
    {"Aplicativos1", "Convites1", "C&onvites", 0, false, "TformConvites"},
    {"Aplicativos1", "N25", "-", -1, false, ""},
    {"Aplicativos1", "AgendaHomologao1", "Agenda Homologação", 0, false, "TformAgendaHomologacao"},
    {"", "Relatrios1", "&Relatórios", 0, true, ""},
    {"Relatrios1", "Patronais1", "Patronais", 0, true, ""},
    {"Patronais1", "Patronais2", "Patronais", 0, false, "TformRelEmp"},
    {"Patronais1", "Patronais3", "Patronais por Municípios", 0, false, "TformRelEmpCidades"},
    {"Patronais1", "PatronaissemNegocial1", "Patronais sem Negocial", 0, false, "TformRelEmpNegocial"},
    {"Patronais1", "EmpresascomScios2", "&Patronais com Sócios", 0, false, "TformRelEmpSoc1"},
    {"Patronais1", "EmpresascomScios1", "P&atronais e Sócios", 0, false, "TformRelEmpSoc"},
    {"Patronais1", "PatronaisporCategoria1", "Patronais por Categoria", 0, false, "TformRelEmpCategoria"},
    {"Patronais1", "ListadeVotantes1", "Lista de Votantes", 0, false, "TformRelVotantes"},
    {"Patronais1", "ListadeVotantes2", "Lista de Votantes - Sócios Usuários", 0, false, "TformRelVotantesSocUsuario"},
    {"Relatrios1", "Scios3", "Sócios", 0, true, ""},
    {"Scios3", "Scios5", "Sócios", 0, false, "TformRelSocios"},
    {"Scios3", "SciosUsurios3", "Sócios/Usuários", 0, false, "TformRelSociosUsuarios"},
    {"Scios3", "ScioscomDependentes1", "&Sócios com Dependentes", 0, false, "TformRelSocDep"},
    {"Scios3", "ScioseDependentes1", "Sócios e Dependentes", 0, false, "TformRelSocDep2"},
    {"Scios3", "SciosCancelados1", "Sócios Ca&ncelados", 0, false, "TformRelSocCancelados"},
    {"Scios3", "Sciosdemitidos1", "Sócios Demitidos", 0, false, "TformRelSocDemitidos"},
    {"Scios3", "ScioporE1", "Sócio por Municípios e Empresas", 0, false, "TformRelSocMunEmp"},
    {"Scios3", "ScioEsposaoporMunicpioeEmpresa1", "Sócio e Dependente por Município e Empresa", 0, false, "TformRelSocDepMunEmp"},
    {"Scios3", "SciosInativosporMunicpioseEmpresa1", "Sócios Inativos por Municípios e Empresa", 0, false, "TformRelSocInativoMunEmp"},
    {"Scios3", "Aniversariantes1", "Aniversariantes", 0, false, "TformRelAniversariantes"},
    {"Scios3", "SciosPerodo1", "Sócios por tempo de filiação", 0, false, "TformRelSociosPeriodo"},
    {"Scios3", "SciosContribuies1", "Sócios detalhados por Contribuições ", 0, false, "TformRelSocContribuicoes"},
    {"Relatrios1", "Associaes3", "Associações", 0, false, "TformRelAssoc"},
    {"Relatrios1", "Escritrios2", "Escritórios", 0, false, "TformRelEsc"},
    {"Relatrios1", "EscritriosEmpresas1", "&Escritórios e Empresas", 0, false, "TformRelEscEmp"},
    {"Relatrios1", "otalAtivos1", "&Total Ativos", 0, false, "TFormTotalAtivos"},
    {"Relatrios1", "Dentista3", "Sócios agendados para Dentista", 0, false, "TformRelAtendDentista"},
    {"Relatrios1", "N12", "-", -1, false, ""},
    {"Relatrios1", "Etiquetas1", "Etiquetas", 0, true, ""},
    {"Etiquetas1", "Avulsas1", "Avulsas", 0, false, "TformRelEtiqAvulsas"},
    {"Etiquetas1", "Associaes2", "Associações", 0, false, "TformRelEtiqAssoc"},
    {"Etiquetas1", "EtiquetasdasEmpresas1", "Empresas", 0, false, "TformRelEtiqPat"},
    {"Etiquetas1", "EtiquetasdosEscritrios1", "Escritórios", 0, false, "TformRelEtiqEsc"},
    {"Etiquetas1", "Scios2", "Sócios", 0, false, "TformRelEtiqSoc"},
    {"Etiquetas1", "N20", "-", -1, false, ""},
    {"Etiquetas1", "SciosUsurios2", "Sócios/Usuários", 0, false, "TformRelEtiqSocUsuario"},
    {"Etiquetas1", "N23", "-", 0, false, ""},
    {"Etiquetas1", "Sciosqueforaaodentista1", "Sócios que marcaram Dentista", 0, false, "TformRelEtiqSocDentista"},
    {"Relatrios1", "MalaDireta1", "Mala Direta", 0, true, ""},
    {"MalaDireta1", "Empresas1", "Empresas", 0, false, "TformMalaDiretaPat"},
    {"MalaDireta1", "Scios4", "Sócios", 0, false, "TformMalaDiretaSoc"},
    {"Relatrios1", "N27", "-", 0, false, ""},
    {"Relatrios1", "GuiasReceber1", "&Contribuições a Receber", 0, false, "TformRelGuiasReceber"},
    {"Relatrios1", "MensalidadesReceber1", "Mensalidades a Receber", 0, false, "TformRelGuiasSocUsuario"},
    {"Relatrios1", "CartadeCobrana1", "Carta de Cobrança", 0, false, "TformRelCartaCobranca"},
    {"Relatrios1", "ConfernciadeAssociativa1", "Conferência de Associativa", 0, false, "TfrmRelConferenciaAssociativa"},
    {"Relatrios1", "N26", "-", -1, false, ""},
    {"Relatrios1", "Recebimentos2", "Recebimentos", 0, false, "TformRelRecebimentos"},
    {"Relatrios1", "N14", "-", -1, false, ""},
    {"Relatrios1", "GuiaAssociativa1", "&Guia Associativa", 0, false, "TformRelAssociativa"},
    {"Relatrios1", "GuiaConfederativa1", "G&uia Confederativa", 0, false, "TformRelConfederativa"},
    {"Relatrios1", "GuiaMensalidadeScioUsurio1", "Guia Mensalidade Sócio/Usuário", 0, false, "TformRelSocioUsuario"},
    {"Relatrios1", "GuiaNegocial1", "Guia &Negocial / Assistencial", 0, false, "TformRelNegocial"},
    {"Relatrios1", "GuiaSindical1", "Guia Sin&dical", 0, false, "TformRelSindical"},
    {"Relatrios1", "OutrasGuias1", "Outras Guias", 0, false, "TformRelOutrasGuias"},
    {"Relatrios1", "N4", "-", -1, false, ""},
    {"Relatrios1", "VersodasGuias1", "&Verso das Guias", 0, false, "TfrmVersoGuias"},
    {"Relatrios1", "GuiadosJogos1", "Guia dos &Jogos", 0, false, "TformRelJogos"},
    {"Relatrios1", "GuiadaColniadePesca1", "Guia da Colônia de Pesca", 0, false, "TfrmGuiaColoniaPesca"},
    {"Relatrios1", "ConvitesparaClube1", "Convites para Clube", 0, false, "TfrmConvitesClube"},
    {"", "Utilitrios1", "&Ferramentas", 0, true, ""},
    {"Utilitrios1", "UsuriosdoSistema1", "&Usuários do Sistema", 0, false, "TformCadUsuarios"},
    {"Utilitrios1", "Parmetrosdosistema1", "Parâmetros do sistema", 0, false, "TfrmParametros"},
    {"Utilitrios1", "N5", "-", -1, false, ""},
    {"Utilitrios1", "Efetuarlogof1", "&Efetuar logof", -1, false, ""},
    {"Utilitrios1", "TrocaSenha", "&Trocar senha", -1, false, ""},
    {"Utilitrios1", "N10", "-", -1, false, ""},
    {"Utilitrios1", "Reparararquivos1", "&Reparar arquivos", 0, false, ""},
    {"Utilitrios1", "GeraArquivoparaoClube1", "Gera Arquivo para o Clube", 0, false, "TformClube"},
    {"Utilitrios1", "Backup1", "&Fazer Backup", 0, false, ""},
    {"Utilitrios1", "RestaurarBackup1", "Rest&aurar Backup", 0, false, ""},
    {"Utilitrios1", "N11", "-", -1, false, ""},
    {"Utilitrios1", "Excluirconvites1", "Excluir &convites", 0, false, "TFormExcluiConvites"},
    {"Utilitrios1", "ExcluirAgendadentista1", "Excluir Agenda dentista", 0, false, "TformExcluiConsultasDentista"},
    {"Utilitrios1", "ExcluiSciosinativos1", "Excluir &sócios inativos", 0, false, ""},
    {"Utilitrios1", "Excluirsciosmaiores1", "E&xcluir sócios maiores", 0, false, "TFormIdadeExclusao"},
    {"Utilitrios1", "N13", "-", -1, false, ""},
    {"Utilitrios1", "EnviarEmails1", "Enviar E-Mails", 0, false, "TFormEnviaEmail"},
    {"Utilitrios1", "EnviarSMS1", "Enviar SMS", 0, false, "TformEnviaSMSSocios"},
    {"Utilitrios1", "Gerararq1", "Gerar Arquivo de associações", 0, false, "TformGeraArqAssociacoes"},
    {"Utilitrios1", "GerarArquivodeScios1", "Gerar Arquivo de Sócios", 0, false, "TformGeraArqSocios"},
    {"Utilitrios1", "GerarArquivodePatronais1", "Gerar Arquivo de Patronais", 0, false, "TformGeraArqPatronais"},
    {"Utilitrios1", "GerarArquivodePatronaisEscritrios1", "Gerar Arquivo de Patronais/Escritórios", 0, false, "TformGeraArqPatronaisEscrit"},
    {"", "Ajuda1", "Aj&uda", -1, true, ""},
    {"Ajuda1", "SuporteOnLineviaChat1", "Suporte On-Line via Chat", 0, false, ""},
    {"Ajuda1", "N22", "-", -1, false, ""},
    {"Ajuda1", "Checarnovasverses1", "Checar novas versões...", 0, false, ""},
    {"Ajuda1", "N24", "-", 0, false, ""},
    {"Ajuda1", "Sobre1", "&Sobre...", -1, false, "TformSobre"},
};

// Items whose work lives in this window.
const QStringList kBuiltIn = {QStringLiteral("Sair1"), QStringLiteral("Efetuarlogof1"), QStringLiteral("TrocaSenha"),
                              QStringLiteral("UsuriosdoSistema1"), QStringLiteral("ExcluiSciosinativos1"),
                              QStringLiteral("SuporteOnLineviaChat1")};
// Items that close the child windows and the connection around their dialog.
const QStringList kDatabaseWork = {QStringLiteral("Backup1"), QStringLiteral("RestaurarBackup1"), QStringLiteral("Reparararquivos1")};

// Tables whose rows belong to a member and keep him from being deleted.
const char* const kMemberSatellites[] = {"Dependentes", "PatronalSocio", "SocioContribuicao"};

// Toolbar buttons that follow a menu item.
const QList<QPair<const char*, const char*>> kToolbarTwins = {
    {"btnRecebimentos", "Recebimentos1"}, {"btnPatronal", "Patronal1"},           {"btnSocios", "Scios1"},
    {"btnDentista", "Agenda1"},           {"btnHomologacao", "AgendaHomologao1"}, {"btnConvites", "Convites1"},
    {"btnSocUsuario", "SciosUsurios1"},   {"btnSuporte", "SuporteOnLineviaChat1"}, {"btnSair", "Sair1"},
};

// What a user whose rights could not be read may still do.
const QStringList kSemAcessos = {QStringLiteral("Sair1"), QStringLiteral("Efetuarlogof1")};

QString paiDe(const QString& name)
{
    static const QHash<QString, QString> parents = [] {
        QHash<QString, QString> out;
        for (const MenuItemDef& def : kMenu)
            out.insert(QString::fromLatin1(def.name), QString::fromLatin1(def.parent));
        return out;
    }();
    return parents.value(name);
}

// True for the items a user without readable rights keeps, and the menus that hold them.
bool semAcessosPermite(const QString& name)
{
    for (const QString& allowed : kSemAcessos)
        for (QString n = allowed; !n.isEmpty(); n = paiDe(n))
            if (n == name)
                return true;
    return false;
}

// Labels pop-up items and their twins in the main menu.
const QList<QPair<const char*, const char*>> kLabelTwins = {
    {"mnuEtiqAvulsas", "Avulsas1"},
    {"mnuEtiqAssociacoes", "Associaes2"},
    {"mnuEtiqEmpresas", "EtiquetasdasEmpresas1"},
    {"mnuEtiqEscritorios", "EtiquetasdosEscritrios1"},
    {"mnuEtiqSocios", "Scios2"},
    {"mnuEtiqSocUsuarios", "SciosUsurios2"},
};
const QStringList kLabelCaptions = {QStringLiteral("Avulsas"),     QStringLiteral("Associações"), QStringLiteral("Empresas"),
                                    QStringLiteral("Escritórios"), QStringLiteral("Sócios"),      QStringLiteral("Sócios/Usuários")};

} // namespace

const QList<MenuItemDef>& TfrmPrincipal::menuDefs()
{
    return kMenu;
}

TfrmPrincipal::TfrmPrincipal(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    frmPrincipal = this;
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(mdiArea);
    forms::setMainWindow(this);
    forms::setMdiArea(mdiArea);

    criaMenu();
    criaBarra();

    painelUsuario = new QLabel;
    painelUsuario->setObjectName(QStringLiteral("StatusBar1Panel0"));
    painelUsuario->setFixedWidth(180);
    painelTexto = new QLabel(QStringLiteral("Vorso - Quindral"));
    painelTexto->setObjectName(QStringLiteral("StatusBar1Panel1"));
    painelTexto->setFixedWidth(400);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(painelUsuario);
    statusBar()->addWidget(painelTexto);

    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal()
{
    if (frmPrincipal == this)
        frmPrincipal = nullptr;
}

void TfrmPrincipal::criaMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuPrincipal"));
    QHash<QString, QMenu*> menus;
    for (const MenuItemDef& def : kMenu) {
        const QString name = QString::fromLatin1(def.name);
        const QString caption = QString::fromUtf8(def.caption);
        const QString parentName = QString::fromLatin1(def.parent);
        QAction* action = nullptr;
        if (def.submenu) {
            QMenu* menu = new QMenu(caption, this);
            menu->setObjectName(name);
            menus.insert(name, menu);
            if (parentName.isEmpty())
                action = bar->addMenu(menu);
            else
                action = menus.value(parentName)->addMenu(menu);
        } else {
            QMenu* parentMenu = menus.value(parentName);
            if (caption == QLatin1String("-")) {
                action = parentMenu->addSeparator();
            } else {
                action = parentMenu->addAction(caption);
                connect(action, &QAction::triggered, this, [this, name] { executa(name); });
            }
        }
        action->setObjectName(name);
        action->setProperty("Tag", def.tag);
        action->setProperty("Form", QString::fromLatin1(def.form));
        m_items.insert(name, action);
    }
}

void TfrmPrincipal::criaBarra()
{
    tbrMain = addToolBar(QStringLiteral("tbrMain"));
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrMain->setMovable(false);
    tbrMain->setIconSize(QSize(32, 32));

    pmEtiquetas = new QMenu(this);
    pmEtiquetas->setObjectName(QStringLiteral("pmEtiquetas"));
    for (qsizetype i = 0; i < kLabelTwins.size(); ++i) {
        const QString name = QString::fromLatin1(kLabelTwins.at(i).first);
        const QString twin = QString::fromLatin1(kLabelTwins.at(i).second);
        QAction* a = pmEtiquetas->addAction(kLabelCaptions.at(i));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, twin] { clica(twin); });
        m_etiquetas.insert(name, a);
    }
    connect(pmEtiquetas, &QMenu::aboutToShow, this, &TfrmPrincipal::pmEtiquetasPopup);

    const struct {
        const char* name;
        const char* caption;
        const char* item; // the menu item it clicks (empty: the labels pop-up)
        QStyle::StandardPixmap icon;
        bool spaceBefore;
    } buttons[] = {
        {"btnRecebimentos", "&Receber", "Recebimentos1", QStyle::SP_DialogApplyButton, false},
        {"btnPatronal", "&Patronal", "Patronal1", QStyle::SP_ComputerIcon, true},
        {"btnSocios", "&Sócios", "Scios1", QStyle::SP_DirHomeIcon, false},
        {"btnEtiquetas", "&Etiquetas", "", QStyle::SP_FileDialogListView, false},
        {"btnDentista", "Dentista", "Agenda1", QStyle::SP_FileDialogContentsView, true},
        {"btnHomologacao", "Homolog...", "AgendaHomologao1", QStyle::SP_FileDialogDetailedView, false},
        {"btnConvites", "Convites", "Convites1", QStyle::SP_FileIcon, false},
        {"btnSocUsuario", "Sóc/Us...", "SciosUsurios1", QStyle::SP_DirIcon, false},
        {"btnSuporte", "Suporte", "SuporteOnLineviaChat1", QStyle::SP_MessageBoxQuestion, true},
        {"btnSair", "&Sair", "Sair1", QStyle::SP_DialogCloseButton, true},
    };
    for (const auto& b : buttons) {
        if (b.spaceBefore)
            tbrMain->addSeparator();
        const QString name = QString::fromLatin1(b.name);
        const QString item = QString::fromLatin1(b.item);
        QAction* a = new QAction(style()->standardIcon(b.icon), QString::fromUtf8(b.caption), this);
        a->setObjectName(name);
        a->setIconText(a->text()); // the caption as given, "..." included
        if (item.isEmpty()) {
            a->setMenu(pmEtiquetas);
            tbrMain->addAction(a);
            if (auto* button = qobject_cast<QToolButton*>(tbrMain->widgetForAction(a)))
                button->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(a, &QAction::triggered, this, [this, item] { clica(item); });
            tbrMain->addAction(a);
        }
        if (QWidget* w = tbrMain->widgetForAction(a))
            w->setObjectName(name);
        m_botoes.insert(name, a);
    }
}

QAction* TfrmPrincipal::item(const QString& name) const
{
    return m_items.value(name);
}

QAction* TfrmPrincipal::botao(const QString& name) const
{
    return m_botoes.value(name);
}

QAction* TfrmPrincipal::itemEtiqueta(const QString& name) const
{
    return m_etiquetas.value(name);
}

void TfrmPrincipal::clica(const QString& name)
{
    QAction* a = item(name);
    if (a && ativoComPais(name) && visivelComPais(name))
        a->trigger();
}

bool TfrmPrincipal::ativoComPais(const QString& name) const
{
    for (QString n = name; !n.isEmpty(); n = paiDe(n)) {
        const QAction* a = item(n);
        if (!a || !a->isEnabled())
            return false;
    }
    return true;
}

bool TfrmPrincipal::visivelComPais(const QString& name) const
{
    for (QString n = name; !n.isEmpty(); n = paiDe(n)) {
        const QAction* a = item(n);
        if (!a || !a->isVisible())
            return false;
    }
    return true;
}

bool TfrmPrincipal::disponivel(const QString& name) const
{
    const QAction* a = item(name);
    if (!a || a->menu() || a->isSeparator() || kBuiltIn.contains(name))
        return true;
    return menu_registry::has(name);
}

void TfrmPrincipal::FormCreate()
{
    Session& s = session();
    if (frmLogin) {
        if (frmLogin->fecha) {
            s.Usuario = frmLogin->Usuario_ID;
            s.NomeUsuario = frmLogin->Usuario;
            s.NivelUsuario = frmLogin->Nivel;
            s.AuditoriaDentista = frmLogin->AuditoriaDentista;
            s.AgendaHomologacao = frmLogin->AgendaHomologacao;
        }
        delete frmLogin;
        frmLogin = nullptr;
    }

    m_acessos.clear();
    m_acessosLidos = false;
    try {
        QSqlQuery q = db::exec(QStringLiteral("SELECT Menu, Visivel, Ativo FROM Acessos WHERE Usuario_ID = ?"), {s.Usuario});
        while (q.next())
            m_acessos.insert(q.value(0).toString(), {q.value(1).toInt() != 0, q.value(2).toInt() != 0});
        m_acessosLidos = true;
    } catch (const db::Error& e) {
        // Without his rights the user may only leave or log on again.
        m_acessos.clear();
        ui::error(e.message(), QStringLiteral("Erro"), this);
    }

    QString nome;
    QString versao = QStringLiteral(VORSO_VERSION);
    if (dmPrincipal) {
        try {
            dmPrincipal->abreControle();
        } catch (const db::Error& e) {
            ui::error(e.message(), QStringLiteral("Erro"), this);
        }
        nome = dmPrincipal->Controle(QStringLiteral("Nome")).toString();
        versao = dmPrincipal->VersaoSistema();
    }
    // A new database has no union name yet: the caption does not begin with a blank.
    const QString numero = QStringLiteral("v.") + versao.left(5);
    setWindowTitle(nome.trimmed().isEmpty() ? numero : nome + u' ' + numero);
    painelUsuario->setText(s.statusText());

    AplicaAcessos();
    if (!isVisible())
        showMaximized();
}

void TfrmPrincipal::AplicaAcessos()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const auto row = m_acessos.constFind(it.key());
        const bool visible = row == m_acessos.cend() ? true : row->first;
        const bool enabled = row == m_acessos.cend() ? true : row->second;
        it.value()->setVisible(visible);
        it.value()->setEnabled(enabled && disponivel(it.key()) && (m_acessosLidos || semAcessosPermite(it.key())));
    }
    for (const auto& twin : kToolbarTwins) {
        QAction* button = m_botoes.value(QString::fromLatin1(twin.first));
        const QString source = QString::fromLatin1(twin.second);
        button->setEnabled(ativoComPais(source));
        button->setVisible(visivelComPais(source));
    }
    pmEtiquetasPopup();
    // The labels button opens its pop-up only when an entry there can be chosen.
    bool algumaEtiqueta = false;
    for (const QAction* a : std::as_const(m_etiquetas))
        algumaEtiqueta = algumaEtiqueta || (a->isVisible() && a->isEnabled());
    m_botoes.value(QStringLiteral("btnEtiquetas"))->setEnabled(algumaEtiqueta);
}

void TfrmPrincipal::pmEtiquetasPopup()
{
    for (const auto& twin : kLabelTwins) {
        QAction* a = m_etiquetas.value(QString::fromLatin1(twin.first));
        const QString source = QString::fromLatin1(twin.second);
        a->setEnabled(ativoComPais(source));
        a->setVisible(visivelComPais(source));
    }
}

bool TfrmPrincipal::FechaJanelas()
{
    const QList<QMdiSubWindow*> children = mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty())
        return true;
    const int answer = ui::message(QStringLiteral("Para efetuar esta operação, o sistema fechará todas\n"
                                                  "as janelas, podendo ocorrer a perda de dados\n"
                                                  "        caso não tenha sido gravado ainda.\n"
                                                  "           Deseja continuar assim mesmo?"),
                                   QStringLiteral("Atenção"), ui::Icon::Warning, ui::Yes | ui::No, this);
    if (answer != ui::Yes)
        return false;
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
    // A window that asked and was told to stay keeps the operation from going on.
    for (QMdiSubWindow* child : mdiArea->subWindowList())
        if (child->isVisible())
            return false;
    return true;
}

void TfrmPrincipal::executa(const QString& name)
{
    ui::guard([this, name] {
        if (name == QLatin1String("Sair1"))
            Sair1Click();
        else if (name == QLatin1String("Efetuarlogof1"))
            Efetuarlogof1Click();
        else if (name == QLatin1String("TrocaSenha"))
            TfrmTrocaSenha::abre();
        else if (name == QLatin1String("UsuriosdoSistema1"))
            AbreFormulario(formCadUsuarios);
        else if (name == QLatin1String("ExcluiSciosinativos1"))
            ExcluiSciosinativos1Click();
        else if (name == QLatin1String("SuporteOnLineviaChat1"))
            SuporteOnLineviaChat1Click();
        else if (name == QLatin1String("GuiaSindical1"))
            GuiaSindical1Click();
        else if (kDatabaseWork.contains(name))
            manutencaoBanco(name);
        else if (const auto open = menu_registry::opener(name))
            open();
    });
}

void TfrmPrincipal::Efetuarlogof1Click()
{
    // The windows opened under this login must not stay open under the next one.
    if (!FechaJanelas())
        return;
    hide();
    AbreFormulario(frmLogin, true);
    if (program::ending()) {
        delete frmLogin;
        return;
    }
    FormCreate();
}

void TfrmPrincipal::GuiaSindical1Click()
{
    if (dmPrincipal && dmPrincipal->qrySindicato.isEmpty())
        dmPrincipal->abreSindicato();
    const QString codigo = ExtraiDigitosOuZero(dmPrincipal ? dmPrincipal->Sindicato(QStringLiteral("Codigo")).toString() : QString());
    const QString agencia = dmPrincipal ? dmPrincipal->Sindicato(QStringLiteral("AgenciaSindical")).toString() : QString();
    if (codigo != QLatin1String("0") && !agencia.isEmpty()) {
        if (const auto open = menu_registry::opener(QStringLiteral("GuiaSindical1")))
            open();
        return;
    }
    ui::message(QStringLiteral("Para impressão da Guia Sindical é necessário cadastrar a agência e o Código da Entidade Sindical "
                               "no cadastro Sindicato na aba \"Guias\" e depois na aba \"Sindical\"."),
                QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
}

void TfrmPrincipal::ExcluiSciosinativos1Click()
{
    if (ui::message(QStringLiteral("Tem certeza que deseja excluir todos os sócios inativos?"), QStringLiteral("Exclusão"),
                    ui::Icon::Question, ui::Yes | ui::No, this)
        != ui::Yes)
        return;
    // A member whose dependants, employment periods or contributions are on file keeps his
    // row: those rows need it, and the purge removes members only (a proposal goes with its
    // member). The office is told how many stayed.
    const QString inativo = QStringLiteral("Ativo = 0 AND Cancelado = 0");
    QString usado;
    for (const char* table : kMemberSatellites)
        usado += QStringLiteral(" OR EXISTS (SELECT 1 FROM %1 x WHERE x.Tipo_ID = Socios.Tipo_ID AND x.Socio_ID = Socios.Socio_ID)")
                     .arg(QLatin1String(table));
    usado = QStringLiteral("(") + usado.mid(4) + QStringLiteral(")");
    int mantidos = 0;
    {
        db::Transaction t;
        mantidos = db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE ") + inativo + QStringLiteral(" AND ") + usado).toInt();
        db::exec(QStringLiteral("DELETE FROM Socios WHERE ") + inativo + QStringLiteral(" AND NOT ") + usado);
        t.commit();
    }
    if (dmPesquisas)
        dmPesquisas->refresh(QStringLiteral("Socios"));
    ui::message(QStringLiteral("Sócios inativos excluídos com sucesso!"), QStringLiteral("Exclusão"), ui::Icon::Warning, ui::Ok, this);
    if (mantidos > 0)
        ui::message(QStringLiteral("%1 sócio(s) inativo(s) não foi(ram) excluído(s) por ter(em) dependentes, "
                                   "períodos em empresas ou contribuições cadastrados.")
                        .arg(mantidos),
                    QStringLiteral("Exclusão"), ui::Icon::Information, ui::Ok, this);
}

void TfrmPrincipal::SuporteOnLineviaChat1Click()
{
    const QString address = settings::text(QStringLiteral("Suporte"), QStringLiteral("Chat"));
    if (address.isEmpty()) {
        ui::message(QStringLiteral("O endereço do suporte on-line não está configurado."), QStringLiteral("Aviso"),
                    ui::Icon::Information, ui::Ok, this);
        return;
    }
    ui::processes().startDetached(QStringLiteral("xdg-open"), {address});
}

void TfrmPrincipal::manutencaoBanco(const QString& name)
{
    const auto open = menu_registry::opener(name);
    if (!open || !FechaJanelas())
        return;
    if (dmPesquisas)
        dmPesquisas->closeAll();
    if (dmPrincipal)
        dmPrincipal->fechaConexao();
    try {
        open();
    } catch (...) {
        if (dmPrincipal)
            dmPrincipal->abreConexao();
        throw;
    }
    // A restore ends the program; the replaced file is opened by the next start.
    if (program::ending())
        return;
    if (dmPrincipal) {
        dmPrincipal->abreConexao();
        // A restored file may hold another union record.
        dmPrincipal->abreSindicato();
        dmPrincipal->abreControle();
    }
    if (dmPesquisas)
        dmPesquisas->refreshAll();
}

void TfrmPrincipal::Sair1Click()
{
    program::end(0);
}

void TfrmPrincipal::closeEvent(QCloseEvent* event)
{
    event->accept();
    program::end(0);
}
