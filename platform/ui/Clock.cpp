/*
 * now() returns the moment fixed by setNow while one is valid, else the current time.
 */
#include "platform/ui/Clock.h"

namespace sysclock {

namespace {
QDateTime fixed;
}

QDateTime now()
{
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setNow(const QDateTime& moment)
{
    fixed = moment;
}

} // namespace sysclock
