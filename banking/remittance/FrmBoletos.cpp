/*
 * Lists the boletos of one competence month in a grid bound to the qrBoletos dataset. The
 * constructor builds the toolbar, the month and employer filters and the grid. FormCreate must
 * then run: it prepares the employer combo, ties the code field to it and sets the month to the
 * current one. Only after that does it connect a change of the month to CarregaBoletos, which
 * rebuilds the query for the chosen month and reopens the dataset.
 */
#include "banking/remittance/FrmBoletos.h"

#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/listings/RelRecebimentos.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmBoletos::TfrmBoletos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBoletos"));
    setWindowTitle(QStringLiteral("Boletos"));
    forms::setFrame(this, forms::Frame::FixedMinimise);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* barra = new QToolBar(this);
    btGerar = ui::barButton(barra, "btGerar", QStringLiteral("&Gerar Boletos"));
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("&Sair"));
    layout->addWidget(barra);

    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    auto* g = new QGridLayout(filtros);
    dtCompetencia = new QDateEdit(filtros);
    dtCompetencia->setObjectName(QStringLiteral("dtCompetencia"));
    dtCompetencia->setDisplayFormat(QStringLiteral("MM/yyyy"));
    ui::selectOnEntry(dtCompetencia);
    txtCodPat = new QLineEdit(filtros);
    txtCodPat->setObjectName(QStringLiteral("txtCodPat"));
    lcbPatronal = new LookupCombo(filtros);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    g->addWidget(new QLabel(QStringLiteral("Competência"), filtros), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Código"), filtros), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Patronal (F2 - Pesquisa)"), filtros), 0, 2);
    g->addWidget(dtCompetencia, 1, 0);
    g->addWidget(txtCodPat, 1, 1);
    g->addWidget(lcbPatronal, 1, 2);
    g->setColumnStretch(2, 1);
    layout->addWidget(filtros);

    qrBoletos = new db::Dataset(this);
    qrBoletos->setObjectName(QStringLiteral("qrBoletos"));
    qrBoletos->setPageSize(200);
    DBGrid1 = new dbui::DBGrid(qrBoletos, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(DBGrid1);
    resize(620, 440);

    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
}

void TfrmBoletos::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    PreparaComboPatronal(lcbPatronal);
    LigaCodigoPatronal(txtCodPat, lcbPatronal);
    const QDate hoje = sysclock::today();
    // The date is set before the connection is made, so this default load does not fire
    // CarregaBoletos.
    dtCompetencia->setDate(QDate(hoje.year(), hoje.month(), 1));
    // The list waits for the first change of the month.
    connect(dtCompetencia, &QDateEdit::dateChanged, this, ui::guarded([this] { CarregaBoletos(); }, this));
}

// The dataset is closed before its query is replaced and opened again. The due date is rebuilt
// with substr from stored "YYYY-MM-DD" text as "DD/MM/YYYY". Periodo is matched against the first
// day of the chosen month, so rows must store that day.
void TfrmBoletos::CarregaBoletos()
{
    const QDate d = dtCompetencia->date();
    qrBoletos->close();
    qrBoletos->setQuery(QStringLiteral("SELECT B.NossoNumero, P.RazaoSocial AS Patronal, "
                                       "substr(B.Vencimento, 9, 2) || '/' || substr(B.Vencimento, 6, 2) || '/' || "
                                       "substr(B.Vencimento, 1, 4) AS Vencimento "
                                       "FROM Boletos B LEFT JOIN Patronais P ON B.Patronal_ID = P.Patronal_ID "
                                       "WHERE B.Periodo = ?"),
                        {dates::toDb(QDate(d.year(), d.month(), 1))});
    qrBoletos->open();
}
