#include "registries/members/CadSociosUsuarios.h"

TformCadSocioUsuarios* formCadSocioUsuarios = nullptr;
