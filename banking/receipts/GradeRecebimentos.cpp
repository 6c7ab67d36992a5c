/*
 * Builds, for one employer and one year, the twelve-cell grids of the receipts screen, one per
 * contribution kind. It does this in two steps. `contexto` gathers the year's facts into a
 * Contexto: inactive months as bits, the months due for Negocial and Outras Guias, active members
 * per month, and the receipts stored per kind position and month. `monta` then turns each month's
 * facts into a cell with `regraCelula` and adds up the received amounts. `le` builds all five
 * grids from one context, in kOrdem order. `leGrade` builds one kind from a context narrowed to
 * it. Both run their statements inside one db::ReadTransaction, and both read `m_regras`, so
 * `setRegras` must come first.
 */
#include "banking/receipts/GradeRecebimentos.h"

#include "banking/store/ReceiptStore.h"

#include <QVariant>

namespace receipts {

const QString kTextoNaoDevido = QStringLiteral("     ");
const QString kTextoInativa = QStringLiteral(" INATIVA ");

namespace {

// A column the record lacks gives an invalid QVariant, so its switch reads false.
bool flag(const QSqlRecord& r, const char* name)
{
    return r.value(QString::fromLatin1(name)).toBool();
}

// The first day of the month, in dates::toIso form. The queries compare it with the stored Periodo
// and date columns.
QString iso(int ano, int mes)
{
    return dates::toIso(QDate(ano, mes, 1));
}

// The month (1-12) of a stored date of the year, 0 when it is not of that year.
int mesDe(const QVariant& valor, int ano)
{
    const QDate d = dates::fromDb(valor);
    return d.isValid() && d.year() == ano ? d.month() : 0;
}

// The kinds in the order the screen fills its grids.
constexpr std::array<int, 5> kOrdem{Associativa, Confederativa, Sindical, Negocial, OutrasGuias};

// Linear search over the five kinds. It returns -1 for any other value; `contexto` skips such
// rows, while `monta` and `Ano::grade` expect one of the five.
int posicao(int guia)
{
    for (int i = 0; i < int(kOrdem.size()); ++i)
        if (kOrdem[i] == guia)
            return i;
    return -1;
}

} // namespace

RegrasRecebimento RegrasRecebimento::of(const QSqlRecord& s)
{
    RegrasRecebimento r;
    r.controlaConfederativa = flag(s, "ControlaConfederativa");
    r.controlaSindical = flag(s, "ControlaSindical");
    r.controlaNegocial = flag(s, "ControlaNegocial");
    r.controlaOrcamentaria = flag(s, "ControlaOrcamentaria");
    r.controlaAssociativa = flag(s, "ControlaAssociativa");
    r.sindicalAberta = flag(s, "SindicalAberta");
    r.associativaAberta = flag(s, "AssociativaAberta");
    r.associativaDataAdmissao = flag(s, "AssociativaDataAdmissao");
    r.recebeAssociativaMesCadSocio = flag(s, "RecebeAssociativaMesCadSocio");
    r.mostrarTotais = flag(s, "MostrarTotaisRecebimento");
    return r;
}

// Worked cases. With inicioAtividade on 15 March, February gives NaoDevido, because 1 March is
// later than 1 February, while March goes on to the later rules. With dataBaixa on 10 May, May is
// still weighed and June gives NaoDevido. Inactivity comes before receipt, so a receipt in an
// inactive month shows as Inativa and stays out of the grid's total.
Celula regraCelula(int guia, const QDate& d, const FatosMes& f, const RegrasRecebimento& r)
{
    if (f.inativa)
        return Celula::Inativa;
    if (f.inicioAtividade.isValid() && dates::monthStart(f.inicioAtividade) > d)
        return Celula::NaoDevido;
    if (f.dataBaixa.isValid() && f.dataBaixa < d)
        return Celula::NaoDevido;
    if (f.recebido)
        return Celula::Recebido;
    bool devido = false;
    switch (guia) {
    case Confederativa:
        devido = r.controlaConfederativa;
        break;
    case Sindical:
        // An open Sindical is due every month. A controlled one is due only in March.
        devido = r.sindicalAberta || (r.controlaSindical && d.month() == 3);
        break;
    case Negocial:
        devido = r.controlaNegocial && f.mesDevido;
        break;
    case OutrasGuias:
        devido = r.controlaOrcamentaria && f.mesDevido;
        break;
    case Associativa:
        // sociosAtivos is counted per month by `sociosAtivos`, so a month with no active member is
        // not due unless the kind is open.
        devido = r.associativaAberta || (r.controlaAssociativa && f.sociosAtivos > 0);
        break;
    // Any other kind is never due.
    default:
        break;
    }
    return devido ? Celula::Devido : Celula::NaoDevido;
}

QString textoValor(qint64 centavos)
{
    return money::format(centavos, true);
}

QString CelulaMes::texto() const
{
    switch (celula) {
    case Celula::NaoDevido:
        return kTextoNaoDevido;
    case Celula::Inativa:
        return kTextoInativa;
    case Celula::Recebido:
        return textoValor(valor);
    case Celula::Devido:
        break;
    }
    return {};
}

// posicao gives -1 for an unknown kind. As size_t that index is out of range, and at() throws
// std::out_of_range.
const GradeAno& LeitorRecebimentos::Ano::grade(int guia) const
{
    return grades.at(size_t(posicao(guia)));
}

// The three quint16 fields hold month m at bit m-1. `existe` separates a stored receipt of value
// zero from no receipt at all.
struct LeitorRecebimentos::Contexto {
    quint16 inativos = 0;
    quint16 negocial = 0;
    quint16 outras = 0;
    std::array<int, 12> socios{};
    struct Lido {
        bool existe = false;
        qint64 id = 0;
        qint64 valor = 0;
    };
    std::array<std::array<Lido, 12>, 5> recebidos{}; // by position of the kind
};

LeitorRecebimentos::LeitorRecebimentos(const QSqlDatabase& database) : m_sql(database)
{
}

// The query keeps only periods that overlap the year: a start on or before 1 December, and an end
// that is open or on or after 1 January. A month is inactive when its first day falls inside a
// period. For a period from 15 March to 20 June, April, May and June are set, but March is not.
// Overlapping periods simply OR together, and a period without a valid start adds nothing.
quint16 LeitorRecebimentos::mesesInativos(int patronal, int ano)
{
    auto q = run(QStringLiteral("SELECT DataInicio, DataFim FROM PeriodosPatronalInativo "
                                      "WHERE Patronal_ID = ? AND DataInicio <= ? AND (DataFim IS NULL OR DataFim >= ?)"),
                       {patronal, iso(ano, 12), iso(ano, 1)});
    quint16 meses = 0;
    while (q.next()) {
        const QDate inicio = dates::fromDb(q.value(0));
        const QDate fim = dates::fromDb(q.value(1));
        for (int m = 1; m <= 12; ++m) {
            const QDate d(ano, m, 1);
            if (inicio.isValid() && d >= inicio && (!fim.isValid() || d <= fim))
                meses |= quint16(1u << (m - 1));
        }
    }
    return meses;
}

quint16 LeitorRecebimentos::mesesNegocial(const PatronalAno& p, int ano)
{
    // The agreements of the year decide; after the end of the year's agreement window the
    // category's months complete them. Without agreements the category's months are due.
    quint16 acordos = 0;
    auto qa = run(QStringLiteral("SELECT Periodo FROM Acordos WHERE Patronal_ID = ? AND Periodo >= ? AND Periodo < ?"),
                        {p.patronal, iso(ano, 1), iso(ano + 1, 1)});
    while (qa.next())
        if (const int m = mesDe(qa.value(0), ano))
            acordos |= quint16(1u << (m - 1));

    QDate fim;
    bool categoriaApos = true;
    // With agreements, the category only fills months after the year's PeriodoFim. If
    // ParamNegocial has no valid end for the year, the agreements alone decide.
    if (acordos) {
        auto qp = run(QStringLiteral("SELECT PeriodoFim FROM ParamNegocial WHERE Ano = ?"), {ano});
        fim = qp.next() ? dates::fromDb(qp.value(0)) : QDate();
        categoriaApos = fim.isValid();
    }
    quint16 categoria = 0;
    if (categoriaApos && p.categoria != 0) {
        auto qc = run(QStringLiteral("SELECT P.Periodo FROM CategoriasPeriodo CP "
                                           "JOIN Periodos P ON P.PeriodoRecebimento_ID = CP.PeriodoRecebimento_ID "
                                           "WHERE CP.Categoria_ID = ? AND P.Periodo >= ? AND P.Periodo < ?"),
                            {p.categoria, iso(ano, 1), iso(ano + 1, 1)});
        while (qc.next()) {
            const QDate d = dates::fromDb(qc.value(0));
            const int m = mesDe(qc.value(0), ano);
            // For example, agreements in March and April with an end on 30 June, plus category
            // months every month, give March, April and July to December. Without agreements,
            // every category month counts.
            if (m && (!acordos || d > fim))
                categoria |= quint16(1u << (m - 1));
        }
    }
    return acordos | categoria;
}

quint16 LeitorRecebimentos::mesesOutrasGuias(const PatronalAno& p, int ano)
{
    // Without a category there are no months due, and no statement runs.
    if (p.categoria == 0)
        return 0;
    auto q = run(QStringLiteral("SELECT P.Periodo FROM CategPeriodoOrcament CP "
                                      "JOIN PeriodosOrcamentaria P ON P.PeriodoOrcamentaria_ID = CP.PeriodoOrcamentaria_ID "
                                      "WHERE CP.Categoria_ID = ? AND P.Periodo >= ? AND P.Periodo < ?"),
                       {p.categoria, iso(ano, 1), iso(ano + 1, 1)});
    quint16 meses = 0;
    while (q.next())
        if (const int m = mesDe(q.value(0), ano))
            meses |= quint16(1u << (m - 1));
    return meses;
}

std::array<int, 12> LeitorRecebimentos::sociosAtivos(int patronal, int ano)
{
    // Active members employed by the employer on the month's first day, or, when members
    // admitted (registered) during the month count, on its last day.
    const QString inicio =
        m_regras.associativaDataAdmissao ? QStringLiteral("PS.DataAdmissao") : QStringLiteral("S.DataCadastro");
    auto q = run(
        QStringLiteral("SELECT ") + inicio
            + QStringLiteral(", PS.DataDemissao FROM PatronalSocio PS "
                             "JOIN Socios S ON S.Tipo_ID = PS.Tipo_ID AND S.Socio_ID = PS.Socio_ID "
                             "WHERE PS.Patronal_ID = ? AND S.Ativo <> 0 AND (PS.DataDemissao IS NULL OR PS.DataDemissao > ?)"),
        {patronal, iso(ano, 1)});
    std::array<int, 12> socios{};
    while (q.next()) {
        const QDate desde = dates::fromDb(q.value(0));
        const QDate demissao = dates::fromDb(q.value(1));
        if (!desde.isValid())
            continue;
        for (int m = 1; m <= 12; ++m) {
            const QDate primeiro(ano, m, 1);
            // The test date is the first day of the month, or its last day when members admitted
            // during the month count. Admitted on 10 April, a member counts from April under the
            // last-day rule and from May otherwise. A member counts while the test date is before
            // the dismissal. Dismissed on 1 June, the member is not counted in June under the
            // first-day rule.
            const QDate data = m_regras.recebeAssociativaMesCadSocio ? primeiro.addMonths(1).addDays(-1) : primeiro;
            if (desde <= data && (!demissao.isValid() || data < demissao))
                ++socios[size_t(m - 1)];
        }
    }
    return socios;
}

LeitorRecebimentos::Contexto LeitorRecebimentos::contexto(const PatronalAno& p, int ano, bool todos, int guia)
{
    Contexto c;
    c.inativos = mesesInativos(p.patronal, ano);
    if ((todos || guia == Negocial) && m_regras.controlaNegocial)
        c.negocial = mesesNegocial(p, ano);
    if ((todos || guia == OutrasGuias) && m_regras.controlaOrcamentaria)
        c.outras = mesesOutrasGuias(p, ano);
    if ((todos || guia == Associativa) && m_regras.controlaAssociativa && !m_regras.associativaAberta)
        c.socios = sociosAtivos(p.patronal, ano);

    QString sql = QStringLiteral("SELECT Periodo, Guia, Valor, Recebimento FROM Recebimentos "
                                 "WHERE Patronal_ID = ? AND Periodo >= ? AND Periodo < ?");
    QVariantList params{p.patronal, iso(ano, 1), iso(ano + 1, 1)};
    if (!todos) {
        sql += QStringLiteral(" AND Guia = ?");
        params << guia;
    }
    auto q = run(sql, params);
    while (q.next()) {
        const int m = mesDe(q.value(0), ano);
        const int pos = posicao(q.value(1).toInt());
        // Rows dated outside the year, or of a kind outside kOrdem, are dropped.
        if (m == 0 || pos < 0)
            continue;
        // A second row for the same kind and month replaces the one read before it.
        auto& lido = c.recebidos[size_t(pos)][size_t(m - 1)];
        lido.existe = true;
        lido.valor = q.value(2).toLongLong();
        lido.id = q.value(3).toLongLong();
    }
    return c;
}

// `pos` indexes recebidos unchecked, so `guia` must be one of the five kinds. The total adds only
// cells that came out as Recebido.
GradeAno LeitorRecebimentos::monta(int guia, const PatronalAno& p, int ano, const Contexto& c) const
{
    GradeAno g;
    g.guia = guia;
    const int pos = posicao(guia);
    for (int m = 1; m <= 12; ++m) {
        const auto bit = quint16(1u << (m - 1));
        const auto& lido = c.recebidos[size_t(pos)][size_t(m - 1)];
        FatosMes f;
        f.inicioAtividade = p.inicioAtividade;
        f.dataBaixa = p.dataBaixa;
        f.inativa = c.inativos & bit;
        f.recebido = lido.existe;
        // Only Negocial and Outras Guias weigh the months-due bits. For the other kinds the flag
        // stays false.
        f.mesDevido = guia == Negocial ? bool(c.negocial & bit) : guia == OutrasGuias ? bool(c.outras & bit) : false;
        f.sociosAtivos = c.socios[size_t(m - 1)];
        CelulaMes& cel = g.meses[size_t(m - 1)];
        cel.celula = regraCelula(guia, QDate(ano, m, 1), f, m_regras);
        if (cel.celula == Celula::Recebido) {
            cel.recebimento = lido.id;
            cel.valor = lido.valor;
            g.total += lido.valor;
        }
    }
    return g;
}

LeitorRecebimentos::Ano LeitorRecebimentos::le(const PatronalAno& p, int ano)
{
    db::ReadTransaction leitura(m_sql.database());
    // A single context serves all five grids. Its receipts query has no filter on the kind.
    const Contexto c = contexto(p, ano, true, 0);
    Ano a;
    for (size_t i = 0; i < kOrdem.size(); ++i)
        a.grades[i] = monta(kOrdem[i], p, ano, c);
    return a;
}

GradeAno LeitorRecebimentos::leGrade(const PatronalAno& p, int ano, int guia)
{
    db::ReadTransaction leitura(m_sql.database());
    // The context is narrowed to `guia`, so only that kind's receipts and facts are read.
    return monta(guia, p, ano, contexto(p, ano, false, guia));
}

} // namespace receipts
