#include "banking/receivables/RelGuiasReceber.h"

#include "core/config/Settings.h"
#include "core/data/UnionRecord.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/listings/TextoListagem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

using report::Format;
using report::Row;
using report::TextCell;

QString campo(const Row& r, const char* nome)
{
    return r.value(QLatin1String(nome)).toString();
}

// The first 28 characters of the street, ", " and the first 5 of the number; the street alone
// without a number.
QString endereco(const Row& r, const char* rua, const char* numero)
{
    const Row partes{{QStringLiteral("Endereco"), listagem::corta(r.value(QLatin1String(rua)), 28)},
                     {QStringLiteral("Numero"), listagem::corta(r.value(QLatin1String(numero)).toString().trimmed(), 5)}};
    return listagem::enderecoNumero(partes);
}

// The twelve cells of a line, as the row carries them ("S", "N" or a blank each).
const QString kMeses = QStringLiteral("Meses");

QString celulaDoMes(const Row& r, int m)
{
    return r.value(kMeses).toString().mid(m - 1, 1).trimmed();
}

} // namespace

report::Listing ListagemGuiasReceber(std::function<QList<Row>(const Row&)> linhas)
{
    report::Listing l;
    l.name = QStringLiteral("Contribuições a Receber");
    l.title = QStringLiteral("RELACAO DE COBRANCA");
    l.columns = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("Código"), 15, Qt::AlignLeft, Format::Code, 4},
        {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 75},
        {QStringLiteral("MunicipioPatronal"), QStringLiteral("Município"), 40},
        {QStringLiteral("TelefonePatronal"), QStringLiteral("Telefone"), 30},
        {QStringLiteral("InicioAtividade"), QStringLiteral("Início"), 25, Qt::AlignLeft, Format::Date},
    };
    l.sub.rows = std::move(linhas);
    l.sub.indentMm = 5;
    l.sub.columns = {{QStringLiteral("Contrib"), QStringLiteral("Contrib."), 20},
                     {QStringLiteral("Ano"), QStringLiteral("Ano"), 14}};
    for (int m = 1; m <= 12; ++m) {
        report::ListColumn c{QString(), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), 12, Qt::AlignCenter};
        c.value = [m](const Row& r) { return QVariant(celulaDoMes(r, m)); };
        l.sub.columns << c;
    }

    // The dot-matrix page: the employer's block of nine lines, then one line per kind and year.
    report::TextLayout& t = l.text;
    t.lastLine = 59;
    t.lines = 9; // a block starts on a new page below line 51
    t.advance = 9;
    using listagem::texto;
    // A field as stored, cut at its width (0: to the page's edge).
    auto valor = [](const char* nome, int linha, int coluna, int largura = 0) {
        TextCell c;
        c.field = QLatin1String(nome);
        c.line = linha;
        c.column = coluna;
        c.width = largura;
        c.raw = true;
        return c;
    };
    // The first line of the employer and of its office: code, name, town and phone.
    auto identificacao = [&valor](int linha, const char* codigo, const char* nome, const char* municipio, const char* telefone) {
        return QList<TextCell>{texto(linha, 2, 4, listagem::codigo(QLatin1String(codigo), 4)), valor(nome, linha, 9, 35),
                               valor(municipio, linha, 45, 20), valor(telefone, linha, 66)};
    };
    t.cells = identificacao(2, "Patronal_ID", "RazaoSocial", "MunicipioPatronal", "TelefonePatronal")
        + identificacao(5, "Escritorio_ID", "Nome", "MunicipioEscritorio", "TelefoneEscritorio");
    t.cells += {
        listagem::regua(0),
        texto(1, 2, 23, [](const Row& r) { return QStringLiteral("SETOR ==> ") + campo(r, "Setor"); }),
        texto(1, 25, 0, [](const Row& r) { return QStringLiteral("GRUPO ==> ") + campo(r, "Grupo"); }),
        texto(3, 9, 35, [](const Row& r) { return endereco(r, "EnderecoPatronal", "NumeroPatronal"); }),
        valor("Bairro", 3, 45, 20),
        texto(3, 66, 0,
              [](const Row& r) {
                  return QStringLiteral("Inic:")
                      + listagem::data(r.value(QStringLiteral("InicioAtividade")), QStringLiteral("dd/MM/yyyy"));
              }),
        texto(6, 9, 35, [](const Row& r) { return endereco(r, "EnderecoEscritorio", "NumeroEscritorio"); }),
        valor("Contato", 6, 45, 20),
        valor("Fax", 6, 66),
        texto(8, 1, 0,
              [](const Row&) {
                  return QStringLiteral("Contrib.    Ano    01   02   03   04   05   06   07   08   09   10   11   12");
              }),
    };
    // The month cells at columns 21, 26, ... 76, printed as one span.
    t.subCells = {valor("Contrib", 0, 1, 11), valor("Ano", 0, 13, 4), texto(0, 21, 56, [](const Row& r) {
                      const QString meses = r.value(kMeses).toString();
                      QString linha(56, u' ');
                      for (int m = 0; m < 12 && m < meses.size(); ++m)
                          linha[5 * m] = meses[m];
                      return linha;
                  })};
    return l;
}

QList<Row> LinhasDoRelatorio(const QList<cobranca::Linha>& linhas)
{
    QList<Row> out;
    for (const cobranca::Linha& l : linhas) {
        Row r;
        r.insert(QStringLiteral("Contrib"), cobranca::nomeCurto(l.guia));
        r.insert(QStringLiteral("Ano"), l.ano);
        r.insert(kMeses, l.meses);
        out << r;
    }
    return out;
}

db::HeldRows PatronaisGuiasReceber(const FiltroPatronais& f)
{
    static const QString ordens[] = {
        QStringLiteral("ORDER BY S.Setor_ID, P.Patronal_ID"),
        QStringLiteral("ORDER BY S.Setor_ID, P.RazaoSocial COLLATE PTBR, P.Patronal_ID"),
        QStringLiteral("ORDER BY P.Patronal_ID"),
        QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"),
    };
    const QDate fim(f.fim.year(), f.fim.month(), f.fim.daysInMonth());
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Descricao AS Setor, C.Descricao AS Grupo, P.Patronal_ID, P.RazaoSocial, "
                          "P.Endereco AS EnderecoPatronal, P.Numero AS NumeroPatronal, P.Bairro, P.InicioAtividade,"));
    q.line(QStringLiteral("M.Nome AS MunicipioPatronal, P.Telefone AS TelefonePatronal, P.Categoria_ID, E.Escritorio_ID, "
                          "E.Nome, P.Associativa, P.Confederativa, P.Negocial, P.Sindical, P.Orcamentaria,"));
    q.line(QStringLiteral("ME.Nome AS MunicipioEscritorio, E.Telefone AS TelefoneEscritorio, E.Endereco AS EnderecoEscritorio, "
                          "E.Numero AS NumeroEscritorio, E.Contato, E.FAX AS Fax"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID"));
    q.line(QStringLiteral("LEFT JOIN Categorias C ON C.Categoria_ID = P.Categoria_ID"));
    q.line(QStringLiteral("LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios ME ON ME.Municipio_ID = E.Municipio_ID"));
    q.line(QStringLiteral("WHERE P.Ativo = 1 AND (P.InicioAtividade <= ? OR P.InicioAtividade IS NULL)"),
           {fim.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")});
    auto filtro = [&](const QVariant& v, const char* coluna) {
        if (v.isValid() && !v.isNull())
            q.line(QStringLiteral("AND %1 = ?").arg(QLatin1String(coluna)), {v});
    };
    filtro(f.categoria, "P.Categoria_ID");
    filtro(f.patronal, "P.Patronal_ID");
    filtro(f.setor, "P.Setor_ID");
    q.line(ordens[std::clamp(f.ordem, 0, 3)]);
    try {
        return db::HeldRows(db::connection(), q.sql, q.values);
    } catch (const db::Error& e) {
        throw db::Error(QStringLiteral("Não foi possível ler os patronais."), e.databaseText());
    }
}

// ---------------------------------------------------------------- the form

namespace {

QGroupBox* grupo(const QString& titulo, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    new QHBoxLayout(g);
    return g;
}

QDateEdit* mesAno(QWidget* pai, const char* nome, const QString& rotulo)
{
    auto* d = new QDateEdit(QDate(1999, 1, 1), pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("MM/yyyy"));
    d->setCalendarPopup(true);
    pai->layout()->addWidget(new QLabel(rotulo, pai));
    pai->layout()->addWidget(d);
    return d;
}

QDate primeiroDoMes(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

bool marcado(const QVariant& v)
{
    return v.toLongLong() != 0;
}

} // namespace

TformRelGuiasReceber::TformRelGuiasReceber(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelGuiasReceber"));
    setWindowTitle(QStringLiteral("Contribuições a Receber"));
    setAttribute(Qt::WA_DeleteOnClose);
    pbProgresso->setObjectName(QStringLiteral("ProgressBar1"));
    rpRelatorio.setTitle(QStringLiteral("Contribuições a Receber"));
    auto* grid = new QGridLayout(Panel1);

    auto* guias = new QGroupBox(QStringLiteral("Guia"), Panel1);
    auto* gl = new QGridLayout(guias);
    int n = 0;
    auto marca = [&](QCheckBox*& ck, const char* nome, const QString& texto) {
        ck = new QCheckBox(texto, guias);
        ck->setObjectName(QLatin1String(nome));
        ck->setChecked(true);
        gl->addWidget(ck, n / 3, n % 3);
        ++n;
    };
    marca(ckAssociativa, "ckAssociativa", QStringLiteral("Associativa"));
    marca(ckConfederativa, "ckConfederativa", QStringLiteral("Confederativa"));
    marca(ckNegocial, "ckNegocial", QStringLiteral("Negocial"));
    marca(ckSindical, "ckSindical", QStringLiteral("Sindical"));
    marca(ckOutrasGuias, "ckOutrasGuias", QStringLiteral("Outras Guias"));
    marca(ckAcordo, "ckAcordo", QStringLiteral("Acordo"));
    grid->addWidget(guias, 0, 0, 1, 2);

    auto* periodo = grupo(QStringLiteral("Período (Associativa, Confederativa e Sindical)"), Panel1);
    dtInicio = mesAno(periodo, "dtInicio", QStringLiteral("De"));
    dtFim = mesAno(periodo, "dtFim", QStringLiteral("Até"));
    grid->addWidget(periodo, 1, 0);
    GroupBox7 = grupo(QStringLiteral("Período (Negocial)"), Panel1);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    dtInicio1 = mesAno(GroupBox7, "dtInicio1", QStringLiteral("De"));
    dtFim1 = mesAno(GroupBox7, "dtFim1", QStringLiteral("Até"));
    grid->addWidget(GroupBox7, 1, 1);
    connect(ckNegocial, &QCheckBox::toggled, GroupBox7, &QWidget::setEnabled);

    auto* setor = grupo(QStringLiteral("Setor (F2 - Pesquisa)"), Panel1);
    lcbSetor = new LookupCombo(setor);
    lcbSetor->setObjectName(QStringLiteral("lcbSetor"));
    setor->layout()->addWidget(lcbSetor);
    grid->addWidget(setor, 2, 0);
    auto* categoria = grupo(QStringLiteral("Categoria (F2 - Pesquisa)"), Panel1);
    lcbCategoria = new LookupCombo(categoria);
    lcbCategoria->setObjectName(QStringLiteral("lcbCategoria"));
    categoria->layout()->addWidget(lcbCategoria);
    grid->addWidget(categoria, 2, 1);

    auto* empresa = grupo(QStringLiteral("Empresa (F2 - Pesquisa)"), Panel1);
    txtCodEmp = new QLineEdit(empresa);
    txtCodEmp->setObjectName(QStringLiteral("txtCodEmp"));
    txtCodEmp->setMaximumWidth(70);
    lcbPatronal = new LookupCombo(empresa);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    empresa->layout()->addWidget(txtCodEmp);
    empresa->layout()->addWidget(lcbPatronal);
    grid->addWidget(empresa, 3, 0, 1, 2);

    auto* tipoGrupo = grupo(QStringLiteral("Tipo"), Panel1);
    auto radio = [&](QRadioButton*& r, const char* nome, const QString& texto) {
        r = new QRadioButton(texto, tipoGrupo);
        r->setObjectName(QLatin1String(nome));
        tipoGrupo->layout()->addWidget(r);
    };
    radio(ckAmbas, "ckAmbas", QStringLiteral("Ambas"));
    radio(ckPagas, "ckPagas", QStringLiteral("Pagas"));
    radio(ckNaoPagas, "ckNaoPagas", QStringLiteral("Não Pagas"));
    ckNaoPagas->setChecked(true);
    grid->addWidget(tipoGrupo, 4, 0);

    auto* ordem = grupo(QStringLiteral("Ordenar por"), Panel1);
    cbOrdem = criaOrdem({QStringLiteral("Setor e Código do Patronal"), QStringLiteral("Setor e Razão Social"),
                         QStringLiteral("Código do Patronal"), QStringLiteral("Razão Social")},
                        -1, ordem);
    ordem->layout()->addWidget(cbOrdem);
    grid->addWidget(ordem, 4, 1);
    resize(640, 420);
}

void TformRelGuiasReceber::FormCreate()
{
    TformRelatorioPagina::FormCreate();
    PreparaComboSetor(lcbSetor);
    PreparaComboCategoria(lcbCategoria);
    PreparaComboPatronal(lcbPatronal);
    LigaCodigoPatronal(txtCodEmp, lcbPatronal);
    cbOrdem->setCurrentIndex(0);
    const QDate hoje = sysclock::today();
    const QDate anterior = primeiroDoMes(hoje).addMonths(-1);
    // One installation keeps its report starting in January 1999.
    if (!settings::installationIs(QStringLiteral("CNPJCobrancaDesde1999"),
                                  registroSindicato().value(QStringLiteral("CNPJ")).toString())) {
        dtInicio->setDate(QDate(hoje.year(), 1, 1));
        dtInicio1->setDate(QDate(hoje.year(), 1, 1));
    }
    dtFim->setDate(anterior);
    dtFim1->setDate(anterior);
}

cobranca::Tipo TformRelGuiasReceber::tipo() const
{
    if (ckAmbas->isChecked())
        return cobranca::Tipo::Ambas;
    return ckPagas->isChecked() ? cobranca::Tipo::Pagas : cobranca::Tipo::NaoPagas;
}

void TformRelGuiasReceber::rpRelatorioNewPage(int pagina)
{
    rpRelatorio.printCentered(2, 40, QStringLiteral("RELACAO DE COBRANCA"), textprint::Expanded);
    rpRelatorio.printRight(2, 80, QStringLiteral("Pag. ") + QString::number(pagina));
    linha = 4;
}

void TformRelGuiasReceber::GeraRelatorio(char saida)
{
    const QDate ini = primeiroDoMes(dtInicio->date()), fim = primeiroDoMes(dtFim->date());
    const QDate ini1 = primeiroDoMes(dtInicio1->date()), fim1 = primeiroDoMes(dtFim1->date());
    if (fim < ini) {
        ui::message(QStringLiteral("O mês final do período não pode ser anterior ao mês inicial!"),
                    QStringLiteral("Guias à Receber"), ui::Icon::Error, ui::Ok, this);
        return;
    }
    if (fim1 < ini1) {
        ui::message(QStringLiteral("O mês final do período negocial não pode ser anterior ao mês inicial!"),
                    QStringLiteral("Guias à Receber"), ui::Icon::Error, ui::Ok, this);
        return;
    }
    if (!exigeOrdem(cbOrdem))
        return;

    const db::HeldRows patronais =
        PatronaisGuiasReceber({fim, lcbSetor->key(), lcbCategoria->key(), lcbPatronal->key(), cbOrdem->currentIndex()});
    const auto coluna = [&patronais](const char* nome) { return int(patronais.columns().indexOf(QLatin1String(nome))); };
    const int cId = coluna("Patronal_ID"), cInicio = coluna("InicioAtividade"), cCategoria = coluna("Categoria_ID");

    cobranca::Selecao sel;
    sel.inicio = ini;
    sel.fim = fim;
    sel.inicioNegocial = ini1;
    sel.fimNegocial = fim1;
    sel.patronal = lcbPatronal->key();
    const std::pair<QCheckBox*, int> marcas[] = {
        {ckAssociativa, cobranca::Associativa}, {ckConfederativa, cobranca::Confederativa}, {ckNegocial, cobranca::Negocial},
        {ckSindical, cobranca::Sindical},       {ckOutrasGuias, cobranca::Outras},          {ckAcordo, cobranca::Acordo},
    };
    for (const auto& [ck, guia] : marcas)
        if (ck->isChecked())
            sel.guias << guia;
    const QSqlRecord sindicato = registroSindicato();
    sel.associativaDataAdmissao = marcado(sindicato.value(QStringLiteral("AssociativaDataAdmissao")));
    sel.associativaUltimoDia = marcado(sindicato.value(QStringLiteral("RecebeAssociativaMesCadSocio")));
    const cobranca::Dados dados = cobranca::carrega(db::connection(), sel);
    const cobranca::Tipo t = tipo();

    QList<Row> atuais; // the lines of the employer being printed
    const report::Listing listagem = ListagemGuiasReceber([&atuais](const Row&) { return atuais; });
    rpRelatorio.open();
    int impressos = 0;
    // The ticked kinds in the report's order, each with the column of the employer's flag for
    // it (-1: printed for every employer).
    QList<std::pair<int, int>> guias;
    for (const auto& [ck, guia] : marcas) {
        if (!ck->isChecked())
            continue;
        const char* flag = guia == cobranca::Confederativa ? "Confederativa"
            : guia == cobranca::Negocial                   ? "Negocial"
            : guia == cobranca::Sindical                   ? "Sindical"
            : guia == cobranca::Outras                     ? "Orcamentaria"
                                                           : nullptr;
        guias.append({guia, flag ? coluna(flag) : -1});
    }
    for (qsizetype i = 0; i < patronais.size(); ++i) {
        cobranca::Patronal p;
        p.id = patronais.value(i, cId).toLongLong();
        p.inicio = dates::fromDb(patronais.value(i, cInicio));
        p.categoria = patronais.value(i, cCategoria);
        // The flagged kinds only for employers flagged for them.
        QList<cobranca::Linha> linhas;
        for (const auto& [guia, flag] : guias) {
            if (flag >= 0 && !marcado(patronais.value(i, flag)))
                continue;
            const bool neg = guia == cobranca::Negocial;
            linhas += cobranca::linhas(guia, p, neg ? ini1 : ini, neg ? fim1 : fim, t, dados);
        }
        linhas = cobranca::filtra(linhas, t);
        if (linhas.isEmpty())
            continue;
        atuais = LinhasDoRelatorio(linhas);
        textprint::printRecord(rpRelatorio, listagem, patronais.row(i), linha);
        ++impressos;
        progresso(int(i + 1), int(patronais.size()));
    }
    if (impressos == 0) {
        rpRelatorio.finish();
        semDados(true, QStringLiteral("Não há contribuições para o período e os filtros escolhidos."));
        return;
    }
    emiteTexto(saida);
}
