#pragma once
// "Today" and "now" of the program. Tests fix them.
#include <QDate>
#include <QDateTime>

namespace sysclock {
QDateTime now();
QDate today();
// Fixes the clock at a moment (tests); an invalid moment lets it run again.
void setNow(const QDateTime& moment);
} // namespace sysclock
