#pragma once
// A GSM modem on a pseudo-terminal for the modem tests: the program opens the terminal's
// device as its serial port and the modem answers AT commands in text mode as a real one
// does. What it answers to each number is scripted: accepted with a reference, "+CMS ERROR",
// "ERROR", silence, or an acceptance that comes late (when the test lets it go).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace nettest {

class FakeModem {
public:
    enum class Resposta { Aceita, ErroCms, Erro, Silencio, Atrasada };

    FakeModem();
    ~FakeModem();
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    // The device the program opens ("/dev/pts/N").
    QString porta() const { return m_porta; }

    // How the modem answers a message to a number (default: accepted).
    void responde(const QString& numero, Resposta resposta);
    // The modem has two SIM trays, the second in use when the program arrives.
    void setDoisChips(bool sim) { m_doisChips = sim; }
    // The modem refuses text mode.
    void setRecusaModoTexto(bool sim) { m_recusaTexto = sim; }
    // Writes the late answers held back so far; they are on the terminal when it returns.
    void soltaAtrasadas();

    struct Mensagem {
        QString numero;
        QByteArray texto;
        QString referencia; // empty when the modem did not accept it
    };
    QList<Mensagem> mensagens() const;
    // Every command line received, in order (message texts excluded).
    QStringList comandos() const;
    // The SIM tray in use when each message was sent (0 the first).
    QList<int> bandejas() const;

private:
    void roda();
    void trata(const QByteArray& linha);
    void escreve(const QByteArray& bytes);

    int m_master = -1;
    int m_slave = -1;
    QString m_porta;
    std::thread m_thread;
    std::atomic<bool> m_fim{false};
    mutable std::mutex m_mutex;
    QHash<QString, Resposta> m_respostas;
    std::atomic<bool> m_doisChips{false};
    std::atomic<bool> m_recusaTexto{false};
    std::mutex m_escrita;
    QList<QByteArray> m_atrasadas; // under m_mutex
    int m_bandeja = 1;
    bool m_textoMensagem = false;
    QString m_numero;
    QByteArray m_entrada;
    QList<Mensagem> m_mensagens;
    QStringList m_comandos;
    QList<int> m_bandejas;
    int m_referencia = 40;
};

} // namespace nettest
