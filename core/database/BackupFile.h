#pragma once
// The program's backup archive: a list of files packed into one file, block by block with
// zlib, optionally split into volumes of a maximum size, and restored from it.
//
// Layout (integers are 32-bit signed little-endian, texts Windows-1252 without terminator):
//   header   : title length, title, total size, file count            (first volume only)
//   entry    : name length (> 0), name, DOS date-time (-1: unknown), segments
//   segment  : "EC2\0", blocks, 0
//   block    : n, then |n| bytes; n > 0 one zlib stream holding one chunk, n < 0 the chunk raw
//   switch   : name length 12, "NEXT:DISK" and the next volume's number in three digits
//   end      : name length 0
// Chunks hold up to 16384 bytes, each compressed on its own, so memory stays constant and a
// damaged block loses only its chunk.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

class TBackupFile {
public:
    enum TBackupMode { bmAll, bmIncremental };
    enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
    enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

    // Error numbers reported through OnError (or a message box).
    enum ErrorNumber {
        NoError = 0,
        ErrReadFile = 1,       // a source file cannot be read; a restored file cannot be written
        ErrOverwrite = 2,      // reserved
        ErrReadArchive = 3,    // the archive cannot be read (truncated, missing volume)
        ErrWriteArchive = 4,   // the archive cannot be created or written
        ErrInvalidArchive = 5, // a data segment without its marker, a damaged record
        ErrCompression = 6,    // zlib failed
        ErrFileList = 7,       // the file-list temporary file cannot be written
    };

    static constexpr int kChunkSize = 16384;
    // Room kept free at the end of a volume: a chunk and some records.
    static constexpr int kVolumeMargin = kChunkSize + 100;
    // Name of the file-list entry and of the name the archive takes for a stream.
    static constexpr const char* kFileListName = "FILE:LIST";
    static constexpr const char* kStreamName = ":STREAM";

    TBackupFile();
    ~TBackupFile();
    TBackupFile(const TBackupFile&) = delete;
    TBackupFile& operator=(const TBackupFile&) = delete;

    // Properties.
    QString Versao() const { return QStringLiteral("XE3"); }
    void setVersao(const QString&) { }
    QString BackupTitle() const { return m_title; }
    void setBackupTitle(const QString& title) { m_title = title; }
    // This system keeps no archive attribute on files: bmIncremental takes every file and
    // SetArchiveFlag changes nothing on disk.
    TBackupMode BackupMode() const { return m_backupMode; }
    // Choosing bmIncremental also sets SetArchiveFlag.
    void setBackupMode(TBackupMode mode);
    TCompressionLevel CompressionLevel() const { return m_level; }
    void setCompressionLevel(TCompressionLevel level) { m_level = level; }
    TRestoreMode RestoreMode() const { return m_restoreMode; }
    void setRestoreMode(TRestoreMode mode) { m_restoreMode = mode; }
    // Volume size limit in bytes; 0 writes one archive file without limit.
    qint64 MaxSize() const { return m_maxSize; }
    void setMaxSize(qint64 size) { m_maxSize = size; }
    bool SetArchiveFlag() const { return m_setArchiveFlag; }
    void setSetArchiveFlag(bool on) { m_setArchiveFlag = on; }
    // Kept for the callers that set it; files are always restored by their file name only, so
    // an archive can never write outside the target folder.
    bool RestoreFullPath() const { return m_restoreFullPath; }
    void setRestoreFullPath(bool on) { m_restoreFullPath = on; }
    // Entries named by their file name alone instead of their full path.
    bool StoreBareNames() const { return m_bareNames; }
    void setStoreBareNames(bool on) { m_bareNames = on; }
    bool SaveFileID() const { return m_saveFileId; }
    void setSaveFileID(bool on) { m_saveFileId = on; }

    // Events. Each may clear its in/out flag to stop (progress, disk) or skip (restore).
    // After every block; Backup also calls it with 0 at its start, both with 100 at their end.
    std::function<void(const QString& fileName, int percent, bool& cont)> OnProgress;
    // The next volume is needed (disk number from 2).
    std::function<void(int disk, bool& cont)> OnNeedDisk;
    // Before each file is restored: may change the target name or skip the file.
    std::function<void(QString& fileName, const QDateTime& fileDate, bool& restore)> OnRestoreFile;
    // After a file's data is written, before it is closed.
    std::function<void(const QString& fileName, QIODevice& file)> OnFileRestored;
    // Instead of the error message box.
    std::function<void(int number, const QString& text)> OnError;
    // Told after each step of the naming of an archive in volumes ("named <volume's file name>"),
    // and when a restore begins to wait for a backup naming the volumes of its archive ("waiting
    // for the naming of <archive's file name>"): the tests stop a backup or a restore there.
    std::function<void(const QString& step)> OnStep;
    // How a restore waits for a backup that is giving the volumes of its archive their names:
    // called with a test that answers whether that naming still goes on, it answers true once it
    // ended and false when the clerk would rather not wait (the restore then stops and restores
    // nothing). Unset, the restore waits as long as it takes.
    std::function<bool(const std::function<bool()>& naming)> OnNamingWait;

    // Streams used when the archive name is ":STREAM" (not owned). A stream is never split
    // into volumes.
    QIODevice* InputStream = nullptr;
    QIODevice* OutputStream = nullptr;
    // Files the caller keeps open (not owned), by path: Backup reads each through its device,
    // from the start, instead of opening the file again, and leaves it open. A file the program
    // locks through another descriptor (the database while a connection keeps writers out) is
    // read so: closing any descriptor of a file drops every lock the program holds on it.
    QHash<QString, QIODevice*> OpenSources;

    int FilesTotal = 0;
    qint64 SizeTotal = 0;
    int FilesProcessed = 0;

    // Archives the files of the list into target (or OutputStream for ":STREAM"). An entry may
    // hold wildcards; an entry ending in " /s" also takes the pattern in every subfolder.
    // Each volume is written under a hidden work file beside its name (".<name>.XXXXXX"), and
    // the volumes take their names only once the whole archive is written and on the disk: a
    // backup that does not end (an error, a full disk, Stop, the program killed) leaves the
    // archive it would replace as it was. Volumes take their names one after the other, after a
    // journal that lists them reached the disk (".<name>.nomes.XXXXXX"): a backup stopped between
    // two of them is finished by the next restore or backup that finds the journal, so that no
    // new volume stands for long beside old ones. Two backups never name one archive's volumes
    // at once: one that finds another naming them is refused (ErrWriteArchive) and names none.
    // Work files that no running backup holds, left by backups that did not end, are removed
    // first. True when the whole archive took its name.
    bool Backup(const QStringList& fileList, const QString& target);
    // Restores the files of the archive source (or InputStream for ":STREAM") into targetPath
    // (empty: the archive's own folder). Every file goes there under the file part of its
    // stored name; names that are not a plain file name are refused. The volumes a backup
    // stopped while naming them left under their work names take their names first; an archive
    // whose naming cannot be finished is refused. A backup naming the archive's volumes is waited
    // for (OnNamingWait); one that names them while they are read refuses the restore
    // (ErrReadArchive) at the next volume, so that no archive is read as the volumes of two. True
    // when it ended without error and was not stopped.
    bool Restaurar(const QString& source, const QString& targetPath);
    // 100 - round(compressed bytes written * 100 / SizeTotal); 0 when SizeTotal is 0.
    int CompressionRate() const;
    bool Busy() const { return m_busy; }
    // Stops the running operation after the current block.
    void Stop() { m_continue = false; }

    int LastError() const { return m_lastError; }
    // The error's text, with what went wrong on a second line when known.
    QString LastErrorText() const { return m_lastErrorText; }
    static QString errorText(int number);

    // Name of volume n (2, 3, ...) of an archive: its extension replaced by three digits.
    static QString volumeName(const QString& archive, int volume);
    // Gives their names to the volumes of the archives whose backups stopped while naming them in
    // `folder` (never those of a backup still running). Answers the archives whose naming could
    // not be finished (file names).
    static QStringList finishInterruptedNaming(const QString& folder);
    // Windows-1252 bytes of a text ('?' for what it cannot hold), and back.
    static QByteArray toAnsi(const QString& text);
    static QString fromAnsi(const QByteArray& bytes);
    // Local date-time as a DOS date (high 16 bits) and time (low 16 bits); -1 when invalid.
    static qint32 toDosDateTime(const QDateTime& dateTime);
    static QDateTime fromDosDateTime(qint32 value);

private:
    friend class BackupWriter;
    friend class BackupReader;
    void setError(int number, const QString& detail = {});
    void reportError();
    bool progress(const QString& fileName, int percent);
    // OnNeedDisk, or the message box; false (and the operation stops) when the user cancels.
    bool askForDisk(int disk);
    int zlibLevel() const;

    QString m_title;
    TBackupMode m_backupMode = bmAll;
    TCompressionLevel m_level = clDefault;
    TRestoreMode m_restoreMode = rmAll;
    qint64 m_maxSize = 0;
    bool m_setArchiveFlag = false;
    bool m_restoreFullPath = false;
    bool m_bareNames = false;
    bool m_saveFileId = false;

    int m_lastError = NoError;
    QString m_lastErrorText;
    bool m_busy = false;
    bool m_continue = false;
    qint64 m_bytesProcessed = 0;
    qint64 m_compressedBytes = 0;
    QString m_currentFile;
    int m_volume = 1;
};
