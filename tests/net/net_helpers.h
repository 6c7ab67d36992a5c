#pragma once
// Local servers on 127.0.0.1 for the network tests, a test certificate authority, and the
// union-record columns the network helpers read.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace nettest {

// A CA and a server certificate for 127.0.0.1, made once per build with openssl.
struct TestCa {
    QString caFile;
    QString certFile;
    QString keyFile;
};
const TestCa& testCa();

// One of the servers of net_servers.py (all in one Python process per test program), for one
// test: started on first use, then kept running for the next test that asks for the same kind
// (its routes and log emptied).
struct PooledServer;
class PyServer {
public:
    explicit PyServer(const QString& mode, const QStringList& extra = {});
    ~PyServer();
    PyServer(const PyServer&) = delete;
    PyServer& operator=(const PyServer&) = delete;
    int port() const { return m_port; }
    QString url() const; // scheme://127.0.0.1:port
    // Answer for a path (query ignored).
    void route(const QString& path, const QByteArray& body, int status = 200, const QString& type = QStringLiteral("text/plain"));
    // Another answer on a path (set with route() first) for the requests whose body holds `contains`.
    void routeWhen(const QString& path, const QByteArray& contains, const QByteArray& body, int status = 200,
                   const QString& type = QStringLiteral("text/plain"));
    // A redirect from a path to another address.
    void redirect(const QString& path, const QString& location, int status = 302);
    // Every request or message received so far.
    QList<QJsonObject> received() const;

private:
    PooledServer* m_server = nullptr;
    QString m_mode;
    int m_port = 0;
    QJsonObject m_routes;
};

// The SMS gateway of the tests (HTTPS) and the maker's site that the sender checks first, the
// configuration file (in `folder`) pointing at them with the placeholder mobile number
// "(87) 00000-0000", and every message accepted with `aceito`. Undone when it goes.
class SmsGateway {
public:
    SmsGateway(const QString& folder, const QByteArray& aceito);
    ~SmsGateway();
    SmsGateway(const SmsGateway&) = delete;
    SmsGateway& operator=(const SmsGateway&) = delete;
    PyServer& gateway() { return *m_gateway; }

private:
    std::unique_ptr<PyServer> m_gateway;
    std::unique_ptr<PyServer> m_maker;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

// Makes sure the union's row exists; setUnion writes values into it.
void prepareUnion();
void setUnion(const QVariantMap& values);
// The id of a municipality, added (with its state) when missing.
int addMunicipio(const QString& nome, const QString& uf);

} // namespace nettest
