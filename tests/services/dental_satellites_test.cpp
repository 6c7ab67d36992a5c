// The dental book's finders and viewers over one small clinic: a Monday (14/12/2026) with
// three dentists, two shifts and a few appointments, members and dependants with names that
// begin alike, blocks and audit lines.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/StringGrid.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "services/dental/AuditoriaAgenda.h"
#include "services/dental/CadBloqueiosDentista.h"
#include "services/dental/DiaAgenda.h"
#include "services/dental/DisponibilidadeDentista.h"
#include "services/dental/FotoDentista.h"
#include "services/dental/HistoricoPaciente.h"
#include "services/dental/PatientLookup.h"
#include "services/dental/PatientRules.h"
#include "services/dental/ProcPacienteDentista.h"
#include "services/dental/SatelliteQueries.h"
#include "services/dental/Satellites.h"
#include "support/FakePrompter.h"
#include "support/MemberPicker.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::chooseMember;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// SetUp pins the clock to 10:30 on this day. So every "today" the forms read resolves to it: the
// new block's date, the availability calendar and the history day. Its weekday number, 2, matches
// the Monday assignments of the set-up.
const QDate kHoje(2026, 12, 14); // a Monday

// Runs a set-up or mid-test statement with bound values and drops its result. The values travel as
// parameters, so names with quotes or accents need no escaping.
void run(const QString& sql, const QVariantList& params = {})
{
    db::exec(sql, params);
}

// Inserts an active, uncancelled member and fills NomeBusca with db::foldForSearch of the name.
// Extra columns go in `extra`, with one placeholder per value in `extraValues`. For example,
// socio(1, 8, "ANA", "PodeAgendarDentista", {1}) builds "..., Cancelado, PodeAgendarDentista)
// VALUES (?, ?, ?, ?, 1, 0, ?)" and binds the four base values plus 1.
void socio(int tipo, qint64 numero, const QString& nome, const QString& extra = {}, const QVariantList& extraValues = {})
{
    QVariantList v{tipo, numero, nome, db::foldForSearch(nome)};
    v << extraValues;
    run(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, Ativo, Cancelado%1) VALUES (?, ?, ?, ?, 1, 0%2)")
            .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra,
                 extra.isEmpty() ? QString() : QString(QStringLiteral(", ?")).repeated(int(extraValues.size()))),
        v);
}

// Adds a dependant with relationship 3 unless told otherwise. An empty birth date is stored as
// NULL rather than as an empty text, and NomeBusca again holds the folded name.
void dependente(int tipo, qint64 numero, int dep, const QString& nome, int parentesco = 3, const QString& nascimento = {})
{
    run(QStringLiteral(
            "INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, NomeBusca, Parentesco_ID, DataNascimento)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {tipo, numero, dep, nome, db::foldForSearch(nome), parentesco, nascimento.isEmpty() ? QVariant() : QVariant(nascimento)});
}

// Books one appointment. A null `dep` is the member's own visit, and a null `status` is an
// attendance not yet marked (statusTexto reads 0 as attended and 1 as missed). `emergencia` and
// `encaixe` are 0/1 flags for an emergency and a squeeze-in.
void agenda(const QString& dataHora, int dentista, int turno, int tipo, qint64 numero, const QVariant& dep = {},
            int emergencia = 0, const QVariant& status = {}, int encaixe = 0)
{
    run(QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Dependente_ID, Emergencia,"
                       " Status, Encaixe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {dataHora, dentista, turno, tipo, numero, dep, emergencia, status, encaixe});
}

// Google Test builds a new fixture for each test, so every test gets its own TempDatabase and its
// own FakePrompter. The prompter records the messages the code shows and hands modal dialogs to
// the handler set with onDialog.
class DentalSatellites : public ::testing::Test {
protected:
    // Fills the clinic every test shares: three dentists, dated dentist assignments, five members,
    // employment rows and four dependants. The morning shift has eight slot hours and takes
    // emergencies; the afternoon shift has four and does not. Appointments are left to
    // agendamentos(), so tests that need an empty book simply skip it.
    void SetUp() override
    {
        sysclock::setNow(QDateTime(kHoje, QTime(10, 30)));
        session().NivelUsuario = 9;
        // The audit right starts off; BookOpensTheAudit turns it on only after checking the
        // refusal.
        session().AuditoriaDentista = false;
        // Sets three emergency places, turns both user-member switches off and sets exclusion ages
        // of 21. WhoTheListsOffer and BlockEditorStoredBlocks rewrite the switches mid-test.
        run(QStringLiteral("UPDATE Sindicato SET MaxEmergenciaDentista = 3, SocioUsuarioDentista = 0,"
                           " SocioUsuarioAgendaEmergencia = 0, IdadeExclusao = 21, IdadeExclusaoF = 21"));
        run(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES"
                           " (1, 'Bruno Reis', 1), (2, 'Ana Lima', 0), (3, 'Carla Dias', 0)"));
        run(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 1), (2, 'Tarde', 0)"));
        // The morning hours, 08:00 to 15:00, give the 8 in the availability counts and the list
        // freeHours subtracts from. The afternoon's 13:00 to 16:00 give the 4.
        for (const char* h : {"08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00"})
            run(QStringLiteral("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, ?)"), {QString::fromLatin1(h)});
        for (const char* h : {"13:00", "14:00", "15:00", "16:00"})
            run(QStringLiteral("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (2, ?)"), {QString::fromLatin1(h)});
        // Mondays are weekday 2, Tuesdays 3.
        run(QStringLiteral("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni, DataFim) VALUES"
                           " (1, 2, 1, '2026-11-02', NULL),"         // open-ended from last month
                           " (2, 2, 2, '2026-10-05', '2026-12-13')," // ended yesterday
                           " (3, 2, 2, '2026-11-01', '2026-12-31')," // ends later
                           " (3, 2, 1, '2026-12-15', NULL),"         // begins after today
                           " (1, 3, 2, '2026-11-03', NULL)"));       // Tuesdays
        // Members 0/42 and 2/42 share a number under different types, and the number search must
        // match both. 1/8 and 1/9 are the user members of WhoTheListsOffer; only 1/8 has
        // PodeAgendarDentista set.
        socio(0, 42, QStringLiteral("ANA PAULA SOUZA"));
        socio(2, 42, QStringLiteral("MARIANA COSTA"));
        socio(0, 7, QStringLiteral("JOSÉ ALVES"));
        socio(1, 8, QStringLiteral("ANA"), QStringLiteral("PodeAgendarDentista"), {1});
        socio(1, 9, QStringLiteral("ÁLVARO USUÁRIO"));
        // Member 0/42 has one employment row and 0/7 has three; 0/50, added later, has none. Every
        // list below expects 0/7's appointments once, so no query may repeat a row per employment.
        run(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES"
                           " (0, 42, 10, '2020-01-01'), (0, 7, 10, '2020-01-01'), (0, 7, 11, '2021-01-01'),"
                           " (0, 7, 12, '2022-01-01')"));
        // ANA CLARA ALVES starts like the members named ANA, so the name search must tell a
        // dependant's visit from a member's.
        dependente(0, 7, 1, QStringLiteral("ANA CLARA ALVES"));
        dependente(0, 42, 2, QStringLiteral("PEDRO SOUZA"));
        dependente(2, 42, 1, QStringLiteral("LUIZA COSTA"));
        // Born 2000-01-10, RAFAEL is 26 on 14/12/2026, past the exclusion age of 21. The dependant
        // lookups leave him out and offer PEDRO SOUZA alone.
        dependente(0, 42, 3, QStringLiteral("RAFAEL SOUZA"), 11, QStringLiteral("2000-01-10")); // over age
    }
    void TearDown() override
    {
        // The block editor is the one form here opened without a modal loop. Deleting any instance
        // left open keeps it from outliving the test's database; when none is open this deletes a
        // null pointer, which does nothing.
        delete forms::instance<TformCadBloqueiosDentista>();
        // Clears the pinned time; the next test pins its own in SetUp.
        sysclock::setNow({});
    }

    // The appointments of the search and the history.
    static void agendamentos()
    {
        // On Monday 14/12, Bruno's morning has normal visits at 08, 09 (José's dependant) and 10
        // (member 2/42), plus an emergency at 11. Carla's afternoon fills all four slots and adds
        // a 13:30 squeeze-in. Then comes one visit the next morning and four past ones with
        // attendance marked: 10/12 and 05/12 attended, 01/12 and 20/11 missed.
        agenda("2026-12-14 08:00:00", 1, 1, 0, 42);
        agenda("2026-12-14 09:00:00", 1, 1, 0, 7, 1);
        agenda("2026-12-14 10:00:00", 1, 1, 2, 42);
        agenda("2026-12-14 11:00:00", 1, 1, 1, 8, {}, 1); // an emergency in a slot hour
        agenda("2026-12-14 13:00:00", 3, 2, 0, 42, 2);
        agenda("2026-12-14 14:00:00", 3, 2, 0, 7);
        agenda("2026-12-14 15:00:00", 3, 2, 1, 9);
        agenda("2026-12-14 16:00:00", 3, 2, 0, 42);
        agenda("2026-12-14 13:30:00", 3, 2, 0, 42, {}, 0, {}, 1); // a squeeze-in
        agenda("2026-12-15 08:00:00", 1, 1, 0, 42);
        agenda("2026-12-10 09:00:00", 2, 2, 0, 42, {}, 0, 0);
        agenda("2026-12-01 10:00:00", 2, 2, 0, 42, {}, 0, 1);
        agenda("2026-11-20 10:00:00", 2, 2, 0, 42, {}, 0, 1);
        agenda("2026-12-05 09:00:00", 1, 1, 0, 42, {}, 0, 0);
    }

    TempDatabase database;
    // Its lastText() and shown() read back what the code under test said; clear() forgets it
    // between steps.
    FakePrompter prompter;
};

// Renders availability rows as "dentist/shift free emergencyFree" joined by "; ", so an empty
// result compares equal to "".
QString availabilityText(const QList<dental::Disponibilidade>& rows)
{
    QStringList out;
    for (const dental::Disponibilidade& d : rows)
        out << QStringLiteral("%1/%2 %3 %4").arg(d.dentista, d.turno).arg(d.disponiveis).arg(d.disponiveisEmergencia);
    return out.join(QStringLiteral("; "));
}

// Runs the search SQL with its bound values and renders each row as "Data Hora Dentista Paciente
// Emergencia". Columns are read by name, so their order in the query does not matter.
QStringList searchRows(const dental::SearchFilter& f)
{
    const db::SqlText q = dental::searchQuery(f);
    QSqlQuery r = db::exec(q.sql, q.values);
    QStringList out;
    while (r.next())
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(r.value(QStringLiteral("Data")).toString(), r.value(QStringLiteral("Hora")).toString(),
                        r.value(QStringLiteral("Dentista")).toString(), r.value(QStringLiteral("Paciente")).toString(),
                        r.value(QStringLiteral("Emergencia")).toString());
    return out;
}

// Asks SQLite for the query's plan with the same bound values. Column 3 of EXPLAIN QUERY PLAN is
// the detail text, such as "SCAN x" or "SEARCH x USING INDEX ...".
QStringList planOf(const db::SqlText& q)
{
    QSqlQuery r = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.values);
    QStringList lines;
    while (r.next())
        lines << r.value(3).toString();
    return lines;
}

// QLabel::pixmap() returns the picture by value; a label showing nothing gives a null pixmap.
QPixmap pixmapOf(const QLabel* label)
{
    return label->pixmap();
}

} // namespace

// diaSemana and the search's SQL both number weekdays 1 for Sunday to 7 for Saturday.
// nomeDiaSemana gives an empty name outside 1..7, and statusTexto names only 0 and 1.
TEST_F(DentalSatellites, WeekdaysAndAttendanceWording)
{
    struct Case {
        QDate dia;
        int numero;
        const char* nome;
    };
    const Case cases[] = {
        {QDate(2026, 12, 13), 1, "Domingo"},      {QDate(2026, 12, 14), 2, "Segunda-Feira"},
        {QDate(2026, 12, 15), 3, "Terça-Feira"},  {QDate(2026, 12, 16), 4, "Quarta-Feira"},
        {QDate(2026, 12, 17), 5, "Quinta-Feira"}, {QDate(2026, 12, 18), 6, "Sexta-Feira"},
        {QDate(2026, 12, 19), 7, "Sábado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(dental::diaSemana(c.dia), c.numero);
        EXPECT_EQ(dental::nomeDiaSemana(c.numero), QString::fromUtf8(c.nome));
    }
    EXPECT_EQ(dental::nomeDiaSemana(0), QString());
    EXPECT_EQ(dental::nomeDiaSemana(8), QString());
    EXPECT_EQ(dental::statusTexto(0), QStringLiteral("COMPARECEU"));
    EXPECT_EQ(dental::statusTexto(1), QStringLiteral("FALTOU"));
    EXPECT_EQ(dental::statusTexto(QVariant()), QString());
    // An empty text is an attendance not recorded yet, as the book shows it (not "COMPARECEU").
    EXPECT_EQ(dental::statusTexto(QString()), QString());
    EXPECT_EQ(dental::statusTexto(QStringLiteral("")), QString());
    // 2 is neither attended nor missed, so it shows blank like an unmarked visit.
    EXPECT_EQ(dental::statusTexto(2), QString());
    // The weekday the search computes in SQL is the same numbering.
    agenda("2026-12-19 08:00:00", 1, 1, 0, 42);
    // Without agendamentos() the book holds only these two visits, on the Sunday and Saturday at
    // the ends of the searched week. The search orders by date first, so Sunday 13/12 (1) comes
    // before Saturday 19/12 (7).
    agenda("2026-12-13 08:00:00", 1, 1, 0, 42);
    const db::SqlText q = dental::searchQuery({QDate(2026, 12, 13), QDate(2026, 12, 19), 0, {}});
    QSqlQuery r = db::exec(q.sql, q.values);
    QList<int> dias;
    while (r.next())
        dias << r.value(QStringLiteral("DiaSemana")).toInt();
    EXPECT_EQ(dias, (QList<int>{1, 7}));
}

TEST_F(DentalSatellites, PatientKeys)
{
    // patientId writes the type digit, then the number zero-padded to five digits.
    EXPECT_EQ(dental::patientId(0, 42), QStringLiteral("000042"));
    EXPECT_EQ(dental::patientId(2, 12345), QStringLiteral("212345"));
    struct Case {
        const char* id;
        int tipo;
        qint64 socio;
    };
    // parsePatientId reads the first digit as the type and the rest as the number, so "1000008" is
    // 1/8 even with six digits after the type. Type 3, a lone digit, an empty text, letters and
    // number 0 all give the invalid key {-1, 0}.
    const Case cases[] = {{"000042", 0, 42}, {"212345", 2, 12345}, {"1000008", 1, 8}, {"300001", -1, 0},
                          {"0", -1, 0},      {"", -1, 0},          {"0abc", -1, 0},   {"000000", -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const dental::PatientKey k = dental::parsePatientId(QString::fromLatin1(c.id));
        EXPECT_EQ(k.tipo, c.tipo);
        EXPECT_EQ(k.socio, c.socio);
    }
}

// For each dentist assigned to the weekday on that date, availability gives the shift's slot hours
// less all its normal bookings. It also gives the emergency places less the emergencies when the
// shift takes emergencies, and 0 otherwise. Negative counts are kept as they are.
TEST_F(DentalSatellites, AvailabilityPerDentistAndShift)
{
    agendamentos();
    struct Case {
        const char* name;
        QDate dia;
        QVariant dentista, turno;
        int max;
        const char* expected;
    };
    const QVariant none;
    // Monday traces: Bruno's morning is 8 − 3 (08, 09, 10) = 5, and 3 − 1 (the 11:00 emergency) =
    // 2; with max 0 the second is 0 − 1 = −1. Carla's afternoon is 4 − 5 (four slots and the
    // squeeze-in) = −1. Ana's assignment ended 13/12 and Carla's morning starts 15/12, so neither
    // shows on 14/12, though each does on the dates its period covers.
    const Case cases[] = {
        // 8 hours less 3 normal appointments; 3 emergency places less 1; a shift without
        // emergencies has none; 4 hours less 4 slots and a squeeze-in.
        {"monday", kHoje, none, none, 3, "Bruno Reis/Manhã 5 2; Carla Dias/Tarde -1 0"},
        {"open-ended dentist chosen", kHoje, 1, none, 3, "Bruno Reis/Manhã 5 2"},
        {"dentist with an end date chosen", kHoje, 3, none, 3, "Carla Dias/Tarde -1 0"},
        {"assignment ended yesterday", kHoje, 2, none, 3, ""},
        {"shift chosen", kHoje, none, 2, 3, "Carla Dias/Tarde -1 0"},
        {"dentist and shift that do not meet", kHoje, 1, 2, 3, ""},
        {"no emergency places set", kHoje, 1, none, 0, "Bruno Reis/Manhã 5 -1"},
        {"sunday: nobody assigned", QDate(2026, 12, 13), none, none, 3, ""},
        {"a monday before: all three, nothing booked", QDate(2026, 12, 7), none, none, 3,
         "Ana Lima/Tarde 4 0; Bruno Reis/Manhã 8 3; Carla Dias/Tarde 4 0"},
        {"last day of an assignment counts", QDate(2026, 12, 28), 3, none, 3, "Carla Dias/Manhã 8 3; Carla Dias/Tarde 4 0"},
        {"after its end", QDate(2027, 1, 4), 3, none, 3, "Carla Dias/Manhã 8 3"},
        {"tuesday", QDate(2026, 12, 15), none, none, 3, "Bruno Reis/Tarde 4 0"},
    };
    // Each case runs under its own SCOPED_TRACE, so a failure names the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(availabilityText(dental::availability(c.dia, c.dentista, c.turno, c.max)), QString::fromUtf8(c.expected));
    }
}

// freeHours lists, in hour order, the shift's slot hours that have no booking of that dentist,
// emergencies included. It does not check assignments: dentist 2, whose assignment ended the day
// before, gets all four afternoon hours. In case 1, 08–15 less 08, 09, 10 and 11 leaves 12–15.
TEST_F(DentalSatellites, FreeHoursLeaveOutEveryTakenHour)
{
    agendamentos();
    struct Case {
        const char* name;
        QDate dia;
        int dentista, turno;
        QStringList expected;
    };
    const Case cases[] = {
        {"three normal and one emergency taken", kHoje, 1, 1, {"12:00", "13:00", "14:00", "15:00"}},
        {"every slot taken (and a squeeze-in)", kHoje, 3, 2, {}},
        {"another dentist's appointments do not count", kHoje, 2, 2, {"13:00", "14:00", "15:00", "16:00"}},
        {"the next day", QDate(2026, 12, 15), 1, 1, {"09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dental::freeHours(c.dia, c.dentista, c.turno), c.expected);
    }
}

TEST_F(DentalSatellites, SearchByPeriodNumberAndName)
{
    // searchQuery takes an optional first and last date (both inclusive), a number and a name
    // prefix; an all-empty filter returns no rows. Rows come by date, then dentist name, then
    // emergencies first, then time. The patient column shows the dependant's name when the visit
    // is a dependant's.
    agendamentos();
    struct Case {
        const char* name;
        dental::SearchFilter f;
        QStringList expected;
    };
    // The name matches from its start, ignoring case and accents. "ana" finds ANA, ANA PAULA SOUZA
    // and ANA CLARA ALVES but not MARIANA COSTA, and with no end date it reaches 15/12. Number 42
    // takes types 0 and 2 alike, dependants included; a name with a number must satisfy both; the
    // quoted text is matched literally and finds nothing.
    const Case cases[] = {
        {"nothing typed lists nothing", {}, {}},
        {"one day: by dentist name, emergencies first, then time",
         {kHoje, kHoje, 0, {}},
         {"2026-12-14 11:00 Bruno Reis ANA 1", "2026-12-14 08:00 Bruno Reis ANA PAULA SOUZA 0",
          "2026-12-14 09:00 Bruno Reis ANA CLARA ALVES 0", "2026-12-14 10:00 Bruno Reis MARIANA COSTA 0",
          "2026-12-14 13:00 Carla Dias PEDRO SOUZA 0", "2026-12-14 13:30 Carla Dias ANA PAULA SOUZA 0",
          "2026-12-14 14:00 Carla Dias JOSÉ ALVES 0", "2026-12-14 15:00 Carla Dias ÁLVARO USUÁRIO 0",
          "2026-12-14 16:00 Carla Dias ANA PAULA SOUZA 0"}},
        {"from a day on", {QDate(2026, 12, 15), {}, 0, {}}, {"2026-12-15 08:00 Bruno Reis ANA PAULA SOUZA 0"}},
        {"up to a day",
         {{}, QDate(2026, 12, 1), 0, {}},
         {"2026-11-20 10:00 Ana Lima ANA PAULA SOUZA 0", "2026-12-01 10:00 Ana Lima ANA PAULA SOUZA 0"}},
        {"a number: members of every type with it, dependants included",
         {QDate(2026, 12, 14), QDate(2026, 12, 14), 42, {}},
         {"2026-12-14 08:00 Bruno Reis ANA PAULA SOUZA 0", "2026-12-14 10:00 Bruno Reis MARIANA COSTA 0",
          "2026-12-14 13:00 Carla Dias PEDRO SOUZA 0", "2026-12-14 13:30 Carla Dias ANA PAULA SOUZA 0",
          "2026-12-14 16:00 Carla Dias ANA PAULA SOUZA 0"}},
        {"the beginning of a name, in any case, not inside a name",
         {QDate(2026, 12, 14), {}, 0, QStringLiteral("ana")},
         {"2026-12-14 11:00 Bruno Reis ANA 1", "2026-12-14 08:00 Bruno Reis ANA PAULA SOUZA 0",
          "2026-12-14 09:00 Bruno Reis ANA CLARA ALVES 0", "2026-12-14 13:30 Carla Dias ANA PAULA SOUZA 0",
          "2026-12-14 16:00 Carla Dias ANA PAULA SOUZA 0", "2026-12-15 08:00 Bruno Reis ANA PAULA SOUZA 0"}},
        {"a name alone: the dependant's appointment under the dependant's name",
         {{}, {}, 0, QStringLiteral("ANA C")},
         {"2026-12-14 09:00 Bruno Reis ANA CLARA ALVES 0"}},
        {"a name alone, accents ignored",
         {{}, {}, 0, QStringLiteral("alvaro")},
         {"2026-12-14 15:00 Carla Dias ÁLVARO USUÁRIO 0"}},
        {"a member's name does not find his dependants' appointments",
         {{}, {}, 0, QStringLiteral("JOSÉ")},
         {"2026-12-14 14:00 Carla Dias JOSÉ ALVES 0"}},
        {"quotes and wildcards are only text", {{}, {}, 0, QStringLiteral("A%' OR '1'='1")}, {}},
        {"a name and a number", {{}, {}, 42, QStringLiteral("PEDRO")}, {"2026-12-14 13:00 Carla Dias PEDRO SOUZA 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(searchRows(c.f), c.expected);
    }
}

// historyQuery lists one patient's visits up to and including the given day, whatever the hour.
// Missed visits come first, then attended, then unmarked, each group newest first. A member's
// history leaves out the dependants' visits (13:00 is PEDRO's), and the 15/12 visit, after the
// day, never appears.
TEST_F(DentalSatellites, HistoryOfOnePatient)
{
    agendamentos();
    // Booked with dentist 2 at the same hour as Carla's 16:00, so the member's list holds two
    // unmarked "2026-12-14 16:00" rows, though the clock reads 10:30.
    agenda("2026-12-14 16:00:00", 2, 2, 0, 42); // later today, never marked
    struct Case {
        const char* name;
        int tipo;
        qint64 socio;
        QVariant dep;
        QStringList expected;
    };
    const Case cases[] = {
        {"member: missed, attended, unmarked; each newest first; nothing after today",
         0,
         42,
         {},
         {"2026-12-01 10:00 1", "2026-11-20 10:00 1", "2026-12-10 09:00 0", "2026-12-05 09:00 0", "2026-12-14 16:00 ",
          "2026-12-14 16:00 ", "2026-12-14 13:30 ", "2026-12-14 08:00 "}},
        {"staff member of the same number", 2, 42, {}, {"2026-12-14 10:00 "}},
        {"a dependant alone", 0, 42, 2, {"2026-12-14 13:00 "}},
        {"a dependant with no appointments", 0, 42, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const db::SqlText q = dental::historyQuery(kHoje, c.tipo, c.socio, c.dep);
        QSqlQuery r = db::exec(q.sql, q.values);
        QStringList got;
        // Columns 0, 1 and 4 are date, time and status. An unmarked visit gives an empty status,
        // hence the trailing space in the expected texts.
        while (r.next())
            got << QStringLiteral("%1 %2 %3").arg(r.value(0).toString(), r.value(1).toString(), r.value(4).toString());
        EXPECT_EQ(got, c.expected);
    }
}

// Two conditions decide who a patient list admits, and patientName returns an empty name for a key
// its condition leaves out. History admits type-1 members only when either switch is on. Blocks
// admit 1/8 by its PodeAgendarDentista flag, and every type-1 member when SocioUsuarioDentista is
// on.
TEST_F(DentalSatellites, WhoTheListsOffer)
{
    struct Case {
        const char* name;
        int usuarioDentista, usuarioEmergencia;
        bool historico;
        QStringList admitted; // of 000042, 200042, 000007, 100008, 100009
    };
    const QStringList ids{"000042", "200042", "000007", "100008", "100009"};
    const Case cases[] = {
        {"history, no user-member switch", 0, 0, true, {"000042", "200042", "000007"}},
        {"history, user members by emergency switch", 0, 1, true, {"000042", "200042", "000007", "100008", "100009"}},
        {"history, user members by booking switch", 1, 0, true, {"000042", "200042", "000007", "100008", "100009"}},
        {"blocks: user members allowed one by one", 0, 0, false, {"000042", "200042", "000007", "100008"}},
        {"blocks: every user member", 1, 0, false, {"000042", "200042", "000007", "100008", "100009"}},
    };
    socio(0, 50, QStringLiteral("SEM EMPREGO")); // a member with no employment row is never a block's patient
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switches are rewritten before each case, so no case depends on the one before.
        run(QStringLiteral("UPDATE Sindicato SET SocioUsuarioDentista = ?, SocioUsuarioAgendaEmergencia = ?"),
            {c.usuarioDentista, c.usuarioEmergencia});
        const members::SqlPart cond = c.historico ? dental::historyPatientsCondition() : dental::blockPatientsCondition();
        QStringList got;
        for (const QString& id : ids)
            if (!dental::patientName(dental::parsePatientId(id), cond).isEmpty())
                got << id;
        EXPECT_EQ(got, c.admitted);
        // Member 0/50, with no employment row, is admitted for history and refused for blocks in
        // every case.
        EXPECT_EQ(dental::patientName(dental::parsePatientId(QStringLiteral("000050")), cond).isEmpty(), !c.historico);
    }
}

// Agenda will hold millions of rows: every query of these windows seeks through an index.
TEST_F(DentalSatellites, QueriesSeekThroughIndexes)
{
    struct Case {
        const char* name;
        db::SqlText q;
        bool sortAllowed; // a sort of the few rows an index found
    };
    // Each query is walked line by line through its plan. A SCAN may read only the set-up tables
    // or their aliases, no line may build an AUTOMATIC index at run time, and free hours and audit
    // may not sort through a TEMP B-TREE, so their order must come from an index.
    const Case cases[] = {
        {"availability", dental::availabilityQuery(kHoje, {}, {}, 3), true},
        {"availability of a dentist", dental::availabilityQuery(kHoje, 1, 2, 3), true},
        {"free hours", dental::freeHoursQuery(kHoje, 1, 1), false},
        {"search by period", dental::searchQuery({kHoje, kHoje, 0, {}}), true},
        {"search from a day", dental::searchQuery({kHoje, {}, 0, {}}), true},
        {"search by number", dental::searchQuery({{}, {}, 42, {}}), true},
        {"search by name", dental::searchQuery({{}, {}, 0, QStringLiteral("ana")}), true},
        {"history", dental::historyQuery(kHoje, 0, 42, {}), true},
        {"history of a dependant", dental::historyQuery(kHoje, 0, 42, 2), true},
        {"audit", dental::auditQuery(kHoje, 1, 1), false},
        {"dependants", dental::offeredDependantsQuery(0, 42, kHoje), true},
    };
    // Only the small tables of the clinic's set-up may be read whole.
    const QStringList small{"H", "HorariosDentista", "HT", "HorariosTurno", "T", "Turnos", "Dentistas"};
    for (const Case& c : cases) {
        const QStringList plan = planOf(c.q);
        // The plan goes into the trace, so a failing case shows what it scanned.
        SCOPED_TRACE(std::string(c.name) + "\n  " + plan.join(QStringLiteral("\n  ")).toStdString());
        // An empty plan would pass every check below, so at least one line is required.
        ASSERT_FALSE(plan.isEmpty());
        for (const QString& line : plan) {
            if (line.startsWith(QLatin1String("SCAN "))) {
                // The word after "SCAN " is the table or alias; "SCAN HT ..." gives "HT".
                const QString what = line.mid(5).section(u' ', 0, 0);
                EXPECT_TRUE(small.contains(what)) << line.toStdString();
            }
            EXPECT_FALSE(line.contains(QLatin1String("AUTOMATIC"))) << line.toStdString();
            if (!c.sortAllowed)
                EXPECT_FALSE(line.contains(QLatin1String("TEMP B-TREE"))) << line.toStdString();
        }
    }
}

// ---------------------------------------------------------------- the audit report

namespace {

// Builds n audit rows on 14/12. The booked hour cycles 08:00 to 15:00 (8 + i % 8) and the change
// time's seconds count i % 60, so row 1 is "09:00" changed at "2026-12-13 17:45:01". Dates are ISO
// text here and expected day first in the report.
QList<report::Row> auditRows(int n, const QString& descricao)
{
    QList<report::Row> rows;
    for (int i = 0; i < n; ++i)
        rows.append({{QStringLiteral("Data"), QStringLiteral("2026-12-14")},
                     {QStringLiteral("Hora"), QStringLiteral("%1:00").arg(8 + i % 8, 2, 10, QChar(u'0'))},
                     {QStringLiteral("DataHora"), QStringLiteral("2026-12-13 17:45:%1").arg(i % 60, 2, 10, QChar(u'0'))},
                     {QStringLiteral("Usuario"), QStringLiteral("MARIA")},
                     {QStringLiteral("Descricao"), descricao}});
    return rows;
}

// The title and five column headings, in the order every page's texts must start with.
const QStringList kCabecalho{
    QStringLiteral("Auditoria da Agenda de Dentistas"), QStringLiteral("Data Agendada"), QStringLiteral("Hora Agendada"),
    QStringLiteral("Data e Hora da mudança"),           QStringLiteral("Usuário"),       QStringLiteral("Descrição")};

} // namespace

// relatorioAuditoria lays out an A4 portrait page with 6.35 margins, the headings, and one line
// per row with dates as dd/MM/yyyy. The page ends with a footer holding the print time and then
// "Página n de total". An empty row list still makes one page.
TEST_F(DentalSatellites, AuditReportPages)
{
    const QDateTime impresso(kHoje, QTime(10, 30, 5));
    const QString rodape = QStringLiteral("Impresso em : 14/12/2026 às 10:30:05");
    {
        SCOPED_TRACE("two lines");
        QList<report::Row> rows = auditRows(2, QStringLiteral("Agendamento do paciente ANA PAULA SOUZA"));
        rows[1][QStringLiteral("Descricao")] = QStringLiteral("Exclusão do agendamento");
        const report::Document doc = dental::relatorioAuditoria(rows, impresso);
        EXPECT_EQ(doc.name, QStringLiteral("Relatório de Auditoria da Agenda"));
        EXPECT_FALSE(doc.setup.landscape);
        EXPECT_EQ(doc.setup.paperMm, QSizeF(210, 297));
        EXPECT_DOUBLE_EQ(doc.setup.margins.left, 6.35);
        EXPECT_DOUBLE_EQ(doc.setup.margins.top, 6.35);
        ASSERT_EQ(doc.pageCount(), 1);
        QStringList expected = kCabecalho;
        expected << QStringLiteral("14/12/2026") << QStringLiteral("08:00") << QStringLiteral("13/12/2026 17:45:00")
                 << QStringLiteral("MARIA") << QStringLiteral("Agendamento do paciente ANA PAULA SOUZA")
                 << QStringLiteral("14/12/2026") << QStringLiteral("09:00") << QStringLiteral("13/12/2026 17:45:01")
                 << QStringLiteral("MARIA") << QStringLiteral("Exclusão do agendamento") << rodape
                 << QStringLiteral("Página 1 de 1");
        EXPECT_EQ(doc.pages[0].texts(), expected);
    }
    {
        SCOPED_TRACE("a day without audit lines: header and footer only");
        const report::Document doc = dental::relatorioAuditoria({}, impresso);
        ASSERT_EQ(doc.pageCount(), 1);
        QStringList expected = kCabecalho;
        expected << rodape << QStringLiteral("Página 1 de 1");
        EXPECT_EQ(doc.pages[0].texts(), expected);
    }
    {
        SCOPED_TRACE("long descriptions wrap and push the pages on");
        const QString longa =
            QStringLiteral("Alteração do agendamento: ") + QStringLiteral("telefone e observações revistos; ").repeated(8);
        const report::Document doc = dental::relatorioAuditoria(auditRows(40, longa), impresso);
        ASSERT_GE(doc.pageCount(), 3);
        int detalhes = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList t = doc.pages[p].texts();
            EXPECT_EQ(t.mid(0, kCabecalho.size()), kCabecalho) << p;
            EXPECT_EQ(t.last(), QStringLiteral("Página %1 de %2").arg(p + 1).arg(doc.pageCount()));
            // Each page repeats the headings and ends with its own page number. Summing the
            // description's count over the pages to 40 shows each row printed exactly once, none
            // split or repeated at a page break.
            detalhes += int(t.count(longa));
            // The description is one wrapped text in its box, taller than one line.
            for (const report::Item& item : doc.pages[p].items)
                if (const auto* text = std::get_if<report::TextItem>(&item.data); text && text->text == longa) {
                    EXPECT_TRUE(text->wordWrap);
                    EXPECT_GT(text->rect.height(), 8.0);
                }
        }
        EXPECT_EQ(detalhes, 40);
    }
}

// ---------------------------------------------------------------- the block editor

namespace {

// Item texts in combo order; an empty combo gives an empty list.
QStringList itens(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Focuses the date edit and puts the cursor at its start without selecting, then types the digits
// as a user would. "14122026" is expected to read back as 14/12/2026.
void digitaData(dbui::DBDateEdit* edit, const char* digits)
{
    edit->setFocus();
    edit->home(false);
    QTest::keyClicks(edit, QString::fromLatin1(digits));
}

} // namespace

TEST_F(DentalSatellites, BlockEditorNewBlock)
{
    // A new block: the print button starts disabled, and "Novo" numbers the block 1 on an empty
    // table and dates it today. Saving checks in turn that "Bloqueado até" is filled, then the
    // member, then the order of the two dates. A one-day block, with both dates 14/12, is
    // accepted.
    TformCadBloqueiosDentista* form = forms::create<TformCadBloqueiosDentista>();
    form->show();
    // QApplication::focusWidget, checked after the refused save, reports focus only within the
    // active window, so the form is activated first.
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowActive(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Bloqueios de Pacientes"));
    EXPECT_FALSE(child<QToolButton>(form, "btnImprime")->isEnabled());
    child<QToolButton>(form, "btnNovo")->click();
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("AgendaBloqueio_ID")).toInt(), 1);
    EXPECT_EQ(child<dbui::DBDateEdit>(form, "dtDataBloqueio")->date(), kHoje);

    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("O campo Bloqueado até é de preenchimento obrigatório!"));
    digitaData(child<dbui::DBDateEdit>(form, "dtBloqueadoAte"), "10122026");
    QTest::keyClicks(child<dbui::DBEdit>(form, "edtMotivo"), QStringLiteral("Faltas seguidas"));
    child<QPushButton>(form, "btnGrava")->click();
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().last().text, QStringLiteral("O campo Sócio é de preenchimento obrigatório!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), child<dental::PatientLookup>(form, "lcbSocio"));

    // chooseMember is set before F2 opens the member picker from the lookup, and the picker
    // settles on the member matching "ana paula".
    chooseMember(prompter, QStringLiteral("ana paula"));
    QTest::keyClick(child<dental::PatientLookup>(form, "lcbSocio"), Qt::Key_F2);
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentText(), QStringLiteral("ANA PAULA SOUZA"));
    // The over-age son is not offered.
    EXPECT_EQ(itens(child<dbui::DBLookupCombo>(form, "lcbDependente")), QStringList{QStringLiteral("PEDRO SOUZA")});

    prompter.clear();
    child<QPushButton>(form, "btnGrava")->click();
    // 10/12 is before the block date of 14/12; this third check also leaves the record in Insert.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("A data \"Bloqueado até\" não pode ser anterior à \"Data Bloqueio\"!"));
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);
    digitaData(child<dbui::DBDateEdit>(form, "dtBloqueadoAte"), "14122026"); // a block of one day
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
    QSqlQuery r =
        db::exec(QStringLiteral("SELECT AgendaBloqueio_ID, Tipo_ID, Socio_ID, Dependente_ID, DataBloqueio, BloqueadoAte,"
                                " Motivo FROM AgendaBloqueio"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toInt(), 1);
    EXPECT_EQ(r.value(1).toInt(), 0);
    EXPECT_EQ(r.value(2).toInt(), 42);
    // The dependant combo was left empty, so the block covers the member alone.
    EXPECT_TRUE(r.value(3).isNull()); // the member alone
    EXPECT_EQ(r.value(4).toString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(r.value(5).toString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(r.value(6).toString(), QStringLiteral("Faltas seguidas"));
    EXPECT_FALSE(r.next());
    // The booking dialogs now warn for the member, not for his dependant.
    EXPECT_FALSE(dental::blockWarning(0, 42, {}, kHoje).isEmpty());
    EXPECT_TRUE(dental::blockWarning(0, 42, 2, kHoje).isEmpty());

    // A second new block clears both lookups and is numbered 2. Cancelling returns to block 1,
    // whose member the lookup shows again.
    child<QToolButton>(form, "btnNovo")->click();
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("AgendaBloqueio_ID")).toInt(), 2);
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentIndex(), -1);
    EXPECT_TRUE(itens(child<dbui::DBLookupCombo>(form, "lcbDependente")).isEmpty());
    child<QPushButton>(form, "btnCancela")->click();
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentText(), QStringLiteral("ANA PAULA SOUZA"));
}

TEST_F(DentalSatellites, BlockEditorStoredBlocks)
{
    // Block 1 is 0/42 with dependant 2. Block 2 belongs to 1/9, a user member the block list does
    // not admit while SocioUsuarioDentista is 0. The editor opens on block 1 with both lookups
    // filled.
    run(QStringLiteral("INSERT INTO AgendaBloqueio VALUES (1, 0, 42, 2, '2026-12-01', '2026-12-31', 'Tratamento'),"
                       " (2, 1, 9, NULL, '2026-12-01', '2026-12-31', 'Usuário sem agenda')"));
    TformCadBloqueiosDentista* form = forms::create<TformCadBloqueiosDentista>();
    form->show();
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowActive(form);
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentText(), QStringLiteral("ANA PAULA SOUZA"));
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "lcbDependente")->currentText(), QStringLiteral("PEDRO SOUZA"));

    // Another patient: the dependant of the first no longer applies.
    chooseMember(prompter, QStringLiteral("jose"));
    // Choosing another member puts the dataset in Edit by itself, clears the dependant and refills
    // the dependant list with José's one dependant.
    QTest::keyClick(child<dental::PatientLookup>(form, "lcbSocio"), Qt::Key_F2);
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentText(), QStringLiteral("JOSÉ ALVES"));
    EXPECT_TRUE(form->tbCadastro->value(QStringLiteral("Dependente_ID")).isNull());
    EXPECT_EQ(itens(child<dbui::DBLookupCombo>(form, "lcbDependente")), QStringList{QStringLiteral("ANA CLARA ALVES")});
    // Saving stores member 7 with a null dependant in block 1.
    child<QPushButton>(form, "btnGrava")->click();
    QSqlQuery r =
        db::exec(QStringLiteral("SELECT Tipo_ID, Socio_ID, Dependente_ID FROM AgendaBloqueio WHERE AgendaBloqueio_ID = 1"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(1).toInt(), 7);
    EXPECT_TRUE(r.value(2).isNull());

    // A user member no longer bookable shows no patient; saving asks for one.
    child<QToolButton>(form, "btnProximo")->click();
    // Block 2's patient is not admitted, so the lookup shows nothing. Saving the block unchanged
    // is refused as if no member were chosen.
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentIndex(), -1);
    child<QToolButton>(form, "btnAltera")->click();
    prompter.clear();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("O campo Sócio é de preenchimento obrigatório!"));
    child<QPushButton>(form, "btnCancela")->click();

    // A member the picker offers but the block list does not hold is refused with a message.
    run(QStringLiteral("UPDATE Sindicato SET SocioUsuarioDentista = 1"));
    child<QToolButton>(form, "btnAltera")->click();
    chooseMember(prompter, QStringLiteral("alvaro"));
    run(QStringLiteral("UPDATE Socios SET Cancelado = 1 WHERE Tipo_ID = 1 AND Socio_ID = 9"));
    prompter.clear();
    QTest::keyClick(child<dental::PatientLookup>(form, "lcbSocio"), Qt::Key_F2);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Este sócio não está na lista de pacientes da clínica."));
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentIndex(), -1);
    child<QPushButton>(form, "btnCancela")->click();

    // A patient who left the list after being chosen (his employments removed at another desk):
    // nothing is stored for him.
    child<QToolButton>(form, "btnPrimeiro")->click();
    // Block 1 is edited to Ana Paula, then her employment rows are deleted. The save checks the
    // patient again, refuses, stays in Edit with the lookup emptied, and the stored member remains
    // 7.
    child<QToolButton>(form, "btnAltera")->click();
    chooseMember(prompter, QStringLiteral("ana paula"));
    QTest::keyClick(child<dental::PatientLookup>(form, "lcbSocio"), Qt::Key_F2);
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentText(), QStringLiteral("ANA PAULA SOUZA"));
    run(QStringLiteral("DELETE FROM PatronalSocio WHERE Tipo_ID = 0 AND Socio_ID = 42"));
    prompter.clear();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Este sócio não está na lista de pacientes da clínica."));
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentIndex(), -1);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Socio_ID FROM AgendaBloqueio WHERE AgendaBloqueio_ID = 1")).toInt(), 7);
    child<QPushButton>(form, "btnCancela")->click();

    // Deleting a block (confirmed): the editor shows the next one and its patient.
    child<QToolButton>(form, "btnPrimeiro")->click();
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentText(), QStringLiteral("JOSÉ ALVES"));
    // After the deletion one block remains. The editor moves to block 2, whose patient, 1/9 now
    // marked cancelled, the lookup cannot show.
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM AgendaBloqueio")).toInt(), 1);
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("AgendaBloqueio_ID")).toInt(), 2);
    EXPECT_EQ(child<dental::PatientLookup>(form, "lcbSocio")->currentIndex(), -1);
}

// ---------------------------------------------------------------- the calls of the book

namespace {

// Drives the next modal window, which must be a `F`: shows it, runs `drive`, answers its result.
template <class F> void onForm(FakePrompter& prompter, std::function<void(F*)> drive)
{
    // The handler receives the next dialog opened modally. A dialog of another class fails the
    // test and is answered Rejected without being driven. Otherwise the form is shown and driven,
    // and its result() is returned as the dialog's answer, so what `drive` does decides what the
    // opener sees.
    prompter.onDialog([drive](QDialog* d) {
        auto* f = qobject_cast<F*>(d);
        EXPECT_NE(f, nullptr) << d->metaObject()->className();
        if (!f)
            return int(QDialog::Rejected);
        f->show();
        drive(f);
        return f->result();
    });
}

// What the finders asked of the book.
struct Mostrados {
    // Each (day, dentist, shift) a finder asked the book to show, in call order.
    QList<std::tuple<QDate, int, int>> chamadas;
    dental::MostraAgenda mostra()
    {
        // The callback captures this, so the Mostrados must outlive the dialog that calls it.
        return [this](const QDate& d, int dentista, int turno) { chamadas.append({d, dentista, turno}); };
    }
};

void escape(QDialog* d)
{
    // A QDialog treats Escape as reject, closing a modal form with nothing chosen.
    QTest::keyClick(d, Qt::Key_Escape);
}

} // namespace

TEST_F(DentalSatellites, BookOpensTheSearch)
{
    // The search form stays empty until a filter is set. "Today" as the first date gives ten rows:
    // nine on Monday and one on Tuesday. Typing "pedro" in the name narrows them to one with no
    // other action.
    agendamentos();
    Mostrados mostrados;
    onForm<TformProcPacienteDentista>(prompter, [](TformProcPacienteDentista* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Pesquisa de Pacientes"));
        EXPECT_EQ(f->qrPesquisa->recordCount(), 0); // nothing until a filter is typed
        child<QPushButton>(f, "btnHojeDe")->click();
        EXPECT_EQ(child<dbui::DBDateEdit>(f, "dtDe")->date(), kHoje);
        EXPECT_EQ(f->qrPesquisa->recordCount(), 10);
        QTest::keyClicks(child<QLineEdit>(f, "edtNome"), QStringLiteral("pedro"));
        EXPECT_EQ(f->qrPesquisa->recordCount(), 1);
        const QStringList shown{
            child<dbui::DBGrid>(f, "grdPesquisa")->cellText(0, 0), child<dbui::DBGrid>(f, "grdPesquisa")->cellText(0, 1),
            child<dbui::DBGrid>(f, "grdPesquisa")->cellText(0, 2), child<dbui::DBGrid>(f, "grdPesquisa")->cellText(0, 3),
            child<dbui::DBGrid>(f, "grdPesquisa")->cellText(0, 4), child<dbui::DBGrid>(f, "grdPesquisa")->cellText(0, 5),
            child<dbui::DBGrid>(f, "grdPesquisa")->cellText(0, 6), child<dbui::DBGrid>(f, "grdPesquisa")->cellText(0, 7)};
        EXPECT_EQ(shown,
                  (QStringList{"14/12/2026", "Segunda-Feira", "13:00", "Tarde", "Carla Dias", "42", "PEDRO SOUZA", "Não"}));
        child<dbui::DBGrid>(f, "grdPesquisa")->setCurrentIndex(child<dbui::DBGrid>(f, "grdPesquisa")->model()->index(0, 4));
        // Activating the row asks the book for that row's day, dentist 3 and shift 2 and closes
        // the form. Escape, in the next call, asks for nothing.
        Q_EMIT child<dbui::DBGrid>(f, "grdPesquisa")->rowActivated(); // a double click on the row
    });
    dental::abreProcura(nullptr, mostrados.mostra());
    ASSERT_EQ(mostrados.chamadas.size(), 1);
    EXPECT_EQ(mostrados.chamadas[0], std::make_tuple(kHoje, 3, 2));
    // The registry holds no instance once the modal call returns.
    EXPECT_EQ(forms::instance<TformProcPacienteDentista>(), nullptr);

    onForm<TformProcPacienteDentista>(prompter, escape);
    dental::abreProcura(nullptr, mostrados.mostra());
    EXPECT_EQ(mostrados.chamadas.size(), 1);
    EXPECT_EQ(forms::instance<TformProcPacienteDentista>(), nullptr);
}

TEST_F(DentalSatellites, BookOpensTheAvailability)
{
    // The form opens on today with two rows: Bruno's morning (5 free) selected and Carla's
    // afternoon (−1). The hours grid has its header row plus the selected shift's free hours,
    // 12:00 to 15:00. Data rows start at 1, under the header.
    agendamentos();
    Mostrados mostrados;
    onForm<TfrmDisponibilidadeDentista>(prompter, [](TfrmDisponibilidadeDentista* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Disponibilidades"));
        EXPECT_EQ(child<QCalendarWidget>(f, "calDia")->selectedDate(), kHoje);
        EXPECT_EQ(f->linhas().size(), 2);
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdDisponiveis")->cell(1, 2), QStringLiteral("5"));
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdDisponiveis")->cell(2, 2), QStringLiteral("-1"));
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdDisponiveis")->cellBackground(1, 0), QColor(202, 215, 247)); // the selected row
        EXPECT_NE(child<dbui::StringGrid>(f, "grdDisponiveis")->cellBackground(2, 0), QColor(202, 215, 247));
        // The row with 5 free places is drawn blue and the one at −1 red.
        EXPECT_EQ(TfrmDisponibilidadeDentista::corTexto(f->linhas()[0]), QColor(Qt::blue));
        EXPECT_EQ(TfrmDisponibilidadeDentista::corTexto(f->linhas()[1]), QColor(Qt::red));
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdHoras")->rowCount(), 1 + 4);
        // The shift under the cursor gives the free hours.
        child<dbui::StringGrid>(f, "grdDisponiveis")->setCurrentRow(2);
        // Carla's afternoon has no free hour, leaving only the header.
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdHoras")->rowCount(), 1);
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdDisponiveis")->cellBackground(2, 0), QColor(202, 215, 247));
        // A dentist chosen narrows the list; Delete empties the choice again.
        child<LookupCombo>(f, "lcbDentistas")->setKey(2);
        // Dentist 2's assignment ended yesterday, so no row and no hours remain.
        EXPECT_TRUE(f->linhas().isEmpty());
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdHoras")->rowCount(), 1);
        child<LookupCombo>(f, "lcbDentistas")->setFocus();
        QTest::keyClick(child<LookupCombo>(f, "lcbDentistas"), Qt::Key_Delete);
        EXPECT_EQ(f->linhas().size(), 2);
        // Another day.
        child<QCalendarWidget>(f, "calDia")->setSelectedDate(QDate(2026, 12, 7));
        EXPECT_EQ(f->linhas().size(), 3);
        // On 07/12 the three rows come as Ana, Bruno and Carla, so grid row 2 is Bruno's morning.
        // The click selects it, and the double click asks the book for 07/12, dentist 1 and shift
        // 1, then closes.
        const QRect cell = child<dbui::StringGrid>(f, "grdDisponiveis")->cellRect(2, 0); // Bruno Reis, Manhã
        QTest::mouseClick(child<dbui::StringGrid>(f, "grdDisponiveis")->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(child<dbui::StringGrid>(f, "grdDisponiveis")->viewport(), Qt::LeftButton, {}, cell.center());
    });
    dental::abreDisponibilidade(nullptr, mostrados.mostra());
    ASSERT_EQ(mostrados.chamadas.size(), 1);
    EXPECT_EQ(mostrados.chamadas[0], std::make_tuple(QDate(2026, 12, 7), 1, 1));
    EXPECT_EQ(forms::instance<TfrmDisponibilidadeDentista>(), nullptr);

    // Escape closes it without moving the book.
    onForm<TfrmDisponibilidadeDentista>(prompter, escape);
    dental::abreDisponibilidade(nullptr, mostrados.mostra());
    EXPECT_EQ(mostrados.chamadas.size(), 1);
}

TEST_F(DentalSatellites, BookOpensTheHistory)
{
    // The history shows today and lists nothing until a member is chosen. It then holds the
    // member's own seven visits in the history query's order, with dates as dd/MM/yyyy, dentist
    // names and "Não" for no emergency. The eighth row of HistoryOfOnePatient, the extra dentist-2
    // visit, is not booked here.
    agendamentos();
    onForm<TfrmHistoricoPaciente>(prompter, [this](TfrmHistoricoPaciente* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Histórico de Consultas"));
        EXPECT_EQ(child<QLineEdit>(f, "edtDia")->text(), QStringLiteral("14/12/2026"));
        EXPECT_TRUE(f->linhas().isEmpty());
        chooseMember(prompter, QStringLiteral("ana paula"));
        QTest::keyClick(child<dental::PatientLookup>(f, "lcbSocio"), Qt::Key_F2);
        QStringList got;
        for (const TfrmHistoricoPaciente::Linha& l : f->linhas())
            got << QStringList{l.data, l.hora, l.dentista, l.emergencia, l.status}.join(u'|');
        EXPECT_EQ(got,
                  (QStringList{"01/12/2026|10:00|Ana Lima|Não|FALTOU", "20/11/2026|10:00|Ana Lima|Não|FALTOU",
                               "10/12/2026|09:00|Ana Lima|Não|COMPARECEU", "05/12/2026|09:00|Bruno Reis|Não|COMPARECEU",
                               "14/12/2026|16:00|Carla Dias|Não|", "14/12/2026|13:30|Carla Dias|Não|",
                               "14/12/2026|08:00|Bruno Reis|Não|"}));
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdHistorico")->cell(1, 4).trimmed(), QStringLiteral("FALTOU"));
        // Row 1 is selected and takes the selection colour although it was missed. Row 2, missed,
        // takes the missed colour, and row 3, attended, another. Cells may be padded, hence
        // trimmed().
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdHistorico")->cellBackground(1, 0), QColor(0, 0, 128));     // selected
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdHistorico")->cellBackground(2, 0), QColor(255, 108, 112)); // missed
        EXPECT_EQ(child<dbui::StringGrid>(f, "grdHistorico")->cellBackground(3, 0), QColor(166, 202, 240));
        // Only PEDRO is offered: LUIZA belongs to 2/42 and RAFAEL is over age. Choosing PEDRO
        // shows the single 13:00 visit.
        EXPECT_EQ(itens(child<LookupCombo>(f, "lcbDependente")), QStringList{QStringLiteral("PEDRO SOUZA")});
        child<LookupCombo>(f, "lcbDependente")->setKey(2);
        EXPECT_EQ(f->linhas().size(), 1);
        EXPECT_EQ(f->linhas().value(0).hora, QStringLiteral("13:00"));
        // Delete in the dependant lookup: the member's own again.
        child<LookupCombo>(f, "lcbDependente")->setFocus();
        QTest::keyClick(child<LookupCombo>(f, "lcbDependente"), Qt::Key_Delete);
        EXPECT_EQ(f->linhas().size(), 7);
        child<QPushButton>(f, "btnSair")->click();
    });
    dental::abreHistorico(nullptr);
    EXPECT_EQ(forms::instance<TfrmHistoricoPaciente>(), nullptr);
}

TEST_F(DentalSatellites, BookOpensTheBlockEditorBesideIt)
{
    // abreBloqueios opens the editor without a modal loop, and a second call reuses the open
    // instance without a message. Closing schedules its deletion; once the posted DeferredDelete
    // events run, the QPointer reads null and no instance is registered.
    dental::abreBloqueios();
    QPointer<TformCadBloqueiosDentista> primeiro = forms::instance<TformCadBloqueiosDentista>();
    ASSERT_FALSE(primeiro.isNull());
    EXPECT_TRUE(primeiro->isVisible());
    EXPECT_FALSE(primeiro->isModal());
    dental::abreBloqueios();
    EXPECT_EQ(forms::instance<TformCadBloqueiosDentista>(), primeiro.data());
    EXPECT_TRUE(prompter.shown().isEmpty());
    primeiro->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(primeiro.isNull());
    EXPECT_EQ(forms::instance<TformCadBloqueiosDentista>(), nullptr);
}

TEST_F(DentalSatellites, BookOpensTheAudit)
{
    // Six audit lines, of which only three match day 14/12, dentist 1 and shift 1. The others
    // differ in dentist, shift or day.
    run(QStringLiteral("INSERT INTO AuditoriaAgenda (Data, Hora, Dentista_ID, Turno_ID, Usuario, DataHora, Descricao) VALUES"
                       " ('2026-12-14', '09:00', 1, 1, 'JOAO', '2026-12-14 08:10:00', 'Exclusão'),"
                       " ('2026-12-14', '08:00', 1, 1, 'MARIA', '2026-12-13 17:45:10', 'Agendamento'),"
                       " ('2026-12-14', '08:00', 1, 1, 'MARIA', '2026-12-14 07:00:00', 'Alteração'),"
                       " ('2026-12-14', '08:00', 2, 1, 'MARIA', '2026-12-13 17:00:00', 'Outro dentista'),"
                       " ('2026-12-14', '08:00', 1, 2, 'MARIA', '2026-12-13 17:00:00', 'Outro turno'),"
                       " ('2026-12-15', '08:00', 1, 1, 'MARIA', '2026-12-13 17:00:00', 'Outro dia')"));
    // Without the user's right nothing opens.
    session().AuditoriaDentista = false;
    // Without the right, the user gets a message and no form is created.
    dental::abreAuditoria(nullptr, kHoje, 1, 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Usuário sem permissão para ver a auditoria da agenda de dentistas."));
    EXPECT_EQ(forms::instance<TfrmAuditoriaAgenda>(), nullptr);
    prompter.clear();

    session().AuditoriaDentista = true;
    int previews = 0;
    onForm<TfrmAuditoriaAgenda>(prompter, [this, &previews](TfrmAuditoriaAgenda* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Auditoria da Agenda de Dentistas"));
        QStringList got;
        for (int i = 0; i < f->qrAuditoria->recordCount(); ++i)
            got << f->qrAuditoria->valueAt(i, QStringLiteral("Descricao")).toString();
        // The matching lines come in change-time order: 13/12 17:45:10 before 14/12 07:00 and
        // 08:10, not in booked-hour order. The edits follow the current record, so moving to the
        // last shows JOAO's.
        EXPECT_EQ(got, (QStringList{"Agendamento", "Alteração", "Exclusão"}));
        EXPECT_EQ(child<QLineEdit>(f, "edtData")->text(), QStringLiteral("14/12/2026"));
        EXPECT_EQ(child<QLineEdit>(f, "edtHora")->text(), QStringLiteral("08:00"));
        EXPECT_EQ(child<QLineEdit>(f, "edtDataHora")->text(), QStringLiteral("13/12/2026 17:45:10"));
        EXPECT_EQ(child<QLineEdit>(f, "edtUsuario")->text(), QStringLiteral("MARIA"));
        EXPECT_EQ(child<QPlainTextEdit>(f, "memDescricao")->toPlainText(), QStringLiteral("Agendamento"));
        f->qrAuditoria->last();
        EXPECT_EQ(child<QLineEdit>(f, "edtUsuario")->text(), QStringLiteral("JOAO"));
        EXPECT_EQ(child<dbui::DBGrid>(f, "grdAuditoria")->cellText(2, 2), QStringLiteral("14/12/2026 08:10:00"));
        prompter.onDialog([&previews](QDialog* preview) {
            EXPECT_NE(qobject_cast<report::PreviewDialog*>(preview), nullptr);
            ++previews;
            return int(QDialog::Accepted);
        });
        // Printing opens one report preview, answered by the handler set above, before Escape
        // closes the form.
        child<QPushButton>(f, "btnImprime")->click();
        escape(f);
    });
    dental::abreAuditoria(nullptr, kHoje, 1, 1);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(forms::instance<TfrmAuditoriaAgenda>(), nullptr);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(DentalSatellites, BookOpensThePhoto)
{
    // A 60×80 PNG is stored for 0/42 and its dependant 2, and bytes that are no image for 0/7.
    // abreFoto opens the photo window only for a decodable picture; the window stays on top and
    // shows it in a 225×300 label. A bad image and a missing photo get their own messages; an
    // unknown patient opens nothing and says nothing.
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    run(QStringLiteral("UPDATE Socios SET Foto = ? WHERE Tipo_ID = 0 AND Socio_ID = 42"), {png});
    run(QStringLiteral("UPDATE Dependentes SET Foto = ? WHERE Tipo_ID = 0 AND Socio_ID = 42 AND Dependente_ID = 2"), {png});
    run(QStringLiteral("UPDATE Socios SET Foto = ? WHERE Tipo_ID = 0 AND Socio_ID = 7"), {QByteArray("isto nao e uma foto")});
    struct Case {
        const char* name;
        int tipo;
        qint64 socio;
        QVariant dep;
        bool janela;
        const char* mensagem;
    };
    const Case cases[] = {
        {"member's photo", 0, 42, {}, true, nullptr},
        {"dependant's photo", 0, 42, 2, true, nullptr},
        {"not a picture", 0, 7, {}, false, "A foto deste paciente não é uma imagem válida."},
        {"no photo", 2, 42, {}, false, "Este paciente não tem foto cadastrada."},
        {"dependant without photo", 0, 42, 3, false, "Este paciente não tem foto cadastrada."},
        {"patient deleted meanwhile", 0, 999, {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty prompter, so lastText() reflects only this case and is
        // empty when nothing was said.
        prompter.clear();
        bool aberta = false;
        if (c.janela)
            onForm<TformFotoDentista>(prompter, [&aberta](TformFotoDentista* f) {
                aberta = true;
                EXPECT_EQ(f->windowTitle(), QStringLiteral("Foto"));
                EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                EXPECT_EQ(child<QLabel>(f, "imgFoto")->size(), QSize(225, 300));
                EXPECT_FALSE(pixmapOf(child<QLabel>(f, "imgFoto")).isNull());
                escape(f);
            });
        dental::abreFoto(nullptr, c.tipo, c.socio, c.dep);
        EXPECT_EQ(aberta, c.janela);
        EXPECT_EQ(prompter.lastText(), c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
        EXPECT_EQ(forms::instance<TformFotoDentista>(), nullptr);
    }
}
