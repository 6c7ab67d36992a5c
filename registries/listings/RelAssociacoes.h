#pragma once
// The text listing of every association, in code or name order.
#include "core/forms/Relatorios.h"

class QComboBox;
class QProgressBar;

class TformRelAssoc : public TformRelatorios {
    Q_OBJECT
public:
    explicit TformRelAssoc(QWidget* parent = nullptr);

    QComboBox* cbOrdem;
    QProgressBar* ProgressBar1;

    void GeraRelatorio(bool visualizar);
    void rpRelatorioNewPage(int pagina) override;
};

extern TformRelAssoc* formRelAssoc;
