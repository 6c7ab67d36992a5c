#pragma once
// Sending e-mail over SMTP through libcurl. STARTTLS is used whenever the server offers it,
// and the server's certificate is then verified like any HTTPS peer.
#include "platform/net/Http.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace net {

struct SmtpSettings {
    QString host;
    int port = 587;
    QString user;
    QString password;
    QString agent;          // the X-Mailer header
    int timeoutMs = 120000; // one whole message
    int connectTimeoutMs = 30000;
};

struct MailMessage {
    QString fromName;
    QString fromAddress;
    QStringList to;
    QString subject;
    QString htmlBody;       // sent as text/html in ISO-8859-1
    QString attachmentPath; // empty, or a file that is attached when it exists
    QDateTime date;
};

// The message as it goes over the wire (headers and MIME parts, CR LF line ends).
QByteArray buildMime(const MailMessage& message, const QString& agent);

// Splits a recipient text ("a@x, b@y; c@z") into addresses.
QStringList splitAddresses(const QString& text);

class SmtpClient {
public:
    SmtpClient();
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    void configure(const SmtpSettings& settings);
    SmtpSettings settings() const;

    // A batch of messages may share one connection; disconnect() ends it.
    void connect() { }
    void disconnect();

    // Sends one message; throws Error with a Portuguese text on any failure.
    void send(const MailMessage& message);

private:
    mutable QMutex m_mutex;
    void* m_handle = nullptr;
    SmtpSettings m_settings;
};

// The program's SMTP client.
SmtpClient& smtp();

} // namespace net
