#pragma once
// A file the clerk asked for (a report saved as a PDF, a spreadsheet, an attachment), written
// whole or not at all. Its bytes go into a work file beside the name the clerk chose (hidden,
// ".<name>.XXXXXX", locked while the writing lives) and it takes that name only when whole and
// on the disk. A writing that fails (a full disk, a folder that cannot be written) leaves a file
// that already had that name as it was, and says so in Portuguese.
//
// A name that is a symbolic link is written through: the work file goes beside the file the link
// leads to and takes that file's name, and the link stays a link. Where no new file can be made
// beside that file (a folder the clerk may not add files to) but the file itself may be written,
// the file is written in place: its new content is built whole first in a work file of the
// program's private temporary folder (ui::privateTempFolder), and only commit() copies it into
// the file, which keeps its place, its permissions and its links. A writing cancelled or failed
// before that copy (the temporary folder's disk full among the failures) leaves the file byte for
// byte as it was; only a copy that fails once a byte of it was written can leave it incomplete,
// and the message then says so. The temporary copy goes with this object, however the writing
// ends.
//
// One desk at a time copies into a file written in place: the copy holds the whole file alone
// (an open file description's lock, through the descriptor that writes it, from the first byte to
// a mark past any end and no further) until the file is on the disk. Another desk that comes to
// copy into it meanwhile is refused before it writes a byte, and told that another desk is writing
// the file; what it built is not saved and goes. Any other lock in the copy's way (a program
// holding a part of the file, or the whole of it as an office program holds the file it has open)
// is waited for a while, then said as another program or desk using the file. A lock the folder
// itself refuses, with no other holder seen during the whole wait, refuses the copy too, said as
// the folder's: without the lock two desks could copy into the file at once and both be told it
// was saved.
//
// A copy into the file cut off (the program killed, the machine stopped) leaves the file part new,
// part old, and a record of it (CopyRecords.h): the program's next start names the file to the
// clerk as possibly incomplete, and so does the next writing of that file when it does not make it
// whole again.
//
// Nothing is written, and the clerk is told why, where the name leads to a folder (itself or
// through links), where its links lead round in a loop, or where the file of that name is one
// this user may not write: such a file is never replaced by a new one.
//
//     files::ExportFile file(target);
//     if (file.open(QIODevice::WriteOnly)) {
//         ... write into the device, or have a writer write workName() ...
//         file.commit();
//     }
//     if (!file.committed())
//         ui::error(file.message());
//
// A writing that dies part-way leaves only its hidden work file; the next writing of the same
// name removes it (never the live work file of another desk writing that name). A writing in place
// that dies leaves its temporary copy in its run's private temporary folder: the next writing of
// any file, and the program's next start, remove it and that folder once empty
// (removeAbandonedCopies()).
//
// A file whose work file a later run may have to name (a remittance whose boletos are marked as
// sent before its file has its name) is written the same way, split in its steps: onDisk(), then
// commit(), and keep() where it must wait for that run. It is never written in place, and the
// sweep of open() spares the work files its owner says must stay.
#include "platform/files/CopyRecords.h"
#include "platform/files/WorkFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace files {

// Removes the temporary copies that writings in place which did not end (the program killed) left
// in the private temporary folders of this user's runs of the program, with every other work file
// left there: those no running writing holds, whatever their age; then the folders of runs that
// ended without removing them, once empty (ui::removeAbandonedFolders()). Other users' folders are
// theirs (only they may enter them) and are left alone. Answers the names of the files removed.
QStringList removeAbandonedCopies();

// Why nothing may be written under `target` by the rules above (a folder, links that lead to a
// folder or round in a loop, a file this user may not write), as the end of a sentence ("o
// arquivo que já existe com este nome só permite leitura"); empty when nothing stands in the way.
QString exportRefusal(const QString& target);

class ExportFile : public QIODevice {
public:
    explicit ExportFile(const QString& target);
    // A file whose work file a later run may have to name: always written under a work file, and
    // open() removes only the earlier work files of the name that `removable` (asked as
    // removeAbandoned() asks) lets go.
    ExportFile(const QString& target, const std::function<bool(const QString& path)>& removable);
    // The work file goes unless it took its name; the records of copies cut off before go once
    // the file took its new content or message() said that it may be incomplete.
    ~ExportFile() override;

    // Removes what interrupted writings of the target left in its folder, and what those of any
    // file left in the temporary folders (removeAbandonedCopies()), takes the records of copies
    // into this file that were cut off, makes the work file and opens this device to write into it
    // (only writing is possible). False, with reason() and message(), when the name may not be
    // written (see above) or the work file cannot be made.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }

    // The file the clerk named, and the file being written: the work file beside it, or the one
    // in the temporary folder when the file is written in place. A writer that opens a file by
    // its name (and not through this device) writes there.
    QString target() const { return m_target; }
    QString workName() const { return work().fileName(); }
    // The file that takes the work file's name: the target, or the file its links lead to (empty
    // when they lead round in a loop).
    QString file() const { return m_final; }

    // Tells that a writer that wrote workName() by itself failed, with the system's error number
    // when it left one (0 when it did not).
    void writerFailed(int error);
    // The same in the writer's own words, as the end of a sentence, where the system's error
    // number alone would blame the wrong place (a failure of the writer's own temporary files).
    void writerFailed(const QString& reason);

    // Every byte is written and on the disk, under the work name; nothing more can be written.
    // False, with reason() and message(), when any writing failed.
    bool onDisk();
    // Every byte is written and on the disk, and the work file takes the target's name in one
    // step (written in place: is copied into the file, which then reaches the disk). False, with
    // reason() and message(), when any writing failed: the target is then as it was before, but
    // after a copy in place that failed once a byte of it was written. `copying`, when given, is
    // told once in the middle of a copy in place: its first piece is in the file, which the copy
    // holds.
    bool commit(const std::function<void()>& copying = {});
    bool committed() const { return m_committed; }
    // Leaves the work file under its work name as it stands, for a later run to name, however
    // this writing ends (a failed commit() included).
    void keep() { m_work.keep(); }
    // How long a copy in place waits while the file's lock is refused and no other desk's copy is
    // seen holding it (a holder of an instant may let go meanwhile), in milliseconds: 5 seconds
    // unless set.
    void setLockWait(int ms) { m_lockWait = ms; }

    // Why the file was not written, as the end of a sentence ("o disco está cheio"); empty while
    // nothing failed.
    QString reason() const { return m_reason; }
    // What the clerk is told when the file was not written: its name, why, and that a file (or a
    // link) that already had that name was left as it was, or that no file was made, or that the
    // file written in place may have been left incomplete (by this writing, or by an earlier one
    // cut off, and then to be generated again).
    QString message() const;

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool openInPlace();
    bool copyInPlace(const std::function<void()>& copying);
    // Takes the whole file written in place, open as `fd`, alone for the copy.
    bool holdFile(int fd);
    bool drain();
    bool fail(int error);
    // A failure while the new content of a file written in place is built in the temporary folder.
    bool failStaging(const QString& systemWords);
    bool failWith(const QString& reason);
    // What is being written: the work file beside the file, or the temporary one.
    const WorkFile& work() const { return m_staged ? *m_staged : m_work; }
    WorkFile& work() { return m_staged ? *m_staged : m_work; }

    QString m_target;
    // The file written: the target, or the file its links lead to.
    QString m_final;
    WorkFile m_work;
    // Written in place: the new content, built whole in the private temporary folder before
    // commit() copies it into the file.
    std::unique_ptr<WorkFile> m_staged;
    QString m_stagingFolder;
    // A byte of the copy into the file written in place was written: the file is no longer as it
    // was.
    bool m_touched = false;
    // Another desk or program holds the file written in place: this one wrote nothing into it,
    // and the clerk is told this to try again.
    QString m_retry;
    // The records that copies into this file cut off before left, held while this writing lives.
    std::unique_ptr<CutOffCopies> m_cutOff;
    // message() said that the file may be incomplete, where such a record was found.
    mutable bool m_cutOffTold = false;
    // What the clerk is asked to have looked at, after what became of the file.
    QString m_advice;
    int m_lockWait = 5000;
    QByteArray m_buffer;
    QString m_reason;
    bool m_committed = false;
    // Given to the sweep of open(); set only for a file a later run may have to name, which is
    // never written in place.
    std::function<bool(const QString& path)> m_removable;
};

} // namespace files
