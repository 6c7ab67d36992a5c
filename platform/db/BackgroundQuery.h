#pragma once
// A single-value query (a count, a total) run in a worker thread on a connection of its own,
// so that the window stays responsive while it runs. The answer comes back on the thread
// that owns the object. Starting again, cancelling or destroying the object interrupts the
// query running and drops its answer.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace db {

class BackgroundQuery : public QObject {
    Q_OBJECT
public:
    explicit BackgroundQuery(QObject* parent = nullptr);
    ~BackgroundQuery() override;

    // Runs `sql` (first column of the first row) on the database file of the program's
    // connection; a query still running is interrupted first.
    void start(const QString& sql, const QVariantList& params);
    void cancel();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void finished(const QVariant& value);
    void failed(const QString& message);

private:
    struct Shared;
    void cancelShared();
    std::shared_ptr<Shared> m_shared;
    bool m_running = false;
};

} // namespace db
