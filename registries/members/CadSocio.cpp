/*
 * Builds the member editor that every member type (Tipo) shares: a details page built from the
 * entity description, an employment page for regular members only, a dependants page, and a
 * proposal page for all types except user members. Navigation runs through qrIndice, the Socio_ID
 * list of the type. Its AfterScroll reopens qrCadastro filtered on (Tipo, Socio_ID), and
 * abreDetalhesDoMembro then reloads the dependants, the employment history, the proposal state and
 * the status pane. dsCadastroStateChange sets each page's buttons from the member's state, and
 * m_abrindo silences it while a record is reopened. The class also serves as the HistoricoEmprego
 * of the employment dialog. Cards and the letter go through the replaceable ImpressosSocio seam.
 */
#include "registries/members/CadSocio.h"

#include "core/config/Settings.h"
#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/AddressBlock.h"
#include "core/forms/Entidade.h"
#include "core/forms/FormOpener.h"
#include "core/helpers/DigitosVerificadores.h"
#include "core/helpers/FuncoesTexto.h"
#include "core/online/FuncoesRede.h"
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/FieldBuilder.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Processes.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Seam.h"
#include "platform/ui/TempFolder.h"
#include "registries/members/CadDep.h"
#include "registries/members/Carteirinha.h"
#include "registries/members/Entidades.h"
#include "registries/members/MemberRules.h"
#include "registries/members/PesqSocios.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// True only for the instance registered under TformCadSocio, and never for the user-member or
// staff types. It decides whether a dependant notice reloads this editor.
bool TformCadSocio::editorAberto() const
{
    // The user-member and staff editors are classes of their own, each with its own instance.
    return Tipo != members::Usuario && Tipo != members::Funcionario && forms::instance<TformCadSocio>() == this;
}

namespace {

// A caption above its control; in a row with taller neighbours (the situation group) the caption
// stays on its control.
layouting::Item acima(const QString& rotulo, QWidget* controle)
{
    // The trailing stretch keeps caption and control at the top of their cell, and a spacing of 1
    // keeps the caption close to its control.
    layouting::Column coluna{rotulo, controle, layouting::Stretch{}};
    QLayout* l = coluna.take();
    l->setSpacing(1);
    return l;
}

} // namespace

TformCadSocio::TformCadSocio(QWidget* parent, int tipo) : TformCadastroIndice(parent), Tipo(tipo)
{
    // A dependant saved or deleted in the dependant editor of this type shows on the open editor.
    connect(&members::avisoDependentes(), &members::AvisoDependentes::mudaram, this, [this](int tipoDep) {
        // Only notices for this editor's own type are acted on, and only while this is the open
        // editor.
        if (tipoDep == Tipo && editorAberto())
            atualizaDependentes();
    });
    switch (Tipo) {
    case members::Usuario:
        setObjectName(QStringLiteral("formCadSocioUsuarios"));
        break;
    case members::Funcionario:
        setObjectName(QStringLiteral("formCadFuncionarios"));
        break;
    default:
        setObjectName(QStringLiteral("formCadSocio"));
    }
    setWindowTitle(entidades::socios(Tipo).titulo);
    // qrCadastro is another name for the base class's tbCadastro, so hooks and filters set through
    // either act on the same dataset.
    qrCadastro = tbCadastro;
    qrCadastro->setObjectName(QStringLiteral("qrCadastro"));
    qrCadastro->setTable(entidades::socios(Tipo).tabela, {QStringLiteral("Tipo_ID"), QStringLiteral("Socio_ID")});
    // Opens on member -1 until abreMembro binds the real number taken from the index.
    qrCadastro->setFilter(QStringLiteral("Tipo_ID = ? AND Socio_ID = ?"), {Tipo, -1});
    setNivelGravacao(members::kNivelGravacao);
    setTabelaPesquisa(QStringLiteral("Socios"), true, true);
    btnImprime->setText(QStringLiteral("&Carteirinha"));

    // The union's settings are read once, when the editor is built. A change to them shows only in
    // editors opened later.
    const QSqlRecord sindicato = registroSindicato();
    m_cnpjSindicato = sindicato.value(QStringLiteral("CNPJ")).toString().trimmed();
    m_avisoSocioRepetido = sindicato.value(QStringLiteral("AvisoSocioRepetido")).toInt() != 0;
    m_ctpsObrigatorio = sindicato.value(QStringLiteral("CTPSObrigatorio")).toInt() != 0;
    m_rotacionaImagem = sindicato.value(QStringLiteral("RotacionaImagem")).toInt() != 0;
    m_municipioSindicato = sindicato.value(QStringLiteral("Municipio_ID"));

    // Both datasets are parented to the editor and are built before the pages, because the page
    // builders bind grids and callbacks to them.
    qrDependentes = new db::Dataset(this);
    qrDependentes->setObjectName(QStringLiteral("qrDependentes"));
    qrPatronalSocio = new db::Dataset(this);
    qrPatronalSocio->setObjectName(QStringLiteral("qrPatronalSocio"));

    montaDetalhes();
    // Only the regular-member type gets the employment page. Elsewhere tabPatronais and its
    // buttons stay unset, and later code checks for that.
    if (Tipo == members::Socio)
        montaPatronais();
    montaDependentes();
    if (Tipo != members::Usuario)
        montaProposta();
    if (Tipo == members::Usuario) {
        // The transfer button exists only in the user-member editor, styled like the exit button
        // of the same bar.
        RzBitBtn1 = ui::barButton(barBotoes1, "RzBitBtn1", QStringLiteral("Transferir"), {.style = btnSai->toolButtonStyle()});
        connect(RzBitBtn1, &QToolButton::clicked, this, [this] { ui::guard([this] { RzBitBtn1Click(); }); });
    }

    RzStatusPane1 = new members::StatusPane(this);
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    layout()->addWidget(RzStatusPane1);

    mnuCarteirinha = new QMenu(this);
    mnuCarteirinha->setObjectName(QStringLiteral("mnuCarteirinha"));
    QAction* imprimir = mnuCarteirinha->addAction(QStringLiteral("Imprimir"));
    imprimir->setObjectName(QStringLiteral("Imprimir1"));
    QAction* pdf = mnuCarteirinha->addAction(QStringLiteral("Salvar como PDF"));
    pdf->setObjectName(QStringLiteral("N1"));
    // Both menu entries run the same card routine, one printing and one saving a PDF. ui::guard
    // turns errors into messages.
    auto carteirinha = [this](bool comoPdf) {
        ui::guard([this, comoPdf] { members::impressosSocio().carteirinha(*this, comoPdf); });
    };
    connect(imprimir, &QAction::triggered, this, [carteirinha] { carteirinha(false); });
    connect(pdf, &QAction::triggered, this, [carteirinha] { carteirinha(true); });
    btnImprime->setMenu(mnuCarteirinha);
    // The Carteirinha button opens its menu at once instead of acting itself.
    btnImprime->setPopupMode(QToolButton::InstantPopup);

    connect(pageCadastro, &QTabWidget::currentChanged, this, [this] { pageCadastroChange(); });

    // The filter parameters follow the row being written, so the reread after the post finds it,
    // including a new member's number.
    qrCadastro->BeforePost = [this](db::Dataset& ds) {
        // The row written is the row read back.
        ds.setFilterParams({ds.value(QStringLiteral("Tipo_ID")), ds.value(QStringLiteral("Socio_ID"))});
        // NomeBusca, when the table has it, holds the name in its folded form, rewritten on each
        // post.
        if (ds.hasField(QStringLiteral("NomeBusca")))
            ds.setValue(QStringLiteral("NomeBusca"), db::fold(ds.value(QStringLiteral("Nome")).toString()));
    };

    // FormCreate: the index of the type, on its last row (the highest number).
    qrIndice.setQuery(QStringLiteral("SELECT Socio_ID FROM Socios WHERE Tipo_ID = ? ORDER BY Socio_ID"), {Tipo}, 1);
    // Each move in the index reopens the member. An empty index calls abreMembro directly, so the
    // pages are cleared and Novo has an open dataset.
    qrIndice.AfterScroll = [this] { abreMembro(); };
    resize(900, 720);
    ui::guard([this] {
        qrIndice.open();
        if (qrIndice.isEmpty())
            abreMembro(); // an empty record, so that "Novo" works
        else
            qrIndice.last();
    });
}

// Opens on the details page, with the status pane matching the member shown.
void TformCadSocio::FormCreate()
{
    TformCadastro::FormCreate();
    pageCadastro->setCurrentWidget(tabDetalhes);
    MostraSituacao();
}

TformCadSocio::~TformCadSocio()
{
    // The callbacks capture this, so they are cleared before the members they use are destroyed.
    qrCadastro->BeforePost = nullptr;
    qrIndice.AfterScroll = nullptr;
}

// ---- Layout

void TformCadSocio::montaDetalhes()
{
    // The controls of the description, named and bound, their lists shown.
    const entidade::Entidade& e = entidades::socios(Tipo);
    // Builds, binds and names the controls from the type's description. The lambdas below fetch
    // each one by object name with its concrete type.
    const entidade::Controles campos(this, e);
    auto edit = [&campos](const char* nome) { return campos.get<dbui::DBEdit>(QLatin1String(nome)); };
    auto combo = [&campos](const char* nome) { return campos.get<dbui::DBLookupCombo>(QLatin1String(nome)); };
    auto data = [&campos](const char* nome) { return campos.get<dbui::DBDateEdit>(QLatin1String(nome)); };
    auto marca = [&campos](const char* nome) { return campos.get<dbui::DBCheckBox>(QLatin1String(nome)); };
    auto opcoes = [&campos](const char* nome) { return campos.get<dbui::DBRadioGroup>(QLatin1String(nome)); };

    txtCodigo = edit("txtCodigo");
    txtNome = edit("txtNome");
    dtNascimento = data("dtNascimento");
    lcbEstadoCivil = combo("lcbEstadoCivil");
    txtPai = edit("txtPai");
    txtMae = edit("txtMae");
    dtCadastro = data("dtCadastro");
    lcbCargos = combo("lcbCargos");
    ckAfastado = marca("ckAfastado");
    rgSituacao = opcoes("rgSituacao");
    txtCEP = edit("txtCEP");
    txtEndereco = edit("txtEndereco");
    txtNumero = edit("txtNumero");
    txtComplemento = edit("txtComplemento");
    txtBairro = edit("txtBairro");
    lcbMunicipio = combo("lcbMunicipio");
    lcbSetor = combo("lcbSetor");
    txtCelular = edit("txtCelular");
    txtTelefone = edit("txtTelefone");
    lcbEscolaridade = combo("lcbEscolaridade");
    lcbOperadora = combo("lcbOperadora");
    txtEnderecoComercial = edit("txtEnderecoComercial");
    txtNumeroComercial = edit("txtNumeroComercial");
    txtComplementoComercial = edit("txtComplementoComercial");
    txtBairroComercial = edit("txtBairroComercial");
    DBEdit24 = edit("DBEdit24");
    DBLookupComboBox5 = combo("DBLookupComboBox5");
    txtTelefoneComercial = edit("txtTelefoneComercial");
    txtEmail = edit("txtEmail");
    txtCPF = edit("txtCPF");
    txtRG = edit("txtRG");
    txtCTPS = edit("txtCTPS");
    txtTitulo = edit("txtTitulo");
    txtZona = edit("txtZona");
    txtSecao = edit("txtSecao");
    lcbNaturalidade = combo("lcbNaturalidade");
    ckCancelado = marca("ckCancelado");
    dtCancelamento = data("dtCancelamento");
    txtViaCarteirinha = edit("txtViaCarteirinha");
    rgSexo = opcoes("rgSexo");
    ckPlanoOdontologico = marca("ckPlanoOdontologico");
    // This lookup may come back null, and the code below checks it before use.
    ckPodeAgendarDentista = marca("ckPodeAgendarDentista"); // user members only

    // The home and work addresses: leaving a CEP fills its street, district and town.
    const QList<AddressBlock*> blocos = campos.enderecos();
    // QList::value returns null when the description has fewer address blocks than asked for.
    blocoEndereco = blocos.value(0);
    blocoEnderecoComercial = blocos.value(1);

    // The filter sends the code field's focus-out to txtCodigoExit, and F2 on the code opens the
    // member search.
    txtCodigo->installEventFilter(this);
    connect(txtCodigo, &dbui::DBEdit::searchRequested, this, [this] { ui::guard([this] { campoCodigoF2(); }); });
    // The CPF's focus-out is handled in eventFilter through txtCPFExit.
    txtCPF->installEventFilter(this);
    // The card copy number is only shown here; it can be neither typed in nor tabbed to.
    txtViaCarteirinha->setReadOnly(true);
    txtViaCarteirinha->setFocusPolicy(Qt::NoFocus);
    // The dental plan box is shown only when the union's settings charge for the plan.
    ckPlanoOdontologico->setVisible(registroSindicato().value(QStringLiteral("CobrarPlanoOdontologico")).toInt() != 0);
    if (ckPodeAgendarDentista)
        ckPodeAgendarDentista->setVisible(false); // bound to its column, but nothing in this editor sets it
    // The photo is bound to the Foto column. It takes focus so that Delete, caught in eventFilter,
    // can clear it.
    EDBImage1 = dbui::FieldBuilder(qrCadastro).image(QStringLiteral("EDBImage1"), QStringLiteral("Foto"));
    EDBImage1->setFixedSize(150, 180);
    EDBImage1->setFocusPolicy(Qt::StrongFocus);
    EDBImage1->installEventFilter(this);
    btnFoto = new QPushButton(QStringLiteral("Incluir Foto"));
    btnFoto->setObjectName(QStringLiteral("btnFoto"));
    connect(btnFoto, &QPushButton::clicked, this, [this] { ui::guard([this] { btnFotoClick(); }); });

    // F2 in a list opens its search; a search that finds nothing leaves the field as it was (a
    // town 0 would refuse the save).
    for (const entidade::Campo& c : e.campos)
        if (c.tipo == entidade::Tipo::Lista && !c.lista.pesquisa.isEmpty()) {
            auto* lista = campos.get<dbui::DBLookupCombo>(c.nome);
            // Removes whatever search the description connected, so that pesquisaCombo's handler
            // is the only one.
            disconnect(lista, &dbui::DBLookupCombo::searchRequested, this, nullptr);
            pesquisaCombo(lista, c.lista.pesquisa);
        }

    // A control under the caption its description gives (a check box or a group carries its own).
    auto cel = [&e, &campos](const char* nome) -> layouting::Item {
        // Each name passed must exist in the description, because its entry is dereferenced
        // without a check.
        const entidade::Campo* c = e.campo(QLatin1String(nome));
        QWidget* w = campos[QLatin1String(nome)];
        if (c->tipo == entidade::Tipo::Marca || c->tipo == entidade::Tipo::Opcoes)
            return w;
        return acima(c->rotulo, w);
    };
    using namespace layouting;
    // The two addresses, each on its page.
    pcEndereco = new QTabWidget;
    pcEndereco->setObjectName(QStringLiteral("pcEndereco"));
    auto* residencial = new QWidget;
    residencial->setObjectName(QStringLiteral("tabResidencial"));
    Column{
        Row{cel("txtCEP"), cel("txtEndereco"), cel("txtNumero"), cel("txtComplemento")},
        Row{cel("txtBairro"), cel("lcbMunicipio"), cel("lcbSetor")},
        Row{cel("txtCelular"), cel("txtTelefone"), cel("lcbEscolaridade"), cel("lcbOperadora")},
    }
        .attachTo(residencial);
    // Enter in the home phone field switches to the second tab; see eventFilter.
    pcEndereco->addTab(residencial, QStringLiteral("Endereço residencial"));
    auto* comercial = new QWidget;
    comercial->setObjectName(QStringLiteral("tabComercial"));
    Column{
        Row{cel("txtEnderecoComercial"), cel("txtNumeroComercial"), cel("txtComplementoComercial")},
        Row{cel("txtBairroComercial"), cel("DBEdit24"), cel("DBLookupComboBox5"), cel("txtTelefoneComercial")},
        Stretch{},
    }
        .attachTo(comercial);
    pcEndereco->addTab(comercial, QStringLiteral("Endereço comercial"));

    // The person at the left, the photo at the right.
    Row{
        Stretched(
            Column{
                Row{cel("txtCodigo"), cel("txtNome"), cel("dtNascimento")},
                Row{cel("lcbEstadoCivil"), cel("txtPai"), cel("txtMae")},
                Row{cel("dtCadastro"), cel("lcbCargos"), cel("ckAfastado"), cel("rgSituacao")},
                pcEndereco,
                Row{cel("txtEmail"), cel("txtCPF"), cel("txtRG"), cel("txtCTPS")},
                Row{cel("txtTitulo"), cel("txtZona"), cel("txtSecao"), cel("lcbNaturalidade"), cel("ckCancelado"),
                    cel("dtCancelamento")},
                Stretch{},
            },
            1),
        Column{EDBImage1, btnFoto, cel("txtViaCarteirinha"), cel("rgSexo"), cel("ckPlanoOdontologico"),
               ckPodeAgendarDentista ? Item(ckPodeAgendarDentista) : Item(Space{0}), Stretch{}},
    }
        .attachTo(PainelDetalhe);
    // Narrow margins around the details page.
    PainelDetalhe->layout()->setContentsMargins(4, 4, 4, 4);
}

void TformCadSocio::montaPatronais()
{
    // Built only for the regular-member type.
    tabPatronais = new QWidget;
    tabPatronais->setObjectName(QStringLiteral("tabPatronais"));
    lblSocioPatronais = new QLabel(tabPatronais);
    lblSocioPatronais->setObjectName(QStringLiteral("lblSocioPatronais"));
    auto botao = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, tabPatronais);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    btnCarta = botao("btnCarta", QStringLiteral("Carta"));
    SpeedButton6 = botao("SpeedButton6", QStringLiteral("Alterar"));
    SpeedButton7 = botao("SpeedButton7", QStringLiteral("Excluir"));
    btnIncPat = botao("btnIncPat", QStringLiteral("Inserir"));
    // The letter button is shown only when the union's settings ask for the letter in this editor.
    btnCarta->setVisible(registroSindicato().value(QStringLiteral("ImprimeCartaCadSoc")).toInt() != 0);

    // Ordered by admission, newest first, so the first row is the latest period, which
    // abreDetalhesDoMembro and MostraSituacao rely on.
    qrPatronalSocio->setTable(QStringLiteral("PatronalSocio"),
                              {QStringLiteral("Tipo_ID"), QStringLiteral("Socio_ID"), QStringLiteral("Patronal_ID")},
                              QStringLiteral("DataAdmissao DESC"));
    // The member parameter is a placeholder until abreDetalhesDoMembro binds the member shown.
    qrPatronalSocio->setFilter(QStringLiteral("Tipo_ID = 0 AND Socio_ID = ?"), {-1});
    // The employers' names and offices of the rows shown, read with the rows.
    auto nomes = std::make_shared<QHash<qint64, QPair<QString, QVariant>>>();
    auto leNomes = [this, nomes] {
        nomes->clear();
        if (!qrPatronalSocio->isOpen())
            return;
        QSqlQuery q = db::exec(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.Escritorio_ID FROM PatronalSocio PS "
                                              "JOIN Patronais P ON P.Patronal_ID = PS.Patronal_ID "
                                              "WHERE PS.Tipo_ID = 0 AND PS.Socio_ID = ?"),
                               {socioAtual()});
        while (q.next())
            nomes->insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2)});
    };
    // The cache is refilled each time the history's rows are reset, keyed by Patronal_ID.
    connect(qrPatronalSocio, &db::Dataset::dataReset, this, leNomes);
    qrPatronalSocio->addCalculated(QStringLiteral("lkPatronal"), [nomes](const db::Dataset& ds) -> QVariant {
        const qint64 id = ds.value(QStringLiteral("Patronal_ID")).toLongLong();
        auto it = nomes->constFind(id);
        if (it != nomes->constEnd())
            return it->first;
        // A row being typed: its employer read on its own.
        return id > 0 ? db::scalar(QStringLiteral("SELECT RazaoSocial FROM Patronais WHERE Patronal_ID = ?"), {id}) : QVariant();
    });
    qrPatronalSocio->addCalculated(QStringLiteral("lkEscritorio_ID"), [nomes](const db::Dataset& ds) -> QVariant {
        // Read from the cache only. For an employer it does not hold, QHash::value gives an empty
        // pair, so the office is null.
        return nomes->value(ds.value(QStringLiteral("Patronal_ID")).toLongLong()).second;
    });
    // A new period is keyed to the member shown and to the editor's type.
    qrPatronalSocio->OnNewRecord = [this](db::Dataset& ds) {
        ds.setValue(QStringLiteral("Socio_ID"), socioAtual());
        ds.setValue(QStringLiteral("Tipo_ID"), Tipo);
    };
    // Both scrolling and state changes re-enable the period buttons, for example disabling them
    // while the dialog edits a row.
    qrPatronalSocio->AfterScroll = [this](db::Dataset&) { atualizaBotoesPatronais(); };
    connect(qrPatronalSocio, &db::Dataset::stateChanged, this, [this] { atualizaBotoesPatronais(); });

    DBGrid3 = new dbui::DBGrid(qrPatronalSocio, tabPatronais);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setColumns({{QStringLiteral("lkPatronal"), QStringLiteral("Empresa"), 300},
                         {QStringLiteral("DataAdmissao"), QStringLiteral("Admissão"), 90},
                         {QStringLiteral("DataDemissao"), QStringLiteral("Demissão"), 90},
                         {QStringLiteral("Observacao"), QStringLiteral("Observação"), 250}});

    using namespace layouting;
    Column{
        Row{Stretched(lblSocioPatronais, 1), btnCarta, SpeedButton6, SpeedButton7, btnIncPat},
        Stretched(DBGrid3, 1),
    }
        .attachTo(tabPatronais);
    pageCadastro->addTab(tabPatronais, QStringLiteral("Patronais"));

    connect(btnIncPat, &QPushButton::clicked, this, [this] { ui::guard([this] { btnIncPatClick(); }); });
    connect(SpeedButton6, &QPushButton::clicked, this, [this] { ui::guard([this] { SpeedButton6Click(); }); });
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { ui::guard([this] { SpeedButton7Click(); }); });
    connect(btnCarta, &QPushButton::clicked, this, [this] { ui::guard([this] { btnCartaClick(); }); });
}

void TformCadSocio::montaDependentes()
{
    tabDependentes = new QWidget;
    tabDependentes->setObjectName(QStringLiteral("tabDependentes"));
    lblSocioDependentes = new QLabel(tabDependentes);
    lblSocioDependentes->setObjectName(QStringLiteral("lblSocioDependentes"));
    lblPatronal = new QLabel(tabDependentes);
    lblPatronal->setObjectName(QStringLiteral("lblPatronal"));
    lblPatronal->setVisible(Tipo == members::Socio);
    auto botao = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, tabDependentes);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    btCarteirinhaDep = botao("btCarteirinhaDep", QStringLiteral("Carteirinha"));
    auto* menu = new QMenu(btCarteirinhaDep);
    QAction* imprimir = menu->addAction(QStringLiteral("Imprimir"));
    imprimir->setObjectName(QStringLiteral("Imprimir2"));
    QAction* pdf = menu->addAction(QStringLiteral("Salvar como PDF"));
    pdf->setObjectName(QStringLiteral("SalvarcomoPDF1"));
    btCarteirinhaDep->setMenu(menu);
    auto carteirinha = [this](bool comoPdf) {
        ui::guard([this, comoPdf] { members::impressosSocio().carteirinhaDependente(*this, comoPdf); });
    };
    connect(imprimir, &QAction::triggered, this, [carteirinha] { carteirinha(false); });
    connect(pdf, &QAction::triggered, this, [carteirinha] { carteirinha(true); });
    btnIncDep = botao("btnIncDep", QStringLiteral("Inserir"));
    btnAltDep = botao("btnAltDep", QStringLiteral("Alterar"));
    btnExcDep = botao("btnExcDep", QStringLiteral("Excluir"));

    DBGrid2 = new dbui::DBGrid(qrDependentes, tabDependentes);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({{QStringLiteral("Nome"), QStringLiteral("Nome"), 300},
                         {QStringLiteral("Parentesco"), QStringLiteral("Parentesco"), 150},
                         {QStringLiteral("DataNascimento"), QStringLiteral("Data de Nascimento"), 120}});
    // Activating a row edits that dependant, but only when Alterar is enabled for the member's
    // state.
    connect(DBGrid2, &dbui::DBGrid::rowActivated, this, [this] {
        if (btnAltDep->isEnabled())
            ui::guard([this] { btnAltDepClick(); });
    });
    // Each reload of the dependants resets their buttons.
    connect(qrDependentes, &db::Dataset::dataReset, this, [this] { atualizaBotoesDependentes(); });

    using namespace layouting;
    Column{
        Row{Stretched(Column{lblSocioDependentes, lblPatronal}, 1), btCarteirinhaDep, btnIncDep, btnAltDep, btnExcDep},
        Stretched(DBGrid2, 1),
    }
        .attachTo(tabDependentes);
    pageCadastro->addTab(tabDependentes, QStringLiteral("Dependentes"));

    connect(btnIncDep, &QPushButton::clicked, this, [this] { ui::guard([this] { btnIncDepClick(); }); });
    connect(btnAltDep, &QPushButton::clicked, this, [this] { ui::guard([this] { btnAltDepClick(); }); });
    connect(btnExcDep, &QPushButton::clicked, this, [this] { ui::guard([this] { btnExcDepClick(); }); });
}

void TformCadSocio::pesquisaCombo(dbui::DBLookupCombo* combo, const Pesquisa& pesquisa)
{
    // The closure keeps its own copies of the combo and the search description.
    connect(combo, &dbui::DBLookupCombo::searchRequested, this, [=, this] {
        ui::guard([=, this] {
            // The member must be in edit or insert before the field can change. If the edit is
            // refused, nothing opens.
            if (!qrCadastro->isEditing() && !qrCadastro->edit())
                return;
            const QString valor = AbrePesquisa(pesquisa);
            // Nothing found or nothing chosen: the field keeps its value.
            if (valor.isEmpty() || valor == QLatin1String("0"))
                return;
            // The chosen code is written to the column the combo is bound to.
            qrCadastro->setValue(combo->fieldName(), valor.toLongLong());
        });
    });
}

// ---- The member shown

qint64 TformCadSocio::socioAtual() const
{
    // Returns 0 for a closed or empty dataset and for a row being inserted, whose number is not
    // saved yet. Callers treat 0 as "no member", so pages stay empty for a new member.
    if (!qrCadastro->isOpen() || qrCadastro->isEmpty())
        return 0;
    if (qrCadastro->state() == db::Dataset::Insert)
        return 0;
    return qrCadastro->valueAt(qrCadastro->row(), QStringLiteral("Socio_ID")).toLongLong();
}

bool TformCadSocio::membroGravado() const
{
    // True only when a row is shown and not in edit or insert. The employment, dependant and
    // proposal actions act only on saved members.
    return qrCadastro->state() == db::Dataset::Browse && !qrCadastro->isEmpty();
}

void TformCadSocio::abreMembro()
{
    const QVector<qint64> chave = qrIndice.key();
    // An empty index gives -1, which opens no member.
    const qint64 socio = chave.isEmpty() ? -1 : chave.first();
    // The member and its details are read under one lock of the file.
    const db::ReadTransaction leitura;
    // m_abrindo silences dsCadastroStateChange and the proposal's include button while the dataset
    // is reopened. The catch restores it before rethrowing, so an error does not leave the editor
    // silenced.
    m_abrindo = true;
    qrCadastro->close();
    qrCadastro->setFilterParams({Tipo, socio});
    try {
        qrCadastro->open();
    } catch (...) {
        m_abrindo = false;
        throw;
    }
    m_abrindo = false;
    // A number with no row, such as -1 on an empty index, still clears the pages here.
    if (qrCadastro->isEmpty())
        abreDetalhesDoMembro();
    dsCadastroStateChange();
}

void TformCadSocio::tbCadastroAfterOpen()
{
    // An empty index leaves only "Novo"; the rest follows the state.
}

// A scroll reloads the member's pages first and then sets the buttons from the new state.
void TformCadSocio::tbCadastroAfterScroll()
{
    abreDetalhesDoMembro();
    dsCadastroStateChange();
}

void TformCadSocio::abreDetalhesDoMembro()
{
    // For a member with number 42 named Ana, the label reads "Sócio: 42 - Ana". The dependants
    // page of the staff type uses "Funcionário:" instead, and no member gives empty labels.
    const qint64 socio = socioAtual();
    const QString nome = socio > 0 ? qrCadastro->value(QStringLiteral("Nome")).toString() : QString();
    const QString rotulo = socio > 0 ? QStringLiteral("Sócio: %1 - %2").arg(socio).arg(nome) : QString();
    lblSocioDependentes->setText(
        Tipo == members::Funcionario && socio > 0 ? QStringLiteral("Funcionário: %1 - %2").arg(socio).arg(nome) : rotulo);
    // The employment page's controls are null when the page was not built.
    if (lblSocioPatronais)
        lblSocioPatronais->setText(rotulo);
    atualizaDependentes();
    if (tabPatronais) {
        qrPatronalSocio->close();
        // With no member, -1 keeps the history empty. first then places the cursor on the newest
        // admission.
        qrPatronalSocio->setFilterParams({socio > 0 ? socio : -1});
        qrPatronalSocio->open();
        qrPatronalSocio->first();
        atualizaBotoesPatronais();
    }
    // The proposal is reloaded only while its tab is shown. Otherwise pageCadastroChange loads it
    // when the tab is opened.
    if (tsProposta && pageCadastro->currentWidget() == tsProposta)
        CarregaProposta();
    MostraSituacao();
}

void TformCadSocio::atualizaDependentes()
{
    qrDependentes->close();
    qrDependentes->setQuery(
        QStringLiteral("SELECT D.Tipo_ID, D.Socio_ID, D.Dependente_ID, D.Nome, P.Descricao AS Parentesco, D.DataNascimento, "
                       "CAST(D.Tipo_ID AS TEXT) || printf('%05d', D.Socio_ID) || printf('%02d', D.Dependente_ID) AS CodBarra "
                       "FROM Dependentes D LEFT JOIN Parentescos P ON P.Parentesco_ID = D.Parentesco_ID "
                       "WHERE D.Tipo_ID = ? AND D.Socio_ID = ? ORDER BY D.Dependente_ID"),
        {Tipo, socioAtual() > 0 ? socioAtual() : -1});
    qrDependentes->open();
    atualizaBotoesDependentes();
}

void TformCadSocio::mostraPatronalAtual()
{
    // The current employer, on the dependants page.
    if (Tipo != members::Socio)
        return;
    QString texto = QStringLiteral("Patronal : ");
    const qint64 socio = socioAtual();
    if (socio > 0) {
        // With no current employment, the label stays "Patronal : ".
        if (const auto e = members::currentEmployment(Tipo, socio))
            texto += QStringLiteral("%1 - %2").arg(e->patronal).arg(e->razaoSocial);
    }
    lblPatronal->setText(texto);
    // Shown only when the employment page exists.
    lblPatronal->setVisible(tabPatronais != nullptr);
}

void TformCadSocio::MostraSituacao()
{
    mostraPatronalAtual();
    // The staff type, a closed dataset and an empty dataset all show an empty pane.
    if (Tipo == members::Funcionario || !qrCadastro->isOpen() || qrCadastro->isEmpty()) {
        RzStatusPane1->mostra({});
        return;
    }
    const bool ativo = qrCadastro->value(QStringLiteral("Ativo")).toInt() != 0;
    const bool cancelado = qrCadastro->value(QStringLiteral("Cancelado")).toInt() != 0;
    bool demitido = false;
    // Dismissal is read from the history row under the cursor, which after a load is the newest
    // admission. For example, if that period has a dismissal date, demitido is true.
    if (Tipo == members::Socio && qrPatronalSocio->isOpen() && !qrPatronalSocio->isEmpty())
        demitido =
            !qrPatronalSocio->valueAt(qrPatronalSocio->row(), QStringLiteral("DataDemissao")).toString().trimmed().isEmpty();
    RzStatusPane1->mostra(members::situacao(Tipo, ativo, cancelado, demitido));
}

// ---- Buttons and states

void TformCadSocio::dsCadastroStateChange()
{
    // Skipped while the record is being reopened or is closed, so buttons are never set from a
    // half-loaded state.
    if (m_abrindo || !qrCadastro->isOpen())
        return;
    // Passes whether the details page is the current one to the base button logic.
    atualizaBotoes(pageCadastro->currentWidget() == tabDetalhes);
    atualizaBotoesPatronais();
    atualizaBotoesDependentes();
    atualizaProposta();
    // The transfer button exists only for user members, and is off while the member is being
    // edited.
    if (RzBitBtn1)
        RzBitBtn1->setEnabled(!qrCadastro->isEditing());
}

void TformCadSocio::pageCadastroChange()
{
    // The proposal is loaded lazily, and only when the member shown differs from the one whose
    // proposal was last read.
    if (tsProposta && pageCadastro->currentWidget() == tsProposta && m_propostaDe != socioAtual())
        ui::guard([this] { CarregaProposta(); });
    dsCadastroStateChange();
}

void TformCadSocio::foca(QWidget* w)
{
    if (w && isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

void TformCadSocio::btnNovoClick()
{
    // Details first, so the name field the cursor goes to is visible. Clearing CadSecundarios
    // means the follow-up dialogs run only from btnGravaClick.
    pageCadastro->setCurrentWidget(tabDetalhes);
    CadSecundarios = false;
    qrCadastro->append();
    foca(txtNome);
}

void TformCadSocio::btnAlteraClick()
{
    qrCadastro->edit();
    CadSecundarios = false;
    foca(txtNome);
}

void TformCadSocio::tbCadastroNewRecord()
{
    qrCadastro->setValue(QStringLiteral("Tipo_ID"), Tipo);
    qrCadastro->setValue(
        QStringLiteral("Socio_ID"),
        db::scalar(QStringLiteral("SELECT COALESCE(MAX(Socio_ID), 0) + 1 FROM Socios WHERE Tipo_ID = ?"), {Tipo}));
    // The other defaults are fixed values, except the town, which comes from the union's own
    // record.
    qrCadastro->field(QStringLiteral("DataCadastro")).setDate(sysclock::today());
    qrCadastro->setValue(QStringLiteral("Ativo"), 1);
    qrCadastro->setValue(QStringLiteral("Afastado"), 0);
    qrCadastro->setValue(QStringLiteral("Cancelado"), 0);
    qrCadastro->setValue(QStringLiteral("Nacionalidade_ID"), 1);
    qrCadastro->setValue(QStringLiteral("Municipio_ID"), m_municipioSindicato);
    qrCadastro->setValue(QStringLiteral("Cargo_ID"), 3);
    qrCadastro->setValue(QStringLiteral("Setor_ID"), 1);
    // The dentist flag is forced to 0 for every type other than regular members.
    if (Tipo != members::Socio)
        qrCadastro->setValue(QStringLiteral("PodeAgendarDentista"), 0);
    // The number is selected, so typing another number replaces it.
    txtCodigo->selectAll();
}

void TformCadSocio::btnGravaClick()
{
    auto erro = [](const QString& texto) { ui::message(texto, QStringLiteral("Erro"), ui::Icon::Error); };
    // User members and staff: a cancelled person needs its cancellation date.
    if (Tipo != members::Socio && qrCadastro->value(QStringLiteral("Cancelado")).toInt() != 0
        && qrCadastro->value(QStringLiteral("DataCancelamento")).toString().trimmed().isEmpty()) {
        ui::message(QStringLiteral("Digite a data de cancelamento!"), QStringLiteral("Atenção"), ui::Icon::Warning);
        foca(dtCancelamento);
        return;
    }
    if (dtCadastro->isBlank()) {
        erro(QStringLiteral("Campo Data Cadastro em branco."));
        return;
    }
    if (lcbEstadoCivil->isBlank()) {
        erro(QStringLiteral("Campo Estado Civil em branco."));
        return;
    }
    const QString especial = settings::installationCnpj();
    // A blank CPF is allowed only when the installation's CNPJ is set and equals the union's. An
    // empty installation setting never allows it.
    const bool semCpfPermitido = !especial.isEmpty() && m_cnpjSindicato == especial;
    if (txtCPF->text().trimmed().isEmpty() && !semCpfPermitido) {
        erro(QStringLiteral("Campo CPF deve ser preenchido!"));
        foca(txtCPF);
        return;
    }
    // The CPF is checked again as on leaving its edit, so that the duplicate check compares
    // the stored form.
    if (!txtCPF->text().trimmed().isEmpty()) {
        const QString digitos = ExtraiDigitos(txtCPF->text());
        if (digitos.isEmpty() || !ValidaCPF(digitos)) {
            ui::message(QStringLiteral("CPF inválido!"), QStringLiteral("Atenção"), ui::Icon::Warning);
            foca(txtCPF);
            return;
        }
        const QString formatado = members::formataCPF(digitos);
        if (qrCadastro->value(QStringLiteral("CPF")).toString() != formatado)
            qrCadastro->setValue(QStringLiteral("CPF"), formatado);
    }
    const bool novo = qrCadastro->state() == db::Dataset::Insert;
    if (m_avisoSocioRepetido) {
        const QString cpf = qrCadastro->value(QStringLiteral("CPF")).toString();
        // A new member is always checked. An existing member is checked only when the CPF differs
        // from the stored one, so a member keeping its own CPF does not count itself. The count
        // covers members of every type.
        bool verifica = novo;
        if (!novo) {
            const QString gravado =
                db::scalar(QStringLiteral("SELECT CPF FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {Tipo, socioAtual()})
                    .toString();
            verifica = gravado != cpf;
        }
        if (verifica && !cpf.isEmpty()
            && db::scalar(QStringLiteral("SELECT COUNT(Socio_ID) AS Qtd FROM Socios WHERE CPF IS NOT NULL AND CPF = ?"), {cpf})
                    .toInt()
                > 0) {
            ui::message(QStringLiteral("Atenção! Já existe um sócio cadastrado com esse CPF."), QStringLiteral("Alerta"),
                        ui::Icon::Warning);
            return;
        }
    }
    if (m_ctpsObrigatorio && txtCTPS->text().trimmed().isEmpty()) {
        erro(QStringLiteral("Campo CTPS deve ser preenchido!"));
        foca(txtCTPS);
        return;
    }
    if (lcbNaturalidade->isBlank()) {
        erro(QStringLiteral("Campo Naturalidade em branco."));
        return;
    }
    // Set before the post so the follow-up below knows the member was new, and cleared again when
    // the post fails.
    CadSecundarios = novo;
    if (!qrCadastro->post()) {
        CadSecundarios = false;
        return;
    }
    if (CadSecundarios) {
        // The follow-up of a new member: employment, dependants, letter.
        if (tabPatronais) {
            pageCadastro->setCurrentWidget(tabPatronais);
            btnIncPatClick();
        }
        pageCadastro->setCurrentWidget(tabDependentes);
        btnIncDepClick();
        if (tabPatronais) {
            pageCadastro->setCurrentWidget(tabPatronais);
            btnCartaClick();
        }
        CadSecundarios = false;
    }
    // Whether or not the follow-up ran, the status pane is refreshed from the saved row.
    MostraSituacao();
}

void TformCadSocio::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    const qint64 socio = qrCadastro->value(QStringLiteral("Socio_ID")).toLongLong();
    // The saved row was read again by the post; the index learns only of a new number.
    if (!qrIndice.locate({socio}))
        qrIndice.refresh(QVector<qint64>{socio});
}

void TformCadSocio::btnProcuraClick()
{
    // The search returns the number as text. Locating it in the index reopens the member through
    // AfterScroll.
    if (const std::optional<QString> socio = members::escolheSocio(this, Tipo))
        qrIndice.locate({socio->toLongLong()});
    pageCadastro->setCurrentWidget(tabDetalhes);
}

void TformCadSocio::campoCodigoF2()
{
    // Any unsaved change is dropped before searching, and the member found is put straight into
    // edit.
    qrCadastro->cancel();
    btnProcuraClick();
    if (!qrCadastro->isEmpty())
        qrCadastro->edit();
    txtCodigo->setFocus();
    txtCodigo->selectAll();
}

void TformCadSocio::txtCodigoExit()
{
    const QString texto = txtCodigo->text().trimmed();
    const bool inserindo = qrCadastro->state() == db::Dataset::Insert;
    // Inserting with an empty code or 0 is refused, and the focus returns to the field.
    if (inserindo && (texto.isEmpty() || texto.toLongLong() == 0)) {
        ui::message(QStringLiteral("Este campo não pode conter um valor nulo!"), QStringLiteral("Erro"), ui::Icon::Error);
        txtCodigo->setFocus();
        return;
    }
    if (texto.isEmpty())
        return;
    const qint64 numero = texto.toLongLong();
    // The member shown, typed again: nothing to do (its changes stay).
    if (!inserindo && numero == socioAtual() && qrCadastro->isOpen() && !qrCadastro->isEmpty())
        return;
    const bool existe =
        db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Socio_ID = ? AND Tipo_ID = ?"), {numero, Tipo}).toInt() > 0;
    // An existing number drops the current edit, moves to that member and puts it in edit.
    if (existe) {
        qrCadastro->cancel();
        qrIndice.locate({numero});
        qrCadastro->edit();
        return;
    }
    // During an insert, an unused number becomes the new member's number.
    if (inserindo) {
        qrCadastro->setValue(QStringLiteral("Socio_ID"), numero);
        return;
    }
    // While an existing member is being edited, an unused number, for example 99 typed over 42,
    // drops the changes and starts a new member with that number.
    qrCadastro->cancel();
    qrCadastro->append();
    qrCadastro->setValue(QStringLiteral("Socio_ID"), numero);
}

void TformCadSocio::txtCPFExit()
{
    // Only runs while editing, and not for a blank CPF. A valid CPF is stored formatted; an
    // invalid one keeps the focus in the field.
    if (!qrCadastro->isEditing() || txtCPF->text().trimmed().isEmpty())
        return;
    const QString digitos = ExtraiDigitos(txtCPF->text());
    if (!digitos.isEmpty() && ValidaCPF(digitos)) {
        qrCadastro->setValue(QStringLiteral("CPF"), members::formataCPF(digitos));
        return;
    }
    ui::message(QStringLiteral("CPF inválido!"), QStringLiteral("Atenção"), ui::Icon::Warning);
    txtCPF->setFocus();
}

void TformCadSocio::btnFotoClick()
{
    // The photo goes into the member's row and its image control, with rotation as set in the
    // union's settings.
    members::escolheFoto(this, QStringLiteral("Selecione a Foto do Sócio"), qrCadastro, EDBImage1, m_rotacionaImagem);
}

// ---- Employment page

void TformCadSocio::atualizaBotoesPatronais()
{
    if (!tabPatronais)
        return;
    // Period actions need a saved member and no period being typed. Edit and delete also need
    // rows.
    const bool pode = membroGravado() && !qrPatronalSocio->isEditing();
    const bool temLinhas = qrPatronalSocio->isOpen() && !qrPatronalSocio->isEmpty();
    btnIncPat->setEnabled(pode);
    SpeedButton6->setEnabled(pode && temLinhas);
    SpeedButton7->setEnabled(pode && temLinhas);
    const bool aberto = temLinhas
        && qrPatronalSocio->valueAt(qrPatronalSocio->row(), QStringLiteral("DataDemissao")).toString().trimmed().isEmpty();
    // The letter is allowed only for a history row without a dismissal date.
    btnCarta->setEnabled(pode && aberto);
}

void TformCadSocio::releSituacao()
{
    // Rereads the member's row after a period changed its situation.
    qrCadastro->refresh();
}

void TformCadSocio::periodoGravado()
{
    // Only the member's situation was written: read it again, with nothing else.
    releSituacao();
    MostraSituacao();
    // Inclui tells btnIncPatClick that at least one period was saved while the dialog was open.
    Inclui = true;
}

void TformCadSocio::btnIncPatClick()
{
    if (!membroGravado())
        return;
    Inclui = false;
    // The dialog is created before the new row is appended, and it works on that row until it
    // closes.
    TformCadPatSocio dialogo(this, *this);
    qrPatronalSocio->append();
    dialogo.executa();
    // A period saved outside a new member's follow-up offers the letter at once. Inside the
    // follow-up, btnGravaClick asks for the letter itself.
    if (!CadSecundarios && Inclui)
        btnCartaClick();
}

void TformCadSocio::SpeedButton6Click()
{
    if (!membroGravado() || qrPatronalSocio->isEmpty())
        return;
    TformCadPatSocio dialogo(this, *this);
    // If the period cannot go into edit, the dialog is destroyed without being shown.
    if (!qrPatronalSocio->edit())
        return;
    dialogo.executa();
}

void TformCadSocio::SpeedButton7Click()
{
    if (!membroGravado() || qrPatronalSocio->isEmpty())
        return;
    // Deleting a period requires the editor's save level.
    if (!temNivelGravacao())
        return;
    const QString nome = qrPatronalSocio->value(QStringLiteral("lkPatronal")).toString();
    if (ui::message(QStringLiteral("Deseja realmente excluir o Período trabalhado na empresa ") + nome + QStringLiteral("?"),
                    QStringLiteral("Exclusão"), ui::Icon::Information, ui::Yes | ui::No)
        == ui::Yes) {
        members::excluiPeriodo(*this);
    }
    // The pane is refreshed even when the deletion is declined.
    MostraSituacao();
}

void TformCadSocio::btnCartaClick()
{
    // The letter button's state is the guard, so the follow-up's call prints nothing without a
    // period still open or when the page was not built.
    if (!btnCarta || !btnCarta->isEnabled())
        return;
    members::impressosSocio().carta(*this);
}

// ---- Proposal page

void TformCadSocio::montaProposta()
{
    tsProposta = new QWidget;
    tsProposta->setObjectName(QStringLiteral("tsProposta"));
    auto botao = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, tsProposta);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    btnIncluirProposta = botao("btnIncluirProposta", QStringLiteral("Incluir"));
    btnRemoverProposta = botao("btnRemoverProposta", QStringLiteral("Remover"));
    btnImprimirProposta = botao("btnImprimirProposta", QStringLiteral("Imprimir"));
    imgProposta = new QLabel(tsProposta);
    imgProposta->setObjectName(QStringLiteral("imgProposta"));
    // A generic file icon stands for the stored proposal, and is shown only when one exists.
    imgProposta->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(128, 128));
    imgProposta->setFixedSize(128, 128);
    imgProposta->setVisible(false);
    using namespace layouting;
    Column{
        Row{btnIncluirProposta, btnRemoverProposta, btnImprimirProposta, Stretch{}},
        imgProposta,
        Stretch{},
    }
        .attachTo(tsProposta);
    pageCadastro->addTab(tsProposta, QStringLiteral("Proposta"));
    connect(btnIncluirProposta, &QPushButton::clicked, this, [this] { ui::guard([this] { btnIncluirPropostaClick(); }); });
    connect(btnRemoverProposta, &QPushButton::clicked, this, [this] { ui::guard([this] { btnRemoverPropostaClick(); }); });
    connect(btnImprimirProposta, &QPushButton::clicked, this, [this] { ui::guard([this] { btnImprimirPropostaClick(); }); });
}

void TformCadSocio::CarregaProposta()
{
    // Whether the member shown has a proposal; the document itself is read only to open it.
    const qint64 socio = socioAtual();
    // Remembers which member the proposal state belongs to. For no member it records 0 and no
    // proposal.
    m_propostaDe = socio;
    m_temProposta = socio > 0
        && db::scalar(QStringLiteral("SELECT COUNT(*) FROM SociosProposta WHERE Tipo_ID = ? AND Socio_ID = ?"), {Tipo, socio})
                .toInt()
            > 0;
    atualizaProposta();
}

void TformCadSocio::atualizaProposta()
{
    if (!tsProposta)
        return;
    // State read for another member counts as stale: remove, print and the icon stay off until it
    // is read again.
    const bool atual = m_propostaDe == socioAtual() && m_temProposta;
    // Include stays enabled except while the record is being reopened.
    btnIncluirProposta->setEnabled(!m_abrindo);
    btnRemoverProposta->setEnabled(atual);
    btnImprimirProposta->setEnabled(atual);
    imgProposta->setVisible(atual);
}

void TformCadSocio::btnIncluirPropostaClick()
{
    if (qrCadastro->isEditing()) {
        // Runs the same save as the Gravar button, level check included. If the member is still
        // being edited afterwards, the save was refused and no proposal is stored.
        gravar(); // the save of "Gravar", with its level check
        // The proposal belongs to a saved member.
        if (qrCadastro->isEditing())
            return;
    }
    const qint64 socio = socioAtual();
    if (socio <= 0)
        return;
    const QString arquivo = ui::prompter().openFile(this, QStringLiteral("Selecione o Documento da Proposta"), QString(),
                                                    QStringLiteral("Todos (*.pdf);;PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::error(QStringLiteral("Não foi possível ler o arquivo ") + arquivo + QStringLiteral("."));
        return;
    }
    // The whole file is stored in the row.
    const QByteArray documento = f.readAll();
    // One proposal per member: a second one replaces the first.
    db::exec(QStringLiteral("INSERT INTO SociosProposta (Tipo_ID, Socio_ID, Proposta) VALUES (?, ?, ?) "
                            "ON CONFLICT (Tipo_ID, Socio_ID) DO UPDATE SET Proposta = excluded.Proposta"),
             {Tipo, socio, documento});
    // Other windows are told that SociosProposta changed, and the page then reads its state again.
    db::notifyTableChanged(QStringLiteral("SociosProposta"));
    CarregaProposta();
}

void TformCadSocio::btnRemoverPropostaClick()
{
    // The state is read again first, so a proposal removed elsewhere is not asked about.
    CarregaProposta();
    if (!m_temProposta)
        return;
    if (ui::message(QStringLiteral("Deseja remover esta proposta"), QStringLiteral("Exclusão de Proposta"), ui::Icon::Question,
                    ui::Yes | ui::No)
        != ui::Yes)
        return;
    db::exec(QStringLiteral("DELETE FROM SociosProposta WHERE Tipo_ID = ? AND Socio_ID = ?"), {Tipo, socioAtual()});
    db::notifyTableChanged(QStringLiteral("SociosProposta"));
    CarregaProposta();
}

void TformCadSocio::btnImprimirPropostaClick()
{
    const QByteArray documento =
        db::scalar(QStringLiteral("SELECT Proposta FROM SociosProposta WHERE Tipo_ID = ? AND Socio_ID = ?"), {Tipo, socioAtual()})
            .toByteArray();
    // Stops quietly when the member has no proposal.
    if (documento.isEmpty())
        return;
    // Into the program's private temporary folder, then the system's viewer.
    const QString caminho = ui::privateTempFile(QStringLiteral("Arquivo.PDF"));
    QFile f(caminho);
    // Writing fails if there is no path, the file cannot be opened, or fewer bytes are written
    // than the document holds. The message shows the file's error when there is no path.
    if (caminho.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(documento) != documento.size()) {
        ui::error(QStringLiteral("Não foi possível gravar o arquivo da proposta: ")
                  + (caminho.isEmpty() ? f.errorString() : caminho));
        return;
    }
    f.close();
    // The saved file is handed to xdg-open, detached, so the viewer outlives nothing in this
    // editor.
    ui::processes().startDetached(QStringLiteral("xdg-open"), {caminho});
}

// ---- Transfer of a member to the user members

void TformCadSocio::RzBitBtn1Click()
{
    // Only the user-member editor, and only when no member is being edited.
    if (Tipo != members::Usuario || qrCadastro->isEditing())
        return;
    if (!temNivelGravacao())
        return;
    // The member chosen comes from the regular-member type.
    const std::optional<QString> escolhido = members::escolheSocio(this, members::Socio);
    if (!escolhido)
        return;
    if (ui::message(QStringLiteral("Deseja transferir o sócio \"") + *escolhido + QStringLiteral("\" para Sócio/Usuário?"),
                    QStringLiteral("Atenção"), ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    const qint64 novo = members::transfereParaUsuario(escolhido->toLongLong());
    // The index reloads and stands on the number the transfer returned, which reopens that user
    // member.
    qrIndice.refresh(QVector<qint64>{novo});
}

// ---- Dependants page

void TformCadSocio::atualizaBotoesDependentes()
{
    // Dependant actions need a saved member. Edit, delete and the card also need at least one
    // dependant.
    const bool pode = membroGravado();
    const bool temDependentes = qrDependentes->isOpen() && !qrDependentes->isEmpty();
    btnIncDep->setEnabled(pode);
    btnAltDep->setEnabled(pode && temDependentes);
    btnExcDep->setEnabled(pode && temDependentes);
    btCarteirinhaDep->setEnabled(pode && temDependentes);
}

void TformCadSocio::btnIncDepClick()
{
    if (!membroGravado())
        return;
    // std::nullopt asks the dependant editor for a new dependant of the member shown. The list is
    // reloaded afterwards.
    members::editaDependente(this, Tipo, socioAtual(), std::nullopt);
    atualizaDependentes();
}

void TformCadSocio::btnAltDepClick()
{
    if (!membroGravado() || qrDependentes->isEmpty())
        return;
    const qint64 dependente = qrDependentes->value(QStringLiteral("Dependente_ID")).toLongLong();
    members::editaDependente(this, Tipo, socioAtual(), dependente);
    atualizaDependentes();
    // After the reload, the cursor returns to the dependant that was edited.
    qrDependentes->locate(QStringLiteral("Dependente_ID"), dependente);
}

void TformCadSocio::btnExcDepClick()
{
    if (!membroGravado() || qrDependentes->isEmpty())
        return;
    if (!temNivelGravacao())
        return;
    const QString nome = qrDependentes->value(QStringLiteral("Nome")).toString();
    if (ui::message(QStringLiteral("Deseja realmente excluir o dependente ") + nome + QStringLiteral("?"),
                    QStringLiteral("Exclusão de Dependentes"), ui::Icon::Information, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // Deleted by the full key of the selected dependant, and other windows are told of the change.
    db::exec(QStringLiteral("DELETE FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ? AND Dependente_ID = ?"),
             {Tipo, socioAtual(), qrDependentes->value(QStringLiteral("Dependente_ID"))});
    db::notifyTableChanged(QStringLiteral("Dependentes"));
    atualizaDependentes();
}

// ---- Keyboard and exits

bool TformCadSocio::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        // Exit checks run only when focus moves to another control of this window. Switching to
        // another window does not trigger them. Returning false lets the focus change go on.
        if (watched == txtCodigo && ui::leavesForAnotherControlOf(this, watched, event) && qrCadastro->isOpen()) {
            ui::guard([this] { txtCodigoExit(); });
            return false;
        }
        if (watched == txtCPF && ui::leavesForAnotherControlOf(this, watched, event)) {
            ui::guard([this] { txtCPFExit(); });
            return false;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is ignored, so the keypad's Enter counts as plain Enter.
        const bool semModificador = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // Enter on the home phone field jumps to the work address tab and its first field.
        if (watched == txtTelefone && semModificador && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            pcEndereco->setCurrentIndex(1);
            txtEnderecoComercial->setFocus();
            return true;
        }
        // Delete on the photo clears it, but only while the member is being edited.
        if (watched == EDBImage1 && key->key() == Qt::Key_Delete && semModificador && qrCadastro->isEditing()) {
            EDBImage1->clearImage();
            return true;
        }
    }
    return TformCadastro::eventFilter(watched, event);
}

void TformCadSocio::FormClose()
{
    // Closing detaches the index, so no later move reopens a member.
    qrIndice.AfterScroll = nullptr;
}

// ---- The cards and the letter of the member editor

namespace cards {

void ImprimeCarteirinha(TformCadSocio& editor, bool pdf)
{
    // The employer of the employment row under the cursor of the history.
    ImprimeCartaoSocio(
        &editor, *editor.qrCadastro, editor.Tipo,
        [&editor] {
            if (editor.temPatronais() && editor.qrPatronalSocio->isOpen() && !editor.qrPatronalSocio->isEmpty())
                return editor.qrPatronalSocio->value(QStringLiteral("lkPatronal")).toString();
            return QString();
        },
        pdf);
}

void ImprimeCarteirinhaDependente(TformCadSocio& editor, bool pdf)
{
    // Stops when there is no saved member or no dependant is selected.
    if (!editor.membroGravado() || !editor.qrDependentes->isOpen() || editor.qrDependentes->isEmpty())
        return;
    const qint64 socio = editor.socioAtual();
    const qint64 dependente = editor.qrDependentes->value(QStringLiteral("Dependente_ID")).toLongLong();
    // A dependant editor of its own, never shown: the operator's open dependant window stays as it is.
    QDialog host(&editor);
    auto* dep = forms::make<TformCadDep>(&host, editor.Tipo, &host, socio);
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(dep);
    // If the dependant cannot be found, nothing is printed.
    if (!dep->localiza(socio, dependente))
        return;
    ImprimeCarteirinha(*dep, pdf);
    // Printing goes through the dependant editor, so the list is reloaded and the cursor put back
    // on the same dependant.
    editor.atualizaDependentes();
    editor.qrDependentes->locate(QStringLiteral("Dependente_ID"), dependente);
}

void ImprimeCarta(TformCadSocio& editor)
{
    db::Dataset* periodos = editor.qrPatronalSocio;
    if (!editor.temPatronais() || !periodos->isOpen() || periodos->isEmpty())
        return;
    // Only a period without a dismissal date gets a letter.
    if (!periodos->value(QStringLiteral("DataDemissao")).toString().trimmed().isEmpty())
        return;
    // The letter takes today's date, the employer and office of the row under the cursor, and the
    // member's name.
    Carta dados;
    dados.hoje = sysclock::today();
    dados.patronal = periodos->value(QStringLiteral("lkPatronal")).toString();
    dados.funcionario = editor.qrCadastro->value(QStringLiteral("Nome")).toString();
    dados.escritorio = periodos->value(QStringLiteral("lkEscritorio_ID")).toString();
    ImprimeCarta(&editor, dados);
}

} // namespace cards

namespace members {

namespace {

class ImpressosReais : public ImpressosSocio {
public:
    // Each method hands its work to the matching cards routine.
    void carteirinha(TformCadSocio& editor, bool pdf) override { cards::ImprimeCarteirinha(editor, pdf); }
    void carteirinhaDependente(TformCadSocio& editor, bool pdf) override { cards::ImprimeCarteirinhaDependente(editor, pdf); }
    void carta(TformCadSocio& editor) override { cards::ImprimeCarta(editor); }
};

// Holds the printing in use. Until setImpressosSocio installs another, it uses ImpressosReais.
ui::Seam<ImpressosSocio, ImpressosReais> instalados;

} // namespace

ImpressosSocio& impressosSocio()
{
    return instalados.get();
}

void setImpressosSocio(ImpressosSocio* impressos)
{
    instalados.install(impressos);
}

} // namespace members
