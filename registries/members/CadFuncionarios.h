#pragma once
// The editor of the the union's own staff (Socios.Tipo_ID 2): the member editor with its type.
#include "core/forms/FormRegistry.h"
#include "registries/members/CadSocio.h"
#include "registries/members/MemberRules.h"

class TformCadFuncionarios : public TformCadSocio {
    Q_OBJECT
public:
    explicit TformCadFuncionarios(QWidget* parent = nullptr) : TformCadSocio(parent, members::Funcionario) { }

protected:
    bool editorAberto() const override { return forms::instance<TformCadFuncionarios>() == this; }
};
