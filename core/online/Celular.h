#pragma once
// Mobile numbers that can receive an SMS. An installation may keep one placeholder number
// (an area code followed by zeros) on members who gave none; it lives in the configuration
// file as [SMS] CelularFicticio (empty: no placeholder) and never receives a message.
#include <QString>

namespace celular {

// The digits of the placeholder number; empty when the installation has none.
QString ficticio();
// The digits of a number as stored ("(87) 99999-1234" gives "87999991234").
QString digitos(const QString& numero);
// A number is usable when it has exactly 11 digits and is not the placeholder.
bool utilizavel(const QString& numero);

} // namespace celular
