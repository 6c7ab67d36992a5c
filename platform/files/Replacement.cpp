#include "platform/files/Replacement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

constexpr char kFoldersJournal[] = "pastas";
constexpr char kSwitchJournal[] = "trocas";
constexpr char kUndoJournal[] = "desfazer";
// The first line of each journal, with the version of its layout.
constexpr char kFoldersHeader[] = "pastas 1";
constexpr char kSwitchHeader[] = "trocas 1";
// Names tried before a kept file gives up.
constexpr int kAttempts = 100;
// Bytes copied at a time when a replaced file is kept as a copy.
constexpr qint64 kCopyChunk = 1 << 20;

QString journalPath(const QString& folder, const QString& name, const char* which)
{
    return QDir(folder).filePath(u'.' + name + u'.' + QLatin1String(which));
}

// ".<file>.<name>-XXXXXX" beside `file`: the hidden name of a work file or a kept file of the
// change.
QString hiddenPattern(const QString& file, const QString& name)
{
    const QFileInfo info(file);
    return info.dir().filePath(u'.' + info.fileName() + u'.' + name + QStringLiteral("-XXXXXX"));
}

// The whole names hiddenPattern() gives, as a regular expression.
QString hiddenNames(const QString& name)
{
    return QStringLiteral("\\..*\\.") + QRegularExpression::escape(name) + u'-' + QLatin1String(kWorkFileEnding);
}

// True when something (a file, a folder, a link) stands under `path`.
bool exists(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool removeFile(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// One rename of the change, as its journal holds it (paths relative to the change's folder).
struct Switch {
    QString work;
    QString target;
    QString backup; // empty: the target is a new file
    QString keepAs;
    QString digest; // the new file's SHA-256: tells it from the file it replaces
};

// The SHA-256 of the file under `path`, in hexadecimal ("" when it cannot be read).
QString digestOf(const QString& path)
{
    QFile in(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!in.open(QIODevice::ReadOnly) || !hash.addData(&in))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QByteArray field(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

QString unfield(const QByteArray& bytes)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// The lines of a journal after its header, each split into its fields; false when the file
// cannot be read or is not such a journal.
bool readJournal(const QString& file, const char* header, QList<QStringList>* lines)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> all = in.readAll().split('\n');
    if (all.isEmpty() || all.first() != header)
        return false;
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (all[i].isEmpty())
            continue;
        QStringList fields;
        for (const QByteArray& f : all[i].split('\t'))
            fields << unfield(f);
        lines->append(fields);
    }
    return true;
}

// Writes a file under its work name and gives it its name once whole and on the disk. A journal's
// work file stays open in `file`, so that its lock says that this run still makes the change.
bool writeWhole(std::unique_ptr<WorkFile>& file, const QString& target, const QString& name, const QByteArray& bytes,
                QString* reason, const StepHook& step)
{
    file = std::make_unique<WorkFile>(hiddenPattern(target, name));
    if (file->open() && file->write(bytes.constData(), bytes.size())) {
        step(QStringLiteral("writing ") + QFileInfo(target).fileName());
        if (file->publish(target))
            return true;
    }
    *reason = file->errorString();
    file.reset();
    return false;
}

// A second name for `target` beside it, under the change's hidden names.
// (Its name carries the work files' mark, as every hidden name of the change does, so that the
// finish that no longer needs it finds it.)
bool linkAside(const QString& target, const QString& pattern, QString* made)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString name = workFileName(pattern);
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0) {
            *made = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Removes the folders the change made (relative to `folder`) that hold nothing, the deepest first.
void removeMadeFolders(const QDir& folder, QStringList made)
{
    std::sort(made.begin(), made.end(), [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
    for (const QString& f : std::as_const(made))
        if (!f.isEmpty() && !f.startsWith(u'/') && !f.split(u'/').contains(QStringLiteral("..")))
            ::rmdir(QFile::encodeName(folder.filePath(f)).constData());
}

struct Failure {
    QString file;
    QString reason;
};

// Every new file takes its name, in the journal's order; then the files kept to be kept take
// their names. A new file already switched in (its work file gone, the new file under its
// target's name) is passed; a work file gone while the target is not the new file (the file it
// was to replace, or nothing) fails the switch.
bool switchIn(const QDir& folder, const QList<Switch>& switches, const StepHook& step, Failure* failure)
{
    for (const Switch& s : switches) {
        const QString work = folder.filePath(s.work);
        const QString target = folder.filePath(s.target);
        if (exists(work)) {
            QString reason;
            if (!moveIntoPlace(work, target, &reason)) {
                *failure = {s.target, reason};
                return false;
            }
        } else if (s.digest.isEmpty() || digestOf(target) != s.digest) {
            *failure = {s.target, QStringLiteral("o arquivo novo não foi encontrado")};
            return false;
        }
        step(QStringLiteral("renamed ") + s.target);
    }
    for (const Switch& s : switches) {
        if (s.keepAs.isEmpty() || s.backup.isEmpty() || !exists(folder.filePath(s.backup)))
            continue;
        // Not keeping the replaced file does not undo the change.
        moveIntoPlace(folder.filePath(s.backup), folder.filePath(s.keepAs));
        step(QStringLiteral("kept ") + s.keepAs);
    }
    return true;
}

// Every replaced file takes its name back and every new file goes, the last switched first.
bool switchBack(const QDir& folder, const QList<Switch>& switches, const StepHook& step, Failure* failure)
{
    for (auto it = switches.crbegin(); it != switches.crend(); ++it) {
        const QString target = folder.filePath(it->target);
        if (!it->backup.isEmpty()) {
            const QString backup = folder.filePath(it->backup);
            QString reason;
            if (exists(backup) && !moveIntoPlace(backup, target, &reason)) {
                *failure = {it->target, reason};
                return false;
            }
            // A second name of the file already under the target's name stays after the rename.
            removeFile(backup);
        } else if (!exists(folder.filePath(it->work)) && !removeFile(target)) {
            *failure = {it->target, systemError(errno)};
            return false;
        }
        step(QStringLiteral("restored ") + it->target);
    }
    return true;
}

// The finish, by a run that holds the change's journals (or made them).
ReplacementEnd finishHeld(const QString& folder, const QString& name, const StepHook& step)
{
    const QDir dir(folder);
    const QString foldersJournal = journalPath(folder, name, kFoldersJournal);
    const QString switchJournal = journalPath(folder, name, kSwitchJournal);
    const QString undoJournal = journalPath(folder, name, kUndoJournal);
    const bool undoing = exists(undoJournal);
    const bool switching = !undoing && exists(switchJournal);
    if (!undoing && !switching && !exists(foldersJournal)) {
        // No change is journaled: a work file of the change that nobody holds was left by a run
        // stopped while it wrote its first journal.
        removeAbandoned(folder, hiddenNames(name));
        return {};
    }

    ReplacementEnd end;
    end.state = ReplacementEnd::Finished;
    QList<Switch> switches;
    if (undoing || switching) {
        const QString journal = undoing ? undoJournal : switchJournal;
        QList<QStringList> lines;
        if (!readJournal(journal, kSwitchHeader, &lines))
            return {ReplacementEnd::Failed, false, QFileInfo(journal).fileName(),
                    QStringLiteral("o diário da troca está danificado")};
        for (const QStringList& l : lines)
            if (l.size() == 6 && l[0] == QLatin1String("troca"))
                switches.append({l[1], l[2], l[3], l[4], l[5]});
    }
    QString journal = undoing ? undoJournal : switchJournal;
    if (switching) {
        Failure failure;
        if (switchIn(dir, switches, step, &failure)) {
            end.switched = true;
        } else {
            end.file = failure.file;
            end.reason = failure.reason;
            QString reason;
            if (!moveIntoPlace(switchJournal, undoJournal, &reason))
                return {ReplacementEnd::Failed, false, failure.file, failure.reason};
            journal = undoJournal;
            step(QStringLiteral("undoing"));
        }
    }
    if (journal == undoJournal) {
        end.state = ReplacementEnd::Undone;
        Failure failure;
        if (!switchBack(dir, switches, step, &failure)) {
            end.state = ReplacementEnd::Failed;
            if (end.file.isEmpty()) {
                end.file = failure.file;
                end.reason = failure.reason;
            }
            return end;
        }
    }
    if (!switches.isEmpty()) {
        // What the renames did is on the disk before the journal that asks for them goes.
        syncFolder(folder);
        removeFile(journal);
        syncFolder(folder);
        step(QStringLiteral("settled"));
        for (const Switch& s : switches) {
            removeFile(dir.filePath(s.work));
            if (!s.backup.isEmpty())
                removeFile(dir.filePath(s.backup));
        }
    }
    // What a run stopped before its switch left, and the files to remove at the end; a change
    // that did not switch in leaves none of the folders it made.
    QList<QStringList> lines;
    if (readJournal(foldersJournal, kFoldersHeader, &lines)) {
        QStringList made;
        for (const QStringList& l : lines) {
            if (l.size() == 2 && l[0] == QLatin1String("pasta"))
                removeAbandoned(dir.filePath(l[1]), hiddenNames(name));
            else if (l.size() == 2 && l[0] == QLatin1String("remover"))
                removeFile(dir.filePath(l[1]));
            else if (l.size() == 2 && l[0] == QLatin1String("nova"))
                made << l[1];
        }
        if (!end.switched)
            removeMadeFolders(dir, made);
    }
    removeFile(foldersJournal);
    syncFolder(folder);
    step(QStringLiteral("done"));
    return end;
}

} // namespace

Replacement::Replacement(const QString& folder, const QString& name, StepHook step)
    : m_folder(folder), m_name(name), m_step(step ? std::move(step) : [](const QString&) {})
{
}

Replacement::~Replacement()
{
    if (m_committed)
        return;
    for (Item& item : m_items)
        if (!item.backup.isEmpty() && !item.copy)
            removeFile(item.backup);
    for (const QString& file : std::as_const(m_removeAtEnd))
        removeFile(path(file));
    // The work files and copies go with their objects, then the folders the change made; the
    // journal while this run still holds it.
    m_items.clear();
    removeMadeFolders(QDir(m_folder), m_madeFolders);
    if (m_foldersJournal)
        removeFile(journalPath(m_folder, m_name, kFoldersJournal));
}

bool Replacement::fail(const QString& file, const QString& reason)
{
    m_failedFile = file;
    m_reason = reason;
    return false;
}

QString Replacement::path(const QString& relative) const
{
    return QDir(m_folder).filePath(relative);
}

bool Replacement::begin(const QStringList& folders, const QStringList& removeAtEnd)
{
    QByteArray text = QByteArray(kFoldersHeader) + '\n';
    for (const QString& f : folders)
        text += "pasta\t" + field(f) + '\n';
    for (const QString& f : removeAtEnd)
        text += "remover\t" + field(f) + '\n';
    // The folders missing now are the change's own: an update that does not switch in leaves
    // none of them behind.
    QStringList made;
    for (const QString& f : folders)
        for (QString at = QDir::cleanPath(f); at != QLatin1String(".") && !at.isEmpty() && !exists(path(at));
             at = QFileInfo(at).path())
            if (!made.contains(at))
                made << at;
    for (const QString& f : std::as_const(made))
        text += "nova\t" + field(f) + '\n';
    QString reason;
    if (!writeWhole(m_foldersJournal, journalPath(m_folder, m_name, kFoldersJournal), m_name, text, &reason, m_step))
        return fail(QStringLiteral("."), reason);
    m_removeAtEnd = removeAtEnd;
    m_madeFolders = made;
    m_step(QStringLiteral("begun"));
    return true;
}

bool Replacement::place(const QString& file, const QByteArray& bytes)
{
    std::unique_ptr<WorkFile> placed;
    QString reason;
    if (!writeWhole(placed, path(file), m_name, bytes, &reason, m_step))
        return fail(file, reason);
    m_step(QStringLiteral("placed ") + file);
    return true;
}

bool Replacement::add(const QString& target, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    const QString file = path(target);
    if (QFileInfo(file).isDir())
        return fail(target, systemError(EISDIR));
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return fail(target, QStringLiteral("a pasta %1 não pôde ser criada").arg(QFileInfo(target).path()));
    Item item;
    item.target = target;
    item.work = std::make_unique<WorkFile>(hiddenPattern(file, m_name));
    WorkFile& work = *item.work;
    if (!work.open())
        return fail(target, work.errorString());
    m_step(QStringLiteral("writing ") + target);
    QFile::setPermissions(work.fileName(), permissions);
    if (!work.write(bytes.constData(), bytes.size()) || !work.sync())
        return fail(target, work.errorString());
    item.digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    m_items.push_back(std::move(item));
    m_step(QStringLiteral("written ") + target);
    return true;
}

void Replacement::keepReplaced(const QString& target, const QString& keepAs)
{
    for (Item& item : m_items)
        if (item.target == target)
            item.keepAs = keepAs;
}

bool Replacement::keep(Item& item)
{
    const QString target = path(item.target);
    struct stat st = {};
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0)
        return errno == ENOENT || fail(item.target, systemError(errno));
    const QString pattern = hiddenPattern(target, m_name);
    if (linkAside(target, pattern, &item.backup))
        return true;
    // A folder without second names (or a file this user may not link): a copy, whole on the disk.
    item.copy = std::make_unique<WorkFile>(pattern);
    QFile in(target);
    if (!item.copy->open() || !in.open(QIODevice::ReadOnly))
        return fail(item.target, item.copy->fileName().isEmpty() ? item.copy->errorString() : in.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(item.target, in.errorString());
        if (!item.copy->write(chunk.constData(), chunk.size()))
            return fail(item.target, item.copy->errorString());
    }
    keepPermissions(item.copy->fileName(), target);
    if (!item.copy->sync())
        return fail(item.target, item.copy->errorString());
    item.backup = item.copy->fileName();
    return true;
}

bool Replacement::commit()
{
    const QDir dir(m_folder);
    QStringList folders;
    QByteArray text = QByteArray(kSwitchHeader) + '\n';
    for (Item& item : m_items) {
        if (!keep(item))
            return false;
        if (!item.backup.isEmpty())
            m_step(QStringLiteral("kept aside ") + item.target);
        const QString folder = QFileInfo(path(item.target)).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
        text += "troca\t" + field(dir.relativeFilePath(item.work->fileName())) + '\t' + field(item.target) + '\t'
            + field(item.backup.isEmpty() ? QString() : dir.relativeFilePath(item.backup)) + '\t' + field(item.keepAs) + '\t'
            + field(item.digest) + '\n';
    }
    // The names of the work files and of the kept files are on the disk before the journal
    // that names them.
    for (const QString& folder : folders)
        if (!syncFolder(folder))
            return fail(dir.relativeFilePath(folder), systemError(errno));
    QString reason;
    if (!writeWhole(m_switchJournal, journalPath(m_folder, m_name, kSwitchJournal), m_name, text, &reason, m_step))
        return fail(QStringLiteral("."), reason);
    m_committed = true;
    m_step(QStringLiteral("committed"));
    return true;
}

ReplacementEnd Replacement::finish()
{
    if (!m_committed)
        return {ReplacementEnd::Failed, false, m_failedFile, m_reason};
    return finishHeld(m_folder, m_name, m_step);
}

ReplacementEnd finishReplacement(const QString& folder, const QString& name, const StepHook& step)
{
    // Each journal that stands is locked for the time of the finish; one that another program
    // holds means that the change is still being made.
    QList<int> held;
    const auto release = [&held] {
        for (int fd : held)
            ::close(fd);
    };
    bool busy = false;
    for (const char* which : {kFoldersJournal, kSwitchJournal, kUndoJournal}) {
        const int fd = ::open(QFile::encodeName(journalPath(folder, name, which)).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        held << fd;
        if (!lockWorkFile(fd, F_WRLCK, false) && (errno == EAGAIN || errno == EACCES)) {
            busy = true;
            break;
        }
    }
    if (busy) {
        release();
        return {ReplacementEnd::Busy};
    }
    const ReplacementEnd end = finishHeld(
        folder, name, step ? step : [](const QString&) {});
    release();
    return end;
}

} // namespace files
