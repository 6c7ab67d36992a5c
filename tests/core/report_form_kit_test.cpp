// The pieces of the report forms: the check-box list with "Selecionar Todos", the fixed-value
// combo, the unbound lookup combo, and the base page-report form (order and empty-result
// messages, outputs, a run that cannot be restarted or closed while it goes on).
#include "core/data/DataModulePesquisas.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/RelatorioPagina.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/CheckList.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Clock.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;

TEST(ReportFormWidgets, CheckListTicksAllAndWalksTickedRowsInOrder)
{
    dbui::CheckList list;
    QCheckBox all(QStringLiteral("Selecionar &Todos"));
    list.bindSelectAll(&all);
    list.setColumns({QStringLiteral("Código"), QStringLiteral("Nome")}, {80, 280});
    list.addRow(11, {"000011", "Filho"}, QStringLiteral("registro 11"));
    list.addRow(4, {"000004", "Filha"});
    list.addRow(2, {"000002", "Esposo"});
    EXPECT_FALSE(list.anyChecked());

    all.click();
    EXPECT_EQ(list.checkedCodes(), QVariantList({11, 4, 2}));
    all.click();
    EXPECT_TRUE(list.checkedCodes().isEmpty());

    list.topLevelItem(2)->setCheckState(0, Qt::Checked);
    list.topLevelItem(0)->setCheckState(0, Qt::Checked);
    QStringList walked;
    list.forEachChecked(
        [&](QTreeWidgetItem* row) { walked << row->text(1) + "/" + row->data(0, dbui::CheckList::DataRole).toString(); });
    EXPECT_EQ(walked, QStringList({"Filho/registro 11", "Esposo/"}));

    // A tree: ticking an office ticks its employers; only leaves carry codes.
    dbui::CheckList tree;
    QTreeWidgetItem* office = tree.addRow(QVariant(), {"Contábil Sul"});
    tree.addRow(101, {"Alfa"}, {}, office);
    tree.addRow(102, {"Beta"}, {}, office);
    tree.addRow(200, {"Gama"});
    office->setCheckState(0, Qt::Checked);
    EXPECT_EQ(tree.checkedCodes(), QVariantList({101, 102}));
    tree.setAllChecked(true);
    EXPECT_EQ(tree.checkedCodes(), QVariantList({101, 102, 200}));
}

TEST(ReportFormWidgets, ValueComboAndLookupCombo)
{
    dbui::ValueCombo order;
    order.addValue("Código", "S.Socio_ID");
    order.addValue("Nome", "S.Nome");
    order.setValue("S.Nome");
    EXPECT_EQ(order.currentText(), "Nome");
    EXPECT_EQ(order.value(), "S.Nome");
    QTest::keyClick(&order, Qt::Key_Delete);
    EXPECT_EQ(order.value(), "S.Nome"); // not clearable by default
    order.setClearable(true);
    QTest::keyClick(&order, Qt::Key_Delete);
    EXPECT_TRUE(order.value().isNull());

    LookupCombo town;
    town.addKey(2601201, "Arcoverde - PE");
    town.addKey(2611606, "Recife - PE");
    QVariantList changes;
    QObject::connect(&town, &LookupCombo::keyChanged, [&](const QVariant& k) { changes << k; });
    EXPECT_TRUE(town.key().isNull());
    // F2 takes the search's key; a search without choice keeps what the combo had.
    QList<QVariant> answers = {2611606, QVariant()};
    town.onSearch = [&] { return answers.takeFirst(); };
    QTest::keyClick(&town, Qt::Key_F2);
    EXPECT_EQ(town.key().toInt(), 2611606);
    EXPECT_EQ(town.currentText(), "Recife - PE");
    QTest::keyClick(&town, Qt::Key_F2);
    EXPECT_EQ(town.key().toInt(), 2611606);
    // Delete empties it.
    QTest::keyClick(&town, Qt::Key_Delete);
    EXPECT_TRUE(town.key().isNull());
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.last().isNull());
    // A key that is not listed empties it too.
    town.setKey(9999999);
    EXPECT_TRUE(town.key().isNull());
}

TEST(ReportFormWidgets, LookupCombosShowOneSharedListOfALookup)
{
    testing_support::TempDatabase database;
    TdmPesquisas lookups;
    forms::setInstance<TdmPesquisas>(&lookups);
    for (const auto& [id, nome] : {std::pair{1, "Contábil Sul"}, {2, "Assessoria Beta"}, {3, "Escritório Gama"}})
        db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome) VALUES (?, ?)"), {id, QString::fromUtf8(nome)});

    LookupCombo a, b;
    ASSERT_TRUE(a.showLookup(QStringLiteral("qryEscritorioLookup")));
    ASSERT_TRUE(b.showLookup(QStringLiteral("qryEscritorioLookup")));
    EXPECT_FALSE(a.showLookup(QStringLiteral("qryNaoExiste")));
    // One list read once, shown by both combos without copying its rows.
    ASSERT_NE(qobject_cast<dbui::LookupListModel*>(a.model()), nullptr);
    EXPECT_EQ(a.model(), b.model());
    EXPECT_EQ(a.count(), 3);
    EXPECT_EQ(a.itemText(0), QStringLiteral("Assessoria Beta")); // in the lookup's order
    EXPECT_TRUE(a.key().isNull());

    QVariantList changes;
    QObject::connect(&a, &LookupCombo::keyChanged, [&](const QVariant& k) { changes << k; });
    a.setKey(QStringLiteral("3")); // 3 and "3" alike
    EXPECT_EQ(a.currentText(), QStringLiteral("Escritório Gama"));
    EXPECT_EQ(a.key().toInt(), 3);
    EXPECT_TRUE(b.key().isNull()); // the choice is each combo's own

    // A new office listed before the chosen one: read again, the choice stays on its key.
    db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome) VALUES (4, 'Aaa Contadores')"));
    db::notifyTableChanged(QStringLiteral("Escritorios"));
    lookups.list(QStringLiteral("qryEscritorioLookup"));
    EXPECT_EQ(a.count(), 4);
    EXPECT_EQ(a.key().toInt(), 3);
    EXPECT_EQ(a.currentText(), QStringLiteral("Escritório Gama"));
    EXPECT_EQ(changes, QVariantList({3}));
    // The chosen office deleted: the combo empties and says so.
    db::exec(QStringLiteral("DELETE FROM Escritorios WHERE Escritorio_ID = 3"));
    db::notifyTableChanged(QStringLiteral("Escritorios"));
    lookups.list(QStringLiteral("qryEscritorioLookup"));
    EXPECT_EQ(a.count(), 3);
    EXPECT_TRUE(a.key().isNull());
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.last().isNull());

    // Items of its own again after a query of its own.
    ASSERT_TRUE(a.load(QStringLiteral("SELECT Escritorio_ID, Nome FROM Escritorios WHERE Escritorio_ID = 1")));
    a.addKey(9, QStringLiteral("Outro"));
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(b.count(), 3);
    forms::forget<TdmPesquisas>();
}

TEST(ReportFormWidgets, PlainCombosShowTheSharedListBelowAnEmptyRow)
{
    testing_support::TempDatabase database;
    TdmPesquisas lookups;
    forms::setInstance<TdmPesquisas>(&lookups);
    for (const auto& [id, nome] : {std::pair{1, "Contábil Sul"}, {2, "Assessoria Beta"}, {3, "Escritório Gama"}})
        db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome) VALUES (?, ?)"), {id, QString::fromUtf8(nome)});

    QComboBox filtro, outro;
    LookupCombo semVazio;
    ASSERT_TRUE(showLookupWithBlank(&filtro, QStringLiteral("qryEscritorioLookup"), &filtro));
    ASSERT_TRUE(showLookupWithBlank(&outro, QStringLiteral("qryEscritorioLookup"), &outro));
    ASSERT_TRUE(semVazio.showLookup(QStringLiteral("qryEscritorioLookup")));
    EXPECT_FALSE(showLookupWithBlank(&filtro, QStringLiteral("qryNaoExiste"), &filtro));
    // The same list under both: the empty row first (no text, no key), then the lookup's order.
    EXPECT_EQ(filtro.model(), outro.model());
    EXPECT_NE(filtro.model(), semVazio.model());
    EXPECT_EQ(semVazio.count(), 3);
    ASSERT_EQ(filtro.count(), 4);
    EXPECT_EQ(filtro.currentIndex(), 0);
    EXPECT_TRUE(filtro.itemText(0).isEmpty());
    EXPECT_FALSE(filtro.itemData(0).isValid());
    EXPECT_EQ(filtro.itemText(1), QStringLiteral("Assessoria Beta"));
    EXPECT_EQ(filtro.itemData(3).toInt(), 3);
    // Keys are found past the empty row (7 and "7" alike); one not listed is no row.
    EXPECT_EQ(dbui::rowOfKey(&filtro, 2), 1);
    EXPECT_EQ(dbui::rowOfKey(&filtro, QStringLiteral("3")), 3);
    EXPECT_EQ(dbui::rowOfKey(&filtro, 99), -1);
    EXPECT_EQ(dbui::rowOfKey(&filtro, QVariant()), -1);
    EXPECT_EQ(semVazio.model()->index(dbui::rowOfKey(&semVazio, 3), 0).data(Qt::UserRole).toInt(), 3);

    // Read again with a new office before the chosen one: the choice stays on its key; when its
    // office goes away, on the empty row.
    filtro.setCurrentIndex(dbui::rowOfKey(&filtro, 3));
    db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome) VALUES (4, 'Aaa Contadores')"));
    db::notifyTableChanged(QStringLiteral("Escritorios"));
    lookups.list(QStringLiteral("qryEscritorioLookup"));
    ASSERT_EQ(filtro.count(), 5);
    EXPECT_EQ(filtro.currentText(), QStringLiteral("Escritório Gama"));
    EXPECT_EQ(outro.currentIndex(), 0);
    db::exec(QStringLiteral("DELETE FROM Escritorios WHERE Escritorio_ID = 3"));
    db::notifyTableChanged(QStringLiteral("Escritorios"));
    lookups.list(QStringLiteral("qryEscritorioLookup"));
    EXPECT_EQ(filtro.count(), 4);
    EXPECT_EQ(filtro.currentIndex(), 0);
    forms::forget<TdmPesquisas>();
}

namespace {

// A small page report: the order combo and rows decided by the test.
class TformRelTeste : public TformRelatorioPagina {
public:
    QComboBox* cbOrdem = nullptr;
    QList<report::Row> linhas;
    int corridas = 0;
    std::function<void()> durante;
    QString arquivo = QStringLiteral("Relação de Teste.XLS");

    TformRelTeste()
    {
        cbOrdem = new QComboBox(Panel1);
        cbOrdem->addItems({"Código", "Nome"});
        cbOrdem->setCurrentIndex(-1);
    }

protected:
    void GeraRelatorio(char saida) override
    {
        ++corridas;
        if (!exigeOrdem(cbOrdem))
            return;
        if (durante)
            durante();
        if (semDados(linhas.isEmpty()))
            return;
        report::Listing l;
        l.name = QStringLiteral("Relação de Teste");
        l.columns = {{"Nome", "Nome", 80}};
        for (int i = 0; i < linhas.size(); ++i)
            progresso(i + 1, int(linhas.size()));
        emite(l.build(linhas), saida, arquivo, &l, &linhas);
    }
};

report::Row linha(const QString& nome)
{
    report::Row r;
    r.insert("Nome", nome);
    return r;
}

} // namespace

TEST(PageReportForm, OrderAndEmptyResultMessages)
{
    FakePrompter prompter;
    TformRelTeste form;
    form.show();
    child<QToolButton>(&form, "ToolButton2")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, "Selecione um tipo para ordenar o relatório!");
    EXPECT_EQ(prompter.shown()[0].title, "Atenção");
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Information);
    form.cbOrdem->hidePopup();

    form.cbOrdem->setCurrentIndex(1);
    child<QToolButton>(&form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), "Dados insuficientes para geração do relatório!");
    EXPECT_EQ(prompter.shown().last().title, "Atenção");
}

TEST(PageReportForm, OutputsGoToTheirDevices)
{
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    TformRelTeste form;
    form.cbOrdem->setCurrentIndex(0);
    form.linhas = {linha("Ana"), linha("Bruno")};

    // Screen: the preview (the fake closes it).
    int previews = 0;
    prompter.onDialog([&](QDialog*) {
        ++previews;
        return int(QDialog::Accepted);
    });
    child<QToolButton>(&form, "ToolButton2")->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(child<QProgressBar>(&form, "pbProgresso")->value(), 0); // back to rest after the run

    // Printer.
    child<QToolButton>(&form, "btnImprime")->click();
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].jobName, "Relação de Teste");

    // The spreadsheet in a chosen folder, then "Arquivo salvo em".
    QTemporaryDir dir;
    prompter.answerFile(dir.path());
    form.executa(TformRelatorioPagina::Arquivo);
    const QString xlsx = dir.filePath("Relação de Teste.xlsx");
    EXPECT_TRUE(QFileInfo::exists(xlsx));
    EXPECT_EQ(prompter.lastText(), "Arquivo salvo em \"" + QDir::toNativeSeparators(xlsx) + "\"");

    // PDF.
    prompter.answerFile(dir.path() + "/");
    form.arquivo = QStringLiteral("Relação de Teste.pdf");
    child<QToolButton>(&form, "btnArquivo")->click();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Relação de Teste.pdf")));
}

TEST(PageReportForm, ARunCannotBeRestartedOrClosedUntilItEnds)
{
    FakePrompter prompter;
    TformRelTeste form;
    form.cbOrdem->setCurrentIndex(0);
    form.show();
    bool triedClose = false, triedAgain = false;
    form.durante = [&] {
        EXPECT_TRUE(form.executando());
        EXPECT_FALSE(child<QToolButton>(&form, "btnImprime")->isEnabled());
        EXPECT_FALSE(child<QToolButton>(&form, "btnSai")->isEnabled());
        triedAgain = true;
        form.executa(TformRelatorioPagina::Tela); // ignored: a run goes on
        triedClose = true;
        EXPECT_FALSE(form.close());
    };
    child<QToolButton>(&form, "ToolButton2")->click();
    EXPECT_TRUE(triedAgain && triedClose);
    EXPECT_EQ(form.corridas, 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(child<QToolButton>(&form, "btnImprime")->isEnabled());
    EXPECT_TRUE(form.close());
}

TEST(TextReportForm, PdfAskedForIsSavedAsAPdf)
{
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    testing_support::CapturingProcesses processes;
    TformRelatorios form;
    form.Titulo = QStringLiteral("Relação de Votantes");
    form.rpRelatorio.open();
    form.rpRelatorio.print(5, 1, QStringLiteral("Ana"));
    form.rpRelatorio.finish();
    QTemporaryDir dir;
    prompter.answerFile(dir.path());
    EXPECT_TRUE(form.SalvaPdf(QStringLiteral("Votantes")));
    const QString pdf = dir.filePath("Votantes.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_EQ(prompter.lastText(), "Arquivo salvo em \"" + QDir::toNativeSeparators(pdf) + "\"");
    // Nothing went to a printer.
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_TRUE(processes.runs().isEmpty());
}
