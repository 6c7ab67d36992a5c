#pragma once
// The members (table Socios) and their dependants (table Dependentes), each described once: the
// fields of the editor of each type, the two addresses of a member, and the pickers' filter
// boxes, grid columns and the orders their titles set. The member and dependant editors make
// their controls, captions and CEP look-ups from these descriptions; the member and dependant
// pickers their boxes, captions, grid columns and orders. The pickers' queries themselves are
// members::memberSearch and dependantSearch (registries/members/MemberSearch.h), which read the
// boxes by the names these descriptions give.
#include "core/forms/Entidade.h"

namespace entidades {

// The member editor of a type (members, user members, staff): the user members' editor also
// binds "Pode agendar dentista".
const entidade::Entidade& socios(int tipo);
// The dependant editor of a type: the member's caption names a staff member for type 2.
const entidade::Entidade& dependentes(int tipo);

} // namespace entidades
