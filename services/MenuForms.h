#pragma once
// The main-menu items of the services: the club, homologation, the dental book and invitations,
// each with its work (mostly opening a form). app/FormWiring.cpp registers them with the main menu.
#include "core/forms/MenuForms.h"

namespace menu_forms {
forms::MenuForms services();
} // namespace menu_forms
