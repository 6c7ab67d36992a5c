#pragma once
// The patient lookup "Sócio (F2 - Pesquisa)" of the dental windows: it holds the chosen patient
// only, never the list of every member. F2, a click or Enter opens the member picker, which
// reads its rows a page at a time; the choice is kept when the window's own list of patients
// (a condition on the members) admits it, with a message otherwise. Delete empties it.
#include "core/forms/LookupCombo.h"
#include "registries/members/MemberRules.h"
#include "services/dental/SatelliteQueries.h"

namespace dental {

class PatientLookup : public LookupCombo {
    Q_OBJECT
public:
    explicit PatientLookup(QWidget* parent = nullptr);

    // The patients this lookup admits (condition on the members' alias `S`).
    void setCondition(const members::SqlPart& condition) { m_condition = condition; }
    // Shows the patient of that key ("tsssss"); false (and empty) when the list does not hold it.
    bool setPatient(const QString& id);
    void setPatient(int tipo, qint64 socio) { setPatient(patientId(tipo, socio)); }
    // The chosen patient (invalid when empty).
    PatientKey patient() const { return parsePatientId(key().toString()); }

    // Whether the chosen patient is still in the list (another desk may have removed or
    // cancelled him); the lookup is emptied when not.
    bool confirma();

    // Runs the member picker and shows its choice (what F2 does).
    void pesquisa();

Q_SIGNALS:
    // The user chose a patient (F2, a click) or emptied the lookup (Delete).
    void patientChosen();

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVariant escolhe();
    members::SqlPart m_condition;
};

} // namespace dental
