// The receivables report of a large union: 20,000 employers (every contribution flagged, five
// members each), 24 months of report (January 2023 to December 2024) over a history of receipts
// (3,000,000 rows by default), periods, agreements and instalments. The real form
// ("Contribuições a Receber", both marks, ordered by name) builds its whole text job, beside the
// bare queries that read the same rows (employers with their block, receipts of each kind,
// agreements, periods, employment, instalments) with no rule and no page.
//
// The database is made once through the program's schema (one transaction, prepared inserts)
// and kept in /tmp between runs, named by its sizes. The dunning letter's debtors list is timed
// too (opened from 01/2003, as the form opens), beside the bare count of the same receipts.
// Usage: ReceivablesBench [employers] [receipts] [runs]
#include "BenchTiming.h"
#include "banking/receivables/RelCartaCobranca.h"
#include "banking/receivables/RelGuiasReceber.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Clock.h"
#include "schema/Schema.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <memory>

namespace {

QTextStream out(stdout);

QString iso(int indice)
{
    return QDate(indice / 12, indice % 12 + 1, 1).toString(Qt::ISODate);
}

void prepara(QSqlQuery& q, const char* sql)
{
    if (!q.prepare(QString::fromUtf8(sql)))
        qFatal("%s", sql);
}

void executa(QSqlQuery& q, const QVariantList& v)
{
    for (int i = 0; i < v.size(); ++i)
        q.bindValue(i, v[i]);
    if (!q.exec())
        qFatal("insert failed");
}

// Employers, members, periods, agreements and receipts: the receipts run back from December
// 2024, month by month, until there are as many as asked.
void gera(int patronais, qint64 recebimentos)
{
    db::Transaction t(db::connection(), db::Transaction::Immediate);
    QSqlQuery q;
    for (int s = 1; s <= 10; ++s)
        db::exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Descricao) VALUES (?, ?)"),
                 {s, QStringLiteral("Setor %1").arg(s)});
    db::exec(QStringLiteral("DELETE FROM Categorias"));
    for (int c = 1; c <= 5; ++c)
        db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (?, ?)"),
                 {c, QStringLiteral("Categoria %1").arg(c)});
    for (int e = 1; e <= 500; ++e)
        db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, Endereco, Numero, Contato, Telefone) "
                                "VALUES (?, ?, 'Rua das Flores', '12', 'Contato', '(81) 3000-0000')"),
                 {e, QStringLiteral("Escritório %1").arg(e)});
    // Negotiated periods of every category in March and September; other slips in June.
    int periodo = 0;
    for (int ano = 2019; ano <= 2024; ++ano)
        for (int mes : {3, 9}) {
            ++periodo;
            db::exec(QStringLiteral("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (?, ?)"),
                     {periodo, QDate(ano, mes, 1).toString(Qt::ISODate)});
            for (int c = 1; c <= 5; ++c)
                db::exec(QStringLiteral("INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (?, ?)"),
                         {periodo, c});
        }
    for (int ano = 2019; ano <= 2024; ++ano) {
        db::exec(QStringLiteral("INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (?, ?)"),
                 {ano, QDate(ano, 6, 1).toString(Qt::ISODate)});
        for (int c = 1; c <= 5; ++c)
            db::exec(QStringLiteral("INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (?, ?)"),
                     {ano, c});
        db::exec(QStringLiteral("INSERT INTO ParamNegocial (Ano, PeriodoIni, PeriodoFim) VALUES (?, ?, ?)"),
                 {ano, QDate(ano, 1, 1).toString(Qt::ISODate), QDate(ano, 6, 30).toString(Qt::ISODate)});
    }

    prepara(q,
            "INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Bairro, Telefone, Municipio_ID, Setor_ID, "
            "Categoria_ID, Escritorio_ID, Ativo, Confederativa, Negocial, Sindical, Orcamentaria, Associativa, "
            "InicioAtividade) VALUES (?, ?, 'Avenida Principal', '100', 'Centro', '(81) 3222-0000', 2611606, ?, ?, ?, 1, "
            "1, 1, 1, 1, 1, ?)");
    QSqlQuery s, ps, ac, g, pa;
    prepara(s, "INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro) VALUES (0, ?, ?, 1, '2015-01-01')");
    prepara(ps, "INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES (0, ?, ?, ?, ?)");
    prepara(ac, "INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (?, ?)");
    prepara(g, "INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data, Cancelado) VALUES (?, ?, '2023-01-10', ?)");
    prepara(pa,
            "INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor, DataRecebimento) "
            "VALUES (?, ?, ?, 10000, ?)");
    int socio = 0;
    for (int p = 1; p <= patronais; ++p) {
        const QVariant inicio =
            p % 10 == 0 ? QVariant() : QVariant(QDate(2000 + p % 24, 1 + p % 12, 1 + p % 28).toString(Qt::ISODate));
        executa(q,
                {p, QStringLiteral("Empresa %1 Comércio e Serviços Ltda").arg((p * 7919) % 100000, 5, 10, QLatin1Char('0')),
                 1 + p % 10, 1 + p % 5, 1 + p % 500, inicio});
        for (int i = 0; i < 5; ++i) {
            ++socio;
            executa(s, {socio, QStringLiteral("Sócio %1").arg(socio)});
            executa(ps,
                    {socio, p, QStringLiteral("2018-01-01"),
                     i == 0 && p % 3 == 0 ? QVariant(QStringLiteral("2023-08-15")) : QVariant()});
        }
        if (p % 4 == 0)
            executa(ac, {p, QDate(2024, 4, 1).toString(Qt::ISODate)});
        if (p % 10 == 0) {
            executa(g, {p, p, p % 50 == 0 ? 1 : 0});
            for (int parcela = 1; parcela <= 12; ++parcela)
                executa(pa,
                        {p, parcela, QDate(2024, parcela, 10).toString(Qt::ISODate),
                         parcela < 6 ? QVariant(QDate(2024, parcela, 9).toString(Qt::ISODate)) : QVariant()});
        }
    }

    QSqlQuery r;
    prepara(r,
            "INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) VALUES (?, ?, ?, 5000, 0, 'bench')");
    qint64 feitos = 0;
    for (int mes = 2024 * 12 + 11; feitos < recebimentos; --mes) {
        const QString periodo = iso(mes);
        const int m = mes % 12 + 1;
        for (int p = 1; p <= patronais && feitos < recebimentos; ++p) {
            // Most employers pay most months; some leave gaps, so both marks show.
            QList<int> guias;
            if ((p + mes) % 9 != 0)
                guias << 3;
            if ((p + mes) % 7 != 0)
                guias << 4;
            if ((m == 3 || m == 9) && p % 5 != 0)
                guias << 2;
            if (m == 3 && p % 2 == 0)
                guias << 1;
            if (m == 6 && p % 3 == 0)
                guias << 5;
            for (int guia : guias) {
                if (feitos >= recebimentos)
                    break;
                executa(r, {p, periodo, guia});
                ++feitos;
            }
        }
    }
    t.commit();
}

// What the report reads, with nothing made of it.
qint64 bare()
{
    qint64 lidos = 0;
    auto le = [&](const QString& sql, const QVariantList& v) {
        QSqlQuery q;
        q.setForwardOnly(true);
        q.prepare(sql);
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        if (!q.exec())
            qFatal("bare query failed");
        const int colunas = q.record().count();
        while (q.next()) {
            for (int c = 0; c < colunas; ++c)
                lidos += q.value(c).isNull() ? 0 : 1;
        }
    };
    le(QStringLiteral("SELECT S.Descricao, C.Descricao, P.Patronal_ID, P.RazaoSocial, P.Endereco, P.Numero, P.Bairro, "
                      "P.InicioAtividade, M.Nome, P.Telefone, P.Categoria_ID, E.Escritorio_ID, E.Nome, P.Associativa, "
                      "P.Confederativa, P.Negocial, P.Sindical, P.Orcamentaria, ME.Nome, E.Telefone, E.Endereco, E.Numero, "
                      "E.Contato, E.FAX FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID "
                      "LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID LEFT JOIN Categorias C ON C.Categoria_ID = P.Categoria_ID "
                      "LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID "
                      "LEFT JOIN Municipios ME ON ME.Municipio_ID = E.Municipio_ID "
                      "WHERE P.Ativo = 1 AND (P.InicioAtividade <= '2024-12-31' OR P.InicioAtividade IS NULL)"),
       {});
    le(QStringLiteral(
           "SELECT Patronal_ID, Periodo, Guia FROM Recebimentos WHERE Periodo BETWEEN ? AND ? AND Guia IN (1, 3, 4, 5)"),
       {QStringLiteral("2023-01-01"), QStringLiteral("2024-12-31")});
    le(QStringLiteral("SELECT Patronal_ID, Periodo, Guia FROM Recebimentos WHERE Periodo BETWEEN ? AND ? AND Guia IN (2)"),
       {QStringLiteral("2023-01-01"), QStringLiteral("2024-12-31")});
    le(QStringLiteral("SELECT Patronal_ID, Periodo FROM Acordos WHERE Periodo BETWEEN '2023-01-01' AND '2024-12-31'"), {});
    le(QStringLiteral("SELECT CP.Categoria_ID, P.Periodo FROM Periodos P JOIN CategoriasPeriodo CP "
                      "ON P.PeriodoRecebimento_ID = CP.PeriodoRecebimento_ID"),
       {});
    le(QStringLiteral("SELECT PS.Patronal_ID, PS.DataAdmissao, PS.DataDemissao FROM PatronalSocio PS JOIN Socios S "
                      "ON S.Tipo_ID = PS.Tipo_ID AND S.Socio_ID = PS.Socio_ID WHERE S.Ativo = 1"),
       {});
    le(QStringLiteral("SELECT G.Patronal_ID, P.Vencimento, P.DataRecebimento FROM ParcGuiasAcordo P "
                      "JOIN GuiasAcordo G ON P.GuiaAcordo_ID = G.GuiaAcordo_ID "
                      "WHERE P.Vencimento BETWEEN '2023-01-01' AND '2024-12-31' AND G.Cancelado = 0"),
       {});
    return lidos;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int patronais = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const qint64 recebimentos = argc > 2 ? std::max<qint64>(1, atoll(argv[2])) : 3000000;
    const int rodadas = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    sysclock::setNow(QDateTime(QDate(2025, 1, 15), QTime(9, 0)));

    // Kept between runs: made only when missing (or left unfinished by an interrupted run).
    const QString pasta = QDir::temp().filePath(QStringLiteral("vorso_receivables_bench_%1_%2").arg(patronais).arg(recebimentos));
    const QString arquivo = QDir(pasta).filePath(QString::fromLatin1(schema::kDatabaseFile));
    const QString pronto = QDir(pasta).filePath(QStringLiteral("pronto"));
    if (!QFile::exists(pronto)) {
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        schema::createDatabase(arquivo);
        db::open(arquivo);
        out << "Gerando " << patronais << " patronais e " << recebimentos << " recebimentos em " << pasta << "...\n";
        out.flush();
        const double geracao = bench::ms([&] { gera(patronais, recebimentos); });
        out << QStringLiteral("gerado em %1 s\n").arg(geracao / 1000, 0, 'f', 1);
        QFile marca(pronto);
        if (!marca.open(QIODevice::WriteOnly))
            out << "aviso: o banco será gerado de novo na próxima vez\n";
    } else {
        db::open(arquivo);
    }
    out << "Recebimentos: " << db::scalar(QStringLiteral("SELECT COUNT(*) FROM Recebimentos")).toLongLong() << "\n";
    out.flush();

    QList<double> relatorio, abertura, semRegras;
    int paginas = 0;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        std::unique_ptr<TformRelGuiasReceber> form;
        abertura << bench::ms([&] {
            form.reset(forms::make<TformRelGuiasReceber>());
            form->show();
            QApplication::processEvents();
        });
        for (QDateEdit* d :
             {testing_support::child<QDateEdit>(form, "dtInicio"), testing_support::child<QDateEdit>(form, "dtInicio1")})
            d->setDate(QDate(2023, 1, 1));
        for (QDateEdit* d : {testing_support::child<QDateEdit>(form, "dtFim"), testing_support::child<QDateEdit>(form, "dtFim1")})
            d->setDate(QDate(2024, 12, 1));
        testing_support::child<QRadioButton>(form, "ckAmbas")->setChecked(true);
        testing_support::child<QComboBox>(form, "cbOrdem")->setCurrentIndex(3);
        // An output no device answers: the whole job is built and ended without being sent.
        relatorio << bench::ms([&] { form->executa('X'); });
        paginas = int(form->rpRelatorio.pages().size());
        if (paginas == 0) {
            out << "erro: o relatório saiu vazio\n";
            return 1;
        }
        qint64 lidos = 0;
        semRegras << bench::ms([&] { lidos = bare(); });
        if (lidos == 0)
            return 1;
    }
    QList<double> devedores, contagem;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        std::unique_ptr<TformRelCartaCobranca> carta;
        devedores << bench::ms([&] { carta.reset(forms::make<TformRelCartaCobranca>()); });
        if (testing_support::child<dbui::CheckList>(carta, "lvPat")->topLevelItemCount() == 0) {
            out << "erro: nenhum devedor\n";
            return 1;
        }
        contagem << bench::ms([&] {
            QSqlQuery q;
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT Patronal_ID, Guia, COUNT(*) FROM Recebimentos WHERE Guia IN (2, 3) "
                                  "AND Periodo BETWEEN '2003-01-01' AND '2024-12-31' GROUP BY Patronal_ID, Guia"));
            while (q.next()) { }
        });
    }
    const double r = bench::median(relatorio), b = bench::median(semRegras), a = bench::median(abertura);
    const double dv = bench::median(devedores), dc = bench::median(contagem);
    out << QStringLiteral("employers: %1, receipts: %2, months: 24, runs: %3 (medians); %4 pages\n")
               .arg(patronais)
               .arg(recebimentos)
               .arg(rodadas)
               .arg(paginas);
    out << QStringLiteral("form opened and shown         %1 ms\n").arg(a, 8, 'f', 1);
    out << QStringLiteral("report through the form       %1 ms   bare queries %2 ms   ratio %3\n")
               .arg(r, 8, 'f', 1)
               .arg(b, 8, 'f', 1)
               .arg(r / b, 0, 'f', 2);
    out << QStringLiteral("debtors list (letter form)    %1 ms   bare counts  %2 ms   ratio %3\n")
               .arg(dv, 8, 'f', 1)
               .arg(dc, 8, 'f', 1)
               .arg(dv / dc, 0, 'f', 2);
    db::close();
    return 0;
}
