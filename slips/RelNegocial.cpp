/*
 * Builds the negotiated contribution's form from configNegocial's settings.
 */
#include "slips/RelNegocial.h"

namespace slips {

TformRelNegocial::TformRelNegocial(QWidget* parent) : TformRelConfederativa(configNegocial(), parent)
{
}

} // namespace slips
