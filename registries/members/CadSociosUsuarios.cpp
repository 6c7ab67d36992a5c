#include "registries/members/CadSociosUsuarios.h"
