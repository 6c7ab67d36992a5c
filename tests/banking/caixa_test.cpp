// The cash book, its groups and its entry types, driven as a clerk would.
#include "banking/cashbook/CadGrupos.h"
#include "banking/cashbook/CadTipos.h"
#include "banking/cashbook/Caixa.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Clock.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::showActive;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}


void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    testing_support::typeText(edit, text);
}

qint64 count(const QString& sql, const QVariantList& params = {})
{
    return db::scalar(sql, params).toLongLong();
}

class CashBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        session().NivelUsuario = 9;
    }
    void TearDown() override { sysclock::setNow({}); }
    TempDatabase database;
    FakePrompter prompter;
};

// ---------------------------------------------------------------- groups and types

TEST_F(CashBookTest, NewCodesAreTheLargestPlusOneAlsoAfterGaps)
{
    struct Case {
        const char* name;
        std::function<TformCadTabelaAuxiliar*()> create;
        const char* table;
        const char* key;
        const char* existing; // rows already there
        qint64 expected;
    } cases[] = {
        {"first group", [] { return forms::create<TformCadGrupos>(); }, "Grupos", "Grupo_ID", "", 1},
        {"group after a gap", [] { return forms::create<TformCadGrupos>(); }, "Grupos", "Grupo_ID", "(2, 'A'), (9, 'B')", 10},
        {"first type", [] { return forms::create<TformCadTipos>(); }, "Tipos", "Tipo_ID", "", 1},
        {"type after a gap", [] { return forms::create<TformCadTipos>(); }, "Tipos", "Tipo_ID", "(1, NULL, 'A'), (5, NULL, 'B')",
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(c.table)));
        if (*c.existing)
            db::exec(
                QStringLiteral("INSERT INTO %1 VALUES %2").arg(QString::fromLatin1(c.table), QString::fromLatin1(c.existing)));
        QPointer<TformCadTabelaAuxiliar> form = c.create();
        showActive(form);
        child<QToolButton>(form, "btnNovo")->click();
        EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit2")->text(), QString::number(c.expected));
        testing_support::typeText(child<dbui::DBEdit>(form, "DBEdit1"), S("Despesas gerais"));
        child<QPushButton>(form, "btnGrava")->click();
        EXPECT_EQ(count(QStringLiteral("SELECT %1 FROM %2 WHERE Descricao = ?")
                            .arg(QString::fromLatin1(c.key), QString::fromLatin1(c.table)),
                        {S("Despesas gerais")}),
                  c.expected);
        delete form.data();
    }
}

TEST_F(CashBookTest, CaptionsLabelsAndSizesOfTheEditors)
{
    QPointer<TformCadGrupos> grupos = forms::create<TformCadGrupos>();
    EXPECT_EQ(grupos->windowTitle(), S("Cadastro de Grupos"));
    EXPECT_EQ(child<dbui::DBEdit>(grupos, "DBEdit1")->maxLength(), 30);
    EXPECT_FALSE(child<QToolButton>(grupos, "btnImprime")->isEnabled());
    QPointer<TformCadTipos> tipos = forms::create<TformCadTipos>();
    EXPECT_EQ(tipos->windowTitle(), S("Cadastro de Tipos "));
    EXPECT_EQ(child<dbui::DBEdit>(tipos, "DBEdit1")->maxLength(), 35);
    EXPECT_FALSE(child<QToolButton>(tipos, "btnImprime")->isEnabled());
    delete grupos.data();
    delete tipos.data();
    EXPECT_EQ(forms::instance<TformCadGrupos>(), nullptr);
    EXPECT_EQ(forms::instance<TformCadTipos>(), nullptr);
}

// A group that types use and a type that entries use are kept, with the message saying why;
// unused ones go after the usual question.
TEST_F(CashBookTest, GroupsAndTypesInUseAreNotDeleted)
{
    db::exec(S("INSERT INTO Grupos VALUES (1, 'Pessoal'), (2, 'Vazio')"));
    db::exec(S("INSERT INTO Tipos VALUES (1, 1, 'Salários'), (2, 1, 'Vale-transporte'), (3, NULL, 'Livre')"));
    db::exec(S("INSERT INTO Caixa (Tipo_ID, Valor) VALUES (1, 150000), (1, 2000)"));
    struct Case {
        const char* name;
        bool grupos;
        qint64 key;
        const char* message; // empty: asked and deleted
    } cases[] = {
        {"group used by two types", true, 1, "Este registro não pode ser excluído, pois é usado por 2 tipos."},
        {"unused group", true, 2, ""},
        {"type used by two entries", false, 1, "Este registro não pode ser excluído, pois é usado por 2 lançamentos do caixa."},
        {"unused type", false, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        QPointer<TformCadastro> form;
        if (c.grupos)
            form = forms::create<TformCadGrupos>();
        else
            form = forms::create<TformCadTipos>();
        showActive(form);
        const QString table = c.grupos ? S("Grupos") : S("Tipos");
        const QString key = c.grupos ? S("Grupo_ID") : S("Tipo_ID");
        ASSERT_TRUE(form->tbCadastro->locate(key, c.key));
        if (!*c.message)
            prompter.answer(ui::Yes);
        child<QToolButton>(form, "btnExclui")->click();
        ASSERT_EQ(prompter.shown().size(), 1);
        const qint64 left = count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, key), {c.key});
        if (*c.message) {
            EXPECT_EQ(prompter.lastText(), S(c.message));
            EXPECT_EQ(prompter.shown()[0].title, S("Atenção"));
            EXPECT_EQ(left, 1);
        } else {
            EXPECT_EQ(prompter.lastText(), S("Deseja realmente excluir o registro?"));
            EXPECT_EQ(left, 0);
        }
        delete form.data();
    }
}

TEST_F(CashBookTest, TypingTheCodeOfAnExistingTypeOpensIt)
{
    db::exec(S("INSERT INTO Grupos VALUES (4, 'Manutenção')"));
    db::exec(S("INSERT INTO Tipos VALUES (7, 4, 'Limpeza'), (8, 4, 'Reparos')"));
    QPointer<TformCadTipos> form = forms::create<TformCadTipos>();
    showActive(form);
    child<QToolButton>(form, "btnNovo")->click();
    type(child<dbui::DBEdit>(form, "DBEdit2"), S("8"));
    QTest::keyClick(child<dbui::DBEdit>(form, "DBEdit2"), Qt::Key_Tab);
    EXPECT_EQ(form->tbCadastro->value(S("Descricao")).toString(), S("Reparos"));
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "DBLookupComboBox1")->currentText(), S("Manutenção"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM Tipos")), 2);
    delete form.data();
}

// F2 in the group combo: the chosen group becomes the type's; with no group at all the lookup
// says so and the type keeps its group.
TEST_F(CashBookTest, GroupComboSearchKeepsTheGroupWhenNothingIsChosen)
{
    db::exec(S("INSERT INTO Tipos VALUES (1, 99, 'Sem grupo válido')"));
    QPointer<TformCadTipos> form = forms::create<TformCadTipos>();
    showActive(form);
    child<dbui::DBLookupCombo>(form, "DBLookupComboBox1")->setFocus();
    QTest::keyClick(child<dbui::DBLookupCombo>(form, "DBLookupComboBox1"), Qt::Key_F2);
    EXPECT_EQ(prompter.lastText(), S("Grupo não encontrado(a)!"));
    EXPECT_EQ(form->tbCadastro->value(S("Grupo_ID")).toInt(), 99);
    child<QPushButton>(form, "btnCancela")->click();

    db::exec(S("INSERT INTO Grupos VALUES (3, 'Impostos')"));
    prompter.onDialog([](QDialog* d) {
        auto* dialog = static_cast<TformPesquisa*>(d);
        EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(), S("Grupo"));
        return int(QDialog::Accepted);
    });
    QTest::keyClick(child<dbui::DBLookupCombo>(form, "DBLookupComboBox1"), Qt::Key_F2);
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(count(S("SELECT Grupo_ID FROM Tipos WHERE Tipo_ID = 1")), 3);
    delete form.data();
}

// ---------------------------------------------------------------- the cash book

class CashBookForm : public CashBookTest {
protected:
    void SetUp() override
    {
        CashBookTest::SetUp();
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (10, 'Padaria Central'), (20, 'Auto Peças Brasil'), "
                   "(30, 'Zeta Comércio')"));
        // March 2026: employer 10 pays kinds 1 and 3, employer 20 kinds 3 and 5, employer 30 adds
        // up to zero; employer 77 was deleted since. February has a receipt of its own.
        db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES "
                   "(10, '2026-03-01', 1, 10000), (10, '2026-03-01', 3, 2550), (20, '2026-03-01', 3, 4000), "
                   "(20, '2026-03-01', 5, 1234), (30, '2026-03-01', 5, 0), (77, '2026-03-01', 1, 500), "
                   "(10, '2026-02-01', 1, 99999)"));
        db::exec(S("INSERT INTO Grupos VALUES (1, 'Pessoal'), (2, 'Administração')"));
        db::exec(S("INSERT INTO Tipos VALUES (1, 1, 'Salários'), (2, 2, 'Aluguel'), (3, 2, 'Água'), (4, 9, 'Diversos')"));
        form = forms::create<TformCaixa>();
        showActive(form);
        // Every reading of the sheet counts as a long one, as on a busy machine or a slow share
        // (a long list told of a change is read again only when next used): the grid shows the
        // clerk's own entries at once all the same.
        form->qrCaixa->setImmediateRefreshLimit(-1);
    }
    void TearDown() override
    {
        delete form.data();
        CashBookTest::TearDown();
    }
    QStringList totalsShown() const
    {
        QStringList rows;
        for (int r = 0; r < child<QTableWidget>(form, "DBGrid1")->rowCount(); ++r)
            rows << child<QTableWidget>(form, "DBGrid1")->item(r, 0)->text() + u'|'
                    + child<QTableWidget>(form, "DBGrid1")->item(r, 1)->text();
        return rows;
    }
    QPointer<TformCaixa> form;
};

TEST_F(CashBookForm, MonthTotalsByKindAndEmployersLeftOut)
{
    EXPECT_EQ(form->windowTitle(), S("Caixa"));
    EXPECT_EQ(child<QDateEdit>(form, "DateTimePicker1")->date(), QDate(2026, 3, 1));
    // Kinds 1, 3 and 5; the deleted employer's receipt counts under kind 1.
    EXPECT_EQ(totalsShown(), (QStringList{S("Sindical|105,00"), S("Confederativa|65,50"), S("Outras|12,34")}));
    EXPECT_EQ(child<QLabel>(form, "Label5")->text(), S("182.84").replace(u'.', u','));

    // The dialog lists the employers whose month adds up to more than zero, by name; the deleted
    // employer under its own code and no name.
    prompter.onDialog([this](QDialog* d) {
        auto* dialog = static_cast<TformPatronaisCaixa*>(d);
        EXPECT_EQ(dialog->windowTitle(), S("Contribuições do Mês"));
        QTreeWidget* l = child<QTreeWidget>(dialog, "ListView1");
        QStringList rows;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            rows << l->topLevelItem(i)->text(0) + u'|' + l->topLevelItem(i)->text(1) + u'|' + l->topLevelItem(i)->text(2);
        EXPECT_EQ(rows, (QStringList{S("77||5,00"), S("20|Auto Peças Brasil|52,34"), S("10|Padaria Central|125,50")}));
        // Leaving employer 10 out takes its receipts off every kind at once.
        l->topLevelItem(2)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(totalsShown(), (QStringList{S("Sindical|5,00"), S("Confederativa|40,00"), S("Outras|12,34")}));
        EXPECT_EQ(child<QLabel>(form, "Label5")->text(), S("57,34"));
        // Ordered by amount, the tick stays on its employer.
        l->headerItem();
        dialog->ListView1ColumnClick(2);
        EXPECT_EQ(l->topLevelItem(0)->text(0), S("77"));
        EXPECT_EQ(l->topLevelItem(2)->text(0), S("10"));
        EXPECT_EQ(l->topLevelItem(2)->checkState(0), Qt::Checked);
        return int(QDialog::Accepted);
    });
    child<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(form->Selecionados, QList<qint64>{10});

    // Another month forgets the exclusions.
    child<QDateEdit>(form, "DateTimePicker1")->setDate(QDate(2026, 2, 1));
    EXPECT_TRUE(form->Selecionados.isEmpty());
    EXPECT_EQ(totalsShown(), QStringList{S("Sindical|999,99")});
    child<QDateEdit>(form, "DateTimePicker1")->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(child<QLabel>(form, "Label5")->text(), S("182,84"));
}

// The employers of the month are told apart by the code their receipts carry: two of one name
// are two lines, each employer deleted since keeps a line of its own, and leaving one of them
// out takes only its own receipts off the totals.
TEST_F(CashBookForm, EmployersOfTheMonthStayApartByTheirCode)
{
    // A second "Padaria Central"; employers 88 and 99 deleted since, 99's month adding up to zero.
    db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (40, 'Padaria Central')"));
    db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (40, '2026-03-01', 3, 700), "
               "(88, '2026-03-01', 1, 150), (88, '2026-03-01', 3, 300), (99, '2026-03-01', 3, 0)"));
    struct Case {
        caixa::Ordem ordem;
        QStringList want; // code|name|centavos
    };
    const Case cases[] = {
        {caixa::Ordem::Codigo,
         {S("10|Padaria Central|12550"), S("20|Auto Peças Brasil|5234"), S("40|Padaria Central|700"), S("77||500"),
          S("88||450")}},
        {caixa::Ordem::RazaoSocial,
         {S("77||500"), S("88||450"), S("20|Auto Peças Brasil|5234"), S("10|Padaria Central|12550"),
          S("40|Padaria Central|700")}},
        {caixa::Ordem::Valor,
         {S("88||450"), S("77||500"), S("40|Padaria Central|700"), S("20|Auto Peças Brasil|5234"),
          S("10|Padaria Central|12550")}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const caixa::ContribuicaoPatronal& p : caixa::ContribuicoesDoMes(QDate(2026, 3, 1), c.ordem))
            got << S("%1|%2|%3").arg(p.patronal).arg(p.razaoSocial).arg(p.valor);
        EXPECT_EQ(got.join(u';').toStdString(), c.want.join(u';').toStdString()) << int(c.ordem);
    }

    // The month read again shows the new receipts; the clerk leaves out the second "Padaria
    // Central" and the deleted employer 88: the month is as it was before their receipts.
    child<QDateEdit>(form, "DateTimePicker1")->setDate(QDate(2026, 2, 1));
    child<QDateEdit>(form, "DateTimePicker1")->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(totalsShown(), (QStringList{S("Sindical|106,50"), S("Confederativa|75,50"), S("Outras|12,34")}));
    prompter.onDialog([this](QDialog* d) {
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        QTreeWidget* l = child<QTreeWidget>(d, "ListView1");
        EXPECT_TRUE(l->isVisible());
        QStringList rows;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            rows << l->topLevelItem(i)->text(0) + u'|' + l->topLevelItem(i)->text(1) + u'|' + l->topLevelItem(i)->text(2);
        EXPECT_EQ(rows.join(u';').toStdString(),
                  S("77||5,00;88||4,50;20|Auto Peças Brasil|52,34;"
                    "10|Padaria Central|125,50;40|Padaria Central|7,00")
                      .toStdString());
        if (rows.size() == 5) {
            l->topLevelItem(1)->setCheckState(0, Qt::Checked);
            l->topLevelItem(4)->setCheckState(0, Qt::Checked);
        }
        d->accept();
        return int(QDialog::Accepted);
    });
    child<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(form->Selecionados, (QList<qint64>{88, 40}));
    EXPECT_EQ(totalsShown(), (QStringList{S("Sindical|105,00"), S("Confederativa|65,50"), S("Outras|12,34")}));
    EXPECT_EQ(child<QLabel>(form, "Label5")->text(), S("182,84"));
}

TEST_F(CashBookForm, EntriesAreTypedWithATypeAndAnAmount)
{
    struct Case {
        const char* name;
        const char* tipo;
        const char* valor;
        const char* message; // empty: added
        qint64 stored;
    } cases[] = {
        {"decimal comma", "1", "1.500,00", "", 150000},
        {"decimal point", "2", "12.50", "", 1250},
        {"negative entry", "3", "-15,00", "", -1500},
        {"zero", "1", "0", "O valor não pode ser 0 (zero)!", 0},
        {"blank", "1", "", "O valor não pode ser 0 (zero)!", 0},
        {"malformed", "1", "1.2.3", "\"1.2.3\" não é um valor válido!", 0},
        {"no type", "", "10,00", "Escolha o tipo do lançamento!", 0},
        {"unknown type", "55", "10,00", "Escolha o tipo do lançamento!", 0},
    };
    qint64 added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        type(child<QLineEdit>(form, "RzNumericEdit2"), S(c.tipo));
        QTest::keyClick(child<QLineEdit>(form, "RzNumericEdit2"), Qt::Key_Return);
        type(child<QLineEdit>(form, "RzNumericEdit1"), S(c.valor));
        QTest::keyClick(child<QLineEdit>(form, "RzNumericEdit1"), Qt::Key_Return);
        if (*c.message) {
            EXPECT_EQ(prompter.lastText(), S(c.message));
            EXPECT_EQ(count(S("SELECT COUNT(*) FROM Caixa")), added);
        } else {
            ++added;
            EXPECT_TRUE(prompter.shown().isEmpty());
            EXPECT_EQ(count(S("SELECT Valor FROM Caixa ORDER BY rowid DESC LIMIT 1")), c.stored);
            EXPECT_EQ(count(S("SELECT Tipo_ID FROM Caixa ORDER BY rowid DESC LIMIT 1")),
                      QString::fromLatin1(c.tipo).toLongLong());
            EXPECT_TRUE(child<QLineEdit>(form, "RzNumericEdit2")->text().isEmpty());
            EXPECT_TRUE(child<QLineEdit>(form, "RzNumericEdit1")->text().isEmpty());
            EXPECT_EQ(child<dbui::DBLookupCombo>(form, "DBLookupComboBox1")->currentIndex(), -1);
            EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(form, "RzNumericEdit2"));
            EXPECT_EQ(form->qrCaixa->recordCount(), added);
            EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid2")->datasetModel()->rowCount(), added);
        }
        child<QLineEdit>(form, "RzNumericEdit2")->clear();
        child<QLineEdit>(form, "RzNumericEdit1")->clear();
    }
    // The type's number shows its description in the combo.
    type(child<QLineEdit>(form, "RzNumericEdit2"), S("3"));
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "DBLookupComboBox1")->currentText(), S("Água"));
}

// Two entries of the same type and amount: Delete removes the one the grid stands on only.
TEST_F(CashBookForm, DeletingOneOfTwoEqualEntriesRemovesThatOneOnly)
{
    db::exec(S("INSERT INTO Caixa (Tipo_ID, Valor) VALUES (2, 5000), (2, 5000), (3, 700)"));
    db::notifyTableChanged(S("Caixa"));
    form->qrCaixa->refreshIfStale(); // the sheet as the grid shows it
    ASSERT_EQ(form->qrCaixa->recordCount(), 3);
    form->qrCaixa->moveTo(1);
    const qint64 segundo = form->qrCaixa->value(S("Lancamento")).toLongLong();
    prompter.answer(ui::No);
    child<dbui::DBGrid>(form, "DBGrid2")->setFocus();
    QTest::keyClick(child<dbui::DBGrid>(form, "DBGrid2"), Qt::Key_Delete);
    EXPECT_EQ(prompter.lastText(), S("Deseja excluir este lançamento?"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM Caixa")), 3);
    prompter.answer(ui::Yes);
    form->qrCaixa->moveTo(1);
    QTest::keyClick(child<dbui::DBGrid>(form, "DBGrid2"), Qt::Key_Delete);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM Caixa")), 2);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM Caixa WHERE rowid = ?"), {segundo}), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM Caixa WHERE Tipo_ID = 2 AND Valor = 5000")), 1);
    EXPECT_EQ(form->qrCaixa->recordCount(), 2);
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid2")->datasetModel()->rowCount(), 2);
}

// "&Sair": No keeps the sheet for the next opening, Yes empties it; the form closes either way.
TEST_F(CashBookForm, LeavingAsksWhetherToEmptyTheSheet)
{
    db::exec(S("INSERT INTO Caixa (Tipo_ID, Valor) VALUES (1, 100)"));
    prompter.answer(ui::No);
    child<QToolButton>(form, "ToolButton3")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(forms::instance<TformCaixa>(), nullptr);
    EXPECT_EQ(prompter.lastText(), S("Deseja excluir todos os lançamentos?"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM Caixa")), 1);

    form = forms::create<TformCaixa>();
    EXPECT_EQ(form->qrCaixa->recordCount(), 1);
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "ToolButton3")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM Caixa")), 0);
}

// Saving a type while the cash book is open: its combo and entry list show the change at once.
TEST_F(CashBookForm, ATypeSavedMeanwhileShowsInTheOpenCashBook)
{
    db::exec(S("INSERT INTO Caixa (Tipo_ID, Valor) VALUES (3, 700)"));
    db::notifyTableChanged(S("Caixa"));
    QPointer<TformCadTipos> tipos = forms::create<TformCadTipos>();
    ASSERT_TRUE(tipos->tbCadastro->locate(S("Tipo_ID"), 3));
    child<QToolButton>(tipos, "btnAltera")->click();
    type(child<dbui::DBEdit>(tipos, "DBEdit1"), S("Água e esgoto"));
    child<QPushButton>(tipos, "btnGrava")->click();
    QCoreApplication::processEvents();
    form->qryTiposLookup->refreshIfStale();
    form->qrCaixa->refreshIfStale();
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid2")->cellText(0, 0), S("Água e esgoto"));
    type(child<QLineEdit>(form, "RzNumericEdit2"), S("3"));
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "DBLookupComboBox1")->currentText(), S("Água e esgoto"));
    delete tipos.data();
}

// The printed page: the receipts by kind with their total, then one block per group of
// expenses with its own total; a type without a valid group prints under no group name.
TEST_F(CashBookForm, GoldenPage)
{
    db::exec(S("INSERT INTO Caixa (Tipo_ID, Valor) VALUES (2, 120000), (1, 250000), (3, 8990), (1, 90000), (4, 1500)"));
    const report::Document doc = form->documento();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList expected = {
        S("Controle de Arrecadação Mensal"),
        S("Período : 03/2026"),
        S("Receitas"),
        S("Tipo"),
        S("Valor"),
        S("Sindical"),
        S("105,00"),
        S("Confederativa"),
        S("65,50"),
        S("Outras"),
        S("12,34"),
        S("Total :"),
        S("182,84"),
        S("Despesas"),
        // the type whose group no longer exists
        S(""),
        S("Descrição"),
        S("Valor"),
        S("Diversos"),
        S("15,00"),
        S("Total :"),
        S("15,00"),
        S("Administração"),
        S("Descrição"),
        S("Valor"),
        S("Água"),
        S("89,90"),
        S("Aluguel"),
        S("1.200,00"),
        S("Total :"),
        S("1.289,90"),
        S("Pessoal"),
        S("Descrição"),
        S("Valor"),
        S("Salários"),
        S("2.500,00"),
        S("Salários"),
        S("900,00"),
        S("Total :"),
        S("3.400,00"),
    };
    EXPECT_EQ(doc.pages[0].texts(), expected);
}

TEST_F(CashBookForm, PrintsThroughThePrinter)
{
    testing_support::FakePrinters printers;
    child<QToolButton>(form, "ToolButton1")->click();
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].jobName, S("Controle de Arrecadação Mensal"));
}

// The month's reads go through the indexes of the receipts.
TEST_F(CashBookTest, MonthQueriesUseTheReceiptsIndexes)
{
    // The month's totals as the cash book reads them: all of them, and with employers left out.
    for (const QList<qint64>& excluidos : {QList<qint64>{}, QList<qint64>{1}, QList<qint64>{1, 2}}) {
        const db::SqlText q = caixa::ConsultaTotaisDoMes(QDate(2026, 3, 1), excluidos);
        SCOPED_TRACE(q.sql.toStdString());
        QSqlQuery plan = db::exec(S("EXPLAIN QUERY PLAN ") + q.sql, q.values);
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        const QString all = steps.join(u'\n');
        EXPECT_TRUE(all.contains(S("USING COVERING INDEX IX_Recebimentos_PeriodoGuia"))) << all.toStdString();
        EXPECT_FALSE(all.contains(S("TEMP B-TREE"))) << all.toStdString();
    }
}

} // namespace
