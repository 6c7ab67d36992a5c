/*
 * A combo lookup that holds no more than the chosen patient. It is filled by key or from the
 * member picker, and each patient is checked through patientName against m_condition. F2, Space
 * and opening the popup all go through pesquisa: escolhe runs the picker and adds an admitted
 * patient, then pesquisa selects that patient, trims the list down to it and emits patientChosen.
 */
#include "services/dental/PatientLookup.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "registries/members/PesqSocios.h"

#include <QKeyEvent>

namespace dental {

PatientLookup::PatientLookup(QWidget* parent) : LookupCombo(parent)
{
    // The condition "1" admits every member until setCondition narrows it.
    m_condition.sql = QStringLiteral("1");
    // escolhe also serves as the base's onSearch hook: it returns the admitted key, or a null
    // QVariant when there is none.
    onSearch = [this] { return escolhe(); };
}

bool PatientLookup::setPatient(const QString& id)
{
    const PatientKey key = parsePatientId(id);
    const QString nome = patientName(key, m_condition);
    clear();
    // An empty name, for whatever reason, leaves the lookup empty and returns false.
    if (nome.isEmpty())
        return false;
    addItem(nome, patientId(key.tipo, key.socio));
    setCurrentIndex(0);
    return true;
}

bool PatientLookup::confirma()
{
    const PatientKey key = patient();
    if (key.valid() && !patientName(key, m_condition).isEmpty())
        return true;
    // A patient the condition no longer admits is removed from view.
    clear();
    return false;
}

QVariant PatientLookup::escolhe()
{
    const std::optional<QString> id = members::escolheSocio(this, members::kTipoAgendaDentista);
    if (!id)
        return {};
    const PatientKey key = parsePatientId(*id);
    const QString nome = patientName(key, m_condition);
    if (nome.isEmpty()) {
        ui::warning(QStringLiteral("Este sócio não está na lista de pacientes da clínica."), QStringLiteral("Atenção"), this);
        return {};
    }
    // The new patient stands beside the current one until setKey chooses it.
    addKey(patientId(key.tipo, key.socio), nome);
    return patientId(key.tipo, key.socio);
}

void PatientLookup::pesquisa()
{
    const QVariant chosen = escolhe();
    // A cancelled picker or a rejected patient changes nothing and emits no signal.
    if (chosen.isNull())
        return;
    setKey(chosen);
    // Only the chosen patient stays in the list.
    {
        const QSignalBlocker block(this);
        // Removing from the end keeps the remaining indexes valid, and with signals blocked the
        // removals are not announced before patientChosen.
        for (int i = count() - 1; i >= 0; --i)
            if (i != currentIndex())
                removeItem(i);
    }
    Q_EMIT patientChosen();
}

void PatientLookup::showPopup()
{
    ui::guard([this] { pesquisa(); }, this);
}

void PatientLookup::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Space)) {
        event->accept();
        ui::guard([this] { pesquisa(); }, this);
        return;
    }
    if (plain && event->key() == Qt::Key_Delete) {
        event->accept();
        // The lookup is emptied, so listeners receive an invalid patient.
        clear();
        Q_EMIT patientChosen();
        return;
    }
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        event->ignore(); // one patient: nothing to walk through
        return;
    }
    LookupCombo::keyPressEvent(event);
}

} // namespace dental
