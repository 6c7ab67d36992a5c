/*
 * Runs a modal dialog over the member editor's employment history. Its controls are bound directly
 * to the history row that the editor has appended or put in edit. The employer list is a separate
 * query of the active employers plus the period's own employer, and it is rebuilt when F2 picks an
 * employer outside it. Saving validates the row, refuses a second period at the same employer,
 * then posts the row and recomputes the member's active state in one transaction. Every way of
 * closing cancels a row that was not saved.
 */
#include "registries/members/CadPatSocio.h"

#include "core/data/Session.h"
#include "core/forms/FormRegistry.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Prompter.h"
#include "registries/common/EntityPickers.h"
#include "registries/members/MemberRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// Holds a reference to the editor's interface and to its history dataset. The dialog does not
// delete either of them, so the editor must outlive it.
TformCadPatSocio::TformCadPatSocio(QWidget* parent, members::HistoricoEmprego& historico)
    : QDialog(parent), m_historico(historico), m_periodos(historico.periodos())
{
    setObjectName(QStringLiteral("formCadPatSocio"));
    setWindowTitle(QStringLiteral("Cadastro de Patronais do Sócio"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    qryPatronaisAtivas = new db::Dataset(this);
    lcbPatronal = new dbui::DBLookupCombo(m_periodos, QStringLiteral("Patronal_ID"), this);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    lcbPatronal->setMinimumWidth(420);
    dtAdmissao = new dbui::DBDateEdit(m_periodos, QStringLiteral("DataAdmissao"), this);
    dtAdmissao->setObjectName(QStringLiteral("dtAdmissao"));
    dtDemissao = new dbui::DBDateEdit(m_periodos, QStringLiteral("DataDemissao"), this);
    dtDemissao->setObjectName(QStringLiteral("dtDemissao"));
    txtObservacoes = new dbui::DBEdit(m_periodos, QStringLiteral("Observacao"), this);
    txtObservacoes->setObjectName(QStringLiteral("txtObservacoes"));
    txtObservacoes->setMaxLength(255);
    btnGrava = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGrava->setObjectName(QStringLiteral("btnGrava"));
    btnCancela = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    // Neither button is default or auto-default, so QDialog never turns Enter into a click;
    // eventFilter decides what Enter does.
    for (QPushButton* b : {btnGrava, btnCancela}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Patronal (F2 - Pesquisa)"), lcbPatronal);
    form->addRow(QStringLiteral("Data de Admissão"), dtAdmissao);
    form->addRow(QStringLiteral("Data de Demissão"), dtDemissao);
    form->addRow(QStringLiteral("Observações"), txtObservacoes);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGrava);
    botoes->addWidget(btnCancela);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(botoes);

    // Saving leaves the field the clerk is in first (its check runs); cancelling checks nothing.
    auto* saida = new ui::SaveExit(this, btnGrava);
    ui::setCancels(btnCancela);
    // When the exit check fails, nothing is saved. A database error raised by the save is shown as
    // a message instead of leaving the slot.
    connect(btnGrava, &QPushButton::clicked, this, [this, saida] {
        if (!saida->leave())
            return;
        try {
            btnGravaClick();
        } catch (const db::Error& e) {
            ui::error(e.message());
        }
    });
    connect(btnCancela, &QPushButton::clicked, this, [this] { btnCancelaClick(); });
    connect(lcbPatronal, &dbui::DBLookupCombo::searchRequested, this, [this] {
        try {
            lcbPatronalF2();
        } catch (const db::Error& e) {
            ui::error(e.message());
        }
    });
    // Each child that exists now, buttons included, sends its key presses through eventFilter.
    // Widgets created later are not covered.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TformCadPatSocio::~TformCadPatSocio()
{
    // Forgets the registered instance only when it is still this dialog, so another registered
    // dialog is left alone.
    if (forms::instance<TformCadPatSocio>() == this)
        forms::forget<TformCadPatSocio>();
}

int TformCadPatSocio::executa()
{
    forms::setInstance<TformCadPatSocio>(this);
    // The original employer is remembered only for an edited row. For an appended row it stays
    // null, and btnGravaClick then always runs its duplicate check.
    m_patronalOriginal = m_periodos->state() == db::Dataset::Edit ? m_periodos->value(QStringLiteral("Patronal_ID")) : QVariant();
    // The active employers, and the period's own employer even when it is no longer active,
    // so that an old period can still be changed.
    qryPatronaisAtivas->close();
    // A null original is bound as -1, so the parameter always has a value. Each entry shows the
    // company name followed by its code in parentheses.
    qryPatronaisAtivas->setQuery(
        QStringLiteral("SELECT Patronal_ID, RazaoSocial || ' (' || Patronal_ID || ')' AS PatronalCodigo "
                       "FROM Patronais WHERE Ativo = 1 OR Patronal_ID = ? ORDER BY RazaoSocial COLLATE PTBR"),
        {m_patronalOriginal.isValid() ? m_patronalOriginal : QVariant(-1)});
    qryPatronaisAtivas->open();
    lcbPatronal->setListSource(qryPatronaisAtivas, QStringLiteral("Patronal_ID"), QStringLiteral("PatronalCodigo"));
    lcbPatronal->load();
    lcbPatronal->setFocus();
    // After a save the dialog stays open on a new row, so the modal run ends only through cancel,
    // Escape or the close button.
    const int result = ui::execDialog(this);
    if (m_periodos->isEditing())
        m_periodos->cancel();
    m_historico.atualizaBotoesPatronais();
    forms::forget<TformCadPatSocio>();
    return result;
}

// Runs for accept, reject and closing the window, so a half-typed row never stays in the history.
void TformCadPatSocio::done(int result)
{
    // Closing drops what was not saved.
    if (m_periodos->isEditing())
        m_periodos->cancel();
    QDialog::done(result);
}

void TformCadPatSocio::btnGravaClick()
{
    // Access is checked before any field, so a user without the level sees only the access
    // message.
    if (session().NivelUsuario < members::kNivelGravacao) {
        ui::message(QStringLiteral("Sem acesso para gravar os dados!"), QStringLiteral("Atenção"), ui::Icon::Warning);
        return;
    }
    if (lcbPatronal->isBlank()) {
        ui::message(QStringLiteral("Selecione a Empresa deste Sócio."), QStringLiteral("Atenção"), ui::Icon::Warning);
        lcbPatronal->setFocus();
        return;
    }
    if (dtAdmissao->isBlank()) {
        ui::message(QStringLiteral("Selecione a Data de Admissão deste Sócio."), QStringLiteral("Atenção"), ui::Icon::Warning);
        dtAdmissao->setFocus();
        return;
    }
    if (!m_periodos->isEditing())
        return;
    const int tipo = m_periodos->value(QStringLiteral("Tipo_ID")).toInt();
    const qint64 socio = m_periodos->value(QStringLiteral("Socio_ID")).toLongLong();
    const QVariant patronal = m_periodos->value(QStringLiteral("Patronal_ID"));
    // A new row, or an edited row whose employer changed, may not repeat an employer the member
    // already has. An edited row that keeps its employer skips the query, where it would count
    // itself. For example, moving a period from employer 7 to employer 9 counts the member's rows
    // at 9.
    const bool outraEmpresa = m_periodos->state() == db::Dataset::Insert || !db::sameValue(patronal, m_patronalOriginal);
    if (outraEmpresa
        && db::scalar(QStringLiteral("SELECT COUNT(*) FROM PatronalSocio WHERE Tipo_ID = ? AND Socio_ID = ? AND Patronal_ID = ?"),
                      {tipo, socio, patronal})
                .toInt()
            > 0) {
        ui::message(QStringLiteral("Este sócio já tem um período trabalhado nesta empresa. Altere o período existente."),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
        lcbPatronal->setFocus();
        return;
    }
    {
        // The row and the member's active state are committed together. If the post is refused,
        // the method returns with nothing committed.
        db::Transaction tx;
        if (!m_periodos->post())
            return;
        try {
            members::updateActiveFromEmployment(tipo, socio);
            tx.commit();
        } catch (const db::Error&) {
            // After a rollback the history is read again, so it no longer shows the posted row.
            // The error then goes on to the button's handler, which shows it.
            tx.rollback();
            m_periodos->refresh();
            throw;
        }
    }
    m_historico.periodoGravado();
    // The next row is a new one, so it has no original employer.
    m_patronalOriginal = QVariant();
    // The next period, typed at once.
    m_periodos->append();
    dtAdmissao->setFocus();
}

void TformCadPatSocio::btnCancelaClick()
{
    reject();
}

void TformCadPatSocio::lcbPatronalF2()
{
    // The employer picker of the whole program, limited to active employers.
    const std::optional<qint64> escolhido = entityPickers().patronal(this, true);
    if (!escolhido)
        return;
    // A row that is only being browsed is put in edit first. If the edit is refused, the choice is
    // dropped.
    if (!m_periodos->isEditing() && !m_periodos->edit())
        return;
    // The chosen employer is listed even when the list did not hold it.
    if (!qryPatronaisAtivas->locate(QStringLiteral("Patronal_ID"), *escolhido)) {
        qryPatronaisAtivas->close();
        // Both the original employer and the new choice are bound, so neither drops out of the
        // list.
        qryPatronaisAtivas->setQuery(
            QStringLiteral("SELECT Patronal_ID, RazaoSocial || ' (' || Patronal_ID || ')' AS PatronalCodigo "
                           "FROM Patronais WHERE Ativo = 1 OR Patronal_ID IN (?, ?) ORDER BY RazaoSocial COLLATE PTBR"),
            {m_patronalOriginal.isValid() ? m_patronalOriginal : QVariant(-1), *escolhido});
        qryPatronaisAtivas->open();
    }
    m_periodos->setValue(QStringLiteral("Patronal_ID"), *escolhido);
    // Reloads the combo so it shows the name of the value just written.
    lcbPatronal->load();
}

void TformCadPatSocio::keyPressEvent(QKeyEvent* event)
{
    // Escape asks for confirmation. On yes the dialog is rejected, and done cancels the row.
    if (event->key() == Qt::Key_Escape) {
        if (ui::message(QStringLiteral("Deseja realmente sair deste cadastro?"), QStringLiteral("Atenção"), ui::Icon::Information,
                        ui::Yes | ui::No)
            == ui::Yes)
            btnCancelaClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TformCadPatSocio::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            keyPressEvent(key);
            return true;
        }
        // Enter without Ctrl clicks the focused button, or on any other control moves to the next
        // one. Ctrl+Enter passes through.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ControlModifier)) {
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                button->click();
                return true;
            }
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace members {

bool excluiPeriodo(HistoricoEmprego& editor)
{
    db::Dataset* periodos = editor.periodos();
    // Returns false, doing nothing, when the history is closed or empty.
    if (!periodos->isOpen() || periodos->isEmpty())
        return false;
    const int tipo = periodos->value(QStringLiteral("Tipo_ID")).toInt();
    const qint64 socio = periodos->value(QStringLiteral("Socio_ID")).toLongLong();
    const QVariant patronal = periodos->value(QStringLiteral("Patronal_ID"));
    {
        db::Transaction tx;
        // Deletes by the row's full key, so the member keeps its other periods. The active state
        // is then recomputed from what remains, in the same transaction.
        db::exec(QStringLiteral("DELETE FROM PatronalSocio WHERE Tipo_ID = ? AND Socio_ID = ? AND Patronal_ID = ?"),
                 {tipo, socio, patronal});
        updateActiveFromEmployment(tipo, socio);
        tx.commit();
    }
    // After the commit, the editor rereads the member, the history is reread from its first row,
    // and the buttons follow.
    editor.releSituacao();
    periodos->refresh();
    periodos->first();
    editor.atualizaBotoesPatronais();
    return true;
}

} // namespace members
