/*
 * Watches the CEP edit through an event filter, and when the focus leaves it for another control
 * of the form, runs ConsultaCEP with this block's column names against the dataset. ConsultaCEP's
 * focus callback moves the focus on after the lookup: to the number widget if one was given, or
 * else to the form's data control bound to the requested column.
 */
#include "core/forms/AddressBlock.h"

#include "core/forms/CepLookup.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Guarded.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

AddressBlock::AddressBlock(QWidget* form, db::Dataset* dataset, QWidget* cepEdit, Columns columns, QWidget* number,
                           bool whileOpen)
    : QObject(form), m_form(form), m_dataset(dataset), m_cep(cepEdit), m_columns(std::move(columns)), m_number(number),
      m_whileOpen(whileOpen)
{
    m_cep->installEventFilter(this);
}

bool AddressBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cep && ui::leavesForAnotherControlOf(m_form, watched, event))
        lookup();
    return QObject::eventFilter(watched, event);
}

void AddressBlock::lookup()
{
    // m_busy stops re-entry, because focusColumn moves the focus and can fire this filter again
    // while the first lookup still runs. With whileOpen the dataset only has to be open; otherwise
    // it must be editing.
    if (m_busy || !(m_whileOpen ? m_dataset->isOpen() : m_dataset->isEditing()))
        return;
    m_busy = true;
    DatasetCepTarget<db::Dataset> alvo(*m_dataset, [this](const QString& coluna) { focusColumn(coluna); });
    ui::guard(
        [&] { ConsultaCEP(alvo, m_columns.cep, m_columns.municipio, m_columns.endereco, m_columns.bairro, m_columns.numero); },
        m_form);
    m_busy = false;
}

void AddressBlock::focusColumn(const QString& column)
{
    if (m_number) {
        if (m_form->isVisible())
            m_number->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Without a number widget, the first child bound to this dataset whose field name matches the
    // column (case ignored) takes the focus; if none matches, the focus stays where it is.
    for (QWidget* w : m_form->findChildren<QWidget*>()) {
        auto* control = dynamic_cast<dbui::DataControl*>(w);
        if (control && control->dataset() == m_dataset && control->fieldName().compare(column, Qt::CaseInsensitive) == 0) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
