#include "platform/mail/ReportMail.h"

#include "platform/ui/Processes.h"
#include "platform/ui/TempFolder.h"

#include <QFile>
#include <QFileInfo>

namespace mail {

bool composeReport(const report::MailRequest& request)
{
    QStringList arguments{QStringLiteral("--utf8")};
    if (!request.subject.isEmpty())
        arguments << QStringLiteral("--subject") << request.subject;
    if (!request.body.isEmpty())
        arguments << QStringLiteral("--body") << request.body;
    if (!request.attachment.isEmpty()) {
        // The mail program reads the file after xdg-email returns: a copy that stays in the
        // private temporary folder until the program ends.
        const QString folder = ui::newPrivateTempSubfolder();
        const QString kept = folder.isEmpty() ? QString() : folder + u'/' + QFileInfo(request.attachment).fileName();
        if (kept.isEmpty() || !QFile::copy(request.attachment, kept))
            return false;
        arguments << QStringLiteral("--attach") << kept;
    }
    for (const QString& address : request.recipients) {
        const QString a = address.trimmed();
        // An address never starts with "-": that would be read as an option.
        if (a.isEmpty() || a.startsWith(u'-'))
            continue;
        arguments << a;
    }
    const ui::ProcessResult result = ui::processes().run(QStringLiteral("xdg-email"), arguments, {}, 30000);
    return result.started && result.exitCode == 0;
}

void installReportMailHook()
{
    report::setMailHook(composeReport);
}

} // namespace mail
