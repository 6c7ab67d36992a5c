/*
 * Builds the receipts report and the associative check, plus the helpers that tie employer, town,
 * sector and category lookup combos to a code edit. ConsultaRecebimentos turns a
 * FiltroRecebimentos into SQL whose columns fit one of two layouts: ListagemRecebimentos for the
 * plain list, or ListagemRecebimentosAno for the month grid. TformRelRecebimentos::GeraRelatorio
 * reads the form through filtro(), runs the query and passes the rows to the layout that matches
 * agruparCidade. The check form follows the same path with ConsultaConferenciaAssociativa and
 * ListagemConferenciaAssociativa. Both forms refuse to emit an empty result and raise db::Error
 * when a query fails.
 */
#include "registries/listings/RelRecebimentos.h"

#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "core/helpers/Guias.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {

// A key counts as chosen only when it is both valid and not null. Every optional filter in this
// file is added or skipped by this test.
bool preenchido(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

} // namespace

QString NomeGuia(const QString& guia)
{
    // Only a plain code is a kind ("05" or " 5" is a text of its own).
    bool numero = false;
    const int codigo = guia.toInt(&numero);
    const QString nome = numero && QString::number(codigo) == guia ? guias::nome(codigo, guias::Recebimento::Relatorio) : QString();
    // When guias::nome gives an empty name, the text is returned as it came. For example, "5"
    // parses to 5 and prints back as "5", so guias::nome is asked for its name; "abc" does not
    // parse and is returned unchanged.
    return nome.isEmpty() ? guia : nome;
}

db::SqlText ConsultaRecebimentos(const FiltroRecebimentos& f)
{
    // Kinds 1 to 5 are read from Recebimentos. Kind 6 is not matched against that table; it
    // switches on the agreement instalments, so it is split off into acordo. Walking 1 to 5 keeps
    // the IN list ascending, whatever order the filter holds.
    QVariantList guias;
    for (int g = 1; g <= 5; ++g)
        if (f.guias.contains(g))
            guias << g;
    const bool acordo = f.guias.contains(6);

    db::SqlText q;
    if (f.agruparCidade) {
        QString meses;
        // Twelve conditional sums, one per calendar month of Periodo, named M01 to M12. For m = 3
        // the CASE tests month 3 and the alias is M03, which is the field name
        // ListagemRecebimentosAno reads.
        for (int m = 1; m <= 12; ++m)
            meses += QStringLiteral("SUM(CASE WHEN CAST(strftime('%m', R.Periodo) AS INTEGER) = %1 THEN R.Valor ELSE 0 END) "
                                    "AS M%2, ")
                         .arg(m)
                         .arg(m, 2, 10, QLatin1Char('0'));
        // Grouped rows carry the year of Periodo. A range that crosses a year end therefore gives
        // an employer one row per kind and year.
        q.line(QStringLiteral("SELECT R.Guia, (M.Nome || ' - ' || U.Sigla) AS Cidade, P.Patronal_ID, P.RazaoSocial, "
                              "CAST(strftime('%Y', R.Periodo) AS INTEGER) AS Ano,"));
        q.line(meses + QStringLiteral("SUM(R.Valor) AS Total"));
    } else {
        q.line(QStringLiteral(
            "SELECT P.Patronal_ID, P.RazaoSocial, R.Periodo, R.Guia, R.Valor, (M.Nome || ' - ' || U.Sigla) AS Cidade"));
    }
    // The receipts and the instalments are merged in a derived table R with the same four columns.
    // The joins, filters and ordering after it then treat both alike.
    q.line(QStringLiteral("FROM ("));
    if (!guias.isEmpty()) {
        q.line(QStringLiteral("SELECT Patronal_ID, Periodo, Guia, Valor FROM Recebimentos"));
        // Both bounds are inclusive and are bound as ISO yyyy-MM-dd text.
        q.line(QStringLiteral("WHERE Periodo BETWEEN ? AND ?"), {iso(f.inicio), iso(f.fim)});
        if (preenchido(f.patronal))
            q.line(QStringLiteral("AND Patronal_ID = ?"), {f.patronal});
        const QString in = q.in(guias);
        q.line(QStringLiteral("AND Guia IN ") + in);
        // UNION ALL keeps duplicates, so a receipt and an instalment with the same day and amount
        // both count.
        if (acordo)
            q.line(QStringLiteral("UNION ALL"));
    }
    if (acordo) {
        // What was received of an instalment; its face value where nothing else was recorded.
        q.line(QStringLiteral("SELECT G.Patronal_ID, substr(PG.DataRecebimento, 1, 10) AS Periodo, 6 AS Guia, "
                              "COALESCE(PG.ValorRecebido, PG.Valor) AS Valor"));
        q.line(QStringLiteral("FROM ParcGuiasAcordo PG LEFT JOIN GuiasAcordo G ON PG.GuiaAcordo_ID = G.GuiaAcordo_ID"));
        // Only the first ten characters of DataRecebimento are compared, so a value that carries a
        // time still falls inside a range ending on that day. An instalment with no receipt date
        // yields null and falls outside BETWEEN.
        q.line(QStringLiteral("WHERE substr(PG.DataRecebimento, 1, 10) BETWEEN ? AND ?"), {iso(f.inicio), iso(f.fim)});
        // A null Cancelado counts as not cancelled. An instalment whose agreement row is missing
        // also passes this test, but with a null Patronal_ID, and is dropped later by the
        // P.Patronal_ID check.
        q.line(QStringLiteral("AND (G.Cancelado = 0 OR G.Cancelado IS NULL)"));
        if (preenchido(f.patronal))
            q.line(QStringLiteral("AND G.Patronal_ID = ?"), {f.patronal});
    }
    // With no kind at all, the derived table still needs a SELECT. This one has the four columns
    // and no rows, so the query runs and returns nothing.
    if (guias.isEmpty() && !acordo)
        q.line(QStringLiteral("SELECT NULL AS Patronal_ID, NULL AS Periodo, NULL AS Guia, NULL AS Valor WHERE 0"));
    q.line(QStringLiteral(") AS R"));
    q.line(QStringLiteral("LEFT JOIN Patronais P ON R.Patronal_ID = P.Patronal_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    // Drops rows whose employer is not in Patronais, including instalments without an agreement
    // employer. This also makes the join to P behave as an inner join.
    q.line(QStringLiteral("WHERE P.Patronal_ID IS NOT NULL"));
    if (preenchido(f.categoria))
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {f.categoria});
    if (preenchido(f.patronal))
        q.line(QStringLiteral("AND P.Patronal_ID = ?"), {f.patronal});
    if (preenchido(f.setor))
        q.line(QStringLiteral("AND P.Setor_ID = ?"), {f.setor});
    if (preenchido(f.municipio))
        q.line(QStringLiteral("AND P.Municipio_ID = ?"), {f.municipio});
    if (f.agruparCidade) {
        // Cidade and RazaoSocial follow from the employer, so the groups are in effect kind,
        // employer and year. They are listed here so they can be selected.
        q.line(QStringLiteral("GROUP BY R.Guia, Cidade, P.Patronal_ID, P.RazaoSocial, Ano"));
        // Guia comes first, so each town block repeats once per kind, in the same way the employer
        // blocks do.
        q.line(QStringLiteral("ORDER BY R.Guia, Cidade COLLATE PTBR, P.RazaoSocial COLLATE PTBR, P.Patronal_ID, Ano"));
    } else {
        // Plain rows come by kind and then by month, so the layout's Guia group sees all rows of
        // one kind together.
        q.line(QStringLiteral("ORDER BY R.Guia, R.Periodo, P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    }
    return q;
}

QString TituloRecebimentos(const QDate& inicio, const QDate& fim)
{
    return QStringLiteral("Relatório de Recebimentos no período de ") + inicio.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" até ") + fim.toString(QStringLiteral("dd/MM/yyyy"));
}

// The plain layout groups by the Guia code and captions each group with NomeGuia. It sums Valor
// per kind and overall, and its columns are the plain query's fields.
report::Listing ListagemRecebimentos(const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Recebimentos");
    l.title = titulo;
    report::ListGroup& guia = l.addGroup(QStringLiteral("Guia"), QStringLiteral("Contribuição:"));
    guia.caption = [](const report::Row& r) { return NomeGuia(r.value(QStringLiteral("Guia")).toString()); };
    guia.sheetTitle = QStringLiteral("Contribuição");
    guia.totals = {{QStringLiteral("Total da Contribuição : "), report::Aggregate::Sum, QStringLiteral("Valor"), Format::Money,
                    QStringLiteral("Valor")}};
    l.columns = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("Cod"), 16, Qt::AlignLeft, Format::Integer},
        {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 110},
        {QStringLiteral("Periodo"), QStringLiteral("Período"), 30, Qt::AlignLeft, Format::Date},
        {QStringLiteral("Valor"), QStringLiteral("Valor"), 34, Qt::AlignRight, Format::Money},
    };
    l.totals = {{QStringLiteral("Total Geral: "), report::Aggregate::Sum, QStringLiteral("Valor"), Format::Money,
                 QStringLiteral("Valor")}};
    return l;
}

report::Listing ListagemRecebimentosAno(const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Recebimentos");
    l.title = titulo;
    // A 7-point font and 4 mm lines leave room for sixteen columns. Their widths add up to 192 (18
    // + 9 + 12 × 12.5 + 15).
    l.font = report::Font::arial(7);
    l.titleFont = report::Font::arial(7, true);
    l.lineMm = 4;
    // Town is the outer group and employer the inner one. Each sums Total, which is the row's sum
    // over all twelve months.
    report::ListGroup& cidade = l.addGroup(QStringLiteral("Cidade"), QStringLiteral("Município:"));
    cidade.sheetTitle = QStringLiteral("Município");
    cidade.totals = {{QStringLiteral("Total  do Município: "), report::Aggregate::Sum, QStringLiteral("Total"), Format::Money,
                      QStringLiteral("Total")}};
    // An employer is one block per kind (the rows come by kind first); two firms of one name
    // are two blocks.
    report::ListGroup& patronal = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Patronal:"));
    patronal.caption = [](const report::Row& r) {
        return r.value(QStringLiteral("Patronal_ID")).toString() + QStringLiteral(" - ")
            + r.value(QStringLiteral("RazaoSocial")).toString();
    };
    patronal.sheetTitle = QStringLiteral("Patronal");
    patronal.totals = {{QStringLiteral("Total  do Patronal: "), report::Aggregate::Sum, QStringLiteral("Total"), Format::Money,
                        QStringLiteral("Total")}};
    l.columns = {
        {QStringLiteral("Guia"), QStringLiteral("Guia"), 18},
        {QStringLiteral("Ano"), QStringLiteral("Ano"), 9, Qt::AlignLeft, Format::Integer},
    };
    // The Guia column shows the kind's name, while the rows are still ordered and grouped by the
    // code.
    l.columns[0].value = [](const report::Row& r) { return QVariant(NomeGuia(r.value(QStringLiteral("Guia")).toString())); };
    static const char* const meses[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    for (int m = 1; m <= 12; ++m) {
        const QString campo = QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0'));
        report::ListColumn c{campo, QString::fromLatin1(meses[m - 1]), 12.5, Qt::AlignRight, Format::Money};
        // The field name is captured by value, so each column reads its own month.
        c.value = [campo](const report::Row& r) {
            const QVariant v = r.value(campo);
            return v.toLongLong() == 0 ? QVariant() : v; // blank when nothing was received
        };
        l.columns << c;
    }
    l.columns << report::ListColumn{QStringLiteral("Total"), QStringLiteral("Total"), 15, Qt::AlignRight, Format::Money};
    l.totals = {{QStringLiteral("Total Geral: "), report::Aggregate::Sum, QStringLiteral("Total"), Format::Money,
                 QStringLiteral("Total")}};
    return l;
}

db::SqlText ConsultaConferenciaAssociativa(const QDate& mes, const QVariant& patronal, OrdemConferencia ordem)
{
    // Any day of the chosen month is moved to its first day. For a day in March, atual is 1 March
    // and anterior 1 February. Only Recebimentos rows whose Periodo equals one of those exact days
    // match.
    const QDate atual(mes.year(), mes.month(), 1);
    const QDate anterior = atual.addMonths(-1);
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, COALESCE(ATU.Valor, 0) AS ValorAtual, "
                          "COALESCE(ANT.Valor, 0) AS ValorAnterior"));
    q.line(QStringLiteral("FROM Patronais P"));
    // Two joins are built the same way: ATU for the month and ANT for the one before. Values bind
    // in text order, so each join's date comes before its employer value.
    for (const auto& [apelido, data] : {std::pair{QStringLiteral("ATU"), atual}, std::pair{QStringLiteral("ANT"), anterior}}) {
        q.line(QStringLiteral("LEFT JOIN (SELECT Patronal_ID, Valor FROM Recebimentos WHERE Periodo = ?"), {iso(data)});
        if (preenchido(patronal))
            q.line(QStringLiteral("AND Patronal_ID = ?"), {patronal});
        // Kind 4 is the one that filtro() on the receipts form takes from the Associativa box.
        q.line(QStringLiteral("AND Guia = 4) AS ") + apelido + QStringLiteral(" ON ") + apelido
               + QStringLiteral(".Patronal_ID = P.Patronal_ID"));
    }
    // A missing month counts as 0. An employer that paid in only one of the two months is listed;
    // one that paid in neither is not.
    q.line(QStringLiteral("WHERE COALESCE(ANT.Valor, 0) <> COALESCE(ATU.Valor, 0)"));
    if (preenchido(patronal))
        q.line(QStringLiteral("AND P.Patronal_ID = ?"), {patronal});
    q.line(ordem == OrdemConferencia::Codigo ? QStringLiteral("ORDER BY P.Patronal_ID")
                                             : QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

report::Listing ListagemConferenciaAssociativa(const QDate& mes)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Conferência de Associativa");
    l.title = QStringLiteral("Conferência de Contribuição Associativa - Período : ") + mes.toString(QStringLiteral("MM/yyyy"));
    l.columns = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("Patronal"), 15, Qt::AlignLeft, Format::Integer},
        {QStringLiteral("RazaoSocial"), QString(), 85},
        {QStringLiteral("ValorAtual"), QStringLiteral("Mês Atual"), 30, Qt::AlignRight, Format::Money},
        {QStringLiteral("ValorAnterior"), QStringLiteral("Mês Anterior"), 30, Qt::AlignRight, Format::Money},
        {QStringLiteral("Diferenca"), QStringLiteral("Diferença"), 30, Qt::AlignRight, Format::Money},
    };
    // The difference is computed here, not in the query: current minus previous, as whole numbers.
    // For example, 150 against 100 gives 50 in blue, and 80 against 100 gives -20 in red.
    auto diferenca = [](const report::Row& r) {
        return r.value(QStringLiteral("ValorAtual")).toLongLong() - r.value(QStringLiteral("ValorAnterior")).toLongLong();
    };
    // Index 4 is the Diferenca entry of the list above, so the order of that list must be kept.
    l.columns[4].value = [diferenca](const report::Row& r) { return QVariant(diferenca(r)); };
    l.columns[4].color = [diferenca](const report::Row& r) { return diferenca(r) < 0 ? QColor(Qt::red) : QColor(Qt::blue); };
    return l;
}

// ---------------------------------------------------------------- shared controls

void PreparaComboPatronal(LookupCombo* combo, bool somenteAtivos)
{
    // The employers' shared list (read once, shown by every combo), never copied item by item.
    combo->showLookup(somenteAtivos ? QStringLiteral("qryPatronalAtivo") : QStringLiteral("qryPatronalLookup"));
    // The F2 search looks up and sorts by name and returns Patronal_ID. With somenteAtivos, both
    // the shared list and the search table hold only employers with Ativo = 1.
    Pesquisa busca;
    busca.label = QStringLiteral("Patronal");
    busca.campos = QStringLiteral("Patronal_ID, RazaoSocial AS Patronal");
    busca.tabela = somenteAtivos ? QStringLiteral("(SELECT * FROM Patronais WHERE Ativo = 1) AS P") : QStringLiteral("Patronais");
    busca.pesquisa = QStringLiteral("RazaoSocial");
    busca.ordem = QStringLiteral("RazaoSocial");
    busca.retorno = QStringLiteral("Patronal_ID");
    busca.largura = 420;
    busca.altura = 300;
    combo->searchWith(busca);
}

void PreparaComboMunicipio(LookupCombo* combo)
{
    combo->showLookup(QStringLiteral("qryMunicipiosLookup")); // the towns' shared list
    Pesquisa busca;
    busca.label = QStringLiteral("Municípios");
    // Search results show town and state, sorted by town and then state, and return Municipio_ID.
    busca.campos = QStringLiteral("M.Municipio_ID, M.Nome AS Cidade, U.Sigla");
    busca.tabela = QStringLiteral("Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID");
    busca.pesquisa = QStringLiteral("M.Nome");
    busca.ordem = QStringLiteral("M.Nome, U.Sigla");
    busca.retorno = QStringLiteral("Municipio_ID");
    busca.largura = 420;
    busca.altura = 300;
    combo->searchWith(busca);
}

namespace {

// F2 in the code edit runs the combo's search.
class ReencaminhaF2 : public QObject {
public:
    // Parented to the edit, so it is deleted together with the edit.
    ReencaminhaF2(QLineEdit* edit, LookupCombo* combo) : QObject(edit), m_combo(combo) { }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // F2 is always consumed, even when the combo has no search or the search returns nothing.
        // The key changes only for a filled result, and every other event goes on to the edit.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
            if (m_combo->onSearch) {
                const QVariant k = m_combo->onSearch();
                if (preenchido(k))
                    m_combo->setKey(k);
            }
            return true;
        }
        return false;
    }

private:
    LookupCombo* m_combo;
};

void lookup(LookupCombo* combo, const QString& sql)
{
    Pesquisa busca;
    // Only the exact text "Setores" gets the sector labels and fields; any other table is taken as
    // categories. The same text is placed into the SQL as the table name.
    const bool setor = sql == QStringLiteral("Setores");
    busca.label = setor ? QStringLiteral("Setor") : QStringLiteral("Categoria");
    busca.campos =
        setor ? QStringLiteral("Setor_ID, Descricao AS Setor") : QStringLiteral("Categoria_ID, Descricao AS Categoria");
    busca.tabela = sql;
    busca.pesquisa = QStringLiteral("Descricao");
    busca.ordem = QStringLiteral("Descricao");
    busca.retorno = setor ? QStringLiteral("Setor_ID") : QStringLiteral("Categoria_ID");
    busca.largura = 320;
    busca.altura = 300;
    // For Setores this loads "SELECT Setor_ID, Descricao FROM Setores ORDER BY Descricao COLLATE
    // PTBR", key first and description second.
    combo->load(QStringLiteral("SELECT %1, Descricao FROM %2 ORDER BY Descricao COLLATE PTBR").arg(busca.retorno, sql));
    combo->searchWith(busca);
}

// Puts w in a captioned box. When w2 is given, it sits to the left at its natural width, and w
// takes the spare space.
QGroupBox* grupo(const QString& titulo, QWidget* w, QWidget* pai, QWidget* w2 = nullptr)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QHBoxLayout(g);
    if (w2)
        l->addWidget(w2);
    l->addWidget(w, 1);
    return g;
}

QDate hoje()
{
    return sysclock::today();
}

} // namespace

void PreparaComboSetor(LookupCombo* combo)
{
    lookup(combo, QStringLiteral("Setores"));
}

void LigaCodigoPatronal(QLineEdit* codigo, LookupCombo* combo)
{
    // No resolve is passed, so the typed number itself becomes the combo key.
    LigaCodigo(codigo, combo);
}

void LigaCodigo(QLineEdit* codigo, LookupCombo* combo, std::function<QVariant(qint64)> resolve)
{
    // Digits only, from 0 to 999999999, so a typed text either parses as a number or is empty.
    codigo->setValidator(new QIntValidator(0, 999999999, codigo));
    codigo->installEventFilter(new ReencaminhaF2(codigo, combo));
    // Shared by both connections, which keep it alive after this function returns. It marks a key
    // change that came from typing.
    auto digitando = std::make_shared<bool>(false);
    QObject::connect(codigo, &QLineEdit::textEdited, combo, [combo, digitando, resolve](const QString& t) {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        QVariant chave;
        // An empty text, or a resolve that returns null, clears the combo key.
        if (ok)
            chave = resolve ? resolve(n) : QVariant(n);
        *digitando = true;
        combo->setKey(chave);
        *digitando = false;
    });
    // Keys set by the combo or by a search are copied into the edit, or clear it when there is no
    // key. setText does not emit textEdited, so this does not loop back into the handler above.
    QObject::connect(combo, &LookupCombo::keyChanged, codigo, [codigo, digitando](const QVariant& k) {
        if (!*digitando)
            codigo->setText(preenchido(k) ? k.toString() : QString());
    });
}

// ---------------------------------------------------------------- receipts form

TformRelRecebimentos::TformRelRecebimentos(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelRecebimentos"));
    setWindowTitle(QStringLiteral("Relatório de Recebimentos"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);

    lcbPatronal = new LookupCombo(Panel1);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    txtCodEmp = new QLineEdit(Panel1);
    txtCodEmp->setObjectName(QStringLiteral("txtCodEmp"));
    txtCodEmp->setMaximumWidth(70);
    PreparaComboPatronal(lcbPatronal);
    LigaCodigoPatronal(txtCodEmp, lcbPatronal);
    grid->addWidget(grupo(QStringLiteral("Empresa (F2 - Pesquisa)"), lcbPatronal, Panel1, txtCodEmp), 0, 0, 1, 2);

    auto* guias = new QGroupBox(QStringLiteral("Guia"), Panel1);
    auto* gl = new QGridLayout(guias);
    // Boxes are placed three per row by i / 3 and i % 3, and all start ticked.
    auto marca = [&](QCheckBox*& ck, const char* nome, const QString& texto, int i) {
        ck = new QCheckBox(texto, guias);
        ck->setObjectName(QLatin1String(nome));
        ck->setChecked(true);
        gl->addWidget(ck, i / 3, i % 3);
    };
    // The order of these six calls matches marcas in filtro(), which turns a box's position into
    // kind code 1 to 6.
    marca(ckSindical, "ckSindical", QStringLiteral("Sindical"), 0);
    marca(ckNegocial, "ckNegocial", QStringLiteral("Negocial"), 1);
    marca(ckConfederativa, "ckConfederativa", QStringLiteral("Confederativa"), 2);
    marca(ckAssociativa, "ckAssociativa", QStringLiteral("Associativa"), 3);
    marca(ckOutrasGuias, "ckOutrasGuias", QStringLiteral("Outras Guias"), 4);
    marca(ckAcordo, "ckAcordo", QStringLiteral("Acordo"), 5);
    grid->addWidget(guias, 1, 0);

    auto* periodo = new QGroupBox(QStringLiteral("Período"), Panel1);
    auto* pl = new QHBoxLayout(periodo);
    auto data = [&](QDateEdit*& d, const char* nome, const QString& rotulo, const QDate& valor) {
        d = new QDateEdit(valor, periodo);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        ui::selectOnEntry(d);
        pl->addWidget(new QLabel(rotulo, periodo));
        pl->addWidget(d);
    };
    // The range starts on the first day of the current month and ends today.
    data(dtInicio, "dtInicio", QStringLiteral("De"), QDate(hoje().year(), hoje().month(), 1));
    data(dtFim, "dtFim", QStringLiteral("Até"), hoje());
    grid->addWidget(periodo, 1, 1);

    lcbSetor = new LookupCombo(Panel1);
    lcbSetor->setObjectName(QStringLiteral("lcbSetor"));
    lookup(lcbSetor, QStringLiteral("Setores"));
    grid->addWidget(grupo(QStringLiteral("Setor (F2 - Pesquisa)"), lcbSetor, Panel1), 2, 0);
    lcbCategoria = new LookupCombo(Panel1);
    lcbCategoria->setObjectName(QStringLiteral("lcbCategoria"));
    lookup(lcbCategoria, QStringLiteral("Categorias"));
    grid->addWidget(grupo(QStringLiteral("Categoria (F2 - Pesquisa)"), lcbCategoria, Panel1), 2, 1);
    lcbMunicipio = new LookupCombo(Panel1);
    lcbMunicipio->setObjectName(QStringLiteral("lcbMunicipio"));
    PreparaComboMunicipio(lcbMunicipio);
    grid->addWidget(grupo(QStringLiteral("Município (F2 - Pesquisa)"), lcbMunicipio, Panel1), 3, 0);
    ckAgruparCidade = new QCheckBox(QStringLiteral("Agrupar por Município"), Panel1);
    ckAgruparCidade->setObjectName(QStringLiteral("ckAgruparCidade"));
    grid->addWidget(ckAgruparCidade, 3, 1);
    resize(620, 380);
}

FiltroRecebimentos TformRelRecebimentos::filtro() const
{
    FiltroRecebimentos f;
    f.inicio = dtInicio->date();
    f.fim = dtFim->date();
    // A box's position plus one is its kind code: Sindical 1, Negocial 2, Confederativa 3,
    // Associativa 4, Outras Guias 5, Acordo 6.
    const QCheckBox* marcas[] = {ckSindical, ckNegocial, ckConfederativa, ckAssociativa, ckOutrasGuias, ckAcordo};
    for (int i = 0; i < 6; ++i)
        if (marcas[i]->isChecked())
            f.guias << i + 1;
    // Each key becomes a filter in ConsultaRecebimentos only when preenchido accepts it.
    f.patronal = lcbPatronal->key();
    f.setor = lcbSetor->key();
    f.categoria = lcbCategoria->key();
    f.municipio = lcbMunicipio->key();
    f.agruparCidade = ckAgruparCidade->isChecked();
    return f;
}

void TformRelRecebimentos::GeraRelatorio(char saida)
{
    const FiltroRecebimentos f = filtro();
    // A single day, with fim equal to inicio, is accepted.
    if (f.fim < f.inicio) {
        ui::message(QStringLiteral("A data final do período não pode ser anterior à data inicial!"), QStringLiteral("Atenção"),
                    ui::Icon::Error, ui::Ok, this);
        return;
    }
    if (f.guias.isEmpty()) {
        ui::message(QStringLiteral("Selecione ao menos uma contribuição!"), QStringLiteral("Atenção"), ui::Icon::Error, ui::Ok,
                    this);
        return;
    }
    QSqlQuery q;
    q.setForwardOnly(true);
    // A failed query raises db::Error with the driver's message instead of showing a message box.
    if (!ConsultaRecebimentos(f).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os recebimentos."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Não existem recebimentos no período indicado!"), QStringLiteral("Atenção"), ui::Icon::Warning,
                    ui::Ok, this);
        return;
    }
    const QString titulo = TituloRecebimentos(f.inicio, f.fim);
    // The grouped query's columns fit only ListagemRecebimentosAno, so the layout must follow
    // agruparCidade.
    report::Listing listagem = f.agruparCidade ? ListagemRecebimentosAno(titulo) : ListagemRecebimentos(titulo);
    AplicaNomeAbreviado(listagem);
    emite(listagem.build(linhas), saida);
}

// ---------------------------------------------------------------- associative check form

TfrmRelConferenciaAssociativa::TfrmRelConferenciaAssociativa(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("frmRelConferenciaAssociativa"));
    setWindowTitle(QStringLiteral("Conferência de Associativa"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);
    // Only month and year are shown. The initial value is the first of the current month, and the
    // query moves any day to the first anyway.
    dtInicio = new QDateEdit(QDate(hoje().year(), hoje().month(), 1), Panel1);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setDisplayFormat(QStringLiteral("MM/yyyy"));
    ui::selectOnEntry(dtInicio);
    grid->addWidget(grupo(QStringLiteral("Período "), dtInicio, Panel1), 0, 0);
    // Index 0 is Código and index 1 is Nome, matching the mapping in GeraRelatorio.
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    grid->addWidget(grupo(QStringLiteral("Ordenar por"), cbOrdem, Panel1), 0, 1);
    lcbPatronal = new LookupCombo(Panel1);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    txtCodEmp = new QLineEdit(Panel1);
    txtCodEmp->setObjectName(QStringLiteral("txtCodEmp"));
    txtCodEmp->setMaximumWidth(70);
    PreparaComboPatronal(lcbPatronal);
    LigaCodigoPatronal(txtCodEmp, lcbPatronal);
    grid->addWidget(grupo(QStringLiteral("Empresa (F2 - Pesquisa)"), lcbPatronal, Panel1, txtCodEmp), 1, 0, 1, 2);
    resize(520, 220);
}

void TfrmRelConferenciaAssociativa::GeraRelatorio(char saida)
{
    const QDate mes = dtInicio->date();
    QSqlQuery q;
    q.setForwardOnly(true);
    // Any index other than 1 orders by code.
    const auto ordem = cbOrdem->currentIndex() == 1 ? OrdemConferencia::Nome : OrdemConferencia::Codigo;
    if (!ConsultaConferenciaAssociativa(mes, lcbPatronal->key(), ordem).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os recebimentos."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Não existem empresas com diferenças para serem impressas!"), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
        return;
    }
    report::Listing listagem = ListagemConferenciaAssociativa(mes);
    AplicaNomeAbreviado(listagem);
    emite(listagem.build(linhas), saida);
}
