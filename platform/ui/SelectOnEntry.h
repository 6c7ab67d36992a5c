#pragma once
// An amount field is typed over, not added to: when the clerk reaches it by the keyboard (Tab,
// Shift+Tab, Enter moving on to it, or the form putting the focus there), its whole text comes
// selected, so the first key typed replaces the amount shown. A click still puts the cursor
// where it falls, and coming back from another window or a message leaves the text as it was.
class QLineEdit;

namespace ui {

void selectOnEntry(QLineEdit* edit);

} // namespace ui
