/*
 * Maps contribution codes to captions through two fixed tables, one row per code and one column
 * per place of printing. Both nome overloads scan their table for the code and pick the column
 * named by the enum. A code not in the table, or an empty cell, gives an empty text.
 */
#include "core/helpers/Guias.h"

#include <iterator>

namespace guias {

namespace {

// One row of receipt captions; each pointer is a UTF-16 literal with static lifetime.
struct NomesRecebimento {
    int guia;
    const char16_t* relatorio;
    const char16_t* caixa;
    const char16_t* retorno;
    const char16_t* curto;
};

// clang-format off
constexpr NomesRecebimento kRecebimentos[] = {
    //  receipts report   cash book         return file        receivables
    {1, u"Sindical",      u"Sindical",      u"Sindical",       u"Sindical"},
    {2, u"Negocial",      u"Negocial",      u"Negocial",       u"Negocial"},
    {3, u"Confederativa", u"Confederativa", u"Confederativa",  u"Confed."},
    {4, u"Associativa",   u"Associativa",   u"Associativa",    u"Assoc."},
    {5, u"Outras",        u"Outras",        u"Outras Guias",   u"Outras"},
    {6, u"Acordo",        u"",              u"Acordo",         u"Acordo"},
    // Return files mark the user member's monthly fee (written to RecSocUsuario) with 9.
    {9, u"",              u"",              u"Sóc/Usuário",    u""},
};

struct NomesBoleto {
    int guia;
    const char16_t* geracao;
    const char16_t* remessa;
};

// No code 9 here, so a boleto of kind 9 has no caption in either place.
constexpr NomesBoleto kBoletos[] = {
    //  slip forms           remittance list
    {1, u"Sócio / Usuário",  u"Sócio/Usuário"},
    {2, u"Negocial",         u"Negocial"},
    {3, u"Confederativa",    u"Confederativa"},
    {4, u"Associativa",      u"Associativa"},
    {5, u"Outras Guias",     u"Outras Guias"},
    {6, u"Acordos",          u"Acordo"},
};
// clang-format on

} // namespace

QString nome(int guia, Recebimento onde)
{
    for (const NomesRecebimento& n : kRecebimentos) {
        if (n.guia != guia)
            continue;
        // Each enum value returns. A value outside them lets the loop go on, and since no other
        // row has the code, the result is empty.
        switch (onde) {
        case Recebimento::Relatorio:
            return QString::fromUtf16(n.relatorio);
        case Recebimento::Caixa:
            return QString::fromUtf16(n.caixa);
        case Recebimento::Retorno:
            return QString::fromUtf16(n.retorno);
        case Recebimento::Curto:
            return QString::fromUtf16(n.curto);
        }
    }
    // Code 9 has a caption only for Retorno; code 6 has none for Caixa.
    return QString();
}

QString nome(int guia, Boleto onde)
{
    // Any place other than Geracao reads the remittance column.
    for (const NomesBoleto& n : kBoletos)
        if (n.guia == guia)
            return QString::fromUtf16(onde == Boleto::Geracao ? n.geracao : n.remessa);
    return QString();
}

} // namespace guias
