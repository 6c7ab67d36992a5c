// Listing kit benchmark: a grouped listing of many rows (town, employer, member and dependant,
// as the members-by-town listing prints them) declared on report::Listing, built into its page
// model and written as a PDF, beside a bare report::Report that draws the same texts with
// hand-placed bands of fixed height, in the same run. Prints the medians of a few runs.
// Usage: ListingBench [rows] [runs]
#include "platform/report/Listing.h"
#include "platform/report/Output.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Each member spans two consecutive rows (member = i / 2), so every member has exactly two
// dependants. Members change town every 2000 members (4000 rows) and employer every 40 members (80
// rows), so all three group keys only grow with the row index. Example: row 4001 is member 2000,
// town "Município 01 - PE", employer 50.
QList<report::Row> makeRows(int count)
{
    QList<report::Row> rows;
    rows.reserve(count);
    const QStringList first = {"Ana", "Bruno", "Carla", "Davi", "Eva", "Fábio", "Gabriela", "Hugo"};
    const QStringList last = {"Souza", "Lima", "Dias", "Rocha", "Prado", "Albuquerque de Oliveira"};
    for (int i = 0; i < count; ++i) {
        report::Row r;
        const int member = i / 2;
        // The town number is zero-padded to two digits (5 gives "05"). From 100 on it simply
        // widens.
        r.insert("Municipio", QStringLiteral("Município %1 - PE").arg(member / 2000, 2, 10, QLatin1Char('0')));
        r.insert("Patronal_ID", member / 40);
        r.insert("Empresa", QStringLiteral("Empresa %1 Comércio Ltda").arg(member / 40));
        r.insert("Tipo_ID", 0);
        r.insert("Socio_ID", member);
        // The name is picked by member, not by row, so both rows of one member share the same
        // name.
        r.insert("Nome", first[member % first.size()] + u' ' + last[member % last.size()]);
        // Eleven digits, zero-padded, from 12345678900 plus the member; member 3 gives
        // "12345678903".
        r.insert("CPF", QStringLiteral("%1").arg(12345678900LL + member, 11, 10, QLatin1Char('0')));
        // Picked by row index, so the two dependants of one member differ.
        r.insert("Dependente", first[i % first.size()] + QStringLiteral(" Filho"));
        // Odd rows give "Filho", even rows give "Filha".
        r.insert("Parentesco", i % 2 ? QStringLiteral("Filho") : QStringLiteral("Filha"));
        rows.append(r);
    }
    return rows;
}

// Three nested groups: town, then employer, then member. Each town starts a new page and ends with
// a count of distinct (Tipo_ID, Socio_ID) pairs, so a member's two rows count once.
report::Listing declared()
{
    report::Listing l;
    l.name = QStringLiteral("Listagem de Votantes");
    l.title = QStringLiteral("Sócios e Dependentes agrupados por Município e Empresa");
    report::ListGroup& town = l.addGroup("Municipio", "Município:");
    town.newPage = true;
    town.totals = {
        {"Total do município:", report::Aggregate::CountDistinct, "Tipo_ID,Socio_ID", report::Format::Integer, QString()}};
    report::ListGroup& employer = l.addGroup("Patronal_ID", "Empresa:");
    // The group breaks on Patronal_ID, but its caption text comes from the row's Empresa field.
    employer.caption = [](const report::Row& r) { return r.value("Empresa").toString(); };
    employer.columnTitles = true;
    report::ListGroup& member = l.addGroup("Socio_ID", QString());
    member.keepTogether = true;
    using report::Format;
    // The widths add up to 15+75+30+45+25 = 190, the same width the bare report below draws its
    // lines across.
    l.columns = {{"Socio_ID", "Matr.", 15, Qt::AlignLeft, Format::Code, 5, 2},
                 {"Nome", "Nome do Sócio", 75, Qt::AlignLeft, Format::Text, 0, 2},
                 {"CPF", "CPF", 30, Qt::AlignLeft, Format::Cpf, 0, 2},
                 {"Dependente", "Dependente", 45},
                 {"Parentesco", "Parentesco", 25}};
    return l;
}

// The same page by hand: fixed bands, texts already formatted by the caller.
report::Report bare(const QList<report::Row>& rows)
{
    // Every band height and x position is hand-placed on the same 190-wide line the listing's
    // columns fill. Nothing is measured from the text.
    report::Report r(QStringLiteral("Listagem de Votantes"), report::PageSetup::a4());
    r.rows = rows;
    auto text = [](report::Canvas& c, double x, double w, const QString& t) {
        c.text({x, 0, w, 4.5}, t, report::Font::arial(9));
    };
    r.pageHeader = {13.5, [](report::Canvas& c) {
                        c.text({0, 1, c.width(), 6}, "Sócios e Dependentes agrupados por Município e Empresa",
                               report::Font::arial(12, true), Qt::AlignCenter);
                    }};
    r.pageFooter = {8, [](report::Canvas& c) {
                        c.text({0, 2, 60, 5}, "Halvorin Sistemas", report::Font::arial(8));
                        c.text({60, 2, 60, 5}, c.ctx().pageOfPages(), report::Font::arial(8));
                    }};
    report::Group& town = r.addGroup("Municipio");
    town.newPage = true;
    town.header = {5.5, [text](report::Canvas& c) { text(c, 0, 190, "Município: " + c.field("Municipio")); }};
    town.footer = {6.5, [text](report::Canvas& c) {
                       // Each member has exactly two rows in makeRows, so half the town's row
                       // count equals the kit's distinct count; 4000 rows give 2000.
                       text(c, 0, 190, QStringLiteral("Total do município: %1").arg(c.ctx().groupCount() / 2));
                   }};
    report::Group& employer = r.addGroup("Patronal_ID");
    // An 11-high band: the caption line at 0, then the column titles at 5.5.
    employer.header = {11, [text](report::Canvas& c) {
                           text(c, 0, 190, "Empresa: " + c.field("Empresa"));
                           c.text({0, 5.5, 15, 4.5}, "Matr.");
                           c.text({15, 5.5, 75, 4.5}, "Nome do Sócio");
                       }};
    report::Group& member = r.addGroup("Socio_ID");
    member.keepTogether = true;
    member.header = {4.5, [text](report::Canvas& c) {
                         // The bare report gets no Format, so the code is padded here to five
                         // digits; 42 prints "00042".
                         text(c, 0, 14, QStringLiteral("%1").arg(c.ctx().value("Socio_ID").toInt(), 5, 10, QLatin1Char('0')));
                         text(c, 15, 74, c.field("Nome"));
                         text(c, 90, 29, c.field("CPF"));
                     }};
    // The detail draws only the dependant columns at x 120 and 165. The member's own fields come
    // from the member header above.
    r.detail = {4.5, [text](report::Canvas& c) {
                    text(c, 120, 44, c.field("Dependente"));
                    text(c, 165, 24, c.field("Parentesco"));
                }};
    return r;
}

// Takes the list by value so it can sort a copy. With an even count it picks the upper of the two
// middle values; an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // A non-numeric argument turns into 0. With 0 runs every median is 0 and both page counts stay
    // 0.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    const QList<report::Row> rows = makeRows(count);
    // Both PDFs are rewritten inside this folder on each run and removed with it at exit.
    QTemporaryDir dir;
    QList<double> kitBuild, kitPdf, bareBuild, barePdf;
    int kitPages = 0, barePages = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // Declaring the listing falls inside the timed build, as does bare(rows) below.
        const report::Listing l = declared();
        const report::Document doc = l.build(rows);
        // nsecsElapsed divided by 1e9 gives seconds.
        kitBuild << t.nsecsElapsed() / 1e9;
        t.restart();
        report::writePdf(doc, dir.filePath("kit.pdf"));
        kitPdf << t.nsecsElapsed() / 1e9;
        kitPages = doc.pageCount();

        t.restart();
        const report::Document plain = bare(rows).build();
        bareBuild << t.nsecsElapsed() / 1e9;
        t.restart();
        report::writePdf(plain, dir.filePath("bare.pdf"));
        barePdf << t.nsecsElapsed() / 1e9;
        barePages = plain.pageCount();
    }
    std::printf("rows %d, runs %d (medians)\n", count, runs);
    std::printf("listing kit : page model %.2f s, PDF %.2f s, %d pages\n", median(kitBuild), median(kitPdf), kitPages);
    std::printf("bare report : page model %.2f s, PDF %.2f s, %d pages\n", median(bareBuild), median(barePdf), barePages);
    // The 1e-9 floor keeps the ratio finite when the bare times are 0, as with zero runs.
    std::printf("ratio kit/bare: page model %.2f, total %.2f\n", median(kitBuild) / std::max(1e-9, median(bareBuild)),
                (median(kitBuild) + median(kitPdf)) / std::max(1e-9, median(bareBuild) + median(barePdf)));
    return 0;
}
