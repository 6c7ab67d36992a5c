#pragma once
// An amount field is typed over, not added to: when the clerk reaches it, its whole text comes
// selected, so the first key typed replaces the amount shown. The keyboard (Tab, Shift+Tab,
// Enter moving on to it, or the form putting the focus there) selects it; so does a click
// anywhere in it (in the blank part beside a right-aligned amount, inside the text or after
// it, the field having the focus already or not) while its text is the one the program put
// there. Once the clerk has typed in it, a click puts the cursor where it falls, so a click to
// mend a digit never throws the typing away. Coming back from another window or a message
// leaves the text as it was.
class QLineEdit;

namespace ui {

void selectOnEntry(QLineEdit* edit);

} // namespace ui
