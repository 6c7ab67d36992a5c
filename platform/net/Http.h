#pragma once
// HTTP and HTTPS through libcurl. A call blocks its caller but never the window: on the
// main thread the transfer runs on a worker while a local event loop keeps painting.
// TLS peers are always verified (system store unless another bundle is set).
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

namespace net {

// A transfer that failed (connection, TLS, time-out, cancelled). message() is Portuguese.
class Error : public std::runtime_error {
public:
    Error(const QString& message, int code = 0, bool cancelled = false);
    QString message() const { return m_message; }
    int code() const { return m_code; }
    bool cancelled() const { return m_cancelled; }

private:
    QString m_message;
    int m_code;
    bool m_cancelled;
};

struct Proxy {
    bool enabled = false;
    QString host;
    int port = 0;
    QString user;
    QString password;
};

// Set from another thread to stop a transfer at the next chance.
using CancelFlag = std::shared_ptr<std::atomic_bool>;
inline CancelFlag newCancelFlag()
{
    return std::make_shared<std::atomic_bool>(false);
}

// Bytes received so far and expected in all (0 when unknown); called on the caller's thread.
using Progress = std::function<void(qint64 received, qint64 total)>;

struct Request {
    QString url;
    QByteArray method = "GET";
    QByteArray body;
    QList<QByteArray> headers; // "Name: value"
    QString user;              // basic authentication, sent with the first request
    QString password;
    int connectTimeoutMs = 20000;
    int timeoutMs = 60000; // whole transfer; 0 = no limit (a stalled transfer still ends)
    bool followRedirects = true;
};

struct Response {
    int status = 0;
    QByteArray body;
    bool ok() const { return status >= 200 && status < 300; }
};

class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void setProxy(const Proxy& proxy);
    Proxy proxy() const;
    void setUserAgent(const QByteArray& agent) { m_userAgent = agent; }
    void setAccept(const QByteArray& accept) { m_accept = accept; }

    // Runs one request; throws Error when no reply came. An HTTP error status is a reply.
    Response perform(const Request& request, const Progress& progress = {}, const CancelFlag& cancel = {});
    Response get(const QString& url, int timeoutMs = 60000);

    // Tries a connection to the address's host (or to the proxy, when one is set). When it
    // fails, `why` (when given) says why, in Portuguese (describe()).
    bool canConnect(const QString& url, int timeoutMs = 20000, const CancelFlag& cancel = {}, QString* why = nullptr) const;

private:
    mutable QMutex m_mutex;
    void* m_handle = nullptr; // one handle per client: keeps cookies and connections
    Proxy m_proxy;
    QByteArray m_userAgent;
    QByteArray m_accept;
};

// The program's client for the update check and download; it carries the proxy settings.
Client& download();

// Certificate bundle that verifies peers (tests); empty = the system store.
void setCaBundle(const QString& file);
QString caBundle();

// Portuguese text for a curl failure code.
QString describe(int curlCode, const QString& host);

// Runs work on a worker thread while the window keeps painting (or directly when not
// on the main thread). tick is called on the caller's thread now and then while waiting.
void runWithoutFreezing(const std::function<void()>& work, const std::function<void()>& tick = {});

// Locks a client for one transfer; on the main thread a client already busy refuses
// (throws Error) instead of waiting inside its own wait.
void lockForTransfer(QMutex& mutex);

// Makes sure libcurl is initialised (thread-safe).
void ensureCurl();

} // namespace net
