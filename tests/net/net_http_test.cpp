// The HTTP client against local servers: replies, verified TLS, faults and the proxy.
#include "net_helpers.h"

#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "core/online/FuncoesRede.h"
#include "platform/net/Http.h"
#include "support/TempDatabase.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nettest;

namespace {

// Fixture shared by the HTTP tests. Each test gets its own settings file in a temporary folder and
// trusts the test authority. TearDown clears the CA bundle, the proxy and the settings file. The
// proxy set on net::download() stays in place between calls, as
// ProxyTurnedOffLeavesTheClientAsItWas reads it back, so leaving any of these set would change the
// next test.
struct NetHttp : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override
    {
        // Points settings at a file inside the fixture's folder, so settings::setValue and
        // ConfiguraProxy below read and write there and never touch a real configuration.
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        // Without this bundle every PyServer in "https" mode fails verification;
        // HttpsPeerIsVerifiedAgainstTheConfiguredAuthority relies on that when it clears the
        // bundle.
        net::setCaBundle(testCa().caFile);
    }
    void TearDown() override
    {
        net::setCaBundle({});
        net::download().setProxy({});
        settings::setFile({});
    }
};

// The body holds non-ASCII bytes and must come back byte for byte. The logged headers are looked
// up by lower-case names.
TEST_F(NetHttp, GetReturnsBodyAndSendsTheClientHeaders)
{
    PyServer server(QStringLiteral("http"));
    server.route(QStringLiteral("/pub/a.txt"), "conteúdo");
    const net::Response r = net::download().get(server.url() + QStringLiteral("/pub/a.txt"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("conteúdo"));
    // at(0) is this test's GET, because the pooled server's log is emptied before each test that
    // takes it.
    const QJsonObject headers = server.received().at(0).value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("user-agent")).toString(), QStringLiteral("Mozilla/3.0 (compatible; Halvorin)"));
    EXPECT_TRUE(headers.value(QStringLiteral("accept")).toString().startsWith(QStringLiteral("text/html")));
}

TEST_F(NetHttp, HttpErrorStatusIsAReplyNotAFault)
{
    PyServer server(QStringLiteral("http"));
    // No route is set for /nada, so the server answers 404. get() returns that as a Response with
    // ok() false instead of throwing net::Error.
    const net::Response r = net::download().get(server.url() + QStringLiteral("/nada"));
    EXPECT_EQ(r.status, 404);
    EXPECT_FALSE(r.ok());
}

TEST_F(NetHttp, HttpsPeerIsVerifiedAgainstTheConfiguredAuthority)
{
    PyServer server(QStringLiteral("https"));
    server.route(QStringLiteral("/x"), "seguro");
    EXPECT_EQ(net::download().get(server.url() + QStringLiteral("/x")).body, QByteArray("seguro"));

    // Without the test authority the same server is a stranger.
    net::setCaBundle({});
    // With the bundle cleared, the same request must throw, and the message must name the
    // certificate; reaching FAIL means the peer was accepted unverified.
    try {
        net::download().get(server.url() + QStringLiteral("/x"));
        FAIL() << "an unverified peer was accepted";
    } catch (const net::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("certificado"))) << e.message().toStdString();
    }
}

// Every case redirects from the HTTPS server to plain HTTP, with statuses 302, 301 and 307, and
// one case goes through a second HTTPS hop first. Each must throw "sem conexão segura", and the
// plain server must log no request at all.
TEST_F(NetHttp, RedirectsFromHttpsStayOnHttps)
{
    PyServer secure(QStringLiteral("https"));
    PyServer plain(QStringLiteral("http"));
    plain.route(QStringLiteral("/pacote.zip"), "trocado");
    plain.route(QStringLiteral("/pacote.zip.sha256"), "trocado");
    secure.route(QStringLiteral("/novo.zip"), "original");
    // /ssl.zip stays on the same HTTPS server and /volta.zip goes from plain to HTTPS. These are
    // the two redirects that must be followed, checked at the end.
    secure.redirect(QStringLiteral("/ssl.zip"), secure.url() + QStringLiteral("/novo.zip"));
    plain.redirect(QStringLiteral("/volta.zip"), secure.url() + QStringLiteral("/novo.zip"));
    struct Case {
        QString from;
        QString to; // where the redirect leads
        int status;
    } cases[] = {
        {QStringLiteral("/pacote.zip"), plain.url() + QStringLiteral("/pacote.zip"), 302},
        {QStringLiteral("/pacote.zip.sha256"), plain.url() + QStringLiteral("/pacote.zip.sha256"), 301},
        {QStringLiteral("/p307.zip"), plain.url() + QStringLiteral("/pacote.zip"), 307},
        // Through a second HTTPS hop first.
        {QStringLiteral("/duas.zip"), secure.url() + QStringLiteral("/p307.zip"), 302},
    };
    // All redirects are registered before the first request, because /duas.zip needs /p307.zip in
    // place to reach its second hop.
    for (const Case& c : cases)
        secure.redirect(c.from, c.to, c.status);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        try {
            const net::Response r = net::download().get(secure.url() + c.from);
            FAIL() << "followed to plain HTTP: " << r.body.toStdString();
        } catch (const net::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("sem conexão segura"))) << e.message().toStdString();
        }
    }
    // An empty log shows that the downgrade was refused before any connection to the plain server,
    // not after fetching the body.
    EXPECT_TRUE(plain.received().isEmpty());

    // HTTPS to HTTPS is followed; so is plain HTTP to HTTPS.
    EXPECT_EQ(net::download().get(secure.url() + QStringLiteral("/ssl.zip")).body, QByteArray("original"));
    EXPECT_EQ(net::download().get(plain.url() + QStringLiteral("/volta.zip")).body, QByteArray("original"));
}

// A closed port, given 5000 ms, must give the connection message. The hang server, which never
// answers, with a 300 ms limit must give the timeout message. Neither fault may be reported as
// cancelled.
TEST_F(NetHttp, FaultsGiveClearPortugueseMessages)
{
    PyServer hang(QStringLiteral("hang"));
    struct Case {
        QString url;
        int timeoutMs;
        QString expected;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()), 5000, QStringLiteral("Não foi possível conectar")},
        {hang.url() + QStringLiteral("/"), 300, QStringLiteral("não respondeu no tempo esperado")},
    };
    for (const Case& c : cases) {
        try {
            // The second argument is the timeout in milliseconds. The short 300 ms keeps the hang
            // case quick.
            net::download().get(c.url, c.timeoutMs);
            ADD_FAILURE() << "no fault for " << c.url.toStdString();
        } catch (const net::Error& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << e.message().toStdString();
            EXPECT_FALSE(e.cancelled());
        }
    }
}

// The hang server never completes the transfer, so only the cancel flag can end it. The progress
// callback sets the flag when it is first called, and perform must then throw an error with
// cancelled() true.
TEST_F(NetHttp, ACancelledTransferEndsAsCancelled)
{
    PyServer hang(QStringLiteral("hang"));
    net::Request request;
    request.url = hang.url() + QStringLiteral("/");
    auto cancel = net::newCancelFlag();
    try {
        net::download().perform(
            request, [&](qint64, qint64) { cancel->store(true); }, cancel);
        FAIL() << "the transfer was not cancelled";
    } catch (const net::Error& e) {
        EXPECT_TRUE(e.cancelled());
    }
}

TEST_F(NetHttp, ReachabilityIsAConnectionAttempt)
{
    PyServer server(QStringLiteral("https"));
    // The server has no routes, so a true result can only come from the connection itself. The
    // closed port gives false without throwing.
    EXPECT_TRUE(net::download().canConnect(server.url()));
    EXPECT_FALSE(net::download().canConnect(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
}

TEST_F(NetHttp, ConfiguraProxySendsRequestsThroughTheConfiguredProxyWithItsCredentials)
{
    // Must be built before secrets::encrypt below, because its key seals the stored user and
    // password.
    const testing_support::TempDatabase database; // its key seals the credentials
    PyServer proxy(QStringLiteral("http"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Proxy"), QStringLiteral("1"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Porta"), QString::number(proxy.port()));
    // The user and password are stored encrypted. The Proxy-Authorization check at the end expects
    // "joao:s3nh@" in the clear, so ConfiguraProxy must decrypt them.
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Usuario"), secrets::encrypt(QStringLiteral("joao")));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Senha"), secrets::encrypt(QStringLiteral("s3nh@")));
    ConfiguraProxy();
    // The .invalid domain never resolves, so the request can only succeed through the proxy. The
    // proxy logs the absolute URL as the path.
    net::download().get(QStringLiteral("http://atualizacao.exemplo.invalid/pub/vorso/versao.txt"));
    const QList<QJsonObject> got = proxy.received();
    // ASSERT rather than EXPECT, so got[0] below is never read from an empty list.
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].value(QStringLiteral("path")).toString(),
              QStringLiteral("http://atualizacao.exemplo.invalid/pub/vorso/versao.txt"));
    EXPECT_EQ(got[0].value(QStringLiteral("headers")).toObject().value(QStringLiteral("proxy-authorization")).toString(),
              QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("joao:s3nh@").toBase64()));
}

// With Proxy set to "0", ConfiguraProxy leaves the client's proxy as it was. With Proxy "1" and a
// non-numeric port, the port becomes 0.
TEST_F(NetHttp, ProxyTurnedOffLeavesTheClientAsItWas)
{
    net::Proxy before;
    before.enabled = true;
    before.host = QStringLiteral("10.0.0.1");
    before.port = 3128;
    net::download().setProxy(before);
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Proxy"), QStringLiteral("0"));
    ConfiguraProxy();
    EXPECT_EQ(net::download().proxy().host, QStringLiteral("10.0.0.1"));

    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Proxy"), QStringLiteral("1"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Porta"), QStringLiteral("oito"));
    ConfiguraProxy();
    EXPECT_EQ(net::download().proxy().port, 0); // a port that is not a number counts as 0
}

} // namespace
