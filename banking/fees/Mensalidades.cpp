/*
 * Builds the user members' fee grid and fees receivable report over RecSocUsuario, with each
 * database read split into a statement builder and a function that runs it. MontaAno turns one
 * year's receipts from RecebidosDoAno into twelve cells, marking months that cannot be charged
 * with kBloqueado. AvaliaCelula decides what a typed cell should do. The change and delete writes
 * send back the amount that was read, so a row altered at another desk gives false instead of
 * being overwritten. MontaMeses and FiltraMeses build the S/N marks of the report from the month
 * set that MesesRecebidos returns.
 */
#include "banking/fees/Mensalidades.h"

#include "banking/store/ReceiptStore.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

namespace mensalidades {

// Registration and cancellation are cut to their month start. Example: registered on the 17th of
// May of that year gives a start of 1 May, so cells 1 to 4 are blocked and carry no receipt data.
// From May on, each cell shows its receipt. A null date blocks nothing on that side.
Ano MontaAno(int ano, const QDate& cadastro, const QDate& cancelamento, const QList<Recebido>& recebidos)
{
    Ano celulas;
    const QDate inicio = cadastro.isValid() ? dates::monthStart(cadastro) : QDate();
    const QDate fim = cancelamento.isValid() ? dates::monthStart(cancelamento) : QDate();
    for (int m = 1; m <= 12; ++m) {
        Celula& c = celulas[m - 1];
        const QDate p(ano, m, 1);
        if (inicio.isValid() && inicio > p) {
            c.texto = kBloqueado;
        } else {
            // The first receipt found for the month fills the cell. The amount text, amount,
            // member, period and tariff all come from it.
            for (const Recebido& r : recebidos) {
                if (r.mes != m)
                    continue;
                c.texto = FormataValor(r.valor);
                c.valor = r.valor;
                c.socio = r.socio;
                c.periodo = r.periodo;
                c.tarifa = r.tarifa;
                break;
            }
        }
        // The cancellation month and those after it are not charged; a receipt stored for one
        // of them is kept in the cell (it can still be deleted).
        if (fim.isValid() && fim <= p)
            c.texto = kBloqueado;
    }
    return celulas;
}

// The year is the half-open range from 1 January of the year to 1 January of the next year. Only
// member type 1 is read, in period order.
db::SqlText ConsultaRecebidosDoAno(int socio, int ano)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT Periodo, Valor, Tarifa, Socio_ID FROM RecSocUsuario "
                          "WHERE Tipo_ID = 1 AND Socio_ID = ? AND Periodo >= ? AND Periodo < ? ORDER BY Periodo"),
           {socio, dates::toIso(QDate(ano, 1, 1)), dates::toIso(QDate(ano + 1, 1, 1))});
    return q;
}

// The month number of each receipt comes from its stored period, and MontaAno matches cells on
// that number.
QList<Recebido> RecebidosDoAno(int socio, int ano)
{
    const db::SqlText consulta = ConsultaRecebidosDoAno(socio, ano);
    QSqlQuery q = db::exec(consulta.sql, consulta.values);
    QList<Recebido> lista;
    while (q.next()) {
        const QDate p = dates::fromDb(q.value(0));
        lista.append({p.month(), p, q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toInt()});
    }
    return lista;
}

QString SqlSociosUsuarios()
{
    // Returns only the statement text. The form runs it through its key index and walks the
    // members with it.
    return QStringLiteral("SELECT Socio_ID FROM Socios WHERE Tipo_ID = 1 AND DataCadastro IS NOT NULL ORDER BY Socio_ID");
}

Ano CarregaMensalidades(int socio, int ano, const QDate& cadastro, const QDate& cancelamento)
{
    // Reads the year's receipts first, then builds the cells from them.
    return MontaAno(ano, cadastro, cancelamento, RecebidosDoAno(socio, ano));
}

QString FormataValor(qint64 centavos)
{
    return money::format(centavos);
}

// The text is trimmed first, so blanks and the kBloqueado marker both count as empty and give
// Nada. A parse failure, or an amount of 0 or less, is Invalido. With no stored amount the result
// is Inclui. If the amount differs from the stored one it is Altera, and if it matches, for
// example 5000 against a stored 5000, it is Nada.
Gravacao AvaliaCelula(const QString& texto, const Celula& celula)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const qint64 valor = money::parse(t, &ok);
    if (!ok || valor <= 0)
        return {Gravacao::Invalido, 0};
    if (celula.valor.isNull())
        return {Gravacao::Inclui, valor};
    if (valor != celula.valor.toLongLong())
        return {Gravacao::Altera, valor};
    return {Gravacao::Nada, valor};
}

bool IncluiRecebimento(int socio, qint64 tarifa, qint64 valor, const QDate& periodo, const QString& usuario)
{
    // The store decides whether the row was written; posted() is false when the month was already
    // there.
    return receipts::ReceiptStore().IncluiRecSocUsuario(socio, periodo, valor, tarifa, usuario).posted();
}

// The row as the grid read it: a missing amount reads, and shows, as 0.
const QLatin1String kComoLido(" WHERE Socio_ID = ? AND Tipo_ID = 1 AND Periodo = ? AND COALESCE(Valor, 0) = ?");

// The row is found by member, period month start and the amount the grid read. COALESCE lets a
// stored NULL be matched by a read 0. Example: the grid read 5000 and another desk then stored
// 6000, so no row matches, nothing changes and the result is false.
bool AlteraRecebimento(int socio, const QDate& periodo, qint64 valor, qint64 lido)
{
    QSqlQuery q = db::exec(QStringLiteral("UPDATE RecSocUsuario SET Valor = ?") + kComoLido,
                           {valor, socio, dates::toIso(dates::monthStart(periodo)), lido});
    return q.numRowsAffected() == 1;
}

bool ExcluiRecebimento(int socio, const QDate& periodo, qint64 lido)
{
    // The same match as the change, so a row that no longer holds the read amount is not deleted.
    QSqlQuery q = db::exec(QStringLiteral("DELETE FROM RecSocUsuario") + kComoLido,
                           {socio, dates::toIso(dates::monthStart(periodo)), lido});
    return q.numRowsAffected() == 1;
}

// Writes one line per calendar year in the range. The first line is padded with blanks for the
// months before the start, and the last line up to twelve. Example: November to the next February
// gives 10 blanks plus 2 marks, then 2 marks plus 10 blanks. The months in recebidos must be month
// starts to match m.
QList<LinhaAno> MontaMeses(const QDate& inicio, const QDate& fim, const QDate& cadastro, const QSet<QDate>& recebidos, Tipo tipo)
{
    QList<LinhaAno> anos;
    const QDate s = dates::monthStart(inicio);
    const QDate e = dates::monthStart(fim);
    anos.append(LinhaAno{s.year(), {}});
    for (int m = 1; m < s.month(); ++m)
        anos.last().marcas << QStringLiteral(" ");
    for (QDate m = s; m <= e; m = m.addMonths(1)) {
        if (m.year() != anos.last().ano)
            anos.append(LinhaAno{m.year(), {}});
        QString marca;
        // m is a month start, so m <= cadastro also holds for the registration month itself.
        // Registered on 1 or 17 May, May is blank and June is the first month owed.
        if (recebidos.contains(m))
            marca = tipo == Tipo::NaoPagas ? QStringLiteral(" ") : QStringLiteral("S");
        else if (cadastro.isValid() && m <= cadastro)
            marca = QStringLiteral(" ");
        else
            marca = tipo == Tipo::Pagas ? QStringLiteral(" ") : QStringLiteral("N");
        anos.last().marcas << marca;
    }
    // When fim comes before inicio the loop never runs, and the single year is padded to twelve
    // blanks.
    while (anos.last().marcas.size() < 12)
        anos.last().marcas << QStringLiteral(" ");
    return anos;
}

// Keeps the years in their order. Ambas keeps a year that has either mark, so a year of only
// blanks is dropped.
QList<LinhaAno> FiltraMeses(const QList<LinhaAno>& anos, Tipo tipo)
{
    QList<LinhaAno> ficam;
    for (const LinhaAno& a : anos) {
        bool fica = false;
        switch (tipo) {
        case Tipo::NaoPagas:
            fica = a.marcas.contains(QStringLiteral("N"));
            break;
        case Tipo::Pagas:
            fica = a.marcas.contains(QStringLiteral("S"));
            break;
        case Tipo::Ambas:
            fica = a.marcas.contains(QStringLiteral("S")) || a.marcas.contains(QStringLiteral("N"));
            break;
        }
        if (fica)
            ficam.append(a);
    }
    return ficam;
}

// BETWEEN includes both ends, cut to the first day of their months.
db::SqlText ConsultaMesesRecebidos(int socio, const QDate& inicio, const QDate& fim)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT Periodo FROM RecSocUsuario WHERE Tipo_ID = 1 AND Socio_ID = ? "
                          "AND Periodo BETWEEN ? AND ? ORDER BY Periodo"),
           {socio, dates::toIso(dates::monthStart(inicio)), dates::toIso(dates::monthStart(fim))});
    return q;
}

// Periods are read with dates::fromDb. The set is then tested with month starts in MontaMeses.
QSet<QDate> MesesRecebidos(int socio, const QDate& inicio, const QDate& fim)
{
    const db::SqlText consulta = ConsultaMesesRecebidos(socio, inicio, fim);
    QSqlQuery q = db::exec(consulta.sql, consulta.values);
    QSet<QDate> meses;
    while (q.next())
        meses.insert(dates::fromDb(q.value(0)));
    return meses;
}

} // namespace mensalidades
