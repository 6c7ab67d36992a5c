/*
 * Drives the member editor TformCadSocio through its slots, widgets and dataset, then checks the
 * prompter's messages and rows read back with SQL. The MemberEditor fixture gives each test a
 * temporary database, a FakePrompter that records messages and answers dialogs through scripted
 * handlers, a settings file in a temporary directory, a frozen clock and three employers. An
 * ImpressosGravados installed for the fixture's lifetime turns the editor's print requests into
 * entries of eventos, which tests compare with the prints they expect. Employment adds a seeded
 * member shown on the employer tab, and Photos adds helpers that write image files and read back
 * the stored format.
 */
#include "core/config/Settings.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "members_helpers.h"
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Clock.h"
#include "registries/members/CadDep.h"
#include "registries/members/CadPatSocio.h"
#include "registries/members/CadSocio.h"
#include "support/FakePickers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace members_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// A CPF the editor accepts as valid, shared by new members and seeded rows so that the duplicate
// tests can build a clash with it.
const QString kCpfValido = QStringLiteral("529.982.247-25");

// The member editor's prints, recorded instead of printed; installed while it lives.
class ImpressosGravados : public members::ImpressosSocio {
public:
    explicit ImpressosGravados(QStringList& eventos) : m_eventos(eventos) { members::setImpressosSocio(this); }
    ~ImpressosGravados() override { members::setImpressosSocio(nullptr); }
    void carteirinha(TformCadSocio&, bool pdf) override { m_eventos << QStringLiteral("carteirinha") + (pdf ? " pdf" : ""); }
    void carteirinhaDependente(TformCadSocio&, bool pdf) override
    {
        m_eventos << QStringLiteral("carteirinha do dependente") + (pdf ? " pdf" : "");
    }
    void carta(TformCadSocio&) override { m_eventos << QStringLiteral("carta"); }

private:
    // Refers to the fixture's list, which must outlive this object.
    QStringList& m_eventos;
};

class MemberEditor : public ::testing::Test {
public:
    // Each test starts at level 9, with its own settings file in the temporary directory and the
    // clock fixed at 2026-03-15 10:00. Employers 12 and 13 are active; 14 is passed false, and
    // later tests treat it as no longer active.
    void SetUp() override
    {
        session().NivelUsuario = 9;
        ensureFoldedColumns();
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        employer(12, QStringLiteral("Transportes Alfa"));
        employer(13, QStringLiteral("Avícola Beta"));
        employer(14, QStringLiteral("Fechada Ltda"), false);
    }
    void TearDown() override
    {
        // The editor goes first, while the settings file and the clock are still as it saw them.
        delete form.data();
        settings::setFile({});
        sysclock::setNow({});
    }
    // Unlike forms::make, the editor is created, shown and made the active window, so focus
    // changes and typed keys reach its fields; a failed wait is ignored.
    TformCadSocio* open(int tipo = 0)
    {
        form = forms::create<TformCadSocio>(nullptr, tipo);
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
        return form;
    }
    // A new member with every required field, not yet saved.
    void novo(const QString& nome = QStringLiteral("Novo Sócio"), const QString& cpf = kCpfValido)
    {
        form->btnNovoClick();
        form->qrCadastro->setValue(QStringLiteral("Nome"), nome);
        form->qrCadastro->setValue(QStringLiteral("EstadoCivil_ID"), 1);
        form->qrCadastro->setValue(QStringLiteral("CPF"), cpf);
        form->qrCadastro->setValue(QStringLiteral("Naturalidade_ID"),
                                   db::scalar(QStringLiteral("SELECT MIN(Municipio_ID) FROM Municipios")));
    }
    // Counts the members of one type, used to see whether a save added a row.
    int count(int tipo) { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Tipo_ID = ?"), {tipo}).toInt(); }

    TempDatabase database;
    FakePrompter prompter;
    QTemporaryDir dir;
    QPointer<TformCadSocio> form;
    // Declared before impressos, so the list exists when the recorder binds to it and is destroyed
    // only after the recorder has unregistered.
    QStringList eventos;
    ImpressosGravados impressos{eventos};
};

// Each card item of the editor asks the member prints for its own card, printed or as PDF.
TEST_F(MemberEditor, CardItemsAskForTheirPrint)
{
    open();
    const std::pair<const char*, const char*> itens[] = {
        {"Imprimir1", "carteirinha"},
        {"N1", "carteirinha pdf"},
        {"Imprimir2", "carteirinha do dependente"},
        {"SalvarcomoPDF1", "carteirinha do dependente pdf"},
    };
    for (const auto& [item, impresso] : itens) {
        // Cleared each time, so one trigger must record exactly one print.
        eventos.clear();
        child<QAction>(form, QString::fromLatin1(item))->trigger();
        EXPECT_EQ(eventos, QStringList{QString::fromLatin1(impresso)}) << item;
    }
}

// The members' table found damaged after the start (its page spoilt meanwhile): one click on
// "Sócios" opens the editor, whose index and table both meet the damage, and the clerk is shown
// one box, not one per read.
TEST_F(MemberEditor, DamageMetAsTheEditorOpensIsShownInOneBox)
{
    member(0, 1, QStringLiteral("Ana Lima"));
    member(0, 2, QStringLiteral("Bruno Reis"));
    const QString file = database.file();
    // The page size in bytes, used to find where each page starts in the file.
    const qint64 pageSize = db::scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    // The table and each of its indexes, a page each with so few rows.
    QList<qint64> roots;
    {
        // Root pages of the Socios table and its indexes; rootpage > 0 skips entries of
        // sqlite_master that own no page.
        QSqlQuery q = db::exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE tbl_name = 'Socios' AND rootpage > 0"));
        while (q.next())
            roots << q.value(0).toLongLong();
    }
    ASSERT_FALSE(roots.isEmpty());
    // Closed while the pages are spoilt, so that nothing read before stands in for them.
    db::close();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (const qint64 root : std::as_const(roots)) {
            // SQLite numbers pages from 1, so page n starts at (n - 1) times the page size: with
            // 4096-byte pages, root page 3 starts at byte 8192.
            ASSERT_TRUE(f.seek((root - 1) * pageSize));
            // The whole page is overwritten, so SQLite cannot read it as a valid page.
            ASSERT_EQ(f.write(QByteArray(pageSize, '\xff')), pageSize);
        }
    }
    db::open(file);
    // forms::open takes the menu's path, so the index and the table are both read while the editor
    // opens.
    forms::open<TformCadSocio>(); // the menu item "Sócios"
    form = forms::instance<TformCadSocio>();
    // On failure, every text shown is joined with "|" so that each box that appeared can be seen.
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.shown().at(0).text,
              QStringLiteral("Erro no banco de dados: o arquivo do banco de dados está danificado."));
}

// Type 0 has members 3, 10 and 7, and type 1 has member 50. The editor opens on 10, the highest of
// its own type, ignoring 50. Previous then reaches 7, since the numbers, not the insertion order,
// set the sequence.
TEST_F(MemberEditor, OpensOnTheHighestNumberAndMovesByKeys)
{
    member(0, 3, QStringLiteral("Carla"));
    member(0, 10, QStringLiteral("Davi"));
    member(0, 7, QStringLiteral("Bruno"));
    member(1, 50, QStringLiteral("Usuário"));
    open();
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtCodigo")->text(), QStringLiteral("10"));
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtNome")->text(), QStringLiteral("Davi"));
    EXPECT_EQ(child<QTabWidget>(form, "pageCadastro")->currentWidget(), child<QWidget>(form, "tabDetalhes"));
    // The highest member is the last one, so Next is disabled on opening.
    EXPECT_FALSE(child<QToolButton>(form, "btnProximo")->isEnabled());
    form->btnAnteriorClick();
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtNome")->text(), QStringLiteral("Bruno"));
    form->btnPrimeiroClick();
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtNome")->text(), QStringLiteral("Carla"));
    EXPECT_FALSE(child<QToolButton>(form, "btnAnterior")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(form, "btnUltimo")->isEnabled());
    // One member at a time is read.
    EXPECT_EQ(form->qrCadastro->recordCount(), 1);
}

// Numbers are counted per type: type 0 has 1 and 2, so the next is 3; type 1 has 10, so the next
// is 11; type 2 has none, so it gets 1.
TEST_F(MemberEditor, NewNumbersAreCountedPerType)
{
    member(0, 1, QStringLiteral("A"));
    member(0, 2, QStringLiteral("B"));
    member(1, 10, QStringLiteral("U"));
    struct Case {
        int tipo;
        int esperado;
    } cases[] = {{0, 3}, {1, 11}, {2, 1}};
    for (const Case& c : cases) {
        open(c.tipo);
        // An empty CPF is enough here, because the insert is only inspected, never saved.
        novo(QStringLiteral("Novo %1").arg(c.tipo), QString());
        EXPECT_EQ(form->qrCadastro->value(QStringLiteral("Socio_ID")).toInt(), c.esperado) << c.tipo;
        // The defaults of a new member.
        EXPECT_EQ(form->qrCadastro->value(QStringLiteral("DataCadastro")).toString(), QStringLiteral("2026-03-15"));
        EXPECT_EQ(form->qrCadastro->value(QStringLiteral("Ativo")).toInt(), 1);
        EXPECT_EQ(form->qrCadastro->value(QStringLiteral("Cargo_ID")).toInt(), 3);
        EXPECT_EQ(form->qrCadastro->value(QStringLiteral("Setor_ID")).toInt(), 1);
        EXPECT_EQ(form->qrCadastro->value(QStringLiteral("Nacionalidade_ID")).toInt(), 1);
        form->qrCadastro->cancel();
        delete form.data();
    }
}

// Each case starts from a complete new member and breaks one thing. The expected text is the first
// message of the chain, and exactly one message may appear. User member 9 holds a CPF for the
// duplicate warning, which is tested across types.
TEST_F(MemberEditor, SaveChainInItsOrder)
{
    member(1, 9, QStringLiteral("Usuária Com CPF"), true, QStringLiteral("111.444.777-35"));
    struct Case {
        const char* what;
        std::function<void(MemberEditor&)> prepara;
        // An empty text means the save is expected to go through.
        QString texto; // empty: saved
        QString titulo;
        ui::Icon icone;
    };
    const QList<Case> cases = {
        {"level 7", [](MemberEditor&) { session().NivelUsuario = 7; }, QStringLiteral("Sem acesso para gravar os dados!"),
         QStringLiteral("Atenção"), ui::Icon::Warning},
        {"no joining date",
         [](MemberEditor& t) {
             // Both fields are cleared, and the joining date is the one reported, which shows that
             // its check comes before the marital status.
             t.form->qrCadastro->setValue(QStringLiteral("DataCadastro"), QVariant());
             t.form->qrCadastro->setValue(QStringLiteral("EstadoCivil_ID"), QVariant());
         },
         QStringLiteral("Campo Data Cadastro em branco."), QStringLiteral("Erro"), ui::Icon::Error},
        {"no marital status", [](MemberEditor& t) { t.form->qrCadastro->setValue(QStringLiteral("EstadoCivil_ID"), QVariant()); },
         QStringLiteral("Campo Estado Civil em branco."), QStringLiteral("Erro"), ui::Icon::Error},
        {"no CPF", [](MemberEditor& t) { t.form->qrCadastro->setValue(QStringLiteral("CPF"), QVariant()); },
         QStringLiteral("Campo CPF deve ser preenchido!"), QStringLiteral("Erro"), ui::Icon::Error},
        {"no CPF at the installation that may",
         [](MemberEditor& t) {
             // The union's CNPJ is set equal to the installation's CNPJEspecial setting. The
             // editor is then opened again, and a member without a CPF is expected to save.
             db::exec(QStringLiteral("UPDATE Sindicato SET CNPJ = '11.222.333/0001-81'"));
             settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("CNPJEspecial"),
                                QStringLiteral("11.222.333/0001-81"));
             delete t.form.data();
             t.open();
             t.novo(QStringLiteral("Sem CPF"), QString());
         },
         QString(), QString(), ui::Icon::None},
        {"invalid CPF checked again",
         [](MemberEditor& t) { t.form->qrCadastro->setValue(QStringLiteral("CPF"), QStringLiteral("123.456.789-00")); },
         QStringLiteral("CPF inválido!"), QStringLiteral("Atenção"), ui::Icon::Warning},
        {"CPF of a user member, warning on",
         [](MemberEditor& t) {
             // With the warning on, a CPF written without punctuation is expected to match the
             // punctuated CPF of user member 9, a member of another type.
             db::exec(QStringLiteral("UPDATE Sindicato SET AvisoSocioRepetido = 1"));
             delete t.form.data();
             t.open();
             t.novo(QStringLiteral("Repetido"), QStringLiteral("11144477735"));
         },
         QStringLiteral("Atenção! Já existe um sócio cadastrado com esse CPF."), QStringLiteral("Alerta"), ui::Icon::Warning},
        {"CPF of a user member, warning off",
         [](MemberEditor& t) { t.form->qrCadastro->setValue(QStringLiteral("CPF"), QStringLiteral("111.444.777-35")); },
         QString(), QString(), ui::Icon::None},
        {"CTPS required",
         [](MemberEditor& t) {
             // A required CTPS is switched on in the union row; the editor is reopened and a fresh
             // complete member, with no CTPS, is made.
             db::exec(QStringLiteral("UPDATE Sindicato SET CTPSObrigatorio = 1"));
             delete t.form.data();
             t.open();
             t.novo();
         },
         QStringLiteral("Campo CTPS deve ser preenchido!"), QStringLiteral("Erro"), ui::Icon::Error},
        {"no town of birth", [](MemberEditor& t) { t.form->qrCadastro->setValue(QStringLiteral("Naturalidade_ID"), QVariant()); },
         QStringLiteral("Campo Naturalidade em branco."), QStringLiteral("Erro"), ui::Icon::Error},
    };
    for (const Case& c : cases) {
        // Each case restores the union row, the installation setting and the level, so one case's
        // preparation does not leak into the next.
        db::exec(QStringLiteral("UPDATE Sindicato SET AvisoSocioRepetido = 0, CTPSObrigatorio = 0, CNPJ = NULL"));
        settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("CNPJEspecial"), QString());
        session().NivelUsuario = 9;
        open();
        novo();
        c.prepara(*this);
        prompter.clear();
        const int antes = count(0);
        // gravar is called directly, and the chain runs until its first refusal or the save.
        form->gravar();
        if (c.texto.isEmpty()) {
            EXPECT_EQ(count(0), antes + 1) << c.what << " " << prompter.lastText().toStdString();
            EXPECT_FALSE(form->qrCadastro->isEditing()) << c.what;
        } else {
            ASSERT_FALSE(prompter.shown().isEmpty()) << c.what;
            EXPECT_EQ(prompter.shown().first().text, c.texto) << c.what;
            EXPECT_EQ(prompter.shown().first().title, c.titulo) << c.what;
            EXPECT_EQ(prompter.shown().first().icon, c.icone) << c.what;
            // Checked after the first message, so a case that shows two boxes fails here.
            EXPECT_EQ(prompter.shown().size(), 1) << c.what;
            EXPECT_EQ(count(0), antes) << c.what;
            // A refused save leaves the row being edited, so it can be corrected.
            EXPECT_TRUE(form->qrCadastro->isEditing()) << c.what;
        }
        form->qrCadastro->cancel();
        delete form.data();
    }
}

// The CPF is typed into the field, which is then left by moving focus to txtRG, and that runs the
// field's exit check. Valid numbers are stored punctuated whatever spacing was typed; invalid ones
// stay as typed, with a message.
TEST_F(MemberEditor, CpfTypedWithOrWithoutPunctuation)
{
    member(0, 1, QStringLiteral("Ana"));
    open();
    struct Case {
        const char* digitado;
        const char* gravado;
        bool valido;
    } cases[] = {
        {"52998224725", "529.982.247-25", true},
        {"529.982.247-25", "529.982.247-25", true},
        {"529 982 247 25", "529.982.247-25", true},
        {"52998224724", nullptr, false},
        {"abc", nullptr, false},
    };
    for (const Case& c : cases) {
        // The member is edited afresh on each pass and cancelled at the end, so no typed CPF is
        // saved.
        form->btnAlteraClick();
        prompter.clear();
        child<dbui::DBEdit>(form, "txtCPF")->setFocus();
        child<dbui::DBEdit>(form, "txtCPF")->selectAll();
        QTest::keyClicks(child<dbui::DBEdit>(form, "txtCPF"), QString::fromLatin1(c.digitado));
        child<dbui::DBEdit>(form, "txtRG")->setFocus();
        if (c.valido) {
            EXPECT_TRUE(prompter.shown().isEmpty()) << c.digitado;
            EXPECT_EQ(form->qrCadastro->value(QStringLiteral("CPF")).toString(), QString::fromLatin1(c.gravado)) << c.digitado;
        } else {
            EXPECT_EQ(prompter.lastText(), QStringLiteral("CPF inválido!")) << c.digitado;
            // The invalid text stays in the field rather than being replaced by the stored value.
            EXPECT_EQ(child<dbui::DBEdit>(form, "txtCPF")->text(), QString::fromLatin1(c.digitado)) << c.digitado;
        }
        form->qrCadastro->cancel();
    }
}

// With the duplicate warning on, the same CPF under member 1 of type 0 and member 4 of type 2 is
// not reported when member 1 is saved with its CPF unchanged.
TEST_F(MemberEditor, EditingWithoutTouchingTheCpfIsNoDuplicate)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET AvisoSocioRepetido = 1"));
    member(0, 1, QStringLiteral("Ana"), true, kCpfValido);
    member(2, 4, QStringLiteral("Ana (funcionária)"), true, kCpfValido);
    open();
    form->btnAlteraClick();
    form->qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Ana Maria"));
    form->gravar();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(memberValue(0, 1, QStringLiteral("Nome")).toString(), QStringLiteral("Ana Maria"));
}

// situacao maps a type and the active, cancelled and dismissed flags to a text, a colour and a
// blink flag. For type 0, cancelled wins over every other flag, and dismissal shows red and
// blinking. For type 1, cancelled and then inactive are red. Type 2 gets an empty text with an
// invalid colour.
TEST(MemberSituation, TextsPerState)
{
    const QColor red(Qt::red), blue(Qt::blue);
    struct Case {
        int tipo;
        bool ativo, cancelado, demitido;
        members::Situacao esperado;
    } cases[] = {
        {0, true, false, false, {QStringLiteral("TRABALHANDO"), blue, false}},
        {0, false, false, false, {QStringLiteral("TRABALHANDO e INATIVO"), blue, false}},
        {0, true, false, true, {QStringLiteral("DEMITIDO e ATIVO"), red, true}},
        {0, false, false, true, {QStringLiteral("DEMITIDO"), red, true}},
        {0, true, true, false, {QStringLiteral("CANCELADO"), red, true}},
        {0, false, true, true, {QStringLiteral("CANCELADO"), red, true}},
        {1, true, true, false, {QStringLiteral("CANCELADO"), red, true}},
        {1, true, false, false, {QStringLiteral("ATIVO"), blue, false}},
        {1, false, false, true, {QStringLiteral("INATIVO"), red, true}},
        {2, true, true, true, {QString(), QColor(), false}},
    };
    // Situacao is compared whole, so the text, the colour and the blink flag must all match.
    for (const Case& c : cases)
        EXPECT_EQ(members::situacao(c.tipo, c.ativo, c.cancelado, c.demitido), c.esperado)
            << c.tipo << c.ativo << c.cancelado << c.demitido;
}

// ---- Employment periods

class Employment : public MemberEditor {
protected:
    // Member 5 is seeded with false in the flag that ativo() later reads. The editor opens on it
    // as the only member, and the employer tab is brought forward.
    void SetUp() override
    {
        MemberEditor::SetUp();
        member(0, 5, QStringLiteral("Elisa"), false);
        open();
        child<QTabWidget>(form, "pageCadastro")->setCurrentWidget(child<QWidget>(form, "tabPatronais"));
    }
    // Types one period in the employment dialog and saves it; then the dialog is closed.
    void digitaPeriodo(qint64 patronal, const QString& admissao, const QString& demissao = {}, bool alterar = false)
    {
        // The handler writes into the editor's own qrPatronalSocio, which the dialog edits, then
        // saves. An empty dismissal date becomes null.
        prompter.onDialog([=, this](QDialog* d) {
            auto* dlg = qobject_cast<TformCadPatSocio*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            form->qrPatronalSocio->setValue(QStringLiteral("Patronal_ID"), patronal);
            form->qrPatronalSocio->setValue(QStringLiteral("DataAdmissao"), admissao);
            form->qrPatronalSocio->setValue(QStringLiteral("DataDemissao"), demissao.isEmpty() ? QVariant() : QVariant(demissao));
            child<QPushButton>(dlg, "btnGrava")->click();
            child<QPushButton>(dlg, "btnCancela")->click();
            return dlg->result();
        });
        // alterar opens the dialog on the current period through SpeedButton6; otherwise btnIncPat
        // adds a new period.
        if (alterar)
            child<QPushButton>(form, "SpeedButton6")->click();
        else
            child<QPushButton>(form, "btnIncPat")->click();
    }
    // Reads the stored Ativo of member 5, the value that period changes update.
    int ativo() { return memberValue(0, 5, QStringLiteral("Ativo")).toInt(); }
};

// F2 in the dialog's employer list asks the program's employer picker among the active
// employers; the one chosen is set and listed even when no longer active, and leaving the
// picker without a choice keeps it.
TEST_F(Employment, F2AsksThePickerOfActiveEmployers)
{
    // FakePickers answers the employer picker in queue order and records each call: the first F2
    // gets 14, and the second gets no choice.
    testing_support::FakePickers pickers;
    pickers.answer(14); // "Fechada Ltda", no longer active
    pickers.answer(std::nullopt);
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TformCadPatSocio*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        auto* lista = child<dbui::DBLookupCombo>(dlg, "lcbPatronal");
        QTest::keyClick(lista, Qt::Key_F2);
        // Employer 14 is set even though it is inactive, and the list shows it as "name (number)".
        EXPECT_EQ(form->qrPatronalSocio->value(QStringLiteral("Patronal_ID")).toLongLong(), 14);
        EXPECT_EQ(lista->currentText(), QStringLiteral("Fechada Ltda (14)"));
        QTest::keyClick(lista, Qt::Key_F2);
        // The second F2 ends without a choice, so 14 stays.
        EXPECT_EQ(form->qrPatronalSocio->value(QStringLiteral("Patronal_ID")).toLongLong(), 14);
        child<QPushButton>(dlg, "btnCancela")->click();
        return dlg->result();
    });
    child<QPushButton>(form, "btnIncPat")->click();
    // Both calls asked for the active employers only.
    EXPECT_EQ(pickers.calls, (QStringList{QStringLiteral("patronal ativos"), QStringLiteral("patronal ativos")}));
}

// Periods are listed newest admission first, and the newest one decides Active. An open 2015
// period makes the member active, and a newer period closed in 2024 makes it inactive. Deleting
// that newer period makes the member active again. Closing the 2015 period while an open 2020
// period is the newest leaves the member active.
TEST_F(Employment, AddChangeAndDeleteFollowTheCurrentPeriod)
{
    digitaPeriodo(12, QStringLiteral("2015-01-10"));
    EXPECT_EQ(ativo(), 1);
    EXPECT_EQ(child<members::StatusPane>(form, "RzStatusPane1")->situacao().texto, QStringLiteral("TRABALHANDO"));
    EXPECT_EQ(form->qrPatronalSocio->recordCount(), 1);
    // A newer period, closed: the member is no longer active.
    digitaPeriodo(13, QStringLiteral("2020-03-01"), QStringLiteral("2024-06-30"));
    EXPECT_EQ(ativo(), 0);
    // first() is the newest period; the situation is refreshed by hand after moving to it.
    form->qrPatronalSocio->first();
    form->MostraSituacao();
    EXPECT_EQ(child<members::StatusPane>(form, "RzStatusPane1")->situacao().texto, QStringLiteral("DEMITIDO"));
    EXPECT_TRUE(child<members::StatusPane>(form, "RzStatusPane1")->situacao().pisca);
    // Deleting the newest makes the older, open period the current one.
    form->qrPatronalSocio->first();
    prompter.answer(ui::Yes);
    // SpeedButton7 deletes the current period after a question naming its employer, here 13,
    // "Avícola Beta".
    child<QPushButton>(form, "SpeedButton7")->click();
    EXPECT_TRUE(
        prompter.lastText().startsWith(QStringLiteral("Deseja realmente excluir o Período trabalhado na empresa Avícola Beta")));
    EXPECT_EQ(ativo(), 1);
    EXPECT_EQ(form->qrPatronalSocio->recordCount(), 1);
    // Changing the old period while a newer one is open leaves the member active.
    digitaPeriodo(13, QStringLiteral("2020-03-01"));
    // last() is the oldest period, at employer 12, which the change below closes.
    form->qrPatronalSocio->last();
    EXPECT_EQ(form->qrPatronalSocio->value(QStringLiteral("Patronal_ID")).toInt(), 12);
    digitaPeriodo(12, QStringLiteral("2015-01-10"), QStringLiteral("2019-12-31"), true);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT DataDemissao FROM PatronalSocio WHERE Patronal_ID = 12")).toString(),
              QStringLiteral("2019-12-31"));
    EXPECT_EQ(ativo(), 1);
    // The grid names every employer.
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid3")->cellText(0, 0), QStringLiteral("Avícola Beta"));
}

// The first period at employer 12 ended in 2016, so after the refused second one the member is
// still inactive.
TEST_F(Employment, SecondPeriodAtTheSameEmployerIsRefusedReadably)
{
    digitaPeriodo(12, QStringLiteral("2015-01-10"), QStringLiteral("2016-01-10"));
    prompter.clear();
    digitaPeriodo(12, QStringLiteral("2018-01-10"));
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().first().text,
              QStringLiteral("Este sócio já tem um período trabalhado nesta empresa. Altere o período existente."));
    // Only the first period is stored.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM PatronalSocio")).toInt(), 1);
    EXPECT_EQ(ativo(), 0);
}

// Level 7 is refused. A missing employer, a missing admission date and the inactive employer 14
// are each refused with the message shown. In every case nothing is stored and the dataset is left
// not editing.
TEST_F(Employment, DialogChecksAndLevel)
{
    struct Case {
        int nivel;
        QVariant patronal, admissao;
        const char* texto;
    } cases[] = {
        {7, 12, QStringLiteral("2015-01-10"), "Sem acesso para gravar os dados!"},
        {9, QVariant(), QStringLiteral("2015-01-10"), "Selecione a Empresa deste Sócio."},
        {9, 12, QVariant(), "Selecione a Data de Admissão deste Sócio."},
        {9, 14, QStringLiteral("2015-01-10"), "Selecione a Empresa deste Sócio."}, // not an active employer
    };
    for (const Case& c : cases) {
        session().NivelUsuario = c.nivel;
        prompter.clear();
        // Capturing by reference is enough, because c lives for the whole iteration and the dialog
        // opens and closes inside the click below.
        prompter.onDialog([&](QDialog* d) {
            auto* dlg = qobject_cast<TformCadPatSocio*>(d);
            form->qrPatronalSocio->setValue(QStringLiteral("Patronal_ID"), c.patronal);
            form->qrPatronalSocio->setValue(QStringLiteral("DataAdmissao"), c.admissao);
            child<QPushButton>(dlg, "btnGrava")->click();
            child<QPushButton>(dlg, "btnCancela")->click();
            return dlg->result();
        });
        child<QPushButton>(form, "btnIncPat")->click();
        EXPECT_EQ(prompter.lastText(), QString::fromUtf8(c.texto));
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM PatronalSocio")).toInt(), 0);
        EXPECT_FALSE(form->qrPatronalSocio->isEditing());
    }
}

// While the member itself is being edited, both add buttons are disabled, and calling the slot
// directly opens no dialog. After cancel they are enabled again, while change-dependant stays
// disabled because member 5 has no dependants.
TEST_F(Employment, PagesActOnlyOnASavedMember)
{
    form->btnAlteraClick();
    EXPECT_FALSE(child<QPushButton>(form, "btnIncPat")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "btnIncDep")->isEnabled());
    form->btnIncPatClick(); // nothing opens
    form->qrCadastro->cancel();
    EXPECT_TRUE(child<QPushButton>(form, "btnIncPat")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(form, "btnIncDep")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "btnAltDep")->isEnabled());
}

// ---- Dependants from the member editor

TEST_F(MemberEditor, ModalDependantEditorIsASeparateInstance)
{
    // Member 7 exists under types 0 and 1 with the same number; the dependants seeded under type 1
    // must not be touched by those added from the type 0 editor.
    member(0, 7, QStringLiteral("Carlos"));
    member(1, 7, QStringLiteral("Carla (usuária)"));
    dependant(1, 7, 1, QStringLiteral("Filho da Usuária"));
    dependant(1, 7, 2, QStringLiteral("Outro da Usuária"));
    // The menu's dependant editor, open as the user left it.
    QPointer<TformCadDep> menu = forms::create<TformCadDep>();
    QWidget* parentAntes = menu->parentWidget();
    open();
    child<QTabWidget>(form, "pageCadastro")->setCurrentWidget(child<QWidget>(form, "tabDependentes"));
    QStringList modais;
    auto digita = [&](const QString& nome, QVariant parentesco) {
        // nome and parentesco are copied into the handler, and each run records the CodSocio the
        // modal editor got from the member editor.
        prompter.onDialog([&, nome, parentesco](QDialog* d) {
            auto* dep = d->findChild<TformCadDep*>();
            EXPECT_NE(dep, nullptr);
            EXPECT_NE(dep, menu.data());
            modais << QString::number(dep->CodSocio);
            dep->qrCadastro->setValue(QStringLiteral("Nome"), nome);
            dep->qrCadastro->setValue(QStringLiteral("Parentesco_ID"), parentesco);
            child<QPushButton>(dep, "btnGrava")->click();
            // A refused save keeps the dialog open, so Cancel closes it.
            if (d->result() != QDialog::Accepted)
                child<QPushButton>(dep, "btnCancela")->click();
            return d->result();
        });
        child<QPushButton>(form, "btnIncDep")->click();
    };
    digita(QStringLiteral("Primeiro"), 11);
    digita(QStringLiteral("Segunda"), 4);
    prompter.clear();
    // With no kinship the save is refused, and nothing is stored for this one.
    digita(QStringLiteral("Sem parentesco"), QVariant());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("É necessário selecionar o parentesco deste Dependente"));
    EXPECT_EQ(modais, QStringList({"7", "7", "7"}));
    // Numbered per member and type; the other type's dependants untouched.
    QSqlQuery q =
        db::exec(QStringLiteral("SELECT Tipo_ID, Dependente_ID, Nome FROM Dependentes ORDER BY Tipo_ID, Dependente_ID"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString();
    EXPECT_EQ(rows, QStringList({"0/1/Primeiro", "0/2/Segunda", "1/1/Filho da Usuária", "1/2/Outro da Usuária"}));
    // The page lists only the two dependants of member 7 of type 0.
    EXPECT_EQ(form->qrDependentes->recordCount(), 2);
    EXPECT_TRUE(child<QPushButton>(form, "btnAltDep")->isEnabled());
    // Changing one from the page.
    form->qrDependentes->last();
    // btnAltDep opens the modal editor already in Edit on the current dependant, the last one in
    // the page.
    prompter.onDialog([](QDialog* d) {
        auto* dep = d->findChild<TformCadDep*>();
        EXPECT_TRUE(dep->qrCadastro->state() == db::Dataset::Edit);
        EXPECT_EQ(child<dbui::DBEdit>(dep, "txtNome")->text(), QStringLiteral("Segunda"));
        dep->qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Segunda Alterada"));
        child<QPushButton>(dep, "btnGrava")->click();
        return d->result();
    });
    child<QPushButton>(form, "btnAltDep")->click();
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Nome FROM Dependentes WHERE Tipo_ID = 0 AND Dependente_ID = 2")).toString(),
              QStringLiteral("Segunda Alterada"));
    // The menu's editor is where it was.
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(menu->parentWidget(), parentAntes);
    EXPECT_EQ(forms::instance<TformCadDep>(), menu.data());
    delete menu.data();
}

// From the menu, the dependant editor has no member (CodSocio -1), so the save is refused until
// Socio_ID is set. The first dependant of member 7 then gets number 1, and the member's name
// appears in the label.
TEST_F(MemberEditor, DependantFromTheMenuNeedsAMember)
{
    member(0, 7, QStringLiteral("Carlos"));
    QPointer<TformCadDep> dep = forms::create<TformCadDep>();
    dep->btnNovoClick();
    EXPECT_EQ(dep->CodSocio, -1);
    dep->qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Sem sócio"));
    dep->qrCadastro->setValue(QStringLiteral("Parentesco_ID"), 11);
    dep->gravar();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("É necessário selecionar o sócio deste Dependente"));
    dep->qrCadastro->setValue(QStringLiteral("Socio_ID"), 7);
    dep->gravar();
    EXPECT_FALSE(dep->qrCadastro->isEditing());
    EXPECT_EQ(dep->qrCadastro->value(QStringLiteral("Dependente_ID")).toInt(), 1);
    EXPECT_EQ(child<QLabel>(dep, "lblNomeSocio")->text(), QStringLiteral("Carlos"));
    delete dep.data();
}

// ---- The new member's follow-up

TEST_F(MemberEditor, NewMemberChainEndToEnd)
{
    // With the letter setting on, saving a new type 0 member opens the employment dialog, then the
    // dependant dialog, then prints the letter, in that order.
    db::exec(QStringLiteral("UPDATE Sindicato SET ImprimeCartaCadSoc = 1"));
    open();
    novo(QStringLiteral("Fernanda"));
    // This handler saves an open period at employer 12 from 2026-03-01, which leaves the member
    // active.
    prompter.onDialog([this](QDialog* d) {
        auto* dlg = qobject_cast<TformCadPatSocio*>(d);
        EXPECT_NE(dlg, nullptr);
        eventos << QStringLiteral("patronal");
        if (!dlg)
            return int(QDialog::Rejected);
        form->qrPatronalSocio->setValue(QStringLiteral("Patronal_ID"), 12);
        form->qrPatronalSocio->setValue(QStringLiteral("DataAdmissao"), QStringLiteral("2026-03-01"));
        child<QPushButton>(dlg, "btnGrava")->click();
        child<QPushButton>(dlg, "btnCancela")->click();
        return dlg->result();
    });
    prompter.onDialog([this](QDialog* d) {
        auto* dep = d->findChild<TformCadDep*>();
        EXPECT_NE(dep, nullptr);
        eventos << QStringLiteral("dependente");
        if (!dep)
            return int(QDialog::Rejected);
        dep->qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Filho"));
        dep->qrCadastro->setValue(QStringLiteral("Parentesco_ID"), 11);
        child<QPushButton>(dep, "btnGrava")->click();
        return d->result();
    });
    // The first member of type 0 gets number 1, which the code field shows after the chain.
    form->gravar();
    EXPECT_EQ(eventos, QStringList({"patronal", "dependente", "carta"}));
    EXPECT_EQ(memberValue(0, 1, QStringLiteral("Ativo")).toInt(), 1);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Dependentes WHERE Tipo_ID = 0 AND Socio_ID = 1")).toInt(), 1);
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtCodigo")->text(), QStringLiteral("1"));
    EXPECT_FALSE(form->CadSecundarios);

    // A period closed at once: no letter.
    eventos.clear();
    // The second new member gets number 2, which is checked below.
    novo(QStringLiteral("Gustavo"), QStringLiteral("111.444.777-35"));
    prompter.onDialog([this](QDialog* d) {
        auto* dlg = qobject_cast<TformCadPatSocio*>(d);
        form->qrPatronalSocio->setValue(QStringLiteral("Patronal_ID"), 13);
        form->qrPatronalSocio->setValue(QStringLiteral("DataAdmissao"), QStringLiteral("2026-01-01"));
        // The period closes a month after admission, so the member ends inactive and no letter is
        // printed.
        form->qrPatronalSocio->setValue(QStringLiteral("DataDemissao"), QStringLiteral("2026-02-01"));
        child<QPushButton>(dlg, "btnGrava")->click();
        child<QPushButton>(dlg, "btnCancela")->click();
        return dlg->result();
    });
    form->gravar();
    EXPECT_EQ(eventos, QStringList());
    EXPECT_EQ(memberValue(0, 2, QStringLiteral("Ativo")).toInt(), 0);
}

// The user-member editor has no employer tab, so saving a new member opens only the dependant
// dialog. The handler rejects that dialog, and the member still shows ATIVO.
TEST_F(MemberEditor, UserMembersGetOnlyTheDependantEditor)
{
    open(1);
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("tabPatronais")), nullptr);
    novo(QStringLiteral("Usuária"));
    prompter.onDialog([this](QDialog* d) {
        eventos << (d->findChild<TformCadDep*>() ? QStringLiteral("dependente") : QStringLiteral("outro"));
        return int(QDialog::Rejected);
    });
    form->gravar();
    EXPECT_EQ(eventos, QStringList({"dependente"}));
    EXPECT_EQ(child<members::StatusPane>(form, "RzStatusPane1")->situacao().texto, QStringLiteral("ATIVO"));
}

// ---- Code edit, delete

TEST_F(MemberEditor, TypingAnExistingNumberDuringAnInsertOpensThatMember)
{
    // During an insert, leaving the code field with the number of an existing member switches to
    // editing that member. An unknown number keeps the insert under that number, and zero is
    // refused.
    member(0, 4, QStringLiteral("Quarto"));
    member(0, 8, QStringLiteral("Oitavo"));
    open();
    form->btnNovoClick();
    child<dbui::DBEdit>(form, "txtCodigo")->setFocus();
    child<dbui::DBEdit>(form, "txtCodigo")->selectAll();
    QTest::keyClicks(child<dbui::DBEdit>(form, "txtCodigo"), QStringLiteral("4"));
    child<dbui::DBEdit>(form, "txtNome")->setFocus();
    EXPECT_EQ(form->qrCadastro->state(), db::Dataset::Edit);
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtNome")->text(), QStringLiteral("Quarto"));
    form->qrCadastro->cancel();
    // An unknown number starts a new member with it.
    child<dbui::DBEdit>(form, "txtCodigo")->setFocus();
    child<dbui::DBEdit>(form, "txtCodigo")->selectAll();
    QTest::keyClicks(child<dbui::DBEdit>(form, "txtCodigo"), QStringLiteral("20"));
    child<dbui::DBEdit>(form, "txtNome")->setFocus();
    EXPECT_EQ(form->qrCadastro->state(), db::Dataset::Insert);
    EXPECT_EQ(form->qrCadastro->value(QStringLiteral("Socio_ID")).toInt(), 20);
    // Zero is no number for a new member.
    prompter.clear();
    child<dbui::DBEdit>(form, "txtCodigo")->setFocus();
    child<dbui::DBEdit>(form, "txtCodigo")->selectAll();
    QTest::keyClicks(child<dbui::DBEdit>(form, "txtCodigo"), QStringLiteral("0"));
    child<dbui::DBEdit>(form, "txtNome")->setFocus();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Este campo não pode conter um valor nulo!"));
}

// The editor opens on member 8, the highest. Below the save level, both the button and Ctrl+Delete
// in a field are refused. At level 8, Ctrl+Delete deletes member 8 without a question and moves to
// member 4.
TEST_F(MemberEditor, DeletingNeedsTheSaveLevel)
{
    member(0, 4, QStringLiteral("Quarto"));
    member(0, 8, QStringLiteral("Oitavo"));
    open();
    session().NivelUsuario = 7;
    form->btnExcluiClick();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Sem acesso para gravar os dados!"));
    prompter.clear();
    child<dbui::DBEdit>(form, "txtNome")->setFocus();
    QTest::keyClick(child<dbui::DBEdit>(form, "txtNome"), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Sem acesso para gravar os dados!"));
    EXPECT_EQ(count(0), 2);
    // With the level, Ctrl+Delete deletes without a question and shows the next member.
    session().NivelUsuario = 8;
    prompter.clear();
    QTest::keyClick(child<dbui::DBEdit>(form, "txtNome"), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtNome")->text(), QStringLiteral("Quarto"));

    // The last one deleted (the button asks first): the editor is left empty, only "Novo" to press.
    prompter.answer(ui::Yes);
    // The button asks first, and the queued Yes answers it.
    form->btnExcluiClick();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja realmente excluir o registro?"));
    EXPECT_EQ(count(0), 0);
    EXPECT_TRUE(child<dbui::DBEdit>(form, "txtNome")->text().isEmpty());
    EXPECT_TRUE(child<QToolButton>(form, "btnNovo")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(form, "btnAltera")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(form, "btnExclui")->isEnabled());
}

// ---- Photos

class Photos : public MemberEditor {
protected:
    // Writes a white image with a red top-left pixel into the temporary directory, in the given
    // format, and returns its path.
    QString grava(const char* nome, const char* formato, int largura, int altura)
    {
        QImage img(largura, altura, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixelColor(0, 0, Qt::red);
        const QString path = dir.filePath(QString::fromLatin1(nome));
        img.save(path, formato);
        return path;
    }
    // Finds the format from the bytes themselves, as QImageReader detects it, with no file name to
    // go by.
    static QByteArray formatoDe(const QByteArray& bytes)
    {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        return QImageReader::imageFormat(&b);
    }
};

// With RotacionaImagem off, the file's own bytes are stored. With it on, the image is turned a
// quarter, so 40x20 becomes 20x40. A 400x200 JPEG turns to 200x400, taller than 300, so it is
// scaled to 300 high keeping its shape: 200 × 300 / 400 = 150 wide. The same image as BMP stays
// 200x400.
TEST_F(Photos, StoredAsChosenOrTurned)
{
    member(0, 1, QStringLiteral("Com Foto"), true, kCpfValido);
    struct Case {
        const char* arquivo;
        const char* formato;
        int largura, altura;
        bool rotaciona;
        QByteArray formatoGravado;
        QSize tamanho; // empty: the file's own bytes
    } cases[] = {
        {"f.bmp", "BMP", 40, 20, false, "bmp", {}},
        {"f.jpg", "JPEG", 40, 20, false, "jpeg", {}},
        {"g.bmp", "BMP", 40, 20, true, "bmp", {20, 40}},
        {"g.jpg", "JPEG", 40, 20, true, "jpeg", {20, 40}},
        // Taller than 300 pixels once turned: brought down to 300 high.
        {"h.jpeg", "JPEG", 400, 200, true, "jpeg", {150, 300}},
        // A bitmap is never scaled.
        {"h.bmp", "BMP", 400, 200, true, "bmp", {200, 400}},
    };
    for (const Case& c : cases) {
        // The setting is changed before the editor is opened for each case.
        db::exec(QStringLiteral("UPDATE Sindicato SET RotacionaImagem = ?"), {c.rotaciona ? 1 : 0});
        open();
        const QString path = grava(c.arquivo, c.formato, c.largura, c.altura);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        // The queued path answers the file dialog that the photo button opens.
        prompter.answerFile(path);
        child<QPushButton>(form, "btnFoto")->click();
        // Choosing a photo puts the member into edit.
        ASSERT_TRUE(form->qrCadastro->isEditing()) << c.arquivo;
        form->gravar();
        EXPECT_FALSE(form->qrCadastro->isEditing()) << c.arquivo << prompter.lastText().toStdString();
        const QByteArray gravado = memberValue(0, 1, QStringLiteral("Foto")).toByteArray();
        EXPECT_EQ(formatoDe(gravado), c.formatoGravado) << c.arquivo;
        // An empty size marks the cases where the stored bytes must equal the file's bytes.
        if (c.tamanho.isEmpty()) {
            EXPECT_EQ(gravado, original) << c.arquivo;
        } else {
            QImage lida;
            ASSERT_TRUE(lida.loadFromData(gravado)) << c.arquivo;
            EXPECT_EQ(lida.size(), c.tamanho) << c.arquivo;
        }
        // The chosen file itself is not changed.
        f.seek(0);
        EXPECT_EQ(f.readAll(), original) << c.arquivo;
        delete form.data();
    }
    // Anything but BMP or JPEG is refused.
    open();
    const QString png = grava("x.png", "PNG", 10, 10);
    prompter.answerFile(png);
    child<QPushButton>(form, "btnFoto")->click();
    // The PNG is refused with a message naming the accepted formats.
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("não é uma imagem BMP ou JPEG")));
}

} // namespace

namespace {

// When the installation's CNPJEspecial equals the CNPJ in Controle, choosing a kinship sets the
// card message. A son who is not disabled gets the children's text. The children's text becomes a
// single space where it does not apply, and hand-written text under "Pai" is kept. Without the
// installation, the message stays as it was.
TEST_F(MemberEditor, CardMessageRuleOfTheOneInstallation)
{
    member(0, 7, QStringLiteral("Carlos"));
    const QString filhos = QStringLiteral("Filho(a) Validade Até 21 anos.");
    // The query is ordered by Parentesco_ID and matches descriptions that start with the given
    // text, so "Filho" can also match longer descriptions beginning with it.
    auto kinship = [](const char* start) {
        return db::scalar(QStringLiteral("SELECT Parentesco_ID FROM Parentescos WHERE Descricao LIKE ? ORDER BY Parentesco_ID"),
                          {QString::fromUtf8(start) + u'%'})
            .toInt();
    };
    struct Case {
        bool instalacao;
        const char* parentesco;
        bool deficiente;
        QString antes, depois;
    } cases[] = {
        {true, "Filho", false, QStringLiteral("Texto à mão"), filhos},
        {true, "Filha", true, filhos, QStringLiteral(" ")},
        {true, "Pai", false, QStringLiteral("Texto à mão"), QStringLiteral("Texto à mão")},
        {true, "Pai", false, filhos, QStringLiteral(" ")},
        {false, "Filho", false, QStringLiteral("Texto à mão"), QStringLiteral("Texto à mão")},
    };
    for (const Case& c : cases) {
        // The CNPJ is written on each pass, so only the installation setting differs between
        // cases.
        db::exec(QStringLiteral("UPDATE Controle SET CNPJ = ?"), {QStringLiteral("11.222.333/0001-81")});
        settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("CNPJEspecial"),
                           c.instalacao ? QStringLiteral("11.222.333/0001-81") : QString());
        QPointer<TformCadDep> dep = forms::make<TformCadDep>();
        dep->btnNovoClick();
        dep->qrCadastro->setValue(QStringLiteral("Socio_ID"), 7);
        dep->qrCadastro->setValue(QStringLiteral("Deficiente"), c.deficiente ? 1 : 0);
        dep->qrCadastro->setValue(QStringLiteral("MsgCarteirinha"), c.antes);
        dep->qrCadastro->setValue(QStringLiteral("Parentesco_ID"), kinship(c.parentesco));
        // The click slot is called after the kinship is set, because the slot is what applies the
        // rule.
        dep->lcbParentescoClick();
        EXPECT_EQ(dep->qrCadastro->value(QStringLiteral("MsgCarteirinha")).toString(), c.depois) << c.parentesco << c.instalacao;
        delete dep.data();
    }
}

} // namespace
