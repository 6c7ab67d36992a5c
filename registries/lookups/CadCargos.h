#pragma once
// Positions at work (table Cargos).
#include "registries/lookups/CadTabelaAuxiliar.h"

class TformCadCargos : public TformCadTabelaAuxiliar {
    Q_OBJECT
public:
    explicit TformCadCargos(QWidget* parent = nullptr);
};
