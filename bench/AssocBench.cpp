// The associative slips of a large union on generated data, each step beside a bare query doing
// the same reading without the rules:
//   1. the form's employer list (employers with an active member whose employment is open), beside
//      the confederative form listing the same employers by their flag;
//   2. the member values of every employer of the month (ValoresSocios: charged dependants, leave,
//      dental plan), beside a bare loop reading each employer's member rows with no counts.
// Prints the median of the runs and the ratio. Usage: AssocBench [employers] [members per employer] [runs]
#include "BenchTiming.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "schema/Schema.h"
#include "slips/Boletos.h"
#include "slips/RelAssociativa.h"
#include "slips/RelConfederativa.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void dados(int patronais, int porPatronal)
{
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, Conta, Operacao, Carteira) "
                            "VALUES (1, '104', '1234', '00012345-6', '003', '82')"));
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaAssociativa_ID = 1, Boletos = 0, ValorAssociativa = 1000, "
                            "ValorAdicionalAssociativa = 500, CobrarPlanoOdontologico = 1, VrPlOdontSocio = 2000, "
                            "VrPlOdontDependente = 1500"));
    db::exec(QStringLiteral("INSERT INTO Parentescos (Parentesco_ID, Descricao, CobrarMensalidade) VALUES (901, 'Filho', 1)"));
    db::Transaction tr;
    int socio = 0;
    for (int p = 1; p <= patronais; ++p) {
        // Every fourth employer has no open employment left; the others owe the confederative
        // contribution too, so that form lists the same employers by its flag.
        const bool fechada = p % 4 == 0;
        db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Confederativa) VALUES (?, ?, ?)"),
                 {p, QStringLiteral("Empresa %1 Ltda").arg(p), fechada ? 0 : 1});
        for (int i = 0; i < porPatronal; ++i) {
            ++socio;
            db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Afastado, PossuiPlanoOdontologico) "
                                    "VALUES (0, ?, ?, 1, ?, ?)"),
                     {socio, QStringLiteral("Sócio %1").arg(socio), socio % 17 == 0 ? 1 : 0, socio % 3 == 0 ? 1 : 0});
            db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                                    "VALUES (0, ?, ?, '2020-01-01', ?)"),
                     {socio, p, fechada ? QVariant(QStringLiteral("2024-06-30")) : QVariant()});
            for (int d = 1; d <= socio % 3; ++d)
                db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID, "
                                        "PossuiPlanoOdontologico) VALUES (0, ?, ?, 'Dep', 901, ?)"),
                         {socio, d, d % 2});
        }
    }
    tr.commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int patronais = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int porPatronal = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    sysclock::setNow(QDateTime(QDate(2025, 4, 2), QTime(9, 0)));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
    schema::createDatabase(file);
    db::open(file);
    dados(patronais, porPatronal);

    QList<double> lista, listaBare, valores, valoresBare;
    qint64 total = 0;
    for (int run = 0; run < runs; ++run) {
        int listados = 0;
        {
            const std::unique_ptr<slips::TformRelAssociativa> form(forms::make<slips::TformRelAssociativa>());
            lista << bench::ms([&] { form->CarregaPatronais(form->Ordem); });
            listados = testing_support::child<QTreeWidget>(form, "lvPatronal")->topLevelItemCount();
        }
        {
            const std::unique_ptr<slips::TformRelConfederativa> bare(forms::make<slips::TformRelConfederativa>());
            listaBare << bench::ms([&] { bare->CarregaPatronais(bare->Ordem); });
            if (testing_support::child<QTreeWidget>(bare, "lvPatronal")->topLevelItemCount() != listados)
                return 1;
        }
        if (listados != patronais - patronais / 4) {
            std::fprintf(stderr, "listed %d employers\n", listados);
            return 1;
        }

        total = 0;
        valores << bench::ms([&] {
            for (int p = 1; p <= patronais; ++p)
                total += slips::ValoresSocios(db::connection(), p, QDate(2025, 3, 1)).total;
        });
        qint64 linhas = 0;
        valoresBare << bench::ms([&] {
            for (int p = 1; p <= patronais; ++p) {
                QSqlQuery q = db::exec(QStringLiteral("SELECT S.Socio_ID, S.Nome, S.Afastado FROM Socios S JOIN PatronalSocio PS"
                                                      " ON PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID"
                                                      " WHERE PS.Patronal_ID = ? ORDER BY S.Nome"),
                                       {p});
                while (q.next())
                    ++linhas;
            }
        });
        if (linhas != qint64(patronais) * porPatronal)
            return 1;
    }
    db::close();
    std::printf("employers: %d, members each: %d, runs: %d (medians); month's total R$ %.2f\n", patronais, porPatronal, runs,
                total / 100.0);
    QTextStream out(stdout);
    bench::beside(out, QStringLiteral("employer list (bare: listed by flag)"), bench::median(lista), bench::median(listaBare));
    bench::beside(out, QStringLiteral("member values (bare: member rows)"), bench::median(valores), bench::median(valoresBare));
    return 0;
}
