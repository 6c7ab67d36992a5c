// The day of a dentist's shift as the book lays it out: slot rows, squeeze-ins, appointments
// off the slots, the emergency list and the marks of each patient; then the same day read
// from a database through the book's one query.
#include "platform/db/Database.h"
#include "services/dental/DiaAgenda.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

using dental::Agendamento;

// A compact appointment: time, patient name and what the book marks.
struct Ag {
    // Slot hour as HH:MM. It is also used to build the full date-time.
    const char* hora;
    const char* nome;
    bool encaixe = false;
    bool emergencia = false;
    // Left invalid, a mark means "no mark", which differs from false. The row tests show that the
    // grid treats invalid and false alike for colour, while the marks test tells them apart.
    QVariant demitido = {};
    QVariant atrasada = {};
    // Attendance status: 0 reads COMPARECEU, 1 reads FALTOU, and invalid reads as empty text.
    QVariant status = {};
    bool avisado = false;
};

// Turns a compact case into a full appointment. All cases share the same member number 1 and a
// member text of "00001 - " followed by the patient name.
Agendamento ag(const Ag& a)
{
    Agendamento r;
    r.hora = QString::fromLatin1(a.hora);
    // The full date-time joins a fixed day, the hour and zero seconds, giving the shape the query
    // returns.
    r.dataHora = QStringLiteral("2026-03-02 ") + r.hora + QStringLiteral(":00");
    r.nomePaciente = QString::fromUtf8(a.nome);
    r.nomeSocio = QStringLiteral("00001 - ") + r.nomePaciente;
    r.socio = 1;
    r.encaixe = a.encaixe;
    r.emergencia = a.emergencia;
    // Copied unchanged, so an invalid mark stays invalid in the model.
    r.demitido = a.demitido;
    r.contaAtrasada = a.atrasada;
    r.status = a.status;
    r.avisado = a.avisado;
    return r;
}

// The colour of a row by the legend's word, transcribed from the legend: "Demitidos"
// 255,108,112; "Pagamento Atrasado" 255,255,191; "Encaixes" 202,255,202.
QString corDe(const QColor& c)
{
    // An invalid colour means the row has no background of its own. The expected rows show that as
    // an empty fourth field.
    if (!c.isValid())
        return {};
    if (c == QColor(255, 108, 112))
        return QStringLiteral("demitido");
    if (c == QColor(255, 255, 191))
        return QStringLiteral("atrasado");
    if (c == QColor(202, 255, 202))
        return QStringLiteral("encaixe");
    // Any other colour appears as its hex name, so a failing case shows which colour it got.
    return c.name();
}

// "seq|hora|paciente|cor" per row.
QStringList linhas(const QVector<dental::LinhaAgenda>& rows)
{
    // The third field is the row's first text column, which holds the patient name.
    QStringList out;
    for (const dental::LinhaAgenda& l : rows)
        out << QStringLiteral("%1|%2|%3|%4").arg(l.seq, l.hora, l.colunas().value(0), corDe(l.fundo));
    return out;
}

// One day-model case. horarios are the slot hours and turnoEmergencia says whether the shift keeps
// an emergency list. maxEmergencias is the number of emergency places, and grade and emergencias
// are the expected rows of each list.
struct Caso {
    const char* nome;
    QStringList horarios;
    QVector<Ag> agendamentos;
    bool turnoEmergencia;
    int maxEmergencias;
    QStringList grade;
    QStringList emergencias;
};

} // namespace

TEST(DentalDayModel, LaysOutSlotsSqueezeInsOffSlotRowsAndEmergencies)
{
    const QStringList tres{QStringLiteral("08:00"), QStringLiteral("08:30"), QStringLiteral("09:00")};
    const QStringList um{QStringLiteral("08:00")};
    // The cases show the rules: squeeze-ins restart numbering at 01 in time order, and
    // appointments off the slots follow them with the squeeze-in colour. Arrears outrank
    // dismissal, and the squeeze-in colour outranks both. Emergencies fill up to maxEmergencias
    // places, and the rest move behind with the squeeze-in colour.
    const Caso casos[] = {
        {"a shift without hours nor appointments shows its title row only", {}, {}, false, 0, {}, {}},
        {"slot rows numbered, the booked one filled",
         tres,
         {{"08:30", "Ana"}},
         false,
         0,
         {"01|08:00||", "02|08:30|Ana|", "03|09:00||"},
         {}},
        {"squeeze-ins below the slots, numbered from 01 in time order",
         um,
         {{"09:45", "Bia", true}, {"10:15", "Caio", true}},
         false,
         0,
         {"01|08:00||", "01|09:45|Bia|encaixe", "02|10:15|Caio|encaixe"},
         {}},
        {"an appointment whose time is no slot any more follows the squeeze-ins, marked like them",
         um,
         {{"07:30", "Davi"}, {"10:00", "Eva", true}},
         false,
         0,
         {"01|08:00||", "01|10:00|Eva|encaixe", "02|07:30|Davi|encaixe"},
         {}},
        {"a dismissed patient", um, {{"08:00", "Fabio", false, false, true, {}}}, false, 0, {"01|08:00|Fabio|demitido"}, {}},
        {"a user member in arrears", um, {{"08:00", "Gil", false, false, false, true}}, false, 0, {"01|08:00|Gil|atrasado"}, {}},
        {"dismissed and in arrears shows the arrears colour",
         um,
         {{"08:00", "Hugo", false, false, true, true}},
         false,
         0,
         {"01|08:00|Hugo|atrasado"},
         {}},
        {"a dismissed patient's squeeze-in shows the squeeze-in colour",
         um,
         {{"11:00", "Iris", true, false, true, {}}},
         false,
         0,
         {"01|08:00||", "01|11:00|Iris|encaixe"},
         {}},
        {"a staff patient (no marks) shows no colour", um, {{"08:00", "Joao"}}, false, 0, {"01|08:00|Joao|"}, {}},
        {"emergencies: the earliest fill the day's places, the rest follow marked like squeeze-ins",
         um,
         {{"08:05", "K1", false, true}, {"08:10", "K2", false, true}, {"08:15", "K3", false, true}, {"08:20", "K4", false, true}},
         true,
         3,
         {"01|08:00||"},
         {"01|08:05|K1|", "02|08:10|K2|", "03|08:15|K3|", "04|08:20|K4|encaixe"}},
        {"emergency places left empty are numbered rows",
         um,
         {{"08:05", "Lia", false, true, true, {}}},
         true,
         2,
         {"01|08:00||"},
         {"01|08:05|Lia|demitido", "02|||"}},
        {"no emergency places: every emergency is beyond the count",
         um,
         {{"08:05", "Mel", false, true}},
         true,
         0,
         {"01|08:00||"},
         {"01|08:05|Mel|encaixe"}},
        {"an emergency of a shift that keeps no list stays in sight in the day grid",
         um,
         {{"08:05", "Nina", false, true}},
         false,
         3,
         {"01|08:00||", "01|08:05|Nina|encaixe"},
         {}},
        {"an emergency at a slot's time does not fill the slot",
         um,
         {{"08:00", "Otto", false, true}},
         true,
         1,
         {"01|08:00||"},
         {"01|08:00|Otto|"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dental::DadosDia dados;
        dados.horarios = c.horarios;
        for (const Ag& a : c.agendamentos)
            dados.agendamentos << ag(a);
        // The model is built only from the data and the two shift settings, so no database is
        // needed here.
        const dental::ModeloDia m = dental::montaDia(dados, c.turnoEmergencia, c.maxEmergencias);
        EXPECT_EQ(linhas(m.grade), c.grade);
        EXPECT_EQ(linhas(m.emergencias), c.emergencias);
    }
}

TEST(DentalDayModel, RowObjectsAndTextColumns)
{
    dental::DadosDia dados;
    dados.horarios = {QStringLiteral("08:00"), QStringLiteral("08:30"), QStringLiteral("09:00")};
    // Ana has status 0 and is notified, Bia has status 1 and is not notified, and Caio has no
    // status. The three status texts below come from these values.
    Agendamento a = ag({"08:00", "Ana", false, false, false, {}, 0, true});
    a.telefone = QStringLiteral("(11) 91234-5678");
    a.telefone2 = QStringLiteral("(11) 3333-4444");
    a.observacoes = QStringLiteral("retorno");
    // The dependant and member numbers go to the row's cell info. The member text stays as built
    // from member 1, since the columns print the text fields as given.
    a.dependente = 2;
    a.socio = 42;
    dados.agendamentos << a << ag({"08:30", "Bia", false, false, {}, {}, 1, false})
                       << ag({"09:00", "Caio", false, false, {}, {}, {}, false});
    const dental::ModeloDia m = dental::montaDia(dados, false, 0);
    ASSERT_EQ(m.grade.size(), 3);
    EXPECT_EQ(m.grade[0].colunas(),
              (QStringList{"Ana", "00001 - Ana", "(11) 91234-5678", "(11) 3333-4444", "", "retorno", "COMPARECEU", "Sim"}));
    EXPECT_EQ(m.grade[1].colunas().mid(6), (QStringList{"FALTOU", "Não"}));
    // A null status gives empty attendance text. An unnotified patient still reads Não.
    EXPECT_EQ(m.grade[2].colunas().mid(6), (QStringList{"", "Não"}));
    const dental::TCellInfo& info = m.grade[0].info;
    EXPECT_EQ(info.Socio.toLongLong(), 42);
    EXPECT_EQ(info.Dependente.toLongLong(), 2);
    EXPECT_FALSE(info.Demitido.toBool());
    EXPECT_FALSE(info.Encaixe.toBool());
    EXPECT_FALSE(info.ContaAtrasada.isValid()) << "a member of type 0 has no arrears mark";
    // Squeeze-in and arrears rows keep black text on the selected row; a dismissed one does not.
    EXPECT_FALSE(m.grade[0].textoPreto);
}

// The marks of a patient from the values the query reads.
TEST(DentalDayModel, MarksOfEachKindOfPatient)
{
    const QDate dia(2026, 3, 10);
    const QDate hoje(2026, 3, 2);
    struct Caso {
        const char* nome;
        // Filled by position: patient type first, then the dates and paid-month count that the
        // case names describe.
        dental::MarcasPaciente m;
        QVariant demitido, atrasada;
    };
    // A dismissal on the day itself counts and one on the day after does not; a user member's
    // cancellation works the same way. Arrears apply only to user members (type 1), and only once
    // a month has passed since registration without payment. Type 0 never has an arrears mark, and
    // type 2 has neither mark.
    const Caso casos[] = {
        {"member dismissed on the day itself", {0, QDate(2026, 3, 10)}, true, {}},
        {"member dismissed the day after", {0, QDate(2026, 3, 11)}, false, {}},
        {"member still employed", {0, {}}, false, {}},
        {"user member registered this month, nothing paid", {1, {}, {}, QDate(2026, 3, 1), 0}, false, false},
        {"user member registered last month, nothing paid", {1, {}, {}, QDate(2026, 2, 27), 0}, false, true},
        {"user member registered long ago, paid up", {1, {}, {}, QDate(2025, 3, 5), 12}, false, false},
        {"user member cancelled before the day", {1, {}, QDate(2026, 3, 10), QDate(2026, 3, 1), 0}, true, false},
        {"user member cancelled after the day", {1, {}, QDate(2026, 3, 11), QDate(2026, 3, 1), 0}, false, false},
        {"staff: neither mark", {2, QDate(2026, 3, 1), QDate(2026, 3, 1), QDate(2020, 1, 1), 0}, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // marcas returns both marks as QVariants, with the appointment day as the cut-off for
        // dismissal and today as the cut-off for arrears.
        const auto [demitido, atrasada] = dental::marcas(c.m, dia, hoje);
        // Comparing QVariants tells invalid ("no mark") apart from false.
        EXPECT_EQ(demitido, c.demitido);
        EXPECT_EQ(atrasada, c.atrasada);
    }
}

namespace {

class DentalDayQuery : public ::testing::Test {
protected:
    // Runs a statement on the fixture's temporary database, with optional bound parameters.
    static void run(const char* sql, const QVariantList& params = {}) { db::exec(QString::fromUtf8(sql), params); }
    void SetUp() override
    {
        // A second dentist, so that the query has to filter by dentist.
        run("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (1, 'Dra. Ana', 0), (2, 'Dr. Bruno', 1)");
        // Shift 1 keeps an emergency list and shift 2 does not. Shift 2 also holds an hour that
        // must stay off shift 1's grid.
        run("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 1), (2, 'Tarde', 0)");
        // The hours are inserted out of order. The day must list them sorted.
        run("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '09:00'), (1, '08:00'), (1, '08:30'), (2, '14:00')");
        // Member number 42 exists under three patient types. Each appointment's name has to be
        // looked up by type and number together.
        run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, DataCadastro, DataCancelamento) VALUES"
            " (0, 42, 'Carlos Dias', '2020-01-01', NULL), (0, 43, 'Edna Faria', '2020-01-01', NULL),"
            " (1, 42, 'Gil Usuario', '2026-01-15', NULL), (1, 50, 'Hilda Nova', '2026-03-02', NULL),"
            " (2, 42, 'Ivo Staff', '2020-01-01', '2020-02-01')");
        // A dependant with the same numbers under another type. The 08:30 row must take the type-0
        // name.
        run("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome) VALUES (0, 42, 1, 'Julia Dias'),"
            " (1, 42, 1, 'Nome de outro tipo')");
        // Member 42 was dismissed on the day itself; member 43 the day after.
        run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES"
            " (0, 42, 1, '2019-01-01', '2026-03-10'), (0, 43, 1, '2019-01-01', '2026-03-11')");
        // One paid period for user member 42, which leaves one month owed by the March today.
        run("INSERT INTO RecSocUsuario (Tipo_ID, Socio_ID, Periodo) VALUES (1, 42, '2026-01-01')");
        // The first six rows belong to this dentist, shift and day. They mix statuses 0, 1 and
        // NULL, one emergency and two squeeze-ins.
        run("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Dependente_ID, Telefone, Emergencia, Encaixe,"
            " Avisado, Status) VALUES"
            " ('2026-03-10 08:00:00', 1, 1, 0, 42, NULL, '(11) 91111-1111', 0, 0, 1, 0),"
            " ('2026-03-10 08:30:00', 1, 1, 0, 42, 1, NULL, 0, 0, 0, NULL),"
            " ('2026-03-10 09:00:00', 1, 1, 0, 43, NULL, NULL, 0, 0, 0, 1),"
            " ('2026-03-10 10:40:00', 1, 1, 1, 42, NULL, NULL, 0, 1, 0, NULL),"
            " ('2026-03-10 10:20:00', 1, 1, 1, 50, NULL, NULL, 0, 1, 0, NULL),"
            " ('2026-03-10 08:10:00', 1, 1, 2, 42, NULL, NULL, 1, 0, 0, NULL),"
            // other dentist, other shift, other day: never on this day's grid
            " ('2026-03-10 08:00:00', 2, 1, 0, 43, NULL, NULL, 0, 0, 0, NULL),"
            " ('2026-03-10 14:00:00', 1, 2, 0, 43, NULL, NULL, 0, 0, 0, NULL),"
            " ('2026-03-11 08:00:00', 1, 1, 0, 43, NULL, NULL, 0, 0, 0, NULL),"
            " ('2026-03-09 23:59:59', 1, 1, 0, 43, NULL, NULL, 0, 0, 0, NULL)");
    }
    // Members are built before SetUp runs, so the inserts above go into this fresh database.
    TempDatabase database;
};

} // namespace

TEST_F(DentalDayQuery, AnEmptyAttendanceShowsNoText)
{
    // The attended appointment at 08:00 with its status emptied: the book shows no attendance,
    // as the patient's history does.
    db::exec(QStringLiteral("UPDATE Agenda SET Status = '' WHERE Status = 0"));
    // The arguments are the day, dentist 1, shift 1 and a "today" ten days after the day, which is
    // used for arrears.
    const dental::DadosDia d = dental::leDia(QDate(2026, 3, 10), 1, 1, QDate(2026, 3, 20));
    bool visto = false;
    for (const Agendamento& a : d.agendamentos)
        if (a.hora == QStringLiteral("08:00")) {
            visto = true;
            // An empty string in Status is read as null, not as a status value.
            EXPECT_EQ(a.statusTexto(), QString());
            EXPECT_TRUE(a.status.isNull());
        }
    // Without this flag the test would pass even if no 08:00 row were read.
    EXPECT_TRUE(visto);
}

TEST_F(DentalDayQuery, ReadsTheDayWithNamesAndMarks)
{
    const dental::DadosDia d = dental::leDia(QDate(2026, 3, 10), 1, 1, QDate(2026, 3, 20));
    // Only shift 1's hours, sorted. The 14:00 hour belongs to shift 2.
    EXPECT_EQ(d.horarios, (QStringList{"08:00", "08:30", "09:00"}));
    QStringList lidos;
    for (const Agendamento& a : d.agendamentos)
        lidos << QStringLiteral("%1 %2 | %3 | dem=%4 atr=%5 | %6")
                     .arg(a.hora, a.nomePaciente, a.nomeSocio,
                          a.demitido.isValid() ? QString::number(a.demitido.toBool()) : QStringLiteral("-"),
                          a.contaAtrasada.isValid() ? QString::number(a.contaAtrasada.toBool()) : QStringLiteral("-"),
                          a.statusTexto());
    // Rows come in time order, with the emergency and the squeeze-ins mixed among the slots. The
    // other dentist, other shift, next day and last second of the previous day are all absent. The
    // dependant's row takes the holder's dismissal mark, and the staff row has no marks.
    EXPECT_EQ(lidos,
              (QStringList{
                  "08:00 Carlos Dias | 00042 - Carlos Dias | dem=1 atr=- | COMPARECEU",
                  "08:10 Ivo Staff | 00042 - Ivo Staff | dem=- atr=- | ",
                  "08:30 Julia Dias | 00042 - Carlos Dias | dem=1 atr=- | ",
                  "09:00 Edna Faria | 00043 - Edna Faria | dem=0 atr=- | FALTOU",
                  // registered this month: nothing owed yet
                  "10:20 Hilda Nova | 00050 - Hilda Nova | dem=0 atr=0 | ",
                  // registered in January, one month paid, today in March: one month owed
                  "10:40 Gil Usuario | 00042 - Gil Usuario | dem=0 atr=1 | ",
              }));
    // Index 1 is the 08:10 emergency and index 5 is the 10:40 squeeze-in. Index 0 is the notified
    // 08:00 appointment with its telephone.
    EXPECT_TRUE(d.agendamentos[1].emergencia);
    EXPECT_TRUE(d.agendamentos[5].encaixe);
    EXPECT_TRUE(d.agendamentos[0].avisado);
    EXPECT_EQ(d.agendamentos[0].telefone, QStringLiteral("(11) 91111-1111"));
}

TEST_F(DentalDayQuery, PlanReachesTheDayThroughIndexes)
{
    // SQLite plans the same query with the same parameters. Column 3 of each plan row is its
    // detail text.
    QSqlQuery q =
        db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + dental::sqlDia(), dental::parametrosDia(QDate(2026, 3, 10), 1, 1));
    QStringList plano;
    while (q.next())
        plano << q.value(3).toString();
    const QString texto = plano.join(QLatin1Char('\n'));
    SCOPED_TRACE(texto.toStdString());
    for (const QString& linha : plano) {
        // A SCAN step would read a whole table to find the day.
        EXPECT_FALSE(linha.startsWith(QStringLiteral("SCAN"))) << linha.toStdString();
        // A temporary B-tree would mean sorting without an index.
        EXPECT_FALSE(linha.contains(QStringLiteral("TEMP B-TREE"))) << linha.toStdString();
    }
    // Either access path reaches the appointments by dentist and date-time range.
    EXPECT_TRUE(
        texto.contains(QStringLiteral("SEARCH A USING INDEX IX_Agenda_Dentista (DentistaID=? AND DataHora>? AND DataHora<?)"))
        || texto.contains(QStringLiteral("SEARCH A USING INDEX sqlite_autoindex_Agenda_1")));
}
