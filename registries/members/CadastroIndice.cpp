/*
 * Shared behaviour of the editors that walk an index of keys. The navigation buttons only move
 * qrIndice and do not read the row themselves. Deleting goes through qrCadastro after a save-level
 * check and a Yes/No question, and the after-delete hook reads the index again. atualizaBotoes
 * derives each toolbar button's state from three things: whether the row is being edited, whether
 * the index has rows and where its cursor stands.
 */
#include "registries/members/CadastroIndice.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Prompter.h"

#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

TformCadastroIndice::TformCadastroIndice(QWidget* parent) : TformCadastro(parent)
{
}

void TformCadastroIndice::btnExcluiClick()
{
    // Without the save level the button does nothing and shows no message.
    if (!temNivelGravacao())
        return;
    if (ui::message(QStringLiteral("Deseja realmente excluir o registro?"), QStringLiteral("Exclusão"), ui::Icon::Question,
                    ui::Yes | ui::No)
        != ui::Yes)
        return;
    qrCadastro->remove();
}

void TformCadastroIndice::tbCadastroBeforeDelete()
{
    // Ctrl+Delete deletes without a question, but never below the save level.
    if (!temNivelGravacao())
        throw db::Abort{};
}

void TformCadastroIndice::tbCadastroAfterDelete()
{
    TformCadastro::tbCadastroAfterDelete();
    // The index is read again so that the deleted key leaves it. When no key remains, abreRegistro
    // empties the editor instead of leaving it on the deleted row.
    qrIndice.refresh();
    if (qrIndice.isEmpty())
        abreRegistro();
}

void TformCadastroIndice::btnPrimeiroClick()
{
    qrIndice.first();
}

void TformCadastroIndice::btnAnteriorClick()
{
    qrIndice.prior();
}

void TformCadastroIndice::btnProximoClick()
{
    qrIndice.next();
}

void TformCadastroIndice::btnUltimoClick()
{
    qrIndice.last();
}

void TformCadastroIndice::atualizaBotoes(bool detalhes)
{
    const bool editando = qrCadastro->isEditing();
    const bool temLinhas = !qrIndice.isEmpty();
    // Only one of the two toolbars shows at a time: barBotoes2 while editing, barBotoes1
    // otherwise.
    barBotoes2->setVisible(editando);
    barBotoes1->setVisible(!editando);
    btnNovo->setEnabled(!editando && detalhes);
    btnAltera->setEnabled(!editando && temLinhas && detalhes);
    btnExclui->setEnabled(!editando && temLinhas && detalhes);
    btnImprime->setEnabled(!editando && temLinhas && detalhes);
    // Search needs rows but not the details page, so it stays enabled on the other pages.
    btnProcura->setEnabled(!editando && temLinhas);
    btnGrava->setEnabled(editando);
    btnCancela->setEnabled(editando);
    // For example, on the first of three keys while not editing, Primeiro and Anterior are
    // disabled and Proximo and Ultimo are enabled.
    btnPrimeiro->setEnabled(!editando && !qrIndice.isFirst());
    btnAnterior->setEnabled(!editando && !qrIndice.isFirst());
    btnProximo->setEnabled(!editando && !qrIndice.isLast());
    btnUltimo->setEnabled(!editando && !qrIndice.isLast());
    btnSai->setEnabled(!editando);
}
