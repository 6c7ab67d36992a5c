#pragma once
// The program's links to outside services: postal-code lookup, SMS gateway, e-mail through
// SMTP or the default mail program, and the proxy of the HTTP client. Forms call these;
// none talks to a service itself.
#include "core/forms/CepLookup.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace report {
struct Document;
}

// The address a postal-code query gave back.
struct EnderecoCep {
    bool respondeu = false; // a reply of five parts came
    QString logradouro, bairro, cidade, uf;
};

// What the SMS gateway answered to one message: its status ("1": accepted) and, apart, the
// identifier it gave the message. "0" also stands for the maker's site not reachable; a reply
// that could not be read has no status.
struct ResultadoSMS {
    QString status;
    QString identificador;
    bool lido() const { return !status.isEmpty(); }
    bool enviado() const { return status == QLatin1String("1"); }
};

// Configuration keys of the outside services and their defaults.
namespace servicos {
QString enderecoCep();       // [CEP] Endereco
QString usuarioCep();        // [CEP] Usuario
QString senhaCep();          // [CEP] Senha (may be stored encrypted)
QString enderecoSms();       // [SMS] Endereco
QString siteFabricante();    // [Atualizacao] Site
QString espelhoFabricante(); // [Atualizacao] Espelho
int tempoLimiteMs();         // [Internet] TempoLimite, seconds in the file

// The reply of the postal-code service split into its parts (exposed for tests).
EnderecoCep interpretaRespostaCep(const QString& reply);
// The query address for a postal code as stored (with its mask).
QString urlConsultaCep(const QString& cepText);
// Parsing of the SMS gateway's reply.
ResultadoSMS interpretaRespostaSms(const QByteArray& reply);
} // namespace servicos

// Postal-code lookup (ConsultaCEP): declared with its target in core/forms/CepLookup.h.

// Sends one SMS; returns the gateway's status and the message's identifier, status "0" when
// the maker's site is not reachable, no status when the reply could not be read. Transport
// failures throw net::Error.
ResultadoSMS EnviaSMS(const QString& usuario, const QString& senha, const QString& celular, const QString& mensagem);

// Sets up the program's SMTP client from the union record.
void ConfiguraSMTP();
// The SMTP port for the union record's text (587 when empty or not a number).
int portaSmtp(const QString& text);

// Sends one HTML message through the program's SMTP client; errors throw net::Error.
void EnviaEmailHTML(const QString& assunto, const QString& corpo, const QString& destinatarios, const QString& anexo);

// Opens the default mail program on a new message; the value of "CCO" in the list
// ("CCO=a@x; b@y") becomes the blind-copy recipients, each once; a list longer than one
// message carries opens several (mail::splitRecipients). 0 when every one opened.
// A document sent as a PDF through the program's SMTP client: written at `anexo`, mailed with
// EnviaEmailHTML, then deleted. Empty when it went; otherwise what went wrong, with `arquivo`
// set when the file itself could not be written.
QString EnviaPdfHTML(const report::Document& documento, const QString& anexo, const QString& assunto, const QString& corpo,
                     const QString& destinatarios, bool* arquivo = nullptr);

// The union record's TipoEnvio_Email: 0 the report's own mail, 1 SMTP; any other value sends
// nothing, and the clerk is told so.
inline bool TipoEnvioEmailValido(int tipo)
{
    return tipo == 0 || tipo == 1;
}
inline QString TextoTipoEnvioEmailInvalido()
{
    return QStringLiteral("Nenhum e-mail foi enviado: o tipo de envio de e-mail do cadastro do Sindicato não é válido.");
}

int EnviaEmailMAPI(const QStringList& parametros);

// Applies the configuration file's proxy settings to the program's HTTP client.
void ConfiguraProxy();
