/*
 * Shows one employer's year of receipts as five twelve-row grids, one per contribution kind,
 * beside a grid of month names, and writes the clerk's edits as receipts. The employer comes from
 * a query over all employers, reached by code, search, the name list or the navigation buttons;
 * each move of that query refills every grid through `mostraPatronal`. A cell edit reaches
 * `celulaEditada` through `itemChanged`, which posts a new receipt or alters the stored one, then
 * rereads that grid; `m_preenchendo` keeps the refill itself from counting as an edit. Navigation,
 * mode changes, closing and return imports first commit any open cell editor, so a typed amount is
 * never lost. `aplicaModo` decides whether the grids and the return import are usable at all.
 */
#include "banking/receipts/Recebimentos.h"

#include "banking/receipts/IndicaSociosContribuicao.h"
#include "banking/returns/ImportacaoRetornos.h"
#include "banking/returns/TrataRetorno.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/employers/PesqPatronal.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Background of months in which nothing is due (`NaoDevido`) in every contribution grid.
const QColor kCinza(160, 160, 164);
// Background of `Inativa` months, set apart from the grey of months not due.
const QColor kVermelhoClaro(255, 174, 174);
// Minimum row height in pixels; `linhasFixas` raises it when the font needs more room.
constexpr int kAlturaLinha = 15;

// Month names in row order: row 0 is January, matching the month number minus one used by every
// grid.
const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// Shapes a grid to exactly twelve month rows with no scrollbars, sized so every row always fits.
void linhasFixas(QTableWidget* grade)
{
    grade->setRowCount(12);
    grade->verticalHeader()->hide();
    // Rows of 15 pixels, or the font's height where the desktop's font is larger.
    const int linha = qMax(kAlturaLinha, grade->fontMetrics().height() + 2);
    grade->verticalHeader()->setMinimumSectionSize(linha);
    grade->verticalHeader()->setDefaultSectionSize(linha);
    grade->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont negrito = grade->horizontalHeader()->font();
    negrito.setBold(true);
    grade->horizontalHeader()->setFont(negrito);
    grade->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grade->horizontalHeader()->setSectionsClickable(false);
    // Header height plus twelve rows plus the frame on both sides: with a row height of 15, the
    // rows take 180 pixels, so the grid never needs to scroll.
    grade->setFixedHeight(grade->horizontalHeader()->sizeHint().height() + 12 * linha + 2 * grade->frameWidth());
}

// A display-only field that stays out of the tab order, used for the employer's group and dates.
QLineEdit* somenteLeitura(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The current row in the colours the grid's palette gives it (white on pure red in the grid that
// has the focus), filled flat: the style would blend its own shade into the selection.
class DelegadoCelula : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Paints the selection by hand from the palette that `pinta` sets, so the focused grid's
    // current row is plain red.
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        if (!(opcao->state & QStyle::State_Selected))
            return;
        // The colour group follows whether the window is active, so an inactive window shows the
        // Inactive highlight that `pinta` also sets.
        const QPalette::ColorGroup grupo = opcao->state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        opcao->backgroundBrush = opcao->palette.brush(grupo, QPalette::Highlight);
        opcao->palette.setBrush(QPalette::Text, opcao->palette.brush(grupo, QPalette::HighlightedText));
        // Clearing these flags keeps the style from painting its own selection over the brush just
        // chosen.
        opcao->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }
};

} // namespace

// ---- GradeContribuicao

GradeContribuicao::GradeContribuicao(int guia, const QString& titulo, QWidget* parent)
    : QTableWidget(parent), m_guia(guia), m_titulo(titulo)
{
    // Column 0 holds the amount; column 1 holds the receipt id, hidden and only read by
    // `deletePressed`.
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral(" Valor"), QStringLiteral("ID")});
    linhasFixas(this);
    setColumnWidth(0, 159);
    setColumnHidden(1, true);
    setFixedWidth(159 + 2 * frameWidth());
    // Any key starts editing, so the clerk can type an amount straight over the cell.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new DelegadoCelula(this));
    // The grid knows its contribution before `mostra` first runs, since `guia()` is used while the
    // form is wired up.
    m_grade.guia = guia;
    // Every cell gets an item up front, so `item()` in `mostra`, `texto` and the form never meets
    // an empty cell.
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(r, c, item);
        }
    }
    // Starts in the unfocused colours; the focus events repaint it from then on.
    pinta(false);
}

// Fills the twelve rows from a year read from the store and keeps that year for `celula` and
// `grade`.
void GradeContribuicao::mostra(const receipts::GradeAno& grade)
{
    // Without this the refill would emit `itemChanged` and be taken for a clerk's edit.
    const QSignalBlocker bloqueio(this);
    m_grade = grade;
    for (int m = 1; m <= 12; ++m) {
        // Month m (1 to 12) is row m - 1 and entry m - 1 of `meses`.
        const receipts::CelulaMes& c = grade.meses.at(size_t(m - 1));
        QTableWidgetItem* valor = item(m - 1, 0);
        QTableWidgetItem* id = item(m - 1, 1);
        valor->setText(c.texto());
        // The id shows only for received months; an empty id makes `deletePressed` ignore the
        // cell.
        id->setText(c.celula == receipts::Celula::Recebido ? QString::number(c.recebimento) : QString());
        // Only months that are due or already received accept an edit; grey and red cells stay
        // locked.
        const bool editavel = c.celula == receipts::Celula::Devido || c.celula == receipts::Celula::Recebido;
        const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editavel ? Qt::ItemIsEditable : Qt::NoItemFlags);
        valor->setFlags(flags);
        id->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const QBrush fundo = c.celula == receipts::Celula::NaoDevido ? QBrush(kCinza)
            : c.celula == receipts::Celula::Inativa                  ? QBrush(kVermelhoClaro)
                                                                     : QBrush();
        valor->setBackground(fundo);
        id->setBackground(fundo);
        valor->setForeground(QBrush(Qt::black));
    }
    viewport()->update();
}

// `mes` runs from 1 to 12, not from 0.
QString GradeContribuicao::texto(int mes) const
{
    return item(mes - 1, 0)->text();
}

// Commits and closes the editor open in this grid, if any; committing writes the text into the
// item, which emits `itemChanged`.
void GradeContribuicao::gravaEdicao()
{
    if (!editando())
        return;
    if (QWidget* editor = indexWidget(currentIndex()); editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    // The delegate's editor is not an index widget: find it among the viewport's children.
    for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible()) {
            commitData(w);
            closeEditor(w, QAbstractItemDelegate::NoHint);
            return;
        }
    }
}

// Enter and Delete outside an edit become the form's own actions; while editing they keep their
// usual handling, so Enter commits the editor.
void GradeContribuicao::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
        // Swallowing Right keeps the current cell in column 0, the only one the clerk edits.
        return; // the id column stays out of reach
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!editando()) {
            Q_EMIT enterPressed();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (!editando()) {
            Q_EMIT deletePressed();
            return;
        }
        break;
    default:
        break;
    }
    QTableWidget::keyPressEvent(event);
}

void GradeContribuicao::focusInEvent(QFocusEvent* event)
{
    pinta(true);
    QTableWidget::focusInEvent(event);
}

void GradeContribuicao::focusOutEvent(QFocusEvent* event)
{
    pinta(false);
    QTableWidget::focusOutEvent(event);
}

// Recolours the selection for focus, so only one grid at a time shows a red current row even
// though every grid keeps the same row current.
void GradeContribuicao::pinta(bool focada)
{
    // The current row is white on red in the grid that has the focus; elsewhere it keeps the
    // grid's colours.
    QPalette p = palette();
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        // Unfocused, the highlight equals the base colour, so the current row looks like any other
        // row.
        p.setColor(grupo, QPalette::Highlight, focada ? QColor(255, 0, 0) : p.color(grupo, QPalette::Base));
        p.setColor(grupo, QPalette::HighlightedText, focada ? QColor(Qt::white) : QColor(Qt::black));
    }
    setPalette(p);
}

// ---- TformRecebimentos

TformRecebimentos::TformRecebimentos(QWidget* parent) : QWidget(parent)
{
    // The form deletes itself once closed; `closeEvent` commits pending edits before that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("formRecebimentos"));
    setWindowTitle(QStringLiteral("Recebimentos"));

    barBotoes = new QToolBar(this);
    barBotoes->setObjectName(QStringLiteral("barBotoes"));
    const ui::BarButton texto{.style = Qt::ToolButtonTextOnly, .takesFocus = false};
    btnProcurar = ui::barButton(barBotoes, "btnProcurar", QStringLiteral("&Procurar"), texto);
    btnRetorno = ui::barButton(barBotoes, "btnRetorno", QStringLiteral("Retorno"), texto);
    // A click runs a single import, while the arrow opens the menu for several files.
    btnRetorno->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menuRetorno = new QMenu(btnRetorno);
    mnuVariosArquivos = menuRetorno->addAction(QStringLiteral("Vários Arquivos..."));
    mnuVariosArquivos->setObjectName(QStringLiteral("mnuVariosArquivos"));
    btnRetorno->setMenu(menuRetorno);
    // Spacer before the navigation buttons; `aplicaModo` sets its width to 166 or 219 depending on
    // the mode.
    plSep1 = new QWidget(barBotoes);
    plSep1->setObjectName(QStringLiteral("plSep1"));
    plSep1->setFixedWidth(166);
    barBotoes->addWidget(plSep1);
    btnPrimeiro = ui::barButton(barBotoes, "btnPrimeiro", QStringLiteral("P&rimeiro"), texto);
    btnAnterior = ui::barButton(barBotoes, "btnAnterior", QStringLiteral("An&terior"), texto);
    btnProximo = ui::barButton(barBotoes, "btnProximo", QStringLiteral("Pró&ximo"), texto);
    btnUltimo = ui::barButton(barBotoes, "btnUltimo", QStringLiteral("Últi&mo"), texto);
    btnSair = ui::barButton(barBotoes, "btnSair", QStringLiteral("&Sair"), texto);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(70);
    // Nine digits at most; the validator set further down lets only digits in.
    Edit1->setMaxLength(9);
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The list is the employers' query itself, shown through a shared model: never copied item by item.
    DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DBLookupComboBox1->setMinimumContentsLength(40);
    DBLookupComboBox1->setMaxVisibleItems(20);
    dtAno = new QDateEdit(this);
    dtAno->setObjectName(QStringLiteral("dtAno"));
    // Only the year is shown and changed; the month kept in the date is used by `setAno` alone.
    dtAno->setDisplayFormat(QStringLiteral("yyyy"));
    dtAno->setCurrentSection(QDateTimeEdit::YearSection);
    ui::selectOnEntry(dtAno);
    dtAno->setFixedWidth(70);
    edCategoria = somenteLeitura(this, "edCategoria");
    edInicioAtividade = somenteLeitura(this, "edInicioAtividade");
    edDataBaixa = somenteLeitura(this, "edDataBaixa");
    edInicioAtividade->setFixedWidth(90);
    edDataBaixa->setFixedWidth(90);

    // Holds every grid and total; `aplicaModo` enables it only in `Baixar` mode.
    Panel5 = new QWidget(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    grdMeses = new QTableWidget(Panel5);
    grdMeses->setObjectName(QStringLiteral("grdMeses"));
    grdMeses->setColumnCount(1);
    grdMeses->setHorizontalHeaderLabels({QStringLiteral("Meses")});
    linhasFixas(grdMeses);
    grdMeses->setColumnWidth(0, 80);
    grdMeses->setFixedWidth(80 + 2 * grdMeses->frameWidth());
    grdMeses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The month grid takes no focus and no edits; it only follows the current row of the other
    // grids.
    grdMeses->setFocusPolicy(Qt::NoFocus);
    for (int r = 0; r < 12; ++r)
        grdMeses->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(kMeses[r])));

    grdAssociativa = new GradeContribuicao(receipts::Associativa, QStringLiteral("ASSOCIATIVA"), Panel5);
    grdAssociativa->setObjectName(QStringLiteral("grdAssociativa"));
    grdConfederativa = new GradeContribuicao(receipts::Confederativa, QStringLiteral("CONFEDERATIVA"), Panel5);
    grdConfederativa->setObjectName(QStringLiteral("grdConfederativa"));
    grdNegocial = new GradeContribuicao(receipts::Negocial, QStringLiteral("NEGOCIAL / ASSISTENCIAL"), Panel5);
    grdNegocial->setObjectName(QStringLiteral("grdNegocial"));
    grdSindical = new GradeContribuicao(receipts::Sindical, QStringLiteral("SINDICAL"), Panel5);
    grdSindical->setObjectName(QStringLiteral("grdSindical"));
    grdOutrasGuias = new GradeContribuicao(receipts::OutrasGuias, QStringLiteral("OUTRAS GUIAS"), Panel5);
    grdOutrasGuias->setObjectName(QStringLiteral("grdOutrasGuias"));

    lblTotais = new QLabel(QStringLiteral("TOTAIS"), Panel5);
    lblTotais->setObjectName(QStringLiteral("lblTotais"));
    // Builds one total label per grid, starting at "0,00" until the grids are first filled.
    auto total = [this](const char* nome) {
        auto* l = new QLabel(QStringLiteral("0,00"), Panel5);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblTotalAssociativa = total("lblTotalAssociativa");
    lblTotalConfederativa = total("lblTotalConfederativa");
    lblTotalNegocial = total("lblTotalNegocial");
    lblTotalSindical = total("lblTotalSindical");
    lblTotalOutrasGuias = total("lblTotalOutrasGuias");

    mnuIndicarSocios = new QAction(QStringLiteral("Indicar sócios"), this);
    mnuIndicarSocios->setObjectName(QStringLiteral("mnuIndicarSocios"));
    mnuIndicarSocios->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // As a widget shortcut, Ctrl+S works only in the grids the action is added to below.
    mnuIndicarSocios->setShortcutContext(Qt::WidgetShortcut);

    {
        using namespace layouting;
        auto titulo = [](GradeContribuicao* g) {
            auto* l = new QLabel(g->titulo(), g->parentWidget());
            l->setAlignment(Qt::AlignCenter);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            return l;
        };
        // Row 0 holds the titles, row 1 the grids and row 2 the totals, with the months in column
        // 0; the stretch after the last column and below row 2 keeps the grids packed at the top
        // left.
        auto* painel = new QGridLayout(Panel5);
        painel->setContentsMargins(0, 0, 0, 0);
        painel->addWidget(grdMeses, 1, 0);
        int col = 1;
        for (GradeContribuicao* g : grades()) {
            painel->addWidget(titulo(g), 0, col);
            painel->addWidget(g, 1, col);
            painel->addWidget(totalDaGrade(g), 2, col);
            ++col;
        }
        painel->addWidget(lblTotais, 2, 0);
        painel->setColumnStretch(col, 1);
        painel->setRowStretch(3, 1);

        Column{
            Row{QStringLiteral("Patronal (F2 - Pesquisa)"), Edit1, Stretched(DBLookupComboBox1, 1), QStringLiteral("Ano"), dtAno},
            Row{QStringLiteral("Grupo"), Stretched(edCategoria, 1), QStringLiteral("Início de Atividade"), edInicioAtividade,
                QStringLiteral("Data da Baixa"), edDataBaixa},
            Stretched(Panel5, 1),
        }
            .attachTo(this);
        layout()->setMenuBar(barBotoes);
    }

    // The employers' list, positioned on the employer being shown; moving it is what changes the
    // screen, through `AfterScroll`.
    qrPatronais = new db::Dataset(this);
    qrPatronais->setObjectName(QStringLiteral("qrPatronais"));
    // In the folded name's order, which its index gives without sorting 20,000 rows.
    qrPatronais->setQuery(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, C.Descricao AS Categoria, P.Categoria_ID, "
                                         "P.InicioAtividade, P.DataBaixa FROM Patronais P "
                                         "LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID "
                                         "ORDER BY P.RazaoSocialBusca, P.Patronal_ID"));

    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
    // These filters handle F2, Enter and Up on the header fields, and leaving the code, in
    // `eventFilter`.
    Edit1->installEventFilter(this);
    DBLookupComboBox1->installEventFilter(this);
    dtAno->installEventFilter(this);

    connect(btnProcurar, &QToolButton::clicked, this, ui::guarded([this] { btnProcurarClick(); }, this));
    connect(btnRetorno, &QToolButton::clicked, this, ui::guarded([this] { btnRetornoClick(); }, this));
    connect(mnuVariosArquivos, &QAction::triggered, this, ui::guarded([this] { mnuVariosArquivosClick(); }, this));
    // Each navigation button first commits open cell edits for the current employer, then moves
    // the list, which shows the new row through `AfterScroll`.
    auto navega = [this](void (db::Dataset::*mover)()) {
        return ui::guarded(
            [this, mover] {
                GravaPendentes();
                (qrPatronais->*mover)();
            },
            this);
    };
    connect(btnPrimeiro, &QToolButton::clicked, this, navega(&db::Dataset::first));
    connect(btnAnterior, &QToolButton::clicked, this, navega(&db::Dataset::prior));
    connect(btnProximo, &QToolButton::clicked, this, navega(&db::Dataset::next));
    connect(btnUltimo, &QToolButton::clicked, this, navega(&db::Dataset::last));
    connect(btnSair, &QToolButton::clicked, this, &QWidget::close);
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            ui::guarded(
                [this] {
                    // The name list's row is the query's row, as `mostraPatronal` also assumes
                    // when it sets the index; choosing the row already shown does nothing.
                    const int linha = DBLookupComboBox1->currentIndex();
                    if (linha >= 0 && linha != qrPatronais->row())
                        qrPatronais->moveTo(linha);
                },
                this));
    connect(dtAno, &QDateEdit::dateChanged, this,
            ui::guarded(
                [this] {
                    // A year change before any employer is shown has nothing to refill.
                    if (qrPatronais->isOpen() && m_patronal.patronal)
                        mostraPatronal();
                },
                this));
    connect(mnuIndicarSocios, &QAction::triggered, this,
            ui::guarded(
                [this] {
                    // The grid with the focus receives the split; from anywhere else Associativa
                    // is used, and `indicarSocios` ignores kinds without a split.
                    auto* g = qobject_cast<GradeContribuicao*>(focusWidget());
                    indicarSocios(g ? g : grdAssociativa);
                },
                this));

    // All six grids keep the same month row current; `sincronizaLinha` keeps their signals from
    // echoing back.
    connect(grdMeses, &QTableWidget::currentCellChanged, this, [this](int linha) { sincronizaLinha(linha); });
    for (GradeContribuicao* g : grades()) {
        connect(g, &QTableWidget::currentCellChanged, this, [this](int linha) { sincronizaLinha(linha); });
        connect(g, &QTableWidget::itemChanged, this, [this, g](QTableWidgetItem* item) {
            // Only amount edits made by the clerk count, never those written by a refill.
            if (!m_preenchendo && item->column() == 0)
                ui::guard([this, g, item] { celulaEditada(g, item->row()); }, this);
        });
        connect(g, &GradeContribuicao::enterPressed, this, ui::guarded([this, g] { GravaCelula(g); }, this));
        connect(g, &GradeContribuicao::deletePressed, this, ui::guarded([this, g] { deletePressed(g); }, this));
        // Only Associativa, Confederativa and Sindical have a split among members, so only their
        // grids get the menu and the shortcut.
        if (g->guia() == receipts::Associativa || g->guia() == receipts::Confederativa || g->guia() == receipts::Sindical) {
            g->addAction(mnuIndicarSocios);
            g->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& ponto) {
                // Focusing the grid first makes it the `focusWidget` that the action handler
                // reads.
                g->setFocus();
                QMenu menu(g);
                menu.addAction(mnuIndicarSocios);
                menu.exec(g->viewport()->mapToGlobal(ponto));
            });
        }
    }
}

TformRecebimentos::~TformRecebimentos() = default;

QList<GradeContribuicao*> TformRecebimentos::grades() const
{
    // This order is the order of the grid columns on screen and of every loop over the grids.
    return {grdAssociativa, grdConfederativa, grdNegocial, grdSindical, grdOutrasGuias};
}

GradeContribuicao* TformRecebimentos::gradeDaGuia(int guia) const
{
    for (GradeContribuicao* g : grades())
        if (g->guia() == guia)
            return g;
    // Null when no grid shows that contribution.
    return nullptr;
}

QLabel* TformRecebimentos::totalDaGrade(GradeContribuicao* grade) const
{
    switch (grade->guia()) {
    case receipts::Associativa:
        return lblTotalAssociativa;
    case receipts::Confederativa:
        return lblTotalConfederativa;
    case receipts::Negocial:
        return lblTotalNegocial;
    case receipts::Sindical:
        return lblTotalSindical;
    default:
        // Every kind not listed above, `OutrasGuias` included, shares the last total.
        return lblTotalOutrasGuias;
    }
}

// Sets the form up once: placement, the union's rules, the current month's year, then the
// employers' list and its link to the screen.
void TformRecebimentos::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    const receipts::RegrasRecebimento regras = receipts::RegrasRecebimento::of(registroSindicato());
    m_leitor.setRegras(regras);
    lblTotais->setVisible(regras.mostrarTotais);
    for (GradeContribuicao* g : grades())
        totalDaGrade(g)->setVisible(regras.mostrarTotais);
    {
        // Blocked because the list is not open yet, so no refill can run at this point.
        const QSignalBlocker bloqueio(dtAno);
        dtAno->setDate(dates::monthStart(sysclock::today()));
    }
    qrPatronais->open();
    DBLookupComboBox1->setModel(
        dbui::LookupListModel::of(qrPatronais, QStringLiteral("Patronal_ID"), QStringLiteral("RazaoSocial")));
    // From here on, every move of the list refreshes the screen.
    qrPatronais->AfterScroll = [this](db::Dataset&) { mostraPatronal(); };
    if (!qrPatronais->isEmpty())
        mostraPatronal();
    else
        atualizaBotoes();
}

int TformRecebimentos::ano() const
{
    return dtAno->date().year();
}

void TformRecebimentos::setAno(int ano)
{
    // Keeps the stored month and moves to day 1 of the new year; the `dateChanged` signal then
    // refills the grids.
    dtAno->setDate(QDate(ano, dtAno->date().month(), 1));
}

// `Baixar` opens the grids and the return import; `ConsultarComRetorno` locks the grids but keeps
// the import as the earlier mode left it; any other mode locks both.
void TformRecebimentos::aplicaModo(Modo modo)
{
    if (modo != Modo::Baixar) {
        // Commits open edits while `m_gradesLiberadas` still allows them, since `celulaEditada`
        // ignores edits once the grids are locked.
        GravaPendentes();
        for (GradeContribuicao* g : grades())
            g->clearSelection();
        grdMeses->clearSelection();
    }
    m_gradesLiberadas = modo == Modo::Baixar;
    if (modo != Modo::ConsultarComRetorno)
        m_retornoLiberado = modo == Modo::Baixar;
    Panel5->setEnabled(m_gradesLiberadas);
    ui::showOnBar(btnRetorno, m_retornoLiberado);
    plSep1->setFixedWidth(modo == Modo::Baixar ? 166 : 219);
}

void TformRecebimentos::mostraPatronal()
{
    if (qrPatronais->isEmpty())
        return;
    // Copies the current row into `m_patronal`, which the grid reads and every write use.
    m_patronal.patronal = qrPatronais->value(QStringLiteral("Patronal_ID")).toInt();
    m_patronal.categoria = qrPatronais->value(QStringLiteral("Categoria_ID")).toInt();
    m_patronal.inicioAtividade = dates::fromDb(qrPatronais->value(QStringLiteral("InicioAtividade")));
    m_patronal.dataBaixa = dates::fromDb(qrPatronais->value(QStringLiteral("DataBaixa")));
    Edit1->setText(QString::number(m_patronal.patronal));
    {
        // Sets the name list's index without signalling, since the list is already on that row.
        const QSignalBlocker bloqueio(DBLookupComboBox1);
        DBLookupComboBox1->setCurrentIndex(qrPatronais->row());
    }
    edCategoria->setText(qrPatronais->value(QStringLiteral("Categoria")).toString());
    edInicioAtividade->setText(dates::toBr(m_patronal.inicioAtividade));
    edDataBaixa->setText(dates::toBr(m_patronal.dataBaixa));
    PreencheGrades();
    atualizaBotoes();
}

void TformRecebimentos::atualizaBotoes()
{
    // The first two buttons go off on the first row and the last two on the last row; with a
    // single row, all four are off.
    const bool vazio = !qrPatronais->isOpen() || qrPatronais->isEmpty();
    btnPrimeiro->setEnabled(!vazio && !qrPatronais->isFirst());
    btnAnterior->setEnabled(!vazio && !qrPatronais->isFirst());
    btnProximo->setEnabled(!vazio && !qrPatronais->isLast());
    btnUltimo->setEnabled(!vazio && !qrPatronais->isLast());
}

// Rereads every grid and total for the employer and year shown; does nothing until an employer has
// been shown.
void TformRecebimentos::PreencheGrades()
{
    if (!m_patronal.patronal)
        return;
    // The union record's switches as they stand now: a change saved meanwhile counts at once.
    const receipts::RegrasRecebimento regras = receipts::RegrasRecebimento::of(registroSindicato());
    m_leitor.setRegras(regras);
    lblTotais->setVisible(regras.mostrarTotais);
    for (GradeContribuicao* g : grades())
        totalDaGrade(g)->setVisible(regras.mostrarTotais);
    const receipts::LeitorRecebimentos::Ano a = m_leitor.le(m_patronal, ano());
    // Declared before the flag is set, so `m_preenchendo` is cleared however the fill ends, thrown
    // errors included.
    const QScopeGuard fim([this] { m_preenchendo = false; });
    m_preenchendo = true;
    for (GradeContribuicao* g : grades()) {
        g->mostra(a.grade(g->guia()));
        totalDaGrade(g)->setText(receipts::textoValor(g->grade().total));
    }
}

// Rereads one grid alone, after a write to that contribution.
void TformRecebimentos::PreencheGrade(GradeContribuicao* grade)
{
    if (!m_patronal.patronal)
        return;
    const receipts::GradeAno g = m_leitor.leGrade(m_patronal, ano(), grade->guia());
    const QScopeGuard fim([this] { m_preenchendo = false; });
    m_preenchendo = true;
    grade->mostra(g);
    totalDaGrade(grade)->setText(receipts::textoValor(g.total));
}

// Puts every grid on row `linha`; `executando` stops the `currentCellChanged` that each
// `setCurrentCell` emits from starting the same work again.
void TformRecebimentos::sincronizaLinha(int linha)
{
    if (executando || linha < 0)
        return;
    executando = true;
    const QScopeGuard fim([this] { executando = false; });
    try {
        if (grdMeses->currentRow() != linha)
            grdMeses->setCurrentCell(linha, 0);
        for (GradeContribuicao* g : grades())
            if (g->currentRow() != linha)
                g->setCurrentCell(linha, 0);
    } catch (...) {
        // Keeping the rows together is cosmetic: an error here is not the clerk's concern.
    }
}

// Commits whatever editor is open in any grid, which runs `celulaEditada` through `itemChanged`.
void TformRecebimentos::GravaPendentes()
{
    for (GradeContribuicao* g : grades())
        g->gravaEdicao();
}

// Enter writes the current cell: an open editor commits itself, while a closed one writes the
// amount the cell already shows.
void TformRecebimentos::GravaCelula(GradeContribuicao* grade)
{
    if (grade->editando()) {
        grade->gravaEdicao(); // the change writes itself
        return;
    }
    if (grade->currentRow() >= 0)
        celulaEditada(grade, grade->currentRow());
}

// Writes the amount typed into month `linha + 1` of one contribution: a received month is altered,
// a due month gains a new receipt, and the grid is always read again.
void TformRecebimentos::celulaEditada(GradeContribuicao* grade, int linha)
{
    // Skipped while a write is already running, while the grids are locked, before an employer is
    // shown, or for a row outside 0 to 11.
    if (m_gravando || !m_gradesLiberadas || !m_patronal.patronal || linha < 0 || linha > 11)
        return;
    m_gravando = true;
    const QScopeGuard fim([this] { m_gravando = false; });
    const int mes = linha + 1;
    const receipts::CelulaMes cel = grade->celula(mes);
    if (cel.celula == receipts::Celula::Inativa || cel.celula == receipts::Celula::NaoDevido)
        return;
    const QString texto = grade->texto(mes).trimmed();
    if (texto.isEmpty()) {
        // An erased amount is not a deletion: the cell shows again what is stored.
        if (cel.celula == receipts::Celula::Recebido)
            PreencheGrade(grade);
        return;
    }
    bool ok = false;
    // Zero, negative or unreadable amounts are refused with a message.
    const qint64 valor = money::parse(texto, &ok);
    if (!ok || valor <= 0) {
        ui::message(u'"' + grade->texto(mes) + QStringLiteral("\" não é um valor válido!"), QStringLiteral("Erro"),
                    ui::Icon::Error, ui::Ok, this);
        {
            const QSignalBlocker bloqueio(grade);
            // Clears the bad text without signalling, so the clearing itself is not taken as
            // another edit.
            grade->item(linha, 0)->setText(QString());
        }
        QPointer<GradeContribuicao> g(grade);
        // The editor opens again on that cell, unless the form moved on meanwhile (navigation
        // commits pending edits before it moves).
        const int patronal = m_patronal.patronal, anoDaCelula = ano();
        // Runs after the message closes; tied to the grid, so it is dropped if the grid is
        // destroyed.
        QTimer::singleShot(0, grade, [this, g, linha, patronal, anoDaCelula] {
            if (g && g->isEnabled() && m_patronal.patronal == patronal && ano() == anoDaCelula) {
                g->setCurrentCell(linha, 0);
                g->editItem(g->item(linha, 0));
            }
        });
        return;
    }
    if (cel.celula == receipts::Celula::Recebido) {
        // The amount as read goes along, so a change made at another desk is detected and
        // reported.
        if (valor != cel.valor && !m_store.AlteraRecebimento(cel.recebimento, valor, cel.valor))
            ui::warning(receipts::alteradoEmOutraEstacao(), QStringLiteral("Atenção"), this);
    } else {
        const receipts::Posting p =
            m_store.IncluiRecebimento(m_patronal.patronal, grade->guia(), QDate(ano(), mes, 1), valor, 0, receipts::carimbo());
        if (!p.posted())
            ui::warning(
                QStringLiteral("Já existe um recebimento desta contribuição neste mês. Os valores foram lidos novamente."),
                QStringLiteral("Atenção"), this);
    }
    PreencheGrade(grade);
}

// Asks before deleting; true whenever the clerk said yes, even when another desk changed the row
// first, so the caller rereads the grid.
bool TformRecebimentos::ExcluiRecebimento(qint64 recebimento, qint64 lido)
{
    if (ui::message(QStringLiteral("Deseja realmente excluir o registro?"), QStringLiteral("Exclusão"), ui::Icon::Question,
                    ui::Yes | ui::No, this)
        != ui::Yes)
        return false;
    if (!m_store.ExcluiRecebimento(recebimento, lido))
        ui::warning(receipts::alteradoEmOutraEstacao(), QStringLiteral("Atenção"), this);
    return true;
}

void TformRecebimentos::deletePressed(GradeContribuicao* grade)
{
    const int linha = grade->currentRow();
    if (linha < 0 || !m_gradesLiberadas)
        return;
    const receipts::CelulaMes cel = grade->celula(linha + 1);
    // Only a received month with its id shown can be deleted.
    if (cel.celula != receipts::Celula::Recebido || grade->item(linha, 1)->text().isEmpty())
        return;
    if (ExcluiRecebimento(cel.recebimento, cel.valor))
        PreencheGrade(grade);
}

// Moves the list to the employer `codigo`, which refreshes the screen through `AfterScroll`;
// false, after a message, when no such employer exists.
bool TformRecebimentos::posicionaPatronal(qint64 codigo)
{
    if (codigo == m_patronal.patronal && !qrPatronais->isEmpty())
        return true;
    bool achou = qrPatronais->locate(QStringLiteral("Patronal_ID"), codigo);
    // Looks the code up in the table only when it is missing from the list, so the list is read
    // again only when that can help.
    if (!achou && db::scalar(QStringLiteral("SELECT 1 FROM Patronais WHERE Patronal_ID = ?"), {codigo}).isValid()) {
        // Registered at another desk since the screen opened: the list is read again.
        qrPatronais->refresh();
        achou = qrPatronais->locate(QStringLiteral("Patronal_ID"), codigo);
    }
    if (!achou) {
        ui::message(QStringLiteral("Não foi encontrado Patronal com o Código indicado!"), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
        return false;
    }
    return true;
}

// Checks the code typed when the clerk leaves the field; an empty, malformed or unknown code sends
// the focus back to it.
void TformRecebimentos::Edit1Exit()
{
    const QString texto = Edit1->text().trimmed();
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok) {
        ui::message(QStringLiteral("Digite um número válido no Campo Patronal!"), QStringLiteral("Atenção"), ui::Icon::Warning,
                    ui::Ok, this);
    } else if (posicionaPatronal(codigo)) {
        return;
    }
    // Back to the code once the focus has finished moving away.
    QTimer::singleShot(0, Edit1, [this] {
        Edit1->setFocus();
        Edit1->selectAll();
    });
}

void TformRecebimentos::F2Patronal()
{
    // Empty when the search is cancelled, in which case nothing moves.
    if (const auto escolhido = PesquisaPatronal(this))
        posicionaPatronal(*escolhido);
}

void TformRecebimentos::btnProcurarClick()
{
    GravaPendentes();
    F2Patronal();
}

// Created on first use and kept, so every single or multi-file import shares one return object; it
// commits this form's edits through its callback.
retornos::RetornoBancario& TformRecebimentos::retorno()
{
    if (!m_retorno) {
        m_retorno = std::make_unique<retornos::RetornoBancario>();
        m_retorno->GravaPendentes = [this] { GravaPendentes(); };
    }
    return *m_retorno;
}

void TformRecebimentos::btnRetornoClick()
{
    if (!m_retornoLiberado)
        return;
    const QSqlRecord sindicato = registroSindicato();
    // When the union uses both `Boletos` and `PreImpresso`, the import stops here with a message.
    if (sindicato.value(QStringLiteral("Boletos")).toBool() && sindicato.value(QStringLiteral("PreImpresso")).toBool()) {
        ui::message(QStringLiteral("Em fase de desenvolvimento. Aguarde."), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    const QString arquivo = ui::prompter().openFile(this, QStringLiteral("Selecione o arquivo de Retorno"), QString(), QString());
    if (arquivo.isEmpty())
        return;
    retornos::RetornoBancario& r = retorno();
    r.abreRelatorio();
    const bool mover = ui::message(QStringLiteral("Deseja mover o arquivo para a pasta Baixados após importação?"),
                                   QStringLiteral("Retorno Bancário"), ui::Icon::Question, ui::Yes | ui::No, this)
        == ui::Yes;
    // Starts as `NaoLido`, which reaches the last branch below unless the import returns another
    // result.
    int resultado = retornos::RetornoBancario::NaoLido;
    {
        forms::WaitCursor espera;
        // Keeps the screen painting during a long import while ignoring the clerk's input; the
        // guard removes the callback once the import ends.
        r.progresso = [](qint64, qint64) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
        const QScopeGuard semProgresso([&r] { r.progresso = {}; });
        resultado = r.TrataRetorno(arquivo, mover);
    }
    // What was posted shows at once.
    PreencheGrades();
    if (resultado == retornos::RetornoBancario::Lido) {
        ui::message(QStringLiteral("Clique em OK para visualizar o relatório de Baixas.") + r.avisoArquivos(),
                    QStringLiteral("Recebimentos"), ui::Icon::Information, ui::Ok, this);
        r.imprimeTotal();
        r.RDprint1.close();
    } else if (resultado == retornos::RetornoBancario::Invalido) {
        ui::message(QStringLiteral("Este arquivo não parece ser um arquivo de retorno válido.\n\n") + QFileInfo(arquivo).fileName()
                        + QStringLiteral(": ") + r.motivo + u'.',
                    QStringLiteral("Arquivo inválido"), ui::Icon::Error, ui::Ok, this);
        r.RDprint1.finish();
    } else if (!r.motivo.isEmpty()) {
        // Rolled back, vanished or unreadable: nothing was posted; the report holds its line.
        // The message says where the file is now: still in its folder, or gone from it (moved
        // or deleted after it was chosen, perhaps by another desk that imported it).
        const QString onde = QFileInfo::exists(arquivo)
            ? QStringLiteral("Nada foi baixado e o arquivo continua na pasta.")
            : QStringLiteral("Nada foi baixado. O arquivo saiu da pasta depois de escolhido, talvez por outra estação: "
                             "confira se ele já foi importado.");
        ui::message(QStringLiteral("O arquivo %1 não foi importado: %2.\n\n%3 Clique em OK para visualizar o relatório de Baixas.")
                        .arg(QFileInfo(arquivo).fileName(), r.motivo, onde),
                    QStringLiteral("Arquivo não importado"), ui::Icon::Warning, ui::Ok, this);
        r.imprimeTotal();
        r.RDprint1.close();
    } else {
        // Stopped with a message that was already shown.
        r.RDprint1.finish();
    }
}

// Imports several return files through their own dialog, which uses the same return object, then
// rereads the grids.
void TformRecebimentos::mnuVariosArquivosClick()
{
    if (!m_retornoLiberado)
        return;
    GravaPendentes();
    forms::create<TfrmImportacaoRetornos>(this);
    forms::instance<TfrmImportacaoRetornos>()->setRetorno(&retorno());
    QPointer<TfrmImportacaoRetornos> dialogo(forms::instance<TfrmImportacaoRetornos>());
    // The guarded pointer is null if the dialog is already gone, and deleting null does nothing.
    const QScopeGuard libera([dialogo] { delete dialogo.data(); });
    ui::execDialog(dialogo);
    PreencheGrades();
}

void TformRecebimentos::indicarSocios(GradeContribuicao* grade)
{
    if (!grade || !m_gradesLiberadas || !m_patronal.patronal)
        return;
    // The dialog takes a one-letter contribution code; every other kind leaves without opening it.
    QString letra, nome;
    switch (grade->guia()) {
    case receipts::Associativa:
        letra = QStringLiteral("A");
        nome = QStringLiteral("Associativa");
        break;
    case receipts::Confederativa:
        letra = QStringLiteral("C");
        nome = QStringLiteral("Confederativa");
        break;
    case receipts::Sindical:
        letra = QStringLiteral("S");
        nome = QStringLiteral("Sindical");
        break;
    default:
        return;
    }
    GravaPendentes();
    // With no current row, the split is for January.
    const int linha = qMax(0, grade->currentRow());
    auto* dialogo = new TfrmIndicaSociosContribuicao(this);
    const QScopeGuard libera([dialogo] { delete dialogo; });
    dialogo->Periodo = QDate(ano(), linha + 1, 1);
    dialogo->Patronal = m_patronal.patronal;
    dialogo->CONTRIBUICAO = letra;
    dialogo->setWindowTitle(QStringLiteral("Alocação de pagamento de Sócios - ") + nome);
    // Drops the dots of the amount shown, so "1.234,56" becomes "1234,56".
    dialogo->setTotal(grade->texto(linha + 1).remove(u'.'));
    ui::execDialog(dialogo);
}

// F2 on the code or the name list opens the search; Enter on the code goes to the name list; Enter
// on the closed name list goes to the year and Up goes back to the code.
bool TformRecebimentos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2 && (watched == Edit1 || watched == DBLookupComboBox1)) {
            ui::guard([this] { F2Patronal(); }, this);
            return true;
        }
        if (watched == Edit1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            DBLookupComboBox1->setFocus(); // leaving the code positions on it
            return true;
        }
        if (watched == DBLookupComboBox1 && !DBLookupComboBox1->view()->isVisible()) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                dtAno->setFocus();
                return true;
            }
            if (key == Qt::Key_Up) {
                Edit1->setFocus();
                return true;
            }
        }
    }
    // A dialog opened from the screen (the return file's chooser) or the "Retorno" menu takes the
    // focus without the clerk leaving the code.
    if (watched == Edit1 && ui::leavesForAnotherControlOf(this, watched, event)
        && Edit1->text() != QString::number(m_patronal.patronal))
        ui::guard([this] { Edit1Exit(); }, this);
    return QWidget::eventFilter(watched, event);
}

void TformRecebimentos::closeEvent(QCloseEvent* event)
{
    // Clears the row flag in case it was left set, then commits pending edits before the form is
    // deleted.
    executando = false;
    ui::guard([this] { GravaPendentes(); }, this);
    QWidget::closeEvent(event);
}

void abreRecebimentos(TformRecebimentos::Modo modo)
{
    // Opens the receipts screen, then applies the requested mode to it if it exists.
    AbreFormulario<TformRecebimentos>();
    if (forms::instance<TformRecebimentos>())
        forms::instance<TformRecebimentos>()->aplicaModo(modo);
}
