/*
 * Edits which menu entries one user may see and use. The constructor reads the user's Acessos rows
 * into m_acessos, then mirrors the menu bar as a tree. Each node carries its action's object name
 * and a state (Ativo, Desativado or Oculto), drawn as a coloured icon. The two check boxes change
 * the current node's state. Closing the dialog writes the whole tree back in one transaction and
 * stores only nodes that are not Ativo, so an entry without a row counts as active.
 */
#include "core/users/CadAcessos.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kNameRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;

// Actions whose "Tag" property is -1 are left out of the tree, together with their submenus.
bool excluded(const QAction* item)
{
    return item->property("Tag").toInt() == -1;
}

QIcon stateIcon(int state)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Green for Ativo, grey for Desativado, and red with a white cross for Oculto.
    const QColor colour = state == TfrmCadAcessos::Ativo ? QColor(0x2e, 0x8b, 0x57)
        : state == TfrmCadAcessos::Desativado            ? QColor(0x9e, 0x9e, 0x9e)
                                                         : QColor(0xc6, 0x28, 0x28);
    p.setBrush(colour);
    p.setPen(colour.darker());
    p.drawEllipse(2, 2, 12, 12);
    if (state == TfrmCadAcessos::Oculto) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(5, 5, 11, 11);
        p.drawLine(11, 5, 5, 11);
    }
    return QIcon(pixmap);
}
} // namespace

TfrmCadAcessos::TfrmCadAcessos(QWidget* parent, int usuario, const QString& nome, QMenuBar* menu)
    : QDialog(parent), m_usuario(usuario), m_menu(menu)
{
    setObjectName(QStringLiteral("frmCadAcessos"));
    setWindowTitle(QStringLiteral("Acessos"));
    setAttribute(Qt::WA_DeleteOnClose);
    // With no menu bar given, the main window's one is used; if neither exists, the tree stays
    // empty.
    if (!m_menu && forms::mainWindow())
        m_menu = forms::mainWindow()->menuBar();

    btSair = new QToolButton;
    btSair->setObjectName(QStringLiteral("btSair"));
    btSair->setText(QStringLiteral("    &Sair    "));
    btSair->setToolTip(QStringLiteral("Fecha esta tela"));
    lblUsuario = new QLabel(nome);
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ckVisivel = new QCheckBox(QStringLiteral("&Visível"));
    ckVisivel->setObjectName(QStringLiteral("ckVisivel"));
    ckVisivel->setFocusPolicy(Qt::ClickFocus);
    ckAtivo = new QCheckBox(QStringLiteral("&Ativo"));
    ckAtivo->setObjectName(QStringLiteral("ckAtivo"));
    ckAtivo->setFocusPolicy(Qt::ClickFocus);

    auto* top = new QHBoxLayout;
    top->addWidget(btSair);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Usuário:")));
    top->addWidget(lblUsuario, 1);
    auto* props = new QGroupBox(QStringLiteral("Propriedades"));
    auto* propsLayout = new QHBoxLayout(props);
    propsLayout->addWidget(ckVisivel);
    propsLayout->addWidget(ckAtivo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TreeView1, 1);
    layout->addWidget(props);
    resize(420, 560);

    // Sair closes through done, which saves first.
    connect(btSair, &QToolButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(ckVisivel, &QCheckBox::clicked, this, &TfrmCadAcessos::ckVisivelClick);
    connect(ckAtivo, &QCheckBox::clicked, this, &TfrmCadAcessos::ckAtivoClick);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TfrmCadAcessos::TreeView1Change);

    // Each row maps a menu object name to {visible, active}; any nonzero column value counts as
    // true.
    QSqlQuery q = db::exec(QStringLiteral("SELECT Menu, Visivel, Ativo FROM Acessos WHERE Usuario_ID = ?"), {m_usuario});
    while (q.next())
        m_acessos.insert(q.value(0).toString(), {q.value(1).toInt() != 0, q.value(2).toInt() != 0});
    MontaArvore();
}

TfrmCadAcessos* TfrmCadAcessos::cria(QWidget* owner, int usuario, const QString& nome)
{
    auto* dialog = new TfrmCadAcessos(owner, usuario, nome);
    // When the dialog is destroyed, the registered instance is cleared only if it is still this
    // dialog.
    QObject::connect(dialog, &QObject::destroyed, [dialog] {
        if (forms::instance<TfrmCadAcessos>() == dialog)
            forms::forget<TfrmCadAcessos>();
    });
    return dialog;
}

int TfrmCadAcessos::EstadoItem(const QString& name) const
{
    // No row means Ativo. A row with Visivel false is Oculto whatever its Ativo flag; otherwise
    // the Ativo flag decides between Ativo and Desativado.
    const auto it = m_acessos.constFind(name);
    if (it == m_acessos.cend())
        return Ativo;
    if (!it->first)
        return Oculto;
    return it->second ? Ativo : Desativado;
}

QTreeWidgetItem* TfrmCadAcessos::addNode(QAction* item, QTreeWidgetItem* parent)
{
    // Separators show as "-", and '&' accelerator marks are removed, so "&Sair" shows as "Sair".
    QString text = item->isSeparator() ? QStringLiteral("-") : item->text();
    text.remove(u'&');
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
    node->setText(0, text);
    // The action's object name is the key used in Acessos and by node().
    node->setData(0, kNameRole, item->objectName());
    setEstado(node, EstadoItem(item->objectName()));
    return node;
}

void TfrmCadAcessos::MontaArvore()
{
    TreeView1->clear();
    if (!m_menu)
        return;
    for (QAction* top : m_menu->actions()) {
        // Top-level entries with no submenu, or with an empty one, are skipped.
        if (excluded(top) || !top->menu() || top->menu()->actions().isEmpty())
            continue;
        TrataItem(top, addNode(top, nullptr));
    }
    TreeView1->expandAll();
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

void TfrmCadAcessos::TrataItem(QAction* item, QTreeWidgetItem* parent)
{
    for (QAction* sub : item->menu()->actions()) {
        if (excluded(sub))
            continue;
        QTreeWidgetItem* node = addNode(sub, parent);
        // Recurses into nonempty submenus, so the tree has the menu's full depth.
        if (sub->menu() && !sub->menu()->actions().isEmpty())
            TrataItem(sub, node);
    }
}

QTreeWidgetItem* TfrmCadAcessos::node(const QString& name) const
{
    // A linear search over every node in tree order; the first node with the name wins.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (nome(*it) == name)
            return *it;
    return nullptr;
}

int TfrmCadAcessos::estado(const QTreeWidgetItem* node)
{
    return node->data(0, kStateRole).toInt();
}

QString TfrmCadAcessos::nome(const QTreeWidgetItem* node)
{
    return node->data(0, kNameRole).toString();
}

void TfrmCadAcessos::setEstado(QTreeWidgetItem* node, int state)
{
    // The state is kept in the item's data, so the tree itself holds the edits until they are
    // saved.
    node->setData(0, kStateRole, state);
    node->setIcon(0, stateIcon(state));
}

void TfrmCadAcessos::TreeView1Change()
{
    QTreeWidgetItem* current = TreeView1->currentItem();
    if (!current)
        return;
    switch (estado(current)) {
    case Oculto:
        ckVisivel->setChecked(false);
        ckAtivo->setChecked(false);
        // A hidden entry cannot be active, so Ativo is unchecked and locked.
        ckAtivo->setEnabled(false);
        break;
    case Ativo:
        ckVisivel->setChecked(true);
        ckAtivo->setChecked(true);
        ckAtivo->setEnabled(true);
        break;
    default:
        ckVisivel->setChecked(true);
        ckAtivo->setChecked(false);
        ckAtivo->setEnabled(true);
        break;
    }
}

void TfrmCadAcessos::ckVisivelClick()
{
    const bool visible = ckVisivel->isChecked();
    // Making an entry visible makes it active too; hiding it clears and locks Ativo.
    ckAtivo->setChecked(visible);
    ckAtivo->setEnabled(visible);
    if (QTreeWidgetItem* current = TreeView1->currentItem())
        setEstado(current, visible ? Ativo : Oculto);
}

void TfrmCadAcessos::ckAtivoClick()
{
    if (QTreeWidgetItem* current = TreeView1->currentItem())
        setEstado(current, ckAtivo->isChecked() ? Ativo : Desativado);
}

void TfrmCadAcessos::GravaAcessos()
{
    // The delete and all inserts run in one immediate transaction; an error before commit reaches
    // done as db::Error.
    db::Transaction t(db::connection(), db::Transaction::Immediate);
    db::exec(QStringLiteral("DELETE FROM Acessos WHERE Usuario_ID = ?"), {m_usuario});
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        const int state = estado(*it);
        // Ativo nodes get no row, which matches the default in EstadoItem. Oculto is stored as
        // Visivel 0 and Desativado as Visivel 1, both with Ativo 0.
        if (state == Ativo)
            continue;
        db::exec(QStringLiteral("INSERT INTO Acessos (Usuario_ID, Menu, Visivel, Ativo) VALUES (?, ?, ?, 0)"),
                 {m_usuario, nome(*it), state == Desativado ? 1 : 0});
    }
    t.commit();
}

void TfrmCadAcessos::done(int result)
{
    // Saves only once. On a database error the message is shown and the dialog stays open; after a
    // success, m_gravado keeps later done calls from writing again.
    if (!m_gravado) {
        try {
            GravaAcessos();
        } catch (const db::Error& e) {
            ui::error(e.message(), QStringLiteral("Erro"), this);
            return;
        }
        m_gravado = true;
    }
    QDialog::done(result);
}
