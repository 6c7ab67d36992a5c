#pragma once
// The editor of the dependants of the user members: the dependant editor with its type.
#include "registries/members/CadDep.h"
#include "registries/members/MemberRules.h"

class TformCadDepUsuarios : public TformCadDep {
    Q_OBJECT
public:
    explicit TformCadDepUsuarios(QWidget* parent = nullptr) : TformCadDep(parent, members::Usuario) { }
};
