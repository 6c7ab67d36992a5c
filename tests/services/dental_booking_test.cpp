// Booking, changing and removing dental appointments from the book's grids: the dialogs'
// checks, the audit lines (one per booking or change of patient, written with the row and only
// when it was written), two desks on one slot, attendance and notice.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/HoraEdit.h"
#include "platform/dbui/StringGrid.h"
#include "platform/ui/Clock.h"
#include "services/dental/AgendaDentista.h"
#include "services/dental/AgendaPaciente.h"
#include "services/dental/FolhaDia.h"
#include "services/dental/PacienteEdit.h"
#include "services/dental/Reservas.h"
#include "services/dental/SatelliteQueries.h"
#include "support/FakePrompter.h"
#include "support/MemberPicker.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using dental::DialogoAgendamento;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Sends the SQL, read as UTF-8, with its positional parameters to db::exec and drops the query.
void run(const char* sql, const QVariantList& params = {})
{
    db::exec(QString::fromUtf8(sql), params);
}

// Runs the SQL and returns the first column of every row as text, in the order the query gives. No
// rows gives an empty list, which tests compare against QStringList().
QStringList coluna(const char* sql)
{
    QStringList r;
    QSqlQuery q = db::exec(QString::fromUtf8(sql));
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// Tuesday 10 March 2026.
const QDate kTerca(2026, 3, 10);

// Refusal shown when the slot was taken after this book read it as free.
const QString kOcupado = QStringLiteral("Este horário já foi ocupado por outro agendamento.");
// Refusal shown when the appointment changed, or was removed, after this book read it.
const QString kAlterado = QStringLiteral("O agendamento foi alterado por outro usuário.");

// The user name, clock and a single dentist with a single morning shift are fixed before the book
// is opened. The book is then already built on its grid: rows 1 to 3 are the 08:00, 08:30 and
// 09:00 slots, and the emergency list is shown.
class DentalBooking : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This name is the Usuario written on every audit line this desk produces.
        session().NomeUsuario = QStringLiteral("ROSA");
        sysclock::setNow(QDateTime(kTerca, QTime(7, 30)));
        // Squeeze-ins on and two emergency places. The mobile number is not required until
        // RefusalsOfTheBookingDialog turns that on.
        run("UPDATE Sindicato SET EncaixesDentista = 1, MaxEmergenciaDentista = 2, TipoEnvioSMS = 0,"
            " TelefoneSocioAgenda = 0, CelularObrigatorioDentista = 0");
        run("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (1, 'Dra. Ana', 0)");
        run("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 1)");
        run("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00'), (1, '08:30'), (1, '09:00')");
        // Tuesday morning from 1 January with no end, so kTerca is covered.
        run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 3, 1, '2026-01-01')");
        // Two members share the number 7 under different Tipo_ID values. Only Ulisses (Tipo 1) has
        // PodeAgendarDentista set, which TheMemberSearchAnswersOnlyWithWhomTheDialogMayBook relies
        // on.
        run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, Telefone, TelefoneCelular, Cancelado,"
            " PodeAgendarDentista) VALUES (0, 7, 'Carla Souza', 'carla souza', '(11) 3333-4444', '(11) 98888-7777', 0, 0),"
            " (1, 7, 'Ulisses Sete', 'ulisses sete', NULL, NULL, 0, 1)");
        // An open employment, so Carla is not shown as dismissed unless a test ends it.
        run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES (0, 7, 1, '2020-01-01')");
        // Lia, dependant 1 of Carla, is the patient a booking switches to when lcbDependentes is
        // set to 1.
        run("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID, DataNascimento)"
            " VALUES (0, 7, 1, 'Lia Souza', 11, '2015-05-05')");
        livro = forms::create<TformAgendaDentista>();
        livro->show();
        QApplication::setActiveWindow(livro);
        (void)QTest::qWaitForWindowActive(livro);
        // Clears whatever opening the book showed, so each test sees only its own messages.
        prompter.clear();
    }
    void TearDown() override
    {
        delete livro.data();
        sysclock::setNow({});
    }
    // The next booking dialog: filled by `preenche`, then "&Gravar" (as many times as given).
    void dialogo(const std::function<void(DialogoAgendamento*)>& preenche, int gravacoes = 1)
    {
        prompter.onDialog([preenche, gravacoes](QDialog* d) {
            auto* dlg = qobject_cast<DialogoAgendamento*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return 0;
            preenche(dlg);
            for (int i = 0; i < gravacoes && dlg->result() == 0; ++i)
                dlg->btnGravaClick();
            return dlg->result();
        });
    }
    // Sets the patient key as typed, then emits the choice signal a pick would emit so the dialog
    // runs its handling of it. The key's first digit is the Tipo_ID that ends up stored: "000007"
    // books Tipo 0 member 7 (Carla) and "100007" books Tipo 1 member 7 (Ulisses).
    static void escolhe(DialogoAgendamento* d, const QString& id)
    {
        ASSERT_TRUE(child<dental::PacienteEdit>(d, "lcbSocio")->setChave(id));
        Q_EMIT child<dental::PacienteEdit>(d, "lcbSocio")->pacienteEscolhido(id);
    }
    // The user member Ulisses booked with Dra. Ana on Tuesday morning, as a desk writes it.
    static dental::Reserva reservaDoUlisses(const QTime& hora)
    {
        dental::Reserva r;
        r.dia = kTerca;
        r.hora = hora;
        r.dentista = 1;
        r.turno = 1;
        r.tipo = 1;
        r.socio = 7;
        return r;
    }
    // Reads a cell of the day grid; row 0 is the header.
    QString celula(int linha, int c) const { return child<dbui::StringGrid>(livro, "grdAgenda")->cell(linha, c); }
    // Audit descriptions in the order they were inserted, because rowid follows insertion order.
    static QStringList auditoria() { return coluna("SELECT Descricao FROM AuditoriaAgenda ORDER BY rowid"); }
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformAgendaDentista> livro;
};

} // namespace

TEST(DentalAuditTexts, Wording)
{
    // A TPaciente pairs the patient's name with the member label. Lia is paired with her member's
    // label, Carla's.
    const dental::TPaciente carla{QStringLiteral("Carla Souza"), QStringLiteral("00007 - Carla Souza")};
    const dental::TPaciente lia{QStringLiteral("Lia Souza"), QStringLiteral("00007 - Carla Souza")};
    struct Caso {
        QString obtido, esperado;
    };
    // An inclusion names one patient and an alteration names the old patient first, then the new
    // one. Each text also has an emergency form.
    const Caso casos[] = {
        {dental::textoInclusao(carla, false),
         QStringLiteral("Inclusão na Agenda, do Paciente Carla Souza, do sócio 00007 - Carla Souza")},
        {dental::textoInclusao(carla, true),
         QStringLiteral("Inclusão na Agenda de de EMERGÊNCIA, do Paciente Carla Souza, do sócio 00007 - Carla Souza")},
        {dental::textoAlteracao(carla, lia, false),
         QStringLiteral("Alteração na Agenda, do Paciente Carla Souza, do sócio 00007 - Carla Souza para o Paciente "
                        "Lia Souza, do sócio 00007 - Carla Souza")},
        {dental::textoAlteracao(carla, lia, true),
         QStringLiteral("Alteração na Agenda de EMERGÊNCIA, do Paciente Carla Souza, do sócio 00007 - Carla Souza para "
                        "o Paciente Lia Souza, do sócio 00007 - Carla Souza")},
        {dental::textoExclusao(QStringLiteral("Lia Souza"), QStringLiteral("00007 - Carla Souza"), false),
         QStringLiteral("Exclusão do Agendamento, do Paciente Lia Souza, do sócio 00007 - Carla Souza")},
        {dental::textoExclusao(QStringLiteral("Lia Souza"), QStringLiteral("00007 - Carla Souza"), true),
         QStringLiteral("Exclusão do Agendamento de EMERGÊNCIA, do Paciente Lia Souza, do sócio 00007 - Carla Souza")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.obtido, c.esperado);
}

TEST_F(DentalBooking, BookingChangingAndTheAuditLines)
{
    // Confirms row 1 is the first slot before the dialog books it.
    ASSERT_EQ(celula(1, 1), QStringLiteral("08:00"));
    // A new patient on the free 08:00 slot: the time stays as the row's.
    dialogo([](DialogoAgendamento* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Agendamento de Consulta Dentária"));
        EXPECT_EQ(child<QLineEdit>(d, "txtDia")->text(), QStringLiteral("10/03/2026"));
        EXPECT_EQ(child<QLineEdit>(d, "txtDentista")->text(), QStringLiteral("Dra. Ana"));
        // On a slot booking the time comes from the row and cannot be edited; squeeze-ins and
        // emergencies leave it editable.
        EXPECT_TRUE(child<dbui::HoraEdit>(d, "dtHora")->isReadOnly());
        escolhe(d, QStringLiteral("000007"));
        child<QLineEdit>(d, "txtObservacoes")->setText(QStringLiteral("dor"));
    });
    // abreAgendamento takes the grid and the row, opens the booking dialog for that row, and runs
    // the handler installed just above.
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(celula(1, 2), QStringLiteral("Carla Souza"));
    EXPECT_EQ(celula(1, 7), QStringLiteral("dor"));
    // The audit line stores the slot time as HH:MM, the session user, the dentist, the shift and
    // the day in ISO form.
    EXPECT_EQ(coluna("SELECT Hora || '|' || Usuario || '|' || Dentista_ID || '|' || Turno_ID || '|' || Data"
                     " FROM AuditoriaAgenda"),
              QStringList{QStringLiteral("08:00|ROSA|1|1|2026-03-10")});

    // Only the telephone and the remark change: no audit line.
    dialogo([](DialogoAgendamento* d) {
        EXPECT_EQ(child<dental::PacienteEdit>(d, "lcbSocio")->chave(), QStringLiteral("000007"));
        EXPECT_EQ(child<QLineEdit>(d, "txtObservacoes")->text(), QStringLiteral("dor"));
        child<QLineEdit>(d, "txtTelefone3")->setText(QStringLiteral("11977776666"));
        child<QLineEdit>(d, "txtObservacoes")->setText(QStringLiteral("dor forte"));
    });
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    EXPECT_EQ(celula(1, 7), QStringLiteral("dor forte"));
    EXPECT_EQ(auditoria().size(), 1);

    // The member replaced by his dependant: one line naming the member first.
    dialogo([](DialogoAgendamento* d) { child<LookupCombo>(d, "lcbDependentes")->setKey(1); });
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    EXPECT_EQ(celula(1, 2), QStringLiteral("Lia Souza"));
    // The user member with the same number, on the next slot, is named as himself.
    dialogo([](DialogoAgendamento* d) { escolhe(d, QStringLiteral("100007")); });
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 2);
    EXPECT_EQ(celula(2, 3), QStringLiteral("00007 - Ulisses Sete"));
    EXPECT_EQ(auditoria(),
              (QStringList{
                  QStringLiteral("Inclusão na Agenda, do Paciente Carla Souza, do sócio 00007 - Carla Souza"),
                  QStringLiteral("Alteração na Agenda, do Paciente Carla Souza, do sócio 00007 - Carla Souza para o "
                                 "Paciente Lia Souza, do sócio 00007 - Carla Souza"),
                  QStringLiteral("Inclusão na Agenda, do Paciente Ulisses Sete, do sócio 00007 - Ulisses Sete"),
              }));
    // Ordered by time: the 08:00 row now holds Carla's dependant 1 with the formatted third
    // telephone; the 08:30 row holds Ulisses with no dependant and no third telephone.
    EXPECT_EQ(coluna("SELECT Tipo_ID || '/' || Socio_ID || '/' || COALESCE(Dependente_ID, '-') || '/' ||"
                     " COALESCE(Telefone3, '') FROM Agenda ORDER BY DataHora"),
              (QStringList{QStringLiteral("0/7/1/(11) 97777-6666"), QStringLiteral("1/7/-/")}));
    // The audit viewer's query of the day, dentist and shift reads back what the dialogs wrote, by
    // the appointment's time.
    QSqlQuery q(db::connection());
    ASSERT_TRUE(dental::auditQuery(kTerca, 1, 1).prepare(q));
    ASSERT_TRUE(q.exec());
    QStringList lido;
    while (q.next())
        lido << q.value(QStringLiteral("Hora")).toString() + u'|' + q.value(QStringLiteral("Usuario")).toString() + u'|'
                + q.value(QStringLiteral("Descricao")).toString().left(22);
    EXPECT_EQ(
        lido,
        (QStringList{QStringLiteral("08:00|ROSA|Inclusão na Agenda, do"), QStringLiteral("08:00|ROSA|Alteração na Agenda, d"),
                     QStringLiteral("08:30|ROSA|Inclusão na Agenda, do")}));
    // Another day or another shift reads none of them.
    ASSERT_TRUE(dental::auditQuery(kTerca.addDays(7), 1, 1).prepare(q));
    ASSERT_TRUE(q.exec());
    EXPECT_FALSE(q.next());
}

TEST_F(DentalBooking, TwoDesksOnOneSlot)
{
    // A second connection to the same database file acts as another desk, writing outside this
    // book's view.
    const testing_support::DeskConnection outraMesa(database.file());
    const QSqlDatabase outra = outraMesa.connection();
    const dental::Reserva r = reservaDoUlisses(QTime(8, 0));
    // The other desk's user and time, written as the author of its audit line.
    const dental::Autor beto{QStringLiteral("BETO"), QDateTime(kTerca, QTime(7, 40))};

    // The other desk books 08:00 after this book showed it free: this desk's booking is refused,
    // the grid shows the other desk's patient and the audit holds only the other desk's line.
    ASSERT_TRUE(celula(1, 2).isEmpty());
    // std::nullopt marks a new booking with nothing read before it. The last argument sends the
    // write through the other desk's connection.
    ASSERT_EQ(dental::gravaAgendamento(r, std::nullopt, 1, beto, outra), dental::Resultado::Gravado);
    dialogo([](DialogoAgendamento* d) { escolhe(d, QStringLiteral("000007")); });
    // The book still shows 08:00 as free, so its own save at that slot is what gets refused.
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    EXPECT_EQ(prompter.texts(), QStringList{kOcupado});
    // After the refusal the grid is rebuilt and shows the other desk's booking.
    EXPECT_EQ(celula(1, 2), QStringLiteral("Ulisses Sete"));
    EXPECT_EQ(coluna("SELECT Usuario FROM AuditoriaAgenda"), QStringList{QStringLiteral("BETO")});
    EXPECT_EQ(coluna("SELECT Tipo_ID FROM Agenda"), QStringList{QStringLiteral("1")});

    // This desk opens the appointment; meanwhile the other desk changes its telephone. Changing
    // the patient here is refused and nothing false enters the audit.
    prompter.clear();
    // The other desk's change is made inside the handler, after the book has read the appointment
    // and opened the dialog, and it passes that same reading as its own. When this desk then saves
    // a change of patient, its reading no longer matches the row.
    dialogo([&](DialogoAgendamento* d) {
        dental::Agendamento lido = *livro->agendamentoAtual();
        dental::Reserva mudada = r;
        mudada.telefone = QStringLiteral("(11) 91111-2222");
        ASSERT_EQ(dental::gravaAgendamento(mudada, lido, 1, beto, outra), dental::Resultado::Gravado);
        escolhe(d, QStringLiteral("000007"));
    });
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    EXPECT_EQ(prompter.texts(), QStringList{kAlterado});
    // The other desk's telephone stays, and Tipo_ID 1 shows the patient was not switched to Carla.
    EXPECT_EQ(coluna("SELECT Tipo_ID || '|' || Telefone FROM Agenda"), QStringList{QStringLiteral("1|(11) 91111-2222")});
    EXPECT_EQ(auditoria().size(), 1);

    // A removal of a row the other desk removed meanwhile.
    prompter.clear();
    // Deletes the row behind the book's back; the grid still shows it as booked.
    run("DELETE FROM Agenda");
    child<dbui::StringGrid>(livro, "grdAgenda")->setCurrentRow(1);
    livro->removeAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    // The second message of the removal is the refusal; the row was already gone, so no exclusion
    // line is written.
    EXPECT_EQ(prompter.texts().value(1), kAlterado);
    EXPECT_EQ(auditoria().size(), 1);
    // After the refusal the grid is rebuilt, and the slot shows as free.
    EXPECT_TRUE(celula(1, 2).isEmpty());
}

// Two desks on one database: the book on this desk shows Tuesday's morning; another desk then
// changes the dentist's assignments through its own connection. A booking checks, inside its
// transaction, that an assignment still covers that day and shift.
TEST_F(DentalBooking, ABookingOnADayTheDentistNoLongerAttendsIsRefused)
{
    const testing_support::DeskConnection outra(database.file());
    struct Caso {
        const char* what;
        const char* outraMesa;
        bool encaixe; // a squeeze-in at 08:10 instead of the 09:00 slot
        bool gravado;
    };
    const Caso casos[] = {
        {"the assignment ended the week before", "UPDATE HorariosDentista SET DataFim = '2026-03-03'", false, false},
        {"the assignment moved to Wednesdays", "UPDATE HorariosDentista SET DiaSemana = 4", false, false},
        {"the assignment now starts the day after", "UPDATE HorariosDentista SET DataIni = '2026-03-11'", false, false},
        {"a squeeze-in, the assignment ended", "UPDATE HorariosDentista SET DataFim = '2026-03-03'", true, false},
        {"ended, but a new assignment of the same weekday and shift covers the day",
         "UPDATE HorariosDentista SET DataFim = '2026-03-03'; "
         "INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 3, 1, '2026-03-04')",
         false, true},
    };
    // Each case first restores a single Tuesday-morning assignment and an empty Agenda and audit,
    // then reshows the book so its view matches the database.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        run("DELETE FROM Agenda");
        run("DELETE FROM AuditoriaAgenda");
        run("DELETE FROM HorariosDentista");
        run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 3, 1, '2026-01-01')");
        livro->mostraAgenda(kTerca, 1, 1);
        // Row 3 is the 09:00 slot that the non-squeeze-in cases book.
        ASSERT_EQ(celula(3, 1), QStringLiteral("09:00"));
        prompter.clear();

        // The other desk changes the assignment after the book has shown the day, so the book's
        // view of who attends is out of date when it saves.
        outra.run(QString::fromUtf8(c.outraMesa));
        dialogo([&](DialogoAgendamento* d) {
            escolhe(d, QStringLiteral("000007"));
            if (c.encaixe)
                child<dbui::HoraEdit>(d, "dtHora")->setText(QStringLiteral("08:10"));
        });
        // A squeeze-in goes through the book's button, with its time typed in the dialog; the
        // others book row 3 directly.
        if (c.encaixe)
            livro->btnAdicionarEncaixeClick();
        else
            livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 3);

        const QString hora = c.encaixe ? QStringLiteral("08:10") : QStringLiteral("09:00");
        // The one case still covered by an assignment: a single row at the chosen time and one
        // audit line.
        if (c.gravado) {
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
            EXPECT_EQ(coluna("SELECT DataHora FROM Agenda"), QStringList{QStringLiteral("2026-03-10 %1:00").arg(hora)});
            EXPECT_EQ(auditoria().size(), 1);
            continue;
        }
        // Refused and told; the book shows the day as it is now: no dentist attends it.
        EXPECT_EQ(prompter.texts(),
                  (QStringList{QStringLiteral("O dentista não atende mais neste dia e turno."),
                               QStringLiteral("Não existem Dentistas disponíveis para o dia selecionado")}));
        EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Atenção"));
        EXPECT_EQ(coluna("SELECT DataHora FROM Agenda"), QStringList());
        EXPECT_TRUE(auditoria().isEmpty());
        // After the refusal the book shows the day as it now stands: no dentist listed and an
        // empty grid.
        EXPECT_EQ(child<QComboBox>(livro, "lcbDentistas")->count(), 0);
        EXPECT_TRUE(celula(1, 1).isEmpty());
    }
}

// A booking this desk read, moved to another shift of its day or to another day: the place it
// moves to is checked against the dentist's assignments inside the write, as a new booking is,
// after another desk changed them.
TEST_F(DentalBooking, ABookingMovedToAShiftOrDayTheDentistNoLongerAttendsIsRefused)
{
    const testing_support::DeskConnection outra(database.file());
    run("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (2, 'Tarde', 0)");
    // The afternoon slots give the move cases somewhere to go.
    run("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (2, '14:00'), (2, '14:30')");
    struct Caso {
        const char* what;
        const char* outraMesa; // empty: the other desk changes nothing
        QDate dia;
        int turno;
        QTime hora;
        const char* onde; // the appointment afterwards: "DataHora|TurnoID"
    };
    // Where the appointment stays when a move is refused: 09:00 on the morning shift.
    const char* const manha = "2026-03-10 09:00:00|1";
    const Caso casos[] = {
        {"afternoon, its assignment ended the week before",
         "UPDATE HorariosDentista SET DataFim = '2026-03-03' WHERE TurnoID = 2", kTerca, 2, QTime(14, 0), manha},
        {"afternoon, its assignment moved to Wednesdays", "UPDATE HorariosDentista SET DiaSemana = 4 WHERE TurnoID = 2", kTerca,
         2, QTime(14, 0), manha},
        {"afternoon, its assignment removed", "DELETE FROM HorariosDentista WHERE TurnoID = 2", kTerca, 2, QTime(14, 30), manha},
        {"afternoon, still attended", "", kTerca, 2, QTime(14, 30), "2026-03-10 14:30:00|2"},
        {"next Tuesday's morning, after the assignment's end",
         "UPDATE HorariosDentista SET DataFim = '2026-03-15' WHERE TurnoID = 1", kTerca.addDays(7), 1, QTime(9, 0), manha},
        {"next Tuesday's morning, still attended", "", kTerca.addDays(7), 1, QTime(9, 0), "2026-03-17 09:00:00|1"},
    };
    const dental::Autor rosa{QStringLiteral("ROSA"), QDateTime(kTerca, QTime(7, 40))};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        run("DELETE FROM Agenda");
        run("DELETE FROM AuditoriaAgenda");
        run("DELETE FROM HorariosDentista");
        // Both shifts are restored for Tuesday so the afternoon is covered until a case's change.
        run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 3, 1, '2026-01-01'),"
            " (1, 3, 2, '2026-01-01')");
        const dental::Reserva r = reservaDoUlisses(QTime(9, 0));
        // The appointment exists before the book reads it; this write goes through the default
        // connection.
        ASSERT_EQ(dental::gravaAgendamento(r, std::nullopt, 1, rosa), dental::Resultado::Gravado);
        // The book shows Tuesday's morning and the appointment at 09:00 as it reads it.
        livro->mostraAgenda(kTerca, 1, 1);
        ASSERT_EQ(celula(3, 2), QStringLiteral("Ulisses Sete"));
        // Makes the 09:00 row current so agendamentoAtual returns it. That reading is what the
        // move below is checked against.
        child<dbui::StringGrid>(livro, "grdAgenda")->setCurrentRow(3);
        const dental::Agendamento lido = *livro->agendamentoAtual();

        // An empty SQL text means the other desk changes nothing.
        if (*c.outraMesa)
            outra.run(QString::fromUtf8(c.outraMesa));
        dental::Reserva movida = r;
        movida.dia = c.dia;
        movida.turno = c.turno;
        movida.hora = c.hora;
        // A refused move leaves the appointment where it was and says why (the dialog's message).
        const bool fica = QByteArray(c.onde) == manha;
        // mensagem turns a gravaAgendamento result into the dialog's text: the refusal sentence,
        // or an empty string when the write succeeds.
        EXPECT_EQ(dental::mensagem(dental::gravaAgendamento(movida, lido, 1, rosa)).toStdString(),
                  fica ? "O dentista não atende mais neste dia e turno." : "");
        // Checks the appointment's time and shift after the attempt.
        EXPECT_EQ(coluna("SELECT DataHora || '|' || TurnoID FROM Agenda").join(u',').toStdString(), c.onde);
        // The patient is the same: the inclusion stays the only audit line.
        EXPECT_EQ(auditoria().size(), 1);
    }
}

TEST_F(DentalBooking, SqueezeInTimes)
{
    struct Caso {
        QString hora;
        QString mensagem; // empty: booked
    };
    // The cases run in order against one book. The second 08:10 is refused only because the first
    // was booked. 08:30 clashes with a slot time; 25:00 fails HoraEdit's own check.
    const Caso casos[] = {
        {QString(), QStringLiteral("É necessário digitar o horário.")},
        {QStringLiteral("25:00"), dbui::HoraEdit::invalidMessage()},
        {QStringLiteral("08:30"), QStringLiteral("A Hora inválida, pois já deve ter sido utilizada!")},
        {QStringLiteral("08:10"), QString()},
        {QStringLiteral("08:10"), QStringLiteral("A Hora inválida, pois já deve ter sido utilizada!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hora.toStdString());
        prompter.clear();
        dialogo([&](DialogoAgendamento* d) {
            // A squeeze-in, unlike a slot booking, takes its time from the clerk.
            EXPECT_FALSE(child<dbui::HoraEdit>(d, "dtHora")->isReadOnly());
            escolhe(d, QStringLiteral("000007"));
            child<dbui::HoraEdit>(d, "dtHora")->setText(c.hora);
        });
        livro->btnAdicionarEncaixeClick();
        // A case with no message expects the booking to succeed silently.
        EXPECT_EQ(prompter.texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }
    // Of all the attempts only one row was written, flagged as a squeeze-in.
    EXPECT_EQ(coluna("SELECT DataHora || '|' || Encaixe FROM Agenda"), QStringList{QStringLiteral("2026-03-10 08:10:00|1")});
    EXPECT_EQ(coluna("SELECT Hora FROM AuditoriaAgenda"), QStringList{QStringLiteral("08:10")});
    // The squeeze-in is shown after the slots.
    EXPECT_EQ(celula(4, 1), QStringLiteral("08:10"));
    EXPECT_EQ(celula(4, 2), QStringLiteral("Carla Souza"));

    // Without a dentist and shift chosen, nothing opens.
    prompter.clear();
    // Clearing the shift leaves no shift chosen, so the button only warns.
    child<QComboBox>(livro, "lcbTurnos")->setCurrentIndex(-1);
    livro->btnAdicionarEncaixeClick();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Selecione o Dentista e o Turno para poder inserir um encaixe.")});
}

TEST_F(DentalBooking, RefusalsOfTheBookingDialog)
{
    // From here a booking needs a mobile number.
    run("UPDATE Sindicato SET CelularObrigatorioDentista = 1");
    // The block ends on kTerca itself, so it still applies on the booking day.
    run("INSERT INTO AgendaBloqueio (AgendaBloqueio_ID, Tipo_ID, Socio_ID, Dependente_ID, DataBloqueio, BloqueadoAte,"
        " Motivo) VALUES (1, 0, 7, NULL, '2026-03-01', '2026-03-10', 'faltas')");
    // The dialog's block question is the pacienteBloqueado text placed after "Atenção! ".
    const QString bloqueio = QStringLiteral("Atenção! \nPaciente bloqueado até 10/03/2026 pelo motivo \"faltas\"");
    const QString celular = QStringLiteral("O campo Celular SMS deve ser preenchido!");
    // Each attempt on the free 08:00 slot: the answers to the block question, and what is shown.
    struct Caso {
        const char* nome;
        QString socio;
        QString telefone1, telefone2;
        QList<int> respostas;
        QStringList mensagens;
        bool gravado;
    };
    // Each answer is queued for the block question. "fixo não basta" fills only the second
    // telephone and is refused for the mobile after its Yes. "bloqueio: sim" is the last case so
    // that the rows written before it do not change what it sees.
    const Caso casos[] = {
        {"sem sócio", QString(), QString(), QString(), {}, {QStringLiteral("É necessário selecionar o sócio.")}, false},
        {"bloqueio: não", QStringLiteral("000007"), QStringLiteral("11988887777"), QString(), {ui::No}, {bloqueio}, false},
        {"fixo não basta",
         QStringLiteral("000007"),
         QString(),
         QStringLiteral("1133334444"),
         {ui::Yes},
         {bloqueio, celular},
         false},
        {"bloqueio: sim", QStringLiteral("000007"), QStringLiteral("11988887777"), QString(), {ui::Yes}, {bloqueio}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        prompter.clear();
        for (int resposta : c.respostas)
            prompter.answer(resposta);
        dialogo([&](DialogoAgendamento* d) {
            if (!c.socio.isEmpty())
                escolhe(d, c.socio);
            child<QLineEdit>(d, "txtTelefone1")->setText(c.telefone1);
            child<QLineEdit>(d, "txtTelefone2")->setText(c.telefone2);
        });
        livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
        EXPECT_EQ(prompter.texts(), c.mensagens);
        // COUNT(*) returns one row, so value(0) is the count as text.
        EXPECT_EQ(coluna("SELECT COUNT(*) FROM Agenda").value(0), c.gravado ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(auditoria().size(), c.gravado ? 1 : 0);
    }
    // The block of the member does not warn for his dependant.
    prompter.clear();
    // Same member, but his dependant, on the 08:30 slot. Her booking raises no block question and
    // no other message.
    dialogo([](DialogoAgendamento* d) {
        escolhe(d, QStringLiteral("000007"));
        child<LookupCombo>(d, "lcbDependentes")->setKey(1);
        child<QLineEdit>(d, "txtTelefone1")->setText(QStringLiteral("11988887777"));
    });
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 2);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(DentalBooking, APatientRemovedMeanwhile)
{
    // The dependant is deleted inside the handler, after the choice and before Gravar. The second
    // attempt shows what the dialog does once the first refusal has cleared the choice.
    dialogo(
        [](DialogoAgendamento* d) {
            escolhe(d, QStringLiteral("000007"));
            child<LookupCombo>(d, "lcbDependentes")->setKey(1);
            run("DELETE FROM Dependentes");
        },
        2);
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    // The first save says the patient is gone; the second finds no member chosen.
    EXPECT_EQ(prompter.texts().value(0),
              QStringLiteral("O paciente escolhido não está mais cadastrado. Escolha o paciente novamente."));
    EXPECT_EQ(prompter.texts().value(1), QStringLiteral("É necessário selecionar o sócio."));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Agenda"), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(auditoria().isEmpty());
}

TEST_F(DentalBooking, EmergenciesAttendanceNoticeAndRemoval)
{
    // User members may be booked as emergencies.
    run("UPDATE Sindicato SET SocioUsuarioAgendaEmergencia = 1");
    ASSERT_TRUE(child<dbui::StringGrid>(livro, "grdEmergencias")->isVisibleTo(livro));
    dialogo([](DialogoAgendamento* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Agendamento de Emergências"));
        escolhe(d, QStringLiteral("000007"));
    });
    // An emergency takes its time from the clerk, so leaving it empty is refused and the single
    // Gravar ends the dialog.
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdEmergencias"), 1);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("É necessário digitar o horário.")});
    // A time typed, then a second emergency at the same moment.
    prompter.clear();
    dialogo([](DialogoAgendamento* d) {
        escolhe(d, QStringLiteral("000007"));
        child<dbui::HoraEdit>(d, "dtHora")->setText(QStringLiteral("10:15"));
    });
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdEmergencias"), 1);
    // A second emergency at 10:15 in the other place is refused, so only Carla's inclusion reaches
    // the audit.
    dialogo([](DialogoAgendamento* d) {
        escolhe(d, QStringLiteral("100007"));
        child<dbui::HoraEdit>(d, "dtHora")->setText(QStringLiteral("10:15"));
    });
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdEmergencias"), 2);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Já existe uma emergência no horário indicado.")});
    EXPECT_EQ(auditoria(),
              QStringList{QStringLiteral("Inclusão na Agenda de de EMERGÊNCIA, do Paciente Carla Souza, "
                                         "do sócio 00007 - Carla Souza")});
    dbui::StringGrid* e = child<dbui::StringGrid>(livro, "grdEmergencias");
    EXPECT_EQ(e->cell(1, 1), QStringLiteral("10:15"));

    // Attendance: Cancel leaves it, No marks a miss, Yes an attendance; no audit line.
    struct Caso {
        int resposta;
        QString celula, status;
    };
    // The cases run in order on one row. Cancel leaves it unmarked, No stores Status 1 shown as
    // FALTOU, and Yes stores Status 0 shown as COMPARECEU.
    const Caso casos[] = {{ui::Cancel, QString(), QString()},
                          {ui::No, QStringLiteral("FALTOU"), QStringLiteral("1")},
                          {ui::Yes, QStringLiteral("COMPARECEU"), QStringLiteral("0")}};
    for (const Caso& c : casos) {
        prompter.clear();
        prompter.answer(c.resposta);
        // Each call asks once, naming the patient of that row.
        livro->registraComparecimento(e, 1);
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("O Paciente \"Carla Souza\" compareceu?")});
        EXPECT_EQ(e->cell(1, 8), c.celula);
        EXPECT_EQ(coluna("SELECT COALESCE(Status, '') FROM Agenda"), QStringList{c.status});
    }
    // Notice: the menu offers the opposite of the row's state.
    e->setCurrentRow(1);
    livro->pmAvisadoPopup(e);
    EXPECT_TRUE(child<QAction>(livro, "miAvisado")->isVisible());
    EXPECT_FALSE(child<QAction>(livro, "miNaoAvisado")->isVisible());
    // Triggering it stores Avisado 1 and shows "Sim" in column 9.
    child<QAction>(livro, "miAvisado")->trigger();
    EXPECT_EQ(e->cell(1, 9), QStringLiteral("Sim"));
    livro->pmAvisadoPopup(e);
    EXPECT_FALSE(child<QAction>(livro, "miAvisado")->isVisible());
    EXPECT_TRUE(child<QAction>(livro, "miNaoAvisado")->isVisible());
    // The menu opened by the second popup call is closed so it does not linger over the later
    // steps.
    child<QMenu>(livro, "pmAvisado")->hide();
    EXPECT_EQ(coluna("SELECT Avisado FROM Agenda"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(auditoria().size(), 1);

    // Removing the emergency names its own patient, whatever row the day grid shows.
    prompter.clear();
    // A different current row in the day grid shows that the removal takes its patient from the
    // emergency grid and row it is given.
    child<dbui::StringGrid>(livro, "grdAgenda")->setCurrentRow(2);
    livro->removeAgendamento(e, 1);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Deseja remover o paciente Carla Souza da emergência das 10:15 ?")});
    EXPECT_EQ(auditoria().value(1),
              QStringLiteral("Exclusão do Agendamento de EMERGÊNCIA, do Paciente Carla Souza, do sócio 00007 - Carla Souza"));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Agenda"), QStringList{QStringLiteral("0")});
    // All the patient columns of the place are cleared; column 0 keeps the place's sequence
    // number.
    for (int c = 1; c <= 9; ++c)
        EXPECT_TRUE(e->cell(1, c).isEmpty()) << c;
    // An emptied row: no attendance question, no notice menu.
    prompter.clear();
    // The emptied row has no patient, so nothing is asked.
    livro->registraComparecimento(e, 1);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(DentalBooking, RemovalFromTheDayGridAndTheEnvelope)
{
    // 08:30 is Lia with a telephone; 09:00 is Ulisses with none. Rows 2 and 3 of the grid show
    // them.
    run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Dependente_ID, Telefone) VALUES"
        " ('2026-03-10 08:30:00', 1, 1, 0, 7, 1, '(11) 98888-7777'), ('2026-03-10 09:00:00', 1, 1, 1, 7, NULL, NULL)");
    // MontaGrid rebuilds the grid from the database, so the rows inserted above appear.
    livro->MontaGrid();
    ASSERT_EQ(celula(2, 2), QStringLiteral("Lia Souza"));

    // The envelope: only for a row showing patient, member and telephone; the patient's own name.
    int previas = 0;
    // Counts print previews opened for the envelope, closing each without printing.
    prompter.onDialog([&](QDialog*) {
        ++previas;
        return 0;
    });
    livro->ImprimeEnvelope(child<dbui::StringGrid>(livro, "grdAgenda"), 3); // no telephone
    livro->ImprimeEnvelope(child<dbui::StringGrid>(livro, "grdAgenda"), 1); // free slot
    EXPECT_EQ(previas, 0);
    livro->ImprimeEnvelope(child<dbui::StringGrid>(livro, "grdAgenda"), 2);
    EXPECT_EQ(previas, 1);
    // nomeEnvelope takes type, member and an optional dependant, and gives the dependant's name
    // when one is set, else the member's.
    EXPECT_EQ(dental::nomeEnvelope(0, 7, 1), QStringLiteral("Lia Souza"));
    EXPECT_EQ(dental::nomeEnvelope(1, 7, QVariant()), QStringLiteral("Ulisses Sete"));
    // The envelope document holds the patient's name as its only text.
    const report::Document envelope = dental::envelope(QStringLiteral("Lia Souza"));
    EXPECT_EQ(envelope.name, QStringLiteral("Envelope - Dentista"));
    EXPECT_EQ(envelope.allTexts(), QStringList{QStringLiteral("Lia Souza")});

    // No to the question keeps it; Yes removes it, writes its line and rebuilds the grid.
    prompter.clear();
    // The queued No answers the removal question, so the row stays.
    prompter.answer(ui::No);
    child<dbui::StringGrid>(livro, "grdAgenda")->setCurrentRow(2);
    livro->removeAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 2);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Deseja remover o paciente Lia Souza do horário das 08:30 ?")});
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Agenda"), QStringList{QStringLiteral("2")});
    // Nothing is queued this time, and the removal goes ahead.
    livro->removeAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 2);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Agenda"), QStringList{QStringLiteral("1")});
    // The exclusion line carries the appointment's slot time and names Lia with Carla's member
    // label.
    EXPECT_EQ(coluna("SELECT Hora || '|' || Descricao FROM AuditoriaAgenda"),
              QStringList{QStringLiteral("08:30|Exclusão do Agendamento, do Paciente Lia Souza, do sócio 00007 - Carla Souza")});
    EXPECT_TRUE(celula(2, 2).isEmpty());
    // A free row: no question at all.
    prompter.clear();
    // A free row raises neither the removal question nor the attendance question.
    livro->removeAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 2);
    livro->registraComparecimento(child<dbui::StringGrid>(livro, "grdAgenda"), 2);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(DentalBooking, ADismissedPatientIsShownWithTheListsLocked)
{
    // The employment now ends before kTerca, so Carla is dismissed on the day.
    run("UPDATE PatronalSocio SET DataDemissao = '2026-03-01'");
    run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Telefone) VALUES"
        " ('2026-03-10 08:00:00', 1, 1, 0, 7, '(11) 98888-7777')");
    livro->MontaGrid();
    dialogo([](DialogoAgendamento* d) {
        // A dismissed patient's booking opens with the patient fields locked. LinGrid is the grid
        // row the dialog was opened from.
        EXPECT_TRUE(d->MostrarDemitido);
        EXPECT_EQ(child<dental::PacienteEdit>(d, "lcbSocio")->text(), QStringLiteral("Carla Souza"));
        EXPECT_FALSE(child<dental::PacienteEdit>(d, "lcbSocio")->isEnabled());
        EXPECT_FALSE(child<LookupCombo>(d, "lcbDependentes")->isEnabled());
        EXPECT_EQ(d->LinGrid, 1);
        child<QLineEdit>(d, "txtObservacoes")->setText(QStringLiteral("retorno"));
    });
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    // The remark is saved without any message, and the stored telephone is kept.
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(coluna("SELECT Observacoes || '|' || Telefone FROM Agenda"),
              QStringList{QStringLiteral("retorno|(11) 98888-7777")});
    // The patient stayed the same, so no audit line is written.
    EXPECT_TRUE(auditoria().isEmpty());
}

TEST_F(DentalBooking, TheMemberSearchAnswersOnlyWithWhomTheDialogMayBook)
{
    // Both switches off: user members are allowed only one by one, through PodeAgendarDentista,
    // and never as emergencies.
    run("UPDATE Sindicato SET SocioUsuarioDentista = 0, SocioUsuarioAgendaEmergencia = 0");
    // Dario's employment ended the year before, Fabio is cancelled staff and Ursula is a cancelled
    // user member, although she is allowed.
    run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, Ativo, Cancelado, PodeAgendarDentista) VALUES"
        " (0, 8, 'Dario Demitido', 'dario demitido', 0, 0, 0), (2, 9, 'Fabio Cancelado', 'fabio cancelado', 1, 1, 0),"
        " (1, 10, 'Ursula Cancelada', 'ursula cancelada', 1, 1, 1)");
    run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES"
        " (0, 8, 1, '2019-01-01', '2025-12-31')");
    const QString nenhum = QStringLiteral("É necessário selecionar o sócio.");
    struct Caso {
        const char* nome;
        bool emergencia;
        QString digitado;
        QString gravado; // "Tipo_ID/Socio_ID" stored; empty: refused
    };
    const Caso casos[] = {
        {"a member whose employments all ended", false, QStringLiteral("dario"), QString()},
        {"cancelled staff", false, QStringLiteral("fabio"), QString()},
        {"a cancelled user member allowed one by one", false, QStringLiteral("ursula"), QString()},
        {"a user member as an emergency, the union's switch off", true, QStringLiteral("ulisses"), QString()},
        {"a member still employed", false, QStringLiteral("carla"), QStringLiteral("0/7")},
        {"a user member allowed one by one", false, QStringLiteral("ulisses"), QStringLiteral("1/7")},
    };
    // Each case empties Agenda and the audit and rebuilds the grid, so the slot on row 1 and the
    // first emergency place start free.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        run("DELETE FROM Agenda");
        run("DELETE FROM AuditoriaAgenda");
        livro->MontaGrid();
        prompter.clear();
        QString escolhido;
        dialogo([&](DialogoAgendamento* d) {
            // The time is typed before the pick so that an emergency case has one and is not
            // refused for lacking it.
            child<dbui::HoraEdit>(d, "dtHora")->setText(QStringLiteral("10:15"));
            // "Somente ativos" cleared: a refusal below is the dialog's, not the picker's.
            testing_support::chooseMember(prompter, c.digitado, true);
            auto* socio = child<dental::PacienteEdit>(d, "lcbSocio");
            socio->setFocus();
            // F2 on the patient field opens the member picker, which the queued choice answers.
            QTest::keyClick(socio, Qt::Key_F2);
            // Empty text means the pick was not accepted into the field.
            escolhido = socio->text();
        });
        livro->abreAgendamento(child<dbui::StringGrid>(livro, c.emergencia ? "grdEmergencias" : "grdAgenda"), 1);
        if (c.gravado.isEmpty()) {
            // Refused at F2, and "&Gravar" finds nobody chosen.
            EXPECT_TRUE(escolhido.isEmpty()) << escolhido.toStdString();
            // The same message twice: once when F2's pick is refused, once when Gravar finds no
            // member.
            EXPECT_EQ(prompter.texts(), (QStringList{nenhum, nenhum}));
        } else {
            EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
        }
        EXPECT_EQ(coluna("SELECT Tipo_ID || '/' || Socio_ID FROM Agenda"),
                  c.gravado.isEmpty() ? QStringList() : QStringList{c.gravado});
        EXPECT_EQ(auditoria().size(), c.gravado.isEmpty() ? 0 : 1);
    }

    // Chosen while he could be booked, cancelled at another desk before "&Gravar": not booked.
    run("DELETE FROM Agenda");
    run("DELETE FROM AuditoriaAgenda");
    livro->MontaGrid();
    prompter.clear();
    // Ulisses is chosen while he can still be booked and cancelled before Gravar. The check on
    // saving refuses him with the same message as an empty choice.
    dialogo([](DialogoAgendamento* d) {
        escolhe(d, QStringLiteral("100007"));
        run("UPDATE Socios SET Cancelado = 1 WHERE Tipo_ID = 1 AND Socio_ID = 7");
    });
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    EXPECT_EQ(prompter.texts(), QStringList{nenhum});
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Agenda"), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(auditoria().isEmpty());
}

TEST_F(DentalBooking, AnInvalidDayEmptiesTheGridsAndTurnsTheirActionsOff)
{
    // One slot appointment at 08:30 and one emergency at 10:15, so both grids have something to
    // clear.
    run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Telefone, Emergencia) VALUES"
        " ('2026-03-10 08:30:00', 1, 1, 0, 7, '(11) 98888-7777', 0), ('2026-03-10 10:15:00', 1, 1, 1, 7, NULL, 1)");
    livro->MontaGrid();
    auto* dia = child<dbui::DBDateEdit>(livro, "dtDia");
    auto* grade = child<dbui::StringGrid>(livro, "grdAgenda");
    auto* emergencias = child<dbui::StringGrid>(livro, "grdEmergencias");
    ASSERT_EQ(celula(2, 2), QStringLiteral("Carla Souza"));
    // What the clerk leaves in the day field, typed over the whole of it.
    const struct {
        const char* nome;
        QString digitado;
    } casos[] = {{"erased", QString()}, {"half typed", QStringLiteral("1203")}, {"no such day", QStringLiteral("31022026")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The field is focused and retyped from its start, so the book sees the text as the clerk
        // leaves it.
        dia->setFocus();
        dia->selectAll();
        QTest::keyClick(dia, Qt::Key_Delete);
        dia->home(false);
        QTest::keyClicks(dia, c.digitado);
        prompter.clear();
        // The book's day becomes invalid rather than staying on the former Tuesday.
        EXPECT_FALSE(livro->dia().isValid());
        // Nothing of the former day stays on show, and nothing can act on it.
        EXPECT_EQ(grade->rowCount(), 1);
        EXPECT_TRUE(grade->cell(0, 2).isEmpty());
        EXPECT_TRUE(emergencias->isHidden() || emergencias->rowCount() <= 1);
        EXPECT_EQ(child<QComboBox>(livro, "lcbDentistas")->count(), 0);
        EXPECT_TRUE(child<QLineEdit>(livro, "txtDiaSemana")->text().isEmpty());
        for (QWidget* w : std::initializer_list<QWidget*>{grade, emergencias, child<QPushButton>(livro, "btnAdicionarEncaixe"),
                                                          child<QToolButton>(livro, "btnImprime")})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // Calls made directly, past the disabled widgets, change nothing. Only the squeeze-in
        // button says why, with its dentist-and-shift message.
        livro->removeAgendamento(grade, 2);
        livro->abreAgendamento(grade, 2);
        livro->registraComparecimento(grade, 2);
        livro->btnAdicionarEncaixeClick();
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Selecione o Dentista e o Turno para poder inserir um encaixe.")});
        EXPECT_EQ(coluna("SELECT COUNT(*) FROM Agenda"), QStringList{QStringLiteral("2")});
        EXPECT_TRUE(auditoria().isEmpty());
    }

    // A day typed again brings the book back; a removal's audit line carries the appointment's
    // own day and time.
    dia->selectAll();
    QTest::keyClick(dia, Qt::Key_Delete);
    dia->home(false);
    // Retyping the date restores the grid, its enabled state and the squeeze-in button.
    QTest::keyClicks(dia, QStringLiteral("10032026"));
    ASSERT_EQ(celula(2, 2), QStringLiteral("Carla Souza"));
    EXPECT_TRUE(grade->isEnabled());
    EXPECT_TRUE(child<QPushButton>(livro, "btnAdicionarEncaixe")->isEnabled());
    prompter.clear();
    grade->setCurrentRow(2);
    livro->removeAgendamento(grade, 2);
    // The exclusion line gets the appointment's own date and time, 08:30 on 10 March.
    EXPECT_EQ(coluna("SELECT Data || ' ' || Hora FROM AuditoriaAgenda"), QStringList{QStringLiteral("2026-03-10 08:30")});
}

TEST_F(DentalBooking, TheDialogsHistoryIsNewestFirst)
{
    // Carla's appointments: a miss, an attendance, unmarked ones, one later today and one
    // tomorrow (not listed); and one of her dependant (not hers).
    run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Dependente_ID, Status) VALUES"
        " ('2026-02-24 08:30:00', 1, 1, 0, 7, NULL, 0), ('2026-03-03 09:00:00', 1, 1, 0, 7, NULL, 1),"
        " ('2026-02-17 08:00:00', 1, 1, 0, 7, NULL, 1), ('2026-03-09 08:00:00', 1, 1, 0, 7, NULL, NULL),"
        " ('2026-03-10 09:00:00', 1, 1, 0, 7, NULL, NULL), ('2026-03-11 08:00:00', 1, 1, 0, 7, NULL, 0),"
        " ('2026-03-05 08:00:00', 1, 1, 0, 7, 1, 1)");
    livro->MontaGrid();
    QStringList linhas;
    // With no Gravar the dialog is only read: the history grid is filled once Carla is picked.
    dialogo([&](DialogoAgendamento* d) {
        escolhe(d, QStringLiteral("000007"));
        const auto* historico = child<dbui::StringGrid>(d, "RzDBGrid1");
        // Row 0 is the header; columns 0, 1 and 4 are date, time and status.
        for (int r = 1; r < historico->rowCount(); ++r)
            linhas << historico->cell(r, 0) + u' ' + historico->cell(r, 1) + u' ' + historico->cell(r, 4);
    }, 0);
    livro->abreAgendamento(child<dbui::StringGrid>(livro, "grdAgenda"), 1);
    // Newest first. Today's 09:00 appointment is listed although the clock is at 07:30, while
    // tomorrow's and the dependant's are left out.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("10/03/2026 09:00 "), QStringLiteral("09/03/2026 08:00 "),
                                   QStringLiteral("03/03/2026 09:00 FALTOU"), QStringLiteral("24/02/2026 08:30 COMPARECEU"),
                                   QStringLiteral("17/02/2026 08:00 FALTOU")}));
}
