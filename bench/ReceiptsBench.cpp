// Measures the receipts screen on a large union: moving to the next employer (all five grids
// read and filled, the window painted) and committing a cell (the write and the grid read
// again), each beside the bare statements doing the same reads and write, in the same run.
//   ReceiptsBench [receipts] [moves] [folder]   (defaults 3000000, 300, /tmp/vorso_receipts_bench)
// The generated database is kept in the folder and reused while it holds the number of
// receipts asked for. A write waits for the disk (synchronous writes): a folder in memory
// (/dev/shm) shows what the program adds to it. Prints medians in milliseconds and their ratio.
#include "BenchTiming.h"
#include "banking/receipts/Recebimentos.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Clock.h"
#include "schema/Schema.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <QToolButton>

#include <stdexcept>

using bench::median;
using bench::ms;

namespace {

QTextStream out(stdout);
// 20,000 employers with 10 members each, so 200,000 members. The receipts per employer come from
// the number asked for.
constexpr int kPatronais = 20000;
constexpr int kSociosPorPatronal = 10;
// Categories 1 to 10. Each employer gets i % 10 + 1.
constexpr int kCategorias = 10;

void linha(const QString& medida, double programa, double bare)
{
    bench::beside(out, medida, programa, bare, 46, 2);
}

void prepara(QSqlQuery& q, const char* sql)
{
    // A failed prepare throws with the statement's text, stopping the fill.
    if (!q.prepare(QString::fromLatin1(sql)))
        throw std::runtime_error(sql);
}

void roda(QSqlQuery& q, const QVariantList& valores)
{
    // Values are bound by position, in the order of the statement's placeholders.
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        throw std::runtime_error(q.lastQuery().toStdString());
}

// Employers, members with their employment, the months due and the receipts: the program's
// own schema, one transaction, statements prepared once.
void gera(int recebimentos)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET ControlaConfederativa = 1, ControlaSindical = 1, SindicalAberta = 0, "
                            "ControlaNegocial = 1, ControlaOrcamentaria = 1, ControlaAssociativa = 1, AssociativaAberta = 0, "
                            "MostrarTotaisRecebimento = 1"));
    // The whole fill runs in one immediate transaction, committed at the end of gera.
    db::Transaction t(db::connection(), db::Transaction::Immediate);
    // Each query is prepared once and executed again for each row. x is prepared again for several
    // statements in turn, each prepare replacing the last.
    QSqlQuery c(db::connection()), p(db::connection()), s(db::connection()), ps(db::connection()), r(db::connection()),
        in(db::connection()), a(db::connection()), x(db::connection());
    prepara(c, "INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (?, ?)");
    for (int i = 1; i <= kCategorias; ++i)
        roda(c, {i, QStringLiteral("Categoria %1").arg(i)});
    prepara(x, "INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (?, ?)");
    // Four periods of receipts in 2026: March, June, September and December (3 * m for m = 1..4).
    for (int m = 1; m <= 4; ++m)
        roda(x, {m, dates::toIso(QDate(2026, 3 * m, 1))});
    prepara(x, "INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (?, ?)");
    // Every period is tied to every category: 4 × 10 = 40 rows.
    for (int m = 1; m <= 4; ++m)
        for (int i = 1; i <= kCategorias; ++i)
            roda(x, {m, i});
    // A single budget period, July 2026, tied below to each of the ten categories.
    db::exec(QStringLiteral("INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (1, '2026-07-01')"));
    prepara(x, "INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, ?)");
    for (int i = 1; i <= kCategorias; ++i)
        roda(x, {i});
    db::exec(QStringLiteral("INSERT INTO ParamNegocial (Ano, PeriodoIni, PeriodoFim) VALUES (2026, '2026-01-01', '2026-06-01')"));

    prepara(p,
            "INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca, Categoria_ID, InicioAtividade) "
            "VALUES (?, ?, ?, ?, ?)");
    prepara(s, "INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, Ativo, DataCadastro) VALUES (0, ?, ?, ?, 1, ?)");
    prepara(ps, "INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES (0, ?, ?, ?, ?)");
    prepara(in, "INSERT INTO PeriodosPatronalInativo (Patronal_ID, DataInicio, DataFim) VALUES (?, ?, ?)");
    prepara(a, "INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (?, ?)");
    int socio = 0;
    for (int i = 1; i <= kPatronais; ++i) {
        // The number is zero-padded to five digits (i = 42 gives "Empresa 00042 Comércio Ltda"),
        // so the names sort in the order of their numbers.
        const QString nome = QStringLiteral("Empresa %1 Comércio Ltda").arg(i, 5, 10, QLatin1Char('0'));
        roda(p,
             {i, nome, db::foldForSearch(nome), i % kCategorias + 1, dates::toIso(QDate(2000 + i % 25, 1 + i % 12, 1 + i % 28))});
        for (int k = 0; k < kSociosPorPatronal; ++k) {
            // Member codes run on across employers, 1 to 200,000, each member employed by one
            // employer.
            ++socio;
            const QString n = QStringLiteral("Sócio %1").arg(socio);
            const QDate admissao = QDate(2015 + socio % 12, 1 + socio % 12, 1 + socio % 28);
            roda(s, {socio, n, db::foldForSearch(n), dates::toIso(admissao)});
            // Every seventh member is dismissed three years after admission; the rest have no
            // dismissal date.
            roda(ps, {socio, i, dates::toIso(admissao), socio % 7 == 0 ? dates::toDb(admissao.addYears(3)) : QVariant()});
        }
        // Every 50th employer is inactive from April 2026. Every 100th has no end date, and the
        // others end in August 2026.
        if (i % 50 == 0)
            roda(in, {i, QStringLiteral("2026-04-01"), i % 100 == 0 ? QVariant() : QVariant(QStringLiteral("2026-08-01"))});
        // Every seventh employer has agreements for February and May 2026.
        if (i % 7 == 0) {
            roda(a, {i, QStringLiteral("2026-02-01")});
            roda(a, {i, QStringLiteral("2026-05-01")});
        }
    }
    // Receipts: every employer, kinds 1-5, month after month back from December 2026.
    prepara(r, "INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) VALUES (?, ?, ?, ?, 0, 'carga')");
    // Receipts per employer, at least one. The default 3,000,000 gives 150 each, and the total
    // written is this number times 20,000.
    const int porPatronal = std::max(1, recebimentos / kPatronais);
    for (int i = 1; i <= kPatronais; ++i)
        for (int k = 0; k < porPatronal; ++k)
            roda(r, {i, dates::toIso(QDate(2026, 12, 1).addMonths(-(k / 5))), k % 5 + 1, 10000 + (i + k) % 90000});
    t.commit();
}

// The reads the screen makes for one employer's year, as bare prepared statements.
struct Bare {
    // Each statement is prepared once in the constructor, on the program's own connection, and
    // reused for every employer.
    QSqlQuery recebimentos{db::connection()}, umaGuia{db::connection()}, inativos{db::connection()}, acordos{db::connection()},
        param{db::connection()}, categoria{db::connection()}, outras{db::connection()}, socios{db::connection()},
        altera{db::connection()};
    Bare()
    {
        prepara(recebimentos,
                "SELECT Periodo, Guia, Valor, Recebimento FROM Recebimentos "
                "WHERE Patronal_ID = ? AND Periodo >= ? AND Periodo < ?");
        prepara(umaGuia,
                "SELECT Periodo, Guia, Valor, Recebimento FROM Recebimentos "
                "WHERE Patronal_ID = ? AND Periodo >= ? AND Periodo < ? AND Guia = ?");
        // Inactive spans that began by one date and had not ended before another. ano passes
        // 2026-12-01 and 2026-01-01, so the spans overlapping 2026 are found.
        prepara(inativos,
                "SELECT DataInicio, DataFim FROM PeriodosPatronalInativo "
                "WHERE Patronal_ID = ? AND DataInicio <= ? AND (DataFim IS NULL OR DataFim >= ?)");
        prepara(acordos, "SELECT Periodo FROM Acordos WHERE Patronal_ID = ? AND Periodo >= ? AND Periodo < ?");
        prepara(param, "SELECT PeriodoFim FROM ParamNegocial WHERE Ano = ?");
        prepara(categoria,
                "SELECT P.Periodo FROM CategoriasPeriodo CP JOIN Periodos P ON P.PeriodoRecebimento_ID = "
                "CP.PeriodoRecebimento_ID WHERE CP.Categoria_ID = ? AND P.Periodo >= ? AND P.Periodo < ?");
        prepara(outras,
                "SELECT P.Periodo FROM CategPeriodoOrcament CP JOIN PeriodosOrcamentaria P ON "
                "P.PeriodoOrcamentaria_ID = CP.PeriodoOrcamentaria_ID WHERE CP.Categoria_ID = ? AND P.Periodo >= ? "
                "AND P.Periodo < ?");
        prepara(socios,
                "SELECT S.DataCadastro, PS.DataDemissao FROM PatronalSocio PS JOIN Socios S ON S.Tipo_ID = "
                "PS.Tipo_ID AND S.Socio_ID = PS.Socio_ID WHERE PS.Patronal_ID = ? AND S.Ativo <> 0 AND "
                "(PS.DataDemissao IS NULL OR PS.DataDemissao > ?)");
        // The write only takes effect while Valor still holds the amount read, so a stale amount
        // changes nothing.
        prepara(altera, "UPDATE Recebimentos SET Valor = ? WHERE Recebimento = ? AND Valor = ?");
    }
    // Each row's first column as text and last column as a number are added up, so every row's
    // values are actually fetched. A non-empty result gives a non-zero sum.
    static qint64 le(QSqlQuery& q, const QVariantList& valores)
    {
        roda(q, valores);
        qint64 soma = 0;
        while (q.next())
            soma += q.value(0).toString().size() + q.value(q.record().count() - 1).toLongLong();
        return soma;
    }
    // The seven reads for one employer's 2026: receipts, inactive spans, agreements, negotiated
    // parameters, the category's two kinds of periods, and members still employed.
    qint64 ano(int patronal, int cat)
    {
        const QString de = QStringLiteral("2026-01-01"), ate = QStringLiteral("2027-01-01");
        return le(recebimentos, {patronal, de, ate}) + le(inativos, {patronal, QStringLiteral("2026-12-01"), de})
            + le(acordos, {patronal, de, ate}) + le(param, {2026}) + le(categoria, {cat, de, ate}) + le(outras, {cat, de, ate})
            + le(socios, {patronal, de});
    }
    // One write, then the year's kind-3 receipts and the inactive spans read again.
    qint64 grava(qint64 id, qint64 valor, qint64 lido, int patronal)
    {
        roda(altera, {valor, id, lido});
        const QString de = QStringLiteral("2026-01-01"), ate = QStringLiteral("2027-01-01");
        return le(umaGuia, {patronal, de, ate, 3}) + le(inativos, {patronal, QStringLiteral("2026-12-01"), de});
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int recebimentos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3000000;
    const int movimentos = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300;
    // The clock is fixed at 10 June 2026, so the screen sees the same day on every run.
    sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));

    const QString pasta = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp/vorso_receipts_bench");
    // The folder is created if absent; the database file in it is kept between runs.
    QDir().mkpath(pasta);
    const QString file = QDir(pasta).filePath(QString::fromLatin1(schema::kDatabaseFile));
    bool reutiliza = false;
    if (QFile::exists(file)) {
        db::open(file);
        // Reuse requires exactly the count gera would write. Asking 3,000,000 expects 3,000,000;
        // asking 10,000 expects 20,000, since each employer gets at least one.
        reutiliza = db::scalar(QStringLiteral("SELECT COUNT(*) FROM Recebimentos")).toLongLong()
            == qint64(std::max(1, recebimentos / kPatronais)) * kPatronais;
        if (!reutiliza) {
            db::close();
            // A database of the wrong size is closed and deleted, and a new one is made.
            QFile::remove(file);
        }
    }
    if (!reutiliza) {
        schema::createDatabase(file);
        db::open(file);
        out << "Gerando " << kPatronais << " patronais, " << kPatronais * kSociosPorPatronal << " sócios e " << recebimentos
            << " recebimentos em " << file << "...\n";
        out.flush();
        // The generation is timed and printed in seconds.
        out << QStringLiteral("  gerado em %1 s\n").arg(ms([&] { gera(recebimentos); }) / 1000, 0, 'f', 1);
    } else {
        out << "Reutilizando " << file << "\n";
    }
    out << "Recebimentos: " << db::scalar(QStringLiteral("SELECT COUNT(*) FROM Recebimentos")).toLongLong() << "\n";
    out.flush();

    // The screen as the clerk opens it, on the year 2026.
    TformRecebimentos* form = nullptr;
    // The timing takes in the show and the event processing, so the first paint is counted.
    const double abertura = ms([&] {
        form = forms::create<TformRecebimentos>();
        // A fixed size, so every run paints the same area.
        form->resize(1100, 420);
        form->show();
        QCoreApplication::processEvents();
    });
    out << QStringLiteral("screen opened (20,000 employers in the combo)   %1 ms\n").arg(abertura, 0, 'f', 1);
    form->setAno(2026);
    // The moves start a third of the way into the employers (20000 / 3 = 6666), so the default 300
    // moves stay inside the list.
    form->qrPatronais->moveTo(kPatronais / 3);
    QCoreApplication::processEvents();

    // Next employer: the form's button, then the paint, against the bare reads of the same employers.
    QList<int> vistos;
    QList<int> categorias;
    QList<double> programa, bare;
    for (int i = 0; i < movimentos; ++i) {
        // The click and the events it queues are timed together, so the repaint is part of each
        // move.
        programa << ms([&] {
            testing_support::child<QToolButton>(form, "btnProximo")->click();
            QCoreApplication::processEvents();
        });
        // The employer and category each move landed on are recorded, so the bare reads replay the
        // same employers.
        vistos << form->patronal();
        categorias << form->qrPatronais->value(QStringLiteral("Categoria_ID")).toInt();
    }
    {
        // The bare statements are prepared here, outside the timings.
        Bare b;
        // The reads' sums are added up and checked, so a run that read nothing is reported.
        qint64 soma = 0;
        for (int i = 0; i < vistos.size(); ++i)
            bare << ms([&] { soma += b.ano(vistos[i], categorias[i]); });
        if (soma == 0)
            out << "(nada lido)\n";
    }
    linha(QStringLiteral("next employer, five grids filled and painted"), median(programa), median(bare));

    // A cell commit: a new amount in a received cell of Confederativa, written and the grid read again.
    GradeContribuicao* g = testing_support::child<GradeContribuicao>(form, "grdConfederativa");
    QList<double> gravaPrograma, gravaBare;
    // mes advances before use, so the months go 2, 3, ..., 12, 1, 2 and so on.
    int mes = 1;
    for (int i = 0; i < movimentos; ++i) {
        mes = mes % 12 + 1;
        // Only cells already received are committed; the rest are skipped, so there may be fewer
        // commits than moves.
        if (g->celula(mes).celula != receipts::Celula::Recebido)
            continue;
        // One more than the stored amount, so each commit writes a real change.
        const qint64 novo = g->celula(mes).valor + 1;
        // The cell is selected outside the timing; row mes - 1 is the month, column 0.
        g->setCurrentCell(mes - 1, 0);
        gravaPrograma << ms([&] {
            // Setting the item's text is the edit. The events processed after it carry the write
            // and the grid's fresh read.
            g->item(mes - 1, 0)->setText(receipts::textoValor(novo));
            QCoreApplication::processEvents();
        });
        // The grid's amount is read back after each commit. If it does not hold the new amount,
        // the run stops with exit code 1.
        if (g->celula(mes).valor != novo) {
            out << "erro: o valor não foi gravado\n";
            return 1;
        }
    }
    {
        Bare b;
        // The employer the form stands on after the moves, the one its commits wrote to.
        const int patronal = form->patronal();
        // That employer's 2026 receipts of kind 3, with ids and current amounts, read after the
        // program's commits.
        QSqlQuery q = db::exec(QStringLiteral("SELECT Recebimento, Valor FROM Recebimentos WHERE Patronal_ID = ? AND Guia = 3 "
                                              "AND Periodo >= '2026-01-01' AND Periodo < '2027-01-01'"),
                               {patronal});
        QList<std::pair<qint64, qint64>> linhas;
        while (q.next())
            linhas.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
        // As many bare commits as the program made, going round the rows. ++valor keeps each row's
        // expected amount in step: a row read at 10500 is written 10501, and the next visit
        // expects 10501.
        for (int i = 0; i < gravaPrograma.size() && !linhas.isEmpty(); ++i) {
            auto& [id, valor] = linhas[i % linhas.size()];
            gravaBare << ms([&] { b.grava(id, valor + 1, valor, patronal); });
            ++valor;
        }
    }
    linha(QStringLiteral("cell commit (write and grid read again)"), median(gravaPrograma), median(gravaBare));
    // Moves and commits actually made; the commits can be fewer than the moves asked for.
    out << "employers moved: " << programa.size() << "   cells committed: " << gravaPrograma.size() << "\n";
    delete form;
    db::close();
    return 0;
}
