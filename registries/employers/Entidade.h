#pragma once
// The employer described once: the fields of its editor, its address and its picker (filters,
// grid, orders). The editor `TformCadPatronal`, the picker `TFormPesqPatronal` and the picker's
// query (registros::consultaPatronal) stand on it.
#include "core/forms/Entidade.h"

namespace entidades {

const entidade::Entidade& patronal();

} // namespace entidades
