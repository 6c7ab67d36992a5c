/*
 * Shows, for the calendar's day, how many normal and emergency places each dentist's shift still
 * has, along with the free hours of the row under the cursor. A change of day, dentist or shift
 * reloads the rows through Carrega, which keeps them in m_linhas. Moving the cursor repaints the
 * rows and reloads the hours from that same list. A double click hands the current row's day,
 * dentist and shift to the MostraAgenda callback and closes the dialog.
 */
#include "services/dental/DisponibilidadeDentista.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/StringGrid.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "services/dental/GridRows.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Column indexes of grdDisponiveis, in the order of its titles.
enum Coluna { ColDentista, ColTurno, ColDisponiveis, ColEmergencias };
}

TfrmDisponibilidadeDentista::TfrmDisponibilidadeDentista(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDisponibilidadeDentista"));
    setWindowTitle(QStringLiteral("Disponibilidades"));
    resize(900, 420);

    auto* left = new QFormLayout;
    lcbDentistas = new LookupCombo(this);
    lcbDentistas->setObjectName(QStringLiteral("lcbDentistas"));
    lcbDentistas->setMinimumWidth(220);
    lcbTurnos = new LookupCombo(this);
    lcbTurnos->setObjectName(QStringLiteral("lcbTurnos"));
    calDia = new QCalendarWidget(this);
    calDia->setObjectName(QStringLiteral("calDia"));
    calDia->setGridVisible(true);
    calDia->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    left->addRow(QStringLiteral("Dentista"), lcbDentistas);
    left->addRow(QStringLiteral("Turno"), lcbTurnos);
    left->addRow(QStringLiteral("Dia"), calDia);

    grdDisponiveis = new dbui::StringGrid(this);
    grdDisponiveis->setObjectName(QStringLiteral("grdDisponiveis"));
    dental::setTitles(
        grdDisponiveis,
        {QStringLiteral("Dentista"), QStringLiteral("Turno"), QStringLiteral("Disponíveis"), QStringLiteral("Emergências")},
        {190, 90, 75, 80});
    // The sum of the four column widths set above, plus 24 pixels.
    grdDisponiveis->setMinimumWidth(190 + 90 + 75 + 80 + 24);
    grdDisponiveis->setColumnAlignment(ColDisponiveis, Qt::AlignCenter);
    grdDisponiveis->setColumnAlignment(ColEmergencias, Qt::AlignCenter);
    grdHoras = new dbui::StringGrid(this);
    grdHoras->setObjectName(QStringLiteral("grdHoras"));
    dental::setTitles(grdHoras, {QStringLiteral("Hora")}, {70});
    grdHoras->setColumnAlignment(0, Qt::AlignCenter);
    grdHoras->setMaximumWidth(100);

    auto* right = new QHBoxLayout;
    right->addWidget(grdDisponiveis, 1);
    right->addWidget(grdHoras);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addLayout(right, 1);

    // One guarded handler is shared by the three controls that reload the rows.
    auto recarrega = ui::guarded([this] { Carrega(); }, this);
    connect(calDia, &QCalendarWidget::selectionChanged, this, recarrega);
    connect(lcbDentistas, &LookupCombo::keyChanged, this, recarrega);
    connect(lcbTurnos, &LookupCombo::keyChanged, this, recarrega);
    // Moving the cursor changes which row is painted as selected and whose free hours are shown.
    connect(grdDisponiveis, &dbui::StringGrid::currentRowChanged, this,
            ui::guarded(
                [this] {
                    pintaLinhas();
                    CarregaHoras();
                },
                this));
    connect(grdDisponiveis, &dbui::StringGrid::cellDoubleClicked, this, ui::guarded([this] { grdDblClick(); }, this));
    connect(grdHoras, &dbui::StringGrid::cellDoubleClicked, this, ui::guarded([this] { grdDblClick(); }, this));
}

QColor TfrmDisponibilidadeDentista::corTexto(const dental::Disponibilidade& d)
{
    return d.disponiveis <= 0 ? QColor(Qt::red) : QColor(Qt::blue);
}

QColor TfrmDisponibilidadeDentista::corSelecao()
{
    return QColor(202, 215, 247);
}

void TfrmDisponibilidadeDentista::FormCreate()
{
    ui::guard(
        [this] {
            lcbDentistas->load(TdmPesquisas::sql(QStringLiteral("qryDentistasLookup")));
            lcbTurnos->load(TdmPesquisas::sql(QStringLiteral("qryTurnosLookup")));
        },
        this);
    {
        // The calendar's signals are blocked while today is set. The rows are then read once, by
        // the Carrega below, after both lookups are loaded.
        const QSignalBlocker block(calDia);
        calDia->setSelectedDate(sysclock::today());
    }
    ui::guard([this] { Carrega(); }, this);
}

void TfrmDisponibilidadeDentista::Carrega()
{
    // The current keys of both lookups and the configured maximum of emergencies go to
    // dental::availability. Its rows are kept for the colours, the free hours and the double
    // click.
    m_linhas =
        dental::availability(calDia->selectedDate(), lcbDentistas->key(), lcbTurnos->key(), dental::maxEmergenciaDentista());
    QList<QStringList> rows;
    // The names stand three pixels in from the cell's edge.
    for (const dental::Disponibilidade& d : std::as_const(m_linhas))
        rows.append({QStringLiteral(" ") + d.dentista, QStringLiteral(" ") + d.turno, QString::number(d.disponiveis),
                     QString::number(d.disponiveisEmergencia)});
    dental::setRows(grdDisponiveis, rows);
    pintaLinhas();
    CarregaHoras();
}

void TfrmDisponibilidadeDentista::pintaLinhas()
{
    // Grid row i + 1 shows m_linhas[i]. Every cell of a row gets the same background, and its text
    // colour depends only on the row's normal places.
    const int atual = grdDisponiveis->currentRow();
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QColor fundo = i + 1 == atual ? corSelecao() : QColor(Qt::white);
        for (int c = 0; c < grdDisponiveis->columnCount(); ++c)
            grdDisponiveis->setCellColors(i + 1, c, fundo, corTexto(m_linhas[i]));
    }
}

void TfrmDisponibilidadeDentista::CarregaHoras()
{
    // With no current data row the hours grid is emptied.
    const int row = grdDisponiveis->currentRow() - 1;
    QStringList horas;
    if (row >= 0 && row < m_linhas.size())
        horas = dental::freeHours(calDia->selectedDate(), m_linhas[row].dentistaId, m_linhas[row].turnoId);
    QList<QStringList> rows;
    for (const QString& h : std::as_const(horas))
        rows.append({h});
    dental::setRows(grdHoras, rows);
}

void TfrmDisponibilidadeDentista::grdDblClick()
{
    const int row = grdDisponiveis->currentRow() - 1;
    if (row < 0 || row >= m_linhas.size())
        return;
    const dental::Disponibilidade d = m_linhas[row];
    // The callback is optional; without one a double click only closes the dialog.
    if (MostraAgenda)
        MostraAgenda(calDia->selectedDate(), d.dentistaId, d.turnoId);
    accept();
}

namespace dental {

void abreDisponibilidade(QWidget* book, const MostraAgenda& mostra)
{
    // Any earlier instance is deleted first, so each call opens a fresh dialog whose callback is
    // set before it runs.
    delete forms::instance<TfrmDisponibilidadeDentista>();
    forms::create<TfrmDisponibilidadeDentista>(detail::parentOf(book));
    forms::instance<TfrmDisponibilidadeDentista>()->MostraAgenda = mostra;
    detail::runAndFree<TfrmDisponibilidadeDentista>();
}

} // namespace dental
