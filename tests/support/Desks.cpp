/*
 * Runs the other desk of the several-desk tests and talks to it over its standard input and
 * output. OtherDesk starts this same program again, filtered to one desk case, with the database
 * file and the namespaces passed in environment variables. In that process serveAsDesk opens the
 * file and answers each request line with one prefixed line. ask, tell and answer write the
 * requests and pick the answers out of everything the child prints. LockWaits swaps the
 * connection's busy handler for one that counts and reports waits.
 */
#include "support/Desks.h"

#include "platform/db/Database.h"
#include "support/FakePrompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <sqlite3.h>
#include <unistd.h>

namespace testing_support {

namespace {

// A non-empty value marks a process as the other desk and carries its database file.
const char* const kDatabaseVariable = "VORSO_OUTRA_ESTACAO";
// The namespaces the other desk enters at its start (see namespacesWord()).
const char* const kNamespacesVariable = "VORSO_OUTRA_ESTACAO_NAMESPACES";
// The request every desk answers with what the system refused of its namespaces.
const QLatin1String kNamespacesRequest("namespaces-recusados");

// What the system refused of this desk's namespaces.
QString& namespacesRefusedHere()
{
    static QString refused;
    return refused;
}

// Answers start with this, so that they stand apart from what the test framework prints.
const QByteArray kAnswer = "VORSO-ESTACAO ";

// Requests and answers are one line each, their words separated by tabs: line breaks and tabs
// inside a word travel escaped.
QByteArray escaped(const QString& text)
{
    QString t = text;
    // Backslashes go first, so the ones added for line breaks and tabs are not doubled: a tab
    // becomes backslash and t.
    t.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
    return t.toUtf8();
}

QString unescaped(const QByteArray& bytes)
{
    const QString t = QString::fromUtf8(bytes);
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A backslash before n or t gives a line break or a tab, and before any other character
        // that character, so two backslashes give one.
        if (t.at(i) == u'\\' && i + 1 < t.size()) {
            const QChar c = t.at(++i);
            out += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
        } else {
            out += t.at(i);
        }
    }
    return out;
}

void answer(const QByteArray& kind, const QString& text)
{
    const QByteArray line = kAnswer + kind + '\t' + escaped(text) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Standard output into a pipe is buffered, so without the flush the test could wait for an
    // answer already written.
    std::fflush(stdout);
}

} // namespace

bool startedAsDesk()
{
    return !qEnvironmentVariableIsEmpty(kDatabaseVariable);
}

void enterDesksNamespaces()
{
    if (startedAsDesk() && !qEnvironmentVariableIsEmpty(kNamespacesVariable))
        namespacesRefusedHere() = enterNamespaces(namespacesOfWord(qgetenv(kNamespacesVariable)));
}

void serveAsDesk(const DeskActions& actions)
{
    // In the suite's ordinary run the desk case is skipped and does nothing.
    if (!startedAsDesk())
        GTEST_SKIP() << "the other desk of the several-desk cases";
    FakePrompter prompter;
    db::open(qEnvironmentVariable(kDatabaseVariable));
    QEventLoop loop;
    QByteArray pending;
    QSocketNotifier requests(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&requests, &QSocketNotifier::activated, &loop, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero also comes when the test closes its end of the pipe, as ~OtherDesk does; a failed
        // read ends serving too.
        if (n <= 0) { // the test is gone
            requests.setEnabled(false);
            loop.quit();
            return;
        }
        // A read may hold part of a line or several lines: whole lines are handled, and the rest
        // waits in `pending`.
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            QStringList words;
            for (const QByteArray& w : line.split('\t'))
                words << unescaped(w);
            const QString action = words.takeFirst();
            if (action == QLatin1String("fim")) {
                answer("ok", {});
                loop.quit();
                return;
            }
            if (action == kNamespacesRequest) {
                answer("ok", namespacesRefusedHere());
                continue;
            }
            const auto it = actions.constFind(action);
            if (it == actions.constEnd()) {
                answer("erro", QStringLiteral("pedido desconhecido: ") + action);
                continue;
            }
            // A thrown error becomes an error answer, so one failed request leaves the desk
            // serving the next.
            try {
                answer("ok", it.value()(words));
            } catch (const db::Error& e) {
                answer("erro", e.message());
            } catch (const std::exception& e) {
                answer("erro", QString::fromLocal8Bit(e.what()));
            }
        }
    });
    loop.exec();
    // The windows opened on request go before the connection they read through.
    closeWindows();
    db::close();
}

void closeWindows()
{
    // Deleting one window deletes the dialogs it owns: each is looked at only while it lives.
    QList<QPointer<QWidget>> windows;
    // Deleting a window deletes the top-level dialogs it owns; QPointer reads null for those
    // instead of dangling.
    for (QWidget* w : QApplication::topLevelWidgets())
        windows << w;
    // Only parentless windows are deleted, and a dialog with a parent goes with it.
    for (const QPointer<QWidget>& w : std::as_const(windows))
        if (w && !w->parentWidget())
            delete w.data();
    // Objects queued with deleteLater are freed now, while the connection they may read through is
    // still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

LockWaits::LockWaits(std::function<void(int wait)> atWait) : m_atWait(std::move(atWait))
{
    // Installing a busy handler drops the connection's busy timeout, so the timeout is read first,
    // to serve as this handler's limit and to be set back.
    m_timeoutMs = db::scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    sqlite3_busy_handler(db::handleOf(db::connection()), &LockWaits::busy, this);
}

LockWaits::~LockWaits()
{
    // Setting the timeout again puts SQLite's own waiting handler back in place of this one.
    sqlite3_busy_timeout(db::handleOf(db::connection()), m_timeoutMs);
}

int LockWaits::busy(void* self, int wait)
{
    auto* waits = static_cast<LockWaits*>(self);
    ++waits->m_count;
    if (waits->m_atWait)
        waits->m_atWait(wait + 1);
    // Returning 0 gives up with a busy error. With a 5000 ms timeout, waits 0 to 499 sleep 10 ms
    // each and wait 500 (501 × 10 = 5010) gives up. `atWait` runs even on that last call.
    constexpr int kStepMs = 10;
    if ((wait + 1) * kStepMs > waits->m_timeoutMs)
        return 0;
    sqlite3_sleep(kStepMs);
    return 1;
}

OtherDesk::OtherDesk(const QString& databaseFile, const QString& deskCase, const QProcessEnvironment& environment,
                     RunNamespaces namespaces)
{
    QProcessEnvironment env = environment;
    env.insert(QString::fromLatin1(kDatabaseVariable), databaseFile);
    env.insert(QString::fromLatin1(kNamespacesVariable), QString::fromLatin1(namespacesWord(namespaces)));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The desk runs its one case whatever shard of the suite this process is.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("VORSO_TEST_COSTS"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + deskCase});
    if (!m_process.waitForStarted(30000))
        ADD_FAILURE() << "the other desk did not start: " << m_process.errorString().toStdString();
}

OtherDesk::~OtherDesk()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The end request followed by end of file stops the desk's loop; a desk not finished within 30
    // s is killed.
    m_process.write("fim\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void OtherDesk::kill()
{
    m_process.kill();
    if (!m_process.waitForFinished(30000))
        ADD_FAILURE() << "the other desk did not end when killed";
}

QString OtherDesk::namespacesRefused()
{
    return ask(kNamespacesRequest);
}

QString OtherDesk::ask(const QString& action, const QStringList& words, int timeoutMs)
{
    tell(action, words);
    return answer(action, timeoutMs);
}

void OtherDesk::tell(const QString& action, const QStringList& words)
{
    QByteArray line = escaped(action);
    for (const QString& w : words)
        line += '\t' + escaped(w);
    m_process.write(line + '\n');
    // Waits up to a second for the line to reach the pipe, not for any answer.
    m_process.waitForBytesWritten(1000);
}

QString OtherDesk::answer(const QString& action, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        m_output += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_output.indexOf('\n')) >= 0) {
            const QByteArray got = m_output.left(end);
            m_output.remove(0, end + 1);
            if (!got.startsWith(kAnswer))
                continue; // the test framework's own lines
            const QByteArray rest = got.mid(kAnswer.size());
            const qsizetype tab = rest.indexOf('\t');
            const QByteArray kind = rest.left(tab);
            const QString text = unescaped(tab < 0 ? QByteArray() : rest.mid(tab + 1));
            if (kind != "ok") {
                ADD_FAILURE() << "the other desk could not " << action.toStdString() << ": " << text.toStdString();
                return {};
            }
            return text;
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || m_process.state() == QProcess::NotRunning) {
            ADD_FAILURE() << "the other desk did not answer " << action.toStdString();
            return {};
        }
        // Waits at most a second at a time, so the timeout and the desk's end are checked again.
        m_process.waitForReadyRead(int(qMin<qint64>(left, 1000)));
    }
}

} // namespace testing_support
