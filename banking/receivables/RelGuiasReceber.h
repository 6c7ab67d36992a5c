#pragma once
// "Contribuições a Receber": for each active employer, month by month, which contributions were
// due and whether they were paid ("RELACAO DE COBRANCA", a dot-matrix report).
#include "banking/receivables/Cobranca.h"
#include "core/forms/RelatorioPagina.h"
#include "platform/db/Rows.h"

class LookupCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// The employers of the report (active, started by the end month) with their block's data,
// in one of the four orders of "Ordenar por" (0 to 3), held compactly: a record is made of an
// employer only when its block prints.
struct FiltroPatronais {
    QDate fim;
    QVariant setor, categoria, patronal;
    int ordem = 0;
};
db::HeldRows PatronaisGuiasReceber(const FiltroPatronais& f);

class TformRelGuiasReceber : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelGuiasReceber(QWidget* parent = nullptr);
    void FormCreate() override;

    cobranca::Tipo tipo() const;
    void rpRelatorioNewPage(int pagina) override;

protected:
    void GeraRelatorio(char saida) override;

private:
    QGroupBox* GroupBox7 = nullptr;
    QLineEdit* txtCodEmp = nullptr;
    QComboBox* cbOrdem = nullptr;

    QCheckBox *ckAssociativa = nullptr, *ckConfederativa = nullptr, *ckNegocial = nullptr, *ckSindical = nullptr,
              *ckOutrasGuias = nullptr, *ckAcordo = nullptr;
    QDateEdit *dtInicio = nullptr, *dtFim = nullptr;
    QDateEdit *dtInicio1 = nullptr, *dtFim1 = nullptr;
    LookupCombo *lcbSetor = nullptr, *lcbCategoria = nullptr, *lcbPatronal = nullptr;
    QRadioButton *ckAmbas = nullptr, *ckPagas = nullptr, *ckNaoPagas = nullptr;
};
