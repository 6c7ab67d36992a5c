/*
 * Slip form for a contribution kind whose columns, captions, SQL condition and optional widgets
 * come from a ConfigFormaGuia; TformRelAssociativa builds on it. The constructor reads the kind's
 * bank account, which decides whether rows come from registered boletos, then CarregaPatronais
 * fills m_linhas and shows them as a flat list or a tree by office, each item holding its index
 * into m_linhas. executa checks the action against the union record and hands over to
 * saidaGuiasOuBoletos or ImprimePreImpressos. montaDocumento turns rows into guide or boleto pages
 * through virtual hooks that subclasses override. m_ocupado keeps a second run and window closing
 * out while a batch works.
 */
#include "slips/RelConfederativa.h"

#include "core/config/Settings.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/Pesquisas.h"
#include "core/helpers/DigitosVerificadores.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "core/helpers/FuncoesTexto.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/net/Http.h"
#include "platform/report/FileOutput.h"
#include "platform/report/Output.h"
#include "platform/textprint/TextReport.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/common/EntityPickers.h"
#include "slips/Boletos.h"
#include "slips/GeracaoBoletos.h"
#include "slips/PreImpressos.h"
#include "slips/SubstituiTags.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace slips {

// The refusal shared by executa, which checks before any work, and montaDocumento, which meets the
// same condition while building.
QString semBlocoFixo()
{
    return QStringLiteral("A guia não pode ser gerada: o CNPJ do sindicato, que o identifica no código de barras, não "
                          "está cadastrado ou não é válido. Informe o CNPJ no cadastro do Sindicato (ou os 19 dígitos na "
                          "chave BlocoFixo da seção [Guia] do arquivo de configuração).");
}

// A configured BlocoFixo is returned as typed, without checks; otherwise the block is 19
// characters. For a 14-digit CNPJ beginning 12345678 that passes ValidaCNPJ, the result is eleven
// zeros followed by 12345678. An empty result is the refusal callers test for.
QString blocoFixoGuia()
{
    const QString configurado = settings::text(QStringLiteral("Guia"), QStringLiteral("BlocoFixo")).trimmed();
    if (!configurado.isEmpty())
        return configurado;
    // Eleven zeros (the guide has no amount) and the root of the union's CNPJ, its first eight digits.
    const QString cnpj = ExtraiDigitos(registroSindicato().value(QStringLiteral("CNPJ")).toString());
    if (cnpj.size() != 14 || !ValidaCNPJ(cnpj))
        return {};
    return QString(11, u'0') + cnpj.left(8);
}

// Looks in the configured logo folder for the trimmed bank code with .png, then .jpg, then .bmp,
// and the first file that reads as an image wins; "104" tries 104.png first. No folder, or no
// readable file, gives a null image.
QImage logoDoBanco(const QString& banco)
{
    const QString pasta = settings::text(QStringLiteral("Boletos"), QStringLiteral("PastaLogos")).trimmed();
    if (pasta.isEmpty())
        return QImage();
    for (const char* ext : {".png", ".jpg", ".bmp"}) {
        const QString f = QDir(pasta).filePath(banco.trimmed() + QString::fromLatin1(ext));
        if (QFileInfo::exists(f)) {
            QImageReader r(f);
            const QImage img = r.read();
            if (!img.isNull())
                return img;
        }
    }
    return QImage();
}

namespace {

// Columns of the employer query that CfgContrib may show.
const QStringList kCamposLista = {
    QStringLiteral("RazaoSocial"),  QStringLiteral("CNPJ/CEI"),       QStringLiteral("Municipio"),
    QStringLiteral("Escritorio"),   QStringLiteral("NomeEscritorio"), QStringLiteral("EmailEscritorio"),
    QStringLiteral("Categoria_ID"), QStringLiteral("Categoria"),      QStringLiteral("Email"),
    QStringLiteral("Patronal_ID"),  QStringLiteral("Escritorio_ID")};

// A column title's ORDER BY; empty keeps the current order.
QString ordemDoTitulo(const QString& titulo)
{
    // Matched against the header caption exactly, so a CfgContrib column whose description is not
    // in this list leaves the order as it was.
    if (titulo == QStringLiteral("Código"))
        return QStringLiteral("P.Patronal_ID");
    if (titulo == QStringLiteral("Nome"))
        return QStringLiteral("P.RazaoSocial");
    if (titulo == QStringLiteral("CNPJ"))
        return QStringLiteral("P.\"CNPJ/CEI\"");
    if (titulo == QStringLiteral("Município"))
        return QStringLiteral("M.Nome");
    if (titulo == QStringLiteral("Escritório"))
        return QStringLiteral("E.Escritorio_ID, P.RazaoSocial");
    if (titulo == QStringLiteral("Grupo"))
        return QStringLiteral("C.Descricao");
    return QString();
}

// The same order as the "Escritório" header. The grouped tree starts a new office node whenever
// the office changes between consecutive rows, so it relies on rows of one office being adjacent.
const QString kOrdemPadrao = QStringLiteral("E.Escritorio_ID, P.RazaoSocial");

// A compact array such as [12,40] binds as one parameter and json_each expands it, so any number
// of employers needs a single placeholder.
QString listaJson(const QList<qint64>& ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Only codes 1, 33, 104 and 399 have boleto layouts here; "033" parses to 33 and passes, while
// blank or non-numeric text does not.
bool bancoComLayout(const QString& banco)
{
    bool ok = false;
    const int n = banco.trimmed().toInt(&ok);
    return ok && (n == 1 || n == 33 || n == 104 || n == 399);
}

// The text must start with "Banco ": saidaGuiasOuBoletos recognises this error by that prefix and
// carries on with the next lot instead of stopping.
QString naoImplementado(const QString& banco)
{
    return QStringLiteral("Banco ") + banco
        + QStringLiteral(" não implementado. Entre em contato conosco para podermos "
                         "implementá-lo");
}

} // namespace

// ---------------------------------------------------------------- creation

ConfigFormaGuia configNegocial()
{
    // Kind 2. Competence follows the due date, the category filter and the free-text panel are
    // shown, and a SICAP boleto is printed as a guide.
    ConfigFormaGuia c;
    c.guia = 2;
    c.palavra = QStringLiteral("Negocial");
    c.documento = QStringLiteral("Boleto Negocial");
    c.assunto = QStringLiteral("Contribuição Negocial ref. ");
    c.colunaConta = QStringLiteral("ContaNegocial_ID");
    c.colunaLocal = QStringLiteral("LocalPgtoNegocial");
    c.colunaInstrucoes = QStringLiteral("InstrucoesNegocial");
    c.colunaMostrarValor = QStringLiteral("MostrarVrBoletoNegocial");
    c.flagPatronal = QStringLiteral("Negocial");
    c.seriePreImpresso = 2;
    c.competenciaPropria = false;
    c.filtroCategoria = true;
    c.textosLivres = true;
    c.sicapComoGuia = true;
    c.colunaCodBarras = QStringLiteral("CodBarrasNegocial");
    c.documentoGuia = QStringLiteral("Guias Negociais");
    c.documentoComDataHora = false;
    c.pdfPreImpressoVisualiza = true;
    c.objeto = QStringLiteral("formRelNegocial");
    c.titulo = QStringLiteral("Impressão de Guias Negociais / Assistenciais");
    c.semBoletos = QStringLiteral("Não existem boletos processados para o vencimento indicado");
    return c;
}

// A form built this way uses a default-constructed configuration.
TformRelConfederativa::TformRelConfederativa(QWidget* parent) : TformRelConfederativa(ConfigFormaGuia{}, parent)
{
}

// The first day of the competence month, from the competence picker when the kind has one and from
// the due date otherwise; a due date of 15/03 gives 01/03.
QDate TformRelConfederativa::competencia() const
{
    return dates::monthStart(m_cfg.competenciaPropria ? dtCompetencia->date() : dtVencimento->date());
}

// Builds every widget first, then reads the union record and the account, then wires signals. The
// date pickers receive their initial values before their dateChanged connections exist, so the
// only initial load is the explicit one at the end.
TformRelConfederativa::TformRelConfederativa(const ConfigFormaGuia& cfg, QWidget* parent) : QWidget(parent), m_cfg(cfg)
{
    setObjectName(m_cfg.objeto);
    setWindowTitle(m_cfg.titulo);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);

    barBotoes1 = new QToolBar(this);
    barBotoes1->setObjectName(QStringLiteral("barBotoes1"));
    // All toolbar buttons show text only.
    const ui::BarButton texto{.style = Qt::ToolButtonTextOnly};
    btnModo = ui::barButton(barBotoes1, "btnModo", QStringLiteral("Lista"), texto);
    btnModo->setCheckable(true);
    btnProcessar = ui::barButton(barBotoes1, "btnProcessar", QStringLiteral("Processar"), texto);
    btnCancelar = ui::barButton(barBotoes1, "btnCancelar", QStringLiteral("Cancelar"), texto);
    sepProcessar = barBotoes1->addSeparator();
    sepProcessar->setObjectName(QStringLiteral("sepProcessar"));
    btnSalvar = ui::barButton(barBotoes1, "btnSalvar", QStringLiteral("Salvar"), texto);
    btnEmail = ui::barButton(barBotoes1, "btnEmail", QStringLiteral("E-mail"), texto);
    btnImprime = ui::barButton(barBotoes1, "btnImprime", QStringLiteral("&Imprimir"), texto);
    btVisualiza = ui::barButton(barBotoes1, "btVisualiza", QStringLiteral("&Visualizar"), texto);
    btnSai = ui::barButton(barBotoes1, "btnSai", QStringLiteral("&Sair"), texto);
    ppOpcoes = new QMenu(this);
    ppOpcoes->setObjectName(QStringLiteral("ppOpcoes"));
    // The captions of the two file actions come from the configuration, as each kind words them
    // differently.
    Gerararquivoporempresa1 = ppOpcoes->addAction(m_cfg.textoPdfPatronal);
    Gerararquivoporempresa1->setObjectName(QStringLiteral("Gerararquivoporempresa1"));
    Gerararquivoporescritrio1 = ppOpcoes->addAction(m_cfg.textoPdfEscritorio);
    Gerararquivoporescritrio1->setObjectName(QStringLiteral("Gerararquivoporescritrio1"));
    ppOpcoesEmail = new QMenu(this);
    ppOpcoesEmail->setObjectName(QStringLiteral("ppOpcoesEmail"));
    Enviaremailparaempresa1 =
        ppOpcoesEmail->addAction(QStringLiteral("Enviar e-mail para empresas (um arquivo para cada empresa selecionada)"));
    Enviaremailparaempresa1->setObjectName(QStringLiteral("Enviaremailparaempresa1"));
    Enviaremailparaescritrio =
        ppOpcoesEmail->addAction(QStringLiteral("Enviar e-mail para escritório (um arquivo com todas empresas selecionadas)"));
    Enviaremailparaescritrio->setObjectName(QStringLiteral("Enviaremailparaescritrio"));
    btnSalvar->setMenu(ppOpcoes);
    btnSalvar->setPopupMode(QToolButton::InstantPopup);
    btnEmail->setMenu(ppOpcoesEmail);
    btnEmail->setPopupMode(QToolButton::InstantPopup);
    v->addWidget(barBotoes1);

    // Kept as a member so a subclass can add widgets to this row after the base constructor ends;
    // the stretch added last stays the final item.
    auto* datas = linhaDatas = new QHBoxLayout;
    lblVencimento = new QLabel(QStringLiteral("Vencimento"), this);
    lblVencimento->setObjectName(QStringLiteral("lblVencimento"));
    dtVencimento = new QDateEdit(this);
    dtVencimento->setObjectName(QStringLiteral("dtVencimento"));
    dtVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtVencimento->setCalendarPopup(true);
    ui::selectOnEntry(dtVencimento);
    Label4 = new QLabel(QStringLiteral("Competência"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    dtCompetencia = new QDateEdit(this);
    dtCompetencia->setObjectName(QStringLiteral("dtCompetencia"));
    dtCompetencia->setDisplayFormat(QStringLiteral("MM/yyyy"));
    dtCompetencia->setCalendarPopup(true);
    ui::selectOnEntry(dtCompetencia);
    datas->addWidget(lblVencimento);
    datas->addWidget(dtVencimento);
    datas->addSpacing(20);
    datas->addWidget(Label4);
    datas->addWidget(dtCompetencia);
    datas->addStretch();
    v->addLayout(datas);

    gbFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    gbFiltros->setObjectName(QStringLiteral("gbFiltros"));
    auto* g = new QGridLayout(gbFiltros);
    Edit1 = new QLineEdit(gbFiltros);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(70);
    lcbEscritorio = new QComboBox(gbFiltros);
    lcbEscritorio->setObjectName(QStringLiteral("lcbEscritorio"));
    txtCodPat = new QLineEdit(gbFiltros);
    txtCodPat->setObjectName(QStringLiteral("txtCodPat"));
    txtCodPat->setMaximumWidth(70);
    lcbPatronal = new QComboBox(gbFiltros);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    g->addWidget(new QLabel(QStringLiteral("Escritório (F2 - Pesquisa)"), gbFiltros), 0, 0, 1, 2);
    g->addWidget(Edit1, 1, 0);
    g->addWidget(lcbEscritorio, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Patronal (F2 - Pesquisa)"), gbFiltros), 0, 2, 1, 2);
    g->addWidget(txtCodPat, 1, 2);
    g->addWidget(lcbPatronal, 1, 3);
    // The category filter exists only when the configuration asks for it; elsewhere lcbCategoria
    // stays null, and every use checks for that.
    if (m_cfg.filtroCategoria) {
        Label7 = new QLabel(QStringLiteral("Grupo (F2 - Pesquisa)"), gbFiltros);
        Label7->setObjectName(QStringLiteral("Label7"));
        lcbCategoria = new QComboBox(gbFiltros);
        lcbCategoria->setObjectName(QStringLiteral("lcbCategoria"));
        g->addWidget(Label7, 0, 4);
        g->addWidget(lcbCategoria, 1, 4);
        g->setColumnStretch(4, 1);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addWidget(gbFiltros);
    // The free-text panel for the year, instalment and percentage texts used on guides; textosGuia
    // returns empty texts when it is absent.
    if (m_cfg.textosLivres) {
        plParcelas = new QWidget(this);
        plParcelas->setObjectName(QStringLiteral("plParcelas"));
        auto* hp = new QHBoxLayout(plParcelas);
        hp->setContentsMargins(0, 0, 0, 0);
        auto texto = [this, hp](const char* rotulo, const char* nomeRotulo, const char* nome, int maximo) {
            auto* l = new QLabel(QString::fromUtf8(rotulo), plParcelas);
            l->setObjectName(QString::fromLatin1(nomeRotulo));
            auto* e = new QLineEdit(plParcelas);
            e->setObjectName(QString::fromLatin1(nome));
            e->setMaxLength(maximo);
            hp->addWidget(l);
            hp->addWidget(e);
            return e;
        };
        txtAnoBase = texto("Ano Base", "Label4", "txtAnoBase", 20);
        txtParcela = texto("Parcela", "Label5", "txtParcela", 10);
        // The percentage caption comes from the configuration and goes through UTF-8 because the
        // helper takes a C string.
        txtPercFolha = texto(m_cfg.rotuloPercFolha.toUtf8().constData(), "Label6", "txtPercFolha", 100);
        hp->setStretchFactor(txtPercFolha, 1);
        v->addWidget(plParcelas);
    }

    ckTodos = new QCheckBox(QStringLiteral("Selecionar &Todos"), this);
    ckTodos->setObjectName(QStringLiteral("ckTodos"));
    v->addWidget(ckTodos);

    // The flat list; MontaColunas sets its columns from CfgContrib, and header clicks change the
    // order.
    lvPatronal = new QTreeWidget(this);
    lvPatronal->setObjectName(QStringLiteral("lvPatronal"));
    lvPatronal->setRootIsDecorated(false);
    lvPatronal->setUniformRowHeights(true);
    lvPatronal->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPatronal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPatronal->header()->setSectionsClickable(true);
    v->addWidget(lvPatronal, 1);

    // The grouped view; hidden until the mode button switches to it.
    plTree = new QWidget(this);
    plTree->setObjectName(QStringLiteral("plTree"));
    auto* vt = new QVBoxLayout(plTree);
    vt->setContentsMargins(0, 0, 0, 0);
    tvPatronal = new QTreeWidget(plTree);
    tvPatronal->setObjectName(QStringLiteral("tvPatronal"));
    tvPatronal->setHeaderLabels(
        {QStringLiteral("Escritório"), QStringLiteral("Patronal"), QStringLiteral("Grupo"), QStringLiteral("Município")});
    tvPatronal->setColumnWidth(0, 300);
    tvPatronal->setColumnWidth(1, 330);
    tvPatronal->setColumnWidth(2, 150);
    tvPatronal->setUniformRowHeights(true);
    vt->addWidget(tvPatronal);
    plTree->hide();
    v->addWidget(plTree, 1);

    // Shown only in registered mode when no employer has a boleto for the period, with the
    // configured message.
    plBoletos = new QLabel(m_cfg.semBoletos, this);
    plBoletos->setObjectName(QStringLiteral("plBoletos"));
    plBoletos->setAlignment(Qt::AlignCenter);
    plBoletos->hide();
    v->addWidget(plBoletos);

    // Progress panel shown while e-mails are sent and hidden again when the batch ends.
    plEnvioEmails = new QWidget(this);
    plEnvioEmails->setObjectName(QStringLiteral("plEnvioEmails"));
    auto* he = new QHBoxLayout(plEnvioEmails);
    he->addWidget(new QLabel(QStringLiteral("Enviando e-mail para:"), plEnvioEmails));
    lblEmail = new QLabel(plEnvioEmails);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    he->addWidget(lblEmail, 1);
    pbEmails = new QProgressBar(plEnvioEmails);
    pbEmails->setObjectName(QStringLiteral("pbEmails"));
    he->addWidget(pbEmails, 1);
    plEnvioEmails->hide();
    v->addWidget(plEnvioEmails);
    resize(sizeHint());

    // FormCreate: the kind's account, read once.
    const QSqlRecord s = registroSindicato();
    // A kind with its own guide has no bank account, so the account id and registered mode are not
    // read from the union record.
    if (!m_cfg.guiaPropria) {
        m_contaGuia = BuscaCampoSindicato(db::connection(), m_cfg.colunaConta);
        boletoRegistrado = conta(m_contaGuia).BoletoRegistrado;
    }
    // Processing and cancelling boletos exist only when the account registers its boletos.
    ui::showOnBar(btnProcessar, boletoRegistrado);
    ui::showOnBar(btnCancelar, boletoRegistrado);
    sepProcessar->setVisible(boletoRegistrado);
    // The default order is set before the first load so that load, and the print query, sort by
    // office and then name.
    Ordem = kOrdemPadrao;
    MontaColunas();
    carregaCombos();
    const QDate hoje = sysclock::today();
    dtVencimento->setDate(hoje);
    // The competence defaults to the first day of the previous month: on 10/05 it shows 04, as
    // 01/04.
    dtCompetencia->setDate(QDate(hoje.year(), hoje.month(), 1).addMonths(-1));
    // The due date is hidden only for a registered account on a kind with its own competence,
    // where the boleto rows carry their own due dates.
    lblVencimento->setVisible(!boletoRegistrado || !m_cfg.competenciaPropria);
    dtVencimento->setVisible(!boletoRegistrado || !m_cfg.competenciaPropria);
    Label4->setVisible(m_cfg.competenciaPropria);
    dtCompetencia->setVisible(m_cfg.competenciaPropria);
    // Salvar is hidden for pre-printed forms, which cannot become files, unless the kind prints
    // its own guide.
    ui::showOnBar(btnSalvar, m_cfg.guiaPropria || !s.value(QStringLiteral("PreImpresso")).toBool());

    connect(btnModo, &QToolButton::toggled, this, &TformRelConfederativa::alternaModo);
    connect(ckTodos, &QCheckBox::clicked, this, &TformRelConfederativa::marcaTodos);
    connect(btnProcessar, &QToolButton::clicked, this, [this] { processar(false); });
    connect(btnCancelar, &QToolButton::clicked, this, [this] { processar(true); });
    connect(btnImprime, &QToolButton::clicked, this, [this] { executa(Acao::Imprimir); });
    connect(btVisualiza, &QToolButton::clicked, this, [this] { executa(Acao::Visualizar); });
    connect(Gerararquivoporempresa1, &QAction::triggered, this, [this] { executa(Acao::PdfPatronal); });
    connect(Gerararquivoporescritrio1, &QAction::triggered, this, [this] { executa(Acao::PdfEscritorio); });
    connect(Enviaremailparaempresa1, &QAction::triggered, this, [this] { executa(Acao::EmailPatronal); });
    connect(Enviaremailparaescritrio, &QAction::triggered, this, [this] { executa(Acao::EmailEscritorio); });
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
    // The list is reloaded by the date that sets the competence: the competence picker if the kind
    // has one, otherwise the due date.
    connect(m_cfg.competenciaPropria ? dtCompetencia : dtVencimento, &QDateEdit::dateChanged, this,
            [this] { CarregaPatronais(Ordem); });
    if (!m_cfg.competenciaPropria) {
        // A form without a competence of its own: the month a tag <dtCompetencia> names is the
        // slip's own month, that of the due date.
        dtCompetencia->setDate(competencia());
        // Keeps the hidden competence picker on the due date's month as the due date changes.
        connect(dtVencimento, &QDateEdit::dateChanged, this, [this] { dtCompetencia->setDate(competencia()); });
    }
    // Typing a code looks it up in the matching combo; the list is reloaded only when filtroCodigo
    // accepts the text.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { filtroCodigo(Edit1, lcbEscritorio); });
    connect(txtCodPat, &QLineEdit::textEdited, this, [this] { filtroCodigo(txtCodPat, lcbPatronal); });
    // A combo choice writes its id into the code field, or clears it for the blank row, and
    // reloads the list.
    auto escolha = [this](QComboBox* combo, QLineEdit* edit) {
        connect(combo, &QComboBox::activated, this, [this, combo, edit](int i) {
            const QVariant id = combo->itemData(i);
            edit->setText(id.isValid() ? id.toString() : QString());
            CarregaPatronais(Ordem);
        });
    };
    escolha(lcbEscritorio, Edit1);
    escolha(lcbPatronal, txtCodPat);
    if (lcbCategoria) {
        connect(lcbCategoria, &QComboBox::activated, this, [this](int i) { escolheCategoria(lcbCategoria->itemData(i)); });
        lcbCategoria->installEventFilter(this);
    }
    // The free texts serve only unregistered guides and boletos, so the panel is hidden in
    // registered mode.
    if (plParcelas)
        plParcelas->setVisible(!boletoRegistrado);
    // Renamed after the wiring. Tags that name widgets then find the due date under "dtVencAte",
    // and "Label4" is left to the Ano Base caption of the free-text panel.
    if (!m_cfg.competenciaPropria) {
        lblVencimento->setObjectName(QStringLiteral("lblVencAte"));
        dtVencimento->setObjectName(QStringLiteral("dtVencAte"));
        Label4->setObjectName(QString()); // the name belongs to the "Ano Base" caption here
    }
    // A known header caption replaces Ordem; an unknown one keeps it. The list is reloaded either
    // way, which also resets the check marks.
    connect(lvPatronal->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        const QString o = ordemDoTitulo(lvPatronal->headerItem()->text(coluna));
        if (!o.isEmpty())
            Ordem = o;
        CarregaPatronais(Ordem);
    });
    // These four fields need the filter for F2 searching and for Delete clearing.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(lcbEscritorio), static_cast<QWidget*>(txtCodPat),
                       static_cast<QWidget*>(lcbPatronal)})
        w->installEventFilter(this);
    // The first load, run once the filters, dates and order are all in place.
    CarregaPatronais(Ordem);
}

void TformRelConfederativa::closeEvent(QCloseEvent* event)
{
    // The close is refused while processing or output runs, so the form cannot be deleted under a
    // running batch.
    if (m_ocupado) { // a batch is running: it ends first
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Accounts are looked up by id in m_contas.
engine::ContaBancaria TformRelConfederativa::conta(qint64 id) const
{
    return m_contas.conta(id);
}

// Column 0 is always the code; the others follow CfgContrib ordered by Posicao. The code column is
// 80 wide, and a configured column gets its Tamanho only when above zero, at position i + 1
// because of the code column.
void TformRelConfederativa::MontaColunas()
{
    m_colunas.clear();
    QStringList titulos{QStringLiteral("Código")};
    QSqlQuery q = db::exec(QStringLiteral("SELECT Campo, Descricao, Tamanho FROM CfgContrib ORDER BY Posicao"));
    while (q.next()) {
        ColunaCfg c{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
        m_colunas.append(c);
        titulos << c.descricao;
    }
    lvPatronal->clear();
    lvPatronal->setColumnCount(int(titulos.size()));
    lvPatronal->setHeaderLabels(titulos);
    lvPatronal->setColumnWidth(0, 80);
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas.at(i).tamanho > 0)
            lvPatronal->setColumnWidth(i + 1, m_colunas.at(i).tamanho);
}

// Row 0 of each combo is the blank choice that the Delete handling returns to.
void TformRelConfederativa::carregaCombos()
{
    showLookupWithBlank(lcbEscritorio, QStringLiteral("qryEscritorioLookup"), this);
    showLookupWithBlank(lcbPatronal, QStringLiteral("qryPatronalLookup"), this);
    if (lcbCategoria)
        showLookupWithBlank(lcbCategoria, QStringLiteral("qryCategoriaLookup"), this);
}

// The list is reloaded only when codigoNoCombo reports the text usable; a typed code that matches
// no row still filters, and lists nobody.
void TformRelConfederativa::filtroCodigo(QLineEdit* edit, QComboBox* combo)
{
    if (codigoNoCombo(edit, combo, QStringLiteral("Digite um número válido no código do escritório!"), this))
        CarregaPatronais(Ordem); // a code of no row lists nobody
}

// F2 on the office or employer fields opens the matching picker and applies the choice through
// filtroCodigo. Delete on the category combo clears the category filter, and on the office or
// employer combo resets it and its code; the key is swallowed while a combo's list is open.
bool TformRelConfederativa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const bool esc = watched == Edit1 || watched == lcbEscritorio;
    const bool pat = watched == txtCodPat || watched == lcbPatronal;
    if (k->key() == Qt::Key_F2 && (esc || pat)) {
        const std::optional<qint64> id = esc ? entityPickers().escritorio(this) : entityPickers().patronal(this, false);
        if (id) {
            QLineEdit* edit = esc ? Edit1 : txtCodPat;
            edit->setText(QString::number(*id));
            filtroCodigo(edit, esc ? lcbEscritorio : lcbPatronal);
        }
        return true;
    }
    if (lcbCategoria && watched == lcbCategoria) {
        if (k->key() == Qt::Key_Delete) {
            if (!lcbCategoria->view()->isVisible())
                escolheCategoria(QVariant());
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            pesquisaCategoria();
            return true;
        }
    }
    if (k->key() == Qt::Key_Delete && (watched == lcbEscritorio || watched == lcbPatronal)) {
        auto* combo = static_cast<QComboBox*>(watched);
        if (combo->view()->isVisible()) // the list is open
            return true;
        combo->setCurrentIndex(0);
        (watched == lcbEscritorio ? Edit1 : txtCodPat)->clear();
        CarregaPatronais(Ordem);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the employer list

void TformRelConfederativa::CarregaPatronais(const QString& ordem)
{
    // The office label is its id padded to four digits plus the name: office 7 "Centro" gives
    // "0007 - Centro"; no office gives null.
    QString sql =
        QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.\"CNPJ/CEI\", M.Nome AS Municipio, E.Escritorio_ID,"
                       " CASE WHEN E.Escritorio_ID IS NULL THEN NULL ELSE printf('%04d', E.Escritorio_ID) || ' - ' || E.Nome END"
                       " AS Escritorio, E.Nome AS NomeEscritorio, E.email AS EmailEscritorio,"
                       " P.Categoria_ID, C.Descricao AS Categoria, P.email AS Email");
    QVariantList p;
    // Registered mode lists employers holding an uncancelled boleto of this kind for the
    // competence month, which is bound as an ISO date.
    if (boletoRegistrado) {
        sql += QStringLiteral(" FROM Boletos B JOIN Patronais P ON B.Patronal_ID = P.Patronal_ID"
                              " LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"
                              " LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"
                              " LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID"
                              " WHERE B.Periodo = ? AND B.Guia = ? AND B.DataCancelamento IS NULL");
        p << dates::toIso(competencia()) << m_cfg.guia;
        if (m_cfg.flagNoRegistrado)
            sql += QStringLiteral(" AND P.") + m_cfg.flagPatronal + QStringLiteral(" = 1"); // a fixed column name
    } else {
        // Unregistered mode lists employers by the configured condition, or by the kind's flag
        // column being 1 when no condition is configured.
        sql += QStringLiteral(" FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"
                              " LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"
                              " LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID"
                              " WHERE ")
            + (m_cfg.condicaoLista.isEmpty() ? QStringLiteral("P.") + m_cfg.flagPatronal + QStringLiteral(" = 1")
                                             : m_cfg.condicaoLista); // fixed SQL of the form's configuration
    }
    // Each filter adds an AND. Text that is not a number binds 0, which matches no id, so the list
    // comes up empty.
    const QString esc = Edit1->text().trimmed();
    const QString pat = txtCodPat->text().trimmed();
    bool ok = false;
    if (!esc.isEmpty()) {
        sql += QStringLiteral(" AND E.Escritorio_ID = ?");
        p << esc.toLongLong(&ok);
    }
    if (!pat.isEmpty()) {
        sql += QStringLiteral(" AND P.Patronal_ID = ?");
        p << pat.toLongLong(&ok);
    }
    // The category filter applies in registered mode only when the configuration allows it; a
    // category id of 0 lists nobody.
    if ((!boletoRegistrado || m_cfg.filtroCategoriaRegistrado) && lcbCategoria && m_categoria.isValid()) {
        sql += QStringLiteral(" AND P.Categoria_ID = ?");
        p << m_categoria;
    }
    if (!ordem.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordem; // from the fixed list of ordemDoTitulo
    // Each row is stored as a map keyed by column name. Items in both views keep an index into
    // this list, so after a reload the views are rebuilt rather than reused.
    m_linhas.clear();
    QSqlQuery q = db::exec(sql, p);
    while (q.next()) {
        QVariantMap r;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i), q.value(i));
        m_linhas.append(r);
    }
    // The shown view is rebuilt from the new rows and the others wait for alternaModo.
    plBoletos->setVisible(boletoRegistrado && m_linhas.isEmpty());
    if (btnModo->isChecked())
        PreencheArvore();
    else
        PreencheLista();
}

// An invalid or null id removes the category filter; anything else filters by its integer value.
// The combo shows the matching row, or the blank row when the id is not among its rows.
void TformRelConfederativa::escolheCategoria(const QVariant& id)
{
    m_categoria = id.isValid() && !id.isNull() ? QVariant(id.toLongLong()) : QVariant();
    if (lcbCategoria) {
        const int i = m_categoria.isValid() ? dbui::rowOfKey(lcbCategoria, m_categoria) : 0;
        lcbCategoria->setCurrentIndex(i < 0 ? 0 : i);
    }
    CarregaPatronais(Ordem);
}

void TformRelConfederativa::pesquisaCategoria()
{
    // "0" when the search found none: the filter then lists nobody until it is cleared.
    const QString codigo = AbrePesquisa(QStringLiteral("Categoria"), QStringLiteral("Categoria_ID, Descricao AS Categoria"),
                                        QStringLiteral("Categorias"), QStringLiteral("Descricao"), QStringLiteral("Categoria_ID"),
                                        QStringLiteral("Descricao"), 320, 300, false);
    bool ok = false;
    const qint64 id = codigo.toLongLong(&ok);
    escolheCategoria(ok ? QVariant(id) : QVariant(qint64(0)));
}

// Turns one stored row into a selection; an employer without an office gets office 0.
PatronalSelecionado TformRelConfederativa::selecionadoDe(int linha) const
{
    const QVariantMap& r = m_linhas.at(linha);
    PatronalSelecionado s;
    s.patronal = r.value(QStringLiteral("Patronal_ID")).toLongLong();
    s.cnpj = r.value(QStringLiteral("CNPJ/CEI")).toString();
    s.nome = r.value(QStringLiteral("RazaoSocial")).toString();
    s.emailEmpresa = r.value(QStringLiteral("Email")).toString();
    s.escritorio = r.value(QStringLiteral("Escritorio_ID")).toLongLong();
    s.nomeEscritorio = r.value(QStringLiteral("NomeEscritorio")).toString();
    s.emailEscritorio = r.value(QStringLiteral("EmailEscritorio")).toString();
    return s;
}

void TformRelConfederativa::PreencheLista()
{
    lvPatronal->clear();
    const bool todos = ckTodos->isChecked();
    QList<QTreeWidgetItem*> itens;
    itens.reserve(m_linhas.size());
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QVariantMap& r = m_linhas.at(i);
        QStringList textos{QString::number(r.value(QStringLiteral("Patronal_ID")).toLongLong()).rightJustified(4, u'0')};
        for (const ColunaCfg& c : m_colunas)
            textos << (kCamposLista.contains(c.campo) ? r.value(c.campo).toString() : QString());
        auto* it = new QTreeWidgetItem(textos);
        it->setCheckState(0, todos ? Qt::Checked : Qt::Unchecked);
        it->setData(0, Qt::UserRole, i);
        itens.append(it);
    }
    lvPatronal->addTopLevelItems(itens);
}

// Builds one bold office node per run of rows sharing an office id, with the employers under it,
// all expanded. Painting is suspended during the rebuild.
void TformRelConfederativa::PreencheArvore()
{
    forms::WaitCursor espera;
    tvPatronal->setUpdatesEnabled(false);
    tvPatronal->clear();
    const bool todos = ckTodos->isChecked();
    QTreeWidgetItem* escritorio = nullptr;
    QVariant atual = QStringLiteral("-");
    QFont negrito = tvPatronal->font();
    negrito.setBold(true);
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QVariantMap& r = m_linhas.at(i);
        const QVariant idEsc = r.value(QStringLiteral("Escritorio_ID"));
        // A new node starts on the first row and whenever the office id changes. Null and 0 both
        // read as 0, so employers without an office form one "Sem escritório" group when adjacent.
        if (!escritorio || idEsc.toLongLong() != atual.toLongLong()) {
            atual = idEsc;
            const QString texto = idEsc.isNull() || idEsc.toLongLong() == 0 ? QStringLiteral("Sem escritório")
                                                                            : r.value(QStringLiteral("Escritorio")).toString();
            escritorio = new QTreeWidgetItem(tvPatronal, {texto});
            // Auto-tristate makes the office box follow its employers, partly checked when only
            // some are, and checking it checks them all.
            escritorio->setFlags(escritorio->flags() | Qt::ItemIsAutoTristate);
            escritorio->setCheckState(0, todos ? Qt::Checked : Qt::Unchecked);
            escritorio->setForeground(0, QColor(Qt::blue));
            escritorio->setFont(0, negrito);
            escritorio->setFirstColumnSpanned(true);
        }
        // Code, dash and cleaned name, cut to 62 characters.
        const QString nome =
            (QString::number(r.value(QStringLiteral("Patronal_ID")).toLongLong()).rightJustified(4, u'0') + QStringLiteral(" - ")
             + RemoveCaracteresInvalidos(r.value(QStringLiteral("RazaoSocial")).toString()))
                .left(62);
        auto* it = new QTreeWidgetItem(
            escritorio,
            {QString(), nome, r.value(QStringLiteral("Categoria")).toString(), r.value(QStringLiteral("Municipio")).toString()});
        it->setCheckState(0, todos ? Qt::Checked : Qt::Unchecked);
        it->setData(0, Qt::UserRole, i);
    }
    tvPatronal->expandAll();
    tvPatronal->scrollToTop();
    tvPatronal->setUpdatesEnabled(true);
}

void TformRelConfederativa::alternaModo(bool agrupado)
{
    btnModo->setText(agrupado ? QStringLiteral("Agrupado") : QStringLiteral("Lista"));
    if (agrupado)
        PreencheArvore();
    else
        PreencheLista();
    lvPatronal->setVisible(!agrupado);
    plTree->setVisible(agrupado);
}

// In the tree, office nodes and their employers are set explicitly, so the result does not depend
// on tristate propagation.
void TformRelConfederativa::marcaTodos(bool on)
{
    const Qt::CheckState st = on ? Qt::Checked : Qt::Unchecked;
    if (btnModo->isChecked()) {
        for (int i = 0; i < tvPatronal->topLevelItemCount(); ++i) {
            QTreeWidgetItem* e = tvPatronal->topLevelItem(i);
            e->setCheckState(0, st);
            for (int j = 0; j < e->childCount(); ++j)
                e->child(j)->setCheckState(0, st);
        }
    } else {
        for (int i = 0; i < lvPatronal->topLevelItemCount(); ++i)
            lvPatronal->topLevelItem(i)->setCheckState(0, st);
    }
}

// Reads the marks of the visible view only; in the tree just employer items count, office nodes
// being only groupings.
QList<int> TformRelConfederativa::linhasMarcadas() const
{
    QList<int> out;
    if (btnModo->isChecked()) {
        for (int i = 0; i < tvPatronal->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* e = tvPatronal->topLevelItem(i);
            for (int j = 0; j < e->childCount(); ++j)
                if (e->child(j)->checkState(0) == Qt::Checked)
                    out.append(e->child(j)->data(0, Qt::UserRole).toInt());
        }
    } else {
        for (int i = 0; i < lvPatronal->topLevelItemCount(); ++i)
            if (lvPatronal->topLevelItem(i)->checkState(0) == Qt::Checked)
                out.append(lvPatronal->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    }
    return out;
}

QList<PatronalSelecionado> TformRelConfederativa::selecionados() const
{
    QList<PatronalSelecionado> out;
    for (int i : linhasMarcadas())
        out.append(selecionadoDe(i));
    return out;
}

// Comma-separated ids such as "12, 40"; executa uses it only to learn whether anything is marked.
QString TformRelConfederativa::ListaSelecionados() const
{
    QStringList ids;
    for (const PatronalSelecionado& s : selecionados())
        ids << QString::number(s.patronal);
    return ids.join(QStringLiteral(", "));
}

int TformRelConfederativa::ContaItens() const
{
    return int(linhasMarcadas().size());
}

// Counts distinct offices among the marked employers; all employers without an office count
// together as one.
int TformRelConfederativa::ContaEscritorios() const
{
    QSet<qint64> e;
    for (const PatronalSelecionado& s : selecionados())
        e.insert(s.escritorio);
    return int(e.size());
}

// ---------------------------------------------------------------- processing

void TformRelConfederativa::processar(bool cancelar)
{
    // With its own competence the kind passes the competence month; without it, the due date
    // itself. The form stays disabled while the boletos are processed or cancelled, and the list
    // is reloaded afterwards because the boleto rows may have changed.
    if (m_ocupado)
        return;
    m_ocupado = true;
    setEnabled(false);
    // Without a competence picker the due date goes: the dialogs take its month, the generation
    // proposes the date itself.
    const QDate data = m_cfg.competenciaPropria ? competencia() : dtVencimento->date();
    ui::guard(
        [&] {
            if (cancelar)
                CancelarBoletos(m_cfg.guia, data, this);
            else
                ProcessarBoletos(m_cfg.guia, data, this);
        },
        this);
    setEnabled(true);
    m_ocupado = false;
    CarregaPatronais(Ordem);
}

// ---------------------------------------------------------------- printing

QList<LinhaImpressao> TformRelConfederativa::linhasImpressao(const QList<qint64>& patronais) const
{
    // Builds the address fields in SQL. Endereco "Rua A", Numero 10 and Bairro "Centro" give
    // Endereco "Rua A, 10" and EndBairro "Rua A, 10 - Centro"; a null part and its separator are
    // dropped.
    QString sql = QStringLiteral(
        "SELECT P.Patronal_ID, printf('%04d', P.Patronal_ID) || ' - ' || P.RazaoSocial AS Empresa,"
        " P.Endereco || CASE WHEN P.Numero IS NULL THEN '' ELSE ', ' || P.Numero END AS Endereco,"
        " P.Endereco || CASE WHEN P.Numero IS NULL THEN '' ELSE ', ' || P.Numero END"
        "   || CASE WHEN P.Bairro IS NULL THEN '' ELSE ' - ' || P.Bairro END AS EndBairro,"
        " CASE WHEN P.CEP IS NULL THEN '' ELSE P.CEP || ' - ' END || CASE WHEN M.Nome IS NULL THEN '' ELSE M.Nome || ' - ' END"
        "   || CASE WHEN U.Sigla IS NULL THEN '' ELSE U.Sigla END AS CEPCidadeUF,"
        " C.Descricao AS Categoria, M.Nome AS Cidade, P.\"CNPJ/CEI\","
        " CASE WHEN E.Escritorio_ID IS NULL THEN NULL ELSE printf('%04d', E.Escritorio_ID) || ' - ' || E.Nome END AS Escritorio,"
        " P.Endereco AS Logradouro, P.Numero, P.Complemento, P.Bairro, P.CEP, U.Sigla AS UF, P.CNAEID");
    QVariantList p;
    // Registered mode joins the boleto rows and adds five columns after the sixteen common ones;
    // the reads below go by position, so both lists must stay in this order.
    if (boletoRegistrado)
        sql += QStringLiteral(", B.NossoNumero, B.Vencimento, B.Observacoes, B.Valor, B.ContaBancaria_ID"
                              " FROM Boletos B JOIN Patronais P ON B.Patronal_ID = P.Patronal_ID");
    else
        sql += QStringLiteral(" FROM Patronais P");
    sql += QStringLiteral(" LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"
                          " LEFT JOIN Categorias C ON C.Categoria_ID = P.Categoria_ID"
                          " LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"
                          " LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"
                          " WHERE P.Patronal_ID IN (SELECT value FROM json_each(?))");
    p << listaJson(patronais);
    // The period and kind filters match those of CarregaPatronais, so printing covers the same
    // boletos the list showed.
    if (boletoRegistrado) {
        sql += QStringLiteral(" AND B.Periodo = ? AND B.Guia = ? AND B.DataCancelamento IS NULL");
        p << dates::toIso(competencia()) << m_cfg.guia;
    }
    // Printed in the same order as the list.
    if (!Ordem.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + Ordem;
    QList<LinhaImpressao> out;
    QSqlQuery q = db::exec(sql, p);
    while (q.next()) {
        LinhaImpressao l;
        l.Patronal_ID = q.value(0).toLongLong();
        l.Empresa = q.value(1).toString();
        l.Endereco = q.value(2).toString();
        l.EndBairro = q.value(3).toString();
        l.CEPCidadeUF = q.value(4).toString();
        l.Categoria = q.value(5).toString();
        l.Cidade = q.value(6).toString();
        l.CNPJ = q.value(7).toString();
        l.Escritorio = q.value(8).toString();
        l.Logradouro = q.value(9).toString();
        l.Numero = q.value(10).toString();
        l.Complemento = q.value(11).toString();
        l.Bairro = q.value(12).toString();
        l.CEP = q.value(13).toString();
        l.UF = q.value(14).toString();
        l.CNAEID = q.value(15).toString();
        if (boletoRegistrado) {
            l.temBoleto = true;
            l.NossoNumero = q.value(16).toString();
            l.Vencimento = dates::fromDb(q.value(17));
            l.Observacoes = q.value(18).toString();
            l.Valor = q.value(19).toLongLong();
            l.ContaBancaria_ID = q.value(20).toLongLong();
        }
        out.append(l);
    }
    return out;
}

// A registered boleto prints the observations stored on its row; otherwise the union's
// instructions for this kind, with tags replaced from this form.
QString TformRelConfederativa::MontaInstrucoes(const LinhaImpressao& linha) const
{
    if (linha.temBoleto)
        return linha.Observacoes;
    return SubstituiTags(this, registroSindicato().value(m_cfg.colunaInstrucoes).toString());
}

// Empty texts when the form has no free-text panel; the configured suffix is appended to the
// percentage text.
TextosGuia TformRelConfederativa::textosGuia() const
{
    if (!plParcelas)
        return TextosGuia{};
    TextosGuia t = textosGuiaNegocial(txtAnoBase->text(), txtParcela->text(), txtPercFolha->text() + m_cfg.sufixoPercFolha);
    t.titulo2 = m_cfg.segundoTituloGuia;
    return t;
}

// A refusal on one of the given fields is fatal: its message goes to erro and true comes back. Any
// other refusal is noted as "Empresa: message" and the employer is skipped.
bool TformRelConfederativa::recusaFatal(const engine::Recusa& recusa, const QStringList& camposFatais, const QString& empresa,
                                        QStringList* pulados, QString* erro)
{
    if (camposFatais.contains(recusa.campo)) {
        if (erro)
            *erro = recusa.mensagem;
        return true;
    }
    if (pulados)
        pulados->append(empresa + QStringLiteral(": ") + recusa.mensagem);
    return false;
}

// The base form allows every action; subclasses refuse some.
bool TformRelConfederativa::podeEmitir(Acao)
{
    return true;
}

// One guide page per employer, with the form's due date, competence and free texts.
QList<report::Page> TformRelConfederativa::paginasGuia(const DadosSindicato& sindicato, const LinhaImpressao& linha,
                                                       const engine::CodigoGuia& codigo) const
{
    return {paginaGuia(sindicato, linha, codigo, dtVencimento->date(), competencia(), textosGuia())};
}

void TformRelConfederativa::ajustaBoleto(const LinhaImpressao&, engine::EntradaBoleto&, TextosBoleto&) const
{
}

void TformRelConfederativa::aposBoleto(const LinhaImpressao&, const engine::CodigoBoleto&, QList<report::Page>&) const
{
}

// Guide mode, when the union does not use boletos, builds one guide per employer from the fixed
// block. Otherwise each row gets a boleto from its bank's layout, and a row whose bank has none,
// or whose boleto is refused, is skipped. The document may come back empty, with erro set only for
// fatal causes.
report::Document TformRelConfederativa::montaDocumento(const QList<LinhaImpressao>& linhas, QStringList* pulados,
                                                       QString* erro) const
{
    report::Document doc;
    const QString nomeGuia = m_cfg.documentoGuia.isEmpty() ? m_cfg.documento : m_cfg.documentoGuia;
    doc.name = m_cfg.documento;
    doc.setup = report::PageSetup::a4().withMargins(0, 0, 0, 0);
    const QSqlRecord s = registroSindicato();
    const DadosSindicato ds = dadosSindicato(s);
    const bool guia = !s.value(QStringLiteral("Boletos")).toBool();
    const QDate vencimento = dtVencimento->date();
    const QDate mesCompetencia = competencia();
    if (guia) {
        doc.name = nomeGuia;
        const QString bloco = blocoFixoGuia();
        if (bloco.isEmpty()) {
            if (erro)
                *erro = semBlocoFixo();
            return doc;
        }
        for (const LinhaImpressao& l : linhas) {
            // The guide code is built from the kind, the fixed block, the due date and the
            // employer id.
            const engine::CodigoGuia c = engine::codigoGuiaSindicato(m_cfg.guia, bloco, vencimento, int(l.Patronal_ID));
            if (!c.ok()) {
                // A refusal on the CNPJ or the due date is the same for every employer, so all
                // pages are dropped and the whole document is refused; other refusals skip only
                // that employer.
                if (recusaFatal(c.recusa, {QStringLiteral("CNPJ"), QStringLiteral("dtVencimento")}, l.Empresa, pulados, erro)) {
                    doc.pages.clear();
                    return doc;
                }
                continue;
            }
            doc.pages.append(paginasGuia(ds, l, c));
        }
        return doc;
    }
    const QString local = s.value(m_cfg.colunaLocal).toString();
    const bool mostrarValor = s.value(m_cfg.colunaMostrarValor).toBool();
    const QDate hoje = sysclock::today();
    const QString instrucoesUniao = SubstituiTags(this, s.value(m_cfg.colunaInstrucoes).toString());
    // With no code-bar column configured, the bank identification is always printed.
    const bool identificacao = m_cfg.colunaCodBarras.isEmpty() || s.value(m_cfg.colunaCodBarras).toBool();
    // Logos are read once per bank code for the whole document.
    QHash<QString, QImage> logos;
    QString bancoSemLayout;
    for (const LinhaImpressao& l : linhas) {
        // A registered boleto uses the account its row names; otherwise the account the kind was
        // configured with.
        const engine::ContaBancaria c = conta(l.temBoleto ? l.ContaBancaria_ID : m_contaGuia);
        // Only the first unsupported bank is remembered for the final error; only registered rows
        // are listed as skipped, since unregistered rows all share the one account.
        if (!bancoComLayout(c.Banco_ID)) {
            if (bancoSemLayout.isNull())
                bancoSemLayout = c.Banco_ID.trimmed();
            if (pulados && l.temBoleto)
                pulados->append(l.Empresa + QStringLiteral(": ") + naoImplementado(c.Banco_ID.trimmed()));
            continue;
        }
        engine::EntradaBoleto e;
        e.guia = m_cfg.guia;
        e.conta = c;
        e.pagador = int(l.Patronal_ID);
        e.vencimento = vencimento;
        e.competencia = mesCompetencia;
        e.mostrarValor = mostrarValor;
        e.cnpjSindicato = ds.CNPJ;
        if (l.temBoleto)
            e.boleto = engine::LinhaBoleto{l.NossoNumero, l.Vencimento, l.Valor};
        TextosBoleto t;
        // The hook runs before the code is calculated, so a subclass can change the amount or the
        // captions that the page will show.
        ajustaBoleto(l, e, t);
        const engine::CodigoBoleto codigo = engine::calculaBoleto(e);
        if (!codigo.ok()) {
            if (pulados)
                pulados->append(l.Empresa + QStringLiteral(": ") + codigo.recusa.mensagem);
            continue;
        }
        const QString instrucoes = l.temBoleto ? l.Observacoes : instrucoesUniao;
        // A SICAP boleto becomes a guide page when the configuration says so, and the document
        // takes the guide name.
        if (codigo.layout == QStringLiteral("104_SICAP") && m_cfg.sicapComoGuia) {
            doc.name = nomeGuia;
            doc.pages.append(paginaGuia(ds, l, codigoGuiaDe(codigo), codigo.vencimento, mesCompetencia,
                                        textosGuiaSicap(txtAnoBase ? txtAnoBase->text() : QString(),
                                                        txtParcela ? txtParcela->text() : QString(),
                                                        txtPercFolha ? txtPercFolha->text() : QString(), local, instrucoes)));
            continue;
        }
        t.localPagamento = local;
        t.instrucoes = instrucoes;
        t.parcela = m_cfg.parcela399;
        // The union's choice covers the 001, 033 and 104 pages; 399 and SICAP always print them.
        t.identificacaoBanco =
            identificacao || codigo.layout == QStringLiteral("399") || codigo.layout == QStringLiteral("104_SICAP");
        if (!logos.contains(c.Banco_ID))
            logos.insert(c.Banco_ID, logoDoBanco(c.Banco_ID));
        t.logoBanco = logos.value(c.Banco_ID);
        t.dataDocumento = hoje;
        doc.pages.append(paginaBoleto(ds, l, codigo, t));
        // Runs after each boleto page, so anything a subclass adds follows the boleto it belongs
        // to.
        aposBoleto(l, codigo, doc.pages);
    }
    // Only when no page was made at all: if every row used a bank outside the four layouts, the
    // whole document is refused with that bank's message.
    if (doc.pages.isEmpty() && !bancoSemLayout.isNull() && erro)
        *erro = naoImplementado(bancoSemLayout);
    return doc;
}

// m_acao holds the action while it runs so the hooks see it, and the scope guard puts back
// Imprimir on every return. The checks below may change the action or stop it before any work is
// done.
void TformRelConfederativa::executa(Acao acao)
{
    if (m_ocupado)
        return;
    m_acao = acao;
    const auto volta = qScopeGuard([this] { m_acao = Acao::Imprimir; });
    if (!podeEmitir(acao))
        return;
    const QSqlRecord s = registroSindicato();
    const bool boletos = !m_cfg.guiaPropria && s.value(QStringLiteral("Boletos")).toBool();
    const bool preImpresso = boletos && s.value(QStringLiteral("PreImpresso")).toBool();
    const bool email = acao == Acao::EmailPatronal || acao == Acao::EmailEscritorio;
    // For pre-printed forms this kind turns the file actions into a preview; e-mail is left alone
    // and refused below.
    if (preImpresso && m_cfg.pdfPreImpressoVisualiza && !email && acao != Acao::Imprimir)
        acao = Acao::Visualizar;
    // Guide mode of such a kind sends every file or e-mail action to one PDF per employer.
    if (!boletos && m_cfg.guiaSoPdfPorPatronal && acao != Acao::Imprimir && acao != Acao::Visualizar)
        acao = Acao::PdfPatronal; // a guide has no office file and no e-mail of its own
    // Pre-printed forms can only be printed or previewed.
    if (preImpresso && acao != Acao::Imprimir && acao != Acao::Visualizar) {
        ui::message(email ? QStringLiteral("Impossível enviar e-mail de boletos pré-impressos.")
                          : QStringLiteral("Impossível gerar arquivos de boletos pré-impressos."),
                    QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        return;
    }
    if (ListaSelecionados().isEmpty()) {
        ui::message(QStringLiteral("Selecione pelo menos uma empresa!"), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    // Guide mode needs the fixed block; without it the refusal comes here, before anything is
    // built.
    if (!boletos && !m_cfg.guiaPropria && blocoFixoGuia().isEmpty()) {
        ui::message(semBlocoFixo(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        return;
    }
    m_ocupado = true;
    m_acao = acao; // the pre-printed PDF items may have become the preview
    // The toolbar stays disabled for the whole run, and m_ocupado also keeps closeEvent from
    // closing the form.
    barBotoes1->setEnabled(false);
    ui::guard(
        [&] {
            if (preImpresso)
                ImprimePreImpressos(acao == Acao::Visualizar);
            else
                saidaGuiasOuBoletos(acao);
        },
        this);
    barBotoes1->setEnabled(true);
    // The e-mail button and panel are reset here because saidaGuiasOuBoletos leaves them as they
    // were when it stops early.
    btnEmail->setEnabled(true);
    plEnvioEmails->hide();
    m_ocupado = false;
}

namespace {

// Lists the skipped employers in one warning; an empty list shows nothing.
void avisaPulados(const QStringList& pulados, QWidget* parent)
{
    if (pulados.isEmpty())
        return;
    ui::message(textoPulados(pulados), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, parent);
}

} // namespace

// Printing and previewing build one document of all marked employers. Files and e-mails go by
// lots, one per employer or one per office, each built and written or sent in turn. The result is
// true when something was printed, saved or, for e-mail, every lot was sent.
bool TformRelConfederativa::saidaGuiasOuBoletos(Acao acao)
{
    const QSqlRecord s = registroSindicato();
    const QList<PatronalSelecionado> marcados = selecionados();
    QStringList pulados;
    QString erro;

    if (acao == Acao::Imprimir || acao == Acao::Visualizar) {
        QList<qint64> ids;
        for (const PatronalSelecionado& p : marcados)
            ids << p.patronal;
        const report::Document doc = montaDocumento(linhasImpressao(ids), &pulados, &erro);
        if (!erro.isEmpty()) {
            ui::message(erro, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
            return false;
        }
        avisaPulados(pulados, this);
        if (doc.pages.isEmpty())
            return false;
        report::OutputOptions o;
        o.device = acao == Acao::Imprimir ? QStringLiteral("Printer") : QStringLiteral("Screen");
        o.parent = this;
        const report::OutputResult r = report::output(doc, o);
        if (!r.ok && !r.error.isEmpty())
            ui::message(r.error, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        return r.ok;
    }

    const bool porEscritorio = acao == Acao::PdfEscritorio || acao == Acao::EmailEscritorio;
    const bool email = acao == Acao::EmailPatronal || acao == Acao::EmailEscritorio;
    // The union's file-naming rule and name flag shape the lot names, which become the file names
    // and the names in the e-mail reports.
    const int regra = s.value(QStringLiteral("NomeArquivo")).toString().trimmed().toInt();
    const bool contribArq = s.value(QStringLiteral("NomeContribArq")).toBool();
    const QList<Lote> lotes = porEscritorio ? lotesPorEscritorio(marcados, regra, contribArq, m_cfg.palavra)
                                            : lotesPorPatronal(marcados, regra, contribArq, m_cfg.palavra);

    QString pasta;
    const int tipoEnvio = s.value(QStringLiteral("TipoEnvio_Email")).toInt();
    // The subject is the configured prefix followed by the competence in the configured format.
    QString assunto = m_cfg.assunto + competencia().toString(m_cfg.formatoAssunto);
    QString mensagem;
    std::unique_ptr<QTemporaryDir> temporaria;
    if (!email) {
        pasta = ui::prompter().chooseFolder(this, QStringLiteral("Caminho"), QDir::homePath());
        if (pasta.isEmpty())
            return false;
        // The folder gets a trailing slash so a lot name can be appended directly.
        if (!pasta.endsWith(u'/'))
            pasta += u'/';
    } else {
        if (!TipoEnvioEmailValido(tipoEnvio)) {
            ui::message(TextoTipoEnvioEmailInvalido(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
            return false;
        }
        // Send type 1 asks for the subject and an HTML body, and writes each PDF into a temporary
        // folder before sending; other types use report::mail.
        if (tipoEnvio == 1) {
            TfrmEnvioEmails composer(this);
            composer.setAssunto(assunto);
            if (ui::execDialog(&composer) != QDialog::Accepted)
                return false;
            assunto = composer.assunto();
            mensagem = composer.mensagemHtml();
            temporaria = std::make_unique<QTemporaryDir>();
            if (!temporaria->isValid()) {
                ui::error(QStringLiteral("Não foi possível criar a pasta temporária."), QStringLiteral("Erro"), this);
                return false;
            }
        }
        btnEmail->setEnabled(false);
        plEnvioEmails->show();
        lblEmail->clear();
        // The bar counts lots, but only lots that are actually sent advance it.
        pbEmails->setRange(0, int(lotes.size()));
        pbEmails->setValue(0);
    }
    forms::WaitCursor espera;

    QStringList naoEnviados;
    QStringList gravados;
    QString erroBanco;
    for (const Lote& lote : lotes) {
        // Events are processed between lots so the progress panel repaints during a long batch.
        QApplication::processEvents();
        QStringList puladosLote;
        QString erroLote;
        const report::Document doc = montaDocumento(linhasImpressao(lote.patronais), &puladosLote, &erroLote);
        pulados << puladosLote;
        if (!erroLote.isEmpty()) {
            if (erroLote.startsWith(QStringLiteral("Banco "))) { // once per emitted report, as the bank has no layout
                ui::message(erroLote, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
                erroBanco = erroLote;
                if (email)
                    naoEnviados << lote.nome + QStringLiteral(" (") + erroLote + u')';
                continue;
            }
            // Any other document error stops the whole batch.
            ui::message(erroLote, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
            return false;
        }
        // A lot whose employers were all skipped produces no file and, for e-mail, is reported as
        // not sent.
        if (doc.pages.isEmpty()) {
            if (email)
                naoEnviados << lote.nome + QStringLiteral(" (nenhum boleto emitido)");
            continue;
        }
        if (!email) {
            // Each lot is written to the chosen folder under its own name; a failed write stops
            // the batch with the files written so far kept.
            const QString arquivo = pasta + lote.nome + QStringLiteral(".pdf");
            const report::OutputResult r = report::writePdf(doc, arquivo);
            if (!r.ok) {
                ui::error(r.error.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo ") + arquivo : r.error,
                          QStringLiteral("Erro"), this);
                return false;
            }
            gravados << arquivo;
            continue;
        }
        const QString endereco = lote.email.trimmed();
        if (endereco.isEmpty()) { // nothing is done for this target: the bar does not move
            naoEnviados << lote.nome + QStringLiteral(" (sem e-mail)");
            continue;
        }
        pbEmails->setValue(pbEmails->value() + 1);
        lblEmail->setText(endereco);
        plEnvioEmails->repaint();
        // A file failure reported by EnviaPdfHTML stops everything; a send failure also stops,
        // listing the skipped employers and who did not receive the e-mail.
        if (tipoEnvio == 1) {
            bool arquivo = false;
            const QString falha = EnviaPdfHTML(doc, temporaria->filePath(lote.nome + QStringLiteral(".pdf")), assunto, mensagem,
                                               endereco, &arquivo);
            if (arquivo) {
                ui::error(falha, QStringLiteral("Erro"), this);
                return false;
            }
            if (!falha.isEmpty()) {
                naoEnviados << lote.nome + QStringLiteral(" (") + endereco + u')';
                ui::error(QStringLiteral("Erro ao enviar o e-mail para %1 (%2): %3\n\nO envio parou neste ponto.")
                              .arg(lote.nome, endereco, falha),
                          QStringLiteral("Erro"), this);
                avisaPulados(pulados, this);
                ui::message(QStringLiteral("Não receberam o e-mail:\n\n") + naoEnviados.join(u'\n'), QStringLiteral("Atenção"),
                            ui::Icon::Warning, ui::Ok, this);
                return false;
            }
        } else {
            report::MailRequest m;
            m.documentName = doc.name;
            // With the configuration's flag, the attachment name gets a date-time suffix such as
            // 150324-093000.
            if (m_cfg.documentoComDataHora)
                m.documentName += sysclock::now().toString(QStringLiteral("ddMMyy-hhmmss"));
            m.subject = assunto;
            m.recipients = {endereco};
            const report::OutputResult r = report::mail(doc, m);
            // With report::mail a failed send is noted and the batch goes on with the next lot.
            if (!r.ok)
                naoEnviados << lote.nome + QStringLiteral(" (") + endereco + QStringLiteral(": ") + r.error + u')';
        }
    }
    avisaPulados(pulados, this);
    if (email) {
        if (!naoEnviados.isEmpty())
            ui::message(QStringLiteral("Não receberam o e-mail:\n\n") + naoEnviados.join(u'\n'), QStringLiteral("Atenção"),
                        ui::Icon::Warning, ui::Ok, this);
        return naoEnviados.isEmpty();
    }
    // One file is reported by its path, several by their count and folder.
    if (gravados.size() == 1) {
        report::OutputResult salvo;
        salvo.ok = true;
        salvo.file = gravados.first();
        report::reportSaved(salvo, this); // "Arquivo salvo em "<file>""
    } else if (!gravados.isEmpty()) {
        ui::message(QStringLiteral("%1 arquivos salvos em \"%2\"").arg(gravados.size()).arg(QDir::toNativeSeparators(pasta)),
                    QStringLiteral("Vorso"), ui::Icon::Question, ui::Ok, this);
    }
    return !gravados.isEmpty();
}

// Reads the employer rows without the boleto join by switching registered mode off just for that
// query and restoring it at once. The user confirms the first form number proposed for the series;
// the forms are then laid out in text mode and printed or previewed.
void TformRelConfederativa::ImprimePreImpressos(bool visualizar)
{
    QList<qint64> ids;
    for (const PatronalSelecionado& p : selecionados())
        ids << p.patronal;
    const bool registrado = boletoRegistrado;
    boletoRegistrado = false; // boleto rows are not read for pre-printed forms
    const QList<LinhaImpressao> linhas = linhasImpressao(ids);
    boletoRegistrado = registrado;

    TfrmPrimeiroBoletoPre dialogo(this);
    dialogo.setNumero(ProximoPreImpresso(db::connection(), m_cfg.seriePreImpresso));
    if (ui::execDialog(&dialogo) != QDialog::Accepted)
        return;
    const qint64 primeiro = dialogo.numero();

    const QSqlRecord s = registroSindicato();
    DadosPreImpresso d;
    d.localPagamento = s.value(m_cfg.colunaLocal).toString();
    d.instrucoes = s.value(m_cfg.colunaInstrucoes).toString();
    d.vencimento = dtVencimento->date();
    d.hoje = sysclock::today();
    textprint::TextReport rp;
    MapeiaImpressoras(rp);
    montaPreImpressos(rp, linhas, d);
    rp.setPreview(visualizar);
    const bool impresso = rp.close();
    // The forms' numbers are logged once the job went to the printer, all together.
    if (!visualizar && impresso) {
        // The numbers are logged in print order, starting at the confirmed first number, and only
        // after a real print that succeeded; a preview logs nothing.
        QList<qint64> ordem;
        for (const LinhaImpressao& l : linhas)
            ordem << l.Patronal_ID;
        registraPreImpressos(db::connection(), m_cfg.seriePreImpresso, primeiro, ordem, competencia(), dtVencimento->date());
    }
}

} // namespace slips
