// Measures the dental book on a union of large size: a database made by CriaBanco and filled
// through the program's schema with members, dependants, employment periods, fee receipts,
// dentists, shifts and millions of appointments. The book is opened as the menu opens it
// (made, FormCreate, shown, painted) and moved to a day, dentist and shift; then the day is
// changed. Beside each, the bare SQLite statements reading the same rows in the same run.
//   DentalBench fill <folder> [members] [appointments]   fills <folder>/Dados.mdb (made by CriaBanco)
//   DentalBench run <folder> [runs]
// Prints the median in milliseconds of the program and of the bare statements, and their ratio.
#include "BenchMain.h"
#include "BenchTiming.h"
#include "SilentPrompter.h"
#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "services/dental/AgendaDentista.h"
#include "services/dental/DiaAgenda.h"
#include "services/dental/Schedule.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <sqlite3.h>

namespace {

// This one stream to stdout is shared by fill, linha and run.
QTextStream out(stdout);

// The same count of dentists is used by fill, which writes their rows and weekly schedules, and by
// run, which picks dentist 1 + i % 20.
constexpr int kDentistas = 20;
// Slot hours of 15 minutes: the morning (with an emergency list) and the afternoon, 16 each.
QStringList horas(int inicio)
{
    // Hour is inicio + i / 4 and minutes are i % 4 * 15. So horas(8) gives 08:00 to 11:45, and
    // horas(13) gives 13:00 to 16:45.
    QStringList h;
    for (int i = 0; i < 16; ++i)
        h << QStringLiteral("%1:%2").arg(inicio + i / 4, 2, 10, QLatin1Char('0')).arg(i % 4 * 15, 2, 10, QLatin1Char('0'));
    return h;
}

int fill(const QString& folder, int membros, int agendamentos)
{
    // fill writes into a database that must already exist. A missing file throws db::Error, which
    // runCommand prints before returning 1.
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    if (!QFile::exists(file))
        throw db::Error(QStringLiteral("Crie o banco antes com CriaBanco: %1").arg(file));
    db::open(file);
    // The fixed seed makes each fill with the same sizes produce the same members, appointments
    // and phone numbers.
    QRandomGenerator r(20261214);
    // The range is inclusive: bounded(hi - lo + 1) yields 0 to hi - lo. So num(1, 12) gives 1 to
    // 12, and num(0, 9) == 0 is true one time in ten.
    auto num = [&r](int lo, int hi) { return lo + int(r.bounded(quint32(hi - lo + 1))); };
    // One transaction holds every insert of the fill and is committed only after the last
    // appointment.
    db::Transaction tx;
    // Members: 90% employed (type 0), 7% user members (type 1), 3% staff (type 2).
    QSqlQuery socio(db::connection());
    // Each insert is prepared once and run per row through bind, which keeps millions of rows off
    // the parser.
    socio.prepare(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, DataCadastro, DataCancelamento, Ativo)"
                                 " VALUES (?, ?, ?, ?, ?, 1)"));
    QSqlQuery emprego(db::connection());
    emprego.prepare(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao)"
                                   " VALUES (0, ?, 1, ?, ?)"));
    QSqlQuery dependente(db::connection());
    dependente.prepare(QStringLiteral(
        "INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID) VALUES (?, ?, ?, ?, 11)"));
    QSqlQuery taxa(db::connection());
    taxa.prepare(QStringLiteral("INSERT INTO RecSocUsuario (Tipo_ID, Socio_ID, Periodo) VALUES (1, ?, ?)"));
    db::exec(QStringLiteral("INSERT OR IGNORE INTO Patronais (Patronal_ID, RazaoSocial, Ativo) VALUES (1, 'Empresa', 1)"));
    // Values are bound by position and then executed. A failed exec throws db::Error with the
    // driver's text, ending the fill.
    auto bind = [](QSqlQuery& q, const QVariantList& v) {
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        if (!q.exec())
            throw db::Error(q.lastError().text());
    };
    for (int i = 1; i <= membros; ++i) {
        // i % 100 below 90 gives type 0, 90–96 gives type 1, and 97–99 gives type 2. For example,
        // i = 195 has remainder 95, so it is type 1.
        const int tipo = i % 100 < 90 ? 0 : (i % 100 < 97 ? 1 : 2);
        const QString cadastro = QStringLiteral("%1-%2-01").arg(num(2010, 2025)).arg(num(1, 12), 2, 10, QLatin1Char('0'));
        bind(socio,
             {tipo, i, QStringLiteral("Sócio número %1").arg(i), cadastro,
              tipo == 1 && i % 13 == 0 ? QVariant(QStringLiteral("2022-05-10")) : QVariant()});
        // Only type 0 gets an employment, always with employer 1, and every ninth of those has a
        // dismissal date.
        if (tipo == 0)
            bind(emprego, {i, QStringLiteral("2005-01-10"), i % 9 == 0 ? QVariant(QStringLiteral("2020-08-31")) : QVariant()});
        // Each type 1 member gets twelve fee receipts, one per month of 2024.
        if (tipo == 1)
            for (int m = 0; m < 12; ++m)
                bind(taxa, {i, QStringLiteral("2024-%1-01").arg(m + 1, 2, 10, QLatin1Char('0'))});
        // Even members get exactly one dependant, numbered 1, under the member's own type.
        if (i % 2 == 0)
            bind(dependente, {tipo, i, 1, QStringLiteral("Dependente de %1").arg(i)});
    }
    for (int d = 1; d <= kDentistas; ++d)
        db::exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (?, ?, ?)"),
                 {d, QStringLiteral("Dentista %1").arg(d, 2, 10, QLatin1Char('0')), d % 2});
    // Two shifts are written; only the morning one has Emergencia = 1.
    db::exec(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 1), (2, 'Tarde', 0)"));
    const QStringList manha = horas(8), tarde = horas(13);
    for (const QString& h : manha)
        db::exec(QStringLiteral("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, ?)"), {h});
    for (const QString& h : tarde)
        db::exec(QStringLiteral("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (2, ?)"), {h});
    // Every dentist works Monday to Friday, both shifts, since 2016.
    for (int d = 1; d <= kDentistas; ++d)
        for (int dia = 2; dia <= 6; ++dia)
            for (int t = 1; t <= 2; ++t)
                db::exec(
                    QStringLiteral("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (?, ?, ?, ?)"),
                    {d, dia, t, QStringLiteral("2016-01-04")});
    // Appointments use a single prepared insert, bound once per row.
    QSqlQuery ag(db::connection());
    ag.prepare(QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Dependente_ID, Telefone,"
                              " Emergencia, Encaixe, Avisado, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int feitos = 0;
    // Days advance from 2016-01-04 and skip dayOfWeek 6 and 7 (Saturday and Sunday). Every loop
    // tests feitos < agendamentos, so the fill stops at exactly the asked count.
    for (QDate dia(2016, 1, 4); feitos < agendamentos; dia = dia.addDays(1)) {
        if (dia.dayOfWeek() > 5)
            continue;
        const QString iso = dates::toIso(dia);
        for (int d = 1; d <= kDentistas && feitos < agendamentos; ++d) {
            for (int t = 1; t <= 2 && feitos < agendamentos; ++t) {
                // The copy of the shift's 16 hours gets a squeeze-in at index 16. The morning also
                // gets two emergency times at 17 and 18, giving 19 entries in the morning and 17
                // in the afternoon.
                QStringList momentos = t == 1 ? manha : tarde;
                // A squeeze-in and, in the morning, two emergencies.
                momentos << (t == 1 ? QStringLiteral("11:50") : QStringLiteral("16:55"));
                if (t == 1)
                    momentos << QStringLiteral("08:10") << QStringLiteral("09:20");
                for (int k = 0; k < momentos.size() && feitos < agendamentos; ++k) {
                    if (num(0, 9) == 0)
                        continue; // a free slot now and then
                    // A random member is drawn, and the type is worked out by the same rule as the
                    // members' insert, so Tipo_ID matches the member's row.
                    const int s = num(1, membros);
                    const int tipo = s % 100 < 90 ? 0 : (s % 100 < 97 ? 1 : 2);
                    // Index 16 is the squeeze-in, and any index above it is an emergency, which
                    // only the morning has.
                    const bool encaixe = k == 16;
                    const bool emergencia = k > 16;
                    // Dependant 1 is set only for even members, who have one, and then half the
                    // time. Status is null when num(0, 2) is 2, one time in three.
                    bind(ag,
                         {iso + QStringLiteral(" ") + momentos[k] + QStringLiteral(":00"), d, t, tipo, s,
                          s % 2 == 0 && num(0, 1) ? QVariant(1) : QVariant(),
                          QStringLiteral("(11) 9%1-%2").arg(num(1000, 9999)).arg(num(1000, 9999)), emergencia ? 1 : 0,
                          encaixe ? 1 : 0, num(0, 1), num(0, 2) == 2 ? QVariant() : QVariant(num(0, 1))});
                    ++feitos;
                }
            }
        }
    }
    tx.commit();
    out << QStringLiteral("%1 sócios, %2 agendamentos\n").arg(membros).arg(feitos);
    return 0;
}

// The same statements on a bare SQLite connection: the dentists of the day, the dentist's
// shifts, and the day's slot hours and appointments with their patients.
struct Bare {
    // This is a second, read-only sqlite3 handle on the same file, apart from the program's own
    // connection.
    sqlite3* handle = nullptr;
    explicit Bare(const QString& file) { sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr); }
    ~Bare() { sqlite3_close(handle); }
    // run prepares the statement afresh and binds QString values as text and all others as int64.
    // It steps through every row and returns the row count, or prints SQLite's message and returns
    // 0 when preparing fails.
    int run(const QString& sql, const QVariantList& params)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            QTextStream(stderr) << "SQLite nu: " << sqlite3_errmsg(handle) << '\n';
            return 0;
        }
        for (int i = 0; i < params.size(); ++i) {
            if (params[i].typeId() == QMetaType::QString) {
                const QByteArray b = params[i].toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text, because b is destroyed at the end
                // of this block.
                sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i + 1, params[i].toLongLong());
            }
        }
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Each column's value is fetched, so the bare time includes reading the values and not
            // only stepping.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                (void)sqlite3_column_value(st, c);
        }
        sqlite3_finalize(st);
        return rows;
    }
    // This takes the SQL text and parameters from the dental service's own builders, so the bare
    // path runs the program's very statements. They are the dentists of the day, the dentist's
    // shifts, and the day with its appointments; the result is their total row count.
    int dia(const QDate& d, int dentista, int turno)
    {
        const members::SqlPart dentistas = dental::dentistsOfDay(d);
        int rows = run(dentistas.sql, dentistas.params);
        const members::SqlPart turnos = dental::shiftsOfDay(dentista, d);
        rows += run(turnos.sql, turnos.params);
        rows += run(dental::sqlDia(), dental::parametrosDia(d, dentista, turno));
        return rows;
    }
};

void linha(const char* medida, double programa, double bare)
{
    // The measure's name is left-aligned in 60 characters. The ratio is program over bare, or 0
    // when the bare time is 0, and a fixed goal of 50 ms follows.
    out << QStringLiteral("%1 %2 ms   (SQLite nu: %3 ms, razão %4)  meta < 50 ms\n")
               .arg(QString::fromUtf8(medida), -60)
               .arg(programa, 8, 'f', 2)
               .arg(bare, 8, 'f', 2)
               .arg(bare > 0 ? programa / bare : 0, 5, 'f', 1);
    out.flush();
}

int run(const QString& folder, int vezes)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    db::open(file);
    // The silent prompter takes every message box, so a box never waits for a click during the
    // timing.
    bench::SilentPrompter silent;
    ui::setPrompter(&silent);
    // The user level and dentist auditing are set in the session before any form is made.
    session().NivelUsuario = 9;
    session().AuditoriaDentista = true;
    Bare bare(file);
    const QString ultimo = db::scalar(QStringLiteral("SELECT MAX(DataHora) FROM Agenda")).toString();
    out << QStringLiteral("Sócios: %1, agendamentos: %2 (até %3)\n")
               .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios")).toLongLong())
               .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Agenda")).toLongLong())
               .arg(ultimo);
    // Days in the middle of the book: Tuesdays (opening) and Wednesdays (the day after).
    const QDate primeiro = dates::fromDb(db::scalar(QStringLiteral("SELECT MIN(DataHora) FROM Agenda")));
    // The base is the midpoint between the first and last appointment, less half the weeks the
    // runs span. For example, with 2922 days and 21 runs, it is 1461 - 73 = 1388 days after the
    // first, then moved forward to a Tuesday (dayOfWeek 2).
    QDate base = primeiro.addDays(primeiro.daysTo(dates::fromDb(ultimo)) / 2 - 7 * vezes / 2);
    while (base.dayOfWeek() != 2)
        base = base.addDays(1);
    QList<double> abre, abreNu, muda, mudaNu, dc, mg, pt, ld, us;
    // The per-step breakdown is timed only when VORSO_BENCH_DETALHE is set in the environment.
    const bool detalhe = qEnvironmentVariableIsSet("VORSO_BENCH_DETALHE");
    int linhas = 0;
    for (int i = 0; i < vezes; ++i) {
        const QDate dia = base.addDays(7 * i);
        const int dentista = 1 + i % kDentistas;
        // The program's clock is set to 08:00 of the run's Tuesday.
        sysclock::setNow(QDateTime(dia, QTime(8, 0)));
        const QDate outro = dia.addDays(1);
        // Both days' pages are read once before the timing, so that the program and the bare
        // statements meet the same cache (each run opens other days of the file).
        bare.dia(dia, dentista, 1);
        bare.dia(outro, dentista, 2);
        TformAgendaDentista* livro = nullptr;
        // Opening is timed from the menu's call through showing the Tuesday, dentist and morning
        // shift, to a forced repaint.
        abre << bench::ms([&] {
            AbreFormulario<TformAgendaDentista>();
            livro = forms::instance<TformAgendaDentista>();
            livro->mostraAgenda(dia, dentista, 1);
            livro->repaint();
        });
        linhas = testing_support::child<dbui::StringGrid>(livro, "grdAgenda")->rowCount() - 1;
        // The bare statements for the same day, dentist and shift 1 are timed right after the
        // program's, in the same run.
        abreNu << bench::ms([&] { bare.dia(dia, dentista, 1); });
        // The change moves the open book to Wednesday and the afternoon shift, again repainted
        // inside the timing.
        muda << bench::ms([&] {
            livro->mostraAgenda(outro, dentista, 2);
            livro->repaint();
        });
        mudaNu << bench::ms([&] { bare.dia(outro, dentista, 2); });
        if (detalhe) {
            // Each detail part is timed on the book already moved to Wednesday, one after another.
            dc << bench::ms([&] { livro->dtDiaChange(); });
            mg << bench::ms([&] { livro->MontaGrid(); });
            pt << bench::ms([&] { livro->repaint(); });
            ld << bench::ms([&] { (void)dental::leDia(outro, dentista, 2, outro); });
            us << bench::ms([&] { (void)registroSindicato(); });
        }
        // The book is deleted every run, and pending events are handled before the next run opens
        // a new one.
        delete livro;
        QApplication::processEvents();
    }
    out << QStringLiteral("Linhas da grade no último dia aberto: %1\n").arg(linhas);
    linha("Abrir a agenda (criar, FormCreate, mostrar, pintar) num dia", bench::median(abre), bench::median(abreNu));
    linha("Mudar de dia, dentista e turno e pintar", bench::median(muda), bench::median(mudaNu));
    if (detalhe)
        out << QStringLiteral("  troca do dia %1, MontaGrid %2, pintura %3, leitura do dia %4, registro do sindicato %5 ms\n")
                   .arg(bench::median(dc), 0, 'f', 2)
                   .arg(bench::median(mg), 0, 'f', 2)
                   .arg(bench::median(pt), 0, 'f', 2)
                   .arg(bench::median(ld), 0, 'f', 2)
                   .arg(bench::median(us), 0, 'f', 2);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Both commands need a folder. fill defaults to 200,000 members and 2,000,000 appointments,
    // and run to 21 runs; valueAt's 64-bit values are passed on as int.
    return bench::runCommand(
        app.arguments(),
        {{QStringLiteral("fill"), 2,
          [](const QStringList& w) { return fill(w.at(1), bench::valueAt(w, 2, 200000), bench::valueAt(w, 3, 2000000)); }},
         {QStringLiteral("run"), 2, [](const QStringList& w) { return run(w.at(1), bench::valueAt(w, 2, 21)); }}},
        QStringLiteral("uso: DentalBench fill <pasta> [sócios] [agendamentos] | run <pasta> [vezes]"));
}
