#pragma once
// Fixed-column text files (the banks' remittance records): the builder keeps the file as lines
// in memory, places each field at its column, and gives the bytes as the banks read them.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Accented Latin letters replaced one for one by their plain letter (À..Ä -> A, ç -> c, ...);
// every other character stays as it is.
QString TirarAcentos(const QString& texto);

// Shapes a field text: Tipo 'A' drops apostrophes and every space that follows a space, then
// keeps the first `tamanho` characters (no padding); Tipo 'N' keeps the digits, the leftmost
// `tamanho` of them, with zeros in front up to `tamanho`. Any other Tipo gives an empty text.
QString FormataCampo(const QString& texto, QChar tipo, int tamanho);

// Text as Windows-1252 bytes, one byte a character; a character the code page lacks becomes '?'.
QByteArray paraWindows1252(const QString& texto);
// The same, appended to `saida`.
void anexaWindows1252(QByteArray& saida, const QString& texto);

class TGerador {
public:
    // Empties the lines (a builder can be reused for another file).
    void Abrir() { slGerador.clear(); }
    // Places `texto` (without accents) on line `linha` starting at column `coluna` (both from 1):
    // a shorter line is padded with spaces up to the column, a longer one is cut there.
    void imp(int linha, int coluna, const QString& texto);
    // The file's bytes: every line followed by CR LF, Windows-1252; `removerUltimoCRLF` drops
    // the last two bytes.
    QByteArray conteudo(bool removerUltimoCRLF) const;
    // Writes conteudo() to `caminho` (created or replaced as a whole); throws std::runtime_error
    // with a Portuguese message when the file cannot be written.
    void GerarTXT(const QString& caminho, bool removerUltimoCRLF) const;

    QStringList slGerador; // entry 0 holds line 1
};

// Where a file's records go as they are finished: a small buffer, handed on whole to its
// destination (a file, a byte array) each time it fills and when the file ends, so a file of
// any length needs no more memory than the buffer. What a destination throws goes to the caller.
class SaidaRegistros {
public:
    using Destino = std::function<void(const char* dados, qsizetype tamanho)>;
    explicit SaidaRegistros(Destino destino, qsizetype limite = 64 * 1024);
    // Appends bytes; hands the buffer on once it holds `limite` bytes or more.
    void acrescenta(const QByteArray& bytes);
    // Hands on whatever the buffer holds.
    void esvazia();

private:
    Destino m_destino;
    qsizetype m_limite;
    QByteArray m_buffer;
};
