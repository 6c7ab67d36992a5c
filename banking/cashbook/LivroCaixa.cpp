/*
 * Reads and writes the cash book with bound values through db::exec, and lays out its monthly
 * print page. ConsultaTotaisDoMes builds the statement that TotaisDoMes runs, and each result row
 * becomes a (kind, total) pair that SomaTotais adds up. ContribuicoesDoMes and DespesasOrdenadas
 * read their lists the same way, one row at a time. The three writers change only table Caixa.
 * RelatorioCaixa takes receipt totals and expenses that were already read and puts them in one row
 * list under two nested groups. The region value (1 receipts, 2 expenses) decides which headers
 * and footers are shown.
 */
#include "banking/cashbook/LivroCaixa.h"

#include "core/helpers/Guias.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

namespace caixa {

namespace {

// Any day of a month gives the same key, the first day of that month as dates::toIso writes it.
// The 3rd and the 28th of a month both compare equal to the same Periodo.
QString mesIso(const QDate& mes)
{
    return dates::toIso(dates::monthStart(mes));
}

// The amount field of every report row. The footers sum a field of this same name through
// groupSum, so the two names must stay equal.
const QString kMoeda = QStringLiteral("Valor");

} // namespace

// A null value returns an empty text without calling guias::nome. Any other value is read as an
// int and looked up as a receipt kind of the Caixa kind.
QString NomeGuia(const QVariant& guia)
{
    return guia.isNull() ? QString() : guias::nome(guia.toInt(), guias::Recebimento::Caixa);
}

// The month is always bound. The employer clause is written only for a non-empty list, so an empty
// list leaves no employer out and every receipt of the month counts.
db::SqlText ConsultaTotaisDoMes(const QDate& mes, const QList<qint64>& excluidos)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT Guia, SUM(Valor) AS Total FROM Recebimentos WHERE Periodo = ?"), {mesIso(mes)});
    if (!excluidos.isEmpty()) {
        // q.in takes a QVariantList, so the codes are copied into one.
        QVariantList codigos;
        for (qint64 p : excluidos)
            codigos << p;
        // A receipt without an employer code is nobody's to leave out.
        q.line(QStringLiteral("AND (Patronal_ID IS NULL OR Patronal_ID NOT IN ") + q.in(codigos) + QStringLiteral(")"));
    }
    // One row per kind, sorted by the kind's code, so TotaisDoMes returns its list in that order.
    q.line(QStringLiteral("GROUP BY Guia ORDER BY Guia"));
    return q;
}

// Column 0 becomes the kind and column 1 the total in centavos. A group of receipts with NULL Guia
// comes back as kind 0, because a null QVariant converts to 0.
QList<TotalGuia> TotaisDoMes(const QDate& mes, const QList<qint64>& excluidos)
{
    const db::SqlText consulta = ConsultaTotaisDoMes(mes, excluidos);
    QSqlQuery q = db::exec(consulta.sql, consulta.values);
    QList<TotalGuia> totais;
    while (q.next())
        totais.append({q.value(0).toInt(), q.value(1).toLongLong()});
    return totais;
}

// A plain running sum; an empty list gives 0. For example, totals 15000 and 2550 give 17550
// centavos.
qint64 SomaTotais(const QList<TotalGuia>& totais)
{
    qint64 soma = 0;
    for (const TotalGuia& t : totais)
        soma += t.total;
    return soma;
}

// Lists only receipts that carry an employer code, one row per code whose month sum is above zero.
// A sum of zero or below drops the employer from the list.
QList<ContribuicaoPatronal> ContribuicoesDoMes(const QDate& mes, Ordem ordem)
{
    // The order comes from this fixed list, never from typed text.
    QString ordemSql;
    // ordemSql is appended after ORDER BY. Each choice except Codigo ends with R.Patronal_ID, so
    // equal names or equal sums still come out in a fixed order.
    switch (ordem) {
    case Ordem::Codigo:
        ordemSql = QStringLiteral("R.Patronal_ID");
        break;
    case Ordem::RazaoSocial:
        ordemSql = QStringLiteral("P.RazaoSocial COLLATE PTBR, R.Patronal_ID");
        break;
    case Ordem::Valor:
        // Sums sort ascending, smallest contribution first.
        ordemSql = QStringLiteral("SUM(R.Valor), R.Patronal_ID");
        break;
    }
    // Grouped by the receipt's own employer code: receipts of an employer deleted since stay
    // under their code instead of all falling together under an empty one.
    QSqlQuery q = db::exec(QStringLiteral("SELECT R.Patronal_ID, P.RazaoSocial, SUM(R.Valor) AS Valor "
                                          "FROM Recebimentos R LEFT JOIN Patronais P ON P.Patronal_ID = R.Patronal_ID "
                                          "WHERE R.Periodo = ? AND R.Patronal_ID IS NOT NULL "
                                          "GROUP BY R.Patronal_ID HAVING SUM(R.Valor) > 0 ORDER BY ")
                               + ordemSql,
                           {mesIso(mes)});
    // A code whose employer row is gone has a NULL name from the LEFT JOIN, and it reads as an
    // empty text.
    QList<ContribuicaoPatronal> lista;
    while (q.next())
        lista.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong()});
    return lista;
}

// Reads the whole Caixa table, with no month filter. The LEFT JOINs keep an entry whose type or
// group is missing, and the missing description reads as empty text. Within a type, amounts come
// out largest first.
QList<Despesa> DespesasOrdenadas()
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT G.Descricao AS Grupo, T.Descricao AS Tipo, C.Valor "
                                          "FROM (Caixa C LEFT JOIN Tipos T ON C.Tipo_ID = T.Tipo_ID) "
                                          "LEFT JOIN Grupos G ON T.Grupo_ID = G.Grupo_ID "
                                          "ORDER BY G.Descricao COLLATE PTBR, T.Descricao COLLATE PTBR, C.Valor DESC"));
    QList<Despesa> lista;
    while (q.next())
        lista.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
    return lista;
}

void IncluiLancamento(qint64 tipo, qint64 valor)
{
    // Writes only the type and the amount; nothing is returned.
    db::exec(QStringLiteral("INSERT INTO Caixa (Tipo_ID, Valor) VALUES (?, ?)"), {tipo, valor});
}

// The row is matched by rowid and also by the type and amount that were read. The result is true
// only when exactly one row went. Zero rows means the entry was deleted, or its type or amount
// changed, after it was read.
bool ExcluiLancamento(qint64 lancamento, qint64 tipo, qint64 valor)
{
    QSqlQuery q =
        db::exec(QStringLiteral("DELETE FROM Caixa WHERE rowid = ? AND Tipo_ID IS ? AND Valor IS ?"), {lancamento, tipo, valor});
    return q.numRowsAffected() == 1;
}

void LimpaCaixa()
{
    // No condition: every entry of the sheet is removed.
    db::exec(QStringLiteral("DELETE FROM Caixa"));
}

report::Document RelatorioCaixa(const QDate& mes, const QList<TotalGuia>& receitas, const QList<Despesa>& despesas)
{
    using report::Canvas;
    using report::Font;
    // The same margin of 6.35 on all four sides of an A4 page.
    report::Report r(QStringLiteral("Controle de Arrecadação Mensal"),
                     report::PageSetup::a4().withMargins(6.35, 6.35, 6.35, 6.35));
    // One list of rows for both regions: the receipts first, then the expenses.
    const QString kRegiao = QStringLiteral("Regiao");
    // Receipt rows carry the kind's name as Tipo. Expense rows below also carry Grupo, which the
    // inner group uses as its key.
    for (const TotalGuia& t : receitas)
        r.rows.append({{kRegiao, 1}, {QStringLiteral("Tipo"), NomeGuia(t.guia)}, {kMoeda, t.total}});
    for (const Despesa& d : despesas)
        r.rows.append({{kRegiao, 2}, {QStringLiteral("Grupo"), d.grupo}, {QStringLiteral("Tipo"), d.tipo}, {kMoeda, d.valor}});

    const Font normal = Font::arial(10);
    const Font negrito = Font::arial(10, true);
    // The month is shown as two-digit month and four-digit year, taken from the first day of the
    // month that was passed in.
    const QString periodo = QStringLiteral("Período : ") + dates::monthStart(mes).toString(QStringLiteral("MM/yyyy"));
    // Page header 16 high: the title in a band of 7 at the top, then the period in a band of 6
    // right below it.
    r.pageHeader = {16, [periodo](Canvas& c) {
                        c.text({0, 0, c.width(), 7}, QStringLiteral("Controle de Arrecadação Mensal"), Font::arial(14, true),
                               Qt::AlignCenter);
                        c.text({0, 7, c.width(), 6}, periodo, Font::arial(11, true), Qt::AlignCenter);
                    }};
    // Visibility tests for bands, read from the Regiao value of the current row.
    auto receita = [](const report::Context& ctx) { return ctx.value(QStringLiteral("Regiao")).toInt() == 1; };
    auto despesa = [](const report::Context& ctx) { return ctx.value(QStringLiteral("Regiao")).toInt() == 2; };
    // The amount column starts at 120 and is 40 wide, so it ends at 160. Column titles, detail
    // lines and totals all use this pair, so their amounts right-align on the same edge.
    const double colValor = 120, largValor = 40;

    // The outer group breaks on Regiao, giving one block for receipts and one for expenses.
    report::Group& regiao = r.addGroup(kRegiao);
    regiao.header = {
        14, [=](Canvas& c) {
            // Only the receipts block prints its column titles here. Each expense group prints its
            // own titles in its group header.
            const bool ehReceita = c.ctx().value(QStringLiteral("Regiao")).toInt() == 1;
            c.text({0, 2, c.width(), 6}, ehReceita ? QStringLiteral("Receitas") : QStringLiteral("Despesas"),
                   Font::arial(12, true));
            c.line(0, 8.5, c.width(), 8.5);
            if (ehReceita) {
                c.text({4, 9, 80, 5}, QStringLiteral("Tipo"), negrito);
                c.text({colValor, 9, largValor, 5}, QStringLiteral("Valor"), negrito, Qt::AlignRight | Qt::AlignVCenter);
            }
        }};
    // "Total :" and the sum of the block above, under the amounts.
    const auto totalDoBloco = [=](Canvas& c) {
        // A rule from 100 to 160 over the amounts, the label in the band from 80 to 118, and the
        // sum of Valor over the rows of the group being closed.
        c.line(colValor - 20, 1, colValor + largValor, 1);
        c.text({colValor - 40, 2, 38, 5}, QStringLiteral("Total :"), negrito, Qt::AlignRight | Qt::AlignVCenter);
        c.text({colValor, 2, largValor, 5}, money::format(qint64(c.ctx().groupSum(QStringLiteral("Valor")))), negrito,
               Qt::AlignRight | Qt::AlignVCenter);
    };
    regiao.footer = {10, totalDoBloco};
    // Only receipts get a total at the region level. Expenses get a total per group instead, and
    // no grand total.
    regiao.footer.visibleWhen = receita;

    // The expenses' blocks, one per group, kept together. Receipts fall in one block of their own
    // that prints no header or footer.
    report::Group& grupo = r.addGroup(QString());
    // Every receipt row gets the same fixed key, so all receipts form a single inner group.
    // Expense rows are keyed by group name, so entries with an empty group name fall into one
    // block together.
    grupo.key = [](const report::Row& row) {
        return row.value(QStringLiteral("Regiao")).toInt() == 1 ? QVariant(QStringLiteral("\x01receitas"))
                                                                : QVariant(row.value(QStringLiteral("Grupo")).toString());
    };
    // The header, lines and footer of one group are kept together.
    grupo.keepTogether = true;
    // The group name sits in the first band of 5. The column titles sit in the second, with
    // Descrição at 10, where expense lines start.
    grupo.header = {12, [=](Canvas& c) {
                        c.text({4, 1, c.width() - 4, 5}, c.field(QStringLiteral("Grupo")), negrito);
                        c.text({10, 6, 80, 5}, QStringLiteral("Descrição"), negrito);
                        c.text({colValor, 6, largValor, 5}, QStringLiteral("Valor"), negrito, Qt::AlignRight | Qt::AlignVCenter);
                    }};
    grupo.header.visibleWhen = despesa;
    // The same total drawer as the receipts, summing only this group's amounts.
    grupo.footer = {9, totalDoBloco};
    grupo.footer.visibleWhen = despesa;

    // Receipt lines start at 4, under the Tipo title. Expense lines start at 10, under Descrição.
    r.detail = {5, [=](Canvas& c) {
                    const bool ehReceita = c.ctx().value(QStringLiteral("Regiao")).toInt() == 1;
                    c.text({ehReceita ? 4.0 : 10.0, 0, 100, 5}, c.field(QStringLiteral("Tipo")), normal);
                    c.text({colValor, 0, largValor, 5}, money::format(c.ctx().value(QStringLiteral("Valor")).toLongLong()),
                           normal, Qt::AlignRight | Qt::AlignVCenter);
                }};
    return r.build();
}

} // namespace caixa
