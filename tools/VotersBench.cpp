// Voters list and employer listing benchmark on a generated database: the full voters list
// of the largest employer (sheets, roll call, town counts) and the whole-union employer
// listing, each read, built into its page model and written as a PDF; beside them a bare run
// reading the same rows with a plain query into a one-column-per-field listing without
// groups, in the same run. Prints the medians of a few runs.
// Usage: VotersBench [voters] [employers] [runs]
#include "platform/db/Database.h"
#include "platform/report/Listing.h"
#include "platform/report/Output.h"
#include "registries/listings/RelEmp.h"
#include "registries/listings/RelVotantes.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Employers get IDs 1 to employers, all with the same address and town. Every voter is linked to
// employer 1 with Tipo_ID 0, making it the largest employer. All inserts share one transaction.
void seed(int voters, int employers)
{
    QSqlDatabase db = db::connection();
    db.transaction();
    QSqlQuery p(db);
    p.prepare("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Bairro, Municipio_ID, Setor_ID, Ativo, "
              "\"CNPJ/CEI\", Telefone) VALUES (?, ?, 'Rua das Flores', '100', 'Centro', 2601201, 1, 1, '11.222.333/0001-81', "
              "'(87) 3821-0000')");
    for (int i = 1; i <= employers; ++i) {
        p.bindValue(0, i);
        p.bindValue(1, QStringLiteral("Empresa %1 Comércio e Transportes Ltda").arg(i));
        p.exec();
    }
    QSqlQuery s(db);
    s.prepare("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Municipio_ID) VALUES (0, ?, ?, 1, "
              "'2020-01-01', ?)");
    QSqlQuery ps(db);
    ps.prepare("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES (0, ?, 1, '2020-01-01')");
    for (int i = 1; i <= voters; ++i) {
        s.bindValue(0, i);
        s.bindValue(1, QStringLiteral("Votante Número %1 da Silva").arg(i));
        // Every fifth voter goes to 2611606 and the rest to 2601201; 5 voters give 4 and 1.
        s.bindValue(2, i % 5 ? 2601201 : 2611606);
        s.exec();
        ps.bindValue(0, i);
        ps.exec();
    }
    // OR IGNORE keeps sector 1 unchanged if the new database already holds it.
    db.exec("INSERT OR IGNORE INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio')");
    db.commit();
}

// Uses the default connection opened by db::open. Forward-only reading avoids caching rows the
// loop never revisits, and rowsOf turns the result into report rows.
QList<report::Row> read(const db::SqlText& sql)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    sql.exec(q);
    return report::rowsOf(q);
}

// One ungrouped column per field, with the fields sharing 180 equally: 2 fields get 90 each, 6 get
// 30.
report::Listing bare(const QStringList& fields)
{
    report::Listing l;
    l.name = QStringLiteral("bare");
    for (const QString& f : fields)
        l.columns.append({f, f, 180.0 / fields.size()});
    return l;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // atoi turns a non-numeric argument into 0.
    const int voters = argc > 1 ? atoi(argv[1]) : 5000;
    const int employers = argc > 2 ? atoi(argv[2]) : 20000;
    const int runs = argc > 3 ? atoi(argv[3]) : 3;
    QTemporaryDir dir;
    const QString file = dir.filePath("Dados.mdb");
    // A fresh database in the temporary folder, seeded once. Every run reads the same data.
    schema::createDatabase(file);
    db::open(file);
    seed(voters, employers);

    QList<double> vList, vBare, eList, eBare;
    int vPages = 0, ePages = 0, vbPages = 0, ebPages = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        OpcoesVotantes o;
        o.listaChamada = true;
        o.listaCidades = true;
        const report::Document vd = RelatorioVotantes(read(ConsultaVotantes({1, QDate(), 0, true})), o);
        report::writePdf(vd, dir.filePath("votantes.pdf"));
        // Unlike ListingBench, the timed span covers the query, the page model and the PDF
        // together. Milliseconds over 1000 give seconds.
        vList << t.elapsed() / 1000.0;
        vPages = vd.pageCount();

        t.restart();
        // The same join, filtered to employer 1, where seed put every voter.
        const QList<report::Row> vb =
            read(db::SqlText().line("SELECT S.Socio_ID, S.Nome FROM PatronalSocio PS JOIN Socios S ON S.Tipo_ID = PS.Tipo_ID AND "
                                    "S.Socio_ID = PS.Socio_ID WHERE PS.Patronal_ID = 1 ORDER BY S.Socio_ID"));
        // The bare run prints the rows twice (sheet and roll call), as the list does.
        QList<report::Row> twice = vb;
        twice.append(vb);
        // Each row appears twice, once from each copy, so the bare page count grows with both.
        const report::Document vbd = bare({"Socio_ID", "Nome"}).build(twice);
        report::writePdf(vbd, dir.filePath("bare-votantes.pdf"));
        vBare << t.elapsed() / 1000.0;
        vbPages = vbd.pageCount();

        t.restart();
        const report::Document ed =
            ListagemEmp("Relatório de Patronais ordenado por Código do Patronal", true).build(read(ConsultaEmp({{1}, false, 0})));
        report::writePdf(ed, dir.filePath("empresas.pdf"));
        eList << t.elapsed() / 1000.0;
        ePages = ed.pageCount();

        t.restart();
        const report::Document ebd =
            bare({"Patronal_ID", "RazaoSocial", "Endereco", "Bairro", "Telefone", "CNPJ"})
                .build(read(db::SqlText().line("SELECT Patronal_ID, RazaoSocial, Endereco, Bairro, Telefone, "
                                               "\"CNPJ/CEI\" AS CNPJ FROM Patronais ORDER BY Patronal_ID")));
        report::writePdf(ebd, dir.filePath("bare-empresas.pdf"));
        eBare << t.elapsed() / 1000.0;
        ebPages = ebd.pageCount();
    }
    std::printf("voters list, %d voters of one employer: %.2f s (%d pages); bare: %.2f s (%d pages); ratio %.2f\n", voters,
                median(vList), vPages, median(vBare), vbPages, median(vList) / std::max(1e-6, median(vBare)));
    std::printf("employer listing, %d employers: %.2f s (%d pages); bare: %.2f s (%d pages); ratio %.2f\n", employers,
                median(eList), ePages, median(eBare), ebPages, median(eList) / std::max(1e-6, median(eBare)));
    return 0;
}
