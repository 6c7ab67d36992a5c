#include "registries/members/CadDepUsuarios.h"

TformCadDepUsuarios* formCadDepUsuarios = nullptr;
