/*
 * Builds the day sheet report from ready-made rows: a page header with the union name, date,
 * weekday and column titles, one detail band per row, and a footer with the page count. Header and
 * detail both walk kColunas, so each title sits exactly above its values.
 */
#include "services/homologation/FolhaHomologacao.h"

namespace homologacao {

namespace {

// A column's field name in the report rows, its printed title and its horizontal placement in
// millimetres.
struct Coluna {
    const char* campo;
    const char* titulo;
    double esquerda; // mm from the printable area's left edge
    double largura;
};
// The square of a squeeze-in line stands before the time.
const Coluna kColunas[] = {
    {"HORA", "Horário", 6, 18},         {"EMPRESA", "Empresa", 25, 75},         {"FUNCIONARIO", "Funcionário", 101, 70},
    {"SOCIO", "Sócio ou Não", 172, 22}, {"OBSERVACOES", "Observação", 195, 45}, {"AGENDADOPOR", "Quem Agendou", 241, 36},
};
// Height in mm of each detail band and of each value's text box.
constexpr double kLinha = 5.5;

} // namespace

report::Document folhaDoDia(const QString& nomeSindicato, const QDate& dia, const QString& diaSemana,
                            const QList<report::Row>& linhas, const QColor& corEncaixe)
{
    report::Report r(QStringLiteral("Agenda"), report::PageSetup::a4(true));
    r.rows = linhas;
    const QString data = dia.toString(QStringLiteral("dd/MM/yyyy"));
    // The 30 mm header holds the title at the top, the date line at 11 mm, the titles at 22 mm and
    // a rule at 29 mm, inside the band.
    r.pageHeader = {
        30, [=](report::Canvas& c) {
            c.text({0, 0, c.width(), 8}, nomeSindicato, report::Font::arial(14, true), Qt::AlignCenter);
            c.text({0, 11, 14, 6}, QStringLiteral("Data :"), report::Font::arial(10, true));
            c.text({15, 11, 30, 6}, data, report::Font::arial(10));
            c.text({50, 11, 12, 6}, QStringLiteral("Dia :"), report::Font::arial(10, true));
            c.text({63, 11, 60, 6}, diaSemana, report::Font::arial(10));
            for (const Coluna& col : kColunas)
                c.text({col.esquerda, 22, col.largura, 6}, QString::fromUtf8(col.titulo), report::Font::arial(9, true));
            c.line(0, 29, c.width(), 29, 0.3);
        }};
    r.detail = {
        kLinha, [=](report::Canvas& c) {
            // Only the exact field "S" draws the square, from 0.5 to 4 mm, left of the time column
            // at 6 mm; any other value, empty included, prints as a timetable line.
            if (c.field(QStringLiteral("ENCAIXE")) == QLatin1String("S"))
                c.box({0.5, 1, 3.5, 3.5}, 0.1, corEncaixe);
            for (const Coluna& col : kColunas)
                c.text({col.esquerda, 0, col.largura, kLinha}, c.field(QString::fromLatin1(col.campo)), report::Font::arial(9));
        }};
    r.pageFooter = {8, [](report::Canvas& c) {
                        c.text({0, 2, c.width(), 5}, c.ctx().pageOfPages(), report::Font::arial(8), Qt::AlignRight);
                    }};
    return r.build();
}

} // namespace homologacao
