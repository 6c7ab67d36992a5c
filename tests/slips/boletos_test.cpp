// Boleto rows: numbering per account, reuse of the open row, cancellation, the associative amount,
// and two connections numbering one account at the same moment.
#include "platform/db/Database.h"
#include "slips/Boletos.h"
#include "slips/accounts/ContaBancaria.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <set>

using testing_support::TempDatabase;

namespace {

class BoletoRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, BoletoRegistrado) VALUES "
                                "(1, '104', 1), (2, '033', 1), (3, '001', 1)"));
        db::exec(QStringLiteral("UPDATE Sindicato SET ContaConfederativa_ID = 1, ContaNegocial_ID = 2, "
                                "ContaAssociativa_ID = 1, ContaOutrasGuias_ID = 3, ContaAcordos_ID = 1, "
                                "ContaSocUsuario_ID = 3, ValorAssociativa = 1500, ValorAdicionalAssociativa = 500"));
        for (int id : {17, 18, 19})
            db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (?, ?)"),
                     {id, QStringLiteral("Empresa %1").arg(id)});
    }

    slips::PedidoBoleto pedido(int guia, qint64 patronal, QDate competencia)
    {
        slips::PedidoBoleto p;
        p.guia = guia;
        p.patronal = patronal;
        p.competencia = competencia;
        p.emissao = QDate(2025, 3, 1);
        p.vencimento = QDate(2025, 3, 10);
        p.valor = 1;
        p.instrucoes = QStringLiteral("Não receber após o vencimento");
        return p;
    }

    qint64 rows(const QString& where = QStringLiteral("1 = 1"))
    {
        return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE ") + where).toLongLong();
    }

    TempDatabase database;
};

} // namespace

TEST_F(BoletoRows, NextNumberPerAccount)
{
    const QSqlDatabase c = database.connection();
    auto next = [&](int account, int width) {
        return slips::ProximoNossoNumero(c, QStringLiteral("Boletos"), QStringLiteral("NossoNumero"),
                                         QStringLiteral("ContaBancaria_ID"), width, QString::number(account));
    };
    EXPECT_EQ(next(1, 8), QStringLiteral("00000001"));
    EXPECT_EQ(next(2, 7), QStringLiteral("0000001"));
    auto insert = [&](int account, const QString& number, const QVariant& cancelled = {}) {
        db::exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, DataCancelamento) VALUES (?, ?, ?)"),
                 {account, number, cancelled});
    };
    insert(1, QStringLiteral("00000099"));
    insert(1, QStringLiteral("00000100"));
    EXPECT_EQ(next(1, 8), QStringLiteral("00000101")); // by value, not by text
    insert(1, QStringLiteral("00000250"), QStringLiteral("2025-01-02"));
    EXPECT_EQ(next(1, 8), QStringLiteral("00000251")); // a cancelled number is never given again
    EXPECT_EQ(next(2, 7), QStringLiteral("0000001"));  // numbers are per account
    insert(3, QStringLiteral("99999999"));
    EXPECT_EQ(next(3, 8), QStringLiteral("100000000")); // more digits than the width: all kept
    insert(3, QStringLiteral("5000000000"));            // beyond 32 bits
    EXPECT_EQ(next(3, 8), QStringLiteral("5000000001"));
    // The largest number of an account is read through an index, not by reading the account's rows.
    const db::SqlText maior = slips::ConsultaMaiorNossoNumero(1);
    QSqlQuery plan = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + maior.sql, maior.values);
    ASSERT_TRUE(plan.next());
    EXPECT_TRUE(plan.value(3).toString().contains(QStringLiteral("IX_Boletos_Numero"))) << plan.value(3).toString().toStdString();
    EXPECT_THROW(slips::ProximoNossoNumero(c, QStringLiteral("Socios"), QStringLiteral("Socio_ID"), QStringLiteral("Tipo_ID"), 4,
                                           QStringLiteral("0")),
                 db::Error);
}

TEST_F(BoletoRows, CreatesOnTheKindsAccountAndReusesTheOpenRow)
{
    const QSqlDatabase c = database.connection();
    const QString first = slips::GeraBoleto(c, pedido(3, 17, QDate(2025, 2, 1)));
    EXPECT_EQ(first, QStringLiteral("00000001"));
    // Any day of the month finds the same open row; amount and dates of the second call are ignored.
    slips::PedidoBoleto again = pedido(3, 17, QDate(2025, 2, 20));
    again.valor = 9999;
    EXPECT_EQ(slips::GeraBoleto(c, again), first);
    EXPECT_EQ(rows(), 1);
    QSqlQuery q = db::exec(QStringLiteral("SELECT ContaBancaria_ID, Guia, Periodo, Patronal_ID, Socio_ID, Tipo_ID, "
                                          "Emissao, Vencimento, Observacoes, Valor, DataCancelamento FROM Boletos"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2025-02-01"));
    EXPECT_EQ(q.value(3).toInt(), 17);
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("2025-03-01"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("2025-03-10"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("Não receber após o vencimento"));
    EXPECT_EQ(q.value(9).toLongLong(), 1);
    EXPECT_TRUE(q.value(10).isNull());

    // Other payer, other month, other kind: new rows. Bank 033 numbers with seven digits.
    EXPECT_EQ(slips::GeraBoleto(c, pedido(3, 18, QDate(2025, 2, 1))), QStringLiteral("00000002"));
    EXPECT_EQ(slips::GeraBoleto(c, pedido(3, 17, QDate(2025, 3, 1))), QStringLiteral("00000003"));
    EXPECT_EQ(slips::GeraBoleto(c, pedido(2, 17, QDate(2025, 2, 1))), QStringLiteral("0000001"));

    // The kind's account changes: the open row on the old account is still the one returned.
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaConfederativa_ID = 3"));
    EXPECT_EQ(slips::GeraBoleto(c, pedido(3, 17, QDate(2025, 2, 1))), first);

    // Cancelled: a new row with a new number.
    slips::CancelaBoleto(c, 1, first, QDate(2025, 3, 5));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT DataCancelamento FROM Boletos WHERE ContaBancaria_ID = 1 "
                                        "AND NossoNumero = '00000001'"))
                  .toString(),
              QStringLiteral("2025-03-05"));
    EXPECT_EQ(slips::GeraBoleto(c, pedido(3, 17, QDate(2025, 2, 1))), QStringLiteral("00000001")); // account 3
    EXPECT_EQ(rows(QStringLiteral("Guia = 3 AND Patronal_ID = 17 AND Periodo = '2025-02-01'")), 2);
}

TEST_F(BoletoRows, MembersAndAgreements)
{
    const QSqlDatabase c = database.connection();
    slips::PedidoBoleto fee = pedido(1, 0, QDate(2025, 2, 1));
    fee.socio = 12;
    fee.tipoSocio = 1;
    fee.valor = 2500;
    const QString n = slips::GeraBoleto(c, fee);
    EXPECT_EQ(slips::GeraBoleto(c, fee), n);
    slips::PedidoBoleto otherType = fee;
    otherType.tipoSocio = 0; // same number, another member type: another payer
    EXPECT_NE(slips::GeraBoleto(c, otherType), n);
    EXPECT_EQ(rows(QStringLiteral("Socio_ID = 12 AND Patronal_ID IS NULL")), 2);

    // Agreement instalments always make a new row.
    slips::PedidoBoleto instalment = pedido(6, 17, QDate(2025, 2, 1));
    instalment.valor = 50000;
    const QString a = slips::GeraBoleto(c, instalment);
    const QString b = slips::GeraBoleto(c, instalment);
    EXPECT_NE(a, b);
    EXPECT_EQ(rows(QStringLiteral("Guia = 6")), 2);
}

TEST_F(BoletoRows, AccountMissingIsAnError)
{
    db::exec(
        QStringLiteral("UPDATE Sindicato SET ContaConfederativa_ID = NULL, ContaNegocial_ID = 42, ContaSocUsuario_ID = NULL, "
                       "ContaAssociativa_ID = NULL, ContaOutrasGuias_ID = NULL, ContaAcordos_ID = NULL"));
    // The message names the kind as the clerk knows it.
    const struct {
        int guia;
        const char* mensagem;
    } casos[] = {
        {1, "A conta bancária dos boletos do tipo Sócio / Usuário não está cadastrada."},
        {2, "A conta bancária dos boletos do tipo Negocial não está cadastrada."},
        {3, "A conta bancária dos boletos do tipo Confederativa não está cadastrada."},
        {4, "A conta bancária dos boletos do tipo Associativa não está cadastrada."},
        {5, "A conta bancária dos boletos do tipo Outras Guias não está cadastrada."},
        {6, "A conta bancária dos boletos do tipo Acordos não está cadastrada."},
    };
    for (const auto& c : casos) {
        try {
            slips::GeraBoleto(database.connection(), pedido(c.guia, c.guia == 1 ? 0 : 17, QDate(2025, 2, 1)));
            ADD_FAILURE() << c.guia;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem)) << c.guia;
        }
    }
    EXPECT_EQ(rows(), 0);
    EXPECT_THROW(slips::BuscaCampoSindicato(database.connection(), QStringLiteral("Senha")), db::Error);
}

TEST_F(BoletoRows, AssociativeAmount)
{
    // Members of type 0 at employer 17. The user member numbered 1 shares its number with a counted
    // member: its employment and dependants must not count.
    db::exec(QStringLiteral("INSERT INTO Parentescos (Parentesco_ID, Descricao, CobrarMensalidade) VALUES "
                            "(901, 'Filho', 1), (902, 'Cônjuge', 0)"));
    struct Member {
        int type, id, active, leave;
        const char *admitted, *dismissed;
    };
    const Member members[] = {
        {0, 1, 1, 0, "2020-01-01", nullptr},      // counted, with two charged dependants and one not charged
        {0, 2, 1, 0, "2025-02-28", nullptr},      // admitted on the last day: counted
        {0, 4, 1, 0, "2025-03-01", nullptr},      // admitted after: no
        {0, 5, 1, 0, "2020-01-01", "2025-02-28"}, // dismissed on the last day: no
        {0, 6, 1, 0, "2020-01-01", "2025-03-01"}, // dismissed after: counted
        {0, 7, 0, 0, "2020-01-01", nullptr},      // inactive: no
        {0, 8, 1, 1, "2020-01-01", nullptr},      // on leave: no
        {0, 9, 1, 0, nullptr, nullptr},           // no dates: counted
        {1, 1, 1, 0, "2020-01-01", nullptr},      // user member: no
    };
    for (const Member& m : members) {
        db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Afastado) VALUES (?, ?, ?, ?, ?)"),
                 {m.type, m.id, QStringLiteral("Sócio %1").arg(m.id), m.active, m.leave});
        db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                                "VALUES (?, ?, 17, ?, ?)"),
                 {m.type, m.id, m.admitted ? QVariant(QString::fromLatin1(m.admitted)) : QVariant(),
                  m.dismissed ? QVariant(QString::fromLatin1(m.dismissed)) : QVariant()});
    }
    const QVariantList dependants[] = {
        {0, 1, 1, 901}, {0, 1, 2, 901}, {0, 1, 3, 902}, // member 1 of type 0
        {1, 1, 1, 901}, {1, 1, 2, 901},                 // the user member numbered 1
        {0, 4, 1, 901},                                 // a member not counted
    };
    for (const QVariantList& d : dependants)
        db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Parentesco_ID) "
                                "VALUES (?, ?, ?, ?)"),
                 d);
    const QSqlDatabase c = database.connection();
    // Members 1, 2, 6, 9 and the two charged dependants of member 1.
    EXPECT_EQ(slips::CalculaValorAssociativa(c, 17, 0, QDate(2025, 2, 10)), 4 * 1500 + 2 * 500);
    EXPECT_EQ(slips::CalculaValorAssociativa(c, 17, 1, QDate(2025, 2, 1)), 1500 + 2 * 500);
    EXPECT_EQ(slips::CalculaValorAssociativa(c, 17, 4, QDate(2025, 2, 1)), 0);
    EXPECT_EQ(slips::CalculaValorAssociativa(c, 17, 4, QDate(2025, 3, 1)), 1500 + 500);
    EXPECT_EQ(slips::CalculaValorAssociativa(c, 18, 0, QDate(2025, 2, 1)), 0);

    // Kind 4 with the union's amount switch: the computed amount, or 1 centavo when nothing counts.
    db::exec(QStringLiteral("UPDATE Sindicato SET ImprimirValorAssociativaBoleto = 1"));
    slips::GeraBoleto(c, pedido(4, 17, QDate(2025, 2, 1)));
    slips::GeraBoleto(c, pedido(4, 18, QDate(2025, 2, 1)));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Valor FROM Boletos WHERE Patronal_ID = 17")).toLongLong(), 7000);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Valor FROM Boletos WHERE Patronal_ID = 18")).toLongLong(), 1);
}

TEST_F(BoletoRows, DeletingAnEmployerDeletesItsBoletos)
{
    slips::GeraBoleto(database.connection(), pedido(3, 19, QDate(2025, 2, 1)));
    db::exec(QStringLiteral("DELETE FROM Patronais WHERE Patronal_ID = 19"));
    EXPECT_EQ(rows(), 0);
}

TEST_F(BoletoRows, TwoConnectionsNumberOneAccountAtOnce)
{
    const QString file = database.file();
    constexpr int perStation = 60;
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    auto station = [&](int index) {
        const QString name = QStringLiteral("station%1").arg(index);
        {
            QSqlDatabase c = db::open(file, name);
            ++ready;
            while (ready.load() < 2)
                QThread::yieldCurrentThread();
            for (int i = 0; i < perStation; ++i) {
                slips::PedidoBoleto p;
                p.guia = 3;
                p.patronal = 17 + index; // two payers, so every call creates a row
                p.competencia = QDate(2000 + i, 1 + index, 1);
                p.emissao = QDate(2025, 3, 1);
                p.vencimento = QDate(2025, 3, 10);
                p.valor = 1;
                try {
                    slips::GeraBoleto(c, p);
                } catch (const db::Error&) {
                    ++failures;
                }
            }
        }
        db::close(name);
    };
    QThread* a = QThread::create(station, 0);
    QThread* b = QThread::create(station, 1);
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_EQ(failures.load(), 0);
    std::set<qint64> numbers;
    QSqlQuery q = db::exec(QStringLiteral("SELECT CAST(NossoNumero AS INTEGER) FROM Boletos WHERE ContaBancaria_ID = 1"));
    while (q.next())
        numbers.insert(q.value(0).toLongLong());
    ASSERT_EQ(numbers.size(), size_t(2 * perStation));
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 2 * perStation); // consecutive: 1 .. 2N with none missing
}
