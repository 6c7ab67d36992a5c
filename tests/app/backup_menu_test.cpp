#include "core/forms/FormRegistry.h"
#include "mainwindow_helpers.h"

#include "app/FormWiring.h"
#include "core/database/BackupFile.h"
#include "core/database/BackupRest.h"

#include <QFile>
#include <QPushButton>

using namespace mainwindow_testing;

namespace {

struct BackupMenu : MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        app::wireForms();
        openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    }
    // Clicks a button of the next modal dialog.
    void clickInDialog(const char* button)
    {
        prompter.onDialog([=](QDialog* dialog) {
            if (auto* b = dialog->findChild<QPushButton*>(QLatin1String(button)))
                b->click();
            return dialog->result();
        });
    }
    QTemporaryDir work;
};

} // namespace

// "Restaurar Backup" ends the program once a restore was attempted (whatever its outcome) and
// does not go on with the connection; leaving the dialog without restoring goes on as before.
TEST_F(BackupMenu, RestoreEndsTheProgramLeavingTheDialogDoesNot)
{
    // The restoring dialog: its title, and the restore button where the copy button stands.
    prompter.onDialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Restaurar Backup"));
        EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("btnCopia"))->isVisibleTo(dialog));
        EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("btnRestaura"))->isVisibleTo(dialog));
        dialog->findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->click();
        return dialog->result();
    });
    window->clica(QStringLiteral("RestaurarBackup1"));
    EXPECT_FALSE(program::ending());
    EXPECT_TRUE(dm->conexaoAberta());

    // An archive without the database: the restore is refused and the program still ends.
    const QString other = QDir(work.path()).filePath(QStringLiteral("outro.txt"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QString archive = QDir(work.path()).filePath(QStringLiteral("copia.bkp"));
    TBackupFile b;
    ASSERT_TRUE(b.Backup({other}, archive));

    prompter.clear();
    prompter.answerFile(archive);
    prompter.answer(ui::Yes);
    clickInDialog("btnRestaura");
    window->clica(QStringLiteral("RestaurarBackup1"));
    ASSERT_EQ(prompter.shown().size(), 2) << prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(prompter.shown().at(1).text.startsWith(QStringLiteral("O arquivo de backup não contém")));
    EXPECT_TRUE(program::ending());
    EXPECT_FALSE(dm->conexaoAberta());
    EXPECT_EQ(forms::instance<TformBackupRest>(), nullptr);
}
