#include "registries/members/CadFuncionarios.h"
