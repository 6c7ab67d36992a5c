#pragma once
// Work on the database file as a whole: locks that keep other users out while the file is
// copied or replaced, compaction into a new file, the soundness check and the atomic swap.
// Every function opens connections of its own; the program's connection is the caller's.
#include <QDateTime>
#include <QString>

namespace maintenance {

// A connection of its own that holds a lock on a database file until released or destroyed.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Keeps every other connection out (no reader, no writer). Fails at once (after a short
    // wait) when another connection is reading or writing the file.
    bool exclusive(const QString& file, QString* error = nullptr);
    // Lets others read but not write: the file stays as it is while it is copied.
    bool shared(const QString& file, QString* error = nullptr);
    // From exclusive to "others may read, nobody writes" (what a copy of the file needs).
    bool keepWritersOut(QString* error = nullptr);
    void release();
    bool held() const { return !m_name.isEmpty(); }
    // After a failed attempt: true when another connection held the file (false when the
    // file could not be opened as a database at all).
    bool wasBusy() const { return m_busy; }

private:
    bool begin(const QString& file, const char* statement, QString* error);
    QString m_name;
    bool m_busy = false;
};

// Copies the database into a new file with SQLite's VACUUM INTO (compacted, indexes rebuilt).
// The target must not exist.
bool compactInto(const QString& source, const QString& target, QString* error = nullptr);
// True when the file is an SQLite database that passes "PRAGMA integrity_check".
bool isSound(const QString& file, QString* error = nullptr);
// Puts newFile in the place of target in one step (same folder), keeping target's permissions.
bool replaceFile(const QString& newFile, const QString& target, QString* error = nullptr);

// A restore writes the archive's database into a work file beside Dados.mdb (this template for
// QTemporaryFile) and renames it into place; a restore interrupted (a power cut, the program
// killed) leaves the work file behind.
QString restoreWorkFileTemplate(const QString& folder);
// Removes such leftovers from the folder: those last changed before `changedBefore`, or all of
// them when it is invalid. Nothing else of the folder is touched.
void removeRestoreLeftovers(const QString& folder, const QDateTime& changedBefore = {});

} // namespace maintenance
