#include "platform/mail/ReportMail.h"

#include "platform/files/WorkFile.h"
#include "platform/ui/Processes.h"
#include "platform/ui/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mail {

namespace {

// A copy of `file` under `kept`, whole or not at all. Where it cannot be written, `reason` says
// why ("o disco está cheio").
bool keepCopy(const QString& file, const QString& kept, QString* reason)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    files::WorkFile copy(files::workPatternBeside(kept));
    bool ok = copy.open();
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            return false;
        ok = copy.write(chunk.constData(), chunk.size());
    }
    if (ok && copy.publish(kept))
        return true;
    *reason = copy.errorString();
    return false;
}

} // namespace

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
        if (folder.isEmpty())
            return false;
        const QString kept = folder + u'/' + QFileInfo(request.attachment).fileName();
        if (!keepCopy(request.attachment, kept, &request.attachmentError))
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
