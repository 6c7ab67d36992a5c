// Measures the employer editor and the employer picker on a database of many employers, each
// figure beside the bare SQLite statements doing the same work in the same run.
//   PatronaisBench [employers]        (default 20000)
// Prints one line per measure: the median in milliseconds of the program and of the bare
// statement, and their ratio.
#include "BenchTiming.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "registries/employers/CadPatronal.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/listings/ConsultasRegistros.h"
#include "schema/Schema.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream out(stdout);

// Trade words that gera joins with kName and kSuffix into names such as "Fundição Araújo Ltda".
// Several carry accents, and the picker keystrokes below type some of them without accents
// ("metalurgica sao", "otica").
const QStringList kTrade = {"Metalúrgica",   "Indústria de Plásticos",
                            "Fundição",      "Auto Peças",
                            "Ferramentaria", "Estamparia",
                            "Usinagem",      "Caldeiraria",
                            "Comércio",      "Distribuidora",
                            "Transportes",   "Padaria",
                            "Supermercado",  "Ótica",
                            "Açougue",       "Farmácia"};
// Also used, upper-cased, in the office names; "José", "Josefina" and "Joaquim" share the prefix
// "jo", so the keystrokes of "josé" narrow the list step by step.
const QStringList kName = {"São João",  "Santa Luzia", "Ipiranga", "Bandeirantes", "Paulista",  "Araújo",   "Sebastião",
                           "Conceição", "Brasil",      "Aurora",   "Estrela",      "Ômega",     "Guarani",  "Tietê",
                           "Itaú",      "José",        "Josefina", "Joaquim",      "Jequitibá", "Jacarandá"};
const QStringList kSuffix = {"Ltda", "S.A.", "ME", "EPP", "Eireli"};

using bench::median;
using bench::ms;

// One printed line per measure, the program's median beside the bare statement's.
void linha(const QString& medida, double programa, double bare)
{
    bench::beside(out, medida, programa, bare, 46, 2);
}

// Runs a statement and reads every row it returns, as a list would.
int leTudo(const QString& sql, const QVariantList& params)
{
    // Columns 0 to 8 of each row are taken as a list filling its columns would take them. The
    // count of rows is returned.
    QSqlQuery q = db::exec(sql, params);
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < 9; ++c)
            (void)q.value(c);
        ++n;
    }
    return n;
}

void gera(int quantos)
{
    // A fixed seed, so every run builds the same employers and offices.
    QRandomGenerator r(20261213);
    // Picks one element of the list, each with equal chance.
    auto pick = [&r](const QStringList& l) { return l.at(int(r.bounded(quint32(l.size())))); };
    // The sector, category and CNAE rows that the employer inserts below refer to: sectors 1 and
    // 2, category 1, CNAE '001'.
    db::exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Indústria')"));
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Geral')"));
    db::exec(QStringLiteral("INSERT INTO CNAE (CNAEID, Descricao) VALUES ('001', 'Comércio')"));
    // All offices and employers go in under one transaction, committed at the end.
    db::Transaction t;
    // Offices 1 to 400, the range r.bounded(1, 401) draws each employer's office from.
    for (int e = 1; e <= 400; ++e)
        db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, Municipio_ID, TipoInscricao_ID, Setor_ID) "
                                "VALUES (?, ?, 3550308, 1, 1)"),
                 {e, QStringLiteral("ESCRITÓRIO %1 %2").arg(pick(kName).toUpper()).arg(e)});
    // Employer codes run from 1 to quantos, the range the locate loop in main draws from.
    for (int i = 1; i <= quantos; ++i) {
        const QString razao = QStringLiteral("%1 %2 %3").arg(pick(kTrade), pick(kName), pick(kSuffix));
        // Sector is 1 or 2, and Ativo is 0 for about one employer in ten (bounded(10) == 0), 1
        // otherwise.
        db::exec(QStringLiteral(
                     "INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Bairro, CEP, Municipio_ID, "
                     "TipoInscricao_ID, \"CNPJ/CEI\", InicioAtividade, CNAEID, Escritorio_ID, Setor_ID, Categoria_ID, Ativo, "
                     "Confederativa, Negocial, Sindical, Associativa) VALUES (?, ?, 'Rua das Acácias', ?, 'Centro', "
                     "'01000-000', 3550308, 1, ?, '2010-01-01', '001', ?, ?, 1, ?, 1, 1, 1, 1)"),
                 {i, razao, QString::number(r.bounded(1, 2000)),
                  QStringLiteral("%1.%2.%3/0001-%4")
                      .arg(r.bounded(10, 99))
                      .arg(r.bounded(100, 999))
                      .arg(r.bounded(100, 999))
                      .arg(r.bounded(10, 99)),
                  int(r.bounded(1, 401)), int(r.bounded(1, 3)), r.bounded(10) == 0 ? 0 : 1});
    }
    t.commit();
}

// The folded name column the picker searches: kept by the record layer on every write; a
// database without it gets it here, filled and indexed, so the picker can be measured.
void garanteBusca()
{
    bool existe = false;
    QSqlQuery q = db::exec(QStringLiteral("PRAGMA table_info(Patronais)"));
    while (q.next())
        existe = existe || q.value(1).toString() == QLatin1String("RazaoSocialBusca");
    if (!existe)
        db::exec(QStringLiteral("ALTER TABLE Patronais ADD COLUMN RazaoSocialBusca TEXT"));
    // Only rows still NULL are filled, so an existing column only has its gaps filled.
    db::exec(QStringLiteral("UPDATE Patronais SET RazaoSocialBusca = fold(RazaoSocial) WHERE RazaoSocialBusca IS NULL"));
    db::exec(QStringLiteral("CREATE INDEX IF NOT EXISTS Patronais_RazaoSocialBusca ON Patronais (RazaoSocialBusca)"));
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the forms be built and driven with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One optional argument, the number of employers; 20000 when absent.
    const int quantos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    // The database lives in a temporary folder that is removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromLatin1(schema::kDatabaseFile));
    schema::createDatabase(file);
    db::open(file);
    gera(quantos);
    garanteBusca();
    session().NivelUsuario = 9;
    out << "Patronais: " << quantos << "\n";

    // ---- The editor
    QList<double> abre, bareAbre;
    // Five runs of each, reported as medians.
    for (int i = 0; i < 5; ++i) {
        abre << ms([] {
            auto* f = forms::make<TformCadPatronal>();
            delete f;
        });
        bareAbre << ms([] {
            // The bare side of opening reads the one employer whose RazaoSocial sorts first.
            leTudo(QStringLiteral("SELECT * FROM Patronais WHERE Patronal_ID = (SELECT Patronal_ID FROM Patronais "
                                  "ORDER BY RazaoSocial LIMIT 1)"),
                   {});
        });
    }
    linha(QStringLiteral("editor: open"), median(abre), median(bareAbre));

    // This editor stays open for the move, locate and save measures, and its dataset t is driven
    // directly.
    auto* form = forms::make<TformCadPatronal>();
    db::Dataset* t = form->tbCadastro;
    QList<double> move, bareMove, locate, bareLocate, grava, bareGrava;
    for (int i = 0; i < 40; ++i) {
        // Odd and even runs alternate prior and next, so the cursor steps back and forth over the
        // same rows across the 40 runs.
        move << ms([t, i] { i % 2 ? t->prior() : t->next(); });
        // The bare side reads employer 777 by key each time.
        bareMove << ms([] { leTudo(QStringLiteral("SELECT * FROM Patronais WHERE Patronal_ID = ?"), {777}); });
    }
    linha(QStringLiteral("editor: next/prior"), median(move), median(bareMove));
    // Its own seed, so the codes located and saved are the same every run. Each code falls in
    // 1..quantos.
    QRandomGenerator r(7);
    for (int i = 0; i < 40; ++i) {
        const int codigo = int(r.bounded(1, quantos + 1));
        locate << ms([t, codigo] { t->locate(QStringLiteral("Patronal_ID"), codigo); });
        bareLocate << ms([codigo] { leTudo(QStringLiteral("SELECT * FROM Patronais WHERE Patronal_ID = ?"), {codigo}); });
    }
    linha(QStringLiteral("editor: locate a code"), median(locate), median(bareLocate));
    for (int i = 0; i < 15; ++i) {
        const int codigo = int(r.bounded(1, quantos + 1));
        // The locate happens outside the timed block, so each save measures only edit, set and the
        // button's click.
        t->locate(QStringLiteral("Patronal_ID"), codigo);
        // The button is found before the timing starts, so the lookup is not counted.
        auto* botaoGrava = testing_support::child<QPushButton>(form, "btnGrava");
        grava << ms([botaoGrava, t, i] {
            t->edit();
            t->setValue(QStringLiteral("Contato"), QStringLiteral("Contato %1").arg(i));
            botaoGrava->click();
        });
        // The bare save is one UPDATE by key of the same column, with a different text on each
        // run.
        bareGrava << ms([codigo, i] {
            db::exec(QStringLiteral("UPDATE Patronais SET Contato = ? WHERE Patronal_ID = ?"),
                     {QStringLiteral("Outro %1").arg(i), codigo});
        });
    }
    linha(QStringLiteral("editor: save one edited employer"), median(grava), median(bareGrava));
    delete form;

    // ---- The picker
    QList<double> pickerAbre, barePickerAbre;
    // The statement for an empty filter, built once outside the timing: what the picker reads when
    // it opens with every employer.
    const registros::Consulta primeira = registros::consultaPatronal({});
    for (int i = 0; i < 5; ++i) {
        pickerAbre << ms([] {
            auto* p = forms::make<TFormPesqPatronal>();
            delete p;
        });
        barePickerAbre << ms([&] { leTudo(primeira.sql, primeira.params); });
    }
    linha(QStringLiteral("picker: open (every employer)"), median(pickerAbre), median(barePickerAbre));

    auto* picker = forms::make<TFormPesqPatronal>();
    // The name field the keystrokes go into.
    auto* txtNome = testing_support::child<QLineEdit>(picker, "TxtNome");
    QList<double> tecla, bareTecla, maxTecla;
    // Highest single keystroke time, kept because the median hides the slow ones.
    double pior = 0;
    // Five names, typed one letter at a time; some with accents, some without.
    for (const QString& nome : {QStringLiteral("josé"), QStringLiteral("metalurgica sao"), QStringLiteral("otica"),
                                QStringLiteral("padaria j"), QStringLiteral("transportes ômega")}) {
        // Cleared untimed, so each name starts from an empty field.
        txtNome->clear();
        for (int n = 1; n <= nome.size(); ++n) {
            const QString prefixo = nome.left(n);
            // After letter n the field holds the first n letters. For "otica" that is "o", "ot",
            // "oti", "otic" and "otica", five timed settings.
            const double m = ms([&] { txtNome->setText(prefixo); });
            tecla << m;
            pior = std::max(pior, m);
            // The bare side builds the same filter's statement outside the timing and times only
            // running and reading it.
            registros::FiltroPatronal f;
            f.nome = prefixo;
            const registros::Consulta c = registros::consultaPatronal(f);
            bareTecla << ms([&] { leTudo(c.sql, c.params); });
        }
    }
    linha(QStringLiteral("picker: each keystroke of a name (median)"), median(tecla), median(bareTecla));
    out << QStringLiteral("picker: slowest keystroke %1 ms\n").arg(pior, 0, 'f', 2);
    delete picker;
    db::close();
    return 0;
}
