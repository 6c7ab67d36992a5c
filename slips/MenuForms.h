#pragma once
// The main-menu items of the slips: bank accounts, agreements, periods and the contribution slips,
// each with its work (mostly opening a form). app/FormWiring.cpp registers them with the main menu.
#include "core/forms/MenuForms.h"

namespace menu_forms {
forms::MenuForms slips();
} // namespace menu_forms
