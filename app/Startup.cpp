#include "app/Startup.h"

#include "app/FormWiring.h"
#include "app/Principal.h"
#include "core/data/DataModulePesquisas.h"
#include "core/data/DataModulePrincipal.h"
#include "core/forms/FormOpener.h"
#include "core/users/Login.h"
#include "core/data/ProgramEnd.h"
#include "platform/mail/ReportMail.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace app {

int runProgram(QApplication& application)
{
    application.setApplicationName(QStringLiteral("Vorso"));
    application.setOrganizationName(QStringLiteral("Halvorin Sistemas"));
    // The title the desktop shows for the program (taskbar, window switcher).
    application.setApplicationDisplayName(QStringLiteral("Vorso - Quindral"));
    wireForms();
    // Reports asked for by e-mail go to the user's default mail program.
    mail::installReportMailHook();

    // The main data module does all database work before any window shows.
    dmPrincipal = new TdmPrincipal(&application);
    if (!dmPrincipal->DataModuleCreate() || program::ending())
        return program::ending() ? program::exitCode() : 1;
    dmPesquisas = new TdmPesquisas(&application);

    const QString icon = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vorso.ico"));
    if (QFileInfo::exists(icon))
        application.setWindowIcon(QIcon(icon));

    AbreFormulario(frmLogin, true);
    if (program::ending() || !frmLogin || !frmLogin->fecha) {
        delete frmLogin;
        return program::exitCode();
    }

    new TfrmPrincipal;
    if (program::ending())
        return program::exitCode();
    const int result = application.exec();
    delete frmPrincipal;
    return program::ending() ? program::exitCode() : result;
}

} // namespace app
