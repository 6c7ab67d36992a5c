// The examples of CONTRIBUTING.md at work: the search of the posts answers the post chosen, and
// the listing of the posts prints the page its layout gives, with its filter reaching the query.
#include "contributing_helpers.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/GoldenPages.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;

namespace {

class ContributingExamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        db::exec(QStringLiteral("INSERT INTO Cargos (Cargo_ID, Descricao) VALUES (1, 'Diretor'), (2, 'Tesoureiro'), "
                                "(3, 'Diretora Adjunta')"));
    }

    void TearDown() override { sysclock::setNow(QDateTime()); }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

TEST_F(ContributingExamples, ThePostSearchAnswersThePostChosen)
{
    const struct {
        const char* typed;
        Qt::Key key;
        std::optional<qint64> chosen;
    } cases[] = {
        {"Tes", Qt::Key_Return, 2},
        {"dir", Qt::Key_Return, 1}, // the first by description, case ignored
        {"Tes", Qt::Key_Escape, std::nullopt},
        {"Zelador", Qt::Key_Return, std::nullopt}, // nothing listed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.onDialog([&c](QDialog* d) {
            auto* box = child<QLineEdit>(d, "txtDescricao");
            QTest::keyClicks(box, QString::fromUtf8(c.typed));
            QTest::keyClick(box, c.key);
            return d->result();
        });
        EXPECT_EQ(PesquisaCargo(nullptr), c.chosen);
    }
}

TEST_F(ContributingExamples, PostsListing)
{
    auto* form = forms::make<TformRelCargos>();
    child<QLineEdit>(form, "txtDescricao")->setText(QStringLiteral("Dir")); // leaves "Tesoureiro" out
    child<QToolButton>(form, "btnImprime")->click();
    testing_support::expectPages(QStringLiteral("registries/pages"), QStringLiteral("cargos.txt"),
                                 testing_support::textPages(form->rpRelatorio.pages()));
    delete form;
}

} // namespace
