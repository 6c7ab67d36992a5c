#include "slips/RelNegocial.h"

namespace slips {

TformRelNegocial* formRelNegocial = nullptr;

TformRelNegocial::TformRelNegocial(QWidget* parent) : TformRelConfederativa(configNegocial(), parent)
{
}

} // namespace slips
