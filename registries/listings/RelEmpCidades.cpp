/*
 * Builds a page report of employers grouped by town. The form fills a tick list of towns from
 * ConsultaMunicipiosEmp and rebuilds it whenever "Somente ativas" is clicked. GeraRelatorio puts
 * the ticked codes, that box and the chosen order into a FiltroEmpCidades, runs
 * ConsultaEmpCidades, and passes the rows to the Listing from ListagemEmpCidades for output. The
 * town list and the report query treat employers without a town the same way: the list gives them
 * a null code, and the report query selects them when that code is ticked.
 */
#include "registries/listings/RelEmpCidades.h"

#include "core/forms/Listagem.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/TextoListagem.h"

#include "core/forms/PainelOpcoes.h"
#include "platform/ui/Layouting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidgetItem>

db::SqlText ConsultaEmpCidades(const FiltroEmpCidades& filtro)
{
    db::SqlText q;
    q.line(
        QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, A.Descricao AS Atividade, P.Endereco, P.Numero, P.Bairro, P.CEP,"));
    q.line(QStringLiteral(
        "P.Municipio_ID, M.Nome AS Cidade, U.Sigla AS UF, P.Telefone, P.\"CNPJ/CEI\" AS CNPJ, P.InscEstadual, P.Ativo,"));
    q.line(QStringLiteral("E.Nome AS Escritorio, E.Endereco AS EnderecoEsc, E.Numero AS NumeroEsc, E.Bairro AS BairroEsc, "
                          "E.Telefone AS TelefoneEsc"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Atividades A ON A.AtividadeID = P.AtividadeID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON M.Municipio_ID = P.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("LEFT JOIN Escritorios E ON E.Escritorio_ID = P.Escritorio_ID"));
    // This condition gives the WHERE a base, so every later filter can be added with a leading AND
    // whether or not the others are present.
    q.line(QStringLiteral("WHERE P.Patronal_ID IS NOT NULL"));
    // The "no town" row selects the employers without a town.
    q.line(QStringLiteral("AND ")
           + q.inOrNull(QStringLiteral("M.Municipio_ID"), QStringLiteral("M.Municipio_ID"), filtro.municipios));
    if (filtro.somenteAtivas)
        q.line(QStringLiteral("AND P.Ativo = 1"));
    // Both orders begin with town name, UF and Municipio_ID, which keeps each town's rows next to
    // each other for the Municipio_ID group. Ordem 0 then sorts by code; any other value sorts by
    // legal name, with the code breaking ties between equal names.
    q.line(
        filtro.ordem == 0
            ? QStringLiteral("ORDER BY M.Nome COLLATE PTBR, U.Sigla, P.Municipio_ID, P.Patronal_ID")
            : QStringLiteral("ORDER BY M.Nome COLLATE PTBR, U.Sigla, P.Municipio_ID, P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

// Employers without a town reach this SELECT through the LEFT JOIN with a null Municipio_ID and a
// null label. DISTINCT folds them into a single row, which CarregaMunicipios shows as "Nenhum".
db::SqlText ConsultaMunicipiosEmp(bool somenteAtivas)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT DISTINCT M.Municipio_ID, (M.Nome || ' - ' || U.Sigla) AS MunicipioUF"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    // The same filter as the report, so while the box stays ticked the list offers only towns that
    // can actually produce rows.
    if (somenteAtivas)
        q.line(QStringLiteral("WHERE P.Ativo = 1"));
    q.line(QStringLiteral("ORDER BY M.Nome COLLATE PTBR || ' - ' || U.Sigla"));
    return q;
}

report::Listing ListagemEmpCidades(const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Patronais por Cidade");
    l.title = titulo;
    l.page = report::PageSetup::a4(true);
    l.font = report::Font::arial(7);
    l.titleFont = report::Font::arial(7, true);
    l.lineMm = 3.6;
    // The caption is "Town - UF". It is empty for the group of employers without a town, because
    // Cidade is null there.
    report::ListGroup& town = l.addGroup(QStringLiteral("Municipio_ID"), QStringLiteral("Município:"));
    town.caption = [](const report::Row& r) {
        const QString cidade = r.value(QStringLiteral("Cidade")).toString();
        return cidade.isEmpty() ? QString() : cidade + QStringLiteral(" - ") + r.value(QStringLiteral("UF")).toString();
    };
    town.keepTogether = true;
    town.repeatHeader = true;
    // Derived columns: the employer's address joined with its number, the office address built
    // from EnderecoEsc and NumeroEsc, and Ativo shown as yes/no text.
    auto endereco = [](const report::Row& r) { return QVariant(listagem::enderecoNumero(r)); };
    auto enderecoEsc = [](const report::Row& r) {
        return QVariant(listagem::enderecoNumero(r, QStringLiteral("EnderecoEsc"), QStringLiteral("NumeroEsc")));
    };
    auto ativo = [](const report::Row& r) { return QVariant(listagem::simNao(r.value(QStringLiteral("Ativo")), true)); };
    l.columns = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("Cod"), 10, Qt::AlignRight, Format::Integer},
        {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 40, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Atividade"), QStringLiteral("Atividade"), 22, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 34, Qt::AlignLeft, Format::Text, 0, -1, true, endereco},
        {QStringLiteral("CEP"), QStringLiteral("CEP"), 13},
        {QStringLiteral("Telefone"), QStringLiteral("Telefone"), 18},
        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 24, Qt::AlignLeft, Format::Document},
        {QStringLiteral("InscEstadual"), QStringLiteral("Insc. Estadual"), 17},
        {QStringLiteral("Ativo"), QStringLiteral("Ativo"), 8, Qt::AlignLeft, Format::Text, 0, -1, false, ativo},
        {QStringLiteral("Escritorio"), QStringLiteral("Escritório"), 30, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("EnderecoEsc"), QStringLiteral("Endereço do Escritório"), 32, Qt::AlignLeft, Format::Text, 0, -1, true,
         enderecoEsc},
        {QStringLiteral("TelefoneEsc"), QStringLiteral("Telefone do Escritório"), 20},
    };
    return l;
}

TformRelEmpCidades::TformRelEmpCidades(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEmpCidades"));
    setWindowTitle(QStringLiteral("Relatório de Patronais por Cidade"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Index 1 selects "Nome", so the form opens ordered by name, matching the default ordem of
    // FiltroEmpCidades.
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 1);
    ckAtivo = painel::caixa(Panel1, "ckAtivo", QStringLiteral("Somente ativas"), true);
    using layouting::Span;
    layouting::Grid{{QStringLiteral("Ordenar por"), cbOrdem},
                    {Span(2, ckAtivo)},
                    {Span(2,
                          painel::listaMarcavel(Panel1, lvMunicipios, "lvMunicipios", {QStringLiteral("Município")}, {330},
                                                CheckBox1, "CheckBox1", QStringLiteral("Selecionar &Todos")))}}
        .attachTo(Panel1);
    // Each click rebuilds the town list from scratch with the new filter, so the towns offered
    // follow the box.
    connect(ckAtivo, &QCheckBox::clicked, this, [this] { CarregaMunicipios(ckAtivo->isChecked()); });
    // The first load uses true because ckAtivo is created ticked.
    CarregaMunicipios(true);
    resize(420, 460);
}

void TformRelEmpCidades::CarregaMunicipios(bool somenteAtivas)
{
    // The list is cleared before the query runs. If the query fails, db::Error is thrown and the
    // list stays empty.
    lvMunicipios->clearRows();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaMunicipiosEmp(somenteAtivas).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os municípios."), q.lastError().text());
    while (q.next()) {
        const QString nome = q.value(1).toString();
        // Employers without a town: the row "Nenhum".
        lvMunicipios->addRow(q.value(0), {nome.isEmpty() ? QStringLiteral("Nenhum") : nome});
    }
}

void TformRelEmpCidades::GeraRelatorio(char saida)
{
    // The codes are read before the check. A ticked "Nenhum" row contributes a null code, which
    // ConsultaEmpCidades turns into the "no town" condition.
    const QVariantList municipios = lvMunicipios->checkedCodes();
    if (!lvMunicipios->anyChecked()) {
        ui::message(QStringLiteral("Selecione pelo menos um município!"), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    if (!exigeOrdem(cbOrdem))
        return;
    QSqlQuery q;
    q.setForwardOnly(true);
    // The filter's fields in order: the ticked codes, the active-only box, and the order index (0
    // code, 1 name).
    if (!ConsultaEmpCidades({municipios, ckAtivo->isChecked(), cbOrdem->currentIndex()}).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler as empresas."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (semDados(linhas.isEmpty()))
        return;
    // The title names the chosen order, for example "... ordenado por Nome".
    Titulo = QStringLiteral("Relatório de Patronais ordenado por ") + cbOrdem->currentText();
    report::Listing l = ListagemEmpCidades(Titulo);
    AplicaNomeAbreviado(l);
    // The PDF is named after the listing: "Relatório de Patronais por Cidade.pdf".
    emite(l.build(linhas), saida, l.name + QStringLiteral(".pdf"));
}
