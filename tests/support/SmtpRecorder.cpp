/*
 * Runs the network tests' Python SMTP server as a child process for as long as the object lives.
 * The constructor reads the port the server announces on its first line of output. Afterwards the
 * messages it logged are read back from a file in the object's own temporary folder.
 */
#include "support/SmtpRecorder.h"

#include "platform/net/Smtp.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace testing_support {

SmtpRecorder::SmtpRecorder()
{
    m_log = m_dir.filePath(QStringLiteral("log.jsonl"));
    // The server's error output goes straight to the test's error output; its standard output
    // stays readable for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(
        QStringLiteral(VORSO_TEST_PYTHON),
        {QStringLiteral(VORSO_TEST_DATA "/net/net_servers.py"), QStringLiteral("smtp"), QStringLiteral("--log"), m_log});
    if (!m_process.waitForStarted(10000)) {
        // The tests that mail then fail on the port; this says why.
        std::fprintf(stderr, "the tests' Python interpreter %s did not start: %s\n", VORSO_TEST_PYTHON,
                     qPrintable(m_process.errorString()));
        return;
    }
    QByteArray line;
    while (!line.contains('\n') && m_process.waitForReadyRead(60000))
        line += m_process.readAllStandardOutput();
    // The first five characters of the line are dropped and the rest is read as the port. If no
    // line came, the port is 0.
    m_port = line.trimmed().mid(5).toInt();
}

SmtpRecorder::~SmtpRecorder()
{
    // Closing its input gives the server a chance to end by itself; it is killed only after 3 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void SmtpRecorder::configureClient() const
{
    net::SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.timeoutMs = 20000;
    net::smtp().configure(s);
}

QList<QJsonObject> SmtpRecorder::messages() const
{
    QList<QJsonObject> out;
    QFile f(m_log);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty())
                out << QJsonDocument::fromJson(l).object();
    return out;
}

QStringList SmtpRecorder::recipients() const
{
    QStringList out;
    for (const QJsonObject& m : messages())
        out << m.value(QStringLiteral("rcpts")).toVariant().toStringList().join(u';');
    return out;
}

} // namespace testing_support
