#pragma once
// Employers without the negotiated contribution: a text listing of code and legal name.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

class QComboBox;

// Every employer, active or not, whose Negocial is clear or empty; by code (ordem 0) or name.
db::SqlText ConsultaEmpNegocial(int ordem);
// The listing's declaration: code and name, a rule under each employer.
report::Listing ListagemEmpNegocial();

class TformRelEmpNegocial : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelEmpNegocial(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    QComboBox* cbOrdem = nullptr;
};
