#include "registries/CadFuncionarios.h"

TformCadFuncionarios* formCadFuncionarios = nullptr;

TformCadFuncionarios::~TformCadFuncionarios()
{
    if (formCadFuncionarios == this)
        formCadFuncionarios = nullptr;
}
