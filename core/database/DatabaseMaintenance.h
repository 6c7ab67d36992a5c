#pragma once
// Work on the database file as a whole: locks that keep other users out while the file is
// copied or replaced, compaction into a new file, the soundness check and the atomic swap.
// Every function opens connections of its own; the program's connection is the caller's.
#include <QString>
#include <functional>

namespace maintenance {

// What the clerk is told when another desk holds the database a maintenance step needs alone.
inline constexpr char kInUse[] =
    "Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e tente novamente!";

// A connection of its own that holds a lock on a database file until released or destroyed:
// on the file under the name when the lock was taken, never an older one another desk replaced
// meanwhile. SQLite's locks of a process go whenever any descriptor of the file is closed, so
// nothing in the program opens the file outside SQLite while such a lock is held.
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
    // Called when the lock finds another connection holding the file and starts waiting for it.
    void onWait(std::function<void()> waiting) { m_onWait = std::move(waiting); }

private:
    bool begin(const QString& file, const char* statement, QString* error);
    static int waitBriefly(void* self, int attempts);
    QString m_name;
    bool m_busy = false;
    std::function<void()> m_onWait;
};

// Copies the database into a new file with SQLite's VACUUM INTO (compacted, indexes rebuilt).
// The target must not exist. A failure gives SQLite's result code in `code` (0 when none).
bool compactInto(const QString& source, const QString& target, QString* error = nullptr, int* code = nullptr);
// True when the file is an SQLite database that passes "PRAGMA integrity_check".
bool isSound(const QString& file, QString* error = nullptr);
// Puts newFile in the place of target in one step (same folder), keeping target's permissions.
bool replaceFile(const QString& newFile, const QString& target, QString* error = nullptr);

// A restore writes the archive's database into a work file beside Dados.mdb (this pattern for
// files::WorkFile: ".Dados.mdb.XXXXXX", hidden, its ending the mark no clerk gives a file) and renames it into
// place; a restore interrupted (a power cut, the program killed) leaves the work file behind.
// Files named as earlier versions named theirs ("Dados-XXXXXX.tmp") are a clerk's as much as
// a leftover ("Dados-antigo.tmp"), and stay.
QString restoreWorkFileTemplate(const QString& folder);
// Removes such leftovers from the folder: the work files no running restore holds (at this
// desk or another), whatever their age. Nothing else of the folder is touched.
void removeRestoreLeftovers(const QString& folder);

} // namespace maintenance
