// The receivables report of a large union: 20,000 employers (every contribution flagged, five
// members each), 24 months of report (January 2023 to December 2024) over a history of receipts
// (3,000,000 rows by default), periods, agreements and instalments, in a database made by
// CriaBanco and filled through the program's schema (one transaction, prepared inserts).
//
// The real form ("Contribuições a Receber", both marks, ordered by name) is opened as the menu
// opens it and its buttons are pressed: "&Imprimir" on a dot-matrix queue (the whole job built
// and its ESC/P bytes handed to lp, which here only counts them) and "&Visualizar" (the job
// built and its preview made, its first page drawn). Beside them, in the same run, the bare
// reads of the same rows straight through SQLite on the program's connection (the employers
// with their block in the report's order, the receipts of the range, agreements, periods,
// employment and instalments), each value taken and nothing made of it. The peak memory of
// each is measured in a process of its own (VmHWM). The dunning letter's debtors list is timed
// too (opened from 01/2003, as the form opens), beside the bare count of the same receipts.
//   ReceivablesBench fill <folder> [employers] [receipts]   fills <folder>/Dados.mdb (made by CriaBanco)
//   ReceivablesBench run <folder> [runs]
//   ReceivablesBench pico <folder> imprimir|visualizar|leitura|aberto   one measure, its peak memory
#include "BenchMain.h"
#include "BenchTiming.h"
#include "SilentPrompter.h"
#include "banking/receivables/RelCartaCobranca.h"
#include "banking/receivables/RelGuiasReceber.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/report/Printers.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Processes.h"
#include "platform/ui/Prompter.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QToolButton>
#include <sqlite3.h>

#include <algorithm>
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

int fill(const QString& folder, int patronais, qint64 recebimentos)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    if (!QFile::exists(file))
        throw db::Error(QStringLiteral("Crie o banco antes com CriaBanco: %1").arg(file));
    db::open(file);
    out << "Gerando " << patronais << " patronais e " << recebimentos << " recebimentos em " << folder << "...\n";
    out.flush();
    const double geracao = bench::ms([&] { gera(patronais, recebimentos); });
    out << QStringLiteral("gerado em %1 s\n").arg(geracao / 1000, 0, 'f', 1);
    db::close();
    return 0;
}

// A dot-matrix queue: the print dialog gives it at once.
class Matricial : public report::Printers {
public:
    bool setUp(QPrinter&, const QString&, bool, QWidget*) override { return false; }
    report::PrinterChoice choosePrinter(const QString&, bool, QWidget*) override { return {QStringLiteral("EPSON_LX-300"), {}}; }
    QStringList names() override { return {QStringLiteral("EPSON_LX-300")}; }
    QString defaultName() override { return QStringLiteral("EPSON_LX-300"); }
};

// lp: takes the job's bytes and counts them and its pages (form feeds).
class Lp : public ui::ProcessRunner {
public:
    ui::ProcessResult run(const QString&, const QStringList&, const QByteArray& input, int) override
    {
        bytes = input.size();
        pages = input.count('\x0c');
        ui::ProcessResult r;
        r.started = true;
        r.exitCode = 0;
        return r;
    }
    // As lp reads its standard input: each piece as it comes.
    ui::ProcessResult runPieces(const QString&, const QStringList&, const std::function<QByteArray()>& next, int) override
    {
        bytes = pages = 0;
        for (QByteArray piece = next(); !piece.isEmpty(); piece = next()) {
            bytes += piece.size();
            pages += std::count(piece.cbegin(), piece.cend(), '\x0c');
        }
        ui::ProcessResult r;
        r.started = true;
        r.exitCode = 0;
        return r;
    }
    bool startDetached(const QString&, const QStringList&) override { return true; }
    qint64 bytes = 0;
    qint64 pages = 0;
};

// The form as the menu opens it, set to January 2023 - December 2024, both marks, by name.
std::unique_ptr<TformRelGuiasReceber> abreForm()
{
    std::unique_ptr<TformRelGuiasReceber> form(forms::make<TformRelGuiasReceber>());
    form->show();
    QApplication::processEvents();
    for (QDateEdit* d : {testing_support::child<QDateEdit>(form, "dtInicio"), testing_support::child<QDateEdit>(form, "dtInicio1")})
        d->setDate(QDate(2023, 1, 1));
    for (QDateEdit* d : {testing_support::child<QDateEdit>(form, "dtFim"), testing_support::child<QDateEdit>(form, "dtFim1")})
        d->setDate(QDate(2024, 12, 1));
    testing_support::child<QRadioButton>(form, "ckAmbas")->setChecked(true);
    testing_support::child<QComboBox>(form, "cbOrdem")->setCurrentIndex(3);
    return form;
}

// The reads of the report: the same rows as the form's (the employers with their block in the
// report's order, the receipts of the range, agreements, periods, employment, instalments).
const char* const kLeituras[] = {
    "SELECT S.Descricao, C.Descricao, P.Patronal_ID, P.RazaoSocial, P.Endereco, P.Numero, P.Bairro, "
    "P.InicioAtividade, M.Nome, P.Telefone, P.Categoria_ID, E.Escritorio_ID, E.Nome, P.Associativa, "
    "P.Confederativa, P.Negocial, P.Sindical, P.Orcamentaria, ME.Nome, E.Telefone, E.Endereco, E.Numero, "
    "E.Contato, E.FAX FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID "
    "LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID LEFT JOIN Categorias C ON C.Categoria_ID = P.Categoria_ID "
    "LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID "
    "LEFT JOIN Municipios ME ON ME.Municipio_ID = E.Municipio_ID "
    "WHERE P.Ativo = 1 AND (P.InicioAtividade <= '2024-12-31 23:59:59' OR P.InicioAtividade IS NULL) "
    "ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID",
    "SELECT Patronal_ID, Periodo, Guia FROM Recebimentos WHERE Periodo BETWEEN '2023-01-01' AND '2024-12-31' "
    "AND Guia IN (4, 3, 1, 5)",
    "SELECT Patronal_ID, Periodo, Guia FROM Recebimentos WHERE Periodo BETWEEN '2023-01-01' AND '2024-12-31' "
    "AND Guia IN (2)",
    "SELECT Ano, PeriodoFim FROM ParamNegocial",
    "SELECT Patronal_ID, Periodo FROM Acordos WHERE Periodo BETWEEN '2023-01-01' AND '2024-12-31 23:59:59'",
    "SELECT CP.Categoria_ID, P.Periodo FROM Periodos P JOIN CategoriasPeriodo CP "
    "ON P.PeriodoRecebimento_ID = CP.PeriodoRecebimento_ID "
    "WHERE P.Periodo BETWEEN '2023-01-01' AND '2024-12-31 23:59:59' AND CP.Categoria_ID IS NOT NULL",
    "SELECT CP.Categoria_ID, P.Periodo FROM PeriodosOrcamentaria P JOIN CategPeriodoOrcament CP "
    "ON P.PeriodoOrcamentaria_ID = CP.PeriodoOrcamentaria_ID "
    "WHERE P.Periodo BETWEEN '2023-01-01' AND '2024-12-31 23:59:59' AND CP.Categoria_ID IS NOT NULL",
    "SELECT PS.Patronal_ID, PS.DataAdmissao, PS.DataDemissao FROM PatronalSocio PS JOIN Socios S "
    "ON S.Tipo_ID = PS.Tipo_ID AND S.Socio_ID = PS.Socio_ID WHERE S.Ativo = 1 "
    "AND PS.DataAdmissao <= '2024-12-31 23:59:59' AND (PS.DataDemissao IS NULL OR PS.DataDemissao > '2023-01-01')",
    "SELECT G.Patronal_ID, P.Vencimento, P.DataRecebimento FROM ParcGuiasAcordo P "
    "JOIN GuiasAcordo G ON P.GuiaAcordo_ID = G.GuiaAcordo_ID "
    "WHERE P.Vencimento BETWEEN '2023-01-01' AND '2024-12-31 23:59:59' AND (G.Cancelado IS NULL OR G.Cancelado = 0)",
};

// The bare reads, straight through SQLite on the program's connection (whose collation orders
// the names): every value taken, nothing made of it.
qint64 bare()
{
    const QVariant h = db::connection().driver()->handle();
    sqlite3* handle = *static_cast<sqlite3* const*>(h.data());
    qint64 lidos = 0;
    for (const char* sql : kLeituras) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(handle));
        const int colunas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < colunas; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    lidos += sqlite3_column_int64(st, c) != 0;
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    lidos += sqlite3_column_bytes(st, c) > 0;
                }
            }
        }
        sqlite3_finalize(st);
    }
    return lidos;
}

// The same reads through Qt's query, forward only, each value taken as a variant (how the
// report read them before).
qint64 bareQt()
{
    qint64 lidos = 0;
    for (const char* sql : kLeituras) {
        QSqlQuery q;
        q.setForwardOnly(true);
        if (!q.exec(QString::fromUtf8(sql)))
            qFatal("%s", sql);
        const int colunas = q.record().count();
        while (q.next())
            for (int c = 0; c < colunas; ++c)
                lidos += q.value(c).isNull() ? 0 : 1;
    }
    return lidos;
}

// The peak resident memory of this process, in MB.
double picoMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The database opened on 15 January 2025, with the seams the form's run goes through: every
// question answered at once, the dot-matrix queue, and lp.
struct Sessao {
    explicit Sessao(const QString& folder)
    {
        db::open(QDir(folder).filePath(QStringLiteral("Dados.mdb")));
        sysclock::setNow(QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
        ui::setPrompter(&silent);
        report::setPrinters(&impressoras);
        ui::setProcesses(&lp);
    }
    ~Sessao()
    {
        ui::setProcesses(nullptr);
        report::setPrinters(nullptr);
        ui::setPrompter(nullptr);
        db::close();
    }
    bench::SilentPrompter silent;
    Matricial impressoras;
    Lp lp;
};

// One measure alone in this process, then its peak memory on standard output.
int pico(const QString& folder, const QString& medida)
{
    Sessao sessao(folder);
    if (medida == QLatin1String("leitura")) {
        bare();
    } else {
        std::unique_ptr<TformRelGuiasReceber> form = abreForm();
        if (medida == QLatin1String("imprimir"))
            testing_support::child<QToolButton>(form, "btnImprime")->click();
        else if (medida == QLatin1String("visualizar"))
            testing_support::child<QToolButton>(form, "ToolButton2")->click();
    }
    out << picoMb() << "\n";
    return 0;
}

double picoEmOutroProcesso(const QString& folder, const char* medida)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("pico"), folder, QString::fromLatin1(medida)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return 0;
    return p.readAllStandardOutput().trimmed().toDouble();
}

int run(const QString& folder, int rodadas)
{
    auto sessao = std::make_unique<Sessao>(folder);
    Lp& lp = sessao->lp;
    const qint64 patronais = db::scalar(QStringLiteral("SELECT COUNT(*) FROM Patronais")).toLongLong();
    const qint64 recebimentos = db::scalar(QStringLiteral("SELECT COUNT(*) FROM Recebimentos")).toLongLong();

    QList<double> abertura, imprimir, visualizar, leitura, leituraQt;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        std::unique_ptr<TformRelGuiasReceber> form;
        abertura << bench::ms([&] { form = abreForm(); });
        lp.bytes = lp.pages = 0;
        imprimir << bench::ms([&] { testing_support::child<QToolButton>(form, "btnImprime")->click(); });
        if (lp.pages == 0) {
            out << "erro: o relatório saiu vazio\n";
            return 1;
        }
        visualizar << bench::ms([&] { testing_support::child<QToolButton>(form, "ToolButton2")->click(); });
        form.reset();
        QApplication::processEvents();
        qint64 lidos = 0;
        leitura << bench::ms([&] { lidos = bare(); });
        leituraQt << bench::ms([&] { lidos += bareQt(); });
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
    const double b = bench::median(leitura);
    out << QStringLiteral("employers: %1, receipts: %2, months: 24, runs: %3 (medians); %4 pages, %5 bytes to lp\n")
               .arg(patronais)
               .arg(recebimentos)
               .arg(rodadas)
               .arg(lp.pages)
               .arg(lp.bytes);
    out << QStringLiteral("form opened and shown         %1 ms\n").arg(bench::median(abertura), 8, 'f', 1);
    const double bq = bench::median(leituraQt);
    out << QStringLiteral("bare reads: straight through SQLite %1 ms, through Qt's query %2 ms\n")
               .arg(b, 0, 'f', 1)
               .arg(bq, 0, 'f', 1);
    bench::beside(out, QStringLiteral("report printed (dot-matrix) through the form"), bench::median(imprimir), b);
    bench::beside(out, QStringLiteral("report previewed through the form"), bench::median(visualizar), b);
    bench::beside(out, QStringLiteral("printed, beside the reads through Qt's query"), bench::median(imprimir), bq);
    bench::beside(out, QStringLiteral("previewed, beside the reads through Qt's query"), bench::median(visualizar), bq);
    // The machine's speed drifts between rounds: each round's own ratio, and their median.
    QList<double> razaoImpresso, razaoVisto;
    for (int r = 0; r < rodadas; ++r) {
        razaoImpresso << imprimir[r] / leitura[r];
        razaoVisto << visualizar[r] / leitura[r];
    }
    out << QStringLiteral("each round's own ratio to its bare reads, median: printed x%1, previewed x%2\n")
               .arg(bench::median(razaoImpresso), 0, 'f', 2)
               .arg(bench::median(razaoVisto), 0, 'f', 2);
    bench::beside(out, QStringLiteral("debtors list (letter form) / bare counts"), bench::median(devedores),
                  bench::median(contagem));
    sessao.reset();
    // Peak memory, each measure alone in a process of its own.
    const double aberto = picoEmOutroProcesso(folder, "aberto");
    out << QStringLiteral("peak memory: form opened %1 MB; printed %2 MB; previewed %3 MB; bare reads %4 MB\n")
               .arg(aberto, 0, 'f', 1)
               .arg(picoEmOutroProcesso(folder, "imprimir"), 0, 'f', 1)
               .arg(picoEmOutroProcesso(folder, "visualizar"), 0, 'f', 1)
               .arg(picoEmOutroProcesso(folder, "leitura"), 0, 'f', 1);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runCommand(
        app.arguments(),
        {{QStringLiteral("fill"), 2,
          [](const QStringList& w) {
              return fill(w.at(1), std::max<qint64>(1, bench::valueAt(w, 2, 20000)), std::max<qint64>(1, bench::valueAt(w, 3, 3000000)));
          }},
         {QStringLiteral("run"), 2, [](const QStringList& w) { return run(w.at(1), std::max<qint64>(1, bench::valueAt(w, 2, 5))); }},
         {QStringLiteral("pico"), 3, [](const QStringList& w) { return pico(w.at(1), w.at(2)); }}},
        QStringLiteral("uso: ReceivablesBench fill <pasta> [patronais] [recebimentos] | run <pasta> [vezes]"));
}
