#pragma once
// The user's default mail program, opened on a new message through xdg-email.
#include <QList>
#include <QStringList>

namespace mail {

// Opens the mail program's compose window with these blind-copy recipients; false when
// the mail program could not be started.
bool compose(const QStringList& bcc);

// A plain address ("nome@dominio"), the only kind handed to the mail program: one "@" with
// something on both sides, and no quotes, commas, semicolons, angle brackets, parentheses,
// blanks or control characters (which would make one address into several, or a display name).
bool isPlainAddress(const QString& address);

// How many recipients one message handed to the mail program may carry. xdg-email passes
// them all in one "mailto:" address, which mail programs and the desktop's handlers cut or
// refuse when it grows long; a longer list goes out as several messages.
struct RecipientLimits {
    int maxRecipients = 50;
    int maxChars = 2000; // the addresses with their separators ("; ")
};

// The addresses once each (compared without regard to case, the first spelling kept), blank
// ones and those starting with "-" left out, split in order into the lists of the messages.
QList<QStringList> splitRecipients(const QStringList& addresses, const RecipientLimits& limits = {});

} // namespace mail
