/*
 * Base for simple registers with a code and a required name: the constructor binds the table, key,
 * next-code numbering and search. After new, alter and post, focus goes to the name, and Enter in
 * the name field stores the record. The details panel set by a subclass is enabled only while a
 * non-empty table is browsed.
 */
#include "services/dental/CadastroNome.h"

#include "platform/ui/Prompter.h"

#include <QKeyEvent>

TformCadastroNome::TformCadastroNome(const QString& tabela, const QString& chave, const QString& campoNome,
                                     const QString& rotuloNome, QWidget* parent)
    : TformCadastro(parent)
{
    setSemImpressao();
    tbCadastro->setTable(tabela, {chave}, chave);
    // New records take the next code.
    setNovaChave(NovaChave::ProximoCodigo);
    DBEdit2 = campoCodigo(QStringLiteral("Código"), chave);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit1 = addCampo(rotuloNome, new dbui::DBEdit(tbCadastro, campoNome));
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // The name must be filled before a record is stored.
    campoObrigatorio(DBEdit1, rotuloNome);
    setTabelaPesquisa(tabela, true, true);
    DBEdit1->installEventFilter(this);
}

void TformCadastroNome::focaNome()
{
    // A disabled name field cannot take focus, so it is skipped.
    if (DBEdit1->isEnabled())
        DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TformCadastroNome::btnNovoClick()
{
    TformCadastro::btnNovoClick();
    focaNome();
}

void TformCadastroNome::btnAlteraClick()
{
    TformCadastro::btnAlteraClick();
    focaNome();
}

void TformCadastroNome::tbCadastroAfterEdit()
{
    TformCadastro::tbCadastroAfterEdit();
    focaAoEditar(DBEdit1);
}

void TformCadastroNome::tbCadastroAfterPost()
{
    TformCadastro::tbCadastroAfterPost();
    focaNome();
}

void TformCadastroNome::dsCadastroStateChange()
{
    TformCadastro::dsCadastroStateChange();
    if (m_detalhes)
        m_detalhes->setEnabled(tbCadastro->state() == db::Dataset::Browse && !tbCadastro->isEmpty());
}

bool TformCadastroNome::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBEdit1 && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Only a plain Enter stores, and only while the record is being edited; with modifiers or
        // at rest the key goes to the base.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier
            && tbCadastro->isEditing()) {
            ui::guard([this] { gravar(); }, this);
            return true;
        }
    }
    return TformCadastro::eventFilter(watched, event);
}

// Returns false without a message for zero or negative counts. Otherwise it shows the refusal,
// e.g. "Este turno tem 3 agendamento(s) … Indique uma data de término nos turnos dos dentistas.",
// and returns true so the caller stops.
bool TformCadastroNome::recusaComAgendamentos(int futuros, const QString& registro, const QString& onde)
{
    if (futuros <= 0)
        return false;
    ui::message(QStringLiteral("%1 tem %2 agendamento(s) a partir de hoje e não pode ser excluído. "
                               "Indique uma data de término %3.")
                    .arg(registro)
                    .arg(futuros)
                    .arg(onde),
                QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
    return true;
}
