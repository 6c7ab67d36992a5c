// Measures what the clerk opens on the user members' fees and on the cash book, on a database
// made by the program's own schema, beside the bare queries doing the same reads in the same run.
//   FeesBench [user members] [receipts]     (defaults 5000 and 1000000)
// The fee grid: the form opened and painted on the first user member, a move to the next member
// (the year read and painted), and an amount typed into a month. The cash book: the form opened
// on a month of many receipts, a change of month with its totals, the month's employers listed,
// and the printed page built. Prints medians in milliseconds, the bare query's, and their ratio.
#include "BenchTiming.h"
#include "banking/cashbook/Caixa.h"
#include "banking/fees/RecSocioUsuario.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "schema/Schema.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>

using bench::median;
using bench::ms;

namespace {

QTextStream out(stdout);
constexpr int kPatronais = 20000;
constexpr int kRodadas = 7;

// Prints one result row through bench::beside: the label, the program's median, the bare median
// and the ratio between them.
void linha(const QString& medida, double programa, double bare)
{
    bench::beside(out, medida, programa, bare, 52);
}

// User members registered over the years (some cancelled), every one paying every month of
// 2023 to 2025 but a few; other members around them.
void geraSocios(int usuarios)
{
    // Every insert below runs in this one transaction, and it is committed only after the last row
    // of both tables.
    db::Transaction t;
    QSqlQuery s(db::connection());
    s.prepare(QStringLiteral(
        "INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, DataCadastro, Ativo, Cancelado, DataCancelamento) "
        "VALUES (?, ?, ?, ?, ?, 1, ?, ?)"));
    // Type 0 gets four times as many members as type 1. The default 5000 user members therefore
    // sit among 20000 other members, with both types numbered from 1.
    for (int tipo : {0, 1})
        for (int i = 1; i <= (tipo == 1 ? usuarios : 4 * usuarios); ++i) {
            const QString nome = QStringLiteral("Sócio %1 da Silva").arg(i);
            // One user member in 50 is cancelled, with a cancellation date in 2025. With 5000 user
            // members that makes 100, for example member 50 cancelled on 2025-03-10.
            const bool cancelado = tipo == 1 && i % 50 == 0;
            s.bindValue(0, tipo);
            s.bindValue(1, i);
            s.bindValue(2, nome);
            s.bindValue(3, db::foldForSearch(nome));
            // The registration date spreads over 2015 to 2024. The day stays within 1 to 28, so
            // every date is valid; member 37, for example, gets 2022-02-10.
            s.bindValue(4, dates::toIso(QDate(2015 + i % 10, 1 + i % 12, 1 + i % 28)));
            s.bindValue(5, cancelado ? 1 : 0);
            s.bindValue(6, cancelado ? QVariant(dates::toIso(QDate(2025, 1 + i % 12, 10))) : QVariant());
            s.exec();
        }
    QSqlQuery r(db::connection());
    r.prepare(QStringLiteral(
        "INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor, Tarifa, Usuario) VALUES (?, 1, ?, ?, 0, 'carga')"));
    // Only user members get fees, one row per month from 2023-01 to 2025-12, which is 36 months,
    // amounts held in hundredths.
    for (int i = 1; i <= usuarios; ++i)
        for (int m = 0; m < 36; ++m) {
            // Skips about one month in seven. Member 1 has no row for m = 6, 13, 20, 27 and 34, so
            // July 2023 is the first gap.
            if ((i + m) % 7 == 0)
                continue; // a month not paid
            r.bindValue(0, i);
            r.bindValue(1, dates::toIso(QDate(2023, 1, 1).addMonths(m)));
            r.bindValue(2, 3000 + i % 100);
            r.exec();
        }
    t.commit();
}

// Employers with receipts month after month, every kind, until `total` rows; a sheet of expenses.
void geraRecebimentos(int total)
{
    db::Transaction t;
    QSqlQuery p(db::connection());
    p.prepare(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (?, ?)"));
    for (int i = 1; i <= kPatronais; ++i) {
        p.bindValue(0, i);
        p.bindValue(1, QStringLiteral("Empresa %1 Ltda").arg(i));
        p.exec();
    }
    QSqlQuery r(db::connection());
    r.prepare(QStringLiteral(
        "INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) VALUES (?, ?, ?, ?, 0, 'carga')"));
    int n = 0;
    // Fills month by month backwards from 2025-12, then guide 1 to 5, then every employer, until
    // `total` rows exist. Each full month holds 5 × 20000 = 100000 rows, so the default million
    // covers 2025-12 back to 2025-03.
    for (int mes = 0; n < total; ++mes)
        for (int guia = 1; guia <= 5 && n < total; ++guia)
            for (int i = 1; i <= kPatronais && n < total; ++i, ++n) {
                r.bindValue(0, i);
                r.bindValue(1, dates::toIso(QDate(2025, 12, 1).addMonths(-mes)));
                r.bindValue(2, guia);
                r.bindValue(3, 1000 + (i * guia) % 90000);
                r.exec();
            }
    // Three expense groups, 30 expense types assigned round-robin to groups 1–3, and 60 expense
    // rows spread over the types make the cash book's expense sheet.
    db::exec(QStringLiteral("INSERT INTO Grupos VALUES (1, 'Pessoal'), (2, 'Administração'), (3, 'Impostos')"));
    for (int tipo = 1; tipo <= 30; ++tipo)
        db::exec(QStringLiteral("INSERT INTO Tipos VALUES (?, ?, ?)"), {tipo, 1 + tipo % 3, QStringLiteral("Tipo %1").arg(tipo)});
    for (int e = 0; e < 60; ++e)
        db::exec(QStringLiteral("INSERT INTO Caixa (Tipo_ID, Valor) VALUES (?, ?)"), {1 + e % 30, 1500 + 37 * e});
    t.commit();
}

// Lets pending show and layout events run, then renders the widget into a pixmap so that the whole
// widget is painted once inside the timing.
void pinta(QWidget* w)
{
    QCoreApplication::processEvents();
    (void)w->grab(); // the first paint, whole
}

// Times one member's year of fees, bound as the range [1 January of `ano`, 1 January of the next
// year), stepping through every row. The query must take member, start and end in that order, as
// `ano` below does.
double bareAno(QSqlQuery& q, int socio, int ano)
{
    return ms([&] {
        q.bindValue(0, socio);
        q.bindValue(1, dates::toIso(QDate(ano, 1, 1)));
        q.bindValue(2, dates::toIso(QDate(ano + 1, 1, 1)));
        q.exec();
        while (q.next()) { }
    });
}

void feeGrid(int usuarios)
{
    QSqlQuery socio(db::connection());
    socio.prepare(QStringLiteral("SELECT Nome, DataCadastro, DataCancelamento FROM Socios WHERE Tipo_ID = 1 AND Socio_ID = ?"));
    QSqlQuery ano(db::connection());
    ano.prepare(QStringLiteral("SELECT Periodo, Valor, Tarifa, Socio_ID FROM RecSocUsuario WHERE Tipo_ID = 1 AND Socio_ID = ? "
                               "AND Periodo >= ? AND Periodo < ? ORDER BY Periodo"));
    // The bare cost of showing one member: their row, plus their 2025 fees.
    auto bareMembro = [&](int n) {
        return ms([&] {
                   socio.bindValue(0, n);
                   socio.exec();
                   socio.next();
               })
            + bareAno(ano, n, 2025);
    };

    // Each list collects one sample per round, except the moves, which collect 20 per round, so
    // 140 in all.
    QList<double> abrir, abrirBare, mover, moverBare, digitar, digitarBare;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        TformRecSocioUsuario* form = nullptr;
        abrir << ms([&] {
            forms::create<TformRecSocioUsuario>();
            form = forms::instance<TformRecSocioUsuario>();
            form->show();
            pinta(form);
        });
        // The bare side of opening: the ordered list of user members, then member 1's row and
        // year, which is the member the form shows first.
        abrirBare << ms([&] {
                         QSqlQuery k = db::exec(QStringLiteral(
                             "SELECT Socio_ID FROM Socios WHERE Tipo_ID = 1 AND DataCadastro IS NOT NULL ORDER BY Socio_ID"));
                         while (k.next()) { }
                     })
                + bareMembro(1);
        // Moves through the list: the next member's year read and painted.
        for (int i = 0; i < 20; ++i) {
            mover << ms([&] {
                testing_support::child<QToolButton>(form, "btnProximo")->click();
                pinta(testing_support::child<GradeMensalidade>(form, "grdMensalidade"));
            });
            // `form->socio`, read after the click, is the member the form moved to, so the bare
            // read follows the same member.
            moverBare << bareMembro(form->socio);
        }
        // An amount typed into a month and committed (written and the year read again).
        const int row = 11;
        // Focus and current cell are set outside the timing, so only the edit, the commit and the
        // repaint are timed.
        testing_support::child<GradeMensalidade>(form, "grdMensalidade")->setFocus();
        testing_support::child<GradeMensalidade>(form, "grdMensalidade")->setCurrentCell(row, 0);
        digitar << ms([&] {
            testing_support::child<GradeMensalidade>(form, "grdMensalidade")
                ->editItem(testing_support::child<GradeMensalidade>(form, "grdMensalidade")->item(row, 0));
            // The cell editor is found as the focus widget. If it is not a line edit, nothing is
            // typed and the check below stops the program.
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (editor) {
                // Typed with a decimal comma. In round 2 "42,00" is typed, and 4200 must then be
                // stored.
                editor->setText(QStringLiteral("%1,00").arg(40 + rodada));
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(editor, &enter);
            }
            // The editor commits from the event loop, and the cell is written after it closes.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            pinta(testing_support::child<GradeMensalidade>(form, "grdMensalidade"));
        });
        // Reads the stored amount back. A value that did not reach the database ends the run with
        // exit code 1 rather than reporting a misleading time.
        const qint64 gravado = db::scalar(QStringLiteral("SELECT Valor FROM RecSocUsuario WHERE Tipo_ID = 1 AND Socio_ID = ? "
                                                         "AND Periodo = '2025-12-01'"),
                                          {form->socio})
                                   .toLongLong();
        if (gravado != (40 + rodada) * 100) {
            out << "erro: o valor digitado não foi gravado (" << gravado << ")\n";
            std::exit(1);
        }
        // The bare write stores 4100 + round directly, then reads the year again, as the grid does
        // after committing.
        digitarBare << ms([&] {
                           db::exec(QStringLiteral(
                                        "UPDATE RecSocUsuario SET Valor = ? WHERE Socio_ID = ? AND Tipo_ID = 1 AND Periodo = ?"),
                                    {4100 + rodada, form->socio, QStringLiteral("2025-12-01")});
                       })
                + bareAno(ano, form->socio, 2025);
        // A new form is made each round, so every round times a first opening.
        delete form;
    }
    linha(QStringLiteral("fee grid opened and painted (%1 user members)").arg(usuarios), median(abrir), median(abrirBare));
    linha(QStringLiteral("fee grid: next member's year"), median(mover), median(moverBare));
    linha(QStringLiteral("fee grid: amount typed and committed"), median(digitar), median(digitarBare));
}

void cashBook(int recebimentos)
{
    QList<double> abrir, abrirBare, mes, mesBare, lista, listaBare, pagina, paginaBare;
    // December, November and October 2025 all exist once at least 300000 receipts were generated,
    // three full months.
    const QDate meses[] = {QDate(2025, 12, 1), QDate(2025, 11, 1), QDate(2025, 10, 1)};
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        TformCaixa* form = nullptr;
        abrir << ms([&] {
            forms::create<TformCaixa>();
            form = forms::instance<TformCaixa>();
            form->show();
            pinta(form);
        });
        // The bare month totals: one sum per guide for the month.
        auto bareTotais = [](const QDate& m) {
            return ms([&] {
                QSqlQuery q =
                    db::exec(QStringLiteral("SELECT Guia, SUM(Valor) FROM Recebimentos WHERE Periodo = ? GROUP BY Guia"),
                             {dates::toIso(m)});
                while (q.next()) { }
            });
        };
        // The bare side of opening: December's totals plus the expense list joined to its types.
        abrirBare << bareTotais(meses[0]) + ms([] {
                         QSqlQuery q = db::exec(
                             QStringLiteral("SELECT C.rowid, C.Tipo_ID, T.Descricao, C.Valor FROM Caixa C LEFT JOIN Tipos T "
                                            "ON T.Tipo_ID = C.Tipo_ID"));
                         while (q.next()) { }
                     });
        // Alternates November (even rounds) and October (odd rounds), so consecutive rounds switch
        // to different months.
        const QDate m = meses[1 + rodada % 2];
        mes << ms([&] {
            testing_support::child<QDateEdit>(form, "DateTimePicker1")->setDate(m);
            pinta(form);
        });
        mesBare << bareTotais(m);
        // "Alterar Total": the month's employers listed in the dialog.
        form->formPatronaisCaixa = form->formPatronaisCaixa ? form->formPatronaisCaixa : new TformPatronaisCaixa(form);
        lista << ms([&] {
            form->formPatronaisCaixa->MontaLista();
            form->formPatronaisCaixa->show();
            pinta(form->formPatronaisCaixa);
        });
        // Hidden before the bare timing, so its painting does not fall into that measure.
        form->formPatronaisCaixa->hide();
        // The bare list: the month's employers with a positive total, with names, ordered by name.
        listaBare << ms([&] {
            QSqlQuery q = db::exec(QStringLiteral("SELECT R.Patronal_ID, P.RazaoSocial, SUM(R.Valor) FROM Recebimentos R "
                                                  "LEFT JOIN Patronais P ON P.Patronal_ID = R.Patronal_ID WHERE R.Periodo = ? "
                                                  "GROUP BY R.Patronal_ID HAVING SUM(R.Valor) > 0 ORDER BY P.RazaoSocial"),
                                   {dates::toIso(m)});
            while (q.next()) { }
        });
        // The printed page of the month.
        // The page of a month picked afresh (its totals read, then the expenses and the page).
        const QDate outro = meses[2 - rodada % 2];
        pagina << ms([&] {
            testing_support::child<QDateEdit>(form, "DateTimePicker1")->setDate(outro);
            (void)form->documento();
        });
        // The bare page: the month's totals, then the expenses with their groups and types in the
        // page's order.
        paginaBare << bareTotais(outro) + ms([] {
                          QSqlQuery q = db::exec(
                              QStringLiteral("SELECT G.Descricao, T.Descricao, C.Valor FROM (Caixa C LEFT JOIN Tipos T ON "
                                             "C.Tipo_ID = T.Tipo_ID) LEFT JOIN Grupos G ON T.Grupo_ID = G.Grupo_ID "
                                             "ORDER BY G.Descricao, T.Descricao, C.Valor DESC"));
                          while (q.next()) { }
                      });
        delete form;
    }
    linha(QStringLiteral("cash book opened and painted (%1 receipts)").arg(recebimentos), median(abrir), median(abrirBare));
    linha(QStringLiteral("cash book: another month's totals"), median(mes), median(mesBare));
    linha(QStringLiteral("cash book: the month's %1 employers listed").arg(kPatronais), median(lista), median(listaBare));
    linha(QStringLiteral("cash book: a month picked and its page built"), median(pagina), median(paginaBare));
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is made, so the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Arguments that are not numbers read as 0 and generate no rows.
    const int usuarios = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const int recebimentos = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000000;
    // The clock is pinned to 2025-12-10, inside the last generated month, so the run does not
    // depend on the current date.
    sysclock::setNow(QDateTime(QDate(2025, 12, 10), QTime(9, 0)));
    session().NomeUsuario = QStringLiteral("bench");
    // The database lives in a temporary folder that is removed when `dir` goes out of scope at the
    // end of main.
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromLatin1(schema::kDatabaseFile));
    schema::createDatabase(file);
    db::open(file);
    out << "Gerando " << usuarios << " sócios/usuários e " << recebimentos << " recebimentos...\n";
    out.flush();
    geraSocios(usuarios);
    geraRecebimentos(recebimentos);
    // The row counts are printed so that every result can be read against the sizes actually
    // generated.
    out << "RecSocUsuario: " << db::scalar(QStringLiteral("SELECT COUNT(*) FROM RecSocUsuario")).toLongLong()
        << "   Recebimentos: " << db::scalar(QStringLiteral("SELECT COUNT(*) FROM Recebimentos")).toLongLong() << "\n";
    feeGrid(usuarios);
    cashBook(recebimentos);
    db::close();
    return 0;
}
