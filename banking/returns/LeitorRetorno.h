#pragma once
// Bank return files read into items: lines in, items out, nothing looked up. The posting step
// (BaixaRetorno) decides where each item goes.
//
// Layouts, told from the first line's content: CNAB 240 (Caixa 104, Santander 033, Banco do
// Brasil 001), CNAB 400 (Santander, Banco do Brasil) and the 150-character return of the
// union's collection guides. Positions in comments are 1-based and inclusive.
#include "slips/engine/Codigos.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QFile;

namespace retornos {

enum class Layout { Nenhum, Cnab240, Cnab400, Guia150 };

// Width of a layout's lines (0 for none).
int largura(Layout layout);

// The layout of a file from its first line (CR dropped); Nenhum when it is none of them, a
// remittance file included, or when the line is longer than its layout.
Layout reconheceLayout(const QString& primeiraLinha);

// Windows-1252 bytes as text.
QString decodificaWindows1252(const QByteArray& bytes);

// Why an item read from the file cannot post, before anything is looked up.
enum class Motivo {
    Nenhum,
    ValorInvalido,               // the amount is not a number
    SegmentoUSemT,               // a U with no T just before it in its lot
    SegmentoTSemU,               // a T that no U followed
    Ocorrencia,                  // another liquidation code of the bank: reported, not posted
    ContribuicaoNaoIdentificada, // guide return: no kind for the contribution digit
};

struct ItemRetorno {
    Layout layout = Layout::Nenhum;
    QString banco;
    int linha = 0;    // line of the file (1-based)
    QString convenio; // agreement number in force for the item
    QString numero;   // the number field as read (looked up by its value)
    // The coded number of an unregistered slip, from its kind-and-month code on, and how many
    // digits its year and agreement take there.
    QString codigo;
    int digitosAno = 2;
    int digitosAcordo = 4;
    bool semRegistro = false; // the bank flags the slip as not registered (Caixa)
    QString carteira;         // Caixa, not registered: positions 40-41 (the SIGCB number begins with them)
    bool sindical = false;    // union-tax return: payer by document
    QString documento;        // union tax: the 12 digits
    QDate periodoSindical;    // union tax: the month the file names (invalid when it is no date)
    QString movimento;        // movement or occurrence code
    qint64 valor = 0;         // centavos
    qint64 tarifa = 0;        // centavos (guide return)
    Motivo motivo = Motivo::Nenhum;
    // Guide return: what the line names directly.
    int tipo = 0;
    int pagador = 0;
    QDate periodo;
    QString codigoPagador; // the payer code as read
};

struct LeituraRetorno {
    Layout layout = Layout::Nenhum;
    QString banco;
    QDate dataArquivo; // the date the file states, else the reading date given
    QList<ItemRetorno> itens;
    qint64 total = 0; // amounts of the posting records (and of every guide line)
    qint64 totalTarifas = 0;
    // The reading stopped with a message to show (nothing of the file is posted).
    QString parada;
    // Not a valid return file (nothing is posted, the file stays).
    bool invalido = false;
    QString detalhe; // why it is not valid
};

struct OpcoesLeitura {
    bool sindicalAberta = false; // the union tax is due every month
    QDate hoje;                  // the reading date when the file states none
};

// Reads a return file line by line.
class LeitorRetorno {
public:
    explicit LeitorRetorno(const OpcoesLeitura& opcoes);
    // The first line decides the layout; false when the reading must stop (invalid or
    // stopped: see resultado()).
    bool linha(const QString& texto);
    LeituraRetorno resultado();

private:
    void linha240(const QString& l);
    void linha400(const QString& l);
    void linha150(const QString& l);
    void pendenteSemU();
    bool para(const QString& mensagem);
    // Adds an amount to the file's total; a total that does not fit makes the file invalid.
    bool soma(qint64& total, qint64 valor);
    QDate periodo(int mes, const QString& ano) const;

    OpcoesLeitura m_opcoes;
    LeituraRetorno m_r;
    int m_linha = 0;
    QString m_convenio;
    bool m_temPendente = false;
    ItemRetorno m_pendente;
    QString m_lotePendente;
};

// Reads lines already split (tests, generated files).
LeituraRetorno leLinhas(const QStringList& linhas, const OpcoesLeitura& opcoes);

// Reads a file: the first line is recognised before the rest is read. `progresso` is called
// every few thousand lines with the bytes read and the file's size.
LeituraRetorno leArquivo(const QString& arquivo, const OpcoesLeitura& opcoes,
                         const std::function<void(qint64, qint64)>& progresso = {});

// Why a file could not be opened or read, in the clerk's words.
QString motivoErroArquivo(const QFile& arquivo);

// The warning of a layout or bank this program does not read.
QString avisoSemLeitor();

} // namespace retornos
