#pragma once
// Two desks of one office on one database file, for the tests of what desks do to each other.
//
// The test's own process is one desk: the program's connection on the test database, the forms
// the test opens. OtherDesk starts the other one: this same test program again, running its desk
// case (see serveAsDesk), a program process of its own with the database file as its program's
// connection. The other desk does what it is asked by name, one request at a time (open a form
// and leave it open with a page shown, read a value, hold a write open, restore a backup...),
// and answers when it is done; between two requests it runs its event loop, as the idle program
// of a clerk who walked away does.
//
// A test program with desk cases declares what its other desk can do and one case that serves
// them:
//
//     const testing_support::DeskActions& actions() { ... {"abre-patronal", [](const QStringList&) {...}} ... }
//     TEST(OtherDesk, Serves) { testing_support::serveAsDesk(actions()); }
//
//     testing_support::OtherDesk a(database.file(), "OtherDesk.Serves");
//     a.ask("abre-patronal");      // desk A shows the employer picker
//     ... desk B (this process) saves ...
#include "support/StoppedRun.h"

#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace testing_support {

// One thing the other desk can be asked: gets the request's words, answers one line of text
// (a thrown db::Error or std::exception is answered as an error).
using DeskAction = std::function<QString(const QStringList& words)>;
using DeskActions = QHash<QString, DeskAction>;

// True in the process started as the other desk.
bool startedAsDesk();

// The body of a program's desk case: skipped unless this process was started as the other desk;
// then opens the database given as the program's connection, answers to a scripted prompter (no
// dialog ever waits), and runs the requests until told to end. What the requests opened is
// closed at the end.
void serveAsDesk(const DeskActions& actions);

// Closes (deletes) every window of this process: what a desk opened on request.
void closeWindows();

// For the test program's main, before anything else is made: a process started as the other desk
// in namespaces of its own enters them now, while it has one thread; what the system refused is
// answered to OtherDesk::namespacesRefused().
void enterDesksNamespaces();

// The waits of this desk for another desk's lock, counted while the object lives: each time the
// program's connection finds the database locked by another connection, SQLite asks its busy
// handler whether to wait and try again. This one waits as the program's own wait does (a few
// milliseconds at a time, up to the connection's busy timeout), counting each wait, and first
// runs `atWait` with the number of the wait in this lock (1 the first time): a test may then tell
// the other desk to end its write, knowing this desk is waiting. The connection's own wait comes
// back when the object goes.
class LockWaits {
public:
    explicit LockWaits(std::function<void(int wait)> atWait = {});
    ~LockWaits();
    LockWaits(const LockWaits&) = delete;
    LockWaits& operator=(const LockWaits&) = delete;

    // The waits so far, all locks together.
    int count() const { return m_count; }

private:
    static int busy(void* self, int wait);
    std::function<void(int)> m_atWait;
    int m_timeoutMs = 0;
    int m_count = 0;
};

class OtherDesk {
public:
    // Starts the other desk on `databaseFile`, running the case `deskCase` ("Suite.Case") of this
    // test program, in `environment` (this process's by default) and in `namespaces` (see
    // RunNamespaces: this process's by default; in namespaces of its own the desk is the superuser
    // of its user namespace and may mount what it likes in its mount namespace). The test fails
    // when it does not start.
    OtherDesk(const QString& databaseFile, const QString& deskCase,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(), RunNamespaces namespaces = {});
    ~OtherDesk();
    OtherDesk(const OtherDesk&) = delete;
    OtherDesk& operator=(const OtherDesk&) = delete;

    // Runs `action` with `words` at the other desk and returns its answer. An error answered, or
    // no answer within `timeoutMs`, fails the test (and returns an empty text).
    QString ask(const QString& action, const QStringList& words = {}, int timeoutMs = 60000);
    // Asks the other desk to run `action` and goes on at once, without waiting for it: for a
    // request this desk cannot wait for, being itself held up (in the middle of a save the
    // other desk keeps waiting). answer() collects what it answered.
    void tell(const QString& action, const QStringList& words = {});
    // What the other desk answered to the request told last (as ask() answers).
    QString answer(const QString& action, int timeoutMs = 60000);
    // Ends the other desk where it stands, as a crash or a power cut ends a program (SIGKILL),
    // and waits for its end: the locks it held are gone then.
    void kill();
    // What the system refused of the namespaces the desk was started in (the step and why), empty
    // when the desk is in them.
    QString namespacesRefused();

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace testing_support
