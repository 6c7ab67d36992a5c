/*
 * Holds the global formCadSocioUsuarios pointer, null until something assigns it.
 */
#include "registries/CadSociosUsuarios.h"

TformCadSocioUsuarios* formCadSocioUsuarios = nullptr;
