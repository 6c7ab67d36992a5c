#pragma once
// The posting of a return file's items on the receipt store, and the report lines it gives.
// The caller runs it inside one transaction per file and prints the lines after the commit.
#include "banking/returns/LeitorRetorno.h"
#include "banking/store/ReceiptStore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace retornos {

// One line of the write-off report.
struct LinhaBaixa {
    enum Forma {
        Item,     // the framed line: code, name, period, contribution, amount, result
        Mensagem, // a message at column 1, the amount, and a result when there is one
        Invalido, // the short frame of an unknown payer: message, contribution, amount, result
    };
    Forma forma = Item;
    QString codigo;
    QString nome;
    QString periodo;
    QString contribuicao;
    QString mensagem;
    QString valor; // as printed; empty when the line has none
    QString resultado;
    bool operator==(const LinhaBaixa&) const = default;
};

struct OpcoesBaixa {
    bool sindicalAberta = false;
    QDate hoje;      // DataRecebimento of instalments
    QString usuario; // the user stamp of the receipts
};

struct ResultadoBaixa {
    QList<LinhaBaixa> linhas;
    int baixados = 0; // rows written
};

// Result words and kind names as the report prints them.
QString nomeContribuicao(int tipo);

class BaixaRetorno {
public:
    BaixaRetorno(receipts::ReceiptStore& store, const OpcoesBaixa& opcoes);
    // Posts every item of a file read (the caller holds the transaction). Throws db::Error on
    // any failure other than a uniqueness refusal.
    ResultadoBaixa baixa(const LeituraRetorno& leitura);
    // Called after each item is posted (a seam for tests and progress).
    std::function<void(int item)> aposItem;

private:
    void item(const ItemRetorno& it, const QDate& lidoEm, ResultadoBaixa& r);
    void itemGuia(const ItemRetorno& it, ResultadoBaixa& r);
    void posta(int tipo, int pagador, const QDate& periodo, const ItemRetorno& it, const QString& numero,
               std::optional<receipts::Conta> conta, ResultadoBaixa& r);
    std::optional<receipts::Conta> conta(const QString& banco, const QString& convenio);
    bool registra(const QString& banco);
    QString tipoCobranca(int tipo);
    receipts::ReceiptStore& m_store;
    OpcoesBaixa m_opcoes;
    // Accounts do not change while a file is posted: looked up once per agreement number.
    QHash<QString, std::optional<receipts::Conta>> m_contas;
    QHash<QString, bool> m_registra;
    QHash<int, QString> m_tiposCobranca;
};

} // namespace retornos
