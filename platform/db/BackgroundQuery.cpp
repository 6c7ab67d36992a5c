/*
 * Runs one single-value query on a pool thread and hands its answer back on the object's own
 * thread. Each `start` makes a new Shared record, owned by both the object and the worker. The
 * worker opens its own uniquely named connection to the same file and publishes that connection's
 * SQLite handle under the lock. It then runs the query and closes the connection. If the run is
 * still wanted, it queues the answer to the object, which emits `finished` or `failed` only while
 * that run is still the current one. `cancelShared` detaches the object, marks the run cancelled
 * and interrupts the handle while one is published.
 */
#include "platform/db/BackgroundQuery.h"

#include "platform/db/Database.h"

#include <QAtomicInteger>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRunnable>
#include <QSqlDriver>
#include <QThreadPool>
#include <sqlite3.h>

namespace db {

// What one run shares with its worker: whom to answer and the worker's connection, so that
// it can be interrupted. The receiver is cleared (under the lock) when the run is dropped.
struct BackgroundQuery::Shared {
    QMutex lock;
    BackgroundQuery* receiver = nullptr;
    // Set only while the worker holds an open connection, so an interrupt never reaches a closed
    // one.
    sqlite3* handle = nullptr;
    bool cancelled = false;
};

namespace {

// Connection names must be unique across threads; the first run is named "vorso-background-1", the
// next "…-2".
QAtomicInteger<quint64> s_serial;

} // namespace

BackgroundQuery::BackgroundQuery(QObject* parent) : QObject(parent)
{
}

BackgroundQuery::~BackgroundQuery()
{
    // Clears the receiver under the lock, so a worker that finishes later never posts to a deleted
    // object.
    cancelShared();
}

void BackgroundQuery::cancelShared()
{
    if (!m_shared)
        return;
    QMutexLocker locker(&m_shared->lock);
    m_shared->receiver = nullptr;
    m_shared->cancelled = true;
    if (m_shared->handle)
        sqlite3_interrupt(m_shared->handle);
    // The lock is released before the reset, because the reset may destroy the last owner and with
    // it the mutex.
    locker.unlock();
    m_shared.reset();
}

void BackgroundQuery::cancel()
{
    cancelShared();
    // `start` also calls cancelShared, but it sets m_running again itself.
    m_running = false;
}

void BackgroundQuery::start(const QString& sql, const QVariantList& params)
{
    cancelShared();
    auto shared = std::make_shared<Shared>();
    shared->receiver = this;
    m_shared = shared;
    m_running = true;
    // Read here, on the caller's thread, from the program's own connection.
    const QString file = connection().databaseName();
    const QString name = QStringLiteral("vorso-background-%1").arg(++s_serial);
    // The worker keeps its copy of `shared` alive after the object has dropped it.
    QThreadPool::globalInstance()->start([shared, file, name, sql, params] {
        QVariant value;
        QString error;
        bool ok = false;
        {
            QMutexLocker locker(&shared->lock);
            // Cancelled before a pool thread picked the run up: no connection is opened.
            if (shared->cancelled)
                return;
        }
        try {
            QSqlDatabase database = open(file, name);
            {
                QMutexLocker locker(&shared->lock);
                shared->handle = handleOf(database);
                // Covers a cancel that came while the connection was opening; the answer is
                // dropped below either way.
                if (shared->cancelled && shared->handle)
                    sqlite3_interrupt(shared->handle);
            }
            try {
                value = scalar(database, sql, params);
                ok = true;
            } catch (const Error& e) {
                error = e.message();
            }
            {
                QMutexLocker locker(&shared->lock);
                shared->handle = nullptr;
            }
        } catch (const Error& e) {
            error = e.message();
        }
        // Runs even when opening failed; close returns at once for a name not registered.
        close(name);
        QMutexLocker locker(&shared->lock);
        // A cancelled or detached run reports nothing, neither value nor error.
        if (!shared->receiver || shared->cancelled)
            return;
        BackgroundQuery* receiver = shared->receiver;
        // Queued to the receiver's thread; dropped by Qt if the receiver is gone by then.
        QMetaObject::invokeMethod(
            receiver,
            [receiver, shared, ok, value, error] {
                if (receiver->m_shared != shared)
                    return; // a newer run replaced this one
                // Cleared before emitting, so a slot sees isRunning() false and may call start
                // again.
                receiver->m_shared.reset();
                receiver->m_running = false;
                if (ok)
                    Q_EMIT receiver->finished(value);
                else
                    Q_EMIT receiver->failed(error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace db
