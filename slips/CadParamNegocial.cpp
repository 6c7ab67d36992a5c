/*
 * Edits the ParamNegocial table, one row per year (Ano, required, at most four characters) with a
 * first and a last month, both entered as month-only dates. Leaving the first-month field while
 * the record is being edited sets the last month to eleven months later, which the user may still
 * change. Posting, "new" and "alter" move focus back to the year field once the base class has
 * done its work. The search lists year, start and end, ordered by year.
 */
#include "slips/CadParamNegocial.h"

#include "platform/ui/FocusExit.h"

#include <QFocusEvent>

TformCadParamNegocial::TformCadParamNegocial(QWidget* parent) : TformCadastro(parent)
{
    setObjectName(QStringLiteral("formCadParamNegocial"));
    setWindowTitle(QStringLiteral("Cadastro de Parâmetros da Contribuição Negocial"));
    resize(560, 220);
    tbCadastro->setTable(QStringLiteral("ParamNegocial"), {QStringLiteral("Ano")}, QStringLiteral("Ano"));
    setSemImpressao();
    DBEdit2 = campoCodigo(QStringLiteral("Ano"), QStringLiteral("Ano"));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(4);
    dtIni = addCampo(QStringLiteral("De"),
                     new dbui::DBDateEdit(tbCadastro, QStringLiteral("PeriodoIni"), nullptr, dbui::DBDateEdit::Month));
    dtIni->setObjectName(QStringLiteral("dtIni"));
    dtIni->setMaximumWidth(110);
    dtFim = addCampo(QStringLiteral("Até"),
                     new dbui::DBDateEdit(tbCadastro, QStringLiteral("PeriodoFim"), nullptr, dbui::DBDateEdit::Month));
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setMaximumWidth(110);
    campoObrigatorio(DBEdit2, QStringLiteral("Ano"));
    setPesquisa({QStringLiteral("Ano"), QStringLiteral("Ano, PeriodoIni AS Início, PeriodoFim AS Término"),
                 QStringLiteral("ParamNegocial"), QStringLiteral("Ano"), QStringLiteral("Ano"), QStringLiteral("Ano"), 420, 300,
                 true});
}

void TformCadParamNegocial::focaAno()
{
    // Focus moves only while the form is shown, so calls made before it opens do nothing.
    if (isVisible())
        DBEdit2->setFocus();
}

void TformCadParamNegocial::tbCadastroNewRecord()
{
    TformCadastro::tbCadastroNewRecord();
    // Selecting the year's text lets the first keystroke replace whatever the new record starts
    // with.
    DBEdit2->selectAll();
}

void TformCadParamNegocial::tbCadastroAfterEdit()
{
    focaAoEditar(DBEdit2);
}

void TformCadParamNegocial::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    focaAno();
}

void TformCadParamNegocial::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    focaAno();
}

void TformCadParamNegocial::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    focaAno();
}

void TformCadParamNegocial::dtIniExit()
{
    // Outside editing, or with no valid start date, nothing is written, so merely passing through
    // the field never changes the stored last month.
    if (!tbCadastro->isEditing() || !dtIni->date().isValid())
        return;
    // Eleven months after the first gives a twelve-month window: a start of 01/03/2024 sets the
    // end to 01/02/2025.
    tbCadastro->field(QStringLiteral("PeriodoFim")).setDate(dtIni->date().addMonths(11));
}

bool TformCadParamNegocial::eventFilter(QObject* watched, QEvent* event)
{
    // Any event that takes focus away from the start field runs dtIniExit inside ui::guard; the
    // event still goes on to the base filter.
    if (watched == dtIni && ui::leavesControl(event))
        ui::guard([this] { dtIniExit(); });
    return TformCadastro::eventFilter(watched, event);
}
