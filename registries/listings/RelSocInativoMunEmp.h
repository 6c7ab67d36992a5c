#pragma once
// Inactive members by the town of the employer and the employer: page report and spreadsheet.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

class LookupCombo;
class QCheckBox;

struct FiltroSocInativoMunEmp {
    QVariant municipio;             // the employer's town; null: every town
    bool inativos = true;           // inactive members, with each of their employment periods
    bool trabalhandoInativo = true; // inactive members with an open employment period
};

db::SqlText ConsultaSocInativoMunEmp(const FiltroSocInativoMunEmp& filtro);
report::Listing ListagemSocInativoMunEmp();

inline const QString ArquivoSocInativoMunEmp = QStringLiteral("Sócios Inativos agrupados por Municipio e Empresa.XLS");

class TformRelSocInativoMunEmp : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelSocInativoMunEmp(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;

private:
    LookupCombo* lkMunicipio = nullptr;
    QCheckBox* ckInativo = nullptr;
    QCheckBox* ckTrabalhandoInativo = nullptr;
};
