#pragma once
// One dentist's shift on one day, as the book shows it: read with one joined query (the
// shift's slot hours, then the day's appointments with their patients' names and marks), and
// laid out by a pure function into the rows of the day grid and of the emergency list.
#include <QColor>
#include <QDate>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace dental {

// What each data row of the book's grids keeps of its patient (each field may be empty).
struct TCellInfo {
    QVariant Socio;
    QVariant Dependente;
    QVariant Demitido;
    QVariant Encaixe;
    QVariant ContaAtrasada;
};

// An appointment of the day with what the book shows and marks of it.
struct Agendamento {
    QString dataHora; // "YYYY-MM-DD HH:MM:SS", with DentistaID the row's key
    QString hora;     // "hh:mm"
    qint64 turno = 0;
    int tipo = 0;
    qint64 socio = 0;
    QVariant dependente;
    QString nomePaciente; // ccNomePaciente
    QString nomeSocio;    // ccNomeSocio: "00042 - Name"
    QString telefone, telefone2, telefone3, email, observacoes;
    bool emergencia = false;
    bool encaixe = false;
    bool avisado = false;
    QVariant status;             // 0 attended, 1 missed, empty
    QVariant demitido;           // ccDemitido
    QVariant contaAtrasada;      // ccPagtoAtrasado
    QString statusTexto() const; // ccStatus
};

// What the day's single query gives: the slot hours in order, and the appointments in time order.
struct DadosDia {
    QStringList horarios;
    QVector<Agendamento> agendamentos;
};

// The values the marks of a patient are computed from (see PatientRules' patientFlags).
struct MarcasPaciente {
    int tipo = 0;
    QDate demissao;     // type 0: end of the latest employment begun on or before the day
    QDate cancelamento; // type 1
    QDate cadastro;     // type 1
    int mesesPagos = 0; // type 1: fee receipts
};
// The attendance of an appointment (Agenda.Status) as the book and the patient's history print
// it: "COMPARECEU" for 0, "FALTOU" for 1, empty while none is recorded (null or empty) and for
// any other value.
QString statusTexto(const QVariant& status);
// Months a user member owes on `hoje`: months from the month he registered to the month of
// `hoje`, less the months paid (0 without a register date).
int mesesEmAtraso(const QDate& cadastro, int mesesPagos, const QDate& hoje);
// Demitido and ContaAtrasada of a patient on `dia`, arrears counted up to the month of `hoje`.
std::pair<QVariant, QVariant> marcas(const MarcasPaciente& m, const QDate& dia, const QDate& hoje);

// Reads the day of a dentist's shift with one query.
DadosDia leDia(const QDate& dia, qint64 dentista, qint64 turno, const QDate& hoje);
// The same statement and its values, for the plan check.
QString sqlDia();
QVariantList parametrosDia(const QDate& dia, qint64 dentista, qint64 turno);

// A row of either grid.
struct LinhaAgenda {
    QString seq;  // column 0
    QString hora; // column 1
    TCellInfo info;
    std::optional<Agendamento> agendamento;
    bool extra = false;          // no slot of the shift, or an emergency beyond the day's count
    QColor fundo;                // the row's background from its first coloured column (invalid: the grid's own)
    bool textoPreto = false;     // the selected row's text is black
    QStringList colunas() const; // columns 2 to 9
};

struct ModeloDia {
    QVector<LinhaAgenda> grade;
    bool temEmergencia = false;
    QVector<LinhaAgenda> emergencias;
};

// Colours of the marks.
QColor corDemitido();
QColor corPagamentoAtrasado();
QColor corEncaixe();

// The day grid: slot rows, then squeeze-ins, then the appointments that are no slot any more
// (and, for a shift without an emergency list, its emergencies), each in time order; the
// emergency list of an emergency shift: `maxEmergencias` numbered rows filled in time order,
// then the emergencies beyond them.
ModeloDia montaDia(const DadosDia& dados, bool turnoEmergencia, int maxEmergencias);

} // namespace dental

Q_DECLARE_METATYPE(dental::TCellInfo)
