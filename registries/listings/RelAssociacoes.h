#pragma once
// The text listing of every association, in code or name order.
#include "core/forms/Relatorios.h"
#include "platform/report/Listing.h"

class QComboBox;
class QProgressBar;

class TformRelAssoc : public TformRelatorios {
    Q_OBJECT
public:
    explicit TformRelAssoc(QWidget* parent = nullptr);

    void GeraRelatorio(bool visualizar);
    void rpRelatorioNewPage(int pagina) override;
    // The listing's declaration (its dot-matrix layout).
    static report::Listing listagem();

private:
    QComboBox* cbOrdem;
    QProgressBar* ProgressBar1;
};
