#include "core/data/ProgramEnd.h"

#include <QCoreApplication>

namespace program {

namespace {
bool requested = false;
int code = 0;
} // namespace

void end(int exitCode)
{
    requested = true;
    code = exitCode;
    // Leaves every running event loop; does nothing before the message loop starts.
    QCoreApplication::exit(exitCode);
}

bool ending()
{
    return requested;
}

int exitCode()
{
    return code;
}

void resetEnding()
{
    requested = false;
    code = 0;
}

} // namespace program
