#pragma once
// The union's instruction texts carry tags: names of a form's controls between "<" and ">"
// ("Vencimento: <dtVencimento>"). SubstituiTags turns such a text into the text printed on a
// slip, in one left-to-right pass: a known tag becomes the control's value; anything else (a
// lone bracket, a tag naming no control, or a control that is not a tag source) is copied as
// it stands.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace slips {

// The value of a tag name, or nullopt when the name is not a tag source.
using FonteTag = std::function<std::optional<QString>(const QString& nome)>;

QString substituiTags(const QString& texto, const FonteTag& fonte);

// The controls of the form are the sources: a plain line edit gives its text, a date edit
// its date in its own display format.
QString SubstituiTags(const QWidget* form, const QString& texto);

} // namespace slips
