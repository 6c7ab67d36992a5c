#pragma once
// The two booking dialogs of the dental book: "Agendamento de Consulta Dentária" for a slot
// row or a squeeze-in, and "Agendamento de Emergências" for the emergency list. The book fills
// the day, the dentist, the time and, for a booked row, the appointment as it read it; the
// dialog checks the patient, his block and his mobile, and writes through Reservas. Another
// desk may have booked or changed the row meanwhile: the dialog says so and the book rebuilds.
#include "services/dental/DiaAgenda.h"

#include <QDialog>
#include <functional>
#include <optional>

class LookupCombo;
class QLineEdit;
class QToolButton;
namespace dbui {
class HoraEdit;
class StringGrid;
} // namespace dbui

namespace dental {

class PacienteEdit;

// What the book gives a dialog.
struct ContextoAgendamento {
    QDate dia;
    QString diaSemana;
    int dentista = 0;
    QString nomeDentista;
    int turno = 0;
    int linGrid = -1;                          // the grid row it was opened for; -1: a new squeeze-in
    std::optional<Agendamento> anterior;       // the appointment of the row, as read
    QString hora;                              // the row's time ("hh:mm"); empty for a new squeeze-in
    bool encaixe = false;                      // a new squeeze-in
    bool mostrarDemitido = false;              // the patient counts as dismissed
    std::function<QStringList()> horasDaGrade; // the times the day grid shows now
    std::function<void()> remontaGrade;        // rebuild the book's grids
    std::function<void()> remontaAgenda;       // read the day's dentists and shifts again, then the grids
};

class DialogoAgendamento : public QDialog {
    Q_OBJECT
public:
    DialogoAgendamento(bool emergencia, QWidget* parent);

    int LinGrid = -1;
    bool MostrarDemitido = false;

    // Fills the fields from the book (the appointment's patient, telephones and remark).
    void prepara(const ContextoAgendamento& contexto);
    void btnGravaClick();
    void lcbDependentesClick();
    // True once the appointment was written.
    bool gravado() const { return m_gravado; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void socioEscolhido();
    void carregaDependentes();
    bool valida(QTime& hora);
    bool emergencia_;
    bool m_gravado = false;
    ContextoAgendamento m_contexto;

    QToolButton* btnGrava;
    QToolButton* btnCancela;
    QLineEdit* txtDia;
    QLineEdit* txtDiaSemana;
    QLineEdit* txtDentista;
    dbui::HoraEdit* dtHora;
    PacienteEdit* lcbSocio;
    LookupCombo* lcbDependentes;
    QLineEdit* txtTelefone1;
    QLineEdit* txtTelefone2;
    QLineEdit* txtTelefone3;
    QLineEdit* txtEmail;
    QLineEdit* txtObservacoes;
    dbui::StringGrid* RzDBGrid1;
};

class TformAgendaPacienteDentista : public DialogoAgendamento {
    Q_OBJECT
public:
    explicit TformAgendaPacienteDentista(QWidget* parent = nullptr) : DialogoAgendamento(false, parent) { }
};

class TformAgendaEmergenciaDentista : public DialogoAgendamento {
    Q_OBJECT
public:
    explicit TformAgendaEmergenciaDentista(QWidget* parent = nullptr) : DialogoAgendamento(true, parent) { }
};

// The squeeze-in time check: whether `hora` ("hh:mm") is among the times the day grid shows.
bool horaUsada(const QStringList& horasDaGrade, const QTime& hora);
// The mobile is required and holds no digit.
bool celularFaltando(bool obrigatorio, const QString& celular);

} // namespace dental
