#pragma once
// Address data of every employer (optionally of one category) with at least one employed
// member: a text listing.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

class LookupCombo;
class QComboBox;

db::SqlText ConsultaEmpSoc1(const QVariant& categoria, int ordem);
// The listing's declaration: three lines an employer and a rule under them.
report::Listing ListagemEmpSoc1();

class TformRelEmpSoc1 : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelEmpSoc1(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    QComboBox* cbOrdem = nullptr;
    LookupCombo* lcbCategoria = nullptr;
};

// The category combo of the employer listings (F2 searches, Delete empties).
void PreparaComboCategoria(LookupCombo* combo);
