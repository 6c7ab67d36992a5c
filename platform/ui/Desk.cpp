/*
 * Gives the program its desk: one a test installed through setDesk, kept in a Seam, or the
 * SystemDesk named by the host name.
 */
#include "platform/ui/Desk.h"

#include "platform/ui/Seam.h"

#include <QSysInfo>

namespace ui {

namespace {
Seam<Desk, SystemDesk> installed;
}

Desk& desk()
{
    return installed.get();
}

void setDesk(Desk* d)
{
    installed.install(d);
}

QString SystemDesk::name() const
{
    return QSysInfo::machineHostName();
}

} // namespace ui
