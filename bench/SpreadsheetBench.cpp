// Measures the largest spreadsheet the program writes, "Gerar Arquivo de Sócios" on a union of
// realistic size: the real form, pressed as a clerk presses it (the members read, the sheet built
// and written under its work name, checked, named), beside a bare run of the same rows (the same
// query read, the same cells written by the spreadsheet library alone), in the same run.
//   SpreadsheetBench fill <folder> [members]   fills <folder>/Dados.mdb (made by CriaBanco)
//   SpreadsheetBench run <folder> [runs]       prints the medians (ms)
#include "BenchMain.h"
#include "BenchTiming.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/GeraArquivos.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

#include <xlsxwriter.h>

namespace {

QTextStream out(stdout);

const QStringList kFirst = {"José",  "João",     "Maria",     "Ana",     "Antônio",   "Francisca", "Cícero", "Fátima",
                            "Édson", "Raimunda", "Sebastião", "Cláudia", "Conceição", "Geraldo",   "Luzia",  "Rogério"};
const QStringList kLast = {"Silva", "Santos", "Oliveira", "Souza",   "Rodrigues", "Ferreira",  "Alves",      "Pereira",
                           "Lima",  "Araújo", "Melo",     "Barbosa", "Cardoso",   "Magalhães", "Nascimento", "D'Ávila"};

// The fixed seed makes every fill produce the same members in the same order.
struct Gen {
    QRandomGenerator r{20260310};
    const QString& pick(const QStringList& l) { return l.at(int(r.bounded(quint32(l.size())))); }
    // Both ends are included: num(1, 12) returns 1 to 12.
    int num(int lo, int hi) { return lo + int(r.bounded(quint32(hi - lo + 1))); }
    QString name() { return pick(kFirst) + u' ' + pick(kLast) + u' ' + pick(kLast); }
    // The digits are random, leading zeros included.
    QString digits(int n)
    {
        QString d;
        for (int i = 0; i < n; ++i)
            d += QChar(u'0' + num(0, 9));
        return d;
    }
};

int fill(const QString& folder, int members)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    // The tables are made by CriaBanco; fill only adds rows and throws if the file is missing.
    if (!QFile::exists(file))
        throw db::Error(QStringLiteral("Crie o banco antes com CriaBanco: %1").arg(file));
    db::open(file);
    Gen g;
    db::Transaction tx;
    for (int i = 1; i <= 5; ++i)
        db::exec(QStringLiteral("INSERT INTO Cargos (Cargo_ID, Descricao) VALUES (%1, 'Cargo %1')").arg(i));
    QSqlQuery soc(db::connection());
    soc.prepare(QStringLiteral(
        "INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, DataNascimento, DataCadastro, EstadoCivil_ID, Cargo_ID, "
        "Pai, Mae, Endereco, Numero, Complemento, Bairro, CEP, Municipio_ID, Naturalidade_ID, Telefone, Email, CPF, RG, "
        "Titulo, Zona, Secao, Ativo) VALUES (0, ?, ?, ?, ?, '2020-01-01', 1, ?, ?, ?, ?, ?, ?, ?, ?, 2611606, 3550308, ?, ?, "
        "?, ?, ?, ?, ?, 1)"));
    // The values are bound by position, so the order of the 19 addBindValue calls must follow the
    // order of the ? marks in the statement.
    for (int i = 1; i <= members; ++i) {
        const QString nome = g.name();
        soc.addBindValue(i);
        soc.addBindValue(nome);
        soc.addBindValue(db::fold(nome));
        // The day stops at 28, so every drawn year and month gives a real date.
        soc.addBindValue(QStringLiteral("%1-%2-%3")
                             .arg(g.num(1950, 2004))
                             .arg(g.num(1, 12), 2, 10, QChar(u'0'))
                             .arg(g.num(1, 28), 2, 10, QChar(u'0')));
        soc.addBindValue(g.num(1, 5));
        soc.addBindValue(g.name());
        soc.addBindValue(g.name());
        soc.addBindValue(QStringLiteral("Rua %1 %2").arg(g.pick(kFirst), g.pick(kLast)));
        soc.addBindValue(QString::number(g.num(1, 2000)));
        // About one member in four (num(0, 3) == 0) gets a complement; the rest get SQL NULL.
        soc.addBindValue(g.num(0, 3) == 0 ? QVariant(QStringLiteral("Apto %1").arg(g.num(1, 400))) : QVariant());
        soc.addBindValue(QStringLiteral("Bairro %1").arg(g.pick(kLast)));
        soc.addBindValue(g.digits(5) + u'-' + g.digits(3));
        soc.addBindValue(QStringLiteral("(81) 9%1-%2").arg(g.digits(4), g.digits(4)));
        soc.addBindValue(QStringLiteral("socio%1@exemplo.com.br").arg(i));
        soc.addBindValue(g.digits(3) + u'.' + g.digits(3) + u'.' + g.digits(3) + u'-' + g.digits(2));
        soc.addBindValue(g.digits(7));
        soc.addBindValue(g.digits(12));
        soc.addBindValue(g.digits(3));
        soc.addBindValue(g.digits(4));
        // A failed insert throws before the commit, so a partial fill is not committed.
        if (!soc.exec())
            throw db::Error(soc.lastError().text());
    }
    tx.commit();
    out << "Preenchido: " << file << " (" << members << " sócios)\n";
    return 0;
}

// Answers the folder chooser with the folder given, and "Não" to the question after the file, so
// that no member is marked and every run writes the same file.
class Clerk : public ui::Prompter {
public:
    explicit Clerk(QString folder) : m_folder(std::move(folder)) { }
    // Every question is answered No, and the text of any message titled "Erro" is kept for run to
    // check.
    int message(const ui::Message& message, QWidget*) override
    {
        if (message.title == QStringLiteral("Erro"))
            m_error = message.text;
        return ui::No;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    // The form's folder chooser gets the scratch folder, where run then looks for Socios.xlsx.
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return m_folder; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&, bool) override { return {}; }
    int execDialog(QDialog*) override { return 0; }
    QString m_folder;
    QString m_error;
};

// The same rows as the form's, written by the spreadsheet library alone.
void bare(const QString& file)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    FiltroArqSocios f;
    // The members come from ConsultaArqSocios with a default FiltroArqSocios, on the default
    // connection, read forward only.
    if (!ConsultaArqSocios(f).exec(q))
        throw db::Error(q.lastError().text());
    const QStringList fields = {
        "Nome", "DataNascimento", "EstadoCivil", "Pai",   "Mae", "Cargo", "Endereco", "Numero", "Complemento", "Bairro",
        "CEP",  "Municipio",      "Telefone",    "email", "CPF", "RG",    "Titulo",   "Zona",   "Secao",       "Naturalidade"};
    QList<QList<QVariant>> rows;
    while (q.next()) {
        QList<QVariant> row;
        for (const QString& field : fields)
            row << q.value(field);
        rows << row;
    }
    // All rows are read before the workbook is opened. Row 0 holds the 20 field names and the data
    // starts at row 1.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sócios");
    for (int c = 0; c < fields.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), fields[c].toUtf8().constData(), nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isNull())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows[r][c].toString().toUtf8().constData(),
                                       nullptr);
    // workbook_close writes the file, so a failure to write shows up only here.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw db::Error(QStringLiteral("A planilha de comparação não foi gravada."));
}

int run(const QString& folder, int runs)
{
    db::open(QDir(folder).filePath(QStringLiteral("Dados.mdb")));
    QTemporaryDir scratch;
    Clerk clerk(scratch.path());
    ui::setPrompter(&clerk);
    const QString written = QDir(scratch.path()).filePath(QStringLiteral("Socios.xlsx"));
    // Each timed run builds a new form, shows it, presses btnGerar and deletes the form, all
    // inside the timing.
    const double form = bench::medianMs(runs, [&] {
        auto* f = forms::make<TformGeraArqSocios>();
        f->show();
        testing_support::child<QToolButton>(f, "btnGerar")->click();
        delete f;
    });
    // The check comes after all the runs, so a failing run is still timed before this throws.
    if (!clerk.m_error.isEmpty() || !QFile::exists(written))
        throw db::Error(QStringLiteral("O arquivo de sócios não foi gravado: %1").arg(clerk.m_error));
    const QString bareFile = QDir(scratch.path()).filePath(QStringLiteral("bare.xlsx"));
    // Each bare run overwrites the same bare.xlsx.
    const double plain = bench::medianMs(runs, [&] { bare(bareFile); });
    bench::beside(out, QStringLiteral("Gerar Arquivo de Sócios (form)"), form, plain);
    ui::setPrompter(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // By default fill adds 200,000 members and run times 3 runs.
    return bench::runCommand(
        app.arguments(),
        {{QStringLiteral("fill"), 2, [](const QStringList& w) { return fill(w.at(1), bench::valueAt(w, 2, 200000)); }},
         {QStringLiteral("run"), 2, [](const QStringList& w) { return run(w.at(1), bench::valueAt(w, 2, 3)); }}},
        QStringLiteral("uso: SpreadsheetBench fill <pasta> [sócios] | run <pasta> [vezes]"));
}
