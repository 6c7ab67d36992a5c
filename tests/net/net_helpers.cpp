/*
 * Fixtures for the network tests: a certificate authority made once with the openssl tool and
 * cached for the build, a pool of test servers all run by one Python process, a loopback port
 * nobody listens on, an SMS gateway set-up in the settings, and a few database rows. PyServer
 * borrows a free pooled server of the same kind from the running Python process, or asks that
 * process for a new one by writing a JSON line to its input and reading the port from its reply.
 * Routes reach the server through a routes.json file in the server's own temporary folder, and
 * requests come back through log.jsonl there. The destructor empties both files and frees the
 * server for the next test, and stopPool ends everything when the application shuts down.
 */
#include "net_helpers.h"

#include <QJsonArray>

#include "core/config/Settings.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace nettest {

namespace {

// Runs openssl in folder and throws with its error output when it has not finished within 60 s or
// exits non-zero.
void openssl(const QStringList& arguments, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error(("openssl failed: " + p.readAllStandardError()).toStdString());
}

} // namespace

const TestCa& testCa()
{
    // Made once per build and kept in the build's test cache: every test program of the build
    // uses the same authority.
    static TestCa ca;
    // A non-empty caFile means this process already has the paths, so the lock and the file checks
    // are skipped.
    if (!ca.caFile.isEmpty())
        return ca;
    const QDir cache(QStringLiteral(VORSO_TEST_CACHE));
    if (!cache.mkpath(QStringLiteral(".")))
        throw std::runtime_error("could not create the test cache folder");
    const QString f = cache.filePath(QStringLiteral("test-ca"));
    // The lock file keeps test programs of the same build that run in parallel from creating the
    // authority at the same time.
    QLockFile lock(f + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("could not lock the test certificate authority");
    // server.key present means a complete set, because the folder only appears through the rename
    // below, after all three openssl steps. An interrupted run leaves only the ".new" folder,
    // which is deleted here before starting again.
    if (!QFileInfo::exists(QDir(f).filePath(QStringLiteral("server.key")))) {
        const QString fresh = f + QStringLiteral(".new");
        QDir(fresh).removeRecursively();
        if (!cache.mkpath(fresh))
            throw std::runtime_error("could not create the certificate folder");
        QFile ext(QDir(fresh).filePath(QStringLiteral("ext.cnf")));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
        ext.close();
        // The steps must run in this order: a self-signed CA, then the server key and signing
        // request, then the request signed by that CA.
        openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "3650", "-subj",
                 "/CN=Vorso Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                 "keyUsage=critical,keyCertSign,cRLSign"},
                fresh);
        openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
                fresh);
        openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                 "server.pem", "-days", "3650", "-extfile", "ext.cnf"},
                fresh);
        // Removes any leftover target folder so the rename can put the fresh set in place.
        QDir(f).removeRecursively();
        if (!QDir().rename(fresh, f))
            throw std::runtime_error("could not store the test certificate authority");
    }
    // The paths are set only after the lock is held. The lock is released when the function
    // returns.
    ca.caFile = QDir(f).filePath(QStringLiteral("ca.pem"));
    ca.certFile = QDir(f).filePath(QStringLiteral("server.pem"));
    ca.keyFile = QDir(f).filePath(QStringLiteral("server.key"));
    return ca;
}

// The running servers of this test program, all in one Python process (started with the first
// server asked for). A server is started the first time a test asks for its kind and handed to
// later tests with its routes and log emptied; all stop when the program ends (they also stop by
// themselves when their input closes).
struct PooledServer {
    // Joined mode and extra arguments; a server is only reused for an equal kind.
    QString kind; // mode and extra arguments
    QTemporaryDir dir;
    int port = 0;
    bool busy = false;
    // Matched against pythonStarts so that a server of a Python process that has since been
    // replaced is not handed out.
    int python = 0; // which start of the Python process serves it

    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

namespace {

std::vector<PooledServer*>& pool()
{
    // Holds raw pointers to every server started. They are deleted only by stopPool.
    static std::vector<PooledServer*> servers;
    return servers;
}

QProcess*& python()
{
    // Null until the first server is asked for. runningPython replaces it when it is no longer
    // running.
    static QProcess* process = nullptr;
    return process;
}

// Counts the starts of the Python process: a server of an earlier one is gone.
int& pythonStarts()
{
    static int starts = 0;
    return starts;
}

void stopPool()
{
    // Closing the input lets the servers stop by themselves. If the process has not ended within 3
    // s it is killed, and the pooled servers are deleted together with their temporary folders.
    if (QProcess* p = python()) {
        p->closeWriteChannel();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
        delete p;
        python() = nullptr;
    }
    for (PooledServer* server : pool())
        delete server;
    pool().clear();
}

QProcess& runningPython()
{
    QProcess*& p = python();
    // A running process is reused. Otherwise it is replaced and pythonStarts goes up, which makes
    // every older pooled server ineligible for reuse.
    if (p && p->state() == QProcess::Running)
        return *p;
    delete p;
    p = new QProcess;
    ++pythonStarts();
    // Python's error output goes to the test's own, so a failing server shows its errors there.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(VORSO_TEST_PYTHON),
             {QStringLiteral(VORSO_TEST_DATA "/net/net_servers.py"), QStringLiteral("many"), QStringLiteral("--cert"),
              testCa().certFile, QStringLiteral("--key"), testCa().keyFile});
    if (!p->waitForStarted(60000))
        throw std::runtime_error(
            ("the tests' Python interpreter " VORSO_TEST_PYTHON " did not start: " + p->errorString()).toStdString());
    return *p;
}

// The request carries the mode plus the log and routes paths in the new server's temporary folder.
// Extra arguments map to options: {"--password","x"} adds password "x". A "--password" with
// nothing after it, or any unknown argument, throws.
PooledServer* startServer(const QString& mode, const QStringList& extra, const QString& kind)
{
    auto server = std::make_unique<PooledServer>();
    server->kind = kind;
    QJsonObject asked;
    asked.insert(QStringLiteral("mode"), mode);
    asked.insert(QStringLiteral("log"), server->file("log.jsonl"));
    asked.insert(QStringLiteral("routes"), server->file("routes.json"));
    for (qsizetype i = 0; i < extra.size(); ++i) {
        if (extra[i] == QLatin1String("--starttls"))
            asked.insert(QStringLiteral("starttls"), true);
        else if (extra[i] == QLatin1String("--password") && i + 1 < extra.size())
            asked.insert(QStringLiteral("password"), extra[++i]);
        else
            throw std::runtime_error(("unknown test server option " + extra[i]).toStdString());
    }
    // Checked before runningPython sets the pointer, so stopPool is registered once per program
    // even if Python is restarted later.
    const bool first = python() == nullptr;
    QProcess& p = runningPython();
    p.write(QJsonDocument(asked).toJson(QJsonDocument::Compact) + '\n');
    QByteArray line;
    // Reads until a whole line has arrived, waiting up to 60 s for each read.
    while (!line.contains('\n')) {
        if (!p.waitForReadyRead(60000))
            throw std::runtime_error("test server did not report its port");
        line += p.readLine();
    }
    // The port is the number after the first five characters of the reply. Anything that does not
    // parse to a positive number throws, with the reply in the message.
    server->port = line.trimmed().mid(5).toInt();
    server->python = pythonStarts();
    if (server->port <= 0)
        throw std::runtime_error(("test server did not start: " + line).toStdString());
    if (first)
        qAddPostRoutine(stopPool);
    // The pool keeps the server after it is handed out, so later tests can reuse it.
    pool().push_back(server.get());
    return server.release();
}

} // namespace

PyServer::PyServer(const QString& mode, const QStringList& extra) : m_mode(mode)
{
    // The server taken must be free, of the same kind, and served by the current Python process,
    // which must be running. Asking twice for "http" in one test starts a second server, because
    // the first is busy.
    const QString kind = (QStringList{mode} + extra).join(u'\n');
    for (PooledServer* candidate : pool()) {
        if (!candidate->busy && candidate->kind == kind && candidate->python == pythonStarts() && python()
            && python()->state() == QProcess::Running) {
            m_server = candidate;
            break;
        }
    }
    if (!m_server)
        m_server = startServer(mode, extra, kind);
    m_server->busy = true;
    m_port = m_server->port;
}

PyServer::~PyServer()
{
    // Ready for the next test: no routes, nothing received.
    QFile::remove(m_server->file("routes.json"));
    QFile log(m_server->file("log.jsonl"));
    if (log.exists())
        log.resize(0);
    m_server->busy = false;
}

QString PyServer::url() const
{
    // Only mode "https" gives an https URL; every other mode gives http.
    const QString scheme = m_mode == QLatin1String("https") ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_port);
}

void PyServer::route(const QString& path, const QByteArray& body, int status, const QString& type)
{
    QJsonObject r;
    r.insert(QStringLiteral("status"), status);
    r.insert(QStringLiteral("body_b64"), QString::fromLatin1(body.toBase64()));
    r.insert(QStringLiteral("type"), type);
    // m_routes belongs to this PyServer, so each call rewrites the whole file with every route set
    // through it. QSaveFile replaces the file only on commit, so the server never reads it half
    // written.
    m_routes.insert(path, r);
    QSaveFile f(m_server->file("routes.json"));
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(m_routes).toJson());
    f.commit();
}

void PyServer::routeWhen(const QString& path, const QByteArray& contains, const QByteArray& body, int status, const QString& type)
{
    // Adds one more alternative to the path's "when" list and keeps the route's other fields. For
    // a path without a route, the object holds only "when".
    QJsonObject r = m_routes.value(path).toObject();
    QJsonArray when = r.value(QStringLiteral("when")).toArray();
    QJsonObject alt;
    alt.insert(QStringLiteral("contains_b64"), QString::fromLatin1(contains.toBase64()));
    alt.insert(QStringLiteral("status"), status);
    alt.insert(QStringLiteral("body_b64"), QString::fromLatin1(body.toBase64()));
    alt.insert(QStringLiteral("type"), type);
    when.append(alt);
    r.insert(QStringLiteral("when"), when);
    m_routes.insert(path, r);
    QSaveFile f(m_server->file("routes.json"));
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(m_routes).toJson());
    f.commit();
}

void PyServer::redirect(const QString& path, const QString& location, int status)
{
    // route writes the status and empty body first. The location is then added and the whole file
    // is written again.
    route(path, QByteArray(), status);
    QJsonObject r = m_routes.value(path).toObject();
    r.insert(QStringLiteral("location"), location);
    m_routes.insert(path, r);
    QSaveFile f(m_server->file("routes.json"));
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(m_routes).toJson());
    f.commit();
}

QList<QJsonObject> PyServer::received() const
{
    QList<QJsonObject> out;
    QFile f(m_server->file("log.jsonl"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // Each non-empty line is one JSON object. A missing log gives an empty list, and a line that
    // does not parse gives an empty object.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

int closedPort()
{
    // Binding to port 0 lets the kernel pick a free loopback port. It is read back with
    // getsockname before the socket is closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd); // bound but never listening: nothing answers there
    return ntohs(address.sin_port);
}

SmsGateway::SmsGateway(const QString& folder, const QByteArray& aceito)
{
    // Settings go to a file in the test's folder. The CA bundle makes HTTPS to the gateway verify
    // against the test authority.
    settings::setFile(QDir(folder).filePath(QStringLiteral("Vorso.conf")));
    net::setCaBundle(testCa().caFile);
    m_gateway = std::make_unique<PyServer>(QStringLiteral("https"));
    m_maker = std::make_unique<PyServer>(QStringLiteral("http"));
    settings::setValue(QStringLiteral("SMS"), QStringLiteral("Endereco"), m_gateway->url());
    settings::setValue(QStringLiteral("SMS"), QStringLiteral("CelularFicticio"), QStringLiteral("(87) 00000-0000"));
    settings::setValue(QStringLiteral("Atualizacao"), QStringLiteral("Site"), m_maker->url());
    // The gateway answers the send route with aceito as a 200 JSON reply.
    m_gateway->route(QStringLiteral("/sms/envioPersonalizado"), aceito, 200, QStringLiteral("application/json"));
}

SmsGateway::~SmsGateway()
{
    // Restores the defaults. The two servers are freed after this body, when the members are
    // destroyed.
    net::setCaBundle({});
    settings::setFile({});
}

void prepareUnion()
{
    // Inserts a default row only when the table is empty, so setUnion has a row to update.
    if (!db::scalar(QStringLiteral("SELECT COUNT(*) FROM Sindicato")).toInt())
        db::exec(QStringLiteral("INSERT INTO Sindicato DEFAULT VALUES"));
}

void setUnion(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        db::exec(QStringLiteral("UPDATE Sindicato SET \"%1\" = ?").arg(it.key()), {it.value()});
}

int addMunicipio(const QString& nome, const QString& uf)
{
    // An unknown state is inserted with the abbreviation as its name too, then looked up again for
    // its id.
    QVariant ufId = db::scalar(QStringLiteral("SELECT UF_ID FROM UFs WHERE Sigla = ?"), {uf});
    if (!ufId.isValid()) {
        db::exec(QStringLiteral("INSERT INTO UFs (Sigla, Nome) VALUES (?, ?)"), {uf, uf});
        ufId = db::scalar(QStringLiteral("SELECT UF_ID FROM UFs WHERE Sigla = ?"), {uf});
    }
    const QVariant existing =
        db::scalar(QStringLiteral("SELECT Municipio_ID FROM Municipios WHERE Nome = ? AND UF_ID = ?"), {nome, ufId});
    if (existing.isValid())
        return existing.toInt();
    db::exec(QStringLiteral("INSERT INTO Municipios (Nome, UF_ID) VALUES (?, ?)"), {nome, ufId});
    // A new row's id is taken as the largest Municipio_ID.
    return db::scalar(QStringLiteral("SELECT MAX(Municipio_ID) FROM Municipios")).toInt();
}

} // namespace nettest
