#pragma once
// Employer categories (table Categorias).
#include "registries/lookups/CadTabelaAuxiliar.h"

class TformCadCategoria : public TformCadTabelaAuxiliar {
    Q_OBJECT
public:
    explicit TformCadCategoria(QWidget* parent = nullptr);

private:
    dbui::DBEdit* DBEdit3; // name printed on the category's "Outras Guias" slip
};
