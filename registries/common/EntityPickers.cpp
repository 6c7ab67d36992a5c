#include "registries/common/EntityPickers.h"

namespace {

class NoPickers : public EntityPickers {
public:
    std::optional<qint64> patronal(QWidget*, bool) override { return std::nullopt; }
    std::optional<qint64> escritorio(QWidget*) override { return std::nullopt; }
};

EntityPickers* installed = nullptr;

} // namespace

EntityPickers& entityPickers()
{
    static NoPickers none;
    return installed ? *installed : none;
}

void setEntityPickers(EntityPickers* pickers)
{
    installed = pickers;
}
