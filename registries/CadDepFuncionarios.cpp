#include "registries/CadDepFuncionarios.h"

TformCadDepFuncionarios* formCadDepFuncionarios = nullptr;

TformCadDepFuncionarios::~TformCadDepFuncionarios()
{
    if (formCadDepFuncionarios == this)
        formCadDepFuncionarios = nullptr;
}
