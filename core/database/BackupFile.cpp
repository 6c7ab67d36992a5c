#include "core/database/BackupFile.h"

#include "platform/files/ExportFile.h"
#include "platform/files/Leftovers.h"
#include "platform/files/WorkFile.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kMarker[4] = {'E', 'C', '2', '\0'};
constexpr const char* kNextDisk = "NEXT:DISK";
// Chunks compressed together on the worker threads (2 MiB of input).
constexpr int kBatchChunks = 128;
// Buffer of the archive and restored-file writers and of the archive reader.
constexpr qint64 kIoBuffer = 1 << 20;
// Sanity bounds of the records a reader accepts.
constexpr qint32 kMaxName = 32768;
constexpr qint32 kMaxBlock = 16 << 20;

// Windows-1252 characters of bytes 0x80..0x9F; 0 where the code page leaves a byte undefined
// (those bytes stand for the control character of the same value).
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void putInt(char* out, qint32 value)
{
    const quint32 v = quint32(value);
    out[0] = char(v & 0xFF);
    out[1] = char((v >> 8) & 0xFF);
    out[2] = char((v >> 16) & 0xFF);
    out[3] = char((v >> 24) & 0xFF);
}

qint32 getInt(const char* in)
{
    const auto* b = reinterpret_cast<const unsigned char*>(in);
    return qint32(quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24));
}

QString filePart(const QString& storedName)
{
    const int cut = std::max(storedName.lastIndexOf(u'/'), storedName.lastIndexOf(u'\\'));
    return storedName.mid(cut + 1);
}

// A stored name's file part may become a file of ours only when it is a plain file name.
bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == u':' || c == u'/' || c == u'\\')
            return false;
    return true;
}

// One zlib compressor per worker thread, reset between chunks (same bytes as a fresh stream).
struct Deflater {
    z_stream stream{};
    int level = 0;
    bool ready = false;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&stream);
    }
    // Compresses a chunk into out (kChunkSize bytes): its length when it fits, 0 when it does
    // not, -1 when zlib fails.
    int compress(const char* in, int length, char* out, int wantedLevel)
    {
        if (ready && level != wantedLevel) {
            deflateEnd(&stream);
            ready = false;
        }
        if (!ready) {
            stream = z_stream{};
            if (deflateInit(&stream, wantedLevel) != Z_OK)
                return -1;
            ready = true;
            level = wantedLevel;
        } else if (deflateReset(&stream) != Z_OK) {
            return -1;
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        stream.avail_in = uInt(length);
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = uInt(TBackupFile::kChunkSize);
        const int rc = deflate(&stream, Z_FINISH);
        if (rc == Z_STREAM_END)
            return int(TBackupFile::kChunkSize - stream.avail_out);
        if (rc == Z_OK || rc == Z_BUF_ERROR)
            return 0;
        return -1;
    }
};

Deflater& threadDeflater()
{
    thread_local Deflater deflater;
    return deflater;
}

struct Inflater {
    z_stream stream{};
    bool ready = false;
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    bool reset()
    {
        if (ready)
            return inflateReset(&stream) == Z_OK;
        stream = z_stream{};
        ready = inflateInit(&stream) == Z_OK;
        return ready;
    }
};

Inflater& threadInflater()
{
    thread_local Inflater inflater;
    return inflater;
}

// Writes through a large buffer of its own, counting what went into the current device.
class OutBuffer {
public:
    OutBuffer() { m_buffer.reset(new char[kIoBuffer]); }
    void attach(QIODevice* device)
    {
        m_device = device;
        m_used = 0;
        m_written = 0;
        m_failed = false;
    }
    QIODevice* device() const { return m_device; }
    qint64 position() const { return m_written + m_used; }
    bool failed() const { return m_failed; }
    void write(const char* data, qint64 length)
    {
        if (m_used + length > kIoBuffer) {
            flush();
            if (length >= kIoBuffer) {
                rawWrite(data, length);
                return;
            }
        }
        std::memcpy(m_buffer.get() + m_used, data, size_t(length));
        m_used += length;
    }
    void writeInt(qint32 value)
    {
        char b[4];
        putInt(b, value);
        write(b, 4);
    }
    // Room for at least `length` bytes written in place; commit() what was used.
    char* reserve(qint64 length)
    {
        if (m_used + length > kIoBuffer)
            flush();
        return m_buffer.get() + m_used;
    }
    void commit(qint64 length) { m_used += length; }
    bool flush()
    {
        if (m_used > 0) {
            rawWrite(m_buffer.get(), m_used);
            m_used = 0;
        }
        return !m_failed;
    }

private:
    void rawWrite(const char* data, qint64 length)
    {
        if (m_failed || !m_device)
            return;
        qint64 done = 0;
        while (done < length) {
            const qint64 n = m_device->write(data + done, length - done);
            if (n <= 0) {
                m_failed = true;
                return;
            }
            done += n;
        }
        m_written += length;
    }
    std::unique_ptr<char[]> m_buffer;
    QIODevice* m_device = nullptr;
    qint64 m_used = 0;
    qint64 m_written = 0;
    bool m_failed = false;
};

// Reads the archive through a large buffer of its own; knows how much a file has left.
class InBuffer {
public:
    InBuffer() { m_buffer.reset(new char[kIoBuffer]); }
    void attach(QIODevice* device)
    {
        m_device = device;
        m_begin = m_end = 0;
        m_size = device->isSequential() ? -1 : device->size();
        m_consumed = device->isSequential() ? 0 : device->pos();
    }
    // Bytes left in the device, -1 when unknown (a sequential stream).
    qint64 remaining() const { return m_size < 0 ? -1 : m_size - m_consumed; }
    bool fits(qint64 length) const { return length >= 0 && (m_size < 0 || length <= remaining()); }
    // Pointer to the next `length` bytes (length <= kIoBuffer), nullptr when the data ends first.
    const char* take(qint64 length)
    {
        if (m_end - m_begin < length && !fill(length))
            return nullptr;
        const char* p = m_buffer.get() + m_begin;
        m_begin += length;
        m_consumed += length;
        return p;
    }
    bool readInt(qint32& value)
    {
        const char* p = take(4);
        if (!p)
            return false;
        value = getInt(p);
        return true;
    }
    bool skip(qint64 length)
    {
        const qint64 inBuffer = std::min(length, m_end - m_begin);
        m_begin += inBuffer;
        m_consumed += inBuffer;
        length -= inBuffer;
        if (length == 0)
            return true;
        if (!m_device->isSequential()) {
            if (length > remaining() || !m_device->seek(m_consumed + length))
                return false;
            m_consumed += length;
            return true;
        }
        while (length > 0) {
            const qint64 step = std::min(length, kIoBuffer);
            if (!take(step))
                return false;
            length -= step;
        }
        return true;
    }

private:
    bool fill(qint64 length)
    {
        if (length > kIoBuffer)
            return false;
        const qint64 kept = m_end - m_begin;
        if (kept > 0 && m_begin > 0)
            std::memmove(m_buffer.get(), m_buffer.get() + m_begin, size_t(kept));
        m_begin = 0;
        m_end = kept;
        while (m_end < length) {
            const qint64 n = m_device->read(m_buffer.get() + m_end, kIoBuffer - m_end);
            if (n <= 0) {
                if (n == 0 && m_device->isSequential() && m_device->waitForReadyRead(30000))
                    continue;
                return false;
            }
            m_end += n;
        }
        return true;
    }
    std::unique_ptr<char[]> m_buffer;
    QIODevice* m_device = nullptr;
    qint64 m_begin = 0;
    qint64 m_end = 0;
    qint64 m_size = -1;
    qint64 m_consumed = 0;
};

bool hasWildcards(const QString& s)
{
    return s.contains(u'*') || s.contains(u'?');
}

// A volume of the archive while it is written: the bytes go into a work file beside the volume's
// name, which the work file takes only once the whole archive is written.
class VolumeDevice : public QIODevice {
public:
    explicit VolumeDevice(files::WorkFile& file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override { return m_file.write(data, length) ? length : -1; }

private:
    files::WorkFile& m_file;
};

// The journal of the naming of an archive's volumes, beside it: ".", the archive's name, ".nomes."
// and the work files' mark with six letters or digits. It lists the volumes' work files in the
// order they take their names (by name when beside the archive, by whole path when a volume's
// name is a link into another folder); its first line says what it is, its last that it is whole. Only a
// whole journal names volumes: its backup completes it once no other run names the archive's
// volumes, right before the first name. The backup holds it (the work file's lock) until the
// last volume has its name.
constexpr char kNamingHeader[] = "nomes 1";
constexpr char kNamingEnd[] = "fim";

QString namingJournalPattern(const QString& archive)
{
    const QFileInfo info(archive);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".nomes.XXXXXX"));
}

// The whole names of the journals of the naming of `archive`'s volumes, as a regular expression.
QString namingJournals(const QString& archive)
{
    return QRegularExpression::escape(QLatin1Char('.') + QFileInfo(archive).fileName() + QStringLiteral(".nomes."))
        + QLatin1String(files::kWorkFileEnding);
}

// The work files (file names) a naming journal lists, from its bytes; false when it was not
// completed.
bool readNamingJournal(const QByteArray& text, QStringList* works)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 4 || lines.first() != kNamingHeader || lines.at(lines.size() - 2) != kNamingEnd || !lines.last().isEmpty())
        return false;
    for (qsizetype i = 1; i < lines.size() - 2; ++i)
        *works << QString::fromUtf8(QByteArray::fromPercentEncoding(lines.at(i)));
    return true;
}

// True when a whole journal of the naming of `archive`'s volumes stands beside it: a backup is
// giving them their names, or was stopped while it did.
bool namingUnderWay(const QString& archive)
{
    QStringList works;
    for (const QFileInfo& journal : files::matchingFiles(QFileInfo(archive).absolutePath(), namingJournals(archive))) {
        QFile in(journal.filePath());
        if (in.open(QIODevice::ReadOnly) && readNamingJournal(in.readAll(), &works))
            return true;
    }
    return false;
}

// Opens each journal of the naming of `archive`'s volumes in turn and hands it (`fd`) to `test`,
// until one answers true; true when one did.
bool anyNamingJournal(const QString& archive, const std::function<bool(int fd)>& test)
{
    for (const QFileInfo& journal : files::matchingFiles(QFileInfo(archive).absolutePath(), namingJournals(archive))) {
        const int fd = ::open(QFile::encodeName(journal.filePath()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        const bool found = test(fd);
        ::close(fd);
        if (found)
            return true;
    }
    return false;
}

// True when a live run holds a journal of the naming of `archive`'s volumes: a backup is giving
// them their names, or is about to.
bool namingHeld(const QString& archive)
{
    return anyNamingJournal(archive, [](int fd) {
        return !files::lockWorkFile(fd, F_RDLCK, false) && (errno == EAGAIN || errno == EACCES);
    });
}

// Waits for every backup that is giving the volumes of `archive` their names (that holds a journal
// of their naming) to end it.
void waitForNaming(const QString& archive)
{
    anyNamingJournal(archive, [](int fd) {
        files::lockWorkFile(fd, F_RDLCK, true);
        return false;
    });
}

// The names of the work files that backups which did not end left in an archive's folder: those
// of the archive's own volumes, and those of any archive of the program's backup extension
// (whatever day the clerk named it after).
QString abandonedWorkFiles(const QString& archive)
{
    const QString volumes = QFileInfo(TBackupFile::volumeName(archive, 2)).fileName().chopped(3);
    return QStringLiteral("\\.(%1|%2[0-9]{3}|.+\\.bkp)\\.%3")
        .arg(QRegularExpression::escape(QFileInfo(archive).fileName()), QRegularExpression::escape(volumes),
             QString::fromLatin1(files::kWorkFileEnding));
}

} // namespace

// ---------------------------------------------------------------------------------------------

TBackupFile::TBackupFile() = default;
TBackupFile::~TBackupFile() = default;

void TBackupFile::setBackupMode(TBackupMode mode)
{
    m_backupMode = mode;
    if (mode == bmIncremental)
        m_setArchiveFlag = true;
}

int TBackupFile::zlibLevel() const
{
    switch (m_level) {
    case clFastest:
        return 1;
    case clNone:
        return 0;
    case clMax:
        return 9;
    case clDefault:
        break;
    }
    return Z_DEFAULT_COMPRESSION;
}

int TBackupFile::CompressionRate() const
{
    if (SizeTotal <= 0)
        return 0;
    return 100 - int(std::llround(double(m_compressedBytes) * 100.0 / double(SizeTotal)));
}

QString TBackupFile::errorText(int number)
{
    switch (number) {
    case ErrReadFile:
        return QStringLiteral("Impossível ler o arquivo");
    case ErrOverwrite:
        return QStringLiteral("Falha ao sobrescrever o arquivo");
    case ErrReadArchive:
        return QStringLiteral("Impossível ler o arquivo");
    case ErrWriteArchive:
        return QStringLiteral("Impossível gravar no arquivo");
    case ErrInvalidArchive:
        return QStringLiteral("Tipo de arquivo inválido");
    case ErrCompression:
        return QStringLiteral("Erro na compactação");
    case ErrFileList:
        return QStringLiteral("Impossível criar o arquivo temporário para salvar a identificação do arquivo");
    default:
        return {};
    }
}

void TBackupFile::setError(int number, const QString& detail)
{
    if (m_lastError == NoError) {
        m_lastError = number;
        m_lastErrorText = errorText(number);
        if (!detail.isEmpty())
            m_lastErrorText += QLatin1Char('\n') + detail;
    }
    m_continue = false;
}

void TBackupFile::reportError()
{
    if (m_lastError == NoError)
        return;
    if (OnError)
        OnError(m_lastError, m_lastErrorText);
    else
        ui::message(m_lastErrorText, QStringLiteral("Erro"), ui::Icon::Error, ui::Ok);
}

bool TBackupFile::progress(const QString& fileName, int percent)
{
    if (OnProgress) {
        bool cont = m_continue;
        OnProgress(fileName, std::clamp(percent, 0, 100), cont);
        if (!cont)
            m_continue = false;
    }
    return m_continue;
}

bool TBackupFile::askForDisk(int disk)
{
    bool cont = true;
    if (OnNeedDisk)
        OnNeedDisk(disk, cont);
    else
        cont = ui::message(QStringLiteral("Insira o disco %1 e clique em OK para continuar.").arg(disk),
                           QStringLiteral("Informação"), ui::Icon::Information, ui::Ok | ui::Cancel)
            == ui::Ok;
    if (!cont)
        m_continue = false;
    return cont;
}

QStringList TBackupFile::finishInterruptedNaming(const QString& folder)
{
    static const QRegularExpression workName(QStringLiteral("^\\.(.+)\\.") + QLatin1String(files::kWorkFileEnding)
                                             + QLatin1Char('$'));
    const QDir dir(folder);
    QStringList unfinished;
    const QString journals = QStringLiteral("\\..+\\.nomes\\.") + QLatin1String(files::kWorkFileEnding);
    files::removeAbandoned(folder, journals, [&](const QString& journal) {
        QFile in(journal);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QStringList works;
        // Not completed: its backup stopped before any volume took its name.
        if (!readNamingJournal(in.readAll(), &works))
            return true;
        QStringList volumes;
        bool named = true;
        for (const QString& work : std::as_const(works)) {
            // Beside the archive, or (a volume's name that is a link) beside the file it leads to.
            if (work.contains(u'/') && !QDir::isAbsolutePath(work))
                continue;
            const qsizetype slash = work.lastIndexOf(u'/');
            const QRegularExpressionMatch m = workName.match(work.mid(slash + 1));
            if (!m.hasMatch())
                continue;
            volumes << m.captured(1);
            // A volume whose work file is gone took its name already.
            const QString from = dir.filePath(work);
            const QString to = from.left(from.lastIndexOf(u'/') + 1) + m.captured(1);
            if (QFileInfo::exists(from) && !files::moveIntoPlace(from, to) && QFileInfo::exists(from))
                named = false;
        }
        if (!named)
            unfinished << volumes;
        return named;
    });
    return unfinished;
}

QString TBackupFile::volumeName(const QString& archive, int volume)
{
    const QString number = QStringLiteral("%1").arg(volume, 3, 10, QLatin1Char('0'));
    const int slash = std::max(archive.lastIndexOf(u'/'), archive.lastIndexOf(u'\\'));
    const int dot = archive.lastIndexOf(u'.');
    const QString base = dot > slash ? archive.left(dot) : archive;
    return base + QLatin1Char('.') + number;
}

QByteArray TBackupFile::toAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == c || (kCp1252High[i] == 0 && c == 0x80 + i)) {
                byte = char(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

QString TBackupFile::fromAnsi(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0)
            out.append(QChar(kCp1252High[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

qint32 TBackupFile::toDosDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return -1;
    const QDateTime local = dateTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (d.year() < 1980 || d.year() > 2107)
        return -1;
    const quint32 date = (quint32(d.year() - 1980) << 9) | (quint32(d.month()) << 5) | quint32(d.day());
    const quint32 time = (quint32(t.hour()) << 11) | (quint32(t.minute()) << 5) | quint32(t.second() / 2);
    return qint32((date << 16) | time);
}

QDateTime TBackupFile::fromDosDateTime(qint32 value)
{
    if (value == -1)
        return {};
    const quint32 v = quint32(value);
    const quint32 date = v >> 16;
    const quint32 time = v & 0xFFFF;
    const QDate d(int(1980 + (date >> 9)), int((date >> 5) & 0x0F), int(date & 0x1F));
    const QTime t(int(time >> 11), int((time >> 5) & 0x3F), int((time & 0x1F) * 2));
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::LocalTime);
}

// ---------------------------------------------------------------------------------------------
// Backup

class BackupWriter {
public:
    BackupWriter(TBackupFile& owner, const QString& target) : m_owner(owner), m_target(target) { }

    struct Entry {
        QString path;       // file to read
        QString storedName; // name written into the archive
        bool fileList = false;
    };

    bool run(const QStringList& fileList);

private:
    // A volume written so far: its name, the file that name leads to (itself, or where its links
    // lead), which takes the work file once the whole archive is written, and the work file.
    struct Volume {
        QString name;
        QString target;
        std::unique_ptr<files::WorkFile> file;
        std::unique_ptr<VolumeDevice> device;
    };

    QStringList expand(const QStringList& fileList) const;
    bool openVolume(const QString& name);
    void closeVolume();
    bool writeEntry(const Entry& entry);
    bool switchVolume();
    // Every volume reaches the disk, then each takes its name.
    bool publish();
    // The journal of the naming, whole and on the disk, once no other run names the archive's
    // volumes (false, and the backup refused, while one does).
    bool claimNaming(std::unique_ptr<files::WorkFile>& journal);
    // The device a source is read through: the caller's, when it holds the file open, or `own`.
    QIODevice* openSource(const QString& path, QFile& own) const;
    void writeAnsi(const QString& text)
    {
        const QByteArray bytes = TBackupFile::toAnsi(text);
        m_out.writeInt(qint32(bytes.size()));
        m_out.write(bytes.constData(), bytes.size());
    }
    bool checkOut()
    {
        if (m_out.failed())
            writeFailed(Writing, m_stream || m_volumes.empty() ? QString() : m_volumes.back().file->errorString());
        return !m_out.failed();
    }
    // What failed with the current volume, for the clerk: the disk is full, or what the system
    // said.
    enum Step { Refused, Creating, Writing, Naming, Busy };
    void writeFailed(Step step, const QString& systemWords);
    // Says, after a failure, what became of the archive's name.
    void tellWhatWasKept();

    TBackupFile& m_owner;
    QString m_target;
    bool m_stream = false;
    QString m_volumeFile;
    std::vector<Volume> m_volumes;
    // Volumes that took their name.
    int m_named = 0;
    // An archive stood under the target's name before this backup.
    bool m_replaces = false;
    // Another backup was naming the same archive's volumes: this one named none.
    bool m_gaveWay = false;
    OutBuffer m_out;
    std::unique_ptr<char[]> m_in;
    std::unique_ptr<char[]> m_packed;
};

QStringList BackupWriter::expand(const QStringList& fileList) const
{
    const QString archive = m_stream ? QString() : QFileInfo(m_target).absoluteFilePath();
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const QString& path) {
        const QFileInfo info(path);
        if (info.isDir())
            return;
        const QString full = QDir::cleanPath(info.absoluteFilePath());
        if (full == archive || seen.contains(full))
            return;
        // This system keeps no archive attribute: in incremental mode every file counts as changed.
        seen.insert(full);
        out << full;
    };
    for (QString entry : fileList) {
        entry = entry.trimmed();
        if (entry.isEmpty())
            continue;
        bool recursive = false;
        if (entry.endsWith(QLatin1String(" /s"), Qt::CaseInsensitive)) {
            recursive = true;
            entry = entry.chopped(3).trimmed();
        }
        const QFileInfo info(entry);
        const QString pattern = info.fileName();
        if (!recursive && !hasWildcards(pattern)) {
            add(entry);
            continue;
        }
        const QString folder = info.absolutePath();
        QStringList found;
        QDirIterator it(folder, QStringList{pattern}, QDir::Files | QDir::Hidden | QDir::System,
                        recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext())
            found << it.next();
        std::sort(found.begin(), found.end());
        for (const QString& f : found)
            add(f);
    }
    return out;
}

bool BackupWriter::openVolume(const QString& name)
{
    m_volumeFile = name;
    if (m_stream) {
        if (!m_owner.OutputStream || !m_owner.OutputStream->isWritable()) {
            m_owner.setError(TBackupFile::ErrWriteArchive, QStringLiteral("Nenhum destino foi indicado."));
            return false;
        }
        m_out.attach(m_owner.OutputStream);
        return true;
    }
    // A volume is written as every file for the office is: a name that may not be written (a
    // read-only file, a folder, a link to a folder or round in a loop) is refused and left as it
    // is; one that is a link is written through to the file it leads to, which the volume's work
    // file stands beside and whose name it takes, and the link stays.
    if (const QString refusal = files::exportRefusal(name); !refusal.isEmpty()) {
        writeFailed(Refused, refusal);
        return false;
    }
    const QString target = files::followLinks(name);
    // What backups that did not end left beside a file in another folder goes as it does here.
    if (QFileInfo(target).absolutePath() != QFileInfo(m_target).absolutePath())
        files::removeAbandoned(QFileInfo(target).absolutePath(), files::workNamesBeside(target));
    Volume volume{name, target, std::make_unique<files::WorkFile>(files::workPatternBeside(target)), nullptr};
    if (!volume.file->open()) {
        writeFailed(Creating, volume.file->errorString());
        return false;
    }
    volume.device = std::make_unique<VolumeDevice>(*volume.file);
    m_out.attach(volume.device.get());
    m_volumes.push_back(std::move(volume));
    return true;
}

void BackupWriter::closeVolume()
{
    m_out.flush();
    if (checkOut() && !m_stream && m_out.device() && !m_volumes.back().file->flush())
        writeFailed(Writing, m_volumes.back().file->errorString());
    m_out.attach(nullptr);
}

bool BackupWriter::publish()
{
    for (const Volume& volume : m_volumes) {
        if (!volume.file->sync()) {
            m_volumeFile = volume.name;
            writeFailed(Writing, volume.file->errorString());
            return false;
        }
    }
    // The volumes take their names one after the other: the journal that lists them is on the
    // disk first, so that a backup stopped between two of them is finished by whoever comes next,
    // and no other run names them meanwhile.
    std::unique_ptr<files::WorkFile> journal;
    if (m_volumes.size() > 1 && !claimNaming(journal))
        return false;
    for (const Volume& volume : m_volumes) {
        if (!volume.file->publish(volume.target)) {
            m_volumeFile = volume.name;
            writeFailed(Naming, volume.file->errorString());
            return false;
        }
        ++m_named;
        if (m_owner.OnStep)
            m_owner.OnStep(QStringLiteral("named ") + QFileInfo(volume.name).fileName());
    }
    // Each name reached the disk with its rename; the journal goes now.
    return true;
}

bool BackupWriter::claimNaming(std::unique_ptr<files::WorkFile>& journal)
{
    const QString folder = QFileInfo(m_target).absolutePath();
    QByteArray text = QByteArray(kNamingHeader) + '\n';
    for (const Volume& volume : m_volumes) {
        const QFileInfo work(volume.file->fileName());
        text += QUrl::toPercentEncoding(work.absolutePath() == folder ? work.fileName() : work.absoluteFilePath()) + '\n';
    }
    journal = std::make_unique<files::WorkFile>(namingJournalPattern(m_target));
    m_volumeFile = m_target;
    if (!journal->open()) {
        writeFailed(Creating, journal->errorString());
        return false;
    }
    if (!journal->write(text.constData(), text.size()) || !journal->sync() || !files::syncFolder(folder)) {
        writeFailed(Writing, journal->errorString());
        return false;
    }
    // A naming another backup left half-done (killed) ends first; then any other journal of this
    // archive is a backup naming its volumes now, or about to: this one gives way (two that meet
    // both give way, and neither names anything).
    TBackupFile::finishInterruptedNaming(folder);
    for (const QFileInfo& other : files::matchingFiles(folder, namingJournals(m_target))) {
        if (other.absoluteFilePath() != QFileInfo(journal->fileName()).absoluteFilePath()) {
            writeFailed(Busy, {});
            return false;
        }
    }
    const QByteArray end = QByteArray(kNamingEnd) + '\n';
    if (!journal->write(end.constData(), end.size()) || !journal->sync()) {
        writeFailed(Writing, journal->errorString());
        return false;
    }
    return true;
}

void BackupWriter::writeFailed(Step step, const QString& systemWords)
{
    QString detail = QStringLiteral("Arquivo: %1").arg(m_volumeFile);
    const QString why = systemWords.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(systemWords);
    if (step == Busy) {
        detail += QStringLiteral("\nOutro backup está gravando este mesmo arquivo neste momento.");
        m_gaveWay = true;
    } else if (step == Refused) {
        // The rule's words end a sentence: here they make one.
        detail += u'\n' + systemWords.left(1).toUpper() + systemWords.mid(1) + u'.';
    } else if (!m_stream && step == Creating) {
        detail += QStringLiteral("\nNão foi possível criar o arquivo%1.").arg(why);
    } else if (!m_stream && step == Naming) {
        detail += QStringLiteral("\nO arquivo não pôde receber o seu nome%1.").arg(why);
    } else if (!m_stream) {
        // A write refused where nothing is left free, as the system counts it for this user: the
        // disk is full.
        const QString written = files::followLinks(m_volumeFile);
        const qint64 free = files::freeBytes(QFileInfo(written.isEmpty() ? m_volumeFile : written).absolutePath());
        const bool full = free >= 0 && free < kIoBuffer;
        detail +=
            full ? QStringLiteral("\nO disco está cheio.") : QStringLiteral("\nNão foi possível gravar o arquivo%1.").arg(why);
    }
    m_owner.setError(TBackupFile::ErrWriteArchive, detail);
}

void BackupWriter::tellWhatWasKept()
{
    QString& text = m_owner.m_lastErrorText;
    if (m_gaveWay)
        text += QStringLiteral("\nO backup não foi gravado. Tente novamente quando o outro terminar.");
    else if (m_named > 0)
        text += QStringLiteral("\nO backup não foi gravado por inteiro.");
    else if (m_replaces)
        text += QStringLiteral("\nO backup não foi gravado. O backup anterior com este nome foi mantido como estava.");
    else
        text += QStringLiteral("\nO backup não foi gravado.");
}

bool BackupWriter::switchVolume()
{
    TBackupFile& o = m_owner;
    ++o.m_volume;
    const QByteArray record = QByteArray(kNextDisk) + QByteArray::number(o.m_volume).rightJustified(3, '0');
    m_out.writeInt(qint32(record.size()));
    m_out.write(record.constData(), record.size());
    closeVolume();
    if (o.m_lastError != TBackupFile::NoError)
        return false;
    if (!o.askForDisk(o.m_volume))
        return false;
    return openVolume(TBackupFile::volumeName(m_target, o.m_volume));
}

QIODevice* BackupWriter::openSource(const QString& path, QFile& own) const
{
    for (auto it = m_owner.OpenSources.cbegin(); it != m_owner.OpenSources.cend(); ++it) {
        if (QDir::cleanPath(QFileInfo(it.key()).absoluteFilePath()) != path)
            continue;
        QIODevice* device = it.value();
        return device && device->isReadable() && device->seek(0) ? device : nullptr;
    }
    own.setFileName(path);
    return own.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? &own : nullptr;
}

bool BackupWriter::writeEntry(const Entry& entry)
{
    TBackupFile& o = m_owner;
    QFile own;
    QIODevice* const source = openSource(entry.path, own);
    if (!source) {
        o.setError(TBackupFile::ErrReadFile, QStringLiteral("Arquivo: %1").arg(entry.path));
        return false;
    }
    o.m_currentFile = entry.storedName;
    writeAnsi(entry.fileList ? QString::fromLatin1(TBackupFile::kFileListName) : entry.storedName);
    m_out.writeInt(TBackupFile::toDosDateTime(QFileInfo(entry.path).lastModified()));

    const int level = o.zlibLevel();
    const qint64 limit = o.m_maxSize > 0 && !m_stream ? o.m_maxSize - TBackupFile::kVolumeMargin : -1;
    m_out.write(kMarker, 4);
    // A segment that opens a volume always takes a block, so a tiny limit cannot loop for ever.
    bool volumeStart = m_out.position() == 4;
    int blocksInSegment = 0;

    struct Chunk {
        const char* data;
        int length;
        char* packed;
        int packedLength;
    };
    std::vector<Chunk> chunks;
    chunks.reserve(kBatchChunks);
    bool ok = true;
    while (ok && o.m_continue) {
        // Read a batch of chunks and compress them on the worker threads; the bytes are the
        // same as compressing them one after the other.
        qint64 got = 0;
        const qint64 want = qint64(kBatchChunks) * TBackupFile::kChunkSize;
        while (got < want) {
            const qint64 n = source->read(m_in.get() + got, want - got);
            if (n < 0) {
                o.setError(TBackupFile::ErrWriteArchive, QStringLiteral("Falha ao ler o arquivo %1").arg(entry.path));
                ok = false;
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (!ok || got == 0)
            break;
        chunks.clear();
        for (qint64 at = 0; at < got; at += TBackupFile::kChunkSize) {
            const int length = int(std::min<qint64>(TBackupFile::kChunkSize, got - at));
            chunks.push_back({m_in.get() + at, length, m_packed.get() + at, 0});
        }
        auto pack = [level](Chunk& c) { c.packedLength = threadDeflater().compress(c.data, c.length, c.packed, level); };
        if (chunks.size() > 1)
            QtConcurrent::blockingMap(chunks, pack);
        else
            pack(chunks.front());

        for (const Chunk& c : chunks) {
            if (!o.m_continue)
                break;
            if (c.packedLength < 0) {
                o.setError(TBackupFile::ErrCompression);
                ok = false;
                break;
            }
            if (limit >= 0 && m_out.position() >= limit && !(volumeStart && blocksInSegment == 0)) {
                m_out.writeInt(0);
                if (!switchVolume()) {
                    ok = false;
                    break;
                }
                m_out.write(kMarker, 4);
                volumeStart = true;
                blocksInSegment = 0;
            }
            if (c.packedLength > 0) {
                m_out.writeInt(c.packedLength);
                m_out.write(c.packed, c.packedLength);
                o.m_compressedBytes += c.packedLength;
            } else {
                m_out.writeInt(-c.length);
                m_out.write(c.data, c.length);
                o.m_compressedBytes += c.length;
            }
            ++blocksInSegment;
            if (!checkOut()) {
                ok = false;
                break;
            }
            o.m_bytesProcessed += c.length;
            o.progress(entry.path,
                       o.SizeTotal > 0 ? int(std::llround(double(o.m_bytesProcessed) * 100.0 / double(o.SizeTotal))) : 100);
        }
        if (got < want)
            break;
    }
    if (m_out.device())
        m_out.writeInt(0);
    return ok && checkOut();
}

bool BackupWriter::run(const QStringList& fileList)
{
    TBackupFile& o = m_owner;
    m_stream = m_target.compare(QLatin1String(TBackupFile::kStreamName), Qt::CaseInsensitive) == 0;
    const QStringList names = expand(fileList);

    o.m_continue = true;
    o.progress(QString(), 0);
    o.SizeTotal = 0;
    o.FilesProcessed = 0;
    o.m_bytesProcessed = 0;
    o.m_compressedBytes = 0;
    o.m_volume = 1;

    std::vector<Entry> entries;
    QStringList idLines;
    for (const QString& name : names) {
        const QFileInfo info(name);
        entries.push_back({name, (o.m_bareNames ? info.fileName() : name).toLower(), false});
        if (!info.isFile())
            continue;
        o.SizeTotal += info.size();
        if (o.m_saveFileId)
            idLines << QStringLiteral("%1\t%2=%3")
                           .arg(name.toLower())
                           .arg(TBackupFile::toDosDateTime(info.lastModified()))
                           .arg(info.size());
    }
    // The list goes into a folder only this user can enter, removed with everything in it.
    QTemporaryDir idDir;
    QFile idFile(idDir.isValid() ? idDir.filePath(QStringLiteral("FID")) : QString());
    if (o.m_saveFileId) {
        QByteArray text;
        for (const QString& line : idLines)
            text += TBackupFile::toAnsi(line) + "\r\n";
        if (!idDir.isValid() || !idFile.open(QIODevice::WriteOnly | QIODevice::NewOnly) || idFile.write(text) != text.size()
            || !idFile.flush()) {
            o.setError(TBackupFile::ErrFileList);
        } else {
            idFile.close();
            entries.insert(entries.begin(), Entry{idFile.fileName(), QString(), true});
            o.SizeTotal += text.size();
        }
    }
    o.FilesTotal = int(names.size());

    bool ok = false;
    if (!m_stream) {
        // What backups that did not end (killed, a power cut) left beside their archives goes
        // now, once the volumes of a backup stopped while naming them have their names; the work
        // files of backups still running stay.
        TBackupFile::finishInterruptedNaming(QFileInfo(m_target).absolutePath());
        files::removeAbandoned(QFileInfo(m_target).absolutePath(), abandonedWorkFiles(m_target));
        m_replaces = QFileInfo(m_target).isFile();
    }
    if (o.m_lastError == TBackupFile::NoError && openVolume(m_target)) {
        m_in.reset(new char[size_t(kBatchChunks) * TBackupFile::kChunkSize]);
        m_packed.reset(new char[size_t(kBatchChunks) * TBackupFile::kChunkSize]);
        writeAnsi(o.m_title);
        m_out.writeInt(qint32(o.SizeTotal));
        m_out.writeInt(o.FilesTotal);
        if (checkOut()) {
            for (const Entry& entry : entries) {
                if (!o.m_continue)
                    break;
                if (!QFileInfo(entry.path).isFile())
                    continue;
                if (!writeEntry(entry))
                    break;
                if (!entry.fileList)
                    ++o.FilesProcessed;
            }
            if (o.m_continue && o.m_lastError == TBackupFile::NoError) {
                m_out.writeInt(0);
                ok = checkOut();
            }
        }
        closeVolume();
        ok = ok && o.m_lastError == TBackupFile::NoError;
        // The archive takes its name only whole and on the disk; until then the one it replaces
        // stays as it was, every volume of it.
        if (ok && !m_stream)
            ok = publish();
    }
    if (!m_stream && o.m_lastError != TBackupFile::NoError)
        tellWhatWasKept();
    o.m_continue = o.m_continue && ok;
    const bool cont = o.m_continue;
    o.progress(QString(), 100);
    o.m_continue = cont;
    return ok;
}

bool TBackupFile::Backup(const QStringList& fileList, const QString& target)
{
    if (m_busy)
        return false;
    m_lastError = NoError;
    m_lastErrorText.clear();
    m_busy = true;
    bool ok = false;
    {
        BackupWriter writer(*this, target);
        ok = writer.run(fileList);
    }
    m_busy = false;
    m_currentFile.clear();
    reportError();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Restore

class BackupReader {
public:
    BackupReader(TBackupFile& owner, const QString& source, const QString& targetPath)
        : m_owner(owner), m_source(source), m_targetPath(targetPath),
          m_stream(source.compare(QLatin1String(TBackupFile::kStreamName), Qt::CaseInsensitive) == 0)
    {
    }
    bool run();

private:
    bool openVolume(const QString& name);
    // True when a volume read so far no longer stands under its name, or a backup is naming the
    // archive's volumes: what is read next may belong to another archive.
    bool archiveChanged() const;
    bool readHeader();
    bool readName(QString& name);
    bool nextVolume(const QString& record);
    bool readSegment();
    bool writeBatch();
    bool writeBlock(const char* data, qint32 length, bool compressed);
    void startFile(const QString& storedName, qint32 date);
    void finishFile();
    bool corrupt(const QString& detail)
    {
        m_owner.setError(TBackupFile::ErrInvalidArchive,
                         QStringLiteral("O arquivo de backup \"%1\" está danificado: %2").arg(m_volumeFile, detail));
        return false;
    }
    bool damagedStream()
    {
        m_owner.setError(TBackupFile::ErrCompression,
                         QStringLiteral("O arquivo de backup \"%1\" está danificado.").arg(m_volumeFile));
        return false;
    }
    bool truncated()
    {
        m_owner.setError(TBackupFile::ErrReadArchive,
                         QStringLiteral("O arquivo de backup \"%1\" está incompleto ou danificado.").arg(m_volumeFile));
        return false;
    }

    TBackupFile& m_owner;
    QString m_source;
    QString m_targetPath;
    bool m_stream = false;
    QFile m_archive;
    QString m_volumeFile;
    // The volumes opened so far, each with the file it was then (device and inode).
    struct Opened {
        QByteArray path;
        dev_t device;
        ino_t inode;
    };
    std::vector<Opened> m_opened;
    InBuffer m_in;
    Inflater m_inflater;
    bool m_inEntry = false; // an entry's data is being read (a volume switch continues it)
    QFile m_target;         // the file being restored, when it is restored
    QString m_targetName;
    QString m_progressName; // the file as the archive names it (before OnRestoreFile)
    qint32 m_targetDate = -1;
    OutBuffer m_out;
    struct Block {
        qint64 offset; // in m_blockData
        qint32 length;
        bool compressed;
        int produced; // inflated bytes; -1 damaged, -2 more than a chunk
        char* slot = nullptr;
    };
    std::vector<Block> m_blocks;
    std::vector<char> m_blockData;
    std::vector<char> m_inflated;
};

bool BackupReader::openVolume(const QString& name)
{
    m_volumeFile = name;
    if (m_stream) {
        if (!m_owner.InputStream || !m_owner.InputStream->isReadable()) {
            m_owner.setError(TBackupFile::ErrReadArchive, QStringLiteral("Nenhuma origem foi indicada."));
            return false;
        }
        m_in.attach(m_owner.InputStream);
        return true;
    }
    m_archive.setFileName(name);
    if (!m_archive.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_owner.setError(TBackupFile::ErrReadArchive, QStringLiteral("Arquivo: %1").arg(name));
        return false;
    }
    struct stat st = {};
    if (::fstat(m_archive.handle(), &st) == 0)
        m_opened.push_back({QFile::encodeName(name), st.st_dev, st.st_ino});
    m_in.attach(&m_archive);
    return true;
}

bool BackupReader::archiveChanged() const
{
    for (const Opened& volume : m_opened) {
        struct stat st = {};
        if (::stat(volume.path.constData(), &st) != 0 || st.st_dev != volume.device || st.st_ino != volume.inode)
            return true;
    }
    return namingUnderWay(m_source);
}

bool BackupReader::readHeader()
{
    TBackupFile& o = m_owner;
    qint32 titleLength = 0;
    qint32 size = 0;
    qint32 count = 0;
    if (!m_in.readInt(titleLength) || titleLength < 0 || titleLength > kMaxName || !m_in.fits(titleLength)
        || !m_in.take(titleLength) || !m_in.readInt(size) || !m_in.readInt(count)) {
        o.setError(TBackupFile::ErrReadArchive,
                   QStringLiteral("O arquivo \"%1\" não é um backup do sistema ou está danificado.").arg(m_volumeFile));
        return false;
    }
    // The total is stored in 32 bits; read it back as the unsigned size it was.
    o.SizeTotal = qint64(quint32(size));
    o.FilesTotal = count;
    return true;
}

bool BackupReader::readName(QString& name)
{
    qint32 length = 0;
    if (!m_in.readInt(length))
        return truncated();
    if (length == 0) {
        name.clear();
        return true;
    }
    if (length < 0 || length > kMaxName)
        return corrupt(QStringLiteral("nome de arquivo com tamanho inválido (%1).").arg(length));
    if (!m_in.fits(length))
        return truncated();
    const char* p = m_in.take(length);
    if (!p)
        return truncated();
    name = TBackupFile::fromAnsi(QByteArray(p, length));
    return true;
}

bool BackupReader::nextVolume(const QString& record)
{
    TBackupFile& o = m_owner;
    bool numberOk = false;
    const int volume = record.mid(int(qstrlen(kNextDisk)), 3).toInt(&numberOk);
    if (!m_inEntry || !numberOk || volume < 2)
        return corrupt(QStringLiteral("registro de troca de volume inválido."));
    if (m_stream)
        return truncated();
    m_archive.close();
    const QString next = TBackupFile::volumeName(m_source, volume);
    // Asked a few times at most: an archive whose volume is gone must not wait for ever.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!o.askForDisk(volume))
            return false;
        if (QFileInfo(next).isFile()) {
            o.m_volume = volume;
            if (!openVolume(next))
                return false;
            // A backup that gave the volumes their names since the first one was opened: the
            // volumes read and the ones to read may be of two archives.
            if (archiveChanged()) {
                o.setError(TBackupFile::ErrReadArchive,
                           QStringLiteral("O backup \"%1\" foi gravado de novo enquanto era lido e não foi restaurado. "
                                          "Restaure-o novamente.")
                               .arg(m_source));
                return false;
            }
            return true;
        }
    }
    o.setError(TBackupFile::ErrReadArchive, QStringLiteral("O volume \"%1\" do backup não foi encontrado.").arg(next));
    return false;
}

void BackupReader::startFile(const QString& storedName, qint32 date)
{
    TBackupFile& o = m_owner;
    m_inEntry = true;
    if (storedName == QLatin1String(TBackupFile::kFileListName))
        return;
    const QString part = filePart(storedName);
    if (!isPlainFileName(part)) {
        corrupt(QStringLiteral("nome de arquivo recusado (%1).").arg(storedName));
        return;
    }
    QString target = QDir(m_targetPath).filePath(part);
    const QFileInfo existing(target);
    const bool exists = existing.exists();
    const bool older = exists && date != -1 && quint32(TBackupFile::toDosDateTime(existing.lastModified())) < quint32(date);
    bool restore = false;
    switch (o.m_restoreMode) {
    case TBackupFile::rmAll:
        restore = true;
        break;
    case TBackupFile::rmNoOverwrite:
        restore = !exists;
        break;
    case TBackupFile::rmNewer:
        restore = !exists || older;
        break;
    case TBackupFile::rmExisting:
        restore = exists;
        break;
    case TBackupFile::rmExistingNewer:
        restore = older;
        break;
    }
    m_progressName = target;
    if (o.OnRestoreFile)
        o.OnRestoreFile(target, TBackupFile::fromDosDateTime(date), restore);
    if (!restore)
        return;
    const QFileInfo info(target);
    QDir().mkpath(info.absolutePath());
    if (!info.absoluteDir().exists())
        return;
    m_target.setFileName(target);
    if (!m_target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        o.setError(TBackupFile::ErrReadFile, QStringLiteral("Não foi possível gravar o arquivo %1").arg(target));
        return;
    }
    m_out.attach(&m_target);
    m_targetName = target;
    m_targetDate = date;
    o.m_currentFile = target;
}

void BackupReader::finishFile()
{
    TBackupFile& o = m_owner;
    m_inEntry = false;
    if (!m_target.isOpen())
        return;
    bool ok = m_out.flush();
    if (ok) {
        ++o.FilesProcessed;
        if (o.OnFileRestored)
            o.OnFileRestored(m_targetName, m_target);
        const QDateTime date = TBackupFile::fromDosDateTime(m_targetDate);
        if (date.isValid())
            m_target.setFileTime(date, QFileDevice::FileModificationTime);
        ok = m_target.flush();
    }
    m_target.close();
    m_out.attach(nullptr);
    if (!ok)
        o.setError(TBackupFile::ErrReadFile, QStringLiteral("Não foi possível gravar o arquivo %1").arg(m_targetName));
}

bool BackupReader::writeBlock(const char* data, qint32 length, bool compressed)
{
    TBackupFile& o = m_owner;
    qint64 produced = 0;
    if (!compressed) {
        m_out.write(data, length);
        produced = length;
    } else {
        if (!m_inflater.reset()) {
            o.setError(TBackupFile::ErrCompression);
            return false;
        }
        z_stream& s = m_inflater.stream;
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        s.avail_in = uInt(length);
        for (;;) {
            char* out = m_out.reserve(TBackupFile::kChunkSize);
            s.next_out = reinterpret_cast<Bytef*>(out);
            s.avail_out = uInt(TBackupFile::kChunkSize);
            const int rc = inflate(&s, Z_NO_FLUSH);
            const qint64 n = TBackupFile::kChunkSize - s.avail_out;
            m_out.commit(n);
            produced += n;
            if (rc == Z_STREAM_END)
                break;
            if ((rc != Z_OK && rc != Z_BUF_ERROR) || (n == 0 && s.avail_in == 0))
                return damagedStream();
        }
        if (s.avail_in != 0)
            return damagedStream();
    }
    if (m_out.failed()) {
        o.setError(TBackupFile::ErrReadFile, QStringLiteral("Não foi possível gravar o arquivo %1").arg(m_targetName));
        return false;
    }
    o.m_bytesProcessed += produced;
    o.progress(m_progressName,
               o.SizeTotal > 0 ? int(std::llround(double(o.m_bytesProcessed) * 100.0 / double(o.SizeTotal))) : 100);
    return true;
}

bool BackupReader::readSegment()
{
    TBackupFile& o = m_owner;
    const char* marker = m_in.take(4);
    if (!marker)
        return truncated();
    if (std::memcmp(marker, kMarker, 4) != 0)
        return corrupt(QStringLiteral("marcador de segmento não encontrado."));
    const bool writing = m_target.isOpen();
    for (;;) {
        // Gathers a batch of blocks (or skips them); a damaged record is reported after the
        // blocks before it were written, as reading one block after the other would.
        enum { Fine, Truncated, Damaged } trouble = Fine;
        QString damage;
        bool end = false;
        m_blocks.clear();
        qint64 used = 0;
        while (m_blocks.size() < size_t(kBatchChunks)) {
            qint32 n = 0;
            if (!m_in.readInt(n)) {
                trouble = Truncated;
                break;
            }
            if (n == 0) {
                end = true;
                break;
            }
            if (n == std::numeric_limits<qint32>::min() || std::abs(n) > kMaxBlock) {
                trouble = Damaged;
                damage = QStringLiteral("bloco com tamanho inválido (%1).").arg(n);
                break;
            }
            const qint32 length = std::abs(n);
            if (!m_in.fits(length)) {
                trouble = Truncated;
                break;
            }
            if (!writing) {
                if (!m_in.skip(length)) {
                    trouble = Truncated;
                    break;
                }
                continue;
            }
            const char* data = m_in.take(length);
            if (!data) {
                trouble = Truncated;
                break;
            }
            if (m_blockData.size() < size_t(used + length))
                m_blockData.resize(size_t(used + length) * 2);
            std::memcpy(m_blockData.data() + used, data, size_t(length));
            m_blocks.push_back({used, length, n > 0, 0});
            used += length;
        }
        if (!m_blocks.empty() && !writeBatch())
            return false;
        if (trouble == Truncated)
            return truncated();
        if (trouble == Damaged)
            return corrupt(damage);
        if (end)
            return true;
        if (!o.m_continue)
            return false;
    }
}

bool BackupReader::writeBatch()
{
    // Every compressed chunk of the program's archives inflates to at most one chunk, so the
    // chunks are inflated side by side on the worker threads; a block that needs more room
    // (an archive written otherwise) goes through the one-by-one path.
    if (m_inflated.size() < size_t(kBatchChunks) * TBackupFile::kChunkSize)
        m_inflated.resize(size_t(kBatchChunks) * TBackupFile::kChunkSize);
    for (size_t i = 0; i < m_blocks.size(); ++i)
        m_blocks[i].slot = m_inflated.data() + i * TBackupFile::kChunkSize;
    auto unpack = [this](Block& b) {
        if (!b.compressed)
            return;
        Inflater& inflater = threadInflater();
        if (!inflater.reset()) {
            b.produced = -1;
            return;
        }
        z_stream& s = inflater.stream;
        s.next_in = reinterpret_cast<Bytef*>(m_blockData.data() + b.offset);
        s.avail_in = uInt(b.length);
        s.next_out = reinterpret_cast<Bytef*>(b.slot);
        s.avail_out = uInt(TBackupFile::kChunkSize);
        const int rc = inflate(&s, Z_FINISH);
        if (rc == Z_STREAM_END && s.avail_in == 0)
            b.produced = int(TBackupFile::kChunkSize - s.avail_out);
        else if ((rc == Z_OK || rc == Z_BUF_ERROR) && s.avail_out == 0)
            b.produced = -2;
        else
            b.produced = -1;
    };
    if (m_blocks.size() > 1)
        QtConcurrent::blockingMap(m_blocks, unpack);
    else
        unpack(m_blocks.front());
    for (const Block& b : m_blocks) {
        const char* data = m_blockData.data() + b.offset;
        bool ok;
        if (!b.compressed)
            ok = writeBlock(data, b.length, false);
        else if (b.produced >= 0)
            ok = writeBlock(b.slot, b.produced, false);
        else if (b.produced == -2)
            ok = writeBlock(data, b.length, true);
        else
            ok = damagedStream();
        if (!ok || !m_owner.m_continue)
            return false;
    }
    return true;
}

bool BackupReader::run()
{
    TBackupFile& o = m_owner;
    if (!openVolume(m_source) || !readHeader())
        return false;
    for (;;) {
        if (!o.m_continue)
            break;
        QString name;
        if (!readName(name))
            break;
        if (name.isEmpty()) {
            finishFile();
            break;
        }
        if (name.startsWith(QLatin1String(kNextDisk))) {
            if (!nextVolume(name) || !readSegment())
                break;
            continue;
        }
        finishFile();
        if (!o.m_continue)
            break;
        qint32 date = -1;
        if (!m_in.readInt(date)) {
            truncated();
            break;
        }
        startFile(name, date);
        if (!o.m_continue || !readSegment())
            break;
    }
    finishFile();
    if (!m_stream)
        m_archive.close();
    return o.m_continue && o.m_lastError == TBackupFile::NoError;
}

bool TBackupFile::Restaurar(const QString& source, const QString& targetPath)
{
    if (m_busy)
        return false;
    m_lastError = NoError;
    m_lastErrorText.clear();
    const bool stream = source.compare(QLatin1String(kStreamName), Qt::CaseInsensitive) == 0;
    // A backup stopped while its volumes took their names: they take them now, so that the
    // archive is read whole, never a new volume followed by old ones; a backup giving them their
    // names now is waited for (and what it leaves, should it die meanwhile, finished).
    while (!stream) {
        if (finishInterruptedNaming(QFileInfo(source).absolutePath()).contains(QFileInfo(source).fileName())) {
            setError(ErrReadArchive,
                     QStringLiteral("Os volumes do backup \"%1\" não receberam todos os seus nomes quando "
                                    "ele foi gravado e não puderam recebê-los agora.")
                         .arg(source));
            reportError();
            return false;
        }
        if (!namingHeld(source))
            break;
        if (OnStep)
            OnStep(QStringLiteral("waiting for the naming of ") + QFileInfo(source).fileName());
        if (!OnNamingWait)
            waitForNaming(source);
        else if (!OnNamingWait([&source] { return namingHeld(source); }))
            return false;
    }
    if (!stream && !QFileInfo(source).isFile())
        return false;
    QString folder = targetPath;
    if (folder.isEmpty())
        folder = stream ? QDir::currentPath() : QFileInfo(source).absolutePath();
    m_busy = true;
    m_continue = true;
    FilesProcessed = 0;
    m_bytesProcessed = 0;
    m_volume = 1;
    bool ok = false;
    {
        BackupReader reader(*this, source, folder);
        ok = reader.run();
    }
    ok = ok && m_lastError == NoError;
    const bool cont = m_continue;
    progress(QString(), 100);
    m_continue = cont;
    m_busy = false;
    m_currentFile.clear();
    reportError();
    return ok;
}
