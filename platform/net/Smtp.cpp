/*
 * Builds an e-mail as MIME text and sends it over SMTP with libcurl. buildMime writes the headers
 * and an HTML body re-encoded to ISO-8859-1 and quoted-printable. When the attachment file opens,
 * it makes a multipart/mixed message with the file in base64. SmtpClient::send copies the settings
 * under the lock, uploads buildMime's bytes through the feed callback and keeps its curl handle
 * between sends; a failure or disconnect drops the handle, and the next send makes a new one.
 */
#include "platform/net/Smtp.h"

#include "platform/ui/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <curl/curl.h>
#include <mutex>

namespace net {

namespace {

bool isAscii(const QString& text)
{
    // Printable ASCII plus tab; DEL and anything above it count as non-ASCII.
    for (QChar c : text)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != u'\t'))
            return false;
    return true;
}

// An address as it may stand in a header or an SMTP command: no line breaks or controls.
QByteArray cleanAddress(const QString& address)
{
    // Drops CR, LF, DEL and the other controls, so an address cannot split a header or an SMTP
    // command into two lines; characters outside Latin-1 become "?".
    QString out;
    for (QChar c : address.trimmed())
        if (c.unicode() >= 32 && c.unicode() != 127)
            out.append(c);
    return out.toLatin1();
}

// A header text as an RFC 2047 word in ISO-8859-1 when it is not plain ASCII.
QByteArray headerText(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    QString latin;
    // Characters beyond Latin-1 become "?"; "São" gives "=?ISO-8859-1?B?U+Nv?=".
    for (QChar c : text)
        latin.append(c.unicode() <= 0xFF ? c : QChar(u'?'));
    return "=?ISO-8859-1?B?" + latin.toLatin1().toBase64() + "?=";
}

// The HTML body in ISO-8859-1; characters outside it become HTML character references.
QByteArray latin1Html(const QString& html)
{
    QByteArray out;
    out.reserve(html.size());
    // Works on code points, not UTF-16 units, so a character outside the BMP becomes one
    // reference; U+20AC gives "&#8364;".
    const QList<uint> codes = html.toUcs4();
    for (uint code : codes) {
        if (code <= 0xFF)
            out.append(char(code));
        else
            out.append("&#" + QByteArray::number(code) + ';');
    }
    return out;
}

QByteArray quotedPrintable(const QByteArray& data)
{
    QByteArray out;
    int lineLength = 0;
    // Breaks before a chunk that would pass 75 characters; with the "=" of the soft break a line
    // stays within 76. An escape is a single chunk, so it is never split.
    auto put = [&](const QByteArray& chunk) {
        if (lineLength + chunk.size() > 75) {
            out.append("=\r\n");
            lineLength = 0;
        }
        out.append(chunk);
        lineLength += int(chunk.size());
    };
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar c = uchar(data.at(i));
        // LF becomes CRLF and a bare CR is dropped, so every line ends in CRLF.
        if (c == '\n') {
            out.append("\r\n");
            lineLength = 0;
            continue;
        }
        if (c == '\r')
            continue;
        // A space or tab right before a line end is escaped (=20, =09), since trailing blanks may
        // be stripped on the way.
        const bool lineEndFollows = i + 1 >= data.size() || data.at(i + 1) == '\n' || data.at(i + 1) == '\r';
        if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEndFollows)) {
            // A line starting with "." or "From " stays as it is: curl escapes the dots.
            put(QByteArray(1, char(c)));
        } else {
            // Other bytes become two uppercase hex digits: "=" gives "=3D" and 0xE9 gives "=E9".
            put("=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0'));
        }
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Lines of 76 base64 characters, each ended by CRLF.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out.append(b64.mid(i, 76)).append("\r\n");
    return out;
}

QByteArray rfc2822Date(const QDateTime& moment)
{
    // An invalid date means now.
    const QDateTime when = moment.isValid() ? moment : sysclock::now();
    // The offset is in minutes: UTC−3 is −180, written "-0300".
    const int offset = when.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? u'-' : u'+')
                             .arg(qAbs(offset) / 60, 2, 10, QChar(u'0'))
                             .arg(qAbs(offset) % 60, 2, 10, QChar(u'0'));
    // The C locale gives English day and month names whatever the system language.
    return QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + zone.toLatin1();
}

struct Upload {
    QByteArray data;
    qsizetype position = 0;
};

size_t feed(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    // Copies as much as fits; returning 0 once everything is sent tells curl the upload is done.
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = qMin(room, u->data.size() - u->position);
    memcpy(buffer, u->data.constData() + u->position, size_t(n));
    u->position += n;
    return size_t(n);
}

// The server's replies are not needed.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

} // namespace

// Splits on commas and semicolons; blank parts are dropped.
QStringList splitAddresses(const QString& text)
{
    QStringList out;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            out << address;
    }
    return out;
}

QByteArray buildMime(const MailMessage& m, const QString& agent)
{
    QByteArray head;
    head += "Date: " + rfc2822Date(m.date) + "\r\n";
    head += "From: ";
    if (!m.fromName.isEmpty()) {
        // Double quotes become single quotes and backslashes are removed, so the quoted display
        // name cannot end early.
        if (isAscii(m.fromName))
            head += '"' + m.fromName.toLatin1().replace('"', "'").replace('\\', "") + "\" ";
        else
            head += headerText(m.fromName) + ' ';
    }
    head += '<' + cleanAddress(m.fromAddress) + ">\r\n";
    QList<QByteArray> to;
    for (const QString& address : m.to)
        to << cleanAddress(address);
    head += "To: " + to.join(", ") + "\r\n";
    head += "Subject: " + headerText(m.subject) + "\r\n";
    if (!agent.isEmpty())
        head += "X-Mailer: " + agent.toLatin1() + "\r\n";
    head += "MIME-Version: 1.0\r\n";

    QByteArray htmlPart = "Content-Type: text/html; charset=iso-8859-1\r\n"
                          "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
        + quotedPrintable(latin1Html(m.htmlBody)) + "\r\n";

    QFile attachment(m.attachmentPath);
    // A missing, non-file or unreadable attachment gives a single-part message with the HTML body
    // alone.
    if (m.attachmentPath.isEmpty() || !QFileInfo(m.attachmentPath).isFile() || !attachment.open(QIODevice::ReadOnly))
        return head + htmlPart;

    // A random 64-bit number in base 36 makes a boundary unlikely to appear inside the parts.
    const QByteArray boundary = "=_vorso_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    const QString name = QFileInfo(m.attachmentPath).fileName();
    const QByteArray mime = QMimeDatabase().mimeTypeForFile(m.attachmentPath).name().toLatin1();
    QByteArray quotedName = headerText(name).replace('"', "'");
    QByteArray out = head;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n" + htmlPart;
    out += "--" + boundary + "\r\n";
    // Types the MIME database cannot name fall back to application/octet-stream.
    out +=
        "Content-Type: " + (mime.isEmpty() ? QByteArray("application/octet-stream") : mime) + "; name=\"" + quotedName + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + quotedName + "\"\r\n\r\n";
    out += base64Lines(attachment.readAll());
    out += "--" + boundary + "--\r\n";
    return out;
}

SmtpClient::SmtpClient()
{
    ensureCurl();
}

SmtpClient::~SmtpClient()
{
    disconnect();
}

void SmtpClient::configure(const SmtpSettings& settings)
{
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

SmtpSettings SmtpClient::settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

void SmtpClient::disconnect()
{
    QMutexLocker lock(&m_mutex);
    // The next send creates a new handle.
    if (m_handle)
        curl_easy_cleanup(static_cast<CURL*>(m_handle));
    m_handle = nullptr;
}

void SmtpClient::send(const MailMessage& message)
{
    // Locks the same way as Client::perform. The settings are copied, so the whole transfer uses
    // one consistent set.
    lockForTransfer(m_mutex);
    std::unique_lock<QMutex> lock(m_mutex, std::adopt_lock);
    const SmtpSettings s = m_settings;
    if (s.host.trimmed().isEmpty())
        throw Error(QStringLiteral("O servidor de e-mail (SMTP) não está configurado no cadastro do Sindicato."));
    if (message.to.isEmpty())
        throw Error(QStringLiteral("Nenhum destinatário informado para o e-mail."));
    // The handle is made on first use and kept between sends; curl_easy_reset clears the options
    // but keeps an open connection.
    if (!m_handle)
        m_handle = curl_easy_init();
    auto* h = static_cast<CURL*>(m_handle);
    if (!h)
        throw Error(QStringLiteral("Não foi possível iniciar o envio de e-mail."));
    curl_easy_reset(h);

    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(s.host.trimmed()).arg(s.port).toUtf8();
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    const QByteArray from = '<' + cleanAddress(message.fromAddress) + '>';
    Upload upload{buildMime(message, s.agent), 0};
    curl_slist* recipients = nullptr;
    for (const QString& to : message.to)
        recipients = curl_slist_append(recipients, ('<' + cleanAddress(to) + '>').constData());

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Uses STARTTLS when the server offers it and stays plain otherwise; when TLS is used, the
    // peer and host name are verified.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray bundle = caBundle().toLocal8Bit();
    if (!bundle.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, bundle.constData());
    // Without a user name no login is tried.
    if (!s.user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, feed);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(s.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(s.timeoutMs));

    // curl writes its failure text here; the buffer lives on this stack frame, so the option is
    // cleared right after the transfer.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);

    CURLcode code = CURLE_OK;
    runWithoutFreezing([&] { code = curl_easy_perform(h); });
    // The options pointing at the recipient list and the buffer are cleared before either goes
    // away.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(recipients);
    if (code == CURLE_OK)
        return;
    QString text;
    const QString detail = QString::fromLatin1(errorBuffer);
    // curl's error text names the SMTP command the server refused, and that picks the message.
    if (code == CURLE_LOGIN_DENIED)
        text = QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.");
    else if (detail.contains(QLatin1String("RCPT")))
        text = QStringLiteral("O servidor de e-mail recusou o destinatário (%1).").arg(message.to.join(QStringLiteral(", ")));
    else if (detail.contains(QLatin1String("MAIL")))
        text = QStringLiteral("O servidor de e-mail recusou o remetente (%1).").arg(message.fromAddress);
    else
        text = describe(code, s.host);
    // A failed exchange leaves the connection in an unknown state: start over next time.
    curl_easy_cleanup(h);
    m_handle = nullptr;
    throw Error(QStringLiteral("Falha ao enviar o e-mail: ") + text, code);
}

SmtpClient& smtp()
{
    // Created once and never deleted, so it stays valid through program exit.
    static SmtpClient* client = new SmtpClient;
    return *client;
}

} // namespace net
