// The receipt store on a real database: uniqueness is "already posted", every other refusal an
// error; instalments are written off once; look-ups compare numbers by value.
#include "banking/store/ReceiptStore.h"
#include "platform/db/Database.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace receipts;
using testing_support::TempDatabase;

namespace {

// Turns UTF-8 text into a QString for the accented texts below.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// database is declared before store, so the temporary database exists when the store is built and
// is destroyed after it.
class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The document column has a slash in its name, so it is quoted. Employer 42 holds a
        // formatted 14-digit document, and 43 holds one in another layout that a different
        // spelling matches later.
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\") VALUES "
                   "(42, 'Padaria Central', '11.222.333/0001-81'), (43, 'Mercado Sul', '55.666.77788/99')"));
        // Agreement 15 is open and 16 is cancelled. Their instalments below all use account 2.
        db::exec(S("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Cancelado) VALUES (15, 42, 0), (16, 43, 1)"));
        // Each nosso-número is stored zero-padded to eight digits, while the tests look them up
        // with other paddings.
        db::exec(S("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Valor, ContaBancaria_ID, NossoNumero) VALUES "
                   "(15, 1, 10000, 2, '00000123'), (15, 2, 10000, 2, '00000124'), (16, 1, 5000, 2, '00000125')"));
    }
    // The table name is pasted into the SQL, and only the literal names of these tests go through
    // it.
    qint64 count(const char* table) { return db::scalar(S("SELECT COUNT(*) FROM ") + S(table)).toLongLong(); }
    TempDatabase database;
    ReceiptStore store;
};

} // namespace

TEST_F(Store, SecondReceiptOfAMonthIsAlreadyPosted)
{
    // Amounts are in cents, and the last argument is stored as Usuario. The 17th of March is kept
    // as the month's first day.
    const Posting first = store.IncluiRecebimento(42, Confederativa, QDate(2015, 3, 17), 10000, 0, S("ANA em x"));
    ASSERT_TRUE(first.posted());
    EXPECT_GT(first.id, 0);
    // The day does not make a second month: the row is stored on the month's first day.
    EXPECT_EQ(db::scalar(S("SELECT Periodo || '|' || Valor || '|' || Usuario FROM Recebimentos")).toString(),
              S("2015-03-01|10000|ANA em x"));
    // The same employer, kind and month with another day and amount is refused as already posted,
    // and no row is added.
    EXPECT_EQ(store.IncluiRecebimento(42, Confederativa, QDate(2015, 3, 1), 500, 0, {}).outcome, Outcome::AlreadyPosted);
    // Another kind in the same month is a separate receipt, so there are two rows.
    EXPECT_TRUE(store.IncluiRecebimento(42, Negocial, QDate(2015, 3, 1), 500, 0, {}).posted());
    EXPECT_TRUE(store.existeRecebimento(42, Confederativa, QDate(2015, 3, 1)));
    EXPECT_FALSE(store.existeRecebimento(42, Associativa, QDate(2015, 3, 1)));
    EXPECT_EQ(count("Recebimentos"), 2);

    // Member receipts follow the same rule: an identical second call is already posted and leaves
    // one row.
    EXPECT_EQ(store.IncluiRecSocUsuario(7, QDate(2024, 11, 1), 3000, 150, {}).outcome, Outcome::Posted);
    EXPECT_EQ(store.IncluiRecSocUsuario(7, QDate(2024, 11, 1), 3000, 150, {}).outcome, Outcome::AlreadyPosted);
    EXPECT_EQ(count("RecSocUsuario"), 1);
}

// Temporary triggers abort the inserts with their own message, so the store meets a failure that
// is not a uniqueness clash and must throw db::Error. An invalid date throws the same.
TEST_F(Store, OtherRefusalsAreErrorsNotAlreadyPosted)
{
    db::exec(S("CREATE TEMP TRIGGER recusa BEFORE INSERT ON Recebimentos BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    EXPECT_THROW(store.IncluiRecebimento(42, Sindical, QDate(2015, 3, 1), 100, 0, {}), db::Error);
    db::exec(S("CREATE TEMP TRIGGER recusa2 BEFORE INSERT ON RecSocUsuario BEGIN SELECT RAISE(ABORT, 'x'); END"));
    EXPECT_THROW(store.IncluiRecSocUsuario(7, QDate(2015, 3, 1), 100, 0, {}), db::Error);
    EXPECT_THROW(store.IncluiRecebimento(42, Sindical, QDate(), 100, 0, {}), db::Error);
}

// The last argument of a change or delete is the amount the caller read, and a different stored
// amount refuses the call. Trace: 15000 is stored. A change with 14999 is refused, and one with
// 15000 succeeds, leaving 20000. A delete with 15000 is refused, and one with 20000 succeeds.
TEST_F(Store, ChangeAndDeleteCarryTheAmountRead)
{
    const qint64 id = store.IncluiRecebimento(42, Associativa, QDate(2020, 1, 1), 15000, 0, {}).id;
    EXPECT_FALSE(store.AlteraRecebimento(id, 20000, 14999)); // another desk changed it
    EXPECT_TRUE(store.AlteraRecebimento(id, 20000, 15000));
    EXPECT_EQ(db::scalar(S("SELECT Valor FROM Recebimentos")).toLongLong(), 20000);
    EXPECT_FALSE(store.ExcluiRecebimento(id, 15000));
    EXPECT_EQ(count("Recebimentos"), 1);
    EXPECT_TRUE(store.ExcluiRecebimento(id, 20000));
    // Once the row is gone, a delete without an amount returns false.
    EXPECT_FALSE(store.ExcluiRecebimento(id));
    EXPECT_EQ(count("Recebimentos"), 0);
}

// An instalment is written off only while it is open. The first call with 10000 is Ok; the second,
// with 99, is Anterior and leaves ValorRecebido at 10000.
TEST_F(Store, InstalmentsAreWrittenOffOnce)
{
    const QDate hoje(2026, 6, 1);
    EXPECT_EQ(store.BuscaParcelaAcordo(15, 1).status, Parcela::Aberta);
    EXPECT_EQ(store.BuscaParcelaAcordo(15, 1).razaoSocial, S("Padaria Central"));
    EXPECT_EQ(store.BaixaParcelaAcordo(15, 1, 10000, 0, hoje), Baixa::Ok);
    EXPECT_EQ(store.BuscaParcelaAcordo(15, 1).status, Parcela::Recebida);
    EXPECT_EQ(store.BaixaParcelaAcordo(15, 1, 99, 0, hoje), Baixa::Anterior);
    EXPECT_EQ(db::scalar(S("SELECT ValorRecebido FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 15 AND Parcela = 1")).toLongLong(),
              10000);
    EXPECT_EQ(store.BaixaParcelaAcordo(15, 9, 100, 0, hoje), Baixa::NaoEncontrada);
    // A cancelled agreement has no instalment to receive.
    EXPECT_EQ(store.BaixaParcelaAcordo(16, 1, 100, 0, hoje), Baixa::NaoEncontrada);

    // By the boleto's own account and number, compared by value.
    EXPECT_EQ(store.BaixaParcelaNossoNumero(3, S("124"), 10000, 0, hoje), Baixa::NaoEncontrada);
    // Account 3 does not hold the number, so 124 is not found there. In account 2, "0000000124"
    // equals the stored "00000124" by value, and a second try as "124" finds it already received.
    // 125 belongs to the cancelled agreement 16, so it is not found.
    EXPECT_EQ(store.BaixaParcelaNossoNumero(2, S("0000000124"), 10000, 0, hoje), Baixa::Ok);
    EXPECT_EQ(store.BaixaParcelaNossoNumero(2, S("124"), 10000, 0, hoje), Baixa::Anterior);
    EXPECT_EQ(store.BaixaParcelaNossoNumero(2, S("125"), 10000, 0, hoje), Baixa::NaoEncontrada);
    // Instalments 1 and 2 of agreement 15 both carry the date passed in.
    EXPECT_EQ(db::scalar(S("SELECT COUNT(*) FROM ParcGuiasAcordo WHERE DataRecebimento = '2026-06-01'")).toInt(), 2);
}

TEST_F(Store, AccountsAndBoletosAreFoundByNumberValue)
{
    // Account 1's convênio is stored with a leading space and zero, yet "0000012345" still finds
    // it by value. "1234" and the empty text find nothing, and bank 001 has no account.
    db::exec(S("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Convenio, BoletoRegistrado, TipoCobranca) "
               "VALUES (1, '104', ' 012345', 1, 'SIGCB'), (2, '033', '12345', 0, ''), (3, '033', '999', 0, '')"));
    db::exec(S("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, Socio_ID, Tipo_ID) "
               "VALUES (1, '00001234', 3, '2015-03-01', 42, NULL, NULL), (2, '0001234', 1, '2024-11-01', NULL, 7, 1)"));
    const auto caixa = store.BuscaContaBancaria(S("104"), S("0000012345"));
    ASSERT_TRUE(caixa.has_value());
    EXPECT_EQ(caixa->id, 1);
    EXPECT_TRUE(caixa->registrado);
    EXPECT_EQ(caixa->tipoCobranca, S("SIGCB"));
    EXPECT_EQ(store.BuscaContaBancaria(S("033"), S("12345"))->id, 2);
    EXPECT_FALSE(store.BuscaContaBancaria(S("001"), S("12345")).has_value());
    EXPECT_FALSE(store.BuscaContaBancaria(S("104"), S("1234")).has_value());
    EXPECT_FALSE(store.BuscaContaBancaria(S("104"), S("")).has_value());
    // Bank 104 registers boletos through account 1, while both accounts of bank 033 have
    // BoletoRegistrado 0.
    EXPECT_TRUE(store.bancoRegistraBoletos(S("104")));
    EXPECT_FALSE(store.bancoRegistraBoletos(S("033")));

    // Fifteen digits of 1234 match the eight digits stored in account 1. The number is not in
    // account 3, and 12345 is a different value.
    const auto boleto = store.BuscaBoleto(1, S("000000000001234"));
    ASSERT_TRUE(boleto.has_value());
    EXPECT_EQ(boleto->guia, 3);
    EXPECT_EQ(boleto->periodo, QDate(2015, 3, 1));
    EXPECT_EQ(boleto->patronal, 42);
    EXPECT_EQ(store.BuscaBoleto(2, S("1234"))->socio, 7);
    EXPECT_FALSE(store.BuscaBoleto(3, S("1234")).has_value());
    EXPECT_FALSE(store.BuscaBoleto(1, S("12345")).has_value());
}

TEST_F(Store, UnionTaxDocumentFindsOneEmployerOrSays)
{
    // Independent transcription: the check digits of 11.222.333/0001 are 81.
    EXPECT_EQ(grafiasDocumento(S("112223330001")),
              QStringList({S("11.222.333/0001-81"), S("11.222.33300/01"), S("11.222.333/0001-"), S("112223330001")}));
    // Eleven digits give no spellings at all.
    EXPECT_TRUE(grafiasDocumento(S("11222333000")).isEmpty());
    // 42 is found through the formatted spelling and 43 through the second layout,
    // xx.xxx.xxxxx/xx. A document of zeros matches nobody.
    EXPECT_EQ(store.patronaisPorDocumento(grafiasDocumento(S("112223330001"))), QList<int>({42}));
    EXPECT_EQ(store.patronaisPorDocumento(grafiasDocumento(S("556667778899"))), QList<int>({43}));
    EXPECT_TRUE(store.patronaisPorDocumento(grafiasDocumento(S("000000000000"))).isEmpty());
    // A second employer stored with the bare digits matches the last spelling, so the caller gets
    // two ids and can tell the match is not unique.
    db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\") VALUES (44, 'Filial', '112223330001')"));
    EXPECT_EQ(store.patronaisPorDocumento(grafiasDocumento(S("112223330001"))).size(), 2);
    EXPECT_EQ(store.NomePatronal(43), S("Mercado Sul"));
    // Names come back as optionals. An unknown employer id gives none, and so does member 7, since
    // this database has no member rows.
    EXPECT_FALSE(store.NomePatronal(99).has_value());
    EXPECT_FALSE(store.NomeSocioUsuario(7).has_value());
}
