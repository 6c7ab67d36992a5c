/*
 * A scripted GSM modem on a pseudo-terminal: the constructor opens a pty pair, puts the slave side
 * in raw mode, stores its device name and starts a thread running roda on the master side. roda
 * polls and reads the master, splitting input into command lines at CR, which trata answers, or,
 * after an AT+CMGS line, into message text ending at a Ctrl-Z byte, which is logged and answered
 * from the per-number script. m_mutex guards the script, the logs and the held-back answers shared
 * with the test thread, while m_escrita keeps whole replies from interleaving when soltaAtrasadas
 * writes from the test thread. The destructor sets m_fim, joins the thread and only then closes
 * both descriptors.
 */
#include "fake_modem_helpers.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace nettest {

FakeModem::FakeModem()
{
    char nome[128] = {};
    // On failure both descriptors stay -1, the port name stays empty and no thread is started, so
    // the destructor only has nothing to close.
    if (openpty(&m_master, &m_slave, nome, nullptr, nullptr) != 0)
        return;
    // The terminal passes bytes as they are: no echo, no line editing, no CR/LF translation.
    termios t{};
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
    m_porta = QString::fromLocal8Bit(nome);
    // Started last, once the descriptors and the port name are set, because roda reads m_master
    // right away.
    m_thread = std::thread([this] { roda(); });
}

FakeModem::~FakeModem()
{
    // roda checks this flag at least every 20 ms (its poll timeout), so the join below waits about
    // that long at most.
    m_fim = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave); // kept open so that the program's closing does not end the terminal
}

// A later call for the same number replaces the earlier one. It applies to any message whose text
// completes after the call.
void FakeModem::responde(const QString& numero, Resposta resposta)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_respostas.insert(numero, resposta);
}

// Returns a copy taken under the lock, so the test can read while the modem thread appends.
QList<FakeModem::Mensagem> FakeModem::mensagens() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_mensagens;
}

QStringList FakeModem::comandos() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_comandos;
}

QList<int> FakeModem::bandejas() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_bandejas;
}

void FakeModem::soltaAtrasadas()
{
    QList<QByteArray> atrasadas;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        // Swaps the held answers out under the lock and writes them without it, so the modem
        // thread is not blocked during the writes. Answers keep the order in which they were held.
        atrasadas.swap(m_atrasadas);
    }
    for (const QByteArray& bytes : std::as_const(atrasadas))
        escreve(bytes);
}

void FakeModem::escreve(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> l(m_escrita);
    qsizetype feito = 0;
    // write may send only part of the buffer, so this loops until all is sent. It stops silently
    // on an error or a zero-byte write.
    while (feito < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + feito, size_t(bytes.size() - feito));
        if (n <= 0)
            return;
        feito += n;
    }
}

void FakeModem::roda()
{
    while (!m_fim) {
        pollfd p{m_master, POLLIN, 0};
        // The 20 ms timeout lets the loop notice m_fim even when no input arrives.
        const int r = ::poll(&p, 1, 20);
        if (r <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            continue;
        // Input piles up across reads because a command or a message text can arrive split over
        // several reads.
        m_entrada.append(buf, n);
        for (;;) {
            if (m_textoMensagem) {
                // In text mode the message ends at the Ctrl-Z byte, which is dropped. Bytes after
                // it stay for the next pass in command mode.
                const qsizetype fim = m_entrada.indexOf('\x1a');
                if (fim < 0)
                    break;
                const QByteArray texto = m_entrada.left(fim);
                m_entrada.remove(0, fim + 1);
                m_textoMensagem = false;
                Resposta resposta = Resposta::Aceita;
                Mensagem m{m_numero, texto, {}};
                {
                    std::lock_guard<std::mutex> l(m_mutex);
                    // Numbers without a script are accepted. References start after 40: the first
                    // accepted or delayed message gets "41", the next "42". Refused messages are
                    // still logged, with an empty reference.
                    resposta = m_respostas.value(m_numero, Resposta::Aceita);
                    if (resposta == Resposta::Aceita || resposta == Resposta::Atrasada)
                        m.referencia = QString::number(++m_referencia);
                    m_mensagens << m;
                    // Tray 0 when the modem has one SIM, otherwise the tray last selected (1 until
                    // AT+QDSIM= changes it).
                    m_bandejas << (m_doisChips ? m_bandeja : 0);
                }
                // Built in every case but written only for Aceita, or held for Atrasada until
                // soltaAtrasadas.
                const QByteArray aceite = "\r\n+CMGS: " + m.referencia.toLatin1() + "\r\n\r\nOK\r\n";
                switch (resposta) {
                case Resposta::Aceita:
                    escreve(aceite);
                    break;
                case Resposta::ErroCms:
                    escreve("\r\n+CMS ERROR: 500\r\n");
                    break;
                case Resposta::Erro:
                    escreve("\r\nERROR\r\n");
                    break;
                case Resposta::Silencio:
                    break;
                case Resposta::Atrasada: {
                    std::lock_guard<std::mutex> l(m_mutex);
                    m_atrasadas << aceite;
                    break;
                }
                }
                // Goes back to scan the remaining input, now in command mode.
                continue;
            }
            const qsizetype fim = m_entrada.indexOf('\r');
            if (fim < 0)
                break;
            // Lines end at CR. The LF after it stays at the front of the next line and is removed
            // by trimmed, so "AT\r\nATE0\r" yields "AT" then "ATE0"; blank lines are skipped.
            const QByteArray linha = m_entrada.left(fim).trimmed();
            m_entrada.remove(0, fim + 1);
            if (!linha.isEmpty())
                trata(linha);
        }
    }
}

void FakeModem::trata(const QByteArray& linha)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        // Every line is logged before it is answered, including ones answered ERROR.
        m_comandos << QString::fromLatin1(linha);
    }
    const QByteArray ok = "\r\nOK\r\n";
    if (linha == "AT" || linha == "ATE0")
        return escreve(ok);
    if (linha == "AT+QDSIM?") {
        // With one SIM the tray query is refused; with two it reports the current tray.
        if (!m_doisChips)
            return escreve("\r\nERROR\r\n");
        return escreve("\r\n+QDSIM: " + QByteArray::number(m_bandeja) + "\r\n\r\nOK\r\n");
    }
    if (linha.startsWith("AT+QDSIM=") && m_doisChips) {
        // The tray is whatever follows the 9-character prefix, e.g. "AT+QDSIM=0" selects 0. With
        // one SIM this line falls through to the final ERROR.
        m_bandeja = linha.mid(9).toInt();
        return escreve(ok);
    }
    if (linha == "AT+CMGF=1")
        return escreve(m_recusaTexto ? QByteArray("\r\nERROR\r\n") : ok);
    static const QRegularExpression cmgs(QStringLiteral("^AT\\+CMGS=\"([^\"]*)\"$"));
    // Only a quoted number matches; the captured number picks the scripted answer once the text
    // arrives, and "> " asks for that text.
    const QRegularExpressionMatch m = cmgs.match(QString::fromLatin1(linha));
    if (m.hasMatch()) {
        m_numero = m.captured(1);
        m_textoMensagem = true;
        return escreve("\r\n> ");
    }
    // Every other command is refused.
    escreve("\r\nERROR\r\n");
}

} // namespace nettest
