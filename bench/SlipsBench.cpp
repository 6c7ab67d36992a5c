// A month's run of confederative slips on generated data, each step beside a bare loop doing the
// same work without the form's machinery:
//   1. 2,000 boleto rows through GeraBoleto (open-row lookup, numbering and insert in one immediate
//      transaction per row, as the "Processar" batch does), beside a bare loop of the same inserts,
//      each committed on its own;
//   2. 2,000 one-page PDFs through the slip form's per-employer path (print query, code engine,
//      page, PDF file), beside a bare loop writing the same ready-made page 2,000 times.
// Prints the median of the runs and the ratio. Usage: SlipsBench [count] [runs]
#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "schema/Schema.h"
#include "slips/Boletos.h"
#include "slips/RelConfederativa.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

void dados(int count)
{
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, Convenio, TipoCobranca, "
                            "BoletoRegistrado, Carteira, DescCarteira) VALUES (1, '104', '1234', '123456', 'SIGCB', 1, '14', "
                            "'RG')"));
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaConfederativa_ID = 1, Boletos = 1, NomeAbrv = 'SINDEXEMPLO', "
                            "CNPJ = '12.345.678/0001-95', MostrarVrBoletoConfederativa = 1, "
                            "LocalPgtoConfederativa = 'Pagável em qualquer banco'"));
    db::Transaction tr;
    for (int i = 1; i <= count; ++i)
        db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", Endereco, Numero, Bairro, "
                                "CEP, Escritorio_ID, Confederativa) VALUES (?, ?, ?, 'Rua A', ?, 'Centro', '01000-000', ?, 1)"),
                 {i, QStringLiteral("Empresa %1 Ltda").arg(i), QStringLiteral("11.222.%1/0001-00").arg(i, 3, 10, QChar(u'0')),
                  QString::number(i), i % 50});
    tr.commit();
}

slips::PedidoBoleto pedido(int patronal)
{
    slips::PedidoBoleto p;
    p.guia = 3;
    p.patronal = patronal;
    p.valor = 1;
    p.vencimento = QDate(2025, 3, 20);
    p.emissao = QDate(2025, 3, 1);
    p.competencia = QDate(2025, 2, 1);
    p.instrucoes = QStringLiteral("Não receber após 30 dias do vencimento.");
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    sysclock::setNow(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));

    QList<double> gera, geraBare, pdf, pdfBare;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
        schema::createDatabase(file);
        db::open(file);
        dados(count);

        QElapsedTimer t;
        t.start();
        for (int i = 1; i <= count; ++i) {
            QApplication::processEvents();
            slips::GeraBoleto(db::connection(), pedido(i));
        }
        gera << t.nsecsElapsed() / 1e6;

        // Bare: the same rows inserted one by one (own numbers, own transactions), on account 2.
        t.restart();
        for (int i = 1; i <= count; ++i) {
            const slips::PedidoBoleto p = pedido(i);
            db::exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, "
                                    "Emissao, Vencimento, Observacoes, Valor) VALUES (2, ?, 3, ?, ?, ?, ?, ?, ?)"),
                     {QString::number(i).rightJustified(8, u'0'), QStringLiteral("2025-02-01"), i, QStringLiteral("2025-03-01"),
                      QStringLiteral("2025-03-20"), p.instrucoes, p.valor});
        }
        geraBare << t.nsecsElapsed() / 1e6;
        db::exec(QStringLiteral("DELETE FROM Boletos WHERE ContaBancaria_ID = 2"));

        // PDFs through the form's per-employer path.
        QDir saida(dir.path());
        saida.mkdir(QStringLiteral("pdf"));
        saida.cd(QStringLiteral("pdf"));
        {
            slips::TformRelConfederativa form;
            testing_support::child<QDateEdit>(&form, "dtCompetencia")->setDate(QDate(2025, 2, 1));
            report::Document modelo;
            t.restart();
            for (int i = 1; i <= count; ++i) {
                QApplication::processEvents();
                QStringList pulados;
                QString erro;
                const report::Document doc = form.montaDocumento(form.linhasImpressao({i}), &pulados, &erro);
                if (doc.pages.size() != 1) {
                    std::fprintf(stderr, "no page for %d: %s\n", i, qPrintable(pulados.join(u' ') + erro));
                    return 1;
                }
                if (!report::writePdf(doc, saida.filePath(QStringLiteral("%1.pdf").arg(i))).ok)
                    return 1;
                if (i == 1)
                    modelo = doc;
            }
            pdf << t.nsecsElapsed() / 1e6;
            // Bare: the same page drawn into the same number of files.
            t.restart();
            for (int i = 1; i <= count; ++i)
                if (!report::writePdf(modelo, saida.filePath(QStringLiteral("b%1.pdf").arg(i))).ok)
                    return 1;
            pdfBare << t.nsecsElapsed() / 1e6;
        }
        db::close();
    }
    std::printf("boleto rows: %d, runs: %d (medians)\n", count, runs);
    QTextStream out(stdout);
    bench::beside(out, QStringLiteral("GeraBoleto batch (bare: the same inserts)"), bench::median(gera), bench::median(geraBare));
    bench::beside(out, QStringLiteral("PDF per employer (bare: drawing the page)"), bench::median(pdf), bench::median(pdfBare));
    return 0;
}
