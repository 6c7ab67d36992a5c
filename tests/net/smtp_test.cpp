// E-mail through a local recording SMTP server, with and without STARTTLS.
#include "net_helpers.h"

#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "core/online/FuncoesRede.h"
#include "platform/net/Http.h"
#include "platform/net/Smtp.h"
#include "platform/ui/Clock.h"
#include "support/TempDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nettest;

namespace {

// The message as a mail reader sees it, parsed by Python's email package.
QJsonObject readMail(const QByteArray& raw)
{
    // Python's email package decodes the transfer encoding of each leaf part. Each payload goes
    // back base64-encoded so binary attachments survive the JSON.
    static const char* script = R"PY(
import sys, json, base64, email
from email import policy
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
out = {"from": str(m["From"]), "to": str(m["To"]), "subject": str(m["Subject"]),
       "mailer": str(m["X-Mailer"]), "date": str(m["Date"]), "parts": []}
for part in m.walk():
    if part.is_multipart():
        continue
    out["parts"].append({"type": part.get_content_type(), "charset": part.get_content_charset(),
                         "filename": part.get_filename(),
                         "raw_b64": base64.b64encode(part.get_payload(decode=True)).decode()})
print(json.dumps(out))
)PY";
    QProcess p;
    // The script runs with -c and reads the raw message from stdin; closing the write channel ends
    // its input.
    p.start(QStringLiteral(VORSO_TEST_PYTHON), {QStringLiteral("-c"), QString::fromLatin1(script)});
    p.write(raw);
    p.closeWriteChannel();
    p.waitForFinished(20000);
    // If the script fails or runs past the 20-second wait, the output is not valid JSON. An empty
    // object then comes back, and the checks that follow fail on missing fields.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QByteArray partBytes(const QJsonObject& part)
{
    return QByteArray::fromBase64(part.value(QStringLiteral("raw_b64")).toString().toLatin1());
}

// Fixture that stores the union's sender name, address, login and encrypted password. Each test
// then starts a recording server and calls pointAt before sending.
struct SmtpSending : ::testing::Test {
    QTemporaryDir dir;
    testing_support::TempDatabase database;

    void SetUp() override
    {
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        net::setCaBundle(testCa().caFile);
        prepareUnion();
        setUnion({{QStringLiteral("NomeAbrv"), QStringLiteral("Sindicato dos Comerciários")},
                  {QStringLiteral("Email_Envio"), QStringLiteral("sindicato@exemplo.org")},
                  {QStringLiteral("Usuario_Email"), QStringLiteral("sindicato")},
                  {QStringLiteral("Senha_Email"), secrets::encrypt(QStringLiteral("segredo"))}});
    }
    void TearDown() override
    {
        // net::smtp() is used by every test. Disconnecting drops any connection left open, so the
        // next test starts without one.
        net::smtp().disconnect();
        net::setCaBundle({});
        settings::setFile({});
        sysclock::setNow({});
    }
    // Adds the server's host and port to the union record and reloads the client through
    // ConfiguraSMTP. It must be called after any other union change that should take effect.
    void pointAt(const PyServer& server)
    {
        setUnion({{QStringLiteral("Host_Email"), QStringLiteral("127.0.0.1")},
                  {QStringLiteral("Porta_Email"), QString::number(server.port())}});
        ConfiguraSMTP();
    }
    // Writes the content to a file in dir and returns its full path for use as an attachment.
    QString attachment(const QString& name, const QByteArray& content)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return f.fileName();
    }
};

TEST_F(SmtpSending, MessageArrivesWithLatin1HtmlSenderNameAndAttachment)
{
    PyServer server(QStringLiteral("smtp"));
    pointAt(server);
    // 2 March 2026 is a Monday, which gives the Date header prefix checked below.
    sysclock::setNow(QDateTime(QDate(2026, 3, 2), QTime(10, 30)));
    QByteArray pdf("%PDF-1.4\n");
    // 3000 bytes covering every byte value, so any damage from the transfer encoding shows in the
    // byte-for-byte comparison.
    for (int i = 0; i < 3000; ++i)
        pdf.append(char(i % 256));
    const QString file = attachment(QStringLiteral("Boleto 03-2026.pdf"), pdf);
    const QString html = QStringLiteral("<p>Prezado associado, segue a guia de contribuição.</p>\n"
                                        "<p>.linha com ponto</p><p>Atenção: vencimento em 10/03 € ✓</p>");

    // The recipient string holds two comma-separated addresses, which must become two envelope
    // recipients.
    EnviaEmailHTML(QStringLiteral("Guia de Contribuição"), html, QStringLiteral("a@exemplo.org, b@exemplo.org"), file);

    const QList<QJsonObject> got = server.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].value(QStringLiteral("from")).toString(), QStringLiteral("<sindicato@exemplo.org>"));
    EXPECT_EQ(got[0].value(QStringLiteral("rcpts")).toArray().size(), 2);
    // auth records the login as user, then password, and the password must arrive decrypted.
    EXPECT_EQ(got[0].value(QStringLiteral("auth")).toArray().at(1).toString(), QStringLiteral("segredo"));
    const QJsonObject mail = readMail(QByteArray::fromBase64(got[0].value(QStringLiteral("data_b64")).toString().toLatin1()));
    EXPECT_EQ(mail.value(QStringLiteral("from")).toString(),
              QStringLiteral("Sindicato dos Comerciários <sindicato@exemplo.org>"));
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Guia de Contribuição"));
    EXPECT_EQ(mail.value(QStringLiteral("mailer")).toString(), QStringLiteral("Halvorin-Vorso"));
    EXPECT_TRUE(mail.value(QStringLiteral("date")).toString().startsWith(QStringLiteral("Mon, 02 Mar 2026 10:30:00")));
    const QJsonArray parts = mail.value(QStringLiteral("parts")).toArray();
    ASSERT_EQ(parts.size(), 2);
    const QJsonObject body = parts[0].toObject();
    EXPECT_EQ(body.value(QStringLiteral("type")).toString(), QStringLiteral("text/html"));
    EXPECT_EQ(body.value(QStringLiteral("charset")).toString(), QStringLiteral("iso-8859-1"));
    // Latin-1 bytes; what Latin-1 cannot hold travels as HTML character references.
    const QByteArray expectedBody = QString(html)
                                        .replace(QStringLiteral("€"), QStringLiteral("&#8364;"))
                                        .replace(QStringLiteral("✓"), QStringLiteral("&#10003;"))
                                        .replace(u'\n', QStringLiteral("\r\n"))
                                        .toLatin1();
    // trimmed drops surrounding line breaks. Every byte in between must match: Latin-1 text,
    // character references and CRLF line ends.
    EXPECT_EQ(partBytes(body).trimmed(), expectedBody);
    const QJsonObject attached = parts[1].toObject();
    EXPECT_EQ(attached.value(QStringLiteral("filename")).toString(), QStringLiteral("Boleto 03-2026.pdf"));
    // The attachment keeps its file name with the space, and its type is application/pdf.
    EXPECT_EQ(attached.value(QStringLiteral("type")).toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(partBytes(attached), pdf);
}

TEST_F(SmtpSending, AMissingAttachmentSendsTheMessageAlone)
{
    PyServer server(QStringLiteral("smtp"));
    pointAt(server);
    // The path names a file that was never created. The message must still be sent, with the HTML
    // as its only part.
    EnviaEmailHTML(QStringLiteral("Aviso"), QStringLiteral("<b>oi</b>"), QStringLiteral("a@exemplo.org"),
                   dir.filePath(QStringLiteral("nao-existe.pdf")));
    const QList<QJsonObject> got = server.received();
    ASSERT_EQ(got.size(), 1);
    const QJsonArray parts = readMail(QByteArray::fromBase64(got[0].value(QStringLiteral("data_b64")).toString().toLatin1()))
                                 .value(QStringLiteral("parts"))
                                 .toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("text/html"));
}

TEST_F(SmtpSending, StartTlsIsUsedWhenOfferedAndTheMessageStaysOutOfTheClear)
{
    struct Case {
        bool offered;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        // Each pass starts its own server, with or without STARTTLS. Disconnecting at the end of
        // the pass keeps the client from reusing the previous server's connection.
        PyServer server(QStringLiteral("smtp"), c.offered ? QStringList{QStringLiteral("--starttls")} : QStringList{});
        pointAt(server);
        EnviaEmailHTML(QStringLiteral("Teste"), QStringLiteral("<p>x</p>"), QStringLiteral("a@exemplo.org"), {});
        net::smtp().disconnect();
        const QList<QJsonObject> got = server.received();
        ASSERT_EQ(got.size(), 1);
        // tls records whether the session was upgraded. It must match whether the server offered
        // STARTTLS, and login must happen in both cases.
        EXPECT_EQ(got[0].value(QStringLiteral("tls")).toBool(), c.offered);
        EXPECT_EQ(got[0].value(QStringLiteral("auth")).toArray().at(0).toString(), QStringLiteral("sindicato"));
    }
}

TEST_F(SmtpSending, AStartTlsPeerThatCannotBeVerifiedGetsNothing)
{
    PyServer server(QStringLiteral("smtp"), {QStringLiteral("--starttls")});
    pointAt(server);
    // The CA bundle is cleared after pointAt, so the client is configured but cannot verify the
    // server's certificate during STARTTLS.
    net::setCaBundle({});
    try {
        EnviaEmailHTML(QStringLiteral("Teste"), QStringLiteral("<p>x</p>"), QStringLiteral("a@exemplo.org"), {});
        FAIL() << "sent to an unverified server";
    } catch (const net::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Falha ao enviar o e-mail: "))) << e.message().toStdString();
    }
    // The server recorded no message, so nothing was delivered once verification failed.
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(SmtpSending, ABatchSharesTheClientAndEveryMessageArrives)
{
    PyServer server(QStringLiteral("smtp"), {QStringLiteral("--starttls")});
    pointAt(server);
    // Connecting once before the loop lets the three sends share the client; the test checks only
    // that all three messages arrive.
    net::smtp().connect();
    for (int i = 0; i < 3; ++i)
        EnviaEmailHTML(QStringLiteral("Mensagem %1").arg(i), QStringLiteral("<p>%1</p>").arg(i),
                       QStringLiteral("a%1@exemplo.org").arg(i), {});
    net::smtp().disconnect();
    EXPECT_EQ(server.received().size(), 3);
}

TEST_F(SmtpSending, FaultsGiveClearPortugueseMessages)
{
    PyServer strict(QStringLiteral("smtp"), {QStringLiteral("--password"), QStringLiteral("outra")});
    PyServer open(QStringLiteral("smtp"));
    PyServer hang(QStringLiteral("hang"));
    struct Case {
        const char* name;
        QString host;
        int port;
        QString to;
        QString expected;
        int timeoutMs = 20000; // short only where the time-out is what the case checks
    } cases[] = {
        {"refused connection", QStringLiteral("127.0.0.1"), closedPort(), QStringLiteral("a@exemplo.org"),
         QStringLiteral("Não foi possível conectar")},
        {"wrong password", QStringLiteral("127.0.0.1"), strict.port(), QStringLiteral("a@exemplo.org"),
         QStringLiteral("recusou o usuário ou a senha")},
        {"refused recipient", QStringLiteral("127.0.0.1"), open.port(), QStringLiteral("recusado@exemplo.org"),
         QStringLiteral("recusou o destinatário")},
        {"silent server", QStringLiteral("127.0.0.1"), hang.port(), QStringLiteral("a@exemplo.org"),
         QStringLiteral("não respondeu no tempo esperado"), 300},
        {"no server configured", QString(), 25, QStringLiteral("a@exemplo.org"), QStringLiteral("não está configurado")},
    };
    for (const Case& c : cases) {
        // Settings go straight to the client through configure, bypassing the union record and
        // ConfiguraSMTP.
        net::SmtpSettings s;
        s.host = c.host;
        s.port = c.port;
        s.user = QStringLiteral("sindicato");
        s.password = QStringLiteral("segredo");
        s.timeoutMs = c.timeoutMs;
        net::smtp().configure(s);
        try {
            EnviaEmailHTML(QStringLiteral("x"), QStringLiteral("<p>x</p>"), c.to, {});
            ADD_FAILURE() << c.name << ": no fault";
        } catch (const net::Error& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST_F(SmtpSending, ConfiguraSmtpTakesTheUnionRecord)
{
    struct Case {
        QString porta;
        int expected;
    } cases[] = {{QStringLiteral("25"), 25}, {QString(), 587}, {QStringLiteral("abc"), 587}, {QStringLiteral(" 465 "), 465}};
    for (const Case& c : cases) {
        setUnion({{QStringLiteral("Porta_Email"), c.porta}, {QStringLiteral("Host_Email"), QStringLiteral("smtp.exemplo.org")}});
        ConfiguraSMTP();
        // Host, login and decrypted password come from the union record; the agent is fixed.
        const net::SmtpSettings s = net::smtp().settings();
        EXPECT_EQ(s.port, c.expected) << c.porta.toStdString();
        EXPECT_EQ(s.host, QStringLiteral("smtp.exemplo.org"));
        EXPECT_EQ(s.user, QStringLiteral("sindicato"));
        EXPECT_EQ(s.password, QStringLiteral("segredo"));
        EXPECT_EQ(s.agent, QStringLiteral("Halvorin-Vorso"));
    }
}

} // namespace

namespace {

// Name, address, recipient and subject each carry a line break followed by a Bcc header. buildMime
// must keep each one from starting a header line of its own. Splitting on LF catches both CRLF and
// a bare LF.
TEST(MimeMessage, LineBreaksInTextsCannotAddHeaders)
{
    net::MailMessage m;
    m.fromName = QStringLiteral("Sindicato\r\nBcc: intruso@exemplo.org");
    m.fromAddress = QStringLiteral("s@exemplo.org\r\nBcc: intruso@exemplo.org");
    m.to = {QStringLiteral("a@exemplo.org\nBcc: intruso@exemplo.org")};
    m.subject = QStringLiteral("Assunto\r\nBcc: intruso@exemplo.org");
    m.htmlBody = QStringLiteral("<p>x</p>");
    const QByteArray mime = net::buildMime(m, QStringLiteral("Halvorin-Vorso"));
    for (const QByteArray& line : mime.split('\n'))
        EXPECT_FALSE(line.startsWith("Bcc:")) << line.constData();
}

} // namespace
