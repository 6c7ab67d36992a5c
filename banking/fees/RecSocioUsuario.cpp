/*
 * A form for typing a user member's monthly fees, one year at a time. A member is chosen by code,
 * lookup combo, picker or the navigation buttons, all of which move qrSociosUsuarios. Its
 * AfterScroll runs mostraSocio, which reads the member's name and dates and reloads the twelve
 * cells. GradeMensalidade is the editable column: it emits celulaConfirmada once an editor has
 * closed, or at once from confirma, and deletePressed for Delete. The form answers with
 * GravaCelula and ExcluiMes, which write through mensalidades and reload. Every move away from a
 * member or year first calls ConfirmaEdicao, which throws db::Abort to stop the move when the
 * pending text was refused.
 */
#include "banking/fees/RecSocioUsuario.h"

#include "banking/store/ReceiptStore.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "registries/members/PesqSocios.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by row 0 to 11, the same rows as the fee cells.
const QStringList kMeses{QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                         QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                         QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                         QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};

// Background of the cells that cannot be charged.
const QColor kCinza(160, 160, 164);

// A grid of one column and twelve rows of height 15 under a bold, left-aligned title.
void preparaColuna(QTableWidget* g, const QString& titulo, int largura)
{
    g->setColumnCount(1);
    g->setRowCount(12);
    auto* cabecalho = new QTableWidgetItem(titulo);
    cabecalho->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont negrito = g->font();
    negrito.setBold(true);
    cabecalho->setFont(negrito);
    g->setHorizontalHeaderItem(0, cabecalho);
    g->verticalHeader()->hide();
    // Default and minimum are both 15, so a row does not grow to a larger style minimum.
    g->verticalHeader()->setDefaultSectionSize(15);
    g->verticalHeader()->setMinimumSectionSize(15);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, largura);
    g->setFixedWidth(largura + 4);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace

// ---- GradeMensalidade

GradeMensalidade::GradeMensalidade(QWidget* parent) : QTableWidget(parent)
{
    // AnyKeyPressed lets typing a digit on a selected cell start editing straight away.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
}

// A blocked cell is recognised only by its text equalling the marker, which CarregaMensalidades
// writes. A call with NoEditTriggers goes through without this check.
bool GradeMensalidade::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A month that cannot be charged is never edited.
    if (index.isValid() && trigger != QAbstractItemView::NoEditTriggers && index.data().toString() == mensalidades::kBloqueado)
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void GradeMensalidade::commitData(QWidget* editor)
{
    // The row of the editor: when the user moves away, the current row is already the new one.
    int row = currentRow();
    // The editor is found among the cell widgets so the commit is charged to the row that was
    // typed in.
    for (int r = 0; r < rowCount(); ++r)
        if (indexWidget(model()->index(r, 0)) == editor)
            row = r;
    QTableWidget::commitData(editor);
    // Kept for emitePendente. A second commit before it runs overwrites the row.
    m_pendente = row;
    // The cell is handled once its editor has closed: a message shown while the editor is still
    // open would take its focus, and the editor would be committed and closed under our feet.
    if (!m_sincrono)
        QMetaObject::invokeMethod(this, &GradeMensalidade::emitePendente, Qt::QueuedConnection);
}

// The pending row is cleared before emitting. A queued call that arrives after confirma has
// already emitted therefore finds -1 and does nothing.
void GradeMensalidade::emitePendente()
{
    if (m_pendente < 0)
        return;
    const int row = m_pendente;
    m_pendente = -1;
    Q_EMIT celulaConfirmada(row);
}

// While an editor is still open, the row is only remembered, and closeEditor reopens it once the
// base class has closed the old editor.
void GradeMensalidade::reabre(int row)
{
    if (editando()) {
        m_reabrir = row;
        return;
    }
    setCurrentCell(row, 0);
    setFocus();
    // This overload goes through edit() above, so a blocked cell is still never opened.
    QAbstractItemView::edit(model()->index(row, 0));
}

void GradeMensalidade::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class closes the editor first; only then is the refused row reopened.
    QTableWidget::closeEditor(editor, hint);
    if (m_reabrir >= 0) {
        const int row = m_reabrir;
        m_reabrir = -1;
        reabre(row);
    }
}

// When an editor is open, its text is committed and closed at once, with m_sincrono set so
// commitData queues nothing. emitePendente then emits on the spot, so the caller sees
// GravaCelula's result before it goes on.
void GradeMensalidade::confirma()
{
    if (editando()) {
        if (QWidget* editor = indexWidget(currentIndex())) {
            m_sincrono = true;
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_sincrono = false;
        }
    }
    emitePendente();
}

void GradeMensalidade::keyPressEvent(QKeyEvent* event)
{
    // Outside editing, Enter confirms the current row even if nothing was typed. Delete asks for
    // the row to be deleted.
    if (!editando()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Q_EMIT celulaConfirmada(currentRow());
            event->accept();
            return;
        case Qt::Key_Delete:
            Q_EMIT deletePressed(currentRow());
            event->accept();
            return;
        case Qt::Key_Right:
        case Qt::Key_Left:
            // Left and Right are swallowed because the grid has a single column.
            event->accept(); // one column
            return;
        default:
            break;
        }
    }
    QTableWidget::keyPressEvent(event);
}

// ---- TformRecSocioUsuario

TformRecSocioUsuario::TformRecSocioUsuario(QWidget* parent) : QWidget(parent)
{
    // The form deletes itself on close; ignoring the close event keeps it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("formRecSocioUsuario"));
    setWindowTitle(QStringLiteral("Recebimentos - Mensalidade Sócio/Usuário"));
    forms::setFrame(this, forms::Frame::FixedMinimise);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);

    barBotoes1 = new QToolBar(this);
    barBotoes1->setObjectName(QStringLiteral("barBotoes1"));
    // No toolbar button takes focus, so the clerk's field keeps the keys.
    btnProcura = ui::barButton(barBotoes1, "btnProcura", QStringLiteral("&Procurar"), {.takesFocus = false});
    btnPrimeiro = ui::barButton(barBotoes1, "btnPrimeiro", QStringLiteral("P&rimeiro"), {.takesFocus = false});
    btnAnterior = ui::barButton(barBotoes1, "btnAnterior", QStringLiteral("An&terior"), {.takesFocus = false});
    btnProximo = ui::barButton(barBotoes1, "btnProximo", QStringLiteral("Pró&ximo"), {.takesFocus = false});
    btnUltimo = ui::barButton(barBotoes1, "btnUltimo", QStringLiteral("Últi&mo"), {.takesFocus = false});
    btnSai = ui::barButton(barBotoes1, "btnSai", QStringLiteral("&Sair"), {.takesFocus = false});

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    txtCodSoc = new QLineEdit(Panel1);
    txtCodSoc->setObjectName(QStringLiteral("txtCodSoc"));
    txtCodSoc->setMaximumWidth(70);
    // Nine characters at most for the member code.
    txtCodSoc->setMaxLength(9);
    lcbSocioUsuario = new LookupCombo(Panel1);
    lcbSocioUsuario->setObjectName(QStringLiteral("lcbSocioUsuario"));
    lcbSocioUsuario->setMinimumWidth(300);
    // The list of 200,000 members is not loaded into the combo: F2 opens the member picker.
    lcbSocioUsuario->onSearch = [this]() -> QVariant {
        ui::guard([this] { PesquisaSocio(); }, this);
        return QVariant(); // the member found (if any) is shown by the move itself
    };
    DateTimePicker1 = new QSpinBox(Panel1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setRange(1900, 9999);
    auto* topo = new QHBoxLayout(Panel1);
    topo->addWidget(new QLabel(QStringLiteral("Sócio/Usuário (F2 - Pesquisa)"), Panel1));
    topo->addWidget(txtCodSoc);
    topo->addWidget(lcbSocioUsuario, 1);
    topo->addWidget(new QLabel(QStringLiteral("Ano"), Panel1));
    topo->addWidget(DateTimePicker1);

    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* titulo = new QLabel(QStringLiteral("SÓCIO/USUÁRIO"), Panel5);
    titulo->setAlignment(Qt::AlignCenter);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    grdMeses = new QTableWidget(Panel5);
    grdMeses->setObjectName(QStringLiteral("grdMeses"));
    preparaColuna(grdMeses, QStringLiteral("Meses"), 80);
    grdMeses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMensalidade = new GradeMensalidade(Panel5);
    grdMensalidade->setObjectName(QStringLiteral("grdMensalidade"));
    preparaColuna(grdMensalidade, QStringLiteral(" Valor"), 159);
    // The current month: white on red.
    QPalette cores = grdMensalidade->palette();
    cores.setColor(QPalette::Active, QPalette::Highlight, Qt::red);
    cores.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    grdMensalidade->setPalette(cores);
    auto* grades = new QHBoxLayout;
    grades->setSpacing(0);
    grades->addStretch();
    grades->addWidget(grdMeses);
    grades->addWidget(grdMensalidade);
    grades->addStretch();
    auto* painel = new QVBoxLayout(Panel5);
    painel->addWidget(titulo);
    painel->addLayout(grades);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(barBotoes1);
    layout->addWidget(Panel1);
    layout->addWidget(Panel5);
    layout->addStretch();

    // Both grids show their title and the twelve months whole, whatever the style's row height.
    for (QTableWidget* g : {grdMeses, static_cast<QTableWidget*>(grdMensalidade)}) {
        int altura = g->horizontalHeader()->sizeHint().height() + 2 * g->frameWidth();
        for (int r = 0; r < 12; ++r)
            altura += g->verticalHeader()->sectionSize(r);
        g->setFixedHeight(altura);
    }
    // The twelve items are created once here. CarregaMensalidades only changes their text and
    // background and expects them to exist.
    for (int m = 0; m < 12; ++m) {
        grdMeses->setItem(m, 0, new QTableWidgetItem(kMeses[m]));
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdMensalidade->setItem(m, 0, item);
    }

    qrSociosUsuarios.setQuery(mensalidades::SqlSociosUsuarios(), {}, 1);
    // Every move of the member index shows the new member and reloads the year.
    qrSociosUsuarios.AfterScroll = [this] { mostraSocio(); };

    // Wraps a move of the index. ConfirmaEdicao runs first, and if it throws the move is never
    // made.
    auto navega = [this](void (members::KeyIndex::*mover)()) {
        return ui::guarded(
            [this, mover] {
                ConfirmaEdicao();
                (qrSociosUsuarios.*mover)();
            },
            this);
    };
    connect(btnPrimeiro, &QToolButton::clicked, this, navega(&members::KeyIndex::first));
    connect(btnAnterior, &QToolButton::clicked, this, navega(&members::KeyIndex::prior));
    connect(btnProximo, &QToolButton::clicked, this, navega(&members::KeyIndex::next));
    connect(btnUltimo, &QToolButton::clicked, this, navega(&members::KeyIndex::last));
    connect(btnProcura, &QToolButton::clicked, this,
            ui::guarded(
                [this] {
                    ConfirmaEdicao();
                    PesquisaSocio();
                },
                this));
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
    // Only the user's own edits are checked. Empty text passes, and any text that is not a whole
    // number warns.
    connect(txtCodSoc, &QLineEdit::textEdited, this, [this](const QString& t) {
        bool ok = false;
        t.toLongLong(&ok);
        if (!t.isEmpty() && !ok) {
            ui::message(QStringLiteral("Digite um número válido no Campo Sócio!"), QStringLiteral("Atenção"), ui::Icon::Warning,
                        ui::Ok, this);
            txtCodSoc->setFocus();
        }
    });
    // While mostraSocio fills the combo, m_carregando is set, so the form's own setKey does not
    // trigger another lookup.
    connect(lcbSocioUsuario, &LookupCombo::keyChanged, this, [this](const QVariant& k) {
        if (m_carregando || k.isNull())
            return;
        ui::guard(
            [this, k] {
                txtCodSoc->setText(k.toString());
                LocalizaSocio(k.toString());
            },
            this);
    });
    // FormCreate sets the year with m_carregando on, so that first change is ignored. When the
    // code field holds another code, locating it moves the index, and mostraSocio reloads with the
    // new year that ano() reads.
    connect(DateTimePicker1, &QSpinBox::valueChanged, this,
            ui::guarded(
                [this] {
                    if (m_carregando)
                        return;
                    ConfirmaEdicao();
                    // The member of the code edit again (another one when it was changed), in the new year.
                    const QString t = txtCodSoc->text().trimmed();
                    if (!t.isEmpty() && t != QString::number(socio))
                        LocalizaSocio(t);
                    else
                        CarregaMensalidades();
                },
                this));
    // Both grids follow the same row. MoveLinha sets m_executando so its own setCurrentCell calls
    // do not come back here.
    connect(grdMeses, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_executando)
            MoveLinha(row);
    });
    connect(grdMensalidade, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_executando)
            MoveLinha(row);
    });
    // Confirmations are ignored while the form is itself writing cell texts.
    connect(grdMensalidade, &GradeMensalidade::celulaConfirmada, this, [this](int row) {
        if (!m_carregando)
            ui::guard([this, row] { GravaCelula(row); }, this);
    });
    connect(grdMensalidade, &GradeMensalidade::deletePressed, this,
            [this](int row) { ui::guard([this, row] { ExcluiMes(row); }, this); });
    // Member-field keys and focus loss are handled in eventFilter.
    txtCodSoc->installEventFilter(this);
    lcbSocioUsuario->installEventFilter(this);
}

void TformRecSocioUsuario::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    // The year is set under m_carregando, so its valueChanged handler does nothing before the
    // members are open.
    m_carregando = true;
    DateTimePicker1->setValue(sysclock::today().year());
    m_carregando = false;
    qrSociosUsuarios.open();
    // With no members, mostraSocio is called directly so the form shows no member, blank cells and
    // the right button states.
    if (qrSociosUsuarios.isEmpty())
        mostraSocio();
}

void TformRecSocioUsuario::setSomenteConsulta(bool consulta)
{
    // A pending edit is saved before going read-only. If it was refused, db::Abort leaves here and
    // the mode is not changed.
    if (consulta)
        ConfirmaEdicao();
    m_somenteConsulta = consulta;
    Panel5->setEnabled(!consulta);
}

int TformRecSocioUsuario::ano() const
{
    return DateTimePicker1->value();
}

void TformRecSocioUsuario::mostraSocio()
{
    // The first key value is the member number; an empty key gives 0, meaning no member.
    const QVector<qint64> chave = qrSociosUsuarios.key();
    socio = chave.isEmpty() ? 0 : int(chave.first());
    nome.clear();
    cadastro = cancelamento = QDate();
    if (socio) {
        QSqlQuery q =
            db::exec(QStringLiteral("SELECT Nome, DataCadastro, DataCancelamento FROM Socios WHERE Tipo_ID = 1 AND Socio_ID = ?"),
                     {socio});
        // If the member row is not found, the name stays empty and both dates stay null, so no
        // month is blocked.
        if (q.next()) {
            nome = q.value(0).toString();
            cadastro = dates::fromDb(q.value(1));
            cancelamento = dates::fromDb(q.value(2));
        }
    }
    m_carregando = true;
    txtCodSoc->setText(socio ? QString::number(socio) : QString());
    lcbSocioUsuario->clear();
    if (socio) {
        // The combo holds only this one member, not the whole list.
        lcbSocioUsuario->addKey(socio, nome);
        lcbSocioUsuario->setKey(socio);
    }
    m_carregando = false;
    habilitaNavegacao();
    CarregaMensalidades();
}

void TformRecSocioUsuario::habilitaNavegacao()
{
    const bool vazio = qrSociosUsuarios.isEmpty();
    // Procurar is off only when there are no members. First/Prior are off on the first member, and
    // Next/Last on the last.
    btnProcura->setEnabled(!vazio);
    btnPrimeiro->setEnabled(!qrSociosUsuarios.isFirst());
    btnAnterior->setEnabled(!qrSociosUsuarios.isFirst());
    btnProximo->setEnabled(!qrSociosUsuarios.isLast());
    btnUltimo->setEnabled(!qrSociosUsuarios.isLast());
}

void TformRecSocioUsuario::CarregaMensalidades()
{
    // Without a member the cells are default: empty text and not blocked.
    celulas = socio ? mensalidades::CarregaMensalidades(socio, ano(), cadastro, cancelamento) : mensalidades::Ano{};
    // The flag tells the form's handlers that these text changes come from the form itself.
    m_carregando = true;
    for (int m = 0; m < 12; ++m) {
        QTableWidgetItem* item = grdMensalidade->item(m, 0);
        item->setText(celulas[m].texto);
        item->setBackground(celulas[m].bloqueado() ? QBrush(kCinza) : QBrush());
    }
    m_carregando = false;
}

void TformRecSocioUsuario::MoveLinha(int row)
{
    // A negative row, meaning no current cell, moves nothing.
    if (row < 0)
        return;
    m_executando = true;
    grdMeses->setCurrentCell(row, 0);
    grdMensalidade->setCurrentCell(row, 0);
    m_executando = false;
}

bool TformRecSocioUsuario::GravaCelula(int row)
{
    // Returns false only when the text was refused. Every other path, including doing nothing,
    // returns true so the caller may go on.
    if (row < 0 || row > 11 || !socio || m_somenteConsulta)
        return true;
    QTableWidgetItem* item = grdMensalidade->item(row, 0);
    const mensalidades::Celula& celula = celulas[row];
    // A blocked cell still showing the marker has nothing to write, even a cancelled month that
    // holds a receipt.
    if (celula.bloqueado() && item->text() == mensalidades::kBloqueado)
        return true;
    const mensalidades::Gravacao g = mensalidades::AvaliaCelula(item->text(), celula);
    switch (g.acao) {
    case mensalidades::Gravacao::Nada:
        // An emptied received month keeps its receipt: the cell shows it again.
        if (item->text().trimmed().isEmpty() && celula.recebido()) {
            m_carregando = true;
            item->setText(celula.texto);
            m_carregando = false;
        }
        return true;
    case mensalidades::Gravacao::Invalido: {
        const QString texto = item->text();
        ui::message(u'"' + texto + QStringLiteral("\" não é um valor válido!"), QStringLiteral("Erro"), ui::Icon::Information,
                    ui::Ok, this);
        m_carregando = true;
        // The refused text is cleared, and m_recusado lets ConfirmaEdicao stop the action that
        // asked for the save.
        item->setText(QString());
        m_carregando = false;
        m_recusado = true;
        // The cell goes back into editing once the editor that refused it has closed.
        grdMensalidade->reabre(row);
        return false;
    }
    case mensalidades::Gravacao::Inclui:
        // A new receipt has tariff 0, the first day of the row's month in the shown year, and the
        // receipts::carimbo stamp.
        if (!mensalidades::IncluiRecebimento(socio, 0, g.valor, QDate(ano(), row + 1, 1), receipts::carimbo())) {
            CarregaMensalidades();
            ui::warning(QStringLiteral("O recebimento de %1 deste sócio/usuário já foi registrado em outra estação. "
                                       "Os valores foram lidos novamente.")
                            .arg(QDate(ano(), row + 1, 1).toString(QStringLiteral("MM/yyyy"))),
                        QStringLiteral("Atenção"), this);
            return true;
        }
        break;
    case mensalidades::Gravacao::Altera:
        // The member and period stored in the cell are used, not the form's current member and
        // year, with the read amount as the match.
        if (!mensalidades::AlteraRecebimento(celula.socio.toInt(), celula.periodo.toDate(), g.valor, celula.valor.toLongLong()))
            return alteradoEmOutraEstacao();
        break;
    }
    // Reloads after every write so the cell shows the text and data now stored.
    CarregaMensalidades();
    return true;
}

bool TformRecSocioUsuario::alteradoEmOutraEstacao()
{
    // Reloads first, so the warning is read over the values now stored. Returns true because
    // nothing is left to retype.
    CarregaMensalidades();
    ui::warning(receipts::alteradoEmOutraEstacao(), QStringLiteral("Atenção"), this);
    return true;
}

void TformRecSocioUsuario::ConfirmaEdicao()
{
    // confirma runs GravaCelula synchronously through celulaConfirmada, which sets m_recusado on a
    // refused text. The throw then stops the caller's move, search, year change or close, while
    // reabre puts the cell back into editing.
    m_recusado = false;
    grdMensalidade->confirma();
    if (m_recusado)
        throw db::Abort{};
}

void TformRecSocioUsuario::ExcluiMes(int row)
{
    // Only a month with a stored receipt can be deleted, and never in read-only mode.
    if (row < 0 || row > 11 || m_somenteConsulta || !celulas[row].recebido())
        return;
    if (ui::message(QStringLiteral("Deseja realmente excluir o registro?"), QStringLiteral("Exclusão"), ui::Icon::Question,
                    ui::Yes | ui::No, this)
        != ui::Yes)
        return;
    const mensalidades::Celula& celula = celulas[row];
    // The stored amount is the match. If the row has another amount or is gone, nothing is deleted
    // and the form reloads with a warning.
    if (!mensalidades::ExcluiRecebimento(celula.socio.toInt(), celula.periodo.toDate(), celula.valor.toLongLong())) {
        alteradoEmOutraEstacao();
        return;
    }
    CarregaMensalidades();
}

bool TformRecSocioUsuario::LocalizaSocio(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    // A code that is not a number, or is not among the members, warns and puts focus back in the
    // code field. On success, locate moves the index and AfterScroll shows the member.
    if (ok && qrSociosUsuarios.locate({n}))
        return true;
    ui::message(QStringLiteral("Não existe Sócio/Usuário com o número %1!").arg(texto.trimmed()), QStringLiteral("Atenção"),
                ui::Icon::Warning, ui::Ok, this);
    txtCodSoc->setFocus();
    return false;
}

void TformRecSocioUsuario::txtCodSocExit()
{
    const QString t = txtCodSoc->text().trimmed();
    // An empty field, or the code already shown, looks nothing up.
    if (t.isEmpty() || (socio && t == QString::number(socio)))
        return;
    LocalizaSocio(t);
}

void TformRecSocioUsuario::PesquisaSocio()
{
    // This local socio hides the member field; it holds the code the picker returned as text.
    const std::optional<QString> socio = members::escolheSocio(this, 1);
    if (!socio)
        return;
    txtCodSoc->setText(*socio);
    LocalizaSocio(*socio);
}

void TformRecSocioUsuario::closeEvent(QCloseEvent* event)
{
    // A refused pending text makes guard return false. The close is then ignored and the form
    // stays open with the cell in editing.
    m_executando = false;
    if (!ui::guard([this] { ConfirmaEdicao(); }, this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TformRecSocioUsuario::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCodSoc) {
        // Leaving the code field looks up the typed code. Enter moves focus to the combo, F2 opens
        // the picker, and both keys are consumed.
        if (event->type() == QEvent::FocusOut) {
            ui::guard([this] { txtCodSocExit(); }, this);
        } else if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                lcbSocioUsuario->setFocus();
                return true;
            }
            if (k == Qt::Key_F2) {
                ui::guard([this] { PesquisaSocio(); }, this);
                return true;
            }
        }
    } else if (watched == lcbSocioUsuario && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            DateTimePicker1->setFocus();
            return true;
        }
        if (k == Qt::Key_Up) {
            txtCodSoc->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
