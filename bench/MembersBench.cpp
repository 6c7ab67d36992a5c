// Measures the member editor and the member and dependant pickers on a union of realistic
// size, each figure beside the same work done by a bare SQLite connection in the same run.
//   MembersBench create <folder> [members] [photo bytes]   builds <folder>/Dados.mdb
//   MembersBench run <folder>                              prints the medians (ms)
#include "core/data/Session.h"
#include "core/helpers/DigitosVerificadores.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "registries/members/CadSocio.h"
#include "registries/members/MemberSearch.h"
#include "registries/members/PesqDep.h"
#include "registries/members/PesqSocios.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

QTextStream out(stdout);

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

struct Gen {
    QRandomGenerator r{20261213};
    const QString& pick(const QStringList& l) { return l.at(int(r.bounded(quint32(l.size())))); }
    int num(int lo, int hi) { return lo + int(r.bounded(quint32(hi - lo + 1))); }
    QString name() { return pick(kFirst) + u' ' + pick(kLast) + u' ' + pick(kLast); }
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
    QString date(int fromYear, int toYear)
    {
        return QStringLiteral("%1-%2-%3")
            .arg(num(fromYear, toYear))
            .arg(num(1, 12), 2, 10, QChar(u'0'))
            .arg(num(1, 28), 2, 10, QChar(u'0'));
    }
};

bool hasColumn(const QString& table, const QString& column)
{
    QSqlQuery q = db::exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int create(const QString& folder, int members, int photoBytes)
{
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    schema::createDatabase(file);
    db::open(file);
    for (const char* t : {"Socios", "Dependentes"})
        if (!hasColumn(QString::fromLatin1(t), QStringLiteral("NomeBusca"))) {
            db::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN NomeBusca TEXT").arg(QString::fromLatin1(t)));
            db::exec(QStringLiteral("CREATE INDEX %1_NomeBusca ON %1 (NomeBusca)").arg(QString::fromLatin1(t)));
        }
    db::exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS PatronalSocio_Admissao ON PatronalSocio (Tipo_ID, Socio_ID, DataAdmissao, Patronal_ID)"));
    db::exec(QStringLiteral("CREATE INDEX IF NOT EXISTS Socios_TipoNomeBusca ON Socios (Tipo_ID, NomeBusca, Socio_ID, Ativo)"));
    db::exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS Dependentes_TipoNomeBusca ON Dependentes (Tipo_ID, NomeBusca, Socio_ID, Dependente_ID)"));
    Gen g;
    // A real JPEG of about the size asked for (noise compresses badly, as photos do).
    QByteArray photo;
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
    const int employers = qMax(100, members / 10);
    db::Transaction tx;
    QSqlQuery emp(db::connection());
    emp.prepare(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Ativo) VALUES (?, ?, ?)"));
    for (int i = 1; i <= employers; ++i) {
        emp.addBindValue(i);
        emp.addBindValue(g.pick(kTrade) + u' ' + g.pick(kLast) + QStringLiteral(" Ltda"));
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
        if (!soc.exec())
            throw db::Error(soc.lastError().text());
        const int deps = g.num(0, 3);
        for (int d = 1; d <= deps; ++d) {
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
    for (int i = 1; i <= members; ++i)
        addMember(0, i);
    for (int i = 1; i <= members / 20; ++i)
        addMember(1, i);
    for (int i = 1; i <= 200; ++i)
        addMember(2, i);
    tx.commit();
    db::exec(QStringLiteral("ANALYZE"));
    out << "Criado: " << file << " (" << members << " sócios)\n";
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F> double timeMs(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

template <class F> std::vector<double> timeMsList(int n, F&& f)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(timeMs(f));
    return v;
}

// The same SQL on a bare SQLite connection: prepare, bind, step through every row.
struct Bare {
    sqlite3* handle = nullptr;
    int rows = 0;
    explicit Bare(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        // The schema names the program's collation; a plain byte comparison stands in for it.
        sqlite3_create_collation(handle, "PTBR", SQLITE_UTF8, nullptr, [](void*, int la, const void* a, int lb, const void* b) {
            const int c = memcmp(a, b, size_t(std::min(la, lb)));
            return c != 0 ? c : la - lb;
        });
    }
    ~Bare() { sqlite3_close(handle); }
    void run(const members::SqlPart& part)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, part.sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            QTextStream(stderr) << "SQLite nu: " << sqlite3_errmsg(handle) << '\n';
            return;
        }
        int i = 1;
        for (const QVariant& v : part.params) {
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
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                (void)sqlite3_column_value(st, c);
        }
        sqlite3_finalize(st);
    }
};

class Silent : public ui::Prompter {
public:
    int message(const ui::Message&, QWidget*) override { return ui::Yes; }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&, bool) override { return {}; }
    int execDialog(QDialog*) override { return 0; }
};

void line(const char* what, double program, double bare)
{
    out << QStringLiteral("%1 %2 ms   (SQLite nu: %3 ms, razão %4)\n")
               .arg(QString::fromUtf8(what), -44)
               .arg(program, 8, 'f', 2)
               .arg(bare, 8, 'f', 2)
               .arg(bare > 0 ? program / bare : 0, 0, 'f', 1);
    out.flush();
}

int run(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    db::open(file);
    Silent silent;
    ui::setPrompter(&silent);
    session().NivelUsuario = 9;
    Bare bare(file);
    const int maxId = db::scalar(QStringLiteral("SELECT MAX(Socio_ID) FROM Socios WHERE Tipo_ID = 0")).toInt();
    const members::SqlPart oneRow{QStringLiteral("SELECT * FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {0, maxId}};
    const members::SqlPart keys{QStringLiteral("SELECT Socio_ID FROM Socios WHERE Tipo_ID = ? ORDER BY Socio_ID"), {0}};

    // Opening: the index of keys and the highest member.
    std::vector<double> p, b;
    for (int i = 0; i < 5; ++i) {
        p.push_back(timeMs([] {
            auto* f = new TformCadSocio(nullptr, 0);
            delete f;
        }));
        b.push_back(timeMs([&] {
            bare.run(keys);
            bare.run(oneRow);
        }));
    }
    line("Cadastro de Sócios: abrir", median(p), median(b));

    TformCadSocio form(nullptr, 0);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    p.clear();
    b.clear();
    const int moves = qEnvironmentVariableIntValue("MEMBERS_BENCH_MOVES");
    for (int i = 0; i < (moves > 0 ? moves : 50); ++i) {
        p.push_back(timeMs([&] { form.btnAnteriorClick(); }));
        const members::SqlPart row{oneRow.sql, {0, maxId - 1 - i}};
        b.push_back(timeMs([&] { bare.run(row); }));
    }
    line("Cadastro de Sócios: anterior", median(p), median(b));
    if (moves > 0)
        return 0;
    p.clear();
    b.clear();
    QRandomGenerator r(7);
    for (int i = 0; i < 50; ++i) {
        const qint64 alvo = 1 + r.bounded(maxId);
        p.push_back(timeMs([&] { form.qrIndice.locate({alvo}); }));
        const members::SqlPart row{oneRow.sql, {0, alvo}};
        b.push_back(timeMs([&] { bare.run(row); }));
    }
    line("Cadastro de Sócios: localizar código", median(p), median(b));
    p.clear();
    b.clear();
    for (int i = 0; i < 20; ++i) {
        form.btnAlteraClick();
        form.qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Nome Alterado %1").arg(i));
        p.push_back(timeMs([&] { form.gravar(); }));
        const qint64 socio = form.socioAtual();
        b.push_back(timeMs([&] {
            sqlite3_exec(bare.handle, "BEGIN", nullptr, nullptr, nullptr);
            const QByteArray sql = QStringLiteral("UPDATE Socios SET Nome = 'Nome Nu %1' WHERE Tipo_ID = 0 AND Socio_ID = %2")
                                       .arg(i)
                                       .arg(socio)
                                       .toUtf8();
            sqlite3_exec(bare.handle, sql.constData(), nullptr, nullptr, nullptr);
            sqlite3_exec(bare.handle, "COMMIT", nullptr, nullptr, nullptr);
            bare.run({QStringLiteral("SELECT * FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = ?"), {socio}});
        }));
    }
    line("Cadastro de Sócios: gravar", median(p), median(b));

    // Pickers, one keystroke at a time: the rows shown at once, the count when the typing stops.
    auto pickerKeys = [&](const char* what, const char* whatCount, const QStringList& words, bool dependants) {
        std::vector<double> pp, bb, pc, bc;
        for (int rep = 0; rep < 3; ++rep)
            for (const QString& w : words)
                for (int n = 1; n <= w.size(); ++n) {
                    const QString typed = w.left(n);
                    if (dependants) {
                        TFormPesqDep d;
                        d.Ordem = QStringLiteral("D.Nome"); // as the dependant editor opens it
                        pp.push_back(timeMs([&] { d.txtNomeDep->setText(typed); }));
                        pc.push_back(timeMs([&] { d.contaRegistros(); }));
                        const members::DependantFilter f = d.filtro();
                        bb.push_back(timeMs([&] { bare.run(members::dependantSearch(f, members::PickerModel::kPageSize, 0)); }));
                        bc.push_back(timeMs([&] { bare.run(members::dependantCount(f)); }));
                    } else {
                        TFormPesqSocios s;
                        pp.push_back(timeMs([&] { s.TxtNome->setText(typed); }));
                        pc.push_back(timeMs([&] { s.contaRegistros(); }));
                        const members::MemberFilter f = s.filtro();
                        bb.push_back(timeMs([&] { bare.run(members::memberSearch(f, members::PickerModel::kPageSize, 0)); }));
                        bc.push_back(timeMs([&] { bare.run(members::memberCount(f)); }));
                    }
                }
        line(what, median(pp), median(bb));
        line(whatCount, median(pc), median(bc));
    };
    pickerKeys("Pesquisa de sócios: tecla (jose, silva, joão)", "  contagem ao parar de digitar",
               {QStringLiteral("jose"), QStringLiteral("silva"), QStringLiteral("joão")}, false);
    pickerKeys("Pesquisa de dependentes: tecla (jose, silva)", "  contagem ao parar de digitar",
               {QStringLiteral("jose"), QStringLiteral("silva")}, true);
    ui::setPrompter(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() >= 3 && args.at(1) == QLatin1String("create"))
            return create(args.at(2), args.size() > 3 ? args.at(3).toInt() : 200000,
                          args.size() > 4 ? args.at(4).toInt() : 20000);
        if (args.size() >= 3 && args.at(1) == QLatin1String("run"))
            return run(args.at(2));
    } catch (const db::Error& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    QTextStream(stderr) << "uso: MembersBench create <pasta> [sócios] [bytes da foto] | run <pasta>\n";
    return 2;
}
