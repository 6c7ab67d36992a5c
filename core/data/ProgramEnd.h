#pragma once
// Ending the program from anywhere: a cancelled login, the third wrong password, a start-up
// error or an installed update. The request is remembered, so that the start-up sequence
// stops before its next step and the message loop ends at once when it runs.
namespace program {

// Asks the program to end; ends the running message loop (and any modal loop) at once.
void end(int exitCode = 0);
// True once end() was called.
bool ending();
int exitCode();
// Forgets a request (tests that run several start-ups in one process).
void resetEnding();

} // namespace program
