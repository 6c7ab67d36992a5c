// The receipts windows opened from the "Editar" menu to write off or only to look. Opened to
// look, what writes is hidden as the clerk sees the window (shown and laid out) and does nothing
// when it is pressed anyway, by a click, its drop-down or the grids' own keys; the item chosen
// last decides, also on a window already open.
#include "mainwindow_helpers.h"

#include "app/FormWiring.h"
#include "banking/fees/RecSocioUsuario.h"
#include "banking/receipts/IndicaSociosContribuicao.h"
#include "banking/receipts/Recebimentos.h"
#include "banking/returns/ImportacaoRetornos.h"
#include "platform/ui/Clock.h"
#include "support/Widgets.h"
#include "support/retorno_helpers.h"

#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include <vector>

using testing_support::child;

using namespace mainwindow_testing;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The items of the menu table, by name.
const char* const kBaixar = "Recebimentos1";
const char* const kConsultar = "Recebimento1";
const char* const kConsultarComRetorno = "ConsultarRecebimentoBaixacomRetorno1";
const char* const kBaixarMensalidades = "BaixarRecebimentosSciosUsurios1";
const char* const kConsultarMensalidades = "ConsultarRecebimentosSciosUsurios1";

struct ViewOnlyModes : MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 30)));
        app::wireForms();
        db::exec(S("UPDATE Sindicato SET ControlaConfederativa = 1, ControlaSindical = 1, SindicalAberta = 0, "
                   "ControlaNegocial = 0, ControlaOrcamentaria = 0, ControlaAssociativa = 0, AssociativaAberta = 0, "
                   "Boletos = 1, PreImpresso = 0"));
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca) VALUES "
                   "(42, 'Padaria Central', 'padaria central'), (7, 'Oficina', 'oficina')"));
        db::exec(S("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Convenio) VALUES (1, '104', '123456')"));
        db::exec(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, DataCadastro, Cancelado) VALUES "
                   "(1, 5, 'Ana Lima', '2025-03-15', 0), (1, 8, 'Bruno Reis', '2025-01-10', 0)"));
        dm->abreSindicato();
        addUser(S("ana"), S("segredo-da-ana"), 9);
        openAs(S("ana"), S("segredo-da-ana"));
        window->resize(1400, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        (void)QTest::qWaitForWindowActive(window.get());
    }
    void TearDown() override
    {
        fecha();
        sysclock::setNow({});
        MainWindowFixture::TearDown();
    }
    // Chooses the items in turn, as the clerk does from the menu, and returns the window they
    // opened (or brought back).
    template <class Form> Form* escolhe(const std::vector<const char*>& itens)
    {
        for (const char* i : itens)
            window->clica(S(i));
        Form* form = forms::instance<Form>();
        if (form)
            mostra(form);
        return form;
    }
    // The window as the clerk sees it: shown, its frame made wider and narrower again so that its
    // toolbar lays its buttons out once more.
    void mostra(QWidget* form)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(sub, nullptr) << "not a child window";
        (void)QTest::qWaitForWindowExposed(sub);
        const QSize tamanho = sub->size();
        sub->resize(tamanho + QSize(60, 0));
        QCoreApplication::processEvents();
        sub->resize(tamanho);
        QCoreApplication::processEvents();
    }
    void fecha()
    {
        child<QMdiArea>(window, "mdiArea")->closeAllSubWindows();
        flushDeletes();
    }
    qint64 conta(const char* tabela) { return db::scalar(S("SELECT COUNT(*) FROM ") + S(tabela)).toLongLong(); }
};

} // namespace

// "Retorno" and its drop-down read return files and post receipts: where the item chosen last
// takes them away they are not on the bar the clerk sees, and pressing them anyway (a click, the
// drop-down's "Vários Arquivos...") asks for no file and posts nothing.
TEST_F(ViewOnlyModes, ReturnFilesOnlyWhereTheItemLeavesThem)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(S("RET0001.RET"));
    struct Case {
        const char* nome;
        std::vector<const char*> itens;
        bool grades;  // the grid panel takes receipts
        bool retorno; // "Retorno" shown and working
    };
    const Case cases[] = {
        {"write off", {kBaixar}, true, true},
        {"look", {kConsultar}, false, false},
        {"look with return files, new window", {kConsultarComRetorno}, false, true},
        {"look with return files after looking", {kConsultar, kConsultarComRetorno}, false, false},
        {"look with return files after writing off", {kBaixar, kConsultarComRetorno}, false, true},
        {"look after writing off", {kBaixar, kConsultar}, false, false},
        {"write off after looking", {kConsultar, kBaixar}, true, true},
        {"look, then the toolbar's Receber", {kConsultar, "btnRecebimentos"}, true, true},
    };
    // Scripted answers a refusal leaves unused are taken by a later case: what they record
    // outlives the cases.
    QString aberto;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fecha();
        db::exec(S("DELETE FROM Recebimentos"));
        retorno_helpers::escreve(arquivo, retorno_helpers::caixa("3", "000000000012345"));
        prompter.clear();
        for (const char* i : c.itens)
            if (QByteArray(i).startsWith("btn"))
                window->botao(S(i))->trigger();
            else
                window->clica(S(i));
        auto* form = forms::instance<TformRecebimentos>();
        ASSERT_NE(form, nullptr);
        mostra(form);
        EXPECT_EQ(child<QWidget>(form, "Panel5")->isEnabled(), c.grades);
        EXPECT_EQ(child<QToolButton>(form, "btnRetorno")->isVisible(), c.retorno);
        EXPECT_TRUE(child<QToolButton>(form, "btnProximo")->isVisible());
        EXPECT_TRUE(child<QToolButton>(form, "btnProximo")->isEnabled());

        // Pressed anyway, with a return file ready to be chosen.
        const qsizetype pedidos = prompter.fileRequests().size();
        prompter.answerFile(arquivo);
        child<QToolButton>(form, "btnRetorno")->click();
        EXPECT_EQ(prompter.fileRequests().size() - pedidos, c.retorno ? 1 : 0);
        EXPECT_EQ(conta("Recebimentos"), c.retorno ? 1 : 0);

        aberto.clear();
        prompter.onDialog([&aberto](QDialog* d) {
            if (qobject_cast<TfrmImportacaoRetornos*>(d))
                aberto = S("TfrmImportacaoRetornos");
            return int(QDialog::Rejected);
        });
        child<QAction>(form, "mnuVariosArquivos")->trigger();
        EXPECT_EQ(aberto.isEmpty(), !c.retorno);
    }
}

// Opened to look, the grids write nothing through any of their ways: a cell committed, Delete on
// a receipt, "Indicar sócios".
TEST_F(ViewOnlyModes, TheGridsWriteOnlyWhenWritingOff)
{
    struct Case {
        const char* nome;
        std::vector<const char*> itens;
        bool escreve;
    };
    const Case cases[] = {
        {"write off", {kBaixar}, true},
        {"look", {kConsultar}, false},
        {"look with return files", {kConsultarComRetorno}, false},
        {"look, then write off", {kConsultar, kBaixar}, true},
    };
    bool alocacao = false; // outlives the cases, as an unused scripted dialog may
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fecha();
        db::exec(S("DELETE FROM Recebimentos"));
        db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) VALUES "
                   "(42, '2026-01-01', 3, 5000, 0, 'x')"));
        prompter.clear();
        auto* form = escolhe<TformRecebimentos>(c.itens);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->posicionaPatronal(42));
        auto* grade = child<GradeContribuicao>(form, "grdConfederativa");

        // February typed and committed.
        grade->setCurrentCell(1, 0);
        grade->item(1, 0)->setText(S("10,00"));
        form->GravaCelula(grade);
        EXPECT_EQ(conta("Recebimentos WHERE Periodo = '2026-02-01'"), c.escreve ? 1 : 0);

        // "Indicar sócios" on January.
        grade->setCurrentCell(0, 0);
        alocacao = false;
        prompter.onDialog([&alocacao](QDialog* d) {
            alocacao = qobject_cast<TfrmIndicaSociosContribuicao*>(d) != nullptr;
            return int(QDialog::Rejected);
        });
        child<QAction>(form, "mnuIndicarSocios")->trigger();
        EXPECT_EQ(alocacao, c.escreve);

        // Delete on January's receipt, answered yes.
        prompter.clear();
        prompter.answer(ui::Yes);
        Q_EMIT grade->deletePressed();
        EXPECT_EQ(prompter.shown().size(), qsizetype(c.escreve ? 1 : 0));
        EXPECT_EQ(conta("Recebimentos WHERE Periodo = '2026-01-01'"), c.escreve ? 0 : 1);
    }
}

// The user members' fees, from their two items: opened to look, a month committed or deleted
// anyway writes nothing.
TEST_F(ViewOnlyModes, FeesWriteOnlyWhenWritingOff)
{
    struct Case {
        const char* nome;
        std::vector<const char*> itens;
        bool escreve;
    };
    const Case cases[] = {
        {"write off", {kBaixarMensalidades}, true},
        {"look", {kConsultarMensalidades}, false},
        {"look after writing off", {kBaixarMensalidades, kConsultarMensalidades}, false},
        {"write off after looking", {kConsultarMensalidades, kBaixarMensalidades}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fecha();
        db::exec(S("DELETE FROM RecSocUsuario"));
        db::exec(S("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor, Tarifa, Usuario) VALUES "
                   "(5, 1, '2026-01-01', 3000, 0, 'x')"));
        prompter.clear();
        auto* form = escolhe<TformRecSocioUsuario>(c.itens);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->socio, 5);
        EXPECT_EQ(child<QWidget>(form, "Panel5")->isEnabled(), c.escreve);

        child<GradeMensalidade>(form, "grdMensalidade")->item(1, 0)->setText(S("25,00"));
        form->GravaCelula(1);
        EXPECT_EQ(conta("RecSocUsuario WHERE Periodo = '2026-02-01'"), c.escreve ? 1 : 0);

        prompter.answer(ui::Yes);
        form->ExcluiMes(0);
        EXPECT_EQ(prompter.shown().size(), qsizetype(c.escreve ? 1 : 0));
        EXPECT_EQ(conta("RecSocUsuario WHERE Periodo = '2026-01-01'"), c.escreve ? 0 : 1);
    }
}

// An amount typed while writing off and not yet committed when the clerk chooses to look is
// written then, as a move to another member would write it: not later, while only looking.
TEST_F(ViewOnlyModes, AFeeTypedBeforeLookingIsWrittenAtTheSwitch)
{
    auto* form = escolhe<TformRecSocioUsuario>({kBaixarMensalidades});
    ASSERT_NE(form, nullptr);
    auto* grade = child<GradeMensalidade>(form, "grdMensalidade");
    grade->setFocus();
    grade->setCurrentCell(2, 0);
    QTest::keyClick(grade, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor";
    QTest::keyClicks(editor, S("25,00"));

    window->clica(S(kConsultarMensalidades));
    EXPECT_EQ(db::scalar(S("SELECT Valor FROM RecSocUsuario WHERE Socio_ID = 5 AND Periodo = '2026-03-01'")).toLongLong(), 2500);
    EXPECT_FALSE(child<QWidget>(form, "Panel5")->isEnabled());
    child<QToolButton>(form, "btnProximo")->click();
    EXPECT_EQ(form->socio, 8);
    EXPECT_EQ(conta("RecSocUsuario"), 1);
}
