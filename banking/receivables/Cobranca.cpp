/*
 * Works out, for one employer, contribution kind and month, whether the month is not due, due or
 * paid. It turns a range of months into one line of marks per calendar year, and it also builds
 * the queries for the dunning letter. carrega reads everything a report needs into one Dados. A
 * DoPatronal is then built per employer and holds pointers into that Dados, so the Dados must
 * outlive it and stay unchanged. Meses walks a month range and runs the rule of the kind, which
 * porGuia picks at compile time. marca and fica turn situations into 'S', 'N' or blank and filter
 * the lines by Tipo.
 */
#include "banking/receivables/Cobranca.h"

#include "core/helpers/Guias.h"
#include "platform/db/Database.h"
#include "platform/db/IsoDate.h"
#include "platform/db/Rows.h"
#include "platform/db/SqlText.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <type_traits>

namespace cobranca {

namespace {

// Qt::ISODate gives yyyy-MM-dd, the text every query here binds as a date bound.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

QDate primeiroDia(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

QDate ultimoDia(const QDate& d)
{
    // Used as the inclusive upper bound of BETWEEN. Where a query also meets stored times, '
    // 23:59:59' is appended so rows of that last day still match.
    return QDate(d.year(), d.month(), d.daysInMonth());
}

// A stored month (ISO text) as its month number, computed by the database.
QString indiceMesSql(const QString& coluna)
{
    // Year times 12 plus month minus one, read from fixed text positions. For example '2023-04-10'
    // gives 2023*12+3 = 24279, the numbering mesLido uses, so month numbers from SQL and from C++
    // can be compared and subtracted.
    return QStringLiteral("(CAST(substr(%1, 1, 4) AS INTEGER) * 12 + CAST(substr(%1, 6, 2) AS INTEGER) - 1)").arg(coluna);
}

// The month number of a stored date: a "YYYY-MM-DD" text (a time may follow) taken as integers;
// any other text as the rows read dates. -1: not a date.
int mesLido(const db::Rows& r, int coluna)
{
    db::DiaIso dia;
    if (db::leDiaIso(r.utf8(coluna), dia))
        return dia.ano * 12 + dia.mes - 1;
    // Fallback for text not in that form. An invalid date returns -1, which makes carrega skip the
    // row.
    const QDate d = r.date(coluna);
    return d.isValid() ? indiceMes(d) : -1;
}

// Forward-only, since each result is read once in order. A failed exec throws db::Error with the
// driver's text, so callers never see a half-run query.
QSqlQuery executa(const QSqlDatabase& banco, const db::SqlText& q)
{
    QSqlQuery query(banco);
    query.setForwardOnly(true);
    if (!q.exec(query))
        throw db::Error(QStringLiteral("Não foi possível ler as contribuições a receber."), query.lastError().text());
    return query;
}

// A month of the report: its number, its first day and the first day of the next one (the
// dates made once, so the rules compare days without taking dates apart).
struct Mes {
    int indice;
    QDate primeiro, proximo;
    // Integer division, which gives the right year for the nonnegative month numbers of real
    // dates.
    int ano() const { return indice / 12; }
};

Mes mesDe(int indice)
{
    return {indice, mesDoIndice(indice), mesDoIndice(indice + 1)};
}

// Returns null when the key is absent. The pointer aims into the map's own storage and stays good
// only while the map is not changed.
template <typename Mapa> const typename Mapa::mapped_type* doMapa(const Mapa& mapa, qint64 chave)
{
    const auto it = mapa.constFind(chave);
    return it == mapa.constEnd() ? nullptr : &*it;
}

// Negotiated rule for a month not already paid. Without an agreement in the month's year, the
// month is due when any negotiated period of the employer's category falls in it. With an
// agreement in that year, a covered month is due; any other month is due only if a period in it
// comes after that year's end date in ParamNegocial. Example: an agreement for March only and a
// year end of June 30. A period on July 15 makes July due; one on May 10 does not.
Situacao negocial(const DoPatronal& e, const Mes& mes, const Dados& d)
{
    if (!e.depoisDoInicio(mes.indice))
        return Situacao::NaoDevido;
    // An invalid depoisDe means no lower bound. A category without periods never makes a month due
    // here.
    auto periodoNoMes = [&](const QDate& depoisDe) {
        if (!e.periodosNegocial)
            return false;
        for (const QDate& per : *e.periodosNegocial)
            if (per >= mes.primeiro && per < mes.proximo && (!depoisDe.isValid() || per > depoisDe))
                return true;
        return false;
    };
    if (e.acordoNoAno(mes.ano())) {
        if (e.acordos->contains(mes.indice))
            return Situacao::Devido;
        const auto param = d.fimNegocial.constFind(mes.ano());
        // A parameters row without an end date compares with nothing.
        if (param != d.fimNegocial.constEnd() && param->isValid() && periodoNoMes(*param))
            return Situacao::Devido;
        return Situacao::NaoDevido;
    }
    return periodoNoMes(QDate()) ? Situacao::Devido : Situacao::NaoDevido;
}

// The rule of each kind for a month, the kind known where it is called (a range of months goes
// through one rule).
template <int Guia> Situacao situacaoDe(const DoPatronal& e, const Mes& mes, const Dados& d)
{
    if constexpr (Guia == Acordo) {
        // Every instalment of the month must have been received for the month to count as paid.
        const Parcelas n = e.parcelas ? e.parcelas->value(mes.indice) : Parcelas();
        if (n.total == 0)
            return Situacao::NaoDevido;
        return n.recebidas == n.total ? Situacao::Pago : Situacao::Devido;
    } else {
        // Every other kind is paid as soon as a receipt of that kind exists for the month, before
        // its own rule is consulted.
        if (d.recebidos.contem(e.pagos, Guia, mes.indice))
            return Situacao::Pago;
        bool devido = false;
        if constexpr (Guia == Sindical)
            devido = mes.indice % 12 == 2 && e.depoisDoInicio(mes.indice);
        else if constexpr (Guia == Negocial)
            return negocial(e, mes, d);
        else if constexpr (Guia == Confederativa)
            devido = e.depoisDoInicio(mes.indice);
        else if constexpr (Guia == Associativa)
            devido = e.associadoNoMes(mes.indice);
        else if constexpr (Guia == Outras)
            devido = e.depoisDoInicio(mes.indice) && e.periodosOrcamentaria && e.periodosOrcamentaria->contains(mes.indice);
        // A kind with none of these rules (the 0 of porGuia) reaches here with devido false, so it
        // is never due.
        return devido ? Situacao::Devido : Situacao::NaoDevido;
    }
}

// Calls `f` with the kind as a constant (0 for a kind the report does not know).
template <typename F> auto porGuia(int guia, F f)
{
    // Turning the runtime code into a template argument lets Meses::todas pick the rule once for a
    // whole range instead of once per month. Every case must return the same type, since auto
    // deduces the function's result from them.
    switch (guia) {
    case Sindical:
        return f(std::integral_constant<int, Sindical>());
    case Negocial:
        return f(std::integral_constant<int, Negocial>());
    case Confederativa:
        return f(std::integral_constant<int, Confederativa>());
    case Associativa:
        return f(std::integral_constant<int, Associativa>());
    case Outras:
        return f(std::integral_constant<int, Outras>());
    case Acordo:
        return f(std::integral_constant<int, Acordo>());
    default:
        return f(std::integral_constant<int, 0>());
    }
}

Situacao situacaoDoMes(int guia, const DoPatronal& e, const Mes& mes, const Dados& d)
{
    // Suits a single month; ranges go through Meses::todas, which dispatches only once.
    return porGuia(guia, [&](auto g) { return situacaoDe<decltype(g)::value>(e, mes, d); });
}

} // namespace

// Caches one employer's start month (INT_MIN when the start date is invalid), its receipt bits and
// pointers to its agreements, member links and instalments. pagos points into Recebidos' word
// storage, which marca can grow, so the object must be built only after carrega has marked every
// receipt.
DoPatronal::DoPatronal(const Patronal& patronal, const Dados& d)
    : p(patronal), mesDoInicio(patronal.inicio.isValid() ? indiceMes(patronal.inicio) : INT_MIN),
      pagos(d.recebidos.doPatronal(patronal.id)), acordos(doMapa(d.acordos, patronal.id)),
      vinculos(doMapa(d.vinculos, patronal.id)), parcelas(doMapa(d.parcelas, patronal.id))
{
    // Period lists are keyed by category. Without a category, or with no periods loaded, both
    // pointers stay null and no month becomes due through them.
    if (!patronal.categoria.isNull() && (!d.periodosNegocial.isEmpty() || !d.periodosOrcamentaria.isEmpty())) {
        const qint64 categoria = patronal.categoria.toLongLong();
        periodosNegocial = doMapa(d.periodosNegocial, categoria);
        periodosOrcamentaria = doMapa(d.periodosOrcamentaria, categoria);
    }
    // The associative month is tested on its first day, or on its last moment: a start or an
    // admission on the last day is before it, a dismissal on that day is not after it. As months:
    // on the first day, a day counts from its month when it is the 1st, else from the next one;
    // on the last day, from its own month.
    const bool ultimoDia = d.associativaUltimoDia;
    // Example in first-day mode: an admission on 2023-03-15 counts from April 2023, one on
    // 2023-03-01 from March, and a dismissal on 2023-06-10 still includes June. In last-day mode
    // every day maps to its own month, so an admission includes it and a dismissal excludes it.
    const auto aPartirDe = [ultimoDia](const QDate& dia) {
        int ano = 0, mes = 0, dd = 0;
        dia.getDate(&ano, &mes, &dd);
        return ano * 12 + mes - 1 + (!ultimoDia && dd > 1 ? 1 : 0);
    };
    // The employer's start must be before the day tested.
    m_associadosDesde = !patronal.inicio.isValid() ? INT_MIN : ultimoDia ? mesDoInicio : mesDoInicio + 1;
    // Links without a start date are dropped. A missing end becomes INT_MAX, and each link is the
    // half-open interval [de, ate).
    if (vinculos)
        for (const Vinculo& v : *vinculos)
            if (v.inicio.isValid())
                m_associados.append({aPartirDe(v.inicio), v.fim.isValid() ? aPartirDe(v.fim) : INT_MAX});
}

// A month counts when it is not before the employer's first eligible month and lies inside at
// least one link. Overlapping links do no harm.
bool DoPatronal::associadoNoMes(int mes) const
{
    if (mes < m_associadosDesde)
        return false;
    for (const auto& [de, ate] : m_associados)
        if (mes >= de && mes < ate)
            return true;
    return false;
}

// Caches the answer for the last year asked, so a range walked in order scans each year's twelve
// months only once. The cache is written from this const method.
bool DoPatronal::acordoNoAno(int ano) const
{
    if (!acordos)
        return false;
    if (ano != m_ano) {
        m_ano = ano;
        m_acordoNoAno = false;
        for (int m = 0; m < 12 && !m_acordoNoAno; ++m)
            m_acordoNoAno = acordos->contains(ano * 12 + m);
    }
    return m_acordoNoAno;
}

// Resets the bit store for months primeiro..ultimo, so it must run before any marca. Each employer
// gets a block of m_palavras 64-bit words with 5 bits per month. Example: 24 months need 120 bits,
// so (120+63)/64 = 2 words. An end before the start gives zero months, and then every mark is
// dropped.
void Recebidos::meses(int primeiro, int ultimo)
{
    m_primeiro = primeiro;
    m_meses = std::max(0, ultimo - primeiro + 1);
    m_palavras = (5 * m_meses + 63) / 64;
    m_tabela.clear();
    m_inicio.clear();
    m_bits.clear();
}

void Recebidos::marca(qint64 patronal, int guia, int mes)
{
    // Kinds outside Sindical..Outras and months outside the range are ignored, so agreement
    // instalments never land in these bits.
    if (guia < Sindical || guia > Outras || mes < m_primeiro || mes >= m_primeiro + m_meses)
        return;
    size_t inicio = 0;
    // New blocks are zero-filled words appended at the end. Growing m_bits may move it, which
    // leaves stale any pointer doPatronal handed out earlier.
    const auto novo = [this] {
        const size_t at = m_bits.size();
        m_bits.resize(at + size_t(m_palavras), 0);
        return at;
    };
    // Codes below kCodigosNaTabela go through a flat table holding the block offset plus one,
    // where 0 means no block yet. Other codes, negatives included, go through a hash.
    if (patronal >= 0 && patronal < kCodigosNaTabela) {
        if (size_t(patronal) >= m_tabela.size())
            m_tabela.resize(std::max(size_t(patronal) + 1, m_tabela.size() * 2), 0);
        quint32& at = m_tabela[size_t(patronal)];
        if (at == 0)
            at = quint32(novo() + 1);
        inicio = at - 1;
    } else {
        auto it = m_inicio.constFind(patronal);
        if (it == m_inicio.constEnd())
            it = m_inicio.insert(patronal, qsizetype(novo()));
        inicio = size_t(*it);
    }
    const int b = bit(guia, mes);
    m_bits[inicio + size_t(b / 64)] |= quint64(1) << (b % 64);
}

const quint64* Recebidos::doPatronal(qint64 patronal) const
{
    // Null for an employer with no receipt in the range.
    if (patronal >= 0 && patronal < kCodigosNaTabela) {
        if (size_t(patronal) >= m_tabela.size() || m_tabela[size_t(patronal)] == 0)
            return nullptr;
        return m_bits.data() + (m_tabela[size_t(patronal)] - 1);
    }
    const auto it = m_inicio.constFind(patronal);
    return it == m_inicio.constEnd() ? nullptr : m_bits.data() + *it;
}

QString nomeCurto(int guia)
{
    return guias::nome(guia, guias::Recebimento::Curto);
}

Situacao situacao(int guia, const Patronal& p, const QDate& mes, const Dados& d)
{
    // Builds a fresh DoPatronal for just one month; reports over many months should go through
    // Meses to reuse it.
    return situacaoDoMes(guia, DoPatronal(p, d), mesDe(indiceMes(mes)), d);
}

namespace {

char marca(Situacao s, Tipo tipo)
{
    // Tipo blanks what it does not ask for: with Pagas a due month shows blank, and with NaoPagas
    // a paid month shows blank. NaoDevido is always blank.
    if (s == Situacao::Pago && tipo != Tipo::NaoPagas)
        return 'S';
    if (s == Situacao::Devido && tipo != Tipo::Pagas)
        return 'N';
    return ' ';
}

} // namespace

QString celula(Situacao s, Tipo tipo)
{
    return QString(QLatin1Char(marca(s, tipo)));
}

Meses::Meses(const QDate& inicio, const QDate& fim) : m_primeiro(indiceMes(inicio)), m_ultimo(indiceMes(fim))
{
    // m_dias holds the first day of each month plus the first day of the month after the last, so
    // month i runs from m_dias[i] up to m_dias[i+1]. Jan..Mar gives 4 dates; an end before the
    // start leaves it empty.
    for (int m = m_primeiro; m <= m_ultimo + 1 && m_ultimo >= m_primeiro; ++m)
        m_dias.push_back(mesDoIndice(m));
}

void Meses::todas(int guia, const DoPatronal& e, Tipo tipo, const Dados& d, QList<Linha>& out) const
{
    if (m_ultimo < m_primeiro)
        return;
    // Appends one line per calendar year the range touches, each starting from Linha::branca();
    // only months inside the range are written, at their month-of-year position. Example: Nov 2022
    // to Feb 2023 gives a 2022 line with cells 10 and 11 and a 2023 line with cells 0 and 1.
    porGuia(guia, [&](auto g) {
        int ano = INT_MIN;
        char* celulas = nullptr;
        for (int m = m_primeiro; m <= m_ultimo; ++m) {
            if (ano != m / 12) {
                ano = m / 12;
                out.append({guia, ano, Linha::branca()});
                // Taken right after the append and used only until the next one, so a reallocation
                // of out never leaves it pointing at old storage.
                celulas = out.last().meses.data();
            }
            const size_t i = size_t(m - m_primeiro);
            celulas[m % 12] = marca(situacaoDe<decltype(g)::value>(e, {m, m_dias[i], m_dias[i + 1]}, d), tipo);
        }
    });
}

void Meses::linhas(int guia, const DoPatronal& e, Tipo tipo, const Dados& d, QList<Linha>& out) const
{
    // Compacts in place only the lines appended by this call, keeping their order. Lines already
    // in out are left untouched.
    const qsizetype antes = out.size();
    todas(guia, e, tipo, d, out);
    qsizetype ficam = antes;
    for (qsizetype i = antes; i < out.size(); ++i)
        if (fica(out.at(i), tipo)) {
            if (ficam != i)
                out[ficam] = std::move(out[i]);
            ++ficam;
        }
    out.resize(ficam);
}

QList<Linha> linhas(int guia, const Patronal& p, const QDate& inicio, const QDate& fim, Tipo tipo, const Dados& d)
{
    QList<Linha> out;
    // Returns every year line unfiltered; filtra applies the Tipo rule afterwards.
    Meses(inicio, fim).todas(guia, DoPatronal(p, d), tipo, d, out);
    return out;
}

bool fica(const Linha& l, Tipo tipo)
{
    const auto tem = [&l](char c) { return std::find(l.meses.begin(), l.meses.end(), c) != l.meses.end(); };
    // NaoPagas keeps a line with at least one 'N', and Pagas one with at least one 'S'. Any other
    // Tipo keeps a line with at least one cell that is not a space.
    return tipo == Tipo::NaoPagas ? tem('N')
        : tipo == Tipo::Pagas     ? tem('S')
                                  : std::count(l.meses.begin(), l.meses.end(), ' ') < qsizetype(l.meses.size());
}

QList<Linha> filtra(const QList<Linha>& linhas, Tipo tipo)
{
    QList<Linha> out;
    for (const Linha& l : linhas)
        if (fica(l, tipo))
            out.append(l);
    return out;
}

db::SqlText consultaRecebidos(const QList<int>& guias, const QDate& inicio, const QDate& fim, const QVariant& patronal)
{
    // Bounds are the first day of the start month and the last day of the end month. The kind
    // codes go into a bound IN list, and the employer filter is added only for a valid, non-null
    // value.
    QVariantList codigos;
    for (int g : guias)
        codigos << g;
    db::SqlText q;
    q.line(QStringLiteral("SELECT Patronal_ID, Periodo, Guia FROM Recebimentos"));
    q.line(QStringLiteral("WHERE Periodo BETWEEN ? AND ?"), {iso(primeiroDia(inicio)), iso(ultimoDia(fim))});
    const QString in = q.in(codigos);
    q.line(QStringLiteral("AND Guia IN ") + in);
    if (patronal.isValid() && !patronal.isNull())
        q.line(QStringLiteral("AND Patronal_ID = ?"), {patronal});
    return q;
}

db::SqlText consultaParcelas(const QDate& inicio, const QDate& fim, const QVariant& patronal)
{
    // Instalments of agreements that are not cancelled (a null Cancelado counts as not cancelled),
    // due within the range. The upper bound carries a time so due dates stored with one on the
    // last day still match.
    db::SqlText p;
    p.line(QStringLiteral("SELECT G.Patronal_ID, P.Vencimento, P.DataRecebimento"));
    p.line(QStringLiteral("FROM ParcGuiasAcordo P JOIN GuiasAcordo G ON P.GuiaAcordo_ID = G.GuiaAcordo_ID"));
    p.line(QStringLiteral("WHERE P.Vencimento BETWEEN ? AND ?"),
           {iso(primeiroDia(inicio)), iso(ultimoDia(fim)) + QStringLiteral(" 23:59:59")});
    p.line(QStringLiteral("AND (G.Cancelado IS NULL OR G.Cancelado = 0)"));
    if (patronal.isValid() && !patronal.isNull())
        p.line(QStringLiteral("AND G.Patronal_ID = ?"), {patronal});
    return p;
}

Dados carrega(const QSqlDatabase& banco, const Selecao& s)
{
    // Reads each part only when its kind is selected and its range is not empty, so an unselected
    // kind leaves its maps empty.
    Dados d;
    d.associativaUltimoDia = s.associativaUltimoDia;
    const bool umPatronal = s.patronal.isValid() && !s.patronal.isNull();
    const QDate ini = primeiroDia(s.inicio), fim = ultimoDia(s.fim);
    const QDate iniNeg = primeiroDia(s.inicioNegocial), fimNeg = ultimoDia(s.fimNegocial);
    auto doPatronal = [&](db::SqlText& q, const QString& coluna) {
        if (umPatronal)
            q.line(QStringLiteral("AND %1 = ?").arg(coluna), {s.patronal});
    };

    // Receipts over the months of the range: one read for the kinds of the general range and one
    // for the negotiated kind, through the index on month and kind, each row straight into its bit.
    QList<int> geral;
    for (int guia : s.guias)
        if (guia >= Sindical && guia <= Outras && guia != Negocial)
            geral << guia;
    const bool negocial = s.guias.contains(Negocial) && iniNeg <= fimNeg;
    // When the negotiated kind is asked, the bit range spans both ranges. Example: general Jan–Dec
    // 2023 and negotiated Jul 2022–Jun 2023 give Jul 2022 to Dec 2023, yet each kind is read only
    // over its own range.
    d.recebidos.meses(indiceMes(negocial ? std::min(ini, iniNeg) : ini), indiceMes(negocial ? std::max(fim, fimNeg) : fim));
    auto recebidos = [&](const QList<int>& guias, const QDate& de, const QDate& ate) {
        if (guias.isEmpty() || ate < de)
            return;
        const db::SqlText q = consultaRecebidos(guias, de, ate, s.patronal);
        for (db::Rows r(banco, q.sql, q.values); r.next();) {
            const int mes = mesLido(r, 1);
            // Rows with a null employer or an unreadable month are skipped.
            if (!r.isNull(0) && mes >= 0)
                d.recebidos.marca(r.integer(0), int(r.integer(2)), mes);
        }
    };
    recebidos(geral, ini, fim);
    if (negocial)
        recebidos({Negocial}, iniNeg, fimNeg);

    if (s.guias.contains(Negocial) && iniNeg <= fimNeg) {
        // Agreements and negotiated periods are read for whole calendar years, because acordoNoAno
        // and the end-date rule look at all twelve months of a year.
        const QDate anoIni(iniNeg.year(), 1, 1), anoFim(fimNeg.year(), 12, 31);
        // One end date per year. A null end is kept as an invalid date, which negocial ignores.
        for (db::Rows q(banco, QStringLiteral("SELECT Ano, PeriodoFim FROM ParamNegocial")); q.next();)
            d.fimNegocial.insert(int(q.integer(0)), q.date(1));
        db::SqlText a;
        a.line(QStringLiteral("SELECT Patronal_ID, Periodo FROM Acordos WHERE Periodo BETWEEN ? AND ?"),
               {iso(anoIni), iso(anoFim) + QStringLiteral(" 23:59:59")});
        doPatronal(a, QStringLiteral("Patronal_ID"));
        for (db::Rows q(banco, a.sql, a.values); q.next();) {
            const QDate per = q.date(1);
            if (per.isValid())
                d.acordos[q.integer(0)].insert(indiceMes(per));
        }
        db::SqlText p;
        p.line(QStringLiteral("SELECT CP.Categoria_ID, P.Periodo FROM Periodos P "
                              "JOIN CategoriasPeriodo CP ON P.PeriodoRecebimento_ID = CP.PeriodoRecebimento_ID"));
        p.line(QStringLiteral("WHERE P.Periodo BETWEEN ? AND ? AND CP.Categoria_ID IS NOT NULL"),
               {iso(anoIni), iso(anoFim) + QStringLiteral(" 23:59:59")});
        for (db::Rows q(banco, p.sql, p.values); q.next();) {
            const QDate per = q.date(1);
            if (per.isValid())
                d.periodosNegocial[q.integer(0)].append(per);
        }
    }

    if (s.guias.contains(Outras) && ini <= fim) {
        db::SqlText p;
        p.line(QStringLiteral("SELECT CP.Categoria_ID, P.Periodo FROM PeriodosOrcamentaria P "
                              "JOIN CategPeriodoOrcament CP ON P.PeriodoOrcamentaria_ID = CP.PeriodoOrcamentaria_ID"));
        p.line(QStringLiteral("WHERE P.Periodo BETWEEN ? AND ? AND CP.Categoria_ID IS NOT NULL"),
               {iso(ini), iso(fim) + QStringLiteral(" 23:59:59")});
        // Budget periods become month numbers per category, and Outras is due only in those
        // months.
        for (db::Rows q(banco, p.sql, p.values); q.next();) {
            const QDate per = q.date(1);
            if (per.isValid())
                d.periodosOrcamentaria[q.integer(0)].insert(indiceMes(per));
        }
    }

    if (s.guias.contains(Associativa) && ini <= fim) {
        // Active members employed at some time of the range; both key columns join the member.
        const QString inicio = s.associativaDataAdmissao ? QStringLiteral("PS.DataAdmissao") : QStringLiteral("S.DataCadastro");
        db::SqlText v;
        v.line(QStringLiteral("SELECT PS.Patronal_ID, ") + inicio + QStringLiteral(", PS.DataDemissao"));
        v.line(QStringLiteral("FROM PatronalSocio PS JOIN Socios S ON S.Tipo_ID = PS.Tipo_ID AND S.Socio_ID = PS.Socio_ID"));
        v.line(QStringLiteral("WHERE S.Ativo = 1 AND ") + inicio + QStringLiteral(" <= ?"),
               {iso(fim) + QStringLiteral(" 23:59:59")});
        // Together with the line above, keeps links overlapping the range: started by its last
        // day, and not dismissed on or before its first day.
        v.line(QStringLiteral("AND (PS.DataDemissao IS NULL OR PS.DataDemissao > ?)"), {iso(ini)});
        doPatronal(v, QStringLiteral("PS.Patronal_ID"));
        // An employer's members mostly come one after another: each run of them goes into its
        // list at once.
        qint64 patronal = 0;
        QVarLengthArray<Vinculo, 64> seguidos;
        const auto guarda = [&] {
            if (seguidos.isEmpty())
                return;
            QList<Vinculo>& lista = d.vinculos[patronal];
            lista.reserve(lista.size() + seguidos.size());
            for (const Vinculo& v : seguidos)
                lista.append(v);
            seguidos.clear();
        };
        for (db::Rows q(banco, v.sql, v.values); q.next();) {
            if (q.integer(0) != patronal) {
                guarda();
                patronal = q.integer(0);
            }
            seguidos.append({q.date(1), q.date(2)});
        }
        guarda();
    }

    if (s.guias.contains(Acordo) && ini <= fim) {
        const db::SqlText p = consultaParcelas(ini, fim, s.patronal);
        for (db::Rows q(banco, p.sql, p.values); q.next();) {
            const QDate venc = q.date(1);
            if (!venc.isValid() || q.isNull(0))
                continue;
            // Counted by due month. An instalment whose DataRecebimento is neither null nor empty
            // text counts as received.
            Parcelas& n = d.parcelas[q.integer(0)][indiceMes(venc)];
            ++n.total;
            if (!q.isNull(2) && !q.utf8(2).isEmpty())
                ++n.recebidas;
        }
    }
    return d;
}

// ---------------------------------------------------------------- dunning letter

namespace {

QString ordemSql(OrdemDevedores o)
{
    // The names are those of alias P, which both the dunning query's outer select and
    // selecionados' Patronais provide. Unknown values fall back to the office order.
    switch (o) {
    case OrdemDevedores::Codigo:
        return QStringLiteral("P.Patronal_ID");
    case OrdemDevedores::Nome:
        return QStringLiteral("P.RazaoSocial COLLATE PTBR, P.Patronal_ID");
    case OrdemDevedores::Escritorio:
    default:
        return QStringLiteral("P.Escritorio_ID, P.RazaoSocial COLLATE PTBR, P.Patronal_ID");
    }
}

} // namespace

db::SqlText consultaDevedores(const FiltroDevedores& f)
{
    // Gives one row per active employer that owes at least one month. Each of the two counts is
    // floored at zero, and bound values must follow the order of the ? marks in the text.
    const QDate ini = primeiroDia(f.inicio), fim = ultimoDia(f.fim);
    const QString isoIni = iso(ini), isoFim = iso(fim);
    db::SqlText q;
    q.line(QStringLiteral("SELECT Patronal_ID, RazaoSocial, Escritorio_ID, Escritorio FROM ("));
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.Escritorio_ID, E.Nome AS Escritorio,"));
    // Confederative months from the later of the start month and the activity's start.
    q.line(QStringLiteral("CASE WHEN P.Confederativa <> 0 THEN MAX(0, ? - CASE WHEN P.InicioAtividade IS NULL "
                          "OR P.InicioAtividade < ? THEN ? ELSE ")
               + indiceMesSql(QStringLiteral("P.InicioAtividade")) + QStringLiteral(" END + 1"),
           {indiceMes(fim), isoIni, indiceMes(ini)});
    // Example: range Jan–Dec 2023 and activity started 2023-04-10 give 24287 - 24279 + 1 = 9
    // months; with 2 receipts of kind 3, Confed is 7. A start before the range, or none, counts
    // from its first month.
    q.line(QStringLiteral("- (SELECT COUNT(*) FROM Recebimentos R WHERE R.Patronal_ID = P.Patronal_ID "
                          "AND R.Periodo BETWEEN ? AND ? AND R.Guia = 3)) ELSE 0 END AS Confed,"),
           {isoIni, isoFim});
    // Negotiated periods of its category, for employers active since the start month.
    q.line(QStringLiteral("CASE WHEN P.Negocial <> 0 AND P.InicioAtividade <= ? THEN MAX(0, "), {isoIni});
    q.line(QStringLiteral("(SELECT COUNT(*) FROM CategoriasPeriodo CP JOIN Periodos PR "
                          "ON PR.PeriodoRecebimento_ID = CP.PeriodoRecebimento_ID "
                          "WHERE CP.Categoria_ID = P.Categoria_ID AND PR.Periodo BETWEEN ? AND ?)"),
           {isoIni, isoFim});
    q.line(QStringLiteral("- (SELECT COUNT(*) FROM Recebimentos R WHERE R.Patronal_ID = P.Patronal_ID "
                          "AND R.Periodo BETWEEN ? AND ? AND R.Guia = 2)) ELSE 0 END AS Neg"),
           {isoIni, isoFim});
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"));
    q.line(QStringLiteral("WHERE P.Ativo = 1"));
    if (f.setor.isValid() && !f.setor.isNull())
        q.line(QStringLiteral("AND P.Setor_ID = ?"), {f.setor});
    if (f.escritorio.isValid() && !f.escritorio.isNull())
        q.line(QStringLiteral("AND P.Escritorio_ID = ?"), {f.escritorio});
    // The derived table keeps alias P and the columns ordemSql names, so the same ORDER BY works
    // here.
    q.line(QStringLiteral(") AS P WHERE Confed + Neg > 0"));
    q.line(QStringLiteral("ORDER BY ") + ordemSql(f.ordem));
    return q;
}

QList<Devedor> devedores(const QSqlDatabase& banco, const FiltroDevedores& f)
{
    QList<Devedor> out;
    for (QSqlQuery r = executa(banco, consultaDevedores(f)); r.next();)
        out.append({r.value(0).toLongLong(), r.value(1).toString(), r.value(2), r.value(3).toString()});
    return out;
}

QList<QVariantMap> selecionados(const QSqlDatabase& banco, const QList<qint64>& patronais, OrdemDevedores ordem)
{
    QList<QVariantMap> out;
    // Returns at once rather than build an IN list with no values. Codes with no employer yield no
    // map, and rows come in ordemSql order, not in input order.
    if (patronais.isEmpty())
        return out;
    QVariantList codigos;
    for (qint64 c : patronais)
        codigos << c;
    db::SqlText q;
    // Empresa is the code padded to four digits, then ' - ', then the name, so code 42 reads '0042
    // - ' followed by it.
    q.line(QStringLiteral("SELECT (printf('%04d', P.Patronal_ID) || ' - ' || P.RazaoSocial) AS Empresa, S.Responsavel, "
                          "S.Telefone, P.Escritorio_ID"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID"));
    const QString in = q.in(codigos);
    q.line(QStringLiteral("WHERE P.Patronal_ID IN ") + in);
    q.line(QStringLiteral("ORDER BY ") + ordemSql(ordem));
    for (QSqlQuery r = executa(banco, q); r.next();) {
        QVariantMap m;
        m.insert(QStringLiteral("Empresa"), r.value(0));
        m.insert(QStringLiteral("Responsavel"), r.value(1));
        m.insert(QStringLiteral("Telefone"), r.value(2));
        m.insert(QStringLiteral("Escritorio_ID"), r.value(3));
        out.append(m);
    }
    return out;
}

} // namespace cobranca
