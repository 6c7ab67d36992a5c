#pragma once
// The annual union-tax guide (GRCSU) of one employer: the contributor's copy, the receipt strip and
// the bank's copy with the Caixa bar code. No database and no window.
#include "platform/report/PageModel.h"
#include "slips/LayoutsGuia.h"
#include "slips/engine/Codigos.h"

#include <QDate>
#include <QImage>
#include <QString>

namespace slips {

// The union as the guide prints it.
struct DadosEntidade {
    QString NomeAbrv;
    QString Endereco;
    QString Numero;
    QString Complemento;
    QString CNPJ;
    QString Bairro;
    QString CEP;
    QString Municipio;
    QString UF;
    QString Codigo;     // the entity code as stored ("999.999.99999-9")
    QString LocalPgto;  // LocalPgtoSindical
    QString Instrucoes; // InstrucoesSindical
    QImage logoBanco;   // optional; "CAIXA" is written without it
};

// The payer's address in one line: street, ", " number, " - " complement, " - " district,
// " - CEP : " postal code, " - " town, " - " state; missing parts left out.
QString enderecoCompletoSindical(const LinhaImpressao& linha);

struct OpcoesGuiaSindical {
    QDate vencimento;
    int exercicio = 0;
    QDate hoje;                  // issue date
    bool nomeEscritorio = false; // the office's name at the foot
};

report::Page paginaGuiaSindical(const DadosEntidade& entidade, const LinhaImpressao& linha,
                                const engine::CodigoGuiaSindical& codigo, const OpcoesGuiaSindical& opcoes);

} // namespace slips
