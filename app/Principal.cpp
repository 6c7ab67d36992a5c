/*
 * Builds the main window from menuTable, adds a toolbar and a labels pop-up whose entries only
 * click their twin menu items, and registers its own work behind some items with the menu
 * registry. FormCreate then takes the user from the login dialog, reads his Acessos rows and runs
 * AplicaAcessos. AplicaAcessos sets each item from those rights, from the registry and from
 * whether the rights were read, then copies the state of each twin and its parent menus onto the
 * buttons and label entries. A timer, and every menu run, checks whether the database file was
 * replaced and, if so, closes the child windows and reopens the connection. The backup, restore
 * and repair items close the windows and the connection around their form.
 */
#include "app/Principal.h"

#include "app/MenuRegistry.h"
#include "app/MenuTable.h"
#include "core/config/Settings.h"
#include "core/data/DataModulePesquisas.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/ProgramEnd.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesTexto.h"
#include "core/users/CadSenhas.h"
#include "core/users/Login.h"
#include "core/users/TrocaSenha.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/OwnMnemonics.h"
#include "platform/ui/Processes.h"
#include "platform/ui/Prompter.h"
#include "registries/members/ExclusaoSocios.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Items that close the child windows and the connection around their dialog.
const QStringList kDatabaseWork = {QStringLiteral("Backup1"), QStringLiteral("RestaurarBackup1"),
                                   QStringLiteral("Reparararquivos1")};

// Toolbar buttons that follow a menu item.
const QList<QPair<const char*, const char*>> kToolbarTwins = {
    {"btnRecebimentos", "Recebimentos1"},
    {"btnPatronal", "Patronal1"},
    {"btnSocios", "Scios1"},
    {"btnDentista", "Agenda1"},
    {"btnHomologacao", "AgendaHomologao1"},
    {"btnConvites", "Convites1"},
    {"btnSocUsuario", "SciosUsurios1"},
    {"btnSuporte", "SuporteOnLineviaChat1"},
    {"btnSair", "Sair1"},
};

// What a user whose rights could not be read may still do.
const QStringList kSemAcessos = {QStringLiteral("Sair1"), QStringLiteral("Efetuarlogof1")};

// Builds the map from item name to parent name once, from menuTable. Top-level menus and unknown
// names give an empty string, which ends the walks up the chain in semAcessosPermite, ativoComPais
// and visivelComPais.
QString paiDe(const QString& name)
{
    static const QHash<QString, QString> parents = [] {
        QHash<QString, QString> out;
        for (const MenuItemDef& def : menuTable())
            out.insert(QString::fromLatin1(def.name), QString::fromLatin1(def.parent));
        return out;
    }();
    return parents.value(name);
}

// True for the items a user without readable rights keeps, and the menus that hold them.
bool semAcessosPermite(const QString& name)
{
    // Walks from each allowed item up through its parents, so "Sair1" admits itself and every menu
    // above it; those menus must stay enabled or the item could not be reached.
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
// Paired with kLabelTwins by index in criaBarra, so both lists must keep the same length and
// order.
const QStringList kLabelCaptions = {QStringLiteral("Avulsas"),  QStringLiteral("Associações"),
                                    QStringLiteral("Empresas"), QStringLiteral("Escritórios"),
                                    QStringLiteral("Sócios"),   QStringLiteral("Sócios/Usuários")};

} // namespace

const QList<MenuItemDef>& TfrmPrincipal::menuDefs()
{
    return menuTable();
}

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    // The instance is set before the listener is registered, and the listener applies the rights
    // only while this window is still the registered instance.
    forms::setInstance<TfrmPrincipal>(this);
    registraTrabalhoProprio();
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(mdiArea);
    forms::setMainWindow(this);
    forms::setMdiArea(mdiArea);

    criaMenu();
    criaBarra();
    // The toolbar's "&Receber" and "&Etiquetas" share the letters of "&Relatórios" and "&Editar":
    // Alt and the letter open the menu.
    ui::menusOwnTheirLetters(this);

    painelUsuario = new QLabel;
    painelUsuario->setObjectName(QStringLiteral("StatusBar1Panel0"));
    painelUsuario->setFixedWidth(180);
    painelTexto = new QLabel(QStringLiteral("Vorso - Quindral"));
    painelTexto->setObjectName(QStringLiteral("StatusBar1Panel1"));
    painelTexto->setFixedWidth(400);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(painelUsuario);
    statusBar()->addWidget(painelTexto);

    // The guarded slot runs the check every kIntervaloVerificacao milliseconds (2000).
    auto* vigia = new QTimer(this);
    vigia->setObjectName(QStringLiteral("vigiaBanco"));
    connect(vigia, &QTimer::timeout, this, ui::guarded([this] { verificaBancoSubstituido(); }, this));
    vigia->start(kIntervaloVerificacao);

    // Comes last because it writes the status panel and applies the rights to the menu and
    // toolbar, which must already exist.
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal()
{
    // Drops this window's own work and listener, so the registry no longer calls into a destroyed
    // window; the instance is forgotten only if it still points here.
    menu_registry::removeOwnWork(this);
    if (forms::instance<TfrmPrincipal>() == this)
        forms::forget<TfrmPrincipal>();
}

void TfrmPrincipal::registraTrabalhoProprio()
{
    using menu_registry::registerOwnWork;
    // Every registerForm call reapplies the rights, so an item whose form has just been wired
    // turns usable without a new login.
    menu_registry::whenFormRegistered(this, [this] {
        if (forms::instance<TfrmPrincipal>() == this)
            AplicaAcessos();
    });
    registerOwnWork(this, QStringLiteral("Sair1"), [this] { Sair1Click(); });
    registerOwnWork(this, QStringLiteral("Efetuarlogof1"), [this] { Efetuarlogof1Click(); });
    registerOwnWork(this, QStringLiteral("TrocaSenha"), [] { TfrmTrocaSenha::abre(); });
    registerOwnWork(this, QStringLiteral("UsuriosdoSistema1"), [] { AbreFormulario<TformCadUsuarios>(); });
    registerOwnWork(this, QStringLiteral("ExcluiSciosinativos1"), [this] { ExcluiSciosinativos1Click(); });
    registerOwnWork(this, QStringLiteral("SuporteOnLineviaChat1"), [this] { SuporteOnLineviaChat1Click(); });
    registerOwnWork(
        this, QStringLiteral("GuiaSindical1"), [this] { GuiaSindical1Click(); }, true);
    // Each lambda captures its own copy of the item name; needsForm keeps these items greyed until
    // their form is registered.
    for (const QString& item : kDatabaseWork)
        registerOwnWork(
            this, item, [this, item] { manutencaoBanco(item); }, true);
}

// Rows are taken in table order, so a parent must come before its children:
// menus.value(parentName) finds only menus already built. Submenus and separators also get a name
// and a Tag and go into m_items, so the rights apply to them as well.
void TfrmPrincipal::criaMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuPrincipal"));
    QHash<QString, QMenu*> menus;
    for (const MenuItemDef& def : menuTable()) {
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
            // A caption of "-" gives a separator with no click handler.
            if (caption == QLatin1String("-")) {
                action = parentMenu->addSeparator();
            } else {
                action = parentMenu->addAction(caption);
                // Every click goes through executa, which checks the database file before the
                // item's work runs.
                connect(action, &QAction::triggered, this, [this, name] { executa(name); });
            }
        }
        action->setObjectName(name);
        action->setProperty("Tag", def.tag);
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
        // A pop-up entry clicks its twin main-menu item, so the twin's rights and its parent menus
        // decide whether anything runs.
        connect(a, &QAction::triggered, this, [this, twin] { clica(twin); });
        m_etiquetas.insert(name, a);
    }
    // The entries are refreshed from their twins just before the pop-up shows.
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
        // An empty item marks the labels button: it opens pmEtiquetas at once instead of clicking
        // a menu item.
        if (item.isEmpty()) {
            a->setMenu(pmEtiquetas);
            tbrMain->addAction(a);
            if (auto* button = qobject_cast<QToolButton*>(tbrMain->widgetForAction(a)))
                button->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(a, &QAction::triggered, this, [this, item] { clica(item); });
            tbrMain->addAction(a);
        }
        // The tool button gets the same object name as its action, so both can be found by that
        // name.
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
    // Unknown names do nothing, and so does an item that is disabled or hidden, or that sits under
    // a disabled or hidden menu.
    if (a && ativoComPais(name) && visivelComPais(name))
        a->trigger();
}

bool TfrmPrincipal::ativoComPais(const QString& name) const
{
    // Stops at the first missing or disabled action on the way up; an empty name ends the walk at
    // the top.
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
    // Submenus, separators and unknown names count as available; only a leaf item depends on the
    // registry having work for it.
    if (!a || a->menu() || a->isSeparator())
        return true;
    return menu_registry::has(name);
}

void TfrmPrincipal::FormCreate()
{
    Session& s = session();
    // The session takes the user only when the dialog's fecha is set; the dialog is deleted and
    // forgotten either way.
    if (forms::instance<TfrmLogin>()) {
        if (forms::instance<TfrmLogin>()->fecha) {
            s.Usuario = forms::instance<TfrmLogin>()->Usuario_ID;
            s.NomeUsuario = forms::instance<TfrmLogin>()->Usuario;
            s.NivelUsuario = forms::instance<TfrmLogin>()->Nivel;
            s.AuditoriaDentista = forms::instance<TfrmLogin>()->AuditoriaDentista;
            s.AgendaHomologacao = forms::instance<TfrmLogin>()->AgendaHomologacao;
        }
        delete forms::instance<TfrmLogin>();
        forms::forget<TfrmLogin>();
    }

    // Clearing first means a failed read after a log-off keeps none of the previous user's rows.
    m_acessos.clear();
    m_acessosLidos = false;
    try {
        QSqlQuery q = db::exec(QStringLiteral("SELECT Menu, Visivel, Ativo FROM Acessos WHERE Usuario_ID = ?"), {s.Usuario});
        // Each row maps the Menu name to (Visivel, Ativo), with any nonzero value counting as
        // true.
        while (q.next())
            m_acessos.insert(q.value(0).toString(), {q.value(1).toInt() != 0, q.value(2).toInt() != 0});
        // Set only after every row has been read; on an exception it stays false, and
        // AplicaAcessos then leaves only the kSemAcessos items and their menus enabled.
        m_acessosLidos = true;
    } catch (const db::Error& e) {
        // Without his rights the user may only leave or log on again.
        m_acessos.clear();
        ui::error(e.message(), QStringLiteral("Erro"), this);
    }

    QString nome;
    QString versao = QStringLiteral(VORSO_VERSION);
    if (forms::instance<TdmPrincipal>()) {
        try {
            // An error here is shown, but the name and the version are still read from the module
            // afterwards.
            forms::instance<TdmPrincipal>()->abreControle();
        } catch (const db::Error& e) {
            ui::error(e.message(), QStringLiteral("Erro"), this);
        }
        nome = forms::instance<TdmPrincipal>()->Controle(QStringLiteral("Nome")).toString();
        versao = forms::instance<TdmPrincipal>()->VersaoSistema();
    }
    // A new database has no union name yet: the caption does not begin with a blank.
    const QString numero = QStringLiteral("v.") + versao.left(5);
    setWindowTitle(nome.trimmed().isEmpty() ? numero : nome + u' ' + numero);
    painelUsuario->setText(s.statusText());

    AplicaAcessos();
    // The window is hidden during a log-off, so this shows it again after the new login as well as
    // at start.
    if (!isVisible())
        showMaximized();
}

void TfrmPrincipal::AplicaAcessos()
{
    // An item with no Acessos row is visible and enabled. Enabled also needs work in the registry
    // and, when the rights were not read, membership in kSemAcessos or its menus: with an
    // unreadable table only "Sair1", "Efetuarlogof1" and their menus stay enabled.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const auto row = m_acessos.constFind(it.key());
        const bool visible = row == m_acessos.cend() ? true : row->first;
        const bool enabled = row == m_acessos.cend() ? true : row->second;
        it.value()->setVisible(visible);
        it.value()->setEnabled(enabled && disponivel(it.key()) && (m_acessosLidos || semAcessosPermite(it.key())));
    }
    // Runs after the item loop, because each button copies the state of its twin and of every menu
    // above it, which was set just above.
    for (const auto& twin : kToolbarTwins) {
        QAction* button = m_botoes.value(QString::fromLatin1(twin.first));
        const QString source = QString::fromLatin1(twin.second);
        button->setEnabled(ativoComPais(source));
        button->setVisible(visivelComPais(source));
    }
    // The entries are refreshed here so the labels button's state below is computed from current
    // values.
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
    // The windows are listed in creation order and closed newest first.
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
    // The check comes first, so the file in place is reopened before the item's work runs. Nothing
    // opens when the program is ending or the item has no work.
    ui::guard([this, name] {
        verificaBancoSubstituido();
        if (program::ending())
            return;
        if (const auto open = menu_registry::opener(name))
            open();
    });
}

bool TfrmPrincipal::verificaBancoSubstituido()
{
    // Returns at once while a reopen is under way, when the program is ending, when the connection
    // is closed, or when the file is still the one opened.
    if (m_reabrindo || program::ending() || !db::connection().isOpen() || !db::fileReplaced(db::connection()))
        return false;
    // A dialog open now (a picker, a question) is closed first; the next check comes after it.
    if (QApplication::activeModalWidget())
        return false;
    // Set before the message box, so timer ticks that fire while it is open return without acting.
    m_reabrindo = true;
    ui::message(QStringLiteral("O banco de dados foi restaurado ou reparado em outra estação.\n"
                               "As janelas abertas serão fechadas e o banco de dados novo será aberto."),
                QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
    // What they hold can no longer be saved: they close without the question.
    const QList<QMdiSubWindow*> children = mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Closed directly, without FechaJanelas's question.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
    bool fechadas = true;
    for (QMdiSubWindow* child : mdiArea->subWindowList())
        fechadas = fechadas && !child->isVisible();
    // If a window is still visible the program ends; the flag is cleared first.
    if (!fechadas) {
        ui::message(QStringLiteral("Uma janela não pôde ser fechada. O programa será encerrado; abra-o novamente."),
                    QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        m_reabrindo = false;
        program::end(0);
        return true;
    }
    fechaBanco();
    reabreBanco();
    m_reabrindo = false;
    return true;
}

void TfrmPrincipal::fechaBanco()
{
    // The lookup lists are closed before the connection, and reabreBanco refreshes them only after
    // the connection and the records are open again.
    if (forms::instance<TdmPesquisas>())
        forms::instance<TdmPesquisas>()->closeAll();
    if (forms::instance<TdmPrincipal>())
        forms::instance<TdmPrincipal>()->fechaConexao();
}

void TfrmPrincipal::reabreBanco()
{
    if (forms::instance<TdmPrincipal>()) {
        forms::instance<TdmPrincipal>()->abreConexao();
        // Opening the connection may end the program; in that case nothing more is read.
        if (program::ending())
            return;
        // Another file may hold another union record.
        forms::instance<TdmPrincipal>()->abreSindicato();
        forms::instance<TdmPrincipal>()->abreControle();
    }
    if (forms::instance<TdmPesquisas>())
        forms::instance<TdmPesquisas>()->refreshAll();
}

void TfrmPrincipal::Efetuarlogof1Click()
{
    // The windows opened under this login must not stay open under the next one.
    if (!FechaJanelas())
        return;
    // The window stays hidden while the login dialog runs. If the program ends there, the dialog
    // is deleted here; otherwise FormCreate reads it and then deletes it.
    hide();
    AbreFormulario<TfrmLogin>(true);
    if (program::ending()) {
        delete forms::instance<TfrmLogin>();
        return;
    }
    FormCreate();
}

void TfrmPrincipal::GuiaSindical1Click()
{
    // The union record is opened only when its query holds nothing yet.
    if (forms::instance<TdmPrincipal>() && forms::instance<TdmPrincipal>()->qrySindicato.isEmpty())
        forms::instance<TdmPrincipal>()->abreSindicato();
    // Without the data module the agency is empty, so the message below is shown.
    const QString codigo = ExtraiDigitosOuZero(
        forms::instance<TdmPrincipal>() ? forms::instance<TdmPrincipal>()->Sindicato(QStringLiteral("Codigo")).toString()
                                        : QString());
    const QString agencia = forms::instance<TdmPrincipal>()
        ? forms::instance<TdmPrincipal>()->Sindicato(QStringLiteral("AgenciaSindical")).toString()
        : QString();
    if (codigo != QLatin1String("0") && !agencia.isEmpty()) {
        // formOpener, not opener: opener would return this same own work and call it again.
        if (const auto open = menu_registry::formOpener(QStringLiteral("GuiaSindical1")))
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
    // A member whose dependants, employment periods or contributions are on file keeps his row;
    // the office is told how many stayed.
    const int mantidos = ExcluiSociosInativos();
    // The success message is always shown; the second message appears only when some members were
    // kept.
    ui::message(QStringLiteral("Sócios inativos excluídos com sucesso!"), QStringLiteral("Exclusão"), ui::Icon::Warning, ui::Ok,
                this);
    if (mantidos > 0)
        ui::message(QStringLiteral("%1 sócio(s) inativo(s) não foi(ram) excluído(s) por ter(em) dependentes, "
                                   "períodos em empresas ou contribuições cadastrados.")
                        .arg(mantidos),
                    QStringLiteral("Exclusão"), ui::Icon::Information, ui::Ok, this);
}

void TfrmPrincipal::SuporteOnLineviaChat1Click()
{
    // The address comes from the "Chat" key of the "Suporte" settings; an empty one only shows a
    // notice, and otherwise xdg-open is started detached with it.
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
    const auto open = menu_registry::formOpener(name);
    // formOpener for the same reason as the union guide. Nothing happens when no form is
    // registered or the windows were not all closed.
    if (!open || !FechaJanelas())
        return;
    fechaBanco();
    try {
        open();
    } catch (...) {
        // On an exception the connection is reopened, and the exception is rethrown to the
        // caller's guard.
        if (forms::instance<TdmPrincipal>())
            forms::instance<TdmPrincipal>()->abreConexao();
        throw;
    }
    // A restore ends the program; the replaced file is opened by the next start.
    if (program::ending())
        return;
    reabreBanco();
}

void TfrmPrincipal::Sair1Click()
{
    // Exit ends the program with code 0.
    program::end(0);
}

void TfrmPrincipal::closeEvent(QCloseEvent* event)
{
    // Closing the window always ends the program with code 0; the event is accepted first.
    event->accept();
    program::end(0);
}
