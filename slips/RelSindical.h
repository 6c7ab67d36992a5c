#pragma once
// The annual union-tax guide form: the employers that owe the union tax and have a registration
// number and an activity code, printed as the bank's GRCSU guide (one page each), to the printer,
// the screen, PDF files per employer or per office, or e-mail. Nothing is written to the database.
#include "slips/RelConfederativa.h"

class QCheckBox;

namespace slips {

// The union-tax guide's constants.
ConfigFormaGuia configSindical();

// The refusal of every output while the union's entity code is not 12 digits (not all zero).
QString semCodigoEntidade();

class TformRelSindical : public TformRelConfederativa {
    Q_OBJECT
public:
    explicit TformRelSindical(QWidget* parent = nullptr);

    report::Document montaDocumento(const QList<LinhaImpressao>& linhas, QStringList* pulados, QString* erro) const override;

protected:
    bool podeEmitir(Acao acao) override;

private:
    QDateEdit* dtExercicio = nullptr; // the competence control, showing the year
    QCheckBox* ckNomeEscritorio = nullptr;
};

} // namespace slips
