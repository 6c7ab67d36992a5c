#pragma once
// The user's default mail program, opened on a new message through xdg-email.
#include <QStringList>

namespace mail {

// Opens the mail program's compose window with these blind-copy recipients; false when
// the mail program could not be started.
bool compose(const QStringList& bcc);

} // namespace mail
