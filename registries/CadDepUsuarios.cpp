/*
 * Holds the global formCadDepUsuarios pointer, null until something assigns it.
 */
#include "registries/CadDepUsuarios.h"

TformCadDepUsuarios* formCadDepUsuarios = nullptr;
