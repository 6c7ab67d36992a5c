/*
 * Drives a GSM modem on a serial port in AT text mode. ativa opens and sets up the port, then runs
 * set-up commands through comando. enviaSms sends AT+CMGS, waits for the prompt in esperaPrompt,
 * writes the text ended by Ctrl-Z and reads lines until a reference and OK. All reads go through
 * m_buffer, which holds bytes not yet cut into lines. Every wait is bounded by m_prazo, which is
 * reset before each command and before the text.
 */
#include "platform/sms/Modem.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>

namespace sms {

namespace {

QString comoTexto(const QList<QByteArray>& linhas)
{
    QStringList out;
    for (const QByteArray& l : linhas)
        out << QString::fromLatin1(l);
    return out.join(u'\n');
}

qint64 agora()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

ModemError::ModemError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

// Lines are trimmed first, and "+CMS ERROR: 500" matches by its prefix. "NO CARRIER" is taken as
// an error too.
bool linhaDeErro(const QByteArray& linha)
{
    const QByteArray l = linha.trimmed();
    return l == "ERROR" || l.startsWith("+CMS ERROR") || l.startsWith("+CME ERROR") || l == "NO CARRIER";
}

// Example: "+CMGS: 17" gives "17". "+CMGS:" without digits gives an empty text, as any other line
// does.
QString referenciaCmgs(const QByteArray& linha)
{
    static const QRegularExpression re(QStringLiteral("^\\+CMGS:\\s*(\\d+)"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(linha.trimmed()));
    return m.hasMatch() ? m.captured(1) : QString();
}

// CR LF becomes LF first, so it stays a single break. A lone CR then becomes a blank like every
// other control character, so a Ctrl-Z inside the text cannot end the message early. "é" stays and
// "€" becomes '?', so toLatin1 loses nothing.
QByteArray textoParaModem(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : t)
        if (c.unicode() < 0x20 && c != u'\n')
            c = u' ';
        else if (c.unicode() == 0x7f || c.unicode() > 0xff)
            c = u'?';
    return t.toLatin1();
}

// Example: " ttyUSB0 " gives "/dev/ttyUSB0". A blank name stays empty, which ativa refuses.
QString caminhoPorta(const QString& porta)
{
    const QString p = porta.trimmed();
    if (p.isEmpty() || p.startsWith(u'/'))
        return p;
    return QStringLiteral("/dev/") + p;
}

Modem::Modem(const ModemConfig& config) : m_config(config)
{
}

Modem::~Modem()
{
    desativa();
}

bool Modem::ativo() const
{
    return m_porta && m_porta->isOpen();
}

int Modem::restante() const
{
    return int(std::max<qint64>(0, m_prazo - agora()));
}

// Keeps the unconsumed bytes as the last answer and throws SemResposta. Because it never returns,
// comando and enviaSms can end on it without a return.
void Modem::silencio()
{
    m_ultima = QString::fromLatin1(m_buffer.trimmed());
    throw ModemError(ModemError::SemResposta,
                     QStringLiteral("O modem não respondeu a tempo (porta %1).").arg(caminhoPorta(m_config.porta)));
}

// When opening fails, the port object is dropped so that ativo() stays false. Any later failure
// closes the port again before the error goes on.
void Modem::ativa()
{
    if (ativo())
        return;
    const QString caminho = caminhoPorta(m_config.porta);
    if (caminho.isEmpty())
        throw ModemError(ModemError::Porta, QStringLiteral("A porta do modem não foi informada no cadastro do Sindicato."));
    if (m_config.velocidade <= 0)
        throw ModemError(ModemError::Porta,
                         QStringLiteral("A velocidade do modem informada no cadastro do Sindicato não é válida."));
    m_porta = std::make_unique<QSerialPort>();
    m_porta->setPortName(caminho);
    if (!m_porta->open(QIODevice::ReadWrite)) {
        const QString erro = m_porta->errorString();
        m_porta.reset();
        throw ModemError(ModemError::Porta, QStringLiteral("Não foi possível abrir a porta do modem %1: %2").arg(caminho, erro));
    }
    if (!m_porta->setBaudRate(m_config.velocidade) || !m_porta->setDataBits(QSerialPort::Data8)
        || !m_porta->setParity(QSerialPort::NoParity) || !m_porta->setStopBits(QSerialPort::OneStop)
        || !m_porta->setFlowControl(QSerialPort::NoFlowControl)) {
        const QString erro = m_porta->errorString();
        desativa();
        throw ModemError(ModemError::Porta,
                         QStringLiteral("Não foi possível configurar a porta do modem %1: %2").arg(caminho, erro));
    }
    // Whatever an earlier session left on the line is not an answer to us.
    m_porta->clear();
    // Drops the driver's pending bytes, then whatever Qt had already buffered, then this object's
    // half-read lines.
    m_porta->readAll();
    m_buffer.clear();
    try {
        // Turns echo off; comando already skips an exact echo of its own command, which covers the
        // echo of ATE0 itself.
        comando("ATE0", ModemError::Modem);
        // A modem with two SIM trays says which one is in use; the first is always chosen.
        // A modem with one tray refuses the question, which is fine.
        bool doisChips = true;
        QList<QByteArray> bandeja;
        try {
            bandeja = comando("AT+QDSIM?", ModemError::Modem);
        } catch (const ModemError& e) {
            // Only a refusal means a one-tray modem; silence or a port failure still aborts the
            // activation.
            if (e.kind() != ModemError::Modem)
                throw;
            doisChips = false;
        }
        if (doisChips) {
            bool primeira = false;
            // Example: "+QDSIM: 0" leaves " 0" after the 7 characters of "+QDSIM:", so tray 0 is
            // in use. Any other value, or no such line at all, makes it select tray 0.
            for (const QByteArray& l : bandeja)
                if (l.trimmed().startsWith("+QDSIM:"))
                    primeira = l.mid(7).trimmed() == "0";
            if (!primeira)
                comando("AT+QDSIM=0", ModemError::Modem);
        }
        comando("AT+CMGF=1", ModemError::Modem);
    } catch (...) {
        desativa();
        throw;
    }
}

// One deadline covers the whole answer, because each line waits only for what is left of it.
// Example: AT+QDSIM? answered by "+QDSIM: 0" and "OK" returns ["+QDSIM: 0"], while m_ultima keeps
// both lines.
QList<QByteArray> Modem::comando(const QByteArray& linha, ModemError::Kind erro)
{
    m_prazo = agora() + m_config.tempoLimiteMs;
    m_porta->write(linha + '\r');
    m_porta->flush();
    QList<QByteArray> linhas;
    QByteArray l;
    while (proximaLinha(l, restante())) {
        if (l == linha) // the modem's echo
            continue;
        linhas << l;
        if (l == "OK") {
            m_ultima = comoTexto(linhas);
            linhas.removeLast();
            return linhas;
        }
        if (linhaDeErro(l)) {
            m_ultima = comoTexto(linhas);
            throw ModemError(
                erro, QStringLiteral("O modem recusou o comando %1: %2").arg(QString::fromLatin1(linha), QString::fromLatin1(l)));
        }
    }
    m_ultima = comoTexto(linhas);
    silencio();
}

// Cuts at whichever of CR and LF comes first, so "OK" followed by CR LF gives "OK" and then an
// empty piece, which is skipped. A partial line stays in m_buffer for the next call; the result is
// false once the deadline passes.
bool Modem::proximaLinha(QByteArray& linha, int restanteMs)
{
    const qint64 prazo = agora() + restanteMs;
    for (;;) {
        for (;;) {
            const qsizetype fim = m_buffer.indexOf('\n');
            const qsizetype cr = m_buffer.indexOf('\r');
            qsizetype corte = fim;
            if (corte < 0 || (cr >= 0 && cr < corte))
                corte = cr;
            if (corte < 0)
                break;
            linha = m_buffer.left(corte).trimmed();
            m_buffer.remove(0, corte + 1);
            if (!linha.isEmpty())
                return true;
        }
        const qint64 falta = prazo - agora();
        if (falta <= 0)
            return false;
        if (m_porta->bytesAvailable() == 0 && !m_porta->waitForReadyRead(int(falta)))
            return false;
        m_buffer += m_porta->readAll();
    }
}

// Only the '>' is consumed. The blank after it stays in m_buffer and is later skipped as an empty
// line.
bool Modem::esperaPrompt()
{
    for (;;) {
        // The prompt "> " ends no line: look for it in what came so far.
        const qsizetype p = m_buffer.indexOf('>');
        if (p >= 0) {
            const QByteArray antes = m_buffer.left(p);
            for (const QByteArray& l : antes.split('\n'))
                if (linhaDeErro(l.trimmed())) {
                    m_ultima = QString::fromLatin1(l.trimmed());
                    throw ModemError(ModemError::Recusado, QStringLiteral("O modem recusou a mensagem: %1").arg(m_ultima));
                }
            m_buffer.remove(0, p + 1);
            return true;
        }
        // With no prompt yet, an error line counts only once a line break has arrived; the buffer
        // is then dropped.
        for (const QByteArray& l : m_buffer.split('\n'))
            if (linhaDeErro(l.trimmed()) && m_buffer.contains('\n')) {
                m_ultima = QString::fromLatin1(l.trimmed());
                m_buffer.clear();
                throw ModemError(ModemError::Recusado, QStringLiteral("O modem recusou a mensagem: %1").arg(m_ultima));
            }
        const int falta = restante();
        if (falta <= 0)
            return false;
        if (m_porta->bytesAvailable() == 0 && !m_porta->waitForReadyRead(falta))
            return false;
        m_buffer += m_porta->readAll();
    }
}

QString Modem::enviaSms(const QString& numero, const QString& texto)
{
    if (!ativo())
        ativa();
    m_prazo = agora() + m_config.tempoLimiteMs;
    m_porta->write("AT+CMGS=\"" + numero.toLatin1() + "\"\r");
    m_porta->flush();
    if (!esperaPrompt())
        silencio();
    // Reset again before the text, so the prompt and the result each get tempoLimiteMs.
    m_prazo = agora() + m_config.tempoLimiteMs;
    m_porta->write(textoParaModem(texto) + '\x1a');
    m_porta->flush();
    QList<QByteArray> linhas;
    QString referencia;
    QByteArray l;
    // The last "+CMGS:" seen before OK is the one returned; an OK without any is a refusal.
    while (proximaLinha(l, restante())) {
        linhas << l;
        m_ultima = comoTexto(linhas);
        if (linhaDeErro(l))
            throw ModemError(ModemError::Recusado, QStringLiteral("O modem recusou a mensagem: %1").arg(QString::fromLatin1(l)));
        const QString ref = referenciaCmgs(l);
        if (!ref.isEmpty())
            referencia = ref;
        else if (l == "OK") {
            if (!referencia.isEmpty())
                return referencia;
            throw ModemError(ModemError::Recusado, QStringLiteral("O modem não informou a referência da mensagem."));
        }
    }
    silencio();
}

// Also runs when nothing is open. The buffer is cleared so that no bytes reach the next session.
void Modem::desativa()
{
    if (m_porta) {
        if (m_porta->isOpen())
            m_porta->close();
        m_porta.reset();
    }
    m_buffer.clear();
}

} // namespace sms
