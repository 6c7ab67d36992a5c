/*
 * Writes spreadsheet files of members, of employers (alone or with their accountant's office) and
 * of associations. Every form derives from TformGeraArq, which owns the Gerar/Sair toolbar and
 * Panel1, where each subclass lays out its controls. Gerar runs the form's btnGerarClick: it asks
 * for a folder, builds a query with one of the Consulta* functions, reads every row through `le`,
 * and writes the rows with the matching Listagem* column layout under a fixed file name. The
 * member export also stamps the written members with today's date once the user confirms the file,
 * so later runs leave them out. The two employer forms share one base driven by an Exportacao.
 */
#include "registries/listings/GeraArquivos.h"

#include "core/forms/FormOpener.h"
#include "core/forms/LarguraCodigo.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/PainelOpcoes.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/report/FileOutput.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/members/MemberRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

namespace {

// A lookup with no choice yields an invalid or null QVariant, and both mean "no filter".
bool preenchido(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

QList<report::Row> le(const db::SqlText& consulta)
{
    // Rows are read once and in order, so the query is forward-only. A failed read throws
    // db::Error carrying the driver's message instead of returning a partial list.
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!consulta.exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os dados do arquivo."), q.lastError().text());
    return report::rowsOf(q);
}

// Columns of a file: the field and its heading.
using Colunas = QList<std::pair<const char*, const char*>>;

// The address of every file, in this order, ending with the town under its heading.
Colunas endereco(const char* municipio)
{
    // Each listing splices in this block, so every file has the same address columns in the same
    // order; only the town's heading comes from the caller.
    return {{"Endereco", "Endereço"}, {"Numero", "Número"}, {"Complemento", "Complemento"},
            {"Bairro", "Bairro"},     {"CEP", "CEP"},       {"Municipio", municipio}};
}

// A spreadsheet listing of plain columns with these headings, in order.
report::Listing planilha(const QString& nome, const Colunas& colunas)
{
    // Every column is 25 wide. Field names and headings are converted from UTF-8 because the
    // literals hold accented headings.
    report::Listing l;
    l.name = nome;
    l.page = report::PageSetup::a4(true).withMargins(6.35, 6.35, 6.35, 6.35);
    for (const auto& [campo, titulo] : colunas)
        l.columns << report::ListColumn{QString::fromUtf8(campo), QString::fromUtf8(titulo), 25};
    return l;
}

} // namespace

// ---------------------------------------------------------------- members

db::SqlText ConsultaArqSocios(const FiltroArqSocios& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Socio_ID, S.Nome, S.DataNascimento, EC.Descricao AS EstadoCivil, S.Pai, S.Mae, "
                          "C.Descricao AS Cargo, S.Endereco, S.Numero, S.Complemento, S.Bairro, S.CEP, "
                          "(M1.Nome || ' - ' || U1.Sigla) AS Municipio, S.Telefone, S.Email AS email, S.CPF, S.RG, "
                          "S.Titulo, S.Zona, S.Secao, (M2.Nome || ' - ' || U2.Sigla) AS Naturalidade"));
    q.line(QStringLiteral("FROM Socios S LEFT JOIN Municipios M1 ON S.Municipio_ID = M1.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U1 ON U1.UF_ID = M1.UF_ID"));
    q.line(QStringLiteral("LEFT JOIN EstadoCivil EC ON EC.EstadoCivil_ID = S.EstadoCivil_ID"));
    q.line(QStringLiteral("LEFT JOIN Cargos C ON C.Cargo_ID = S.Cargo_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M2 ON S.Naturalidade_ID = M2.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U2 ON U2.UF_ID = M2.UF_ID"));
    // The current-employment join is added only when an employer is excluded, because only that
    // condition refers to PS. It must come before the WHERE lines.
    if (preenchido(f.excluido))
        q.line(members::currentEmploymentJoin(QStringLiteral("S"), QStringLiteral("PS")));
    q.line(QStringLiteral("WHERE S.Tipo_ID = 0"));
    q.line(QStringLiteral("AND S.Ativo = 1"));
    q.line(QStringLiteral("AND S.Cancelado = 0"));
    if (!f.todos)
        q.line(QStringLiteral("AND S.DataEnvioArq IS NULL"));
    // The excluded employer leaves out its current staff; members without employment stay.
    if (preenchido(f.excluido))
        q.line(QStringLiteral("AND (PS.Patronal_ID IS NULL OR PS.Patronal_ID <> ?)"), {f.excluido});
    // Members are sorted by name under the PTBR collation, with the code breaking ties.
    q.line(QStringLiteral("ORDER BY S.Nome COLLATE PTBR, S.Socio_ID"));
    return q;
}

report::Listing ListagemArqSocios()
{
    report::Listing l = planilha(QStringLiteral("Sócios"),
                                 Colunas{{"Nome", "Nome"},
                                         {"DataNascimento", "Data de Nascimento"},
                                         {"EstadoCivil", "Estado Civil"},
                                         {"Pai", "Pai"},
                                         {"Mae", "Mãe"},
                                         {"Cargo", "Cargo"}}
                                     + endereco("Município - UF")
                                     + Colunas{{"Telefone", "Telefone"},
                                               {"email", "e-mail"},
                                               {"CPF", "CPF"},
                                               {"RG", "RG"},
                                               {"Titulo", "Título de Eleitor"},
                                               {"Zona", "Zona"},
                                               {"Secao", "Seção"},
                                               {"Naturalidade", "Naturalidade - UF"}});
    // Index 1 is DataNascimento, right after Nome, so this index must follow any change to the
    // column order above.
    l.columns[1].format = report::Format::Date;
    return l;
}

// Runs every update inside one transaction, and the commit is reached only when each update
// succeeded. The first failed prepare or exec throws. The catch then copies the message into *erro
// when a pointer was given and returns false.
bool MarcaSociosEnviados(const QVariantList& socios, const QDate& dia, QString* erro)
{
    try {
        db::Transaction t;
        QSqlQuery q(db::connection());
        if (!q.prepare(QStringLiteral("UPDATE Socios SET DataEnvioArq = ? WHERE Tipo_ID = 0 AND Socio_ID = ?")))
            throw db::Error(QStringLiteral("Não foi possível marcar os sócios enviados."), q.lastError().text());
        // The day is stored as ISO text, for example "2024-03-05" for 5 March 2024.
        const QString data = dia.toString(Qt::ISODate);
        for (const QVariant& socio : socios) {
            // Both values are bound again on each pass, so every update pairs the same date with
            // the next member.
            q.bindValue(0, data);
            q.bindValue(1, socio);
            if (!q.exec())
                throw db::Error(QStringLiteral("Não foi possível marcar os sócios enviados."), q.lastError().text());
        }
        t.commit();
        return true;
    } catch (const db::Error& e) {
        if (erro)
            *erro = e.message();
        return false;
    }
}

// ---------------------------------------------------------------- employers, associations

db::SqlText ConsultaListaPatronais(const QVariant& categoria)
{
    // Fills the employer check list: active employers only, narrowed to one category when one is
    // chosen, in name order with the code as tiebreak.
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, C.Descricao AS Categoria"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID"));
    q.line(QStringLiteral("WHERE P.Ativo = 1"));
    if (preenchido(categoria))
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {categoria});
    q.line(QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

db::SqlText ConsultaArqPatronais(const FiltroArqPatronais& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.RazaoSocial, P.Endereco, P.Numero, P.Complemento, P.Bairro, P.CEP, "
                          "(M.Nome || ' - ' || U.Sigla) AS Municipio, P.Telefone, P.FAX, P.email, "
                          "P.\"CNPJ/CEI\" AS CNPJ, P.InscEstadual, C.Descricao AS Grupo, A.Descricao AS Atividade"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON U.UF_ID = M.UF_ID"));
    q.line(QStringLiteral("LEFT JOIN Categorias C ON P.Categoria_ID = C.Categoria_ID"));
    q.line(QStringLiteral("LEFT JOIN Atividades A ON P.AtividadeID = A.AtividadeID"));
    q.line(QStringLiteral("WHERE P.Ativo = 1"));
    if (preenchido(f.categoria))
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {f.categoria});
    if (!f.todos)
        q.line(QStringLiteral("AND P.Patronal_ID IN ") + q.in(f.codigos));
    q.line(QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

report::Listing ListagemArqPatronais()
{
    return planilha(
        QStringLiteral("Patronais"),
        Colunas{{"RazaoSocial", "Razão Social"}, {"CNPJ", "CNPJ"}, {"InscEstadual", "Inscrição Estadual"}}
            + endereco("Munícipio - UF")
            + Colunas{
                {"Telefone", "Telefone"}, {"FAX", "FAX"}, {"Atividade", "Atividade"}, {"Grupo", "Grupo"}, {"email", "e-mail"}});
}

db::SqlText ConsultaArqPatronaisEscrit(const FiltroArqPatronais& f)
{
    db::SqlText q;
    // Each employer's own data is followed by its office's data. The office columns carry an
    // _Escritorio suffix so they do not collide with the employer's fields in the row. The
    // office's town is the name alone, with no state joined.
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.Fantasia, P.Endereco, P.Numero, P.Complemento, P.Bairro, "
                          "P.CEP, (M1.Nome || ' - ' || U1.Sigla) AS Municipio, P.\"CNPJ/CEI\" AS CNPJ, P.InscEstadual, "
                          "P.Telefone, P.FAX, P.email, P.Contato,"));
    q.line(QStringLiteral("E.Nome AS Escritorio, E.Endereco AS Endereco_Escritorio, E.Numero AS Numero_Escritorio, "
                          "E.Complemento AS Complemento_Escritorio, E.Bairro AS Bairro_Escritorio, E.CEP AS CEP_Escritorio, "
                          "E.Telefone AS Telefone_Escritorio, M2.Nome AS MunicipioEscritorio, E.FAX AS FAX_Escritorio, "
                          "E.email AS Email_Escritorio, E.Contato AS Contato_Escritorio"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Municipios M1 ON P.Municipio_ID = M1.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U1 ON M1.UF_ID = U1.UF_ID"));
    q.line(QStringLiteral("LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M2 ON E.Municipio_ID = M2.Municipio_ID"));
    q.line(QStringLiteral("WHERE P.Ativo = 1"));
    if (!f.todos)
        q.line(QStringLiteral("AND P.Patronal_ID IN ") + q.in(f.codigos));
    // Unlike the other exports, this one is ordered by employer code.
    q.line(QStringLiteral("ORDER BY P.Patronal_ID"));
    return q;
}

report::Listing ListagemArqPatronaisEscrit()
{
    report::Listing l = planilha(QStringLiteral("Patronais com Escritório"),
                                 Colunas{{"Patronal_ID", "Código"}, {"RazaoSocial", "Razão Social"}, {"Fantasia", "Fantasia"}}
                                     + endereco("Munícipio - UF")
                                     + Colunas{{"CNPJ", "CNPJ"},
                                               {"InscEstadual", "Inscrição Estadual"},
                                               {"Telefone", "Telefone"},
                                               {"FAX", "FAX"},
                                               {"email", "e-mail"},
                                               {"Contato", "Contato"},
                                               {"Escritorio", "Escritório"},
                                               {"Endereco_Escritorio", "Endereço Escritório"},
                                               {"Numero_Escritorio", "Número Escritório"},
                                               {"Complemento_Escritorio", "Complemento"},
                                               {"Bairro_Escritorio", "Bairro"},
                                               {"CEP_Escritorio", "CEP"},
                                               {"MunicipioEscritorio", "Munícipio - UF"},
                                               {"Telefone_Escritorio", "Telefone"},
                                               {"FAX_Escritorio", "FAX"},
                                               {"Email_Escritorio", "e-mail"},
                                               {"Contato_Escritorio", "Contato"}});
    // Column 0 is Patronal_ID, so the code is written as an integer.
    l.columns[0].format = report::Format::Integer;
    return l;
}

db::SqlText ConsultaArqAssociacoes(const QVariantList& codigos, bool todos)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT A.Nome, A.Endereco, A.Numero, A.Complemento, A.Bairro, A.CEP, "
                          "(M.Nome || ' - ' || U.Sigla) AS Municipio, A.Telefone, A.Fax AS FAX, A.Presidente, "
                          "A.email, A.site AS Site"));
    q.line(QStringLiteral("FROM Associacoes A LEFT JOIN Municipios M ON A.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON U.UF_ID = M.UF_ID"));
    // This always-true condition gives the optional AND below a WHERE to follow.
    q.line(QStringLiteral("WHERE A.Associacao_ID IS NOT NULL"));
    if (!todos)
        q.line(QStringLiteral("AND A.Associacao_ID IN ") + q.in(codigos));
    q.line(QStringLiteral("ORDER BY A.Nome COLLATE PTBR, A.Associacao_ID"));
    return q;
}

report::Listing ListagemArqAssociacoes()
{
    return planilha(
        QStringLiteral("Associações"),
        Colunas{{"Nome", "Nome"}} + endereco("Munícipio - UF")
            + Colunas{
                {"Telefone", "Telefone"}, {"FAX", "FAX"}, {"Presidente", "Presidente"}, {"email", "e-mail"}, {"Site", "site"}});
}

// ---------------------------------------------------------------- the shared form

TformGeraArq::TformGeraArq(QWidget* parent, const QString& nome, const QString& titulo) : QWidget(parent)
{
    // Closing the form, including through Sair, deletes it.
    setObjectName(nome);
    setWindowTitle(titulo);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnGerar = ui::barButton(barra, "btnGerar", QStringLiteral("&Gerar Arquivo"));
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("&Sair"));
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layouting::Column{barra, layouting::Stretched(Panel1, 1)}.attachTo(this);
    connect(btnGerar, &QToolButton::clicked, this, ui::guarded([this] { btnGerarClick(); }, this));
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
}

void TformGeraArq::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
}

bool TformGeraArq::gravaPlanilha(const report::Listing& listagem, const QList<report::Row>& linhas, const QString& pasta,
                                 const QString& arquivo)
{
    // The folder is joined to the file name with no separator added, so `pasta` must already end
    // in one.
    return report::reportSaved(listagem.writeSheet(linhas, pasta + arquivo), this);
}

// ---------------------------------------------------------------- members form

TformGeraArqSocios::TformGeraArqSocios(QWidget* parent)
    : TformGeraArq(parent, QStringLiteral("formGeraArqSocios"), QStringLiteral("Gera Arquivo de Sócios"))
{
    // The box starts unticked, so by default only members not yet sent are written.
    ckGerarTodos = painel::caixa(Panel1, "ckGerarTodos", QStringLiteral("Gerar novamente de todos os sócios"), false);
    auto* gp = new QGroupBox(QStringLiteral("Patronal que os sócios NÃO DEVEM ser incluídos no arquivo"), Panel1);
    txtCodEmp = new QLineEdit(gp);
    txtCodEmp->setObjectName(QStringLiteral("txtCodEmp"));
    txtCodEmp->setMaximumWidth(80);
    lcbPatronal = new LookupCombo(gp);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    PreparaComboPatronal(lcbPatronal);
    // The code box sits beside the employer lookup and is linked to it, so typing a code selects
    // the employer.
    CodigoAoLadoDaLista(txtCodEmp, 6, lcbPatronal);
    LigaCodigoPatronal(txtCodEmp, lcbPatronal);
    layouting::Row{txtCodEmp, layouting::Stretched(lcbPatronal, 1)}.attachTo(gp);
    auto* explica = new QLabel(QStringLiteral("Ao gerar o arquivo, os sócios incluídos nele ficam marcados como enviados.\n"
                                              "Assim, o próximo arquivo terá apenas os sócios que ainda não foram enviados.\n"
                                              "Marque a opção \"Gerar novamente de todos os sócios\" para que o arquivo\n"
                                              "tenha todos os sócios outra vez."),
                               Panel1);
    explica->setObjectName(QStringLiteral("lblExplicacao"));
    layouting::Column{ckGerarTodos, gp, explica, layouting::Stretch{}}.attachTo(Panel1);
    resize(520, 260);
}

void TformGeraArqSocios::btnGerarClick()
{
    // An empty folder means the user cancelled, and nothing is read or written.
    const QString pasta = report::chooseOutputFolder(this);
    if (pasta.isEmpty())
        return;
    FiltroArqSocios f;
    f.todos = ckGerarTodos->isChecked();
    // An empty lookup gives the "no choice" value that preenchido reads as no exclusion.
    f.excluido = lcbPatronal->key();
    const QList<report::Row> linhas = le(ConsultaArqSocios(f));
    // Also reached when every pending member works for the excluded employer.
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Não existem novos sócios para gerar o arquivo."), QStringLiteral("Atenção"), ui::Icon::Error,
                    ui::Ok, this);
        return;
    }
    // If the file is not saved, no member is marked as sent.
    if (!gravaPlanilha(ListagemArqSocios(), linhas, pasta, QStringLiteral("Socios.XLS")))
        return;
    // The default button is No, so a mere Enter leaves the members unmarked.
    const int resposta = ui::message(QStringLiteral("Agora verifique se o arquivo foi gerado corretamente e se clique em "
                                                    "\"SIM\", caso contrário clique em \"NÃO\"."),
                                     QStringLiteral("Atenção"), ui::Icon::Warning, ui::Yes | ui::No, this, ui::No);
    if (resposta != ui::Yes)
        return;
    // Exactly the members written to the file.
    QVariantList socios;
    socios.reserve(linhas.size());
    // The members marked are taken from the rows just written, not from a new query, so members
    // added meanwhile stay pending for the next file.
    for (const report::Row& r : linhas)
        socios << r.value(QStringLiteral("Socio_ID"));
    QString erro;
    if (!MarcaSociosEnviados(socios, sysclock::today(), &erro))
        ui::error(erro, QStringLiteral("Erro"), this);
}

// ---------------------------------------------------------------- employer forms

TformGeraArqPatronaisBase::TformGeraArqPatronaisBase(QWidget* parent, const QString& nome, const QString& titulo,
                                                     Exportacao exportacao)
    : TformGeraArq(parent, nome, titulo), m_exportacao(std::move(exportacao))
{
    layouting::Column{painel::grupoCombo(Panel1, QStringLiteral("Grupo (F2 - Pesquisa)"), "lcbCategoria", lcbCategoria),
                      layouting::Stretched(
                          painel::listaMarcavel(Panel1, lvPatronais, "lvPatronais",
                                                {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Categoria")},
                                                {80, 235, 225}, ckTodos, "ckTodos", QStringLiteral("Selecionar todos")),
                          1)}
        .attachTo(Panel1);
    PreparaComboCategoria(lcbCategoria);
    // Choosing another category reloads the list, and the ticks made so far are lost.
    connect(lcbCategoria, &LookupCombo::keyChanged, this, ui::guarded([this] { CarregaLista(); }, this));
    resize(600, 520);
}

void TformGeraArqPatronaisBase::FormCreate()
{
    TformGeraArq::FormCreate();
    // The initial load shows a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui::guard([this] { CarregaLista(); }, this);
    QApplication::restoreOverrideCursor();
}

void TformGeraArqPatronaisBase::CarregaLista()
{
    // Screen updates are paused while the rows are refilled. They are turned back on before the
    // throw, so a failed read does not leave the list frozen.
    lvPatronais->setUpdatesEnabled(false);
    lvPatronais->clearRows();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaListaPatronais(lcbCategoria->key()).exec(q)) {
        lvPatronais->setUpdatesEnabled(true);
        throw db::Error(QStringLiteral("Não foi possível ler os patronais."), q.lastError().text());
    }
    while (q.next())
        lvPatronais->addRow(q.value(0), {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    lvPatronais->setUpdatesEnabled(true);
}

void TformGeraArqPatronaisBase::btnGerarClick()
{
    FiltroArqPatronais f;
    f.codigos = lvPatronais->checkedCodes();
    if (f.codigos.isEmpty()) {
        ui::message(QStringLiteral("Selecione pelo menos um Patronal!"), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    const QString pasta = report::chooseOutputFolder(this);
    if (pasta.isEmpty())
        return;
    // Only an export built with porCategoria narrows the query by the chosen category; the office
    // export passes false.
    if (m_exportacao.porCategoria)
        f.categoria = lcbCategoria->key();
    f.todos = ckTodos->isChecked();
    const QList<report::Row> linhas = le(m_exportacao.consulta(f));
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Não foram selecionados Patronais para gerar o arquivo."), QStringLiteral("Atenção"),
                    ui::Icon::Error, ui::Ok, this);
        return;
    }
    // The query, layout and file name all come from the Exportacao the subclass passed in.
    gravaPlanilha(m_exportacao.listagem(), linhas, pasta, m_exportacao.arquivo);
}

// The plain export: ConsultaArqPatronais, its layout, Patronais.XLS, and the category applied.
TformGeraArqPatronais::TformGeraArqPatronais(QWidget* parent)
    : TformGeraArqPatronaisBase(parent, QStringLiteral("formGeraArqPatronais"), QStringLiteral("Gera Arquivo de Patronais"),
                                {ConsultaArqPatronais, ListagemArqPatronais, QStringLiteral("Patronais.XLS"), true})
{
}

// The export with office data ignores the category, and ConsultaArqPatronaisEscrit does not read
// it either.
TformGeraArqPatronaisEscrit::TformGeraArqPatronaisEscrit(QWidget* parent)
    : TformGeraArqPatronaisBase(
        parent, QStringLiteral("formGeraArqPatronaisEscrit"), QStringLiteral("Gera Arquivo de Patronais com dados do Escritório"),
        {ConsultaArqPatronaisEscrit, ListagemArqPatronaisEscrit, QStringLiteral("PatronaisEscritorio.XLS"), false})
{
}

// ---------------------------------------------------------------- associations form

TformGeraArqAssociacoes::TformGeraArqAssociacoes(QWidget* parent)
    : TformGeraArq(parent, QStringLiteral("formGeraArqAssociacoes"), QStringLiteral("Gera Arquivo de Associações"))
{
    // The association list has no category filter, so the check list fills the whole panel.
    Panel1->setLayout(painel::listaMarcavel(Panel1, lvAssociacoes, "lvAssociacoes",
                                            {QStringLiteral("Código"), QStringLiteral("Nome")}, {80, 235}, ckTodos, "ckTodos",
                                            QStringLiteral("Selecionar todos")));
    resize(420, 480);
}

void TformGeraArqAssociacoes::FormCreate()
{
    TformGeraArq::FormCreate();
    ui::guard(
        [this] {
            QSqlQuery q;
            q.setForwardOnly(true);
            // The list is loaded once, when the form is created, in name order with the code as
            // tiebreak.
            if (!q.exec(QStringLiteral("SELECT Associacao_ID, Nome FROM Associacoes ORDER BY Nome COLLATE PTBR, "
                                       "Associacao_ID")))
                throw db::Error(QStringLiteral("Não foi possível ler as associações."), q.lastError().text());
            while (q.next())
                lvAssociacoes->addRow(q.value(0), {q.value(0).toString(), q.value(1).toString()});
        },
        this);
}

void TformGeraArqAssociacoes::btnGerarClick()
{
    const QVariantList codigos = lvAssociacoes->checkedCodes();
    if (codigos.isEmpty()) {
        ui::message(QStringLiteral("Selecione pelo menos uma Associação!"), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    const QString pasta = report::chooseOutputFolder(this);
    if (pasta.isEmpty())
        return;
    const QList<report::Row> linhas = le(ConsultaArqAssociacoes(codigos, ckTodos->isChecked()));
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Não foram selecionadas Associações para gerar o arquivo."), QStringLiteral("Atenção"),
                    ui::Icon::Error, ui::Ok, this);
        return;
    }
    gravaPlanilha(ListagemArqAssociacoes(), linhas, pasta, QStringLiteral("Associacoes.XLS"));
}
