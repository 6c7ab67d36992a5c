#pragma once
// What a copy into a file written in place leaves behind when it is cut off (the program killed,
// the machine stopped), so that the clerk hears of the file it left part new, part old.
//
// Before its first byte goes into the file, the copy writes a small record of its own (which
// file, under the name the clerk gave it) and puts it on the disk; the record is a work file, held
// by its run for as long as the copy lasts, and goes when the copy ends, however it ends. A record
// nobody holds is therefore one whose copy was cut off after it may have written a byte into the
// file. Records lie in a folder of this user's that outlives a restart of the machine (the system's
// temporary folder is emptied at every start), never beside the file: a file is written in place
// because its folder takes no new file.
//
// The program's start takes every record no run holds and names their files to the clerk, once;
// the next writing of such a file takes that file's records, and the records go once the file is
// whole again or the clerk was told that it may not be.
#include "platform/files/WorkFile.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace files {

// The folder of the records: "gravacoes-no-lugar" in the program's folder of this user's state
// ($XDG_STATE_HOME, or ~/.local/state, then the program's name).
QString copyRecordsFolder();

// Records a copy about to begin into `file` (where the links lead), which the clerk named
// `named`: made, held and on the disk when the answer is not null. The record goes with the
// answer. Null when it cannot be made (the copy then goes on unrecorded).
std::unique_ptr<WorkFile> recordCopy(const QString& file, const QString& named);

// The records that copies cut off left, taken and held while this object lives, so that no other
// run takes them meanwhile.
class CutOffCopies {
public:
    // Takes every record no run holds, or only those of `file` (where the links lead) when given.
    // A record whose file is gone (its folder still there) is removed: nothing is left to be
    // incomplete. One whose folder cannot be reached now (a share not mounted) stays for a later
    // start.
    explicit CutOffCopies(const QString& file = {});
    // Lets go of the records not settled: they stay for the next start or writing.
    ~CutOffCopies();
    CutOffCopies(const CutOffCopies&) = delete;
    CutOffCopies& operator=(const CutOffCopies&) = delete;

    // The files, as the clerk named them, once each.
    QStringList files() const;
    bool any() const { return !m_held.empty(); }
    // The clerk was told, or the file is whole again: the records go.
    void settle();

private:
    struct Held {
        int fd;
        QByteArray path;
        QString named;
    };
    std::vector<Held> m_held;
};

// What the clerk is told of files whose writing was cut off: named, as possibly incomplete, to be
// generated again.
QString cutOffMessage(const QStringList& files);

} // namespace files
