#pragma once
// The main-menu items of the registries: members, employers, offices, lookup tables, listings, labels and mailings,
// each with its work (mostly opening a form). app/FormWiring.cpp registers them with the main menu.
#include "core/forms/MenuForms.h"

namespace menu_forms {
forms::MenuForms registries();
} // namespace menu_forms
