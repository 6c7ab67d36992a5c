// The typed write-off of a slip printed without registration, driven as a clerk would.
#include "banking/receipts/BaixaBoletos.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

class TypedWriteOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 30)));
        session().NivelUsuario = 9;
        // Two employers for the slips in the tables: rows ending 0042 and 0007 name them, and 9999
        // is left without a row so the unknown-employer cases find nothing.
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (42, 'Padaria Central'), (7, 'Oficina')"));
        // The form is shown and made the active window so that key clicks reach it and the later
        // focus check sees real focus.
        form = forms::create<TfrmBaixaBoletos>();
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    void TearDown() override
    {
        // The form is held in a QPointer, so data() is null if the form is already gone, and
        // deleting null does nothing.
        delete form.data();
        // An empty date-time puts the clock back to normal, so a frozen time does not carry into
        // other tests.
        sysclock::setNow({});
    }
    // Retypes a field the way a clerk would: select all, then Delete, then key clicks. This way
    // the field's filtering and change handling run for every key. An empty text just leaves the
    // field cleared.
    void type(QLineEdit* edit, const char* text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, S(text));
    }
    // The default "1" counts every row. The caller's text is pasted into the SQL as it stands.
    qint64 count(const char* where = "1")
    {
        return db::scalar(S("SELECT COUNT(*) FROM Recebimentos WHERE ") + S(where)).toLongLong();
    }
    // Declared first, so it is built before the prompter and the form and is destroyed after them.
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TfrmBaixaBoletos> form;
};

} // namespace

// Each row types a whole new slip number and checks what the form fills in from it. Shorter
// numbers fill only what they can: four digits give the period, and the eighth digit brings in the
// employer.
TEST_F(TypedWriteOff, WhatTheDigitsSay)
{
    struct Case {
        const char* digits;
        const char* contribution;
        const char* period;
        const char* employer;
        bool enabled;
    };
    // The rows starting 5 and 1 show the invalid label yet leave the button on, and so does the
    // unknown employer. Those are refused only on click, in RefusalsWriteNothing.
    const Case cases[] = {
        {"", "", "", "", false},
        {"3", "Confederativa", "", "", false},
        {"311", "Confederativa", "", "", false},
        {"3115", "Confederativa", "01/2015", "", false},
        {"3115004", "Confederativa", "01/2015", "", false}, // 7 digits: no employer yet
        {"31150042", "Confederativa", "01/2015", "Padaria Central", true},
        {"72160007", "Negocial", "12/2016", "Oficina", true},
        {"90050042", "Associativa", "10/2005", "Padaria Central", true},
        {"30150042", "Nosso Número inválido", "", "", false}, // month 00
        {"83150042", "Nosso Número inválido", "", "", false}, // month 13
        {"51150042", "Nosso Número inválido", "01/2015", "Padaria Central", true},
        {"11150042", "Nosso Número inválido", "01/2015", "Padaria Central", true},
        {"31159999", "Confederativa", "01/2015", "", true}, // unknown employer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        type(child<QLineEdit>(form, "txtNossoNumero"), c.digits);
        EXPECT_EQ(child<QLineEdit>(form, "txtContribuicao")->text(), S(c.contribution));
        EXPECT_EQ(child<QLineEdit>(form, "txtPeriodo")->text(), S(c.period));
        EXPECT_EQ(child<QLineEdit>(form, "txtPatronal")->text(), S(c.employer));
        EXPECT_EQ(child<QToolButton>(form, "btnBaixar")->isEnabled(), c.enabled);
    }
    // Non-digits are dropped as they are typed: "31A5x0042" keeps 3,1,5,0,0,4,2, which is seven
    // digits.
    type(child<QLineEdit>(form, "txtNossoNumero"), "31A5x0042");
    EXPECT_EQ(child<QLineEdit>(form, "txtNossoNumero")->text(), S("3150042")); // letters are not typed
    // Typing alone must never raise a message.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(TypedWriteOff, PostsOnceWithTheStampAndRefusesTheSecond)
{
    type(child<QLineEdit>(form, "txtNossoNumero"), "31150042");
    // A comma decimal and a dot decimal are both accepted and stored in cents: 100,00 gives 10000
    // and 1.50 gives 150.
    type(child<QLineEdit>(form, "txtValor"), "100,00");
    type(child<QLineEdit>(form, "txtTarifa"), "1.50");
    // Return in the fee field posts without clicking the button.
    QTest::keyClick(child<QLineEdit>(form, "txtTarifa"), Qt::Key_Return);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // Usuario must end with the frozen clock's stamp, which shows the clock set in SetUp is the
    // one used.
    EXPECT_EQ(count("Patronal_ID = 42 AND Guia = 3 AND Periodo = '2015-01-01' AND Valor = 10000 AND Tarifa = 150 "
                    "AND Usuario LIKE '% em 10/06/2026 09:30:00'"),
              1);
    // After a post the form resets for the next slip: fields cleared, button disabled, focus back
    // on the number.
    EXPECT_TRUE(child<QLineEdit>(form, "txtNossoNumero")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(form, "txtValor")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(form, "txtPatronal")->text().isEmpty());
    EXPECT_FALSE(child<QToolButton>(form, "btnBaixar")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(form, "txtNossoNumero"));

    // The same slip typed again is refused with a message and writes no second row.
    type(child<QLineEdit>(form, "txtNossoNumero"), "31150042");
    type(child<QLineEdit>(form, "txtValor"), "100,00");
    child<QToolButton>(form, "btnBaixar")->click();
    EXPECT_EQ(prompter.lastText(), S("Este boleto já foi baixado!"));
    EXPECT_EQ(count(), 1);
}

TEST_F(TypedWriteOff, RefusalsWriteNothing)
{
    struct Case {
        const char* digits;
        const char* value;
        const char* fee;
        const char* message;
    };
    const Case cases[] = {
        {"31150042", "", "", "Digite o valor do Boleto!"},
        {"31150042", "0,00", "1,00", "\"0,00\" não é um valor válido!"},
        {"31150042", "1.2.3", "", "\"1.2.3\" não é um valor válido!"},
        {"31150042", "-5", "", "\"-5\" não é um valor válido!"},
        {"31150042", "100", "abc", "\"abc\" não é um valor válido!"},
        {"31150042", "100", "-1", "\"-1\" não é um valor válido!"},
        {"31159999", "100", "", "Nosso Número inválido!"},
        {"51150042", "100", "", "Nosso Número inválido!"},
        {"11150042", "100", "", "Nosso Número inválido!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits + std::string(" ") + c.value + " " + c.fee);
        // Clearing the prompter ties lastText to this attempt alone.
        prompter.clear();
        type(child<QLineEdit>(form, "txtNossoNumero"), c.digits);
        type(child<QLineEdit>(form, "txtValor"), c.value);
        type(child<QLineEdit>(form, "txtTarifa"), c.fee);
        child<QToolButton>(form, "btnBaixar")->click();
        EXPECT_EQ(prompter.lastText(), S(c.message));
        // The number is kept after a refusal so the clerk can correct it.
        EXPECT_EQ(child<QLineEdit>(form, "txtNossoNumero")->text(), S(c.digits)); // kept to be corrected
    }
    // None of the refused attempts wrote a row.
    EXPECT_EQ(count(), 0);
}
