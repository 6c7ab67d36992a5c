#include "registries/members/CadFuncionarios.h"

TformCadFuncionarios* formCadFuncionarios = nullptr;
