#pragma once
// Small text helpers shared by every form.
#include <QString>

// The characters '0'..'9' of the text, in order ("12.345-6" -> "123456"; "" when none).
QString ExtraiDigitos(const QString& text);
// As ExtraiDigitos, but "0" when the text holds no digit.
QString ExtraiDigitosOuZero(const QString& text);
// The text without the characters a file name may not hold: \ / : * ? " < > |
QString RemoveCaracteresInvalidos(const QString& text);
// Accented Latin letters replaced by plain ones (À-Ä -> A, Ç -> C, Ñ -> N, ...); every other
// character stays as it is.
QString RemoveAcentos(const QString& text);
