// A remittance waiting for its file while an office runs desks of two releases on one database:
// this release's remittance unit beside the statements of the previous release's
// (support/PreviousRelease.h), neither taking the other's record for proof it is not.
#include "banking/remittance/Remessa.h"
#include "platform/db/Database.h"
#include "remessa_helpers.h"
#include "support/FakeDesk.h"
#include "support/PreviousRelease.h"
#include "support/TempDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace remessa_testing;
using testing_support::TempDatabase;

namespace {

// When the files are written.
const QDateTime kAgora(QDate(2024, 3, 12), QTime(9, 0));

class RemessasDeDuasVersoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparaSindicato();
        preparaPagadores();
        insereConta({1, "104", "240", "1234", "5", "98765", "0", "123456", "17", "019", "SIGCB", "txt", pasta.path()});
    }
    QString caminho() const { return pasta.filePath(QStringLiteral("Remessa 1.txt")); }
    // The work file the previous release's desk "financeiro" wrote for number 1 in its own folder of
    // this path (on its own disk: not in the folder this desk sees there).
    QString trabalhoDeLa() const { return pasta.filePath(QStringLiteral(".Remessa 1.txt.#vorso#bbbbbb")); }
    // The waiting numbers of account 1 as the previous release reads them.
    QStringList lidasPelaAnterior() const
    {
        QStringList out;
        QSqlQuery q = db::exec(previous_release::kPendentes, {1});
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()}.join(
                u'|');
        return out;
    }
    TempDatabase database;
    QTemporaryDir pasta;
    testing_support::FakeDesk mesa{QStringLiteral("recepcao")};
};

} // namespace

// This release recorded number 1 with the mark of the folder it wrote it in; the previous
// release's "Gerados", at a desk whose folder of that path is its own disk, made its work file
// there the number's. That folder's mark proves nothing of the new work file: this desk, whose
// folder bears the mark, finds no work file there and no file under the number's name, and keeps
// the number waiting, saying that it cannot tell that folder to be the one; it never says it written.
TEST_F(RemessasDeDuasVersoes, ANumberWrittenAgainByThePreviousReleaseIsNotTakenAsNamedByTheMarkOfItsFirstFolder)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    // A folder of the file's name once the stamp is committed: the file cannot take it.
    const remessa::Resultado r =
        remessa::gera(db::connection(), 1, caminho(), 1, kAgora.date(), kAgora.time(), [this](remessa::Etapa e) {
            if (e == remessa::Etapa::Confirmado)
                ASSERT_TRUE(QDir().mkdir(caminho()));
        });
    ASSERT_EQ(r.estado, remessa::Resultado::NaoNomeado);
    ASSERT_TRUE(QDir().rmdir(caminho()));
    db::exec(previous_release::kRegrava,
             {caminho(), trabalhoDeLa(), QStringLiteral("financeiro"), QStringLiteral("id-financeiro"), 1});

    const QList<remessa::Interrompida> ditas = remessa::concluiInterrompidas(db::connection(), 1);
    ASSERT_EQ(ditas.size(), 1);
    EXPECT_FALSE(ditas.first().gravada);
    EXPECT_EQ(remessa::avisoDeInterrompida(ditas.first()),
              aguardaEm(1, pasta.path(), QFileInfo(trabalhoDeLa()).fileName(), QStringLiteral("financeiro"),
                        pastaIncerta(pasta.path())));
    EXPECT_EQ(lidasPelaAnterior(), QStringList{QStringLiteral("1|%1|financeiro|id-financeiro").arg(trabalhoDeLa())});
    EXPECT_FALSE(QFileInfo::exists(caminho()));
}

// The previous release's desk "financeiro" recorded number 1 with its machine's id; this release's
// "Gerados" made its own work file the number's, and stopped before the file had its name. The
// previous release's desk then reads no machine's id there: that work file is not its own, and its
// absence from its folder of that path is never taken by it for the naming. This desk names the
// file at its next generation.
TEST_F(RemessasDeDuasVersoes, ANumberWrittenAgainByThisReleaseIsNoLongerThePreviousReleasesDesksOwn)
{
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000, {}, 1);
    db::exec(previous_release::kGrava,
             {1, 1, caminho(), trabalhoDeLa(), QStringLiteral("financeiro"), QStringLiteral("id-financeiro")});
    EXPECT_THROW(remessa::geraNovamente(db::connection(), 1, 1, caminho(), kAgora.date(), kAgora.time(),
                                        [this](remessa::Etapa e) {
                                            if (e == remessa::Etapa::TrabalhoRegistrado)
                                                ASSERT_TRUE(QDir().mkdir(caminho()));
                                        }),
                 std::runtime_error);
    const QStringList lidas = lidasPelaAnterior();
    ASSERT_EQ(lidas.size(), 1);
    const QStringList colunas = lidas.first().split(u'|');
    const QString trabalhoDaqui = colunas.at(1);
    EXPECT_NE(trabalhoDaqui, trabalhoDeLa());
    EXPECT_TRUE(QFileInfo(trabalhoDaqui).isFile());
    EXPECT_EQ(colunas.at(2), QStringLiteral("recepcao"));
    EXPECT_EQ(colunas.at(3), QString());

    ASSERT_TRUE(QDir().rmdir(caminho()));
    const QList<remessa::Interrompida> ditas = remessa::concluiInterrompidas(db::connection(), 1);
    ASSERT_EQ(ditas.size(), 1);
    EXPECT_TRUE(ditas.first().gravada);
    EXPECT_TRUE(QFileInfo(caminho()).isFile());
    EXPECT_TRUE(lidasPelaAnterior().isEmpty());
}
