// The names of the contribution kinds wherever they print, against the captions each listing
// is meant to show: receipts and boletos number their kinds alike from 2 on, and each place
// keeps its own wording ("Outras" in the receipts report and the cash book, "Outras Guias" in the
// lines of a return file).
#include "banking/cashbook/LivroCaixa.h"
#include "banking/receivables/Cobranca.h"
#include "banking/remittance/Remessa.h"
#include "banking/returns/BaixaRetorno.h"
#include "platform/db/Database.h"
#include "registries/listings/RelRecebimentos.h"
#include "slips/Boletos.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// A receipt's kind: the receipts report, the cash book, a return file's line, the receivables
// report's short name. An empty text prints nothing.
struct Recebimento {
    int guia;
    const char* relatorio;
    const char* caixa;
    const char* retorno;
    const char* curto;
};
const Recebimento kRecebimentos[] = {
    {1, "Sindical", "Sindical", "Sindical", "Sindical"},
    {2, "Negocial", "Negocial", "Negocial", "Negocial"},
    {3, "Confederativa", "Confederativa", "Confederativa", "Confed."},
    {4, "Associativa", "Associativa", "Associativa", "Assoc."},
    {5, "Outras", "Outras", "Outras Guias", "Outras"},
    {6, "Acordo", "", "Acordo", "Acordo"},
    {7, "7", "", "", ""},
    {9, "9", "", "Sóc/Usuário", ""},
    {0, "0", "", "", ""},
};

TEST(KindNames, ReceiptKindsAsEachListingPrintsThem)
{
    for (const Recebimento& k : kRecebimentos) {
        SCOPED_TRACE(k.guia);
        EXPECT_EQ(NomeGuia(QString::number(k.guia)), S(k.relatorio));
        EXPECT_EQ(caixa::NomeGuia(k.guia), S(k.caixa));
        EXPECT_EQ(retornos::nomeContribuicao(k.guia), S(k.retorno));
        EXPECT_EQ(cobranca::nomeCurto(k.guia), S(k.curto));
    }
    EXPECT_EQ(caixa::NomeGuia(QVariant()), QString());
    // The receipts report leaves any text that is no kind as it is.
    EXPECT_EQ(NomeGuia(S("05")), S("05"));
    EXPECT_EQ(NomeGuia(S("Arcoverde - PE")), S("Arcoverde - PE"));
}

// A boleto's kind: the slip forms' dialogs, and the "Guia" column of the boletos waiting to go
// to the bank.
struct Boleto {
    int guia;
    const char* geracao;
    const char* remessa;
};
const Boleto kBoletos[] = {
    {1, "Sócio / Usuário", "Sócio/Usuário"},
    {2, "Negocial", "Negocial"},
    {3, "Confederativa", "Confederativa"},
    {4, "Associativa", "Associativa"},
    {5, "Outras Guias", "Outras Guias"},
    {6, "Acordos", "Acordo"},
    {7, "", ""},
};

TEST(KindNames, BoletoKindsInTheSlipFormsAndTheRemittanceList)
{
    testing_support::TempDatabase database;
    db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (1, 'Alfa')"));
    db::exec(S("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID) VALUES (1, '001')"));
    for (const Boleto& k : kBoletos) {
        SCOPED_TRACE(k.guia);
        EXPECT_EQ(slips::textoGuia(k.guia), S(k.geracao));
        db::exec(S("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, Valor) "
                   "VALUES (1, ?, ?, '2026-03-01', 1, 100)"),
                 {QStringLiteral("%1").arg(k.guia, 8, 10, QChar(u'0')), k.guia});
    }
    QSqlQuery q = db::exec(remessa::sqlAguardando(), {1});
    QStringList lidos;
    while (q.next())
        lidos << q.value(QStringLiteral("TipoGuia")).toString();
    QStringList esperados;
    for (const Boleto& k : kBoletos)
        esperados << S(k.remessa);
    EXPECT_EQ(lidos, esperados);
}

} // namespace
