#pragma once
// Search of agreement slips: agreements with their employer, date and cancelled state, filtered
// by employer code, employer name and date, with or without the cancelled ones. However it is
// closed, the editor that opened it moves to the agreement of the current row.
#include "slips/EmployerDateLookup.h"

class QCheckBox;

class TfrmPesqGuiaAcordo : public EmployerDateLookupForm {
    Q_OBJECT
public:
    explicit TfrmPesqGuiaAcordo(QWidget* parent = nullptr);

protected:
    db::SqlText query() const override;

private:
    QCheckBox* ckCancelados;
};
