#pragma once
// A window that tells the clerk why the program waits for work at another desk or in another run,
// waits until that work ends and then goes on by itself; the clerk may leave instead ("Sair").
//
// A desk that starts, or opens its database again, while a repair or a restore at another desk has
// the database to itself says so and opens nothing until that work ends and this desk's program
// can hold its mark on the database again (the file the work left under the name). A database
// that another program locked whole is said as such, and waited for likewise.
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class MaintenanceWait : public QDialog {
    Q_OBJECT
public:
    // Says what `why` answers while it answers a text (asked again every quarter of a second, the
    // text said anew when it changes); accepted once it answers none, rejected by "Sair".
    MaintenanceWait(const QString& text, std::function<QString()> why, QWidget* parent = nullptr);

    QLabel* lblAviso = nullptr;
    QPushButton* btnSair = nullptr;

private:
    void tryAgain();
    std::function<QString()> m_why;
    QTimer* m_timer = nullptr;
};

// Waits with the window above, over `parent`, while `busy` answers true. True once it answers
// false (at once when it does so now), false when the clerk chose to leave.
bool waitWhile(const QString& text, const std::function<bool()>& busy, QWidget* parent = nullptr);
// The same, saying what `why` answers while it answers a text, until it answers none.
bool waitWhile(const std::function<QString()>& why, QWidget* parent = nullptr);

// Holds this program's mark on `databaseFile` (DeskMark::program()), waiting with the window above
// while another desk repairs or restores the database, or another program holds it locked. False
// when the clerk chose to leave.
bool markDatabase(const QString& databaseFile, QWidget* parent = nullptr);
