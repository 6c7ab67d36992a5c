#pragma once
// Repair and compaction of the database file Dados.mdb.
//
// The caller (the main window's menu handler) first closes every child window and the
// program's connection (db::close()), calls runRepairDialog, and opens the connection again.
#include <QDialog>
#include <QString>
#include <functional>

class QProgressBar;
class QPushButton;

// Steps of a repair, for whoever must see them happen (tests stop the repair there).
enum class RepairStep {
    Waiting,   // another user holds the database: the repair waits a moment for it
    Locked,    // nobody else writes to the database from now on; nothing is changed yet
    Copying,   // the repaired copy is being written (a work file beside the database, SQLite's
               // journal of the copy beside it); the database is as it was
    Compacted, // the repaired copy (the work file) is whole and sound; the database is as it was
    Replaced,  // the copy took the database's place; the lock is not yet released
};
using RepairObserver = std::function<void(RepairStep)>;

struct RepairResult {
    enum Outcome { Repaired, Busy, Failed };
    Outcome outcome = Failed;
    QString message; // what the clerk is told
    // After a repair: what the clerk must still have done, where the system would not give the
    // repaired file the database's group (which group and mode to give it); empty otherwise.
    QString notice;
};

// Compacts Dados.mdb of `folder` into a work file beside it with SQLite's VACUUM INTO, checks the copy and
// puts it in the database's place. Only while no other desk's program has the database open:
// this program's mark on it is taken alone first (Busy, and nothing changed, while another desk
// holds its own), and shared again on the repaired file at the end. The database is locked first (against writers, and first
// against readers, so that nobody is in the middle of using it), and stays locked until the
// copy took its place: another desk's save made meanwhile waits, and then lands in the
// repaired file or is refused as made in a replaced one. The work file of an earlier repair
// that did not end goes with the next start's sweep. The repaired file takes the group and the mode
// of the file it replaces (maintenance::putInPlace). A failure leaves Dados.mdb as it was.
RepairResult repairDatabase(const QString& folder, const RepairObserver& observer = {});

class TformReparaCompacta : public QDialog {
    Q_OBJECT
public:
    explicit TformReparaCompacta(QWidget* parent = nullptr);

    // Folder of Dados.mdb (the database folder found at start).
    void setDatabaseFolder(const QString& folder) { m_folder = folder; }
    // Told of each step of the repair "Reparar" runs.
    RepairObserver OnStep;

public Q_SLOTS:
    void SpeedButton1Click();

private:
    void runGauge(int from, int to);
    QString m_folder;

    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QProgressBar* Gauge1;
};

// The form while it is open (empty otherwise).

// Shows the repair dialog modally and frees it.
void runRepairDialog(const QString& databaseFolder, QWidget* parent = nullptr);
