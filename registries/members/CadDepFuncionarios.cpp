#include "registries/members/CadDepFuncionarios.h"
