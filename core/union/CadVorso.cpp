/*
 * Edits the single union record. The form has tabs whose controls are bound through
 * dbui::FieldBuilder to columns of the Sindicato table in tbSindicato, plus two lookup datasets
 * for the municipality and bank-account combos. The constructor only builds widgets and wires the
 * dataset hooks; FormCreate opens the data, moves to the first record and puts it in edit state,
 * so every page edits in place. Saving first leaves the focused field through SaveExit, then posts
 * the record: BeforePost encrypts the secret columns, AfterPost reloads the shared copy in
 * TdmPrincipal, and the SMTP client is set up again before the form closes. One event filter gives
 * the edits Enter-to-advance and Up-to-go-back, lets Delete clear images and makes Enter on the
 * municipality combo save.
 */
#include "core/union/CadVorso.h"

#include "core/config/Secrets.h"
#include "core/data/DataModulePesquisas.h"
#include "core/data/DataModulePrincipal.h"
#include "core/forms/AddressBlock.h"
#include "core/forms/FormOpener.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/Pesquisas.h"
#include "core/online/FuncoesRede.h"
#include "core/union/ControlesDados.h"
#include "platform/dbui/FieldBuilder.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tooltip shared by every "Controla" check box on the payment-slip sub-pages.
const QString kHintControla =
    QStringLiteral("Desativa a grade de Recebimentos, ou seja, não vai utilizar esse tipo de Contribução");

// The main Return key and the keypad Enter both count, so either one advances or saves.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Fields stretch with the page width, so long text columns get the room the page has.
QFormLayout* novoFormulario(QWidget* page)
{
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return form;
}

} // namespace

TformCadVorso::TformCadVorso(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formCadVorso"));
    // Closing, after a save or a cancel, also destroys the form, and with it the datasets it
    // parents.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cadastro do Sindicato"));

    tbSindicato = new db::Dataset(this);
    tbSindicato->setObjectName(QStringLiteral("tbSindicato"));
    tbSindicato->setTable(QStringLiteral("Sindicato"), {QStringLiteral("SindicatoID")}, QStringLiteral("SindicatoID"));
    tbSindicato->setAutoIncrementKey(true);
    // These hooks capture this. The destructor clears them so they cannot run against a form that
    // is being torn down.
    tbSindicato->AfterOpen = [this](db::Dataset&) { tbSindicatoAfterOpen(); };
    tbSindicato->BeforePost = [this](db::Dataset&) { tbSindicatoBeforePost(); };
    tbSindicato->AfterPost = [this](db::Dataset&) { tbSindicatoAfterPost(); };
    // Dataset errors are shown as message boxes parented to this form instead of propagating.
    tbSindicato->OnError = [this](const QString& texto) { ui::error(texto, QStringLiteral("Erro"), this); };

    // The combos list the lookup module's queries through datasets of their own.
    auto lookup = [this](const QString& name) {
        auto* list = new db::Dataset(this);
        list->setObjectName(name);
        list->setQuery(TdmPesquisas::sql(name));
        list->setRefreshOn(TdmPesquisas::tables(name));
        return list;
    };
    qryMunicipiosLookup = lookup(QStringLiteral("qryMunicipiosLookup"));
    qryContasBancarias = lookup(QStringLiteral("qryContasBancarias"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnSalvar = ui::barButton(ToolBar1, "btnSalvar", QStringLiteral("&Salva"));
    btnCancelar = ui::barButton(ToolBar1, "btnCancelar", QStringLiteral("&Cancela"));
    // A click on either takes the focus, as the buttons of a dialog do: the field the clerk is in
    // is left for "Salva" (its check runs before the save), and a cancel checks nothing.
    btnSalvar->setFocusPolicy(Qt::StrongFocus);
    btnCancelar->setFocusPolicy(Qt::StrongFocus);
    // btnSalvarClick calls leave() before posting. When leave() returns false, the focused field's
    // check failed and nothing is saved.
    m_saida = new ui::SaveExit(this, btnSalvar);
    ui::setCancels(btnCancelar);
    connect(btnSalvar, &QToolButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QToolButton::clicked, this, [this] { btnCancelarClick(); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each page is wrapped in a borderless scroll area, so a page taller than the window scrolls.
    // The TabSheet member is set through the reference, and tabs appear in the order of the calls
    // below.
    auto page = [this](QWidget*& sheet, const char* name, const QString& caption) {
        sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(sheet);
        PageControl1->addTab(scroll, caption);
    };
    page(TabSheet1, "TabSheet1", QStringLiteral("Sindicato"));
    page(TabSheet2, "TabSheet2", QStringLiteral("Carteirinha"));
    page(TabSheet4, "TabSheet4", QStringLiteral("Boletos / Guias"));
    page(TabSheet12, "TabSheet12", QStringLiteral("Regras do Sindicato"));
    page(TabSheet16, "TabSheet16", QStringLiteral("Regras Dentista"));
    page(TabSheet3, "TabSheet3", QStringLiteral("Envio de SMS / E-mail"));

    // These calls must follow the page() calls, because each one lays out its widgets on a
    // TabSheet member that page() has just set.
    criaPaginaSindicato();
    criaPaginaCarteirinha();
    criaPaginaBoletos();
    criaPaginaRegras();
    criaPaginaDentista();
    criaPaginaEnvio();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(PageControl1);
    // Tall enough for the longest page on an office screen; the opener fits it to the area.
    resize(780, 740);
}

TformCadVorso::~TformCadVorso()
{
    // The record's handlers must not run on a half-destroyed form; pending changes are lost.
    tbSindicato->AfterOpen = nullptr;
    tbSindicato->BeforePost = nullptr;
    tbSindicato->AfterPost = nullptr;
}

// ---- Building the pages

dbui::DBEdit* TformCadVorso::edit(const QString& name, const QString& field, int maxLength, const QString& mask)
{
    // Every plain edit joins the Enter and Up navigation handled in eventFilter.
    auto* e = dbui::FieldBuilder(tbSindicato).edit(name, field, maxLength, mask);
    avancaComEnter(e);
    return e;
}

DBSecretEdit* TformCadVorso::senha(const QString& name, const QString& field)
{
    // Bound to its column directly rather than through FieldBuilder, and limited to 20 characters.
    // FormCreate warns when stored passwords cannot be opened on this desk.
    auto* e = new DBSecretEdit(tbSindicato, field);
    e->setObjectName(name);
    e->setMaxLength(20);
    avancaComEnter(e);
    return e;
}

dbui::DBCheckBox* TformCadVorso::check(const QString& name, const QString& caption, const QString& field)
{
    // Check boxes do not join the Enter navigation, so Enter on a check box moves nothing.
    return dbui::FieldBuilder(tbSindicato).check(name, caption, field);
}

void TformCadVorso::addChecks(QFormLayout* form, const QList<std::pair<QString, QString>>& flags)
{
    // Each pair is (column, caption), and the object name is "ck" followed by the column. For
    // example, {"BuscaCEP", "Buscar CEP Online"} gives ckBuscaCEP bound to BuscaCEP.
    for (const auto& [field, caption] : flags)
        form->addRow(QString(), check(QStringLiteral("ck") + field, caption, field));
}

dbui::DBDecimalEdit* TformCadVorso::dinheiro(const QString& name, const QString& field)
{
    auto* e = dbui::FieldBuilder(tbSindicato).money(name, field);
    avancaComEnter(e);
    return e;
}

dbui::DBRadioGroup* TformCadVorso::radio(const QString& name, const QString& caption, const QString& field,
                                         const QList<std::pair<QString, QVariant>>& items, int columns, bool editable)
{
    auto* group = dbui::FieldBuilder(tbSindicato).radio(name, caption, field, items, columns);
    // With editable false, the group stays visible with the stored choice but cannot be changed
    // here.
    group->setEnabled(editable);
    return group;
}

dbui::DBLookupCombo* TformCadVorso::contaCombo(const QString& name, const QString& field)
{
    // The combo stores ContaBancaria_ID in the given column and shows the account's Descricao from
    // qryContasBancarias.
    return dbui::FieldBuilder(tbSindicato)
        .lookup(name, field, qryContasBancarias, QStringLiteral("ContaBancaria_ID"), QStringLiteral("Descricao"));
}

dbui::DBImage* TformCadVorso::imagem(const QString& name, const QString& field)
{
    auto* img = dbui::FieldBuilder(tbSindicato).image(name, field);
    img->setFixedSize(160, 110);
    // The image takes focus so that the Delete key reaches it; the event filter then clears the
    // image.
    img->setFocusPolicy(Qt::StrongFocus);
    img->setToolTip(QStringLiteral("Delete apaga a imagem"));
    img->installEventFilter(this);
    return img;
}

QToolButton* TformCadVorso::botaoFoto(const QString& name, dbui::DBImage* image)
{
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(QStringLiteral("Carregar..."));
    // The button captures its own image, so one handler serves every photo slot.
    connect(b, &QToolButton::clicked, this, [this, image] { carregaFoto(image); });
    return b;
}

QWidget* TformCadVorso::grupoFoto(const QString& caption, dbui::DBImage* image, QToolButton* button)
{
    auto* group = new QGroupBox(caption);
    auto* l = new QVBoxLayout(group);
    l->addWidget(image, 0, Qt::AlignCenter);
    l->addWidget(button, 0, Qt::AlignCenter);
    return group;
}

void TformCadVorso::avancaComEnter(QWidget* control, bool setaParaCima)
{
    // A control in the Enter list moves focus forward on Enter. When setaParaCima is true, it also
    // moves back on Up. The memos and the spin edit pass false, so Up keeps its own meaning there.
    m_avancaEnter << control;
    if (setaParaCima)
        m_voltaSetaCima << control;
    control->installEventFilter(this);
}

void TformCadVorso::criaPaginaSindicato()
{
    // This is the union's identity page. Apart from the two memos and the logo, every field is a
    // single-line edit or combo.
    auto* form = novoFormulario(TabSheet1);
    txtNomeCompleto = new dbui::DBMemo(tbSindicato, QStringLiteral("Nome"));
    txtNomeCompleto->setObjectName(QStringLiteral("txtNomeCompleto"));
    txtNomeCompleto->setFixedHeight(48);
    // Enter moves on from the name memo, but Up is left for moving inside its text.
    avancaComEnter(txtNomeCompleto, false);
    form->addRow(QStringLiteral("Nome Completo"), txtNomeCompleto);
    txtNomeAbrv = edit(QStringLiteral("txtNomeAbrv"), QStringLiteral("NomeAbrv"), 60);
    form->addRow(QStringLiteral("Nome Abreviado"), txtNomeAbrv);
    // The mask has 18 characters (2+1+3+1+3+1+4+1+2), which matches the maximum length.
    txtCNPJ = edit(QStringLiteral("txtCNPJ"), QStringLiteral("CNPJ"), 18, QStringLiteral("99.999.999/9999-99;1; "));
    form->addRow(QStringLiteral("CNPJ"), txtCNPJ);
    txtEndereco = edit(QStringLiteral("txtEndereco"), QStringLiteral("Endereco"), 50);
    form->addRow(QStringLiteral("Endereço"), txtEndereco);
    txtNro = edit(QStringLiteral("txtNro"), QStringLiteral("Numero"), 7);
    txtComplemento = edit(QStringLiteral("txtComplemento"), QStringLiteral("Complemento"), 25);
    auto* linha = new QHBoxLayout;
    linha->addWidget(txtNro);
    linha->addWidget(new QLabel(QStringLiteral("Complemento")));
    linha->addWidget(txtComplemento, 1);
    form->addRow(QStringLiteral("Número"), linha);
    txtBairro = edit(QStringLiteral("txtBairro"), QStringLiteral("Bairro"), 30);
    form->addRow(QStringLiteral("Bairro"), txtBairro);
    // The length of 9 is the five digits, the hyphen and the last three digits of the mask.
    txtCEP = edit(QStringLiteral("txtCEP"), QStringLiteral("CEP"), 9, QStringLiteral("99999-999"));
    form->addRow(QStringLiteral("CEP"), txtCEP);
    // Leaving the CEP for another control of the form fills the address.
    blocoEndereco = new AddressBlock(this, tbSindicato, txtCEP, {}, nullptr, true);
    // The municipality combo is not in the Enter list. Its Enter saves the record instead, and its
    // search request opens the lookup dialog inside ui::guard, so errors are shown rather than
    // thrown.
    lcbMunicipio = new dbui::DBLookupCombo(tbSindicato, QStringLiteral("Municipio_ID"));
    lcbMunicipio->setObjectName(QStringLiteral("lcbMunicipio"));
    lcbMunicipio->setListSource(qryMunicipiosLookup, QStringLiteral("Municipio_ID"), QStringLiteral("NomeUF"));
    lcbMunicipio->installEventFilter(this);
    connect(lcbMunicipio, &dbui::DBLookupCombo::searchRequested, this,
            [this] { ui::guard([this] { lcbMunicipioKeyDown(); }, this); });
    form->addRow(QStringLiteral("Município"), lcbMunicipio);
    txtFones = edit(QStringLiteral("txtFones"), QStringLiteral("Fones"), 14);
    form->addRow(QStringLiteral("Fones"), txtFones);
    txtContato = edit(QStringLiteral("txtContato"), QStringLiteral("Contato"), 30);
    form->addRow(QStringLiteral("Contato"), txtContato);
    // The column is named in lower case, "email", unlike its neighbours.
    txtEmail = edit(QStringLiteral("txtEmail"), QStringLiteral("email"), 150);
    form->addRow(QStringLiteral("E-mail"), txtEmail);
    txtSite = edit(QStringLiteral("txtSite"), QStringLiteral("Site"), 150);
    form->addRow(QStringLiteral("Site"), txtSite);
    txtBaseTerritorial = new dbui::DBMemo(tbSindicato, QStringLiteral("BaseTerritorial"));
    txtBaseTerritorial->setObjectName(QStringLiteral("txtBaseTerritorial"));
    txtBaseTerritorial->setFixedHeight(48);
    avancaComEnter(txtBaseTerritorial, false);
    form->addRow(QStringLiteral("Base Territorial"), txtBaseTerritorial);
    ckSedePropria = check(QStringLiteral("ckSedePropria"), QStringLiteral("Sede Própria"), QStringLiteral("SedePropria"));
    form->addRow(QString(), ckSedePropria);
    imgLogotipo = imagem(QStringLiteral("imgLogotipo"), QStringLiteral("Logotipo"));
    btnLogotipo = botaoFoto(QStringLiteral("btnLogotipo"), imgLogotipo);
    form->addRow(QString(), grupoFoto(QStringLiteral("Logotipo"), imgLogotipo, btnLogotipo));
}

void TformCadVorso::criaPaginaCarteirinha()
{
    // A four-column grid. Row 0 holds the names across all columns, row 1 the four image slots,
    // row 2 the address check and row 3 the document choice. The stretch on row 4 keeps them at
    // the top.
    auto* grid = new QGridLayout(TabSheet2);
    auto* form = new QFormLayout;
    txtPresidente = edit(QStringLiteral("txtPresidente"), QStringLiteral("Presidente"), 50);
    form->addRow(QStringLiteral("Presidente"), txtPresidente);
    txtNomeVorsoCart = edit(QStringLiteral("txtNomeVorsoCart"), QStringLiteral("NomeVorsoCart"), 240);
    form->addRow(QStringLiteral("Nome do Sindicato na Carteirinha"), txtNomeVorsoCart);
    grid->addLayout(form, 0, 0, 1, 4);

    imgAssinaturaPresidente = imagem(QStringLiteral("imgAssinaturaPresidente"), QStringLiteral("AssinaturaPresidente"));
    btnAssinaturaPresidente = botaoFoto(QStringLiteral("btnAssinaturaPresidente"), imgAssinaturaPresidente);
    imgLogo1 = imagem(QStringLiteral("imgLogo1"), QStringLiteral("LogoFederacao"));
    btnLogo1 = botaoFoto(QStringLiteral("btnLogo1"), imgLogo1);
    imgLogo2 = imagem(QStringLiteral("imgLogo2"), QStringLiteral("LogoCentral"));
    btnLogo2 = botaoFoto(QStringLiteral("btnLogo2"), imgLogo2);
    imgLogo3 = imagem(QStringLiteral("imgLogo3"), QStringLiteral("Logo3"));
    btnLogo3 = botaoFoto(QStringLiteral("btnLogo3"), imgLogo3);
    grid->addWidget(grupoFoto(QStringLiteral("Ass. do Presidente"), imgAssinaturaPresidente, btnAssinaturaPresidente), 1, 0);
    grid->addWidget(grupoFoto(QStringLiteral("Logo 1"), imgLogo1, btnLogo1), 1, 1);
    grid->addWidget(grupoFoto(QStringLiteral("Logo 2"), imgLogo2, btnLogo2), 1, 2);
    grid->addWidget(grupoFoto(QStringLiteral("Logo 3"), imgLogo3, btnLogo3), 1, 3);

    ckEnderecoCarteirinha = check(QStringLiteral("ckEnderecoCarteirinha"), QStringLiteral("Imprimir Endereço na carteirinha"),
                                  QStringLiteral("EnderecoCarteirinha"));
    grid->addWidget(ckEnderecoCarteirinha, 2, 0, 1, 4);
    // The stored value is 1 for CTPS and 2 for CPF, laid out in two columns.
    rgTipoDocumentoCarteirinha =
        radio(QStringLiteral("rgTipoDocumentoCarteirinha"), QStringLiteral("Documento a ser impresso"),
              QStringLiteral("TipoDocumentoCarteirinha"), {{QStringLiteral("CTPS"), 1}, {QStringLiteral("CPF"), 2}}, 2, true);
    grid->addWidget(rgTipoDocumentoCarteirinha, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
}

void TformCadVorso::criaPaginaBoletos()
{
    pcBoletos = new QTabWidget;
    pcBoletos->setObjectName(QStringLiteral("pcBoletos"));
    (new QVBoxLayout(TabSheet4))->addWidget(pcBoletos);

    // One sub-page per contribution kind: account, place message, instructions and flags.
    struct Tipo {
        const char* sheet;
        QString caption;
        QString kind;  // the suffix of the control names
        QString conta; // account column ("" = none)
        QString local;
        QString localCaption;
        QString instrucoes;
        QString mostrar;  // "Mostrar valor do boleto" column
        QString controla; // receipts-grid column
        QString controlaCaption;
    };
    // This is the default caption of the place-of-payment field; only Sindical uses a shorter one.
    const QString localPadrao = QStringLiteral("Mensagem de Local de Pagamento");
    const QList<Tipo> tipos{
        {"tsAssociativa", QStringLiteral("Associativa"), QStringLiteral("Associativa"), QStringLiteral("ContaAssociativa_ID"),
         QStringLiteral("LocalPgtoAssociativa"), localPadrao, QStringLiteral("InstrucoesAssociativa"),
         QStringLiteral("MostrarVrBoletoAssociativa"), QStringLiteral("ControlaAssociativa"),
         QStringLiteral("Controla Associativa")},
        {"tsConfederativa", QStringLiteral("Confederativa"), QStringLiteral("Confederativa"),
         QStringLiteral("ContaConfederativa_ID"), QStringLiteral("LocalPgtoConfederativa"), localPadrao,
         QStringLiteral("InstrucoesConfederativa"), QStringLiteral("MostrarVrBoletoConfederativa"),
         QStringLiteral("ControlaConfederativa"), QStringLiteral("Controla Confederativa")},
        {"tsNegocial", QStringLiteral("Negocial / Assistencial"), QStringLiteral("Negocial"), QStringLiteral("ContaNegocial_ID"),
         QStringLiteral("LocalPgtoNegocial"), localPadrao, QStringLiteral("InstrucoesNegocial"),
         QStringLiteral("MostrarVrBoletoNegocial"), QStringLiteral("ControlaNegocial"),
         QStringLiteral("Controla Negocial/Assistenc.")},
        {"tsSindical", QStringLiteral("Sindical"), QStringLiteral("Sindical"), QString(), QStringLiteral("LocalPgtoSindical"),
         QStringLiteral("Msg. Local de Pagamento"), QStringLiteral("InstrucoesSindical"), QString(),
         QStringLiteral("ControlaSindical"), QStringLiteral("Controla Sindical")},
        {"tsSocUsuario", QStringLiteral("Sócio/Usuário"), QStringLiteral("SocUsuario"), QStringLiteral("ContaSocUsuario_ID"),
         QStringLiteral("LocalPgtoMenSoc"), localPadrao, QStringLiteral("InstrucoesMensSoc"), QString(), QString(), QString()},
        {"tsOutrasGuias", QStringLiteral("Outras Guias"), QStringLiteral("OutrasGuias"), QStringLiteral("ContaOutrasGuias_ID"),
         QStringLiteral("LocalPgtoOrcamentaria"), localPadrao, QStringLiteral("InstrucoesOrcamentaria"),
         QStringLiteral("MostrarVrBoletoOrcamentaria"), QStringLiteral("ControlaOrcamentaria"),
         QStringLiteral("Controla Outras Guias")},
        {"tsAcordos", QStringLiteral("Acordos"), QStringLiteral("Acordos"), QStringLiteral("ContaAcordos_ID"),
         QStringLiteral("LocalPgtoAcordo"), localPadrao, QStringLiteral("InstrucoesAcordo"),
         QStringLiteral("MostrarVrBoletoAcordo"), QString(), QString()},
    };

    for (const Tipo& t : tipos) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(t.sheet));
        pcBoletos->addTab(sheet, t.caption);
        auto* form = novoFormulario(sheet);
        // Only kinds with an account column reach this chain. Of those, Acordos is the only one
        // that falls into the else branch, so a new kind with an account would also land in
        // lcbContaAcordos unless a branch is added.
        if (!t.conta.isEmpty()) {
            auto* combo = contaCombo(QStringLiteral("lcbConta") + t.kind, t.conta);
            form->addRow(QStringLiteral("Conta Bancária"), combo);
            if (t.kind == QLatin1String("Associativa"))
                lcbContaAssociativa = combo;
            else if (t.kind == QLatin1String("Confederativa"))
                lcbContaConfederativa = combo;
            else if (t.kind == QLatin1String("Negocial"))
                lcbContaNegocial = combo;
            else if (t.kind == QLatin1String("SocUsuario"))
                lcbContaSocUsuario = combo;
            else if (t.kind == QLatin1String("OutrasGuias"))
                lcbContaOutrasGuias = combo;
            else
                lcbContaAcordos = combo;
        }
        // Control names come from the kind, but the columns do not always follow it. For example,
        // txtLocalPgtoSocUsuario is bound to LocalPgtoMenSoc, and txtLocalPgtoOutrasGuias to
        // LocalPgtoOrcamentaria.
        form->addRow(t.localCaption, edit(QStringLiteral("txtLocalPgto") + t.kind, t.local, 80));
        // The instruction memos are left out of the Enter navigation, so Enter behaves as the memo
        // itself handles it.
        auto* instrucoes = new dbui::DBMemo(tbSindicato, t.instrucoes);
        instrucoes->setObjectName(QStringLiteral("txtInstrucoes") + t.kind);
        form->addRow(QStringLiteral("Instruções"), instrucoes);
        if (!t.mostrar.isEmpty()) {
            auto* mostrar =
                check(QStringLiteral("ckMostrarVrBoleto") + t.kind, QStringLiteral("Mostrar valor do boleto"), t.mostrar);
            form->addRow(QString(), mostrar);
            // Only the Associativa check is kept in a member, because the connect after the loop
            // and ckMostrarVrBoletoAssociativaClick need it.
            if (t.kind == QLatin1String("Associativa"))
                ckMostrarVrBoletoAssociativa = mostrar;
        }
        if (!t.controla.isEmpty()) {
            auto* controla = check(QStringLiteral("ckControla") + t.kind, t.controlaCaption, t.controla);
            controla->setToolTip(kHintControla);
            form->addRow(QString(), controla);
        }

        // What only one kind has.
        if (t.kind == QLatin1String("Associativa")) {
            ckImprimirValorAssociativaBoleto =
                check(QStringLiteral("ckImprimirValorAssociativaBoleto"), QStringLiteral("Calcular Total Boleto "),
                      QStringLiteral("ImprimirValorAssociativaBoleto"));
            form->addRow(QString(), ckImprimirValorAssociativaBoleto);
            form->addRow(QStringLiteral("Valor da Associativa"),
                         dinheiro(QStringLiteral("txtValorAssociativa"), QStringLiteral("ValorAssociativa")));
            form->addRow(QStringLiteral("Valor Adicional (Pai, Mãe e Namorado(a) )"),
                         dinheiro(QStringLiteral("txtValorAdicionalAssociativa"), QStringLiteral("ValorAdicionalAssociativa")));
            addChecks(
                form,
                {{QStringLiteral("AssociativaAberta"), QStringLiteral("Associativa todos os meses")},
                 {QStringLiteral("AssociativaDataAdmissao"), QStringLiteral("Utilizar data de admissão do sócio")},
                 {QStringLiteral("RecebeAssociativaMesCadSocio"), QStringLiteral("Associativa no próprio mês de cadastro")}});
        } else if (t.kind == QLatin1String("Confederativa")) {
            form->addRow(QStringLiteral("Percentual da Confederativa"),
                         edit(QStringLiteral("txtPercConfederativa"), QStringLiteral("PercConfederativa"), 20));
        } else if (t.kind == QLatin1String("Negocial")) {
            addChecks(form,
                      {{QStringLiteral("CodBarrasNegocial"), QStringLiteral("Imprime cód. de barras?")},
                       {QStringLiteral("NegocialAberta"), QStringLiteral("Negocial todos os meses")}});
        } else if (t.kind == QLatin1String("Sindical")) {
            form->addRow(QStringLiteral("Cód. da Ent. Sindical"),
                         edit(QStringLiteral("txtCodigo"), QStringLiteral("Codigo"), 15, QStringLiteral("999.999.99999-9")));
            form->addRow(QStringLiteral("Agência"),
                         edit(QStringLiteral("txtAgenciaSindical"), QStringLiteral("AgenciaSindical"), 4));
            addChecks(form, {{QStringLiteral("FormatarSindical"), QStringLiteral("Código Cedente Abreviado (S-99999)")}});
            auto* aberta = check(QStringLiteral("ckSindicalAberta"), QStringLiteral("Sindical todos os meses"),
                                 QStringLiteral("SindicalAberta"));
            aberta->setToolTip(QStringLiteral("Recebimentos da Sindical em todos os meses, e não somente no mês 03"));
            form->addRow(QString(), aberta);
        } else if (t.kind == QLatin1String("SocUsuario")) {
            form->addRow(QStringLiteral("Valor da Mensalidade"),
                         dinheiro(QStringLiteral("txtValorMensalidade"), QStringLiteral("ValorMensalidade")));
        }
    }
    // This must come after the loop, since both ckMostrarVrBoletoAssociativa and the check it
    // shows or hides are created inside it.
    connect(ckMostrarVrBoletoAssociativa, &QCheckBox::toggled, this, [this] { ckMostrarVrBoletoAssociativaClick(); });
}

void TformCadVorso::criaPaginaRegras()
{
    auto* form = novoFormulario(TabSheet12);
    // These are numeric edits of up to 5 digits, with only digits accepted.
    auto numero = [this](const QString& name, const QString& field) {
        auto* e = edit(name, field, 5);
        e->setDigitsOnly(true);
        e->setMaximumWidth(80);
        return e;
    };
    // Age limits are stored as words: 0 (no limit) to 65535.
    auto idade = [&](const QString& name, const QString& field) {
        auto* e = numero(name, field);
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(
                QStringLiteral("(6553[0-5]|655[0-2][0-9]|65[0-4][0-9]{2}|6[0-4][0-9]{3}|[1-5][0-9]{4}|[0-9]{1,4})?")),
            e));
        return e;
    };
    form->addRow(QStringLiteral("Idade Exclusão FILHO"),
                 idade(QStringLiteral("txtIdadeExclusao"), QStringLiteral("IdadeExclusao")));
    form->addRow(QStringLiteral("Idade Exclusão FILHA"),
                 idade(QStringLiteral("txtIdadeExclusaoF"), QStringLiteral("IdadeExclusaoF")));
    // The notice-days field keeps digits only, but raises the 5-character limit set by numero to
    // 9.
    auto* dias = numero(QStringLiteral("txtDiasAlertaBoleto"), QStringLiteral("DiasAlertaBoleto"));
    dias->setMaxLength(9);
    form->addRow(QStringLiteral("Dias Aviso Boleto"), dias);
    const QList<std::pair<QString, QString>> flags{
        {QStringLiteral("ImprimeCartaCadSoc"), QStringLiteral("Imprimir Carta após cadastrar sócio")},
        {QStringLiteral("RotacionaImagem"), QStringLiteral("Rotacionar imagem (cadastro de Sócios e Dependentes)")},
        {QStringLiteral("LogotipoCartas"), QStringLiteral("Impressão Timbrada na Carta de Cobrança")},
        {QStringLiteral("PapelTimbradoGuiaColonia"), QStringLiteral("Impressão Timbrada na Guia da Colônia")},
        {QStringLiteral("PapelTimbradoCartaSocio"), QStringLiteral("Impressão Timbrada na Carta do Sócio")},
        {QStringLiteral("AvisoPatronalRepetido"), QStringLiteral("Avisar Patronal Repetido - mesmo CNPJ")},
        {QStringLiteral("AvisoSocioRepetido"), QStringLiteral("Avisar Sócio Repetido - mesmo CPF")},
        {QStringLiteral("CTPSObrigatorio"), QStringLiteral("Campo \"CTPS\" no cadastro de Sócio obrigatório")},
        {QStringLiteral("MostrarTotaisRecebimento"), QStringLiteral("Mostrar soma das contribuições na tela de Recebimentos")},
        {QStringLiteral("BuscaCEP"), QStringLiteral("Buscar CEP Online")},
        {QStringLiteral("EncaixesHomologacao"), QStringLiteral("Permitir Encaixes na Homologação")},
    };
    addChecks(form, flags);

    // Shown here, changed elsewhere.
    rgNomeArquivo = radio(QStringLiteral("rgNomeArquivo"), QStringLiteral("Nome do Arquivo PDF (Contribuições)"),
                          QStringLiteral("NomeArquivo"),
                          {{QStringLiteral("Código da Empresa"), QStringLiteral("1")},
                           {QStringLiteral("CNPJ da Empresa"), QStringLiteral("2")},
                           {QStringLiteral("Nome da Empresa"), QStringLiteral("3")}},
                          3, false);
    form->addRow(rgNomeArquivo);
    ckNomeContribArq =
        check(QStringLiteral("ckNomeContribArq"), QStringLiteral("Colocar o tipo da contribuição no nome do arquivo"),
              QStringLiteral("NomeContribArq"));
    ckNomeContribArq->setEnabled(false);
    form->addRow(QString(), ckNomeContribArq);
}

void TformCadVorso::criaPaginaDentista()
{
    auto* form = novoFormulario(TabSheet16);
    ckSocioUsuarioAgendaDentista =
        check(QStringLiteral("ckSocioUsuarioAgendaDentista"), QStringLiteral("Sócio/Usuário pode agendar Dentista"),
              QStringLiteral("SocioUsuarioDentista"));
    form->addRow(QString(), ckSocioUsuarioAgendaDentista);
    ckSocioUsuarioAgendaEmergencia =
        check(QStringLiteral("ckSocioUsuarioAgendaEmergencia"), QStringLiteral("e pode agendar Emergência"),
              QStringLiteral("SocioUsuarioAgendaEmergencia"));
    form->addRow(QString(), ckSocioUsuarioAgendaEmergencia);
    addChecks(form,
              {{QStringLiteral("EncaixesDentista"), QStringLiteral("Encaixes Dentista")},
               {QStringLiteral("TelefoneSocioAgenda"),
                QStringLiteral("Pegar telefone do cadastro de sócios no agendamento de dentistas")},
               {QStringLiteral("CelularObrigatorioDentista"), QStringLiteral("Campo \"Celular SMS\" é obrigatório")}});
    // Bound to MaxEmergenciaDentista directly, not through FieldBuilder.
    spMaxEmergenciaDentista = new DBSpinEdit(tbSindicato, QStringLiteral("MaxEmergenciaDentista"));
    spMaxEmergenciaDentista->setObjectName(QStringLiteral("spMaxEmergenciaDentista"));
    spMaxEmergenciaDentista->setMaximumWidth(80);
    avancaComEnter(spMaxEmergenciaDentista, false); // Up steps the value
    form->addRow(QStringLiteral("Máx. Emergência Dentista"), spMaxEmergenciaDentista);
    ckCobrarPlanoOdontologico = check(QStringLiteral("ckCobrarPlanoOdontologico"), QStringLiteral("Cobrar Plano Odontológico"),
                                      QStringLiteral("CobrarPlanoOdontologico"));
    form->addRow(QString(), ckCobrarPlanoOdontologico);
    txtVrPlOdontSocio = dinheiro(QStringLiteral("txtVrPlOdontSocio"), QStringLiteral("VrPlOdontSocio"));
    form->addRow(QStringLiteral("Valor Sócio"), txtVrPlOdontSocio);
    txtVrPlOdontDependente = dinheiro(QStringLiteral("txtVrPlOdontDependente"), QStringLiteral("VrPlOdontDependente"));
    form->addRow(QStringLiteral("Valor Dependente"), txtVrPlOdontDependente);

    // toggled also fires when a loaded record changes the check, so it only enables or disables
    // the dependent box. clicked fires only on a user click, so clearing the stored emergency flag
    // happens only when the clerk unticks the box.
    connect(ckSocioUsuarioAgendaDentista, &QCheckBox::toggled, this,
            [this](bool on) { ckSocioUsuarioAgendaEmergencia->setEnabled(on); });
    connect(ckSocioUsuarioAgendaDentista, &QCheckBox::clicked, this, [this] { ckSocioUsuarioAgendaDentistaClick(); });
    // The two plan values can be edited only while the plan is charged. tbSindicatoAfterOpen
    // applies the same rule once the data opens.
    connect(ckCobrarPlanoOdontologico, &QCheckBox::toggled, this, [this] { ckCobrarPlanoOdontologicoClick(); });
}

void TformCadVorso::criaPaginaEnvio()
{
    auto* form = novoFormulario(TabSheet3);
    auto* sms = new QGroupBox(QStringLiteral("SMS"));
    auto* smsForm = novoFormulario(sms);
    // Shown read-only with values 0 (none), 1 (web service) and 2 (3G modem).
    rgTipoEnvioSMS = radio(
        QStringLiteral("rgTipoEnvioSMS"), QStringLiteral("Tipo de Envio"), QStringLiteral("TipoEnvioSMS"),
        {{QStringLiteral("Nenhum"), 0}, {QStringLiteral("Serviço Web de SMS"), 1}, {QStringLiteral("Modem 3G"), 2}}, 3, false);
    smsForm->addRow(rgTipoEnvioSMS);
    txtUsuarioSMS = edit(QStringLiteral("txtUsuarioSMS"), QStringLiteral("Usuario_SMS"), 20);
    smsForm->addRow(QStringLiteral("Usuário do Serviço Web de SMS"), txtUsuarioSMS);
    txtSenhaSMS = senha(QStringLiteral("txtSenhaSMS"), QStringLiteral("Senha_SMS"));
    smsForm->addRow(QStringLiteral("Senha do Serviço Web de SMS"), txtSenhaSMS);
    // A serial device of this system: /dev/ttyUSB0, /dev/ttyACM0 or a name under /dev/serial/by-id.
    auto* porta = edit(QStringLiteral("txtPortaModem3G"), QStringLiteral("PortaModem3G"), 255);
    porta->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    porta->setToolTip(QStringLiteral("Porta serial do modem, como /dev/ttyUSB0 ou /dev/ttyACM0"));
    smsForm->addRow(QStringLiteral("Porta Modem"), porta);
    smsForm->addRow(QStringLiteral("Velocidade Porta"),
                    edit(QStringLiteral("txtVelocidadeModem3G"), QStringLiteral("VelocidadeModem3G"), 6));
    smsForm->addRow(QStringLiteral("Mensagem SMS - Dentista"),
                    edit(QStringLiteral("txtSMSPadraoDentista"), QStringLiteral("SMSPadraoDentista"), 150));
    form->addRow(sms);

    auto* email = new QGroupBox(QStringLiteral("E-mail"));
    auto* emailForm = novoFormulario(email);
    // The values 0 and 1 are the two that TipoEnvioEmailValido accepts. The group is editable and
    // uses one column.
    gbTipoEnvioEmail = radio(
        QStringLiteral("gbTipoEnvioEmail"), QStringLiteral("Tipo de Envio"), QStringLiteral("TipoEnvio_Email"),
        {{QStringLiteral("Programa de e-mail padrão"), 0}, {QStringLiteral("Envio direto pelo servidor SMTP"), 1}}, 1, true);
    emailForm->addRow(gbTipoEnvioEmail);
    txtUsuarioEmail = edit(QStringLiteral("txtUsuarioEmail"), QStringLiteral("Usuario_Email"), 20);
    emailForm->addRow(QStringLiteral("Usuário do servidor SMTP"), txtUsuarioEmail);
    txtSenhaEmail = senha(QStringLiteral("txtSenhaEmail"), QStringLiteral("Senha_Email"));
    emailForm->addRow(QStringLiteral("Senha do servidor SMTP"), txtSenhaEmail);
    txtPortaEmail = edit(QStringLiteral("txtPortaEmail"), QStringLiteral("Porta_Email"), 5);
    emailForm->addRow(QStringLiteral("Porta do servidor SMTP"), txtPortaEmail);
    txtHostEmail = edit(QStringLiteral("txtHostEmail"), QStringLiteral("Host_Email"), 30);
    emailForm->addRow(QStringLiteral("Host do servidor SMTP"), txtHostEmail);
    txtEmailEnvio = edit(QStringLiteral("txtEmailEnvio"), QStringLiteral("Email_Envio"), 100);
    emailForm->addRow(QStringLiteral("Email de envio"), txtEmailEnvio);
    form->addRow(email);
    // gbTipoEnvioEmailChange enables or disables exactly these five fields together.
    m_camposSmtp = {txtUsuarioEmail, txtSenhaEmail, txtPortaEmail, txtHostEmail, txtEmailEnvio};

    // The SMTP fields follow the kind of e-mail, as loaded and as chosen.
    connect(tbSindicato, &db::Dataset::recordChanged, this, [this] { gbTipoEnvioEmailChange(); });
    connect(tbSindicato, &db::Dataset::fieldChanged, this, [this](const QString& name) {
        if (name.compare(QLatin1String("TipoEnvio_Email"), Qt::CaseInsensitive) == 0)
            gbTipoEnvioEmailChange();
    });
}

// ---- Handlers

void TformCadVorso::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    // If open fails, ui::guard shows the error and the remaining steps inside are skipped. On
    // success, the lookups are opened only when still closed, and the first record is put in edit
    // state so the controls edit it directly.
    ui::guard(
        [this] {
            tbSindicato->open();
            PageControl1->setCurrentIndex(0);
            if (!qryMunicipiosLookup->isOpen())
                qryMunicipiosLookup->open();
            if (!qryContasBancarias->isOpen())
                qryContasBancarias->open();
            tbSindicato->first();
            tbSindicato->edit();
        },
        this);
    // Passwords this desk cannot open show empty and stay stored as they are unless retyped.
    QStringList senhas;
    // Collects the stored value of each secret column. unopenedMessage gives an empty text when
    // there is nothing to warn about, and then no box is shown.
    for (const QString& coluna : TdmPrincipal::colunasSecretas())
        senhas << tbSindicato->value(coluna).toString();
    const QString aviso = secrets::unopenedMessage(senhas);
    if (!aviso.isEmpty())
        ui::warning(aviso, QStringLiteral("Atenção"), this);
    // The dependent controls are synchronised explicitly with the loaded record: the emergency
    // check follows the dentist check, the total-slip check follows "Mostrar", and the SMTP fields
    // follow the e-mail type.
    ckSocioUsuarioAgendaEmergencia->setEnabled(ckSocioUsuarioAgendaDentista->isChecked());
    ckMostrarVrBoletoAssociativaClick();
    gbTipoEnvioEmailChange();
}

void TformCadVorso::tbSindicatoAfterOpen()
{
    // Each time the table opens, the plan value edits are enabled or disabled to match the loaded
    // flag.
    ckCobrarPlanoOdontologicoClick();
}

void TformCadVorso::tbSindicatoBeforePost()
{
    // When the secret columns cannot be encrypted, the clerk sees the key problem and db::Abort
    // stops the post. posted then stays false in btnSalvarClick, so the form stays open in edit
    // state.
    if (!encryptSecrets(*tbSindicato, TdmPrincipal::colunasSecretas())) {
        ui::error(QStringLiteral("Não foi possível guardar as senhas com segurança: %1.").arg(secrets::keyProblem()),
                  QStringLiteral("Erro"), this);
        throw db::Abort{};
    }
}

void TformCadVorso::tbSindicatoAfterPost()
{
    // Every open form reads the union record from the shared copy: give it the new values.
    if (forms::instance<TdmPrincipal>() && !forms::instance<TdmPrincipal>()->qrySindicato.isEmpty())
        forms::instance<TdmPrincipal>()->abreSindicato();
}

void TformCadVorso::btnSalvarClick()
{
    // The focused field is left first, so its check runs before the post. If the check fails,
    // nothing is posted.
    if (!m_saida->leave())
        return;
    bool posted = false;
    ui::guard([&] { posted = tbSindicato->post(); }, this);
    if (!posted)
        return; // the message was shown; the record stays in edit state
    // Runs only after a successful post, so the SMTP client is set up from the values just saved.
    // ui::guard shows any error, and the form still closes.
    ui::guard([] { ConfiguraSMTP(); }, this);
    close();
}

void TformCadVorso::btnCancelarClick()
{
    // Discards every pending change in the record before closing.
    tbSindicato->cancel();
    close();
}

void TformCadVorso::lcbMunicipioKeyDown()
{
    // Opens a search over the municipalities joined with their states and returns the chosen
    // Municipio_ID as text, which toInt turns into the number stored below.
    const QString valor =
        AbrePesquisa(QStringLiteral("Município"), QStringLiteral("Municipio_ID, M.Nome as Município, U.Sigla AS UF"),
                     QStringLiteral("Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"), QStringLiteral("M.Nome, U.Sigla"),
                     QStringLiteral("Municipio_ID"), QStringLiteral("M.Nome"), 420, 300, false);
    // If the record is not in edit state and cannot be put into it, the choice is discarded.
    if (!tbSindicato->isEditing() && !tbSindicato->edit())
        return;
    tbSindicato->setValue(QStringLiteral("Municipio_ID"), valor.toInt());
}

void TformCadVorso::carregaFoto(dbui::DBImage* image)
{
    // The file filter offers BMP and JPEG files, or all files. An empty name means the clerk
    // cancelled, and the stored image is left unchanged.
    const QString arquivo = ui::prompter().openFile(this, QStringLiteral("Selecionar imagem"), QString(),
                                                    QStringLiteral("Imagens (*.bmp *.jpg *.jpeg);;Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    image->loadFromFile(arquivo); // BMP or JPEG, stored as the file holds it
}

void TformCadVorso::ckSocioUsuarioAgendaDentistaClick()
{
    const bool on = ckSocioUsuarioAgendaDentista->isChecked();
    ckSocioUsuarioAgendaEmergencia->setEnabled(on);
    // The stored emergency flag is set to 0 only while editing and only when it is not already 0,
    // so an unchanged record gets no field change.
    if (!on && tbSindicato->isEditing() && !db::sameValue(tbSindicato->value(QStringLiteral("SocioUsuarioAgendaEmergencia")), 0))
        tbSindicato->setValue(QStringLiteral("SocioUsuarioAgendaEmergencia"), 0);
}

void TformCadVorso::ckCobrarPlanoOdontologicoClick()
{
    const bool on = ckCobrarPlanoOdontologico->isChecked();
    txtVrPlOdontSocio->setEnabled(on);
    txtVrPlOdontDependente->setEnabled(on);
}

void TformCadVorso::ckMostrarVrBoletoAssociativaClick()
{
    // The total-slip check is visible only while "Mostrar valor do boleto" of the Associativa page
    // is ticked.
    ckImprimirValorAssociativaBoleto->setVisible(ckMostrarVrBoletoAssociativa->isChecked());
}

void TformCadVorso::gbTipoEnvioEmailChange()
{
    // SMTP counts as chosen only for an open, non-empty record whose TipoEnvio_Email equals 1. The
    // value 0, any other value and a closed table all disable the five fields.
    const bool smtp = tbSindicato->isOpen() && !tbSindicato->isEmpty()
        && db::sameValue(tbSindicato->value(QStringLiteral("TipoEnvio_Email")), 1);
    for (QWidget* w : m_camposSmtp)
        w->setEnabled(smtp);
}

bool TformCadVorso::eventFilter(QObject* watched, QEvent* event)
{
    // The CEP's FocusOut passes through untouched, so the address filling that happens on leaving
    // the CEP is not affected by this filter.
    if (event->type() == QEvent::FocusOut && watched == txtCEP)
        return false;
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys pressed with Shift, Ctrl or Alt are left alone. The keypad modifier is allowed so that
    // the keypad Enter counts.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;

    // On the municipality combo, Enter saves the record through the Save button, just as a click
    // would.
    if (watched == lcbMunicipio && isEnter(key)) {
        btnSalvar->click();
        return true;
    }
    // Delete clears whichever bound image has the focus; the record keeps the change until it is
    // saved.
    if (auto* image = qobject_cast<dbui::DBImage*>(watched); image && key->key() == Qt::Key_Delete) {
        image->clearImage();
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Enter on a registered control moves focus to the next control in tab order and is consumed.
    if (isEnter(key) && m_avancaEnter.contains(widget)) {
        focusNextPrevChild(true);
        return true;
    }
    // Up moves focus to the previous control, but only for controls registered with setaParaCima
    // set.
    if (key->key() == Qt::Key_Up && m_voltaSetaCima.contains(widget)) {
        focusNextPrevChild(false);
        return true;
    }
    // Everything else goes on to the watched control unchanged.
    return false;
}
