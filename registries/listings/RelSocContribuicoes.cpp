/*
 * Builds a yearly grid of each member's Associativa, Confederativa and Sindical contributions,
 * month by month, optionally grouped by employer. Two queries feed it. ConsultaSociosContribuicoes
 * gives one row per member and employment period overlapping the year, and
 * ConsultaValoresContribuicoes gives the year's contribution rows. MontaGradeContribuicoes expands
 * each member row into one row per ticked kind and adds each amount into its month.
 * GradeContribuicoes runs both queries, ListagemContribuicoes gives the page layout, and the form
 * gathers the filter, offers a member search and can also write a file.
 */
#include "registries/listings/RelSocContribuicoes.h"

#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/Pesquisas.h"
#include "platform/db/Database.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/listings/RelRecebimentos.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

namespace {

bool preenchido(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

// Fixes the order of a member's kind rows, whatever order the boxes were ticked in.
// MontaGradeContribuicoes finds a kind's row by its offset in this order.
const QStringList ordemContribuicoes = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("S")};

QString mes(int m)
{
    // m = 7 gives "M07".
    return QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0'));
}

// A period of employment that overlaps the year (`alias` the PatronalSocio row); two values.
QString sobrepoe(const QString& alias)
{
    // The first placeholder takes the last day of the year and the second the first day, in the
    // order limites returns them. An open admission or dismissal date counts as overlapping.
    return QStringLiteral("(%1.DataAdmissao IS NULL OR %1.DataAdmissao <= ?) AND (%1.DataDemissao IS NULL OR "
                          "%1.DataDemissao >= ?)")
        .arg(alias);
}

QVariantList limites(int ano)
{
    return {QDate(ano, 12, 31).toString(Qt::ISODate), QDate(ano, 1, 1).toString(Qt::ISODate)};
}

// The members that have a period of the year with the chosen employer or in the chosen town.
void filtroPatronal(db::SqlText& q, const FiltroContribuicoes& f, const QString& membro)
{
    // Without an employer or a town, nothing is added. Otherwise a correlated EXISTS is added on
    // the member's own periods, and it is closed after the optional employer and town tests.
    if (!preenchido(f.patronal) && !preenchido(f.municipio))
        return;
    q.line(QStringLiteral("AND EXISTS (SELECT 1 FROM PatronalSocio X JOIN Patronais XP ON XP.Patronal_ID = X.Patronal_ID "
                          "WHERE X.Tipo_ID = 0 AND X.Socio_ID = ")
               + membro + QStringLiteral(".Socio_ID AND ") + sobrepoe(QStringLiteral("X")),
           limites(f.ano));
    if (preenchido(f.patronal))
        q.line(QStringLiteral("AND XP.Patronal_ID = ?"), {f.patronal});
    if (preenchido(f.municipio))
        q.line(QStringLiteral("AND XP.Municipio_ID = ?"), {f.municipio});
    q.line(QStringLiteral(")"));
}

} // namespace

QString DescricaoContribuicao(const QString& letra)
{
    // Any text other than A, C or S comes back unchanged.
    if (letra == QStringLiteral("A"))
        return QStringLiteral("Associativa");
    if (letra == QStringLiteral("C"))
        return QStringLiteral("Confederativa");
    if (letra == QStringLiteral("S"))
        return QStringLiteral("Sindical");
    return letra;
}

db::SqlText ConsultaSociosContribuicoes(const FiltroContribuicoes& f)
{
    db::SqlText q;
    // A member without a period in the year gets Patronal_ID 0 through COALESCE, while Patronal
    // and Municipio stay null.
    q.line(QStringLiteral("SELECT COALESCE(PS.Patronal_ID, 0) AS Patronal_ID, P.RazaoSocial AS Patronal, "
                          "(M.Nome || ' - ' || U.Sigla) AS Municipio, P.Municipio_ID, S.Socio_ID, S.Nome AS Socio"));
    q.line(QStringLiteral("FROM Socios S"));
    // Gives one row per period that overlaps the year, so a member with two employers in the year
    // appears twice. The two bindings are the year's limits.
    q.line(QStringLiteral("LEFT JOIN PatronalSocio PS ON PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID AND ")
               + sobrepoe(QStringLiteral("PS")),
           limites(f.ano));
    q.line(QStringLiteral("LEFT JOIN Patronais P ON PS.Patronal_ID = P.Patronal_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    // Only Tipo_ID 0 members are read, and the join above also requires the period's Tipo_ID to
    // match.
    q.line(QStringLiteral("WHERE S.Tipo_ID = 0"));
    // A member with periods, none of them in the year, is not listed; one without any period is.
    q.line(QStringLiteral("AND (PS.Socio_ID IS NOT NULL OR NOT EXISTS (SELECT 1 FROM PatronalSocio Y "
                          "WHERE Y.Tipo_ID = S.Tipo_ID AND Y.Socio_ID = S.Socio_ID))"));
    if (preenchido(f.socio))
        q.line(QStringLiteral("AND S.Socio_ID = ?"), {f.socio});
    filtroPatronal(q, f, QStringLiteral("S"));
    // Patronal_ID here is the COALESCE alias. Grouped output sorts by employer name first, so the
    // rows of one employer come together for the Patronal group.
    q.line(f.agruparPatronal
               ? QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, Patronal_ID, S.Nome COLLATE PTBR, S.Socio_ID")
               : QStringLiteral("ORDER BY S.Nome COLLATE PTBR, S.Socio_ID, P.RazaoSocial COLLATE PTBR, Patronal_ID"));
    return q;
}

db::SqlText ConsultaValoresContribuicoes(const FiltroContribuicoes& f)
{
    QVariantList tipos;
    for (const QString& c : ordemContribuicoes)
        if (f.contribuicoes.contains(c))
            tipos << c;
    db::SqlText q;
    // Mes is the month number of Periodo, which the grid uses to choose between M01 and M12.
    q.line(QStringLiteral("SELECT C.Socio_ID, C.Contribuicao, CAST(strftime('%m', C.Periodo) AS INTEGER) AS Mes, "
                          "C.Valor, C.Patronal_ID"));
    q.line(QStringLiteral("FROM SocioContribuicao C"));
    // The year is bounded inclusively, from 1 January to 31 December.
    q.line(QStringLiteral("WHERE C.Tipo_ID = 0 AND C.Periodo BETWEEN ? AND ?"),
           {QDate(f.ano, 1, 1).toString(Qt::ISODate), QDate(f.ano, 12, 31).toString(Qt::ISODate)});
    const QString in = q.in(tipos);
    q.line(QStringLiteral("AND C.Contribuicao IN ") + in);
    if (preenchido(f.socio))
        q.line(QStringLiteral("AND C.Socio_ID = ?"), {f.socio});
    // The employer and town filter goes through the member's periods (C.Socio_ID), not through
    // C.Patronal_ID. A member who qualifies therefore has contributions of any employer read.
    filtroPatronal(q, f, QStringLiteral("C"));
    return q;
}

QList<report::Row> MontaGradeContribuicoes(const FiltroContribuicoes& f, const QList<report::Row>& socios,
                                           const QList<report::Row>& valores)
{
    QStringList tipos;
    for (const QString& c : ordemContribuicoes)
        if (f.contribuicoes.contains(c))
            tipos << c;

    QList<report::Row> grade;
    // Per member: its grid rows' employer and the index of its first kind row.
    QHash<qint64, QList<QPair<qint64, int>>> porSocio;
    for (const report::Row& s : socios) {
        const qint64 socio = s.value(QStringLiteral("Socio_ID")).toLongLong();
        const qint64 patronal = s.value(QStringLiteral("Patronal_ID")).toLongLong();
        // A member row without an employer, with code 0, is kept like any other. Each member row
        // adds one grid row per ticked kind, so the stored index points at the first of them.
        porSocio[socio].append({patronal, int(grade.size())});
        for (const QString& tipo : tipos) {
            report::Row r;
            r.insert(QStringLiteral("Patronal_ID"), patronal);
            r.insert(QStringLiteral("Patronal"), s.value(QStringLiteral("Patronal")));
            r.insert(QStringLiteral("Municipio"), s.value(QStringLiteral("Municipio")));
            r.insert(QStringLiteral("Municipio_ID"), s.value(QStringLiteral("Municipio_ID")));
            r.insert(QStringLiteral("Socio_ID"), socio);
            r.insert(QStringLiteral("Socio"), s.value(QStringLiteral("Socio")));
            r.insert(QStringLiteral("Contribuicao"), tipo);
            r.insert(QStringLiteral("DescContribuicao"), DescricaoContribuicao(tipo));
            // Months start null, which shows blank, and Total starts at 0.
            for (int m = 1; m <= 12; ++m)
                r.insert(mes(m), QVariant());
            r.insert(QStringLiteral("Total"), qint64(0));
            grade << r;
        }
    }
    for (const report::Row& v : valores) {
        const auto it = porSocio.constFind(v.value(QStringLiteral("Socio_ID")).toLongLong());
        // tipo is the kind's offset within the member's block. With A and S ticked, A is 0 and S
        // is 1.
        const int tipo = int(tipos.indexOf(v.value(QStringLiteral("Contribuicao")).toString()));
        const int m = v.value(QStringLiteral("Mes")).toInt();
        // Drops values of members missing from socios, of kinds not ticked, and with a month
        // outside 1 to 12.
        if (it == porSocio.constEnd() || tipo < 0 || m < 1 || m > 12)
            continue;
        // Its own employer's row; otherwise the member's row of the lowest employer code.
        const QVariant dono = v.value(QStringLiteral("Patronal_ID"));
        int base = -1;
        qint64 menor = 0;
        // Example: a member has rows for employers 7 and 3. A value of employer 7 goes to 7's
        // rows, and a value of employer 9, or with no employer, goes to 3's rows, the lowest code.
        // A member whose only row has code 0 gets every value there.
        for (const auto& [patronal, indice] : *it) {
            if (preenchido(dono) && patronal == dono.toLongLong()) {
                base = indice;
                break;
            }
            if (base < 0 || patronal < menor) {
                menor = patronal;
                base = indice;
            }
        }
        // base + tipo stays inside the member's block, because every block holds all the ticked
        // kinds.
        report::Row& r = grade[base + tipo];
        const qint64 valor = v.value(QStringLiteral("Valor")).toLongLong();
        // A null month reads as 0 before the first amount is added, so several amounts in one
        // month add up.
        r[mes(m)] = r.value(mes(m)).toLongLong() + valor;
        r[QStringLiteral("Total")] = r.value(QStringLiteral("Total")).toLongLong() + valor;
    }
    // Rows of other employers or towns are dropped only after the amounts were placed, so
    // placement sees every period of the member. The SQL filter only narrowed which members are
    // read.
    if (preenchido(f.patronal) || preenchido(f.municipio)) {
        QList<report::Row> filtradas;
        for (const report::Row& r : grade) {
            if (preenchido(f.patronal) && r.value(QStringLiteral("Patronal_ID")).toLongLong() != f.patronal.toLongLong())
                continue;
            if (preenchido(f.municipio) && r.value(QStringLiteral("Municipio_ID")).toLongLong() != f.municipio.toLongLong())
                continue;
            filtradas << r;
        }
        return filtradas;
    }
    return grade;
}

QList<report::Row> GradeContribuicoes(const FiltroContribuicoes& filtro)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    // Both queries must succeed, and either failure raises db::Error.
    if (!ConsultaSociosContribuicoes(filtro).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
    const QList<report::Row> socios = report::rowsOf(q);
    QSqlQuery v;
    v.setForwardOnly(true);
    if (!ConsultaValoresContribuicoes(filtro).exec(v))
        throw db::Error(QStringLiteral("Não foi possível ler as contribuições."), v.lastError().text());
    return MontaGradeContribuicoes(filtro, socios, report::rowsOf(v));
}

report::Listing ListagemContribuicoes(bool agruparPatronal)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Sócios detalhados por Contribuição");
    l.title = QStringLiteral("Sócios detalhados por Contribuição");
    l.page = report::PageSetup::a4(true);
    l.font = report::Font::arial(8);
    l.titleFont = report::Font::arial(8, true);
    l.lineMm = 4;
    // A template total over Total; each level copies it and sets its own label.
    const report::ListTotal soma{QString(), report::Aggregate::Sum, QStringLiteral("Total"), Format::Money,
                                 QStringLiteral("Total")};
    // The Patronal group is added first, which makes it the outer group, and it starts a new page
    // per employer. The member group follows under it, or stands alone.
    if (agruparPatronal) {
        report::ListGroup& p = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Patronal:"));
        p.caption = [](const report::Row& r) {
            return r.value(QStringLiteral("Patronal")).toString() + QStringLiteral("     Município: ")
                + r.value(QStringLiteral("Municipio")).toString();
        };
        p.newPage = true;
        p.sheetTitle = QStringLiteral("Patronal");
        report::ListTotal t = soma;
        t.label = QStringLiteral("Total das Contribuições por Patronal");
        p.totals = {t};
    }
    report::ListGroup& s = l.addGroup(QStringLiteral("Socio_ID"), QStringLiteral("Sócio:"));
    s.caption = [](const report::Row& r) {
        return r.value(QStringLiteral("Socio_ID")).toString() + QStringLiteral(" - ")
            + r.value(QStringLiteral("Socio")).toString();
    };
    // Each member block repeats the column titles and is kept together.
    s.columnTitles = true;
    s.keepTogether = true;
    s.sheetTitle = QStringLiteral("Sócio");
    report::ListTotal ts = soma;
    ts.label = QStringLiteral("Total das Contribuições do Sócio");
    s.totals = {ts};

    l.columns = {{QStringLiteral("DescContribuicao"), QStringLiteral("Contribuição"), 28}};
    static const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (int m = 1; m <= 12; ++m) {
        // The widths add up to 262 (28 + 12 × 17.5 + 24).
        report::ListColumn c{mes(m), QString::fromUtf8(meses[m - 1]), 17.5, Qt::AlignRight, Format::Money};
        const QString campo = mes(m);
        c.value = [campo](const report::Row& r) {
            const QVariant v = r.value(campo);
            // A month with no amount (null) or a zero sum is left blank.
            return v.isNull() || v.toLongLong() == 0 ? QVariant() : v;
        };
        l.columns << c;
    }
    l.columns << report::ListColumn{QStringLiteral("Total"), QStringLiteral("Total"), 24, Qt::AlignRight, Format::Money};
    report::ListTotal tg = soma;
    tg.label = QStringLiteral("Total das Contribuições");
    l.totals = {tg};
    return l;
}

// ---------------------------------------------------------------- the form

TformRelSocContribuicoes::TformRelSocContribuicoes(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelSocContribuicoes"));
    setWindowTitle(QStringLiteral("Sócios detalhados por Contribuições "));
    setAttribute(Qt::WA_DeleteOnClose);
    // The base form's btnemail button is relabelled, shown on the bar, and starts the file output,
    // Arquivo.
    btnemail->setText(QStringLiteral("Gerar Arquivo"));
    ui::showOnBar(btnemail, true);
    connect(btnemail, &QToolButton::clicked, this, [this] { executa(Arquivo); });

    auto* grid = new QGridLayout(Panel1);
    auto* gs = new QGroupBox(QStringLiteral("Sócio (F2 - Pesquisa)"), Panel1);
    auto* gsl = new QHBoxLayout(gs);
    txtCodSoc = new QLineEdit(gs);
    txtCodSoc->setObjectName(QStringLiteral("txtCodSoc"));
    txtCodSoc->setMaximumWidth(70);
    lcbSocio = new LookupCombo(gs);
    lcbSocio->setObjectName(QStringLiteral("lcbSocio"));
    gsl->addWidget(txtCodSoc);
    gsl->addWidget(lcbSocio, 1);
    grid->addWidget(gs, 0, 0, 1, 2);
    // Only the chosen member is listed in the combo (a large union has too many to list).
    auto mostra = [this](const QVariant& codigo) {
        if (!preenchido(codigo))
            return QVariant();
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT Nome FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = ?"));
        q.addBindValue(codigo);
        // An unknown code or a failed query gives a null key, which leaves the combo without a
        // member.
        if (!q.exec() || !q.next())
            return QVariant();
        // The member is added to the combo only the first time, so repeated lookups do not
        // duplicate it.
        if (lcbSocio->findData(codigo) < 0)
            lcbSocio->addKey(codigo, q.value(0).toString());
        return codigo;
    };
    // The search returns the chosen Socio_ID as text. The result passes through mostra, so the
    // member is in the combo before the key is set. An empty answer returns null, and the key
    // stays as it was.
    lcbSocio->onSearch = [mostra] {
        Pesquisa busca;
        busca.label = QStringLiteral("Sócios");
        busca.campos = QStringLiteral("Socio_ID, Nome");
        busca.tabela = QStringLiteral("(SELECT Socio_ID, Nome FROM Socios WHERE Tipo_ID = 0) AS S");
        busca.pesquisa = QStringLiteral("Nome");
        busca.ordem = QStringLiteral("Nome");
        busca.retorno = QStringLiteral("Socio_ID");
        const QString escolhido = AbrePesquisa(busca);
        return escolhido.isEmpty() ? QVariant() : mostra(escolhido.toLongLong());
    };
    // Typed codes also go through mostra, so a valid code is added to the combo before it becomes
    // the key.
    LigaCodigo(txtCodSoc, lcbSocio, [mostra](qint64 n) { return mostra(n); });

    auto* gp = new QGroupBox(QStringLiteral("Patronal (F2 - Pesquisa)"), Panel1);
    lkPatronal = new LookupCombo(gp);
    lkPatronal->setObjectName(QStringLiteral("lkPatronal"));
    PreparaComboPatronal(lkPatronal);
    (new QHBoxLayout(gp))->addWidget(lkPatronal);
    grid->addWidget(gp, 1, 0, 1, 2);
    auto* gm = new QGroupBox(QStringLiteral("Município Patronal (F2 - Pesquisa)"), Panel1);
    lkMunicipio = new LookupCombo(gm);
    lkMunicipio->setObjectName(QStringLiteral("lkMunicipio"));
    PreparaComboMunicipio(lkMunicipio);
    (new QHBoxLayout(gm))->addWidget(lkMunicipio);
    grid->addWidget(gm, 2, 0, 1, 2);

    auto* gc = new QGroupBox(QStringLiteral("Contribuições"), Panel1);
    auto* gcl = new QHBoxLayout(gc);
    auto marca = [gc, gcl](QCheckBox*& ck, const char* nome, const QString& texto) {
        ck = new QCheckBox(texto, gc);
        ck->setObjectName(QLatin1String(nome));
        ck->setChecked(true);
        gcl->addWidget(ck);
    };
    marca(ckAssociativa, "ckAssociativa", QStringLiteral("Associativa"));
    marca(ckConfederativa, "ckConfederativa", QStringLiteral("Confederativa"));
    marca(ckSindical, "ckSindical", QStringLiteral("Sindical"));
    grid->addWidget(gc, 3, 0);

    auto* ga = new QWidget(Panel1);
    auto* gal = new QHBoxLayout(ga);
    gal->setContentsMargins(0, 0, 0, 0);
    gal->addWidget(new QLabel(QStringLiteral("Ano das Contribuições"), ga));
    // filtro() uses only the year of this date.
    dtAnoContribuicoes = new QDateEdit(QDate(sysclock::today().year(), 1, 1), ga);
    dtAnoContribuicoes->setObjectName(QStringLiteral("dtAnoContribuicoes"));
    dtAnoContribuicoes->setDisplayFormat(QStringLiteral("yyyy"));
    ui::selectOnEntry(dtAnoContribuicoes);
    gal->addWidget(dtAnoContribuicoes);
    grid->addWidget(ga, 3, 1);
    ckAgruparPatronal = new QCheckBox(QStringLiteral("Agrupado por Patronal"), Panel1);
    ckAgruparPatronal->setObjectName(QStringLiteral("ckAgruparPatronal"));
    ckAgruparPatronal->setChecked(true);
    grid->addWidget(ckAgruparPatronal, 4, 0);
    grid->setRowStretch(5, 1);
    resize(560, 320);
}

FiltroContribuicoes TformRelSocContribuicoes::filtro() const
{
    FiltroContribuicoes f;
    f.ano = dtAnoContribuicoes->date().year();
    // The letters are the codes that ConsultaValoresContribuicoes filters on.
    if (ckAssociativa->isChecked())
        f.contribuicoes << QStringLiteral("A");
    if (ckConfederativa->isChecked())
        f.contribuicoes << QStringLiteral("C");
    if (ckSindical->isChecked())
        f.contribuicoes << QStringLiteral("S");
    f.socio = lcbSocio->key();
    f.patronal = lkPatronal->key();
    f.municipio = lkMunicipio->key();
    f.agruparPatronal = ckAgruparPatronal->isChecked();
    return f;
}

void TformRelSocContribuicoes::GeraRelatorio(char saida)
{
    const FiltroContribuicoes f = filtro();
    // An empty contribuicoes would leave MontaGradeContribuicoes with no kind rows, so it is
    // refused here.
    if (f.contribuicoes.isEmpty()) {
        ui::message(QStringLiteral("É necessário selecionar pelo menos uma contribução!"), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
        return;
    }
    const QList<report::Row> linhas = GradeContribuicoes(f);
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Não existem dados para serem impressos!"), QStringLiteral("Atenção"), ui::Icon::Information,
                    ui::Ok, this);
        return;
    }
    report::Listing listagem = ListagemContribuicoes(f.agruparPatronal);
    AplicaTimbre(listagem);
    // The file output passes the layout and the raw grid rows, with ArquivoContribuicoes, instead
    // of a built report, and stops there.
    if (saida == Arquivo) {
        emite({}, saida, ArquivoContribuicoes, &listagem, &linhas);
        return;
    }
    emite(listagem.build(linhas), saida);
}
