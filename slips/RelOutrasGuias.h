#pragma once
// The other slips' form ("Outras Guias", kind 5): the slip form of the family with the kind's
// account, texts and settings, offered to the employers that owe the negotiated contribution.
#include "slips/RelConfederativa.h"

namespace slips {

// The other slips' constants: kind 5, its account, texts, the pre-printed series 2 it shares with
// the negotiated contribution, the collective guide.
ConfigFormaGuia configOutrasGuias();

class TformRelOutrasGuias : public TformRelConfederativa {
    Q_OBJECT
public:
    explicit TformRelOutrasGuias(QWidget* parent = nullptr);
};

} // namespace slips
