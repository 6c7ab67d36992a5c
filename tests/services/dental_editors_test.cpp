// The shifts editor with its slot hours and the dentists editor with its weekly assignments,
// driven as a clerk would; the end-date rule with its question, its count and its transaction.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Clock.h"
#include "services/dental/CadDentistas.h"
#include "services/dental/CadTurnos.h"
#include "services/dental/Schedule.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Runs one statement on the current database and discards its result.
void run(const char* sql, const QVariantList& params = {})
{
    db::exec(QString::fromUtf8(sql), params);
}

// Returns the first column of every row as text, in the order the query gives.
QStringList coluna(const char* sql, const QVariantList& params = {})
{
    QSqlQuery q = db::exec(QString::fromUtf8(sql), params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Chooses an item as the clerk's click does.
void escolhe(QComboBox* combo, const QString& texto)
{
    // An empty text is not found, so the index is -1 and the combo is left with no choice. The
    // dialog checks use this to leave a field unchosen.
    const int i = combo->findText(texto);
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // click is completed by hand.
    Q_EMIT combo->activated(i);
}

// 2026-03-01 is a Sunday; the clock stands on Monday 2026-03-02.
const QDate kHoje(2026, 3, 2);

class DentalEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        // Every count "from today on" starts at this Monday 09:00.
        sysclock::setNow(QDateTime(kHoje, QTime(9, 0)));
    }
    void TearDown() override
    {
        // Either form may not have been created in a test. Deleting a null pointer does nothing.
        delete turnos.data();
        delete dentistas.data();
        sysclock::setNow({});
    }
    // Shows the form, makes it the active window and waits, so simulated keys reach its focused
    // widget. A timeout is ignored.
    template <class F> void mostra(F* f)
    {
        f->show();
        QApplication::setActiveWindow(f);
        (void)QTest::qWaitForWindowActive(f);
    }
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformCadTurnos> turnos;
    QPointer<TformCadDentistas> dentistas;
};

} // namespace

TEST(DentalSchedule, WeekdaysNumberedFromSundayInCodeAndSql)
{
    // Transcribed: weekdays 1 Sunday to 7 Saturday and their names.
    const struct {
        QDate dia;
        int numero;
        const char* nome;
    } casos[] = {
        {QDate(2026, 3, 1), 1, "Domingo"},      {QDate(2026, 3, 2), 2, "Segunda-Feira"}, {QDate(2026, 3, 3), 3, "Terça-Feira"},
        {QDate(2026, 3, 4), 4, "Quarta-Feira"}, {QDate(2026, 3, 5), 5, "Quinta-Feira"},  {QDate(2026, 3, 6), 6, "Sexta-Feira"},
        {QDate(2026, 3, 7), 7, "Sábado"},       {QDate(2024, 2, 29), 5, "Quinta-Feira"},
    };
    // Needed because the SQL weekday expression is evaluated through the database.
    TempDatabase database;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dia.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(dental::diaSemana(c.dia), c.numero);
        EXPECT_EQ(dental::nomeDiaSemana(c.numero), QString::fromUtf8(c.nome));
        // The SQL expression must give the same number as the C++ function for a date-time value
        // with a time part. The leap-day case checks a date outside March.
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT ") + dental::diaSemanaSql(QStringLiteral("?")),
                             {dates::toIso(c.dia) + QStringLiteral(" 10:30:00")})
                      .toInt(),
                  c.numero);
    }
    // Numbers outside 1 to 7 have no name.
    EXPECT_EQ(dental::nomeDiaSemana(0), QString());
    EXPECT_EQ(dental::nomeDiaSemana(8), QString());
}

// ---- Shifts

TEST_F(DentalEditors, ShiftHoursListInTimeOrderAndRefuseADuplicate)
{
    run("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 0)");
    turnos = forms::create<TformCadTurnos>();
    mostra(turnos.data());
    // An empty hour field shows only its separator, so removing the colon and spaces leaves
    // nothing.
    EXPECT_TRUE(child<dbui::HoraEdit>(turnos, "txtHora")->text().remove(QLatin1Char(':')).trimmed().isEmpty());
    // The hours panel is enabled because a saved shift is current.
    EXPECT_TRUE(child<QWidget>(turnos, "plHorariosTurno")->isEnabled());
    // Types four digits into the masked hour field, which supplies the colon, then presses the add
    // button.
    auto inclui = [this](const QString& hora) {
        child<dbui::HoraEdit>(turnos, "txtHora")->clear();
        QTest::keyClicks(child<dbui::HoraEdit>(turnos, "txtHora"), hora);
        child<QPushButton>(turnos, "BitBtn1")->click();
    };
    // Added out of order, yet the grid below lists the hours in time order.
    inclui(QStringLiteral("0830"));
    inclui(QStringLiteral("0800"));
    EXPECT_EQ(coluna("SELECT Hora FROM HorariosTurno WHERE TurnoID = 1 ORDER BY Hora"), (QStringList{"08:00", "08:30"}));
    EXPECT_EQ(child<dbui::DBGrid>(turnos, "DBGrid1")->cellText(0, 0), QStringLiteral("08:00"));
    EXPECT_EQ(child<dbui::DBGrid>(turnos, "DBGrid1")->cellText(1, 0), QStringLiteral("08:30"));
    // After a successful add the field is cleared back to its bare separator.
    EXPECT_EQ(child<dbui::HoraEdit>(turnos, "txtHora")->text(), QStringLiteral(":"));
    EXPECT_TRUE(prompter.shown().isEmpty());

    // A hour already in the shift is refused with an error message, and the count stays at 2.
    inclui(QStringLiteral("0800"));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Esta hora já deve ter sido inserida neste turno!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Erro"));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM HorariosTurno WHERE TurnoID = 1"), QStringList{"2"});

    prompter.clear();
    child<dbui::HoraEdit>(turnos, "txtHora")->clear();
    // An empty field is refused before any insert is tried.
    child<QPushButton>(turnos, "BitBtn1")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("É necessário digitar a hora!"));
    // 25:75 is not a valid time, so it is refused and stored nowhere.
    inclui(QStringLiteral("2575"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Hora inválida!"));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM HorariosTurno WHERE TurnoID = 1"), QStringList{"2"});
}

TEST_F(DentalEditors, RemovingHours)
{
    run("INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Dra. Ana')");
    run("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 0), (2, 'Tarde', 0)");
    run("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00'), (1, '08:30')");
    // 08:00 is booked today and next week; one booking of last week does not count.
    run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID) VALUES"
        " ('2026-03-02 08:00:00', 1, 1, 0, 1), ('2026-03-09 08:00:00', 1, 1, 0, 2), ('2026-02-23 08:00:00', 1, 1, 0, 3)");
    turnos = forms::create<TformCadTurnos>();
    mostra(turnos.data());
    // The first hour is current: the question names its bookings from today on.
    prompter.answer(ui::No);
    // The current hour is 08:00, the first in time order.
    child<QPushButton>(turnos, "btnExcluir")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Exclusão de horas"));
    // The two bookings are today's and next week's at 08:00. Last week's is before today and is
    // not counted.
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("2 agendamento(s)")));
    EXPECT_TRUE(prompter.lastText().endsWith(QStringLiteral("Deseja excluir esta Hora deste Turno?")));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM HorariosTurno"), QStringList{"2"});

    prompter.clear();
    prompter.answer(ui::Yes);
    // The Delete key in the grid leads to the same question, answered Yes this time.
    QTest::keyClick(child<dbui::DBGrid>(turnos, "DBGrid1"), Qt::Key_Delete);
    EXPECT_EQ(coluna("SELECT Hora FROM HorariosTurno"), QStringList{"08:30"});
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Agenda"), QStringList{"3"}) << "bookings stay, off the slots";

    // The second shift has no hours: "Excluir" asks nothing.
    child<QToolButton>(turnos, "btnProximo")->click();
    prompter.clear();
    child<QPushButton>(turnos, "btnExcluir")->click();
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(DentalEditors, DeletingAShift)
{
    run("INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Dra. Ana')");
    run("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 0), (2, 'Tarde', 0)");
    run("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00'), (2, '14:00')");
    // Shift 1 is booked today, while shift 2 has only a past booking.
    run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID) VALUES"
        " ('2026-03-02 08:00:00', 1, 1, 0, 1), ('2026-02-23 14:00:00', 1, 2, 0, 2)");
    turnos = forms::create<TformCadTurnos>();
    mostra(turnos.data());

    // A shift booked today is kept, with its hours; the message says how many and what to do.
    child<QToolButton>(turnos, "btnExclui")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("1 agendamento(s)")));
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("data de término")));
    EXPECT_EQ(coluna("SELECT TurnoID FROM Turnos ORDER BY TurnoID"), (QStringList{"1", "2"}));

    // Refused at the confirmation: the shift keeps its hours.
    child<QToolButton>(turnos, "btnProximo")->click();
    prompter.clear();
    // Shift 2 has no current bookings, so the generic confirmation is asked. No keeps everything.
    prompter.answer(ui::No);
    child<QToolButton>(turnos, "btnExclui")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja realmente excluir o registro?"));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM HorariosTurno WHERE TurnoID = 2"), QStringList{"1"});

    // Confirmed: the shift goes with its hours and its past appointment.
    prompter.answer(ui::Yes);
    child<QToolButton>(turnos, "btnExclui")->click();
    EXPECT_EQ(coluna("SELECT TurnoID FROM Turnos"), QStringList{"1"});
    // The confirmed delete also removed the shift's hours.
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM HorariosTurno WHERE TurnoID = 2"), QStringList{"0"});
}

TEST_F(DentalEditors, ShiftNameIsRequiredAndHoursWaitForASavedShift)
{
    turnos = forms::create<TformCadTurnos>();
    mostra(turnos.data());
    EXPECT_FALSE(child<QWidget>(turnos, "plHorariosTurno")->isEnabled()) << "no shift yet";
    // A new record takes code 1 on the empty table. The hours panel stays disabled until the
    // record is saved.
    child<QToolButton>(turnos, "btnNovo")->click();
    EXPECT_EQ(turnos->tbCadastro->value(QStringLiteral("TurnoID")).toInt(), 1);
    EXPECT_FALSE(child<QWidget>(turnos, "plHorariosTurno")->isEnabled());
    // Saving without a description is refused with the required-field message.
    turnos->gravar();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("O campo Descrição é de preenchimento obrigatório!"));
    QTest::keyClicks(child<dbui::DBEdit>(turnos, "DBEdit1"), QStringLiteral("Noite"));
    child<dbui::DBCheckBox>(turnos, "ckEmergencia")->click();
    QTest::keyClick(child<dbui::DBEdit>(turnos, "DBEdit1"), Qt::Key_Return); // Enter in the name saves
    // Checks the description and the emergency flag stored by the Enter key.
    EXPECT_EQ(coluna("SELECT Descricao || '/' || Emergencia FROM Turnos"), QStringList{"Noite/1"});
    // Once the shift is saved, its hours can be added.
    EXPECT_TRUE(child<QWidget>(turnos, "plHorariosTurno")->isEnabled());
}

// ---- Dentists and assignments

namespace {

// Adds the dentists form on top of the base fixture: one dentist, two shifts, one Monday-morning
// assignment and six appointments. The form is deleted by the base TearDown.
class DentalAssignments : public DentalEditors {
protected:
    void SetUp() override
    {
        DentalEditors::SetUp();
        run("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (1, 'Dra. Ana', 0)");
        run("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 0), (2, 'Tarde', 0)");
        // An open-ended Monday morning.
        run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni, DataFim) VALUES (1, 2, 1, '2026-01-05', "
            "NULL)");
        // Mondays 2, 9, 16 and 23 March in the morning; a Tuesday morning; a Monday afternoon.
        run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID) VALUES"
            " ('2026-03-02 08:00:00', 1, 1, 0, 1), ('2026-03-09 08:00:00', 1, 1, 0, 2),"
            " ('2026-03-16 08:00:00', 1, 1, 0, 3), ('2026-03-23 10:30:00', 1, 1, 0, 4),"
            " ('2026-03-17 08:00:00', 1, 1, 0, 5), ('2026-03-16 14:00:00', 1, 2, 0, 6)");
        // Created after the inserts, so the form opens on this data.
        dentistas = forms::create<TformCadDentistas>();
        mostra(dentistas.data());
    }
    // Opens the assignment dialog with "Alterar" (or "Inserir") and lets `preenche` type into it.
    void dialogo(bool novo, const std::function<void(TfrmTurnosDentista*)>& preenche)
    {
        // The handler must be set before the click, because the modal dialog runs inside the
        // click. It fills the dialog, presses the store button and returns the dialog's result as
        // the exec result.
        prompter.onDialog([preenche](QDialog* d) {
            auto* dlg = static_cast<TfrmTurnosDentista*>(d);
            preenche(dlg);
            child<QPushButton>(dlg, "btnGrava")->click();
            return dlg->result();
        });
        (novo ? child<QPushButton>(dentistas, "btnIncTurno") : child<QPushButton>(dentistas, "btnAltTurno"))->click();
    }
    // Clears the masked date and types from the first position, so ddMMyyyy digits land in order.
    // An empty string leaves the date blank.
    static void digita(dbui::DBDateEdit* e, const QString& data)
    {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        e->setCursorPosition(0);
        QTest::keyClicks(e, data);
    }
    static QStringList agenda() { return coluna("SELECT DataHora FROM Agenda ORDER BY DataHora"); }
};

// All six appointments in date-time order: the state when nothing is removed.
const QStringList kTodas{"2026-03-02 08:00:00", "2026-03-09 08:00:00", "2026-03-16 08:00:00",
                         "2026-03-16 14:00:00", "2026-03-17 08:00:00", "2026-03-23 10:30:00"};

} // namespace

TEST_F(DentalAssignments, EndDateRule)
{
    struct Caso {
        const char* nome;
        const char* outra; // another assignment of the same dentist, weekday and shift
        const char* fim;   // typed end date
        // The answer given to the end-date question.
        int resposta;
        bool pergunta;
        // The count expected both in the question and in the deletion notice.
        int contados;
        QStringList restam;
    };
    // Ending on the second Monday removes the third and fourth Monday mornings (2), including one
    // at a non-slot hour. The Tuesday and the afternoon are never touched. A covering assignment
    // from the Friday saves the fourth Monday (1). Ending on the last Monday of the month leaves
    // nothing to remove (0), yet the question is still asked.
    const Caso casos[] = {
        {"ending on a Monday keeps that Monday and removes the later ones",
         nullptr,
         "09032026",
         ui::Yes,
         true,
         2,
         {"2026-03-02 08:00:00", "2026-03-09 08:00:00", "2026-03-16 14:00:00", "2026-03-17 08:00:00"}},
        {"No keeps the appointments and still stores the end date", nullptr, "09032026", ui::No, true, 2, kTodas},
        {"a day another assignment still covers is left out",
         "2026-03-20",
         "09032026",
         ui::Yes,
         true,
         1,
         {"2026-03-02 08:00:00", "2026-03-09 08:00:00", "2026-03-16 14:00:00", "2026-03-17 08:00:00", "2026-03-23 10:30:00"}},
        {"the question is asked with nothing to remove", nullptr, "30032026", ui::Yes, true, 0, kTodas},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from the same six appointments, since a previous case may have removed
        // some.
        run("DELETE FROM Agenda WHERE 1");
        run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID) VALUES"
            " ('2026-03-02 08:00:00', 1, 1, 0, 1), ('2026-03-09 08:00:00', 1, 1, 0, 2),"
            " ('2026-03-16 08:00:00', 1, 1, 0, 3), ('2026-03-23 10:30:00', 1, 1, 0, 4),"
            " ('2026-03-17 08:00:00', 1, 1, 0, 5), ('2026-03-16 14:00:00', 1, 2, 0, 6)");
        // Removes the covering assignment of an earlier case and reopens the original one.
        run("DELETE FROM HorariosDentista WHERE DataIni <> '2026-01-05'");
        run("UPDATE HorariosDentista SET DataFim = NULL");
        if (c.outra)
            run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 2, 1, ?)",
                {QString::fromLatin1(c.outra)});
        // Refreshes and moves to the original assignment so that "Alterar" edits it.
        dentistas->qrTurnosDentista->refresh();
        dentistas->qrTurnosDentista->locate(QStringLiteral("DataIni"), QStringLiteral("2026-01-05"));
        prompter.clear();
        prompter.answer(c.resposta);
        dialogo(false,
                [&c](TfrmTurnosDentista* d) { digita(child<dbui::DBDateEdit>(d, "dtDataFim"), QString::fromLatin1(c.fim)); });
        ASSERT_GE(prompter.shown().size(), 1);
        const auto& pergunta = prompter.shown()[0];
        EXPECT_EQ(pergunta.title, QStringLiteral("Término de Turno"));
        EXPECT_EQ(pergunta.text,
                  QStringLiteral("ATENÇÃO! Ao indicar a data de término, todos os agendamentos posteriores a "
                                 "data de términos serão excluídos - Quantidade: %1. Deseja continuar?")
                      .arg(c.contados));
        EXPECT_EQ(pergunta.buttons, ui::Yes | ui::No);
        // After Yes, a second message reports the same count that was removed.
        if (c.resposta == ui::Yes) {
            ASSERT_EQ(prompter.shown().size(), 2);
            EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("Foram excluídos %1 agendamentos.").arg(c.contados));
            EXPECT_EQ(prompter.shown()[1].title, QStringLiteral("Exclusão de Agendamentos"));
        } else {
            EXPECT_EQ(prompter.shown().size(), 1);
        }
        EXPECT_EQ(agenda(), c.restam);
        // The end date is stored in ISO form whatever the answer was.
        EXPECT_EQ(coluna("SELECT DataFim FROM HorariosDentista WHERE DataIni = '2026-01-05'"),
                  QStringList{dates::toIso(QDate::fromString(QString::fromLatin1(c.fim), QStringLiteral("ddMMyyyy")))});
        // The dialog leaves the assignment grid out of edit mode.
        EXPECT_FALSE(dentistas->qrTurnosDentista->isEditing());
    }
}

TEST_F(DentalAssignments, ChangesThatLeaveTheEndDateAloneAskNothing)
{
    // An end date already stored. Keeping it unchanged must not ask the question.
    run("UPDATE HorariosDentista SET DataFim = '2026-12-28'");
    dentistas->qrTurnosDentista->refresh();
    // Only the shift changes.
    dialogo(false, [](TfrmTurnosDentista* d) { escolhe(child<dbui::DBLookupCombo>(d, "lcbTurno"), QStringLiteral("Tarde")); });
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(coluna("SELECT TurnoID || ' ' || DataFim FROM HorariosDentista"), QStringList{"2 2026-12-28"});
    // The end date is cleared.
    dialogo(false, [](TfrmTurnosDentista* d) { child<dbui::DBDateEdit>(d, "dtDataFim")->clearDate(); });
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(coluna("SELECT COALESCE(DataFim, 'aberto') FROM HorariosDentista"), QStringList{"aberto"});
    EXPECT_EQ(agenda(), kTodas);
}

TEST_F(DentalAssignments, AFailedStoreRemovesNothing)
{
    // A second Monday-morning assignment from the same start: the store is refused, and the
    // appointments its end date would have removed are still there.
    prompter.answer(ui::Yes);
    dialogo(true, [](TfrmTurnosDentista* d) {
        escolhe(child<dbui::DBLookupCombo>(d, "lcbDiaSemana"), QStringLiteral("Segunda-Feira"));
        escolhe(child<dbui::DBLookupCombo>(d, "lcbTurno"), QStringLiteral("Manhã"));
        digita(child<dbui::DBDateEdit>(d, "dtDataIni"), QStringLiteral("05012026"));
        digita(child<dbui::DBDateEdit>(d, "dtDataFim"), QStringLiteral("09032026"));
    });
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("Este Horário já deve ter sido incluído para este dentista!"));
    EXPECT_EQ(prompter.shown()[1].title, QStringLiteral("Erro"));
    // The question was answered Yes, yet every appointment remains, because removal happens only
    // with a successful store.
    EXPECT_EQ(agenda(), kTodas);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM HorariosDentista"), QStringList{"1"});
    EXPECT_FALSE(dentistas->qrTurnosDentista->isEditing()) << "closing the dialog gives the row up";
}

TEST_F(DentalAssignments, DialogChecks)
{
    struct Caso {
        const char* nome;
        const char* dia;
        const char* turno;
        const char* inicio;
        const char* fim;
        const char* mensagem;
    };
    // Each case fills the fields before the one it leaves wrong. The checks therefore run in
    // order: weekday, shift, start date, then end date not before start.
    const Caso casos[] = {
        {"no weekday", "", "Tarde", "01032026", "", "É necessário selecionar o Dia da semana!"},
        {"no shift", "Sexta-Feira", "", "01032026", "", "É necessário selecionar o Turno!"},
        {"no start date", "Sexta-Feira", "Tarde", "", "", "É necessário informar a Data de Início!"},
        {"end before start", "Sexta-Feira", "Tarde", "01032026", "28022026",
         "A Data de Término não pode ser anterior à Data de Início!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        prompter.clear();
        dialogo(true, [&c](TfrmTurnosDentista* d) {
            escolhe(child<dbui::DBLookupCombo>(d, "lcbDiaSemana"), QString::fromUtf8(c.dia));
            escolhe(child<dbui::DBLookupCombo>(d, "lcbTurno"), QString::fromUtf8(c.turno));
            digita(child<dbui::DBDateEdit>(d, "dtDataIni"), QString::fromLatin1(c.inicio));
            digita(child<dbui::DBDateEdit>(d, "dtDataFim"), QString::fromLatin1(c.fim));
        });
        // Exactly one warning, titled Atenção, and the assignment count stays at 1.
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(coluna("SELECT COUNT(*) FROM HorariosDentista"), QStringList{"1"});
    }
    // All filled in: stored, listed with the weekday's name and the shift's description.
    prompter.clear();
    // Friday (6), afternoon (2) and a start date with no end date: stored with no question.
    dialogo(true, [](TfrmTurnosDentista* d) {
        escolhe(child<dbui::DBLookupCombo>(d, "lcbDiaSemana"), QStringLiteral("Sexta-Feira"));
        escolhe(child<dbui::DBLookupCombo>(d, "lcbTurno"), QStringLiteral("Tarde"));
        digita(child<dbui::DBDateEdit>(d, "dtDataIni"), QStringLiteral("06032026"));
    });
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(coluna("SELECT DentistaID || ' ' || DiaSemana || ' ' || TurnoID || ' ' || DataIni FROM HorariosDentista"
                     " ORDER BY DiaSemana"),
              (QStringList{"1 2 1 2026-01-05", "1 6 2 2026-03-06"}));
    ASSERT_EQ(child<dbui::DBGrid>(dentistas, "DBGrid1")->datasetModel()->rowCount(), 2);
    // Column 2 shows the weekday's name rather than its number, and column 3 shows the shift's
    // description.
    EXPECT_EQ(child<dbui::DBGrid>(dentistas, "DBGrid1")->cellText(1, 2), QStringLiteral("Sexta-Feira"));
    EXPECT_EQ(child<dbui::DBGrid>(dentistas, "DBGrid1")->cellText(1, 3), QStringLiteral("Tarde"));
}

TEST_F(DentalAssignments, DeletesRefusedWhileAppointmentsLieAhead)
{
    // The assignment: four Monday mornings from today on.
    child<QPushButton>(dentistas, "btnExcTurno")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("4 agendamento(s)")));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM HorariosDentista"), QStringList{"1"});
    // The dentist: all six.
    prompter.clear();
    // All six appointments lie from today on, so the dentist is kept.
    child<QToolButton>(dentistas, "btnExclui")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("6 agendamento(s)")));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Dentistas"), QStringList{"1"});

    // Ended before today and with only past appointments, the assignment may go; none is deleted.
    run("UPDATE Agenda SET DataHora = replace(DataHora, '2026-03', '2026-02')");
    run("UPDATE HorariosDentista SET DataFim = '2026-02-28'");
    dentistas->qrTurnosDentista->refresh();
    prompter.clear();
    prompter.answer(ui::Yes);
    // With an end before today and only past appointments, the plain confirmation appears. Yes
    // removes the assignment and leaves the appointments.
    child<QPushButton>(dentistas, "btnExcTurno")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja excluir este Turno deste Dentista?"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Exclusão de horários"));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM HorariosDentista"), QStringList{"0"});
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Agenda"), QStringList{"6"});
    // With no assignment left, only insertion stays enabled.
    EXPECT_FALSE(child<QPushButton>(dentistas, "btnAltTurno")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dentistas, "btnExcTurno")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(dentistas, "btnIncTurno")->isEnabled());
}

TEST_F(DentalEditors, NewDentistStartsFeminineAndOpensTheAssignmentsOnceSaved)
{
    dentistas = forms::create<TformCadDentistas>();
    mostra(dentistas.data());
    EXPECT_FALSE(child<QWidget>(dentistas, "plTurnos")->isEnabled()) << "no dentist yet";
    child<QToolButton>(dentistas, "btnNovo")->click();
    // The first code is 1, and sex starts at 0.
    EXPECT_EQ(dentistas->tbCadastro->value(QStringLiteral("DentistaID")).toInt(), 1);
    EXPECT_EQ(dentistas->tbCadastro->value(QStringLiteral("Sexo")).toInt(), 0);
    // Saving without a name gives the required-field message.
    dentistas->gravar();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("O campo Nome é de preenchimento obrigatório!"));
    QTest::keyClicks(child<dbui::DBEdit>(dentistas, "DBEdit1"), QStringLiteral("Dr. Caio"));
    // Enter in the name field saves the record.
    QTest::keyClick(child<dbui::DBEdit>(dentistas, "DBEdit1"), Qt::Key_Return);
    EXPECT_EQ(coluna("SELECT DentistaID || ' ' || Nome || ' ' || Sexo FROM Dentistas"), QStringList{"1 Dr. Caio 0"});
    EXPECT_TRUE(child<QWidget>(dentistas, "plTurnos")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(dentistas, "btnIncTurno")->isEnabled());
    // No assignment exists yet, so change is disabled while insert is enabled.
    EXPECT_FALSE(child<QPushButton>(dentistas, "btnAltTurno")->isEnabled());
}

// A dentist saved a moment ago takes his first shift: it shows in his grid at once, ready to be
// changed or removed, without moving to another dentist and back.
TEST_F(DentalAssignments, ANewDentistsFirstShiftShowsInHisGridAtOnce)
{
    // Dentist 1 exists, so the new one takes code 2.
    child<QToolButton>(dentistas, "btnNovo")->click();
    QTest::keyClicks(child<dbui::DBEdit>(dentistas, "DBEdit1"), QStringLiteral("Dr. Caio"));
    QTest::keyClick(child<dbui::DBEdit>(dentistas, "DBEdit1"), Qt::Key_Return);
    ASSERT_EQ(coluna("SELECT DentistaID FROM Dentistas WHERE Nome = 'Dr. Caio'"), QStringList{"2"});
    // Wednesday is weekday 4 and the afternoon is shift 2.
    dialogo(true, [](TfrmTurnosDentista* d) {
        escolhe(child<dbui::DBLookupCombo>(d, "lcbDiaSemana"), QStringLiteral("Quarta-Feira"));
        escolhe(child<dbui::DBLookupCombo>(d, "lcbTurno"), QStringLiteral("Tarde"));
        digita(child<dbui::DBDateEdit>(d, "dtDataIni"), QStringLiteral("04032026"));
    });
    // Any message shown is printed when this fails.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(coluna("SELECT DentistaID || ' ' || DiaSemana || ' ' || TurnoID FROM HorariosDentista WHERE DentistaID = 2"),
              QStringList{"2 4 2"});
    const auto* grade = child<dbui::DBGrid>(dentistas, "DBGrid1");
    // The grid shows the new assignment without moving to another dentist and back.
    ASSERT_EQ(grade->datasetModel()->rowCount(), 1);
    EXPECT_EQ(grade->cellText(0, 2), QStringLiteral("Quarta-Feira"));
    EXPECT_EQ(grade->cellText(0, 3), QStringLiteral("Tarde"));
    EXPECT_TRUE(child<QPushButton>(dentistas, "btnAltTurno")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(dentistas, "btnExcTurno")->isEnabled());
}

// Two desks number a new shift alike: the one that saves second is told which field holds the
// repeated value as the clerk sees it beside the field, not by its column's name.
TEST_F(DentalEditors, ARepeatedCodeIsNamedByTheCaptionOfItsField)
{
    turnos = forms::create<TformCadTurnos>();
    mostra(turnos.data());
    child<QToolButton>(turnos, "btnNovo")->click();
    // The code is taken while the table is still empty.
    ASSERT_EQ(turnos->tbCadastro->value(QStringLiteral("TurnoID")).toInt(), 1);
    QTest::keyClicks(child<dbui::DBEdit>(turnos, "DBEdit1"), QStringLiteral("Noite"));
    // A second connection to the same file stores code 1 before this form saves.
    testing_support::DeskConnection outra(database.file());
    outra.run(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 0)"));
    QTest::keyClick(child<dbui::DBEdit>(turnos, "DBEdit1"), Qt::Key_Return);
    // The clash message names the field by its caption, Código.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Já existe um registro com este valor em Código."));
    // The failed save leaves only the other desk's row.
    EXPECT_EQ(coluna("SELECT Descricao FROM Turnos"), QStringList{"Manhã"});
}
