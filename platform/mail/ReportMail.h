#pragma once
// Reports by e-mail through the user's default mail program: the report's PDF, already in
// the program's private temporary folder, attached to a new message with `xdg-email`.
// The file stays there until the program ends, since the mail program reads it after
// xdg-email has returned.
#include "platform/report/Output.h"

namespace mail {

// Opens the mail program's compose window with the attachment; false when xdg-email could
// not be run or reported a failure, or when the copy of the attachment could not be written
// (the request's attachmentError then says why).
bool composeReport(const report::MailRequest& request);
// Makes composeReport the report layer's mail hook (the program does it at start).
void installReportMailHook();

} // namespace mail
