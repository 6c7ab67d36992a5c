#pragma once
namespace app {
// Connects the forms of the whole program to the main menu, installs the main data module's
// start-up steps and the pickers other folders open. Called once at start, before the main data
// module does its work.
void wireForms();
} // namespace app
