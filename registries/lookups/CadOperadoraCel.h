/*
 * Declares the mobile operator form, which adds nothing beyond its constructor.
 */
#pragma once
// Mobile operators (table OperadoraCelular).
#include "registries/lookups/CadTabelaAuxiliar.h"

class TformCadOperadoraCel : public TformCadTabelaAuxiliar {
    Q_OBJECT
public:
    explicit TformCadOperadoraCel(QWidget* parent = nullptr);
};
