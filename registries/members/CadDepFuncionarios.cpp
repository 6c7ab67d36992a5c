#include "registries/members/CadDepFuncionarios.h"

TformCadDepFuncionarios* formCadDepFuncionarios = nullptr;
