#pragma once
// Bank boleto codes: for one slip (kind, account, payer, dates, amount, boleto row) the free field,
// the 44-digit bar code, the typable line, the printed "Nosso Número" and the agency/code box,
// or the field that makes the code impossible. Banks 001, 033, 104 (and Caixa SICAP) and 399.
#include "slips/engine/Codigos.h"

#include <QDate>
#include <QString>
#include <optional>

namespace slips::engine {

// A row of ContasBancarias as stored.
struct ContaBancaria {
    QString Banco_ID;
    QString Agencia;
    QString DigitoAgencia;
    QString Conta;
    QString DigitoConta;
    QString Carteira;
    QString DescCarteira;
    QString VariacaoCarteira;
    QString Convenio;
    QString Operacao;
    QString TipoCobranca;
    bool BoletoRegistrado = false;
};

// The slip's row of Boletos (registered accounts).
struct LinhaBoleto {
    QString NossoNumero;
    QDate Vencimento;
    qint64 Valor = 0; // centavos
};

struct EntradaBoleto {
    int guia = 0;
    ContaBancaria conta;
    int pagador = 0;   // Patronal_ID, or Socio_ID for kind 1
    QDate vencimento;  // the form's due date; kind 6: the instalment's due date
    QDate competencia; // the competence month (kinds 1, 3 and 4)
    std::optional<LinhaBoleto> boleto;
    bool mostrarValor = false; // the union's MostrarVrBoleto... of the kind
    // Kind 1: the union's ValorMensalidade; kind 4: the computed associative amount of an
    // unregistered slip (0 when it is not printed); kind 6: the instalment's value.
    qint64 valor = 0;
    int acordo = 0;        // kind 6: GuiaAcordo_ID
    int parcela = 0;       // kind 6: Parcela
    QString cnpjSindicato; // the union's CNPJ (Caixa SICAP)
};

struct CodigoBoleto {
    QString layout;   // "001", "033", "104", "104_SICAP", "399"
    QDate vencimento; // printed and encoded
    qint64 valor = 0; // centavos printed and encoded; 0 = empty value boxes
    QString fator;
    QString campoLivre;       // 25 digits (empty on the SICAP slip)
    QString codigoBarras;     // 44 digits
    QString linhaDigitavel;   // 47 digits (SICAP: the 48 digits of its four blocks)
    QString linhaImpressa;    // the typable line as printed
    QString nossoNumero;      // "Nosso Número" with its check digits
    QString nossoNumeroCurto; // the short number boxes: the printed number without its check digits
    QString numeroDocumento;  // "Nº documento"
    QString agenciaCodigo;    // "Agência/Código Beneficiário"
    QString carteira;         // "Carteira" box
    QString unidadeCedente;   // 399 only
    Recusa recusa;
    bool ok() const { return recusa.vazia(); }
};

CodigoBoleto calculaBoleto(const EntradaBoleto& entrada);

} // namespace slips::engine
