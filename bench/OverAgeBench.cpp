// Measures the list of dependants over the union's age limits on a union of many dependants
// with photos, beside the bare SQLite statement reading the same rows in the same run, with
// and without the index of dependants by kinship and birth date.
//   OverAgeBench [dependants]        (default 100000; photos of 6 KB each)
// Prints one line per measure: the median in milliseconds of the program and of the bare
// statement, and their ratio.
#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "registries/members/Idade.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream out(stdout);
const QDate kHoje(2026, 3, 15);

using bench::median;
using bench::ms;

void linha(const QString& medida, double programa, double bare)
{
    bench::beside(out, medida, programa, bare, 40, 2);
}

void gera(int dependentes)
{
    QRandomGenerator rng(17);
    QByteArray foto(6 * 1024, '\0');
    for (char& c : foto)
        c = char(rng.bounded(256));
    const int socios = std::max(1, dependentes / 2);
    db::Transaction t;
    for (int s = 1; s <= socios; ++s)
        db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo) VALUES (0, ?, ?, 1)"),
                 {s, QStringLiteral("Sócio %1").arg(s)});
    // Spouses (1) born 1950-2000; sons (11) and daughters (4) born 2004-2025, as in a union that
    // clears its over-age dependants now and then.
    const int parentescos[] = {1, 4, 11, 11, 4};
    for (int d = 0; d < dependentes; ++d) {
        const int parentesco = parentescos[rng.bounded(5)];
        const QDate nascimento =
            parentesco == 1 ? QDate(1950, 1, 1).addDays(rng.bounded(18250)) : QDate(2004, 1, 1).addDays(rng.bounded(8030));
        db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, DataNascimento, "
                                "Parentesco_ID, Deficiente, Foto) VALUES (0, ?, ?, ?, ?, ?, ?, ?)"),
                 {d % socios + 1, d / socios + 1, QStringLiteral("Dependente %1").arg(d), dates::toIso(nascimento), parentesco,
                  rng.bounded(50) == 0 ? 1 : 0, foto});
    }
    t.commit();
}

// The same rows read with the statement written out by hand.
int bare()
{
    QSqlQuery q =
        db::exec(QStringLiteral("SELECT D.Tipo_ID, D.Socio_ID, D.Dependente_ID, D.Nome, D.DataNascimento, P.Descricao "
                                "FROM Dependentes D LEFT JOIN Parentescos P ON D.Parentesco_ID = P.Parentesco_ID "
                                "WHERE D.DataNascimento IS NOT NULL AND D.Deficiente = 0 AND ((D.Parentesco_ID = 11 AND "
                                "D.DataNascimento <= ?) OR (D.Parentesco_ID = 4 AND D.DataNascimento <= ?)) "
                                "ORDER BY P.Descricao, D.Socio_ID, D.Tipo_ID, D.Dependente_ID"),
                 {dates::toIso(kHoje.addYears(-21)), dates::toIso(kHoje.addYears(-18))});
    int n = 0;
    while (q.next()) {
        (void)q.value(3).toString();
        ++n;
    }
    return n;
}

void mede(const QString& rotulo)
{
    QList<double> programa, semPrograma;
    int linhas = 0;
    for (int i = 0; i < 5; ++i) {
        programa << ms([&] { linhas = int(members::dependentesMaiores({21, 18}, kHoje, members::OrdemMaiores::Socio)->size()); });
        semPrograma << ms([] { bare(); });
    }
    linha(rotulo + QStringLiteral(" (%1 rows)").arg(linhas), median(programa), median(semPrograma));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int quantos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromLatin1(schema::kDatabaseFile));
    schema::createDatabase(file);
    db::open(file);
    gera(quantos);
    out << "Dependentes: " << quantos << "\n";
    mede(QStringLiteral("over-age list, with the index"));
    db::exec(QStringLiteral("DROP INDEX Dependentes_ParentescoNascimento"));
    mede(QStringLiteral("over-age list, without the index"));
    db::close();
    return 0;
}
