/*
 * Declares the activity form, which adds nothing beyond its constructor.
 */
#pragma once
// Employer activities (table Atividades).
#include "registries/lookups/CadTabelaAuxiliar.h"

class TformCadAtividade : public TformCadTabelaAuxiliar {
    Q_OBJECT
public:
    explicit TformCadAtividade(QWidget* parent = nullptr);
};
