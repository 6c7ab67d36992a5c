#include "platform/ui/Desk.h"

#include "platform/ui/Seam.h"

#include <QCryptographicHash>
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

QString SystemDesk::id() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("Vorso desk\n");
    hash.addData(QSysInfo::machineUniqueId());
    hash.addData("\n");
    hash.addData(name().toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

QString SystemDesk::name() const
{
    return QSysInfo::machineHostName();
}

} // namespace ui
