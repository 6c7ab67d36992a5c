#include "app/Startup.h"

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>

namespace app {

int runProgram(QApplication& application)
{
    application.setApplicationName(QStringLiteral("Vorso"));
    application.setApplicationDisplayName(QStringLiteral("Vorso - Quindral"));
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(schema::kDatabaseFile));
    try {
        db::open(file);
    } catch (const db::Error& e) {
        ui::error(e.message() + QStringLiteral(" Processo interrompido!"), QStringLiteral("Aviso"));
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vorso - Quindral"));
    window.setCentralWidget(new QLabel(QStringLiteral("Vorso")));
    window.showMaximized();
    return application.exec();
}

} // namespace app
