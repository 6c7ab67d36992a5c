/*
 * Turns address lists into xdg-email calls. compose passes the addresses as blind copies to a
 * detached process, isPlainAddress checks a single address, and splitRecipients drops repeats and
 * cuts a long list into groups sized for one message each.
 */
#include "platform/mail/DefaultMail.h"

#include "platform/ui/Processes.h"

#include <QSet>

namespace mail {

namespace {

// An address never starts with "-": that would be read as an option.
bool acceptable(const QString& address)
{
    return !address.isEmpty() && !address.startsWith(u'-');
}

} // namespace

bool compose(const QStringList& bcc)
{
    QStringList arguments{QStringLiteral("--utf8")};
    for (const QString& address : bcc) {
        const QString a = address.trimmed();
        if (acceptable(a))
            arguments << QStringLiteral("--bcc") << a;
    }
    // Detached: the result tells only whether xdg-email started, not whether a message was
    // composed.
    return ui::processes().startDetached(QStringLiteral("xdg-email"), arguments);
}

bool isPlainAddress(const QString& address)
{
    if (address.isEmpty() || address.startsWith(u'-') || address.count(u'@') != 1)
        return false;
    const qsizetype at = address.indexOf(u'@');
    if (at == 0 || at == address.size() - 1)
        return false;
    for (QChar c : address)
        if (c.isSpace() || c.category() == QChar::Other_Control || QStringLiteral("\",;<>()[]\\").contains(c))
            return false;
    return true;
}

QList<QStringList> splitRecipients(const QStringList& addresses, const RecipientLimits& limits)
{
    // At least one recipient per message, so a zero or negative limit cannot keep every address
    // out of the lists.
    const int maxRecipients = qMax(1, limits.maxRecipients);
    QList<QStringList> out;
    QSet<QString> seen;
    int chars = 0;
    for (const QString& address : addresses) {
        const QString a = address.trimmed();
        if (!acceptable(a))
            continue;
        const QString folded = a.toCaseFolded();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        const int length = int(a.size());
        // chars counts the addresses plus a "; " between each: lengths 10 and 12 give 24. An
        // address longer than maxChars still gets a list of its own.
        if (out.isEmpty() || out.last().size() >= maxRecipients || chars + 2 + length > limits.maxChars) {
            out.append(QStringList());
            chars = -2; // no separator before the first address
        }
        out.last().append(a);
        chars += 2 + length;
    }
    return out;
}

} // namespace mail
