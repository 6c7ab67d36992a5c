/*
 * Shared form for two tables of monthly periods, each period carrying a list of categories held in
 * a separate link table. Tabelas names the period table, its key column and the link table;
 * TformCadPeriodo uses Periodos with database-assigned keys, TformCadPeriodoOutrasGuias uses
 * PeriodosOrcamentaria with next-code keys and its own search dialog. Every scroll reloads the
 * grid of linked categories for the current period. Inserir and Excluir write to the link table
 * with direct SQL and then reload the grid. The category combo is rebuilt from the Categorias
 * lookup each time that lookup resets.
 */
#include "slips/CadPeriodos.h"

#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisas.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "slips/PesqPerOutrasGuias.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Atenção");
}

TformCadPeriodoBase::TformCadPeriodoBase(const Tabelas& t, QWidget* parent) : TformCadastro(parent), m_tabelas(t)
{
    resize(460, 420);
    setSemImpressao();
    tbCadastro->setTable(t.periodos, {t.chave}, t.chave);

    edPeriodo = addCampo(QStringLiteral("Período"), new dbui::DBDateEdit(tbCadastro, QStringLiteral("Periodo")));
    edPeriodo->setObjectName(QStringLiteral("edPeriodo"));
    edPeriodo->setMaximumWidth(130);
    // A period is a month: whatever day is typed, the first day of its month is stored.
    tbCadastro->BeforePost = [](db::Dataset& d) {
        const db::Field periodo = d.field(QStringLiteral("Periodo"));
        const QDate dia = periodo.asDate();
        if (dia.isValid())
            periodo.setDate(dates::monthStart(dia));
    };

    qrCategoriaLookup = new db::Dataset(this);
    qrCategoriaLookup->setObjectName(QStringLiteral("qrCategoriaLookup"));
    qrCategoriaLookup->setQuery(QStringLiteral("SELECT Categoria_ID, Descricao FROM Categorias ORDER BY Descricao"));
    qrCategoriaLookup->setRefreshOn({QStringLiteral("Categorias")});

    qrCategoriasPeriodo = new db::Dataset(this);
    qrCategoriasPeriodo->setObjectName(QStringLiteral("qrCategoriasPeriodo"));

    plCategorias = new QWidget(this);
    plCategorias->setObjectName(QStringLiteral("plCategorias"));
    auto* coluna = new QVBoxLayout(plCategorias);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(new QLabel(QStringLiteral("Categoria (F2 - Pesquisa)"), plCategorias));
    auto* linha = new QHBoxLayout;
    lcbCategoria = new QComboBox(plCategorias);
    lcbCategoria->setObjectName(QStringLiteral("lcbCategoria"));
    lcbCategoria->setMinimumWidth(220);
    // The filter turns Tab into an open list, Enter into "Inserir" and F2 into the category
    // search.
    lcbCategoria->installEventFilter(this);
    btnAdicionar = new QPushButton(QStringLiteral("Inserir"), plCategorias);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), plCategorias);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    linha->addWidget(lcbCategoria, 1);
    linha->addWidget(btnAdicionar);
    linha->addWidget(btnExcluir);
    coluna->addLayout(linha);
    DBGrid2 = new dbui::DBGrid(qrCategoriasPeriodo, plCategorias);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({{QStringLiteral("Categoria"), QStringLiteral("Categoria"), 180}});
    // The grid is filtered so that the Delete key removes the selected link.
    DBGrid2->installEventFilter(this);
    coluna->addWidget(DBGrid2, 1);
    formulario()->addRow(plCategorias);

    // Both buttons run inside ui::guard, which also covers database errors from the DELETE, since
    // btnExcluirClick does not catch them.
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { ui::guard([this] { btnAdicionarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { ui::guard([this] { btnExcluirClick(); }); });
    // Each entry shows Descricao and carries Categoria_ID as data. The index is left at -1, so
    // categoriaEscolhida returns nothing until the user picks an entry.
    connect(qrCategoriaLookup, &db::Dataset::dataReset, this, [this] {
        lcbCategoria->clear();
        for (int i = 0; i < qrCategoriaLookup->recordCount(); ++i) {
            lcbCategoria->addItem(qrCategoriaLookup->valueAt(i, QStringLiteral("Descricao")).toString(),
                                  qrCategoriaLookup->valueAt(i, QStringLiteral("Categoria_ID")));
        }
        lcbCategoria->setCurrentIndex(-1);
    });
}

void TformCadPeriodoBase::tbCadastroAfterOpen()
{
    TformCadastro::tbCadastroAfterOpen();
    // The lookup opens only after the main table, and inside ui::guard, so a failure there does
    // not stop the form from opening.
    ui::guard([this] { qrCategoriaLookup->open(); });
}

QVariant TformCadPeriodoBase::periodoAtual() const
{
    // With no current period an invalid value is returned, and it is passed as the query or insert
    // parameter.
    if (!tbCadastro->isOpen() || tbCadastro->isEmpty())
        return {};
    return tbCadastro->value(m_tabelas.chave);
}

QVariant TformCadPeriodoBase::categoriaEscolhida() const
{
    // Both checks are needed: after setCurrentIndex(-1) or a cleared edit there is no real choice.
    if (lcbCategoria->currentIndex() < 0 || lcbCategoria->currentText().isEmpty())
        return {};
    return lcbCategoria->currentData();
}

void TformCadPeriodoBase::reabreCategorias()
{
    // The table and key names come from this class's fixed list; the period goes as a parameter.
    qrCategoriasPeriodo->close();
    // With the key PeriodoRecebimento_ID and the link table CategoriasPeriodo, the query reads
    // "FROM CategoriasPeriodo CP … WHERE CP.PeriodoRecebimento_ID = ?". The LEFT JOIN keeps links
    // whose category row is missing, showing them with an empty name.
    qrCategoriasPeriodo->setQuery(QStringLiteral("SELECT C.Categoria_ID, C.Descricao AS Categoria, CP.%1 "
                                                 "FROM %2 CP LEFT JOIN Categorias C ON CP.Categoria_ID = C.Categoria_ID "
                                                 "WHERE CP.%1 = ? ORDER BY C.Descricao")
                                      .arg(m_tabelas.chave, m_tabelas.vinculos),
                                  {periodoAtual()});
    qrCategoriasPeriodo->open();
}

void TformCadPeriodoBase::tbCadastroAfterScroll()
{
    TformCadastro::tbCadastroAfterScroll();
    ui::guard([this] { reabreCategorias(); });
}

void TformCadPeriodoBase::dsCadastroStateChange()
{
    TformCadastro::dsCadastroStateChange();
    // Links need a saved period key, so the panel works only while browsing a table that has rows.
    plCategorias->setEnabled(tbCadastro->state() == db::Dataset::Browse && !tbCadastro->isEmpty());
    // Printing stays off in every state, overriding whatever the base class enabled.
    btnImprime->setEnabled(false);
}

void TformCadPeriodoBase::btnAdicionarClick()
{
    const QVariant categoria = categoriaEscolhida();
    if (!categoria.isValid()) {
        ui::message(QStringLiteral("É necessário selecionar a categoria!"), kTitulo, ui::Icon::Warning, ui::Ok, this);
        lcbCategoria->setFocus();
        return;
    }
    try {
        db::exec(QStringLiteral("INSERT INTO %1 (Categoria_ID, %2) VALUES (?, ?)").arg(m_tabelas.vinculos, m_tabelas.chave),
                 {categoria, periodoAtual()});
    } catch (const db::Error& e) {
        // A category already linked to this period breaks the unique constraint and is reported as
        // information; any other database error is shown as an error.
        if (e.isUniqueViolation())
            ui::message(QStringLiteral("Categoria já cadastrada para este período!"), kTitulo, ui::Icon::Information, ui::Ok,
                        this);
        else
            ui::error(e.message(), QStringLiteral("Erro"), this);
    }
    // The grid is reloaded and the combo is cleared after both success and failure, ready for the
    // next category.
    reabreCategorias();
    lcbCategoria->setCurrentIndex(-1);
    lcbCategoria->setFocus();
}

void TformCadPeriodoBase::btnExcluirClick()
{
    // An empty grid has no current link to delete.
    if (!qrCategoriasPeriodo->isOpen() || qrCategoriasPeriodo->isEmpty())
        return;
    if (ui::message(QStringLiteral("Deseja excluir esta Categoria deste Período?"), QStringLiteral("Exclusão de categorias"),
                    ui::Icon::Question, ui::Yes | ui::No, this)
        != ui::Yes)
        return;
    // The pair identifies one link: the grid's current category and the form's current period.
    db::exec(QStringLiteral("DELETE FROM %1 WHERE Categoria_ID = ? AND %2 = ?").arg(m_tabelas.vinculos, m_tabelas.chave),
             {qrCategoriasPeriodo->value(QStringLiteral("Categoria_ID")), periodoAtual()});
    reabreCategorias();
}

void TformCadPeriodoBase::pesquisaCategoria()
{
    const QString codigo = AbrePesquisa(QStringLiteral("Categoria"), QStringLiteral("Categoria_ID, Descricao AS Descrição"),
                                        QStringLiteral("Categorias"), QStringLiteral("Descricao"), QStringLiteral("Categoria_ID"),
                                        QStringLiteral("Descricao"), 420, 300, false);
    // The search answers the code as text, so it is converted to match the combo's numeric data; a
    // code not found in the combo leaves the selection as it was.
    const int indice = lcbCategoria->findData(codigo.toLongLong());
    if (indice >= 0)
        lcbCategoria->setCurrentIndex(indice);
}

bool TformCadPeriodoBase::eventFilter(QObject* watched, QEvent* event)
{
    // The list opens only on Tab or Shift+Tab into an enabled panel on a visible form. The queued
    // call lets the focus change finish before the popup shows.
    if (watched == lcbCategoria && event->type() == QEvent::FocusIn && plCategorias->isEnabled() && isVisible()
        && (static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason
            || static_cast<QFocusEvent*>(event)->reason() == Qt::BacktabFocusReason)) {
        // Tabbing into the combo drops its list; the focus put back after "Inserir" does not.
        QMetaObject::invokeMethod(lcbCategoria, &QComboBox::showPopup, Qt::QueuedConnection);
    } else if (watched == lcbCategoria && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ui::guard([this] { btnAdicionarClick(); });
            // Returning true consumes the key, so Enter reaches neither the combo nor the form.
            return true;
        }
        if (tecla == Qt::Key_F2) {
            ui::guard([this] { pesquisaCategoria(); });
            return true;
        }
    } else if (watched == DBGrid2 && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        ui::guard([this] { btnExcluirClick(); });
        return true;
    }
    return TformCadastro::eventFilter(watched, event);
}

// ---- Negotiated contribution.

TformCadPeriodo::TformCadPeriodo(QWidget* parent)
    : TformCadPeriodoBase(
        {QStringLiteral("Periodos"), QStringLiteral("PeriodoRecebimento_ID"), QStringLiteral("CategoriasPeriodo")}, parent)
{
    setObjectName(QStringLiteral("formCadPeriodo"));
    setWindowTitle(QStringLiteral("Cadastro de Períodos da Contribuição Negocial"));
    // New period keys are assigned by the database.
    setNovaChave(NovaChave::Banco);
}

void TformCadPeriodo::btnGravaClick()
{
    TformCadastro::btnGravaClick();
    if (tbCadastro->state() != db::Dataset::Browse)
        return; // the save failed: the record stays in edit
    // The base save already stands on the saved row by its key; read it again with its categories.
    reabreCategorias();
}

void TformCadPeriodo::dsCadastroStateChange()
{
    TformCadPeriodoBase::dsCadastroStateChange();
    // This form offers no search, whatever the base state change enabled.
    btnProcura->setEnabled(false);
}

// ---- Other slips.

TformCadPeriodoOutrasGuias::TformCadPeriodoOutrasGuias(QWidget* parent)
    : TformCadPeriodoBase({QStringLiteral("PeriodosOrcamentaria"), QStringLiteral("PeriodoOrcamentaria_ID"),
                           QStringLiteral("CategPeriodoOrcament")},
                          parent)
{
    setObjectName(QStringLiteral("formCadPeriodoOutrasGuias"));
    setWindowTitle(QStringLiteral("Cadastro de Períodos de Outras Guias"));
    // New period keys take the next code.
    setNovaChave(NovaChave::ProximoCodigo);
}

void TformCadPeriodoOutrasGuias::btnProcuraClick()
{
    // An existing dialog is reused; otherwise one is created with this form as parent.
    if (!forms::instance<TfrmPesqPerOutrasGuias>())
        forms::create<TfrmPesqPerOutrasGuias>(this);
    ui::execDialog(forms::instance<TfrmPesqPerOutrasGuias>());
    // Every way of closing answers the dialog's current row.
    const db::Dataset* q = forms::instance<TfrmPesqPerOutrasGuias>()->qrPesquisa;
    const QVariant periodo = q->isOpen() && !q->isEmpty() ? q->value(QStringLiteral("PeriodoOrcamentaria_ID")) : QVariant();
    // The dialog is deleted once its row has been read, so each search starts with a fresh one.
    delete forms::instance<TfrmPesqPerOutrasGuias>();
    // With no row chosen, the form stays on its current period.
    if (periodo.isValid())
        tbCadastro->locate(QStringLiteral("PeriodoOrcamentaria_ID"), periodo);
}
