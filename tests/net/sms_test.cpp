// SMS sending against a local HTTPS gateway with a test certificate authority.
#include "net_helpers.h"

#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "core/online/FuncoesRede.h"
#include "platform/net/Http.h"
#include "support/TempDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nettest;

namespace {

// Fixture with two local servers. gateway serves HTTPS under the test certificate authority and is
// stored as the SMS address. maker serves plain HTTP and is stored as the update site. A settings
// file inside dir keeps each test's values apart.
struct SmsGateway : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<PyServer> gateway;
    std::unique_ptr<PyServer> maker;
    void SetUp() override
    {
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        // Trusting the test authority lets the HTTPS gateway's certificate verify. TearDown clears
        // it so no later test inherits it.
        net::setCaBundle(testCa().caFile);
        gateway = std::make_unique<PyServer>(QStringLiteral("https"));
        maker = std::make_unique<PyServer>(QStringLiteral("http"));
        settings::setValue(QStringLiteral("SMS"), QStringLiteral("Endereco"), gateway->url());
        settings::setValue(QStringLiteral("Atualizacao"), QStringLiteral("Site"), maker->url());
    }
    void TearDown() override
    {
        net::setCaBundle({});
        settings::setFile({});
    }
    // Every send posts to /sms/envioPersonalizado. Calling reply again replaces the answer, which
    // the table-driven test relies on between cases.
    void reply(const QByteArray& body, int status = 200)
    {
        gateway->route(QStringLiteral("/sms/envioPersonalizado"), body, status, QStringLiteral("application/json"));
    }
};

TEST_F(SmsGateway, PostsTheMessageAsJsonWithBasicAuthentication)
{
    // Sequencia comes as a number here and must still come back as the text 987.
    reply(R"({"Status":"1","Destinatarios":[{"Celular":"11987654321","Sequencia":987}]})");
    const ResultadoSMS r = EnviaSMS(QStringLiteral("sind"), QStringLiteral("p@ss:1"), QStringLiteral("11987654321"),
                                    QStringLiteral("Consulta amanhã às 9h"));
    EXPECT_TRUE(r.enviado());
    EXPECT_EQ(r.identificador, QStringLiteral("987"));
    const QList<QJsonObject> got = gateway->received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(got[0].value(QStringLiteral("path")).toString(), QStringLiteral("/sms/envioPersonalizado"));
    const QJsonObject headers = got[0].value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("content-type")).toString(), QStringLiteral("application/json; charset=utf-8"));
    EXPECT_EQ(headers.value(QStringLiteral("authorization")).toString(),
              QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("sind:p@ss:1").toBase64()));
    const QByteArray body = QByteArray::fromBase64(got[0].value(QStringLiteral("body_b64")).toString().toLatin1());
    // The body must be compact UTF-8 JSON holding exactly Celular and Mensagem for one recipient.
    EXPECT_EQ(
        body,
        QString(QStringLiteral(R"({"Destinatarios":[{"Celular":"11987654321","Mensagem":"Consulta amanhã às 9h"}]})")).toUtf8());
}

TEST_F(SmsGateway, ThePasswordMayComeAsTheUnionRecordStoresIt)
{
    // The database must live for the whole test. EnviaSMS is handed the encrypted text, as the
    // union record holds it, and must send the decrypted password.
    const testing_support::TempDatabase database; // its key seals the password
    reply(R"({"Status":"1","Destinatarios":[{"Sequencia":5}]})");
    EnviaSMS(QStringLiteral("sind"), secrets::encrypt(QStringLiteral("segredo")), QStringLiteral("1"), QStringLiteral("x"));
    EXPECT_EQ(gateway->received()
                  .value(0)
                  .value(QStringLiteral("headers"))
                  .toObject()
                  .value(QStringLiteral("authorization"))
                  .toString(),
              QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("sind:segredo").toBase64()));
}

TEST_F(SmsGateway, ReturnsWhatTheGatewayAnswered)
{
    // Status and identifier apart: an identifier that looks like a status is still an identifier.
    struct Case {
        QByteArray reply;
        bool readable, sent;
        QString status, identifier;
    } cases[] = {
        {R"({"Status":"1","Destinatarios":[{"Sequencia":"987"}]})", true, true, "1", "987"},
        {R"({"Status":1,"Destinatarios":[{"Sequencia":123456}]})", true, true, "1", "123456"},
        {R"({"Status":"1","Destinatarios":[{"Sequencia":3}]})", true, true, "1", "3"},
        {R"({"Status":"1","Destinatarios":[]})", true, true, "1", ""},
        {R"({"Status":"3"})", true, false, "3", ""},
        {R"({"Status":5,"Mensagem":"Saldo insuficiente"})", true, false, "5", ""},
        {"<html>erro</html>", false, false, "", ""},
        {R"(["Status", "1"])", false, false, "", ""},
        {R"({"Mensagem":"sem status"})", false, false, "", ""},
    };
    // Each case replaces the reply before sending. lido() is false when the answer is not a JSON
    // object with a Status. enviado() is true only for Status 1, given as text or as a number.
    for (const Case& c : cases) {
        reply(c.reply);
        const ResultadoSMS r =
            EnviaSMS(QStringLiteral("u"), QStringLiteral("s"), QStringLiteral("11999990000"), QStringLiteral("x"));
        EXPECT_EQ(r.lido(), c.readable) << c.reply.constData();
        EXPECT_EQ(r.enviado(), c.sent) << c.reply.constData();
        EXPECT_EQ(r.status, c.status) << c.reply.constData();
        EXPECT_EQ(r.identificador, c.identifier) << c.reply.constData();
    }
}

// closedPort gives a local port with nothing listening. With the update site unreachable, EnviaSMS
// returns status 0 and the gateway receives no request.
TEST_F(SmsGateway, UnreachableMakerSiteGivesZeroAndSendsNothing)
{
    settings::setValue(QStringLiteral("Atualizacao"), QStringLiteral("Site"),
                       QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    reply(R"({"Status":"1","Destinatarios":[{"Sequencia":1}]})");
    EXPECT_EQ(EnviaSMS(QStringLiteral("u"), QStringLiteral("s"), QStringLiteral("1"), QStringLiteral("x")).status,
              QStringLiteral("0"));
    EXPECT_TRUE(gateway->received().isEmpty());
}

// Cases run in order and share settings. The second points the SMS address at a closed port. The
// third restores it but empties the CA bundle. The fourth points it at the plain HTTP maker
// server.
TEST_F(SmsGateway, TransportFaultsAreRaisedWithAClearMessage)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString expected;
    } cases[] = {
        {"refused credentials", [&] { reply(R"({"erro":"nao autorizado"})", 401); }, QStringLiteral("HTTP 401")},
        {"gateway down",
         [&] {
             settings::setValue(QStringLiteral("SMS"), QStringLiteral("Endereco"),
                                QStringLiteral("https://127.0.0.1:%1").arg(closedPort()));
         },
         QStringLiteral("Não foi possível conectar")},
        {"untrusted certificate",
         [&] {
             settings::setValue(QStringLiteral("SMS"), QStringLiteral("Endereco"), gateway->url());
             net::setCaBundle({});
         },
         QStringLiteral("certificado")},
        {"address without TLS", [&] { settings::setValue(QStringLiteral("SMS"), QStringLiteral("Endereco"), maker->url()); },
         QStringLiteral("https")},
    };
    for (const Case& c : cases) {
        c.arrange();
        try {
            EnviaSMS(QStringLiteral("u"), QStringLiteral("s"), QStringLiteral("1"), QStringLiteral("x"));
            // Reaching this line means no fault was raised; the failure is recorded and the loop
            // moves on to the next case.
            ADD_FAILURE() << c.name << ": no fault raised";
        } catch (const net::Error& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << c.name << ": " << e.message().toStdString();
        }
    }
    EXPECT_TRUE(maker->received().isEmpty()); // nothing was posted in the clear
}

} // namespace
