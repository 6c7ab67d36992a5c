/*
 * Builds the address queries, the label builders and a shared check-list form for office, employer
 * and association labels. Each subclass fills or hides the options area and loads its list from
 * FormCreate and from ordenaColuna. To do so it passes a query, the caption columns and a label
 * builder to preencheLista, which delegates to PreencheListaEtiquetas. The base GeraRelatorio
 * prints the ticked labels on the 6180 sheet through FolhaJato or on dot-matrix stock through
 * rpRelatorio, passing copiasEtiqueta() to both printers.
 */
#include "registries/labels/RelEtiquetas.h"

#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Guarded.h"
#include "registries/offices/Escritorios.h"
#include "registries/members/RegrasSocio.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/labels/RelEtiqSoc.h"
#include "registries/listings/RelRecebimentos.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString texto(const QVariantMap& r, const char* campo)
{
    return r.value(QLatin1String(campo)).toString();
}

QString linhaCidade(const QVariantMap& r)
{
    // Town and state join as "Town - UF", or the town stands alone when the state is empty.
    QString cidade = texto(r, "Cidade");
    if (!texto(r, "UF").isEmpty())
        cidade += QStringLiteral(" - ") + texto(r, "UF");
    return cidade;
}

QString linhaEndereco(const QVariantMap& r)
{
    return LinhaEnderecoEtiqueta(texto(r, "Endereco"), texto(r, "Numero"), texto(r, "Complemento"));
}

} // namespace

db::SqlText ConsultaEtiqEsc(OrdemEtiqEsc ordem)
{
    db::SqlText q;
    // The union is wrapped in an outer SELECT so that the ORDER BY below applies to the combined
    // rows through their shared column names.
    q.line(QStringLiteral("SELECT * FROM ("));
    q.line(QStringLiteral("SELECT E.Escritorio_ID, E.Nome, E.Endereco, E.Numero, E.Complemento, E.Bairro, E.CEP, "
                          "M.Nome AS Cidade, U.Sigla AS UF, 'Escritório' AS Tipo, E.Contato, 0 AS Patronal_ID"));
    q.line(QStringLiteral("FROM Escritorios E LEFT JOIN Municipios M ON M.Municipio_ID = E.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    // First part: offices other than the no-office code that have at least one active employer,
    // tagged 'Escritório' with Patronal_ID 0.
    q.line(QStringLiteral("WHERE E.Escritorio_ID <> ?"), {escritorios::CodigoSemEscritorio});
    q.line(QStringLiteral("AND EXISTS (SELECT 1 FROM Patronais P WHERE P.Escritorio_ID = E.Escritorio_ID AND P.Ativo = 1)"));
    q.line(QStringLiteral("UNION ALL"));
    // Second part: active employers filed under the no-office code, tagged 'Patronal'. Their first
    // column is that code, so each of their list captions shows it padded.
    q.line(QStringLiteral("SELECT P.Escritorio_ID, P.RazaoSocial AS Nome, P.Endereco, P.Numero, P.Complemento, P.Bairro, "
                          "P.CEP, M.Nome AS Cidade, U.Sigla AS UF, 'Patronal' AS Tipo, P.Contato, P.Patronal_ID"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Municipios M ON M.Municipio_ID = P.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("WHERE P.Escritorio_ID = ?"), {escritorios::CodigoSemEscritorio});
    q.line(QStringLiteral("AND P.Ativo = 1"));
    q.line(QStringLiteral(")"));
    // Codigo groups rows by office, Tipo keeps the two kinds apart, and Nome mixes them by name;
    // the later keys break ties.
    switch (ordem) {
    case OrdemEtiqEsc::Codigo:
        q.line(QStringLiteral("ORDER BY Escritorio_ID, Nome COLLATE PTBR, Patronal_ID"));
        break;
    case OrdemEtiqEsc::Tipo:
        q.line(QStringLiteral("ORDER BY Tipo COLLATE PTBR, Nome COLLATE PTBR, Escritorio_ID, Patronal_ID"));
        break;
    case OrdemEtiqEsc::Nome:
        q.line(QStringLiteral("ORDER BY Nome COLLATE PTBR, Escritorio_ID, Patronal_ID"));
        break;
    }
    return q;
}

db::SqlText ConsultaEtiqPat(const FiltroEtiqPat& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.Contato, P.Endereco, P.Numero, P.Complemento, P.Bairro, "
                          "P.CEP, M.Nome AS Cidade, U.Sigla AS UF"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("WHERE P.Ativo = 1"));
    if (f.categoria.isValid() && !f.categoria.isNull())
        q.line(QStringLiteral("AND P.Categoria_ID = ?"), {f.categoria});
    // Only employers with at least one current employment row, one with no DataDemissao, are kept.
    if (f.somenteComSocios)
        q.line(QStringLiteral("AND EXISTS (SELECT 1 FROM PatronalSocio PS WHERE PS.Patronal_ID = P.Patronal_ID "
                              "AND PS.DataDemissao IS NULL)"));
    q.line(f.porCodigo ? QStringLiteral("ORDER BY P.Patronal_ID")
                       : QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"));
    return q;
}

db::SqlText ConsultaEtiqAssoc(bool porCodigo)
{
    db::SqlText q;
    // Associations have no active flag or filter, so every row is listed.
    q.line(QStringLiteral("SELECT A.Associacao_ID, A.Nome, A.Presidente, A.Endereco, A.Numero, A.Complemento, A.Bairro, "
                          "A.CEP, M.Nome AS Cidade, U.Sigla AS UF"));
    q.line(QStringLiteral("FROM Associacoes A LEFT JOIN Municipios M ON A.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(porCodigo ? QStringLiteral("ORDER BY A.Associacao_ID, A.Nome COLLATE PTBR")
                     : QStringLiteral("ORDER BY A.Nome COLLATE PTBR, A.Associacao_ID"));
    return q;
}

labels::Label EtiquetaContato(const QVariantMap& r, const QString& campoNome)
{
    // Five lines: the name taken from campoNome, "A/C SR(A). " followed by the contact (the prefix
    // prints even when there is no contact), the street line, the town, and "CEP - Bairro :
    // district".
    return {r.value(campoNome).toString(), QStringLiteral("A/C SR(A). ") + texto(r, "Contato"), linhaEndereco(r), linhaCidade(r),
            texto(r, "CEP") + QStringLiteral(" - Bairro : ") + texto(r, "Bairro")};
}

labels::Label EtiquetaAssociacao(const QVariantMap& r)
{
    // Unlike EtiquetaContato, the president line has no prefix and the last line is just "CEP -
    // district".
    return {texto(r, "Nome"), texto(r, "Presidente"), linhaEndereco(r), linhaCidade(r),
            texto(r, "CEP") + QStringLiteral(" - ") + texto(r, "Bairro")};
}

labels::SheetLayout FolhaEtiquetasEnderecos()
{
    return labels::SheetLayout::model6180({2.117, 6.879, 11.377, 15.875, 20.373});
}

// ---------------------------------------------------------------- the shared form

TformRelEtiqEnderecos::TformRelEtiqEnderecos(QWidget* parent, const QString& nome, const QString& titulo,
                                             const QStringList& colunas, const QList<int>& larguras)
    : TformRelatorioPagina(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);
    // opcoes is an empty slot in the top row that each subclass fills with its own filters or
    // hides.
    opcoes = new QWidget(Panel1);
    grid->addWidget(opcoes, 0, 0);
    grid->addWidget(GrupoModoImpressao(Panel1, ckMatricial, ckJato), 1, 0);
    lvEtiq = new dbui::CheckList(Panel1);
    lvEtiq->setObjectName(QStringLiteral("lvEtiq"));
    lvEtiq->setColumns(colunas, larguras);
    lvEtiq->header()->setSectionsClickable(true);
    // Each subclass's ordenaColuna decides which titles re-sort the list; the call runs inside
    // ui::guard with this form.
    connect(lvEtiq->header(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::guard([this, coluna] { ordenaColuna(coluna); }, this); });
    grid->addWidget(lvEtiq, 2, 0);
    CheckBox1 = new QCheckBox(QStringLiteral("Selecionar Todos"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lvEtiq->bindSelectAll(CheckBox1);
    grid->addWidget(CheckBox1, 3, 0);
    // The list row takes the extra height.
    grid->setRowStretch(2, 1);
    // The width is 60 plus the column widths, with a floor of 480: offices give 60+95+75+305 =
    // 535, while employers give 60+95+290 = 445, which is raised to 480.
    int largura = 60;
    for (int l : larguras)
        largura += l;
    resize(qMax(largura, 480), 560);
}

void TformRelEtiqEnderecos::preencheLista(const db::SqlText& consulta, const QStringList& textos,
                                          const std::function<labels::Label(const QVariantMap&)>& etiqueta)
{
    PreencheListaEtiquetas(lvEtiq, CheckBox1, consulta, textos, etiqueta);
}

QList<labels::Label> TformRelEtiqEnderecos::EtiquetasMarcadas() const
{
    QList<labels::Label> out;
    lvEtiq->forEachChecked([&out](QTreeWidgetItem* row) { out << row->data(0, dbui::CheckList::DataRole).toStringList(); });
    return out;
}

report::Document TformRelEtiqEnderecos::FolhaJato() const
{
    // All three forms use this same sheet title and five-value layout, with copiasEtiqueta()
    // copies of each label.
    return labels::sheetReport(QStringLiteral("Etiquetas Empresas"), EtiquetasMarcadas(), FolhaEtiquetasEnderecos(),
                               copiasEtiqueta())
        .build();
}

void TformRelEtiqEnderecos::rpRelatorioNewPage(int)
{
    // Each new page restarts linha at 1.
    linha = 1;
}

void TformRelEtiqEnderecos::GeraRelatorio(char saida)
{
    // The sheet path prints names whole; only the dot-matrix path shortens them.
    if (ckJato->isChecked()) {
        emite(FolhaJato(), saida);
        return;
    }
    QList<labels::Label> etiquetas = EtiquetasMarcadas();
    // When larguraNomeMatricial() is positive, the first line of each non-empty label is cut to
    // that many characters; for example, 40 keeps the first 40 characters of a 55-character name.
    if (const int largura = larguraNomeMatricial(); largura > 0)
        for (labels::Label& e : etiquetas)
            if (!e.isEmpty())
                e[0] = e[0].left(largura);
    labels::setUpDotMatrix(rpRelatorio);
    rpRelatorio.setTitle(windowTitle());
    rpRelatorio.setPreview(saida == Tela);
    rpRelatorio.open();
    labels::printDotMatrix(rpRelatorio, etiquetas, copiasEtiqueta());
    rpRelatorio.close();
}

// ---------------------------------------------------------------- offices

TformRelEtiqEsc::TformRelEtiqEsc(QWidget* parent)
    : TformRelEtiqEnderecos(parent, QStringLiteral("formRelEtiqEsc"), QStringLiteral("Etiquetas dos Escritórios"),
                            {QStringLiteral("Código"), QStringLiteral("Tipo"), QStringLiteral("Nome")}, {95, 75, 305})
{
    // Offices take no filters, so the options area is hidden.
    opcoes->hide();
}

void TformRelEtiqEsc::FormCreate()
{
    TformRelEtiqEnderecos::FormCreate();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The first load follows the base FormCreate and runs under a wait cursor.
    ui::guard([this] { CarregaLista(OrdemEtiqEsc::Codigo); }, this);
    QApplication::restoreOverrideCursor();
}

void TformRelEtiqEsc::ordenaColuna(int coluna)
{
    // The cast maps columns 0, 1 and 2 to the enumerator with that value, so OrdemEtiqEsc must
    // list Codigo, Tipo and Nome in the column order; any other column is ignored.
    if (coluna >= 0 && coluna <= 2)
        CarregaLista(OrdemEtiqEsc(coluna));
}

void TformRelEtiqEsc::CarregaLista(OrdemEtiqEsc ordem)
{
    // The list shows Tipo and Nome after the code, and each label takes its name line from Nome.
    preencheLista(ConsultaEtiqEsc(ordem), {QStringLiteral("Tipo"), QStringLiteral("Nome")},
                  [](const QVariantMap& r) { return EtiquetaContato(r, QStringLiteral("Nome")); });
}

// ---------------------------------------------------------------- employers

TformRelEtiqPat::TformRelEtiqPat(QWidget* parent)
    : TformRelEtiqEnderecos(parent, QStringLiteral("formRelEtiqPat"), QStringLiteral("Etiquetas das Empresas"),
                            {QStringLiteral("Código"), QStringLiteral("Nome")}, {95, 290})
{
    // Row 0 holds the category combo, row 1 the with-members check and row 2 the copies spin box;
    // the stretched third column keeps them at the left.
    auto* grid = new QGridLayout(opcoes);
    grid->setContentsMargins(0, 0, 0, 0);
    DBLookupComboBox1 = new LookupCombo(opcoes);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    PreparaComboCategoria(DBLookupComboBox1);
    auto* gc = new QGroupBox(QStringLiteral("Grupo"), opcoes);
    (new QHBoxLayout(gc))->addWidget(DBLookupComboBox1);
    grid->addWidget(gc, 0, 0, 1, 2);
    ckPatronaisComSocios = new QCheckBox(QStringLiteral("Mostrar apenas patronais com sócios"), opcoes);
    ckPatronaisComSocios->setObjectName(QStringLiteral("ckPatronaisComSocios"));
    grid->addWidget(ckPatronaisComSocios, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Etiquetas por Patronal"), opcoes), 2, 0);
    seQtdEtiq = new QSpinBox(opcoes);
    seQtdEtiq->setObjectName(QStringLiteral("seQtdEtiq"));
    // Each ticked employer prints between 1 and 1000 labels, 1 by default.
    seQtdEtiq->setRange(1, 1000);
    seQtdEtiq->setValue(1);
    grid->addWidget(seQtdEtiq, 2, 1);
    grid->setColumnStretch(2, 1);

    // A new category or a click on the check reloads the list in name order through ui::guarded,
    // losing the ticks.
    connect(DBLookupComboBox1, &LookupCombo::keyChanged, this, ui::guarded([this] { CarregaLista(false); }, this));
    connect(ckPatronaisComSocios, &QCheckBox::clicked, this, ui::guarded([this] { CarregaLista(false); }, this));
}

void TformRelEtiqPat::FormCreate()
{
    TformRelEtiqEnderecos::FormCreate();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui::guard([this] { CarregaLista(false); }, this);
    QApplication::restoreOverrideCursor();
}

void TformRelEtiqPat::CarregaLista(bool porCodigo)
{
    FiltroEtiqPat f;
    f.categoria = DBLookupComboBox1->key();
    // A null or invalid category key adds no condition in ConsultaEtiqPat.
    f.somenteComSocios = ckPatronaisComSocios->isChecked();
    f.porCodigo = porCodigo;
    preencheLista(ConsultaEtiqPat(f), {QStringLiteral("RazaoSocial")},
                  [](const QVariantMap& r) { return EtiquetaContato(r, QStringLiteral("RazaoSocial")); });
}

void TformRelEtiqPat::ordenaColuna(int coluna)
{
    // Column 0 orders by code and column 1 by name; any other column leaves the list alone.
    if (coluna == 0 || coluna == 1)
        CarregaLista(coluna == 0);
}

int TformRelEtiqPat::copiasEtiqueta() const
{
    // The spin box value is the number of copies of each label for both the sheet and the
    // dot-matrix print.
    return seQtdEtiq->value();
}

// ---------------------------------------------------------------- associations

TformRelEtiqAssoc::TformRelEtiqAssoc(QWidget* parent)
    : TformRelEtiqEnderecos(parent, QStringLiteral("formRelEtiqAssoc"), QStringLiteral("Etiquetas das Associações"),
                            {QStringLiteral("Código"), QStringLiteral("Nome")}, {95, 295})
{
    // Associations take no filters either, so the options area is hidden.
    opcoes->hide();
}

void TformRelEtiqAssoc::FormCreate()
{
    TformRelEtiqEnderecos::FormCreate();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui::guard([this] { CarregaLista(false); }, this);
    QApplication::restoreOverrideCursor();
}

void TformRelEtiqAssoc::ordenaColuna(int coluna)
{
    if (coluna == 0 || coluna == 1)
        CarregaLista(coluna == 0);
}

void TformRelEtiqAssoc::CarregaLista(bool porCodigo)
{
    // Associations show Nome after the code, and their labels come from EtiquetaAssociacao.
    preencheLista(ConsultaEtiqAssoc(porCodigo), {QStringLiteral("Nome")}, EtiquetaAssociacao);
}
