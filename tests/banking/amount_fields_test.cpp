// Every amount field of the program that the clerk reaches by the keyboard (Tab, or Enter moving
// on), driven as the clerk drives it: the keys go where the focus is, the amount is typed over
// what the field shows, and what is stored is read back.
#include "banking/cashbook/Caixa.h"
#include "banking/fees/RecSocioUsuario.h"
#include "banking/receipts/BaixaBoletos.h"
#include "banking/receipts/GradeRecebimentos.h"
#include "banking/receipts/IndicaSociosContribuicao.h"
#include "banking/receipts/Recebimentos.h"
#include "core/config/Settings.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/union/CadVorso.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"
#include "platform/net/Smtp.h"
#include "platform/ui/Clock.h"
#include "services/invitations/GuiaColoniaPesca.h"
#include "slips/CadGuiaAcordo.h"
#include "slips/GeracaoBoletos.h"
#include "slips/RecGuiaAcordo.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using testing_support::child;
using testing_support::showActive;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}


// The clerk's keys go to the widget with the keyboard focus.
QWidget* foco()
{
    return QApplication::focusWidget();
}

void tecla(Qt::Key key)
{
    if (QWidget* w = foco())
        QTest::keyClick(w, key);
    else
        ADD_FAILURE() << "no widget has the focus";
}

void digita(const char* texto)
{
    for (QChar c : S(texto)) {
        if (QWidget* w = foco())
            testing_support::typeText(w, QString(c));
        else
            ADD_FAILURE() << "no widget has the focus";
    }
}

// The focus is on the named field (the clerk sees the cursor there).
::testing::AssertionResult noCampo(const char* nome)
{
    QWidget* w = foco();
    if (w && w->objectName() == QLatin1String(nome))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the focus is on " << (w ? w->objectName().toStdString() : "nothing") << ", not on "
                                         << nome;
}

QString lido(const char* sql)
{
    return db::scalar(S(sql)).toString();
}

class AmountFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 30)));
        session().NivelUsuario = 9;
        session().NomeUsuario = S("ana");
        settings::setFile(QDir(configDir.path()).filePath(QStringLiteral("Vorso.conf")));
        forms::setInstance<TdmPrincipal>(&dm);
        dm.abreSindicato();
        net::smtp().configure({});
        db::exec(
            S("UPDATE Sindicato SET ControlaConfederativa = 1, ControlaSindical = 1, SindicalAberta = 0, ControlaNegocial = 0, "
              "ControlaOrcamentaria = 0, ControlaAssociativa = 0, AssociativaAberta = 0, Boletos = 1, PreImpresso = 0, "
              "DiasAlertaBoleto = 60"));
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca, Ativo) VALUES "
                   "(42, 'Padaria Central', 'padaria central', 1), (17, 'Metalúrgica Alfa', 'metalurgica alfa', 1)"));
        // Bruno works at 42; Ana is a user member.
        db::exec(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro) VALUES (0, 1, 'Bruno', 1, NULL), "
                   "(1, 5, 'Ana Lima', 1, '2020-01-01')"));
        db::exec(S("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES (0, 1, 42, '2010-01-01')"));
        db::exec(S("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor, Tarifa, Usuario) "
                   "VALUES (5, 1, '2026-04-01', 3000, 0, 'x')"));
        db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) "
                   "VALUES (42, '2026-03-01', 3, 10000, 0, 'x')"));
        db::exec(S("INSERT INTO Grupos VALUES (1, 'Pessoal')"));
        db::exec(S("INSERT INTO Tipos VALUES (1, 1, 'Salários')"));
        // Agreement 1 of employer 17: instalment 1 unpaid, instalment 2 paid with 150,00 and a fee of 1,50.
        db::exec(S("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data, Cancelado) VALUES (1, 17, '2026-01-05', 0)"));
        db::exec(S("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor, DataRecebimento, ValorRecebido, "
                   "Tarifa) VALUES (1, 1, '2026-02-10', 15000, NULL, NULL, NULL), "
                   "(1, 2, '2026-03-10', 15000, '2026-03-12', 15000, 150)"));
    }
    void TearDown() override
    {
        forms::forget<TdmPrincipal>();
        net::smtp().configure({});
        settings::setFile(QString());
        sysclock::setNow({});
    }

    // The allocation of the March receipt of employer 42, its list in the clerk's hands.
    std::unique_ptr<TfrmIndicaSociosContribuicao> alocacao(const char* letra)
    {
        auto d = std::make_unique<TfrmIndicaSociosContribuicao>();
        d->Patronal = 42;
        d->Periodo = QDate(2026, 3, 1);
        d->CONTRIBUICAO = S(letra);
        showActive(d.get());
        child<QTreeWidget>(d.get(), "lvSocios")->setFocus();
        return d;
    }
    // Bruno's value and fee as stored for that allocation.
    static QString alocado(const char* letra)
    {
        return db::scalar(S("SELECT Valor || ':' || Tarifa FROM SocioContribuicao WHERE Contribuicao = ? AND Socio_ID = 1"),
                          {S(letra)})
            .toString();
    }
    // Enter on Bruno's line opens its value dialog, driven by `caminho`; then "&Confirma".
    QString alocaBruno(const char* letra, std::function<void()> caminho)
    {
        auto d = alocacao(letra);
        prompter.onDialog([caminho](QDialog* v) {
            EXPECT_NE(qobject_cast<TfrmValorContribuicaoSocio*>(v), nullptr);
            showActive(v);
            caminho();
            return v->result();
        });
        tecla(Qt::Key_Down); // Bruno, under the non-members
        tecla(Qt::Key_Return);
        child<QToolButton>(d.get(), "btnConfirma")->click();
        return alocado(letra);
    }
    // A cash-book entry: a click in the type, "1", Enter, then `caminho` in the value; the
    // entries stored afterwards.
    static QString lancamento(std::function<void()> caminho)
    {
        db::exec(S("DELETE FROM Caixa"));
        QPointer<TformCaixa> f = forms::create<TformCaixa>();
        showActive(f);
        QTest::mouseClick(child<QLineEdit>(f, "RzNumericEdit2"), Qt::LeftButton);
        digita("1");
        tecla(Qt::Key_Return);
        caminho();
        delete f.data();
        return lido("SELECT group_concat(Valor) FROM Caixa");
    }
    // The payment dialog of an instalment of agreement 1 (employer 17), opened by "&Incluir
    // Recebimento" and driven by `caminho`; the payment stored afterwards.
    QString pagamento(int parcela, std::function<void(QDialog*)> caminho)
    {
        QPointer<TformRecGuiaAcordo> f = forms::create<TformRecGuiaAcordo>();
        showActive(f);
        child<QLineEdit>(f, "txtCodPat")->setText(S("17"));
        f->txtCodPatExit();
        for (int r = 0; r < f->qrGuiasAcordo->recordCount(); ++r)
            if (f->qrGuiasAcordo->valueAt(r, QStringLiteral("Parcela")).toInt() == parcela)
                f->qrGuiasAcordo->moveTo(r);
        prompter.onDialog([caminho](QDialog* d) {
            showActive(d);
            caminho(d);
            return d->result();
        });
        child<QPushButton>(f, "btnIncluir")->click();
        delete f.data();
        return db::scalar(S("SELECT ValorRecebido || ':' || Tarifa FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1 AND Parcela = ?"),
                          {parcela})
            .toString();
    }

    QTemporaryDir configDir;
    TempDatabase database;
    FakePrompter prompter;
    TdmPrincipal dm;
};

} // namespace

TEST_F(AmountFields, TypedOverWhenReachedByTheKeyboard)
{
    struct Campo {
        const char* onde;                  // the window, the field and how the clerk gets there
        std::function<QString()> percorre; // the clerk's path; answers what was stored
        const char* gravado;
    };
    const Campo campos[] = {
        {"Valor da Contribuição: the value, Enter, the fee, Enter",
         [this] {
             return alocaBruno("A", [] {
                 EXPECT_TRUE(noCampo("txtValor"));
                 digita("150,00");
                 tecla(Qt::Key_Return);
                 EXPECT_TRUE(noCampo("txtVrTarifa"));
                 digita("1,50");
                 tecla(Qt::Key_Return);
             });
         },
         "15000:150"},
        {"Valor da Contribuição: the value, Tab, the fee, Enter",
         [this] {
             return alocaBruno("C", [] {
                 digita("150,00");
                 tecla(Qt::Key_Tab);
                 EXPECT_TRUE(noCampo("txtVrTarifa"));
                 digita("1,50");
                 tecla(Qt::Key_Return);
             });
         },
         "15000:150"},
        {"Tarifa : the percentage, Enter",
         [this] {
             db::exec(S("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
                        "VALUES (0, 1, 'S', '2026-03-01', 42, 15000, 0)"));
             auto d = alocacao("S");
             prompter.onDialog([](QDialog* t) {
                 showActive(t);
                 EXPECT_TRUE(noCampo("txtPercTarifa"));
                 digita("2");
                 tecla(Qt::Key_Return);
                 return t->result();
             });
             child<QToolButton>(d.get(), "btnTarifa")->click();
             child<QToolButton>(d.get(), "btnConfirma")->click();
             return alocado("S");
         },
         "15000:300"},
        {"Baixa de Boletos: the number, Tab, the value, Tab, the fee, Enter",
         [] {
             QPointer<TfrmBaixaBoletos> f = forms::create<TfrmBaixaBoletos>();
             showActive(f);
             EXPECT_TRUE(noCampo("txtNossoNumero"));
             digita("31150042");
             tecla(Qt::Key_Tab);
             EXPECT_TRUE(noCampo("txtValor"));
             digita("150,00");
             tecla(Qt::Key_Tab);
             EXPECT_TRUE(noCampo("txtTarifa"));
             digita("1,50");
             tecla(Qt::Key_Return);
             delete f.data();
             return lido("SELECT Valor || ':' || Tarifa FROM Recebimentos WHERE Patronal_ID = 42 AND Guia = 3 "
                         "AND Periodo = '2015-01-01'");
         },
         "15000:150"},
        {"Caixa: the type, Enter, the value, Enter",
         [] {
             return lancamento([] {
                 EXPECT_TRUE(noCampo("RzNumericEdit1"));
                 digita("12,00");
                 tecla(Qt::Key_Return);
             });
         },
         "1200"},
        {"Caixa: the type, Enter, a zero refused, the value typed over it, Enter",
         [this] {
             return lancamento([this] {
                 digita("0,00");
                 tecla(Qt::Key_Return);
                 EXPECT_EQ(prompter.lastText().toStdString(), "O valor não pode ser 0 (zero)!");
                 EXPECT_TRUE(noCampo("RzNumericEdit1"));
                 digita("12,50");
                 tecla(Qt::Key_Return);
             });
         },
         "1250"},
        {"Baixa de Boletos - Guias Acordo, a paid instalment: Enter, the value, Enter, the fee, Enter",
         [this] {
             return pagamento(2, [](QDialog*) {
                 EXPECT_TRUE(noCampo("dtData"));
                 tecla(Qt::Key_Return);
                 EXPECT_TRUE(noCampo("txtValor"));
                 digita("151,00");
                 tecla(Qt::Key_Return);
                 EXPECT_TRUE(noCampo("txtTarifa"));
                 digita("0,50");
                 tecla(Qt::Key_Return);
             });
         },
         "15100:50"},
        {"Baixa de Boletos - Guias Acordo: a zero refused by Enter in the fee, the value typed over it, Enter, Enter",
         [this] {
             return pagamento(1, [this](QDialog*) {
                 tecla(Qt::Key_Return);
                 digita("0,00");
                 tecla(Qt::Key_Return);
                 digita("1,50");
                 tecla(Qt::Key_Return);
                 EXPECT_EQ(prompter.lastText().toStdString(), "Digite o valor do Boleto!");
                 EXPECT_TRUE(noCampo("txtValor"));
                 digita("150,00");
                 tecla(Qt::Key_Return);
                 tecla(Qt::Key_Return);
             });
         },
         "15000:150"},
        {"Baixa de Boletos - Guias Acordo: a zero refused by a click on Baixar, the value typed over it, Enter, Enter",
         [this] {
             db::exec(S("UPDATE ParcGuiasAcordo SET DataRecebimento = NULL, ValorRecebido = NULL, Tarifa = NULL "
                        "WHERE GuiaAcordo_ID = 1 AND Parcela = 1"));
             return pagamento(1, [this](QDialog* d) {
                 tecla(Qt::Key_Return);
                 digita("0,00");
                 QTest::mouseClick(child<QToolButton>(d, "btnBaixar"), Qt::LeftButton);
                 EXPECT_EQ(prompter.lastText().toStdString(), "Digite o valor do Boleto!");
                 EXPECT_TRUE(noCampo("txtValor"));
                 digita("150,00");
                 tecla(Qt::Key_Return);
                 tecla(Qt::Key_Return);
             });
         },
         "15000:0"},
        {"Cadastro de Guias - Acordo: an instalment's value refused, typed over, Enter, Enter",
         [this] {
             QPointer<TformCadGuiaAcordo> f = forms::create<TformCadGuiaAcordo>();
             showActive(f);
             child<dbui::DBDateEdit>(f, "dtVencto")->setDate(QDate(2026, 7, 10));
             QTest::mouseClick(child<QLineEdit>(f, "txtValor"), Qt::LeftButton);
             digita("-5");
             tecla(Qt::Key_Return);
             EXPECT_TRUE(noCampo("btnAdicionar"));
             tecla(Qt::Key_Return);
             EXPECT_TRUE(noCampo("txtValor")) << prompter.lastText().toStdString();
             digita("150,00");
             tecla(Qt::Key_Return);
             tecla(Qt::Key_Return);
             delete f.data();
             return lido("SELECT group_concat(Valor) FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1 AND Parcela > 2");
         },
         "15000"},
        {"Instruções dos Boletos a serem gerados: Tab through the due date's day, month and year, the value",
         [] {
             slips::TformGeracaoBoletosInstrucoes d;
             d.prepara(2, QDate(2026, 7, 1), QString(), 5000);
             showActive(&d);
             EXPECT_TRUE(noCampo("dtVencimento"));
             tecla(Qt::Key_Tab);
             tecla(Qt::Key_Tab);
             tecla(Qt::Key_Tab);
             EXPECT_TRUE(noCampo("txtValor"));
             digita("75,00");
             child<QPushButton>(&d, "btnConfirma")->click();
             return QString::number(d.valorDigitado());
         },
         "7500"},
        {"Guia Colônia de Pesca: a value refused on printing, typed over",
         [this] {
             QPointer<TfrmGuiaColoniaPesca> f = forms::create<TfrmGuiaColoniaPesca>(nullptr);
             showActive(f);
             QTest::mouseClick(child<QLineEdit>(f, "txtValor"), Qt::LeftButton);
             digita("12.34.5");
             QTest::mouseClick(child<QLineEdit>(f, "dtData"), Qt::LeftButton);
             tecla(Qt::Key_Return); // prints: the value is refused first
             EXPECT_EQ(prompter.lastText().toStdString(), "Valor inválido: digite o valor como 0.00.");
             EXPECT_TRUE(noCampo("txtValor"));
             digita("75.00");
             const std::optional<colonia::Guia> g = f->guia();
             delete f.data();
             return g && g->valor ? QString::number(*g->valor) : QString();
         },
         "7500"},
        {"Parâmetros do Sindicato, Associativa: the value, Enter, the additional value, Save",
         [] {
             QPointer<TformCadVorso> f = forms::create<TformCadVorso>();
             showActive(f);
             child<QTabWidget>(f, "PageControl1")->setCurrentIndex(2);
             child<QTabWidget>(f, "pcBoletos")->setCurrentIndex(0);
             QTest::mouseClick(child<QLineEdit>(f, "txtValorAssociativa"), Qt::LeftButton);
             digita("10,00");
             tecla(Qt::Key_Return);
             EXPECT_TRUE(noCampo("txtValorAdicionalAssociativa"));
             digita("2,50");
             child<QToolButton>(f, "btnSalvar")->click();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             delete f.data();
             return lido("SELECT ValorAssociativa || ':' || ValorAdicionalAssociativa FROM Sindicato");
         },
         "1000:250"},
        {"Recebimentos, Confederativa: down to a month received, typed over, Enter",
         [] {
             QPointer<TformRecebimentos> f = forms::create<TformRecebimentos>();
             showActive(f);
             EXPECT_TRUE(f->posicionaPatronal(42));
             auto* g = child<GradeContribuicao>(f, "grdConfederativa");
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 0)).center());
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Down);
             EXPECT_EQ(g->item(g->currentRow(), 0)->text(), S("100,00"));
             digita("45,00");
             tecla(Qt::Key_Return);
             QCoreApplication::processEvents();
             delete f.data();
             return lido("SELECT Valor FROM Recebimentos WHERE Patronal_ID = 42 AND Guia = 3 AND Periodo = '2026-03-01'");
         },
         "4500"},
        {"Recebimentos - Mensalidade Sócio/Usuário: down to a month received, typed over, Enter",
         [] {
             QPointer<TformRecSocioUsuario> f = forms::create<TformRecSocioUsuario>();
             showActive(f);
             auto* g = child<GradeMensalidade>(f, "grdMensalidade");
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 0)).center());
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Down);
             EXPECT_EQ(g->item(g->currentRow(), 0)->text(), S("30,00"));
             digita("45,00");
             tecla(Qt::Key_Return);
             for (int i = 0; i < 3; ++i)
                 QCoreApplication::processEvents();
             delete f.data();
             return lido("SELECT Valor FROM RecSocUsuario WHERE Socio_ID = 5 AND Tipo_ID = 1 AND Periodo = '2026-04-01'");
         },
         "4500"},
    };
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.onde);
        prompter.clear();
        EXPECT_EQ(c.percorre().toStdString(), c.gravado);
    }
}
