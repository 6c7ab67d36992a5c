#pragma once
// The pages of the slips: the union's own guide (collection code, no amount) and the bank boleto
// pages (Banco do Brasil 001, Santander 033, Caixa 104 and its SICAP guide, bank 399), built as
// page-model pages from what the code engine computed. No database and no window: the slip forms
// read the rows and hand them over.
#include "platform/report/PageModel.h"
#include "slips/engine/Boleto.h"
#include "slips/engine/Codigos.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QSqlRecord>
#include <QString>

namespace slips {

// The message that ends a run in which some payers' codes could not be built: "Os boletos dos
// pagadores abaixo não foram emitidos:", a blank line and one line per payer.
QString textoPulados(const QStringList& pulados);

// What the slips print of the union record.
struct DadosSindicato {
    QString Nome;
    QString NomeAbrv;
    QString CNPJ;
    QString DescCNPJ; // "CNPJ - " and the CNPJ
    QString EndCompleto;
    QString MunicipioUF;
    QString Fones;
    QString PercConfederativa; // the guide's text on the percentage
    QImage Logotipo;
};

// What the slips print of the union record (a row of the union query).
DadosSindicato dadosSindicato(const QSqlRecord& sindicato);

// One payer row of the slip forms' print query.
struct LinhaImpressao {
    qint64 Patronal_ID = 0;
    QString Empresa; // "0000 - " and the name
    QString Endereco;
    QString EndBairro;
    QString CEPCidadeUF;
    QString Categoria;
    QString Cidade;
    QString CNPJ;       // CNPJ/CEI as stored
    QString Escritorio; // "0000 - " and the office's name
    // The address as stored, the state and the activity code.
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString CEP;
    QString UF;
    QString CNAEID;
    // The boleto row (registered accounts).
    bool temBoleto = false;
    qint64 ContaBancaria_ID = 0;
    QString NossoNumero;
    QDate Vencimento;
    QString Observacoes;
    qint64 Valor = 0; // centavos
};

// A caption of the union's copy under the employer, with its value ("Ano:" and the year).
struct CampoViaSindicato {
    QString rotulo;
    QString valor;
};

// The kind's words on the guide; the defaults are the confederative guide's.
struct TextosGuia {
    QString titulo1 = QStringLiteral("CONTRIBUIÇÃO");
    QString titulo2 = QStringLiteral("CONFEDERATIVA");
    QString titulo3;               // third line of the header box; empty prints nothing
    bool percConfederativa = true; // the union's text on the percentage under its address
    QString viaSindicato1 = QStringLiteral("Contribuição ");
    QString viaSindicato2 = QStringLiteral("Confederativa");
    QString totalFolha = QStringLiteral("TOTAL DA FOLHA :   R$ ____________");
    QString fimPontilhado = QStringLiteral(":   R$ ____________");
    QString totalRecolher = QStringLiteral("TOTAL A RECOLHER");
    QString multaViaSindicato = QStringLiteral("MULTA APÓS O VENCIMENTO ( 5% ) ");
    // The lines of the instructions section, the first one bold when asked, and a bold memo
    // below them (the Caixa SICAP slip's instructions); the section grows with them.
    QStringList instrucoes = {QStringLiteral("- PAGÁVEL EM QUALQUER AGÊNCIA DOS CORREIOS OU NA SEDE DO SINDICATO"),
                              QStringLiteral("- Após o vencimento, multa de 5%"),
                              QStringLiteral("- Após 30 dias do vencimento, recolher no Sindicato")};
    bool primeiraInstrucaoNegrito = false;
    QString memoInstrucoes;
    bool comReferencia = true; // the "Ref." boxes with the competence
    QList<CampoViaSindicato> viaSindicatoCampos = {{QStringLiteral("Escritório:"), QString()}};
};

// The negotiated guide's words: its titles, the "Desconto" text in the header box, its
// instructions with the year and instalment line, "Ano:"/"Parcela:" on the union's copy, no "Ref.".
TextosGuia textosGuiaNegocial(const QString& anoBase, const QString& parcela, const QString& desconto);
// The Caixa SICAP slip of the negotiated kind: the negotiated guide with the local of payment
// and the instructions memo in the instructions section.
TextosGuia textosGuiaSicap(const QString& anoBase, const QString& parcela, const QString& desconto, const QString& localPagamento,
                           const QString& instrucoes);
// The guide-page form of a Caixa SICAP collection code.
engine::CodigoGuia codigoGuiaDe(const engine::CodigoBoleto& sicap);

// One A4 page of the union's guide for one employer.
report::Page paginaGuia(const DadosSindicato& sindicato, const LinhaImpressao& linha, const engine::CodigoGuia& codigo,
                        const QDate& vencimento, const QDate& competencia, const TextosGuia& textos = {});

// What a bank page prints beside the codes.
struct TextosBoleto {
    QString localPagamento; // the kind's LocalPgto... (the SICAP guide keeps its own)
    QString instrucoes;     // MontaInstrucoes: the row's Observacoes or the union's text with tags
    QImage logoBanco;       // optional; the bank's name is drawn as text without it
    QDate dataDocumento;    // "Data do documento" and "Data processamento": the day of printing
    // The bank's logo or name and code at both heads, the typable lines and the bar code; the
    // union may leave them off (the rest of the slip always prints).
    bool identificacaoBanco = true;
    // The instalment box of the 399 page ("001 / 001 " on the other slips); empty: a blank box.
    QString parcela;
    QString rotuloPagadorRecibo = QStringLiteral("Pagador"); // the payer's caption on the receipt part
};

// The bank's name as drawn in place of its logo, and its code with the digit ("001-9").
QString nomeBanco(const QString& layout);
QString codigoBancoImpresso(const QString& layout);
// The value as printed in the value boxes: two decimals; empty for no amount.
QString valorImpresso(qint64 centavos);

// One A4 page: payer's receipt, cut line, compensation slip.
report::Page paginaBoleto(const DadosSindicato& sindicato, const LinhaImpressao& linha, const engine::CodigoBoleto& codigo,
                          const TextosBoleto& textos);

// Bar-code sizes of the layouts.
barcode::Options barrasBoleto(const QString& layout);
double alturaBarrasBoleto(const QString& layout);

} // namespace slips
