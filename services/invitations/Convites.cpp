/*
 * Keeps the register of party invitations handed out, one row per member type and number, with the
 * quantity and the dependant (if any) who collected them. The constructor binds the radio group
 * and edits to the base form's dataset and adds two calculated fields read from Socios. The
 * overridden dataset hooks (new record, scroll, post, delete, field change, state change) keep the
 * dependants grid, the company label, the "Retirado por" label and the running total in step with
 * the current row. Leaving the member number runs DBEdit1Exit, and m_conferido holds the type and
 * number it last accepted, so each person is checked once.
 */
#include "services/invitations/Convites.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "services/invitations/RegrasConvites.h"
#include "services/invitations/RelConvites.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>

namespace {
// Field names shared by the dataset key, the calculated fields, the locate in DBEdit1Exit and the
// lookups below.
const QString kTipo = QStringLiteral("Tipo_ID");
const QString kSocio = QStringLiteral("Socio_ID");
const QString kRetirado = QStringLiteral("Retirado_ID");

// Name and Ativo of a member, both empty when there is no such member.
QVariantList socio(const db::Dataset& ds)
{
    // Both key parts must be set. A row being typed with no number yet gets the empty pair, and
    // DBEdit1Exit reads that as "Sócio não cadastrado!".
    const QVariant tipo = ds.value(kTipo), numero = ds.value(kSocio);
    if (tipo.isNull() || numero.isNull())
        return {QVariant(), QVariant()};
    QSqlQuery q = db::exec(QStringLiteral("SELECT Nome, Ativo FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"),
                           {tipo.toInt(), numero.toLongLong()});
    if (!q.next())
        return {QVariant(), QVariant()};
    // Ativo is stored as an integer; any nonzero value becomes true, which is what "SocioAtivo"
    // gives DBEdit1Exit.
    return {q.value(0), q.value(1).toInt() != 0};
}
} // namespace

TformConvites::TformConvites(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formConvites"));
    setWindowTitle(QStringLiteral("Convites - Festa Junina / Picolé"));
    resize(640, 460);
    // The key is the pair type and number, in the same order as the sort, and the same pair
    // DBEdit1Exit locates on.
    tbCadastro->setTable(QStringLiteral("Convites"), {kTipo, kSocio}, QStringLiteral("Tipo_ID, Socio_ID"));
    // Each calculated field calls socio() on its own, so one recalculation runs the Socios query
    // twice.
    tbCadastro->addCalculated(QStringLiteral("NomeSocio"), [](const db::Dataset& ds) { return socio(ds).value(0); });
    tbCadastro->addCalculated(QStringLiteral("SocioAtivo"), [](const db::Dataset& ds) { return socio(ds).value(1); });
    setNovaChave(NovaChave::Nenhuma);
    pageCadastro->setTabText(0, QStringLiteral("Convites"));

    rgTipo = new dbui::DBRadioGroup(QStringLiteral("Tipo"), tbCadastro, kTipo);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    rgTipo->addItem(QStringLiteral("Sócio"), int(members::Socio));
    rgTipo->addItem(QStringLiteral("Sócio/Usuário"), int(members::Usuario));
    rgTipo->setColumns(2);
    // Starts disabled; travaDetalhe enables it only while a new row is in Insert state.
    rgTipo->setEnabled(false);
    DBEdit1 = new dbui::DBEdit(tbCadastro, kSocio);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDigitsOnly(true);
    // Member numbers are at most five digits.
    DBEdit1->setMaxLength(5);
    DBEdit1->setMaximumWidth(90);
    lblNomeSocio = new QLabel;
    lblNomeSocio->setObjectName(QStringLiteral("lblNomeSocio"));
    lblEmpresa = new QLabel(QStringLiteral("Empresa  :"));
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    lblRazaoSocial = new QLabel;
    lblRazaoSocial->setObjectName(QStringLiteral("lblRazaoSocial"));
    DBEdit2 = new dbui::DBEdit(tbCadastro, QStringLiteral("Quantidade"));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDigitsOnly(true);
    DBEdit2->setMaximumWidth(90);
    txtTotal = new QLineEdit;
    txtTotal->setObjectName(QStringLiteral("txtTotal"));
    // Display only; atualizaTotal rewrites it after open, post and delete.
    txtTotal->setReadOnly(true);
    txtTotal->setFocusPolicy(Qt::NoFocus);
    txtTotal->setMaximumWidth(90);
    grdDependentes = new QTableWidget(0, 3);
    grdDependentes->setObjectName(QStringLiteral("grdDependentes"));
    grdDependentes->setHorizontalHeaderLabels(
        {QStringLiteral("Dependentes"), QStringLiteral("Parentesco"), QStringLiteral("Nascimento")});
    grdDependentes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDependentes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDependentes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDependentes->verticalHeader()->hide();
    grdDependentes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdDependentes->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: navy; color: white; }"));
    // The filter catches Delete in the grid, which clears the dependant who collected.
    grdDependentes->installEventFilter(this);
    lblRetirado = new QLabel;
    lblRetirado->setObjectName(QStringLiteral("lblRetirado"));

    using namespace layouting;
    Grid{
        {Span(4, rgTipo)},
        {Span(2, Captioned(QStringLiteral("Matrícula (F2 - Pesquisa)"), DBEdit1)), Span(6, Captioned(QString(), lblNomeSocio))},
        {Span(2, lblEmpresa), Span(6, lblRazaoSocial)},
        {Span(2, Captioned(QStringLiteral("Nº Convites"), DBEdit2)),
         Span(2, Captioned(QStringLiteral("Total entregue"), txtTotal))},
        {Span(8, grdDependentes)},
        {Span(8, lblRetirado)},
    }
        .attachTo(PainelDetalhe);

    // F2 on the number opens the member search, filtered by the current type.
    connect(DBEdit1, &dbui::DBEdit::searchRequested, this, ui::guarded([this] { DBEdit1KeyDown(); }));
    // A double click records that row's dependant as the one who collected, entering edit state if
    // needed.
    connect(grdDependentes, &QTableWidget::cellDoubleClicked, this,
            [this](int linha, int) { ui::guard([this, linha] { marcaRetirado(linha); }); });
    // The detail stays locked until Novo or Altera opens it.
    travaDetalhe(true);
}

void TformConvites::FormCreate()
{
    // The base setup runs first, so the dataset these two read is ready.
    TformCadastro::FormCreate();
    atualizaTotal();
    rgTipoChange();
}

int TformConvites::tipoAtual() const
{
    return tbCadastro->value(kTipo).toInt();
}

qint64 TformConvites::socioAtual() const
{
    return tbCadastro->value(kSocio).toLongLong();
}

void TformConvites::travaDetalhe(bool travado)
{
    // Locking only enables or disables widgets; the dataset state is left as it is.
    for (QWidget* w : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(grdDependentes)})
        w->setEnabled(!travado);
    // The type is chosen while a new invitation is being typed, never changed afterwards.
    rgTipo->setEnabled(!travado && tbCadastro->state() == db::Dataset::Insert);
}

void TformConvites::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    // The base may refuse to insert, so the detail opens only if Insert state was actually
    // reached.
    if (tbCadastro->state() == db::Dataset::Insert) {
        travaDetalhe(false);
        rgTipo->setFocus();
    }
}

void TformConvites::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    if (tbCadastro->isEditing()) {
        // The stored person counts as already checked, so leaving an unchanged number repeats no
        // prompts.
        m_conferido = pessoaAtual();
        travaDetalhe(false);
        DBEdit2->setFocus();
    }
}

void TformConvites::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    // New rows default to type Socio and Retirado_ID 0, which mostraRetirado shows as the member
    // himself.
    tbCadastro->setValue(kTipo, int(members::Socio));
    tbCadastro->setValue(kRetirado, 0);
    // Cleared so the first number typed for this row is always checked.
    m_conferido.reset();
    travaDetalhe(false);
    // Loads the grid for number -1 before any number is typed, then sets the company labels'
    // visibility for the default type.
    carregaDependentes(members::Socio, -1);
    rgTipoChange();
}

void TformConvites::btnGravaClick()
{
    // A number typed and saved at once is checked first.
    if (tbCadastro->isEditing() && !DBEdit1Exit())
        return;
    // The number check has passed (or was not needed) before the base writes anything.
    TformCadastro::btnGravaClick();
    // The base's save may change button states; this applies this form's own rules again.
    botoesProprios();
    // After a successful post the dataset is browsing, so the grid and labels are read again from
    // the saved row.
    if (!tbCadastro->isEditing())
        tbCadastroAfterScroll();
}

void TformConvites::btnCancelaClick()
{
    TformCadastro::btnCancelaClick();
    // After the base cancel, the detail is locked and redrawn from whatever row the dataset now
    // stands on.
    travaDetalhe(true);
    tbCadastroAfterScroll();
}

void TformConvites::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    travaDetalhe(true);
    atualizaTotal();
}

void TformConvites::tbCadastroAfterDelete()
{
    TformCadastro::tbCadastroAfterDelete();
    atualizaTotal();
}

void TformConvites::tbCadastroAfterScroll()
{
    TformCadastro::tbCadastroAfterScroll();
    // On an empty table while browsing there is no member, so the grid is blanked and the label
    // cleared.
    if (tbCadastro->isEmpty() && !tbCadastro->isEditing()) {
        carregaDependentes(members::Socio, -1);
        lblRetirado->clear();
        return;
    }
    carregaDependentes(tipoAtual(), socioAtual());
    rgTipoChange();
}

void TformConvites::dsCadastroDataChange(const QString& campo)
{
    // An empty field name is taken as the whole record changing, so every label is refreshed.
    if (campo.isEmpty() || campo == kSocio || campo == kTipo) {
        lblNomeSocio->setText(tbCadastro->value(QStringLiteral("NomeSocio")).toString());
        atualizaEmpresa();
    }
    if (campo == kTipo)
        rgTipoChange();
    if (campo.isEmpty() || campo == kRetirado)
        mostraRetirado();
}

void TformConvites::botoesProprios()
{
    // No search of its own; the list of who has not taken invitations is always at hand.
    btnProcura->setEnabled(false);
    // The report can be printed only while browsing.
    btnImprime->setEnabled(!tbCadastro->isEditing());
}

void TformConvites::dsCadastroStateChange()
{
    TformCadastro::dsCadastroStateChange();
    botoesProprios();
}

void TformConvites::tbCadastroAfterOpen()
{
    TformCadastro::tbCadastroAfterOpen();
    botoesProprios();
}

void TformConvites::rgTipoChange()
{
    const bool socio = tipoAtual() == members::Socio;
    lblEmpresa->setVisible(socio);
    lblRazaoSocial->setVisible(socio);
}

void TformConvites::atualizaTotal()
{
    // Sums the whole table. On an empty table SUM gives NULL, so the box shows an empty text, not
    // 0.
    txtTotal->setText(db::scalar(QStringLiteral("SELECT SUM(Quantidade) AS Total FROM Convites")).toString());
}

void TformConvites::atualizaEmpresa()
{
    QString razao;
    // Without a member number the company is blank and no query runs.
    if (!tbCadastro->value(kSocio).isNull()) {
        // Takes the member's most recent admission, with the higher Patronal_ID breaking ties. The
        // LEFT JOIN turns a link to a missing Patronais row into a null, shown as an empty name.
        QSqlQuery q = db::exec(QStringLiteral("SELECT P.RazaoSocial FROM PatronalSocio PS "
                                              "LEFT JOIN Patronais P ON P.Patronal_ID = PS.Patronal_ID "
                                              "WHERE PS.Tipo_ID = ? AND PS.Socio_ID = ? "
                                              "ORDER BY PS.DataAdmissao DESC, PS.Patronal_ID DESC LIMIT 1"),
                               {tipoAtual(), socioAtual()});
        if (q.next())
            razao = q.value(0).toString();
    }
    lblRazaoSocial->setText(razao);
}

void TformConvites::carregaDependentes(int tipo, qint64 socio)
{
    // The grid lists the dependants that count under the union's age rule, browsing or typing.
    const members::SqlPart sql =
        invitations::dependentesQueContam(tipo, socio, members::AgeLimits::fromUnion(), sysclock::today());
    QSqlQuery q = db::exec(sql.sql, sql.params);
    // The grid and both lists are cleared and filled together, so grid row i, m_dependentes[i] and
    // m_nomes[i] always match. marcaRetirado and mostraRetirado rely on that.
    grdDependentes->setRowCount(0);
    m_dependentes.clear();
    m_nomes.clear();
    while (q.next()) {
        const int linha = grdDependentes->rowCount();
        grdDependentes->insertRow(linha);
        m_dependentes.append(q.value(0).toLongLong());
        m_nomes.append(q.value(1).toString());
        grdDependentes->setItem(linha, 0, new QTableWidgetItem(q.value(1).toString()));
        grdDependentes->setItem(linha, 1, new QTableWidgetItem(q.value(4).toString()));
        grdDependentes->setItem(linha, 2, new QTableWidgetItem(dates::toBr(dates::fromDb(q.value(2)))));
    }
    // The rows are new, so the collector's highlight and label are drawn again.
    mostraRetirado();
}

void TformConvites::mostraRetirado()
{
    // A null or 0 Retirado_ID means the member collected. The name starts as the member's and is
    // replaced when a row matches: with Retirado_ID 57 and row 2 holding id 57, row 2 is painted
    // and the label reads that dependant's name.
    const qint64 retirado = tbCadastro->value(kRetirado).toLongLong();
    QString nome = tbCadastro->value(QStringLiteral("NomeSocio")).toString();
    for (int linha = 0; linha < grdDependentes->rowCount(); ++linha) {
        const bool dele = retirado != 0 && m_dependentes.value(linha) == retirado;
        if (dele)
            nome = m_nomes.value(linha);
        for (int c = 0; c < grdDependentes->columnCount(); ++c) {
            QTableWidgetItem* item = grdDependentes->item(linha, c);
            if (!item)
                continue;
            // An empty QBrush puts back the default colours on rows that no longer match.
            item->setBackground(dele ? QColor(255, 108, 112) : QBrush());
            item->setForeground(dele ? QColor(Qt::blue) : QBrush());
        }
    }
    if (tbCadastro->isEmpty() && !tbCadastro->isEditing())
        lblRetirado->clear();
    else
        lblRetirado->setText(QStringLiteral("Retirado por ") + nome);
}

void TformConvites::marcaRetirado(int linha)
{
    // Rejects rows outside the loaded list, such as -1.
    if (linha < 0 || linha >= m_dependentes.size())
        return;
    // If the dataset cannot enter edit state, nothing is changed.
    if (!tbCadastro->isEditing() && !tbCadastro->edit())
        return;
    tbCadastro->setValue(kRetirado, m_dependentes.at(linha));
    mostraRetirado();
}

void TformConvites::desmarcaRetirado()
{
    if (!tbCadastro->isEditing() && !tbCadastro->edit())
        return;
    // A null Retirado_ID is shown like 0: the member himself collected.
    tbCadastro->setValue(kRetirado, QVariant());
    mostraRetirado();
}

void TformConvites::DBEdit1KeyDown()
{
    const QString valor = AbrePesquisaFiltro(QStringLiteral("Sócios"), QStringLiteral("Socio_ID, Nome"), QStringLiteral("Socios"),
                                             QStringLiteral("Nome"), QStringLiteral("Socio_ID"), QStringLiteral("Nome"),
                                             QStringLiteral("Tipo_ID"), QString::number(tipoAtual()), 400, 400, true);
    // An empty result or "0" means nothing was picked.
    if (valor.isEmpty() || valor == QLatin1String("0"))
        return;
    if (!tbCadastro->isEditing() && !tbCadastro->edit())
        return;
    // The new number is checked only later, when the edit is left or the row is saved.
    tbCadastro->setValue(kSocio, valor.toLongLong());
}

bool TformConvites::DBEdit1Exit()
{
    // Browsing rows need no check.
    if (!tbCadastro->isEditing())
        return true;
    // Focus on Cancelar means the user is leaving to cancel, so the check does not block it.
    if (QApplication::focusWidget() == btnCancela)
        return true;
    // The same type and number as last accepted skips every prompt below.
    if (m_conferido == pessoaAtual())
        return true;
    const QString nome = tbCadastro->value(QStringLiteral("NomeSocio")).toString();
    // An empty name means socio() found no row or a key part was null.
    if (nome.isEmpty()) {
        ui::message(QStringLiteral("Sócio não cadastrado!"), QStringLiteral("Aviso"), ui::Icon::Warning, ui::Ok, this);
        DBEdit1->setFocus();
        return false;
    }
    // An inactive member passes only on an explicit Yes.
    if (!tbCadastro->value(QStringLiteral("SocioAtivo")).toBool()
        && ui::message(QStringLiteral("Sócio Inativo! Deseja realmente entregar o(s) convite(s)?"),
                       QStringLiteral("Sócio Inativo"), ui::Icon::Question, ui::Yes | ui::No, this)
            != ui::Yes) {
        DBEdit1->setFocus();
        return false;
    }
    const int tipo = tipoAtual();
    const qint64 numero = socioAtual();
    carregaDependentes(tipo, numero);
    // Editing an existing row skips the duplicate count, which would find the row itself.
    if (tbCadastro->state() != db::Dataset::Insert) {
        m_conferido = pessoaAtual();
        return true;
    }
    // Only one row per type and number is allowed. The base cancel is called directly because the
    // locate must come before the lock and redraw that this class's own cancel would run.
    if (db::scalar(QStringLiteral("SELECT COUNT(*) FROM Convites WHERE Tipo_ID = ? AND Socio_ID = ?"), {tipo, numero}).toInt()
        > 0) {
        ui::message(QStringLiteral("Este sócio já retirou o(s) convite(s)!"), QStringLiteral("Aviso"), ui::Icon::Warning, ui::Ok,
                    this);
        TformCadastro::btnCancelaClick();
        tbCadastro->locate(QStringList{kTipo, kSocio}, {tipo, numero});
        travaDetalhe(true);
        tbCadastroAfterScroll();
        return false;
    }
    // One invitation per counting dependant plus one for the member: three dependants propose 4.
    tbCadastro->setValue(QStringLiteral("Quantidade"), m_dependentes.size() + 1);
    m_conferido = pessoaAtual();
    return true;
}

bool TformConvites::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the number checks it (a click on "Cancelar" is not leaving it); a save leaves it
    // first, so the check runs before anything is written.
    if (watched == DBEdit1 && ui::leavesControl(event))
        ui::guard([this] { DBEdit1Exit(); });
    if (watched == grdDependentes && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        ui::guard([this] { desmarcaRetirado(); });
        // Consumed, so the grid itself never handles Delete.
        return true;
    }
    return TformCadastro::eventFilter(watched, event);
}

void TformConvites::btnImprimeClick()
{
    // Opens the invitations report form.
    AbreFormulario<TformRelConvites>();
}
