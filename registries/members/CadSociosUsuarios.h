#pragma once
// The editor of the user members (Socios.Tipo_ID 1): people who use the union's club and services; the editor adds the transfer of a member to the user members: the member editor with its type.
#include "core/forms/FormRegistry.h"
#include "registries/members/CadSocio.h"
#include "registries/members/MemberRules.h"

class TformCadSocioUsuarios : public TformCadSocio {
    Q_OBJECT
public:
    explicit TformCadSocioUsuarios(QWidget* parent = nullptr) : TformCadSocio(parent, members::Usuario) { }

protected:
    bool editorAberto() const override { return forms::instance<TformCadSocioUsuarios>() == this; }
};
