#include "platform/files/Mounts.h"

#include "platform/ui/Seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace files {

namespace {

class SystemMountTable : public MountTable {
public:
    QByteArray text() const override
    {
        QFile file(QStringLiteral("/proc/self/mountinfo"));
        // The system's file says it is empty until read: read it to its end.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

ui::Seam<MountTable, SystemMountTable> installed;

// A mount point as the table writes it: a blank, a tab, a new line and a backslash as "\ooo".
QString unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

bool under(const QString& path, const QString& mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(u'/');
    return path == mountPoint || path.startsWith(mountPoint + u'/');
}

// The option among a mount's options (both its own and its file system's) that keeps locks on
// this machine, for the file systems that can carry them to other machines.
QString localOption(const QByteArray& type, const QList<QByteArray>& options)
{
    const auto has = [&](const char* option) { return options.contains(QByteArray(option)); };
    if (type == "cifs" || type == "smb3")
        return has("nobrl") ? QStringLiteral("nobrl") : QString();
    if (type.startsWith("nfs")) {
        for (const char* option : {"nolock", "local_lock=all", "local_lock=posix"})
            if (has(option))
                return QString::fromLatin1(option);
    }
    return {};
}

} // namespace

MountTable& mountTable()
{
    return installed.get();
}

void setMountTable(MountTable* table)
{
    installed.install(table);
}

QString localLockOption(const QString& realPath, const QByteArray& mountInfo)
{
    // The mount whose point is the longest that holds the path; of two at one point, the later
    // one covers the earlier.
    qsizetype best = -1;
    QString option;
    for (const QByteArray& line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf(QByteArray("-"), 6);
        if (dash < 0 || dash + 1 >= fields.size())
            continue;
        const QString point = unescape(fields.at(4));
        if (!under(realPath, point) || point.size() < best)
            continue;
        best = point.size();
        QList<QByteArray> options = fields.at(5).split(',');
        if (dash + 3 < fields.size())
            options += fields.at(dash + 3).split(',');
        option = localOption(fields.at(dash + 1), options);
    }
    return option;
}

QString localLockOption(const QString& path)
{
    // The folder as the system reaches it (a file not there yet: its folder).
    const QFileInfo info(path);
    QString real = info.exists() ? info.canonicalFilePath() : QFileInfo(info.absolutePath()).canonicalFilePath();
    if (real.isEmpty())
        real = QDir::cleanPath(info.absoluteFilePath());
    return localLockOption(real, mountTable().text());
}

} // namespace files
