/*
 * Watches an editor's kind combo and number box and acts when focus leaves either one for another
 * control of the same form. Leaving the kind reapplies the mask while editing. Leaving the number
 * checks it against the kind the dataset holds and, on failure, asks whether to go on. Both exits
 * read the record through the dataset, so they see what the controls have already posted.
 */
#include "registries/common/InscricaoBloco.h"

#include "core/forms/AddressBlock.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "registries/common/Inscricao.h"

#include <QEvent>

namespace {
const QString kTipo = QStringLiteral("TipoInscricao_ID");
}

InscriptionBlock::InscriptionBlock(QWidget* form, db::Dataset* dataset, QWidget* kindCombo, dbui::DBEdit* number,
                                   QString numberColumn, QWidget* next)
    : QObject(form), m_form(form), m_dataset(dataset), m_kind(kindCombo), m_number(number),
      m_numberColumn(std::move(numberColumn)), m_next(next)
{
    // One filter on both widgets ties their exits to kindExit and numberExit.
    m_kind->installEventFilter(this);
    m_number->installEventFilter(this);
}

void InscriptionBlock::applyMask()
{
    if (!m_dataset->isOpen())
        return;
    bool mantem = false;
    const QString mascara = inscricao::mascaraNoEstado(m_dataset->value(kTipo).toInt(), m_dataset->isEditing(), &mantem);
    // mantem means keep the current mask, so a kind without a mask leaves the box as it is instead
    // of clearing it.
    if (!mantem)
        m_number->setEditMask(mascara);
}

void InscriptionBlock::kindExit()
{
    if (m_dataset->isEditing())
        applyMask();
}

void InscriptionBlock::numberExit()
{
    if (!m_dataset->isEditing() || m_asking)
        return;
    const int tipo = m_dataset->value(kTipo).toInt();
    if (inscricao::valida(tipo, m_dataset->value(m_numberColumn).toString()))
        return;
    // m_asking blocks a second question while one is open or while its answer moves the focus,
    // which could fire this exit again.
    m_asking = true;
    const int resposta = ui::message(inscricao::perguntaInvalido(tipo), QStringLiteral("Inconsistências"), ui::Icon::Warning,
                                     ui::Yes | ui::No, m_form, ui::No);
    if (resposta == ui::Yes) {
        m_next->setFocus();
    } else {
        // No is the default answer: it puts the kind's mask back and returns to the box so the
        // number can be corrected.
        m_number->setEditMask(inscricao::mascara(tipo));
        m_number->setFocus();
    }
    m_asking = false;
}

bool InscriptionBlock::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_kind || watched == m_number) && ui::leavesForAnotherControlOf(m_form, watched, event)) {
        if (watched == m_kind)
            ui::guard([this] { kindExit(); });
        else
            ui::guard([this] { numberExit(); });
    }
    return QObject::eventFilter(watched, event);
}
