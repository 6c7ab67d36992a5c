/*
 * Builds the members-and-dependants report grouped by the employer's town and then the employer.
 * ConsultaSocDepMunEmp turns the form's town and kinship choices into SQL, ListagemSocDepMunEmp
 * describes the grouped layout, and the form's GeraRelatorio joins the two. GeraRelatorio first
 * checks that a kinship is ticked, then runs the query and reads its rows. It then either hands
 * the listing and the rows to emite for the spreadsheet, or builds the page from them. The listing
 * groups by town, then employer, then member, so the query sorts by those same keys in that order.
 */
#include "registries/listings/RelSocDepMunEmp.h"

db::SqlText ConsultaSocDepMunEmp(const FiltroSocDepMunEmp& filtro)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT (M.Nome || ' - ' || U.Sigla) AS Municipio, P.Patronal_ID, P.RazaoSocial AS Empresa,"));
    q.line(QStringLiteral(
        "S.Tipo_ID, S.Socio_ID, S.Nome, S.CPF, D.Dependente_ID, D.Nome AS Dependente, PA.Descricao AS Parentesco"));
    q.line(QStringLiteral("FROM Socios S"));
    q.line(QStringLiteral("JOIN PatronalSocio PS ON PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Patronais P ON P.Patronal_ID = PS.Patronal_ID"));
    // The kinship filter sits inside the derived table rather than in WHERE. That way the LEFT
    // JOIN still keeps a member with no dependant of the ticked kinships, as a single row whose
    // dependant columns are null.
    const QString kinships = q.in(filtro.parentescos);
    q.line(QStringLiteral("LEFT JOIN (SELECT * FROM Dependentes WHERE Parentesco_ID IN ") + kinships
           + QStringLiteral(") AS D ON S.Tipo_ID = D.Tipo_ID AND S.Socio_ID = D.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Parentescos PA ON D.Parentesco_ID = PA.Parentesco_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    // Only open employment periods (no dismissal date) that name an employer, and only active
    // members.
    q.line(QStringLiteral("WHERE PS.DataDemissao IS NULL"));
    q.line(QStringLiteral("AND PS.Patronal_ID IS NOT NULL"));
    q.line(QStringLiteral("AND S.Ativo = 1"));
    // A null or invalid key from the combo adds no condition, so every town is listed.
    if (!filtro.municipio.isNull() && filtro.municipio.isValid())
        q.line(QStringLiteral("AND P.Municipio_ID = ?"), {filtro.municipio});
    // The keys after the names keep every employer's and every member's rows together.
    q.line(QStringLiteral("ORDER BY M.Nome COLLATE PTBR, U.Sigla, P.RazaoSocial COLLATE PTBR, P.Patronal_ID, S.Nome COLLATE "
                          "PTBR, S.Tipo_ID, S.Socio_ID, "
                          "D.Dependente_ID"));
    return q;
}

report::Listing ListagemSocDepMunEmp()
{
    report::Listing l;
    l.name = QStringLiteral("Listagem de Votantes");
    l.title = QStringLiteral("Sócios e Dependentes agrupados por Município e Empresa");

    report::ListGroup& town = l.addGroup(QStringLiteral("Municipio"), QStringLiteral("Município:"));
    town.newPage = true;
    town.sheetTitle = QStringLiteral("Município");
    // Each dependant adds a row, so members are counted as distinct Tipo_ID/Socio_ID pairs: a
    // member with three dependants gives three rows but counts once in the town's total.
    town.totals = {{QStringLiteral("Total do município:"), report::Aggregate::CountDistinct, QStringLiteral("Tipo_ID,Socio_ID"),
                    report::Format::Integer, QString()}};

    report::ListGroup& employer = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Empresa:"));
    employer.caption = [](const report::Row& row) { return row.value(QStringLiteral("Empresa")).toString(); };
    employer.columnTitles = true;
    employer.repeatHeader = true;
    employer.sheetTitle = QStringLiteral("Empresa");

    report::ListGroup& member = l.addGroup(QStringLiteral("Socio_ID"), QString());
    // The member is identified by the pair, as in the query's joins, so 1/25 and 2/25 form
    // separate groups even though their Socio_ID is the same.
    member.key = [](const report::Row& row) {
        return QVariant(row.value(QStringLiteral("Tipo_ID")).toString() + u'/'
                        + row.value(QStringLiteral("Socio_ID")).toString());
    };
    member.keepTogether = true;

    using report::Format;
    l.columns = {
        {QStringLiteral("Socio_ID"), QStringLiteral("Matr."), 15, Qt::AlignLeft, Format::Code, 5, 2},
        {QStringLiteral("Nome"), QStringLiteral("Nome do Sócio"), 75, Qt::AlignLeft, Format::Text, 0, 2},
        {QStringLiteral("CPF"), QStringLiteral("CPF"), 30, Qt::AlignLeft, Format::Cpf, 0, 2},
        {QStringLiteral("Dependente"), QStringLiteral("Dependente"), 45, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Parentesco"), QStringLiteral("Parentesco"), 25},
    };
    // Rows with a null Dependente (a member with no dependant of the ticked kinships) print no
    // detail line.
    l.detailVisible = [](const report::Row& row) { return !row.value(QStringLiteral("Dependente")).isNull(); };
    return l;
}

// ---------------------------------------------------------------- the form

#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/PainelOpcoes.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/RelRecebimentos.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

TformRelSocDepMunEmp::TformRelSocDepMunEmp(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelSocDepMunEmp"));
    setWindowTitle(QStringLiteral("Relatório de Sócios e Dependentes por Municípios e Empresas"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The third button writes the spreadsheet.
    btnemail->setText(QStringLiteral("Gerar Arquivo"));
    ui::showOnBar(btnemail, true);
    // The click runs the report with the Arquivo output, which GeraRelatorio routes to the
    // spreadsheet.
    connect(btnemail, &QToolButton::clicked, this, [this] { executa(Arquivo); });

    layouting::Column{
        painel::grupoCombo(Panel1, QStringLiteral("Município Patronal (F2 - Pesquisa)"), "lkMunicipio", lkMunicipio),
        painel::listaMarcavel(Panel1, lvParentesco, "lvParentesco", {QStringLiteral("Parentesco")}, {}, CheckBox1, "CheckBox1",
                              QStringLiteral("Selecionar &Todos"))}
        .attachTo(Panel1);

    PreparaComboMunicipio(lkMunicipio); // the towns' shared list, F2 searching them by name
    // Fills the kinship checklist, which must have at least one row ticked before a report can
    // run.
    CarregaParentescos();
    resize(460, 420);
}

void TformRelSocDepMunEmp::CarregaParentescos()
{
    // Cleared first, so calling this again reloads the list instead of appending duplicate rows.
    lvParentesco->clearRows();
    QSqlQuery q;
    q.setForwardOnly(true);
    // Each row's value is Parentesco_ID, and checkedCodes later passes those codes into the
    // query's IN list.
    q.exec(QStringLiteral("SELECT Parentesco_ID, Descricao FROM Parentescos ORDER BY Descricao COLLATE PTBR"));
    while (q.next())
        lvParentesco->addRow(q.value(0), {q.value(1).toString()});
}

void TformRelSocDepMunEmp::GeraRelatorio(char saida)
{
    // The query's dependant filter is built from the ticked kinships, so a report with none ticked
    // is refused here.
    if (!lvParentesco->anyChecked()) {
        ui::message(QStringLiteral("Selecione pelo menos um grau de parentesco!"), QStringLiteral("Atenção"), ui::Icon::Warning,
                    ui::Ok, this);
        return;
    }
    QSqlQuery q;
    q.setForwardOnly(true);
    // A failed query throws, carrying the driver's error text.
    if (!ConsultaSocDepMunEmp({lkMunicipio->key(), lvParentesco->checkedCodes()}).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (semDados(linhas.isEmpty(), QStringLiteral("Não existem sócios cadastrados ainda!")))
        return;
    report::Listing listagem = ListagemSocDepMunEmp();
    // The letterhead is applied to the listing before either output is produced.
    AplicaTimbre(listagem);
    // The spreadsheet path passes the listing and the rows by pointer together with the file's
    // base name, while the other outputs get the built page.
    if (saida == Arquivo) {
        emite({}, saida, ArquivoSocDepMunEmp, &listagem, &linhas);
        return;
    }
    emite(listagem.build(linhas), saida);
}
