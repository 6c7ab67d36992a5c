#pragma once
// The main-menu items of the union record, the parameters, the about box and the database tools,
// each with its work (mostly opening a form). app/FormWiring.cpp registers them with the main menu.
#include "core/forms/MenuForms.h"

namespace menu_forms {
forms::MenuForms core();
} // namespace menu_forms
