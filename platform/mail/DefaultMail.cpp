#include "platform/mail/DefaultMail.h"

#include "platform/ui/Processes.h"

namespace mail {

bool compose(const QStringList& bcc)
{
    QStringList arguments{QStringLiteral("--utf8")};
    for (const QString& address : bcc) {
        const QString a = address.trimmed();
        // An address never starts with "-": that would be read as an option.
        if (a.isEmpty() || a.startsWith(u'-'))
            continue;
        arguments << QStringLiteral("--bcc") << a;
    }
    return ui::processes().startDetached(QStringLiteral("xdg-email"), arguments);
}

} // namespace mail
