#pragma once
// Counts of active employers and members; two of them open the listing of the members counted.
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QWidget>

class QLabel;
class QToolButton;

struct TotaisAtivos {
    qint64 empresasAtivas = 0;
    qint64 sociosAtivos = 0;
    qint64 sociosTrabalhando = 0; // distinct members with an open employment period
    qint64 sociosUsuarios = 0;
    qint64 inativosTrabalhando = 0; // distinct inactive members with an open employment period
};

TotaisAtivos CalculaTotaisAtivos();
// The members behind "Sócios Ativos" and "Sócios Inativos Trabalhando".
db::SqlText ConsultaSociosAtivos();
db::SqlText ConsultaInativosTrabalhando();
report::Listing ListagemTotalAtivos(const QString& titulo, const QString& subtitulo);

class TFormTotalAtivos : public QWidget {
    Q_OBJECT
public:
    explicit TFormTotalAtivos(QWidget* parent = nullptr);

    void lbSocAtivosClick();
    void lblSocInativoTrabalhandoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* btnSai = nullptr;
    QLabel* lbEmpAtivas = nullptr;
    QLabel* lbSocAtivos = nullptr;
    QLabel* lbSocTrabalhando = nullptr;
    QLabel* lblSocUsuario = nullptr;
    QLabel* lblSocInativoTrabalhando = nullptr;
};
