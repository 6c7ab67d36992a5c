#pragma once
namespace app {
// Connects the forms and start-up steps of the whole program to the main menu and the main
// data module's hooks. Called once at start, before the main data module does its work.
void wireForms();
} // namespace app
