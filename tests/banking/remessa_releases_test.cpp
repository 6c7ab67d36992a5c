// A remittance waiting for its file while an office runs desks of several releases on one
// database: each release's record of it, written by that release's own statements
// (support/EarlierReleases.h) or by this release's unit, as every release reads it. The desks of
// earlier releases, whose rules a record can mislead at a copy of the folder, never find one on a
// database of this release (their sweeps still leave its work file alone); this release finishes
// each, whichever release wrote it, only on proof of the very file its generation wrote.
#include "banking/remittance/Remessa.h"
#include "platform/db/Database.h"
#include "platform/files/FolderMark.h"
#include "remessa_helpers.h"
#include "support/EarlierReleases.h"
#include "support/FakeDesk.h"
#include "support/QueryRows.h"
#include "support/TempDatabase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using testing_support::queryRows;
using namespace remessa_testing;
using testing_support::TempDatabase;

namespace {

// When the files are written.
const QDateTime kAgora(QDate(2024, 3, 12), QTime(9, 0));

// The releases that can open the database, by the schema version each writes.
enum class Release { R8016, R8017, R8018, Esta };

// What the folder under the work file's path holds when a desk reads the record.
enum class Pasta {
    CopiaDeAntes,   // a copy of the folder made before the work file (restored in place, or a
                    // cloned desk's): the folder's mark, neither work file nor receipt
    CopiaDeDurante, // a copy made while the work file was written: part of it, no receipt
    Nomeada,        // the folder after the work file took its name, its generation stopped
                    // before the record went
    Inteira,        // the folder as the stopped generation left it: the work file whole
};


class RemessasDeVariasVersoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparaContaCaixa(pasta.path());
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
        insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
        insereBoleto(1, QStringLiteral("00000003"), 3, 16, QDate(2024, 4, 20), 1500);
    }
    QString caminho() const { return pasta.filePath(QStringLiteral("Remessa 1.txt")); }

    // Remittance 1 generated here and stopped right after its commit: its work file, whole, with
    // its receipt beside it, and this release's record of it. Answers the work file.
    QString geradaEParada()
    {
        struct Parada {};
        try {
            remessa::gera(db::connection(), 1, caminho(), 1, kAgora.date(), kAgora.time(), [](remessa::Etapa e) {
                if (e == remessa::Etapa::Confirmado)
                    throw Parada{};
            });
        } catch (const Parada&) {
        }
        const QStringList trabalho = queryRows(QStringLiteral("SELECT ArquivoTrabalho FROM RemessasPendentes"));
        EXPECT_EQ(trabalho.size(), 1);
        return trabalho.value(0);
    }

    // The record of that work file as release `r` writes it, at the desk "financeiro", in place of
    // this release's: its own statement, with what that release keeps (the machine's id; the
    // folder's mark and a SHA-256; the mark and this release's digest, with the receipt). The
    // releases before 8.0.1.8 made no receipt.
    void registradaPor(Release r, const QString& trabalho)
    {
        if (r == Release::Esta)
            return;
        const QByteArray bytes = leArquivo(trabalho);
        const QString marca = files::markFolder(pasta.path());
        db::exec(QStringLiteral("DELETE FROM RemessasPendentes"));
        switch (r) {
        case Release::R8016:
            db::exec(release_8016::kGrava,
                     {1, 1, caminho(), trabalho, QStringLiteral("financeiro"), QStringLiteral("id-financeiro")});
            break;
        case Release::R8017:
            db::exec(release_8017::kGrava,
                     {1, 1, caminho(), trabalho, QStringLiteral("financeiro"), marca,
                      QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())});
            break;
        case Release::R8018:
            db::exec(release_8018::kGrava, {1, 1, caminho(), trabalho, QStringLiteral("financeiro"), marca, resumoDe(bytes)});
            break;
        case Release::Esta:
            break;
        }
        if (r == Release::R8016 || r == Release::R8017)
            ASSERT_TRUE(QFile::remove(trabalho + QStringLiteral(".recibo")));
    }

    // The folder as `p` says, from what the stopped generation left.
    void deixa(Pasta p, const QString& trabalho)
    {
        const QString recibo = trabalho + QStringLiteral(".recibo");
        switch (p) {
        case Pasta::CopiaDeAntes:
            ASSERT_TRUE(QFile::remove(trabalho));
            QFile::remove(recibo);
            break;
        case Pasta::CopiaDeDurante:
            ASSERT_TRUE(QFile::resize(trabalho, 300));
            QFile::remove(recibo);
            break;
        case Pasta::Nomeada:
            ASSERT_TRUE(QFile::rename(trabalho, caminho()));
            break;
        case Pasta::Inteira:
            break;
        }
    }

    TempDatabase database;
    QTemporaryDir pasta;
    testing_support::FakeDesk mesa{QStringLiteral("recepcao")};
};

} // namespace

// Every release's record, in each state of the folder, as every release reads it. The desks of
// the releases before this one find no record (their finishing reads an account's records, their
// "Gerados" a waiting number's), so their rules (a work file found is named, whole or not; the
// folder's mark, or the machine, proves the naming) never run on one; their sweeps still know its
// work file. This release names the remittance only on the very file written: its digest, of the
// kind its release recorded (a SHA-256 checked as a SHA-256), its receipt, or for a record that
// kept no digest its boletos; otherwise it still waits, and is said.
TEST_F(RemessasDeVariasVersoes, EveryReleasesRecordIsReadAsWaitingWhereverAReleasesRuleWouldMisleadIt)
{
    enum Fim { Gravada, Aguarda };
    struct Caso {
        const char* nome;
        Release escreve;
        Pasta pasta;
        Fim fim;
        const char* vista; // Aguarda: "incerta" or "incompleto"
    };
    const Caso casos[] = {
        {"8.0.1.6, a copy of the folder made before", Release::R8016, Pasta::CopiaDeAntes, Aguarda, "incerta"},
        {"8.0.1.6, a copy made while it was written", Release::R8016, Pasta::CopiaDeDurante, Aguarda, "incompleto"},
        {"8.0.1.6, named", Release::R8016, Pasta::Nomeada, Gravada, ""},
        {"8.0.1.6, whole", Release::R8016, Pasta::Inteira, Gravada, ""},
        {"8.0.1.7, a copy of the folder made before", Release::R8017, Pasta::CopiaDeAntes, Aguarda, "incerta"},
        {"8.0.1.7, a copy made while it was written", Release::R8017, Pasta::CopiaDeDurante, Aguarda, "incompleto"},
        {"8.0.1.7, named", Release::R8017, Pasta::Nomeada, Gravada, ""},
        {"8.0.1.7, whole", Release::R8017, Pasta::Inteira, Gravada, ""},
        {"8.0.1.8, a copy of the folder made before", Release::R8018, Pasta::CopiaDeAntes, Aguarda, "incerta"},
        {"8.0.1.8, a copy made while it was written", Release::R8018, Pasta::CopiaDeDurante, Aguarda, "incompleto"},
        {"8.0.1.8, named", Release::R8018, Pasta::Nomeada, Gravada, ""},
        {"8.0.1.8, whole", Release::R8018, Pasta::Inteira, Gravada, ""},
        {"this release, a copy of the folder made before", Release::Esta, Pasta::CopiaDeAntes, Aguarda, "incerta"},
        {"this release, a copy made while it was written", Release::Esta, Pasta::CopiaDeDurante, Aguarda, "incompleto"},
        {"this release, named", Release::Esta, Pasta::Nomeada, Gravada, ""},
        {"this release, whole", Release::Esta, Pasta::Inteira, Gravada, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::exec(QStringLiteral("DELETE FROM RemessasPendentes"));
        db::exec(QStringLiteral("UPDATE Boletos SET SeqRemessa = NULL, DataArqRemessa = NULL"));
        for (const QFileInfo& f : QDir(pasta.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            QFile::remove(f.filePath());
        const QString trabalho = geradaEParada();
        ASSERT_FALSE(trabalho.isEmpty());
        const QByteArray escrito = leArquivo(trabalho);
        registradaPor(c.escreve, trabalho);
        deixa(c.pasta, trabalho);

        // The desks of the releases before this one: their finishing and their "Gerados" find
        // nothing; their sweeps leave the work file.
        EXPECT_EQ(queryRows(release_8016::kPendentes, {1}), QStringList{});
        EXPECT_EQ(queryRows(release_8017::kPendentes, {1}), QStringList{});
        EXPECT_EQ(queryRows(release_8018::kPendentes, {1}), QStringList{});
        EXPECT_EQ(queryRows(release_8016::kEspera, {1, 1}), QStringList{});
        EXPECT_EQ(queryRows(release_8017::kEspera, {1, 1}), QStringList{});
        EXPECT_EQ(queryRows(release_8016::kRegistrados), QStringList{trabalho});

        // This release.
        const QList<remessa::Interrompida> ditas = remessa::concluiInterrompidas(db::connection(), 1);
        ASSERT_EQ(ditas.size(), 1);
        EXPECT_EQ(ditas.first().gravada, c.fim == Gravada);
        const bool registrada = !queryRows(QStringLiteral("SELECT SeqRemessa FROM RemessasPendentes")).isEmpty();
        if (c.fim == Gravada) {
            EXPECT_FALSE(registrada);
            EXPECT_EQ(leArquivo(caminho()), escrito);
            EXPECT_EQ(remessa::avisoDeInterrompida(ditas.first()),
                      QStringLiteral("A remessa 1, interrompida, foi gravada em ") + caminho());
            continue;
        }
        EXPECT_TRUE(registrada);
        EXPECT_FALSE(QFileInfo::exists(caminho()));
        const QString estacao = c.escreve == Release::Esta ? QStringLiteral("recepcao") : QStringLiteral("financeiro");
        EXPECT_EQ(remessa::avisoDeInterrompida(ditas.first()),
                  aguardaEm(1, pasta.path(), QFileInfo(trabalho).fileName(), estacao,
                            QByteArray(c.vista) == "incerta" ? pastaIncerta(pasta.path()) : trabalhoIncompleto(pasta.path())));
    }
}

// "Gerados" of a waiting number at a desk of an earlier release finds it waiting no more (that
// release's statement finds no record), so it writes the file under its name and leaves the record
// alone: this release then names the recorded work file, whole, in its place. Neither takes the
// other's proof.
TEST_F(RemessasDeVariasVersoes, ANumberWrittenAgainByAnEarlierReleaseKeepsThisReleasesRecord)
{
    const QString trabalho = geradaEParada();
    const QByteArray escrito = leArquivo(trabalho);
    EXPECT_EQ(queryRows(release_8017::kEspera, {1, 1}), QStringList{});
    // What its "Gerados" does with a number that does not wait: the file, written again on
    // another day, under its name.
    QFile outro(caminho());
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.write("escrito de novo por outra versão\r\n");
    outro.close();
    const QList<remessa::Interrompida> ditas = remessa::concluiInterrompidas(db::connection(), 1);
    ASSERT_EQ(ditas.size(), 1);
    EXPECT_TRUE(ditas.first().gravada);
    EXPECT_EQ(leArquivo(caminho()), escrito);
}
