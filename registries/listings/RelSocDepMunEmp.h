#pragma once
// Members and dependants by town and employer: the query from the form's filters and the
// listing it prints (page report and spreadsheet).
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QVariant>

struct FiltroSocDepMunEmp {
    QVariant municipio;       // Municipio_ID of the employer's town; null: every town
    QVariantList parentescos; // the ticked kinships (Parentesco_ID)
};

// Every active member with an open employment period, under its employer's town and the
// employer, with its dependants of the ticked kinships.
db::SqlText ConsultaSocDepMunEmp(const FiltroSocDepMunEmp& filtro);

// The listing: town (new page, distinct members counted), employer (column titles), member
// (kept together: number, name, CPF), one line per dependant.
report::Listing ListagemSocDepMunEmp();

// Base name of the spreadsheet file.
inline const QString ArquivoSocDepMunEmp = QStringLiteral("Sócios e Dependentes agrupados por Municipio e Empresa.XLS");

#include "core/forms/RelatorioPagina.h"

class LookupCombo;
class QCheckBox;
namespace dbui {
class CheckList;
}

// The form: town of the employer (F2 searches, Delete empties), the kinships to list with
// "Selecionar Todos", and the outputs screen, printer and spreadsheet ("Gerar Arquivo").
class TformRelSocDepMunEmp : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelSocDepMunEmp(QWidget* parent = nullptr);

    void CarregaParentescos();

protected:
    void GeraRelatorio(char saida) override;

private:
    LookupCombo* lkMunicipio = nullptr;
    dbui::CheckList* lvParentesco = nullptr;
    QCheckBox* CheckBox1 = nullptr;
};
