// Measures what a clerk opens on a union of realistic size, on a database made by CriaBanco
// and filled through the program's own tables and their indexes, nothing added by the bench:
// the member editor, the member and dependant pickers, the generic lookup over members and the
// employer editor and picker and a report form with the employers' list, each as the menu or
// the editor opens it (construction, FormCreate, show, first paint) and typed into key by key;
// each figure beside the same SQL on a bare SQLite connection in the same run.
//   MembersBench fill <folder> [members] [photo bytes]   fills <folder>/Dados.mdb (made by CriaBanco)
//   MembersBench run <folder>                            prints the medians (ms) and the goals
// The program's start (main window made and shown) is timed in new processes, one per start,
// so that what it costs in time and memory is what a clerk's start costs.
#include "BenchMain.h"
#include "BenchTiming.h"
#include "SilentPrompter.h"
#include "app/FormWiring.h"
#include "app/Principal.h"
#include "banking/receivables/RelGuiasReceber.h"
#include "core/config/Settings.h"
#include "core/data/DataModulePesquisas.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/Session.h"
#include "core/data/StartupSteps.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "core/helpers/DigitosVerificadores.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "registries/employers/CadPatronal.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/listings/ConsultasRegistros.h"
#include "registries/members/CadSocio.h"
#include "registries/members/MemberSearch.h"
#include "registries/members/PesqDep.h"
#include "registries/members/PesqSocios.h"
#include "schema/Schema.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);

// Names, surnames and trade words are combined at random to make member, dependant and employer
// names, accents and an apostrophe included.
const QStringList kFirst = {"José",      "João",    "Maria",   "Ana",       "Antônio", "Francisco", "Carlos",
                            "Paulo",     "Pedro",   "Lucas",   "Luís",      "Marcos",  "Gabriel",   "Rafael",
                            "Francisca", "Adriana", "Juliana", "Márcia",    "Josefa",  "Joselito",  "Sebastião",
                            "Raimunda",  "Cícero",  "Fátima",  "Conceição", "Édson",   "Vânia",     "Benedito",
                            "Luzia",     "Rogério", "Cláudia", "Geraldo",   "Sílvia",  "Silvano"};
const QStringList kLast = {"Silva",   "Santos",  "Oliveira",   "Souza",     "Rodrigues", "Ferreira",  "Alves",  "Pereira",
                           "Lima",    "Gomes",   "Costa",      "Ribeiro",   "Martins",   "Carvalho",  "Araújo", "Melo",
                           "Barbosa", "Cardoso", "Nascimento", "Conceição", "Assunção",  "Magalhães", "D'Ávila"};
const QStringList kTrade = {"Metalúrgica",   "Indústria de Plásticos",
                            "Fundição",      "Auto Peças",
                            "Ferramentaria", "Estamparia",
                            "Usinagem",      "Caldeiraria",
                            "Transportes",   "Avícola"};

// A fixed seed makes every fill with the same arguments produce the same rows.
struct Gen {
    QRandomGenerator r{20261213};
    const QString& pick(const QStringList& l) { return l.at(int(r.bounded(quint32(l.size())))); }
    // A uniform integer within [lo, hi], both ends included.
    int num(int lo, int hi) { return lo + int(r.bounded(quint32(hi - lo + 1))); }
    QString name() { return pick(kFirst) + u' ' + pick(kLast) + u' ' + pick(kLast); }
    // Nine random digits, then two check digits, each weighting the digits so far from size + 1
    // down to 2, modulo 11, with a remainder below 2 giving 0. For 111444777 the sums are 162 and
    // 204, so the result is 111.444.777-35.
    QString cpf()
    {
        QString d;
        for (int i = 0; i < 9; ++i)
            d += QChar(u'0' + num(0, 9));
        for (int k = 0; k < 2; ++k) {
            int sum = 0;
            for (int i = 0; i < d.size(); ++i)
                sum += (d.at(i).unicode() - u'0') * (d.size() + 1 - i);
            const int rest = sum % 11;
            d += QChar(u'0' + (rest < 2 ? 0 : 11 - rest));
        }
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
    }
    // The day stays within 1 to 28 so every month is valid. Month and day are zero-padded to the
    // ISO form, for example 1987-03-09.
    QString date(int fromYear, int toYear)
    {
        return QStringLiteral("%1-%2-%3")
            .arg(num(fromYear, toYear))
            .arg(num(1, 12), 2, 10, QChar(u'0'))
            .arg(num(1, 28), 2, 10, QChar(u'0'));
    }
};

// Fills a database that already exists; it refuses to run on a missing file rather than create
// one.
int fill(const QString& folder, int members, int photoBytes)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    if (!QFile::exists(file))
        throw db::Error(QStringLiteral("Crie o banco antes com CriaBanco: %1").arg(file));
    db::open(file);
    Gen g;
    // A real JPEG of about the size asked for (noise compresses badly, as photos do).
    QByteArray photo;
    // Grows a 3:4 image of random pixels in 20-pixel steps, side from 60 up to below 2000, until
    // its JPEG reaches the size asked for. Every pixel draws from `g`, so the photo size also
    // changes the names and dates generated after it.
    if (photoBytes > 0) {
        for (int side = 60; side < 2000 && photo.size() < photoBytes; side += 20) {
            QImage img(side * 3 / 4, side, QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    img.setPixel(x, y, qRgb(g.num(0, 255), g.num(0, 255), g.num(0, 255)));
            photo.clear();
            QBuffer buffer(&photo);
            buffer.open(QIODevice::WriteOnly);
            img.save(&buffer, "JPEG", 85);
        }
    }
    // At least 100 employers, otherwise a tenth of the members: 200000 members give 20000
    // employers.
    const int employers = qMax(100, members / 10);
    db::Transaction tx;
    QSqlQuery emp(db::connection());
    emp.prepare(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca, Ativo, Municipio_ID, "
                               "Endereco) VALUES (?, ?, ?, ?, 3550308, 'Rua das Acácias')"));
    for (int i = 1; i <= employers; ++i) {
        const QString razao = g.pick(kTrade) + u' ' + g.pick(kLast) + QStringLiteral(" Ltda");
        emp.addBindValue(i);
        emp.addBindValue(razao);
        emp.addBindValue(db::fold(razao)); // as the employer editor keeps it
        // About nine in ten employers are active.
        emp.addBindValue(g.num(1, 10) > 1 ? 1 : 0);
        emp.exec();
    }
    QSqlQuery soc(db::connection());
    soc.prepare(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, DataNascimento, DataCadastro, "
                               "EstadoCivil_ID, Naturalidade_ID, Municipio_ID, CPF, Ativo, Foto) VALUES (?, ?, ?, ?, ?, ?, 1, "
                               "3550308, 3550308, ?, ?, ?)"));
    QSqlQuery dep(db::connection());
    dep.prepare(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, NomeBusca, DataNascimento, "
                               "Parentesco_ID) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery per(db::connection());
    per.prepare(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                               "VALUES (?, ?, ?, ?, ?)"));
    // One member of `tipo` with 0 to 3 dependants sharing their surnames. Type 0 members also get
    // one job record, or two.
    auto addMember = [&](int tipo, int id) {
        const QString nome = g.name();
        soc.addBindValue(tipo);
        soc.addBindValue(id);
        soc.addBindValue(nome);
        soc.addBindValue(db::fold(nome));
        soc.addBindValue(g.date(1950, 2004));
        soc.addBindValue(g.date(1990, 2025));
        soc.addBindValue(g.cpf());
        soc.addBindValue(1);
        soc.addBindValue(photo);
        // Only the member insert is checked; a failure throws and leaves the transaction
        // uncommitted.
        if (!soc.exec())
            throw db::Error(soc.lastError().text());
        const int deps = g.num(0, 3);
        for (int d = 1; d <= deps; ++d) {
            // `section(u' ', 1)` keeps everything after the first name, so a dependant of "Ana
            // Silva Costa" becomes, for example, "Pedro Silva Costa".
            const QString dn = g.pick(kFirst) + u' ' + nome.section(u' ', 1);
            dep.addBindValue(tipo);
            dep.addBindValue(id);
            dep.addBindValue(d);
            dep.addBindValue(dn);
            dep.addBindValue(db::fold(dn));
            dep.addBindValue(g.date(1990, 2025));
            dep.addBindValue(g.num(0, 1) ? 11 : 4);
            dep.exec();
        }
        if (tipo == 0) {
            const int first = g.num(1, employers);
            per.addBindValue(0);
            per.addBindValue(id);
            per.addBindValue(first);
            per.addBindValue(g.date(1995, 2012));
            // About three in ten have a second job. The first then ends on 2013-01-31, and the
            // second, open, starts from 2013 at the next employer, wrapping from the last employer
            // to 1.
            const bool segundo = g.num(1, 10) <= 3;
            per.addBindValue(segundo ? QVariant(QStringLiteral("2013-01-31")) : QVariant());
            per.exec();
            if (segundo) {
                per.addBindValue(0);
                per.addBindValue(id);
                per.addBindValue(first % employers + 1);
                per.addBindValue(g.date(2013, 2025));
                per.addBindValue(QVariant());
                per.exec();
            }
        }
    };
    // Type 0 holds `members`, type 1 a twentieth of them (10000 for 200000), type 2 a fixed 200.
    for (int i = 1; i <= members; ++i)
        addMember(0, i);
    for (int i = 1; i <= members / 20; ++i)
        addMember(1, i);
    for (int i = 1; i <= 200; ++i)
        addMember(2, i);
    tx.commit();
    out << "Preenchido: " << file << " (" << members << " sócios)\n";
    return 0;
}

using bench::median;
using bench::ms;

// The same SQL on a bare SQLite connection: prepare, bind, step through every row.
struct Bare {
    // The bare connection. It is public because the save benchmark runs its own statements on it.
    sqlite3* handle = nullptr;
    // The row count of the last successful run; a statement that fails to prepare leaves it
    // unchanged.
    int rows = 0;
    explicit Bare(const QString& file)
    {
        // Opened read-write on the existing file, without the create flag.
        sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        // The schema names the program's collation; a plain byte comparison stands in for it.
        sqlite3_create_collation(handle, "PTBR", SQLITE_UTF8, nullptr, [](void*, int la, const void* a, int lb, const void* b) {
            // Compares the shorter length first, then the lengths: "Ab" sorts before "Abc" because
            // the bytes match and 2 − 3 < 0.
            const int c = memcmp(a, b, size_t(std::min(la, lb)));
            return c != 0 ? c : la - lb;
        });
    }
    ~Bare() { sqlite3_close(handle); }
    void run(const members::SqlPart& part)
    {
        sqlite3_stmt* st = nullptr;
        // A statement that fails to prepare is reported and skipped, so its time measures nothing.
        if (sqlite3_prepare_v2(handle, part.sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            QTextStream(stderr) << "SQLite nu: " << sqlite3_errmsg(handle) << '\n';
            return;
        }
        int i = 1;
        for (const QVariant& v : part.params) {
            // Parameters bind from index 1 in order. Strings bind as UTF-8 text with
            // SQLITE_TRANSIENT, which makes SQLite copy `b` before it goes out of scope; every
            // other value binds through toLongLong.
            if (v.typeId() == QMetaType::QString) {
                const QByteArray b = v.toString().toUtf8();
                sqlite3_bind_text(st, i++, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i++, v.toLongLong());
            }
        }
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Every column of every row is fetched, so the bare side pays for reading values as
            // the program does.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                (void)sqlite3_column_value(st, c);
        }
        sqlite3_finalize(st);
    }
};

void line(const char* what, double program, double bare, const char* goal = "")
{
    bench::beside(out, QString::fromUtf8(what), program, bare, 52, 2, QString::fromUtf8(goal));
}

// Resident memory of the process, in MB.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A form as the clerk first sees it: shown and painted whole.
void showAndPaint(QWidget* w)
{
    // repaint paints at once, without waiting for the event loop, so the first paint falls inside
    // the caller's timing.
    w->show();
    w->repaint();
}

// One key typed into a box, as the keyboard sends it.
void typeKey(QWidget* w, QChar c)
{
    // Key code 0 with only text: the box acts on the character, as typing it would.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
}

void clearBox(QLineEdit* e)
{
    // Blocking signals keeps slots connected to the box's text changes from running on the clear,
    // so the next word starts from an empty box with no search in between.
    const QSignalBlocker quiet(e);
    e->clear();
}

int run(const QString& folder, const QString& only)
{
    // One part alone when named: inicio, editor, socios, dependentes, pesquisa, patronais, relatorios.
    const auto want = [&only](const char* part) { return only.isEmpty() || only == QLatin1String(part); };
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    db::open(file);
    bench::SilentPrompter silent;
    ui::setPrompter(&silent);
    session().NivelUsuario = 9;
    // The bare connection opens the same file beside the program's own connection.
    Bare bare(file);
    out << QStringLiteral("Sócios: %1, patronais: %2, dependentes: %3; carga da máquina: %4\n")
               .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios")).toLongLong())
               .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Patronais")).toLongLong())
               .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Dependentes")).toLongLong())
               .arg([] {
                   QFile f(QStringLiteral("/proc/loadavg"));
                   return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
               }());
    // The highest type 0 member. The member editor opens on it, and the moves below step back from
    // it.
    const int maxId = db::scalar(QStringLiteral("SELECT MAX(Socio_ID) FROM Socios WHERE Tipo_ID = 0")).toInt();
    const members::SqlPart oneRow{QStringLiteral("SELECT * FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {0, maxId}};
    const members::SqlPart keys{QStringLiteral("SELECT Socio_ID FROM Socios WHERE Tipo_ID = ? ORDER BY Socio_ID"), {0}};

    // Sample lists shared by the sections and cleared before each measure.
    QList<double> p, b;
    if (want("inicio")) {
        // ---- The program's start, each in a process of its own, beside a bare start.
        QList<double> tempo, memoria, nu, memoriaNu;
        // Runs this executable again in the given mode and reads "time memory" from its output.
        // Any timeout after 120 s, nonzero exit code or short output counts as a failure.
        auto inicio = [&folder](const char* modo, QList<double>& t, QList<double>& m) {
            QProcess filho;
            filho.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(modo), folder});
            if (!filho.waitForFinished(120000) || filho.exitCode() != 0) {
                out << "Início do programa: falhou: " << filho.readAllStandardError() << '\n';
                return false;
            }
            const QStringList v = QString::fromLatin1(filho.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
            if (v.size() < 2)
                return false;
            t.push_back(v.at(0).toDouble());
            m.push_back(v.at(1).toDouble());
            return true;
        };
        // Program and bare starts alternate so both see the same machine state. The first failure
        // ends the loop, and the medians cover the starts that completed.
        for (int i = 0; i < 5; ++i)
            if (!inicio("inicio", tempo, memoria) || !inicio("inicionu", nu, memoriaNu))
                break;
        line("Início: janela principal feita e mostrada", median(tempo), median(nu), "< 200 ms");
        out << QStringLiteral("  memória residente do programa aberto: %1 MB (início nu: %2 MB; meta < 50 MB)\n")
                   .arg(median(memoria), 0, 'f', 1)
                   .arg(median(memoriaNu), 0, 'f', 1);
        out.flush();
    }
    // 3000 moves back from the highest member without painting, for a profiler; no bare figure is
    // taken.
    if (only == QLatin1String("mover")) {
        // Moves alone, many of them (for a profiler).
        auto* f = forms::make<TformCadSocio>(nullptr, 0);
        showAndPaint(f);
        for (int i = 0; i < 3000; ++i)
            p.push_back(ms([&] { f->btnAnteriorClick(); }));
        line("Cadastro de Sócios: anterior (sem pintar)", median(p), 0);
        delete f;
        return 0;
    }
    if (want("editor")) {
        // ---- Member editor: made, FormCreate, shown and painted, on the highest member.
        double memoria = 0;
        for (int i = 0; i < 7; ++i) {
            const double antes = residentMb();
            TformCadSocio* f = nullptr;
            p.push_back(ms([&] {
                f = forms::make<TformCadSocio>(nullptr, 0);
                showAndPaint(f);
            }));
            memoria = std::max(memoria, residentMb() - antes);
            delete f;
            QApplication::processEvents();
            // The bare opening reads the ordered key list and one full row, the highest member.
            b.push_back(ms([&] {
                bare.run(keys);
                bare.run(oneRow);
            }));
        }
        line("Cadastro de Sócios: abrir (mostrado e pintado)", median(p), median(b), "< 100 ms");
        out << QStringLiteral("  memória do cadastro aberto: %1 MB (meta < 30 MB)\n").arg(memoria, 0, 'f', 1);

        TformCadSocio& form = *forms::make<TformCadSocio>(nullptr, 0);
        showAndPaint(&form);
        p.clear();
        b.clear();
        // Members are numbered without gaps, so the i-th move back from maxId reaches maxId − 1 −
        // i, the row the bare side reads.
        for (int i = 0; i < 50; ++i) {
            p.push_back(ms([&] {
                form.btnAnteriorClick();
                form.repaint();
            }));
            const members::SqlPart row{oneRow.sql, {0, maxId - 1 - i}};
            b.push_back(ms([&] { bare.run(row); }));
        }
        line("Cadastro de Sócios: anterior (e pintar)", median(p), median(b), "< 1 ms");
        p.clear();
        b.clear();
        for (int i = 0; i < 50; ++i) {
            p.push_back(ms([&] { form.btnAnteriorClick(); }));
            // The form has already moved 50 back, so these bare reads take rows in the same area
            // of the table, not the exact ones.
            b.push_back(ms([&] { bare.run({oneRow.sql, {0, maxId - 60 - i}}); }));
        }
        line("Cadastro de Sócios: anterior (sem pintar)", median(p), median(b), "< 1 ms");
        p.clear();
        b.clear();
        // A fixed seed gives the same 50 targets each run, each within 1 to maxId.
        QRandomGenerator r(7);
        for (int i = 0; i < 50; ++i) {
            const qint64 alvo = 1 + r.bounded(maxId);
            p.push_back(ms([&] { form.qrIndice.locate({alvo}); }));
            const members::SqlPart row{oneRow.sql, {0, alvo}};
            b.push_back(ms([&] { bare.run(row); }));
        }
        line("Cadastro de Sócios: localizar código", median(p), median(b), "< 1 ms");
        p.clear();
        b.clear();
        for (int i = 0; i < 20; ++i) {
            // Entering edit mode and changing the name stay outside the timing; only the save is
            // timed.
            form.btnAlteraClick();
            form.qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Nome Alterado %1").arg(i));
            p.push_back(ms([&] { form.gravar(); }));
            const qint64 socio = form.socioAtual();
            b.push_back(ms([&] {
                // The bare save wraps a single UPDATE of the same member in its own transaction.
                sqlite3_exec(bare.handle, "BEGIN", nullptr, nullptr, nullptr);
                const QByteArray sql = QStringLiteral("UPDATE Socios SET Nome = 'Nome Nu %1' WHERE Tipo_ID = 0 AND Socio_ID = %2")
                                           .arg(i)
                                           .arg(socio)
                                           .toUtf8();
                sqlite3_exec(bare.handle, sql.constData(), nullptr, nullptr, nullptr);
                sqlite3_exec(bare.handle, "COMMIT", nullptr, nullptr, nullptr);
            }));
        }
        line("Cadastro de Sócios: gravar", median(p), median(b), "< 5 ms e < 2x UPDATE nu");
        delete &form;
        QApplication::processEvents();
    }
    if (want("socios")) {
        // ---- Member picker, as the editor's search opens it.
        p.clear();
        b.clear();
        // A default filter: the bare statement of the picker's first page, at offset 0.
        members::MemberFilter inicial;
        for (int i = 0; i < 7; ++i) {
            p.push_back(ms([&] {
                forms::create<TFormPesqSocios>(nullptr);
                forms::instance<TFormPesqSocios>()->Tipo = 0;
                forms::instance<TFormPesqSocios>()->Pesquisa(QStringLiteral("S.Nome"));
                showAndPaint(forms::instance<TFormPesqSocios>());
            }));
            delete forms::instance<TFormPesqSocios>();
            b.push_back(ms([&] { bare.run(members::memberSearch(inicial, members::PickerModel::kPageSize, 0)); }));
        }
        line("Pesquisa de sócios: abrir, 1ª página", median(p), median(b), "< 100 ms");

        forms::create<TFormPesqSocios>(nullptr);
        TFormPesqSocios& ps = *forms::instance<TFormPesqSocios>();
        ps.Tipo = 0;
        ps.Pesquisa(QStringLiteral("S.Nome"));
        showAndPaint(&ps);
        p.clear();
        b.clear();
        // Scrolls ten pages. The bare side reads page n at offset n × page size, the page the
        // fetch should bring in.
        for (int page = 1; page <= 10; ++page) {
            p.push_back(ms([&] {
                ps.qrPesquisa->fetchMore({});
                testing_support::child<QTableView>(&ps, "DBGrid1")->viewport()->repaint();
            }));
            b.push_back(ms([&] {
                bare.run(members::memberSearch(inicial, members::PickerModel::kPageSize, page * members::PickerModel::kPageSize));
            }));
        }
        line("Pesquisa de sócios: página seguinte (rolar)", median(p), median(b), "< 100 ms");
        p.clear();
        b.clear();
        // Each column twice (the second time its pages are in the cache), each time beside the
        // bare statement of that order.
        for (int vez = 0; vez < 2; ++vez)
            for (int c = 0; c < ps.qrPesquisa->columnCount(); ++c) {
                const double m = ms([&] {
                    ps.DBGrid1TitleClick(c);
                    testing_support::child<QTableView>(&ps, "DBGrid1")->viewport()->repaint();
                });
                p.push_back(m);
                members::MemberFilter f = ps.filtro();
                const double nu = ms([&] { bare.run(members::memberSearch(f, members::PickerModel::kPageSize, 0)); });
                b.push_back(nu);
                out << QStringLiteral("  ordem %1: %2 ms (SQLite nu: %3 ms)\n")
                           .arg(f.ordem, -16)
                           .arg(m, 0, 'f', 2)
                           .arg(nu, 0, 'f', 2);
            }
        line("Pesquisa de sócios: ordenar pelo título", median(p), median(b), "< 200 ms");
        ps.DBGrid1TitleClick(1); // back to the name

        // Keystrokes in one of the picker's boxes, the others empty; the count runs off the
        // interface thread once the typing stops, and is shown here for what it costs there.
        auto digita = [&](QLineEdit* caixa, const QStringList& palavras, const char* rotulo) {
            QList<double> pp, bb, pc, bc;
            double pior = 0;
            QString qual;
            for (int rep = 0; rep < 2; ++rep)
                for (const QString& w : palavras) {
                    clearBox(caixa);
                    for (const QChar c : w) {
                        const double m = ms([&] {
                            typeKey(caixa, c);
                            testing_support::child<QTableView>(&ps, "DBGrid1")->viewport()->repaint();
                        });
                        pp.push_back(m);
                        if (m > pior) {
                            pior = m;
                            qual = caixa->text();
                        }
                        // The statements are made before the bare run is timed.
                        const members::MemberFilter f = ps.filtro();
                        const members::SqlPart pagina = members::memberSearch(f, members::PickerModel::kPageSize, 0);
                        const members::SqlPart contagem = members::memberCount(f);
                        bb.push_back(ms([&] { bare.run(pagina); }));
                        pc.push_back(ms([&] { ps.contaRegistros(); }));
                        bc.push_back(ms([&] { bare.run(contagem); }));
                    }
                }
            clearBox(caixa);
            line(rotulo, median(pp), median(bb), "< 50 ms");
            out << QStringLiteral("  tecla mais lenta: %1 ms (\"%2\")\n").arg(pior, 0, 'f', 2).arg(qual);
            line("  contagem (em segundo plano)", median(pc), median(bc));
        };
        digita(testing_support::child<QLineEdit>(&ps, "TxtNome"),
               {QStringLiteral("jose"), QStringLiteral("silva"), QStringLiteral("joão")},
               "Pesquisa de sócios: tecla (jose, silva, joão)");
        // The employer's name alone (no member's name typed).
        digita(testing_support::child<QLineEdit>(&ps, "TxtEmpresa"),
               {QStringLiteral("metal"), QStringLiteral("transportes s"), QStringLiteral("avícola")},
               "Pesquisa de sócios: tecla na empresa (metal...)");
        delete forms::instance<TFormPesqSocios>();
    }
    if (want("dependentes")) {
        // ---- Dependant picker, as the dependant editor opens it.
        p.clear();
        b.clear();
        members::DependantFilter depInicial;
        // The bare statements use the dependants' name order, as the picker is opened with.
        depInicial.ordem = QStringLiteral("D.Nome");
        for (int i = 0; i < 7; ++i) {
            p.push_back(ms([&] {
                forms::create<TFormPesqDep>(nullptr);
                forms::instance<TFormPesqDep>()->Tipo = 0;
                forms::instance<TFormPesqDep>()->Pesquisa(QStringLiteral("D.Nome"));
                showAndPaint(forms::instance<TFormPesqDep>());
            }));
            delete forms::instance<TFormPesqDep>();
            b.push_back(ms([&] { bare.run(members::dependantSearch(depInicial, members::PickerModel::kPageSize, 0)); }));
        }
        line("Pesquisa de dependentes: abrir, 1ª página", median(p), median(b), "< 100 ms");
        forms::create<TFormPesqDep>(nullptr);
        TFormPesqDep& pd = *forms::instance<TFormPesqDep>();
        pd.Tipo = 0;
        pd.Pesquisa(QStringLiteral("D.Nome"));
        showAndPaint(&pd);
        {
            QList<double> pp, bb, pc, bc;
            double pior = 0;
            QString qual;
            for (int rep = 0; rep < 2; ++rep)
                for (const QString& w : {QStringLiteral("jose"), QStringLiteral("maria"), QStringLiteral("cícero")}) {
                    clearBox(testing_support::child<QLineEdit>(&pd, "txtNomeDep"));
                    for (const QChar c : w) {
                        const double m = ms([&] {
                            typeKey(testing_support::child<QLineEdit>(&pd, "txtNomeDep"), c);
                            testing_support::child<QTableView>(&pd, "DBGrid1")->viewport()->repaint();
                        });
                        pp.push_back(m);
                        if (m > pior) {
                            pior = m;
                            qual = testing_support::child<QLineEdit>(&pd, "txtNomeDep")->text();
                        }
                        const members::DependantFilter f = pd.filtro();
                        bb.push_back(ms([&] { bare.run(members::dependantSearch(f, members::PickerModel::kPageSize, 0)); }));
                        pc.push_back(ms([&] { pd.contaRegistros(); }));
                        bc.push_back(ms([&] { bare.run(members::dependantCount(f)); }));
                    }
                }
            line("Pesquisa de dependentes: tecla no dependente", median(pp), median(bb), "< 50 ms");
            out << QStringLiteral("  tecla mais lenta: %1 ms (\"%2\")\n").arg(pior, 0, 'f', 2).arg(qual);
            line("  contagem (em segundo plano)", median(pc), median(bc));
        }
        delete forms::instance<TFormPesqDep>();
    }
    if (want("pesquisa")) {
        // ---- The generic lookup over members (the lookup dialog on Socios by name).
        auto abreLookup = [] {
            auto* d = forms::make<TformPesquisa>();
            d->LabelPesquisa = QStringLiteral("Sócio");
            d->CamposGrid = QStringLiteral("Socio_ID, Nome");
            d->Tabela = QStringLiteral("Socios");
            d->Ordem = QStringLiteral("Nome");
            d->CampoRetorno = QStringLiteral("Socio_ID");
            d->CampoPesquisa = QStringLiteral("Nome");
            d->Edit1Change();
            showAndPaint(d);
            return d;
        };
        const members::SqlPart lookupPage{
            QStringLiteral("SELECT Socio_ID, Nome FROM Socios WHERE Nome IS NOT NULL ORDER BY NomeBusca LIMIT 100"), {}};
        p.clear();
        b.clear();
        for (int i = 0; i < 7; ++i) {
            TformPesquisa* d = nullptr;
            p.push_back(ms([&] { d = abreLookup(); }));
            delete d;
            b.push_back(ms([&] { bare.run(lookupPage); }));
        }
        line("Pesquisa genérica de sócios: abrir, 1ª página", median(p), median(b), "< 100 ms");
        {
            TformPesquisa* d = abreLookup();
            QList<double> pp, bb;
            double pior = 0;
            for (const QString& w : {QStringLiteral("jose"), QStringLiteral("silva"), QStringLiteral("maria")}) {
                clearBox(testing_support::child<QLineEdit>(d, "Edit1"));
                for (const QChar c : w) {
                    const double m = ms([&] {
                        typeKey(testing_support::child<QLineEdit>(d, "Edit1"), c);
                        (void)d->valorRetorno(); // the search waiting for a pause runs now
                        d->repaint();
                    });
                    pp.push_back(m);
                    pior = std::max(pior, m);
                    // The bare prefix search on the folded text: NomeBusca ≥ "jos" and < "jos"
                    // followed by U+10FFFF takes every name starting with "jos".
                    const QString inicio = db::foldForSearch(testing_support::child<QLineEdit>(d, "Edit1")->text());
                    bb.push_back(ms([&] {
                        bare.run({QStringLiteral("SELECT Socio_ID, Nome FROM Socios WHERE Nome IS NOT NULL AND NomeBusca >= ? "
                                                 "AND NomeBusca < ? ORDER BY NomeBusca LIMIT 100"),
                                  {inicio, inicio + QString::fromUcs4(U"\U0010FFFF", 1)}});
                    }));
                }
            }
            line("Pesquisa genérica de sócios: tecla", median(pp), median(bb), "< 50 ms");
            out << QStringLiteral("  tecla mais lenta: %1 ms\n").arg(pior, 0, 'f', 2);
            delete d;
        }
    }
    if (want("patronais")) {
        // ---- Employer editor and picker, on the same database.
        const members::SqlPart patKeys{QStringLiteral("SELECT Patronal_ID FROM Patronais ORDER BY RazaoSocial, Patronal_ID"), {}};
        const members::SqlPart patRow{QStringLiteral("SELECT * FROM Patronais WHERE Patronal_ID = ?"), {1}};
        p.clear();
        b.clear();
        for (int i = 0; i < 7; ++i) {
            TformCadPatronal* f = nullptr;
            p.push_back(ms([&] {
                f = forms::make<TformCadPatronal>();
                showAndPaint(f);
            }));
            delete f;
            QApplication::processEvents();
            b.push_back(ms([&] {
                bare.run(patKeys);
                bare.run(patRow);
            }));
        }
        line("Cadastro de Patronais: abrir (mostrado e pintado)", median(p), median(b), "< 100 ms");
        p.clear();
        b.clear();
        for (int i = 0; i < 7; ++i) {
            TFormPesqPatronal* f = nullptr;
            p.push_back(ms([&] {
                f = forms::make<TFormPesqPatronal>();
                showAndPaint(f);
            }));
            delete f;
            // Built outside the timing; the program's employer query with no filter, limited to
            // one page of 100.
            const registros::Consulta c = registros::consultaPatronal({});
            b.push_back(ms([&] { bare.run({c.sql + QStringLiteral(" LIMIT 100"), c.params}); }));
        }
        line("Pesquisa de patronais: abrir, 1ª página", median(p), median(b), "< 100 ms");
        {
            auto* pp2 = forms::make<TFormPesqPatronal>();
            showAndPaint(pp2);
            QList<double> pp, bb;
            double pior = 0;
            for (const QString& w : {QStringLiteral("metal"), QStringLiteral("transportes s"), QStringLiteral("avícola")}) {
                clearBox(testing_support::child<QLineEdit>(pp2, "TxtNome"));
                for (const QChar c : w) {
                    const double m = ms([&] {
                        typeKey(testing_support::child<QLineEdit>(pp2, "TxtNome"), c);
                        pp2->repaint();
                    });
                    pp.push_back(m);
                    pior = std::max(pior, m);
                    // A filter with only the name typed so far, as the picker's box holds it.
                    registros::FiltroPatronal f;
                    f.nome = testing_support::child<QLineEdit>(pp2, "TxtNome")->text();
                    const registros::Consulta c2 = registros::consultaPatronal(f);
                    bb.push_back(ms([&] { bare.run({c2.sql + QStringLiteral(" LIMIT 100"), c2.params}); }));
                }
            }
            line("Pesquisa de patronais: tecla", median(pp), median(bb), "< 50 ms");
            out << QStringLiteral("  tecla mais lenta: %1 ms\n").arg(pior, 0, 'f', 2);
            delete pp2;
        }
    }
    if (want("relatorios")) {
        // ---- A report form with the employers' list ("Contribuições a Receber"), as the menu
        // opens it in the program, whose lookups' module keeps the lists the combos share: the
        // first opening reads the list, the next ones find it read. Beside the bare reading of
        // the same list.
        const members::SqlPart lista{
            QStringLiteral("SELECT Patronal_ID, RazaoSocial FROM Patronais ORDER BY RazaoSocial COLLATE PTBR, Patronal_ID"), {}};
        // Makes the lookups' module only when none exists, and removes it at the end only in that
        // case.
        const bool proprio = forms::instance<TdmPesquisas>() == nullptr;
        if (proprio)
            forms::setInstance<TdmPesquisas>(new TdmPesquisas(qApp));
        auto abre = [] {
            auto* f = forms::make<TformRelGuiasReceber>();
            showAndPaint(f);
            return f;
        };
        TformRelGuiasReceber* primeiro = nullptr;
        // The first opening is timed alone, because it is the one that reads the list.
        const double primeira = ms([&] { primeiro = abre(); });
        delete primeiro;
        QApplication::processEvents();
        const double listaNua = ms([&] { bare.run(lista); });
        line("Contribuições a Receber: abrir (1ª vez, lê a lista)", primeira, listaNua, "< 100 ms");
        p.clear();
        b.clear();
        for (int i = 0; i < 7; ++i) {
            TformRelGuiasReceber* f = nullptr;
            p.push_back(ms([&] { f = abre(); }));
            delete f;
            QApplication::processEvents();
            b.push_back(ms([&] { bare.run(lista); }));
        }
        line("Contribuições a Receber: abrir de novo", median(p), median(b), "< 100 ms");
        // Deletes the module and drops it from the registry, so that nothing later finds a deleted
        // instance.
        if (proprio) {
            delete forms::instance<TdmPesquisas>();
            forms::forget<TdmPesquisas>();
        }
    }
    ui::setPrompter(nullptr);
    return 0;
}

// One start of the program on the database of `folder`, as after the login: the main data
// module opens the connection, checks the schema's version and upgrades it (nothing to do),
// reads the union and control records, the lookups' module is made, and the main window is
// made, shown and painted. Or, `nu`, a bare start doing the same work: a SQLite connection
// reading the same records, an empty main window with a menu shown and painted. Printed: the
// time (ms) and the process's resident memory afterwards (MB).
int start(const QString& folder, bool nu)
{
    bench::SilentPrompter silent;
    ui::setPrompter(&silent);
    // A settings file in a temporary folder, so a start never reads or writes the machine's own
    // settings.
    QTemporaryDir conf;
    settings::setFile(QDir(conf.path()).filePath(QStringLiteral("Vorso.conf")));
    // The bare start: the same three reads on a bare connection, then a plain main window with
    // three menus, shown and painted.
    const double tempo = nu ? ms([&] {
        Bare bare(QDir(folder).filePath(QStringLiteral("Dados.mdb")));
        bare.run({QStringLiteral("SELECT * FROM Sindicato"), {}});
        bare.run({QStringLiteral("SELECT * FROM Controle"), {}});
        bare.run({QStringLiteral("SELECT Menu, Visivel, Ativo FROM Acessos WHERE Usuario_ID = ?"), {0}});
        auto* janela = new QMainWindow;
        for (const char* menu : {"Cadastros", "Relatórios", "Utilitários"})
            janela->menuBar()->addMenu(QString::fromUtf8(menu));
        janela->resize(800, 600);
        janela->show();
        janela->repaint();
        QApplication::processEvents();
    })
                            : ms([&] {
                                  app::wireForms(); // the update check is not asked for here (no network)
                                  forms::setInstance<TdmPrincipal>(new TdmPrincipal(qApp));
                                  forms::instance<TdmPrincipal>()->Banco = folder;
                                  forms::instance<TdmPrincipal>()->abreConexao();
                                  // A schema newer than the program, or a failed upgrade, throws
                                  // instead of timing a partial start.
                                  if (!forms::instance<TdmPrincipal>()->verificaVersaoBanco())
                                      throw db::Error(QStringLiteral("Banco de dados de versão mais nova."));
                                  if (!startupSteps().atualizaEstruturaBanco())
                                      throw db::Error(QStringLiteral("Falha na atualização do banco."));
                                  forms::instance<TdmPrincipal>()->abreSindicato();
                                  forms::instance<TdmPrincipal>()->abreControle();
                                  forms::setInstance<TdmPesquisas>(new TdmPesquisas(qApp));
                                  session().NivelUsuario = 9;
                                  // The main window is never deleted, so the memory printed below
                                  // includes it.
                                  auto* janela = new TfrmPrincipal;
                                  janela->show();
                                  janela->repaint();
                                  QApplication::processEvents();
                              });
    // One line, "time memory", which the parent process splits on spaces.
    QTextStream(stdout) << tempo << ' ' << residentMb() << '\n';
    ui::setPrompter(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The commands are: fill, whose members default to 200000 and photo to 20000 bytes; the two
    // start modes, run as child processes; and run, with an optional part name.
    return bench::runCommand(
        app.arguments(),
        {{QStringLiteral("fill"), 2,
          [](const QStringList& w) { return fill(w.at(1), bench::valueAt(w, 2, 200000), bench::valueAt(w, 3, 20000)); }},
         {QStringLiteral("inicio"), 2, [](const QStringList& w) { return start(w.at(1), false); }},
         {QStringLiteral("inicionu"), 2, [](const QStringList& w) { return start(w.at(1), true); }},
         {QStringLiteral("run"), 2, [](const QStringList& w) { return run(w.at(1), w.value(2)); }}},
        QStringLiteral("uso: MembersBench fill <pasta> [sócios] [bytes da foto] | run <pasta> "
                       "[inicio|editor|socios|dependentes|pesquisa|patronais|relatorios]"));
}
