#pragma once
// Employers of the ticked towns, grouped by town: a page report.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

class QCheckBox;
class QComboBox;
namespace dbui {
class CheckList;
}

struct FiltroEmpCidades {
    QVariantList municipios; // the ticked Municipio_ID; a null code stands for "no town"
    bool somenteAtivas = true;
    int ordem = 1; // 0 code, 1 name
};

db::SqlText ConsultaEmpCidades(const FiltroEmpCidades& filtro);
// The towns of the employers (only of active ones when asked), for the list to tick.
db::SqlText ConsultaMunicipiosEmp(bool somenteAtivas);
report::Listing ListagemEmpCidades(const QString& titulo);

class TformRelEmpCidades : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelEmpCidades(QWidget* parent = nullptr);

    void CarregaMunicipios(bool somenteAtivas);

protected:
    void GeraRelatorio(char saida) override;

private:
    QComboBox* cbOrdem = nullptr;
    QCheckBox* ckAtivo = nullptr;
    dbui::CheckList* lvMunicipios = nullptr;
    QCheckBox* CheckBox1 = nullptr;
};
