#pragma once
class QApplication;

namespace app {
// The program's start-up sequence: main data module (database folder, connection, checks),
// lookup data module, login, main window, message loop. Returns the exit code.
int runProgram(QApplication& application);
}
