#pragma once
// The listings the office and association editors open from their print button. The listings
// live with the others (registries/listings), whose units define these calls: an editor knows
// its listing only through them, so the offices lean on no listing.
namespace escritorios {

// The listing of the accountants' offices (TformRelEsc).
void abreListagemEscritorios();
// The listing of the associations (TformRelAssoc).
void abreListagemAssociacoes();

} // namespace escritorios
