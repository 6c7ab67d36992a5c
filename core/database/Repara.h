#pragma once
// Repair and compaction of the database file Dados.mdb.
//
// The caller (the main window's menu handler) first closes every child window and the
// program's connection (db::close()), calls runRepairDialog, and opens the connection again.
#include <QDialog>
#include <QString>

class QProgressBar;
class QPushButton;

class TformReparaCompacta : public QDialog {
    Q_OBJECT
public:
    explicit TformReparaCompacta(QWidget* parent = nullptr);

    // Folder of Dados.mdb (the database folder found at start).
    void setDatabaseFolder(const QString& folder) { m_folder = folder; }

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
