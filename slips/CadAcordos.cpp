/*
 * Provides the search dialog and the edit form for agreement months. TfrmPesqAcordos supplies its
 * columns, sort orders and SQL to the shared employer/date lookup form. TformCadAcordos binds its
 * table to Acordos, keyed by employer and month, and puts the employer code, an employer combo and
 * the month field on it. Searching opens the dialog modally, moves to the chosen row by both keys
 * and then deletes the dialog. F2 in the code field runs that search between cancelling and
 * re-entering edit.
 */
#include "slips/CadAcordos.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// ---- TfrmPesqAcordos

TfrmPesqAcordos::TfrmPesqAcordos(QWidget* parent)
    : EmployerDateLookupForm(parent,
                             {.name = QStringLiteral("frmPesqAcordos"),
                              .title = QStringLiteral("Pesquisa de Acordos"),
                              .size = QSize(620, 420),
                              .dateCaption = QStringLiteral("Período"),
                              .columns = {{QStringLiteral("Patronal_ID"), QStringLiteral("Código"), 70},
                                          {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 360},
                                          {QStringLiteral("Periodo"), QStringLiteral("Período"), 90}},
                              .orders = {{QStringLiteral("RazaoSocial"), QStringLiteral("P.RazaoSocial")},
                                         {QStringLiteral("Patronal_ID"), QStringLiteral("A.Patronal_ID")},
                                         {QStringLiteral("Periodo"), QStringLiteral("A.Periodo")}},
                              .firstOrder = QStringLiteral("A.Patronal_ID, A.Periodo"),
                              .escape = Close::Choose})
{
    finishWith(nullptr);
}

db::SqlText TfrmPesqAcordos::query() const
{
    db::SqlText q;
    // The LEFT JOIN keeps an agreement whose employer row is missing, with an empty name. Rows
    // without an employer are excluded.
    q.line(QStringLiteral("SELECT A.Patronal_ID, P.RazaoSocial, A.Periodo FROM Acordos A "
                          "LEFT JOIN Patronais P ON A.Patronal_ID = P.Patronal_ID WHERE A.Patronal_ID IS NOT NULL"));
    // filters appends the dialog's conditions on the code, the name and the month, using these
    // qualified columns.
    filters(q, QStringLiteral("A.Patronal_ID"), QStringLiteral("P.RazaoSocial"), QStringLiteral("A.Periodo"));
    // The chosen order comes first. Employer and month then break ties, so two agreements with the
    // same name always list in the same sequence.
    q.line(QStringLiteral(" ORDER BY ") + Ordem + QStringLiteral(", A.Patronal_ID, A.Periodo"));
    return q;
}

// ---- TformCadAcordos

TformCadAcordos::TformCadAcordos(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadAcordos"));
    setWindowTitle(QStringLiteral("Cadastro de Acordos"));
    resize(600, 260);
    // The record key is the pair of employer and month, and the default order is by month, then
    // employer.
    tbCadastro->setTable(QStringLiteral("Acordos"), {QStringLiteral("Patronal_ID"), QStringLiteral("Periodo")},
                         QStringLiteral("Periodo, Patronal_ID"));
    // An agreement is nothing but its employer and month, and no other row points to it:
    // changing either is how the clerk corrects one.
    tbCadastro->setKeyFixed(false);
    setSemImpressao();

    qrPatronalLookup = new db::Dataset(this);
    qrPatronalLookup->setObjectName(QStringLiteral("qrPatronalLookup"));
    qrPatronalLookup->setQuery(
        QStringLiteral("SELECT Patronal_ID, RazaoSocial FROM Patronais ORDER BY RazaoSocial COLLATE PTBR"));
    // Patronais is named as the table whose changes refresh this lookup list.
    qrPatronalLookup->setRefreshOn({QStringLiteral("Patronais")});
    ui::guard([this] { qrPatronalLookup->open(); });

    // The code edit and the combo are both bound to Patronal_ID, so a typed code and a chosen name
    // write the same field.
    DBEdit2 = addCampo(QStringLiteral("Código"), new dbui::DBEdit(tbCadastro, QStringLiteral("Patronal_ID")));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDigitsOnly(true);
    DBEdit2->setMaximumWidth(100);
    connect(DBEdit2, &dbui::DBEdit::searchRequested, this, [this] { ui::guard([this] { DBEdit2F2(); }); });
    lcbPatronal = new dbui::DBLookupCombo(tbCadastro, QStringLiteral("Patronal_ID"));
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    lcbPatronal->setListSource(qrPatronalLookup, QStringLiteral("Patronal_ID"), QStringLiteral("RazaoSocial"));
    lcbPatronal->setMinimumWidth(380);
    addCampo(QStringLiteral("Patronal (F2 - Pesquisa)"), lcbPatronal);
    // F2 on the combo searches Patronais by RazaoSocial and returns Patronal_ID, showing the code
    // and the name.
    setPesquisaCampo(lcbPatronal,
                     Pesquisa{QStringLiteral("Patronal"),
                              QStringLiteral("Patronal_ID AS Código, RazaoSocial AS \"Razão Social\""),
                              QStringLiteral("Patronais"), QStringLiteral("RazaoSocial"), QStringLiteral("Patronal_ID"),
                              QStringLiteral("RazaoSocial"), 520, 360, true});
    RzDBDateTimeEdit1 = addCampo(QStringLiteral("Período"), new dbui::DBDateEdit(tbCadastro, QStringLiteral("Periodo")));
    RzDBDateTimeEdit1->setObjectName(QStringLiteral("RzDBDateTimeEdit1"));
    RzDBDateTimeEdit1->setMaximumWidth(130);
    // Only the employer is declared required here. The month field gets no such check in this
    // form.
    campoObrigatorio(DBEdit2, QStringLiteral("Patronal"));
}

void TformCadAcordos::focaCodigo()
{
    // Focus is only moved while the form is shown.
    if (isVisible())
        DBEdit2->setFocus();
}

void TformCadAcordos::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    // The code is selected after the new record is set up, so typing replaces it.
    DBEdit2->selectAll();
}

void TformCadAcordos::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    focaCodigo();
}

void TformCadAcordos::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    focaCodigo();
}

void TformCadAcordos::btnGravaClick()
{
    TformCadastro::btnGravaClick();
}

void TformCadAcordos::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    focaCodigo();
}

void TformCadAcordos::btnProcuraClick()
{
    // The dialog is opened modally. A null instance afterwards means it was not created, and then
    // the record stays where it was.
    AbreFormulario<TfrmPesqAcordos>(true);
    if (!forms::instance<TfrmPesqAcordos>())
        return;
    db::Dataset* lista = forms::instance<TfrmPesqAcordos>()->qrPesquisa;
    // The row is located by both keys taken from the dialog's current row. An empty or closed list
    // leaves the current record in place.
    if (lista->isOpen() && !lista->isEmpty())
        tbCadastro->locate(QStringList{QStringLiteral("Patronal_ID"), QStringLiteral("Periodo")},
                           {lista->value(QStringLiteral("Patronal_ID")), lista->value(QStringLiteral("Periodo"))});
    // The dialog is deleted here, so each search starts with a fresh one.
    delete forms::instance<TfrmPesqAcordos>();
}

void TformCadAcordos::DBEdit2F2()
{
    // Unsaved changes are discarded first, so the search can move to another record. Edit is then
    // re-entered on whichever record is current.
    tbCadastro->cancel();
    btnProcuraClick();
    tbCadastro->edit();
    DBEdit2->setFocus();
    DBEdit2->selectAll();
}
