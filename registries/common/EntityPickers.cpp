/*
 * Keeps the pickers in force in one ui::Seam whose fallback, NoPickers, answers every call with
 * nothing; entityPickers reads it and setEntityPickers replaces it.
 */
#include "registries/common/EntityPickers.h"

#include "platform/ui/Seam.h"

namespace {

class NoPickers : public EntityPickers {
public:
    std::optional<qint64> patronal(QWidget*, bool) override { return std::nullopt; }
    std::optional<qint64> escritorio(QWidget*) override { return std::nullopt; }
};

ui::Seam<EntityPickers, NoPickers> installed;

} // namespace

EntityPickers& entityPickers()
{
    return installed.get();
}

void setEntityPickers(EntityPickers* pickers)
{
    installed.install(pickers);
}
