/*
 * Reads service addresses, credentials and time limits from the configuration, falling back to
 * built-in defaults, and uses them to reach outside services. ConsultaCEP builds a postal-code
 * lookup URL, fetches it, decodes the reply and parses it, then writes the city, street and
 * district into the caller's record. EnviaSMS posts a one-recipient JSON body and parses the JSON
 * answer. ConfiguraSMTP hands the union record's mail settings to net::smtp(), which
 * EnviaEmailHTML and EnviaPdfHTML then send through. EnviaEmailMAPI opens messages in the mail
 * client, and ConfiguraProxy sets the download proxy.
 */
#include "core/online/FuncoesRede.h"

#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "core/data/UnionRecord.h"
#include "core/helpers/FuncoesGerais.h"
#include "core/helpers/FuncoesTexto.h"
#include "core/online/VerificaInternet.h"
#include "platform/db/Database.h"
#include "platform/mail/DefaultMail.h"
#include "platform/net/Http.h"
#include "platform/net/Smtp.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QUrl>

namespace servicos {

QString enderecoCep()
{
    return settings::text(QStringLiteral("CEP"), QStringLiteral("Endereco"), QStringLiteral("http://cep.halvorin.com.br"));
}

QString usuarioCep()
{
    return settings::text(QStringLiteral("CEP"), QStringLiteral("Usuario"), QStringLiteral("halvo"));
}

QString senhaCep()
{
    return secrets::decrypt(settings::text(QStringLiteral("CEP"), QStringLiteral("Senha"), QStringLiteral("k7a3m9e2r8o4")));
}

QString enderecoSms()
{
    return settings::text(QStringLiteral("SMS"), QStringLiteral("Endereco"), QStringLiteral("https://sms.halvorin.com.br"));
}

QString siteFabricante()
{
    return settings::text(QStringLiteral("Atualizacao"), QStringLiteral("Site"), QStringLiteral("https://www.halvorin.com.br"));
}

QString espelhoFabricante()
{
    return settings::text(QStringLiteral("Atualizacao"), QStringLiteral("Espelho"),
                          QStringLiteral("https://espelho.halvorin.com.br"));
}

// Seconds come from [Internet] TempoLimite; a non-number, zero or negative value falls back to 60,
// so "0" gives 60000 ms and "15" gives 15000 ms.
int tempoLimiteMs()
{
    bool ok = false;
    const int seconds =
        settings::text(QStringLiteral("Internet"), QStringLiteral("TempoLimite"), QStringLiteral("60")).toInt(&ok);
    return (ok && seconds > 0 ? seconds : 60) * 1000;
}

QString urlConsultaCep(const QString& cepText)
{
    // Trailing slashes are dropped so a configured base ending in "/" does not put a double slash
    // before the fixed path.
    QString base = enderecoCep().trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    // Each value is percent-encoded so a code, user or password holding "&" or "=" cannot break
    // the query string.
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return base + QStringLiteral("/site/webservice.php/ws/cep?httpmethod=obterlogradouroauth&cep=") + enc(cepText)
        + QStringLiteral("&usuario=") + enc(usuarioCep()) + QStringLiteral("&senha=") + enc(senhaCep());
}

// Needs exactly five comma-separated fields; any other count, such as an error text, an empty
// reply or a street holding a comma, leaves respondeu false and every field empty. Anything before
// a "|" in the first field is cut, and the fifth field is not read: "1|Rua A, Centro, Recife, PE,
// x" gives logradouro "Rua A" and bairro "Centro". Each field is capped at 255 characters.
EnderecoCep interpretaRespostaCep(const QString& reply)
{
    EnderecoCep e;
    const QStringList parts = reply.split(u',');
    if (parts.size() != 5)
        return e;
    e.respondeu = true;
    QString first = parts.at(0).trimmed();
    const qsizetype bar = first.indexOf(u'|');
    e.logradouro = (bar >= 0 ? first.mid(bar + 1) : first).trimmed().left(255);
    e.bairro = parts.at(1).trimmed().left(255);
    e.cidade = parts.at(2).trimmed().left(255);
    e.uf = parts.at(3).trimmed().left(255);
    return e;
}

// Invalid JSON or a top-level non-object gives an empty result. Numbers are turned into integer
// text, so a Sequencia of 123456789012 keeps every digit instead of the exponent form a plain
// double conversion would give. Only the first recipient's Sequencia is read.
ResultadoSMS interpretaRespostaSms(const QByteArray& reply)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonObject object = doc.object();
    auto asText = [](const QJsonValue& v) {
        if (v.isDouble())
            return QString::number(qint64(v.toDouble()));
        return v.toVariant().toString().trimmed();
    };
    ResultadoSMS r;
    r.status = asText(object.value(QStringLiteral("Status")));
    const QJsonArray list = object.value(QStringLiteral("Destinatarios")).toArray();
    if (!list.isEmpty() && list.first().isObject())
        r.identificador = asText(list.first().toObject().value(QStringLiteral("Sequencia")));
    return r;
}

} // namespace servicos

namespace {

// Tries UTF-8 first; one invalid sequence sends the whole reply to Latin-1, which accepts every
// byte.
QString decodeReply(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

// Holds the wait cursor for its scope and restores it on every exit, including the early return
// from the catch block.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Does nothing unless the union record enables BuscaCep, the postal code has exactly 8 digits and
// the lookup service answers the connectivity check.
void ConsultaCEP(CepTarget& target, const QString& cepColumn, const QString& municipioColumn, const QString& enderecoColumn,
                 const QString& bairroColumn, const QString& focoColumn)
{
    if (!registroSindicato().value(QStringLiteral("BuscaCep")).toBool())
        return;
    const QString cep = target.value(cepColumn).toString();
    if (ExtraiDigitos(cep).size() != 8)
        return;
    if (!VerificaConexao(servicos::enderecoCep()))
        return;

    EnderecoCep endereco;
    {
        WaitCursor wait;
        // A single client serves every lookup for the program's life.
        static net::Client client;
        client.setUserAgent("Halvorin Sistemas");
        try {
            const net::Response reply = client.get(servicos::urlConsultaCep(cep), servicos::tempoLimiteMs());
            // A non-OK HTTP status is thrown so it ends in the same message as a transport error.
            if (!reply.ok())
                throw net::Error(QStringLiteral("HTTP %1").arg(reply.status));
            endereco = servicos::interpretaRespostaCep(decodeReply(reply.body));
        } catch (const net::Error&) {
            ui::message(QStringLiteral("Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde."),
                        QStringLiteral("Erro"), ui::Icon::Error);
            return;
        }
    }

    // The target enters edit mode and gets a municipality even when the reply held no street. A
    // database error from the municipality search is shown without stopping the street and
    // district from being written.
    target.edit();
    try {
        target.setValue(municipioColumn, BuscaCodigoMunicipio(endereco.cidade, endereco.uf));
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
    // Street, district and focus change only when a street came back, so an unrecognised code
    // keeps what the user typed.
    if (!endereco.logradouro.isEmpty()) {
        target.setValue(enderecoColumn, endereco.logradouro);
        target.setValue(bairroColumn, endereco.bairro);
        target.focus(focoColumn);
    }
}

// When the maker's site cannot be reached within 20 seconds, this answers status "0" with no
// identifier instead of throwing.
ResultadoSMS EnviaSMS(const QString& usuario, const QString& senha, const QString& celular, const QString& mensagem)
{
    if (!net::download().canConnect(servicos::siteFabricante(), 20000))
        return {QStringLiteral("0"), {}};

    QJsonObject destinatario;
    destinatario.insert(QStringLiteral("Celular"), celular);
    destinatario.insert(QStringLiteral("Mensagem"), mensagem);
    QJsonObject body;
    body.insert(QStringLiteral("Destinatarios"), QJsonArray{destinatario});

    QString base = servicos::enderecoSms().trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    net::Request request;
    request.url = base + QStringLiteral("/sms/envioPersonalizado");
    request.method = "POST";
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.headers << "Content-Type: application/json; charset=utf-8";
    request.user = usuario;
    // Callers pass Senha_SMS as the union record holds it (encrypted); plain text passes too.
    request.password = secrets::decrypt(senha);
    request.timeoutMs = servicos::tempoLimiteMs();
    // The https check runs before anything is sent, so a plain-http address throws before the
    // credentials leave the program.
    if (!request.url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw net::Error(QStringLiteral("O endereço do serviço de SMS precisa usar conexão segura (https)."));

    static net::Client client;
    const net::Response reply = client.perform(request);
    if (!reply.ok())
        throw net::Error(QStringLiteral("O serviço de SMS recusou o envio (HTTP %1).").arg(reply.status), reply.status);
    return servicos::interpretaRespostaSms(reply.body);
}

// A blank or non-numeric port gives 587; any number is taken as it is, so "25" gives 25.
int portaSmtp(const QString& text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : 587;
}

void ConfiguraSMTP()
{
    const QSqlRecord r = registroSindicato();
    net::SmtpSettings s;
    s.port = portaSmtp(r.value(QStringLiteral("Porta_Email")).toString());
    s.host = r.value(QStringLiteral("Host_Email")).toString();
    s.user = r.value(QStringLiteral("Usuario_Email")).toString();
    s.password = secrets::decrypt(r.value(QStringLiteral("Senha_Email")).toString());
    s.agent = QStringLiteral("Halvorin-Vorso");
    // Mail gets at least two minutes even when the general limit is shorter; a longer configured
    // limit wins.
    s.timeoutMs = qMax(servicos::tempoLimiteMs(), 120000);
    net::smtp().configure(s);
}

// The sender's name and address come from the union record. A net::Error from sending reaches the
// caller, and EnviaPdfHTML relies on catching it.
void EnviaEmailHTML(const QString& assunto, const QString& corpo, const QString& destinatarios, const QString& anexo)
{
    const QSqlRecord r = registroSindicato();
    net::MailMessage m;
    m.fromName = r.value(QStringLiteral("NomeAbrv")).toString();
    m.fromAddress = r.value(QStringLiteral("Email_Envio")).toString();
    m.to = net::splitAddresses(destinatarios);
    m.subject = assunto;
    m.htmlBody = corpo;
    m.attachmentPath = anexo;
    m.date = sysclock::now();
    net::smtp().send(m);
}

// Returns "" on success, otherwise the reason. When given, *arquivo is true only when the PDF
// could not be written; a mail error leaves it false. The PDF is removed after every send attempt,
// failed or not, but removal is skipped when writing failed.
QString EnviaPdfHTML(const report::Document& documento, const QString& anexo, const QString& assunto, const QString& corpo,
                     const QString& destinatarios, bool* arquivo)
{
    if (arquivo)
        *arquivo = false;
    const report::OutputResult r = report::writePdf(documento, anexo);
    if (!r.ok) {
        if (arquivo)
            *arquivo = true;
        return report::attachmentFailure(r);
    }
    QString erro;
    try {
        EnviaEmailHTML(assunto, corpo, destinatarios, anexo);
    } catch (const net::Error& e) {
        erro = e.message();
    }
    QFile::remove(anexo);
    return erro;
}

// Only a "CCO=addresses" pair is read, with the key matched case-insensitively; a later CCO pair
// replaces an earlier one. Returns 2 when any message failed to open, otherwise 0.
int EnviaEmailMAPI(const QStringList& parametros)
{
    QStringList bcc;
    for (const QString& pair : parametros) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq > 0 && pair.left(eq).trimmed().compare(QLatin1String("CCO"), Qt::CaseInsensitive) == 0)
            bcc = net::splitAddresses(pair.mid(eq + 1));
    }
    // A long list goes out as several messages; an empty one still opens a new message.
    QList<QStringList> mensagens = mail::splitRecipients(bcc);
    if (mensagens.isEmpty())
        mensagens.append(QStringList());
    bool falhou = false;
    for (const QStringList& lista : mensagens)
        falhou = !mail::compose(lista) || falhou;
    if (falhou) {
        ui::message(QStringLiteral("Erro enquanto ao enviar o e-mail!"), QStringLiteral("Erro"), ui::Icon::Error);
        return 2;
    }
    return 0;
}

// Does nothing unless [Proxy] Proxy is set. User and password are stored encrypted in the
// configuration and decrypted here.
void ConfiguraProxy()
{
    const QString section = QStringLiteral("Proxy");
    if (!settings::flag(section, QStringLiteral("Proxy"), false))
        return;
    net::Proxy proxy;
    proxy.enabled = true;
    proxy.host = settings::text(section, QStringLiteral("Servidor"));
    proxy.port = settings::text(section, QStringLiteral("Porta")).trimmed().toInt(); // 0 when not a number
    proxy.user = secrets::decrypt(settings::text(section, QStringLiteral("Usuario")));
    proxy.password = secrets::decrypt(settings::text(section, QStringLiteral("Senha")));
    net::download().setProxy(proxy);
}
