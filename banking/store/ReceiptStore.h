#pragma once
// The receipt store: every write of what was received (employer receipts, user-member fee
// receipts, agreement instalments) and the look-ups that decide where a payment goes. No
// widgets: the receipts screen, the return-file reader and the typed write-off all post here.
//
// Every write is one statement with bound values. A receipt is unique per employer, month and
// kind, a fee receipt per member and month (unique indexes): a refusal of that index, and only
// that, comes back as AlreadyPosted; any other failure is thrown as db::Error.
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace receipts {

// Contribution kinds of Recebimentos.Guia.
enum Guia : int {
    Sindical = 1,
    Negocial = 2,
    Confederativa = 3,
    Associativa = 4,
    OutrasGuias = 5,
    ParcelaAcordo = 6, // agreement instalment paid by a registered boleto
};

enum class Outcome {
    Posted,
    AlreadyPosted,
};

struct Posting {
    Outcome outcome = Outcome::Posted;
    qint64 id = 0; // Recebimento of the new row (Posted only)
    bool posted() const { return outcome == Outcome::Posted; }
};

// An agreement instalment as the write-off sees it.
struct Parcela {
    enum Status { NaoEncontrada = 0, Aberta = 1, Recebida = 2 };
    Status status = NaoEncontrada;
    int guiaAcordo = 0;
    int parcela = 0;
    int patronal = 0;
    QString razaoSocial;
};

// A bank account found by its agreement number.
struct Conta {
    int id = 0;
    QString banco;
    bool registrado = false;
    QString tipoCobranca;
};

// A registered boleto found by its account and number.
struct BoletoEncontrado {
    int guia = 0;
    QDate periodo;
    int patronal = 0;
    int socio = 0;
    int tipo = 0;
};

enum class Baixa {
    Ok,
    Anterior,      // already received
    NaoEncontrada, // no such instalment
};

class ReceiptStore {
public:
    explicit ReceiptStore(const QSqlDatabase& database = db::connection());

    // ---- employer receipts
    Posting IncluiRecebimento(int patronal, int guia, const QDate& periodo, qint64 valor, qint64 tarifa, const QString& usuario);
    // Changes the amount of a row. With `lido` (the amount the caller read) the row must still
    // hold it: false when another desk changed or deleted it meanwhile.
    bool AlteraRecebimento(qint64 recebimento, qint64 valor, std::optional<qint64> lido = std::nullopt);
    // Deletes a row (the caller asked first); false when it was no longer there or was changed.
    bool ExcluiRecebimento(qint64 recebimento, std::optional<qint64> lido = std::nullopt);
    // Whether a receipt of that employer, month and kind exists.
    bool existeRecebimento(int patronal, int guia, const QDate& periodo) const;

    // ---- user-member fee receipts
    Posting IncluiRecSocUsuario(int socio, const QDate& periodo, qint64 valor, qint64 tarifa, const QString& usuario);

    // ---- agreement instalments
    Parcela BuscaParcelaAcordo(int guiaAcordo, int parcela) const;
    // Writes an instalment off when it is still open and its agreement not cancelled.
    Baixa BaixaParcelaAcordo(int guiaAcordo, int parcela, qint64 valor, qint64 tarifa, const QDate& data);
    // The instalment of a registered boleto of kind 6: its own account and number (by value).
    Baixa BaixaParcelaNossoNumero(int conta, const QString& numero, qint64 valor, qint64 tarifa, const QDate& data);

    // ---- look-ups
    // The account of a bank whose agreement number, as digits without leading zeros, equals
    // `convenio` read the same way.
    std::optional<Conta> BuscaContaBancaria(const QString& banco, const QString& convenio) const;
    // Whether any account of the bank registers its boletos.
    bool bancoRegistraBoletos(const QString& banco) const;
    // A boleto of the account whose number has the value of `numero` (leading zeros ignored).
    std::optional<BoletoEncontrado> BuscaBoleto(int conta, const QString& numero) const;
    // The collection type of the account the union record names for a kind (2, 3, 4, 5, 9).
    QString tipoCobrancaDaGuia(int tipo) const;
    // Employers whose CNPJ/CEI is one of the texts (at most two are returned: one is a match,
    // two say the document is ambiguous).
    QList<int> patronaisPorDocumento(const QStringList& textos) const;
    // RazaoSocial of an employer; nullopt when there is none.
    std::optional<QString> NomePatronal(int patronal) const;
    // Name of a user member; nullopt when there is none.
    std::optional<QString> NomeSocioUsuario(int socio) const;

private:
    Posting insertUnique(const QString& sql, const QVariantList& params);
    // Statements of the hot paths (a return file posts thousands of items), prepared once.
    db::Statements::Cursor run(const QString& sql, const QVariantList& params) const;
    QSqlDatabase m_db;
    mutable db::Statements m_prepared;
};

// The user stamp to write with a receipt: who, " em ", and when.
QString carimbo();

// What a grid of receipts says when a receipt it showed was changed or removed at another
// desk before its own write (which then wrote nothing); the grid is read again.
QString alteradoEmOutraEstacao();

// The four spellings of a 12-digit union-tax document an employer's CNPJ/CEI may be stored
// in: the CNPJ with its check digits "99.999.999/9999-99", the CEI "99.999.99999/99", the
// 12 digits in the CNPJ mask, and the 12 digits bare.
QStringList grafiasDocumento(const QString& dozeDigitos);

} // namespace receipts
