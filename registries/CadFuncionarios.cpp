/*
 * Holds the global formCadFuncionarios pointer, null until something assigns it.
 */
#include "registries/CadFuncionarios.h"

TformCadFuncionarios* formCadFuncionarios = nullptr;
