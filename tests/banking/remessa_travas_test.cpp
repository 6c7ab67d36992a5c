// A remittance waiting for its file whose work file or receipt a desk finds but cannot lock: held
// by its generation, still alive (at this desk or another), or refused by a folder that refuses
// locks. It is said at each generation, as being finished now or as the folder's refusal, never
// as interrupted, and never left without a word; a receipt whose record is gone does not stay for
// want of a lock.
#include "banking/remittance/Remessa.h"
#include "platform/db/Database.h"
#include "remessa_helpers.h"
#include "support/Desks.h"
#include "support/FakeDesk.h"
#include "support/StoppedRun.h"
#include "support/TempDatabase.h"
#include "support/WindowsShare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace remessa_testing;
using testing_support::TempDatabase;

namespace {

const QDate kHoje(2024, 3, 12);
const QTime kAgora(9, 0);

// What the other desk of these cases does, under the lock rules of its environment.
const testing_support::DeskActions& outraEstacao()
{
    static const testing_support::DeskActions acoes = {
        // The finishing of account 1's waiting remittances: what each answered, one after another.
        {QStringLiteral("conclui"),
         [](const QStringList&) {
             QStringList ditas;
             for (const remessa::Interrompida& r : remessa::concluiInterrompidas(db::connection(), 1))
                 ditas << remessa::avisoDeInterrompida(r);
             return ditas.join(QStringLiteral("\n--\n"));
         }},
        // "Gerar Remessa" of account 1 into the file given (words: the file, its number).
        {QStringLiteral("gera"),
         [](const QStringList& palavras) {
             const remessa::Resultado r =
                 remessa::gera(db::connection(), 1, palavras.value(0), palavras.value(1).toLongLong(), kHoje, kAgora);
             return QString::number(int(r.estado));
         }},
    };
    return acoes;
}

class RemessasTravadas : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparaContaCaixa(pasta.path());
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
        insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
    }
    QString caminho(int n) const { return pasta.filePath(QStringLiteral("Remessa %1.txt").arg(n)); }
    int registradas() const { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM RemessasPendentes")).toInt(); }
    QString trabalho() const
    {
        return db::scalar(QStringLiteral("SELECT ArquivoTrabalho FROM RemessasPendentes")).toString();
    }
    // Every file of the folder, hidden ones included, but its mark.
    QStringList arquivos() const
    {
        return semMarca(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name));
    }
    TempDatabase database;
    QTemporaryDir pasta;
    testing_support::FakeDesk mesa{QStringLiteral("recepcao")};
};

} // namespace

TEST(RemessaTravasOutraEstacao, Serves)
{
    testing_support::serveAsDesk(outraEstacao());
}

// Another desk's generation of remittance 1, paused after its commit (its work file held) or after
// its file took its name (its record still there, its receipt held): this desk's finishing leaves
// the remittance to it and says that it is being written now, by the desk that began it, never
// that it was interrupted; said again while it lasts. Once that generation ends, nothing waits and
// both boletos are in its one file.
TEST_F(RemessasTravadas, AGenerationStillRunningIsSaidAsBeingWrittenNowNeverAsInterrupted)
{
    for (const remessa::Etapa etapa : {remessa::Etapa::Confirmado, remessa::Etapa::Renomeado}) {
        SCOPED_TRACE(int(etapa));
        db::exec(QStringLiteral("UPDATE Boletos SET SeqRemessa = NULL, DataArqRemessa = NULL"));
        for (const QString& f : arquivos())
            QFile::remove(pasta.filePath(f));
        const auto outra = geracaoParada(database.file(), 1, caminho(1), 1, etapa);
        ASSERT_TRUE(outra->stopped()) << "the other generation never reached its step";
        for (int vez = 0; vez < 2; ++vez) {
            const QList<remessa::Interrompida> ditas = remessa::concluiInterrompidas(db::connection(), 1);
            ASSERT_EQ(ditas.size(), 1);
            EXPECT_FALSE(ditas.first().gravada);
            EXPECT_EQ(remessa::avisoDeInterrompida(ditas.first()), emAndamento(1, QStringLiteral("recepcao"), pasta.path()));
            EXPECT_EQ(registradas(), 1);
        }
        EXPECT_EQ(outra->letGo(), 0);
        EXPECT_EQ(registradas(), 0);
        EXPECT_TRUE(remessa::concluiInterrompidas(db::connection(), 1).isEmpty());
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});
        EXPECT_EQ(ondeEstao({pasta.path()}), (QMap<qint64, QStringList>{{1, {caminho(1)}}, {2, {caminho(1)}}}));
    }
}

// A generation of remittance 1 killed after its commit (its work file whole under its hidden
// name) or after its file took its name (its record and receipt left), finished by a desk whose
// folder refuses locks: with a refusal and no holder seen (as a share answers, EACCES), or
// because it cannot lock files at all (ENOLCK, an NFS mount without its lock service). A work
// file or receipt that cannot be told free is said at every generation as the folder's refusal,
// its record kept, never silently left; a file under its name holding the very bytes written
// names it all the same; where the folder cannot lock at all, nobody can hold one, and it is
// finished. A receipt whose record went does not stay.
TEST_F(RemessasTravadas, AWorkFileOrReceiptWhoseLockTheFolderRefusesIsNeverSilent)
{
    enum Fim { Gravada, Recusada };
    const struct {
        const char* nome;
        int recusa;
        remessa::Etapa morta;
        bool enviada; // the file named, moved away by the clerk
        Fim fim;
    } casos[] = {
        {"refused, its work file left", EACCES, remessa::Etapa::Confirmado, false, Recusada},
        {"refused, its file named, its receipt left", EACCES, remessa::Etapa::Renomeado, false, Gravada},
        {"refused, its file named and sent, its receipt left", EACCES, remessa::Etapa::Renomeado, true, Recusada},
        {"no locks at all, its work file left", ENOLCK, remessa::Etapa::Confirmado, false, Gravada},
        {"no locks at all, its file named and sent, its receipt left", ENOLCK, remessa::Etapa::Renomeado, true, Gravada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db::exec(QStringLiteral("DELETE FROM RemessasPendentes"));
        db::exec(QStringLiteral("UPDATE Boletos SET SeqRemessa = NULL, DataArqRemessa = NULL"));
        for (const QString& f : arquivos())
            QFile::remove(pasta.filePath(f));
        {
            const auto morta = geracaoParada(database.file(), 1, caminho(1), 1, c.morta);
            ASSERT_TRUE(morta->stopped());
            ASSERT_TRUE(morta->kill());
        }
        ASSERT_EQ(registradas(), 1);
        const QString oculto = QFileInfo(trabalho()).fileName();
        QByteArray escrito = leArquivo(c.morta == remessa::Etapa::Confirmado ? trabalho() : caminho(1));
        ASSERT_FALSE(escrito.isEmpty());
        if (c.enviada)
            ASSERT_TRUE(QFile::rename(caminho(1), pasta.filePath(QStringLiteral("enviado.txt"))));

        testing_support::OtherDesk outra(
            database.file(), QStringLiteral("RemessaTravasOutraEstacao.Serves"),
            testing_support::windowsLockEnvironment(pasta.path(), testing_support::ShareRefuses::EveryLock, c.recusa));
        if (c.fim == Recusada) {
            for (int vez = 0; vez < 2; ++vez)
                EXPECT_EQ(outra.ask(QStringLiteral("conclui")), travaRecusada(1, QStringLiteral("recepcao"), pasta.path(), oculto));
            EXPECT_EQ(registradas(), 1);
            continue;
        }
        EXPECT_EQ(outra.ask(QStringLiteral("conclui")), QStringLiteral("A remessa 1, interrompida, foi gravada em ") + caminho(1));
        EXPECT_EQ(registradas(), 0);
        EXPECT_EQ(semRecibos(arquivos()), arquivos());
        if (!c.enviada)
            EXPECT_EQ(leArquivo(caminho(1)), escrito);
    }
}

// A generation killed once its record went, before its receipt did, in a folder that cannot lock
// files at all: the next generation there, which finds the receipt of a work file neither recorded
// nor there, removes it without its lock.
TEST_F(RemessasTravadas, AReceiptLeftOnceItsRecordWentGoesWhereTheFolderCannotLock)
{
    {
        const auto morta = geracaoParada(database.file(), 1, caminho(1), 1, remessa::Etapa::EsperaEncerrada);
        ASSERT_TRUE(morta->stopped());
        ASSERT_TRUE(morta->kill());
    }
    ASSERT_EQ(registradas(), 0);
    ASSERT_EQ(arquivos().size(), 2) << arquivos().join(u' ').toStdString();
    insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 20), 1500);
    testing_support::OtherDesk outra(
        database.file(), QStringLiteral("RemessaTravasOutraEstacao.Serves"),
        testing_support::windowsLockEnvironment(pasta.path(), testing_support::ShareRefuses::EveryLock, ENOLCK));
    EXPECT_EQ(outra.ask(QStringLiteral("gera"), {caminho(2), QStringLiteral("2")}),
              QString::number(int(remessa::Resultado::Gravado)));
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("Remessa 1.txt"), QStringLiteral("Remessa 2.txt")}));
}
