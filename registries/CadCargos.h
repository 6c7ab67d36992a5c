#pragma once
// Positions at work (table Cargos).
#include "registries/CadTabelaAuxiliar.h"

class TformCadCargos : public TformCadTabelaAuxiliar {
    Q_OBJECT
public:
    explicit TformCadCargos(QWidget* parent = nullptr);
};

extern TformCadCargos* formCadCargos;
