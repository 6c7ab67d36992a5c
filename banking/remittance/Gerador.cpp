/*
 * Shapes field text and writes fixed-column files as Windows-1252 bytes. TGerador keeps the file
 * as lines: imp places text at a column, conteudo encodes every line followed by CR LF, and
 * GerarTXT writes those bytes whole through QSaveFile. anexaWindows1252 is the encoder shared by
 * conteudo and by record-by-record writers. SaidaRegistros collects such bytes and hands them to a
 * callback once its limit is reached or when esvazia is called.
 */
#include "banking/remittance/Gerador.h"

#include "core/helpers/FuncoesTexto.h"

#include <QSaveFile>

#include <stdexcept>

QString TirarAcentos(const QString& texto)
{
    return RemoveAcentos(texto);
}

QString FormataCampo(const QString& texto, QChar tipo, int tamanho)
{
    // For 'A', "D'Ávila  Silva" with tamanho 10 drops the apostrophe and the second space, giving
    // "DÁvila Sil"; accents stay. The space test looks at the input's previous character, not at
    // what was kept.
    if (tipo == u'A') {
        QString r;
        r.reserve(texto.size());
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const QChar c = texto.at(i);
            if (c == u'\'')
                continue;
            if (c == u' ' && i > 0 && texto.at(i - 1) == u' ')
                continue;
            r.append(c);
        }
        if (r.size() > tamanho)
            r.truncate(qMax(0, tamanho));
        return r;
    }
    // For 'N', "12.345-6" gives "123456". With tamanho 5 it is cut to "12345"; with 8 it becomes
    // "00123456".
    if (tipo == u'N') {
        QString r = ExtraiDigitos(texto);
        if (r.size() > tamanho)
            r.truncate(qMax(0, tamanho));
        return r.rightJustified(tamanho, u'0');
    }
    return {};
}

namespace {

// One character as its Windows-1252 byte; '?' for what the code page lacks.
char byte1252(char16_t u)
{
    // 0x80..0x9F of the code page; 0 where the code page has no character.
    static const char16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                     0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Below 0x80 and from 0xA0 to 0xFF, the code page's byte equals the code point. The rest are
    // searched in the table, where a zero entry cannot match because 0 is taken by the first test.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (k80[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

void anexaWindows1252(QByteArray& out, const QString& texto)
{
    const qsizetype inicio = out.size();
    // Room grows by doubling: a file is built one record at a time.
    if (out.capacity() < inicio + texto.size())
        out.reserve(qMax(inicio + texto.size(), 2 * out.capacity()));
    out.resize(inicio + texto.size());
    char* p = out.data() + inicio;
    // One byte per UTF-16 unit, so a character outside the Basic Multilingual Plane becomes two
    // '?'.
    const auto* u = reinterpret_cast<const char16_t*>(texto.constData());
    const qsizetype n = texto.size();
    // Plain ASCII, most of a bank file, is its own bytes: taken a block at a time.
    constexpr int kBloco = 16;
    qsizetype i = 0;
    for (; i + kBloco <= n; i += kBloco) {
        // ORing a block's units gives less than 0x80 only when every unit is. On the first block
        // that is not, the loop breaks, and from that block on the text goes one character at a
        // time.
        char16_t todos = 0;
        for (int k = 0; k < kBloco; ++k)
            todos |= u[i + k];
        if (todos >= 0x80)
            break;
        for (int k = 0; k < kBloco; ++k)
            p[i + k] = static_cast<char>(u[i + k]);
    }
    for (; i < n; ++i)
        p[i] = byte1252(u[i]);
}

QByteArray paraWindows1252(const QString& texto)
{
    QByteArray r;
    r.reserve(texto.size());
    anexaWindows1252(r, texto);
    return r;
}

void TGerador::imp(int linha, int coluna, const QString& texto)
{
    const QString t = TirarAcentos(texto);
    // Missing lines are added empty; linha must be 1 or more.
    while (slGerador.size() < linha)
        slGerador.append(QString());
    QString& l = slGerador[linha - 1];
    l.resize(coluna - 1, u' '); // padded with spaces up to the column, or cut there
    // With "ABCDE", coluna 3 and "x", the line becomes "ABx"; with "AB" and coluna 5, it becomes
    // "AB  x".
    l.append(t);
}

QByteArray TGerador::conteudo(bool removerUltimoCRLF) const
{
    // One byte per character plus CR LF per line, so the reserve is exact.
    qsizetype tamanho = 0;
    for (const QString& l : slGerador)
        tamanho += l.size() + 2;
    QByteArray r;
    r.reserve(tamanho);
    for (const QString& l : slGerador) {
        anexaWindows1252(r, l);
        r.append("\r\n", 2);
    }
    if (removerUltimoCRLF && r.size() >= 2)
        r.chop(2);
    return r;
}

void TGerador::GerarTXT(const QString& caminho, bool removerUltimoCRLF) const
{
    // QSaveFile writes a temporary file and only commit replaces the target, so a failed write
    // leaves any existing file as it was.
    QSaveFile f(caminho);
    const QByteArray dados = conteudo(removerUltimoCRLF);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()).toStdString());
}

SaidaRegistros::SaidaRegistros(Destino destino, qsizetype limite) : m_destino(std::move(destino)), m_limite(limite)
{
    // The extra room lets the append that crosses the limit land without growing the buffer,
    // unless that append itself is large.
    m_buffer.reserve(m_limite + 4096);
}

void SaidaRegistros::acrescenta(const QByteArray& bytes)
{
    m_buffer.append(bytes);
    // The check runs after appending, so one append larger than the limit is handed on whole.
    if (m_buffer.size() >= m_limite)
        esvazia();
}

void SaidaRegistros::esvazia()
{
    if (m_buffer.isEmpty())
        return;
    m_destino(m_buffer.constData(), m_buffer.size());
    m_buffer.resize(0); // keeps its room for the next records
}
