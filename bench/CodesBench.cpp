// Codes of 100,000 boletos (every bank and kind in turn) against a bare loop that runs only the
// check-digit routines a boleto needs (general digit, three typable-line digits, one number digit)
// over the same count of ready-made digit strings. Prints medians of several runs and their ratio.
// Usage: CodesBench [count] [runs]
#include "BenchTiming.h"
#include "core/helpers/DigitosVerificadores.h"
#include "slips/engine/Boleto.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <cstdio>

using namespace slips::engine;

namespace {

ContaBancaria conta(const char* banco, const char* tipo, const char* convenio, bool registrado)
{
    ContaBancaria c;
    c.Banco_ID = QString::fromLatin1(banco);
    c.Agencia = QStringLiteral("123");
    c.DigitoAgencia = QStringLiteral("4");
    c.Conta = QStringLiteral("00012345-6");
    c.DigitoConta = QStringLiteral("6");
    c.Carteira = QStringLiteral("24");
    c.DescCarteira = QStringLiteral("SR");
    c.VariacaoCarteira = QStringLiteral("101");
    c.Convenio = QString::fromLatin1(convenio);
    c.Operacao = QStringLiteral("003");
    c.TipoCobranca = QString::fromLatin1(tipo);
    c.BoletoRegistrado = registrado;
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi reads 0 from text that is not a number, and std::max lifts that and any negative value
    // to 1, so "CodesBench abc" times a single boleto.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    // Ten accounts are used in turn by i % 10. They cover banks 001 and 033 with and without
    // registration, bank 104 under SIGCB (both ways), SINCO, SICAP and an empty type with an empty
    // agreement, and bank 399.
    const ContaBancaria contas[] = {
        conta("001", "", "1234567", false),     conta("001", "", "1234567", true),     conta("033", "", "1234567", false),
        conta("033", "", "1234567", true),      conta("104", "SIGCB", "123456", true), conta("104", "SIGCB", "123456", false),
        conta("104", "SINCO", "123456", false), conta("104", "", "", false),           conta("104", "SICAP", "123456", false),
        conta("399", "", "1234567", false),
    };
    const int kinds[] = {2, 3, 4, 5, 6};
    QVector<EntradaBoleto> entradas;
    entradas.reserve(count);
    for (int i = 0; i < count; ++i) {
        EntradaBoleto e;
        e.conta = contas[i % 10];
        // The kind changes every ten entries, after the accounts have gone round once, so each
        // account meets each of the five kinds. For example, i 0–9 get kind 2, i 10–19 get kind 3,
        // and i 50 starts over at kind 2: 50 pairs repeat.
        e.guia = kinds[(i / 10) % 5];
        e.pagador = 1 + i % 9999;
        e.vencimento = QDate(2024, 1, 10).addDays(i % 800);
        e.competencia = QDate(2024, 1 + i % 12, 1);
        e.acordo = 1 + i % 999;
        e.parcela = 1 + i % 36;
        e.valor = 1000 + i;
        e.mostrarValor = true;
        e.cnpjSindicato = QStringLiteral("12.345.678/0001-95");
        // Only a registered account gets a LinhaBoleto, with number 1 + i, the entry's due date
        // and value 5000 + i.
        if (e.conta.BoletoRegistrado)
            e.boleto = LinhaBoleto{QString::number(1 + i), e.vencimento, 5000 + i};
        entradas << e;
    }
    // The bare loop's inputs: a 43-digit code, its three typable-line fields and a number per boleto.
    QVector<QString> sem, c1, c2, c3, numeros;
    for (int i = 0; i < count; ++i) {
        // Builds 43 digits: "0019" (4), a number from 1000 to 9999 (4), 1000 + i padded to 10, a
        // 21-digit literal and the same 4-digit number again, so 4 + 4 + 10 + 21 + 4 = 43.
        const QString d = QStringLiteral("0019%1%2%3")
                              .arg(1000 + i % 9000, 4, 10, QLatin1Char('0'))
                              .arg(qint64(1000 + i), 10, 10, QLatin1Char('0'))
                              .arg(QStringLiteral("000000123456700532400") + QString::number(1000 + i % 9000));
        sem << d;
        // The slices give each bare routine an input of its own length: 9 digits here, 10 for each
        // of the next two fields, and 17 (positions 24–40) for the number.
        c1 << d.left(4) + d.mid(18, 5);
        c2 << d.mid(23, 10);
        c3 << d.mid(33, 10);
        numeros << d.mid(24, 17);
    }

    QVector<double> engineMs, bareMs;
    // Every result of both loops is summed into checksum and printed, so each computed value is
    // used.
    qint64 checksum = 0;
    int refused = 0;
    for (int r = 0; r < runs; ++r) {
        // The refused count is reset each run, so the printed figure is the last run's only.
        refused = 0;
        engineMs << bench::ms([&] {
            for (const EntradaBoleto& e : entradas) {
                const CodigoBoleto b = calculaBoleto(e);
                if (!b.ok())
                    ++refused;
                else
                    checksum += b.codigoBarras.at(4).unicode();
            }
        });
        bareMs << bench::ms([&] {
            for (int i = 0; i < count; ++i)
                checksum +=
                    DigitoCodigoBarras(sem[i]) + Modulo10(c1[i]) + Modulo10(c2[i]) + Modulo10(c3[i]) + Modulo11(numeros[i]);
        });
    }
    // median sorts and takes the middle element: of 5 runs, the third fastest.
    const double e = bench::median(engineMs), b = bench::median(bareMs);
    std::printf("boletos: %d, runs: %d, refused: %d (checksum %lld)\n", count, runs, refused, static_cast<long long>(checksum));
    // Boletos per second is count / (ms / 1000). For example, 100,000 boletos in 250 ms is 400,000
    // per second.
    std::printf("engine (every bank and kind): %.1f ms median, %.0f boletos/s\n", e, count / (e / 1000.0));
    std::printf("bare check-digit routines:    %.1f ms median, %.0f boletos/s\n", b, count / (b / 1000.0));
    // A ratio above 1 means the engine takes longer than the bare digit routines over the same
    // count.
    std::printf("ratio engine / bare: %.2f\n", e / b);
    return 0;
}
