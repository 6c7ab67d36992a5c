/*
 * Sets up the Qt application and runs the program's start sequence in a fixed order: Qt's own
 * Portuguese texts, the names, the start notice, form wiring, table wording, the mail hook, the
 * window icon, the main and lookup data modules, login, the main window and the event loop. From
 * the main data module onward, each step checks program::ending(), so a shutdown asked for during
 * any step returns program::exitCode() instead of going on. The icon comes from a file beside the
 * executable, or is drawn when that file is missing or unreadable.
 */
#include "app/Startup.h"

#include "app/FormWiring.h"
#include "app/Principal.h"
#include "core/data/DataModulePesquisas.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/ProgramEnd.h"
#include "core/forms/FormOpener.h"
#include "core/users/Login.h"
#include "platform/mail/ReportMail.h"
#include "platform/ui/Prompter.h"
#include "schema/TableWording.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTranslator>

namespace app {

QTranslator* installTranslations(QApplication& application)
{
    // QPointer turns null when the translator is destroyed along with its application, so a later
    // call loads again instead of answering a dangling pointer.
    static QPointer<QTranslator> installed;
    if (installed)
        return installed;
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&application);
    // Qt builds candidate file names from the locale, such as qtbase_pt_BR and then qtbase_pt, in
    // Qt's own translations folder.
    if (!translator->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        // On failure nothing stays parented to the application and the static stays null, so a
        // later call tries again.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return translator;
}

QIcon programIcon()
{
    // Looked up in the executable's folder, not the working directory, so starting from elsewhere
    // still finds it.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vorso.ico"));
    if (QFileInfo::exists(file)) {
        const QIcon icon(file);
        // A file that exists but does not read as an icon gives a null icon and falls through to
        // the drawn one.
        if (!icon.isNull())
            return icon;
    }
    QIcon icon;
    // One pixmap per common size lets Qt pick the nearest one for the title bar, taskbar and
    // switcher.
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0x99));
        // The half-pixel inset keeps the antialiased edge inside the pixmap; the corner radius is
        // a sixth of the side, e.g. 32 px gives about 5.3 px.
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // The letter is 72% of the side, truncated: 32 px gives 23 px, 16 px gives 11 px.
        font.setPixelSize(int(size * 0.72));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("V"));
        // The painter is ended before the pixmap is copied into the icon, so the copy holds the
        // finished drawing.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

int runProgram(QApplication& application, const QString& notice)
{
    // Installed first, so the update notice and standard buttons appear in Portuguese; the result
    // is ignored because missing files only leave Qt's default texts.
    installTranslations(application);
    application.setApplicationName(QStringLiteral("Vorso"));
    application.setOrganizationName(QStringLiteral("Halvorin Sistemas"));
    // The title the desktop shows for the program (taskbar, window switcher).
    application.setApplicationDisplayName(QStringLiteral("Vorso - Quindral"));
    // The notice is shown before any form is wired or any database work starts.
    if (!notice.isEmpty())
        ui::warning(notice, QStringLiteral("Atualização"));
    wireForms();
    // Refusals of the database name the tables as the users know them.
    schema::installTableWording();
    // Reports asked for by e-mail go to the user's default mail program.
    mail::installReportMailHook();

    // Every window, the inner ones included and those of the start, carries the program's icon.
    application.setWindowIcon(programIcon());

    // The main data module does all database work before any window shows.
    forms::setInstance<TdmPrincipal>(new TdmPrincipal(&application));
    // If the main module fails, the exit code is 1, unless a program end was asked for, in which
    // case that end's code wins.
    if (!forms::instance<TdmPrincipal>()->DataModuleCreate() || program::ending())
        return program::ending() ? program::exitCode() : 1;
    // The lookup module is created only after the main one has succeeded.
    forms::setInstance<TdmPesquisas>(new TdmPesquisas(&application));

    AbreFormulario<TfrmLogin>(true);
    // Login counts as passed only when the login form still exists, its fecha flag is set and no
    // end was asked for.
    if (program::ending() || !forms::instance<TfrmLogin>() || !forms::instance<TfrmLogin>()->fecha) {
        // Deleting a null instance does nothing, so this also covers a login form that was already
        // gone.
        delete forms::instance<TfrmLogin>();
        return program::exitCode();
    }

    // The pointer is not kept here; the main window is reached again through forms::instance once
    // the event loop ends.
    new TfrmPrincipal;
    if (program::ending())
        return program::exitCode();
    const int result = application.exec();
    delete forms::instance<TfrmPrincipal>();
    // The event loop's result counts only when no program end was asked for meanwhile.
    return program::ending() ? program::exitCode() : result;
}

} // namespace app
