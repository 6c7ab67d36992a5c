/*
 * Lists members with their dependants as a paged text report. GeraRelatorio reads the form's
 * options and the union record's age limits into a FiltroSocDep, runs ConsultaSocDep, and prints
 * the rows with the layout from ListagemSocDep. That layout groups rows by member and employer,
 * printing a five-line member block and then one line per dependant. Each page starts with the
 * layout's header through rpRelatorioNewPage. That handler shares m_texto and the current line
 * linha with the printing in GeraRelatorio, so m_texto must be set before the report opens.
 */
#include "registries/listings/RelSocDep.h"

#include "core/data/UnionRecord.h"
#include "core/forms/PainelOpcoes.h"
#include "platform/db/Database.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/TextoListagem.h"
#include "registries/members/RegrasSocio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

db::SqlText ConsultaSocDep(const FiltroSocDep& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Tipo_ID, S.Socio_ID AS Matricula, S.Nome, S.Ativo, EC.Descricao AS EstadoCivil,"));
    q.line(QStringLiteral("S.DataCadastro, S.Endereco, S.Numero, S.Complemento, M.Nome AS Cidade, U.Sigla AS UF,"));
    q.line(QStringLiteral("S.CEP, S.Bairro, S.DataNascimento, PS.UltAdm AS DataAdmissao, PS.DataDemissao, S.CTPS,"));
    q.line(QStringLiteral("S.Titulo, S.Zona, S.Secao, S.Reservista, S.RG, S.CPF, P.Patronal_ID, P.RazaoSocial, P.Fantasia,"));
    q.line(QStringLiteral("D.Dependente_ID, D.Nome AS Dependente, PA.Descricao AS Parentesco, D.Parentesco_ID, "
                          "D.DataNascimento AS NascDep"));
    q.line(QStringLiteral("FROM Socios S LEFT JOIN EstadoCivil EC ON S.EstadoCivil_ID = EC.EstadoCivil_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    // The LEFT JOIN keeps a member with no dependants as one row with null dependant columns, and
    // a member with n dependants gives n rows.
    q.line(QStringLiteral("LEFT JOIN Dependentes D ON D.Tipo_ID = S.Tipo_ID AND S.Socio_ID = D.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Parentescos PA ON PA.Parentesco_ID = D.Parentesco_ID"));
    // Only open periods (no dismissal date) are kept, one per member and employer, with the latest
    // admission of each. A member open at two employers gets its dependant rows twice, once per
    // employer, and a member with no open period gets null employer columns. DataDemissao is
    // therefore null on every row.
    q.line(QStringLiteral("LEFT JOIN (SELECT Tipo_ID, Socio_ID, Patronal_ID, MAX(DataAdmissao) AS UltAdm, DataDemissao"));
    q.line(QStringLiteral("FROM PatronalSocio"));
    q.line(QStringLiteral("WHERE DataDemissao IS NULL"));
    q.line(QStringLiteral("GROUP BY Tipo_ID, Socio_ID, Patronal_ID, DataDemissao) AS PS ON S.Tipo_ID = PS.Tipo_ID AND "
                          "S.Socio_ID = PS.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Patronais P ON PS.Patronal_ID = P.Patronal_ID"));
    // Gives the optional AND lines below a WHERE to extend.
    q.line(QStringLiteral("WHERE S.Socio_ID IS NOT NULL"));
    // situacao 0 adds no condition.
    if (f.situacao == 1)
        q.line(QStringLiteral("AND S.Ativo = 1"));
    else if (f.situacao == 2)
        q.line(QStringLiteral("AND S.Ativo = 0"));
    // tipo 1 keeps Tipo_ID 0, tipo 2 keeps Tipo_ID 1, and tipo 0 adds nothing.
    if (f.tipo == 1)
        q.line(QStringLiteral("AND S.Tipo_ID = 0"));
    else if (f.tipo == 2)
        q.line(QStringLiteral("AND S.Tipo_ID = 1"));
    if (!f.todosDependentes && (f.idadeFilho > 0 || f.idadeFilha > 0)) {
        // Over-age sons and daughters (not disabled) are dropped; a member all of whose
        // dependants are dropped is left out.
        QStringList limites;
        QVariantList valores;
        const QString idade = regras::sqlIdade(QStringLiteral("D.DataNascimento"));
        // Each clause binds the age expression's values first and the limit last, the order in
        // which their placeholders appear in its text. For example, idadeFilho 21 with idadeFilha
        // 0 writes only the son clause, with 21 as its last value.
        auto limite = [&](int parentesco, int anos) {
            limites << QStringLiteral("(D.Parentesco_ID = %1 AND %2 >= ? AND D.Deficiente = 0)").arg(parentesco).arg(idade);
            valores << regras::valoresIdade(f.hoje) << anos;
        };
        if (f.idadeFilho > 0)
            limite(regras::ParentescoFilho, f.idadeFilho);
        if (f.idadeFilha > 0)
            limite(regras::ParentescoFilha, f.idadeFilha);
        // A row with no dependant passes through the IS NULL branch, and a disabled son or
        // daughter is kept at any age.
        q.line(QStringLiteral("AND ((D.Parentesco_ID IS NULL) OR (NOT (") + limites.join(QStringLiteral(" OR "))
                   + QStringLiteral(")))"),
               valores);
    }
    // Each member's rows stay together under each of its employers.
    q.line(f.ordem == 0 ? QStringLiteral("ORDER BY S.Tipo_ID, S.Socio_ID, P.Patronal_ID, D.Dependente_ID")
                        : QStringLiteral("ORDER BY S.Nome COLLATE PTBR, S.Tipo_ID, S.Socio_ID, P.Patronal_ID, D.Dependente_ID"));
    return q;
}

report::Listing ListagemSocDep(const QString& titulo)
{
    report::Listing l;
    l.name = QStringLiteral("Relatório de Sócios com Dependentes");
    l.title = titulo;
    // A member's block: the member's key and its employer.
    l.addGroup(QString(), QString()).key = [](const report::Row& r) {
        return QVariant(r.value(QStringLiteral("Tipo_ID")).toString() + u'/' + r.value(QStringLiteral("Matricula")).toString()
                        + u'/' + r.value(QStringLiteral("Patronal_ID")).toString());
    };
    report::TextLayout& t = l.text;
    t.header = {QStringLiteral("MATR   NOME                                           ATI  EST.CIVIL   EMISSAO  "),
                QStringLiteral("ENDERECO                             CIDADE                     UF     CEP      "),
                QStringLiteral("BAIRRO                            DT.NASC. ADMISSAO DEMISSAO INSC. INPS         "),
                QStringLiteral("CTPS             TITULO       ZON SEC  RESERVISTA        RG                     "),
                QStringLiteral("CIC             CODIGO / EMPRESA                                                "),
                QString(80, u'-')};
    t.lastLine = 59;
    // The member's five lines start a new page when they would pass line 59; a rule of "-"
    // before every member but the first, left out at the top of a page.
    report::TextGroup socio;
    report::TextBand& regra = socio.separator;
    regra.cells = {listagem::texto(0, 1, 0, [](const report::Row&) { return QString(80, u'-'); })};
    regra.lines = 6;
    regra.notAtTop = true;
    socio.header.lines = 0;
    socio.header.advance = 5;
    socio.header.cells = {
        listagem::texto(0, 1, 0, listagem::codigo(QStringLiteral("Matricula"), 5)),
        {QStringLiteral("Nome"), 0, 8, 47},
        listagem::texto(0, 56, 0,
                        [](const report::Row& r) {
                            // Any nonzero Ativo prints S, and zero or null prints N.
                            return r.value(QStringLiteral("Ativo")).toInt() != 0 ? QStringLiteral("S") : QStringLiteral("N");
                        }),
        {QStringLiteral("EstadoCivil"), 0, 60, 11},
        listagem::dataCurta(0, 72, QStringLiteral("DataCadastro")),
        listagem::texto(1, 1, 36, [](const report::Row& r) { return listagem::enderecoNumero(r); }),
        {QStringLiteral("Cidade"), 1, 38, 26},
        {QStringLiteral("UF"), 1, 65, 6},
        {QStringLiteral("CEP"), 1, 72, 9},
        {QStringLiteral("Bairro"), 2, 1, 33},
        listagem::dataCurta(2, 35, QStringLiteral("DataNascimento")),
        listagem::dataCurta(2, 44, QStringLiteral("DataAdmissao")),
        listagem::dataCurta(2, 53, QStringLiteral("DataDemissao")),
        {QStringLiteral("CTPS"), 3, 1, 16},
        {QStringLiteral("Titulo"), 3, 18, 12},
        {QStringLiteral("Zona"), 3, 31, 3},
        {QStringLiteral("Secao"), 3, 35, 4},
        {QStringLiteral("Reservista"), 3, 40, 17},
        {QStringLiteral("RG"), 3, 58, 23},
        {QStringLiteral("CPF"), 4, 1, 15},
        listagem::texto(4, 17, 64,
                        [](const report::Row& r) {
                            // Null when the member has no open employment, which leaves the cell
                            // blank. Otherwise it prints the employer code padded by
                            // listagem::zeros to five places, then the company name.
                            const QVariant p = r.value(QStringLiteral("Patronal_ID"));
                            return p.isNull() ? QString()
                                              : listagem::zeros(p, 5) + QStringLiteral(" - ")
                                    + r.value(QStringLiteral("RazaoSocial")).toString();
                        }),
    };
    t.groups = {socio};
    // One line a dependant ("000" for a member without any).
    t.cells = {
        listagem::texto(0, 1, 0,
                        [](const report::Row& r) {
                            const QVariant d = r.value(QStringLiteral("Dependente_ID"));
                            // A null Dependente_ID comes from the single LEFT JOIN row of a member
                            // without dependants.
                            return d.isNull() ? QStringLiteral("000") : listagem::zeros(d, 3);
                        }),
        {QStringLiteral("Dependente"), 0, 5, 31},
        {QStringLiteral("Parentesco"), 0, 37, 11},
        listagem::dataCurta(0, 49, QStringLiteral("NascDep")),
    };
    return l;
}

// The panel holds the sort combo, the situation and type groups, and the checkbox that overrides
// the age limits. Their states are read only in GeraRelatorio.
TformRelSocDep::TformRelSocDep(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelSocDep"));
    setWindowTitle(QStringLiteral("Relatório de Sócios com Dependentes"));
    setAttribute(Qt::WA_DeleteOnClose);
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    auto* situacao = painel::grupoOpcoes(Panel1, QStringLiteral("Opções"),
                                         {{&ckTodos, "ckTodos", QStringLiteral("Todos")},
                                          {&ckAtivos, "ckAtivos", QStringLiteral("Ativos")},
                                          {&ckInativos, "ckInativos", QStringLiteral("Inativos")}},
                                         1);
    auto* tipo = painel::grupoOpcoes(Panel1, QStringLiteral("Tipo de Sócio"),
                                     {{&ckTodosSocios, "ckTodosSocios", QStringLiteral("Todos")},
                                      {&ckSocios, "ckSocios", QStringLiteral("Sócios")},
                                      {&ckSociosUsuarios, "ckSociosUsuarios", QStringLiteral("Sócio/Usuário")}},
                                     1);
    ckTodosDependentes = painel::caixa(Panel1, "ckTodosDependentes", QStringLiteral("Mostrar todos dependentes"), false);
    ckTodosDependentes->setToolTip(QStringLiteral("Se marcado, ignora o filtro por idade de filho/filha, definido nos "
                                                  "parâmetros do Sindicato"));
    using layouting::Span;
    layouting::Grid{{QStringLiteral("Ordenar por"), cbOrdem}, {situacao, tipo}, {Span(2, ckTodosDependentes)}}.attachTo(Panel1);
    resize(400, 260);
}

void TformRelSocDep::rpRelatorioNewPage(int pagina)
{
    // The base handler runs first. The header is then printed from m_texto.text, and linha takes
    // the line printHeader returns, so rows continue below the header.
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    linha = textprint::printHeader(rpRelatorio, m_texto.text);
}

void TformRelSocDep::GeraRelatorio(char saida)
{
    // When exigeOrdem refuses the sort choice, nothing is queried.
    if (!exigeOrdem(cbOrdem))
        return;
    const QSqlRecord sindicato = registroSindicato();
    FiltroSocDep f;
    f.ordem = cbOrdem->currentIndex();
    f.situacao = ckAtivos->isChecked() ? 1 : ckInativos->isChecked() ? 2 : 0;
    f.tipo = ckSocios->isChecked() ? 1 : ckSociosUsuarios->isChecked() ? 2 : 0;
    f.todosDependentes = ckTodosDependentes->isChecked();
    // The union record's age limits; a value of 0 turns off the limit for that relationship.
    f.idadeFilho = sindicato.value(QStringLiteral("IdadeExclusao")).toInt();
    f.idadeFilha = sindicato.value(QStringLiteral("IdadeExclusaoF")).toInt();
    // Today's date feeds the bound values of the age expression.
    f.hoje = sysclock::today();
    QSqlQuery q;
    q.setForwardOnly(true);
    // A failed query raises db::Error carrying the driver's message, instead of printing an empty
    // report.
    if (!ConsultaSocDep(f).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    // With no rows the message is shown and the report is never opened.
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Não existem sócios com Dependentes cadastrados ainda!"), QStringLiteral("Atenção"),
                    ui::Icon::Information, ui::Ok, this);
        return;
    }
    Titulo = QStringLiteral("Relatório de Sócios com Dependentes ordenado por ") + cbOrdem->currentText();
    rpRelatorio.setTitle(Titulo);
    // Assigned before open and printRows because rpRelatorioNewPage prints each page header from
    // m_texto.
    m_texto = ListagemSocDep(Titulo);
    rpRelatorio.open();
    // printRows receives linha as left by rpRelatorioNewPage, and emiteTexto then sends the text
    // to the chosen output.
    textprint::printRows(rpRelatorio, m_texto, linhas, linha, [this](int feitas, int total) { progresso(feitas, total); });
    emiteTexto(saida);
}
