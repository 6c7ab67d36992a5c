#include "net_helpers.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <stdexcept>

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
    static QTemporaryDir dir;
    static TestCa ca;
    if (!ca.caFile.isEmpty())
        return ca;
    const QString f = dir.path();
    QFile ext(QDir(f).filePath(QStringLiteral("ext.cnf")));
    ext.open(QIODevice::WriteOnly);
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    ext.close();
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "3",
             "-subj", "/CN=Vorso Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
             "keyUsage=critical,keyCertSign,cRLSign"},
            f);
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
            f);
    openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
             "server.pem", "-days", "3", "-extfile", "ext.cnf"},
            f);
    ca.caFile = QDir(f).filePath(QStringLiteral("ca.pem"));
    ca.certFile = QDir(f).filePath(QStringLiteral("server.pem"));
    ca.keyFile = QDir(f).filePath(QStringLiteral("server.key"));
    return ca;
}

PyServer::PyServer(const QString& mode, const QStringList& extra) : m_mode(mode)
{
    QStringList arguments{QStringLiteral(VORSO_TEST_DATA "/net/net_servers.py"), mode, QStringLiteral("--log"),
                          QDir(m_dir.path()).filePath(QStringLiteral("log.jsonl")), QStringLiteral("--routes"),
                          QDir(m_dir.path()).filePath(QStringLiteral("routes.json"))};
    if (mode == QLatin1String("https") || mode == QLatin1String("smtp"))
        arguments << QStringLiteral("--cert") << testCa().certFile << QStringLiteral("--key") << testCa().keyFile;
    arguments << extra;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("python3"), arguments);
    if (!m_process.waitForStarted(10000))
        throw std::runtime_error("python3 did not start");
    QByteArray line;
    while (!line.contains('\n')) {
        if (!m_process.waitForReadyRead(20000))
            throw std::runtime_error("test server did not report its port");
        line += m_process.readAllStandardOutput();
    }
    m_port = line.trimmed().mid(5).toInt();
}

PyServer::~PyServer()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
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
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("routes.json")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(m_routes).toJson());
}

void PyServer::redirect(const QString& path, const QString& location, int status)
{
    route(path, QByteArray(), status);
    QJsonObject r = m_routes.value(path).toObject();
    r.insert(QStringLiteral("location"), location);
    m_routes.insert(path, r);
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("routes.json")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(m_routes).toJson());
}

QList<QJsonObject> PyServer::received() const
{
    QList<QJsonObject> out;
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("log.jsonl")));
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
