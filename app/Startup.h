#pragma once
class QApplication;

namespace app {
// The program's start-up sequence; returns the exit code.
int runProgram(QApplication& application);
}
