#include "registries/CadDepUsuarios.h"

TformCadDepUsuarios* formCadDepUsuarios = nullptr;

TformCadDepUsuarios::~TformCadDepUsuarios()
{
    if (formCadDepUsuarios == this)
        formCadDepUsuarios = nullptr;
}
