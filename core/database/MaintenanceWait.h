#pragma once
// What a desk shows when it starts, or opens its database again, while a repair or a restore at
// another desk has the database to itself: it says so and opens nothing until that work ends and
// this desk's program can hold its mark on the database again (the file the work left under the
// name); the clerk may leave instead.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

class MaintenanceWait : public QDialog {
    Q_OBJECT
public:
    explicit MaintenanceWait(const QString& databaseFile, QWidget* parent = nullptr);

    QLabel* lblAviso = nullptr;
    QPushButton* btnSair = nullptr;

private:
    void tryAgain();
    QString m_file;
    QTimer* m_timer = nullptr;
};

// Holds this program's mark on `databaseFile` (DeskMark::program()), waiting with the dialog above
// while another desk repairs or restores the database. False when the clerk chose to leave.
bool markDatabase(const QString& databaseFile, QWidget* parent = nullptr);
