#pragma once
// The backup and restore dialog of the database file Dados.mdb.
//
// The caller (the main window's menu handlers) first closes every child window and the
// program's connection (db::close()), then calls runBackupDialog or runRestoreDialog, and
// afterwards opens the connection again - except after a restore, which ends the program.
#include "core/database/BackupFile.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// Steps of a restore, for whoever must see them happen (tests stop the restore there).
enum class RestoreStep {
    Checking, // the archive's database is whole in its work file; its soundness is checked next
};
using RestoreObserver = std::function<void(RestoreStep)>;

// Restores Dados.mdb from `archive` with `backup` into `folder`, saying what happens in message
// boxes over `parent`. Only while no other desk's program has the database open: this program's
// mark on it is taken alone first (the database is in use, and nothing changes, while another
// desk holds its own). The database is locked against every other user throughout. The
// archive's database is written into a work file beside Dados.mdb (".Dados.mdb.XXXXXX": hidden,
// a name no clerk gives a file, locked while the restore lives, so that no start or restore at
// another desk takes it for a leftover), checked, and takes the database's place in one rename
// only when sound, with the group and the mode of the file it replaces (maintenance::putInPlace);
// anything else leaves Dados.mdb as it was. True when restored.
bool restoreDatabase(TBackupFile& backup, const QString& archive, const QString& folder, QWidget* parent = nullptr,
                     const RestoreObserver& observer = {});

class TformBackupRest : public QDialog {
    Q_OBJECT
public:
    explicit TformBackupRest(QWidget* parent = nullptr);

    // Folder of Dados.mdb (the database folder found at start).
    void setDatabaseFolder(const QString& folder) { m_folder = folder; }
    QString databaseFile() const;
    // True once a restore was attempted: the program must end and start again on the file.
    bool programMustEnd() const { return m_mustEnd; }
    // "Restaurar Backup": the restore button instead of the copy button. Each button acts only
    // in its own dialog, however it is pressed.
    void modoRestauracao();

    TBackupFile Backup;
    // Told of each step of the restore "Restaurar" runs.
    RestoreObserver OnStep;

public Q_SLOTS:
    void btnCopiaClick();
    void btnRestauraClick();

protected:
    void reject() override;

private:
    void BackupProgress(const QString& fileName, int percent, bool& cont);
    void BackupNeedDisk(int disk, bool& cont);
    void restoreDatabase(const QString& archive);

    QString m_folder;
    bool m_mustEnd = false;
    bool m_restore = false;

    QPushButton* btnCopia;
    QPushButton* btnRestaura;
    QPushButton* SpeedButton2;
    QLabel* Label1;
    QLabel* Label2;
    QProgressBar* ProgressBar1;
    QListWidget* lbArquivos;
    QListWidget* ListBox1;
};

// The form while it is open (empty otherwise).

// "Gravar Backup": shows the dialog modally and frees it.
void runBackupDialog(const QString& databaseFolder, QWidget* parent = nullptr);
// "Restaurar Backup": shows the dialog modally and frees it. Returns true when a restore was
// attempted; the caller then ends the program instead of opening the connection again.
bool runRestoreDialog(const QString& databaseFolder, QWidget* parent = nullptr);

// Name proposed for a new backup: "Vorso - dd-MM-yyyy.bkp" with today's date.
QString proposedBackupName();
