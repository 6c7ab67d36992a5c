#pragma once
// Text pasted into an amount field whose character rule keeps everything but digits and marks
// out (a paste by the keyboard, the context menu, the middle button, or a text dropped on it): an
// amount written as it is written elsewhere ("R$ 10,00", " 10,00 ") goes in as the amount, the
// currency sign and the spaces left out, as the amount fields without such a rule take it; a text
// that is no amount changes nothing and the clerk is told `refusal` ("%1", when present, is the
// text pasted), never left wondering why nothing went in.
#include <QString>

class QLineEdit;

namespace ui {

void pastesAmounts(QLineEdit* edit, const QString& refusal);

} // namespace ui
