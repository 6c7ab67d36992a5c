#pragma once
// The user members' monthly fees (table RecSocUsuario) as the fee grid and the fees receivable
// report see them, without widgets: which months of a year can be charged, what each cell of
// the grid shows, what a typed amount writes, and the marks "S" and "N" of the report.
#include "platform/db/SqlText.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace mensalidades {

// The text of a month that cannot be charged (before the registration month, or from the
// cancellation month on). A cell holding it is never written and cannot be edited.
inline const QString kBloqueado = QStringLiteral("     ");

// One month of the grid: the stored receipt when there is one (all null otherwise, but the
// member type, which is always 1).
struct Celula {
    QVariant valor; // centavos
    QVariant socio;
    QVariant periodo; // QDate
    QVariant tipo = 1;
    QVariant tarifa;
    QString texto;
    bool recebido() const { return !socio.isNull(); }
    bool bloqueado() const { return texto == kBloqueado; }
};
using Ano = std::array<Celula, 12>;

struct Recebido {
    int mes = 0; // 1..12
    QDate periodo;
    qint64 valor = 0;
    qint64 tarifa = 0;
    int socio = 0;
};

// The twelve cells of a year from what was received that year.
Ano MontaAno(int ano, const QDate& cadastro, const QDate& cancelamento, const QList<Recebido>& recebidos);
// The receipts of one member in one year, read through the table's unique index.
QList<Recebido> RecebidosDoAno(int socio, int ano);
db::SqlText ConsultaRecebidosDoAno(int socio, int ano);
// The user members the fee form walks, one key at a time: those with a registration date, by
// number.
QString SqlSociosUsuarios();
// The member's year as the grid shows it.
Ano CarregaMensalidades(int socio, int ano, const QDate& cadastro, const QDate& cancelamento);

// What a typed cell means. Empty texts (and the marker) write nothing; an amount that is not
// well formed, zero or negative is refused; an amount equal to what was stored writes nothing.
struct Gravacao {
    enum Acao { Nada, Invalido, Inclui, Altera };
    Acao acao = Nada;
    qint64 valor = 0;
};
Gravacao AvaliaCelula(const QString& texto, const Celula& celula);
// The amount as the grid shows it ("1.234,50").
QString FormataValor(qint64 centavos);

// ---- Writes (bound values; the fee receipt is unique per member and month).
// False, and nothing written, when that month was registered meanwhile (at another desk).
bool IncluiRecebimento(int socio, qint64 tarifa, qint64 valor, const QDate& periodo, const QString& usuario);
// Change and delete carry the amount the grid read and shows (`lido`): false, and nothing
// written, when the row is no longer there or holds another amount (another desk changed or
// deleted it meanwhile).
bool AlteraRecebimento(int socio, const QDate& periodo, qint64 valor, qint64 lido);
bool ExcluiRecebimento(int socio, const QDate& periodo, qint64 lido);

// ---- The fees receivable report.
enum class Tipo { Ambas, Pagas, NaoPagas };
// One year of a member: "S" received, "N" owed, " " nothing to show, January to December.
struct LinhaAno {
    int ano = 0;
    QStringList marcas; // twelve one-character texts
    bool operator==(const LinhaAno&) const = default;
};
// The years of the range [inicio, fim] (months) for a member registered on `cadastro` (null:
// every month owed), with the months received. The registration month and those before it are
// never owed.
QList<LinhaAno> MontaMeses(const QDate& inicio, const QDate& fim, const QDate& cadastro, const QSet<QDate>& recebidos, Tipo tipo);
// Drops the years with nothing of the kind chosen.
QList<LinhaAno> FiltraMeses(const QList<LinhaAno>& anos, Tipo tipo);
// The months received by a member between two months.
QSet<QDate> MesesRecebidos(int socio, const QDate& inicio, const QDate& fim);
db::SqlText ConsultaMesesRecebidos(int socio, const QDate& inicio, const QDate& fim);

} // namespace mensalidades
