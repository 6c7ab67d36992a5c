/*
 * Lists members, chosen by whether they are active and by the town of their employer, grouped by
 * town and then by employer, as a page report or a spreadsheet file. ConsultaSocInativoMunEmp
 * turns the form's FiltroSocInativoMunEmp into SQL whose sort order keeps each group's rows
 * together. ListagemSocInativoMunEmp describes the groups, totals and columns. GeraRelatorio runs
 * the query and hands the rows and the listing to the chosen output, and the toolbar's e-mail
 * button is relabelled to produce the file.
 */
#include "registries/listings/RelSocInativoMunEmp.h"

#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/PainelOpcoes.h"
#include "core/forms/Pesquisas.h"
#include "platform/db/Database.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Layouting.h"
#include "registries/listings/RelRecebimentos.h"

#include <QCheckBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

db::SqlText ConsultaSocInativoMunEmp(const FiltroSocInativoMunEmp& filtro)
{
    // Members drive the query and employers are left-joined, so a member appears once per
    // employment row, and once with null employer and town fields when they have no employment
    // row.
    db::SqlText q;
    q.line(QStringLiteral("SELECT (M.Nome || ' - ' || U.Sigla) AS Municipio, P.Patronal_ID, P.RazaoSocial AS Empresa, "
                          "S.Tipo_ID, S.Socio_ID, S.Nome"));
    q.line(QStringLiteral("FROM Socios S"));
    q.line(QStringLiteral("LEFT JOIN PatronalSocio PS ON PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Patronais P ON P.Patronal_ID = PS.Patronal_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    // The two activity filters exclude each other. With both boxes checked (the default) only
    // S.Ativo = 0 applies, so every employment row of an inactive member is listed, open or
    // closed. With neither box checked no activity condition is added and every member is listed.
    q.line(QStringLiteral("WHERE S.Socio_ID IS NOT NULL"));
    if (filtro.inativos)
        q.line(QStringLiteral("AND S.Ativo = 0"));
    else if (filtro.trabalhandoInativo)
        q.line(QStringLiteral("AND (PS.Patronal_ID IS NOT NULL AND PS.DataDemissao IS NULL AND S.Ativo = 0)"));
    // The town filter compares the employer's town, so it also drops members without an employment
    // row.
    if (!filtro.municipio.isNull() && filtro.municipio.isValid())
        q.line(QStringLiteral("AND P.Municipio_ID = ?"), {filtro.municipio});
    // The order follows the group keys, town and then employer, so each group's rows are
    // contiguous; the name and then the member keys order the rows inside an employer.
    q.line(QStringLiteral("ORDER BY M.Nome COLLATE PTBR, U.Sigla, P.RazaoSocial COLLATE PTBR, P.Patronal_ID, S.Nome COLLATE "
                          "PTBR, S.Tipo_ID, S.Socio_ID"));
    return q;
}

report::Listing ListagemSocInativoMunEmp()
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Listagem de Votantes");
    l.title = QStringLiteral("Sócios Inativos agrupados por Município e Empresa");

    // The town total counts distinct Tipo_ID,Socio_ID pairs, because a member with several
    // employment rows at employers of the same town fills several rows but must count once.
    report::ListGroup& town = l.addGroup(QStringLiteral("Municipio"), QStringLiteral("Município:"));
    town.newPage = true;
    town.sheetTitle = QStringLiteral("Município");
    town.totals = {{QStringLiteral("Total do município:"), report::Aggregate::CountDistinct, QStringLiteral("Tipo_ID,Socio_ID"),
                    Format::Integer, QString()}};

    // The group is keyed on Patronal_ID but captioned with the company name, so two employers with
    // the same name stay separate groups, each with its own column titles.
    report::ListGroup& employer = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Empresa:"));
    employer.caption = [](const report::Row& row) { return row.value(QStringLiteral("Empresa")).toString(); };
    employer.columnTitles = true;
    employer.repeatHeader = true;
    employer.sheetTitle = QStringLiteral("Empresa");

    l.columns = {
        {QStringLiteral("Nome"), QStringLiteral("Sócio"), 110},
        {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 25, Qt::AlignRight, Format::Code, 5},
    };
    return l;
}

TformRelSocInativoMunEmp::TformRelSocInativoMunEmp(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelSocInativoMunEmp"));
    setWindowTitle(QStringLiteral("Relatório de Sócios Inativos por Municípios e Empresas"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The e-mail button becomes the spreadsheet button: it runs the report with the Arquivo
    // output.
    btnemail->setText(QStringLiteral("Gerar Arquivo"));
    ui::showOnBar(btnemail, true);
    connect(btnemail, &QToolButton::clicked, this, [this] { executa(Arquivo); });

    auto* municipio =
        painel::grupoCombo(Panel1, QStringLiteral("Município Patronal (F2 - Pesquisa)"), "lkMunicipio", lkMunicipio);
    ckInativo = painel::caixa(Panel1, "ckInativo", QStringLiteral("Inativos"), true);
    ckTrabalhandoInativo = painel::caixa(Panel1, "ckTrabalhandoInativo", QStringLiteral("Trabalhando e Inativo"), true);
    layouting::Column{municipio, ckInativo, ckTrabalhandoInativo}.attachTo(Panel1);

    PreparaComboMunicipio(lkMunicipio); // the towns' shared list, F2 searching them by name
    resize(440, 240);
}

void TformRelSocInativoMunEmp::GeraRelatorio(char saida)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    // The fields follow the struct's order: the town key (null when no town is picked), then the
    // two activity boxes.
    const FiltroSocInativoMunEmp filtro{lkMunicipio->key(), ckInativo->isChecked(), ckTrabalhandoInativo->isChecked()};
    // A failing query throws instead of producing an empty report.
    if (!ConsultaSocInativoMunEmp(filtro).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    // Stops with the message when no row matches the filter.
    if (semDados(linhas.isEmpty(), QStringLiteral("Não existem sócios cadastrados ainda!")))
        return;
    // The letterhead is applied before the branch, so both outputs receive the same listing.
    report::Listing listagem = ListagemSocInativoMunEmp();
    AplicaTimbre(listagem);
    // For the file, emite gets no document, only the listing and the rows, and writes them under
    // the fixed spreadsheet name.
    if (saida == Arquivo) {
        emite({}, saida, ArquivoSocInativoMunEmp, &listagem, &linhas);
        return;
    }
    emite(listagem.build(linhas), saida);
}
