#pragma once
// The receipt of a work file: a small hidden file made beside it once it is whole on the disk
// ("<work file>.recibo"), holding a line of its run's own (the work file's digest), which shows a
// later run that the folder it looks into is one where that work file was made. A folder's mark
// cannot show it: a copy of the folder made before the work file (a folder restored from a
// backup, a desk cloned from another's disk) carries the mark but neither the work file nor its
// receipt. A copy made after it holds the work file itself.
//
// A receipt is locked while its run lives, as its work file is (see WorkFile.h), so that a sweep
// of its folder never removes a live run's receipt; it is removed by its run once nothing needs
// it any more, and a sweep removes those that runs which did not end left behind. Its run keeps
// it (keep()) once it has been recorded with its work file: it then stays until the record goes.
#include <QByteArray>
#include <QString>

namespace files {

// The ending of a receipt's name, after the whole name of its work file.
inline constexpr char kReceiptEnding[] = ".recibo";

// The receipt of the work file `workFile` (a path): its path.
QString receiptOf(const QString& workFile);

// What a later run finds of the receipt of `workFile`, which its run made holding `line`.
enum class ReceiptFound {
    None,    // no such receipt: nothing under its name, something that is no plain file, or a file
             // whose first line is not `line` (another one, or cut short)
    Left,    // that receipt, which no live run holds: its run is over
    Held,    // that receipt, which its run, still alive, holds
    Refused, // that receipt, whose lock the folder refused with no holder seen (see Holding)
};
ReceiptFound findReceipt(const QString& workFile, const QByteArray& line);

// Removes the receipt of `workFile`, a plain file, without asking for its lock: once the record
// of its work file is gone nothing reads it, and a run that still held it removes it no more (its
// own removal looks first whether the name still leads to its file). So that no receipt stays in
// a folder that cannot lock files.
void removeReceipt(const QString& workFile);

class Receipt {
public:
    Receipt() = default;
    // Removes the receipt unless it is kept.
    ~Receipt();
    Receipt(const Receipt&) = delete;
    Receipt& operator=(const Receipt&) = delete;

    // Makes the receipt of `workFile`, locked, holding `line`, a line break and `note`, whole on
    // the disk under its name (the file and its folder flushed). False, with errorString(), when
    // it cannot be made so (nothing of it then stays).
    bool make(const QString& workFile, const QByteArray& line, const QByteArray& note);
    // Its path (empty before make()).
    QString fileName() const { return m_name; }
    // Why make() failed, in the words of systemError().
    QString errorString() const { return m_error; }
    // Leaves the receipt where it is, however this object ends.
    void keep() { m_kept = true; }
    // Removes it now: its work file has its name and the record of it is gone.
    void remove();

private:
    void close();

    QString m_name;
    QString m_error;
    int m_fd = -1;
    bool m_kept = false;
};

} // namespace files
