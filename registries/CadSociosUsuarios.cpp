#include "registries/CadSociosUsuarios.h"

TformCadSocioUsuarios* formCadSocioUsuarios = nullptr;

TformCadSocioUsuarios::~TformCadSocioUsuarios()
{
    if (formCadSocioUsuarios == this)
        formCadSocioUsuarios = nullptr;
}
