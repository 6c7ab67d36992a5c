#include "registries/members/CadDepUsuarios.h"
