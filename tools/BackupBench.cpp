// Measures the backup archive on a database of realistic size.
//   BackupBench create <file> <megabytes>   builds a database of members, employers and receipts
//   BackupBench backup <file> <archive>      archives the file at the default level
//   BackupBench restore <archive> <folder>   restores the archive into the folder
//   BackupBench restoredb <archive> <folder> "Restaurar Backup": the archive's Dados.mdb checked and
//                                            put in the place of the folder's Dados.mdb
//   BackupBench repair <folder>              "Reparar e Compactar" on the folder's Dados.mdb
// Each command prints the seconds it took on its last line.
#include "bench/SilentPrompter.h"
#include "core/database/BackupFile.h"
#include "core/database/BackupRest.h"
#include "core/database/Repara.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// Shared by create, SayingPrompter and main; standard output carries the results and the timing
// line.
QTextStream out(stdout);
QTextStream err(stderr);

// Name pools that Gen picks from; many of the entries hold accented letters, so the file carries
// non-ASCII text.
const QStringList kFirst = {"Maria",   "José",    "Ana",     "João",     "Antônio",   "Francisca", "Carlos",   "Paulo",
                            "Adriana", "Lucas",   "Juliana", "Márcio",   "Luzia",     "Sebastião", "Raimunda", "Cícero",
                            "Fátima",  "Geraldo", "Cláudia", "Benedito", "Conceição", "Rogério",   "Vânia",    "Edson"};
const QStringList kLast = {"Silva",   "Santos",  "Oliveira",   "Souza",     "Rodrigues", "Ferreira", "Alves",  "Pereira",
                           "Lima",    "Gomes",   "Costa",      "Ribeiro",   "Martins",   "Carvalho", "Araújo", "Melo",
                           "Barbosa", "Cardoso", "Nascimento", "Conceição", "Assunção",  "Magalhães"};
const QStringList kStreet = {"Rua das Acácias",      "Avenida Brasil",         "Rua São João",   "Travessa Paraná",
                             "Rua Sete de Setembro", "Avenida Getúlio Vargas", "Rua Tiradentes", "Rua Marechal Deodoro",
                             "Alameda dos Ipês",     "Rua Dom Pedro II"};
const QStringList kDistrict = {"Centro",    "Vila Nova",     "Jardim América",    "Santa Cruz",
                               "Boa Vista", "São Cristóvão", "Parque Industrial", "Vila Operária"};
const QStringList kTown = {"São Paulo",      "Campinas",  "Santo André", "São Bernardo do Campo", "Osasco", "Sorocaba", "Jundiaí",
                           "Ribeirão Preto", "Guarulhos", "Diadema"};
const QStringList kTrade = {
    "Metalúrgica", "Indústria de Plásticos", "Fundição", "Auto Peças", "Ferramentaria", "Estamparia", "Usinagem", "Caldeiraria"};
const QStringList kJob = {"Torneiro mecânico",    "Soldador", "Auxiliar de produção",  "Ferramenteiro",
                          "Operador de máquinas", "Montador", "Inspetor de qualidade", "Eletricista"};

struct Gen {
    // A fixed seed makes every run generate the same sequence of values.
    QRandomGenerator r{20260213};
    // bounded(n) returns 0 to n-1, so every index it gives is valid for the list.
    const QString& pick(const QStringList& l) { return l.at(int(r.bounded(quint32(l.size())))); }
    // Both bounds are inclusive: num(1, 12) returns 1 to 12.
    int num(int lo, int hi) { return lo + int(r.bounded(quint32(hi - lo + 1))); }
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + num(0, 9));
        return s;
    }
    QString name() { return pick(kFirst) + u' ' + pick(kLast) + u' ' + pick(kLast); }
    QString cpf() { return QStringLiteral("%1.%2.%3-%4").arg(digits(3), digits(3), digits(3), digits(2)); }
    QString cnpj() { return QStringLiteral("%1.%2.%3/0001-%4").arg(digits(2), digits(3), digits(3), digits(2)); }
    // Days are capped at 28 so that every month gives a valid date, for example "2019-03-07".
    QString date(int fromYear, int toYear)
    {
        return QStringLiteral("%1-%2-%3")
            .arg(num(fromYear, toYear))
            .arg(num(1, 12), 2, 10, QChar(u'0'))
            .arg(num(1, 28), 2, 10, QChar(u'0'));
    }
};

int create(const QString& file, int megabytes)
{
    QSqlDatabase d = db::create(file, QStringLiteral("bench"));
    // With synchronous and journal_mode off, SQLite neither syncs nor keeps a rollback journal,
    // which speeds up the bulk load.
    db::execScript(
        d,
        QStringLiteral(
            "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF;"
            "CREATE TABLE Patronais (Patronal_ID INTEGER PRIMARY KEY, RazaoSocial TEXT COLLATE PTBR, Fantasia TEXT COLLATE PTBR,"
            " CNPJ TEXT, Endereco TEXT, Bairro TEXT, Cidade TEXT, UF TEXT, CEP TEXT, Telefone TEXT, Email TEXT);"
            "CREATE TABLE Socios (Tipo_ID INTEGER, Socio_ID INTEGER, Nome TEXT COLLATE PTBR, CPF TEXT, RG TEXT,"
            " Nascimento TEXT, Endereco TEXT, Numero TEXT, Bairro TEXT, Cidade TEXT, UF TEXT, CEP TEXT, Telefone TEXT,"
            " Celular TEXT, Funcao TEXT, Patronal_ID INTEGER, Admissao TEXT, Salario INTEGER, Observacao TEXT,"
            " PRIMARY KEY (Tipo_ID, Socio_ID));"
            "CREATE INDEX ixSociosNome ON Socios (Nome);"
            "CREATE TABLE Recebimentos (Recebimento_ID INTEGER PRIMARY KEY, Patronal_ID INTEGER, Periodo TEXT,"
            " Tipo INTEGER, Valor INTEGER, Pagamento TEXT, NossoNumero TEXT, Usuario TEXT);"));
    Gen g;
    // All the employer rows go in one transaction.
    db::exec(d, QStringLiteral("BEGIN"));
    QSqlQuery emp(d);
    emp.prepare(QStringLiteral("INSERT INTO Patronais VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
    // Members and receipts choose their employer at random from 1 to this count.
    const int employers = 20000;
    for (int i = 1; i <= employers; ++i) {
        const QString trade = g.pick(kTrade) + u' ' + g.pick(kLast);
        emp.addBindValue(i);
        emp.addBindValue(trade + QStringLiteral(" Ltda"));
        emp.addBindValue(trade);
        emp.addBindValue(g.cnpj());
        emp.addBindValue(g.pick(kStreet) + QStringLiteral(", ") + QString::number(g.num(1, 3000)));
        emp.addBindValue(g.pick(kDistrict));
        emp.addBindValue(g.pick(kTown));
        emp.addBindValue(QStringLiteral("SP"));
        emp.addBindValue(g.digits(5) + u'-' + g.digits(3));
        emp.addBindValue(QStringLiteral("(11) ") + g.digits(4) + u'-' + g.digits(4));
        emp.addBindValue(QStringLiteral("rh@empresa%1.com.br").arg(i));
        if (!emp.exec())
            throw db::Error(QStringLiteral("Falha ao inserir empresa"));
    }
    QSqlQuery soc(d);
    soc.prepare(QStringLiteral("INSERT INTO Socios VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    QSqlQuery rec(d);
    rec.prepare(QStringLiteral(
        "INSERT INTO Recebimentos (Patronal_ID, Periodo, Tipo, Valor, Pagamento, NossoNumero, Usuario) VALUES (?,?,?,?,?,?,?)"));
    // Megabytes are turned into bytes: 100 gives 104857600.
    const qint64 target = qint64(megabytes) << 20;
    // The loop has no bound of its own; it ends only at the size check below.
    for (int i = 1;; ++i) {
        soc.addBindValue(1);
        soc.addBindValue(i);
        soc.addBindValue(g.name());
        soc.addBindValue(g.cpf());
        soc.addBindValue(g.digits(2) + u'.' + g.digits(3) + u'.' + g.digits(3) + u'-' + g.digits(1));
        soc.addBindValue(g.date(1950, 2004));
        soc.addBindValue(g.pick(kStreet));
        soc.addBindValue(QString::number(g.num(1, 3000)));
        soc.addBindValue(g.pick(kDistrict));
        soc.addBindValue(g.pick(kTown));
        soc.addBindValue(QStringLiteral("SP"));
        soc.addBindValue(g.digits(5) + u'-' + g.digits(3));
        soc.addBindValue(QStringLiteral("(11) ") + g.digits(4) + u'-' + g.digits(4));
        soc.addBindValue(QStringLiteral("(11) 9") + g.digits(4) + u'-' + g.digits(4));
        soc.addBindValue(g.pick(kJob));
        soc.addBindValue(g.num(1, employers));
        soc.addBindValue(g.date(1990, 2025));
        soc.addBindValue(g.num(150000, 900000));
        // Every seventh member gets an observation, and the others get a null.
        soc.addBindValue(i % 7 == 0 ? QStringLiteral("Sócio transferido de outra base; conferir mensalidades.") : QString());
        if (!soc.exec())
            throw db::Error(QStringLiteral("Falha ao inserir sócio"));
        // Each member brings two receipts.
        for (int k = 0; k < 2; ++k) {
            rec.addBindValue(g.num(1, employers));
            // The period is always the first of a month: "2019-03-17" is cut to "2019-03-" and
            // ends up as "2019-03-01".
            rec.addBindValue(g.date(2015, 2025).left(8) + QStringLiteral("01"));
            rec.addBindValue(g.num(1, 6));
            rec.addBindValue(g.num(1000, 2500000));
            rec.addBindValue(g.date(2015, 2025));
            rec.addBindValue(g.digits(17));
            rec.addBindValue(g.pick(kFirst).toUpper() + QStringLiteral(" em ") + g.date(2015, 2025));
            if (!rec.exec())
                throw db::Error(QStringLiteral("Falha ao inserir recebimento"));
        }
        // The size is checked only after a commit, once per 20000 members, so the file can pass
        // the target by up to one batch.
        if (i % 20000 == 0) {
            db::exec(d, QStringLiteral("COMMIT"));
            if (QFileInfo(file).size() >= target)
                break;
            db::exec(d, QStringLiteral("BEGIN"));
        }
    }
    // The queries and the local handle are released before the named connection closes, so nothing
    // still refers to it.
    emp = QSqlQuery();
    soc = QSqlQuery();
    rec = QSqlQuery();
    d = QSqlDatabase();
    db::close(QStringLiteral("bench"));
    // Whole megabytes, rounded down.
    out << "Banco criado: " << QFileInfo(file).size() / (1 << 20) << " MB\n";
    return 0;
}

// What the restore and the repair warn the clerk of, or say went wrong, goes to the error output.
class SayingPrompter : public bench::SilentPrompter {
public:
    // Every message still goes on to SilentPrompter; warnings and errors are also printed.
    int message(const ui::Message& m, QWidget* parent) override
    {
        if (m.icon == ui::Icon::Warning || m.icon == ui::Icon::Error) {
            err << m.text << "\n";
            err.flush();
        }
        return SilentPrompter::message(m, parent);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name is args.at(0), so each command takes three arguments except repair, which
    // takes two.
    if (args.size() != 4 && !(args.size() == 3 && args.at(1) == QLatin1String("repair"))) {
        err << "Uso: BackupBench create <arquivo> <MB> | backup <arquivo> <backup> | restore <backup> <pasta>"
               " | restoredb <backup> <pasta> | repair <pasta>\n";
        return 2;
    }
    SayingPrompter prompter;
    // Installed before any command runs, so the prompts from restore and repair come through here.
    ui::setPrompter(&prompter);
    try {
        QElapsedTimer timer;
        timer.start();
        TBackupFile b;
        // Errors reported by the backup object are printed with their number.
        b.OnError = [](int n, const QString& text) { err << "Erro " << n << ": " << text << "\n"; };
        bool ok = true;
        if (args.at(1) == QLatin1String("create"))
            ok = create(args.at(2), args.at(3).toInt()) == 0;
        else if (args.at(1) == QLatin1String("backup"))
            ok = b.Backup({args.at(2)}, args.at(3));
        else if (args.at(1) == QLatin1String("restore"))
            ok = b.Restaurar(args.at(2), args.at(3));
        else if (args.at(1) == QLatin1String("restoredb"))
            ok = restoreDatabase(b, args.at(2), args.at(3));
        else if (args.at(1) == QLatin1String("repair"))
            ok = repairDatabase(args.at(2)).outcome == RepairResult::Repaired;
        else
            ok = false;
        // A failed command exits with 1 and prints no time.
        if (!ok)
            return 1;
        // The time covers only the command, because the timer starts just before it; an exit code
        // of 2 means a usage error.
        out << QString::number(double(timer.nsecsElapsed()) / 1e9, 'f', 3) << "\n";
    } catch (const db::Error& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
