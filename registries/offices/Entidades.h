#pragma once
// The accountants' offices and the associations, each described once: the fields of its
// editor, its address and its lookup (filters, grid, orders). Their editors, lookups and the
// lookup queries of registries/listings/ConsultasRegistros stand on these descriptions.
#include "core/forms/Entidade.h"

namespace entidades {

const entidade::Entidade& escritorio();
const entidade::Entidade& associacao();

} // namespace entidades
