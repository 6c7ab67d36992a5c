/*
 * Runs HTTP and HTTPS requests through libcurl easy handles. A Client owns one handle guarded by
 * its mutex. perform takes that lock through lockForTransfer, resets and sets up the handle, then
 * runs curl_easy_perform inside runWithoutFreezing, while the write and progress callbacks fill a
 * Transfer that the caller's progress callback reads. Failures become Error with Portuguese text
 * from describe. canConnect probes reachability on a handle of its own; every handle gets the
 * certificate bundle held in a global under its own mutex.
 */
#include "platform/net/Http.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <curl/curl.h>
#include <exception>
#include <mutex>

namespace net {

namespace {

// Read at each transfer and settable from any thread, hence the mutex.
QString g_caBundle;
QMutex g_caMutex;

// Shared by the worker thread running curl, whose callbacks write it, and the waiting thread,
// which reads the atomic counters for progress; body is read only after the transfer has ended.
struct Transfer {
    QByteArray body;
    CancelFlag cancel;
    std::atomic<qint64> received{0};
    std::atomic<qint64> total{0};
};

// Returning fewer bytes than were given would make curl abort the transfer with a write error.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    t->body.append(data, qsizetype(size * count));
    return size * count;
}

// A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK; an empty cancel flag never
// cancels.
int watch(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    t->received = dlnow;
    t->total = dltotal;
    return (t->cancel && t->cancel->load()) ? 1 : 0;
}

// Falls back to the whole text when no host can be parsed, so messages still name something.
QString hostOf(const QString& url)
{
    const QString host = QUrl(url).host();
    return host.isEmpty() ? url : host;
}

void applyTls(CURL* h)
{
    // VERIFYHOST 2 requires the certificate to match the host name.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString bundle = caBundle();
    // Without a bundle curl keeps its default certificate store.
    if (!bundle.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, bundle.toLocal8Bit().constData());
}

} // namespace

Error::Error(const QString& message, int code, bool cancelled)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_cancelled(cancelled)
{
}

void ensureCurl()
{
    // curl_global_init is not thread-safe, so it runs exactly once even when clients are created
    // from several threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void setCaBundle(const QString& file)
{
    QMutexLocker lock(&g_caMutex);
    g_caBundle = file;
}

QString caBundle()
{
    QMutexLocker lock(&g_caMutex);
    return g_caBundle;
}

QString describe(int code, const QString& host)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Não foi possível encontrar o servidor %1. Verifique a conexão com a internet.").arg(host);
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Não foi possível encontrar o servidor proxy. Verifique as configurações do Proxy.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao servidor %1. A conexão foi recusada ou o servidor está fora do ar.")
            .arg(host);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor %1 não respondeu no tempo esperado.").arg(host);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("O certificado de segurança do servidor %1 não pôde ser verificado. A conexão foi interrompida.")
            .arg(host);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Não foi possível estabelecer uma conexão segura com o servidor %1.").arg(host);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor %1 recusou o usuário ou a senha.").arg(host);
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Operação cancelada.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("A conexão com o servidor %1 foi interrompida.").arg(host);
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("O servidor %1 deu uma resposta inesperada.").arg(host);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Endereço inválido: %1.").arg(host);
    // Codes without their own text show curl's English description beside the host.
    default:
        return QStringLiteral("Erro de comunicação com o servidor %1 (%2).")
            .arg(host, QString::fromLatin1(curl_easy_strerror(CURLcode(code))));
    }
}

void runWithoutFreezing(const std::function<void()>& work, const std::function<void()>& tick)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application, or off the main thread, there is no window to keep painting: the
    // work runs inline and tick runs once.
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        if (tick)
            tick();
        return;
    }
    // An exception does not cross threads by itself: it is caught on the worker and rethrown here
    // after the wait.
    std::exception_ptr failure;
    // Capturing by reference holds because this function waits for the work before it returns.
    QFuture<void> future = QtConcurrent::run([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    if (tick) {
        QObject::connect(&timer, &QTimer::timeout, tick);
        timer.start(100);
    }
    watcher.setFuture(future);
    // Skips the loop when the work has already ended. ExcludeUserInputEvents lets painting and
    // timers run but holds back clicks and keys during the wait.
    if (!future.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Waits for the worker in every case before the captured locals go out of scope.
    future.waitForFinished();
    // A last tick, so the progress shows the final counts.
    if (tick)
        tick();
    if (failure)
        std::rethrow_exception(failure);
}

Client::Client()
{
    // A failed curl_easy_init leaves the handle null; perform then throws.
    ensureCurl();
    m_handle = curl_easy_init();
}

Client::~Client()
{
    if (m_handle)
        curl_easy_cleanup(static_cast<CURL*>(m_handle));
}

void Client::setProxy(const Proxy& proxy)
{
    QMutexLocker lock(&m_mutex);
    m_proxy = proxy;
}

Proxy Client::proxy() const
{
    QMutexLocker lock(&m_mutex);
    return m_proxy;
}

void lockForTransfer(QMutex& mutex)
{
    // On the main thread a second call can only come from inside the wait of the first
    // (a timer, a repaint): it must not deadlock, nor share the handle in use.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        if (!mutex.tryLock())
            throw Error(QStringLiteral("Outra comunicação pela internet está em andamento. Aguarde e tente novamente."));
    } else {
        mutex.lock();
    }
}

Response Client::perform(const Request& request, const Progress& progress, const CancelFlag& cancel)
{
    lockForTransfer(m_mutex);
    // Adopts the lock taken above so it is released on every exit, including each throw.
    std::unique_lock<QMutex> lock(m_mutex, std::adopt_lock);
    auto* h = static_cast<CURL*>(m_handle);
    if (!h)
        throw Error(QStringLiteral("Não foi possível iniciar a comunicação pela internet."));
    // Clears the options left by the previous request; curl keeps the handle's open connections
    // and cookies.
    curl_easy_reset(h);

    Transfer transfer;
    transfer.cancel = cancel;
    // These arrays live until the function returns, so they cover the whole transfer.
    const QByteArray url = request.url.toUtf8();
    const QByteArray agent = m_userAgent;
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    const QByteArray proxyHost = m_proxy.host.toUtf8();
    const QByteArray proxyUser = m_proxy.user.toUtf8();
    const QByteArray proxyPassword = m_proxy.password.toUtf8();

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // An empty cookie file turns on curl's cookie engine without reading a file, so cookies
    // persist between requests on this handle.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // Only web protocols are allowed, whatever the address names.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // What began secure stays secure: a redirect from HTTPS to plain HTTP is refused.
    const bool secure = request.url.trimmed().startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    if (request.timeoutMs == 0) {
        // No overall limit (large downloads), but a transfer that stalls for a minute ends.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    }
    applyTls(h);
    if (!agent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
    // In the else branch an empty proxy string turns proxies off, including any set in the
    // environment.
    if (m_proxy.enabled && !m_proxy.host.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_PROXY, proxyHost.constData());
        curl_easy_setopt(h, CURLOPT_PROXYPORT, long(m_proxy.port));
        if (!m_proxy.user.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    }
    if (!request.user.isEmpty() || !request.password.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_slist* headers = nullptr;
    // The client's Accept header goes first; the request's headers follow in their order.
    if (!m_accept.isEmpty())
        headers = curl_slist_append(headers, ("Accept: " + m_accept).constData());
    for (const QByteArray& header : request.headers)
        headers = curl_slist_append(headers, header.constData());
    if (headers)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    // curl uses request.body in place, without a copy, so it must not change during the transfer.
    if (request.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // Progress callbacks run only while NOPROGRESS is off; watch is also where cancellation is
    // checked.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, watch);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

    CURLcode code = CURLE_OK;
    // The progress tick runs on the caller's thread every 100 ms while curl works, reading the
    // atomic counters.
    runWithoutFreezing([&] { code = curl_easy_perform(h); },
                       progress ? std::function<void()>([&] { progress(transfer.received, transfer.total); })
                                : std::function<void()>());
    if (headers) {
        // The option is cleared before the list is freed, so the handle never points at freed
        // memory.
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
    }
    if (code != CURLE_OK) {
        const bool cancelled = code == CURLE_ABORTED_BY_CALLBACK;
        // An HTTPS address is always allowed: only a redirect can lead elsewhere.
        if (secure && code == CURLE_UNSUPPORTED_PROTOCOL)
            throw Error(QStringLiteral("O servidor %1 redirecionou para um endereço sem conexão segura. "
                                       "A comunicação foi interrompida.")
                            .arg(hostOf(request.url)),
                        code, false);
        throw Error(describe(code, hostOf(request.url)), code, cancelled);
    }
    Response response;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    response.body = std::move(transfer.body);
    return response;
}

Response Client::get(const QString& url, int timeoutMs)
{
    Request request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    return perform(request);
}

bool Client::canConnect(const QString& url, int timeoutMs, const CancelFlag& cancel, QString* why) const
{
    ensureCurl();
    // Only the proxy settings are read under the mutex. The probe uses a handle of its own, so it
    // neither waits for nor disturbs a transfer on this client.
    QString target = url;
    {
        QMutexLocker lock(&m_mutex);
        // A proxy without a port is tried on 80.
        if (m_proxy.enabled && !m_proxy.host.isEmpty())
            target = QStringLiteral("http://%1:%2/").arg(m_proxy.host).arg(m_proxy.port > 0 ? m_proxy.port : 80);
    }
    // A bare host gets a scheme so QUrl can parse it.
    if (!target.contains(QLatin1String("://")))
        target.prepend(QLatin1String("http://"));
    {
        // Reachability only: a plain TCP connection to the host and port, no TLS handshake.
        const QUrl parsed(target);
        const int port = parsed.port(parsed.scheme() == QLatin1String("https") ? 443 : 80);
        target = QStringLiteral("http://%1:%2/").arg(parsed.host()).arg(port);
    }
    CURL* h = curl_easy_init();
    if (!h) {
        if (why)
            *why = QStringLiteral("Não foi possível iniciar a comunicação pela internet.");
        return false;
    }
    Transfer transfer;
    transfer.cancel = cancel;
    const QByteArray u = target.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, u.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // CONNECT_ONLY stops after the TCP connection and sends no request.
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    // The target is already the proxy itself, so the probe goes direct.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, watch);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    CURLcode code = CURLE_OK;
    runWithoutFreezing([&] { code = curl_easy_perform(h); });
    curl_easy_cleanup(h);
    // A cancel counts even when the connection succeeded.
    const bool cancelled = cancel && cancel->load();
    if (code == CURLE_OK && !cancelled)
        return true;
    if (why)
        *why = describe(cancelled ? CURLE_ABORTED_BY_CALLBACK : code, QUrl(target).host());
    return false;
}

Client& download()
{
    // Made once, on the first call (static initialisation is thread-safe), and never deleted, so
    // it stays usable through program exit.
    static Client* client = [] {
        auto* c = new Client;
        c->setUserAgent("Mozilla/3.0 (compatible; Halvorin)");
        c->setAccept("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        return c;
    }();
    return *client;
}

} // namespace net
