#include "slips/RelNegocial.h"

namespace slips {

TformRelNegocial* formRelNegocial = nullptr;

TformRelNegocial::TformRelNegocial(QWidget* parent) : TformRelConfederativa(configNegocial(), parent) {}

TformRelNegocial::~TformRelNegocial()
{
    if (formRelNegocial == this)
        formRelNegocial = nullptr;
}

} // namespace slips
