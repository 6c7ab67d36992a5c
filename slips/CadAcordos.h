#pragma once
// Negotiated agreements: the months in which an employer's negotiated contribution falls due
// under an agreement with the union (table Acordos, one row per employer and month), and its
// search dialog.
#include "core/forms/Cadastro.h"
#include "slips/EmployerDateLookup.h"

#include <QDialog>

class QLineEdit;
namespace dbui {
class DBGrid;
}

class TfrmPesqAcordos : public EmployerDateLookupForm {
    Q_OBJECT
public:
    explicit TfrmPesqAcordos(QWidget* parent = nullptr);

protected:
    db::SqlText query() const override;
};

class TformCadAcordos : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadAcordos(QWidget* parent = nullptr);

    db::Dataset* qrPatronalLookup;

    void tbCadastroNewRecord() override;
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void tbCadastroAfterPost() override;
    void btnProcuraClick() override;
    void DBEdit2F2();

private:
    void focaCodigo();

    dbui::DBEdit* DBEdit2;
    dbui::DBLookupCombo* lcbPatronal;
    dbui::DBDateEdit* RzDBDateTimeEdit1;
};
