#pragma once
// The patient field of the booking dialogs: the clerk types the beginning of a name and picks
// the patient from a list of the people the dialog may book, read a page at a time (a union
// of 200,000 members never loads them all); F2 opens the member search for the same people.
// The choice is the patient key "ID": the type digit followed by the number in five digits.
#include "registries/members/PickerModel.h"
#include "services/dental/PatientRules.h"

#include <QLineEdit>

class QCompleter;

namespace dental {

// Who the list offers.
struct PatientQuery {
    Dialog dialog = Dialog::Booking;
    BookingSettings settings;
    bool mostrarDemitido = false;
    QString nome; // the beginning typed (case and accents ignored)
};

// One page of the list, in name order, with the columns ID, Tipo_ID, Socio_ID, Nome,
// Telefone, TelefoneCelular.
members::SqlPart patientPage(const PatientQuery& q, int limit, int offset);
// The row of one patient key ("000042"), whoever he is (the patient of a stored appointment);
// no row for a key that is not well formed.
members::SqlPart patientByKey(const QString& id);
// The same row only when the query's dialog may book him (the rule of its list).
members::SqlPart offeredPatientByKey(const PatientQuery& q, const QString& id);

class PacienteEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PacienteEdit(QWidget* parent = nullptr);

    // Who may be chosen (the typed name is the edit's own).
    void setConsulta(Dialog dialog, const BookingSettings& settings, bool mostrarDemitido);
    // The chosen patient key, empty when none.
    QString chave() const { return m_chave; }
    // Shows a patient by key (empty: none); false when the key names nobody. Whoever he is:
    // the patient of a stored appointment is shown even when he may no longer be booked.
    bool setChave(const QString& id);
    // Whether the dialog may book the patient of that key (the rule its list follows).
    bool oferece(const QString& id) const;
    // The message when no patient the dialog may book is chosen.
    static QString naoSelecionado() { return QStringLiteral("É necessário selecionar o sócio."); }
    // The chosen patient's telephones (for "Celular SMS").
    QString telefoneCelular() const { return m_celular; }
    QString telefone() const { return m_telefone; }
    members::PickerModel* lista() const { return m_lista; }
    QCompleter* lista_completer() const { return m_completer; }

Q_SIGNALS:
    void pacienteEscolhido(const QString& id);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void digitado(const QString& texto);
    void escolhe(int linha);
    members::PickerModel* m_lista;
    QCompleter* m_completer;
    PatientQuery m_consulta;
    QString m_chave, m_celular, m_telefone;
};

} // namespace dental
