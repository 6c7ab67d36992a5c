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
    if (!ca.caFile.isEmpty())
        return ca;
    const QDir cache(QStringLiteral(VORSO_TEST_CACHE));
    if (!cache.mkpath(QStringLiteral(".")))
        throw std::runtime_error("could not create the test cache folder");
    const QString f = cache.filePath(QStringLiteral("test-ca"));
    QLockFile lock(f + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("could not lock the test certificate authority");
    if (!QFileInfo::exists(QDir(f).filePath(QStringLiteral("server.key")))) {
        const QString fresh = f + QStringLiteral(".new");
        QDir(fresh).removeRecursively();
        if (!cache.mkpath(fresh))
            throw std::runtime_error("could not create the certificate folder");
        QFile ext(QDir(fresh).filePath(QStringLiteral("ext.cnf")));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
        ext.close();
        openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "3650", "-subj",
                 "/CN=Vorso Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                 "keyUsage=critical,keyCertSign,cRLSign"},
                fresh);
        openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
                fresh);
        openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                 "server.pem", "-days", "3650", "-extfile", "ext.cnf"},
                fresh);
        QDir(f).removeRecursively();
        if (!QDir().rename(fresh, f))
            throw std::runtime_error("could not store the test certificate authority");
    }
    ca.caFile = QDir(f).filePath(QStringLiteral("ca.pem"));
    ca.certFile = QDir(f).filePath(QStringLiteral("server.pem"));
    ca.keyFile = QDir(f).filePath(QStringLiteral("server.key"));
    return ca;
}

// The running servers of this test program. A server is started the first time a test asks for
// its kind and handed to later tests with its routes and log emptied; all stop when the
// program ends (they also stop by themselves when their input closes).
struct PooledServer {
    QString kind; // mode and extra arguments
    QTemporaryDir dir;
    QProcess process;
    int port = 0;
    bool busy = false;

    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

namespace {

std::vector<PooledServer*>& pool()
{
    static std::vector<PooledServer*> servers;
    return servers;
}

void stopPool()
{
    for (PooledServer* server : pool()) {
        server->process.closeWriteChannel();
        if (!server->process.waitForFinished(3000)) {
            server->process.kill();
            server->process.waitForFinished(3000);
        }
        delete server;
    }
    pool().clear();
}

PooledServer* startServer(const QString& mode, const QStringList& extra, const QString& kind)
{
    auto* server = new PooledServer;
    server->kind = kind;
    QStringList arguments{QStringLiteral(VORSO_TEST_DATA "/net/net_servers.py"),
                          mode,
                          QStringLiteral("--log"),
                          server->file("log.jsonl"),
                          QStringLiteral("--routes"),
                          server->file("routes.json")};
    if (mode == QLatin1String("https") || mode == QLatin1String("smtp"))
        arguments << QStringLiteral("--cert") << testCa().certFile << QStringLiteral("--key") << testCa().keyFile;
    arguments << extra;
    server->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server->process.start(QStringLiteral(VORSO_TEST_PYTHON), arguments);
    if (!server->process.waitForStarted(60000)) {
        delete server;
        throw std::runtime_error("python3 did not start");
    }
    QByteArray line;
    while (!line.contains('\n')) {
        if (!server->process.waitForReadyRead(60000)) {
            delete server;
            throw std::runtime_error("test server did not report its port");
        }
        line += server->process.readAllStandardOutput();
    }
    server->port = line.trimmed().mid(5).toInt();
    if (pool().empty())
        qAddPostRoutine(stopPool);
    pool().push_back(server);
    return server;
}

} // namespace

PyServer::PyServer(const QString& mode, const QStringList& extra) : m_mode(mode)
{
    const QString kind = (QStringList{mode} + extra).join(u'\n');
    for (PooledServer* candidate : pool()) {
        if (!candidate->busy && candidate->kind == kind && candidate->process.state() == QProcess::Running) {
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
    const QString scheme = m_mode == QLatin1String("https") ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_port);
}

void PyServer::route(const QString& path, const QByteArray& body, int status, const QString& type)
{
    QJsonObject r;
    r.insert(QStringLiteral("status"), status);
    r.insert(QStringLiteral("body_b64"), QString::fromLatin1(body.toBase64()));
    r.insert(QStringLiteral("type"), type);
    m_routes.insert(path, r);
    QSaveFile f(m_server->file("routes.json"));
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(m_routes).toJson());
    f.commit();
}

void PyServer::routeWhen(const QString& path, const QByteArray& contains, const QByteArray& body, int status, const QString& type)
{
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
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

int closedPort()
{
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
    settings::setFile(QDir(folder).filePath(QStringLiteral("Vorso.conf")));
    net::setCaBundle(testCa().caFile);
    m_gateway = std::make_unique<PyServer>(QStringLiteral("https"));
    m_maker = std::make_unique<PyServer>(QStringLiteral("http"));
    settings::setValue(QStringLiteral("SMS"), QStringLiteral("Endereco"), m_gateway->url());
    settings::setValue(QStringLiteral("SMS"), QStringLiteral("CelularFicticio"), QStringLiteral("(87) 00000-0000"));
    settings::setValue(QStringLiteral("Atualizacao"), QStringLiteral("Site"), m_maker->url());
    m_gateway->route(QStringLiteral("/sms/envioPersonalizado"), aceito, 200, QStringLiteral("application/json"));
}

SmsGateway::~SmsGateway()
{
    net::setCaBundle({});
    settings::setFile({});
}

void prepareUnion()
{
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
    return db::scalar(QStringLiteral("SELECT MAX(Municipio_ID) FROM Municipios")).toInt();
}

} // namespace nettest
