#pragma once
// The main-menu items of banking: receipts, boletos and remittance, the cash book, fees and receivables,
// each with its work (mostly opening a form). app/FormWiring.cpp registers them with the main menu.
#include "core/forms/MenuForms.h"

namespace menu_forms {
forms::MenuForms banking();
} // namespace menu_forms
