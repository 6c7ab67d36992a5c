#pragma once
// The editor of the dependants of the user members: the dependant editor with its type.
#include "registries/CadDep.h"
#include "registries/MemberRules.h"

class TformCadDepUsuarios : public TformCadDep {
    Q_OBJECT
public:
    explicit TformCadDepUsuarios(QWidget* parent = nullptr) : TformCadDep(parent, members::Usuario) { }
};

extern TformCadDepUsuarios* formCadDepUsuarios;
