/*
 * Produces three member lists with full address, telephone and e-mail: working members by
 * employer, working members grouped by the town of their address and then by employer, and active
 * user members. One form class, set to a ListaSocios value, builds only the controls that list
 * needs. filtro() gathers those controls into a FiltroSocios, which drives ConsultaSocios (the
 * SQL), LinhasSocios (rows with a composed full address), TituloSocios and ListagemSocios (title
 * and layout) and ArquivoSocios (the spreadsheet name). GeraRelatorio runs that chain and sends
 * the result to the page report or, from the relabelled e-mail button, to a file.
 */
#include "registries/listings/RelSocios.h"

#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/members/RegrasSocio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

db::SqlText ConsultaSocios(const FiltroSocios& f)
{
    // The user list has no employer join, so its employer columns are selected as NULL to keep the
    // same column set as the other lists.
    const bool usuarios = f.lista == ListaSocios::Usuarios;
    // With the business address the Comercial columns are read and aliased to the plain names, so
    // LinhasSocios and the listings read the same keys either way.
    const QString sufixo = f.comercial ? QStringLiteral("Comercial") : QString();
    db::SqlText q;
    q.line(usuarios
               ? QStringLiteral("SELECT (M2.Nome || ' - ' || U2.Sigla) AS Municipio, NULL AS Patronal_ID, NULL AS Empresa,")
               : QStringLiteral("SELECT (M2.Nome || ' - ' || U2.Sigla) AS Municipio, P.Patronal_ID, P.RazaoSocial AS Empresa,"));
    // The column names below come from this fixed choice only.
    q.line(QStringLiteral("S.Tipo_ID, S.Socio_ID, S.Nome, S.Email, S.Telefone%1 AS Telefone, S.Endereco%1 AS Endereco, "
                          "S.Numero%1 AS Numero, S.Complemento%1 AS Complemento, S.Bairro%1 AS Bairro, S.CEP%1 AS CEP,")
               .arg(sufixo));
    // Cidade repeats the town text under its own key for EnderecoCompleto.
    q.line(QStringLiteral("(M2.Nome || ' - ' || U2.Sigla) AS Cidade"));
    q.line(QStringLiteral("FROM Socios S"));
    if (!usuarios) {
        // This is an inner join: only members with at least one employment row reach the employer
        // and town lists, one row for each such row before the WHERE below.
        q.line(QStringLiteral("JOIN PatronalSocio PS ON PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID"));
        q.line(QStringLiteral("LEFT JOIN Patronais P ON P.Patronal_ID = PS.Patronal_ID"));
    }
    // The town that is joined, filtered and shown is the member's residential or business town,
    // following the address choice.
    const QString cidade = f.comercial ? QStringLiteral("S.MunicipioComercial_ID") : QStringLiteral("S.Municipio_ID");
    q.line(QStringLiteral("LEFT JOIN Municipios M2 ON ") + cidade + QStringLiteral(" = M2.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U2 ON M2.UF_ID = U2.UF_ID"));
    if (usuarios) {
        // User members are Tipo_ID 1 and only active ones are listed; their list returns here,
        // before the employment conditions.
        q.line(QStringLiteral("WHERE S.Tipo_ID = 1 AND S.Ativo = 1"));
        q.line(f.porCodigo ? QStringLiteral("ORDER BY S.Socio_ID") : QStringLiteral("ORDER BY S.Nome COLLATE PTBR, S.Socio_ID"));
        return q;
    }
    // Only open employment periods with an employer count, so a member working at two employers
    // appears once for each.
    q.line(QStringLiteral("WHERE PS.DataDemissao IS NULL AND PS.Patronal_ID IS NOT NULL"));
    if (f.lista == ListaSocios::PorEmpresa) {
        // When no employer is picked (an invalid or null key), every employer is listed.
        if (f.patronal.isValid() && !f.patronal.isNull())
            q.line(QStringLiteral("AND PS.Patronal_ID = ?"), {f.patronal});
        // Patronal_ID follows the company name so that two employers with the same name don't
        // interleave their groups.
        q.line(f.porCodigo ? QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID, S.Socio_ID, S.Tipo_ID")
                           : QStringLiteral(
                               "ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID, S.Nome COLLATE PTBR, S.Socio_ID, S.Tipo_ID"));
        return q;
    }
    // The registration cut-off is sent as ISO text (yyyy-MM-dd) and compared with <=. Whenever a
    // date is given, members without a registration date are excluded.
    if (f.cadastradosAte.isValid())
        q.line(QStringLiteral("AND S.DataCadastro IS NOT NULL AND S.DataCadastro <= ?"),
               {f.cadastradosAte.toString(Qt::ISODate)});
    if (f.municipio.isValid() && !f.municipio.isNull())
        q.line(QStringLiteral("AND ") + cidade + QStringLiteral(" = ?"), {f.municipio});
    // Ordering by town name, UF and Municipio_ID, then by employer, keeps each town block and each
    // employer block contiguous for the two groups of ListagemSocios.
    q.line(QStringLiteral("ORDER BY M2.Nome COLLATE PTBR, U2.Sigla, M2.Municipio_ID, P.RazaoSocial COLLATE PTBR, P.Patronal_ID, "
                          "S.Nome COLLATE PTBR, S.Socio_ID, S.Tipo_ID"));
    return q;
}

QList<report::Row> LinhasSocios(const FiltroSocios& filtro)
{
    // The query is forward-only, since rowsOf reads the rows once.
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaSocios(filtro).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
    QList<report::Row> linhas = report::rowsOf(q);
    // Each row gains EndCompleto, built from the aliased parts, so the single address column
    // follows the residential or business choice.
    for (report::Row& r : linhas) {
        auto v = [&r](const char* c) { return r.value(QLatin1String(c)).toString(); };
        r.insert(QStringLiteral("EndCompleto"),
                 EnderecoCompleto(v("Endereco"), v("Numero"), v("Complemento"), v("Bairro"), v("CEP"), v("Cidade")));
    }
    return linhas;
}

QString TituloSocios(const FiltroSocios& f, const QString& tituloDigitado)
{
    // Example: the employer list ordered by code gets "Relatório de Sócios por Código". Only the
    // town list uses the title typed on the form.
    const QString ordem = f.porCodigo ? QStringLiteral("Código") : QStringLiteral("Nome");
    switch (f.lista) {
    case ListaSocios::PorEmpresa:
        return QStringLiteral("Relatório de Sócios por ") + ordem;
    case ListaSocios::Usuarios:
        return QStringLiteral("Relatório de Sócios/Usuários por ") + ordem;
    case ListaSocios::PorMunicipio:
        break;
    }
    return tituloDigitado;
}

QString ArquivoSocios(ListaSocios lista)
{
    // Each list has its own spreadsheet name; the user list's name is the fallback after the
    // switch.
    switch (lista) {
    case ListaSocios::PorEmpresa:
        return QStringLiteral("Sócios.XLS");
    case ListaSocios::PorMunicipio:
        return QStringLiteral("Sócios agrupados por Municipio e Empresa.XLS");
    case ListaSocios::Usuarios:
        break;
    }
    return QStringLiteral("Sócios Usuarios.XLS");
}

QString SemSocios(ListaSocios lista)
{
    return lista == ListaSocios::Usuarios ? QStringLiteral("Não existem sócios/usuários cadastrados ainda!")
                                          : QStringLiteral("Não existem sócios cadastrados ainda!");
}

report::Listing ListagemSocios(const FiltroSocios& f, const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.title = titulo;
    // The town list has a town group and an employer group under it. The town group counts
    // distinct members, so a member with open periods at two employers in the same town counts
    // once.
    if (f.lista == ListaSocios::PorMunicipio) {
        l.name = QStringLiteral("Sócios por Municípios e Empresas");
        report::ListGroup& town = l.addGroup(QStringLiteral("Municipio"), QStringLiteral("Município:"));
        town.sheetTitle = QStringLiteral("Município");
        town.totals = {{QStringLiteral("Total do município:"), report::Aggregate::CountDistinct,
                        QStringLiteral("Tipo_ID,Socio_ID"), Format::Integer, QString()}};
        report::ListGroup& emp = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Empresa:"));
        emp.caption = [](const report::Row& r) { return r.value(QStringLiteral("Empresa")).toString(); };
        emp.columnTitles = true;
        emp.repeatHeader = true;
        emp.sheetTitle = QStringLiteral("Empresa");
        l.font = report::Font::arial(8);
        l.titleFont = report::Font::arial(6, true);
        // Rows are 4 mm tall in an 8-point font, and the titles use a 6-point bold font to fit the
        // long address heading.
        l.lineMm = 4;
        // Assinatura is not a query column, so its cells stay empty and leave room for a
        // signature.
        l.columns = {
            {QStringLiteral("Nome"), QStringLiteral("Nome do votante"), 50, Qt::AlignLeft, Format::Text, 0, -1, true},
            {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 15, Qt::AlignLeft, Format::Code, 7},
            {QStringLiteral("Assinatura"), QStringLiteral("Assinatura"), 33},
            {QStringLiteral("EndCompleto"),
             QStringLiteral("Endereço completo (Endereço, Numero, Complemento, Bairro, CEP e município)"), 92, Qt::AlignLeft,
             Format::Text, 0, -1, true},
        };
        return l;
    }
    // The employer list groups rows by Patronal_ID under the company name; the user list has no
    // group, since its rows carry no employer.
    if (f.lista == ListaSocios::PorEmpresa) {
        l.name = QStringLiteral("Relatório de Sócios");
        report::ListGroup& emp = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Patronal:"));
        emp.caption = [](const report::Row& r) { return r.value(QStringLiteral("Empresa")).toString(); };
        emp.repeatHeader = true;
        emp.sheetTitle = QStringLiteral("Patronal");
    } else {
        l.name = QStringLiteral("Relatório de Sócios/Usuários");
    }
    l.font = report::Font::arial(8);
    l.lineMm = 4;
    l.columns = {
        {QStringLiteral("Nome"), QStringLiteral("Nome do sócio"), 52, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("EndCompleto"), QStringLiteral("Endereço completo"), 72, Qt::AlignLeft, Format::Text, 0, -1, true},
        {QStringLiteral("Telefone"), QStringLiteral("Telefone"), 24},
        {QStringLiteral("Email"), QStringLiteral("e-mail"), 42, Qt::AlignLeft, Format::Text, 0, -1, true},
    };
    // The first column shows "Socio_ID - Nome", computed for each row instead of read from one
    // field.
    l.columns[0].value = [](const report::Row& r) {
        return QVariant(r.value(QStringLiteral("Socio_ID")).toString() + QStringLiteral(" - ")
                        + r.value(QStringLiteral("Nome")).toString());
    };
    return l;
}

// ---------------------------------------------------------------- the forms

TformRelSociosBase::TformRelSociosBase(ListaSocios lista, QWidget* parent) : TformRelatorioPagina(parent), m_lista(lista)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The e-mail button becomes the spreadsheet button, running the report with the Arquivo
    // output.
    btnemail->setText(QStringLiteral("Gerar Arquivo"));
    ui::showOnBar(btnemail, true);
    connect(btnemail, &QToolButton::clicked, this, [this] { executa(Arquivo); });

    auto* grid = new QGridLayout(Panel1);
    auto* ge = new QGroupBox(QStringLiteral("Mostrar endereço"), Panel1);
    auto* gel = new QHBoxLayout(ge);
    rbResidencial = new QRadioButton(QStringLiteral("Residencial"), ge);
    rbResidencial->setObjectName(QStringLiteral("rbResidencial"));
    // Residential is the default, so FiltroSocios.comercial starts false.
    rbResidencial->setChecked(true);
    rbComercial = new QRadioButton(QStringLiteral("Comercial"), ge);
    rbComercial->setObjectName(QStringLiteral("rbComercial"));
    gel->addWidget(rbResidencial);
    gel->addWidget(rbComercial);
    grid->addWidget(ge, 0, 0);

    // The town list has no order choice because the query fixes its order. cbOrdem stays null
    // there, and filtro() and GeraRelatorio test for that.
    if (lista != ListaSocios::PorMunicipio) {
        auto* go = new QGroupBox(QStringLiteral("Ordenar por"), Panel1);
        // Index 1 (Nome) starts selected; index 0 (Código) is read as ordering by number.
        cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 1, go);
        (new QHBoxLayout(go))->addWidget(cbOrdem);
        grid->addWidget(go, 0, 1);
    }
    // Each list adds only its own controls. The pointers for the other lists' controls stay null,
    // and filtro() leaves their fields at the defaults.
    if (lista == ListaSocios::PorEmpresa) {
        auto* gp = new QGroupBox(QStringLiteral("Patronal (F2 - Pesquisa)"), Panel1);
        lkPatronal = new LookupCombo(gp);
        lkPatronal->setObjectName(QStringLiteral("lkPatronal"));
        PreparaComboPatronal(lkPatronal);
        (new QHBoxLayout(gp))->addWidget(lkPatronal);
        grid->addWidget(gp, 1, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Somente são listados sócios que estão trabalhando"), Panel1), 2, 0, 1, 2);
    } else if (lista == ListaSocios::Usuarios) {
        grid->addWidget(new QLabel(QStringLiteral("Somente são listados sócios/usuários que estão ativos"), Panel1), 1, 0, 1, 2);
    } else {
        auto* gm = new QGroupBox(QStringLiteral("Município Patronal (F2 - Pesquisa)"), Panel1);
        lkMunicipio = new LookupCombo(gm);
        lkMunicipio->setObjectName(QStringLiteral("lkMunicipio"));
        PreparaComboMunicipio(lkMunicipio);
        (new QHBoxLayout(gm))->addWidget(lkMunicipio);
        grid->addWidget(gm, 1, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Somente associados até o dia"), Panel1), 2, 0);
        // The cut-off starts at today, so by default every member registered up to today
        // qualifies.
        dtDataAssociacao = new QDateEdit(sysclock::today(), Panel1);
        dtDataAssociacao->setObjectName(QStringLiteral("dtDataAssociacao"));
        dtDataAssociacao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        dtDataAssociacao->setCalendarPopup(true);
        ui::selectOnEntry(dtDataAssociacao);
        grid->addWidget(dtDataAssociacao, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Título do relatório"), Panel1), 3, 0, 1, 2);
        txtTitulo = new QLineEdit(QStringLiteral("Sócios Agrupados por Município e Empresa"), Panel1);
        txtTitulo->setObjectName(QStringLiteral("txtTitulo"));
        grid->addWidget(txtTitulo, 4, 0, 1, 2);
        ckNovaPagina = new QCheckBox(QStringLiteral("Iniciar nova página para cada município"), Panel1);
        ckNovaPagina->setObjectName(QStringLiteral("ckNovaPagina"));
        ckNovaPagina->setChecked(true);
        grid->addWidget(ckNovaPagina, 5, 0, 1, 2);
    }
    // An empty stretching row under the last one keeps the controls at the top of the panel.
    grid->setRowStretch(grid->rowCount(), 1);
    resize(480, lista == ListaSocios::PorMunicipio ? 340 : 260);
}

FiltroSocios TformRelSociosBase::filtro() const
{
    FiltroSocios f;
    f.lista = m_lista;
    f.comercial = rbComercial->isChecked();
    // This is true only when the order combo exists and shows Código (index 0); the town list,
    // which has no combo, reads false.
    f.porCodigo = cbOrdem && cbOrdem->currentIndex() == 0;
    if (lkPatronal)
        f.patronal = lkPatronal->key();
    if (lkMunicipio)
        f.municipio = lkMunicipio->key();
    if (dtDataAssociacao)
        f.cadastradosAte = dtDataAssociacao->date();
    return f;
}

void TformRelSociosBase::GeraRelatorio(char saida)
{
    // The order check runs only when the combo exists, so the town list skips it.
    if (cbOrdem && !exigeOrdem(cbOrdem))
        return;
    const FiltroSocios f = filtro();
    const QList<report::Row> linhas = LinhasSocios(f);
    if (semDados(linhas.isEmpty(), SemSocios(m_lista)))
        return;
    // The typed title is passed only when its field exists; TituloSocios ignores it for the other
    // lists.
    report::Listing listagem = ListagemSocios(f, TituloSocios(f, txtTitulo ? txtTitulo->text() : QString()));
    if (m_lista == ListaSocios::PorMunicipio) {
        // groups[0] is the town group, the first group ListagemSocios adds for this list, so the
        // checkbox decides whether each town starts a new page.
        listagem.groups[0].newPage = ckNovaPagina->isChecked();
        // The town list takes the letterhead; the other two lists take AplicaNomeAbreviado
        // instead.
        AplicaTimbre(listagem);
    } else {
        AplicaNomeAbreviado(listagem);
    }
    // For the file, emite gets the listing and the rows instead of a built document.
    if (saida == Arquivo) {
        emite({}, saida, ArquivoSocios(m_lista), &listagem, &linhas);
        return;
    }
    emite(listagem.build(linhas), saida);
}

TformRelSocios::TformRelSocios(QWidget* parent) : TformRelSociosBase(ListaSocios::PorEmpresa, parent)
{
    setObjectName(QStringLiteral("formRelSocios"));
    setWindowTitle(QStringLiteral("Relatório de Sócios"));
}

TformRelSocMunEmp::TformRelSocMunEmp(QWidget* parent) : TformRelSociosBase(ListaSocios::PorMunicipio, parent)
{
    setObjectName(QStringLiteral("formRelSocMunEmp"));
    setWindowTitle(QStringLiteral("Relatório de Sócios por Municípios e Empresas"));
}

TformRelSociosUsuarios::TformRelSociosUsuarios(QWidget* parent) : TformRelSociosBase(ListaSocios::Usuarios, parent)
{
    setObjectName(QStringLiteral("formRelSociosUsuarios"));
    setWindowTitle(QStringLiteral("Relatório de Sócios/Usuários"));
}
