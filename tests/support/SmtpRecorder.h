#pragma once
// The recording SMTP server of the network tests, for form tests that mail through SMTP:
// started on a free local port, it writes every message it accepts to a log, one JSON object a
// line ("rcpts", "data_b64"); an address starting with "recusado" is refused.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

namespace testing_support {

class SmtpRecorder {
public:
    SmtpRecorder();
    ~SmtpRecorder();
    int port() const { return m_port; }
    // Points the program's SMTP client at this server.
    void configureClient() const;
    QList<QJsonObject> messages() const;
    // The recipients of each message, joined with ";", in order.
    QStringList recipients() const;

private:
    QTemporaryDir m_dir;
    QString m_log;
    QProcess m_process;
    int m_port = 0;
};

} // namespace testing_support
