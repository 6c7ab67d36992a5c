/*
 * Shows a patient's appointment history in a dialog. Choosing a member reloads both the dependant
 * list and the history, and changing the dependant reloads the history alone. FormCreate sets
 * m_dia, the day that both the dependant query and the history query read, and it gives the lookup
 * its condition; until it runs, m_dia is a null QDate. MontaHistorico keeps each row in m_linhas
 * beside the grid texts, so that pintaLinhas can colour grid row i+1 from the stored status of
 * m_linhas[i]. abreHistorico reuses an open window or creates one, then runs it modally.
 */
#include "services/dental/HistoricoPaciente.h"

#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/StringGrid.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "services/dental/DiaAgenda.h"
#include "services/dental/GridRows.h"
#include "services/dental/PatientLookup.h"
#include "services/dental/Satellites.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These are column indexes in the order of the titles given to setTitles, and the alignment loop
// depends on that order.
enum Coluna { ColData, ColHora, ColDentista, ColEmergencia, ColStatus };
}

TfrmHistoricoPaciente::TfrmHistoricoPaciente(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHistoricoPaciente"));
    setWindowTitle(QStringLiteral("Histórico de Consultas"));
    // Closing deletes the dialog, so abreHistorico creates a new one whenever it finds no
    // instance.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 440);

    edtDia = new QLineEdit(this);
    edtDia->setObjectName(QStringLiteral("edtDia"));
    edtDia->setReadOnly(true);
    edtDia->setMaximumWidth(100);
    lcbSocio = new dental::PatientLookup(this);
    lcbSocio->setObjectName(QStringLiteral("lcbSocio"));
    lcbSocio->setMinimumWidth(360);
    lcbDependente = new LookupCombo(this);
    lcbDependente->setObjectName(QStringLiteral("lcbDependente"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Dia"), edtDia);
    form->addRow(QStringLiteral("Sócio (F2 - Pesquisa)"), lcbSocio);
    form->addRow(QStringLiteral("Dependente"), lcbDependente);

    auto* grupo = new QGroupBox(QStringLiteral("Histórico de Agendamentos"), this);
    grdHistorico = new dbui::StringGrid(grupo);
    grdHistorico->setObjectName(QStringLiteral("grdHistorico"));
    dental::setTitles(grdHistorico,
                      {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Dentista"), QStringLiteral("Emergência"),
                       QStringLiteral("Status")},
                      {80, 50, 220, 80, 110});
    for (int c : {ColData, ColHora, ColEmergencia})
        grdHistorico->setColumnAlignment(c, Qt::AlignCenter);
    auto* gl = new QVBoxLayout(grupo);
    gl->addWidget(grdHistorico);

    btnSair = new QPushButton(QStringLiteral("    &Sair    "), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSair);

    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(grupo, 1);
    all->addLayout(botoes);

    // The dependant choices are refilled first, so the history query then reads the dependant key
    // that carregaDependentes has just cleared.
    connect(lcbSocio, &dental::PatientLookup::patientChosen, this,
            ui::guarded(
                [this] {
                    carregaDependentes();
                    MontaHistorico();
                },
                this));
    connect(lcbDependente, &LookupCombo::keyChanged, this, ui::guarded([this] { MontaHistorico(); }, this));
    // Repainting on every change of the current row moves the navy highlight to the new row.
    connect(grdHistorico, &dbui::StringGrid::currentRowChanged, this, [this] { pintaLinhas(); });
}

void TfrmHistoricoPaciente::FormCreate()
{
    m_dia = sysclock::today();
    edtDia->setText(dates::toBr(m_dia));
    forms::WaitCursor wait;
    lcbSocio->setCondition(dental::historyPatientsCondition());
}

void TfrmHistoricoPaciente::carregaDependentes()
{
    const dental::PatientKey p = lcbSocio->patient();
    // Blocking keyChanged while the combo is cleared or reloaded keeps MontaHistorico from running
    // a second time, because the patientChosen handler runs it right after.
    const QSignalBlocker block(lcbDependente);
    if (!p.valid()) {
        lcbDependente->clear();
        return;
    }
    const db::SqlText q = dental::offeredDependantsQuery(p.tipo, p.socio, m_dia);
    lcbDependente->clearKey();
    lcbDependente->load(q.sql, q.values);
}

QColor TfrmHistoricoPaciente::fundo(const QVariant& status, bool selecionada)
{
    // Selection wins over status: a selected row is navy whatever its status.
    if (selecionada)
        return QColor(0, 0, 128);
    // A null or empty status keeps the sky blue, and only a value that reads as 1 turns the row
    // light red.
    if (!status.isNull() && status.toString() != QString() && status.toInt() == 1)
        return QColor(255, 108, 112);
    return QColor(166, 202, 240);
}

QColor TfrmHistoricoPaciente::texto(bool selecionada)
{
    return selecionada ? QColor(Qt::white) : QColor(Qt::blue);
}

void TfrmHistoricoPaciente::MontaHistorico()
{
    // m_linhas is emptied even when there is no patient, so the grid is cleared and the colour
    // loop stays in step with it.
    m_linhas.clear();
    const dental::PatientKey p = lcbSocio->patient();
    // Without a patient there is no history to show.
    if (p.valid()) {
        const db::SqlText text = dental::historyQuery(m_dia, p.tipo, p.socio, lcbDependente->key());
        QSqlQuery q = db::exec(text.sql, text.values);
        while (q.next()) {
            Linha l;
            // The columns of historyQuery come in this order: date, time, dentist, emergency,
            // status. The date is converted from its database form to the Brazilian display form.
            l.data = dates::toBr(dates::fromDb(q.value(0)));
            l.hora = q.value(1).toString();
            l.dentista = q.value(2).toString();
            l.emergencia = dental::simNao(q.value(3));
            // The raw status is kept next to its text, because fundo compares the raw value while
            // the grid shows the text.
            l.statusValor = q.value(4);
            l.status = dental::statusTexto(l.statusValor);
            m_linhas.append(l);
        }
    }
    QList<QStringList> rows;
    for (const Linha& l : std::as_const(m_linhas))
        rows.append({l.data, l.hora, QStringLiteral(" ") + l.dentista, l.emergencia, QStringLiteral(" ") + l.status});
    // setRows makes row 1 current while signals are blocked, so currentRowChanged does not fire
    // and the colours have to be painted here.
    dental::setRows(grdHistorico, rows);
    pintaLinhas();
}

void TfrmHistoricoPaciente::pintaLinhas()
{
    // Grid row 0 holds the titles and is never coloured. On an empty list currentRow is -1, so no
    // row counts as selected.
    const int atual = grdHistorico->currentRow();
    for (int i = 0; i < m_linhas.size(); ++i)
        for (int c = 0; c < grdHistorico->columnCount(); ++c)
            grdHistorico->setCellColors(i + 1, c, fundo(m_linhas[i].statusValor, i + 1 == atual), texto(i + 1 == atual));
}

namespace dental {

void abreHistorico(QWidget* book)
{
    // An open window is reused; otherwise a new one is created under the book's parent.
    if (!forms::instance<TfrmHistoricoPaciente>())
        forms::create<TfrmHistoricoPaciente>(detail::parentOf(book));
    // It frees itself when closed.
    forms::runModal(forms::instance<TfrmHistoricoPaciente>());
}

} // namespace dental
