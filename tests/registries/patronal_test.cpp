/*
 * Drives the employer editor (TformCadPatronal) and the employer picker (TFormPesqPatronal)
 * through their own widgets against a temporary database, then checks the rows written and the
 * messages raised. Each fixture owns a TempDatabase and a FakePrompter; the prompter records every
 * message, replies with preset answers and runs dialogs through a callback, so no real modal
 * window blocks a test. SetUp seeds support tables and employers through helpers. Tests find
 * widgets by object name with child<>, click or type into them, and read the tables back with
 * db::scalar and db::exec.
 */
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/DBGrid.h"
#include "platform/report/Report.h"
#include "registries/employers/CadPatronal.h"
#include "registries/employers/FichaPatronal.h"
#include "registries/employers/PesqPatronal.h"
#include "registries_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace registries_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Each editor test starts at user level 9 with one active employer, code 10, in the database. The
// form opens only when a test calls abre(), so a test can change the data before the editor reads
// it.
class EmployerEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Level 9 passes the editor's access check; the tests below drop to 8 to get the "Sem
        // acesso" refusal.
        session().NivelUsuario = 9;
        garanteColunasBusca();
        tabelasDeApoio();
        // Code 10 is the only stored code, which is why a new employer is numbered 11. Its number
        // is the one the repeated-number test tries to reuse.
        inserePatronal({10, QStringLiteral("Alfa Comércio"), true, QStringLiteral("11.222.333/0001-81")});
    }
    // The QPointer becomes null once the form is destroyed, and deleting null does nothing, so
    // TearDown also works when abre() was never called.
    void TearDown() override { delete form.data(); }
    void abre()
    {
        form = forms::create<TformCadPatronal>();
        form->resize(900, 640);
        mostraAtivo(form);
    }
    // A new employer with every required field filled in.
    void novoCompleto()
    {
        // btnNovo puts tbCadastro into Insert with the next code and the default flags. The fields
        // below are set on the dataset directly, so no focus change happens and none of the checks
        // the editor runs when a field is left fire here.
        child<QToolButton>(form, "btnNovo")->click();
        db::Dataset* t = form->tbCadastro;
        t->setValue(QStringLiteral("RazaoSocial"), QStringLiteral("Beta Serviços"));
        t->setValue(QStringLiteral("Municipio_ID"), 3550308);
        t->setValue(QStringLiteral("TipoInscricao_ID"), 1);
        // This number raises no question from the editor's check and differs from employer 10's,
        // so neither the invalid-number prompt nor the repeated-number refusal is hit.
        t->setValue(QStringLiteral("CNPJ/CEI"), QStringLiteral("11.444.777/0001-61"));
        t->setValue(QStringLiteral("InicioAtividade"), QStringLiteral("2021-05-03"));
        // The record sheet later shows this code as "002 - Transporte". One test deletes codes 001
        // and 002 to check a save without them.
        t->setValue(QStringLiteral("CNAEID"), QStringLiteral("002"));
        // Office 1 prints as "1 - CONTÁBIL SUL" and sector 2 as "Indústria" on the record sheet.
        // Sector 0, the default, fails the save.
        t->setValue(QStringLiteral("Escritorio_ID"), 1);
        t->setValue(QStringLiteral("Setor_ID"), 2);
    }
    // Reads the first column of the query as an integer. A NULL result reads as 0, because
    // QVariant::toLongLong gives 0 for it.
    qint64 quantos(const QString& sql, const QVariantList& params = {}) { return db::scalar(sql, params).toLongLong(); }
    void avisoRepetido(bool ligado)
    {
        // Writes the flag on every union row. The editor refuses a repeated number only while the
        // flag is 1.
        db::exec(QStringLiteral("UPDATE Sindicato SET AvisoPatronalRepetido = ?"), {ligado ? 1 : 0});
    }

    // Declared first, so the database exists before SetUp seeds it and is still alive when
    // TearDown deletes the form.
    TempDatabase database;
    // Stands in for every message box and picker dialog the forms open; tests read what was shown
    // and queue the reply.
    FakePrompter prompter;
    QPointer<TformCadPatronal> form;
};

} // namespace

TEST_F(EmployerEditor, ANewEmployerTakesTheNextCodeAndTheDefaultFlags)
{
    abre();
    child<QToolButton>(form, "btnNovo")->click();
    db::Dataset* t = form->tbCadastro;
    // With only code 10 stored, the next code is 11.
    EXPECT_EQ(t->value(QStringLiteral("Patronal_ID")).toInt(), 11);
    // The five contribution and status flags all start ticked on a new employer. NaoPodeVotar and
    // Orcamentaria start cleared.
    for (const char* sim : {"Ativo", "Associativa", "Confederativa", "Negocial", "Sindical"})
        EXPECT_TRUE(t->value(QString::fromLatin1(sim)).toBool()) << sim;
    EXPECT_FALSE(t->value(QStringLiteral("NaoPodeVotar")).toBool());
    EXPECT_FALSE(t->value(QStringLiteral("Orcamentaria")).toBool());
    // The sector defaults to 0, a code with no row, so its combo stays blank. Saving the record as
    // it is would fail the sector check.
    EXPECT_EQ(t->value(QStringLiteral("Setor_ID")).toInt(), 0);
    EXPECT_TRUE(child<dbui::DBLookupCombo>(form, "DBLookupComboBox5")->isBlank()); // sector 0 has no row
    // A new record puts the cursor in DBEdit2, ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "DBEdit2"));
}

TEST_F(EmployerEditor, TheSaveChecksRunInTheirOrderAndTheFirstFailureStopsTheSave)
{
    // Each case breaks one or two fields of a complete record, saves at the given level, and names
    // the single message expected with its text, title and icon.
    struct Caso {
        const char* nome;
        std::function<void(db::Dataset&)> estraga;
        int nivel;
        QString texto;
        QString titulo;
        ui::Icon icone;
    };
    const QString erro = QStringLiteral("Erro");
    // The cases follow the editor's order of checks: access level, town, kind, start, CNAE,
    // office, sector. Town 1 has no row, and kind 4 is not among the three offered kinds, so both
    // count as missing. The CNAE code "999" has no row either.
    const Caso casos[] = {
        {"level 8", [](db::Dataset&) {}, 8, QStringLiteral("Sem acesso para gravar os dados!"), QStringLiteral("Atenção"),
         ui::Icon::Warning},
        {"no town", [](db::Dataset& t) { t.setValue(QStringLiteral("Municipio_ID"), QVariant()); }, 9,
         QStringLiteral("Campo Município deve ser informado."), erro, ui::Icon::Error},
        {"town without a row", [](db::Dataset& t) { t.setValue(QStringLiteral("Municipio_ID"), 1); }, 9,
         QStringLiteral("Campo Município deve ser informado."), erro, ui::Icon::Error},
        {"no kind", [](db::Dataset& t) { t.setValue(QStringLiteral("TipoInscricao_ID"), QVariant()); }, 9,
         QStringLiteral("Campo Tipo de Inscrição deve ser informado."), erro, ui::Icon::Error},
        {"kind 4 is not offered", [](db::Dataset& t) { t.setValue(QStringLiteral("TipoInscricao_ID"), 4); }, 9,
         QStringLiteral("Campo Tipo de Inscrição deve ser informado."), erro, ui::Icon::Error},
        {"no start", [](db::Dataset& t) { t.setValue(QStringLiteral("InicioAtividade"), QVariant()); }, 9,
         QStringLiteral("Campo Início em branco."), erro, ui::Icon::Error},
        {"no CNAE", [](db::Dataset& t) { t.setValue(QStringLiteral("CNAEID"), QVariant()); }, 9,
         QStringLiteral("Campo CNAE Inválido ou em branco."), erro, ui::Icon::Error},
        {"unknown CNAE", [](db::Dataset& t) { t.setValue(QStringLiteral("CNAEID"), QStringLiteral("999")); }, 9,
         QStringLiteral("Campo CNAE Inválido ou em branco."), erro, ui::Icon::Error},
        {"no office", [](db::Dataset& t) { t.setValue(QStringLiteral("Escritorio_ID"), QVariant()); }, 9,
         QStringLiteral("Campo Nome do Escritório deve ser informado."), erro, ui::Icon::Error},
        {"sector 0", [](db::Dataset& t) { t.setValue(QStringLiteral("Setor_ID"), 0); }, 9,
         QStringLiteral("Campo Setor deve ser informado."), erro, ui::Icon::Error},
        {"no town and no sector: the town first",
         [](db::Dataset& t) {
             // Town and sector are both broken, yet only the town message may appear, because the
             // save stops at its first failure.
             t.setValue(QStringLiteral("Municipio_ID"), QVariant());
             t.setValue(QStringLiteral("Setor_ID"), 0);
         },
         9, QStringLiteral("Campo Município deve ser informado."), erro, ui::Icon::Error},
        {"no start and no office: the start first",
         [](db::Dataset& t) {
             // Start and office are both missing; the start check comes first, so its message
             // alone shows.
             t.setValue(QStringLiteral("InicioAtividade"), QVariant());
             t.setValue(QStringLiteral("Escritorio_ID"), QVariant());
         },
         9, QStringLiteral("Campo Início em branco."), erro, ui::Icon::Error},
    };
    abre();
    // All cases share one open form. Each case starts a fresh new record and cancels it at the
    // end, so the next case begins from browse state.
    for (const Caso& c : casos) {
        session().NivelUsuario = c.nivel;
        novoCompleto();
        c.estraga(*form->tbCadastro);
        // Cleared just before the click, so shown() holds only what this save raised.
        prompter.clear();
        child<QPushButton>(form, "btnGrava")->click();
        // Exactly one message proves the checks after the first failure did not run. ASSERT stops
        // the case before it indexes an empty list.
        ASSERT_EQ(prompter.shown().size(), 1) << c.nome;
        EXPECT_EQ(prompter.shown()[0].text, c.texto) << c.nome;
        EXPECT_EQ(prompter.shown()[0].title, c.titulo) << c.nome;
        EXPECT_EQ(prompter.shown()[0].icon, c.icone) << c.nome;
        // A refused save leaves the record in Insert, and the table still holds only employer 10.
        EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert) << c.nome;
        EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais")), 1) << c.nome;
        // Cancelling drops the broken insert, so novoCompleto can start a new one.
        form->tbCadastro->cancel();
    }
    // Control case: the complete record at level 9 saves silently, returns to Browse and adds its
    // row.
    session().NivelUsuario = 9;
    novoCompleto();
    prompter.clear();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE RazaoSocial = 'Beta Serviços'")), 1);
}

TEST_F(EmployerEditor, ANewDatabaseSavesItsFirstEmployerWithAShippedActivityCode)
{
    // Only what a clerk of a new installation has: no activity code of the tests' own.
    db::exec(QStringLiteral("DELETE FROM Patronais"));
    // With the test codes 001 and 002 gone, the save can only succeed with a code the database
    // carries apart from the test's own.
    db::exec(QStringLiteral("DELETE FROM CNAE WHERE CNAEID IN ('001', '002')"));
    abre();
    novoCompleto();
    form->tbCadastro->setValue(QStringLiteral("CNAEID"), QStringLiteral("942"));
    // The combo showing the description proves the lookup finds code 942 before the save.
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "DBLookupComboBox3")->currentText(),
              QStringLiteral("Atividades de organizações sindicais"));
    prompter.clear();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE CNAEID = '942'")), 1);
}

TEST_F(EmployerEditor, AnActivityCodeAddedWhileTheEditorIsOpenIsFoundAndSaved)
{
    abre();
    // Another desk adds a code; this editor's list was read before.
    db::exec(QStringLiteral("INSERT INTO CNAE (CNAEID, Descricao) VALUES ('X01', 'Atividade acrescentada')"));
    novoCompleto();
    form->tbCadastro->setValue(QStringLiteral("CNAEID"), QStringLiteral("X01"));
    // The combo finds the description of a code inserted after the form opened, so the lookup
    // reads the table afresh when the value is set and does not rely on the list loaded at open.
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "DBLookupComboBox3")->currentText(), QStringLiteral("Atividade acrescentada"));
    prompter.clear();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE CNAEID = 'X01'")), 1);
}

TEST_F(EmployerEditor, AMissingTownPutsTheFocusOnTheTownCombo)
{
    abre();
    novoCompleto();
    form->tbCadastro->setValue(QStringLiteral("Municipio_ID"), QVariant());
    // Focus is put elsewhere first, so the move to the town combo can only come from the failed
    // check.
    child<dbui::DBEdit>(form, "DBEdit2")->setFocus();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBLookupCombo>(form, "DBLookupComboBox1"));
}

TEST_F(EmployerEditor, CtrlEnterKeepsTheSaveLevelButSkipsTheEditorsChecks)
{
    abre();
    novoCompleto();
    // Sector 0 would fail the editor's own sector check on a button save.
    form->tbCadastro->setValue(QStringLiteral("Setor_ID"), 0);
    session().NivelUsuario = 8;
    child<dbui::DBEdit>(form, "DBEdit2")->setFocus();
    // Ctrl+Enter in an edit field starts a save. At level 8 it meets the same access refusal as
    // the button, and the record stays in Insert.
    QTest::keyClick(child<dbui::DBEdit>(form, "DBEdit2"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Sem acesso para gravar os dados!"));
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);
    session().NivelUsuario = 9;
    prompter.clear();
    // At level 9 the same keystroke saves silently. The stored Setor_ID of 0 shows that the sector
    // check did not run.
    QTest::keyClick(child<dbui::DBEdit>(form, "DBEdit2"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(quantos(QStringLiteral("SELECT Setor_ID FROM Patronais WHERE RazaoSocial = 'Beta Serviços'")), 0);
}

TEST_F(EmployerEditor, ARepeatedNumberIsRefusedOnlyWhenTheUnionAsksAndTheNumberChanged)
{
    // Each case sets the union's warning flag, chooses between a new record and editing employer
    // 10, gives the number to save, and says whether a refusal is expected.
    struct Caso {
        const char* nome;
        bool aviso;
        bool novo;
        QString numero;
        bool recusa;
    };
    const QString existente = QStringLiteral("11.222.333/0001-81");
    const Caso casos[] = {
        {"warning off, new with the same number", false, true, existente, false},
        {"warning on, new with the same number", true, true, existente, true},
        {"warning on, new with the digits only", true, true, QStringLiteral("11222333000181"), false},
        {"warning on, new with another number", true, true, QStringLiteral("11.444.777/0001-61"), false},
        {"warning on, edited, number unchanged", true, false, existente, false},
    };
    abre();
    for (const Caso& c : casos) {
        avisoRepetido(c.aviso);
        if (c.novo) {
            novoCompleto();
            form->tbCadastro->setValue(QStringLiteral("CNPJ/CEI"), c.numero);
        } else {
            // locate returns whether the code was found. ASSERT keeps the edit from landing on
            // some other row.
            ASSERT_TRUE(form->tbCadastro->locate(QStringLiteral("Patronal_ID"), 10));
            form->tbCadastro->edit();
            // An unrelated field is changed, so the edit has something to save while the number
            // stays as it was.
            form->tbCadastro->setValue(QStringLiteral("Contato"), QStringLiteral("Maria"));
        }
        prompter.clear();
        child<QPushButton>(form, "btnGrava")->click();
        if (c.recusa) {
            ASSERT_EQ(prompter.shown().size(), 1) << c.nome;
            EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Atenção! Já existe um patronal cadastrado com esse CNPJ/CEI/CPF"))
                << c.nome;
            EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Alerta")) << c.nome;
            // A refused save leaves the dataset in edit or insert, so it is cancelled before the
            // next case.
            EXPECT_TRUE(form->tbCadastro->isEditing()) << c.nome;
            form->tbCadastro->cancel();
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty()) << c.nome << ": " << prompter.lastText().toStdString();
            EXPECT_FALSE(form->tbCadastro->isEditing()) << c.nome;
            if (c.novo)
                db::exec(QStringLiteral("DELETE FROM Patronais WHERE Patronal_ID <> 10"));
        }
    }
    // An edited employer that takes another's number is checked.
    inserePatronal({20, QStringLiteral("Gama"), true, QStringLiteral("11.444.777/0001-61")});
    // Refresh makes the form's dataset see the row inserted directly in the table; without it,
    // locate could not find code 20.
    form->tbCadastro->refresh();
    ASSERT_TRUE(form->tbCadastro->locate(QStringLiteral("Patronal_ID"), 20));
    form->tbCadastro->edit();
    // The warning is still on from the last case. Giving employer 20 the number of employer 10 is
    // a changed number, so the check runs on an edit too.
    form->tbCadastro->setValue(QStringLiteral("CNPJ/CEI"), existente);
    prompter.clear();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Atenção! Já existe um patronal cadastrado com esse CNPJ/CEI/CPF"));
}

TEST_F(EmployerEditor, TheNumberMaskFollowsTheKindWhileEditingAndIsGoneWhileBrowsing)
{
    struct Caso {
        int tipo;
        QString mascara; // Qt's form of the kind's mask
    };
    // 1 CNPJ 99.999.999/9999-99, 2 CEI 99.999.99999/99, 3 CPF 999.999.999-99
    const Caso casos[] = {{1, QStringLiteral("00.000.000/0000-00;_")},
                          {2, QStringLiteral("00.000.00000/00;_")},
                          {3, QStringLiteral("000.000.000-00;_")}};
    abre();
    // In browse state the number edit has no mask and shows the stored text as it is.
    EXPECT_TRUE(child<dbui::DBEdit>(form, "DBEdit9")->inputMask().isEmpty());
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit9")->text(), QStringLiteral("11.222.333/0001-81"));
    for (const Caso& c : casos) {
        child<QToolButton>(form, "btnAltera")->click();
        form->tbCadastro->setValue(QStringLiteral("TipoInscricao_ID"), c.tipo);
        // Focus goes into the kind combo first, so the next setFocus is a real departure from it,
        // which is when the mask is applied.
        child<dbui::DBLookupCombo>(form, "DBLookupComboBox2")->setFocus();
        child<dbui::DBEdit>(form, "DBEdit10")->setFocus(); // leaving the kind combo
        EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit9")->inputMask(), c.mascara) << c.tipo;
        // processEvents lets the pending events after the cancel be handled before the mask is
        // read.
        child<QPushButton>(form, "btnCancela")->click();
        QApplication::processEvents();
        EXPECT_TRUE(child<dbui::DBEdit>(form, "DBEdit9")->inputMask().isEmpty()) << c.tipo;
    }
    // Editing starts with the mask of the stored kind; a move in browse state leaves none.
    child<QToolButton>(form, "btnAltera")->click();
    QApplication::processEvents();
    // Editing employer 10 starts with the mask of its stored kind 1 even though the kind combo was
    // never left.
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit9")->inputMask(), QStringLiteral("00.000.000/0000-00;_"));
    child<QPushButton>(form, "btnCancela")->click();
    child<QToolButton>(form, "btnNovo")->click();
    QApplication::processEvents();
    // In a new record the mask also follows the kind once focus leaves the kind combo: kind 2
    // gives the CEI form.
    form->tbCadastro->setValue(QStringLiteral("TipoInscricao_ID"), 2);
    child<dbui::DBLookupCombo>(form, "DBLookupComboBox2")->setFocus();
    child<dbui::DBEdit>(form, "DBEdit10")->setFocus();
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit9")->inputMask(), QStringLiteral("00.000.00000/00;_"));
}

TEST_F(EmployerEditor, LeavingAWrongNumberAsksByItsKindAndNoGoesBackToIt)
{
    struct Caso {
        int tipo;
        QString numero;
        QString pergunta; // empty: no question
    };
    // For each of the three kinds, one number the editor questions and one it accepts, with the
    // expected question text.
    const Caso casos[] = {
        {1, QStringLiteral("11.222.333/0001-82"), QStringLiteral("CNPJ inválido! Deseja continuar?")},
        {1, QStringLiteral("11.222.333/0001-81"), {}},
        {2, QStringLiteral("12.345.67890/11"), QStringLiteral("CEI inválido! Deseja continuar?")},
        {2, QStringLiteral("12.345.67890/10"), {}},
        {3, QStringLiteral("123.456.789-00"), QStringLiteral("CPF inválido! Deseja continuar?")},
        {3, QStringLiteral("123.456.789-09"), {}},
    };
    abre();
    for (const Caso& c : casos) {
        novoCompleto();
        form->tbCadastro->setValue(QStringLiteral("TipoInscricao_ID"), c.tipo);
        form->tbCadastro->setValue(QStringLiteral("CNPJ/CEI"), c.numero);
        prompter.clear();
        // A No reply is queued only when a question is expected.
        if (!c.pergunta.isEmpty())
            prompter.answer(ui::No);
        // The check runs when focus leaves the number edit (DBEdit9), here by moving to DBEdit3.
        child<dbui::DBEdit>(form, "DBEdit9")->setFocus();
        child<dbui::DBEdit>(form, "DBEdit3")->setFocus();
        if (c.pergunta.isEmpty()) {
            EXPECT_TRUE(prompter.shown().isEmpty()) << c.numero.toStdString();
        } else {
            ASSERT_EQ(prompter.shown().size(), 1) << c.numero.toStdString();
            EXPECT_EQ(prompter.shown()[0].text, c.pergunta);
            EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Inconsistências"));
            // The question is asked with Yes and No buttons. The No reply sends focus back to the
            // number edit.
            EXPECT_EQ(prompter.shown()[0].buttons, ui::Yes | ui::No);
            EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "DBEdit9")) << c.numero.toStdString();
        }
        // Each case discards its record so the next novoCompleto starts from browse state.
        form->tbCadastro->cancel();
    }
    // Yes keeps the wrong number, moves on to the state registration, and the employer saves.
    novoCompleto();
    // The kind stays 1 from novoCompleto, so this number gets the CNPJ question.
    form->tbCadastro->setValue(QStringLiteral("CNPJ/CEI"), QStringLiteral("11.222.333/0001-82"));
    prompter.clear();
    prompter.answer(ui::Yes);
    child<dbui::DBEdit>(form, "DBEdit9")->setFocus();
    child<dbui::DBEdit>(form, "DBEdit3")->setFocus();
    // After Yes, focus lands on DBEdit10, not on DBEdit3 where the test sent it.
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "DBEdit10"));
    child<QPushButton>(form, "btnGrava")->click();
    // The questioned number is saved unchanged. The column name is double-quoted in the SQL
    // because it contains a slash.
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE \"CNPJ/CEI\" = '11.222.333/0001-82'")), 1);
}

TEST_F(EmployerEditor, TheStatusPaneFollowsTheSituationAtOnce)
{
    // Employer 11 is inactive, so the pane can be compared between an active and an inactive
    // record.
    inserePatronal({11, QStringLiteral("Beta Inativa"), false});
    abre();
    form->tbCadastro->locate(QStringLiteral("Patronal_ID"), 10);
    // An active employer shows ATIVO in blue, without blinking. An inactive one shows INATIVO in
    // red and blinks.
    EXPECT_EQ(child<PainelSituacao>(form, "RzStatusPane1")->text(), QStringLiteral("ATIVO"));
    EXPECT_EQ(child<PainelSituacao>(form, "RzStatusPane1")->cor(), QColor(Qt::blue));
    EXPECT_FALSE(child<PainelSituacao>(form, "RzStatusPane1")->piscando());
    form->tbCadastro->locate(QStringLiteral("Patronal_ID"), 11);
    EXPECT_EQ(child<PainelSituacao>(form, "RzStatusPane1")->text(), QStringLiteral("INATIVO"));
    EXPECT_EQ(child<PainelSituacao>(form, "RzStatusPane1")->cor(), QColor(Qt::red));
    EXPECT_TRUE(child<PainelSituacao>(form, "RzStatusPane1")->piscando());
    // Clicking "Ativa" in the radio group shows it before the save.
    auto* ativa = child<dbui::DBRadioGroup>(form, "DBRadioGroup1")->findChildren<QAbstractButton*>().value(0);
    ASSERT_NE(ativa, nullptr);
    ativa->click();
    EXPECT_EQ(child<PainelSituacao>(form, "RzStatusPane1")->text(), QStringLiteral("ATIVO"));
}

TEST_F(EmployerEditor, InactivityPeriodsAreAddedChangedAndDeleted)
{
    abre();
    form->tbCadastro->locate(QStringLiteral("Patronal_ID"), 10);
    // Lists employer 10's periods by start date as "start end", with '-' for a period that has no
    // end.
    auto periodos = [this] {
        QStringList out;
        QSqlQuery q = db::exec(QStringLiteral("SELECT DataInicio, COALESCE(DataFim, '-') FROM PeriodosPatronalInativo "
                                              "WHERE Patronal_ID = 10 ORDER BY DataInicio"));
        while (q.next())
            out << q.value(0).toString() + u' ' + q.value(1).toString();
        return out;
    };
    // No start month: a message and nothing else.
    child<QPushButton>(form, "btnAdicionar")->click();
    // Without a start month, the add only shows a message and writes nothing.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Informe a Data de Início do período de Inatividade!"));
    EXPECT_TRUE(periodos().isEmpty());

    child<dbui::DBDateEdit>(form, "dtIni")->setDate(QDate(2023, 3, 17));
    child<dbui::DBDateEdit>(form, "dtFim")->setDate(QDate(2023, 5, 2));
    child<QPushButton>(form, "btnAdicionar")->click();
    // Dates are stored as the first of their month: 17 March becomes 2023-03-01 and 2 May becomes
    // 2023-05-01.
    EXPECT_EQ(periodos(), QStringList{QStringLiteral("2023-03-01 2023-05-01")});
    // After a successful add, both date fields are cleared for the next entry.
    EXPECT_TRUE(child<dbui::DBDateEdit>(form, "dtIni")->isBlank());
    EXPECT_TRUE(child<dbui::DBDateEdit>(form, "dtFim")->isBlank());
    EXPECT_EQ(child<db::Dataset>(form, "qrPeriodoInatividade")->recordCount(), 1);
    // The period is written to the table at once, while the employer record stays in Browse.
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse); // written at once, not with the employer

    // The same start month again with no end keeps the stored end.
    child<dbui::DBDateEdit>(form, "dtIni")->setDate(QDate(2023, 3, 1));
    // The start month already exists, so no second row is added. With the end left blank, the
    // stored end stays as it was.
    child<QPushButton>(form, "btnAdicionar")->click();
    EXPECT_EQ(periodos(), QStringList{QStringLiteral("2023-03-01 2023-05-01")});

    // An end before the start is stored as typed.
    child<dbui::DBDateEdit>(form, "dtIni")->setDate(QDate(2024, 6, 1));
    child<dbui::DBDateEdit>(form, "dtFim")->setDate(QDate(2024, 2, 1));
    child<QPushButton>(form, "btnAdicionar")->click();
    // No order check is made between the dates: the June start with a February end is kept as
    // entered.
    EXPECT_EQ(periodos(), (QStringList{QStringLiteral("2023-03-01 2023-05-01"), QStringLiteral("2024-06-01 2024-02-01")}));

    // Changing a period edits it in place, its start month included.
    child<db::Dataset>(form, "qrPeriodoInatividade")->first();
    child<QPushButton>(form, "btnAlterar")->click();
    EXPECT_EQ(child<dbui::DBDateEdit>(form, "dtIni")->date(), QDate(2023, 3, 1));
    EXPECT_EQ(child<dbui::DBDateEdit>(form, "dtFim")->date(), QDate(2023, 5, 1));
    child<dbui::DBDateEdit>(form, "dtIni")->setDate(QDate(2023, 4, 1));
    // While a period is being changed, btnAdicionar rewrites that row, start month included,
    // instead of adding one. Afterwards periodoEmAlteracao is cleared.
    child<QPushButton>(form, "btnAdicionar")->click();
    EXPECT_EQ(periodos(), (QStringList{QStringLiteral("2023-04-01 2023-05-01"), QStringLiteral("2024-06-01 2024-02-01")}));
    EXPECT_FALSE(form->periodoEmAlteracao().has_value());

    // Moving a period onto the start of another is refused with a message.
    child<db::Dataset>(form, "qrPeriodoInatividade")->first();
    child<QPushButton>(form, "btnAlterar")->click();
    child<dbui::DBDateEdit>(form, "dtIni")->setDate(QDate(2024, 6, 1));
    prompter.clear();
    child<QPushButton>(form, "btnAdicionar")->click();
    // Moving the March period onto June 2024, already the start of another period, is refused. The
    // month shows as MM/YYYY in the message.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Já existe um período de inatividade iniciado em 06/2024."));
    EXPECT_EQ(periodos().size(), 2);

    // Delete: No keeps it, Yes removes the current row.
    child<db::Dataset>(form, "qrPeriodoInatividade")->last();
    prompter.clear();
    prompter.answer(ui::No);
    child<QPushButton>(form, "btnExcluir")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Deseja excluir este Período de Inatividade?"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Exclusão de períodos"));
    // After No, both periods remain. After Yes, only the April period is left.
    EXPECT_EQ(periodos().size(), 2);
    prompter.answer(ui::Yes);
    child<QPushButton>(form, "btnExcluir")->click();
    EXPECT_EQ(periodos(), QStringList{QStringLiteral("2023-04-01 2023-05-01")});
}

TEST_F(EmployerEditor, PeriodsOfANewEmployerGoWhenItIsCancelledAndStayWhenItIsSaved)
{
    abre();
    // Counts the periods stored under one employer code.
    const auto periodosDe = [this](int codigo) {
        return quantos(QStringLiteral("SELECT COUNT(*) FROM PeriodosPatronalInativo WHERE Patronal_ID = ?"), {codigo});
    };
    novoCompleto();
    child<dbui::DBDateEdit>(form, "dtIni")->setDate(QDate(2022, 1, 1));
    child<QPushButton>(form, "btnAdicionar")->click();
    // The period is written at once under code 11, before the new employer itself is saved.
    EXPECT_EQ(periodosDe(11), 1);
    EXPECT_EQ(child<db::Dataset>(form, "qrPeriodoInatividade")->recordCount(), 1);
    child<QPushButton>(form, "btnCancela")->click();
    // Cancelling the new employer removes the periods already written under its code.
    EXPECT_EQ(periodosDe(11), 0);
    EXPECT_EQ(child<db::Dataset>(form, "qrPeriodoInatividade")->recordCount(), 0); // the employer shown now has none

    novoCompleto();
    child<dbui::DBDateEdit>(form, "dtIni")->setDate(QDate(2022, 1, 1));
    child<QPushButton>(form, "btnAdicionar")->click();
    child<QPushButton>(form, "btnGrava")->click();
    // When the employer is saved, its period stays.
    EXPECT_EQ(periodosDe(11), 1);
    // Another employer shows its own periods.
    form->tbCadastro->locate(QStringLiteral("Patronal_ID"), 10);
    EXPECT_EQ(child<db::Dataset>(form, "qrPeriodoInatividade")->recordCount(), 0);
}

TEST_F(EmployerEditor, AnEmployerWithRowsElsewhereIsNotDeleted)
{
    // Gives the member tables a Socios row (type 0, member 1) for their rows to refer to.
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (0, 1, 'Sócio')"));
    struct Caso {
        const char* nome;
        QString sql;
        QString palavra;
    };
    // Each case puts one row for employer 10 into a table that refers to it, with the word the
    // refusal uses for that table.
    const Caso casos[] = {
        {"boleto", QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Patronal_ID) VALUES (1, '00000001', 10)"),
         QStringLiteral("boletos")},
        {"pre-printed", QStringLiteral("INSERT INTO BoletosPreImpressos (Guia, NossoNumero, PatronalID) VALUES (1, 1, 10)"),
         QStringLiteral("boletos pré-impressos")},
        {"receipt", QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia) VALUES (10, '2023-01-01', 1)"),
         QStringLiteral("recebimentos")},
        {"agreement", QStringLiteral("INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (10, '2023-01-01')"),
         QStringLiteral("acordos")},
        {"debt agreement", QStringLiteral("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID) VALUES (1, 10)"),
         QStringLiteral("guias de acordo")},
        {"employment", QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID) VALUES (0, 1, 10)"),
         QStringLiteral("sócios com período de trabalho nele")},
        {"member contribution",
         QStringLiteral("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID) "
                        "VALUES (0, 1, 'A', '2023-01-01', 10)"),
         QStringLiteral("contribuições de sócios")},
        {"other contribution",
         QStringLiteral("INSERT INTO NaoSocioContribuicao (Contribuicao, Periodo, Patronal_ID) VALUES ('A', '2023-01-01', 10)"),
         QStringLiteral("contribuições de não sócios")},
    };
    abre();
    for (const Caso& c : casos) {
        db::exec(c.sql);
        form->tbCadastro->locate(QStringLiteral("Patronal_ID"), 10);
        prompter.clear();
        // The delete is refused with one message naming what the employer has, and the employer
        // row stays.
        child<QToolButton>(form, "btnExclui")->click();
        ASSERT_EQ(prompter.shown().size(), 1) << c.nome;
        EXPECT_EQ(prompter.shown()[0].text,
                  QStringLiteral("Este patronal não pode ser excluído, pois possui %1.\n"
                                 "Se ele encerrou as atividades, marque a situação como \"Inativa\".")
                      .arg(c.palavra))
            << c.nome;
        EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE Patronal_ID = 10")), 1) << c.nome;
        // All dependent tables are emptied after each case, so the next case sees only its own
        // row.
        for (const char* tabela : {"Boletos", "BoletosPreImpressos", "Recebimentos", "Acordos", "GuiasAcordo", "PatronalSocio",
                                   "SocioContribuicao", "NaoSocioContribuicao"})
            db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    }
    // Two at once are named together.
    db::exec(casos[0].sql);
    db::exec(casos[2].sql);
    prompter.clear();
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("possui boletos e recebimentos.")))
        << prompter.lastText().toStdString();
}

TEST_F(EmployerEditor, DeletingAnEmployerTakesItsPeriodsAndNeedsTheSaveLevel)
{
    // A period for employer 10, to show that it goes with the employer.
    db::exec(QStringLiteral("INSERT INTO PeriodosPatronalInativo (Patronal_ID, DataInicio) VALUES (10, '2020-01-01')"));
    // A second employer, so the dataset still has a row to show after the delete.
    inserePatronal({11, QStringLiteral("Beta")});
    abre();
    form->tbCadastro->locate(QStringLiteral("Patronal_ID"), 10);
    // At level 8 the delete is refused with the access message before any confirmation is asked.
    session().NivelUsuario = 8;
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Sem acesso para gravar os dados!"));
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE Patronal_ID = 10")), 1);
    // Ctrl+Delete goes the same way.
    prompter.clear();
    child<dbui::DBEdit>(form, "DBEdit2")->setFocus();
    // Ctrl+Delete in an edit field takes the same path and meets the same refusal.
    QTest::keyClick(child<dbui::DBEdit>(form, "DBEdit2"), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Sem acesso para gravar os dados!"));
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE Patronal_ID = 10")), 1);

    session().NivelUsuario = 9;
    prompter.clear();
    // With the level restored, the confirmation comes next. No keeps the employer.
    prompter.answer(ui::No);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja realmente excluir o registro?"));
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE Patronal_ID = 10")), 1);
    prompter.answer(ui::Yes);
    // Yes deletes the employer and its periods.
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Patronais WHERE Patronal_ID = 10")), 0);
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM PeriodosPatronalInativo")), 0);
    // After the delete, the dataset holds only employer 11 and is positioned on it.
    EXPECT_EQ(form->tbCadastro->recordCount(), 1);
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Patronal_ID")).toInt(), 11);
}

// Another desk deleted the employer meanwhile: the delete is a failure, said as such, and the
// periods it had begun to delete are back.
TEST_F(EmployerEditor, DeletingAnEmployerGoneMeanwhileFailsAndKeepsItsPeriods)
{
    db::exec(QStringLiteral("INSERT INTO PeriodosPatronalInativo (Patronal_ID, DataInicio) VALUES (10, '2020-01-01')"));
    inserePatronal({11, QStringLiteral("Beta")});
    abre();
    form->tbCadastro->locate(QStringLiteral("Patronal_ID"), 10);
    // The row is deleted directly in the table, while the form still shows it as current.
    db::exec(QStringLiteral("DELETE FROM Patronais WHERE Patronal_ID = 10"));
    // Yes answers the confirmation, so the form goes ahead and tries the delete.
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("O registro não foi excluído: ele já foi alterado ou excluído por outro usuário."));
    // The failed delete leaves employer 10's period in place.
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM PeriodosPatronalInativo WHERE Patronal_ID = 10")), 1);
    // Nothing was left half done: a new transaction can begin.
    EXPECT_NO_THROW(db::Transaction(db::connection()).rollback());
}

TEST_F(EmployerEditor, TheRecordSheetShowsTheSituationAndTheContributionMarks)
{
    abre();
    novoCompleto();
    // The blank middle line must survive unchanged into the record sheet.
    form->tbCadastro->setValue(QStringLiteral("Observacoes"), QStringLiteral("linha 1\n\nlinha 3"));
    child<QPushButton>(form, "btnGrava")->click();
    child<QToolButton>(form, "btnAltera")->click();
    // A second save marks the employer inactive, so the sheet must say "Inativa".
    form->tbCadastro->setValue(QStringLiteral("Ativo"), 0);
    child<QPushButton>(form, "btnGrava")->click();

    // dadosFicha collects the current record, with its lookups written as "code - description" and
    // the town as "name - state".
    const FichaPatronal f = form->dadosFicha();
    EXPECT_FALSE(f.ativo);
    EXPECT_EQ(f.escritorio, QStringLiteral("1 - CONTÁBIL SUL"));
    EXPECT_EQ(f.cnae, QStringLiteral("002 - Transporte"));
    EXPECT_EQ(f.municipio, QStringLiteral("São Paulo - SP"));
    const report::Document doc = fichaCadastroPatronal(f);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.name, QStringLiteral("Ficha de Cadastro"));
    EXPECT_EQ(doc.setup.paperName, QStringLiteral("A4"));
    const report::Page& page = doc.pages[0];
    for (const char* t : {"Ficha de Cadastro", "Código:", "Razão Social:", "Beta Serviços", "Situação:", "Inativa", "03/05/2021",
                          "Escritório:", "1 - CONTÁBIL SUL", "Setor:", "Indústria", "linha 1\n\nlinha 3"})
        EXPECT_TRUE(page.hasText(QString::fromUtf8(t))) << t;
    // The situation appears only as "Inativa", never as "Ativa".
    EXPECT_FALSE(page.hasText(QStringLiteral("Ativa")));
    // Each caption of a contribution has its box just before it; only "Outras Guias" is empty.
    const auto textos = page.itemsOf<report::TextItem>();
    const auto caixas = page.itemsOf<report::BoxItem>();
    const std::pair<const char*, bool> marcas[] = {
        {"Confederativa", true}, {"Sindical", true}, {"Negocial", true}, {"Associativa", true}, {"Outras Guias", false}};
    for (const auto& [rotulo, marcado] : marcas) {
        const auto legenda = std::find_if(textos.begin(), textos.end(),
                                          [&](const report::TextItem& t) { return t.text == QString::fromUtf8(rotulo); });
        ASSERT_NE(legenda, textos.end()) << rotulo;
        const auto caixa = std::find_if(caixas.begin(), caixas.end(), [&](const report::BoxItem& b) {
            return qAbs(b.rect.right() + 1.5 - legenda->rect.left()) < 0.01
                && qAbs(b.rect.center().y() - legenda->rect.center().y()) < 1;
        });
        ASSERT_NE(caixa, caixas.end()) << rotulo;
        // A box counts as ticked when an "X" text item sits exactly on its rectangle. The four
        // flags of the new employer are on, and "Outras Guias" is off.
        const bool x = std::any_of(textos.begin(), textos.end(), [&](const report::TextItem& t) {
            return t.text == QLatin1String("X") && t.rect == caixa->rect;
        });
        EXPECT_EQ(x, marcado) << rotulo;
    }
}

// ---- The picker

class EmployerPicker : public ::testing::Test {
protected:
    // Seeds three employers with codes inserted out of order: 3, 1, 2. Code 1 is the only inactive
    // one, and of codes 1 and 3 only code 1 carries the flag that CkNegocial filters on.
    void SetUp() override
    {
        garanteColunasBusca();
        tabelasDeApoio();
        const Patronal linhas[] = {
            {3, QStringLiteral("José Ferragens"), true, {}, 2, 1, 1, true, false, true, QStringLiteral("Rua A")},
            {1, QStringLiteral("Josefa Modas"), false, {}, 3, 1, 1, false, true, true, QStringLiteral("Rua B")},
            {2, QStringLiteral("Bruno Transportes"), true, {}, 1, 2, 1, true, true, false, QStringLiteral("Av. C")},
        };
        for (const Patronal& p : linhas)
            inserePatronal(p);
    }
    // Static, so the dialog callbacks can read a picker that is not stored in the fixture. It
    // returns the code of every row in the dataset's current order.
    static QList<qint64> listados(const TFormPesqPatronal* picker)
    {
        QList<qint64> out;
        for (int r = 0; r < picker->qrPesquisa->recordCount(); ++r)
            out << picker->qrPesquisa->valueAt(r, QStringLiteral("Patronal_ID")).toLongLong();
        return out;
    }
    QList<qint64> listados() const { return listados(dialog); }
    // Deletes the picker only if it still exists; QPointer is null after the dialog is destroyed.
    void TearDown() override { delete dialog.data(); }
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TFormPesqPatronal> dialog;
};

TEST_F(EmployerPicker, OpensOnEveryEmployerByCodeAndNarrowsWhileTyping)
{
    dialog = new TFormPesqPatronal;
    // The picker opens on every employer, sorted by code.
    EXPECT_EQ(listados(), (QList<qint64>{1, 2, 3}));
    // Row 0, code 1, shows its flags in columns 6 and 7 as the texts "Nao" and "Sim".
    EXPECT_EQ(child<dbui::DBGrid>(dialog, "DBGrid1")->cellText(0, 6), QStringLiteral("Nao"));
    EXPECT_EQ(child<dbui::DBGrid>(dialog, "DBGrid1")->cellText(0, 7), QStringLiteral("Sim"));
    // "jose" matches both "José" and "Josefa", so the name filter ignores case and accents.
    QTest::keyClicks(child<QLineEdit>(dialog, "TxtNome"), QStringLiteral("jose"));
    EXPECT_EQ(listados(), (QList<qint64>{1, 3}));
    // A flag box cycles ticked, cleared, grey.
    child<QCheckBox>(dialog, "CkNegocial")->click();
    EXPECT_EQ(child<QCheckBox>(dialog, "CkNegocial")->checkState(), Qt::Checked);
    EXPECT_EQ(listados(), (QList<qint64>{1}));
    child<QCheckBox>(dialog, "CkNegocial")->click();
    EXPECT_EQ(child<QCheckBox>(dialog, "CkNegocial")->checkState(), Qt::Unchecked);
    EXPECT_EQ(listados(), (QList<qint64>{3}));
    child<QCheckBox>(dialog, "CkNegocial")->click();
    EXPECT_EQ(listados(), (QList<qint64>{1, 3}));
    // "Refazer Pesquisa" keeps the address.
    QTest::keyClicks(child<QLineEdit>(dialog, "txtEndereco"), QStringLiteral("Rua"));
    child<LookupCombo>(dialog, "DbCbSetores")->setKey(2);
    EXPECT_EQ(listados(), (QList<qint64>{3}));
    // BitBtn1 clears the name and the sector but keeps the address, so the list returns to codes 1
    // and 3, both on a "Rua".
    child<QPushButton>(dialog, "BitBtn1")->click();
    EXPECT_TRUE(child<QLineEdit>(dialog, "TxtNome")->text().isEmpty());
    EXPECT_TRUE(child<LookupCombo>(dialog, "DbCbSetores")->key().isNull());
    EXPECT_EQ(child<QLineEdit>(dialog, "txtEndereco")->text(), QStringLiteral("Rua"));
    EXPECT_EQ(listados(), (QList<qint64>{1, 3}));
}

TEST_F(EmployerPicker, TitleClicksSortByTheColumnsCodes)
{
    dialog = new TFormPesqPatronal;
    Q_EMIT child<dbui::DBGrid>(dialog, "DBGrid1")->titleClicked(QStringLiteral("Setor"));
    // Setor sorts by the sector code, not by its text.
    EXPECT_EQ(listados(), (QList<qint64>{2, 3, 1})); // sectors 1, 2, 3
    Q_EMIT child<dbui::DBGrid>(dialog, "DBGrid1")->titleClicked(QStringLiteral("RazaoSocial"));
    // RazaoSocial sorts by name: Bruno, José, Josefa.
    EXPECT_EQ(listados(), (QList<qint64>{2, 3, 1}));
    Q_EMIT child<dbui::DBGrid>(dialog, "DBGrid1")->titleClicked(QStringLiteral("Categoria"));
    // Categoria puts code 2 last, in the order of category codes.
    EXPECT_EQ(listados(), (QList<qint64>{1, 3, 2}));
}

TEST_F(EmployerPicker, EnterChoosesEscapeDoesNot)
{
    // Each case closes the picker one way and says whether that counts as a choice.
    struct Caso {
        const char* nome;
        std::function<void(TFormPesqPatronal*)> age;
        bool escolhe;
    };
    const Caso casos[] = {
        {"Enter in the name box", [](TFormPesqPatronal* d) { QTest::keyClick(child<QLineEdit>(d, "TxtNome"), Qt::Key_Return); },
         true},
        {"Enter in the grid", [](TFormPesqPatronal* d) { QTest::keyClick(child<dbui::DBGrid>(d, "DBGrid1"), Qt::Key_Return); },
         true},
        {"double click", [](TFormPesqPatronal* d) { Q_EMIT child<dbui::DBGrid>(d, "DBGrid1")->rowActivated(); }, true},
        {"Escape in the name box", [](TFormPesqPatronal* d) { QTest::keyClick(child<QLineEdit>(d, "TxtNome"), Qt::Key_Escape); },
         false},
        {"close box", [](TFormPesqPatronal* d) { d->reject(); }, false},
    };
    for (const Caso& c : casos) {
        QList<qint64> abertos; // the list as the picker opened
        // Stands in for the modal run: it shows the picker, records the list as it opened, types
        // "bru" so only code 2 is left, performs the case's action and returns the dialog's
        // result.
        const auto dirige = [&](QDialog* d) {
            auto* p = qobject_cast<TFormPesqPatronal*>(d);
            p->show();
            abertos = listados(p);
            QTest::keyClicks(child<QLineEdit>(p, "TxtNome"), QStringLiteral("bru"));
            c.age(p);
            return p->result();
        };
        prompter.onDialog(dirige);
        // Returns code 2 when the action chooses, and nullopt when it does not.
        const std::optional<qint64> escolha = PesquisaPatronal(nullptr);
        EXPECT_EQ(escolha, c.escolhe ? std::optional<qint64>(2) : std::nullopt) << c.nome;
        EXPECT_EQ(abertos, (QList<qint64>{1, 2, 3})) << c.nome;
        // The picker answering the legal name opens in order of names.
        prompter.onDialog(dirige);
        // The second lookup returns the legal name instead of the code, and its list opens in name
        // order.
        const std::optional<QString> nome = PesquisaRazaoSocialPatronal(nullptr);
        EXPECT_EQ(nome, c.escolhe ? std::optional<QString>(QStringLiteral("Bruno Transportes")) : std::nullopt) << c.nome;
        EXPECT_EQ(abertos, (QList<qint64>{2, 3, 1})) << c.nome;
        // After each lookup, no picker instance remains.
        EXPECT_EQ(forms::instance<TFormPesqPatronal>(), nullptr) << c.nome;
    }
}

TEST_F(EmployerPicker, AnotherReturnColumnAndOnlyActiveEmployers)
{
    dialog = new TFormPesqPatronal;
    // Setting the flag reruns the search at once, dropping the inactive code 1.
    dialog->setSomenteAtivos(true); // searches again at once
    EXPECT_EQ(listados(), (QList<qint64>{2, 3}));
    // Activating the last row, code 3, sets both the chosen code and the chosen legal name.
    dialog->qrPesquisa->last();
    Q_EMIT child<dbui::DBGrid>(dialog, "DBGrid1")->rowActivated();
    EXPECT_EQ(dialog->razaoSocialEscolhida(), std::optional<QString>(QStringLiteral("José Ferragens")));
    EXPECT_EQ(dialog->escolhido(), std::optional<qint64>(3));
    // An empty list chooses nothing.
    delete dialog.data();
    dialog = new TFormPesqPatronal;
    QTest::keyClicks(child<QLineEdit>(dialog, "TxtNome"), QStringLiteral("zzz"));
    EXPECT_TRUE(listados().isEmpty());
    // escolhe on an empty list sets neither answer.
    dialog->escolhe();
    EXPECT_FALSE(dialog->escolhido().has_value());
    EXPECT_FALSE(dialog->razaoSocialEscolhida().has_value());
}

TEST_F(EmployerPicker, TheEditorsSearchMovesToTheChosenEmployerOnly)
{
    session().NivelUsuario = 9;
    auto* editor = forms::create<TformCadPatronal>();
    mostraAtivo(editor);
    editor->tbCadastro->locate(QStringLiteral("Patronal_ID"), 1);
    // A rejected picker leaves the editor on employer 1.
    prompter.onDialog([](QDialog* d) {
        d->reject();
        return int(QDialog::Rejected);
    });
    child<QToolButton>(editor, "btnProcura")->click();
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Patronal_ID")).toInt(), 1);
    prompter.onDialog([](QDialog* d) {
        auto* p = qobject_cast<TFormPesqPatronal*>(d);
        // Typing 3 in the code box and choosing moves the editor to employer 3.
        QTest::keyClicks(child<QLineEdit>(p, "TxtCodigo"), QStringLiteral("3"));
        p->escolhe();
        return p->result();
    });
    child<QToolButton>(editor, "btnProcura")->click();
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Patronal_ID")).toInt(), 3);
    // The editor is not held by the fixture, so this test deletes it itself.
    delete editor;
}
