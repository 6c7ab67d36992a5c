#pragma once
// An amount or a date is typed over, not added to: when the clerk reaches the field, its whole
// text comes selected, so the first key typed replaces what is shown.
//
// An amount field: the keyboard (Tab, Shift+Tab, Enter moving on to it, or the form putting the
// focus there) selects it; so does a click anywhere in it (in the blank part beside a
// right-aligned amount, inside the text or after it, the field having the focus already or not)
// while its text is the one the program put there. A click is a click though the pointer moves a
// few pixels while the button is down, as a hand on a mouse or a touchpad moves it: the field
// sees none of the press it answered with the selection (its moves, its release, the double-click
// it ends in); only a drag past the system's drag distance is the field's own again, and selects
// from where the press was to where the pointer is. Once the clerk has typed in it, a click puts
// the cursor where it falls, so a click to mend a digit never throws the typing away: the text is
// the program's while the line edit is not marked modified (setText clears the mark; a field that
// writes the clerk's amount again in its own form when left keeps it). Coming back from another
// window or a message leaves the text as it was.
//
// A date box with sections (day, month, year): a click into it while the clerk has not changed
// its date selects the whole date as it does an amount, so that "20012027" typed is 20/01/2027
// whatever the box showed; once the clerk has typed into it, a click puts the cursor where it
// falls, and what is typed lands there (ui::DateTyping, the typing of every date box, which this
// installs). The selection is for typing only: after such a click the arrow keys, Page Up and Page
// Down, the wheel and the spin buttons step the part of the date under the click, as they do in a
// plain date box. The keyboard reaches a date box as the box itself does (Tab selects its first
// section). No step goes before 1900 nor past 2099.
class QDateTimeEdit;
class QLineEdit;

namespace ui {

void selectOnEntry(QLineEdit* edit);
void selectOnEntry(QDateTimeEdit* box);

} // namespace ui
