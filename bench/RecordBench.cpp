// The record layer on a database of a large union, each figure beside the bare statements
// doing the same work on the same connection in the same run.
//   RecordBench gen <file> <members>      generates a database (reused by other benchmarks)
//   RecordBench run <file>                 measures the editors' and lookups' classes on it
//   RecordBench all <folder>               generates 1,000 / 20,000 / 200,000 members and measures each
//   RecordBench list                       the list view alone
//   RecordBench open <file>                opening the member editor alone, ten times
#include "BenchTiming.h"
#include "core/data/DataModulePesquisas.h"
#include "core/forms/HalvoListView.h"
#include "core/forms/Pesquisa.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "schema/Schema.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>
#include <QTreeWidget>
#include <algorithm>
#include <ctime>
#include <memory>

namespace {

// Everything is printed through this one stream on standard output; only errors and usage go to
// standard error.
QTextStream out(stdout);

const QStringList kFirst = {"Maria",   "José",    "Ana",     "João",     "Antônio",   "Francisca", "Carlos",   "Paulo",
                            "Adriana", "Lucas",   "Juliana", "Márcio",   "Luzia",     "Sebastião", "Raimunda", "Cícero",
                            "Fátima",  "Geraldo", "Cláudia", "Benedito", "Conceição", "Rogério",   "Vânia",    "Édson",
                            "Álvaro",  "Ângela",  "Íris",    "Otávio",   "Úrsula",    "Joselito"};
const QStringList kLast = {"Silva",   "Santos",  "Oliveira",   "Souza",     "Rodrigues", "Ferreira",  "Alves",  "Pereira",
                           "Lima",    "Gomes",   "Costa",      "Ribeiro",   "Martins",   "Carvalho",  "Araújo", "Melo",
                           "Barbosa", "Cardoso", "Nascimento", "Conceição", "Assunção",  "Magalhães", "Lopes"};
const QStringList kStreet = {"Rua das Acácias",      "Avenida Brasil",         "Rua São João",  "Travessa Paraná",
                             "Rua Sete de Setembro", "Avenida Getúlio Vargas", "Rua Tiradentes"};
const QStringList kDistrict = {"Centro", "Vila Nova", "Jardim América", "Santa Cruz", "Boa Vista", "São Cristóvão"};
const QStringList kTrade = {"Metalúrgica", "Indústria de Plásticos", "Fundição", "Auto Peças", "Ferramentaria"};

// Draws a uniform index below the list's size, so every entry is equally likely and an empty list
// is never passed here.
QString pick(QRandomGenerator& r, const QStringList& list)
{
    return list.at(int(r.bounded(quint32(list.size()))));
}

// A valid CPF from nine random digits.
QString cpf(QRandomGenerator& r)
{
    // The nine random digits fill d[0..8]. Each pass of the loop below appends one check digit.
    // The first weighs d[0..8] by 10 down to 2. The second weighs d[0..9] by 11 down to 2. For
    // digits 1 to 9 the first sum is 210, and 2100 % 11 = 10, which becomes 0. The second sum is
    // 255, and 2550 % 11 = 9. The result is "123.456.789-09".
    int d[11];
    for (int i = 0; i < 9; ++i)
        d[i] = int(r.bounded(10u));
    for (int k = 9; k <= 10; ++k) {
        int sum = 0;
        for (int i = 0; i < k; ++i)
            sum += d[i] * (k + 1 - i);
        // Multiplying by 10 before taking the remainder gives the check digit directly. Rest 10
        // cannot be one digit, so it maps to 0.
        const int rest = (sum * 10) % 11;
        d[k] = rest == 10 ? 0 : rest;
    }
    QString s;
    for (int i = 0; i < 11; ++i)
        s += QChar(u'0' + d[i]);
    // Formats the eleven digits as ddd.ddd.ddd-dd.
    return s.left(3) + u'.' + s.mid(3, 3) + u'.' + s.mid(6, 3) + u'-' + s.mid(9);
}

// A photo-sized JPEG (about 20 KB) drawn once.
QByteArray photo()
{
    // Fixed seed 7, so the image is the same on every call. Red and blue are random noise, which
    // keeps JPEG from compressing it small. Green follows a diagonal ramp from 120 to 219.
    QImage image(240, 320, QImage::Format_RGB32);
    QRandomGenerator r(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(int(r.bounded(256u)), 120 + (x + y) % 100, int(r.bounded(256u))));
    QByteArray bytes;
    // Tries quality 60, 55 and so on down to 10, stopping at the first encoding of at most 21 KB.
    // If none fits, the quality-10 encoding is returned. The buffer is cleared on each try so
    // sizes don't accumulate.
    for (int quality = 60; quality > 5; quality -= 5) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", quality);
        if (bytes.size() <= 21 * 1024)
            break;
    }
    return bytes;
}

// Prepares on the shared connection. A failed prepare throws db::Error carrying the statement
// text, which main prints before exiting with 1.
QSqlQuery prepared(const QString& sql)
{
    QSqlQuery q(db::connection());
    if (!q.prepare(sql))
        throw db::Error(QStringLiteral("preparar: ") + sql);
    return q;
}

// Binds by position, so the list must follow the statement's placeholder order. Literal values in
// the SQL, such as Ativo = 1, take no slot.
void run(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw db::Error(QStringLiteral("gravar: ") + q.lastQuery());
}

// Any existing file is deleted first, so the database always holds only this run's rows. All
// inserts run inside one transaction with synchronous writes turned off. ANALYZE runs after the
// commit so the measured queries are planned with statistics.
void generate(const QString& file, int members)
{
    QFile::remove(file);
    schema::createDatabase(file);
    db::open(file);
    db::exec(QStringLiteral("PRAGMA synchronous = OFF"));
    // One fixed-seed generator feeds every random value below. Reordering or adding draws changes
    // all later data.
    QRandomGenerator r(20261213);
    // One photo is encoded once, and the same bytes are stored for every member.
    const QByteArray foto = photo();
    // Employers are members / 10, but never fewer than 100. So 1,000 members give 100 employers
    // and 200,000 members give 20,000.
    const int employers = qMax(100, members / 10);
    db::Transaction tx;
    QSqlQuery pat = prepared(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca, Fantasia, "
                                            "Endereco, Numero, Bairro, CEP, \"CNPJ/CEI\", Ativo) VALUES (?,?,?,?,?,?,?,?,?,1)"));
    // Employer IDs run 1..employers. This lets members draw 1 + bounded(employers) and always hit
    // an existing row.
    for (int p = 1; p <= employers; ++p) {
        // The trade name keeps only the first word of the legal name.
        const QString razao = pick(r, kTrade) + u' ' + pick(r, kLast) + QStringLiteral(" Ltda");
        run(pat,
            {p, razao, db::foldForSearch(razao), razao.section(u' ', 0, 0), pick(r, kStreet), QString::number(p % 900 + 1),
             pick(r, kDistrict), QStringLiteral("01%1-000").arg(p % 1000, 3, 10, QLatin1Char('0')),
             QStringLiteral("%1").arg(p, 14, 10, QLatin1Char('0'))});
    }
    QSqlQuery soc =
        prepared(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, DataNascimento, Endereco, "
                                "Numero, Bairro, CEP, CPF, Ativo, Cancelado, Foto) VALUES (?,?,?,?,?,?,?,?,?,?,?,0,?)"));
    QSqlQuery dep = prepared(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, NomeBusca, "
                                            "DataNascimento) VALUES (?,?,?,?,?,?)"));
    QSqlQuery emp = prepared(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) "
                                            "VALUES (?,?,?,?)"));
    QSqlQuery con = prepared(QStringLiteral("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, "
                                            "Patronal_ID, Valor) VALUES (?,?,'A',?,?,?)"));
    // There is one counter per type. Socio_ID therefore runs 1, 2, 3 … without gaps within each
    // Tipo_ID. measure relies on this when it draws type-0 IDs from 1 to the editor's record
    // count.
    int next[3] = {0, 0, 0};
    for (int m = 0; m < members; ++m) {
        const quint32 t = r.bounded(100u);
        // Draws below 90 give type 0, 90–96 give type 1 and 97–99 give type 2, so about 90%, 7%
        // and 3%.
        const int tipo = t < 90 ? 0 : (t < 97 ? 1 : 2);
        const int socio = ++next[tipo];
        const QString nome = pick(r, kFirst) + u' ' + pick(r, kLast) + u' ' + pick(r, kLast);
        const QString nascimento = QStringLiteral("%1-%2-%3")
                                       .arg(1950 + int(r.bounded(50u)))
                                       .arg(1 + int(r.bounded(12u)), 2, 10, QLatin1Char('0'))
                                       .arg(1 + int(r.bounded(28u)), 2, 10, QLatin1Char('0'));
        run(soc,
            {tipo, socio, nome, db::foldForSearch(nome), nascimento, pick(r, kStreet), QString::number(socio % 2000 + 1),
             pick(r, kDistrict), QStringLiteral("0%1-000").arg(socio % 10000, 4, 10, QLatin1Char('0')), cpf(r),
             r.bounded(10u) ? 1 : 0, foto});
        const int dependants = int(r.bounded(4u)); // 1.5 on average
        for (int d = 1; d <= dependants; ++d) {
            // section(' ', 1) keeps everything after the first word, so a dependant shares the
            // member's two surnames. Dependente_ID restarts at 1 for each member.
            const QString dn = pick(r, kFirst) + u' ' + nome.section(u' ', 1);
            run(dep, {tipo, socio, d, dn, db::foldForSearch(dn), QStringLiteral("2010-05-01")});
        }
        const int patronal = 1 + int(r.bounded(quint32(employers)));
        run(emp, {tipo, socio, patronal, QStringLiteral("2015-03-01")});
        // Five contributions per member, for months 1 to 5, all charged to the member's employer
        // with values 2500 to 2504.
        for (int k = 0; k < 5; ++k)
            run(con, {tipo, socio, QStringLiteral("2025-%1-01").arg(k + 1, 2, 10, QLatin1Char('0')), patronal, 2500 + k});
    }
    QSqlQuery rec = prepared(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (?,?,?,?)"));
    // Twelve monthly receipts per employer, all on Guia 1.
    for (int p = 1; p <= employers; ++p)
        for (int month = 1; month <= 12; ++month)
            run(rec, {p, QStringLiteral("2025-%1-01").arg(month, 2, 10, QLatin1Char('0')), 1, 10000 + p});
    tx.commit();
    db::exec(QStringLiteral("ANALYZE"));
    db::close();
}

// ---- measuring

using bench::median;
using bench::medianMs;
using bench::ms;

// The processor time of this thread, which a loaded machine inflates less than the clock.
double threadCpuMs()
{
    // CLOCK_THREAD_CPUTIME_ID counts only time this thread spent on a processor. The seconds and
    // nanoseconds are both converted to milliseconds.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double rssMb()
{
    // Linux only. Where the file can't be read the result is 0, so memory figures read as zero
    // instead of failing.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    // The second field of statm is resident pages. Pages are taken as 4096 bytes: 2560 pages give
    // 10 MB.
    return parts.size() > 1 ? parts[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

void line(const char* what, double ours, double bare, const char* target)
{
    // Indents the label by two spaces and hands it, the two timings and the target text to
    // bench::beside, which prints the comparison.
    bench::beside(out, QStringLiteral("  ") + QString::fromUtf8(what), ours, bare, 46, 3, QString::fromUtf8(target));
}

void stepAll(const QString& sql, const QVariantList& params = {})
{
    // Forward-only, so rows are not cached. Every row is stepped and its first column read, which
    // means the figure includes fetching the whole result and not just starting the query.
    QSqlQuery q(db::connection());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    q.exec();
    while (q.next())
        q.value(0);
}

// Keyed on (Tipo_ID, Socio_ID), filtered to type 0, with Foto listed as lazy. It then moves to the
// last record and reads Nome, so the timing covers reaching and reading the highest member. Both
// measure and the open mode call this one routine, so their figures describe the same work.
void openMemberEditor(db::Dataset& editor)
{
    editor.setTable(QStringLiteral("Socios"), {QStringLiteral("Tipo_ID"), QStringLiteral("Socio_ID")},
                    QStringLiteral("Socio_ID"));
    editor.setFilter(QStringLiteral("Tipo_ID = ?"), {0});
    editor.setFoldedColumn(QStringLiteral("NomeBusca"), QStringLiteral("Nome"));
    editor.setLazyColumns({QStringLiteral("Foto")});
    editor.open();
    editor.last();
    editor.value("Nome");
}

void measure(const QString& file)
{
    db::open(file);
    // Only the count for the header line; the measurements below work on type 0.
    const int members = db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios")).toInt();
    out << QStringLiteral("%1: %2 members\n").arg(file).arg(members);

    // A member lookup list kept open while members are saved.
    db::Dataset lookup;
    lookup.setQuery(QStringLiteral("SELECT Socio_ID, Nome FROM Socios WHERE Tipo_ID = 0 ORDER BY Nome COLLATE PTBR"));
    lookup.setRefreshOn({QStringLiteral("Socios")});
    lookup.setPageSize(TformPesquisa::kLinhasPorPagina);
    lookup.open();

    // The lookup module's member lists, open while members are saved: they only go stale.
    TdmPesquisas modulo;
    modulo.query(QStringLiteral("qrySociosLookup"));
    modulo.query(QStringLiteral("qrySociosUsuariosLookup"));

    // Opening the member editor on the highest member (median of five; the first one's memory).
    const double before = rssMb();
    db::Dataset* editor = nullptr;
    double grown = 0;
    QList<double> opens, opensBare;
    for (int round = 0; round < 5; ++round) {
        // The previous round's editor is freed before a new one is built, so only one exists at a
        // time. Deleting the initial null pointer does nothing.
        delete editor;
        editor = new db::Dataset;
        opens.push_back(ms([&] { openMemberEditor(*editor); }));
        // Memory is sampled only after the first open, against the reading taken before the loop.
        // Later rounds could reuse memory freed by the deleted editors.
        if (round == 0)
            grown = rssMb() - before;
        opensBare.push_back(ms([&] {
            // The bare equivalent reads every type-0 key in Socio_ID order, then the whole row
            // holding the highest ID.
            stepAll(QStringLiteral("SELECT Tipo_ID, Socio_ID FROM Socios WHERE Tipo_ID = 0 ORDER BY Socio_ID"));
            stepAll(QStringLiteral(
                "SELECT * FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = (SELECT MAX(Socio_ID) FROM Socios WHERE Tipo_ID = 0)"));
        }));
    }
    line("open editor on the highest member", median(opens), median(opensBare), "< 100 ms");
    out << QStringLiteral("  memory of the open editor: %1 MB (< 30 MB)\n").arg(grown, 0, 'f', 1);

    QRandomGenerator r(5);
    // Type-0 IDs are contiguous from 1, so 1 + bounded(n) always names an existing member.
    const int n = editor->recordCount();
    editor->first();
    // Starts from the first record so the 200 steps move forward through real rows.
    const double nav = medianMs(200, [&] {
        editor->next();
        editor->value("Nome");
    });
    const double navBare = medianMs(200, [&] {
        // Random IDs come from the same generator that the locate test continues, so the two tests
        // draw different codes.
        stepAll(QStringLiteral("SELECT * FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = ?"), {int(r.bounded(quint32(n))) + 1});
    });
    line("next record", nav, navBare, "< 1 ms");
    const double loc = medianMs(200, [&] {
        editor->locate(QStringList{QStringLiteral("Tipo_ID"), QStringLiteral("Socio_ID")}, {0, int(r.bounded(quint32(n))) + 1});
        editor->value("Nome");
    });
    line("locate a code", loc, navBare, "< 1 ms");

    // k keeps counting through both loops, so every save writes a name not stored before.
    int k = 0;
    const double save = medianMs(50, [&] {
        editor->edit();
        editor->setValue(QStringLiteral("Nome"), QStringLiteral("Sócio Editado %1").arg(++k));
        editor->post();
        // Tells whatever is registered for Socios, such as the lookup opened with setRefreshOn
        // above, that the table changed.
        db::notifyTableChanged(QStringLiteral("Socios"));
    });
    // The ID is taken after the editor's saves, so the bare updates hit the very row the editor
    // edited.
    const QVariant sid = editor->value("Socio_ID");
    const double saveBare = medianMs(50, [&] {
        const QString nome = QStringLiteral("Sócio Editado %1").arg(++k);
        // The bare update writes NomeBusca itself through foldForSearch, matching the folded
        // column the editor was given.
        db::exec(QStringLiteral("UPDATE Socios SET Nome = ?, NomeBusca = ? WHERE Tipo_ID = 0 AND Socio_ID = ?"),
                 {nome, db::foldForSearch(nome), sid});
    });
    line("save one edited member (lookups open)", save, saveBare, "< 5 ms, <= 2x");
    // Timed once, after all saves: the module's list is read again only on this next use.
    const double reread = ms([&] { modulo.query(QStringLiteral("qrySociosLookup")); });
    const double rereadBare = ms([&] { stepAll(TdmPesquisas::sql(QStringLiteral("qrySociosLookup"))); });
    line("module's member lookup read when next used", reread, rereadBare, "once, not per save");
    delete editor;

    // The member lookup dialog.
    {
        // The dialog is scoped so it is destroyed before the collation sort below runs.
        TformPesquisa dialog;
        dialog.CamposGrid = QStringLiteral("Socio_ID, Nome");
        dialog.Tabela = QStringLiteral("Socios");
        dialog.Ordem = QStringLiteral("Nome");
        dialog.CampoPesquisa = QStringLiteral("Nome");
        dialog.CampoRetorno = QStringLiteral("Socio_ID");
        const double first =
            ms([&] { dialog.abreConsulta(QStringLiteral("SELECT Socio_ID, Nome FROM Socios ORDER BY ") + dialog.ordemSql()); });
        const double firstBare =
            ms([&] { stepAll(QStringLiteral("SELECT Socio_ID, Nome FROM Socios ORDER BY NomeBusca LIMIT 100")); });
        line("lookup dialog: first page", first, firstBare, "< 100 ms");
        auto* caixa = testing_support::child<QLineEdit>(&dialog, "Edit1");
        QList<double> keys, keysBare;
        QString typed;
        // Times the four prefixes "j", "jo", "jos" and "jose" one keystroke at a time, keeping the
        // slowest of each kind.
        for (QChar c : QStringLiteral("jose")) {
            typed += c;
            // Signals are blocked around setText, so any handler tied to the box cannot run
            // outside the timed Edit1Change call.
            caixa->blockSignals(true);
            caixa->setText(typed);
            caixa->blockSignals(false);
            keys.push_back(ms([&] { dialog.Edit1Change(); }));
            const QString p = db::foldForSearch(typed);
            keysBare.push_back(ms([&] {
                stepAll(QStringLiteral("SELECT Socio_ID, Nome FROM Socios WHERE NomeBusca >= ? AND NomeBusca < ? "
                                       "ORDER BY NomeBusca LIMIT 100"),
                        {p, p + QString::fromUcs4(U"\U0010FFFF")});
            }));
        }
        line("lookup dialog: keystroke of \"jose\" (worst)", *std::max_element(keys.begin(), keys.end()),
             *std::max_element(keysBare.begin(), keysBare.end()), "< 50 ms");
        caixa->blockSignals(true);
        // A pattern with a leading % cannot use an index on Nome, so this is the full-scan case.
        caixa->setText(QStringLiteral("%silva%"));
        caixa->blockSignals(false);
        const double sub = ms([&] { dialog.Edit1Change(); });
        const double subBare = ms([&] {
            stepAll(QStringLiteral("SELECT Socio_ID, Nome FROM Socios WHERE Nome LIKE ? ORDER BY Nome LIMIT 100"),
                    {QStringLiteral("%silva%")});
        });
        line("lookup dialog: substring first page", sub, subBare, "< 200 ms");
    }

    // Both sort every name (the unary + keeps SQLite from reading the BINARY index in order).
    const double ptbr = medianMs(3, [&] { stepAll(QStringLiteral("SELECT Nome FROM Socios ORDER BY Nome COLLATE PTBR")); });
    const double binary = medianMs(3, [&] { stepAll(QStringLiteral("SELECT Nome FROM Socios ORDER BY +Nome COLLATE BINARY")); });
    line("order all member names (PTBR vs BINARY sort)", ptbr, binary, "<= 2x");

    db::close();
}

void listView()
{
    // The rows are built once before the rounds, so each round fills the views with identical
    // data. Days run only 1–28, so every date string is valid.
    const int rows = 100000;
    QRandomGenerator r(3);
    QList<QStringList> data;
    for (int i = 0; i < rows; ++i)
        data << QStringList{QString::number(i + 1), pick(r, kFirst) + u' ' + pick(r, kLast),
                            QStringLiteral("%1/%2/19%3")
                                .arg(1 + int(r.bounded(28u)), 2, 10, QLatin1Char('0'))
                                .arg(1 + int(r.bounded(12u)), 2, 10, QLatin1Char('0'))
                                .arg(50 + int(r.bounded(50u)))};
    // Medians of five: a new list each time for the fill; for the sort, another column is
    // sorted between two measured sorts by name, so the names' keys are computed each time.
    QList<double> fills, fillsBare, sorts, sortsBare, fillsCpu, sortsCpu;
    for (int round = 0; round < 5; ++round) {
        // Each round builds a fresh view. The fill therefore always starts empty, and the first
        // paint happens inside the timing because show and processEvents are timed too.
        auto view = std::make_unique<THalvoListView>();
        view->setZebrado(true);
        view->setColumns({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nascimento")}, {80, 280, 100});
        view->resize(800, 600);
        // Processor time is taken around the same fill as the wall-clock figure.
        const double cpu = threadCpuMs();
        fills.push_back(ms([&] {
            view->addRows(data);
            view->show();
            QApplication::processEvents();
        }));
        fillsCpu.push_back(threadCpuMs() - cpu);
        auto plain = std::make_unique<QTreeWidget>();
        plain->setColumnCount(3);
        plain->resize(800, 600);
        // The plain tree creates its items inside the timing, just as addRows has to.
        fillsBare.push_back(ms([&] {
            QList<QTreeWidgetItem*> items;
            items.reserve(rows);
            for (const QStringList& d : data)
                items << new QTreeWidgetItem(d);
            plain->addTopLevelItems(items);
            plain->show();
            QApplication::processEvents();
        }));
        for (int k = 0; k < 2; ++k) {
            // The other column is sorted first and its paint flushed outside the timing.
            view->OrdenaColuna(0);
            QApplication::processEvents();
            const double cpu = threadCpuMs();
            sorts.push_back(ms([&] {
                view->clicaColuna(1);
                QApplication::processEvents();
            }));
            sortsCpu.push_back(threadCpuMs() - cpu);
            plain->sortItems(0, Qt::AscendingOrder);
            QApplication::processEvents();
            sortsBare.push_back(ms([&] {
                // Alternates ascending and descending by name, so the second sort is not a no-op
                // on already-ordered items.
                plain->sortItems(1, k == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
                QApplication::processEvents();
            }));
        }
    }
    line("list view: fill and first paint, 100,000 rows", median(fills), median(fillsBare), "< 100 ms");
    line("list view: sort by name (and paint)", median(sorts), median(sortsBare), "< 300 ms");
    out << QStringLiteral("  list view, processor time of ours: fill %1 ms, sort %2 ms\n")
               .arg(median(fillsCpu), 0, 'f', 1)
               .arg(median(sortsCpu), 0, 'f', 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the widgets run and paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        // Besides the file, gen also needs a member count. toInt gives 0 for text that is not a
        // number.
        if (args.size() >= 4 && args[1] == QLatin1String("gen")) {
            const double t = ms([&] { generate(args[2], args[3].toInt()); });
            out << QStringLiteral("generated %1 members in %2 s\n").arg(args[3]).arg(t / 1000, 0, 'f', 1);
            return 0;
        }
        if (args.size() >= 3 && args[1] == QLatin1String("open")) {
            db::open(args[2]);
            // The optional fourth argument bare-first times the bare statements once before the
            // ten opens.
            if (args.size() >= 4 && args[3] == QLatin1String("bare-first"))
                out << QStringLiteral("  bare statements first: %1 ms\n")
                           .arg(ms([&] {
                                    stepAll(QStringLiteral(
                                        "SELECT Tipo_ID, Socio_ID FROM Socios WHERE Tipo_ID = 0 ORDER BY Socio_ID"));
                                    stepAll(QStringLiteral("SELECT * FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = (SELECT "
                                                           "MAX(Socio_ID) FROM Socios WHERE Tipo_ID = 0)"));
                                }),
                                0, 'f', 1);
            for (int round = 0; round < 10; ++round) {
                // Each round constructs a new editor on the stack, so every open starts without
                // the previous round's state.
                db::Dataset editor;
                out << QStringLiteral("  open editor on the highest member: %1 ms\n")
                           .arg(ms([&] { openMemberEditor(editor); }), 0, 'f', 1);
            }
            db::close();
            return 0;
        }
        if (args.size() >= 2 && args[1] == QLatin1String("list")) {
            listView();
            return 0;
        }
        if (args.size() >= 3 && args[1] == QLatin1String("run")) {
            measure(args[2]);
            listView();
            return 0;
        }
        if (args.size() >= 3 && args[1] == QLatin1String("all")) {
            // Files are named union-<count>.mdb in the folder. They are generated only when
            // missing, so later runs reuse them.
            for (int members : {1000, 20000, 200000}) {
                const QString file = QDir(args[2]).filePath(QStringLiteral("union-%1.mdb").arg(members));
                if (!QFile::exists(file)) {
                    const double t = ms([&] { generate(file, members); });
                    out << QStringLiteral("generated %1 members in %2 s\n").arg(members).arg(t / 1000, 0, 'f', 1);
                }
                measure(file);
            }
            listView();
            return 0;
        }
    } catch (const db::Error& e) {
        // Only db::Error is caught here; it is printed to standard error and the exit code is 1.
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    // Reached when no mode matched or arguments are too few; exits with 2.
    QTextStream(stderr) << "usage: RecordBench gen <file> <members> | run <file> | all <folder> | list | open <file>\n";
    return 2;
}
