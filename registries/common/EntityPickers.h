#pragma once
// The employer and office pickers as forms of other folders open them (the member editor's
// employment dialog, the slip forms): through this interface, so that a form does not lean on
// the folder that holds the picker, and tests answer them from a script. The program installs
// the real pickers at start; with none installed a picker chooses nothing.
#include <QtGlobal>
#include <optional>

class QWidget;

class EntityPickers {
public:
    virtual ~EntityPickers() = default;
    // The employer chosen (among the active employers only, when asked); nothing when the user
    // left the picker without choosing.
    virtual std::optional<qint64> patronal(QWidget* owner, bool somenteAtivos) = 0;
    // The office chosen; nothing when the user left the picker without choosing.
    virtual std::optional<qint64> escritorio(QWidget* owner) = 0;
};

// The pickers in force: the installed ones, or pickers that choose nothing.
EntityPickers& entityPickers();
// Installs the pickers; nullptr goes back to none. The caller keeps ownership.
void setEntityPickers(EntityPickers* pickers);
