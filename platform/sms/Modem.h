#pragma once
// A GSM modem on a serial port, spoken to in AT text mode: one short message to one number.
//
//   sms::Modem modem({"/dev/ttyUSB0", 115200, 10000});
//   modem.ativa();                                   // opens the port, checks the modem
//   QString ref = modem.enviaSms("+5587999990001", texto);   // "+CMGS: <ref>" then "OK"
//   modem.desativa();
//
// A message counts as sent only when the modem answered "+CMGS: <ref>" and then "OK"; its
// reference is returned. "ERROR" or "+CMS ERROR" is a refusal of that message; no answer
// within the time-out is silence. An answer that comes after its time-out is thrown away with
// the port, and a new activation starts from an empty line.
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

class QSerialPort;

namespace sms {

struct ModemConfig {
    QString porta;             // "/dev/ttyUSB0", "ttyACM0", or a full path
    qint32 velocidade = 0;     // baud rate
    int tempoLimiteMs = 10000; // for each answer of the modem
};

class ModemError : public std::runtime_error {
public:
    enum Kind {
        Porta,       // the port could not be opened or set up
        SemResposta, // the modem did not answer in time
        Recusado,    // the modem answered ERROR to the message
        Modem,       // the modem refused its set-up (text mode)
    };
    ModemError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// Whether an answer line is an error of the modem ("ERROR", "+CMS ERROR: n", "+CME ERROR: n").
bool linhaDeErro(const QByteArray& linha);
// The reference of "+CMGS: <ref>", or an empty text when the line is not that.
QString referenciaCmgs(const QByteArray& linha);
// The bytes of a text as the modem takes it in text mode: Latin-1, line breaks as LF, other
// control characters (among them the end mark Ctrl-Z and Escape) as blanks.
QByteArray textoParaModem(const QString& texto);
// The port's device: a bare name ("ttyUSB0") is looked for under /dev.
QString caminhoPorta(const QString& porta);

class Modem {
public:
    explicit Modem(const ModemConfig& config);
    ~Modem();
    Modem(const Modem&) = delete;
    Modem& operator=(const Modem&) = delete;

    bool ativo() const;
    // Opens the port, checks that the modem answers, selects the first SIM tray when the modem
    // has two, and sets text mode. Throws ModemError (the port is closed again then).
    void ativa();
    // Sends one message; returns the modem's reference. Throws ModemError.
    QString enviaSms(const QString& numero, const QString& texto);
    void desativa();
    // What the modem answered last (its lines joined by line breaks).
    QString ultimaResposta() const { return m_ultima; }

private:
    // Sends a command and reads lines until OK or an error line; the lines before it are
    // returned. Throws SemResposta on time-out, Recusado/`erro` on an error line.
    QList<QByteArray> comando(const QByteArray& linha, ModemError::Kind erro);
    // The next complete line (CR/LF stripped, empty lines skipped); false on time-out.
    bool proximaLinha(QByteArray& linha, int restanteMs);
    // Waits for the "> " prompt of the message text; false on time-out, throws on an error line.
    bool esperaPrompt();
    int restante() const;
    [[noreturn]] void silencio();

    ModemConfig m_config;
    std::unique_ptr<QSerialPort> m_porta;
    QByteArray m_buffer;
    QString m_ultima;
    qint64 m_prazo = 0; // ms since epoch by which the current answer must come
};

} // namespace sms
