// Club guest invitations: the price of a guest list, what "Inserir" refuses, removing a guest,
// and the invitation's page.
#include "core/config/Settings.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "services/club/ConvitesClube.h"
#include "services/invitations/ListaPessoas.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;

using namespace testing_support;

namespace {

class ClubInvitations : public ::testing::Test {
public:
    void SetUp() override
    {
        // Points the settings at a file inside the per-test temporary directory, so reads and
        // writes never reach a settings file outside it; the price test later switches files
        // itself.
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        // Freezes the clock so the form's date field opens on a known day, which the insert test
        // checks.
        sysclock::setNow(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    }
    void TearDown() override
    {
        // Destroys the form that a test opened through forms::create, then undoes the clock and
        // the settings file, so the next test starts with no leftover form or state.
        delete forms::instance<TfrmConvitesClube>();
        sysclock::setNow({});
        settings::setFile({});
    }
    // Declared before the other members, so it exists before SetUp builds a path from it.
    QTemporaryDir dir;
    TempDatabase database;
    // Records each message and dialog the code under test shows and returns the scripted answers,
    // so no real box waits for a click.
    FakePrompter prompter;
    // Collects print jobs instead of printing, which lets a test count jobs and check whether a
    // printer dialog appeared.
    FakePrinters printers;
};

// One row of the price table: optional settings values, the ages as typed, and the expected
// formatted total.
struct PrecoCase {
    const char* caso;
    QString preco, gratis; // settings; empty: the default
    QStringList idades;
    QString total;
};

TEST_F(ClubInvitations, PriceOfTheGuestsOverTheFreeAge)
{
    // With no settings, 6, 7 and 30 cost R$ 40,00 while 6,5 alone costs R$ 20,00, so by default
    // each paying guest costs R$ 20,00 and age 6 is still free. With price 25,50 and free age 10,
    // only 11 pays, so an age equal to the free age is free. In the 12,3449 case the price is
    // rounded to 12,34 before it is multiplied: 2 × 12,34 = 24,68, while 2 × 12,3449 = 24,6898
    // would round to 24,69.
    const PrecoCase casos[] = {
        {"6, 7 and 30", {}, {}, {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("30")}, QStringLiteral("R$ 40,00")},
        {"6,5 pays", {}, {}, {QStringLiteral("6,5")}, QStringLiteral("R$ 20,00")},
        {"6.5 pays", {}, {}, {QStringLiteral("6.5")}, QStringLiteral("R$ 20,00")},
        {"babies are free", {}, {}, {QStringLiteral("0"), QStringLiteral("1")}, QStringLiteral("R$ 0,00")},
        {"nobody", {}, {}, {}, QStringLiteral("R$ 0,00")},
        {"sixty guests", {}, {}, QStringList(60, QStringLiteral("40")), QStringLiteral("R$ 1.200,00")},
        {"configured price and age",
         QStringLiteral("25,50"),
         QStringLiteral("10"),
         {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("6")},
         QStringLiteral("R$ 25,50")},
        // A price with a third decimal, as earlier versions kept it: rounded as they rounded it.
        {"a third decimal rounds up from 5", QStringLiteral("12,345"), {}, {QStringLiteral("30")}, QStringLiteral("R$ 12,35")},
        {"a third decimal rounds down below 5", QStringLiteral("12,344"), {}, {QStringLiteral("30")}, QStringLiteral("R$ 12,34")},
        {"decimals past the third", QStringLiteral("12,3449"), {}, {QStringLiteral("30"), QStringLiteral("40")},
         QStringLiteral("R$ 24,68")},
        {"the centavos carry into the reais", QStringLiteral("1.999,995"), {}, {QStringLiteral("30")},
         QStringLiteral("R$ 2.000,00")},
    };
    int n = 0;
    for (const PrecoCase& c : casos) {
        // The settings as the office keeps them in the file, written by hand or by earlier
        // versions: no quotes around a value with a comma. A file of its own per case, since
        // two files of one size written within a second look alike to the settings' cache.
        settings::setFile(dir.filePath(QStringLiteral("Vorso%1.conf").arg(++n)));
        // Reads the path back from the settings so the file that is written is the one that
        // total() will load.
        QFile conf(settings::file());
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("[Clube]\n");
        // An empty field leaves the key out of the file, so the built-in default applies rather
        // than an empty value.
        if (!c.preco.isEmpty())
            conf.write("PrecoConvidado=" + c.preco.toUtf8() + "\n");
        if (!c.gratis.isEmpty())
            conf.write("IdadeGratis=" + c.gratis.toUtf8() + "\n");
        conf.close();
        // total() takes the ages as the text the user typed, which is why the comma and dot forms
        // of 6,5 are both cases; formatReais puts a dot between thousands and a comma before the
        // centavos.
        EXPECT_EQ(money::formatReais(clube::total(c.idades)), c.total) << c.caso;
    }
}

TEST_F(ClubInvitations, AnAgeIsDigitsWithAtMostOneDecimalSeparator)
{
    // An age is accepted only as plain digits with at most one comma or dot, and surrounding
    // spaces are trimmed. Signs, exponents, hex prefixes, inner spaces, nan and inf are rejected,
    // and so are digits from other scripts, which a general number parser might take.
    const struct {
        QString digitado;
        std::optional<double> lida;
    } casos[] = {
        {QStringLiteral("6"), 6.0},          {QStringLiteral("6,5"), 6.5},         {QStringLiteral("6.5"), 6.5},
        {QStringLiteral(" 30 "), 30.0},      {QStringLiteral("0"), 0.0},           {QStringLiteral("nan"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt}, {QStringLiteral("1e3"), std::nullopt}, {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral("+7"), std::nullopt}, {QStringLiteral("6,5,1"), std::nullopt}, {QStringLiteral("6.5.1"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt}, {QStringLiteral("6 5"), std::nullopt}, {QStringLiteral("sete"), std::nullopt},
        {QStringLiteral("\u0661\u0662"), std::nullopt}, // digits of another script
    };
    // nullopt marks a refused age, so a wrong value and a wrong refusal both fail here.
    for (const auto& c : casos)
        EXPECT_EQ(clube::idade(c.digitado), c.lida) << c.digitado.toStdString();

    // Typed in the form: refused at "Inserir", and never reaches the invitation.
    auto* f = forms::create<TfrmConvitesClube>(nullptr);
    f->show();
    // These three strings are read as numbers by a permissive floating-point parse, so they show
    // that the form refuses them too, with the same message as an empty age.
    for (const QString& idade : {QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("1e3")}) {
        // Clears the record each round so texts() holds only the message from this click.
        prompter.clear();
        child<QLineEdit>(f, "txtNomePessoa")->setText(QStringLiteral("Ana"));
        child<QLineEdit>(f, "txtRG")->setText(QStringLiteral("12"));
        child<QLineEdit>(f, "txtIdade")->setText(idade);
        child<QPushButton>(f, "btnInserir")->click();
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Digite a idade que deseja incluir na lista.")});
        EXPECT_EQ(child<ListaPessoas>(f, "lvPessoas")->rowCount(), 0);
    }
}

TEST_F(ClubInvitations, InsertNeedsNameRgAndANumericAge)
{
    auto* f = forms::create<TfrmConvitesClube>(nullptr);
    f->show();
    // Without an active window QApplication::focusWidget stays null, and the focus checks below
    // could not pass.
    QApplication::setActiveWindow(f);
    // The date field starts on the day set by the frozen clock.
    EXPECT_EQ(child<dbui::DBDateEdit>(f, "dtData")->date(), QDate(2026, 6, 15));
    const struct {
        const char* caso;
        QString nome, rg, idade;
        QString mensagem;
        // The field that should hold the focus after the refusal, so the user can correct it at
        // once.
        QLineEdit* foco;
    } casos[] = {
        {"no name",
         {},
         QStringLiteral("12"),
         QStringLiteral("7"),
         QStringLiteral("Digite o nome que deseja incluir na lista."),
         child<QLineEdit>(f, "txtNomePessoa")},
        {"no RG",
         QStringLiteral("Ana"),
         {},
         QStringLiteral("7"),
         QStringLiteral("Digite o RG que deseja incluir na lista."),
         child<QLineEdit>(f, "txtRG")},
        {"no age",
         QStringLiteral("Ana"),
         QStringLiteral("12"),
         {},
         QStringLiteral("Digite a idade que deseja incluir na lista."),
         child<QLineEdit>(f, "txtIdade")},
        {"age not a number", QStringLiteral("Ana"), QStringLiteral("12"), QStringLiteral("sete"),
         QStringLiteral("Digite a idade que deseja incluir na lista."), child<QLineEdit>(f, "txtIdade")},
        {"blank name", QStringLiteral("   "), QStringLiteral("12"), QStringLiteral("7"),
         QStringLiteral("Digite o nome que deseja incluir na lista."), child<QLineEdit>(f, "txtNomePessoa")},
    };
    // Each case writes all three fields again, so a value left from the case before never fills a
    // gap; the list must stay empty after every refusal.
    for (const auto& c : casos) {
        prompter.clear();
        child<QLineEdit>(f, "txtNomePessoa")->setText(c.nome);
        child<QLineEdit>(f, "txtRG")->setText(c.rg);
        child<QLineEdit>(f, "txtIdade")->setText(c.idade);
        child<QPushButton>(f, "btnInserir")->click();
        EXPECT_EQ(prompter.lastText(), c.mensagem) << c.caso;
        // QList::value returns an empty entry when nothing was shown, so a missing message fails
        // the check instead of crashing.
        EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Atenção")) << c.caso;
        EXPECT_EQ(child<ListaPessoas>(f, "lvPessoas")->rowCount(), 0) << c.caso;
        EXPECT_EQ(QApplication::focusWidget(), c.foco) << c.caso;
    }
    // A valid row: the RG keeps its dot and the age keeps its comma exactly as typed, with no
    // rewriting into another number format.
    prompter.clear();
    child<QLineEdit>(f, "txtNomePessoa")->setText(QStringLiteral("Ana"));
    child<QLineEdit>(f, "txtRG")->setText(QStringLiteral("12.345"));
    child<QLineEdit>(f, "txtIdade")->setText(QStringLiteral("6,5"));
    child<QPushButton>(f, "btnInserir")->click();
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(child<ListaPessoas>(f, "lvPessoas")->linhas(),
              (QList<QStringList>{{QStringLiteral("Ana"), QStringLiteral("12.345"), QStringLiteral("6,5")}}));
    // After a successful insert the fields are emptied and the focus goes back to the name, ready
    // for the next guest.
    EXPECT_TRUE(child<QLineEdit>(f, "txtNomePessoa")->text().isEmpty() && child<QLineEdit>(f, "txtRG")->text().isEmpty()
                && child<QLineEdit>(f, "txtIdade")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(f, "txtNomePessoa"));
}

TEST_F(ClubInvitations, RemovingAGuestAsksFirst)
{
    // Rows are added through the list itself, with no need to show the form or pass the insert
    // checks.
    auto* f = forms::create<TfrmConvitesClube>(nullptr);
    for (const char* nome : {"Ana", "Bia"})
        child<ListaPessoas>(f, "lvPessoas")->adiciona({QString::fromUtf8(nome), QStringLiteral("1"), QStringLiteral("9")});
    // Selects the second row, so the question must name Bia.
    child<ListaPessoas>(f, "lvPessoas")->setCurrentCell(1, 0);
    // With a No answer the question is still asked, and both rows stay.
    prompter.answer(ui::No);
    child<QPushButton>(f, "btnExcluir")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja remover Bia da lista?"));
    EXPECT_EQ(child<ListaPessoas>(f, "lvPessoas")->rowCount(), 2);
    prompter.answer(ui::Yes);
    // The Delete key on the list asks the same question as the button; with Yes only the selected
    // row goes.
    QTest::keyClick(child<ListaPessoas>(f, "lvPessoas"), Qt::Key_Delete);
    EXPECT_EQ(child<ListaPessoas>(f, "lvPessoas")->coluna(0), QStringList{QStringLiteral("Ana")});
}

// The invitation's page, transcribed from its layout.
TEST_F(ClubInvitations, InvitationPageText)
{
    // A record holding only the union's short name, which heads the page.
    QSqlRecord sindicato;
    sindicato.append(QSqlField(QStringLiteral("NomeAbrv"), QMetaType(QMetaType::QString)));
    sindicato.setValue(QStringLiteral("NomeAbrv"), QStringLiteral("SINTRA"));
    // The guests are the ages of the first price case, so with default settings the page shows the
    // same R$ 40,00.
    const report::Document doc = clube::convite(QStringLiteral("José da Silva"), QDate(2026, 6, 20),
                                                {{QStringLiteral("Ana"), QStringLiteral("12.345"), QStringLiteral("6")},
                                                 {QStringLiteral("Bia"), QStringLiteral("67.890"), QStringLiteral("7")},
                                                 {QStringLiteral("Caio"), QStringLiteral("11.111"), QStringLiteral("30")}},
                                                sindicato);
    QStringList textos;
    // Only non-blank texts are kept, so the spacing strings of the layout do not affect the
    // comparison.
    for (const QString& t : doc.allTexts())
        if (!t.trimmed().isEmpty())
            textos << t;
    const QStringList esperado = {
        QStringLiteral("SINTRA"),
        QStringLiteral("CONVITE -"),
        QStringLiteral("R$ 40,00"),
        QStringLiteral("DATA :"),
        QStringLiteral("20/06/2026"),
        QStringLiteral("SÓCIO :"),
        QStringLiteral("José da Silva"),
        QStringLiteral("CONVIDADOS"),
        QStringLiteral("Nome"),
        QStringLiteral("RG"),
        QStringLiteral("Idade"),
        QStringLiteral("Ana"),
        QStringLiteral("12.345"),
        QStringLiteral("6"),
        QStringLiteral("Bia"),
        QStringLiteral("67.890"),
        QStringLiteral("7"),
        QStringLiteral("Caio"),
        QStringLiteral("11.111"),
        QStringLiteral("30"),
        QStringLiteral("É obrigatório a apresentação do RG na portaria do clube. Caso não apresente, será proibido a entrada."),
        QStringLiteral("A DIRETORIA"),
        QStringLiteral("NÃO DEVOLVEMOS O DINHEIRO DESTE CONVITE"),
        QStringLiteral("CASO NÃO USE O CONVITE POR MOTIVOS DE CHUVAS, A DATA PODERÁ SER TROCADA EM 30 DIAS NA SEDE DESTE "
                       "SINDICATO. "),
    };
    // Compared as an ordered list, so this also checks the order in which the texts are laid out.
    EXPECT_EQ(textos, esperado);
    // Three guests fit on one page.
    EXPECT_EQ(doc.pageCount(), 1);
}

TEST_F(ClubInvitations, EmptyListPrintsZeroStraightToThePrinter)
{
    auto* f = forms::create<TfrmConvitesClube>(nullptr);
    child<QLineEdit>(f, "txtNomeSocio")->setText(QStringLiteral("José"));
    // Printing goes straight to the printer, with no printer dialog, even when the list is empty.
    child<QToolButton>(f, "btnImprimir")->click();
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_FALSE(printers.jobs().first().dialogShown);
    // The button leaves the form's list of names empty when there are no guests.
    EXPECT_TRUE(f->ListaNome.isEmpty());
    bool previa = false;
    // Catches the next dialog and rejects it, so the preview closes at once and the test only
    // records its type.
    prompter.onDialog([&previa](QDialog* d) {
        previa = qobject_cast<report::PreviewDialog*>(d) != nullptr;
        return int(QDialog::Rejected);
    });
    child<QToolButton>(f, "btnVisualizar")->click();
    EXPECT_TRUE(previa);
    // The rejected preview adds no print job; the only job is the one from the print button.
    EXPECT_EQ(printers.jobs().size(), 1);
    // An empty name, no guests and a record with no fields still build a page that shows a total
    // of R$ 0,00.
    const report::Document doc = clube::convite(QString(), QDate(2026, 6, 15), {}, QSqlRecord());
    EXPECT_TRUE(doc.allTexts().contains(QStringLiteral("R$ 0,00")));
}

} // namespace
