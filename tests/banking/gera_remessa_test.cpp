// The remittance form and the boleto viewer, used as a clerk uses them.
#include "banking/remittance/FrmBoletos.h"
#include "banking/remittance/GeraRemessa.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Desk.h"
#include "platform/ui/Prompter.h"
#include "remessa_helpers.h"
#include "support/Desks.h"
#include "support/FakeDesk.h"
#include "support/FakePrompter.h"
#include "support/SmallDisk.h"
#include "support/StoppedRun.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace remessa_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

QStringList linhasDaGrade(dbui::DBGrid* grade)
{
    QStringList r;
    auto* m = grade->datasetModel();
    for (int i = 0; i < m->rowCount(); ++i) {
        QStringList celulas;
        for (int j = 0; j < m->columnCount(); ++j)
            celulas << grade->cellText(i, j);
        r << celulas.join(u'|');
    }
    return r;
}

class GeraRemessaForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2024, 3, 12), QTime(9, 0)));
        preparaSindicato();
        preparaPagadores();
        diretorio = QDir::currentPath();
    }
    void TearDown() override
    {
        delete form.data();
        sysclock::setNow(QDateTime());
        QDir::setCurrent(diretorio);
    }
    void conta(int id, const char* banco, const QString& destino)
    {
        insereConta({id, banco, "240", "1234", "5", "98765", "0", "123456", "RG", "", "SIGCB", "txt", destino});
    }
    void abre()
    {
        form = forms::create<TformGeraRemessa>();
        form->show();
    }
    // How many remittances wait for their file.
    int registradas() { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM RemessasPendentes")).toInt(); }
    int carimbados() { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE SeqRemessa IS NOT NULL")).toInt(); }
    // Each boleto's number and the file it went in ("-": none yet).
    QString carimbos()
    {
        return db::scalar(QStringLiteral("SELECT group_concat(NossoNumero || ':' || COALESCE(SeqRemessa, '-'), ' ') "
                                         "FROM (SELECT * FROM Boletos ORDER BY NossoNumero)"))
            .toString();
    }
    // Every file of the folder, hidden ones included, but its mark.
    QStringList arquivos() const
    {
        return semMarca(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name));
    }
    QString caminho(int numero) const { return pasta.filePath(QStringLiteral("Remessa %1.txt").arg(numero)); }
    // The form opened anew and "Gerar Remessa" clicked: what the clerk is told.
    QStringList geraNoFormNovo()
    {
        delete form.data();
        abre();
        prompter.clear();
        child<QToolButton>(form, "ToolButton4")->click();
        return prompter.texts();
    }
    // Texts as the clerk reads them: %1 is the folder, %2 `outra`.
    QStringList naPasta(const QStringList& textos, const QString& outra = {}) const
    {
        QStringList r;
        for (const QString& t : textos)
            r << QString(t).replace(QStringLiteral("%1"), pasta.path()).replace(QStringLiteral("%2"), outra);
        return r;
    }
    // A generation of account 1 in a process of its own, killed at `etapa`: answers the name and
    // bytes of the work file it left in the folder.
    std::pair<QString, QByteArray> geracaoMorta(remessa::Etapa etapa)
    {
        const auto filha = geracaoParada(database.file(), 1, caminho(1), 1, etapa);
        if (!filha->stopped() || !filha->kill())
            return {};
        const QStringList sobras = semRecibos(arquivos());
        if (sobras.size() != 1)
            return {};
        return {sobras.first(), leArquivo(pasta.filePath(sobras.first()))};
    }
    // Account 1's two boletos anew, with nothing else sent or waiting and an empty folder, and their
    // generation killed at `etapa` (see geracaoMorta()).
    std::pair<QString, QByteArray> denovoMorta(remessa::Etapa etapa)
    {
        delete form.data();
        for (const char* tabela : {"Boletos", "RemessasPendentes"})
            db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        for (const QString& f : arquivos())
            QFile::remove(pasta.filePath(f));
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
        insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
        return geracaoMorta(etapa);
    }
    // Two boletos of account 1 (its files in the folder, its other accounts made before), and its
    // generation killed after it recorded their remittance, before the file took its name.
    std::pair<QString, QByteArray> interrompidaDepoisDoRegistro()
    {
        conta(1, "104", pasta.path());
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
        insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
        return geracaoMorta(remessa::Etapa::Confirmado);
    }
    // Account 1's files in the folder `remessas`, made here, two boletos of it, and their
    // generation (at this desk as it is) killed after it recorded them, before the file took its
    // name: the name and bytes of the work file it left there (nothing when it left no one file).
    std::pair<QString, QByteArray> interrompidaNaPasta(const QString& remessas)
    {
        if (!QDir().mkdir(remessas))
            return {};
        conta(1, "104", remessas);
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
        insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
        const auto filha =
            geracaoParada(database.file(), 1, remessas + QStringLiteral("/Remessa 1.txt"), 1, remessa::Etapa::Confirmado);
        if (!filha->stopped() || !filha->kill())
            return {};
        const QStringList sobras = semRecibos(QDir(remessas).entryList(QDir::Files | QDir::Hidden));
        if (sobras.size() != 1)
            return {};
        return {sobras.first(), leArquivo(QDir(remessas).filePath(sobras.first()))};
    }
    // The office's two desks: 1 "financeiro", 2 "recepcao". Makes this process (and the generations
    // it starts from then on) desk `n`.
    void comoEstacao(int n)
    {
        const QString nome = n == 1 ? QStringLiteral("financeiro") : QStringLiteral("recepcao");
        if (!mesa)
            mesa = std::make_unique<testing_support::FakeDesk>(nome);
        else
            mesa->become(nome);
    }
    // The folder that the account's path kRemessas leads to at each desk is that desk's own: the
    // path goes through /proc/self/cwd, which the system reads in the working folder of the
    // process that looks, as each machine reads a path on its own disk. Makes this process desk
    // `n` in its own folders.
    static inline const QString kRemessas = QStringLiteral("/proc/self/cwd/Remessas");
    void naEstacao(int n)
    {
        comoEstacao(n);
        const QDir raiz(raizes[n - 1].path());
        ASSERT_TRUE(raiz.mkpath(QStringLiteral("Remessas")));
        ASSERT_TRUE(QDir::setCurrent(raiz.path()));
    }
    QString remessa(int numero) const { return kRemessas + QStringLiteral("/Remessa %1.txt").arg(numero); }
    // Every file of desk n's folder, hidden ones included but its mark, and the bytes of one of
    // them.
    QStringList arquivosDa(int n) const
    {
        return semMarca(QDir(raizes[n - 1].filePath(QStringLiteral("Remessas")))
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name));
    }
    QByteArray daEstacao(int n, int numero) const
    {
        return leArquivo(raizes[n - 1].filePath(QStringLiteral("Remessas/Remessa %1.txt").arg(numero)));
    }
    // Account 1's boletos 1 and 2 sent as remittance 1 by desk 1, killed after it recorded them,
    // before their file took its name, and then boleto 3 waiting; then desk 2 generates: answers
    // what its clerk read, and the bytes of desk 1's work file.
    std::pair<QStringList, QByteArray> interrompidaNaPrimeiraEGeraNaSegunda()
    {
        conta(1, "104", kRemessas);
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
        insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
        naEstacao(1);
        const auto filha = geracaoParada(database.file(), 1, remessa(1), 1, remessa::Etapa::Confirmado);
        if (!filha->stopped() || !filha->kill() || semRecibos(arquivosDa(1)).size() != 1)
            return {};
        const QByteArray feito = leArquivo(raizes[0].filePath(QStringLiteral("Remessas/") + semRecibos(arquivosDa(1)).first()));
        insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 20), 1500);
        naEstacao(2);
        return {geraNoFormNovo(), feito};
    }
    TempDatabase database;
    FakePrompter prompter;
    QTemporaryDir pasta;
    QPointer<TformGeraRemessa> form;
    std::unique_ptr<testing_support::FakeDesk> mesa;
    QTemporaryDir raizes[2];
    QString diretorio;
};

} // namespace

TEST_F(GeraRemessaForm, TheOnlyAccountIsListedAtOnceAndItsFileIsWrittenAndStamped)
{
    conta(1, "104", pasta.path());
    insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 10), 1000, {}, 8); // sent before
    abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Geração de Remessa"));
    EXPECT_EQ(child<QTabWidget>(form, "pcArqRemessa")->tabText(0), QStringLiteral("Não gerados"));
    EXPECT_EQ(child<QTabWidget>(form, "pcArqRemessa")->tabText(1), QStringLiteral("Gerados"));
    EXPECT_EQ(child<LookupCombo>(form, "lcbContaBancaria")->key().toInt(), 1);
    EXPECT_EQ(linhasDaGrade(child<dbui::DBGrid>(form, "DBGrid1")),
              (QStringList{QStringLiteral("00000001|Confederativa|03/2024|10/04/2024"),
                           QStringLiteral("00000002|Sócio/Usuário|03/2024|15/04/2024")}));

    child<QToolButton>(form, "ToolButton4")->click();
    const QString arquivo = pasta.path() + QStringLiteral("/Remessa 9.txt");
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Remessa"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Information);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em ") + arquivo);
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_TRUE(prompter.fileRequests().isEmpty()); // the account's folder: no dialog
    EXPECT_EQ(carimbados(), 3);
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid1")->datasetModel()->rowCount(), 0);

    // Nothing left to send: nothing written.
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não há boletos aguardando envio nesta conta."));
    EXPECT_FALSE(QFileInfo::exists(pasta.path() + QStringLiteral("/Remessa 10.txt")));

    // The files generated, and one written again wherever the clerk says.
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsGerados"));
    EXPECT_EQ(linhasDaGrade(child<dbui::DBGrid>(form, "DBGrid2")),
              (QStringList{QStringLiteral("98765|12/03/2024|9"), QStringLiteral("98765|01/02/2024|8")}));
    db::exec(QStringLiteral("UPDATE ContasBancarias SET CaminhoRemessa = NULL"));
    const QString outra = pasta.filePath(QStringLiteral("copia.txt"));
    prompter.answerFile(outra);
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.fileProposals().value(0), QStringLiteral("Remessa 9.txt"));
    EXPECT_EQ(prompter.fileRequests().value(0), QStringLiteral("Salvar Remessa em"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em ") + outra);
    EXPECT_EQ(leArquivo(outra), leArquivo(arquivo));
    EXPECT_EQ(carimbados(), 3);
}

// The list of waiting boletos was read when the account was chosen; another desk adds or sends
// the account's boletos afterwards. "Gerar Remessa" goes by what waits in the database then: a
// boleto added meanwhile is sent though the list showed none, and boletos sent meanwhile leave
// nothing to send though the list still showed them (the list then read again).
TEST_F(GeraRemessaForm, WhatWaitsIsReadWhenTheClerkGeneratesNotWhenTheListWasRead)
{
    conta(1, "104", pasta.path());
    abre();
    auto* grade = child<dbui::DBGrid>(form, "DBGrid1");
    ASSERT_EQ(grade->datasetModel()->rowCount(), 0);
    testing_support::DeskConnection outra(database.file());
    db::exec(outra.connection(),
             QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, Emissao, "
                            "Vencimento, Valor) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {1, QStringLiteral("00000001"), 3, QStringLiteral("2024-03-01"), 15, QStringLiteral("2024-03-10"),
              QStringLiteral("2024-04-10"), 1000});
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Arquivo salvo em ") + caminho(1)});
    EXPECT_EQ(carimbos(), QStringLiteral("00000001:1"));

    insereBoleto(1, QStringLiteral("00000002"), 3, 15, QDate(2024, 4, 15), 2550);
    delete form.data();
    abre();
    grade = child<dbui::DBGrid>(form, "DBGrid1");
    ASSERT_EQ(grade->datasetModel()->rowCount(), 1);
    db::exec(outra.connection(), QStringLiteral("UPDATE Boletos SET DataArqRemessa = ?, SeqRemessa = ? WHERE NossoNumero = ?"),
             {QStringLiteral("2024-03-12"), 2, QStringLiteral("00000002")});
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Não há boletos aguardando envio nesta conta.")});
    EXPECT_EQ(grade->datasetModel()->rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(caminho(3)));
}

TEST_F(GeraRemessaForm, WithoutAFolderTheDialogAsksAndCancellingDoesNothing)
{
    conta(1, "104", QString());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    abre();
    prompter.answerFile(QString());
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.fileProposals(), QStringList{QStringLiteral("Remessa 1.txt")});
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(carimbados(), 0);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());

    const QString escolhido = pasta.filePath(QStringLiteral("Remessa 1.txt"));
    prompter.answerFile(escolhido);
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em ") + escolhido);
    EXPECT_EQ(carimbados(), 1);
}

// The boletos went out under number 1 but the file could not take its name: the clerk is told
// so, and how to write it, and does as told.
TEST_F(GeraRemessaForm, AFileThatCouldNotTakeItsNameIsWrittenAgainAsTheClerkIsTold)
{
    conta(1, "104", pasta.path());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    const QString arquivo = pasta.path() + QStringLiteral("/Remessa 1.txt");
    abre();
    // A folder of that name made by someone else once the stamp is committed: no file takes it.
    form->observador = [&](remessa::Etapa e) {
        if (e == remessa::Etapa::Confirmado)
            ASSERT_TRUE(QDir().mkdir(arquivo));
    };
    child<QToolButton>(form, "ToolButton4")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Remessa"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Warning);
    const QString texto = prompter.lastText();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("A remessa 1 foi registrada e seus boletos foram marcados como enviados, "
                                                "mas o arquivo não pôde ser gravado em ")
                                 + arquivo + QStringLiteral(": ")))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(
        QStringLiteral("Para gravá-lo, abra a página \"Gerados\", escolha a remessa 1 e clique em \"Gerar Remessa\".")))
        << texto.toStdString();
    EXPECT_EQ(carimbados(), 1);
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid1")->datasetModel()->rowCount(), 0);

    ASSERT_TRUE(QDir().rmdir(arquivo));
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsGerados"));
    EXPECT_EQ(linhasDaGrade(child<dbui::DBGrid>(form, "DBGrid2")), QStringList{QStringLiteral("98765|12/03/2024|1")});
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em ") + arquivo);
    EXPECT_TRUE(QFileInfo(arquivo).isFile());
    EXPECT_EQ(carimbados(), 1);
}

TEST_F(GeraRemessaForm, ClerksAreToldWhatKeepsAFileFromBeingWritten)
{
    conta(1, "399", pasta.path());
    conta(2, "104", pasta.path());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(2, QStringLiteral("00000001"), 3, 16, QDate(2024, 4, 10), 1000); // a CEI
    abre();
    EXPECT_TRUE(child<LookupCombo>(form, "lcbContaBancaria")->key().isNull()); // two accounts: none chosen
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Selecione a conta bancária."));

    child<LookupCombo>(form, "lcbContaBancaria")->setKey(1);
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Erro. Banco não implementado!"));

    child<LookupCombo>(form, "lcbContaBancaria")->setKey(2);
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid1")->datasetModel()->rowCount(), 1);
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("A remessa não foi gerada")));
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("Nosso Número 00000001 - Obra Particular")));
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_EQ(carimbados(), 0);

    // Generating again with no file generated yet.
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsGerados"));
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Nenhuma remessa foi gerada ainda."));
}

TEST_F(GeraRemessaForm, BoletoViewerListsAMonthWhenTheMonthChanges)
{
    conta(1, "104", pasta.path());
    conta(2, "001", pasta.path());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(2, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 1000, {}, 3);
    insereBoleto(1, QStringLiteral("00000003"), 4, 16, QDate(2024, 4, 20), 1000);
    db::exec(QStringLiteral("UPDATE Boletos SET DataCancelamento = '2024-03-11' WHERE NossoNumero = '00000003'"));
    insereBoleto(1, QStringLiteral("00000004"), 3, 15, QDate(2024, 5, 10), 1000, {}, {}, QDate(2024, 4, 1));

    QPointer<TfrmBoletos> viewer = forms::create<TfrmBoletos>();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Boletos"));
    EXPECT_EQ(child<QDateEdit>(viewer, "dtCompetencia")->date(), QDate(2024, 3, 1));
    EXPECT_EQ(child<dbui::DBGrid>(viewer, "DBGrid1")->datasetModel()->rowCount(), 0); // nothing until the month changes

    child<QDateEdit>(viewer, "dtCompetencia")->setDate(QDate(2024, 2, 1));
    EXPECT_EQ(child<dbui::DBGrid>(viewer, "DBGrid1")->datasetModel()->rowCount(), 0);
    child<QDateEdit>(viewer, "dtCompetencia")->setDate(QDate(2024, 3, 1));
    QStringList linhas = linhasDaGrade(child<dbui::DBGrid>(viewer, "DBGrid1"));
    linhas.sort();
    EXPECT_EQ(linhas,
              (QStringList{QStringLiteral("00000001|Padaria D'Ávila São João Ltda|10/04/2024"),
                           QStringLiteral("00000002||15/04/2024"), QStringLiteral("00000003|Obra Particular|20/04/2024")}));
    auto* m = child<dbui::DBGrid>(viewer, "DBGrid1")->datasetModel();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Patronal"));
    child<QToolButton>(viewer, "btGerar")->click(); // bound to nothing
    EXPECT_TRUE(prompter.shown().isEmpty());

    child<QToolButton>(viewer, "btnSai")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
    EXPECT_EQ(forms::instance<TfrmBoletos>(), nullptr);
}

// A generation killed after its number was recorded, before its file took its name: the next
// generation of the account, with new boletos or without, first writes that file under its name
// (the bytes the killed desk wrote) and says so, then goes on; one killed once its file had its
// name, before it could say so, is said once, whether or not the clerk has sent that file since.
// One killed before its commit recorded nothing: its work file goes and its number is used by the
// next file.
TEST_F(GeraRemessaForm, TheNextGenerationFirstWritesARemittanceInterruptedAfterItWasRecorded)
{
    const QString interrompida = QStringLiteral("A remessa 1, interrompida, foi gravada em %1/Remessa 1.txt");
    const QString nada = QStringLiteral("Não há boletos aguardando envio nesta conta.");
    const struct {
        const char* nome;
        remessa::Etapa etapa;
        bool novo;    // a boleto added after the kill
        bool enviada; // the clerk sends the named file (takes it out of the folder) after the kill
        QStringList mensagens;
        QStringList arquivos;
        QString carimbos;
    } casos[] = {
        {"recorded, a new boleto waiting",
         remessa::Etapa::Confirmado,
         true,
         false,
         {interrompida, QStringLiteral("Arquivo salvo em %1/Remessa 2.txt")},
         {QStringLiteral("Remessa 1.txt"), QStringLiteral("Remessa 2.txt")},
         QStringLiteral("00000001:1 00000002:1 00000003:2")},
        {"recorded, nothing waiting",
         remessa::Etapa::Confirmado,
         false,
         false,
         {interrompida, nada},
         {QStringLiteral("Remessa 1.txt")},
         QStringLiteral("00000001:1 00000002:1")},
        {"named, not yet said",
         remessa::Etapa::Renomeado,
         false,
         false,
         {interrompida, nada},
         {QStringLiteral("Remessa 1.txt")},
         QStringLiteral("00000001:1 00000002:1")},
        {"named, not yet said, then sent",
         remessa::Etapa::Renomeado,
         true,
         true,
         {interrompida, QStringLiteral("Arquivo salvo em %1/Remessa 2.txt")},
         {QStringLiteral("Remessa 2.txt")},
         QStringLiteral("00000001:1 00000002:1 00000003:2")},
        {"not recorded",
         remessa::Etapa::Carimbado,
         false,
         false,
         {QStringLiteral("Arquivo salvo em %1/Remessa 1.txt")},
         {QStringLiteral("Remessa 1.txt")},
         QStringLiteral("00000001:1 00000002:1")},
    };
    conta(1, "104", pasta.path());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto [sobra, feito] = denovoMorta(c.etapa);
        ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";
        QTemporaryDir banco;
        if (c.enviada)
            ASSERT_TRUE(QFile::rename(caminho(1), banco.filePath(QStringLiteral("Remessa 1.txt"))));
        if (c.novo)
            insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 20), 1500);

        EXPECT_EQ(geraNoFormNovo(), naPasta(c.mensagens));
        for (const testing_support::Shown& m : prompter.shown()) {
            EXPECT_EQ(m.title, QStringLiteral("Remessa"));
            EXPECT_EQ(m.icon, ui::Icon::Information);
        }
        EXPECT_EQ(arquivos(), c.arquivos);
        EXPECT_EQ(leArquivo(c.enviada ? banco.filePath(QStringLiteral("Remessa 1.txt")) : caminho(1)), feito);
        EXPECT_EQ(carimbos(), c.carimbos);

        // Once written, it is neither written nor said again.
        prompter.clear();
        child<QToolButton>(form, "ToolButton4")->click();
        EXPECT_EQ(prompter.texts(), QStringList{nada});
        EXPECT_EQ(arquivos(), c.arquivos);
    }
}

// The work file of a desk that is naming its recorded file right now is that desk's: another
// desk generating meanwhile, with boletos waiting or without, neither removes nor writes it, says
// that it is being written now by that desk, and takes the next number.
TEST_F(GeraRemessaForm, AFileAnotherDeskIsStillNamingIsLeftToIt)
{
    conta(1, "104", pasta.path());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    const auto outra = geracaoParada(database.file(), 1, caminho(1), 1, remessa::Etapa::Confirmado);
    ASSERT_TRUE(outra->stopped()) << "the other desk never reached the step";
    // Its work file and the receipt beside it.
    const QStringList sobras = arquivos();
    ASSERT_EQ(semRecibos(sobras).size(), 1);
    const QString sobra = semRecibos(sobras).first();
    ASSERT_EQ(sobras, (QStringList{sobra, sobra + QStringLiteral(".recibo")}));
    const QByteArray dela = leArquivo(pasta.filePath(sobra));

    const QString andamento = emAndamento(1, ui::desk().name(), pasta.path());
    abre();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), (QStringList{andamento, QStringLiteral("Não há boletos aguardando envio nesta conta.")}));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Information);
    EXPECT_EQ(arquivos(), sobras);

    insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
    delete form.data();
    abre();
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), (QStringList{andamento, QStringLiteral("Arquivo salvo em ") + caminho(2)}));
    EXPECT_EQ(arquivos(), QStringList(sobras) << QStringLiteral("Remessa 2.txt"));
    EXPECT_EQ(leArquivo(pasta.filePath(sobra)), dela);

    EXPECT_EQ(outra->letGo(), 0);
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("Remessa 1.txt"), QStringLiteral("Remessa 2.txt")}));
    EXPECT_EQ(leArquivo(caminho(1)), dela);
    EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:2"));
}

// A folder standing under the name the file must take is refused before anything is stamped:
// for a new file, and for the file of a remittance interrupted after it was recorded (then
// nothing new is generated until that file is written).
TEST_F(GeraRemessaForm, AFolderUnderTheFilesNameIsRefusedBeforeAnythingIsStamped)
{
    conta(1, "104", pasta.path());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Remessa 1.txt")));
    abre();
    child<QToolButton>(form, "ToolButton4")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Na pasta %1 já existe uma pasta chamada \"Remessa 1.txt\", o nome que o arquivo da remessa deve "
                             "ter. Renomeie ou remova essa pasta e clique em \"Gerar Remessa\" novamente. Nenhum boleto foi "
                             "marcado como enviado.")
                  .arg(pasta.path()));
    EXPECT_EQ(carimbos(), QStringLiteral("00000001:-"));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid1")->datasetModel()->rowCount(), 1);
    delete form.data();

    // Remittance 1 recorded by a desk killed before naming its file, whose name a folder takes.
    ASSERT_TRUE(QDir(pasta.path()).rmdir(QStringLiteral("Remessa 1.txt")));
    const auto [sobra, feito] = geracaoMorta(remessa::Etapa::Confirmado);
    ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Remessa 1.txt")));
    insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
    abre();
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("A remessa 1 foi registrada e seus boletos foram marcados como enviados, mas a geração foi "
                             "interrompida antes de o arquivo ser gravado, e não foi possível gravá-lo agora em "
                             "%1/Remessa 1.txt: já existe uma pasta com esse nome.\n\nNenhuma remessa nova foi gerada. "
                             "Corrija o problema e clique em \"Gerar Remessa\" novamente.")
                  .arg(pasta.path()));
    EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:-"));
    EXPECT_EQ(arquivos(), (QStringList{sobra, sobra + QStringLiteral(".recibo"), QStringLiteral("Remessa 1.txt")}));

    ASSERT_TRUE(QDir(pasta.path()).rmdir(QStringLiteral("Remessa 1.txt")));
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("A remessa 1, interrompida, foi gravada em ") + caminho(1),
                           QStringLiteral("Arquivo salvo em ") + caminho(2)}));
    EXPECT_EQ(leArquivo(caminho(1)), feito);
    EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:2"));
}

// A disk that fills up while the file is written: the clerk reads that the disk is full and
// that no boleto was marked as sent, and no file, whole or partial, stays on the disk.
TEST_F(GeraRemessaForm, AFullDiskIsSaidAndNothingIsStamped)
{
    testing_support::SmallDisk disco(64 * 1024);
    if (!disco.ok())
        GTEST_SKIP() << disco.reason().toStdString();
    conta(1, "104", disco.path());
    {
        db::Transaction tr;
        for (int i = 1; i <= 400; ++i) // some 290 KB of records
            insereBoleto(1, QString::number(i).rightJustified(8, u'0'), 3, 15, QDate(2024, 4, 10), 1000 + i);
        tr.commit();
    }
    abre();
    child<QToolButton>(form, "ToolButton4")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Erro ao gravar o arquivo %1/Remessa 1.txt: o disco está cheio. "
                             "Nenhum boleto foi marcado como enviado.")
                  .arg(disco.path()));
    EXPECT_EQ(carimbados(), 0);
    EXPECT_TRUE(QDir(disco.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A generation killed after its number was recorded, and then the payers or the account changed
// before the account's next "Gerar Remessa": the file that generation wrote, with every boleto
// stamped with the number, takes its name where it was recorded, as it is, and the clerk is told
// so; the account's folder, changed or unset (the dialog asks where the new file goes), does not
// decide where it is looked for.
TEST_F(GeraRemessaForm, ARecordedRemittanceIsNamedAsItWasWrittenWhateverChangedSince)
{
    QTemporaryDir outra;
    const QString interrompida = QStringLiteral("A remessa 1, interrompida, foi gravada em %1/Remessa 1.txt");
    const QString nada = QStringLiteral("Não há boletos aguardando envio nesta conta.");
    const QString salvo = QStringLiteral("Arquivo salvo em %2/Remessa 2.txt");
    const struct {
        const char* nome;
        QStringList mudancas;  // after the kill; %1: another folder
        bool novo;             // a boleto added after the kill
        bool perguntado;       // the dialog asks where the new file goes
        QStringList mensagens; // %1: the account's first folder; %2: the other folder
    } casos[] = {
        {"an employer's CEP cleared",
         {QStringLiteral("UPDATE Patronais SET CEP = NULL WHERE Patronal_ID = 15")},
         false,
         false,
         {interrompida, nada}},
        {"every payer's CEP cleared",
         {QStringLiteral("UPDATE Patronais SET CEP = NULL"), QStringLiteral("UPDATE Socios SET CEP = '00000-000'")},
         false,
         false,
         {interrompida, nada}},
        {"the account's folder changed",
         {QStringLiteral("UPDATE ContasBancarias SET CaminhoRemessa = '%1'")},
         true,
         false,
         {interrompida, salvo}},
        {"the account's folder unset, nothing waiting",
         {QStringLiteral("UPDATE ContasBancarias SET CaminhoRemessa = NULL")},
         false,
         false,
         {interrompida, nada}},
        {"the account's folder unset, the new file put elsewhere",
         {QStringLiteral("UPDATE ContasBancarias SET CaminhoRemessa = NULL")},
         true,
         true,
         {interrompida, salvo}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        delete form.data();
        for (const char* tabela : {"Boletos", "ContasBancarias", "Patronais", "Socios"})
            db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        preparaPagadores();
        conta(1, "104", pasta.path());
        for (const QString& p : {pasta.path(), outra.path()})
            for (const QString& f : QDir(p).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(QDir(p).filePath(f));
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
        insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
        const auto [sobra, feito] = geracaoMorta(remessa::Etapa::Confirmado);
        ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";
        ASSERT_EQ(linhasDe(feito).size(), 2 + 2 * 3 + 2); // both boletos, as stamped
        for (const QString& m : c.mudancas)
            db::exec(QString(m).replace(QStringLiteral("%1"), outra.path()));
        if (c.novo)
            insereBoleto(1, QStringLiteral("00000003"), 1, 7, QDate(2024, 4, 20), 1500);
        if (c.perguntado)
            prompter.answerFile(outra.filePath(QStringLiteral("Remessa 2.txt")));

        EXPECT_EQ(geraNoFormNovo(), naPasta(c.mensagens, outra.path()));
        EXPECT_EQ(prompter.fileRequests().size(), c.perguntado ? 1 : 0);
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});
        EXPECT_EQ(leArquivo(caminho(1)), feito);
        EXPECT_EQ(carimbos(),
                  c.novo ? QStringLiteral("00000001:1 00000002:1 00000003:2") : QStringLiteral("00000001:1 00000002:1"));
    }
}

// "Gerados" writes a remittance interrupted after it was recorded: that number waits no more.
// The clerk sends the file (takes it out of the folder), and the next generation writes the
// next number only, never number 1 again.
TEST_F(GeraRemessaForm, OnceGeradosWroteARecordedRemittanceItIsNeverWrittenAgain)
{
    const auto [sobra, feito] = interrompidaDepoisDoRegistro();
    ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";

    abre();
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsGerados"));
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Arquivo salvo em ") + caminho(1)});
    EXPECT_EQ(leArquivo(caminho(1)), feito);
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});

    QTemporaryDir enviados;
    ASSERT_TRUE(QFile::rename(caminho(1), enviados.filePath(QStringLiteral("Remessa 1.txt"))));
    insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 20), 1500);
    delete form.data();
    abre();
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Arquivo salvo em ") + caminho(2)});
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 2.txt")});
    EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:1 00000003:2"));
}

// "Gerados" writing a remittance interrupted after it was recorded, stopped at each of its steps:
// killed there (the clerk then sends what it named, if it named anything), or left running while
// another desk generates. The next generation names the interrupted remittance's whole work file
// (the interrupted generation's, or the one "Gerados" made its own) where "Gerados" named none,
// and says once that it was written where it did; where "Gerados" still runs and holds the
// recorded work file or its receipt, it says that it is being written now: remittance 1 never
// reaches the bank twice, never waits for a file that is gone, and is never left without its file
// and without a word.
TEST_F(GeraRemessaForm, AGeradosStoppedAtAnyStepLeavesAWholeFileOrANamedOneSaidOnce)
{
    const QString interrompida = QStringLiteral("A remessa 1, interrompida, foi gravada em %1/Remessa 1.txt");
    const QString andamento = emAndamento(1, ui::desk().name(), QStringLiteral("%1"));
    const QString salvo = QStringLiteral("Arquivo salvo em %1/Remessa 2.txt");
    const QStringList ambos{QStringLiteral("Remessa 1.txt"), QStringLiteral("Remessa 2.txt")};
    const QStringList segundo{QStringLiteral("Remessa 2.txt")};
    const struct {
        const char* nome;
        remessa::Etapa etapa;
        bool viva;             // "Gerados" goes on once the other desk generated
        bool enviada;          // "Gerados" was killed once it named its file, and the clerk sent it
        QStringList mensagens; // of the next generation; %1: the folder
        QStringList arquivos;  // the folder's files after it (and after "Gerados" went on)
    } casos[] = {
        {"killed, its file written", remessa::Etapa::ArquivoGravado, false, false, {interrompida, salvo}, ambos},
        {"killed, its file the recorded one", remessa::Etapa::TrabalhoRegistrado, false, false, {interrompida, salvo}, ambos},
        {"killed, the earlier file removed", remessa::Etapa::AnteriorRemovido, false, false, {interrompida, salvo}, ambos},
        {"killed, its file named", remessa::Etapa::Renomeado, false, false, {interrompida, salvo}, ambos},
        {"killed, its file named and sent", remessa::Etapa::Renomeado, false, true, {interrompida, salvo}, segundo},
        {"killed at its end", remessa::Etapa::EsperaEncerrada, false, false, {salvo}, ambos},
        {"running, its file written", remessa::Etapa::ArquivoGravado, true, false, {interrompida, salvo}, ambos},
        {"running, its file the recorded one", remessa::Etapa::TrabalhoRegistrado, true, false, {andamento, salvo}, ambos},
        {"running, its file named", remessa::Etapa::Renomeado, true, false, {andamento, salvo}, ambos},
    };
    conta(1, "104", pasta.path());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto [sobra, feito] = denovoMorta(remessa::Etapa::Confirmado);
        ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";

        const auto gerados = reescritaParada(database.file(), 1, 1, caminho(1), c.etapa);
        ASSERT_TRUE(gerados->stopped()) << "\"Gerados\" never reached the step";
        if (!c.viva)
            ASSERT_TRUE(gerados->kill());
        QTemporaryDir banco;
        if (c.enviada) {
            ASSERT_TRUE(QFile::rename(caminho(1), banco.filePath(QStringLiteral("Remessa 1.txt"))));
            EXPECT_EQ(leArquivo(banco.filePath(QStringLiteral("Remessa 1.txt"))), feito);
        }
        insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 20), 1500);

        EXPECT_EQ(geraNoFormNovo(), naPasta(c.mensagens));
        if (c.viva)
            EXPECT_EQ(gerados->letGo(), 0);
        EXPECT_EQ(arquivos(), c.arquivos);
        if (!c.enviada)
            EXPECT_EQ(leArquivo(caminho(1)), feito);
        EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:1 00000003:2"));

        // And never afterwards.
        prompter.clear();
        child<QToolButton>(form, "ToolButton4")->click();
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Não há boletos aguardando envio nesta conta.")});
        EXPECT_EQ(arquivos(), c.arquivos);
    }
}

// "Gerados" whose file cannot take its name (a folder made under that name meanwhile) wrote
// nothing: the interrupted remittance waits for the whole file "Gerados" made its own, which the
// next generation names.
TEST_F(GeraRemessaForm, AGeradosThatCouldNotNameItsFileLeavesTheRemittanceWaiting)
{
    const auto [sobra, feito] = interrompidaDepoisDoRegistro();
    ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";
    abre();
    form->observador = [&](remessa::Etapa e) {
        if (e == remessa::Etapa::AnteriorRemovido)
            ASSERT_TRUE(QDir().mkdir(caminho(1)));
    };
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsGerados"));
    child<QToolButton>(form, "ToolButton4")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + caminho(1)))
        << prompter.lastText().toStdString();
    // Its own work file, recorded now, with its receipt; the earlier ones are gone.
    const QStringList ficou = arquivos();
    ASSERT_EQ(ficou.size(), 3) << ficou.join(u' ').toStdString();
    EXPECT_EQ(ficou.at(1), ficou.at(0) + QStringLiteral(".recibo"));
    EXPECT_EQ(ficou.at(2), QStringLiteral("Remessa 1.txt"));
    EXPECT_NE(ficou.at(0), sobra);
    EXPECT_EQ(leArquivo(pasta.filePath(ficou.at(0))), feito);

    ASSERT_TRUE(QDir().rmdir(caminho(1)));
    form->observador = {};
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsNaoGerados"));
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("A remessa 1, interrompida, foi gravada em ") + caminho(1),
                           QStringLiteral("Não há boletos aguardando envio nesta conta.")}));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 1.txt")});
    EXPECT_EQ(leArquivo(caminho(1)), feito);
}

// Account 1's generation killed after its number was recorded; then its files were sent to
// another folder, and account 2, whose files go to the first folder, generates there: the
// recorded work file stays, and account 1's next generation names it where it was recorded.
TEST_F(GeraRemessaForm, AnotherAccountsGenerationInTheSameFolderLeavesARecordedFileAlone)
{
    QTemporaryDir nova;
    conta(2, "104", pasta.path());
    const auto [sobra, feito] = interrompidaDepoisDoRegistro();
    ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";
    db::exec(QStringLiteral("UPDATE ContasBancarias SET CaminhoRemessa = ? WHERE ContaBancaria_ID = 1"), {nova.path()});
    insereBoleto(2, QStringLiteral("00000001"), 1, 7, QDate(2024, 4, 15), 2550);

    abre();
    child<LookupCombo>(form, "lcbContaBancaria")->setKey(2);
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Arquivo salvo em ") + caminho(2)});
    EXPECT_EQ(arquivos(), (QStringList{sobra, sobra + QStringLiteral(".recibo"), QStringLiteral("Remessa 2.txt")}));

    child<LookupCombo>(form, "lcbContaBancaria")->setKey(1);
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("A remessa 1, interrompida, foi gravada em ") + caminho(1),
                           QStringLiteral("Não há boletos aguardando envio nesta conta.")}));
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("Remessa 1.txt"), QStringLiteral("Remessa 2.txt")}));
    EXPECT_EQ(leArquivo(caminho(1)), feito);
    EXPECT_TRUE(QDir(nova.path()).isEmpty());
}

// The work file of a remittance interrupted after it was recorded is gone from the folder where it
// was made, whose receipt is still there: it took its name (a recorded work file leaves its
// place only so) and the clerk sent the file since. Whichever desk generates next, the desk that
// made it or another that looks into that folder, the receipt tells it that folder: the generation
// says once that remittance 1 was written there, and goes on; it never asks for the number to be
// written again, nor says it again, and the receipt goes.
TEST_F(GeraRemessaForm, ARecordedRemittanceWhoseWorkFileIsGoneFromItsFolderIsSaidAsWrittenAtAnyDesk)
{
    const QStringList mensagens{QStringLiteral("A remessa 1, interrompida, foi gravada em %1/Remessa 1.txt"),
                                QStringLiteral("Arquivo salvo em %1/Remessa 2.txt")};
    conta(1, "104", pasta.path());
    for (int estacao : {1, 2}) {
        SCOPED_TRACE(estacao);
        comoEstacao(1);
        const auto [sobra, feito] = denovoMorta(remessa::Etapa::Confirmado);
        ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";
        ASSERT_TRUE(QFile::remove(pasta.filePath(sobra)));
        insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 20), 1500);

        comoEstacao(estacao);
        EXPECT_EQ(geraNoFormNovo(), naPasta(mensagens));
        ASSERT_EQ(prompter.shown().size(), 2);
        EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Remessa"));
        EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Information);
        EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:1 00000003:2"));
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 2.txt")});
        prompter.clear();
        child<QToolButton>(form, "ToolButton4")->click();
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Não há boletos aguardando envio nesta conta.")});
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Remessa 2.txt")});
        EXPECT_EQ(registradas(), 0);
    }
}

// Remittance 1 of the account, interrupted at desk 1 ("financeiro") after it was recorded, waits
// there in its work file; the account's folder is one path, which at each desk leads to a folder
// of that desk's own. Desk 2 ("recepcao") finds neither it nor its receipt in its folder: at each
// generation its clerk reads where remittance 1 waits, written by which desk, what is known of the
// folder seen there (with no mark, that there is no way to know whether it is that one; once desk 2
// wrote a file there, and so marked it, still none: a mark made after remittance 1 was stamped may
// be that folder's own, made again), and that "Gerados" writes it there; desk 2 sends its own boletos on. Desk 1's next generation names remittance 1 there, as its
// generation wrote it, and says so once; then neither desk says it again. Every boleto is in the
// file of one desk, once.
TEST_F(GeraRemessaForm, ARemittanceInterruptedAtAnotherDeskIsSaidThereUntilThatDeskNamesIt)
{
    const auto [ditas, feito] = interrompidaNaPrimeiraEGeraNaSegunda();
    ASSERT_FALSE(feito.isEmpty()) << "desk 1 left no work file";
    const QString sobra = semRecibos(arquivosDa(1)).value(0);
    const QString aguarda = aguardaEm(1, kRemessas, sobra, QStringLiteral("financeiro"), pastaIncerta(kRemessas));
    const QString nada = QStringLiteral("Não há boletos aguardando envio nesta conta.");
    EXPECT_EQ(ditas, (QStringList{aguarda, QStringLiteral("Arquivo salvo em ") + remessa(2)}));
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Remessa"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Warning);
    EXPECT_EQ(arquivosDa(2), QStringList{QStringLiteral("Remessa 2.txt")});
    EXPECT_TRUE(sobra.startsWith(QStringLiteral(".Remessa 1.txt.")));
    EXPECT_EQ(arquivosDa(1), (QStringList{sobra, sobra + QStringLiteral(".recibo")}));
    EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:1 00000003:2"));
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), (QStringList{aguarda, nada}));

    naEstacao(1);
    EXPECT_EQ(geraNoFormNovo(), (QStringList{QStringLiteral("A remessa 1, interrompida, foi gravada em ") + remessa(1), nada}));
    EXPECT_EQ(arquivosDa(1), QStringList{QStringLiteral("Remessa 1.txt")});
    EXPECT_EQ(daEstacao(1, 1), feito);

    for (int estacao : {2, 1}) {
        SCOPED_TRACE(estacao);
        naEstacao(estacao);
        EXPECT_EQ(geraNoFormNovo(), QStringList{nada});
    }
    EXPECT_EQ(arquivosDa(1), QStringList{QStringLiteral("Remessa 1.txt")});
    EXPECT_EQ(arquivosDa(2), QStringList{QStringLiteral("Remessa 2.txt")});
    EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:1 00000003:2"));
}

// The clerk at desk 2, told that remittance 1 waits at desk 1, writes it again at desk 2 through
// "Gerados", as told: its file is written in desk 2's folder, as desk 1's generation wrote it, and
// remittance 1 waits no more, at any desk. Desk 1's work file, no longer recorded, goes at desk 1's
// next generation, which never names it as remittance 1: remittance 1 reaches the bank once.
TEST_F(GeraRemessaForm, GeradosAtAnotherDeskEndsTheWaitAndTheEarlierWorkFileGoesAtItsOwnDesk)
{
    const auto [ditas, feito] = interrompidaNaPrimeiraEGeraNaSegunda();
    ASSERT_FALSE(feito.isEmpty()) << "desk 1 left no work file";
    ASSERT_EQ(ditas.size(), 2);
    EXPECT_EQ(registradas(), 1);
    const QString sobra = semRecibos(arquivosDa(1)).value(0);

    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsGerados"));
    auto* grade = child<dbui::DBGrid>(form, "DBGrid2");
    ASSERT_EQ(linhasDaGrade(grade), (QStringList{QStringLiteral("98765|12/03/2024|2"), QStringLiteral("98765|12/03/2024|1")}));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(1, 0)).center());
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Arquivo salvo em ") + remessa(1)});
    EXPECT_EQ(arquivosDa(2), (QStringList{QStringLiteral("Remessa 1.txt"), QStringLiteral("Remessa 2.txt")}));
    EXPECT_EQ(daEstacao(2, 1), feito);
    EXPECT_EQ(arquivosDa(1), (QStringList{sobra, sobra + QStringLiteral(".recibo")}));
    EXPECT_EQ(registradas(), 0);

    const QString nada = QStringLiteral("Não há boletos aguardando envio nesta conta.");
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsNaoGerados"));
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), QStringList{nada});

    insereBoleto(1, QStringLiteral("00000004"), 1, 7, QDate(2024, 4, 25), 2550);
    naEstacao(1);
    EXPECT_EQ(geraNoFormNovo(), QStringList{QStringLiteral("Arquivo salvo em ") + remessa(3)});
    EXPECT_EQ(arquivosDa(1), QStringList{QStringLiteral("Remessa 3.txt")});
    EXPECT_EQ(arquivosDa(2), (QStringList{QStringLiteral("Remessa 1.txt"), QStringLiteral("Remessa 2.txt")}));
    EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:1 00000003:2 00000004:3"));
}

// The desk of the next three cases is the machine itself, whose generation was stopped after its
// commit: the machine is no proof of the folder it sees.

// The folder of the account's files is replaced by an empty folder at its path (a share not
// mounted leaves its empty mount point there; a clerk told that the folder does not exist makes it
// again) after a generation of that desk was stopped after its commit. The next generation does
// not take remittance 1 for written: it says where its file waits, that there is no way to know
// whether this folder, which has no mark, is that one (nor once it wrote a file there and so marked
// it: that folder, its mark removed, would be marked so too), and that "Gerados" writes it here; it keeps remittance 1 waiting and
// sends the new boleto. Once the folder
// is back, the next generation names remittance 1 there, as it was written. Each boleto ends in
// exactly one file.
TEST_F(GeraRemessaForm, AnEmptyFolderInPlaceOfTheOneAFileWaitsInIsNotTakenForIt)
{
    const QString remessas = pasta.filePath(QStringLiteral("Remessas"));
    const QString guardada = pasta.filePath(QStringLiteral("Guardada"));
    const QString vazia = pasta.filePath(QStringLiteral("Vazia"));
    const QString nada = QStringLiteral("Não há boletos aguardando envio nesta conta.");
    const auto [sobra, feito] = interrompidaNaPasta(remessas);
    ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";
    insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 20), 1500);

    ASSERT_TRUE(QDir().rename(remessas, guardada));
    ASSERT_TRUE(QDir().mkdir(remessas));
    EXPECT_EQ(geraNoFormNovo(),
              (QStringList{aguardaEm(1, remessas, sobra, ui::desk().name(), pastaIncerta(remessas)),
                           QStringLiteral("Arquivo salvo em ") + remessas + "/Remessa 2.txt"}));
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Remessa"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Warning);
    EXPECT_EQ(registradas(), 1);
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.texts(), (QStringList{aguardaEm(1, remessas, sobra, ui::desk().name(), pastaIncerta(remessas)), nada}));

    ASSERT_TRUE(QDir().rename(remessas, vazia));
    ASSERT_TRUE(QDir().rename(guardada, remessas));
    const QString primeira = remessas + QStringLiteral("/Remessa 1.txt");
    EXPECT_EQ(geraNoFormNovo(), (QStringList{QStringLiteral("A remessa 1, interrompida, foi gravada em ") + primeira, nada}));
    EXPECT_EQ(leArquivo(primeira), feito);
    EXPECT_EQ(registradas(), 0);
    const QString segunda = vazia + QStringLiteral("/Remessa 2.txt");
    EXPECT_EQ(ondeEstao({remessas, vazia}), (QMap<qint64, QStringList>{{1, {primeira}}, {2, {primeira}}, {3, {segunda}}}));
}

namespace {

// The other desk of the case below: this test program again, in a user and a mount namespace of
// its own where a folder in memory covers the remittance folder, as another session, container or
// mount namespace of the same machine sees an empty folder there.
const testing_support::DeskActions& outraEstacao()
{
    static const testing_support::DeskActions acoes = {
        // Covers the folder (words: its path) for this desk alone; answers why not, or nothing.
        {QStringLiteral("isola"),
         [](const QStringList& palavras) {
             const QByteArray pasta = QFile::encodeName(palavras.value(0));
             if (::mount("vorso-teste", pasta.constData(), "tmpfs", 0, "size=1m") != 0)
                 return QStringLiteral("mount: ") + QString::fromLocal8Bit(std::strerror(errno));
             return QString();
         }},
        // "Gerar Remessa" in the form opened anew: what the clerk read, one box after another.
        {QStringLiteral("gera"),
         [](const QStringList&) {
             auto* prompter = dynamic_cast<FakePrompter*>(&ui::prompter());
             if (!prompter)
                 throw std::runtime_error("no scripted prompter");
             prompter->clear();
             QPointer<TformGeraRemessa> f = forms::create<TformGeraRemessa>();
             f->show();
             child<QToolButton>(f, "ToolButton4")->click();
             const QString lido = prompter->texts().join(QStringLiteral("\n--\n"));
             delete f.data();
             return lido;
         }},
        // The entries of a folder (words: its path) as this desk sees them.
        {QStringLiteral("arquivos"),
         [](const QStringList& palavras) {
             return QDir(palavras.value(0)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u'|');
         }},
    };
    return acoes;
}

} // namespace

TEST(GeraRemessaOutraEstacao, Serves)
{
    testing_support::serveAsDesk(outraEstacao());
}

// A generation of this machine stopped after its commit; then the same machine generates in
// another mount namespace, where an empty folder covers the account's folder. It does not take
// remittance 1 for written: it says where its file waits and that there is no way to know whether
// the folder seen there, which has no mark, is that one, and keeps it waiting. This namespace's
// next generation names it. Both boletos end in
// exactly one file.
TEST_F(GeraRemessaForm, ADeskInAnotherMountNamespaceDoesNotTakeItsFolderForTheOneAFileWaitsIn)
{
    const QString remessas = pasta.filePath(QStringLiteral("Remessas"));
    const QString nada = QStringLiteral("Não há boletos aguardando envio nesta conta.");
    const auto [sobra, feito] = interrompidaNaPasta(remessas);
    ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";

    {
        testing_support::OtherDesk outra(database.file(), QStringLiteral("GeraRemessaOutraEstacao.Serves"),
                                         QProcessEnvironment::systemEnvironment(), {.own = true});
        const QString recusados = outra.namespacesRefused();
        if (!recusados.isEmpty())
            GTEST_SKIP() << "this system does not let the test make a mount namespace: " << recusados.toStdString();
        const QString isolada = outra.ask(QStringLiteral("isola"), {remessas});
        if (!isolada.isEmpty())
            GTEST_SKIP() << "this system does not let the test mount a folder in its own mount namespace: "
                         << isolada.toStdString();
        EXPECT_EQ(outra.ask(QStringLiteral("arquivos"), {remessas}), QString());
        EXPECT_EQ(outra.ask(QStringLiteral("gera")),
                  aguardaEm(1, remessas, sobra, ui::desk().name(), pastaIncerta(remessas)) + QStringLiteral("\n--\n") + nada);
        EXPECT_EQ(registradas(), 1);
        // Nothing was written there, nor in this namespace's folder.
        EXPECT_EQ(outra.ask(QStringLiteral("arquivos"), {remessas}), QString());
    }
    EXPECT_EQ(semRecibos(QDir(remessas).entryList(QDir::Files | QDir::Hidden)), QStringList{sobra});

    const QString primeira = remessas + QStringLiteral("/Remessa 1.txt");
    EXPECT_EQ(geraNoFormNovo(), (QStringList{QStringLiteral("A remessa 1, interrompida, foi gravada em ") + primeira, nada}));
    EXPECT_EQ(leArquivo(primeira), feito);
    EXPECT_EQ(registradas(), 0);
    EXPECT_EQ(ondeEstao({remessas}), (QMap<qint64, QStringList>{{1, {primeira}}, {2, {primeira}}}));
}

// A remittance recorded as waiting by an earlier version, which kept no desk, no folder mark and
// no digest, whose file already has its name: named by its generation, or written again by
// "Gerados" on another day (stopped before the wait ended). The file under its name holds its
// boletos as the program writes them, but for the day and time of the writing: the next generation
// says once that it was written, and never again. One whose file was taken out of the folder
// since (sent) cannot be told written: the clerk is told where its file waits and that this folder
// cannot be told to be that one, at each generation. Each boleto ends in exactly one file.
TEST_F(GeraRemessaForm, ARecordOfAnEarlierVersionWhoseFileHasItsNameIsSaidWrittenOnce)
{
    const QString gravada = QStringLiteral("A remessa 1, interrompida, foi gravada em %1/Remessa 1.txt");
    const QString salvo = QStringLiteral("Arquivo salvo em %1/Remessa 2.txt");
    const QString nada = QStringLiteral("Não há boletos aguardando envio nesta conta.");
    enum Como { PelaGeracao, PorGeradosEmOutroDia };
    const struct {
        const char* nome;
        Como como;
        bool enviada; // the clerk took the named file out of the folder
    } casos[] = {
        {"named by its generation", PelaGeracao, false},
        {"written again by \"Gerados\" on another day", PorGeradosEmOutroDia, false},
        {"named by its generation, then sent", PelaGeracao, true},
    };
    conta(1, "104", pasta.path());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.como == PelaGeracao) {
            const auto [sobra, feito] = denovoMorta(remessa::Etapa::Renomeado);
            ASSERT_EQ(sobra, QStringLiteral("Remessa 1.txt")) << "the generation never named its file";
        } else {
            const auto [sobra, feito] = denovoMorta(remessa::Etapa::Confirmado);
            ASSERT_FALSE(sobra.isEmpty()) << "the killed desk left no work file";
            // "Gerados" stopped once its file has its name.
            EXPECT_THROW(remessa::geraNovamente(db::connection(), 1, 1, caminho(1), QDate(2024, 3, 20), QTime(15, 30, 5),
                                                [](remessa::Etapa e) {
                                                    if (e == remessa::Etapa::Renomeado)
                                                        throw std::runtime_error("parada");
                                                }),
                         std::runtime_error);
            ASSERT_EQ(semRecibos(arquivos()), QStringList{QStringLiteral("Remessa 1.txt")});
        }
        ASSERT_EQ(registradas(), 1);
        // As an earlier version left it: no desk, no mark, no digest, no receipt.
        db::exec(QStringLiteral("UPDATE RemessasPendentes SET Estacao = NULL, MarcaPasta = NULL, Resumo = NULL"));
        for (const QString& f : arquivos())
            if (f.endsWith(QStringLiteral(".recibo")))
                ASSERT_TRUE(QFile::remove(pasta.filePath(f)));
        const QString oculto =
            QFileInfo(db::scalar(QStringLiteral("SELECT ArquivoTrabalho FROM RemessasPendentes")).toString()).fileName();
        QTemporaryDir banco;
        if (c.enviada)
            ASSERT_TRUE(QFile::rename(caminho(1), banco.filePath(QStringLiteral("Remessa 1.txt"))));
        insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 20), 1500);

        const QString aguarda = aguardaEm(1, pasta.path(), oculto, {}, pastaIncerta(pasta.path()));
        const QStringList ditas = c.enviada ? QStringList{aguarda, naPasta({salvo}).first()} : naPasta({gravada, salvo});
        EXPECT_EQ(geraNoFormNovo(), ditas);
        prompter.clear();
        child<QToolButton>(form, "ToolButton4")->click();
        const QStringList depois = c.enviada ? QStringList{aguarda, nada} : QStringList{nada};
        EXPECT_EQ(prompter.texts(), depois);
        EXPECT_EQ(registradas(), c.enviada ? 1 : 0);
        const QString primeira = c.enviada ? banco.filePath(QStringLiteral("Remessa 1.txt")) : caminho(1);
        EXPECT_EQ(ondeEstao({pasta.path(), banco.path()}),
                  (QMap<qint64, QStringList>{{1, {primeira}}, {2, {primeira}}, {3, {caminho(2)}}}));
    }
}

namespace {

// A copy of the folder `de` at `para`, with its hidden files, as `cp -a`, a backup or a disk image
// of the desk copies it. False when something could not be copied.
bool copiaPasta(const QString& de, const QString& para)
{
    if (!QDir().mkdir(para))
        return false;
    for (const QFileInfo& f : QDir(de).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString destino = QDir(para).filePath(f.fileName());
        if (f.isDir() ? !copiaPasta(f.filePath(), destino) : !QFile::copy(f.filePath(), destino))
            return false;
    }
    return true;
}

} // namespace

// Remittance 1 is written into the account's folder, which gets its mark; then remittance 2 is
// stopped right after its commit (or once its file had its name), as a kill there stops it. A copy of the folder
// with its hidden files, made before remittance 2 or after it, is put at the folder's path (a
// folder restored from a backup, and later the real one back) or is the folder of a desk cloned
// from the first, with its name; the clerk deletes the folder's mark or remittance 2's receipt, or
// sends its file. Only what remittance 2's own writing left in the folder, its work file, its
// receipt or its file under its name, shows it written there: a copy made before it bears the
// same mark and is never taken for written (nor is a mark deleted said to be another folder), nor
// is one made while its work file was written, which holds part of it.
// Each case ends with remittance 2's boletos in exactly one file, or with remittance 2 waiting and
// said at each generation.
TEST_F(GeraRemessaForm, OnlyWhatItsWritingLeftInTheFolderShowsAWaitingRemittanceWritten)
{
    enum Copia { Nenhuma, Antes, Depois };
    // What else happens: the copy is a cloned desk's folder (otherwise it is restored at the
    // folder's path); the mark is deleted in the folder the first generation sees; remittance 2's
    // receipt is deleted; its named file is taken out of the folder (sent); a folder stands under
    // the mark's name from the start; the copy was made while the work file was written (it holds
    // the work file's first records and no receipt).
    enum { Clonada = 1, SemMarca = 2, SemRecibo = 4, Enviada = 8, MarcaImpossivel = 16, Parcial = 32 };
    enum Dito { Gravada, Aguarda, AguardaInteiro, Nada, Salva };
    enum Onde { NaPasta, NaCopia, NoBanco };
    const struct {
        const char* nome;
        remessa::Etapa etapa; // where remittance 2's generation is killed
        Copia copia;
        int mais;
        QList<Dito> primeira; // what the first generation says (in the copy, where there is one)
        QList<Dito> segunda;  // and the next one, at the making desk in its own folder (a new boleto waiting)
        Onde onde;            // remittance 2's boletos at the end
    } casos[] = {
        {"a copy made before it, restored", remessa::Etapa::Confirmado, Antes, 0, {Aguarda, Nada}, {Gravada, Salva}, NaPasta},
        {"a copy made before it, a cloned desk's folder",
         remessa::Etapa::Confirmado,
         Antes,
         Clonada,
         {Aguarda, Nada},
         {Gravada, Salva},
         NaPasta},
        {"a copy made before it, restored once its file had its name",
         remessa::Etapa::Renomeado,
         Antes,
         0,
         {Aguarda, Nada},
         {Gravada, Salva},
         NaPasta},
        {"a copy made before it, its mark deleted, restored",
         remessa::Etapa::Confirmado,
         Antes,
         SemMarca,
         {Aguarda, Nada},
         {Gravada, Salva},
         NaPasta},
        {"a copy made before it of a folder that cannot be marked, restored",
         remessa::Etapa::Confirmado,
         Antes,
         MarcaImpossivel,
         {Aguarda, Nada},
         {Gravada, Salva},
         NaPasta},
        {"a copy made after it, restored", remessa::Etapa::Confirmado, Depois, 0, {Gravada, Nada}, {Salva}, NaCopia},
        {"a copy made while its work file was written, restored",
         remessa::Etapa::Confirmado,
         Depois,
         Parcial,
         {AguardaInteiro, Nada},
         {Gravada, Salva},
         NaPasta},
        {"a copy made after it, a cloned desk's folder",
         remessa::Etapa::Confirmado,
         Depois,
         Clonada,
         {Gravada, Nada},
         {Salva},
         NaCopia},
        {"its folder's mark deleted once its file had its name",
         remessa::Etapa::Renomeado,
         Nenhuma,
         SemMarca,
         {Gravada, Nada},
         {Salva},
         NaPasta},
        {"its receipt deleted, its work file there",
         remessa::Etapa::Confirmado,
         Nenhuma,
         SemRecibo,
         {Gravada, Nada},
         {Salva},
         NaPasta},
        {"its receipt deleted once its file had its name",
         remessa::Etapa::Renomeado,
         Nenhuma,
         SemRecibo,
         {Gravada, Nada},
         {Salva},
         NaPasta},
        {"its receipt deleted once its file had its name, and the file sent",
         remessa::Etapa::Renomeado,
         Nenhuma,
         SemRecibo | Enviada,
         {Aguarda, Nada},
         {Aguarda, Salva},
         NoBanco},
    };
    const QString financeiro = QStringLiteral("financeiro");
    conta(1, "104", kRemessas);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        delete form.data();
        for (const char* tabela : {"Boletos", "RemessasPendentes"})
            db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        for (const QTemporaryDir& raiz : raizes)
            for (const QString& p : QDir(raiz.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                ASSERT_TRUE(QDir(raiz.filePath(p)).removeRecursively());
        const QString real = raizes[0].filePath(QStringLiteral("Remessas"));
        const QString guardada = raizes[0].filePath(QStringLiteral("Real"));
        const bool clonada = c.mais & Clonada;
        const QString copia =
            clonada ? raizes[1].filePath(QStringLiteral("Remessas")) : raizes[0].filePath(QStringLiteral("Copia"));
        QTemporaryDir banco;

        // Remittance 1, written at desk 1 into its folder.
        naEstacao(1);
        if (c.mais & MarcaImpossivel)
            ASSERT_TRUE(QDir(real).mkdir(kMarca));
        insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
        ASSERT_EQ(geraNoFormNovo(), QStringList{QStringLiteral("Arquivo salvo em ") + remessa(1)});
        ASSERT_EQ(QFileInfo(QDir(real).filePath(kMarca)).isFile(), !(c.mais & MarcaImpossivel));
        if (c.copia == Antes)
            ASSERT_TRUE(copiaPasta(real, copia));

        // Remittance 2, stopped at its step: once its stamp is committed, what it leaves behind is
        // what a kill there leaves (its work file and receipt stay, recorded).
        insereBoleto(1, QStringLiteral("00000002"), 3, 15, QDate(2024, 4, 15), 2000);
        insereBoleto(1, QStringLiteral("00000003"), 1, 7, QDate(2024, 4, 20), 2550);
        EXPECT_THROW(remessa::gera(db::connection(), 1, remessa(2), 2, QDate(2024, 3, 12), QTime(9, 0),
                                   [&c](remessa::Etapa e) {
                                       if (e == c.etapa)
                                           throw std::runtime_error("parada");
                                   }),
                     std::runtime_error);
        ASSERT_EQ(registradas(), 1);
        const QString trabalho =
            QFileInfo(db::scalar(QStringLiteral("SELECT ArquivoTrabalho FROM RemessasPendentes")).toString()).fileName();
        const QString recibo = trabalho + QStringLiteral(".recibo");
        ASSERT_TRUE(QFileInfo::exists(QDir(real).filePath(recibo)));
        if (c.copia == Depois)
            ASSERT_TRUE(copiaPasta(real, copia));
        if (c.mais & Parcial) {
            ASSERT_TRUE(QFile::remove(QDir(copia).filePath(recibo)));
            ASSERT_TRUE(QFile::resize(QDir(copia).filePath(trabalho), 2 * 242));
        }
        if (c.mais & SemRecibo)
            ASSERT_TRUE(QFile::remove(QDir(real).filePath(recibo)));
        if (c.mais & Enviada)
            ASSERT_TRUE(QFile::rename(QDir(real).filePath(QStringLiteral("Remessa 2.txt")),
                                      banco.filePath(QStringLiteral("Remessa 2.txt"))));
        if (c.mais & SemMarca)
            ASSERT_TRUE(QFile::remove(QDir(c.copia == Nenhuma ? real : copia).filePath(kMarca)));

        auto ditos = [&](const QList<Dito>& d) {
            QStringList r;
            for (Dito x : d)
                switch (x) {
                case Gravada:
                    r << QStringLiteral("A remessa 2, interrompida, foi gravada em ") + remessa(2);
                    break;
                case Aguarda:
                    r << aguardaEm(2, kRemessas, trabalho, financeiro, pastaIncerta(kRemessas));
                    break;
                case AguardaInteiro:
                    r << aguardaEm(2, kRemessas, trabalho, financeiro, trabalhoIncompleto(kRemessas));
                    break;
                case Nada:
                    r << QStringLiteral("Não há boletos aguardando envio nesta conta.");
                    break;
                case Salva:
                    r << QStringLiteral("Arquivo salvo em ") + remessa(3);
                    break;
                }
            return r;
        };
        // The first generation: in the copy, where there is one (restored at the folder's path, or
        // at the cloned desk, which bears desk 1's name), then in the real folder again.
        if (c.copia != Nenhuma && clonada) {
            ASSERT_TRUE(QDir::setCurrent(raizes[1].path()));
        } else if (c.copia != Nenhuma) {
            ASSERT_TRUE(QDir().rename(real, guardada));
            ASSERT_TRUE(QDir().rename(copia, real));
        }
        EXPECT_EQ(geraNoFormNovo(), ditos(c.primeira));
        if (c.copia != Nenhuma && clonada) {
            ASSERT_TRUE(QDir::setCurrent(raizes[0].path()));
        } else if (c.copia != Nenhuma) {
            ASSERT_TRUE(QDir().rename(real, copia));
            ASSERT_TRUE(QDir().rename(guardada, real));
        }
        insereBoleto(1, QStringLiteral("00000004"), 3, 15, QDate(2024, 4, 25), 3000);
        EXPECT_EQ(geraNoFormNovo(), ditos(c.segunda));

        // Remittance 2's boletos in exactly one file; waiting, as said, only where that file is not
        // in the folder any more. Nothing of its writing stays behind in either folder but its file
        // (a copy set aside keeps the part of the work file it held, where no generation looks).
        const QString arquivo = c.onde == NaPasta ? QDir(real).filePath(QStringLiteral("Remessa 2.txt"))
            : c.onde == NaCopia                   ? QDir(copia).filePath(QStringLiteral("Remessa 2.txt"))
                                                  : banco.filePath(QStringLiteral("Remessa 2.txt"));
        QMap<qint64, QStringList> onde = ondeEstao({real, copia, banco.path()});
        EXPECT_EQ(onde.value(2), QStringList{arquivo});
        EXPECT_EQ(onde.value(3), QStringList{arquivo});
        EXPECT_EQ(onde.value(4), QStringList{QDir(real).filePath(QStringLiteral("Remessa 3.txt"))});
        EXPECT_EQ(registradas(), c.onde == NoBanco ? 1 : 0);
        EXPECT_EQ(carimbos(), QStringLiteral("00000001:1 00000002:2 00000003:2 00000004:3"));
        for (const QString& p : c.mais& Parcial ? QStringList{real} : QStringList{real, copia})
            for (const QString& f : semMarca(QDir(p).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)))
                EXPECT_FALSE(f.startsWith(u'.')) << p.toStdString() << ": " << f.toStdString();
    }
}
