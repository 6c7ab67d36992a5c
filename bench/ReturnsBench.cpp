// Measures reading and posting a bank return file of many payments on a union with millions of
// receipts, beside the bare inserts of the same rows in one transaction, in the same run.
//   ReturnsBench [payments] [receipts]      (defaults 50000 and 3000000; 20,000 employers)
// Prints the median in milliseconds of the program (the reader the batch import and the
// receipts screen call, with its report open) and of the bare inserts, their ratio, and the
// longest time the program went without letting the window answer.
#include "BenchTiming.h"
#include "banking/returns/TrataRetorno.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

using bench::median;
using bench::ms;

namespace {

QTextStream out(stdout);
// All 20,000 employers get receipts, but the payments in pagamentos only reach employers 1 to
// 9,999.
constexpr int kPatronais = 20000;

void linha(const QString& medida, double programa, double bare)
{
    bench::beside(out, medida, programa, bare, 44, 1);
}

// Account 1 carries the convenio 123456 that escreveArquivo writes at position 59 of the header.
// The whole load runs in one transaction, committed at the end.
void gera(int recebimentos)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET Boletos = 1"));
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Convenio, TipoCobranca) "
                            "VALUES (1, '104', '123456', 'SINCO')"));
    db::Transaction t;
    QSqlQuery p(db::connection());
    p.prepare(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\") VALUES (?, ?, ?)"));
    for (int i = 1; i <= kPatronais; ++i) {
        p.bindValue(0, i);
        p.bindValue(1, QStringLiteral("Empresa %1 Ltda").arg(i));
        // The CNPJ/CEI is the employer number zero-padded to 14 digits, e.g. 7 gives
        // "00000000000007".
        p.bindValue(2, QStringLiteral("%1").arg(i, 14, 10, QLatin1Char('0')));
        p.exec();
    }
    // Receipts of the years before the file's: every employer, kinds 1-5, month after month.
    QSqlQuery r(db::connection());
    r.prepare(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) "
                             "VALUES (?, ?, ?, ?, 0, 'carga')"));
    // Rows per employer are rounded down and never below one: the default 3,000,000 gives 150
    // each, exactly 3,000,000 rows, while 50,000 gives 2 each, only 40,000.
    const int porPatronal = std::max(1, recebimentos / kPatronais);
    for (int i = 1; i <= kPatronais; ++i)
        for (int k = 0; k < porPatronal; ++k) {
            r.bindValue(0, i);
            // Every five receipts go back one month from December 2025: k 0-4 fall in 2025-12, k
            // 5-9 in 2025-11, and with 150 per employer k/5 reaches 29, i.e. July 2023, all before
            // the file's year.
            r.bindValue(1, dates::toIso(QDate(2025, 12, 1).addMonths(-(k / 5))));
            // The kind cycles 1 to 5, so each month of each employer holds all five kinds.
            r.bindValue(2, k % 5 + 1);
            r.bindValue(3, 10000 + k);
            r.exec();
        }
    t.commit();
}

// The payments of the file: employer, kind and month, all of 2026 (none received yet).
struct Pagamento {
    int patronal, guia, mes;
    qint64 valor;
};

// Payments come in blocks of 9,999, one per employer 1-9,999; block b takes kind 2 + b%3 and month
// 1 + b/3. E.g. i = 25,000 is block 2: employer 5,003, kind 4, month 1; i = 30,000 is block 3:
// kind 2, month 2. So no two payments share employer, kind and month.
QList<Pagamento> pagamentos(int quantos)
{
    QList<Pagamento> v;
    for (int i = 0; i < quantos; ++i) {
        const int bloco = i / 9999;
        v.append({i % 9999 + 1, 2 + bloco % 3, 1 + bloco / 3, 10000 + i % 5000});
    }
    return v;
}

void escreveArquivo(const QString& arquivo, const QList<Pagamento>& v)
{
    // Each record is 240 spaces with every field laid over its 1-based position, then encoded as
    // Latin-1 and ended with CRLF.
    auto rec = [](std::initializer_list<std::pair<int, QString>> campos) {
        QString l(240, u' ');
        for (const auto& [pos, texto] : campos)
            l.replace(pos - 1, texto.size(), texto);
        return l.toLatin1() + "\r\n";
    };
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(rec({{1, QStringLiteral("104")},
                 {4, QStringLiteral("0000")},
                 {8, QStringLiteral("0")},
                 {59, QStringLiteral("123456")},
                 {143, QStringLiteral("2")},
                 {144, QStringLiteral("10062026")}}));
    // Each payment writes two records, segment T then segment U, so the file holds 1 + 2 ×
    // payments lines.
    for (const Pagamento& p : v) {
        // The employer is written with 4 digits, which is why pagamentos keeps it at 9,999 or
        // below.
        const QString codigo = slips::engine::codigoMes(p.guia, p.mes);
        f.write(rec({{1, QStringLiteral("104")},
                     {4, QStringLiteral("0001")},
                     {8, QStringLiteral("3")},
                     {14, QStringLiteral("T")},
                     {40, QStringLiteral("24")},
                     {47,
                      QStringLiteral("00") + codigo + QStringLiteral("26")
                          + QStringLiteral("%1").arg(p.patronal, 4, 10, QLatin1Char('0'))}}));
        // The value goes at position 93 as 15 zero-padded digits, e.g. 10000 becomes
        // "000000000010000".
        f.write(rec({{1, QStringLiteral("104")},
                     {4, QStringLiteral("0001")},
                     {8, QStringLiteral("3")},
                     {14, QStringLiteral("U")},
                     {16, QStringLiteral("06")},
                     {93, QStringLiteral("%1").arg(p.valor, 15, 10, QLatin1Char('0'))},
                     {123, QStringLiteral("000000000000000")}}));
    }
}

// The same rows written with the statement prepared once, in one transaction.
void bare(const QList<Pagamento>& v)
{
    db::Transaction t(db::connection(), db::Transaction::Immediate);
    QSqlQuery q(db::connection());
    q.prepare(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) "
                             "VALUES (?, ?, ?, ?, 0, ?)"));
    for (const Pagamento& p : v) {
        q.bindValue(0, p.patronal);
        q.bindValue(1, dates::toIso(QDate(2026, p.mes, 1)));
        q.bindValue(2, p.guia);
        q.bindValue(3, p.valor);
        q.bindValue(4, QStringLiteral("bench"));
        // Any failed insert throws, ending the bench instead of timing a partial load.
        if (!q.exec())
            throw std::runtime_error("bare insert failed");
    }
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument gives 0 from toInt.
    const int quantos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int recebimentos = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3000000;
    sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
    QTemporaryDir dir;
    // The database lives in the temporary folder and goes away with it when main returns.
    const QString file = dir.filePath(QString::fromLatin1(schema::kDatabaseFile));
    schema::createDatabase(file);
    db::open(file);
    out << "Gerando " << recebimentos << " recebimentos de " << kPatronais << " patronais...\n";
    out.flush();
    gera(recebimentos);
    const QList<Pagamento> v = pagamentos(quantos);
    const QString arquivo = dir.filePath(QStringLiteral("retorno.ret"));
    escreveArquivo(arquivo, v);
    // Every row the run posts gets an id above this one, so the check and the deletes below find
    // exactly the run's rows.
    const qint64 ultimo = db::scalar(QStringLiteral("SELECT MAX(Recebimento) FROM Recebimentos")).toLongLong();
    out << "Recebimentos: " << db::scalar(QStringLiteral("SELECT COUNT(*) FROM Recebimentos")).toLongLong()
        << "   pagamentos no arquivo: " << quantos << "\n";

    QList<double> programa, semPrograma;
    double maiorPausa = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
        retornos::RetornoBancario r;
        QElapsedTimer pausa;
        // Each progress call records the gap since the last call or since the start, as the time
        // the window could not repaint. It then lets the window answer and restarts the gap.
        r.progresso = [&](qint64, qint64) {
            maiorPausa = std::max(maiorPausa, double(pausa.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
            pausa.restart();
        };
        // The report is opened before the timer starts and finished after it stops, so neither
        // step is timed.
        r.abreRelatorio();
        int resultado = 0;
        programa << ms([&] {
            pausa.start();
            resultado = r.TrataRetorno(arquivo, false);
        });
        r.RDprint1.finish();
        const qint64 postados =
            db::scalar(QStringLiteral("SELECT COUNT(*) FROM Recebimentos WHERE Recebimento > ?"), {ultimo}).toLongLong();
        // The file must be read and post exactly one row per payment; otherwise the bench stops
        // with code 1.
        if (resultado != retornos::RetornoBancario::Lido || postados != quantos) {
            out << "erro: resultado " << resultado << ", " << postados << " linhas gravadas\n";
            return 1;
        }
        // The posted rows are deleted before the bare inserts and again after them, so each round
        // starts on the same table.
        db::exec(QStringLiteral("DELETE FROM Recebimentos WHERE Recebimento > ?"), {ultimo});
        semPrograma << ms([&] { bare(v); });
        db::exec(QStringLiteral("DELETE FROM Recebimentos WHERE Recebimento > ?"), {ultimo});
    }
    linha(QStringLiteral("CNAB 240 file read and posted (%1 payments)").arg(quantos), median(programa), median(semPrograma));
    out << QStringLiteral("longest pause between window updates: %1 ms\n").arg(maiorPausa, 0, 'f', 1);
    db::close();
    return 0;
}
