/*
 * Builds the member address-label query and form, plus helpers shared with the other label forms.
 * ConsultaEtiqSoc turns a FiltroEtiqSoc into SQL. PreencheListaEtiquetas runs that query and fills
 * a check list in which each row carries a finished label made by EtiquetaSocio. GeraRelatorio
 * prints the ticked labels either on the 6180 sheet or through rpRelatorio on dot-matrix stock.
 * Every filter change on the form calls CarregaLista, which rebuilds the list and drops the ticks.
 * The loose-label form keeps its own plain list of typed names and prints each one as a one-line
 * label.
 */
#include "registries/labels/RelEtiqSoc.h"

#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Prompter.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/members/RegrasSocio.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

db::SqlText ConsultaEtiqSoc(const FiltroEtiqSoc& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Socio_ID, S.Nome,"));
    // The business address swaps every address column and the town join to the Comercial fields
    // but keeps the same output names, so EtiquetaSocio reads both shapes alike.
    if (f.comercial) {
        q.line(
            QStringLiteral("S.EnderecoComercial AS Endereco, S.NumeroComercial AS Numero, S.ComplementoComercial AS "
                           "Complemento, S.CEPComercial AS CEP, S.BairroComercial AS Bairro, M.Nome AS Cidade, U.Sigla AS UF"));
        q.line(QStringLiteral("FROM Socios S LEFT JOIN Municipios M ON S.MunicipioComercial_ID = M.Municipio_ID"));
    } else {
        q.line(QStringLiteral("S.Endereco, S.Numero, S.Complemento, S.CEP, S.Bairro, M.Nome AS Cidade, U.Sigla AS UF"));
        q.line(QStringLiteral("FROM Socios S LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID"));
    }
    // This LEFT JOIN, together with the later DataDemissao IS NULL, keeps one row per current
    // employment and one row for a member with no employment row at all; a member whose every
    // employment has ended drops out.
    q.line(QStringLiteral("LEFT JOIN PatronalSocio PS ON PS.Socio_ID = S.Socio_ID AND PS.Tipo_ID = S.Tipo_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("WHERE S.Ativo = 1"));
    // Only the tipo 1 list also leaves out cancelled members.
    if (f.tipo == 1)
        q.line(QStringLiteral("AND S.Cancelado = 0"));
    // A null or invalid key adds no condition. Once an employer is given, members with no
    // employment row are excluded too, because their PS.Patronal_ID is null.
    if (f.patronal.isValid() && !f.patronal.isNull())
        q.line(QStringLiteral("AND PS.Patronal_ID = ?"), {f.patronal});
    // The town filter applies to the town of the address chosen above, because M is joined on that
    // address.
    if (f.municipio.isValid() && !f.municipio.isNull())
        q.line(QStringLiteral("AND M.Municipio_ID = ?"), {f.municipio});
    q.line(QStringLiteral("AND PS.DataDemissao IS NULL"));
    q.line(QStringLiteral("AND S.Tipo_ID = ?"), {f.tipo});
    // Socio_ID and Patronal_ID break ties, so a member listed once per employer keeps a stable
    // order.
    q.line(f.porCodigo ? QStringLiteral("ORDER BY S.Socio_ID, PS.Patronal_ID")
                       : QStringLiteral("ORDER BY S.Nome COLLATE PTBR, S.Socio_ID, PS.Patronal_ID"));
    return q;
}

labels::Label EtiquetaSocio(const QVariantMap& r)
{
    auto v = [&r](const char* campo) { return r.value(QLatin1String(campo)).toString(); };
    // For example, Cidade "Campinas" and UF "SP" give "Campinas - SP"; an empty UF leaves the town
    // alone.
    QString cidade = v("Cidade");
    if (!v("UF").isEmpty())
        cidade += QStringLiteral(" - ") + v("UF");
    // The four lines are the name, the street line, the town and "CEP - Bairro : district".
    return {v("Nome"), LinhaEnderecoEtiqueta(v("Endereco"), v("Numero"), v("Complemento")), cidade,
            v("CEP") + QStringLiteral(" - Bairro : ") + v("Bairro")};
}

labels::SheetLayout FolhaEtiquetasSocios()
{
    return labels::SheetLayout::model6180({3.969, 8.467, 12.965, 17.463});
}

labels::SheetLayout FolhaEtiquetasAvulsas()
{
    // These settings replace the model's defaults for one-line labels: a set line height, Arial 12
    // and centring both ways.
    labels::SheetLayout folha = labels::SheetLayout::model6180({10.054});
    folha.lineHeightMm = 4.868;
    folha.font = report::Font::arial(12);
    folha.align = Qt::AlignHCenter | Qt::AlignVCenter;
    return folha;
}

void PreencheListaEtiquetas(dbui::CheckList* lista, QCheckBox* todos, const db::SqlText& consulta, const QStringList& textos,
                            const std::function<labels::Label(const QVariantMap&)>& etiqueta)
{
    // Repainting is held off while rows are added and switched back on before the error is thrown,
    // so a failed query does not leave the list frozen.
    lista->setUpdatesEnabled(false);
    lista->clearRows();
    if (todos && todos->isChecked()) {
        // The blocker keeps the unticking from firing the box's signals to whatever is connected
        // to it.
        const QSignalBlocker b(todos);
        todos->setChecked(false);
    }
    QSqlQuery q;
    // Records are read once, in order, so a forward-only query is enough.
    q.setForwardOnly(true);
    if (!consulta.exec(q)) {
        lista->setUpdatesEnabled(true);
        throw db::Error(QStringLiteral("Não foi possível ler a lista das etiquetas."), q.lastError().text());
    }
    while (q.next()) {
        // Each record becomes a map keyed by field name, which is what both the label builder and
        // the textos columns read.
        QVariantMap linha;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            linha.insert(rec.fieldName(i), q.value(i));
        // The first field is zero-padded to six digits: 42 shows as "000042", while 1234567 keeps
        // all seven digits.
        QStringList colunas{QStringLiteral("%1").arg(q.value(0).toLongLong(), 6, 10, QLatin1Char('0'))};
        for (const QString& campo : textos)
            colunas << linha.value(campo).toString();
        // The row's key is the first field and its stored data is the finished label, which
        // EtiquetasMarcadas later reads back as a string list.
        lista->addRow(q.value(0), colunas, QVariant(etiqueta(linha)));
    }
    lista->setUpdatesEnabled(true);
}

QGroupBox* GrupoModoImpressao(QWidget* pai, QRadioButton*& ckMatricial, QRadioButton*& ckJato)
{
    // The two buttons share a parent, so Qt keeps them mutually exclusive; the reference
    // parameters hand them back to the caller.
    auto* gi = new QGroupBox(QStringLiteral("Modo de Impressão"), pai);
    auto* gil = new QHBoxLayout(gi);
    ckMatricial = new QRadioButton(QStringLiteral("Matricial"), gi);
    ckMatricial->setObjectName(QStringLiteral("ckMatricial"));
    ckMatricial->setChecked(true);
    ckJato = new QRadioButton(QStringLiteral("Jato/Laser (Mod. 6180)"), gi);
    ckJato->setObjectName(QStringLiteral("ckJato"));
    gil->addWidget(ckMatricial);
    gil->addWidget(ckJato);
    return gi;
}

// ---------------------------------------------------------------- member labels

TformRelEtiqSoc::TformRelEtiqSoc(QWidget* parent, int tag) : TformRelatorioPagina(parent), Tipo(tag)
{
    // The tag was already stored in Tipo by the initialiser, and Tipo later picks the member kind
    // in the query.
    setObjectName(QStringLiteral("formRelEtiqSoc"));
    setWindowTitle(QStringLiteral("Etiquetas dos Sócios"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);

    lcbPatronal = new LookupCombo(Panel1);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    PreparaComboPatronal(lcbPatronal, true);
    auto* gp = new QGroupBox(QStringLiteral("Patronal (F2 - Pesquisa)"), Panel1);
    (new QHBoxLayout(gp))->addWidget(lcbPatronal);
    grid->addWidget(gp, 0, 0, 1, 2);
    lcbMunicipio = new LookupCombo(Panel1);
    lcbMunicipio->setObjectName(QStringLiteral("lcbMunicipio"));
    PreparaComboMunicipio(lcbMunicipio);
    auto* gm = new QGroupBox(QStringLiteral("Município (F2 - Pesquisa)"), Panel1);
    (new QHBoxLayout(gm))->addWidget(lcbMunicipio);
    grid->addWidget(gm, 1, 0, 1, 2);

    auto* ge = new QGroupBox(QStringLiteral("Endereço"), Panel1);
    auto* gel = new QHBoxLayout(ge);
    rbResidencial = new QRadioButton(QStringLiteral("Residencial"), ge);
    rbResidencial->setObjectName(QStringLiteral("rbResidencial"));
    rbResidencial->setChecked(true);
    rbComercial = new QRadioButton(QStringLiteral("Comercial"), ge);
    rbComercial->setObjectName(QStringLiteral("rbComercial"));
    gel->addWidget(rbResidencial);
    gel->addWidget(rbComercial);
    grid->addWidget(ge, 2, 0);
    // The print-mode group fills the second cell of the address row and sets ckMatricial and
    // ckJato.
    grid->addWidget(GrupoModoImpressao(Panel1, ckMatricial, ckJato), 2, 1);

    lvEtiq = new dbui::CheckList(Panel1);
    lvEtiq->setObjectName(QStringLiteral("lvEtiq"));
    lvEtiq->setColumns({QStringLiteral("Código"), QStringLiteral("Nome")}, {80, 280});
    grid->addWidget(lvEtiq, 3, 0, 1, 2);
    CheckBox1 = new QCheckBox(QStringLiteral("Selecionar Todos"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lvEtiq->bindSelectAll(CheckBox1);
    grid->addWidget(CheckBox1, 4, 0);

    // A change of address kind, employer or town reloads the list in name order, losing any ticks.
    auto recarrega = [this] { CarregaLista(false); };
    connect(rbResidencial, &QRadioButton::clicked, this, recarrega);
    connect(rbComercial, &QRadioButton::clicked, this, recarrega);
    connect(lcbPatronal, &LookupCombo::keyChanged, this, recarrega);
    connect(lcbMunicipio, &LookupCombo::keyChanged, this, recarrega);
    lvEtiq->header()->setSectionsClickable(true);
    // Clicking the first column title orders by code; any other title orders by name.
    connect(lvEtiq->header(), &QHeaderView::sectionClicked, this, [this](int coluna) { CarregaLista(coluna == 0); });

    // The first load runs under a wait cursor, so the form opens with the list already filled.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CarregaLista(false);
    QApplication::restoreOverrideCursor();
    resize(480, 560);
}

void TformRelEtiqSoc::CarregaLista(bool porCodigo)
{
    FiltroEtiqSoc f;
    f.tipo = Tipo;
    f.comercial = rbComercial->isChecked();
    // A key that is null or invalid adds no condition in ConsultaEtiqSoc.
    f.patronal = lcbPatronal->key();
    f.municipio = lcbMunicipio->key();
    f.porCodigo = porCodigo;
    PreencheListaEtiquetas(lvEtiq, CheckBox1, ConsultaEtiqSoc(f), {QStringLiteral("Nome")}, EtiquetaSocio);
}

QList<labels::Label> TformRelEtiqSoc::EtiquetasMarcadas() const
{
    QList<labels::Label> out;
    // Each ticked row hands back the label that PreencheListaEtiquetas stored in its column 0
    // data.
    lvEtiq->forEachChecked([&out](QTreeWidgetItem* row) { out << row->data(0, dbui::CheckList::DataRole).toStringList(); });
    return out;
}

void TformRelEtiqSoc::rpRelatorioNewPage(int)
{
    // Each new page restarts linha at 1.
    linha = 1;
}

void TformRelEtiqSoc::GeraRelatorio(char saida)
{
    const QList<labels::Label> etiquetas = EtiquetasMarcadas();
    // The sheet path builds a finished document and hands it to emite. The dot-matrix path drives
    // rpRelatorio directly and previews on screen only when saida is Tela.
    if (ckJato->isChecked()) {
        emite(labels::sheetReport(windowTitle(), etiquetas, FolhaEtiquetasSocios()).build(), saida);
        return;
    }
    labels::setUpDotMatrix(rpRelatorio);
    rpRelatorio.setTitle(windowTitle());
    rpRelatorio.setPreview(saida == Tela);
    rpRelatorio.open();
    labels::printDotMatrix(rpRelatorio, etiquetas);
    rpRelatorio.close();
}

TformRelEtiqSocUsuario::TformRelEtiqSocUsuario(QWidget* parent) : TformRelEtiqSoc(parent, 1)
{
    setObjectName(QStringLiteral("formRelEtiqSocUsuario"));
    setWindowTitle(QStringLiteral("Etiquetas dos Sócios/Usuários"));
}

// ---------------------------------------------------------------- loose labels

TformRelEtiqAvulsas::TformRelEtiqAvulsas(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelEtiqAvulsas"));
    setWindowTitle(QStringLiteral("Etiquetas Avulsas"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(new QLabel(QStringLiteral("Nome"), Panel1), 0, 0);
    txtNome = new QLineEdit(Panel1);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    grid->addWidget(txtNome, 1, 0);
    btnAdicionar = new QPushButton(QStringLiteral("Adicionar"), Panel1);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    grid->addWidget(btnAdicionar, 1, 1);
    lvEtiq = new QListWidget(Panel1);
    lvEtiq->setObjectName(QStringLiteral("lvEtiq"));
    grid->addWidget(lvEtiq, 2, 0, 1, 2);
    // Typed in upper case; Enter moves on to "Adicionar".
    connect(txtNome, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so the position is saved and restored to keep
        // typing in place.
        const int pos = txtNome->cursorPosition();
        txtNome->setText(t.toUpper());
        txtNome->setCursorPosition(pos);
    });
    // Enter in the name box only moves focus to "Adicionar"; it adds nothing by itself.
    connect(txtNome, &QLineEdit::returnPressed, btnAdicionar, [this] { btnAdicionar->setFocus(); });
    connect(btnAdicionar, &QPushButton::clicked, this, &TformRelEtiqAvulsas::btnAdicionarClick);
    lvEtiq->installEventFilter(this);
    resize(420, 420);
}

void TformRelEtiqAvulsas::btnAdicionarClick()
{
    // Whatever the box holds is added as it stands, an empty box included; the box is then cleared
    // for the next name.
    lvEtiq->addItem(txtNome->text());
    txtNome->clear();
    txtNome->setFocus();
}

bool TformRelEtiqAvulsas::eventFilter(QObject* watched, QEvent* event)
{
    // Delete removes the current item only when it is also selected; deleting a QListWidgetItem
    // takes it out of its list.
    if (watched == lvEtiq && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (QListWidgetItem* item = lvEtiq->currentItem(); item && item->isSelected())
            delete item;
        // Delete is consumed even when nothing was removed; every other event goes to the base
        // filter.
        return true;
    }
    return TformRelatorioPagina::eventFilter(watched, event);
}

void TformRelEtiqAvulsas::GeraRelatorio(char saida)
{
    QList<labels::Label> etiquetas;
    // Each typed entry becomes a label of one line, in list order.
    for (int i = 0; i < lvEtiq->count(); ++i)
        etiquetas << labels::Label{lvEtiq->item(i)->text()};
    emite(labels::sheetReport(QStringLiteral("Etiquetas Avulsas"), etiquetas, FolhaEtiquetasAvulsas()).build(), saida);
}
