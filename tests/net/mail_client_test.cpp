// The default mail program through xdg-email, seen through the process seam.
#include "core/online/FuncoesRede.h"
#include "platform/ui/Processes.h"
#include "support/FakePrompter.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the process seam. run returns an empty result; startDetached keeps the last
// program and arguments and reports starts as the outcome.
struct RecordingRunner : ui::ProcessRunner {
    QString program;
    QStringList arguments;
    bool starts = true;
    ui::ProcessResult run(const QString&, const QStringList&, const QByteArray&, int) override { return {}; }
    bool startDetached(const QString& p, const QStringList& a) override
    {
        program = p;
        arguments = a;
        return starts;
    }
};

struct DefaultMailClient : ::testing::Test {
    RecordingRunner runner;
    testing_support::FakePrompter prompter;
    // Installed for each test and removed in TearDown by passing nullptr.
    void SetUp() override { ui::setProcesses(&runner); }
    void TearDown() override { ui::setProcesses(nullptr); }
};

TEST_F(DefaultMailClient, BlindCopyRecipientsGoAsSeparateArguments)
{
    // One "CCO=" entry lists addresses separated by ';'. Each piece is trimmed, the blank one is
    // skipped, and every address follows its own "--bcc" after "--utf8". Zero is the success
    // result.
    EXPECT_EQ(EnviaEmailMAPI({QStringLiteral("CCO=ana@exemplo.org; bruno@exemplo.org;  ;carla@exemplo.org")}), 0);
    EXPECT_EQ(runner.program, QStringLiteral("xdg-email"));
    EXPECT_EQ(runner.arguments,
              (QStringList{"--utf8", "--bcc", "ana@exemplo.org", "--bcc", "bruno@exemplo.org", "--bcc", "carla@exemplo.org"}));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(DefaultMailClient, AnAddressCannotBecomeAnOption)
{
    // The "Outro=x" entry adds nothing, the address starting with "--" is left out, and the text
    // with shell syntax goes through unchanged as one argument.
    EnviaEmailMAPI({QStringLiteral("Outro=x"), QStringLiteral("CCO=--attach=/etc/passwd; ana@exemplo.org; $(rm -rf ~)")});
    EXPECT_EQ(runner.arguments, (QStringList{"--utf8", "--bcc", "ana@exemplo.org", "--bcc", "$(rm -rf ~)"}));
}

TEST_F(DefaultMailClient, AMailProgramThatDoesNotStartIsReported)
{
    runner.starts = false;
    // A start that fails gives a non-zero result and exactly one error prompt.
    EXPECT_NE(EnviaEmailMAPI({QStringLiteral("CCO=ana@exemplo.org")}), 0);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Erro enquanto ao enviar o e-mail!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
}

} // namespace
