#pragma once
// What each employer owes, month by month and contribution by contribution. The data of the
// whole selection is read once, one range query per kind (receipts, agreements, periods,
// employment, instalments), each read to its end straight through SQLite; the month rules
// below are plain functions of what was read.
#include "platform/db/SqlText.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>

#include <array>
#include <climits>
#include <utility>
#include <vector>

namespace cobranca {

// The kinds, as Recebimentos.Guia stores them.
enum Guia { Sindical = 1, Negocial = 2, Confederativa = 3, Associativa = 4, Outras = 5, Acordo = 6 };

// The short name a kind prints under "Contrib.".
QString nomeCurto(int guia);

// Which cells the report keeps: "Ambas", "Pagas" or "Não Pagas".
enum class Tipo { Ambas, Pagas, NaoPagas };

// A month of a kind for an employer: nothing due, due and not paid, or paid.
enum class Situacao { NaoDevido, Devido, Pago };

// A month as a number (year * 12 + month - 1), so ranges of months are ranges of integers.
inline int indiceMes(const QDate& d)
{
    return d.year() * 12 + d.month() - 1;
}
// The first day of a month number, by integer arithmetic on the proleptic Gregorian calendar
// (what QDate counts in), so a month's days are had without taking dates apart.
inline QDate mesDoIndice(int indice)
{
    // Days from 1 March of year 0, the leap day at the end of each year so counted.
    const qint64 y = indice / 12 - (indice % 12 < 2 ? 1 : 0);
    const qint64 m = indice % 12 + 1;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 anoDaEra = y - era * 400;
    const qint64 diaDoAno = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    const qint64 diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    // 1721120: the Julian day of 1 March of year 0.
    return QDate::fromJulianDay(era * 146097 + diaDaEra + 1721120);
}

// The months with a receipt of the kinds 1 to 5: one bit per employer, kind and month of a
// range of months set first (a receipt outside it is not kept).
class Recebidos {
public:
    // The range kept, as month numbers; empties what was marked.
    void meses(int primeiro, int ultimo);
    void marca(qint64 patronal, int guia, int mes);
    bool contem(qint64 patronal, int guia, int mes) const { return contem(doPatronal(patronal), guia, mes); }
    // The bits of an employer (null: no receipt), found once for all its months.
    const quint64* doPatronal(qint64 patronal) const;
    bool contem(const quint64* bits, int guia, int mes) const
    {
        if (!bits || guia < 1 || guia > 5 || mes < m_primeiro || mes >= m_primeiro + m_meses)
            return false;
        const int b = bit(guia, mes);
        return (bits[b / 64] >> (b % 64)) & 1;
    }

private:
    int bit(int guia, int mes) const { return (guia - 1) * m_meses + (mes - m_primeiro); }
    // Codes up to this one find their first word in a table by code; others through a hash.
    static constexpr qint64 kCodigosNaTabela = 1 << 21;
    int m_primeiro = 0;
    int m_meses = 0;                   // months in the range
    int m_palavras = 0;                // 64-bit words of an employer
    std::vector<quint32> m_tabela;     // by code: the employer's first word + 1 (0: no receipt)
    QHash<qint64, qsizetype> m_inicio; // the first word of the other codes with a receipt
    std::vector<quint64> m_bits;
};

struct Patronal {
    qint64 id = 0;
    QDate inicio;       // InicioAtividade; invalid: active from always
    QVariant categoria; // Categoria_ID; null: none
};

struct Vinculo {
    QDate inicio; // admission (or the member's registration, as the union record says)
    QDate fim;    // dismissal; invalid: still employed
};

struct Parcelas {
    int total = 0;
    int recebidas = 0;
};

// What the range queries read for the whole selection.
struct Dados {
    Recebidos recebidos;                           // employers' months with a receipt of kinds 1 to 5
    QHash<int, QDate> fimNegocial;                 // ParamNegocial: PeriodoFim by year (invalid: none stored)
    QHash<qint64, QSet<int>> acordos;              // months of Acordos by employer
    QHash<qint64, QList<QDate>> periodosNegocial;  // negotiated periods by category
    QHash<qint64, QSet<int>> periodosOrcamentaria; // months of the other slips' periods by category
    QHash<qint64, QList<Vinculo>> vinculos;        // employment of active members by employer
    QHash<qint64, QHash<int, Parcelas>> parcelas;  // agreement instalments due by employer and month
    bool associativaUltimoDia = false;             // the associative month is tested on its last day
};

// The month rule of a kind for the month `mes` (its first day).
Situacao situacao(int guia, const Patronal& p, const QDate& mes, const Dados& d);
// The cell a month prints: "S", "N" or blank, as the chosen type keeps it.
QString celula(Situacao s, Tipo tipo);

// One line of the report: a kind, a year and its twelve month cells ('S', 'N' or ' ').
struct Linha {
    int guia = 0;
    int ano = 0;
    std::array<char, 12> meses = branca();
    bool operator==(const Linha&) const = default;
    static std::array<char, 12> branca()
    {
        std::array<char, 12> b;
        b.fill(' ');
        return b;
    }
};

// The lines of one kind for an employer over the months from `inicio` to `fim`: one line a year,
// blank cells outside the range.
QList<Linha> linhas(int guia, const Patronal& p, const QDate& inicio, const QDate& fim, Tipo tipo, const Dados& d);
// Whether a line holds something of the chosen type.
bool fica(const Linha& linha, Tipo tipo);
// Drops the lines that hold nothing of the chosen type.
QList<Linha> filtra(const QList<Linha>& linhas, Tipo tipo);

// What the month rules need of one employer, found once for all its months and kinds (null:
// nothing of that kind). Holds references to the employer and the data.
struct DoPatronal {
    DoPatronal(const Patronal& patronal, const Dados& d);
    // Whether the employer has an agreement in a year (the last year asked kept).
    bool acordoNoAno(int ano) const;
    // Whether a month's first day is after the activity's start (always without a start).
    bool depoisDoInicio(int mes) const { return mes > mesDoInicio; }
    // Whether a member counts for the associative contribution in a month.
    bool associadoNoMes(int mes) const;

    const Patronal& p;
    int mesDoInicio; // the month of the activity's start (lowest without one)
    const quint64* pagos;
    const QSet<int>* acordos;
    const QList<Vinculo>* vinculos;
    const QHash<int, Parcelas>* parcelas;
    const QList<QDate>* periodosNegocial = nullptr;
    const QSet<int>* periodosOrcamentaria = nullptr;

private:
    mutable int m_ano = -1;
    mutable bool m_acordoNoAno = false;
    // The months in which a member counts (from, up to but not including), and the first month
    // the employer's start lets count.
    QVarLengthArray<std::pair<int, int>, 8> m_associados;
    int m_associadosDesde = 0;
};

// A range of months gone through for one employer after another, as linhas() goes through it:
// the days of its months made once.
class Meses {
public:
    Meses(const QDate& inicio, const QDate& fim);
    // Appends the lines of a kind for an employer to `out`, only those that hold something of
    // the chosen type.
    void linhas(int guia, const DoPatronal& e, Tipo tipo, const Dados& d, QList<Linha>& out) const;
    // Appends every line, kept or not.
    void todas(int guia, const DoPatronal& e, Tipo tipo, const Dados& d, QList<Linha>& out) const;

private:
    int m_primeiro = 0, m_ultimo = -1; // month numbers
    std::vector<QDate> m_dias;         // the first day of each month of the range and of the one after it
};

struct Selecao {
    QDate inicio, fim;                    // months of every kind but the negotiated one
    QDate inicioNegocial, fimNegocial;    // months of the negotiated kind
    QList<int> guias;                     // the ticked kinds
    QVariant patronal;                    // only this employer; null: every one
    bool associativaDataAdmissao = false; // members count from their admission, else from their registration
    bool associativaUltimoDia = false;
};

// Reads what the ticked kinds need for the selection (one query per kind). Throws db::Error.
Dados carrega(const QSqlDatabase& banco, const Selecao& s);

// The two long reads: the receipts of some kinds over a range of months (employer, month, kind),
// and the agreement instalments due in a range (employer, due date, date received).
db::SqlText consultaRecebidos(const QList<int>& guias, const QDate& inicio, const QDate& fim, const QVariant& patronal);
db::SqlText consultaParcelas(const QDate& inicio, const QDate& fim, const QVariant& patronal);

// ---- the dunning letter

// The employers that owe confederative or negotiated months over a range, and the order of
// their list.
enum class OrdemDevedores { Escritorio, Codigo, Nome };

struct FiltroDevedores {
    QDate inicio, fim; // months
    QVariant setor;    // null: every sector
    QVariant escritorio;
    OrdemDevedores ordem = OrdemDevedores::Escritorio;
};

struct Devedor {
    qint64 patronal = 0;
    QString razaoSocial;
    QVariant escritorio; // Escritorio_ID
    QString nomeEscritorio;
};

// Per employer and contribution, months due less receipts, at least 0; the confederative
// months from the later of the start month and the activity's start, the negotiated ones the
// periods of its category, for employers active since the start month; each only where the
// employer is flagged for it. Employers whose total is above 0, in the order asked.
QList<Devedor> devedores(const QSqlDatabase& banco, const FiltroDevedores& f);
// Its statement (Patronal_ID, RazaoSocial, Escritorio_ID, Escritorio).
db::SqlText consultaDevedores(const FiltroDevedores& f);

// The data of the letters of the ticked employers, in the list's order: Empresa ("0000 - name"),
// Responsavel, Telefone (of the sector), Escritorio_ID.
QList<QVariantMap> selecionados(const QSqlDatabase& banco, const QList<qint64>& patronais, OrdemDevedores ordem);

} // namespace cobranca
