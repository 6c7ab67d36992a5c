// The dental book as the clerk opens it: the day, the dentists available on it, their shifts,
// the day grid and the emergency list with their titles, widths and colours.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "services/dental/AgendaDentista.h"
#include "services/dental/AuditoriaAgenda.h"
#include "services/dental/DisponibilidadeDentista.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Hands the SQL literal, read as UTF-8, and its positional parameters to db::exec and drops the
// returned query, so each fixture row fits on one line.
void run(const char* sql, const QVariantList& params = {})
{
    db::exec(QString::fromUtf8(sql), params);
}

// Tuesday 10 March 2026 (weekday 3).
const QDate kTerca(2026, 3, 10);

// Each test starts from the same Tuesday: two dentists, a morning shift marked for emergencies, an
// afternoon shift without them, their slot times, and two members. No assignment of a dentist to a
// weekday is made here, so each test inserts its own HorariosDentista rows before the book is
// opened.
class DentalBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The audit right starts off, so btnAuditoria stays hidden unless a test turns the right
        // on before abre.
        session().AuditoriaDentista = false;
        // Pins the clock so the book opens on kTerca and "today" in the availability dialog is
        // that Tuesday.
        sysclock::setNow(QDateTime(kTerca, QTime(8, 0)));
        // Squeeze-ins off hides their button, frame and label. Two emergency places make the
        // emergency grid a header plus two rows. SMS type 0 hides btnEnviarSMS.
        run("UPDATE Sindicato SET EncaixesDentista = 0, MaxEmergenciaDentista = 2, TipoEnvioSMS = 0");
        run("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (1, 'Dra. Ana', 0), (2, 'Dr. Bruno', 1)");
        run("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 1), (2, 'Tarde', 0)");
        // The afternoon has one slot, 14:00, so an afternoon grid is a header, that slot and any
        // appointment outside the slots. The morning has two slots.
        run("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00'), (1, '08:30'), (2, '14:00')");
        run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (0, 7, 'Carla Souza'), (2, 9, 'Ivo Staff')");
        // The employment ends on 1 March, before kTerca, so Carla is shown as dismissed on the
        // day. Ivo has no PatronalSocio row.
        run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES"
            " (0, 7, 1, '2020-01-01', '2026-03-01')");
    }
    // The form is deleted while the temporary database still exists, because members are destroyed
    // after TearDown. When a test has already deleted the form, the QPointer is null and the
    // delete does nothing.
    void TearDown() override
    {
        delete livro.data();
        // Restores the real clock and the audit right so no later test inherits them.
        sysclock::setNow({});
        session().AuditoriaDentista = false;
    }
    // Builds the book only after the test has filled the database. It is shown and made the active
    // window because the shift list's drop-down and its focus appear only in an active window; the
    // wait's result is ignored.
    void abre()
    {
        livro = forms::create<TformAgendaDentista>();
        livro->show();
        QApplication::setActiveWindow(livro);
        (void)QTest::qWaitForWindowActive(livro);
    }
    // Checks visibility against the widget's own top-level window, so a widget counts as shown if
    // it and its ancestors are not hidden, whatever the screen state.
    static bool visivel(QWidget* w) { return !w->isHidden() && w->isVisibleTo(w->window()); }
    // Declared first so the database outlives the prompter and the form.
    TempDatabase database;
    // Records every message and dialog the book raises, and answers them in place of a clerk.
    FakePrompter prompter;
    // A QPointer becomes null when the form is deleted, so deleting it again in TearDown is
    // harmless.
    QPointer<TformAgendaDentista> livro;
};

} // namespace

TEST_F(DentalBook, OneDentistWithOneShiftBuildsTheGridAtOnce)
{
    // Dra. Ana on Tuesday afternoons; an assignment that ended on the day is still in force on it.
    run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni, DataFim) VALUES (1, 3, 2, '2026-01-06', "
        "'2026-03-10')");
    // The 14:00 appointment fills the only afternoon slot. The 15:10 one matches no slot, so it
    // becomes an extra row after the slots.
    run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Avisado) VALUES"
        " ('2026-03-10 14:00:00', 1, 2, 0, 7, 1), ('2026-03-10 15:10:00', 1, 2, 2, 9, 0)");
    // Marking 15:10 as a squeeze-in is what gives its row the green background checked below.
    run("UPDATE Agenda SET Encaixe = 1 WHERE DataHora = '2026-03-10 15:10:00'");
    abre();
    // With exactly one dentist and one shift, the book builds its grid without asking or warning.
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(child<dbui::DBDateEdit>(livro, "dtDia")->date(), kTerca);
    EXPECT_EQ(child<QLineEdit>(livro, "txtDiaSemana")->text(), QStringLiteral("Terça-Feira"));
    EXPECT_EQ(child<QComboBox>(livro, "lcbDentistas")->currentText(), QStringLiteral("Dra. Ana"));
    // A list with a single possible choice is selected and locked, both for the dentist and for
    // the shift.
    EXPECT_FALSE(child<QComboBox>(livro, "lcbDentistas")->isEnabled());
    EXPECT_EQ(child<QComboBox>(livro, "lcbTurnos")->currentText(), QStringLiteral("Tarde"));
    EXPECT_FALSE(child<QComboBox>(livro, "lcbTurnos")->isEnabled());

    dbui::StringGrid* g = child<dbui::StringGrid>(livro, "grdAgenda");
    // Three rows: the header, the 14:00 slot and the 15:10 squeeze-in.
    ASSERT_EQ(g->rowCount(), 3);
    ASSERT_EQ(g->columnCount(), 13);
    EXPECT_EQ(g->fixedRows(), 1);
    EXPECT_EQ(g->fixedColumns(), 2);
    // Titles and widths, transcribed from the book's layout.
    const QStringList titulos{"Seq.",   "Hora",  "Paciente", "Sócio", "Telefone", "Telefone 2", "Telefone 3", "Observações",
                              "Status", "Aviso", "",         "",      ""};
    const int larguras[] = {30, 40, 175, 175, 90, 90, 90, 80, 80, 40, 13, 13, 13};
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(g->cell(0, c), titulos[c]) << c;
        EXPECT_EQ(g->columnWidth(c), larguras[c]) << c;
    }
    // The last three columns are not text: one button column and two image columns, each 13 wide.
    EXPECT_EQ(g->columnKind(10), dbui::StringGrid::Button);
    EXPECT_EQ(g->columnKind(11), dbui::StringGrid::Image);
    EXPECT_EQ(g->columnKind(12), dbui::StringGrid::Image);
    QStringList linha1, linha2;
    // Only the ten text columns are compared; the button and image columns hold no text.
    for (int c = 0; c < 10; ++c) {
        linha1 << g->cell(1, c);
        linha2 << g->cell(2, c);
    }
    // The member column pads the number to five digits (7 becomes "00007") before the name.
    // Avisado 1 shows as "Sim" and 0 as "Não".
    EXPECT_EQ(linha1, (QStringList{"01", "14:00", "Carla Souza", "00007 - Carla Souza", "", "", "", "", "", "Sim"}));
    EXPECT_EQ(linha2, (QStringList{"01", "15:10", "Ivo Staff", "00009 - Ivo Staff", "", "", "", "", "", "Não"}));
    // Carla was dismissed before the day; Ivo's squeeze-in is green. Columns 0 and 1 stay plain.
    EXPECT_EQ(g->cellBackground(1, 2), QColor(255, 108, 112));
    EXPECT_EQ(g->cellBackground(1, 12), QColor(255, 108, 112));
    EXPECT_NE(g->cellBackground(1, 1), QColor(255, 108, 112));
    EXPECT_EQ(g->cellBackground(2, 5), QColor(202, 255, 202));
    // The grid row carries a TCellInfo holding the member number and the dismissed flag, read by
    // code that acts on the row.
    const auto info = g->rowData(1).value<dental::TCellInfo>();
    EXPECT_EQ(info.Socio.toInt(), 7);
    EXPECT_TRUE(info.Demitido.toBool());
    // With the grid built, the current appointment is the first data row's, the 14:00 one.
    ASSERT_TRUE(livro->agendamentoAtual().has_value());
    EXPECT_EQ(livro->agendamentoAtual()->dataHora, QStringLiteral("2026-03-10 14:00:00"));
    // An afternoon shift keeps no emergency list.
    EXPECT_FALSE(visivel(child<dbui::StringGrid>(livro, "grdEmergencias")));
    EXPECT_FALSE(visivel(child<QLabel>(livro, "Label5")));
    // With the emergency list hidden, the day grid takes the freed space: 313 high, against 220
    // when the list is shown.
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->height(), 313);
}

TEST_F(DentalBook, ADentistWithTwoShiftsWaitsForTheShift)
{
    // Two shifts for the same dentist on the same Tuesday: the dentist is settled but the shift is
    // not.
    run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 3, 1, '2026-01-06'), (1, 3, 2, "
        "'2026-01-06')");
    abre();
    EXPECT_EQ(child<QComboBox>(livro, "lcbDentistas")->currentText(), QStringLiteral("Dra. Ana"));
    EXPECT_FALSE(child<QComboBox>(livro, "lcbDentistas")->isEnabled());
    EXPECT_TRUE(child<QComboBox>(livro, "lcbTurnos")->isEnabled());
    EXPECT_EQ(child<QComboBox>(livro, "lcbTurnos")->count(), 2);
    // Until a shift is chosen the grid is a single bare cell, with no header row.
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->rowCount(), 1);
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->columnCount(), 1);
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->fixedRows(), 0);
    // The shift list has the focus and, entered as the book opens, drops its list down.
    QComboBox* turnos = child<QComboBox>(livro, "lcbTurnos");
    // Waits up to two seconds for the drop-down of the focused shift list to appear on its own.
    EXPECT_TRUE(QTest::qWaitFor([turnos] { return turnos->view()->isVisible(); }, 2000));
    // The popup is closed before the focus check so the list itself, not its popup view, is
    // tested.
    turnos->hidePopup();
    EXPECT_TRUE(turnos->hasFocus());

    // The morning shift keeps two emergency places: the list shows them under its caption.
    run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Emergencia) VALUES"
        " ('2026-03-10 08:10:00', 1, 1, 2, 9, 1)");
    child<QComboBox>(livro, "lcbTurnos")
        ->setCurrentIndex(child<QComboBox>(livro, "lcbTurnos")->findText(QStringLiteral("Manhã")));
    Q_EMIT child<QComboBox>(livro, "lcbTurnos")->activated(child<QComboBox>(livro, "lcbTurnos")->currentIndex());
    // Three rows are the header and the two morning slots. The 08:10 emergency is listed only in
    // the emergency grid.
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->rowCount(), 3);
    EXPECT_TRUE(visivel(child<dbui::StringGrid>(livro, "grdEmergencias")));
    EXPECT_TRUE(visivel(child<QLabel>(livro, "Label5")));
    EXPECT_EQ(child<QLabel>(livro, "Label5")->text(), QStringLiteral("E M E R G Ê N C I A S"));
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->height(), 220);
    dbui::StringGrid* e = child<dbui::StringGrid>(livro, "grdEmergencias");
    // Header plus the two places of MaxEmergenciaDentista, whether or not they are filled.
    ASSERT_EQ(e->rowCount(), 3);
    EXPECT_EQ(e->fixedColumns(), 1);
    EXPECT_EQ(e->fixedRows(), 1);
    EXPECT_EQ(e->columnWidth(4), 80);
    EXPECT_EQ(e->cell(1, 0), QStringLiteral("01"));
    EXPECT_EQ(e->cell(1, 1), QStringLiteral("08:10"));
    EXPECT_EQ(e->cell(1, 2), QStringLiteral("Ivo Staff"));
    // The unused second place still shows its sequence number but no patient.
    EXPECT_EQ(e->cell(2, 0), QStringLiteral("02"));
    EXPECT_EQ(e->cell(2, 2), QString());
    ASSERT_TRUE(livro->emergenciaAtual().has_value());
}

// A start the day after kTerca and an end the day before it both leave the day uncovered, so
// neither dentist counts as available.
TEST_F(DentalBook, ADayWithoutDentists)
{
    // An assignment that starts the day after, and one that ended the day before.
    run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni, DataFim) VALUES"
        " (1, 3, 2, '2026-03-11', NULL), (2, 3, 2, '2026-01-06', '2026-03-09')");
    abre();
    // Exactly one warning; opening the book shows nothing else.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não existem Dentistas disponíveis para o dia selecionado"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_FALSE(child<QComboBox>(livro, "lcbDentistas")->isEnabled());
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->rowCount(), 1);
}

TEST_F(DentalBook, TwoDentistsWaitForTheChoiceAndSatellitesMoveTheBook)
{
    // Ana has the Tuesday afternoon and Bruno the Tuesday morning, so two dentists share the day.
    // Bruno's Wednesday afternoon is used further down by mostraAgenda.
    run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES"
        " (1, 3, 2, '2026-01-06'), (2, 3, 1, '2026-01-06'), (2, 4, 2, '2026-01-07')");
    run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID) VALUES ('2026-03-11 14:00:00', 2, 2, 2, 9)");
    abre();
    EXPECT_TRUE(child<QComboBox>(livro, "lcbDentistas")->isEnabled());
    // With more than one dentist, nothing is preselected (index -1) and the grid stays empty until
    // the clerk picks.
    EXPECT_EQ(child<QComboBox>(livro, "lcbDentistas")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(livro, "lcbDentistas")->count(), 2);
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->rowCount(), 1);

    // The clerk picks Dr. Bruno: his one shift of the day is chosen and built.
    child<QComboBox>(livro, "lcbDentistas")
        ->setCurrentIndex(child<QComboBox>(livro, "lcbDentistas")->findText(QStringLiteral("Dr. Bruno")));
    Q_EMIT child<QComboBox>(livro, "lcbDentistas")->activated(child<QComboBox>(livro, "lcbDentistas")->currentIndex());
    EXPECT_EQ(child<QComboBox>(livro, "lcbTurnos")->currentText(), QStringLiteral("Manhã"));
    EXPECT_FALSE(child<QComboBox>(livro, "lcbTurnos")->isEnabled());
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->rowCount(), 3);

    // A finder shows Wednesday's appointment: day, dentist and shift follow.
    livro->mostraAgenda(QDate(2026, 3, 11), 2, 2);
    EXPECT_EQ(child<dbui::DBDateEdit>(livro, "dtDia")->date(), QDate(2026, 3, 11));
    EXPECT_EQ(child<QLineEdit>(livro, "txtDiaSemana")->text(), QStringLiteral("Quarta-Feira"));
    EXPECT_EQ(child<QComboBox>(livro, "lcbDentistas")->currentText(), QStringLiteral("Dr. Bruno"));
    EXPECT_EQ(child<QComboBox>(livro, "lcbTurnos")->currentText(), QStringLiteral("Tarde"));
    ASSERT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->rowCount(), 2);
    EXPECT_EQ(child<dbui::StringGrid>(livro, "grdAgenda")->cell(1, 2), QStringLiteral("Ivo Staff"));

    // Typing another day runs the day change.
    child<dbui::DBDateEdit>(livro, "dtDia")->selectAll();
    QTest::keyClick(child<dbui::DBDateEdit>(livro, "dtDia"), Qt::Key_Delete);
    child<dbui::DBDateEdit>(livro, "dtDia")->setCursorPosition(0);
    QTest::keyClicks(child<dbui::DBDateEdit>(livro, "dtDia"), QStringLiteral("10032026"));
    EXPECT_EQ(child<QLineEdit>(livro, "txtDiaSemana")->text(), QStringLiteral("Terça-Feira"));
    EXPECT_EQ(child<QComboBox>(livro, "lcbDentistas")->count(), 2);
}

TEST_F(DentalBook, ButtonsFollowTheRightAndTheUnionSettings)
{
    run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 3, 2, '2026-01-06')");
    struct Caso {
        const char* nome;
        bool auditoria;
        int encaixes;
        int sms;
    };
    // Three settings cases. "modem" uses SMS type 2 to show that any positive type shows the SMS
    // button.
    const Caso casos[] = {{"nothing", false, 0, 0}, {"all", true, 1, 1}, {"modem", false, 1, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        session().AuditoriaDentista = c.auditoria;
        run("UPDATE Sindicato SET EncaixesDentista = ?, TipoEnvioSMS = ?", {c.encaixes, c.sms});
        // A fresh book is opened for each case, after the right and the union settings have been
        // changed.
        abre();
        // The audit button follows the session right, the three squeeze-in widgets follow
        // EncaixesDentista being non-zero, and SMS follows TipoEnvioSMS being above 0. Search is
        // always shown.
        EXPECT_EQ(visivel(child<QToolButton>(livro, "btnAuditoria")), c.auditoria);
        EXPECT_EQ(visivel(child<QPushButton>(livro, "btnAdicionarEncaixe")), c.encaixes != 0);
        EXPECT_EQ(visivel(child<QFrame>(livro, "shEncaixes")), c.encaixes != 0);
        EXPECT_EQ(visivel(child<QLabel>(livro, "lblEncaixes")), c.encaixes != 0);
        EXPECT_EQ(visivel(child<QToolButton>(livro, "btnEnviarSMS")), c.sms > 0);
        EXPECT_TRUE(visivel(child<QToolButton>(livro, "btnProcura")));
        EXPECT_EQ(livro->windowTitle(), QStringLiteral("Agendamentos para Consulta com Dentista"));
        // Deleted at the end of each pass so the next abre starts a new form; TearDown then meets
        // a null pointer.
        delete livro.data();
    }
}

TEST_F(DentalBook, BlockCheckOnTheBookingDate)
{
    run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 3, 2, '2026-01-06')");
    // Member 7 blocked from 10 to 20 March; his dependant 1 in April.
    run("INSERT INTO AgendaBloqueio (AgendaBloqueio_ID, Tipo_ID, Socio_ID, Dependente_ID, DataBloqueio, BloqueadoAte, Motivo)"
        " VALUES (1, 0, 7, NULL, '2026-03-10', '2026-03-20', 'faltas seguidas'),"
        " (2, 0, 7, 1, '2026-04-01', '2026-04-30', 'débito')");
    abre();
    // The warning starts with a line break, and the end date is shown as dd/MM/yyyy.
    const QString membro = QStringLiteral("\nPaciente bloqueado até 20/03/2026 pelo motivo \"faltas seguidas\"");
    const QString dependente = QStringLiteral("\nPaciente bloqueado até 30/04/2026 pelo motivo \"débito\"");
    const struct {
        const char* nome;
        int socio;
        QVariant dep;
        QDate data;
        QString aviso;
    } casos[] = {
        {"the day before the block", 7, {}, QDate(2026, 3, 9), {}},
        {"its first day", 7, {}, QDate(2026, 3, 10), membro},
        {"its last day", 7, {}, QDate(2026, 3, 20), membro},
        {"the day after", 7, {}, QDate(2026, 3, 21), {}},
        {"the dependant's block does not warn for the member", 7, {}, QDate(2026, 4, 10), {}},
        {"the dependant's own block", 7, 1, QDate(2026, 4, 10), dependente},
        {"the member's block does not warn for the dependant", 7, 1, QDate(2026, 3, 15), {}},
        {"another member", 9, {}, QDate(2026, 3, 15), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // pacienteBloqueado takes type, member, an optional dependant (a null QVariant means the
        // member himself) and a date. It returns the warning or an empty string. The block
        // includes both of its end days, and a member's block and a dependant's block never stand
        // in for each other.
        EXPECT_EQ(livro->pacienteBloqueado(0, c.socio, c.dep, c.data), c.aviso);
    }
}

TEST_F(DentalBook, TheAuditAsksForADentistAndAShift)
{
    session().AuditoriaDentista = true;
    run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES"
        " (1, 3, 2, '2026-01-06'), (2, 3, 1, '2026-01-06'), (1, 4, 2, '2026-01-07')");
    abre();
    // Two dentists on Tuesday and none chosen, so there is nothing to audit yet.
    ASSERT_EQ(child<QComboBox>(livro, "lcbDentistas")->currentIndex(), -1);
    int auditorias = 0;
    // Installs a handler for the next dialog. It checks that the dialog is the audit form, counts
    // it and rejects it, so no real dialog waits for input.
    auto naAuditoria = [&] {
        prompter.onDialog([&](QDialog* d) {
            EXPECT_NE(qobject_cast<TfrmAuditoriaAgenda*>(d), nullptr);
            ++auditorias;
            return int(QDialog::Rejected);
        });
    };
    // No dentist (two on the day, none chosen yet): the clerk is asked to choose, nothing opens.
    naAuditoria();
    child<QToolButton>(livro, "btnAuditoria")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Selecione o dentista e o turno para visualizar a auditoria."));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(auditorias, 0);
    // With both chosen it opens.
    prompter.clear();
    // Ana is the only dentist on Wednesday afternoon, so both dentist and shift become chosen.
    livro->mostraAgenda(QDate(2026, 3, 11), 1, 2);
    child<QToolButton>(livro, "btnAuditoria")->click();
    // The streamed text shows whatever message was raised, if the test fails.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(auditorias, 1);
}

TEST_F(DentalBook, TheAvailabilityOpensOnToday)
{
    // Ana is assigned on both Tuesday and Wednesday, so the book can be moved to Wednesday.
    run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES"
        " (1, 3, 2, '2026-01-06'), (1, 4, 2, '2026-01-07')");
    abre();
    QList<QDate> dias;
    // The book shows Wednesday; "Disponibilidade" opens on today all the same.
    livro->mostraAgenda(QDate(2026, 3, 11), 1, 2);
    // Records the date the availability calendar opened on and rejects the dialog.
    prompter.onDialog([&](QDialog* d) {
        auto* f = qobject_cast<TfrmDisponibilidadeDentista*>(d);
        EXPECT_NE(f, nullptr);
        if (f)
            dias << child<QCalendarWidget>(f, "calDia")->selectedDate();
        return int(QDialog::Rejected);
    });
    child<QToolButton>(livro, "ToolButton2")->click();
    // Exactly one availability dialog opened, and it opened on the clock's day rather than on the
    // Wednesday the book shows.
    EXPECT_EQ(dias, QList<QDate>{kTerca});
}
