/*
 * Holds the global formCadDepFuncionarios pointer, null until something assigns it.
 */
#include "registries/CadDepFuncionarios.h"

TformCadDepFuncionarios* formCadDepFuncionarios = nullptr;
