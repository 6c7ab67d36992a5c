#pragma once
// "Exclusão de Consultas marcadas com dentista": deletes the appointments of the book and
// the audit lines about them up to a chosen day (that day included), both or neither.
#include "platform/db/SqlText.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QToolButton;

namespace dental {

struct ConsultasExcluidas {
    int agendamentos = 0;
    int auditoria = 0;
};
// Deletes every appointment of a day up to `ate` (whatever its time) and every audit line
// whose appointment day is up to `ate`, in one transaction. Throws db::Error and then
// deletes nothing.
ConsultasExcluidas ExcluiConsultas(const QDate& ate);
// Its two deletes, the day bound: the appointments, then the audit lines.
struct ComandosExclusao {
    db::SqlText agenda, auditoria;
};
ComandosExclusao ComandosExcluiConsultas(const QDate& ate);

} // namespace dental

class TformExcluiConsultasDentista : public QDialog {
    Q_OBJECT
public:
    explicit TformExcluiConsultasDentista(QWidget* parent = nullptr);

    // "&Excluir": asks, then purges up to the picked day.
    void btnExcluiClick();

private:
    QDateEdit* dtData = nullptr;
    QToolButton* btnExclui = nullptr;
    QToolButton* btnSai = nullptr;
};
