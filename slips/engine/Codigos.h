#pragma once
// The collection-code engine: due-date factor, bar codes, typable lines, the union's own guide
// codes and the numbers of slips that have no boleto row. Pure functions: no database, no window.
// Every slip layout and the return reader build on these.
#include <QDate>
#include <QString>
#include <QStringList>

namespace slips::engine {

// Boleto kinds (Boletos.Guia).
enum Guia : int {
    SocioUsuario = 1,
    Negocial = 2,
    Confederativa = 3,
    Associativa = 4,
    OutrasGuias = 5,
    Acordo = 6,
};

// Why a code cannot be built: the field that makes it impossible (a column or control name)
// and a message for the user.
struct Recusa {
    QString campo;
    QString mensagem;
    bool vazia() const { return mensagem.isEmpty(); }
};

// Days from 07/10/1997 to the due date, restarting at 1000 on 22/02/2025 (9000-day cycles).
// -1 for a null date or one before 07/10/1997.
int fatorVencimento(const QDate& vencimento);
QString fatorVencimentoTexto(const QDate& vencimento); // "0000"; empty when impossible

// Amount in centavos as the bar code's ten digits; empty when negative or too large.
QString valorCodigo(qint64 centavos);

// 44-digit boleto bar code: bank (3), "9", general check digit, factor (4), value (10), free field (25).
QString montaCodigoBarras(const QString& banco3, const QString& fator4, const QString& valor10, const QString& campoLivre25);
// The 47-digit typable line of a 44-digit boleto bar code, and its printed form
// "99999.99999  99999.999999  99999.999999  9  99999999999999".
QString linhaDigitavel(const QString& codigoBarras44);
QString mascaraLinhaDigitavel(const QString& linha47);

// Collection documents (product "8"): the modulo-10 general digit goes after the third digit of
// the 43 given; the typable line is four blocks of eleven digits, each "digits dv".
QString montaCodigoArrecadacao(const QString& digitos43);
QStringList blocosArrecadacao(const QString& codigo44);

// The union's own guide (payable at the post office and the union).
// Kind block of positions 32 to 40: 3 "100000000", 2 "200000000", 4 "300000000", 5 "500000000".
QString blocoGuia(int guia);
struct CodigoGuia {
    QString codigoBarras; // 44 digits
    QStringList blocos;   // the four printed blocks
    Recusa recusa;
    bool ok() const { return recusa.vazia(); }
};
// blocoFixo19: the installation's 19 digits of positions 5 to 23 (eleven zeros and the CNPJ root).
CodigoGuia codigoGuiaSindicato(int guia, const QString& blocoFixo19, const QDate& vencimento, int patronal);

// The annual union-tax guide (bank 104, no amount).
struct EntradaGuiaSindical {
    QString codigoEntidade;  // Sindicato.Codigo, "999.999.99999-9"
    QString agenciaSindical; // Sindicato.AgenciaSindical
    bool formatarSindical = false;
    QString cnpjCei; // the employer's CNPJ/CEI
    QString cnae;    // the employer's CNAEID
    QDate vencimento;
};
struct CodigoGuiaSindical {
    QString fator;
    QString campoLivre;
    QString codigoBarras;
    QString linhaDigitavel;
    QString linhaImpressa;
    QString nossoNumero;    // the 12 taxpayer digits
    QString agenciaCodigo;  // "Agência/Código Beneficiário"
    QString codigoEntidade; // "Código da Entidade Sindical"
    Recusa recusa;
    bool ok() const { return recusa.vazia(); }
};
// Only the digits of an entity code; empty when it does not hold exactly 12 digits or all are zero.
QString digitosCodigoEntidade(const QString& codigo);
CodigoGuiaSindical codigoGuiaSindical(const EntradaGuiaSindical& entrada);

// Two-digit kind-and-month code of the numbers of unregistered slips; "99" for agreements.
// Empty for a month outside 1..12 or an unknown kind.
QString codigoMes(int guia, int mes);

// The decoding of a number of an unregistered slip, starting at its kind-and-month code.
struct NumeroDecodificado {
    bool valido = false;
    bool acordo = false;
    int tipo = 0;    // posting kind: 2, 3, 4, 5, 9 (user-member fee) or 99 (agreement)
    QDate periodo;   // first day of the month
    int pagador = 0; // employer or member
    int guiaAcordo = 0;
    int parcela = 0;
};
// digitosAno: 2, or 1 (Santander, 399); digitosAcordo: 4, or 3 (Santander). Two-digit years are
// read as the year nearest lidoEm that ends in them; one digit as anoUmDigito gives.
NumeroDecodificado decodificaNumero(const QString& digitos, int digitosAno, int digitosAcordo, const QDate& lidoEm);
// The year nearest the reference ending in the given digits (1 or 2 of them).
int anoMaisProximo(int finalAno, int digitos, int anoReferencia);
// The latest year ending in the digit that is not after the year following the reference.
int anoUmDigito(int digito, int anoReferencia);

} // namespace slips::engine
