#pragma once
// Remittance files: the boletos of an account waiting to be sent, written into one file and
// stamped as sent; the files already generated, written again on request.
#include "banking/remittance/Remessa.h"

#include <QWidget>

class LookupCombo;
class QLabel;
class QTabWidget;
class QToolButton;
namespace db {
class Dataset;
}
namespace dbui {
class DBGrid;
}

class TformGeraRemessa : public QWidget {
    Q_OBJECT
public:
    explicit TformGeraRemessa(QWidget* parent = nullptr);
    void FormCreate();

    db::Dataset* qrRemessa = nullptr;
    db::Dataset* qrRemessasGeradas = nullptr;

    void lcbContaBancariaClick();
    void pcArqRemessaChange();
    void ToolButton4Click();

    // For tests: the steps of the unit that writes and stamps.
    remessa::Observador observador;

private:
    void geraNaoGerados();
    void geraNovamente();
    // Names the account's remittances interrupted after they were recorded, and says once where
    // each was written, or, at every generation, where one still waits and why this desk cannot
    // name it.
    void concluiInterrompidas(qint64 conta);
    // The file's full name: the account's folder, or the save dialog (empty: cancelled).
    QString destino(const remessa::DadosConta& conta, qint64 numero);
    bool contaTemEscritor(const remessa::DadosConta& conta);
    void mostraResultado(const remessa::Resultado& r);

    QTabWidget* pcArqRemessa = nullptr;
    QWidget* tsNaoGerados = nullptr;
    QWidget* tsGerados = nullptr;
    LookupCombo* lcbContaBancaria = nullptr;
    dbui::DBGrid* DBGrid1 = nullptr;
    dbui::DBGrid* DBGrid2 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* btnSai = nullptr;
};
