#include "platform/files/CopyRecords.h"

#include "platform/files/Leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// The first line of a record, with the version of its layout.
constexpr char kHeader[] = "copia no lugar 1";
// More than any record holds.
constexpr qsizetype kLargestRecord = 64 * 1024;

// A record as it was written: the file copied into (where the links lead) and the name the clerk
// gave it.
struct Record {
    QString file;
    QString named;
};

// False for a record never written whole: its run was stopped before the copy began.
bool readRecord(int fd, Record* record)
{
    QByteArray bytes(kLargestRecord, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + size, size_t(bytes.size() - size), size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += n;
    }
    bytes.truncate(size);
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 4 || lines[0] != kHeader || lines[1].isEmpty() || !lines[3].isEmpty())
        return false;
    record->file = QString::fromUtf8(QByteArray::fromPercentEncoding(lines[1]));
    record->named = QString::fromUtf8(QByteArray::fromPercentEncoding(lines[2]));
    return true;
}

} // namespace

QString copyRecordsFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString program =
        QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Vorso") : QCoreApplication::applicationName();
    return QDir(state).filePath(program + QStringLiteral("/gravacoes-no-lugar"));
}

std::unique_ptr<WorkFile> recordCopy(const QString& file, const QString& named)
{
    const QString folder = copyRecordsFolder();
    if (!QDir().mkpath(folder))
        return nullptr;
    // What the clerk wrote where is this user's own.
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    auto record = std::make_unique<WorkFile>(workPatternBeside(QDir(folder).filePath(QFileInfo(file).fileName())));
    const QByteArray text =
        QByteArray(kHeader) + '\n' + QUrl::toPercentEncoding(file) + '\n' + QUrl::toPercentEncoding(named) + '\n';
    // On the disk, its name too, before the copy's first byte can be.
    if (!record->open() || !record->write(text.constData(), text.size()) || !record->sync() || !syncFolder(folder))
        return nullptr;
    return record;
}

CutOffCopies::CutOffCopies(const QString& file)
{
    const QString folder = copyRecordsFolder();
    const QString names = QStringLiteral("\\..+\\.") + QLatin1String(kWorkFileEnding);
    for (const QFileInfo& found : matchingFiles(folder, names)) {
        const QByteArray path = QFile::encodeName(found.filePath());
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // Held alone, so that two runs never both take it; a record its run still holds is a
        // copy under way.
        Record record;
        if (!lockWorkFile(fd, F_WRLCK, false) || !stillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        if (!readRecord(fd, &record)) {
            ::unlink(path.constData());
            ::close(fd);
            continue;
        }
        if (!file.isEmpty() && record.file != file) {
            ::close(fd);
            continue;
        }
        struct stat st = {};
        if (::stat(QFile::encodeName(record.file).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            m_held.push_back({fd, path, record.named});
            continue;
        }
        // Its folder out of reach now: said when it can be looked at again.
        if (!QFileInfo(QFileInfo(record.file).absolutePath()).isDir()) {
            ::close(fd);
            continue;
        }
        ::unlink(path.constData());
        ::close(fd);
    }
}

CutOffCopies::~CutOffCopies()
{
    for (const Held& held : m_held)
        ::close(held.fd);
}

QStringList CutOffCopies::files() const
{
    QStringList named;
    for (const Held& held : m_held)
        if (!named.contains(held.named))
            named << held.named;
    return named;
}

void CutOffCopies::settle()
{
    // Removed while still held.
    for (const Held& held : m_held) {
        ::unlink(held.path.constData());
        ::close(held.fd);
    }
    m_held.clear();
    syncFolder(copyRecordsFolder());
}

QString cutOffMessage(const QStringList& files)
{
    QStringList quoted;
    for (const QString& f : files)
        quoted << u'"' + QDir::toNativeSeparators(f) + u'"';
    if (quoted.size() == 1)
        return QStringLiteral("A gravação do arquivo %1 foi interrompida antes do fim (o programa foi encerrado ou o "
                              "computador desligou), e ele pode ter ficado incompleto. Gere-o novamente.")
            .arg(quoted.first());
    return QStringLiteral("A gravação destes arquivos foi interrompida antes do fim (o programa foi encerrado ou o "
                          "computador desligou), e eles podem ter ficado incompletos. Gere-os novamente.\n\n%1")
        .arg(quoted.join(u'\n'));
}

} // namespace files
