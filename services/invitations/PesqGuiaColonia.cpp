/*
 * A modal search of stored colony slips. Each change to the member name or to either date reruns
 * Pesquisa, which refills the grid from colonia::pesquisa. A double-click or Enter picks the
 * current row through escolhe, which records its number and accepts. Enter is caught both on the
 * dialog and, through the event filter, on the grid. Delete or the context menu removes the
 * current slip after a question. pesquisaGuia runs the dialog and reads the choice before freeing
 * it.
 */
#include "services/invitations/PesqGuiaColonia.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/invitations/FolhaImpressa.h"
#include "services/invitations/RegrasGuiaColonia.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPesqGuiaColonia::TfrmPesqGuiaColonia(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPesqGuiaColonia"));
    setWindowTitle(QStringLiteral("Pesquisa de Guias de Colonia"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnPesquisar = ui::barButton(barra, "btnPesquisar", QStringLiteral("&Pesquisar"));
    btnFechar = ui::barButton(barra, "btnFechar", QStringLiteral("&Fechar"));
    layout->addWidget(barra);

    auto* filtros = new QHBoxLayout;
    auto* socio = new QVBoxLayout;
    socio->addWidget(new QLabel(QStringLiteral("Sócio")));
    txtSocio = new QLineEdit;
    txtSocio->setObjectName(QStringLiteral("txtSocio"));
    socio->addWidget(txtSocio);
    filtros->addLayout(socio, 1);
    auto* periodo = new QGroupBox(QStringLiteral("Período"));
    auto* datas = new QHBoxLayout(periodo);
    dtInicio = new dbui::DBDateEdit(nullptr, QString());
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new dbui::DBDateEdit(nullptr, QString());
    dtFim->setObjectName(QStringLiteral("dtFim"));
    datas->addWidget(new QLabel(QStringLiteral("De")));
    datas->addWidget(dtInicio);
    datas->addWidget(new QLabel(QStringLiteral("Até")));
    datas->addWidget(dtFim);
    filtros->addWidget(periodo);
    layout->addLayout(filtros);

    grdGuias = new QTableWidget(0, 5);
    grdGuias->setObjectName(QStringLiteral("grdGuias"));
    grdGuias->setHorizontalHeaderLabels({QStringLiteral("Guia"), QStringLiteral("Data"), QStringLiteral("Sócio"),
                                         QStringLiteral("Valor"), QStringLiteral("Paga")});
    grdGuias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGuias->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGuias->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGuias->verticalHeader()->hide();
    grdGuias->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grdGuias->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The grid would otherwise take Enter for itself; the filter below turns it into a choice.
    grdGuias->installEventFilter(this);
    mnuExcluir = new QAction(QStringLiteral("Excluir"), grdGuias);
    mnuExcluir->setObjectName(QStringLiteral("mnuExcluir"));
    mnuExcluir->setShortcut(QKeySequence(Qt::Key_Delete));
    // WidgetShortcut makes Delete act only while the grid has focus. The context menu lists the
    // grid's actions, and Excluir is the only one.
    mnuExcluir->setShortcutContext(Qt::WidgetShortcut);
    grdGuias->addAction(mnuExcluir);
    layout->addWidget(grdGuias, 1);

    connect(btnPesquisar, &QToolButton::clicked, this, ui::guarded([this] { Pesquisa(); }));
    connect(btnFechar, &QToolButton::clicked, this, &QDialog::reject);
    connect(txtSocio, &QLineEdit::textChanged, this, ui::guarded([this] { Pesquisa(); }));
    connect(dtInicio, &dbui::DBDateEdit::dateChanged, this, ui::guarded([this] { Pesquisa(); }));
    connect(dtFim, &dbui::DBDateEdit::dateChanged, this, ui::guarded([this] { Pesquisa(); }));
    connect(grdGuias, &QTableWidget::cellDoubleClicked, this, [this] { escolhe(); });
    connect(mnuExcluir, &QAction::triggered, this, ui::guarded([this] { Excluir(); }));
    // Fills the grid once at opening, with the filters as they start.
    ui::guard([this] { Pesquisa(); });
}

void TfrmPesqGuiaColonia::Pesquisa()
{
    // The number selected before the refill, so the same slip stays selected when it is still
    // listed.
    const qint64 antes = atual();
    const members::SqlPart sql = colonia::pesquisa(txtSocio->text(), dtInicio->date(), dtFim->date());
    QSqlQuery q = db::exec(sql.sql, sql.params);
    grdGuias->setRowCount(0);
    while (q.next()) {
        const int linha = grdGuias->rowCount();
        grdGuias->insertRow(linha);
        const QStringList textos{q.value(0).toString(), dates::toBr(dates::fromDb(q.value(1))), q.value(2).toString(),
                                 q.value(3).isNull() ? QString() : money::format(q.value(3).toLongLong()), q.value(4).toString()};
        for (int c = 0; c < textos.size(); ++c)
            grdGuias->setItem(linha, c, new QTableWidgetItem(textos.at(c)));
        if (q.value(0).toLongLong() == antes)
            grdGuias->setCurrentCell(linha, 0);
    }
    // When the previous slip is gone, deleted or filtered out, the first row becomes current.
    if (grdGuias->rowCount() > 0 && grdGuias->currentRow() < 0)
        grdGuias->setCurrentCell(0, 0);
    // Excluir is disabled while the grid is empty.
    mnuExcluir->setEnabled(grdGuias->rowCount() > 0);
}

qint64 TfrmPesqGuiaColonia::atual() const
{
    const int linha = grdGuias->currentRow();
    // 0 also comes back when the first cell is not a number, since toLongLong then gives 0.
    // Callers treat 0 as no slip.
    if (linha < 0 || !grdGuias->item(linha, 0))
        return 0;
    return grdGuias->item(linha, 0)->text().toLongLong();
}

void TfrmPesqGuiaColonia::Excluir()
{
    const qint64 numero = atual();
    if (numero == 0)
        return;
    // No is the default answer, so Enter on the question keeps the slip.
    if (ui::message(QStringLiteral("Deseja remover esta guia?"), QStringLiteral("Atenção"), ui::Icon::Question, ui::Yes | ui::No,
                    this, ui::No)
        != ui::Yes)
        return;
    colonia::exclui(numero);
    // The refill cannot find the deleted number again, so the first row becomes current.
    Pesquisa();
}

void TfrmPesqGuiaColonia::escolhe()
{
    // Enter on an empty list chooses nothing and leaves the dialog open.
    const qint64 numero = atual();
    if (numero == 0)
        return;
    m_escolhida = numero;
    accept();
}

void TfrmPesqGuiaColonia::keyPressEvent(QKeyEvent* event)
{
    // Enter would otherwise go to QDialog, which presses the default button. Escape still reaches
    // the base and rejects.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        escolhe();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmPesqGuiaColonia::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdGuias && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            escolhe();
            // The key is consumed, so the grid does not act on it itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace colonia {
qint64 pesquisaGuia(QWidget* owner)
{
    auto* dialogo = forms::make<TfrmPesqGuiaColonia>(owner);
    // The dialog is kept alive after closing so result() and escolhida() can still be read. It is
    // freed by hand below.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    ui::execDialog(dialogo);
    // A rejected dialog (Fechar or Escape) answers 0 even when a row was current.
    const qint64 numero = dialogo->result() == QDialog::Accepted ? dialogo->escolhida() : 0;
    delete dialogo;
    return numero;
}
} // namespace colonia
