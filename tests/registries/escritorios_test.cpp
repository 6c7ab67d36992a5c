/*
 * Tests the office and association registers through their forms: what the editor requires and in
 * what order when saving, the number mask, the pickers, and the printed and PDF listings. Each
 * test runs against its own temporary database, with a fake prompter that records every message
 * and answers questions, file requests and dialogs. Each fixture sets the session level to 0 and
 * calls garanteColunasBusca before any form is made. The office fixture also fills office 1 with
 * the values the listing tests read back. Forms are held in QPointer members and deleted in
 * TearDown, and the report grids are compared as fixed-width text lines.
 */
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/DBGrid.h"
#include "registries/listings/RelAssociacoes.h"
#include "registries/listings/RelEsc.h"
#include "registries/offices/CadAssociacoes.h"
#include "registries/offices/CadEscrit.h"
#include "registries/offices/Escritorios.h"
#include "registries/offices/PesqAssoc.h"
#include "registries/offices/PesqEsc.h"
#include "registries_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace registries_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

class Offices : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 0; // offices and associations need no level
        garanteColunasBusca();
        tabelasDeApoio();
        // Office 1 gets every field the listing prints, so the listing test can read each one back
        // at a fixed column. Its number is stored already formatted, and the editor shows it as it
        // is while browsing.
        db::exec(QStringLiteral("UPDATE Escritorios SET \"CPF/CNPJ/CEI\" = '11.222.333/0001-81', Telefone = '(11) 3333-1111', "
                                "FAX = '(11) 4444-2222', Endereco = 'Rua Direita', Numero = '12', Bairro = 'Centro', "
                                "CEP = '01000-000', Contato = 'Ana', email = 'sul@contabil.com' WHERE Escritorio_ID = 1"));
    }
    // A QPointer is null for a form that was never made or is already gone, so deleting through
    // data() does nothing in that case.
    void TearDown() override
    {
        delete editor.data();
        delete listagem.data();
    }
    void abreEditor()
    {
        // Each test that edits makes its own editor and calls mostraAtivo on it before clicking
        // any button.
        editor = forms::create<TformCadEscrit>();
        mostraAtivo(editor);
    }
    // Reads the single value of a query as a count.
    qint64 quantos(const QString& sql) { return db::scalar(sql).toLongLong(); }
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformCadEscrit> editor;
    QPointer<TformRelEsc> listagem;
};

} // namespace

TEST(OfficeCode, TheNoOfficeCodeIs8888)
{
    // The office lists in these tests hold this code as SEM ESCRITÓRIO, and new office codes
    // continue after it.
    EXPECT_EQ(escritorios::CodigoSemEscritorio, 8888);
}

TEST_F(Offices, ANewOfficeNeedsTownKindAndSectorInThatOrder)
{
    struct Caso {
        const char* nome;
        QVariant municipio, tipo, setor;
        QString texto;
    };
    // Save checks the town, then the kind, then the sector, and stops at the first one missing.
    // The last case has a kind and a sector but still gets the town message. A sector of 0 counts
    // as none for a new office.
    const Caso casos[] = {
        {"nothing chosen", {}, {}, 0, QStringLiteral("É necessário indicar o município.")},
        {"town only", 3550308, {}, 0, QStringLiteral("É necessário indicar o Tipo da Inscrição.")},
        {"town and kind: sector 0 of a new office", 3550308, 2, 0, QStringLiteral("É necessário indicar o Setor.")},
        {"no town but the rest", {}, 2, 1, QStringLiteral("É necessário indicar o município.")},
    };
    abreEditor();
    for (const Caso& c : casos) {
        child<QToolButton>(editor, "btnNovo")->click();
        // A new office takes one above the highest code: with 1 and 8888 present, that is 8889.
        // Every case starts there, because nothing was saved.
        EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Escritorio_ID")).toInt(), 8889) << c.nome;
        EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Setor_ID")).toInt(), 0) << c.nome;
        editor->tbCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("NOVO"));
        editor->tbCadastro->setValue(QStringLiteral("Municipio_ID"), c.municipio);
        editor->tbCadastro->setValue(QStringLiteral("TipoInscricao_ID"), c.tipo);
        editor->tbCadastro->setValue(QStringLiteral("Setor_ID"), c.setor);
        prompter.clear();
        child<QPushButton>(editor, "btnGrava")->click();
        // Each failing save shows exactly one warning titled Atenção and leaves the record in
        // Insert.
        ASSERT_EQ(prompter.shown().size(), 1) << c.nome;
        EXPECT_EQ(prompter.shown()[0].text, c.texto) << c.nome;
        EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção")) << c.nome;
        EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning) << c.nome;
        EXPECT_EQ(editor->tbCadastro->state(), db::Dataset::Insert) << c.nome;
        // Cancelled so that the next New starts from an empty record instead of the half-filled
        // one.
        editor->tbCadastro->cancel();
    }
    child<QToolButton>(editor, "btnNovo")->click();
    // After New, focus goes to the name edit, and the text typed there is stored in upper case.
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(editor, "DBEdit1"));
    QTest::keyClicks(child<dbui::DBEdit>(editor, "DBEdit1"), QStringLiteral("escritorio novo"));
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Nome")).toString(), QStringLiteral("ESCRITORIO NOVO"));
    editor->tbCadastro->setValue(QStringLiteral("Municipio_ID"), 3550308);
    editor->tbCadastro->setValue(QStringLiteral("TipoInscricao_ID"), 1);
    editor->tbCadastro->setValue(QStringLiteral("Setor_ID"), 3);
    prompter.clear();
    child<QPushButton>(editor, "btnGrava")->click();
    // Streaming the last text puts the unexpected message into the failure output if the save
    // still complains.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(quantos(QStringLiteral("SELECT COUNT(*) FROM Escritorios WHERE Escritorio_ID = 8889")), 1);
}

TEST_F(Offices, TheNumberMaskFollowsTheKindInEditAndInsertAndIsGoneInBrowse)
{
    abreEditor();
    editor->tbCadastro->first();
    // While browsing, the number has no mask and shows exactly as stored.
    EXPECT_TRUE(child<dbui::DBEdit>(editor, "DBEdit9")->inputMask().isEmpty());
    EXPECT_EQ(child<dbui::DBEdit>(editor, "DBEdit9")->text(), QStringLiteral("11.222.333/0001-81"));
    child<QToolButton>(editor, "btnAltera")->click();
    QApplication::processEvents();
    // Entering edit applies the mask that matches the office's current kind.
    EXPECT_EQ(child<dbui::DBEdit>(editor, "DBEdit9")->inputMask(), QStringLiteral("00.000.000/0000-00;_"));
    editor->tbCadastro->setValue(QStringLiteral("TipoInscricao_ID"), 3);
    // The mask follows the kind when focus leaves the kind lookup, so the test moves focus off the
    // lookup after changing the value. Kind 3 gives the eleven-digit mask.
    child<dbui::DBLookupCombo>(editor, "DBLookupComboBox2")->setFocus();
    child<dbui::DBEdit>(editor, "DBEdit11")->setFocus();
    EXPECT_EQ(child<dbui::DBEdit>(editor, "DBEdit9")->inputMask(), QStringLiteral("000.000.000-00;_"));
    child<QPushButton>(editor, "btnCancela")->click();
    QApplication::processEvents();
    // Cancel removes the mask, and moving to another record leaves it off.
    EXPECT_TRUE(child<dbui::DBEdit>(editor, "DBEdit9")->inputMask().isEmpty());
    // A move shows the next office's number without a mask.
    editor->tbCadastro->last();
    EXPECT_TRUE(child<dbui::DBEdit>(editor, "DBEdit9")->inputMask().isEmpty());
}

TEST_F(Offices, AWrongNumberAsksAndYesMovesOnToTheIdentity)
{
    abreEditor();
    child<QToolButton>(editor, "btnAltera")->click();
    // A number the validation rejects, so the question appears when DBEdit9 loses focus.
    editor->tbCadastro->setValue(QStringLiteral("CPF/CNPJ/CEI"), QStringLiteral("11.222.333/0001-00"));
    // The answer is queued before the focus moves, because the question is asked during that move.
    prompter.answer(ui::Yes);
    child<dbui::DBEdit>(editor, "DBEdit9")->setFocus();
    child<dbui::DBEdit>(editor, "DBEdit12")->setFocus();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("CNPJ inválido! Deseja continuar?"));
    // Answering yes sends focus to DBEdit11 (IE/RG), not to DBEdit12 where the test had moved it.
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(editor, "DBEdit11"));
}

TEST_F(Offices, ThePickerListsByPhoneOrFaxAndChoosesOnlyOnEnter)
{
    // Office 2 has a phone and no fax, so one search finds the fax of office 1 and the other the
    // phone of office 2.
    db::exec(QStringLiteral(
        "INSERT INTO Escritorios (Escritorio_ID, Nome, Telefone, FAX) VALUES (2, 'NORTE', '(21) 4444-0000', NULL)"));
    auto* d = new TfrmPesqEsc;
    // Edit3 filters as each key is typed: "(11) 4444" matches only office 1's fax, and "(21)"
    // matches only office 2's phone.
    QTest::keyClicks(child<QLineEdit>(d, "Edit3"), QStringLiteral("(11) 4444"));
    ASSERT_EQ(d->qrPesquisa->recordCount(), 1);
    EXPECT_EQ(d->qrPesquisa->value(QStringLiteral("Escritorio_ID")).toInt(), 1);
    child<QLineEdit>(d, "Edit3")->clear();
    QTest::keyClicks(child<QLineEdit>(d, "Edit3"), QStringLiteral("(21)"));
    ASSERT_EQ(d->qrPesquisa->recordCount(), 1);
    EXPECT_EQ(d->qrPesquisa->value(QStringLiteral("Escritorio_ID")).toInt(), 2);
    delete d;

    abreEditor();
    editor->tbCadastro->first();
    const int antes = editor->tbCadastro->value(QStringLiteral("Escritorio_ID")).toInt();
    // Escape closes the picker without a choice, so the editor stays on the record it had before.
    prompter.onDialog([](QDialog* dialog) {
        auto* p = qobject_cast<TfrmPesqEsc*>(dialog);
        QTest::keyClicks(child<QLineEdit>(p, "Edit2"), QStringLiteral("nor"));
        QTest::keyClick(child<QLineEdit>(p, "Edit2"), Qt::Key_Escape);
        return p->result();
    });
    child<QToolButton>(editor, "btnProcura")->click();
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Escritorio_ID")).toInt(), antes);
    // Return chooses the office found by "nor", and the editor moves to that office.
    prompter.onDialog([](QDialog* dialog) {
        auto* p = qobject_cast<TfrmPesqEsc*>(dialog);
        QTest::keyClicks(child<QLineEdit>(p, "Edit2"), QStringLiteral("nor"));
        QTest::keyClick(child<QLineEdit>(p, "Edit2"), Qt::Key_Return);
        return p->result();
    });
    child<QToolButton>(editor, "btnProcura")->click();
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Escritorio_ID")).toInt(), 2);
}

TEST_F(Offices, TheListingPrintsTheTickedOfficesInTheirLayout)
{
    db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, Endereco, Numero, Municipio_ID) "
                            "VALUES (3, 'ALFA ASSESSORIA', 'Av. Brasil', NULL, 3550308)"));
    // The list starts in name order with every office ticked, and marcados gives the codes in list
    // order.
    listagem = forms::create<TformRelEsc>();
    // Name order at start: ALFA (3), CONTÁBIL SUL (1), SEM ESCRITÓRIO (8888), all ticked.
    ASSERT_EQ(child<QTreeWidget>(listagem, "lvEscritorios")->topLevelItemCount(), 3);
    // The list shows codes with six digits, while the report below prints them with four.
    EXPECT_EQ(child<QTreeWidget>(listagem, "lvEscritorios")->topLevelItem(0)->text(0), QStringLiteral("000003"));
    EXPECT_EQ(listagem->marcados(), (QList<qint64>{3, 1, 8888}));
    // Unticking the third row leaves SEM ESCRITÓRIO out of the report.
    child<QTreeWidget>(listagem, "lvEscritorios")->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    listagem->GeraRelatorio(true);
    ASSERT_EQ(listagem->rpRelatorio.pages().size(), 1);
    const QStringList g = listagem->rpRelatorio.pages()[0].grid();
    // Grid rows are 0-based: the title is at 2, the three header lines at 4 to 6 and the rule at
    // 7. Each office then takes four lines and a rule, so the second office starts at 13.
    EXPECT_EQ(g[2].trimmed(), QStringLiteral("Relatório de Escritorios de Contabilidade ordenado por Nome"));
    EXPECT_EQ(g[4], QStringLiteral("COD  NOME                                         TELEFONE        FAX"));
    EXPECT_EQ(g[5], QStringLiteral("ENDERECO                             CIDADE                     UF     CEP"));
    EXPECT_EQ(g[6], QStringLiteral("PESSOA DE CONTATO        BAIRRO                   E-MAIL"));
    EXPECT_EQ(g[7], QString(80, u'='));
    // First office (ALFA, no number) from line 9, the second from line 14.
    EXPECT_TRUE(g[8].startsWith(QStringLiteral("0003 ALFA ASSESSORIA")));
    // The address fills 37 columns, the city 27 columns from 37, and the UF 2 columns from 64.
    // With no number, ALFA's address is the street alone.
    EXPECT_EQ(g[9].left(37).trimmed(), QStringLiteral("Av. Brasil"));
    EXPECT_EQ(g[9].mid(37, 27).trimmed(), QStringLiteral("São Paulo"));
    EXPECT_EQ(g[9].mid(64, 2), QStringLiteral("SP"));
    EXPECT_EQ(g[12], QString(80, u'='));
    EXPECT_TRUE(g[13].startsWith(QStringLiteral("0001 CONTÁBIL SUL")));
    // Phone starts at column 50 and fax at 66, 14 columns each. The CEP fills the last 9 of the 80
    // columns.
    EXPECT_EQ(g[13].mid(50, 14), QStringLiteral("(11) 3333-1111"));
    EXPECT_EQ(g[13].mid(66, 14), QStringLiteral("(11) 4444-2222"));
    // A street that has a number prints as "street, number".
    EXPECT_EQ(g[14].left(37).trimmed(), QStringLiteral("Rua Direita, 12"));
    EXPECT_EQ(g[14].mid(71, 9), QStringLiteral("01000-000"));
    // Contact fills 25 columns, the district 20 columns from 25, and the e-mail starts at column
    // 50.
    EXPECT_EQ(g[15].left(25).trimmed(), QStringLiteral("Ana"));
    EXPECT_EQ(g[15].mid(25, 20).trimmed(), QStringLiteral("Centro"));
    EXPECT_TRUE(g[15].mid(50).startsWith(QStringLiteral("sul@contabil.com"))) << g[15].toStdString();
    EXPECT_FALSE(listagem->rpRelatorio.pages()[0].grid().join(u'\n').contains(QStringLiteral("SEM ESCRITÓRIO")));

    // Code order.
    child<QComboBox>(listagem, "cbOrdem")->setCurrentText(QStringLiteral("Código"));
    // Switching the order to Código puts office 1 on the first office line.
    listagem->GeraRelatorio(true);
    EXPECT_TRUE(listagem->rpRelatorio.pages()[0].grid()[8].startsWith(QStringLiteral("0001 ")));

    // Nothing ticked: only the message.
    child<QCheckBox>(listagem, "ckTodos")->setChecked(false);
    prompter.clear();
    // With ckTodos unchecked no row is ticked, so generating the report only shows the warning.
    listagem->GeraRelatorio(true);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Selecione pelo menos um escritório!"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
}

TEST_F(Offices, TheListingsFileIsEscritoriosPdfInTheChosenFolder)
{
    QTemporaryDir pasta;
    listagem = forms::create<TformRelEsc>();
    // The folder answer is queued before the click that asks for it.
    prompter.answerFile(pasta.path());
    listagem->btnemailClick();
    ASSERT_EQ(prompter.fileRequests().size(), 1);
    EXPECT_TRUE(prompter.fileRequests()[0].contains(QStringLiteral("Caminho")));
    // The file is named Escritórios.pdf in the chosen folder, and the message gives its path with
    // native separators.
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("Escritórios.pdf"));
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em \"%1\"").arg(QDir::toNativeSeparators(arquivo)));

    const QList<QVariantMap> linhas{{{QStringLiteral("Escritorio_ID"), 1},
                                     {QStringLiteral("Nome"), QStringLiteral("CONTÁBIL SUL")},
                                     {QStringLiteral("Cidade"), QStringLiteral("São Paulo")},
                                     {QStringLiteral("UF"), QStringLiteral("SP")}}};
    // documentoPdf builds only from the rows it is given, so one map is enough. City and UF print
    // joined as "São Paulo - SP".
    const report::Document doc = listagem->documentoPdf(linhas);
    const report::Page& p = doc.pages.value(0);
    for (const char* t :
         {"COD", "NOME", "TELEFONE", "FAX", "ENDEREÇO", "NÚMERO", "CIDADE", "CEP", "BAIRRO", "CONTATO", "E-MAIL",
          "Relatório de Escritórios ordenado por Nome", "CONTÁBIL SUL", "São Paulo - SP", "Halvorin Sistemas", "Página : 1 de 1"})
        EXPECT_TRUE(p.hasText(QString::fromUtf8(t))) << t;

    // A folder not chosen writes nothing and says nothing.
    prompter.clear();
    // An empty answer means no folder was chosen. The file is removed first, so its absence
    // afterwards shows that nothing new was written.
    prompter.answerFile(QString());
    QFile::remove(arquivo);
    listagem->btnemailClick();
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// ---- Associations

namespace {

class Associations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This SetUp does not call tabelasDeApoio.
        session().NivelUsuario = 0;
        garanteColunasBusca();
    }
    void TearDown() override
    {
        delete editor.data();
        delete listagem.data();
    }
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformCadAssociacoes> editor;
    QPointer<TformRelAssoc> listagem;
};

} // namespace

TEST_F(Associations, AnAssociationSavesWithItsCodeAloneAndATypedCodeJumpsToIt)
{
    db::exec(QStringLiteral("INSERT INTO Associacoes (Associacao_ID, Nome) VALUES (41, 'Zeta')"));
    editor = forms::create<TformCadAssociacoes>();
    mostraAtivo(editor);
    child<QToolButton>(editor, "btnNovo")->click();
    // The new code is one above the highest present, so 41 gives 42, and the record saves with no
    // other field filled.
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Associacao_ID")).toInt(), 42);
    child<QPushButton>(editor, "btnGrava")->click();
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Associacoes")).toInt(), 2);
    child<dbui::DBEdit>(editor, "DBEdit1")->setFocus();
    // Selecting all makes the typed 41 replace 42 instead of adding to it.
    child<dbui::DBEdit>(editor, "DBEdit1")->selectAll();
    QTest::keyClicks(child<dbui::DBEdit>(editor, "DBEdit1"), QStringLiteral("41"));
    // Leaving the code field with an existing code moves to that association in Edit state, with
    // its name loaded.
    child<dbui::DBEdit>(editor, "DBEdit2")->setFocus();
    EXPECT_EQ(editor->tbCadastro->state(), db::Dataset::Edit);
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Nome")).toString(), QStringLiteral("Zeta"));
}

TEST_F(Associations, TheListingCutsTheDistrictAndPrintsAStreetWithoutNumberAlone)
{
    db::exec(
        QStringLiteral("INSERT INTO Associacoes (Associacao_ID, Nome, Endereco, Numero, Bairro, Presidente, email, site, "
                       "Municipio_ID) VALUES (2, 'Beta', 'Rua Um', NULL, 'Jardim das Flores do Campo Alto', 'Carlos', "
                       "'beta@assoc.org', 'assoc.org', 3550308), (1, 'Alfa', 'Rua Dois', 45, 'Centro', NULL, NULL, NULL, NULL)"));
    listagem = forms::create<TformRelAssoc>();
    // Code order is the default, and the test switches to name order.
    EXPECT_EQ(child<QComboBox>(listagem, "cbOrdem")->currentText(), QStringLiteral("Código"));
    child<QComboBox>(listagem, "cbOrdem")->setCurrentText(QStringLiteral("Nome"));
    prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    listagem->GeraRelatorio(true);
    ASSERT_EQ(listagem->rpRelatorio.pages().size(), 1);
    const QStringList g = listagem->rpRelatorio.pages()[0].grid();
    EXPECT_EQ(g[2].trimmed(), QStringLiteral("Relatório de Associacoes ordenado por Nome"));
    // Here the rule is at row 8 and the first association starts at 9. Each entry takes five rows,
    // so Beta starts at 14.
    EXPECT_EQ(g[8], QString(80, u'='));
    EXPECT_TRUE(g[9].startsWith(QStringLiteral("0001 Alfa")));
    // Alfa has a number, printed after a comma, while Beta's street prints alone.
    EXPECT_EQ(g[10].left(37).trimmed(), QStringLiteral("Rua Dois, 45"));
    EXPECT_TRUE(g[14].startsWith(QStringLiteral("0002 Beta")));
    EXPECT_EQ(g[15].left(37).trimmed(), QStringLiteral("Rua Um"));
    // The district has 31 characters. Its 30-column field keeps 29 of them plus a blank, and the
    // president starts at column 30.
    EXPECT_EQ(g[16].left(30).trimmed(), QStringLiteral("Jardim das Flores do Campo Al"));
    EXPECT_EQ(g[16].mid(30, 6), QStringLiteral("Carlos"));
    // On the fourth line of the entry, the e-mail starts at column 0 and the site at column 40.
    EXPECT_TRUE(g[17].startsWith(QStringLiteral("beta@assoc.org")));
    EXPECT_EQ(g[17].mid(40, 9), QStringLiteral("assoc.org"));
}

TEST_F(Associations, ThePickerNarrowsByNameAndEscapeChoosesNothing)
{
    db::exec(QStringLiteral("INSERT INTO Associacoes (Associacao_ID, Nome) VALUES (1, 'Associação Ômega'), (2, 'Clube Alfa')"));
    prompter.onDialog([](QDialog* dialog) {
        auto* p = qobject_cast<TfrmPesqAssoc*>(dialog);
        // Typed without accents and in lower case, the text still narrows the list to "Associação
        // Ômega", and Return on the grid chooses it.
        QTest::keyClicks(child<QLineEdit>(p, "Edit2"), QStringLiteral("associacao o"));
        EXPECT_EQ(p->qrPesquisa->recordCount(), 1);
        QTest::keyClick(child<dbui::DBGrid>(p, "DBGrid1"), Qt::Key_Return);
        return p->result();
    });
    // The chosen code comes back in the optional, and Escape gives an empty optional.
    EXPECT_EQ(PesquisaAssociacao(nullptr), std::optional<qint64>(1));
    prompter.onDialog([](QDialog* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return dialog->result();
    });
    EXPECT_FALSE(PesquisaAssociacao(nullptr).has_value());
}
