// Generating remittance files: which boletos go, which are held back, and the unit of writing
// and stamping under failures, races and a killed process.
#include "banking/remittance/Remessa.h"
#include "platform/db/Database.h"
#include "platform/files/FolderMark.h"
#include "remessa_helpers.h"
#include "support/AsClerk.h"
#include "support/FakeDesk.h"
#include "support/StoppedRun.h"
#include "support/TempDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace remessa_testing;
using testing_support::TempDatabase;

namespace {

const QDate kHoje(2024, 3, 12);
const QTime kAgora(9, 0, 0);

class Remessas : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparaSindicato();
        preparaPagadores();
        insereConta(conta(1, "104"));
    }
    Conta conta(int id, const char* banco, const char* tipo = "240")
    {
        return {id,   banco, tipo,    "1234", "5",         "98765", "0", banco == QLatin1String("104") ? "123456" : "1234567",
                "17", "019", "SIGCB", "txt",  pasta.path()};
    }
    QStringList aguardando(int conta = 1)
    {
        QStringList r;
        QSqlQuery q = db::exec(remessa::sqlAguardando(), {conta});
        while (q.next())
            r << q.value(QStringLiteral("NossoNumero")).toString();
        return r;
    }
    int carimbados() { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE SeqRemessa IS NOT NULL")).toInt(); }
    // Every file in the folder, hidden ones included, but its mark.
    QStringList arquivos() const
    {
        return semMarca(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name));
    }
    QString caminho(int n) const { return pasta.filePath(QStringLiteral("Remessa %1.txt").arg(n)); }
    TempDatabase database;
    QTemporaryDir pasta;
};

// Makes a connection say, the first time it finds the database held by another, that it waits
// for it; it then waits as the program's own time-out would, for some thirty seconds at most.
void avisaQuandoEspera(const QSqlDatabase& c, QSemaphore* esperando)
{
    const QVariant v = c.driver()->handle();
    ASSERT_STREQ(v.typeName(), "sqlite3*");
    sqlite3* handle = *static_cast<sqlite3* const*>(v.data());
    sqlite3_busy_handler(
        handle,
        [](void* semaforo, int vezes) -> int {
            if (vezes == 0)
                static_cast<QSemaphore*>(semaforo)->release();
            sqlite3_sleep(1);
            return vezes < 30000 ? 1 : 0;
        },
        esperando);
}

// Empties a folder: files, links and folders.
void esvazia(const QString& pasta)
{
    for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (f.isDir() && !f.isSymLink())
            QDir(f.filePath()).removeRecursively();
        else
            QFile::remove(f.filePath());
    }
}

// What stands under each name of a folder, hidden ones included, a line each: a link and where
// it leads, a folder, or a file with its permissions and bytes.
std::string conteudo(const QString& pasta)
{
    std::string r;
    for (const QFileInfo& f :
         QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        r += f.fileName().toStdString() + ": ";
        if (f.isSymLink())
            r += "link to " + f.symLinkTarget().toStdString();
        else if (f.isDir())
            r += "folder";
        else
            r += QByteArray::number(int(f.permissions() & (QFile::ReadOwner | QFile::WriteOwner)), 16).toStdString() + ' '
                + leArquivo(f.filePath()).toStdString();
        r += '\n';
    }
    return r;
}

// A unit of the remittances run as a clerk (see AsClerk.h) on the database file given first:
// "gera" ("Gerar Remessa" of number 1 of account 1) or "geraNovamente" ("Gerados" writing number 1
// of account 1 again), into the file given third. What it said: empty when its file was written,
// the message it threw otherwise.
const testing_support::ClerksWork comoEscriturario("comoEscriturario", [](const QStringList& args) {
    try {
        const QSqlDatabase c = db::open(args.at(0), QStringLiteral("escriturario"));
        const remessa::Resultado r = args.at(1) == u"gera" ? remessa::gera(c, 1, args.at(2), 1, kHoje, kAgora)
                                                           : remessa::geraNovamente(c, 1, 1, args.at(2), kHoje, kAgora);
        return r.estado == remessa::Resultado::Gravado ? QString() : QStringLiteral("estado %1").arg(int(r.estado));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
});

} // namespace

TEST_F(Remessas, WaitingBoletosLeaveOutSentCancelledAndPaidOnes)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);        // waits
    insereBoleto(1, QStringLiteral("00000002"), 3, 15, QDate(2024, 4, 10), 1000, {}, 4); // sent
    insereBoleto(1, QStringLiteral("00000003"), 4, 15, QDate(2024, 4, 10), 1000);        // cancelled below
    db::exec(QStringLiteral("UPDATE Boletos SET DataCancelamento = '2024-03-11' WHERE NossoNumero = '00000003'"));
    insereBoleto(1, QStringLiteral("00000004"), 2, 15, QDate(2024, 4, 10), 1000); // paid below
    db::exec(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (15, '2024-03-01', 2, 1000)"));
    insereBoleto(1, QStringLiteral("00000005"), 5, 15, QDate(2024, 4, 10), 1000); // receipt of 0 hides nothing
    db::exec(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (15, '2024-03-01', 5, 0)"));
    insereBoleto(1, QStringLiteral("00000006"), 1, 7, QDate(2024, 4, 10), 1000); // member's fee, paid below
    db::exec(QStringLiteral("INSERT INTO RecSocUsuario (Tipo_ID, Socio_ID, Periodo, Valor) VALUES (2, 7, '2024-03-01', 1000)"));
    insereBoleto(1, QStringLiteral("00000007"), 1, 7, QDate(2024, 5, 10), 1000, {}, {}, QDate(2024, 4, 1)); // other month
    insereBoleto(1, QStringLiteral("00000008"), 6, 15, QDate(2024, 4, 10), 1000);                           // instalment received
    insereBoleto(1, QStringLiteral("00000010"), 6, 15, QDate(2024, 4, 10), 1000);                           // instalment open
    db::exec(QStringLiteral("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID) VALUES (1, 15)"));
    db::exec(QStringLiteral("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, ContaBancaria_ID, NossoNumero, "
                            "DataRecebimento) VALUES (1, 1, 1, '00000008', '2024-03-11'), (1, 2, 1, '00000010', NULL)"));
    insereConta(conta(2, "001"));
    insereBoleto(2, QStringLiteral("00000009"), 3, 15, QDate(2024, 4, 10), 1000); // other account

    EXPECT_EQ(aguardando(),
              (QStringList{QStringLiteral("00000001"), QStringLiteral("00000005"), QStringLiteral("00000007"),
                           QStringLiteral("00000010")}));
}

TEST_F(Remessas, BoletosTheBankCannotRegisterAreHeldBackAndNamed)
{
    struct Case {
        const char* name;
        const char* setup; // makes boleto 00000002 unfit
        const char* reason;
    } cases[] = {
        {"CEI", "UPDATE Patronais SET \"CNPJ/CEI\" = '12.345.67890/12' WHERE Patronal_ID = 15", "CPF/CNPJ"},
        {"empty document", "UPDATE Patronais SET \"CNPJ/CEI\" = NULL WHERE Patronal_ID = 15", "CPF/CNPJ"},
        {"no CEP", "UPDATE Patronais SET CEP = '00000-000' WHERE Patronal_ID = 15", "CEP"},
        {"no town", "UPDATE Patronais SET Municipio_ID = NULL WHERE Patronal_ID = 15", "cidade"},
        {"no street", "UPDATE Patronais SET Endereco = '' WHERE Patronal_ID = 15", "endereço"},
        {"zero amount", "UPDATE Boletos SET Valor = 0 WHERE NossoNumero = '00000002'", "valor"},
        {"1 centavo, the amount filled in by the payer", "UPDATE Boletos SET Valor = 1 WHERE NossoNumero = '00000002'",
         "R$ 0,01"},
        {"no due date", "UPDATE Boletos SET Vencimento = NULL WHERE NossoNumero = '00000002'", "vencimento"},
        {"number too long", "UPDATE Boletos SET NossoNumero = '1234567890123456' WHERE NossoNumero = '00000002'", "Nosso Número"},
        {"amount beyond its field", "UPDATE Boletos SET Valor = 10000000000000000 WHERE NossoNumero = '00000002'", "Valor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(QStringLiteral("DELETE FROM Boletos"));
        db::exec(QStringLiteral("DELETE FROM Patronais"));
        db::exec(QStringLiteral("DELETE FROM Socios"));
        preparaPagadores();
        insereBoleto(1, QStringLiteral("00000001"), 1, 7, QDate(2024, 4, 10), 1000);
        insereBoleto(1, QStringLiteral("00000002"), 3, 15, QDate(2024, 4, 10), 1000);
        db::exec(QString::fromUtf8(c.setup));
        for (const QString& f : arquivos())
            QFile::remove(pasta.filePath(f));

        const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora);
        ASSERT_EQ(r.estado, remessa::Resultado::Gravado);
        EXPECT_EQ(r.gravados, 1);
        ASSERT_EQ(r.retidos.size(), 1);
        EXPECT_EQ(r.retidos.at(0).pagador, QStringLiteral("Padaria D'Ávila São João Ltda"));
        EXPECT_TRUE(r.retidos.at(0).motivo.contains(QString::fromUtf8(c.reason), Qt::CaseInsensitive))
            << r.retidos.at(0).motivo.toStdString();
        // Only the member's boleto is in the file and stamped; the other keeps waiting.
        EXPECT_EQ(linhasDe(leArquivo(caminho(1))).size(), 2 + 3 + 2);
        EXPECT_EQ(carimbados(), 1);
        EXPECT_EQ(aguardando().size(), 1);
    }
}

TEST_F(Remessas, NothingSendableWritesNothingAndSaysWhyForEachBoleto)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1);    // filled in by the payer
    insereBoleto(1, QStringLiteral("00000002"), 3, 16, QDate(2024, 4, 10), 1000); // a CEI
    const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora);
    EXPECT_EQ(r.estado, remessa::Resultado::TodosRetidos);
    EXPECT_EQ(r.gravados, 0);
    ASSERT_EQ(r.retidos.size(), 2);
    EXPECT_EQ(r.retidos.at(0).nossoNumero, QStringLiteral("00000001"));
    EXPECT_TRUE(r.retidos.at(0).motivo.contains(QStringLiteral("R$ 0,01"))) << r.retidos.at(0).motivo.toStdString();
    EXPECT_EQ(r.retidos.at(1).nossoNumero, QStringLiteral("00000002"));
    EXPECT_TRUE(r.retidos.at(1).motivo.contains(QStringLiteral("CPF/CNPJ"))) << r.retidos.at(1).motivo.toStdString();
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(carimbados(), 0);
    EXPECT_EQ(aguardando().size(), 2);
}

// The payer's texts as stored with blanks around them (typed, or imported from a spreadsheet):
// trimmed at both ends before they are shaped into their fields.
TEST_F(Remessas, PayerTextsAreTrimmedAtBothEnds)
{
    db::exec(QStringLiteral("INSERT INTO UFs (UF_ID, Sigla, Nome) VALUES (98, ' XY ', 'Teste')"));
    db::exec(QStringLiteral("INSERT INTO Municipios (Municipio_ID, Nome, UF_ID) VALUES (9999998, '  Vila Nova  ', 98)"));
    db::exec(QStringLiteral("UPDATE Patronais SET RazaoSocial = '  Padaria Central 	', Endereco = ' Rua A  ', "
                            "Numero = ' 12 ', Bairro = '	Centro  ', Municipio_ID = 9999998 WHERE Patronal_ID = 15"));
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora);
    ASSERT_EQ(r.estado, remessa::Resultado::Gravado) << r.problemas.join(u'|').toStdString();
    const QStringList l = linhasDe(leArquivo(caminho(1)));
    ASSERT_EQ(l.size(), 2 + 3 + 2);
    const QString& q = l.at(3); // segment Q
    ASSERT_EQ(q.at(13), u'Q');
    EXPECT_EQ(q.mid(33, 40), pad(QStringLiteral("Padaria Central"), 40));
    EXPECT_EQ(q.mid(73, 40), pad(QStringLiteral("Rua A, 12"), 40));
    EXPECT_EQ(q.mid(113, 15), pad(QStringLiteral("Centro"), 15));
    EXPECT_EQ(q.mid(136, 15), pad(QStringLiteral("Vila Nova"), 15));
    EXPECT_EQ(q.mid(151, 2), QStringLiteral("XY"));
}

TEST_F(Remessas, ALongFileLeavesOutItsHeldBackBoletosWhereverTheyStand)
{
    // Over a megabyte of records, written a buffer at a time; boletos the bank cannot take at
    // the start, far into the file and at the end.
    const int total = 1500;
    const QSet<int> retidos{1, 700, 1499, 1500};
    QStringList esperados;
    qint64 soma = 0;
    {
        db::Transaction tr;
        for (int i = 1; i <= total; ++i) {
            const QString numero = QString::number(i).rightJustified(8, u'0');
            const qint64 valor = retidos.contains(i) ? 0 : 1000 + i;
            insereBoleto(1, numero, i % 2 ? 3 : 1, i % 2 ? 15 : 7, QDate(2024, 4, 10), valor);
            if (!retidos.contains(i)) {
                esperados << numero.rightJustified(15, u'0');
                soma += valor;
            }
        }
        tr.commit();
    }
    const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora);
    ASSERT_EQ(r.estado, remessa::Resultado::Gravado);
    const int b = total - int(retidos.size());
    EXPECT_EQ(r.gravados, b);
    EXPECT_EQ(r.retidos.size(), retidos.size());
    EXPECT_EQ(carimbados(), b);
    EXPECT_EQ(aguardando().size(), retidos.size());
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});

    const QStringList l = linhasDe(leArquivo(caminho(1)));
    ASSERT_EQ(l.size(), 2 + 3 * b + 2);
    QStringList numeros;
    for (int i = 0; i < 3 * b; ++i) {
        const QString& s = l.at(2 + i);
        ASSERT_EQ(s.size(), 240);
        EXPECT_EQ(s.mid(8, 5), num(i + 1, 5)) << "record " << i; // numbered in the lot without gaps
        EXPECT_EQ(s.at(13), QStringLiteral("PQY").at(i % 3)) << "record " << i;
        if (i % 3 == 0)
            numeros << s.mid(42, 15);
    }
    EXPECT_EQ(numeros, esperados);
    EXPECT_EQ(l.at(2 + 3 * b).mid(17, 6), num(3 * b + 2, 6));
    EXPECT_EQ(l.at(2 + 3 * b).mid(23, 6), num(b, 6));
    EXPECT_EQ(l.at(2 + 3 * b).mid(29, 17), num(soma, 17));
    EXPECT_EQ(l.at(3 + 3 * b).mid(23, 6), num(3 * b + 4, 6));
}

TEST_F(Remessas, AnAccountOrUnionTheBankWouldRefuseWritesNothing)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    struct Case {
        const char* name;
        const char* setup;
        const char* message;
    } cases[] = {
        {"Banco do Brasil agreement of 6 digits", "UPDATE ContasBancarias SET Banco_ID = '001', Convenio = '123456'",
         "7 dígitos"},
        {"Caixa without SIGCB", "UPDATE ContasBancarias SET TipoCobranca = 'SINCO'", "SIGCB"},
        {"Caixa agreement of 7 digits", "UPDATE ContasBancarias SET Convenio = '1234567'", "6 dígitos"},
        {"Santander agency of five digits", "UPDATE ContasBancarias SET Banco_ID = '033', Agencia = '12345'", "4 dígitos"},
        {"Santander agreement longer than its place in the transmission code",
         "UPDATE ContasBancarias SET Banco_ID = '033', Convenio = '123456789012'", "11 dígitos"},
        {"account typed with its check digit", "UPDATE ContasBancarias SET Banco_ID = '001', Conta = '98765-0'", "só dígitos"},
        {"agency too long for its field", "UPDATE ContasBancarias SET Agencia = '123456'", "Agência"},
        {"union without CNPJ", "UPDATE Sindicato SET CNPJ = NULL", "CNPJ do sindicato"},
        {"layout neither 240 nor 400", "UPDATE ContasBancarias SET TipoRemessa = '500'", "240 ou 400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(QStringLiteral("DELETE FROM ContasBancarias"));
        insereConta(conta(1, "104"));
        preparaSindicato();
        db::exec(QString::fromUtf8(c.setup));
        const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora);
        EXPECT_EQ(r.estado, remessa::Resultado::ContaRecusada);
        EXPECT_TRUE(r.problemas.join(u' ').contains(QString::fromUtf8(c.message))) << r.problemas.join(u'|').toStdString();
        EXPECT_TRUE(arquivos().isEmpty());
        EXPECT_EQ(carimbados(), 0);
    }
}

TEST_F(Remessas, AFailureBeforeTheCommitLeavesNoStampAndNoFile)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    for (const remessa::Etapa etapa : {remessa::Etapa::ArquivoGravado, remessa::Etapa::Carimbado}) {
        SCOPED_TRACE(int(etapa));
        auto falha = [etapa](remessa::Etapa e) {
            if (e == etapa)
                throw std::runtime_error("disco cheio");
        };
        EXPECT_THROW(remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora, falha), std::runtime_error);
        EXPECT_EQ(carimbados(), 0);
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(u' ').toStdString();
        EXPECT_EQ(aguardando().size(), 1);
    }
    // The next attempt goes through with the same number; the file is not private like a
    // temporary one.
    const mode_t mascara = ::umask(022);
    const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora);
    ::umask(mascara);
    EXPECT_EQ(r.estado, remessa::Resultado::Gravado);
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});
    EXPECT_EQ(carimbados(), 1);
    EXPECT_TRUE(QFile::permissions(caminho(1)) & QFileDevice::ReadOther);
}

TEST_F(Remessas, AFolderThatCannotTakeTheFileStampsNothing)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Remessa 1.txt")));
    const struct {
        const char* nome;
        QString destino;
        QString mensagem;
    } casos[] = {
        {"a missing folder", pasta.filePath(QStringLiteral("não existe/Remessa 1.txt")), QStringLiteral("não existe")},
        {"a folder under the file's name", caminho(1), QStringLiteral("já existe uma pasta chamada \"Remessa 1.txt\"")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            remessa::gera(db::connection(), 1, c.destino, 1, kHoje, kAgora);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const QString texto = QString::fromUtf8(e.what());
            EXPECT_TRUE(texto.contains(c.mensagem)) << e.what();
            EXPECT_TRUE(texto.endsWith(QStringLiteral("Nenhum boleto foi marcado como enviado."))) << e.what();
        }
        EXPECT_EQ(carimbados(), 0);
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(u' ').toStdString();
    }
    ASSERT_TRUE(QDir(pasta.path()).rmdir(QStringLiteral("Remessa 1.txt")));

    if (::geteuid() != 0) { // the superuser writes into read-only folders
        QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_THROW(remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora), std::runtime_error);
        QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(carimbados(), 0);
        EXPECT_TRUE(arquivos().isEmpty());
    }
}

TEST_F(Remessas, TwoDesksGeneratingAtOnceGetConsecutiveNumbers)
{
    insereConta(conta(2, "001"));
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(2, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(2, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 10), 1000);
    const QString arquivo = database.file();

    // Both desks saw number 1 free. The first holds its transaction until the second has found
    // the database held and waits for it.
    QSemaphore primeiraSegura, segundaEspera;
    remessa::Resultado r1, r2;
    QString erro1, erro2;
    bool segundaEsperou = false;
    QThread* a = QThread::create([&] {
        try {
            {
                QSqlDatabase c = db::open(arquivo, QStringLiteral("mesa1"));
                r1 = remessa::gera(c, 1, caminho(1), 1, kHoje, kAgora, [&](remessa::Etapa e) {
                    if (e != remessa::Etapa::ArquivoGravado)
                        return;
                    primeiraSegura.release();
                    segundaEsperou = segundaEspera.tryAcquire(1, 30000);
                });
            }
            db::close(QStringLiteral("mesa1"));
        } catch (const std::exception& e) {
            erro1 = QString::fromUtf8(e.what());
        }
    });
    QThread* b = QThread::create([&] {
        try {
            {
                QSqlDatabase c = db::open(arquivo, QStringLiteral("mesa2"));
                avisaQuandoEspera(c, &segundaEspera);
                r2 = remessa::gera(c, 2, caminho(1), 1, kHoje, kAgora);
            }
            db::close(QStringLiteral("mesa2"));
        } catch (const std::exception& e) {
            erro2 = QString::fromUtf8(e.what());
        }
    });
    a->start();
    ASSERT_TRUE(primeiraSegura.tryAcquire(1, 30000));
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    ASSERT_TRUE(erro1.isEmpty()) << erro1.toStdString();
    ASSERT_TRUE(erro2.isEmpty()) << erro2.toStdString();
    EXPECT_TRUE(segundaEsperou);
    EXPECT_EQ(r1.numero, 1);
    EXPECT_EQ(r2.numero, 2);
    EXPECT_EQ(r2.arquivo, caminho(2));
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("Remessa 1.txt"), QStringLiteral("Remessa 2.txt")}));
    EXPECT_EQ(linhasDe(leArquivo(caminho(1))).size(), 2 + 3 + 2);
    EXPECT_EQ(linhasDe(leArquivo(caminho(2))).size(), 2 + 6 + 2);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT group_concat(ContaBancaria_ID || ':' || SeqRemessa, ' ') FROM "
                                        "(SELECT * FROM Boletos ORDER BY ContaBancaria_ID, NossoNumero)"))
                  .toString(),
              QStringLiteral("1:1 2:2 2:2"));
}

TEST_F(Remessas, AFileThatCannotTakeItsNameAfterTheCommitKeepsItsNumberAndIsWrittenAgain)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 10), 2550);
    // A folder of the file's name, made by someone else once the stamp is committed: no file
    // can take that name any more.
    const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora, [this](remessa::Etapa e) {
        if (e == remessa::Etapa::Confirmado)
            ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Remessa 1.txt")));
    });
    EXPECT_EQ(r.estado, remessa::Resultado::NaoNomeado);
    EXPECT_EQ(r.numero, 1);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(carimbados(), 2);
    EXPECT_TRUE(aguardando().isEmpty());
    // The file stays whole under its work name, with its receipt, for the next generation to name.
    const QStringList sobras = arquivos();
    ASSERT_EQ(sobras.size(), 2) << sobras.join(u' ').toStdString();
    EXPECT_EQ(sobras.at(1), sobras.at(0) + QStringLiteral(".recibo"));
    EXPECT_EQ(linhasDe(leArquivo(pasta.filePath(sobras.first()))).size(), 2 + 6 + 2);

    QDir(pasta.path()).rmdir(QStringLiteral("Remessa 1.txt"));
    const remessa::Resultado de_novo = remessa::geraNovamente(db::connection(), 1, 1, caminho(1), kHoje, kAgora);
    EXPECT_EQ(de_novo.estado, remessa::Resultado::Gravado);
    EXPECT_EQ(de_novo.gravados, 2);
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});
    EXPECT_EQ(remessa::proximoNumero(db::connection()), 2);
}

// Whatever step a generation is killed at, a file under its name has its boletos stamped and
// boletos not stamped have no file under their number's name; a number stamped is finished by the
// account's next finishing (named, or found named by its generation, whether or not the clerk has
// sent that file since), and is not said again. Of what the killed generation left beside its
// file (its work file, its receipt), nothing outlives the finishing and the next sweep.
TEST_F(Remessas, AProcessKilledAtAnyStepLeavesNoFileUnderItsNameWithoutItsStamp)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    const struct {
        remessa::Etapa etapa;
        const char* nome;
        bool carimbado;
        bool nomeado;
        bool enviado;   // the clerk takes the named file out of the folder before the finishing
        bool concluido; // said as named by the finishing that follows
    } casos[] = {
        {remessa::Etapa::ArquivoGravado, "file written", false, false, false, false},
        {remessa::Etapa::Carimbado, "boletos stamped", false, false, false, false},
        {remessa::Etapa::Confirmado, "stamp committed", true, false, false, true},
        {remessa::Etapa::Renomeado, "file named", true, true, false, true},
        {remessa::Etapa::Renomeado, "file named, then sent", true, true, true, true},
        {remessa::Etapa::EsperaEncerrada, "wait ended", true, true, false, false},
        {remessa::Etapa::EsperaEncerrada, "wait ended, then sent", true, true, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db::exec(QStringLiteral("UPDATE Boletos SET DataArqRemessa = NULL, SeqRemessa = NULL"));
        for (const QString& f : arquivos())
            QFile::remove(pasta.filePath(f));
        const auto filha = geracaoParada(database.file(), 1, caminho(1), 1, c.etapa);
        if (!filha->stopped()) {
            ADD_FAILURE() << "the child never reached the step";
            continue;
        }
        EXPECT_TRUE(filha->kill());
        EXPECT_EQ(carimbados(), c.carimbado ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(caminho(1)), c.nomeado);
        EXPECT_EQ(aguardando().size(), c.carimbado ? 0 : 1);
        QTemporaryDir banco;
        if (c.enviado)
            ASSERT_TRUE(QFile::rename(caminho(1), banco.filePath(QStringLiteral("Remessa 1.txt"))));

        const QList<remessa::Interrompida> feitas = remessa::concluiInterrompidas(db::connection(), 1);
        ASSERT_EQ(feitas.size(), c.concluido ? 1 : 0);
        if (c.concluido) {
            EXPECT_EQ(feitas.at(0).numero, 1);
            EXPECT_EQ(feitas.at(0).arquivo, caminho(1));
        }
        EXPECT_EQ(QFileInfo::exists(caminho(1)), c.carimbado && !c.enviado);
        EXPECT_TRUE(remessa::concluiInterrompidas(db::connection(), 1).isEmpty());
        // The next generation sweeps the folder, whether or not it has anything to send (the boleto
        // waits still where the kill came before the commit).
        EXPECT_EQ(remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora).estado,
                  c.carimbado ? remessa::Resultado::NadaAEnviar : remessa::Resultado::Gravado);
        EXPECT_EQ(arquivos(), c.enviado ? QStringList() : QStringList{QStringLiteral("Remessa 1.txt")});
    }
    // The database is sound and the next run writes the next file.
    EXPECT_EQ(db::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    insereBoleto(1, QStringLiteral("00000002"), 3, 15, QDate(2024, 4, 10), 1000);
    const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(2), 2, kHoje, kAgora);
    EXPECT_EQ(r.estado, remessa::Resultado::Gravado);
    EXPECT_EQ(r.numero, 2);
    EXPECT_TRUE(QFileInfo::exists(caminho(2)));
}

// The receipt of a work file, whole on the disk, cannot be made beside it (a folder stands under
// its name): nothing is recorded for that work file, which goes, and the clerk reads why. "Gerar
// Remessa" stamps nothing; "Gerados" of a waiting number leaves it waiting for the work file it
// waited for. Once the way is clear, each goes through and leaves nothing of its writing behind.
TEST_F(Remessas, AWorkFileWhoseReceiptCannotBeMadeIsNeverRecorded)
{
    const QString antigo = pasta.filePath(QStringLiteral(".Remessa 1.txt.#vorso#aaaaa1"));
    const struct {
        const char* nome;
        bool novo; // "Gerar Remessa" of a new remittance; otherwise "Gerados" of waiting number 1
    } casos[] = {{"Gerar Remessa", true}, {"Gerados", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        esvazia(pasta.path());
        db::exec(QStringLiteral("DELETE FROM Boletos"));
        db::exec(QStringLiteral("DELETE FROM RemessasPendentes"));
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000, {}, c.novo ? QVariant() : QVariant(1));
        if (!c.novo) {
            QFile f(antigo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("interrompido");
            registraEspera(1, 1, caminho(1), antigo);
        }
        QString recibo;
        auto bloqueia = [&](remessa::Etapa e) {
            if (e != remessa::Etapa::ArquivoGravado)
                return;
            for (const QString& f : arquivos())
                if (f.startsWith(QStringLiteral(".Remessa 1.txt.#vorso#")) && pasta.filePath(f) != antigo)
                    recibo = f + QStringLiteral(".recibo");
            ASSERT_FALSE(recibo.isEmpty());
            ASSERT_TRUE(QDir(pasta.path()).mkdir(recibo));
        };
        auto gera = [&](const remessa::Observador& o) {
            return c.novo ? remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora, o)
                          : remessa::geraNovamente(db::connection(), 1, 1, caminho(1), kHoje, kAgora, o);
        };
        const QStringList antes = arquivos();
        try {
            gera(bloqueia);
            ADD_FAILURE() << "recorded without its receipt";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      QStringLiteral("Não foi possível gravar na pasta %1 o arquivo oculto \"%2\", que mostra que o arquivo "
                                     "%3 foi escrito nela: já existe uma pasta com esse nome.%4")
                          .arg(pasta.path(), recibo, caminho(1),
                               c.novo ? QStringLiteral(" Nenhum boleto foi marcado como enviado.") : QString())
                          .toStdString());
        }
        EXPECT_EQ(carimbados(), c.novo ? 0 : 1);
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT group_concat(ArquivoTrabalho) FROM RemessasPendentes")).toString(),
                  c.novo ? QString() : antigo);
        EXPECT_EQ(arquivos(), antes);
        EXPECT_TRUE(QFileInfo(pasta.filePath(recibo)).isDir());

        ASSERT_TRUE(QDir(pasta.path()).rmdir(recibo));
        EXPECT_EQ(gera({}).estado, remessa::Resultado::Gravado);
        EXPECT_EQ(carimbados(), 1);
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM RemessasPendentes")).toInt(), 0);
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});
    }
}

// Killed after the commit, before its file took its name: the number is sent, listed among the
// files generated, and written again it gives the very bytes the killed desk had written.
TEST_F(Remessas, AfterAKillPastTheCommitTheFileIsWrittenAgainAsItWasMade)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 10), 2550);
    {
        const auto filha = geracaoParada(database.file(), 1, caminho(1), 1, remessa::Etapa::Confirmado);
        ASSERT_TRUE(filha->stopped()) << "the child never reached the step";
        ASSERT_TRUE(filha->kill());
    }
    EXPECT_FALSE(QFileInfo::exists(caminho(1)));
    EXPECT_TRUE(aguardando().isEmpty());
    QSqlQuery gerados = db::exec(remessa::sqlGerados());
    ASSERT_TRUE(gerados.next());
    EXPECT_EQ(gerados.value(QStringLiteral("ContaBancaria_ID")).toInt(), 1);
    EXPECT_EQ(gerados.value(QStringLiteral("SeqRemessa")).toInt(), 1);
    EXPECT_FALSE(gerados.next());
    EXPECT_EQ(remessa::proximoNumero(db::connection()), 2);

    // What the killed desk wrote, under the temporary name it never gave up (beside its receipt).
    const QStringList sobras = semRecibos(arquivos());
    ASSERT_EQ(sobras.size(), 1) << sobras.join(u' ').toStdString();
    const QByteArray feito = leArquivo(pasta.filePath(sobras.first()));
    ASSERT_EQ(linhasDe(feito).size(), 2 + 6 + 2);
    const remessa::Resultado r = remessa::geraNovamente(db::connection(), 1, 1, caminho(1), kHoje, kAgora);
    EXPECT_EQ(r.estado, remessa::Resultado::Gravado);
    EXPECT_EQ(leArquivo(caminho(1)), feito);
    // Written, it waits no more: its work file goes, and the clerk may send the file and take it
    // out of the folder without the next generation writing number 1 again.
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});
    ASSERT_TRUE(QFile::remove(caminho(1)));
    EXPECT_TRUE(remessa::concluiInterrompidas(db::connection(), 1).isEmpty());
    EXPECT_TRUE(arquivos().isEmpty());
}

// The temporary files interrupted generations left in the bank's folder go with the next
// generation, however young: no generation holds them any more. Nothing else of the folder is
// touched.
TEST_F(Remessas, TheNextGenerationRemovesWhatInterruptedOnesLeftInTheFolder)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    {
        const auto filha = geracaoParada(database.file(), 1, caminho(1), 1, remessa::Etapa::Carimbado);
        ASSERT_TRUE(filha->stopped()) << "the child never reached the step";
        ASSERT_TRUE(filha->kill());
    }
    // The killed generation's work file and its receipt.
    const QStringList morta = arquivos();
    EXPECT_EQ(morta.size(), 2) << morta.join(u' ').toStdString();
    const QDateTime agora(kHoje, kAgora);
    auto escreve = [&](const QString& nome, int minutos) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("x");
        f.flush();
        ASSERT_TRUE(f.setFileTime(agora.addSecs(-60 * minutos), QFileDevice::FileModificationTime));
    };
    struct Caso {
        QString nome;
        int minutos;
        bool removido;
    };
    std::vector<Caso> casos = {
        {QStringLiteral(".Remessa 12.txt.#vorso#Q1w2E3"), 3 * 24 * 60, true},
        {QStringLiteral(".Remessa 13.txt.#vorso#a1b2c3"), 2, true},
        {QStringLiteral("Remessa 9.txt"), 120, false},
        {QStringLiteral(".Remessa 9.txt"), 120, false},
        {QStringLiteral("Remessa 9.txt.#vorso#a1b2c3"), 120, false},
        {QStringLiteral(".Remessa 9.txt.a1b2c3"), 120, false}, // a name of the clerk's
        {QStringLiteral(".Remessa 9.txt.#vorso#a1b2c"), 120, false},
        {QStringLiteral(".Remessa 9.txt.#vorso#a1b2c3d"), 120, false},
        {QStringLiteral(".Remessa 9.txt.#vorso#a1b2c3.bak"), 120, false},
        {QStringLiteral(".Remessa X.txt.#vorso#a1b2c3"), 120, false},
        {QStringLiteral(".Remessa 9.rem.#vorso#a1b2c3"), 120, false}, // another account's files
        {QStringLiteral(".Retorno 9.txt.#vorso#a1b2c3"), 120, false},
        {QStringLiteral("banco.cfg"), 120, false},
        // Receipts of work files no number keeps.
        {QStringLiteral(".Remessa 12.txt.#vorso#Q1w2E3.recibo"), 3 * 24 * 60, true},
        {QStringLiteral(".Remessa 14.txt.#vorso#z9y8x7.recibo"), 2, true},
        {QStringLiteral("Remessa 9.txt.#vorso#a1b2c3.recibo"), 120, false},
        {QStringLiteral(".Remessa 9.txt.#vorso#a1b2c3.recibo.bak"), 120, false},
        {QStringLiteral(".Remessa 9.txt.#vorso#a1b2c.recibo"), 120, false},
        {QStringLiteral(".Remessa 9.rem.#vorso#a1b2c3.recibo"), 120, false},
        {QStringLiteral(".Remessa 9.txt.recibo"), 120, false},
    };
    // The killed generation's file, a minute old.
    for (const QString& m : morta)
        casos.push_back({m, 1, true});
    for (const auto& c : casos)
        escreve(c.nome, c.minutos);

    // The mark the killed generation made in the folder, which no sweep takes for a leftover.
    const QByteArray marca = leArquivo(pasta.filePath(kMarca));
    EXPECT_FALSE(marca.isEmpty());

    const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(1), 1, kHoje, kAgora);
    EXPECT_EQ(r.estado, remessa::Resultado::Gravado);
    for (const auto& c : casos)
        EXPECT_EQ(QFileInfo::exists(pasta.filePath(c.nome)), !c.removido) << c.nome.toStdString();
    EXPECT_TRUE(QFileInfo::exists(caminho(1)));
    EXPECT_EQ(leArquivo(pasta.filePath(kMarca)), marca);
}

// A work file recorded with its number's stamp holds a remittance sent without its file: no sweep
// drops it, nor its receipt, whatever account's generation sweeps the folder and wherever the
// account that recorded it sends its files now. A work file no record names was left by a
// generation stopped before its commit and goes, with its receipt, even when its number was taken
// since. The account's finishing names its own recorded files as they are, where they were
// recorded; and says once, and forgets, a number whose work file is gone but whose receipt is
// there, which took its name whether or not its file is still there; the receipts of those named
// go.
TEST_F(Remessas, OnlyRecordedWorkFilesOutliveTheSweepAndEachAccountNamesItsOwn)
{
    QTemporaryDir outraPasta;
    insereConta(conta(2, "001")); // same folder
    Conta c3 = conta(3, "001");   // its files go elsewhere now
    c3.pasta = outraPasta.path();
    insereConta(c3);
    Conta c4 = conta(4, "001"); // no folder: the clerk chooses one each time
    c4.pasta = QString();
    insereConta(c4);
    const struct {
        int conta;
        int numero;
    } enviados[] = {{1, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {2, 8}, {1, 9}};
    for (const auto& e : enviados)
        insereBoleto(e.conta, QStringLiteral("0000000%1").arg(e.numero), 3, 15, QDate(2024, 4, 10), 1000, {}, e.numero);
    insereBoleto(1, QStringLiteral("00000010"), 3, 15, QDate(2024, 4, 10), 1000); // waiting

    const struct {
        const char* nome;
        int numero; // recorded under this number (0: not recorded)
        int conta;
        bool fica; // after a generation of account 1 in the folder
    } sobras[] = {
        {".Remessa 3.txt.#vorso#aaaaa3", 3, 1, true},   // the generating account's
        {".Remessa 5.txt.#vorso#aaaaa5", 5, 2, true},   // another account's, same folder
        {".Remessa 6.txt.#vorso#aaaaa6", 6, 3, true},   // an account whose files go elsewhere now
        {".Remessa 7.txt.#vorso#aaaaa7", 7, 4, true},   // an account without a folder
        {".Remessa 8.txt.#vorso#bbbbb8", 0, 0, false},  // number 8 was taken after it stopped
        {".Remessa 12.txt.#vorso#aaaa12", 0, 0, false}, // number 12 was never taken
        {".Remessa 5.rem.#vorso#aaaaa5", 0, 0, true},   // not a work file of files ending in .txt
    };
    // Each with its receipt beside it, as its generation left it.
    auto registra = [&](int numero, int c, const QString& trabalho) {
        registraEsperaComRecibo(numero, c, caminho(numero), pasta.filePath(trabalho));
    };
    for (const auto& o : sobras) {
        QFile f(pasta.filePath(QString::fromLatin1(o.nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("interrompido ");
        f.write(o.nome);
        f.close();
        if (o.numero) {
            registra(o.numero, o.conta, QString::fromLatin1(o.nome));
        } else { // left by a generation stopped before its commit
            QFile r(pasta.filePath(QString::fromLatin1(o.nome) + QStringLiteral(".recibo")));
            ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        }
    }
    registra(4, 1, QStringLiteral(".Remessa 4.txt.#vorso#aaaaa4")); // its work file is gone
    registra(9, 1, QStringLiteral(".Remessa 9.txt.#vorso#aaaaa9")); // its file took its name
    {
        QFile f(caminho(9));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nomeado");
    }
    auto registrados = [] {
        return db::scalar(QStringLiteral("SELECT group_concat(SeqRemessa, ' ') FROM "
                                         "(SELECT SeqRemessa FROM RemessasPendentes ORDER BY SeqRemessa)"))
            .toString();
    };

    const remessa::Resultado r = remessa::gera(db::connection(), 1, caminho(10), 10, kHoje, kAgora);
    ASSERT_EQ(r.estado, remessa::Resultado::Gravado);
    for (const auto& o : sobras) {
        EXPECT_EQ(QFileInfo::exists(pasta.filePath(QString::fromLatin1(o.nome))), o.fica) << o.nome;
        EXPECT_EQ(QFileInfo::exists(pasta.filePath(QString::fromLatin1(o.nome) + QStringLiteral(".recibo"))), o.fica) << o.nome;
    }
    EXPECT_EQ(registrados(), QStringLiteral("3 4 5 6 7 9"));

    QList<remessa::Interrompida> feitas = remessa::concluiInterrompidas(db::connection(), 1);
    ASSERT_EQ(feitas.size(), 3);
    EXPECT_EQ(feitas.at(0).numero, 3);
    EXPECT_EQ(feitas.at(0).arquivo, caminho(3));
    EXPECT_EQ(feitas.at(1).numero, 4); // its work file gone: named, and sent since
    EXPECT_EQ(feitas.at(1).arquivo, caminho(4));
    EXPECT_EQ(feitas.at(2).numero, 9); // named by its generation, said now
    EXPECT_EQ(feitas.at(2).arquivo, caminho(9));
    EXPECT_EQ(leArquivo(caminho(3)), QByteArray("interrompido .Remessa 3.txt.#vorso#aaaaa3"));
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral(".Remessa 3.txt.#vorso#aaaaa3"))));
    EXPECT_EQ(leArquivo(caminho(9)), QByteArray("nomeado"));
    EXPECT_EQ(registrados(), QStringLiteral("5 6 7"));
    EXPECT_FALSE(QFileInfo::exists(caminho(4)));
    for (const char* nome : {".Remessa 3.txt.#vorso#aaaaa3", ".Remessa 4.txt.#vorso#aaaaa4", ".Remessa 9.txt.#vorso#aaaaa9"})
        EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QString::fromLatin1(nome) + QStringLiteral(".recibo")))) << nome;
    // Each is said once.
    EXPECT_TRUE(remessa::concluiInterrompidas(db::connection(), 1).isEmpty());

    // Account 3 sends its files elsewhere now: its number 6 is named where it was recorded.
    feitas = remessa::concluiInterrompidas(db::connection(), 3);
    ASSERT_EQ(feitas.size(), 1);
    EXPECT_EQ(feitas.at(0).arquivo, caminho(6));
    EXPECT_EQ(leArquivo(caminho(6)), QByteArray("interrompido .Remessa 6.txt.#vorso#aaaaa6"));
    EXPECT_EQ(registrados(), QStringLiteral("5 7"));
    EXPECT_EQ(carimbados(), 8);
}

// A remittance file is written by the export rules, for a new remittance as for one written again
// from "Gerados": a name that is a link is written through to the file it leads to and stays a
// link; a file the clerk may not write, a link to a folder or links round in a loop are refused
// with a word and left as they were, before any boleto is marked.
TEST_F(Remessas, ARemittanceFileIsWrittenByTheExportRules)
{
    QTemporaryDir outra;
    const QString real = outra.filePath(QStringLiteral("real.txt"));
    const QString leitura = QStringLiteral("o arquivo que já existe com este nome só permite leitura");
    const QString arquivoMantido = QStringLiteral("O arquivo que já havia com este nome não foi alterado.");
    const QString atalhoMantido = QStringLiteral("O atalho que já havia com este nome não foi alterado.");
    const struct {
        const char* nome;
        bool novo;      // "Gerar Remessa"; otherwise "Gerados" writes number 1, sent before, again
        QString atalho; // what the name links to (empty: "Remessa 1.txt" is a read-only file)
        QString motivo; // empty: written through
        QString mantido;
    } casos[] = {
        {"Gerar Remessa, a file the clerk may not write", true, {}, leitura, arquivoMantido},
        {"Gerar Remessa, a link to a file in another folder", true, real, {}, {}},
        {"Gerar Remessa, a link to a folder", true, outra.path(),
         QStringLiteral("o atalho com este nome leva a uma pasta, não a um arquivo"), atalhoMantido},
        {"Gerados, a file the clerk may not write", false, {}, leitura, arquivoMantido},
        {"Gerados, a link to a file in another folder", false, real, {}, {}},
        {"Gerados, a link to itself", false, QStringLiteral("Remessa 1.txt"),
         QStringLiteral("o atalho com este nome leva a outros atalhos em círculo e a nenhum arquivo"), atalhoMantido},
    };
    for (const QString& p : {database.folder(), pasta.path(), outra.path()})
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(database.file()).constData(), 0666), 0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db::exec(QStringLiteral("DELETE FROM Boletos"));
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000, {}, c.novo ? QVariant() : QVariant(1));
        esvazia(pasta.path());
        esvazia(outra.path());
        {
            QFile f(c.atalho.isEmpty() ? caminho(1) : real);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
            f.close();
            ASSERT_TRUE(f.setPermissions(c.atalho.isEmpty() ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                 | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
        }
        if (!c.atalho.isEmpty())
            ASSERT_EQ(::symlink(QFile::encodeName(c.atalho).constData(), QFile::encodeName(caminho(1)).constData()), 0);
        const std::string antes = conteudo(pasta.path()), antesOutra = conteudo(outra.path());

        const std::optional<QString> dito = testing_support::asClerk(
            comoEscriturario, {database.file(), c.novo ? QStringLiteral("gera") : QStringLiteral("geraNovamente"), caminho(1)});
        if (!dito)
            return; // skipped (no clerk here) or failed (the clerk's work failed) by asClerk
        if (c.motivo.isEmpty()) {
            EXPECT_EQ(dito->toStdString(), "");
            EXPECT_EQ(conteudo(pasta.path()), antes); // the link, and nothing beside it
            // A new remittance's work file was made beside the file the link leads to: so was
            // that folder's mark.
            const QStringList ficam =
                c.novo ? QStringList{kMarca, QStringLiteral("real.txt")} : QStringList{QStringLiteral("real.txt")};
            EXPECT_EQ(QDir(outra.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), ficam);
            EXPECT_EQ(linhasDe(leArquivo(real)).size(), 2 + 3 + 2);
        } else {
            EXPECT_EQ(dito->toStdString(),
                      QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.\n\n%3%4")
                          .arg(caminho(1), c.motivo, c.mantido,
                               c.novo ? QStringLiteral(" Nenhum boleto foi marcado como enviado.") : QString())
                          .toStdString());
            EXPECT_EQ(conteudo(pasta.path()), antes);
            EXPECT_EQ(conteudo(outra.path()), antesOutra);
        }
        EXPECT_EQ(carimbados(), c.novo && !c.motivo.isEmpty() ? 0 : 1);
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM RemessasPendentes")).toInt(), 0);
    }
}

// The finishing names a recorded work file by the export rules: through a link, which stays. A
// name that leads to a folder or round in a loop is refused, and so is a work file that cannot be
// looked for (something else stands under its name): the clerk reads why, the number waits on
// with its work file, and nothing is taken for named. A work file gone from the folder where it
// was made (whose receipt is still there) took its name, and is said so.
TEST_F(Remessas, ARecordedFileIsNamedByTheExportRulesOrSaysWhyNot)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000, {}, 1);
    QTemporaryDir outra;
    const QString real = outra.filePath(QStringLiteral("real.txt"));
    const QString trabalho = pasta.filePath(QStringLiteral(".Remessa 1.txt.#vorso#aaaaa1"));
    enum Trabalho { Sumido, Arquivo, Pasta };
    const struct {
        const char* nome;
        QString trabalho; // recorded
        Trabalho oQueHa;  // under the work name
        QString atalho;   // what "Remessa 1.txt" links to (empty: nothing stands there)
        QString motivo;   // empty: named
    } casos[] = {
        {"its work file gone", trabalho, Sumido, {}, {}},
        {"its work file gone, its name a link round in a loop", trabalho, Sumido, QStringLiteral("Remessa 1.txt"), {}},
        {"its name a link to a file in another folder", trabalho, Arquivo, real, {}},
        {"its name a link to a folder", trabalho, Arquivo, outra.path(),
         QStringLiteral("o atalho com este nome leva a uma pasta, não a um arquivo")},
        {"its name a link to itself", trabalho, Arquivo, QStringLiteral("Remessa 1.txt"),
         QStringLiteral("o atalho com este nome leva a outros atalhos em círculo e a nenhum arquivo")},
        {"a folder under its work name",
         trabalho,
         Pasta,
         {},
         QStringLiteral("o arquivo que ela havia escrito (%1) não pôde ser lido").arg(trabalho)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        esvazia(pasta.path());
        esvazia(outra.path());
        db::exec(QStringLiteral("DELETE FROM RemessasPendentes"));
        registraEsperaComRecibo(1, 1, QFileInfo(c.trabalho).dir().filePath(QStringLiteral("Remessa 1.txt")), c.trabalho);
        if (c.oQueHa == Arquivo) {
            QFile f(c.trabalho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("interrompido");
        } else if (c.oQueHa == Pasta) {
            ASSERT_TRUE(QDir().mkdir(c.trabalho));
        }
        if (c.atalho == real) {
            QFile f(real);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        if (!c.atalho.isEmpty())
            ASSERT_EQ(::symlink(QFile::encodeName(c.atalho).constData(), QFile::encodeName(caminho(1)).constData()), 0);
        const std::string antes = conteudo(pasta.path()), antesOutra = conteudo(outra.path());

        if (c.motivo.isEmpty()) {
            const QList<remessa::Interrompida> feitas = remessa::concluiInterrompidas(db::connection(), 1);
            ASSERT_EQ(feitas.size(), 1);
            EXPECT_EQ(feitas.at(0).numero, 1);
            EXPECT_EQ(remessa::avisoDeInterrompida(feitas.at(0)),
                      QStringLiteral("A remessa 1, interrompida, foi gravada em ") + caminho(1));
            EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM RemessasPendentes")).toInt(), 0);
            // Nothing is made where the work file is gone; the link stays a link.
            EXPECT_EQ(QFileInfo(caminho(1)).isSymLink(), !c.atalho.isEmpty());
            EXPECT_EQ(leArquivo(real), c.oQueHa == Arquivo ? QByteArray("interrompido") : QByteArray());
            EXPECT_EQ(
                semMarca(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)),
                c.atalho.isEmpty() ? QStringList() : QStringList{QStringLiteral("Remessa 1.txt")});
            EXPECT_TRUE(remessa::concluiInterrompidas(db::connection(), 1).isEmpty());
        } else {
            try {
                remessa::concluiInterrompidas(db::connection(), 1);
                ADD_FAILURE() << "taken for named";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()),
                          QStringLiteral("A remessa 1 foi registrada e seus boletos foram marcados como enviados, mas a "
                                         "geração foi interrompida antes de o arquivo ser gravado, e não foi possível "
                                         "gravá-lo agora em %1: %2.\n\nNenhuma remessa nova foi gerada. Corrija o "
                                         "problema e clique em \"Gerar Remessa\" novamente.")
                              .arg(QFileInfo(c.trabalho).dir().filePath(QStringLiteral("Remessa 1.txt")), c.motivo)
                              .toStdString());
            }
            EXPECT_EQ(db::scalar(QStringLiteral("SELECT ArquivoTrabalho FROM RemessasPendentes WHERE SeqRemessa = 1")).toString(),
                      c.trabalho);
            EXPECT_EQ(conteudo(pasta.path()), antes);
            EXPECT_EQ(conteudo(outra.path()), antesOutra);
        }
    }
}

// A recorded work file found is named at any desk: finding it, the desk looks into the folder
// where it was made (or a copy made since), unless it holds other bytes than those recorded (its
// header alone, as a copy made while it was written holds it). One not found took its name only where its writing left the proof of it in
// the folder seen under its path: its receipt beside it, holding the digest recorded, or a file
// under the remittance's name there holding exactly its boletos (the very bytes recorded by their
// digest; for a record of an earlier version, which kept neither mark nor digest, its boletos as
// the program writes them again, but for the header's day and time). The folder's mark proves
// nothing (a copy of the folder made before the work file bears it); a mark other than the one
// recorded tells another folder, and no mark recorded or none there tells nothing. The desk
// proves nothing. Without proof, or with no folder to look into, the remittance waits: its record
// stays, and each finishing says where its file waits, what this desk sees there, and that
// "Gerados" writes it here.
TEST_F(Remessas, AWorkFileNotFoundTookItsNameOnlyWhereItsFolderIsProved)
{
    testing_support::FakeDesk mesa(QStringLiteral("recepcao"));
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000, {}, 1);
    insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550, {}, 1);
    insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 20), 1500, {}, 2);
    // Remittance 1 as its generation wrote it, the same written again on another day, and
    // remittance 2.
    QTemporaryDir escritos;
    auto escrito = [&](qint64 numero, const QDate& dia, const QTime& hora) {
        const QString f = escritos.filePath(QStringLiteral("%1 %2.txt").arg(numero).arg(dia.toString(Qt::ISODate)));
        EXPECT_EQ(remessa::geraNovamente(db::connection(), 1, numero, f, dia, hora).estado, remessa::Resultado::Gravado);
        return leArquivo(f);
    };
    const QByteArray feito = escrito(1, kHoje, kAgora);
    const QByteArray outroDia = escrito(1, QDate(2024, 3, 20), QTime(15, 30, 5));
    const QByteArray outra = escrito(2, kHoje, kAgora);
    ASSERT_NE(feito, outroDia);
    // ... and with the amount of boleto 1 changed: its segment P is the third record (CR LF after
    // each 240 positions), its amount at 86-100.
    QByteArray mudado = feito;
    ASSERT_EQ(mudado.mid(2 * 242 + 13, 1), QByteArray("P"));
    ASSERT_EQ(mudado.mid(2 * 242 + 85, 15), QByteArray("000000000001000"));
    mudado[2 * 242 + 98] = '1';
    const QString resumo = resumoDe(feito);

    const QString oculto = QStringLiteral(".Remessa 1.txt.#vorso#aaaaa1");
    const QString trabalho = pasta.filePath(oculto);
    const QString longe = pasta.filePath(QStringLiteral("ausente/") + oculto);
    const QString outraMarca = QStringLiteral("0123456789abcdef0123456789abcdef");
    enum Marca {
        DaPasta,      // recorded, and the folder's
        DeOutra,      // recorded, and the folder has another, made before the boletos were stamped
        DeOutraDepois, // recorded, and the folder has another, made since (as after its own was removed)
        SemMarca,     // recorded, and the folder has none
        NaoEhMarca, // recorded, and a folder stands under the mark's name
        NaoGravada, // not recorded (an earlier version)
    };
    enum Fim { Gravada, Aguarda };
    enum Digest {
        Crc,      // this version's
        Sha256,   // the version before this one's
        Estranho, // of no kind known
    };
    enum Recibo {
        SemRecibo,   // nothing under the receipt's name
        ComResumo,   // the receipt, holding the digest recorded
        OutroResumo, // a receipt holding another digest
        SoOResumo,   // the digest alone, without the line break that ends it
    };
    const QString estaPasta = pasta.path();
    const struct {
        const char* nome;
        QString trabalho;
        bool encontrado; // the work file is in the folder
        Marca marca;
        bool comResumo;     // the digest of `feito` recorded
        QString estacao;    // recorded (empty: none)
        QByteArray sobNome; // under "Remessa 1.txt" (null: nothing)
        Fim fim;
        QString vista; // Aguarda: what the clerk reads of the folder
        Recibo recibo = SemRecibo;
        bool cortado = false; // the work file found holds its header alone
        Digest digest = Crc; // of what kind the digest recorded is
    } casos[] = {
        // The SHA-256 the version before this one recorded is checked as a SHA-256.
        {"found, its header alone, a SHA-256 recorded",
         trabalho,
         true,
         DaPasta,
         true,
         QStringLiteral("financeiro"),
         {},
         Aguarda,
         trabalhoIncompleto(estaPasta),
         SemRecibo,
         true,
         Sha256},
        {"found whole, a SHA-256 recorded", trabalho, true, DaPasta, true, QStringLiteral("financeiro"), {}, Gravada, {},
         SemRecibo, false, Sha256},
        {"gone, the same boletos written on another day under its name, a SHA-256 recorded",
         trabalho,
         false,
         DaPasta,
         true,
         QStringLiteral("financeiro"),
         outroDia,
         Aguarda,
         pastaIncerta(estaPasta),
         SemRecibo,
         false,
         Sha256},
        {"gone, its very bytes under its name, a SHA-256 recorded", trabalho, false, DaPasta, true,
         QStringLiteral("financeiro"), feito, Gravada, {}, SemRecibo, false, Sha256},
        // A digest of no kind known is held by no file: the boletos are never taken as written on it.
        {"gone, its very bytes under its name, a digest of no kind known recorded", trabalho, false, DaPasta, true,
         QStringLiteral("financeiro"), feito, Aguarda, pastaIncerta(estaPasta), SemRecibo, false, Estranho},
        {"found, another folder's mark", trabalho, true, DeOutra, true, QStringLiteral("financeiro"), {}, Gravada, {}},
        {"found, recorded by an earlier version", trabalho, true, NaoGravada, false, {}, {}, Gravada, {}},
        // What a copy of the folder made while the work file was written holds.
        {"found, its header alone",
         trabalho,
         true,
         DaPasta,
         true,
         QStringLiteral("financeiro"),
         {},
         Aguarda,
         trabalhoIncompleto(estaPasta),
         SemRecibo,
         true},
        // A record that kept no digest: a work file found is named only when it holds its boletos.
        {"found, its header alone, recorded by an earlier version",
         trabalho,
         true,
         NaoGravada,
         false,
         {},
         {},
         Aguarda,
         trabalhoIncompleto(estaPasta),
         SemRecibo,
         true},
        {"gone, its receipt beside it", trabalho, false, DaPasta, true, QStringLiteral("financeiro"), {}, Gravada, {}, ComResumo},
        {"gone, its receipt beside it, the folder has another mark",
         trabalho,
         false,
         DeOutra,
         true,
         QStringLiteral("financeiro"),
         {},
         Gravada,
         {},
         ComResumo},
        {"gone, its receipt beside it, the folder has no mark",
         trabalho,
         false,
         SemMarca,
         true,
         QStringLiteral("financeiro"),
         {},
         Gravada,
         {},
         ComResumo},
        // The mark alone: the folder, or a copy of it made before the work file.
        {"gone from a folder of its mark, without its receipt",
         trabalho,
         false,
         DaPasta,
         true,
         QStringLiteral("financeiro"),
         {},
         Aguarda,
         pastaIncerta(estaPasta)},
        {"gone, a receipt holding another digest",
         trabalho,
         false,
         DaPasta,
         true,
         QStringLiteral("financeiro"),
         {},
         Aguarda,
         pastaIncerta(estaPasta),
         OutroResumo},
        {"gone, a receipt cut short",
         trabalho,
         false,
         DaPasta,
         true,
         QStringLiteral("financeiro"),
         {},
         Aguarda,
         pastaIncerta(estaPasta),
         SoOResumo},
        {"gone, the folder has another mark",
         trabalho,
         false,
         DeOutra,
         true,
         QStringLiteral("financeiro"),
         {},
         Aguarda,
         outraPasta(estaPasta)},
        // The folder itself, its mark removed and made again since: nothing tells it from another.
        {"gone, the folder has another mark, made since the stamp",
         trabalho,
         false,
         DeOutraDepois,
         true,
         QStringLiteral("financeiro"),
         {},
         Aguarda,
         pastaIncerta(estaPasta)},
        {"gone, the folder has no mark",
         trabalho,
         false,
         SemMarca,
         true,
         QStringLiteral("recepcao"),
         {},
         Aguarda,
         pastaIncerta(estaPasta)},
        {"gone, no mark can be read in the folder",
         trabalho,
         false,
         NaoEhMarca,
         true,
         QStringLiteral("financeiro"),
         {},
         Aguarda,
         pastaIncerta(estaPasta)},
        {"gone, its folder not here",
         longe,
         false,
         SemMarca,
         true,
         QStringLiteral("recepcao"),
         {},
         Aguarda,
         pastaInvisivel(QStringLiteral("a pasta não existe"))},
        {"another folder's mark, its very bytes under its name",
         trabalho,
         false,
         DeOutra,
         true,
         QStringLiteral("financeiro"),
         feito,
         Gravada,
         {}},
        {"another folder's mark, the same boletos written on another day under its name", trabalho, false, DeOutra, true,
         QStringLiteral("financeiro"), outroDia, Aguarda, outraPasta(estaPasta)},
        {"recorded with a desk and no mark, gone",
         trabalho,
         false,
         NaoGravada,
         false,
         QStringLiteral("financeiro"),
         {},
         Aguarda,
         pastaIncerta(estaPasta)},
        {"recorded by an earlier version, gone", trabalho, false, NaoGravada, false, {}, {}, Aguarda, pastaIncerta(estaPasta)},
        {"recorded by an earlier version, its file under its name", trabalho, false, NaoGravada, false, {}, feito, Gravada, {}},
        {"recorded by an earlier version, its file written again on another day under its name",
         trabalho,
         false,
         NaoGravada,
         false,
         {},
         outroDia,
         Gravada,
         {}},
        {"recorded by an earlier version, another remittance's file under its name",
         trabalho,
         false,
         NaoGravada,
         false,
         {},
         outra,
         Aguarda,
         pastaIncerta(estaPasta)},
        {"recorded by an earlier version, an amount changed in the file under its name",
         trabalho,
         false,
         NaoGravada,
         false,
         {},
         mudado,
         Aguarda,
         pastaIncerta(estaPasta)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        esvazia(pasta.path());
        db::exec(QStringLiteral("DELETE FROM RemessasPendentes"));
        const QString pastaDoTrabalho = QFileInfo(c.trabalho).path();
        const QString arquivo = QDir(pastaDoTrabalho).filePath(QStringLiteral("Remessa 1.txt"));
        QVariant marca;
        switch (c.marca) {
        case DaPasta:
            marca = files::markFolder(pastaDoTrabalho);
            ASSERT_EQ(marca.toString().size(), 32);
            break;
        case DeOutra:
        case DeOutraDepois: {
            ASSERT_EQ(files::markFolder(pastaDoTrabalho).size(), 32);
            marca = outraMarca;
            // The boletos were stamped on 01/02/2024; the folder's mark was made long before, or
            // now.
            QFile m(QDir(pastaDoTrabalho).filePath(kMarca));
            ASSERT_TRUE(m.open(QIODevice::ReadWrite));
            if (c.marca == DeOutra)
                ASSERT_TRUE(m.setFileTime(QDateTime(QDate(2023, 6, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
            break;
        }
        case NaoEhMarca:
            ASSERT_TRUE(QDir(pasta.path()).mkdir(kMarca));
            marca = outraMarca;
            break;
        case SemMarca:
            marca = outraMarca;
            break;
        case NaoGravada:
            break;
        }
        registraEspera(1, 1, arquivo, c.trabalho,
                       {c.estacao.isEmpty() ? QVariant() : QVariant(c.estacao), marca,
                        !c.comResumo                ? QVariant()
                            : c.digest == Sha256    ? QVariant(QString::fromLatin1(
                                                        QCryptographicHash::hash(feito, QCryptographicHash::Sha256).toHex()))
                            : c.digest == Estranho ? QVariant(QStringLiteral("md5:") + QString::fromLatin1(QCryptographicHash::hash(feito, QCryptographicHash::Md5).toHex()))
                                                    : QVariant(resumo)});
        // The work file its generation wrote, whole, or its header alone (its first two records).
        const QByteArray noTrabalho = c.cortado ? feito.left(2 * 242) : feito;
        if (c.encontrado) {
            QFile f(c.trabalho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(noTrabalho);
        }
        if (!c.sobNome.isNull()) {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.sobNome);
        }
        const QString recibo = c.trabalho + QStringLiteral(".recibo");
        if (c.recibo != SemRecibo) {
            QFile f(recibo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const QString escrito = c.recibo == OutroResumo ? resumoDe(outroDia) : resumo;
            f.write(escrito.toLatin1() + (c.recibo == SoOResumo ? "" : "\nnota\n"));
        }
        const QByteArray nomeado = c.encontrado && c.fim == Gravada ? noTrabalho : c.sobNome;
        auto registrada = [] { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM RemessasPendentes")).toInt() == 1; };

        const QList<remessa::Interrompida> ditas = remessa::concluiInterrompidas(db::connection(), 1);
        ASSERT_EQ(ditas.size(), 1);
        EXPECT_EQ(ditas.at(0).numero, 1);
        EXPECT_EQ(ditas.at(0).gravada, c.fim == Gravada);
        EXPECT_EQ(leArquivo(arquivo), nomeado);
        // A receipt stays while its remittance waits, and goes with its record.
        EXPECT_EQ(QFileInfo::exists(recibo), c.recibo != SemRecibo && c.fim == Aguarda);
        if (c.fim == Gravada) {
            EXPECT_EQ(remessa::avisoDeInterrompida(ditas.at(0)),
                      QStringLiteral("A remessa 1, interrompida, foi gravada em ") + arquivo);
            EXPECT_FALSE(registrada());
            EXPECT_TRUE(remessa::concluiInterrompidas(db::connection(), 1).isEmpty());
            continue;
        }
        const QString aviso = aguardaEm(1, pastaDoTrabalho, oculto, c.estacao, c.vista);
        EXPECT_EQ(remessa::avisoDeInterrompida(ditas.at(0)), aviso);
        EXPECT_TRUE(registrada());
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT ArquivoTrabalho FROM RemessasPendentes")).toString(), c.trabalho);
        EXPECT_EQ(leArquivo(c.trabalho), c.encontrado ? noTrabalho : QByteArray());
        // Said again at the next finishing, until its file has its name.
        const QList<remessa::Interrompida> denovo = remessa::concluiInterrompidas(db::connection(), 1);
        ASSERT_EQ(denovo.size(), 1);
        EXPECT_EQ(remessa::avisoDeInterrompida(denovo.at(0)), aviso);
        EXPECT_EQ(leArquivo(arquivo), nomeado);
    }
}

// While a desk writes its file, another desk writing a file again into the same folder leaves
// the first desk's temporary file and its receipt alone, however old they look: both files come
// out whole under their names, and nothing else stays.
TEST_F(Remessas, AWorkFileBeingWrittenAtAnotherDeskStays)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000, {}, 1);
    insereBoleto(1, QStringLiteral("00000002"), 3, 15, QDate(2024, 4, 10), 1000, {}, 2);
    insereBoleto(1, QStringLiteral("00000003"), 1, 7, QDate(2024, 4, 10), 2550);
    const auto outra = geracaoParada(database.file(), 1, caminho(3), 3, remessa::Etapa::Carimbado);
    ASSERT_TRUE(outra->stopped()) << "the child never reached the step";
    // Its work file and its receipt.
    const QStringList escrevendo = arquivos();
    ASSERT_EQ(escrevendo.size(), 2);
    // A slow desk, or a clock of its own: its files say they were last changed days ago.
    for (const QString& f : escrevendo) {
        QFile viva(pasta.filePath(f));
        ASSERT_TRUE(viva.open(QIODevice::ReadWrite));
        ASSERT_TRUE(viva.setFileTime(QDateTime(kHoje, kAgora).addDays(-3), QFileDevice::FileModificationTime));
    }
    const remessa::Resultado r = remessa::geraNovamente(db::connection(), 1, 2, caminho(2), kHoje, kAgora);
    EXPECT_EQ(r.estado, remessa::Resultado::Gravado);
    EXPECT_EQ(outra->letGo(), 0);
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("Remessa 2.txt"), QStringLiteral("Remessa 3.txt")}));
    EXPECT_EQ(carimbados(), 3);
}

TEST(RemessaInstrucoes, LineBreaksGoAndEveryMonthTagIsReplaced)
{
    EXPECT_EQ(remessa::instrucoes(QStringLiteral("<dtCompetencia>\r\nSegunda\tlinha\rA\nB <dtCompetencia>"), QDate(2024, 3, 1)),
              QStringLiteral("01/03/2024Segunda linhaAB 01/03/2024"));
}

TEST(RemessaNomes, FileNames)
{
    EXPECT_EQ(remessa::nomeArquivo(7, QStringLiteral("txt")), QStringLiteral("Remessa 7.txt"));
    EXPECT_EQ(remessa::nomeArquivo(1, QString()), QStringLiteral("Remessa 1"));
}
