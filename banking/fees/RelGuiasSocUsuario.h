#pragma once
// The fees receivable report "RELACAO DE COBRANCA": for a range of months, per user member and
// year, which monthly fees were received ("S") and which are owed ("N").
#include "banking/fees/Mensalidades.h"
#include "core/forms/RelatorioPagina.h"

class LookupCombo;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QRadioButton;

class TformRelGuiasSocUsuario : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformRelGuiasSocUsuario(QWidget* parent = nullptr);

    void FormCreate() override;
    mensalidades::Tipo tipo() const;

protected:
    void GeraRelatorio(char saida) override;
    void rpRelatorioNewPage(int pagina) override;

private:
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFim = nullptr;
    LookupCombo* lcbSetor = nullptr;
    QLineEdit* txtCodSoc = nullptr;
    LookupCombo* lcbSocio = nullptr;
    QRadioButton* ckAmbas = nullptr;
    QRadioButton* ckPagas = nullptr;
    QRadioButton* ckNaoPagas = nullptr;
};
