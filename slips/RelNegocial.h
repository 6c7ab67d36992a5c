#pragma once
// The negotiated (assistance) contribution's slip form: the family's slip form with kind 2, the
// due date as its one date, the category filter, the free texts of its guide and the Caixa
// SICAP collection slip.
#include "slips/RelConfederativa.h"

namespace slips {

class TformRelNegocial : public TformRelConfederativa {
    Q_OBJECT
public:
    explicit TformRelNegocial(QWidget* parent = nullptr);
};

} // namespace slips
