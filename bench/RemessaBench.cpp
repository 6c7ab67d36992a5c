// A remittance file of 10,000 waiting boletos through the remittance form's path (the form made,
// its FormCreate listing the account's boletos, shown and painted, "Gerar Remessa" pressed: the
// boletos read again, checked, written to the file, the file renamed and the rows stamped in one
// transaction), beside the bare UPDATE stamping the same rows in one transaction, in the same run.
// Prints the medians of the runs, their ratio, the load average and whether the goal is met.
// Usage: RemessaBench [count] [runs]
#include "BenchTiming.h"
#include "banking/remittance/GeraRemessa.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "schema/Schema.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The process's processor time, which the machine's other work does not lengthen.
double cpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Answers nothing and keeps the last message: the bench has no one to click "OK".
class Silencioso : public ui::Prompter {
public:
    int message(const ui::Message& m, QWidget*) override
    {
        ultima = m.text;
        return ui::Ok;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&, bool) override
    {
        return std::nullopt;
    }
    int execDialog(QDialog*) override { return 0; }
    QString ultima;
};

void dados(int count, const QString& pasta)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET CNPJ = '11.222.333/0001-81', NomeAbrv = 'SINDEXEMPLO'"));
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, TipoRemessa, Agencia, DigitoAgencia, "
                            "Conta, DigitoConta, Convenio, TipoCobranca, BoletoRegistrado, ExtensaoRemessa, CaminhoRemessa) "
                            "VALUES (1, '104', '240', '1234', '5', '98765', '0', '123456', 'SIGCB', 1, 'txt', ?)"),
             {pasta});
    db::Transaction tr;
    const int empregadores = std::max(1, count / 5);
    for (int i = 1; i <= empregadores; ++i)
        db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", Endereco, Numero, Bairro, "
                                "CEP, Municipio_ID) VALUES (?, ?, ?, 'Rua das Flores', ?, 'Centro', '01310-100', 3550308)"),
                 {i, QStringLiteral("Empresa %1 Comércio Ltda").arg(i),
                  QStringLiteral("11.%1/0001-00").arg(i, 6, 10, QChar(u'0')), QString::number(i)});
    for (int i = 1; i <= count; ++i)
        db::exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, Emissao, "
                                "Vencimento, Observacoes, Valor) VALUES (1, ?, 3, ?, ?, '2025-03-01', '2025-03-20', "
                                "'Não receber após 30 dias do vencimento.', ?)"),
                 {QString::number(i).rightJustified(8, u'0'), QStringLiteral("2025-%1-01").arg(1 + i % 12, 2, 10, QChar(u'0')),
                  1 + i % empregadores, 1000 + i});
    tr.commit();
}

void desmarca()
{
    db::exec(QStringLiteral("UPDATE Boletos SET DataArqRemessa = NULL, SeqRemessa = NULL"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    sysclock::setNow(QDateTime(QDate(2025, 3, 12), QTime(9, 0)));
    Silencioso prompter;
    ui::setPrompter(&prompter);

    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("remessas"));
    QDir().mkpath(pasta);
    const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
    schema::createDatabase(file);
    db::open(file);
    dados(count, pasta);
    const QString arquivo = pasta + QStringLiteral("/Remessa 1.txt");

    QVector<double> form, bare, formCpu, bareCpu;
    for (int run = 0; run < runs; ++run) {
        desmarca();
        QFile::remove(arquivo);
        QElapsedTimer t;
        double c = cpuMs();
        t.start();
        auto* f = forms::create<TformGeraRemessa>();
        f->show();
        QApplication::processEvents();
        testing_support::child<QToolButton>(f, "ToolButton4")->click();
        QApplication::processEvents();
        form << t.nsecsElapsed() / 1e6;
        formCpu << cpuMs() - c;
        const bool ok = prompter.ultima == QStringLiteral("Arquivo salvo em ") + arquivo && QFileInfo::exists(arquivo)
            && db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE SeqRemessa = 1")).toInt() == count;
        delete f;
        if (!ok) {
            std::fprintf(stderr, "the form did not write and stamp the file: %s\n", qPrintable(prompter.ultima));
            return 1;
        }

        desmarca();
        c = cpuMs();
        t.restart();
        {
            db::Transaction tr(db::connection(), db::Transaction::Immediate);
            db::exec(QStringLiteral("UPDATE Boletos SET DataArqRemessa = ?, SeqRemessa = ? "
                                    "WHERE ContaBancaria_ID = 1 AND DataArqRemessa IS NULL"),
                     {QStringLiteral("2025-03-12"), 1});
            tr.commit();
        }
        bare << t.nsecsElapsed() / 1e6;
        bareCpu << cpuMs() - c;
    }
    db::close();
    ui::setPrompter(nullptr);
    const double f = bench::median(form), b = bench::median(bare), fc = bench::median(formCpu), bc = bench::median(bareCpu);
    std::printf("waiting boletos: %d, runs: %d (medians)          elapsed     processor\n", count, runs);
    std::printf("form: list, write, rename and stamp   %8.1f ms   %8.1f ms\n", f, fc);
    std::printf("bare UPDATE stamping the same rows    %8.1f ms   %8.1f ms\n", b, bc);
    std::printf("ratio form / bare:                    %8.2f      %8.2f\n", f / b, fc / bc);
    double carga[3] = {0, 0, 0};
    if (::getloadavg(carga, 3) == 3)
        std::printf("load average: %.2f %.2f %.2f\n", carga[0], carga[1], carga[2]);
    // The goal: the file of 10,000 boletos written and stamped in under 2 s and within 3x of the
    // bare UPDATE.
    const bool meta = f < 2000 && f / b <= 3.0;
    std::printf("%s (under 2000 ms and at most 3x the bare UPDATE)\n", meta ? "meta atingida" : "meta não atingida");
    return 0;
}
