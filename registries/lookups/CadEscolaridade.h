/*
 * Declares the schooling form, which adds nothing beyond its constructor.
 */
#pragma once
// Schooling levels (table Escolaridade).
#include "registries/lookups/CadTabelaAuxiliar.h"

class TformCadEscolaridade : public TformCadTabelaAuxiliar {
    Q_OBJECT
public:
    explicit TformCadEscolaridade(QWidget* parent = nullptr);
};
