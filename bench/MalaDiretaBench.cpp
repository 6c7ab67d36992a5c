// Measures the circular letters to members at the size of a large union: filling the form's
// list with every active member and building the letters of a thousand ticked members, each
// beside a bare version of the same work in the same run (medians of five, in ms).
//   MalaDiretaBench <folder> [members]
#include "BenchTiming.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/report/Report.h"
#include "registries/mailings/MalaDireta.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTextStream>
#include <QTreeWidget>

namespace {

QTextStream out(stdout);

void create(const QString& folder, int members)
{
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    schema::createDatabase(file);
    db::open(file);
    db::exec(QStringLiteral("BEGIN"));
    QSqlQuery q;
    q.prepare(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Endereco, Numero, CEP, Bairro, "
                             "Municipio_ID) VALUES (0, ?, ?, ?, ?, ?, '50000-000', 'Centro', 2611606)"));
    const QStringList nomes = {"José", "Maria", "Ângela", "Álvaro", "Bruno", "Édson", "Carla", "Úrsula"};
    for (int i = 1; i <= members; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, QStringLiteral("%1 da Silva %2").arg(nomes.at(i % nomes.size())).arg(members - i));
        q.bindValue(2, i % 10 != 0);
        q.bindValue(3, QStringLiteral("Rua %1").arg(i % 997));
        q.bindValue(4, QString::number(i % 500));
        q.exec();
    }
    db::exec(QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "uso: MalaDiretaBench <pasta> [sócios]\n";
        return 2;
    }
    try {
        create(args.at(1), args.size() > 2 ? args.at(2).toInt() : 200000);

        // The list: the form's query into its check list, against the same rows into a bare tree.
        const double form = bench::medianMs(5, [] {
            auto* f = forms::make<TformMalaDiretaSoc>();
            delete f;
        });
        const double bare = bench::medianMs(5, [] {
            QTreeWidget tree;
            QSqlQuery q;
            q.setForwardOnly(true);
            q.exec(QStringLiteral(
                "SELECT Socio_ID, Nome FROM Socios WHERE Ativo = 1 AND Tipo_ID = 0 ORDER BY Nome COLLATE PTBR, Socio_ID"));
            QList<QTreeWidgetItem*> items;
            while (q.next())
                items << new QTreeWidgetItem({q.value(0).toString(), q.value(1).toString()});
            tree.addTopLevelItems(items);
        });
        bench::beside(out, QStringLiteral("list of active members"), form, bare);

        // A thousand letters: addresses of the ticked codes and the page model, against the
        // addresses read by one bare query and the same number of pages of text.
        QVariantList codigos;
        for (int i = 1; codigos.size() < 1000; i += 37)
            if (i % 10 != 0)
                codigos << i;
        const QString carta = QStringLiteral("<p>Convidamos todos para a assembleia geral.</p>");
        const double letters = bench::medianMs(
            5, [&] { RelatorioMalaDireta(DestinatariosSoc(0, codigos), carta, registroSindicato(), true).build(); });
        const double bareLetters = bench::medianMs(5, [&] {
            QSqlQuery q;
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT Socio_ID, Nome, Endereco, Numero, CEP, Bairro FROM Socios WHERE Tipo_ID = 0 "
                                  "AND Socio_ID % 37 = 1 AND Socio_ID % 10 <> 0 LIMIT 1000"));
            report::Document doc;
            while (q.next()) {
                report::Page mailer;
                for (int i = 1; i < 6; ++i)
                    mailer.items.append({report::TextItem{QRectF(20, 60 + 4 * i, 120, 4), q.value(i).toString()}});
                report::Page letter;
                letter.items.append({report::RichTextItem{QRectF(10, 10, 178, 257), carta, false, 0}});
                doc.pages << mailer << letter;
            }
        });
        bench::beside(out, QStringLiteral("1000 letters (page model)"), letters, bareLetters);
    } catch (const db::Error& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
