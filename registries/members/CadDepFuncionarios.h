#pragma once
// The editor of the dependants of the union's staff: the dependant editor with its type.
#include "registries/members/CadDep.h"
#include "registries/members/MemberRules.h"

class TformCadDepFuncionarios : public TformCadDep {
    Q_OBJECT
public:
    explicit TformCadDepFuncionarios(QWidget* parent = nullptr) : TformCadDep(parent, members::Funcionario) { }
};
