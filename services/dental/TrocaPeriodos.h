#pragma once
// "Trocas de períodos": hands every appointment of one dentist on one weekday and shift,
// from a day on, to another dentist, with the audit lines about them. A move that would put
// two appointments on one dentist and moment moves nothing.
#include "platform/db/SqlText.h"

#include <QDate>
#include <QWidget>

class LookupCombo;
class QComboBox;
class QToolButton;
namespace dbui {
class DBDateEdit;
}

namespace dental {

struct Troca {
    int dia = 0; // weekday, 1 Sunday to 7 Saturday
    QDate aPartirDe;
    int origem = 0;
    int turno = 0;
    int destino = 0;
};

// What the move needs before it asks: the appointments it would move, and how many of them
// the destination already has an appointment at the same moment.
struct PrevisaoTroca {
    int consultas = 0;
    int colisoes = 0;
};
PrevisaoTroca PreveTroca(const Troca& troca);

// Whether the destination dentist has an assignment of that weekday and shift in force on
// the first day of the move (or later).
bool DestinoAtende(const Troca& troca);

// The move in one immediate transaction: the appointments, then their audit lines. With a
// collision found (again, inside the transaction) nothing moves and `colisoes` tells how many.
PrevisaoTroca EfetuaTroca(const Troca& troca);

// The statements of a move, values bound: the count of the appointments it moves and of those
// that would collide, the move itself and the move of their audit lines.
struct ComandosTroca {
    db::SqlText consultas, colisoes, move, auditoria;
};
ComandosTroca ComandosDaTroca(const Troca& troca);

// The dentists with an assignment on a weekday (whatever its dates), by name.
QString ConsultaDentistasDoDia();
// The origin's shifts on a weekday whose assignment is still in force on or after a day.
QString ConsultaTurnosDaOrigem();

} // namespace dental

class TfrmTrocaPeriodos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTrocaPeriodos(QWidget* parent = nullptr);
    void FormCreate();

    void cbDiaSemanaChange();
    void lcbDentistaOrigemClick();
    void btnProcuraClick();

private:
    QComboBox* cbDiaSemana = nullptr;
    dbui::DBDateEdit* dtData = nullptr;
    LookupCombo* lcbDentistaOrigem = nullptr;
    LookupCombo* lcbTurno = nullptr;
    LookupCombo* lcbDentistaDestino = nullptr;
    QToolButton* btnProcura = nullptr;
    QToolButton* btnSai = nullptr;
};
