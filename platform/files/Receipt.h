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

// True when the receipt of `workFile` is a plain file whose first line is `line`.
bool receiptHolds(const QString& workFile, const QByteArray& line);

class Receipt {
public:
    Receipt() = default;
    // Removes the receipt unless it is kept.
    ~Receipt();
    Receipt(const Receipt&) = delete;
    Receipt& operator=(const Receipt&) = delete;

    // Makes the receipt of `workFile`, locked, holding `line`, a line break and `note`. False,
    // with errorString(), when it cannot be made whole (nothing of it then stays).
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
