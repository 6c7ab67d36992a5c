#include "app/Startup.h"
#include "core/online/Atualizacao.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before anything is loaded from the program's folder (Qt's plugins beside the program
    // included), an update that stopped half-way there is finished or undone.
    const QString aviso = atualizacao::retomaNaPartida(argv);
    QApplication app(argc, argv);
    return app::runProgram(app, aviso);
}
