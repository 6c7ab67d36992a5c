/*
 * Generates and cancels payment slips for one contribution kind (Guia) and month. ProcessarBoletos
 * fills a TformGeracaoBoletosInstrucoes through prepara, and its showEvent loads the filter combos
 * and the eligible payers. After acceptance it reads the checked payers, memo and dates and calls
 * GeraBoleto once per payer while TformProgressoBoletos counts. CancelarBoletos does the same with
 * TformCancelaBoletos and CancelaBoleto, first naming slips already sent to the bank or paid. Each
 * list row carries its TInfoBoleto in Qt::UserRole, which marcadosDe reads back, and a db::Error
 * ends either batch with false.
 */
#include "slips/GeracaoBoletos.h"

#include "core/data/UnionRecord.h"
#include "core/forms/LookupCombo.h"
#include "core/helpers/FuncoesTexto.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/common/EntityPickers.h"
#include "slips/Boletos.h"
#include "slips/SubstituiTags.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

// Needed so TInfoBoleto can be stored in a QVariant with setData and read back with
// value<TInfoBoleto>() from the list items.
Q_DECLARE_METATYPE(slips::TInfoBoleto)

namespace slips {

namespace {

// A date edit that starts empty: its minimum date shows as a blank.
const QDate kVazia(1900, 1, 1);

QDateEdit* novaData(QWidget* parent, const QString& nome, bool opcional)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    ui::selectOnEntry(d);
    if (opcional) {
        // Qt shows the special value text only while the value equals the minimum, so the minimum
        // must be exactly kVazia for the blank to appear; the user also cannot pick an earlier
        // date.
        d->setMinimumDate(kVazia);
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(kVazia);
    }
    return d;
}

QLineEdit* novoEdit(QWidget* parent, const QString& nome, bool leitura = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setReadOnly(leitura);
    return e;
}

// The header is made clickable so sectionClicked fires; both dialogs use that signal to change
// their ORDER BY and reload.
QTreeWidget* novaLista(QWidget* parent, const QString& nome, const QStringList& titulos, const QList<int>& larguras)
{
    auto* l = new QTreeWidget(parent);
    l->setObjectName(nome);
    l->setRootIsDecorated(false);
    l->setHeaderLabels(titulos);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setUniformRowHeights(true);
    // A width of zero or less leaves that column at Qt's default width.
    for (int i = 0; i < larguras.size(); ++i)
        if (larguras.at(i) > 0)
            l->setColumnWidth(i, larguras.at(i));
    l->header()->setSectionsClickable(true);
    return l;
}

void marcaTodos(QTreeWidget* lista, bool marcado)
{
    // Only column 0 holds the check box, matching where the loaders set the check state and where
    // marcadosDe reads it.
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
}

QList<TInfoBoleto> marcadosDe(const QTreeWidget* lista)
{
    // Returns the payers of the checked rows in list order; with nothing checked the result is
    // empty and the batches below run zero times.
    QList<TInfoBoleto> out;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lista->topLevelItem(i);
        if (it->checkState(0) == Qt::Checked)
            out.append(it->data(0, Qt::UserRole).value<TInfoBoleto>());
    }
    return out;
}

QString mesAno(const QDate& d)
{
    // Month and year only, so any day of March reads as "03/" followed by the four-digit year;
    // used for the competence boxes and the progress window.
    return d.toString(QStringLiteral("MM/yyyy"));
}

// A column title's ORDER BY of the payer list, from fixed texts.
QString ordemPagadores(int guia, int coluna)
{
    // Kind 1 lists members (Socios); every other kind lists employers (Patronais). Columns 0 to 2
    // are code, name and document; any other column yields an empty text, and CarregaPagadores
    // then adds no ORDER BY.
    const bool socio = guia == 1;
    switch (coluna) {
    case 0:
        return socio ? QStringLiteral("Socio_ID") : QStringLiteral("Patronal_ID");
    case 1:
        return socio ? QStringLiteral("Nome") : QStringLiteral("RazaoSocial");
    case 2:
        // The column name contains a slash, so it has to be a double-quoted identifier.
        return socio ? QStringLiteral("CPF") : QStringLiteral("\"CNPJ/CEI\"");
    default:
        return QString();
    }
}

QString escapaLike(const QString& t)
{
    // Prefixes %, _ and backslash with a backslash so the typed text matches literally under LIKE
    // ... ESCAPE '\'; for example "50%" becomes "50\%", and the caller then appends its own % for
    // the prefix match.
    QString out;
    for (QChar c : t) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- generation dialog

TformGeracaoBoletosInstrucoes::TformGeracaoBoletosInstrucoes(QWidget* parent) : QDialog(parent)
{
    // The layout holds a header row, a value panel, an installment panel, two filter groups
    // (showEvent shows only the one fitting the kind), the payer list and the instructions memo.
    // The signals wired at the end keep the memo and the list current.
    setObjectName(QStringLiteral("formGeracaoBoletosInstrucoes"));
    setWindowTitle(QStringLiteral("Instruções dos Boletos a serem gerados"));
    auto* v = new QVBoxLayout(this);

    auto* topo = new QGridLayout;
    txtContribuicao = novoEdit(this, QStringLiteral("txtContribuicao"), true);
    dtCompetencia = novoEdit(this, QStringLiteral("dtCompetencia"), true);
    dtEmissao = novaData(this, QStringLiteral("dtEmissao"), false);
    // The due date is optional so it can start blank; vencimentoVazio and confirma depend on that
    // blank state, while the issue date always holds a real date.
    dtVencimento = novaData(this, QStringLiteral("dtVencimento"), true);
    topo->addWidget(new QLabel(QStringLiteral("Contribuição"), this), 0, 0);
    topo->addWidget(txtContribuicao, 1, 0);
    topo->addWidget(new QLabel(QStringLiteral("Competência"), this), 0, 1);
    topo->addWidget(dtCompetencia, 1, 1);
    topo->addWidget(new QLabel(QStringLiteral("Emissão"), this), 0, 2);
    topo->addWidget(dtEmissao, 1, 2);
    topo->addWidget(new QLabel(QStringLiteral("Vencimento"), this), 0, 3);
    topo->addWidget(dtVencimento, 1, 3);

    plValor = new QWidget(this);
    plValor->setObjectName(QStringLiteral("plValor"));
    auto* hv = new QVBoxLayout(plValor);
    hv->setContentsMargins(0, 0, 0, 0);
    txtValor = novoEdit(plValor, QStringLiteral("txtValor"));
    ui::selectOnEntry(txtValor);
    hv->addWidget(new QLabel(QStringLiteral("Valor"), plValor));
    hv->addWidget(txtValor);
    topo->addWidget(plValor, 0, 4, 2, 1);

    plParcelas = new QWidget(this);
    plParcelas->setObjectName(QStringLiteral("plParcelas"));
    auto* hp = new QGridLayout(plParcelas);
    hp->setContentsMargins(0, 0, 0, 0);
    // These object names double as tag names: atualizaInstrucoes looks tags up with findChild by
    // object name, so renaming any QLineEdit here changes which tag it fills.
    txtAnoBase = novoEdit(plParcelas, QStringLiteral("txtAnoBase"));
    txtParcela = novoEdit(plParcelas, QStringLiteral("txtParcela"));
    txtPercFolha = novoEdit(plParcelas, QStringLiteral("txtPercFolha"));
    hp->addWidget(new QLabel(QStringLiteral("Ano Base"), plParcelas), 0, 0);
    hp->addWidget(txtAnoBase, 1, 0);
    hp->addWidget(new QLabel(QStringLiteral("Parcela"), plParcelas), 0, 1);
    hp->addWidget(txtParcela, 1, 1);
    hp->addWidget(new QLabel(QStringLiteral("Desconto"), plParcelas), 0, 2);
    hp->addWidget(txtPercFolha, 1, 2);
    topo->addWidget(plParcelas, 0, 5, 2, 1);
    v->addLayout(topo);

    rgFiltroPatronais = new QGroupBox(QStringLiteral("Filtros"), this);
    rgFiltroPatronais->setObjectName(QStringLiteral("rgFiltroPatronais"));
    auto* gp = new QGridLayout(rgFiltroPatronais);
    txtCodEsc = novoEdit(rgFiltroPatronais, QStringLiteral("txtCodEsc"));
    lcbEscritorio = new QComboBox(rgFiltroPatronais);
    lcbEscritorio->setObjectName(QStringLiteral("lcbEscritorio"));
    txtCodPat = novoEdit(rgFiltroPatronais, QStringLiteral("txtCodPat"));
    lcbPatronal = new QComboBox(rgFiltroPatronais);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    lblGrupo = new QLabel(QStringLiteral("Grupo"), rgFiltroPatronais);
    lblGrupo->setObjectName(QStringLiteral("lblGrupo"));
    lcbCategoria = new QComboBox(rgFiltroPatronais);
    lcbCategoria->setObjectName(QStringLiteral("lcbCategoria"));
    // F2 on these boxes is handled in eventFilter, which the constructor installs at its end.
    gp->addWidget(new QLabel(QStringLiteral("Escritório (F2 - Pesquisa)"), rgFiltroPatronais), 0, 0, 1, 2);
    gp->addWidget(txtCodEsc, 1, 0);
    gp->addWidget(lcbEscritorio, 1, 1);
    gp->addWidget(new QLabel(QStringLiteral("Patronal (F2 - Pesquisa)"), rgFiltroPatronais), 0, 2, 1, 2);
    gp->addWidget(txtCodPat, 1, 2);
    gp->addWidget(lcbPatronal, 1, 3);
    gp->addWidget(lblGrupo, 0, 4);
    gp->addWidget(lcbCategoria, 1, 4);
    gp->setColumnStretch(1, 2);
    gp->setColumnStretch(3, 3);
    gp->setColumnStretch(4, 2);
    v->addWidget(rgFiltroPatronais);

    rgFiltroSocUsuario = new QGroupBox(QStringLiteral("Filtros"), this);
    rgFiltroSocUsuario->setObjectName(QStringLiteral("rgFiltroSocUsuario"));
    auto* gs = new QHBoxLayout(rgFiltroSocUsuario);
    txtCodSoc = novoEdit(rgFiltroSocUsuario, QStringLiteral("txtCodSoc"));
    txtSocio = novoEdit(rgFiltroSocUsuario, QStringLiteral("txtSocio"));
    gs->addWidget(new QLabel(QStringLiteral("Código"), rgFiltroSocUsuario));
    gs->addWidget(txtCodSoc, 1);
    gs->addWidget(new QLabel(QStringLiteral("Nome"), rgFiltroSocUsuario));
    gs->addWidget(txtSocio, 4);
    v->addWidget(rgFiltroSocUsuario);

    ckTodos = new QCheckBox(QStringLiteral("Selecionar &Todos"), this);
    ckTodos->setObjectName(QStringLiteral("ckTodos"));
    v->addWidget(ckTodos);
    // One list serves both members and employers; for kind 1 the third column holds the CPF.
    lvPatronal = novaLista(this, QStringLiteral("lvPatronal"),
                           {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CNPJ")}, {80, 400, 150});
    v->addWidget(lvPatronal, 1);
    // This notice describes the rules applied in CarregaPagadores: the NOT EXISTS clauses and the
    // skip of rows without document digits or Bairro.
    Label8 = new QLabel(QStringLiteral("Apenas Patronais/Sócios com CNPJ/CPF e Bairro, e que não tem boletos gerados na "
                                       "competência podem ser escolhidos"),
                        this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setStyleSheet(QStringLiteral("color: red;"));
    Label8->setWordWrap(true);
    v->addWidget(Label8);
    v->addWidget(new QLabel(QStringLiteral("Instruções"), this));
    memInstrucoes = new QPlainTextEdit(this);
    memInstrucoes->setObjectName(QStringLiteral("memInstrucoes"));
    memInstrucoes->setMaximumHeight(90);
    v->addWidget(memInstrucoes);

    auto* botoes = new QHBoxLayout;
    btnConfirma = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    // With autoDefault off on both buttons, Enter typed in the edits does not press Confirmar or
    // Cancelar.
    btnConfirma->setAutoDefault(false);
    btnCancela->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    v->addLayout(botoes);
    resize(760, 620);

    connect(btnConfirma, &QPushButton::clicked, this, &TformGeracaoBoletosInstrucoes::confirma);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // clicked fires only on user clicks. It checks or unchecks the rows already listed, while
    // CarregaPagadores reads the same box to set the state of rows it loads later.
    connect(ckTodos, &QCheckBox::clicked, this, [this](bool on) { marcaTodos(lvPatronal, on); });
    // Each change rebuilds the memo from observacoesOriginal, so text typed into the memo by hand
    // is replaced when one of these edits changes.
    for (QLineEdit* e : {txtAnoBase, txtParcela, txtPercFolha, txtValor})
        connect(e, &QLineEdit::textChanged, this, [this] { atualizaInstrucoes(); });
    // textEdited fires only on typing, not on setText, so the F2 path in eventFilter calls
    // filtroCodigo itself after filling the edit.
    connect(txtCodEsc, &QLineEdit::textEdited, this, [this] { filtroCodigo(txtCodEsc, lcbEscritorio); });
    connect(txtCodPat, &QLineEdit::textEdited, this, [this] { filtroCodigo(txtCodPat, lcbPatronal); });
    // CarregaPagadores reads the codes from the edits, not from the combos, so a chosen row's key
    // is copied into its edit before reloading; a row without data clears the edit and drops that
    // filter.
    auto escolha = [this](QComboBox* combo, QLineEdit* edit) {
        connect(combo, &QComboBox::activated, this, [this, combo, edit](int i) {
            const QVariant id = combo->itemData(i);
            edit->setText(id.isValid() ? id.toString() : QString());
            CarregaPagadores();
        });
    };
    escolha(lcbEscritorio, txtCodEsc);
    escolha(lcbPatronal, txtCodPat);
    connect(lcbCategoria, &QComboBox::activated, this, [this] { CarregaPagadores(); });
    connect(txtCodSoc, &QLineEdit::textEdited, this, [this] { CarregaPagadores(); });
    connect(txtSocio, &QLineEdit::textEdited, this, [this] { CarregaPagadores(); });
    // Each title click takes that column's order for the current kind and reloads. A column
    // without an order clears Ordem, so the list returns to the database's order.
    connect(lvPatronal->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        Ordem = ordemPagadores(Guia, coluna);
        CarregaPagadores();
    });
    // Routes key presses on the employer filters and the category combo to eventFilter for F2 and
    // Delete.
    for (QWidget* w : {static_cast<QWidget*>(txtCodEsc), static_cast<QWidget*>(lcbEscritorio), static_cast<QWidget*>(txtCodPat),
                       static_cast<QWidget*>(lcbPatronal), static_cast<QWidget*>(lcbCategoria)})
        w->installEventFilter(this);
}

TformGeracaoBoletosInstrucoes::~TformGeracaoBoletosInstrucoes() = default;

// Must run before the dialog is shown. showEvent uses Guia to choose filters and queries, and the
// memo is built from the instruction text kept here.
void TformGeracaoBoletosInstrucoes::prepara(int guia, const QDate& competencia, const QString& instrucoes, qint64 valorPadrao)
{
    Guia = guia;
    // The month's first day is the period key: CarregaPagadores compares Boletos.Periodo with it
    // in ISO form, and ProcessarBoletos passes it on as the competence.
    Competencia = dates::monthStart(competencia);
    observacoesOriginal = instrucoes;
    txtContribuicao->setText(textoGuia(guia));
    dtCompetencia->setText(mesAno(Competencia));
    dtEmissao->setDate(sysclock::today());
    if (guia == 2 || guia == 5) // these forms pass their due date, whose month is the competence
        dtVencimento->setDate(competencia);
    else
        dtVencimento->setDate(kVazia);
    // The value panel is offered only for kind 2, the installment fields for kinds 2 and 5, and
    // the category filter only for kind 2, matching the category condition in CarregaPagadores.
    plValor->setVisible(guia == 2);
    plParcelas->setVisible(guia == 2 || guia == 5);
    lblGrupo->setVisible(guia == 2);
    lcbCategoria->setVisible(guia == 2);
    // Setting the text fires textChanged, so the memo is refreshed here as well as in showEvent.
    txtValor->setText(money::format(valorPadrao, false));
}

void TformGeracaoBoletosInstrucoes::showEvent(QShowEvent* event)
{
    // Order matters: the memo is rebuilt after prepara set every edit, the combos are filled
    // before the list reads their state, and Ordem is cleared so each showing starts in the
    // query's natural order.
    QDialog::showEvent(event);
    dtVencimento->setFocus();
    atualizaInstrucoes();
    // Kind 1 filters members by code and name; every higher kind filters employers by office,
    // employer and, for kind 2, category.
    rgFiltroPatronais->setVisible(Guia > 1);
    rgFiltroSocUsuario->setVisible(Guia == 1);
    carregaCombos();
    Ordem.clear();
    CarregaPagadores();
}

void TformGeracaoBoletosInstrucoes::carregaCombos()
{
    // m_carregandoCombo stays true while the combos are refilled and is false again once loading
    // ends.
    m_carregandoCombo = true;
    auto carrega = [this](QComboBox* combo, const QString& lookup) {
        showLookupWithBlank(combo, lookup, this);
        // Row 0 is selected after loading; the Delete handler in eventFilter resets to the same
        // row to clear a filter.
        combo->setCurrentIndex(0);
    };
    if (Guia > 1) {
        carrega(lcbEscritorio, QStringLiteral("qryEscritorioLookup"));
        carrega(lcbPatronal, QStringLiteral("qryPatronalLookup"));
    }
    if (Guia == 2)
        carrega(lcbCategoria, QStringLiteral("qryCategoriaLookup"));
    m_carregandoCombo = false;
}

// Only the plain edits of this dialog are tag sources: its date edits are not, so a due-date tag
// stays visible in the memo for the user to see before confirming.
void TformGeracaoBoletosInstrucoes::atualizaInstrucoes()
{
    // findChild finds descendants by object name, and the exact metaObject test accepts plain
    // QLineEdits only. The tag sources are therefore txtContribuicao, dtCompetencia (a line edit
    // here), txtValor, txtAnoBase, txtParcela, txtPercFolha and the filter edits. Any other name
    // keeps its tag unchanged.
    memInstrucoes->setPlainText(substituiTags(observacoesOriginal, [this](const QString& nome) -> std::optional<QString> {
        QWidget* w = findChild<QWidget*>(nome);
        if (w && w->metaObject() == &QLineEdit::staticMetaObject)
            return static_cast<QLineEdit*>(w)->text();
        return std::nullopt;
    }));
}

void TformGeracaoBoletosInstrucoes::filtroCodigo(QLineEdit* edit, QComboBox* combo)
{
    // The list reloads only when codigoNoCombo returns true; otherwise the list is left as it was.
    if (codigoNoCombo(edit, combo, QStringLiteral("Digite um número válido no código do escritório!"), this))
        CarregaPagadores();
}

bool TformGeracaoBoletosInstrucoes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const bool esc = watched == txtCodEsc || watched == lcbEscritorio;
    const bool pat = watched == txtCodPat || watched == lcbPatronal;
    // F2 on either the code edit or the combo of the office or employer filter opens the matching
    // picker. A chosen id goes into the edit and through filtroCodigo. The key is consumed even
    // when the picker returns nothing.
    if (k->key() == Qt::Key_F2 && (esc || pat)) {
        const std::optional<qint64> id = esc ? entityPickers().escritorio(this) : entityPickers().patronal(this, false);
        if (id) {
            QLineEdit* edit = esc ? txtCodEsc : txtCodPat;
            edit->setText(QString::number(*id));
            filtroCodigo(edit, esc ? lcbEscritorio : lcbPatronal);
        }
        return true;
    }
    // Delete is intercepted only on the three combos: row 0 is selected, the paired code edit is
    // emptied and the list reloads. In the code edits Delete keeps its normal editing behavior.
    if (k->key() == Qt::Key_Delete) {
        if (watched == lcbEscritorio || watched == lcbPatronal) {
            auto* combo = static_cast<QComboBox*>(watched);
            combo->setCurrentIndex(0);
            (watched == lcbEscritorio ? txtCodEsc : txtCodPat)->clear();
            CarregaPagadores();
            return true;
        }
        if (watched == lcbCategoria) {
            lcbCategoria->setCurrentIndex(0);
            CarregaPagadores();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TformGeracaoBoletosInstrucoes::CarregaPagadores()
{
    // Placeholders and values in p are appended in the same order. For kind 2 with NegocialAberta
    // off, a category chosen and an office code typed, the values run per, per, Guia, per,
    // category, office, so a new clause must push its values where its text goes.
    QString sql;
    QVariantList p;
    const QString per = dates::toIso(Competencia);
    // The typed codes filter, as the combos' keys: a code of no row lists nobody.
    auto codigo = [](const QLineEdit* e) -> QVariant {
        bool ok = false;
        const qint64 v = e->text().trimmed().toLongLong(&ok);
        // Text that is not a whole number gives an invalid QVariant, which adds no condition for
        // that box.
        return ok ? QVariant(v) : QVariant();
    };
    const QVariant esc = codigo(txtCodEsc);
    const QVariant pat = codigo(txtCodPat);
    // An invalid value (an item without data) adds no category condition.
    const QVariant cat = lcbCategoria->currentData();
    // The payer is offered only while it has no open row of the kind in the month (any account).
    const QString semBoletoPat = QStringLiteral(
        " AND NOT EXISTS (SELECT 1 FROM Boletos B WHERE B.Guia = ? AND B.Periodo = ? AND B.DataCancelamento IS NULL"
        " AND B.Patronal_ID = P.Patronal_ID)");
    switch (Guia) {
    case 1: {
        // Only members with Tipo_ID 1 that are not cancelled, and that have no uncancelled slip of
        // this kind in the month, are listed.
        sql = QStringLiteral("SELECT S.Socio_ID, S.Tipo_ID, S.Nome, S.CPF AS Documento, S.Bairro FROM Socios S "
                             "WHERE S.Tipo_ID = 1 AND S.Cancelado = 0"
                             " AND NOT EXISTS (SELECT 1 FROM Boletos B WHERE B.Guia = ? AND B.Periodo = ?"
                             " AND B.DataCancelamento IS NULL AND B.Socio_ID = S.Socio_ID AND B.Tipo_ID = S.Tipo_ID)");
        p << Guia << per;
        bool ok = false;
        const qint64 soc = txtCodSoc->text().trimmed().toLongLong(&ok);
        if (ok) {
            sql += QStringLiteral(" AND S.Socio_ID = ?");
            p << soc;
        }
        if (!txtSocio->text().trimmed().isEmpty()) {
            sql += QStringLiteral(" AND S.Nome LIKE ? ESCAPE '\\'");
            // Prefix match on the trimmed name, so typing "Ana_" searches for "Ana\_%".
            p << escapaLike(txtSocio->text().trimmed()) + u'%';
        }
        break;
    }
    case 4:
        // The text from condicaoPatronalAssociativa goes straight after WHERE and gets no
        // parameters, so it has to be a complete condition without placeholders.
        sql = QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.\"CNPJ/CEI\" AS Documento, P.Bairro FROM Patronais P"
                             " WHERE ")
            + condicaoPatronalAssociativa();
        sql += semBoletoPat;
        p << Guia << per;
        break;
    default: {
        sql = QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.\"CNPJ/CEI\" AS Documento, P.Bairro "
                             "FROM Patronais P WHERE ");
        // Kind 3 uses the confederative flag; every other kind reaching here (2, 5 or any other
        // value) uses the negotiated flag.
        sql += Guia == 3 ? QStringLiteral("P.Confederativa = 1") : QStringLiteral("P.Negocial = 1");
        // While the negotiated contribution is not open, kind 2 offers only employers whose
        // category is linked to a period of the same month, or who hold an agreement in that
        // month. substr(..., 1, 7) compares the "yyyy-mm" part of the ISO dates, so any day of
        // March matches the March period.
        if (Guia == 2 && !registroSindicato().value(QStringLiteral("NegocialAberta")).toBool()) {
            sql += QStringLiteral(
                " AND (P.Categoria_ID IN (SELECT CP.Categoria_ID FROM CategoriasPeriodo CP"
                " JOIN Periodos PR ON CP.PeriodoRecebimento_ID = PR.PeriodoRecebimento_ID"
                " WHERE substr(PR.Periodo, 1, 7) = substr(?, 1, 7))"
                " OR P.Patronal_ID IN (SELECT Patronal_ID FROM Acordos WHERE substr(Periodo, 1, 7) = substr(?, 1, 7)))");
            p << per << per;
        }
        sql += semBoletoPat;
        p << Guia << per;
        if (Guia == 2 && cat.isValid()) {
            sql += QStringLiteral(" AND P.Categoria_ID = ?");
            p << cat;
        }
    }
    }
    // All branches above alias the employer table as P, so these filters fit every kind above 1.
    if (Guia > 1) {
        if (esc.isValid()) {
            sql += QStringLiteral(" AND P.Escritorio_ID = ?");
            p << esc;
        }
        if (pat.isValid()) {
            sql += QStringLiteral(" AND P.Patronal_ID = ?");
            p << pat;
        }
    }
    if (!Ordem.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + Ordem; // from the fixed list of ordemPagadores
    // The list is cleared before the query runs, and the rows are gathered and added in one call.
    // Checks made by hand are lost on every reload.
    lvPatronal->clear();
    QSqlQuery q = db::exec(sql, p);
    QList<QTreeWidgetItem*> itens;
    const bool todos = ckTodos->isChecked();
    while (q.next()) {
        // Column positions differ by one between the two queries because the member query has
        // Tipo_ID at index 1. Members use 0 code, 1 type, 2 name, 3 document, 4 Bairro; employers
        // use 0 code, 1 name, 2 document, 3 Bairro.
        const QString doc = q.value(Guia == 1 ? 3 : 2).toString();
        const QString bairro = q.value(Guia == 1 ? 4 : 3).toString();
        // Rows whose document gives an empty ExtraiDigitos result, or whose Bairro is blank, are
        // left out here rather than in SQL.
        if (ExtraiDigitos(doc).isEmpty() || bairro.trimmed().isEmpty())
            continue;
        TInfoBoleto info;
        if (Guia == 1) {
            info.Tipo = QStringLiteral("S");
            info.SocioID = q.value(0).toLongLong();
            info.TipoID = q.value(1).toInt();
            // The TInfoBoleto gets the name passed through RemoveCaracteresInvalidos, while the
            // list column below shows the name as stored.
            info.RazaoSocial_Nome = RemoveCaracteresInvalidos(q.value(2).toString());
        } else {
            info.Tipo = QStringLiteral("P");
            info.PatronalID = q.value(0).toLongLong();
            info.RazaoSocial_Nome = RemoveCaracteresInvalidos(q.value(1).toString());
        }
        info.CNPJ_CPF = doc;
        const qint64 codigo = Guia == 1 ? info.SocioID : info.PatronalID;
        // The code is padded to at least four digits, so 42 shows as "0042"; longer codes are
        // shown whole.
        auto* it =
            new QTreeWidgetItem({QString::number(codigo).rightJustified(4, u'0'), q.value(Guia == 1 ? 2 : 1).toString(), doc});
        it->setCheckState(0, todos ? Qt::Checked : Qt::Unchecked);
        it->setData(0, Qt::UserRole, QVariant::fromValue(info));
        itens.append(it);
    }
    lvPatronal->addTopLevelItems(itens);
}

QList<TInfoBoleto> TformGeracaoBoletosInstrucoes::marcados() const
{
    return marcadosDe(lvPatronal);
}

bool TformGeracaoBoletosInstrucoes::vencimentoVazio() const
{
    // The minimum date is kVazia, so equality means the box still shows its blank.
    return dtVencimento->date() <= kVazia;
}

qint64 TformGeracaoBoletosInstrucoes::valorDigitado() const
{
    bool ok = false;
    const qint64 v = money::parse(txtValor->text(), &ok);
    // A malformed amount reads as 0, which ProcessarBoletos treats as "use the kind's default".
    return ok ? v : 0;
}

QString TformGeracaoBoletosInstrucoes::instrucoes() const
{
    return memInstrucoes->toPlainText();
}

QDate TformGeracaoBoletosInstrucoes::vencimento() const
{
    return dtVencimento->date();
}

QDate TformGeracaoBoletosInstrucoes::emissao() const
{
    return dtEmissao->date();
}

void TformGeracaoBoletosInstrucoes::confirma()
{
    const QString titulo = QStringLiteral("Atenção");
    // Checks run in order: blank due date, due date not after today, invalid amount, then the
    // far-date question. Any refusal returns with the dialog still open.
    if (vencimentoVazio()) {
        ui::message(QStringLiteral("O vencimento deve ser indicado!"), titulo, ui::Icon::Warning, ui::Ok, this);
        return;
    }
    const QDate hoje = sysclock::today();
    const QDate venc = dtVencimento->date();
    if (venc <= hoje) {
        ui::message(QStringLiteral("O vencimento deve ser um dia maior que o dia de hoje!"), titulo, ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    // An empty or zero amount takes the kind's default; a malformed or negative one is refused.
    if (!txtValor->text().trimmed().isEmpty()) {
        bool ok = false;
        const qint64 valor = money::parse(txtValor->text(), &ok);
        if (!ok || valor < 0) {
            ui::message(QStringLiteral("\"%1\" não é um valor válido!").arg(txtValor->text().trimmed()), titulo,
                        ui::Icon::Warning, ui::Ok, this);
            txtValor->setFocus();
            txtValor->selectAll();
            return;
        }
    }
    // With DiasAlertaBoleto at 30 and a due date 45 days ahead, the user is asked and anything but
    // Yes keeps the dialog open. With a setting of 0, every accepted date asks.
    const int dias = registroSindicato().value(QStringLiteral("DiasAlertaBoleto")).toInt();
    if (hoje.daysTo(venc) > dias) {
        const int r = ui::message(QStringLiteral("Confirma o vencimento com data superior a %1 dias?").arg(dias), titulo,
                                  ui::Icon::Warning, ui::Yes | ui::No, this);
        if (r != ui::Yes)
            return;
    }
    accept();
}

// ---------------------------------------------------------------- cancellation dialog

TformCancelaBoletos::TformCancelaBoletos(QWidget* parent) : QDialog(parent)
{
    // Confirmar accepts without checks; warnings about slips already sent or paid come later, in
    // CancelarBoletos.
    setObjectName(QStringLiteral("formCancelaBoletos"));
    setWindowTitle(QStringLiteral("Cancelamento de Boletos"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    txtContribuicao = novoEdit(this, QStringLiteral("txtContribuicao"), true);
    dtCompetencia = novoEdit(this, QStringLiteral("dtCompetencia"), true);
    topo->addWidget(new QLabel(QStringLiteral("Contribuição"), this), 0, 0);
    topo->addWidget(txtContribuicao, 1, 0);
    topo->addWidget(new QLabel(QStringLiteral("Competência"), this), 0, 1);
    topo->addWidget(dtCompetencia, 1, 1);
    v->addLayout(topo);
    ckTodos = new QCheckBox(QStringLiteral("Selecionar &Todos"), this);
    ckTodos->setObjectName(QStringLiteral("ckTodos"));
    v->addWidget(ckTodos);
    lvBoletos =
        novaLista(this, QStringLiteral("lvBoletos"),
                  {QStringLiteral("Nosso Número"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CNPJ")},
                  {90, 70, 320, 150});
    v->addWidget(lvBoletos, 1);
    auto* botoes = new QHBoxLayout;
    btnConfirma = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    v->addLayout(botoes);
    resize(700, 500);
    connect(btnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(ckTodos, &QCheckBox::clicked, this, [this](bool on) { marcaTodos(lvBoletos, on); });
    connect(lvBoletos->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        // Both tables give the order of the four list columns. A click outside 0..3 keeps the
        // previous Ordem but still reloads.
        static const char* const socio[] = {"NossoNumero", "S.Socio_ID", "S.Nome", "S.CPF"};
        static const char* const pat[] = {"NossoNumero", "P.Patronal_ID", "P.RazaoSocial", "P.\"CNPJ/CEI\""};
        if (coluna >= 0 && coluna < 4)
            Ordem = QString::fromLatin1(Guia == 1 ? socio[coluna] : pat[coluna]);
        CarregaBoletos();
    });
}

void TformCancelaBoletos::prepara(int guia, const QDate& competencia)
{
    Guia = guia;
    Competencia = dates::monthStart(competencia);
    txtContribuicao->setText(textoGuia(guia));
    dtCompetencia->setText(mesAno(Competencia));
}

void TformCancelaBoletos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is reloaded on every showing with the current Ordem, which, unlike the generation
    // dialog, is not reset here.
    CarregaBoletos();
}

void TformCancelaBoletos::CarregaBoletos()
{
    QString sql;
    // Both queries return the same column layout (0 account, 1 NossoNumero, 2 payer code, 3
    // Tipo_ID or NULL, 4 name, 5 document), so the loop below reads both by position.
    if (Guia == 1)
        sql = QStringLiteral("SELECT B.ContaBancaria_ID, B.NossoNumero, S.Socio_ID, S.Tipo_ID, S.Nome, S.CPF AS Documento "
                             "FROM Boletos B LEFT JOIN Socios S ON B.Socio_ID = S.Socio_ID AND B.Tipo_ID = S.Tipo_ID "
                             "WHERE B.Guia = ? AND B.DataCancelamento IS NULL AND B.Periodo = ?");
    else
        sql = QStringLiteral("SELECT B.ContaBancaria_ID, B.NossoNumero, P.Patronal_ID, NULL, P.RazaoSocial, "
                             "P.\"CNPJ/CEI\" AS Documento "
                             "FROM Boletos B LEFT JOIN Patronais P ON B.Patronal_ID = P.Patronal_ID "
                             "WHERE B.Guia = ? AND B.DataCancelamento IS NULL AND B.Periodo = ?");
    if (!Ordem.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + Ordem; // fixed texts of the column titles
    QSqlQuery q = db::exec(sql, {Guia, dates::toIso(dates::monthStart(Competencia))});
    lvBoletos->clear();
    QList<QTreeWidgetItem*> itens;
    const bool todos = ckTodos->isChecked();
    while (q.next()) {
        TInfoBoleto info;
        info.Tipo = Guia == 1 ? QStringLiteral("S") : QStringLiteral("P");
        info.Conta = q.value(0).toLongLong();
        info.NossoNumero = q.value(1).toString();
        if (Guia == 1) {
            info.SocioID = q.value(2).toLongLong();
            info.TipoID = q.value(3).toInt();
        } else {
            info.PatronalID = q.value(2).toLongLong();
        }
        info.RazaoSocial_Nome = RemoveCaracteresInvalidos(q.value(4).toString());
        info.CNPJ_CPF = q.value(5).toString();
        // Account and NossoNumero together identify the slip; CancelarBoletos uses this pair for
        // its lookups and for CancelaBoleto.
        auto* it = new QTreeWidgetItem({info.NossoNumero, QString::number(q.value(2).toLongLong()).rightJustified(4, u'0'),
                                        q.value(4).toString(), info.CNPJ_CPF});
        it->setCheckState(0, todos ? Qt::Checked : Qt::Unchecked);
        it->setData(0, Qt::UserRole, QVariant::fromValue(info));
        itens.append(it);
    }
    lvBoletos->addTopLevelItems(itens);
}

QList<TInfoBoleto> TformCancelaBoletos::marcados() const
{
    return marcadosDe(lvBoletos);
}

// ---------------------------------------------------------------- the batches

namespace {

qint64 valorPadrao(int guia)
{
    // Kind 1 takes the monthly fee from the union settings; every other kind uses the fixed value
    // below.
    if (guia == 1)
        return registroSindicato().value(QStringLiteral("ValorMensalidade")).toLongLong();
    return 1; // filled in by the payer
}

QString rotuloPagador(const TInfoBoleto& i)
{
    // Rows marked "S" show the member code, all others the employer code; code 12 with name X
    // reads "12 - X".
    const qint64 codigo = i.Tipo == QStringLiteral("S") ? i.SocioID : i.PatronalID;
    return QString::number(codigo) + QStringLiteral(" - ") + i.RazaoSocial_Nome;
}

} // namespace

// ---------------------------------------------------------------- progress window

TformProgressoBoletos::TformProgressoBoletos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formProgressoBoletos"));
    setWindowTitle(QStringLiteral("Geração de Boletos"));
    // Kept above the parent while the batch runs.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* f = new QFormLayout(this);
    txtContribuicao = novoEdit(this, QStringLiteral("txtContribuicao"), true);
    txtPeriodo = novoEdit(this, QStringLiteral("txtPeriodo"), true);
    lblPatronal = new QLabel(QStringLiteral("Patronal"), this);
    lblPatronal->setObjectName(QStringLiteral("lblPatronal"));
    txtPatronal = novoEdit(this, QStringLiteral("txtPatronal"), true);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setValue(0);
    f->addRow(QStringLiteral("Contribuição"), txtContribuicao);
    f->addRow(QStringLiteral("Período"), txtPeriodo);
    f->addRow(lblPatronal, txtPatronal);
    f->addRow(pbProgresso);
    setMinimumWidth(420);
}

void TformProgressoBoletos::inicia(const QString& contribuicao, const QString& periodo, int total)
{
    txtContribuicao->setText(contribuicao);
    txtPeriodo->setText(periodo);
    // The bar counts from 0 to the number of checked payers; avanca adds one before each slip is
    // made.
    pbProgresso->setRange(0, total);
}

void TformProgressoBoletos::avanca(const TInfoBoleto& pagador)
{
    pbProgresso->setValue(pbProgresso->value() + 1);
    // The caption follows the payer kind of the current row.
    lblPatronal->setText(pagador.Tipo == QStringLiteral("S") ? QStringLiteral("Sócio / Usuário") : QStringLiteral("Patronal"));
    txtPatronal->setText(rotuloPagador(pagador));
}

bool ProcessarBoletos(int guia, const QDate& competencia, QWidget* parent)
{
    // Kinds without a text are refused before any dialog opens. The result is false on refusal,
    // cancellation or a database error, and true otherwise, even when no payer was checked.
    if (textoGuia(guia).isEmpty())
        return false;
    const QString instrucoes = registroSindicato().value(colunaInstrucoesGuia(guia)).toString();
    auto dialogo = std::make_unique<TformGeracaoBoletosInstrucoes>(parent);
    dialogo->prepara(guia, competencia, instrucoes, valorPadrao(guia));
    if (ui::execDialog(dialogo.get()) != QDialog::Accepted)
        return false;
    const qint64 digitado = dialogo->valorDigitado();
    // An empty, zero or malformed amount falls back to the default, so typing 0 has the same
    // effect as leaving the box blank.
    const qint64 valor = digitado > 0 ? digitado : valorPadrao(guia);
    const QList<TInfoBoleto> itens = dialogo->marcados();
    const QString texto = dialogo->instrucoes();
    const QDate vencimento = dialogo->vencimento();
    const QDate emissao = dialogo->emissao();
    // Competencia was moved to the month's first day in prepara, so every slip of the batch gets
    // that day as its competence.
    const QDate mes = dialogo->Competencia;

    TformProgressoBoletos progresso(parent);
    progresso.inicia(textoGuia(guia), mesAno(mes), int(itens.size()));
    progresso.show();
    try {
        for (const TInfoBoleto& i : itens) {
            // The slips are made on the GUI thread, so this lets the progress window repaint
            // between them.
            QApplication::processEvents();
            progresso.avanca(i);
            PedidoBoleto p;
            p.guia = guia;
            p.instrucoes = texto;
            p.valor = valor;
            p.vencimento = vencimento;
            p.emissao = emissao;
            p.competencia = mes;
            if (i.Tipo == QStringLiteral("S")) {
                p.socio = i.SocioID;
                p.tipoSocio = i.TipoID;
            } else {
                p.patronal = i.PatronalID;
            }
            // A db::Error thrown by any slip stops the loop; this function does not undo the slips
            // made before the failing one.
            GeraBoleto(db::connection(), p);
        }
    } catch (const db::Error& e) {
        progresso.close();
        ui::error(e.message());
        return false;
    }
    progresso.close();
    return true;
}

bool CancelarBoletos(int guia, const QDate& competencia, QWidget* parent)
{
    if (guia < 1 || guia > 5)
        return false;
    auto dialogo = std::make_unique<TformCancelaBoletos>(parent);
    dialogo->prepara(guia, competencia);
    if (ui::execDialog(dialogo.get()) != QDialog::Accepted)
        return false;
    const QList<TInfoBoleto> itens = dialogo->marcados();
    const QDate mes = dialogo->Competencia;

    // Rows already sent to the bank, or whose month is already received, are named first.
    QStringList avisos;
    // Two lookups run per selected slip. A non-empty DataArqRemessa marks it as sent. A receipt
    // for the same payer and month (for employers also the same kind) marks it as paid when the
    // lookup returns a valid value.
    for (const TInfoBoleto& i : itens) {
        const QVariant enviado =
            db::scalar(QStringLiteral("SELECT DataArqRemessa FROM Boletos WHERE ContaBancaria_ID = ? AND NossoNumero = ?"),
                       {i.Conta, i.NossoNumero});
        bool pago = false;
        if (i.Tipo == QStringLiteral("S"))
            pago = db::scalar(QStringLiteral("SELECT 1 FROM RecSocUsuario WHERE Socio_ID = ? AND Tipo_ID = ? AND Periodo = ?"),
                              {i.SocioID, i.TipoID, dates::toIso(mes)})
                       .isValid();
        else
            pago = db::scalar(QStringLiteral("SELECT 1 FROM Recebimentos WHERE Patronal_ID = ? AND Periodo = ? AND Guia = ?"),
                              {i.PatronalID, dates::toIso(mes), guia})
                       .isValid();
        QStringList motivos;
        if (!enviado.isNull() && !enviado.toString().isEmpty())
            motivos << QStringLiteral("enviado ao banco em %1").arg(dates::toBr(dates::fromDb(enviado)));
        if (pago)
            motivos << QStringLiteral("pago");
        // Each flagged slip yields a line such as "NossoNumero - 12 - Name (enviado ao banco em
        // dd/mm/yyyy, pago)"; slips with no reason are not listed.
        if (!motivos.isEmpty())
            avisos << QStringLiteral("%1 - %2 (%3)").arg(i.NossoNumero, rotuloPagador(i), motivos.join(QStringLiteral(", ")));
    }
    if (!avisos.isEmpty()) {
        const int r = ui::message(QStringLiteral("Os boletos abaixo já foram enviados ao banco ou pagos:\n\n%1\n\n"
                                                 "Confirma o cancelamento?")
                                      .arg(avisos.join(u'\n')),
                                  QStringLiteral("Atenção"), ui::Icon::Warning, ui::Yes | ui::No, parent, ui::No);
        // Anything but Yes aborts before any slip is cancelled, so the batch is all or none at
        // this stage.
        if (r != ui::Yes)
            return false;
    }

    TformProgressoBoletos progresso(parent);
    progresso.setWindowTitle(QStringLiteral("Cancelamento de Boletos"));
    progresso.inicia(textoGuia(guia), mesAno(mes), int(itens.size()));
    progresso.show();
    // Today's date is taken once, so every slip of the batch gets the same cancellation date.
    const QDate hoje = sysclock::today();
    try {
        for (const TInfoBoleto& i : itens) {
            QApplication::processEvents();
            progresso.avanca(i);
            // As in generation, a db::Error stops the loop and slips cancelled before it stay
            // cancelled.
            CancelaBoleto(db::connection(), i.Conta, i.NossoNumero, hoje);
        }
    } catch (const db::Error& e) {
        progresso.close();
        ui::error(e.message());
        return false;
    }
    progresso.close();
    return true;
}

} // namespace slips
