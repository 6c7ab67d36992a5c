#pragma once
// Cash-book groups (table Grupos): the heading under which the printed cash book totals the
// expenses of its entry types. A group that types still use is not deleted.
#include "registries/lookups/CadTabelaAuxiliar.h"

class TformCadGrupos : public TformCadTabelaAuxiliar {
    Q_OBJECT
public:
    explicit TformCadGrupos(QWidget* parent = nullptr);
};
